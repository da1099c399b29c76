// platform/ax/AX.cpp: the software mixer behind the console's voice calls.
#include "platform/ax/AX.h"

#include <cstring>

#include "platform/ax/AI.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/host/AudioOut.h"
#include "platform/host/Retrace.h"
#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"

namespace {

// Mixes voices in software into 32 kHz stereo and four 6 kHz remote streams. Callers take a voice
// and set its parameter block; the retrace handler installed by AXInit runs several audio frames
// per field. A frame calls the user callback, lets a Fetcher decode each running voice's samples,
// resamples them, applies the envelope and adds the result to the main, auxiliary and remote
// buses. The buses are then joined, clipped and handed to PushAudio, while remote samples wait in
// a ring for the caller. Position, volumes and decoder history go back into the parameter block,
// so the next frame carries on from there.
constexpr int kFrame = AX_SAMPLES_PER_FRAME;
constexpr int kFramesPerField = 4;
constexpr u32 kRmtRing = 1024;           // 6 kHz samples kept per remote: about 170 ms
constexpr int kSpeakerMonitorShift = 2;  // the speakers are heard at a quarter volume
constexpr u32 kMaxRatio = 0x80000;       // eight input samples per output sample at most

// what the mixer keeps of a voice beyond its parameters
struct VoiceRun {
    u64 acquired;  // order of taking, so the oldest of a priority goes first
    s32 hist1;     // decoder history, kept as wide integers while mixing
    s32 hist2;
    s32 s0;  // the two input samples around the play position
    s32 s1;
    bool primed;  // s0 and s1 hold samples
};

bool aiInitialized = false;
bool axInitialized = false;
AXVPB voices[AX_MAX_VOICES];
VoiceRun runs[AX_MAX_VOICES];
u64 acquireCount = 0;
AXUserCallback frameCallback = nullptr;
// Volumes are fixed point with 0x8000 as 1.0, which is why products are shifted right by 15.
u16 auxReturn[3] = {0x8000, 0x8000, 0x8000};
u16 masterVolume = 0x8000;

s16 lastFrame[kFrame * 2];
s16 rmtRing[AX_MAX_REMOTES][kRmtRing];
// Neither count is reduced to the ring's size. Their unsigned difference stays right when they
// wrap, and 1024 divides the 32-bit range, so the slots stay in sequence too.
u32 rmtWrite = 0;  // counts of samples written and taken, for all four remotes alike
u32 rmtRead = 0;
host::SpeakerMonitor speakerMonitor = nullptr;

// The buses are wider than 16 bits, so voices can add up past the output range; clipping waits
// until the final frame.
s32 mainL[kFrame], mainR[kFrame];
s32 aux[3][2][kFrame];
s32 rmtBus[AX_MAX_REMOTES][kFrame];

void RunField() {
    for (int i = 0; i < kFramesPerField; ++i) {
        host::RunAudioFrame();
    }
}

// Clears all but the index, which ties the voice to its entry in runs. The zero priority marks the
// voice as free.
void ResetVoice(AXVPB* v) {
    u32 index = v->index;
    std::memset(v, 0, sizeof *v);
    v->index = index;
    runs[index] = VoiceRun{};
}

inline s32 Clamp16(s32 v) {
    return v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
}
// Keeps a ramp within 16 bits instead of letting it wrap: 100 with a step of -200 gives 0, 0xFFF0
// with 0x20 gives 0xFFFF.
inline u32 StepVolume(u32 v, s32 d) {
    s32 n = s32(v) + d;
    return n < 0 ? 0 : (n > 0xFFFF ? 0xFFFF : u32(n));
}

// the memory behind a voice's addresses: the whole arena range
const u8* memoryBase = nullptr;
u32 memoryBytes = 0;

// A voice's sample source: fetches input samples at its current address and handles end and loop.
struct Fetcher {
    AXVPB* v;
    VoiceRun* r;
    u32 addr;
    u32 end;
    u32 ps;
    bool stopped = false;

    void Fault() {
        OSReport("AX: voice %u reads outside memory at %08x, stopped\n", v->index, addr);
        stopped = true;
    }

    // at the end address: back to the loop, or stop
    void AtEnd() {
        if (!v->pb.addr.loopFlag) {
            stopped = true;
            return;
        }
        addr = v->pb.addr.loopAddress;
        if (v->pb.addr.format != AX_PB_FORMAT_ADPCM) {
            return;
        }
        // A normal loop restores the decoder state stored for its loop point, because the history
        // at the end does not fit the samples there. PCM has no such state and has returned
        // already.
        if (v->pb.type == AX_PB_TYPE_NORMAL) {
            ps = v->pb.adpcmLoop.loop_pred_scale;
            r->hist1 = v->pb.adpcmLoop.loop_yn1;
            // On a frame boundary Fill reads the scale itself, so this serves a loop into the
            // middle of a frame: address 0x22 belongs to the frame at 0x20, whose scale is byte
            // 0x10.
            r->hist2 = v->pb.adpcmLoop.loop_yn2;
        } else if ((addr & 15) != 0 && (addr & ~15u) / 2 < memoryBytes) {
            // a stream runs on across the loop: only the frame's own scale is new
            ps = memoryBase[(addr & ~15u) / 2];
        }
    }

    // an end the address can no longer meet exactly: behind it (an end moved back while the voice
    // plays, or an empty sound), or on the predictor/scale byte of the frame it stands at
    bool PastEnd() const {
        // Tested first, so that the unsigned end - addr below cannot wrap.
        if (addr > end) {
            return true;
        }
        // Samples begin two nibbles into a frame. From address 0x20 with the end at 0x21, the next
        // sample would be 0x22 and the end would not be met.
        return v->pb.addr.format == AX_PB_FORMAT_ADPCM && (addr & 15) == 0 && end - addr < 2;
    }

    // the end is taken as reached; a loop that lands past the end as well stops the voice
    void EndPassed() {
        AtEnd();
        // Without this stop, a loop address beyond the end would send Fill round and round without
        // producing a sample.
        if (!stopped && PastEnd()) {
            stopped = true;
        }
    }

    // n input samples into out; zeros once the voice has stopped
    void Fill(s32* out, int n) {
        int i = 0;
        switch (v->pb.addr.format) {
            case AX_PB_FORMAT_ADPCM: {
                s32 h1 = r->hist1, h2 = r->hist2;
                // The high nibble of ps picks one of eight coefficient pairs, the low one is the
                // scale: 0x23 means pair 2 and a shift of 14.
                const s16* c = v->pb.adpcm.a[(ps >> 4) & 7];
                s32 c0 = c[0], c1 = c[1], shift = s32(ps & 0xF) + 11;
                // the end, met or passed: the loop's decoder state, or the stop
                auto reachEnd = [&](bool passed) {
                    r->hist1 = h1;
                    r->hist2 = h2;
                    passed ? EndPassed() : AtEnd();
                    h1 = r->hist1;
                    h2 = r->hist2;
                    c = v->pb.adpcm.a[(ps >> 4) & 7];
                    c0 = c[0];
                    c1 = c[1];
                    shift = s32(ps & 0xF) + 11;
                    if (!stopped && addr / 2 + 8 > memoryBytes) {
                        Fault();
                    }
                };
                // A voice may start in the middle of a frame, where the check made at frame starts
                // below does not run.
                if (addr / 2 + 8 > memoryBytes) {
                    Fault();
                    break;
                }
                while (i < n && !stopped) {
                    // The end is inclusive. From address 0x12 an end of 0x1F is the frame's last
                    // sample and takes the slow path; 0x20 lies beyond it and allows the fast one.
                    // Testing end > addr rules out a wrapped difference.
                    if ((addr & 15) == 2 && n - i >= kDspAdpcmFrameSamples && end - addr >= 14 &&
                        end > addr) {
                        // a whole frame with no end in it: its seven bytes at once
                        const u8* p = memoryBase + addr / 2;
                        for (int k = 0; k < 7; ++k) {
                            s32 codes[2] = {s32(p[k] >> 4), s32(p[k] & 0xF)};
                            for (s32 code : codes) {
                                // Sign-extends the nibble: 7 stays 7, 0xF becomes -1 and 8 becomes
                                // -8.
                                code = (code ^ 8) - 8;
                                // The coefficients have 11 fraction bits, and 1024 rounds to
                                // nearest before the shift. With no history, code 3 at scale 2 is
                                // 24576 + 1024, which shifts down to 12.
                                s32 x = ((code << shift) + c0 * h1 + c1 * h2 + 1024) >> 11;
                                x = x > 32767 ? 32767 : (x < -32768 ? -32768 : x);
                                h2 = h1;
                                h1 = x;
                                out[i++] = x;
                            }
                        }
                        // Fourteen nibbles on is the next frame's predictor/scale byte.
                        addr += 14;
                        continue;
                    }
                    if (PastEnd()) {
                        reachEnd(true);
                        continue;
                    }
                    if ((addr & 15) == 0) {
                        // a new frame: its predictor/scale byte, and a check that all of it is there
                        if (addr / 2 + 8 > memoryBytes) {
                            Fault();
                            break;
                        }
                        ps = memoryBase[addr / 2];
                        c = v->pb.adpcm.a[(ps >> 4) & 7];
                        c0 = c[0];
                        c1 = c[1];
                        shift = s32(ps & 0xF) + 11;
                        addr += 2;
                        continue;
                    }
                    u8 byte = memoryBase[addr / 2];
                    // An even address is the high nibble, which is played first.
                    s32 code = (addr & 1) ? (byte & 0xF) : (byte >> 4);
                    code = (code ^ 8) - 8;
                    s32 x = ((code << shift) + c0 * h1 + c1 * h2 + 1024) >> 11;
                    x = x > 32767 ? 32767 : (x < -32768 ? -32768 : x);
                    h2 = h1;
                    h1 = x;
                    out[i++] = x;
                    // The sample at the end address is played before the loop or the stop takes
                    // effect.
                    if (addr == end) {
                        reachEnd(false);
                    } else {
                        ++addr;
                    }
                }
                r->hist1 = h1;
                r->hist2 = h2;
                break;
            }
            case AX_PB_FORMAT_PCM16:
            case AX_PB_FORMAT_PCM8: {
                bool wide = v->pb.addr.format == AX_PB_FORMAT_PCM16;
                while (i < n && !stopped) {
                    if (PastEnd()) {
                        EndPassed();
                        continue;
                    }
                    // Widened first, as doubling a large word address could overflow 32 bits and
                    // slip past the bounds check.
                    u64 at = wide ? u64(addr) * 2 : addr;
                    if (at + (wide ? 2 : 1) > memoryBytes) {
                        Fault();
                        break;
                    }
                    // PCM16 is stored high byte first. PCM8 is raised to the same range: 0x40
                    // becomes 16384.
                    out[i++] =
                        wide ? s16((memoryBase[at] << 8) | memoryBase[at + 1]) : s32(s8(memoryBase[at])) << 8;
                    if (addr == end) {
                        AtEnd();
                    } else {
                        ++addr;
                    }
                }
                break;
            }
            default:
                OSReport("AX: voice %u has an unknown format %04x, stopped\n", v->index, v->pb.addr.format);
                stopped = true;
                break;
        }
        for (; i < n; ++i) {
            out[i] = 0;
        }
    }
};

// Mixes one voice's frame into the buses.
void MixVoice(AXVPB* v) {
    VoiceRun* r = &runs[v->index];
    AXPB& pb = v->pb;
    Fetcher f{v, r, pb.addr.currentAddress, pb.addr.endAddress, pb.adpcm.pred_scale};
    if (!r->primed) {
        r->hist1 = pb.adpcm.yn1;
        r->hist2 = pb.adpcm.yn2;
        s32 two[2];
        f.Fill(two, 2);
        r->s0 = two[0];
        r->s1 = two[1];
        r->primed = true;
    }
    // Input samples per output sample in 16.16: a high half of 1 and a low half of 0x8000 make
    // 1.5. Without conversion it is exactly 1.
    u32 ratio = (u32(pb.src.ratioHi) << 16) | pb.src.ratioLo;
    if (pb.srcSelect == AX_SRC_TYPE_NONE) {
        ratio = 0x10000;
    }
    // The cap also bounds need: with a fraction below one sample, eight per output is the most it
    // can reach, which together with the two carried samples just fills in[].
    if (ratio > kMaxRatio) {
        ratio = kMaxRatio;
    }
    u32 frac = pb.src.currentAddressFrac;

    // the input samples this frame moves over, after the two it starts between
    static s32 in[kFrame * (kMaxRatio >> 16) + 2];
    u32 need = u32((u64(frac) + u64(ratio) * kFrame) >> 16);
    in[0] = r->s0;
    in[1] = r->s1;
    f.Fill(in + 2, int(need));

    // the voice's own output, before the sends
    s32 dry[kFrame];
    u32 vol = pb.ve.currentVolume;
    s32 dvol = pb.ve.currentDelta;
    u32 pos = frac;  // 16.16 into in[]
    s32 lastVol = s32(vol) + dvol * kFrame;
    // The ramp is a straight line, so if it starts and ends between 0 and 0x8000, all the steps
    // between do as well.
    if (lastVol >= 0 && lastVol <= 0x8000 && vol <= 0x8000) {
        // the ramp stays within unity for the whole frame: no clamping needed
        s32 g = s32(vol);
        for (int i = 0; i < kFrame; ++i) {
            u32 k = pos >> 16;
            s32 a = in[k], b = in[k + 1];
            // The fraction is cut to 15 bits so that the product with the widest 16-bit difference
            // still fits in 32 bits. Halfway between 100 and 200 gives 150.
            s32 s = a + (((b - a) * s32((pos & 0xFFFF) >> 1)) >> 15);
            dry[i] = (s * g) >> 15;
            g += dvol;
            pos += ratio;
        }
        vol = u32(g);
    } else {
        for (int i = 0; i < kFrame; ++i) {
            u32 k = pos >> 16;
            s32 a = in[k], b = in[k + 1];
            s32 s = a + (((b - a) * s32((pos & 0xFFFF) >> 1)) >> 15);
            // An envelope can go up to 0xFFFF, almost twice unity, so this path has to clip.
            dry[i] = Clamp16((s * s32(vol)) >> 15);
            vol = StepVolume(vol, dvol);
            pos += ratio;
        }
    }
    // pos has now moved on by need whole samples, so these two surround the place where the next
    // frame begins.
    r->s0 = in[need];
    r->s1 = in[need + 1];
    frac = pos & 0xFFFF;
    pb.ve.currentVolume = u16(vol);
    pb.src.currentAddressFrac = u16(frac);
    pb.addr.currentAddress = f.addr;
    pb.adpcm.pred_scale = u16(f.ps);
    pb.adpcm.yn1 = s16(r->hist1);
    pb.adpcm.yn2 = s16(r->hist2);
    // Samples decoded before the end are still mixed below, with zeros after them. Clearing primed
    // makes a restart fetch its first two samples anew.
    if (f.stopped) {
        pb.state = AX_PB_STATE_STOP;
        r->primed = false;
    }

    // sends: main left and right, the three auxiliary buses, and the remotes
    struct Send {
        u16* v;
        s16* d;
        s32* bus;
    } sends[] = {
        {&pb.mix.vL, &pb.mix.vDeltaL, mainL},
        {&pb.mix.vR, &pb.mix.vDeltaR, mainR},
        {&pb.mix.vAuxAL, &pb.mix.vDeltaAuxAL, aux[0][0]},
        {&pb.mix.vAuxAR, &pb.mix.vDeltaAuxAR, aux[0][1]},
        {&pb.mix.vAuxBL, &pb.mix.vDeltaAuxBL, aux[1][0]},
        {&pb.mix.vAuxBR, &pb.mix.vDeltaAuxBR, aux[1][1]},
        {&pb.mix.vAuxCL, &pb.mix.vDeltaAuxCL, aux[2][0]},
        {&pb.mix.vAuxCR, &pb.mix.vDeltaAuxCR, aux[2][1]},
    };
    if (pb.mix.vDeltaL == 0 && pb.mix.vDeltaR == 0) {
        // the common case: both main sides at steady levels, in one pass
        s32 gl = pb.mix.vL, gr = pb.mix.vR;
        for (int i = 0; i < kFrame; ++i) {
            mainL[i] += (dry[i] * gl) >> 15;
            mainR[i] += (dry[i] * gr) >> 15;
        }
        // A null volume marks the main sides as already mixed for the loop below.
        sends[0].v = sends[1].v = nullptr;
    }
    for (Send& s : sends) {
        if (!s.v) {
            continue;
        }
        u32 g = *s.v;
        s32 d = *s.d;
        // A gain of 0 with a step still has to run, or a fade-in would not start.
        if (g == 0 && d == 0) {
            continue;
        }
        if (d == 0) {
            for (int i = 0; i < kFrame; ++i) {
                s.bus[i] += (dry[i] * s32(g)) >> 15;
            }
        } else {
            for (int i = 0; i < kFrame; ++i) {
                s.bus[i] += (dry[i] * s32(g)) >> 15;
                g = StepVolume(g, d);
            }
            *s.v = u16(g);
        }
    }
    if (pb.rmtOn) {
        u16* rv[AX_MAX_REMOTES] = {&pb.rmtMix.vMain0, &pb.rmtMix.vMain1, &pb.rmtMix.vMain2,
                                   &pb.rmtMix.vMain3};
        s16* rd[AX_MAX_REMOTES] = {&pb.rmtMix.vDeltaMain0, &pb.rmtMix.vDeltaMain1, &pb.rmtMix.vDeltaMain2,
                                   &pb.rmtMix.vDeltaMain3};
        for (int r2 = 0; r2 < AX_MAX_REMOTES; ++r2) {
            u32 g = *rv[r2];
            s32 d = *rd[r2];
            if (g == 0 && d == 0) {
                continue;
            }
            for (int i = 0; i < kFrame; ++i) {
                rmtBus[r2][i] += (dry[i] * s32(g)) >> 15;
                g = StepVolume(g, d);
            }
            *rv[r2] = u16(g);
        }
    }
}

// The remote buses run at 6 kHz: each output sample averages the 32 kHz samples of its span.
void PushRemoteFrame() {
    for (int j = 0; j < AX_RMT_SAMPLES_PER_FRAME; ++j) {
        // 32 kHz to 6 kHz is about 5.33 to 1, so spans are five or six samples long. Each starts
        // where the last one ended, so no input is skipped or counted twice.
        int from = j * kFrame / AX_RMT_SAMPLES_PER_FRAME;
        int to = (j + 1) * kFrame / AX_RMT_SAMPLES_PER_FRAME;
        for (int r = 0; r < AX_MAX_REMOTES; ++r) {
            s32 sum = 0;
            for (int i = from; i < to; ++i) {
                sum += rmtBus[r][i];
            }
            rmtRing[r][(rmtWrite + j) % kRmtRing] = s16(Clamp16(sum / (to - from)));
        }
    }
    rmtWrite += AX_RMT_SAMPLES_PER_FRAME;
    if (rmtWrite - rmtRead > kRmtRing) {
        rmtRead = rmtWrite - kRmtRing;  // nobody took them: the oldest are lost
    }
}

}  // namespace

void AIInit(u8*) {
    aiInitialized = true;
}
BOOL AIIsInit() {
    return aiInitialized ? TRUE : FALSE;
}
u32 AIGetDSPSampleRate() {
    return host::kAudioRate;
}

void AXInit() {
    // A second call changes nothing until AXQuit; voices that are playing go on.
    if (axInitialized) {
        return;
    }
    if (!aiInitialized) {
        OSReport("AX: started before the audio interface\n");
    }
    memoryBase = host::ArenaRangeStart();
    memoryBytes = host::ArenaRangeSize();
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        // ResetVoice uses the index to find the voice's run, so it must be set first.
        voices[i].index = u32(i);
        ResetVoice(&voices[i]);
    }
    acquireCount = 0;
    frameCallback = nullptr;
    auxReturn[0] = auxReturn[1] = auxReturn[2] = 0x8000;
    masterVolume = 0x8000;
    rmtWrite = rmtRead = 0;
    std::memset(rmtRing, 0, sizeof rmtRing);
    std::memset(lastFrame, 0, sizeof lastFrame);
    axInitialized = true;
    host::SetRetraceHandler(host::RetraceStage::AudioFrames, RunField);
}

void AXQuit() {
    if (!axInitialized) {
        return;
    }
    // The handler goes first, so retraces no longer call for frames while the voices are cleared.
    // The voices' own callbacks are not called.
    host::SetRetraceHandler(host::RetraceStage::AudioFrames, nullptr);
    for (AXVPB& v : voices) {
        ResetVoice(&v);
    }
    frameCallback = nullptr;
    axInitialized = false;
}

BOOL AXIsInit() {
    return axInitialized ? TRUE : FALSE;
}

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    // The old callback is handed back so that the caller can restore it; registering null turns
    // the call off.
    AXUserCallback old = frameCallback;
    frameCallback = callback;
    return old;
}

AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext) {
    if (!axInitialized || priority == 0) {
        return nullptr;
    }
    if (priority > AX_PRIORITY_MAX) {
        priority = AX_PRIORITY_MAX;
    }
    AXVPB* pick = nullptr;
    // A free voice is used first. Otherwise the lowest priority below the requested one gives way,
    // the oldest among equals; equal priorities and AX_PRIORITY_MAX are not taken. With voices at
    // 3 and 5 all in use, a request at 5 takes a 3, and a request at 3 gets null.
    for (AXVPB& v : voices) {
        if (v.priority == 0) {
            pick = &v;
            break;
        }
    }
    if (!pick) {
        for (AXVPB& v : voices) {
            if (v.priority >= priority || v.priority == AX_PRIORITY_MAX) {
                continue;
            }
            if (!pick || v.priority < pick->priority ||
                (v.priority == pick->priority && runs[v.index].acquired < runs[pick->index].acquired)) {
                pick = &v;
            }
        }
        if (!pick) {
            return nullptr;
        }
        // Saved because the reset wipes it. The former owner is told once the voice is blank, and
        // the reset after that clears whatever its callback wrote there.
        AXVoiceCallback dropped = pick->callback;
        ResetVoice(pick);
        if (dropped) {
            dropped(pick);
        }
    }
    ResetVoice(pick);
    pick->priority = priority;
    pick->callback = callback;
    pick->userContext = userContext;
    runs[pick->index].acquired = ++acquireCount;
    return pick;
}

// Null is ignored, and the voice's callback is not called, unlike when a voice is taken over.
void AXFreeVoice(AXVPB* voice) {
    if (voice) {
        ResetVoice(voice);
    }
}

void AXSetVoicePriority(AXVPB* voice, u32 priority) {
    // 0 would mark the voice as free while its owner still holds it, so it becomes 1.
    voice->priority = priority > AX_PRIORITY_MAX ? AX_PRIORITY_MAX : (priority ? priority : 1);
}

// a stopped voice resumes where it stood, with the samples it had
void AXSetVoiceState(AXVPB* voice, u16 state) {
    voice->pb.state = state;
}

void AXSetVoiceType(AXVPB* voice, u16 type) {
    voice->pb.type = type;
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    voice->pb.addr = *addr;
    runs[voice->index].primed = false;
}

void AXSetVoiceLoopAddr(AXVPB* voice, u32 address) {
    voice->pb.addr.loopAddress = address;
}
void AXSetVoiceEndAddr(AXVPB* voice, u32 address) {
    // The play position and the primed samples are kept. A new end behind the position counts as
    // reached on the next fetch.
    voice->pb.addr.endAddress = address;
}
void AXSetVoiceCurrentAddr(AXVPB* voice, u32 address) {
    voice->pb.addr.currentAddress = address;
    runs[voice->index].primed = false;
}
void AXSetVoiceLoop(AXVPB* voice, u16 loop) {
    voice->pb.addr.loopFlag = loop;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
    voice->pb.adpcm = *adpcm;
    // Scale and history are taken from the block on priming, so a primed voice would overwrite the
    // new history with its old one.
    runs[voice->index].primed = false;
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
    voice->pb.adpcmLoop = *loop;
}

void AXSetVoiceSrcType(AXVPB* voice, u32 type) {
    static bool told = false;
    if (type > AX_SRC_TYPE_LINEAR && !told) {
        OSReport("AX: the 4-tap sample-rate conversions play as linear ones\n");
        told = true;
    }
    voice->pb.srcSelect = u16(type);
}

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) {
    voice->pb.src = *src;
    voice->sync |= AX_SYNC_USER_SRCRATIO;
}

void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio) {
    if (ratio < 0.0f) {
        ratio = 0.0f;
    }
    // 1.5 becomes 0x18000, split into 1 and 0x8000. A ratio of 0 holds the voice on its current
    // position.
    u32 r = u32(ratio * 65536.0f);
    voice->pb.src.ratioHi = u16(r >> 16);
    voice->pb.src.ratioLo = u16(r);
    voice->sync |= AX_SYNC_USER_SRCRATIO;
}

void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) {
    voice->pb.mix = *mix;
}

void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) {
    voice->pb.ve = *ve;
    voice->sync |= AX_SYNC_USER_VE;
}

void AXSetVoiceVeDelta(AXVPB* voice, s16 delta) {
    voice->pb.ve.currentDelta = delta;
    voice->sync |= AX_SYNC_USER_VE;
}

void AXSetVoiceRmtOn(AXVPB* voice, u16 on) {
    voice->pb.rmtOn = on;
}
void AXSetVoiceRmtMix(AXVPB* voice, const AXPBRMTMIX* mix) {
    voice->pb.rmtMix = *mix;
}

// Copies without consuming. The read position is shared by all four remotes, so read each channel
// first and then call AXRmtAdvancePtr once.
u32 AXRmtGetSamples(u32 chan, s16* buffer, u32 count) {
    if (chan >= AX_MAX_REMOTES) {
        return 0;
    }
    u32 have = rmtWrite - rmtRead;
    if (count > have) {
        count = have;
    }
    for (u32 i = 0; i < count; ++i) {
        buffer[i] = rmtRing[chan][(rmtRead + i) % kRmtRing];
    }
    return count;
}

u32 AXRmtGetSamplesLeft() {
    return rmtWrite - rmtRead;
}

void AXRmtAdvancePtr(u32 count) {
    u32 have = rmtWrite - rmtRead;
    // Capped so that the read count cannot overtake the write count, which would make the unsigned
    // difference huge.
    rmtRead += count > have ? have : count;
}

u16 AXGetAuxAReturnVolume() {
    return auxReturn[0];
}
u16 AXGetAuxBReturnVolume() {
    return auxReturn[1];
}
u16 AXGetAuxCReturnVolume() {
    return auxReturn[2];
}
void AXSetAuxAReturnVolume(u16 volume) {
    auxReturn[0] = volume;
}
void AXSetAuxBReturnVolume(u16 volume) {
    auxReturn[1] = volume;
}
void AXSetAuxCReturnVolume(u16 volume) {
    auxReturn[2] = volume;
}

void AXSetMasterVolume(u16 volume) {
    masterVolume = volume;
}
u16 AXGetMasterVolume() {
    return masterVolume;
}

namespace host {

void RunAudioFrame() {
    if (!axInitialized) {
        return;
    }
    // Runs before the mixing, so what the callback changes is heard in this same frame.
    if (frameCallback) {
        frameCallback();
    }
    std::memset(mainL, 0, sizeof mainL);
    std::memset(mainR, 0, sizeof mainR);
    std::memset(aux, 0, sizeof aux);
    std::memset(rmtBus, 0, sizeof rmtBus);
    for (AXVPB& v : voices) {
        if (v.priority != 0 && v.pb.state == AX_PB_STATE_RUN) {
            MixVoice(&v);
        }
        v.sync = 0;
    }
    PushRemoteFrame();
    if (speakerMonitor) {
        s16 heard[AX_RMT_SAMPLES_PER_FRAME] = {};
        int n = speakerMonitor(heard, AX_RMT_SAMPLES_PER_FRAME);
        // Any positive count mixes the whole buffer, and what the monitor left unfilled is
        // silence. Each 6 kHz sample is repeated to cover its share of the 32 kHz frame.
        for (int i = 0; n > 0 && i < kFrame; ++i) {
            s32 s = heard[i * AX_RMT_SAMPLES_PER_FRAME / kFrame] >> kSpeakerMonitorShift;
            mainL[i] += s;
            mainR[i] += s;
        }
    }
    for (int i = 0; i < kFrame; ++i) {
        s32 l = mainL[i], r = mainR[i];
        // The auxiliary buses come back as they were mixed, scaled by their return volumes; the
        // master volume and the clip come last.
        for (int b = 0; b < 3; ++b) {
            l += (aux[b][0][i] * s32(auxReturn[b])) >> 15;
            r += (aux[b][1][i] * s32(auxReturn[b])) >> 15;
        }
        lastFrame[i * 2] = s16(Clamp16((l * s32(masterVolume)) >> 15));
        lastFrame[i * 2 + 1] = s16(Clamp16((r * s32(masterVolume)) >> 15));
    }
    PushAudio(lastFrame, kFrame);
}

// The buffer is reused, so the next RunAudioFrame writes over what this points to.
const s16* LastAudioFrame() {
    return lastFrame;
}

int VoicesInUse() {
    int n = 0;
    for (const AXVPB& v : voices) {
        // Counts voices that are taken, whether they play or stand stopped.
        n += v.priority != 0;
    }
    return n;
}

AXVPB* VoiceByIndex(int index) {
    return index >= 0 && index < AX_MAX_VOICES ? &voices[index] : nullptr;
}

void SetSpeakerMonitor(SpeakerMonitor monitor) {
    speakerMonitor = monitor;
}

}  // namespace host
