// engine/movie/MovieSound.cpp: the movie's sound: two mixer voices looping over PCM rings that each audio
// frame refills with the decoded samples.
#include <cstring>

#include "engine/movie/MovieLocal.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"

// Decoded samples travel from the decoded audio queue through playAudioBuffer into one ring per
// channel, which the voices play in an endless loop. StreamInit acquires and sets up the voices
// and fills the rings, StreamStart sets them running, and StreamQuit stops and frees them. In
// between, CallbackAudioFrame measures how far voice 0 has played and overwrites just that
// stretch. All state lies in ActivePlayer, where ringFilled is the next position to write.
u16 videoVolume = 0x8000;

namespace {

constexpr u32 kMoviePriority = 31;
constexpr u32 kOutputRate = 32000;

// Voice addresses count samples and not bytes: a ring at byte offset 0x1000 starts at address
// 0x800.
u32 RingStart(int channel) {
    return host::ArenaOffsetOf(ActivePlayer.ring[channel]) / 2;  // 16-bit samples
}

// the next count decoded samples into the rings from position on; stops early when no decoded audio
// is ready (the ring keeps its old samples there). Returns the samples written.
u32 FillStreamBuffer(u32 position, u32 count) {
    THPPlayer& p = ActivePlayer;
    u32 written = 0;
    while (written < count) {
        // A buffer used only in part stays in playAudioBuffer, and the next call goes on from its
        // curPtr.
        THPAudioBuffer* a = p.playAudioBuffer;
        if (!a) {
            a = PopDecodedAudioBuffer(0);
            if (!a) {
                break;
            }
            p.playAudioBuffer = a;
        }
        while (written < count && a->validSample > 0) {
            // Wraps at the ring's end: with 1000 samples, position 990 and count 20 fill 990 to
            // 999 and then 0 to 9.
            u32 at = (position + written) % p.ringSamples;
            p.ring[0][at] = a->curPtr[0];
            if (p.audioInfo.channels == 2) {
                p.ring[1][at] = a->curPtr[1];
            }
            // The decoder's output is stepped in pairs for mono too; only the first of each pair
            // is used then.
            a->curPtr += 2;
            --a->validSample;
            ++written;
        }
        if (a->validSample == 0) {
            p.playAudioBuffer = nullptr;
            ++p.playedAudioFrames;
            PushFreeAudioBuffer(a);
        }
    }
    for (u32 c = 0; c < p.audioInfo.channels; ++c) {
        // The sound hardware reads main memory and not the processor's cache, so unflushed samples
        // would not be heard.
        DCFlushRange(p.ring[c], p.ringSamples * 2);
    }
    return written;
}

}  // namespace

int StreamInit() {
    THPPlayer& p = ActivePlayer;
    const u32 channels = p.audioInfo.channels;
    for (u32 c = 0; c < channels; ++c) {
        AXVPB* v = AXAcquireVoice(kMoviePriority, nullptr, 0);
        if (!v) {
            OSReport("Movie: no voice for the sound\n");
            // Frees the voices of the channels already set up.
            StreamQuit();
            return 0;
        }
        p.voice[c] = v;
        int pan = channels == 1 ? 64 : c == 0 ? 0 : 127;
        MIXInitChannel(v, 0, 0, MIX_DB_OFF, MIX_DB_OFF, MIX_DB_OFF, pan, 127, 0);
        AXPBADDR addr = {};
        addr.loopFlag = AX_PB_LOOP_ON;
        addr.format = AX_PB_FORMAT_PCM16;
        addr.loopAddress = RingStart(int(c));
        // The end address is the last sample itself, hence the - 1: 1000 samples from 2048 end at
        // 3047.
        addr.endAddress = RingStart(int(c)) + p.ringSamples - 1;
        addr.currentAddress = RingStart(int(c));
        AXSetVoiceAddr(v, &addr);
        AXPBVE ve = {videoVolume, 0};
        AXSetVoiceVe(v, &ve);
        if (p.audioInfo.sampleRate == kOutputRate) {
            AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
        } else {
            AXSetVoiceSrcType(v, AX_SRC_TYPE_4TAP_12K);
            // Source samples per output sample: 48000 Hz against 32000 gives 1.5.
            AXSetVoiceSrcRatio(v, float(p.audioInfo.sampleRate) / float(kOutputRate));
        }
    }
    for (u32 c = 0; c < channels; ++c) {
        // Silence first, so that a movie with less decoded sound than a ring holds does not play
        // old memory.
        std::memset(p.ring[c], 0, p.ringSamples * 2);
    }
    // the rings start full, so the voices play sound from their first frame
    p.ringFilled = FillStreamBuffer(0, p.ringSamples) % p.ringSamples;
    p.voicesRunning = 0;
    return 1;
}

void StreamStart() {
    THPPlayer& p = ActivePlayer;
    for (AXVPB* v : p.voice) {
        if (v) {
            AXSetVoiceState(v, AX_PB_STATE_RUN);
        }
    }
    p.voicesRunning = 1;
}

void StreamQuit() {
    THPPlayer& p = ActivePlayer;
    // With interrupts off, the audio callback cannot run while voices are half released. Voices
    // already null are skipped, so a second call does no harm.
    BOOL level = OSDisableInterrupts();
    for (AXVPB*& v : p.voice) {
        if (v) {
            AXSetVoiceState(v, AX_PB_STATE_STOP);
            MIXReleaseChannel(v);
            AXFreeVoice(v);
            v = nullptr;
        }
    }
    p.voicesRunning = 0;
    OSRestoreInterrupts(level);
}

void THPPlayerStreamUpdate() {
    THPPlayer& p = ActivePlayer;
    if (!p.audioExist || !p.voicesRunning || !p.voice[0]) {
        return;
    }
    // what the voice has played since the last frame is refilled
    u32 played = p.voice[0]->pb.addr.currentAddress - RingStart(0);
    if (played >= p.ringSamples) {
        return;
    }
    // The distance from the write position to the play position, around the ring: with 1000
    // samples, ringFilled 900 and played 100 it is 200. Equal positions give 0.
    u32 count = (played + p.ringSamples - p.ringFilled) % p.ringSamples;
    // Moves on by what was written and not by count, so a stretch that found no decoded sound is
    // tried again next time.
    p.ringFilled = (p.ringFilled + FillStreamBuffer(p.ringFilled, count)) % p.ringSamples;
}

void CallbackAudioFrame() {
    BOOL level = OSEnableInterrupts();
    MIXUpdateSettings();
    THPPlayerStreamUpdate();
    OSRestoreInterrupts(level);
}

AXVPB* THPPlayerGetStreamAXPB(int channel) {
    return channel >= 0 && channel < 2 ? ActivePlayer.voice[channel] : nullptr;
}
