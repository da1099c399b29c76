// engine/sound/Sound.cpp: the sound channels, their audio-frame state machine, fades and pitch, and the
// remote's speaker hand-shake.
#include "engine/sound/Sound.h"

#include <cstring>

#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/sound/SoundLocal.h"
#include "engine/sound/Streaming.h"
#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"
#include "platform/types/ArenaPtr.h"
#include "platform/wenc/WENC.h"
#include "platform/wpad/WPADSpeaker.h"

// Plays sounds on AX hardware voices and feeds the remotes' speakers. Each channel slot matches
// one voice index. Starting a sound fills in the voice and marks the channel ready. From then on
// AudioFrameCallback moves it through its states, applies fades, pitch and pauses, and flags it
// finished. UpdateSoundServices, called from the game side, then runs completion callbacks and
// frees one-shot voices. A remote sound may first wait for the speaker's switch-on callbacks,
// while a periodic alarm encodes and sends its samples. InitializeSoundServices must run before
// any channel is allocated.
GC_soundChannel_tag* soundChannels = nullptr;
u8* zeroBuffer = nullptr;
// Read by SoundAllocateMonoChannel when it acquires a voice. SoundPlayHeader lowers it for the
// length of its call and puts it back.
int voicePriority = kSoundTopPriority;
int soundPaused = 0;
int soundInitialized = 0;
int powerDownSpeakerAfterPlay = 1;

namespace {

constexpr u32 kZeroBufferBytes = 256;
constexpr int kRemotes = 4;
// What one alarm tick takes from each remote's mix: 40 samples every 6.67 ms come to 6000 samples
// a second.
constexpr u32 kSpeakerSamples = 40;
// The encoder packs a sample into 4 bits, so 40 samples fill 20 bytes.
constexpr u32 kSpeakerBytes = 20;

s16 AudioBuffer[kRemotes][kSpeakerSamples];
OSAlarm speakerAlarm;

// nibble addresses of sample memory: the offset into the arena range, times two
u32 NibbleAddress(const void* p) {
    // Two 4-bit nibbles make a byte, so a byte offset of 0x1000 becomes nibble address 0x2000.
    return host::ArenaOffsetOf(p) * 2;
}

Wii_controller& Remote(int r) {
    return controllerList[r];
}

void SetVoiceVolume(AXVPB* voice, int volume) {
    AXPBVE ve = {u16(volume), 0};
    AXSetVoiceVe(voice, &ve);
}

void SetVoiceRatio(AXVPB* voice, u32 ratio) {
    AXPBSRC src = {};
    // The ratio is 16.16 fixed point: 0x18000, which is 1.5, splits into a high half of 1 and a
    // low half of 0x8000.
    src.ratioHi = u16(ratio >> 16);
    src.ratioLo = u16(ratio);
    AXSetVoiceSrc(voice, &src);
}

void ClearChannel(GC_soundChannel_tag* c) {
    // Zeroing also nulls the voice, which is how the loops over the table recognise a free slot,
    // and the partner, which ends a chain.
    std::memset(c, 0, sizeof *c);
}

// a channel that waits for remote r's speaker no longer does; one left waiting for nothing starts
void ReleaseWaiters(int r) {
    for (int i = 0; i < kSoundChannels; ++i) {
        GC_soundChannel_tag* c = &soundChannels[i];
        if (!c->voice || !(c->remoteWaitMask & (1 << r))) {
            continue;
        }
        c->remoteWaitMask &= ~(1 << r);
        // A sound sent to several remotes starts only when the last of them has answered, so that
        // they begin together.
        if (c->remoteWaitMask == 0 && c->state == kChannelStopped) {
            c->state = kChannelReady;
        }
    }
}

// a speaker that failed to switch on is off again, and nothing waits for it
void SpeakerFailed(int r) {
    Remote(r).speaker.state = kSpeakerOff;
    // The waiting sound is still started, so it runs to its end and gets reported as finished.
    // UpdateSpeaker drops the samples of a speaker that is not playing.
    ReleaseWaiters(r);
}

}  // namespace

int VolumeFromPercent(int percent) {
    // Full volume is 32768 (0x8000), so 50 percent gives 16384.
    return int(0.01 * (32768.0 * percent));
}

int FadeFrames(int ms) {
    if (ms == 0) {
        // A time of 0 means the default of one second, not an immediate change.
        ms = 1000;
    }
    // Counts 200 steps a second: 1000 ms gives 200 frames and 50 ms gives 10. The minimum of 1
    // keeps FadeStep from dividing by zero.
    int frames = int(0.2 * ms + 0.5);
    return frames < 1 ? 1 : frames;
}

int FadeStep(int volume, int target, int frames) {
    // Going from 0 to 32768 in 200 frames gives 163.84, rounded to 164. The steps rarely add up to
    // the exact distance, so AudioFrameCallback clamps the last one to the target.
    int step = int(0.5 + (target - volume) * (1.0 / frames));
    // a step that rounds to nothing would leave the fade unfinished for ever
    if (step == 0 && target != volume) {
        step = target > volume ? 1 : -1;
    }
    return step;
}

unsigned PitchRatio(unsigned sampleRate) {
    // 16.16 fixed point relative to the 32 kHz mixer rate: 32000 Hz gives 65536 (1.0) and 16000 Hz
    // gives 32768 (0.5).
    return unsigned(65536.0 * (double(sampleRate) / 32000.0));
}

int InitializeSoundServices() {
    if (soundInitialized) {
        return 1;
    }
    AIInit(nullptr);
    AXInit();
    void* zero = nullptr;
    void* table = nullptr;
    if (!AllocateHeapMemory(int(kZeroBufferBytes), &mem1Heap, &zero)) {
        OSReport("Sound: no memory for the zero buffer\n");
        return 0;
    }
    if (!AllocateHeapMemory(int(kSoundChannels * sizeof(GC_soundChannel_tag)), &mem1Heap, &table)) {
        OSReport("Sound: no memory for the channel table\n");
        FreeHeapMemory(zero, &mem1Heap);
        return 0;
    }
    zeroBuffer = static_cast<u8*>(zero);
    std::memset(zeroBuffer, 0, kZeroBufferBytes);
    // The audio hardware reads main memory and not the CPU cache, so the zeros must be written out
    // before a voice can use them.
    DCFlushRange(zeroBuffer, kZeroBufferBytes);
    soundChannels = static_cast<GC_soundChannel_tag*>(table);
    for (int i = 0; i < kSoundChannels; ++i) {
        ClearChannel(&soundChannels[i]);
    }
    // Registered only once the table is allocated and cleared, because the callback may run at any
    // moment from here on.
    AXRegisterCallback(AudioFrameCallback);
    soundPaused = 0;
    voicePriority = kSoundTopPriority;
    soundInitialized = 1;
    return 1;
}

int DisposeSoundServices() {
    if (!soundInitialized) {
        return 1;
    }
    // The order matters: voices are released while AX still runs, and the callback is removed
    // before the table it walks is freed.
    DeleteAllSoundChannels();
    AXRegisterCallback(nullptr);
    AXQuit();
    int ok = FreeHeapMemory(soundChannels, &mem1Heap);
    // The free comes first in the expression so that the zero buffer is released even when freeing
    // the table failed.
    ok = FreeHeapMemory(zeroBuffer, &mem1Heap) && ok;
    soundChannels = nullptr;
    zeroBuffer = nullptr;
    soundInitialized = 0;
    return ok;
}

int RestoreSoundServices() {
    // a movie that outlived the services (the power button during it) has no mixer to give back
    if (soundInitialized) {
        AXRegisterCallback(AudioFrameCallback);
    }
    return 1;
}

int PauseSoundServices() {
    // Only sets the flag. AudioFrameCallback parks each channel once it reaches the playing state
    // and restarts the parked ones after the flag is cleared.
    soundPaused = 1;
    return 1;
}

int ResumeSoundServices() {
    soundPaused = 0;
    return 1;
}

// The game-side half of ending a sound: AudioFrameCallback only sets the finished flag, and
// callbacks and voice releases happen here. It must be called regularly, or one-shot sounds keep
// their voices.
int UpdateSoundServices() {
    if (!soundInitialized) {
        return 1;
    }
    for (int i = 0; i < kSoundChannels; ++i) {
        GC_soundChannel_tag* c = &soundChannels[i];
        if (!c->voice || !c->finished) {
            continue;
        }
        if (c->remoteFlags) {
            // This clears remoteFlags, so a retry after a failed completion callback does not
            // repeat it.
            ControllerSoundFinished(c);
        }
        // a callback that fails leaves the channel finished, so it is retried next frame
        if (c->completionCallback && !c->completionCallback(nullptr)) {
            // Leaving here also puts off the channels after this one until the next call.
            return 0;
        }
        if (c->oneShot) {
            // Each half of a stereo one-shot carries its own flag and is freed when it finishes
            // itself.
            AXFreeVoice(c->voice);
            ClearChannel(c);
            continue;
        }
        c->finished = 0;
    }
    return 1;
}

int SoundAllocateMonoChannel(GC_soundChannel_tag** out) {
    AXVPB* voice = AXAcquireVoice(u32(voicePriority), VoiceDroppedCallback, 0);
    if (!voice) {
        return 0;
    }
    // The voice's index picks the slot, so a voice and its channel always correspond, and
    // VoiceDroppedCallback can find the channel from the voice alone.
    GC_soundChannel_tag* c = &soundChannels[voice->index];
    // Wipes what an earlier user of the slot left behind, such as a completion callback or the
    // fields of a voice that was dropped.
    ClearChannel(c);
    c->voice = voice;
    *out = c;
    return 1;
}

int SoundAllocateStereoChannel(GC_soundChannel_tag** out) {
    GC_soundChannel_tag* left = nullptr;
    GC_soundChannel_tag* right = nullptr;
    if (!SoundAllocateMonoChannel(&left)) {
        return 0;
    }
    if (!SoundAllocateMonoChannel(&right)) {
        // half a pair is of no use to anyone: the first voice goes back
        AXFreeVoice(left->voice);
        ClearChannel(left);
        return 0;
    }
    // The link runs one way, from left to right. Functions that follow partner reach both halves
    // only when given the left channel, and the right one's null partner ends their loops.
    left->partner = right;
    *out = left;
    return 1;
}

unsigned SetVoiceDecoding(AXVPB* voice, const GC_sound_tag* header) {
    // the loop restarts with the decoder's initial state, which the header keeps in the same place
    AXPBADPCMLOOP loop = {u16(header->predScale), s16(header->yn1), s16(header->yn2)};
    AXSetVoiceAdpcmLoop(voice, &loop);
    AXPBADPCM adpcm = {};
    for (int i = 0; i < 16; ++i) {
        // The 16 coefficients are stored as 8 pairs: coefs[5] goes to a[2][1].
        adpcm.a[i / 2][i % 2] = header->coefs[i];
    }
    adpcm.gain = header->gain;
    adpcm.pred_scale = header->predScale;
    adpcm.yn1 = header->yn1;
    adpcm.yn2 = header->yn2;
    AXSetVoiceAdpcm(voice, &adpcm);
    unsigned ratio = PitchRatio(header->sampleRate);
    AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
    SetVoiceRatio(voice, ratio);
    AXPBMIX mix = {};
    // The header's flags choose the output sides. With neither flag set the voice is silent in the
    // main mix, which StartControllerSoundHeader uses for sounds meant for the remote alone.
    mix.vL = (header->flags & kSoundLeft) ? 0x8000 : 0;
    mix.vR = (header->flags & kSoundRight) ? 0x8000 : 0;
    AXSetVoiceMix(voice, &mix);
    return ratio;
}

// Loads the voice and the channel's bookkeeping but leaves the channel's state alone. The caller
// marks it ready afterwards, and until then the audio callback does not start it.
int Wii_PrepareSound(GC_sound_tag* header, GC_soundChannel_tag* channel, unsigned volume,
                     unsigned playCount) {
    if (!channel || !channel->voice || !header || !header->samples) {
        return 0;
    }
    AXVPB* voice = channel->voice;
    AXSetVoiceType(voice, AX_PB_TYPE_NORMAL);
    u32 start = NibbleAddress(header->samples.Get());
    AXPBADDR addr = {};
    addr.format = header->format;
    // An ADPCM frame opens with a header byte, so playback begins two nibbles in. The end address
    // is the last nibble itself: 64 playable bytes at byte offset 0x100 give start 0x200, current
    // 0x202 and end 0x27F.
    addr.currentAddress = start + 2;
    addr.endAddress = start + u32(header->playableBytes) * 2 - 1;
    // Only a count of 1 plays without looping. Any other count loops in hardware while
    // AudioFrameCallback counts the passes, and 0 is never counted down, so it repeats until
    // cancelled.
    if (playCount == 1) {
        addr.loopFlag = AX_PB_LOOP_OFF;
        // The address after a single pass lies in the zeroed buffer, so nothing audible can come
        // from there.
        addr.loopAddress = NibbleAddress(zeroBuffer) + 2;
    } else {
        addr.loopFlag = AX_PB_LOOP_ON;
        addr.loopAddress = start + 2;
    }
    AXSetVoiceAddr(voice, &addr);
    unsigned ratio = SetVoiceDecoding(voice, header);
    channel->volume = channel->targetVolume = int(volume);
    SetVoiceVolume(voice, int(volume));
    channel->playCount = int(playCount);
    // The starting point for wrap detection. A value left from an earlier sound at a higher
    // address would look like a completed pass.
    channel->lastPosition = addr.currentAddress;
    channel->pitchRatio = ratio;
    channel->sound = header;
    // Holds only the channel started last; several channels can play the same header at once.
    header->channel = channel;
    return 1;
}

int SoundPlayHeader(GC_sound_tag* header, unsigned char volumePercent, unsigned playCount) {
    // Fire-and-forget sounds take voices at low priority. Every path has to reach the line that
    // restores the top priority, so there is no early return in between.
    voicePriority = kSoundLowPriority;
    int volume = VolumeFromPercent(volumePercent);
    GC_soundChannel_tag* c = nullptr;
    int ok = 0;
    if (GC_sound_tag* right = header->partner) {
        if (SoundAllocateStereoChannel(&c)) {
            c->oneShot = c->partner->oneShot = 1;
            ok = Wii_PrepareSound(header, c, unsigned(volume), playCount) &&
                 Wii_PrepareSound(right, c->partner, unsigned(volume), playCount);
            if (ok) {
                // Both halves are marked only after both are prepared, so a failure on the right
                // never lets the left start alone.
                c->state = c->partner->state = kChannelReady;
            }
        }
    } else if (SoundAllocateMonoChannel(&c)) {
        c->oneShot = 1;
        ok = Wii_PrepareSound(header, c, unsigned(volume), playCount);
        if (ok) {
            c->state = kChannelReady;
        }
    }
    if (c && !ok) {
        // Follows the partner link, so both voices of a stereo pair go back.
        DeleteSoundChannel(&c);
    }
    voicePriority = kSoundTopPriority;
    return ok;
}

int SoundStartHeader(GC_soundChannel_tag* channel, GC_sound_tag* header) {
    if (!channel || !header) {
        return 0;
    }
    if (channel->state != kChannelStopped) {
        SoundCancel(channel);
    }
    // Volume and play count come from the channel, not the caller. A newly allocated channel has
    // both at 0, which is silent and endless, so the volume has to be set before or after
    // starting.
    if (!Wii_PrepareSound(header, channel, unsigned(channel->volume), unsigned(channel->playCount))) {
        return 0;
    }
    channel->state = kChannelReady;
    if (GC_sound_tag* right = header->partner) {
        GC_soundChannel_tag* p = channel->partner;
        if (!p || !Wii_PrepareSound(right, p, unsigned(p->volume), unsigned(channel->playCount))) {
            return 0;
        }
        p->state = kChannelReady;
    }
    return 1;
}

// Only requests the stop. The next audio frame halts the voice and sets the finished flag, so the
// completion callback and the one-shot release still take place in UpdateSoundServices.
int SoundCancel(GC_soundChannel_tag* channel) {
    if (!channel) {
        return 0;
    }
    for (GC_soundChannel_tag* c = channel; c; c = c->partner) {
        // a voice parked by a pause is stopped too, or the end of the pause would start it again
        if (c->state != kChannelStopped || c->resumeAfterPause) {
            c->state = kChannelStopNext;
            c->resumeAfterPause = 0;
        }
    }
    return 1;
}

int DeleteSoundChannel(GC_soundChannel_tag** channel) {
    if (!channel) {
        return 1;
    }
    GC_soundChannel_tag* c = *channel;
    *channel = nullptr;
    while (c) {
        // Saved first because ClearChannel below wipes the link.
        GC_soundChannel_tag* next = c->partner;
        if (c->voice) {
            if (c->state != kChannelStopped) {
                AXSetVoiceState(c->voice, AX_PB_STATE_STOP);
            }
            if (c->remoteFlags || c->remoteWaitMask) {
                // ControllerSoundFinished may scan the table for speakers still in use, and a
                // stopped channel no longer holds its speaker there.
                c->state = kChannelStopped;
                ControllerSoundFinished(c);
            }
            AXFreeVoice(c->voice);
        }
        // The header may since have been started on another channel, whose link must survive.
        if (c->sound && c->sound->channel.Get() == c) {
            c->sound->channel = nullptr;
        }
        ClearChannel(c);
        c = next;
    }
    return 1;
}

int DeleteAllSoundChannels() {
    if (!soundChannels) {
        return 1;
    }
    for (int i = 0; i < kSoundChannels; ++i) {
        // Deleting a left channel clears its partner as well, so a right half reached later has no
        // voice and is skipped.
        if (soundChannels[i].voice) {
            GC_soundChannel_tag* c = &soundChannels[i];
            DeleteSoundChannel(&c);
        }
    }
    return 1;
}

int SetChannelVolume(GC_soundChannel_tag* channel, int percent) {
    if (!channel) {
        return 0;
    }
    int volume = VolumeFromPercent(percent);
    for (GC_soundChannel_tag* c = channel; c; c = c->partner) {
        // Setting both values ends any fade in progress. The voice itself gets the new volume in
        // the next audio frame.
        c->volume = c->targetVolume = volume;
    }
    return 1;
}

int SetChannelVolumeFade(GC_soundChannel_tag* channel, int percent, int ms) {
    // once the services are gone (the power button in a wait) no channel plays, and one kept from
    // before lies in the freed table
    if (!soundChannels) {
        return channel == nullptr;
    }
    int target = VolumeFromPercent(percent);
    int frames = FadeFrames(ms);
    if (!channel) {
        for (int i = 0; i < kSoundChannels; ++i) {
            GC_soundChannel_tag* c = &soundChannels[i];
            // Without a channel the fade covers everything now playing, each with a step from its
            // own volume, so all reach the target in about the same time.
            if (SoundIsPlaying(c)) {
                c->targetVolume = target;
                c->volumeStep = FadeStep(c->volume, target, frames);
            }
        }
        return 1;
    }
    // Both halves share the left channel's step, which keeps a stereo pair balanced when their
    // volumes are equal.
    int step = FadeStep(channel->volume, target, frames);
    for (GC_soundChannel_tag* c = channel; c; c = c->partner) {
        c->targetVolume = target;
        c->volumeStep = step;
    }
    if (channel->stream) {
        channel->stream->volumePercent = u8(percent);
    }
    return 1;
}

int VolumeFadeComplete(GC_soundChannel_tag* channel) {
    // with the services gone nothing plays, and a channel kept from before is not looked at
    if (!soundChannels) {
        return 1;
    }
    if (!channel) {
        for (int i = 0; i < kSoundChannels; ++i) {
            GC_soundChannel_tag* c = &soundChannels[i];
            if (SoundIsPlaying(c) && c->volume != c->targetVolume) {
                return 0;
            }
        }
        return 1;
    }
    for (GC_soundChannel_tag* c = channel; c; c = c->partner) {
        if (c->volume != c->targetVolume) {
            return 0;
        }
    }
    return 1;
}

int WaitVolumeFadeComplete(GC_soundChannel_tag* channel) {
    // a channel that stops playing never reaches its target, so the wait ends with it
    while (!VolumeFadeComplete(channel) && (!channel || SoundIsPlaying(channel))) {
        // The volumes move in AudioFrameCallback while this waits for the display. A failed wait
        // ends the loop with 0.
        if (!RenderWaitVblank()) {
            return 0;
        }
    }
    return 1;
}

int SoundSetCompletionCallback(GC_soundChannel_tag* channel, int (*callback)(void*)) {
    if (!channel || !channel->voice) {
        return 0;
    }
    // Set this after allocating the channel, since allocation clears it. UpdateSoundServices makes
    // the call, with a null argument, and a result of 0 makes it try again.
    channel->completionCallback = callback;
    return 1;
}

int SoundIsPlaying(GC_soundChannel_tag* channel) {
    // Ready and started channels count as playing. A channel parked by a pause or waiting for a
    // remote's speaker is stopped and does not count.
    return channel && channel->voice && channel->state != kChannelStopped;
}

void VoiceDroppedCallback(void* voice) {
    GC_soundChannel_tag* c = &soundChannels[static_cast<AXVPB*>(voice)->index];
    // AX has already taken the voice for another user, so it must not be freed here. With a null
    // voice the channel is passed over everywhere, and no completion callback is run for it.
    c->voice = nullptr;
    c->state = kChannelStopped;
}

// Runs once per audio frame. A sound goes from ready to started to playing, one state a frame,
// then through stop-next to stopped. Only in the playing state are its position and the pause flag
// looked at.
void AudioFrameCallback() {
    if (!soundChannels) {
        return;
    }
    for (int i = 0; i < kSoundChannels; ++i) {
        GC_soundChannel_tag* c = &soundChannels[i];
        AXVPB* voice = c->voice;
        if (!voice) {
            continue;
        }
        bool finished = false;
        switch (c->state) {
            case kChannelStopped:
                // Only channels parked by the pause carry this flag, so sounds that ended or were
                // never started stay silent.
                if (c->resumeAfterPause && !soundPaused) {
                    AXSetVoiceState(voice, AX_PB_STATE_RUN);
                    c->state = kChannelStarted;
                    c->resumeAfterPause = 0;
                }
                break;
            case kChannelReady:
                AXSetVoiceState(voice, AX_PB_STATE_RUN);
                c->state = kChannelStarted;
                break;
            case kChannelStarted:
                c->state = kChannelPlaying;
                break;
            case kChannelPlaying: {
                u32 position = voice->pb.addr.currentAddress;
                if (position < c->lastPosition) {
                    // the sound wrapped to its loop start: one pass done
                    if (c->playCount == 1) {
                        c->state = kChannelStopNext;
                    } else if (c->playCount >= 2) {
                        --c->playCount;
                    }
                }
                c->lastPosition = position;
                // A voice without looping stops by itself at its end address, and this is where
                // that is noticed.
                if (voice->pb.state == AX_PB_STATE_STOP) {
                    finished = true;
                } else if (soundPaused) {
                    AXSetVoiceState(voice, AX_PB_STATE_STOP);
                    c->state = kChannelStopped;
                    c->resumeAfterPause = 1;
                }
                break;
            }
            case kChannelStopNext:
                finished = true;
                break;
            default:
                break;
        }
        if (finished) {
            AXSetVoiceState(voice, AX_PB_STATE_STOP);
            c->state = kChannelStopped;
            c->finished = 1;
            // Skips the volume and pitch updates, which no longer matter for a stopped voice.
            continue;
        }
        if (c->state != kChannelStopped) {
            if (c->volume != c->targetVolume) {
                int next = c->volume + c->volumeStep;
                // Stops the fade at the target instead of stepping past it: at 32636 with a step
                // of 164, next is 32800 and the volume becomes 32768.
                bool passed = c->volumeStep > 0 ? next >= c->targetVolume : next <= c->targetVolume;
                c->volume = passed ? c->targetVolume : next;
            }
            // also a volume set at once reaches the voice here
            if (u16(c->volume) != voice->pb.ve.currentVolume) {
                SetVoiceVolume(voice, c->volume);
            }
        }
        // Compares with the ratio the voice holds, so a changed pitchRatio takes effect in the
        // next frame and an unchanged one costs no AX call.
        u32 ratio = (u32(voice->pb.src.ratioHi) << 16) | voice->pb.src.ratioLo;
        if (c->pitchRatio != ratio) {
            SetVoiceRatio(voice, c->pitchRatio);
        }
    }
}

// ---- the remote's speaker

int InitControllerSpeakerOutput() {
    OSCreateAlarm(&speakerAlarm);
    // Timer ticks per millisecond times 6.666667, done in integers by multiplying before dividing.
    // It matches kSpeakerSamples at 6000 samples a second.
    OSTime period = OSTime(OS_TIMER_CLOCK / 1000) * 6666667 / 1000000;
    OSSetPeriodicAlarm(&speakerAlarm, OSGetTime(), period, UpdateSpeaker);
    for (int r = 0; r < kRemotes; ++r) {
        Remote(r).speaker.channel = r;
        Remote(r).speaker.state = kSpeakerOff;
        Remote(r).speaker.firstPacket = 0;
    }
    powerDownSpeakerAfterPlay = 1;
    return 1;
}

int DisposeControllerSpeakerOutput() {
    OSCancelAlarm(&speakerAlarm);
    return 1;
}

int StartControllerSoundHeader(GC_soundChannel_tag* channel, GC_sound_tag* header, int volumePercent,
                               unsigned char remoteFlags, unsigned playCount) {
    if (!header || !channel) {
        return 0;
    }
    u32 flags = header->flags;
    if (!(remoteFlags & kRemoteSoundAlsoMain)) {
        // SetVoiceDecoding takes the main mix from these flags, so they are cleared just for the
        // preparation and restored right after, whether it succeeds or not.
        header->flags = flags & ~(kSoundLeft | kSoundRight);
    }
    int ok = Wii_PrepareSound(header, channel, unsigned(VolumeFromPercent(volumePercent)), playCount);
    header->flags = flags;
    if (!ok) {
        return 0;
    }
    channel->remoteFlags = remoteFlags;
    AXSetVoiceRmtOn(channel->voice, 1);

    // The speaker callbacks change the same states and wait masks. One arriving before
    // remoteWaitMask is stored would find nothing to release, and the sound would wait for ever.
    BOOL level = OSDisableInterrupts();
    int mask = 0;
    AXPBRMTMIX mix = {};
    u16* volumes[kRemotes][2] = {{&mix.vMain0, &mix.vAux0},
                                 {&mix.vMain1, &mix.vAux1},
                                 {&mix.vMain2, &mix.vAux2},
                                 {&mix.vMain3, &mix.vAux3}};
    for (int r = 0; r < kRemotes; ++r) {
        if (!(remoteFlags & (1 << r))) {
            continue;
        }
        ControllerSpeaker& sp = Remote(r).speaker;
        if (sp.state == kSpeakerSwitchingOff || sp.state == kSpeakerOff) {
            int was = sp.state;
            sp.state = kSpeakerSwitchingOn;
            if (WPADControlSpeaker(r, WPAD_SPEAKER_ON, SpeakerOnCallback) != WPAD_ERR_NONE) {
                // refused: the speaker stays as it was and nothing is left waiting
                sp.state = was;
                channel->remoteFlags = 0;
                channel->remoteWaitMask = 0;
                AXSetVoiceRmtOn(channel->voice, 0);
                OSRestoreInterrupts(level);
                return 0;
            }
            mask |= 1 << r;
        } else if (sp.state >= kSpeakerSwitchingOn && sp.state <= kSpeakerStarting) {
            mask |= 1 << r;
        }
        *volumes[r][0] = *volumes[r][1] = 0x8000;
    }
    // With remotes 0 and 2 chosen, 0 playing and 2 off, the mask is 0x4. The channel stays stopped
    // until ReleaseWaiters(2) clears it. An empty mask starts the sound at once.
    channel->remoteWaitMask = mask;
    AXSetVoiceRmtMix(channel->voice, &mix);
    if (mask == 0) {
        channel->state = kChannelReady;
    }
    OSRestoreInterrupts(level);
    return 1;
}

int PowerUpControllerSpeaker(Wii_controller* controller) {
    ControllerSpeaker& sp = controller->speaker;
    int was = sp.state;
    // Set before the request so that a callback arriving early is not overwritten; a refusal puts
    // the old state back.
    sp.state = kSpeakerSwitchingOn;
    if (WPADControlSpeaker(sp.channel, WPAD_SPEAKER_ON, SpeakerOnCallback) != WPAD_ERR_NONE) {
        sp.state = was;
        return 0;
    }
    return 1;
}

int PowerDownControllerSpeaker() {
    int used = 0;
    // Collects the remotes still needed by any channel. After the services are gone there is no
    // table, and every speaker that is on gets switched off.
    for (int i = 0; soundChannels && i < kSoundChannels; ++i) {
        const GC_soundChannel_tag* c = &soundChannels[i];
        // a sound still waiting for its speaker counts as using it
        if (c->voice && (c->state != kChannelStopped || c->remoteWaitMask)) {
            used |= c->remoteFlags;
        }
    }
    for (int r = 0; r < kRemotes; ++r) {
        ControllerSpeaker& sp = Remote(r).speaker;
        if (sp.state == kSpeakerOff || sp.state == kSpeakerSwitchingOff || (used & (1 << r))) {
            continue;
        }
        int was = sp.state;
        sp.state = kSpeakerSwitchingOff;
        s32 result = WPADControlSpeaker(r, WPAD_SPEAKER_OFF, SpeakerOffCallback);
        if (result == WPAD_ERR_NO_CONTROLLER) {
            sp.state = kSpeakerOff;  // no remote, no speaker to switch off
        } else if (result != WPAD_ERR_NONE) {
            sp.state = was;  // busy: tried again after the next sound
        }
    }
    return 1;
}

int ControllerSoundFinished(GC_soundChannel_tag* channel) {
    // Cleared before the power-down, which would otherwise count this channel as still using its
    // speaker.
    channel->remoteFlags = 0;
    channel->remoteWaitMask = 0;
    if (channel->voice) {
        AXSetVoiceRmtOn(channel->voice, 0);
    }
    if (powerDownSpeakerAfterPlay) {
        PowerDownControllerSpeaker();
    }
    return 1;
}

int SetControllerSpeakerPowerDownFlag(int on) {
    powerDownSpeakerAfterPlay = on;
    return 1;
}

int ControllerSpeakerPoweredOn(Wii_controller* controller) {
    // Depends on the numeric order of the state constants, so reordering them changes the answer.
    return controller->speaker.state > kSpeakerOff;
}

void SpeakerOnCallback(s32 channel, s32 result) {
    if (channel < 0 || channel >= kRemotes) {
        return;
    }
    if (result != WPAD_ERR_NONE) {
        SpeakerFailed(channel);
        return;
    }
    // Second step of the hand-shake: the speaker is on and must now be told to play. Sounds go on
    // waiting until SpeakerPlayCallback confirms it.
    Remote(channel).speaker.state = kSpeakerStarting;
    if (WPADControlSpeaker(channel, WPAD_SPEAKER_PLAY, SpeakerPlayCallback) != WPAD_ERR_NONE) {
        SpeakerFailed(channel);
    }
}

void SpeakerPlayCallback(s32 channel, s32 result) {
    if (channel < 0 || channel >= kRemotes) {
        return;
    }
    if (result != WPAD_ERR_NONE) {
        SpeakerFailed(channel);
        return;
    }
    ControllerSpeaker& sp = Remote(channel).speaker;
    sp.state = kSpeakerPlaying;
    // A new stream starts with a blank encoder state, and the first packet is marked as such for
    // the encoder.
    sp.firstPacket = 1;
    std::memset(sp.encoderState, 0, sizeof sp.encoderState);
    ReleaseWaiters(channel);
}

void SpeakerOffCallback(s32 channel, s32) {
    if (channel >= 0 && channel < kRemotes) {
        // The result is ignored: whatever the remote answered, the speaker counts as off, and the
        // next sound switches it on again.
        Remote(channel).speaker.state = kSpeakerOff;
    }
}

void UpdateSpeaker(OSAlarm*, OSContext*) {
    bool any = false;
    for (int r = 0; r < kRemotes; ++r) {
        if (AXRmtGetSamples(u32(r), AudioBuffer[r], kSpeakerSamples) != kSpeakerSamples) {
            continue;
        }
        // Set even when the speaker is not playing, so that its samples are consumed and do not
        // come out late.
        any = true;
        ControllerSpeaker& sp = Remote(r).speaker;
        if (sp.state != kSpeakerPlaying) {
            continue;
        }
        BOOL level = OSDisableInterrupts();
        // When the remote cannot take data, this tick's samples are dropped. The encoder state and
        // firstPacket stay untouched, so the next packet continues from the last one sent.
        if (WPADCanSendStreamData(r)) {
            WENCInfo info;
            std::memcpy(&info, sp.encoderState, sizeof info);
            u32 flag = sp.firstPacket ? WENC_FLAG_FIRST : WENC_FLAG_CONT;
            sp.firstPacket = 0;
            u8 packet[kSpeakerBytes];
            WENCGetEncodeData(&info, flag, AudioBuffer[r], s32(kSpeakerSamples), packet);
            std::memcpy(sp.encoderState, &info, sizeof info);
            WPADSendStreamData(r, packet, u16(kSpeakerBytes));
        }
        OSRestoreInterrupts(level);
    }
    if (any) {
        // Reading does not move the pointer; one advance after the loop serves all remotes, so
        // each of them reads the same span.
        AXRmtAdvancePtr(kSpeakerSamples);
    }
}

// ---- resource hooks

int InitializeSoundResource(void* data, uint32_t size) {
    auto* header = static_cast<GC_sound_tag*>(data);
    u8* base = static_cast<u8*>(data);
    // The size is tested first because the subtractions are unsigned and would wrap around for a
    // resource smaller than a header.
    if (size < kSoundHeaderBytes || header->sampleBytes > size - kSoundHeaderBytes ||
        header->playableBytes > size - kSoundHeaderBytes) {
        OSReport("Sound: header runs past the resource (%u bytes)\n", size);
        return 0;
    }
    header->samples = base + kSoundHeaderBytes;
    header->channel = nullptr;
    header->partner = nullptr;
    if (header->flags & kSoundHasSecondHeader) {
        u32 second = kSoundHeaderBytes + header->sampleBytes;
        auto* right = reinterpret_cast<GC_sound_tag*>(base + second);
        // Checked in this order so that the second header is known to lie inside the resource, and
        // to be aligned, before its playableBytes is read.
        if (second > size - kSoundHeaderBytes || second % 4 != 0 ||
            right->playableBytes > size - second - kSoundHeaderBytes) {
            OSReport("Sound: second header runs past the resource (%u bytes)\n", size);
            return 0;
        }
        right->samples = base + second + kSoundHeaderBytes;
        right->channel = nullptr;
        // Headers link both ways, unlike channels, so DisposeSoundResource finds the other half
        // from either one.
        right->partner = header;
        header->partner = right;
    }
    return 1;
}

int DecompressSoundResource(const void* in, uint32_t inSize, void* out, uint32_t outSize) {
    if (outSize < kSoundHeaderBytes || inSize < outSize) {
        return 0;
    }
    // Nothing is decoded: the leading outSize bytes, which hold the headers, are copied and the
    // rest of the input is left out.
    std::memcpy(out, in, outSize);
    return InitializeStreamHeaders(out, outSize);
}

int InitializeStreamHeaders(void* data, uint32_t size) {
    if (!data || size < kSoundHeaderBytes) {
        return data != nullptr;  // no header: nothing plays from it
    }
    auto* left = static_cast<GC_sound_tag*>(data);
    // With no samples, Wii_PrepareSound refuses this header.
    left->samples = nullptr;
    left->channel = nullptr;
    left->partner = nullptr;
    if ((left->flags & kSoundHasSecondHeader) && size >= 2 * kSoundHeaderBytes) {
        // Here the second header directly follows the first, with no sample data between them as
        // in InitializeSoundResource.
        GC_sound_tag* right = left + 1;
        right->samples = nullptr;
        right->channel = nullptr;
        right->partner = left;
        left->partner = right;
    }
    return 1;
}

int DisposeSoundResource(void* data) {
    // a voice still playing from the sound would go on reading freed memory: every channel on either
    // of its headers stops, however many play it, and one parked by a pause does not resume on it
    auto* h = static_cast<GC_sound_tag*>(data);
    GC_sound_tag* partner = h ? h->partner.Get() : nullptr;
    for (int i = 0; h && soundChannels && i < kSoundChannels; ++i) {
        GC_soundChannel_tag* c = &soundChannels[i];
        if (!c->voice || !c->sound || (c->sound != h && c->sound != partner)) {
            continue;
        }
        // Stops the voice at once instead of waiting for the next audio frame as SoundCancel does,
        // since the samples may be gone by then.
        AXSetVoiceState(c->voice, AX_PB_STATE_STOP);
        if (c->state != kChannelStopped || c->resumeAfterPause) {
            // Lets the audio callback still report the sound as finished, so completion callbacks
            // and one-shot releases happen as usual.
            c->state = kChannelStopNext;
        }
        c->resumeAfterPause = 0;
        // Keeps DeleteSoundChannel from reaching into the header after it has been freed.
        c->sound = nullptr;
    }
    return 1;
}
