// platform/ax/MIX.cpp: channel levels and pan turned into voice volumes.
#include "platform/ax/MIX.h"

#include <cmath>

#include "platform/os/OS.h"

namespace {

// Keeps one channel per voice, at the voice's index, and turns its settings in tenths of a decibel
// into linear volumes. MIXInitChannel claims a channel and writes it to the voice at once; the
// later setters only store a value and mark the channel dirty, and MIXUpdateSettings then writes
// the changed channels together. MIXInit has to run before either of these writes anything.
struct MixChannel {
    bool used;
    bool dirty;
    u32 mode;
    int input, auxA, auxB, auxC, pan, fader;
};

bool mixInitialized = false;
MixChannel channels[AX_MAX_VOICES];

// The divisor is 200 because dB counts tenths: -60 gives 10 to the power -0.3, or 16422. Inputs
// above 60 pass a gain of 2 and are capped at 65535.
u16 Gain(int dB) {
    if (dB <= MIX_DB_OFF) {
        return 0;
    }
    double g = std::pow(10.0, dB / 200.0) * 32768.0;
    return g >= 65535.0 ? 65535 : u16(g);
}

u16 Level(double gain) {
    long v = std::lround(gain * 32768.0);
    return v > 65535 ? 65535 : (v < 0 ? 0 : u16(v));
}

// Null for a null voice, an index out of range or a channel not in use; the setters then do
// nothing and the getters return 0.
MixChannel* Find(AXVPB* voice) {
    if (!voice || voice->index >= u32(AX_MAX_VOICES) || !channels[voice->index].used) {
        return nullptr;
    }
    return &channels[voice->index];
}

void Apply(AXVPB* voice, MixChannel& c) {
    // equal-power pan, so a centred voice keeps its loudness
    double angle = (c.pan < 0 ? 0 : (c.pan > 127 ? 127 : c.pan)) / 127.0 * (M_PI / 2);
    double fader = Gain(c.fader) / 32768.0;
    AXPBMIX mix = {};
    // Pan 64 gives about 0.70 left and 0.71 right, as 0 to 127 has no exact middle step.
    mix.vL = Level(std::cos(angle) * fader);
    mix.vR = Level(std::sin(angle) * fader);
    // A prefade send ignores the fader: with the send at 0 and the fader at -60 it stays at 32768,
    // otherwise it drops to 16422.
    auto send = [&](int dB, u32 prefade) { return u16(Gain(dB) * ((c.mode & prefade) ? 1.0 : fader)); };
    mix.vAuxAL = mix.vAuxAR = send(c.auxA, MIX_MODE_AUXA_PREFADE);
    mix.vAuxBL = mix.vAuxBR = send(c.auxB, MIX_MODE_AUXB_PREFADE);
    mix.vAuxCL = mix.vAuxCR = send(c.auxC, MIX_MODE_AUXC_PREFADE);
    AXSetVoiceMix(voice, &mix);
    AXPBVE ve = {Gain(c.input), 0};
    AXSetVoiceVe(voice, &ve);
    c.dirty = false;
}

template <int MixChannel::*Field>
void Set(AXVPB* voice, int value) {
    if (MixChannel* c = Find(voice)) {
        c->*Field = value;
        c->dirty = true;
    }
}

template <int MixChannel::*Field>
int Get(AXVPB* voice) {
    MixChannel* c = Find(voice);
    return c ? c->*Field : 0;
}

}  // namespace

void MIXInit() {
    for (MixChannel& c : channels) {
        c = MixChannel{};
    }
    mixInitialized = true;
}

// The channels keep their settings until the next MIXInit clears them; only channel setup and
// updates stop.
void MIXQuit() {
    mixInitialized = false;
}

void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int auxC, int pan, int,
                    int fader) {
    if (!mixInitialized || !voice || voice->index >= u32(AX_MAX_VOICES)) {
        OSReport("MIX: channel set up before MIXInit\n");
        return;
    }
    MixChannel& c = channels[voice->index];
    c = MixChannel{true, true, mode, input, auxA, auxB, auxC, pan, fader};
    Apply(voice, c);
}

// Writes nothing to the voice, which keeps the volumes it last got.
void MIXReleaseChannel(AXVPB* voice) {
    if (MixChannel* c = Find(voice)) {
        *c = MixChannel{};
    }
}

void MIXSetInput(AXVPB* voice, int dB) {
    Set<&MixChannel::input>(voice, dB);
}
void MIXSetFader(AXVPB* voice, int dB) {
    Set<&MixChannel::fader>(voice, dB);
}
void MIXSetPan(AXVPB* voice, int pan) {
    Set<&MixChannel::pan>(voice, pan);
}
void MIXSetAuxA(AXVPB* voice, int dB) {
    Set<&MixChannel::auxA>(voice, dB);
}
void MIXSetAuxB(AXVPB* voice, int dB) {
    Set<&MixChannel::auxB>(voice, dB);
}
void MIXSetAuxC(AXVPB* voice, int dB) {
    Set<&MixChannel::auxC>(voice, dB);
}
int MIXGetInput(AXVPB* voice) {
    return Get<&MixChannel::input>(voice);
}
int MIXGetFader(AXVPB* voice) {
    return Get<&MixChannel::fader>(voice);
}
int MIXGetPan(AXVPB* voice) {
    return Get<&MixChannel::pan>(voice);
}

void MIXUpdateSettings() {
    if (!mixInitialized) {
        return;
    }
    // voices are fixed by index, so channel i belongs to voice i
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        if (channels[i].used && channels[i].dirty) {
            Apply(host::VoiceByIndex(i), channels[i]);
        }
    }
}
