// The sound channels over the real mixer: the audio convention's arithmetic, the channel state
// machine, stereo pairs, fades, pause, retiring, and the remote speaker's hand-shake.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLocal.h"
#include "platform/ax/AX.h"
#include "platform/host/Report.h"
#include "platform/host/ResetPower.h"
#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPADSpeaker.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tools/audio/DspAdpcmEncoder.h"

namespace {

// An audio frame lasts 5 ms. A fade time is rounded to the nearest frame, so 7 ms gives 1 and 8 ms
// gives 2, but never to less than one frame, and 0 stands for the default of 200. Volumes are cut
// and not rounded: 33 % of 32768 is 10813.44 and gives 10813. The pitch ratio has 16 fraction bits
// with 32000 Hz as one, so 22050 Hz gives 45158.
TEST(SoundArithmetic, VolumesFadesAndPitchFollowTheAudioConvention) {
    const struct {
        int percent, volume;
    } volumes[] = {{100, 32768}, {50, 16384}, {0, 0}, {33, 10813}, {1, 327}};
    for (const auto& v : volumes) {
        EXPECT_EQ(VolumeFromPercent(v.percent), v.volume) << v.percent << " %";
    }
    const struct {
        int ms, frames;
    } fades[] = {{0, 200}, {2, 1}, {1, 1}, {100, 20}, {300, 60}, {1000, 200}, {7, 1}, {8, 2}};
    for (const auto& f : fades) {
        EXPECT_EQ(FadeFrames(f.ms), f.frames) << f.ms << " ms";
    }
    // Twenty steps of -1637 take off 32740 and leave 28, and twenty of 1638 reach 32760, so a fade
    // needs a last, clamped step to land on its target. A step of zero would never arrive, so any
    // difference moves by at least one.
    const struct {
        int volume, target, frames, step;
        const char* what;
    } steps[] = {
        {32768, 0, 20, -1637, "down over 100 ms"},
        {0, 32768, 20, 1638, "up over 100 ms"},
        {16400, 16384, 200, -1, "a step that truncates to nothing moves by one"},
        {16384, 16400, 200, 1, "also upward"},
        {500, 500, 10, 0, "no difference, no step"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(FadeStep(s.volume, s.target, s.frames), s.step) << s.what;
    }
    const struct {
        unsigned rate, ratio;
    } pitches[] = {{32000, 0x10000}, {16000, 0x8000}, {48000, 0x18000}, {22050, 45158}, {11025, 22579}};
    for (const auto& p : pitches) {
        EXPECT_EQ(PitchRatio(p.rate), p.ratio) << p.rate << " Hz";
    }
}

// The fixture brings up the heap, then the sound services, on which the tests drive the mixer
// frame by frame. TearDown goes the other way, speakers, services and heap, because what it shuts
// down first may still use what follows. It also releases the speaker output for tests that never
// started it, so a derived fixture needs no TearDown of its own.
class SoundTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        ASSERT_EQ(InitializeSoundServices(), 1);
        host::ResetSpeakers();
        // The monitor mixes the remotes' sound into the main output, so it stays off unless a test
        // asks for it.
        host::EnableSpeakerMonitor(false);
    }
    void TearDown() override {
        DisposeControllerSpeakerOutput();
        DisposeSoundServices();
        host::ResetSpeakers();
        Wii_DisposeHeap();
    }

    // a sound resource in memory, fixed up as the archive does; samples at 32 kHz play one a sample
    GC_sound_tag* Load(const std::vector<s16>& left, const std::vector<s16>* right = nullptr,
                       unsigned rate = 32000) {
        // The bytes are copied into the heap before the fix-up, since that writes pointers into
        // the record itself and they have to refer to the copy that stays. Nothing frees the copy
        // singly; it goes with the heap in TearDown.
        std::vector<u8> bytes = audiotools::BuildSoundResource(left, right, rate);
        void* p = nullptr;
        EXPECT_EQ(AllocateHeapMemory(int(bytes.size()), &mem2Heap, &p), 1);
        std::memcpy(p, bytes.data(), bytes.size());
        EXPECT_EQ(InitializeSoundResource(p, u32(bytes.size())), 1);
        return static_cast<GC_sound_tag*>(p);
    }

    // an owned channel at full volume, ready to start on h at the next audio frame
    static GC_soundChannel_tag* Ready(GC_sound_tag* h, unsigned playCount) {
        GC_soundChannel_tag* c = nullptr;
        if (!SoundAllocateMonoChannel(&c) || !Wii_PrepareSound(h, c, 32768, playCount)) {
            ADD_FAILURE() << "no channel for the sound";
            return c;
        }
        // Preparing a sound does not start it. The next audio frame looks for this state and
        // starts the voice then.
        c->state = kChannelReady;
        return c;
    }

    // Runs the mixer directly, 5 ms at a time, without a display retrace. Tests that wait on
    // VIWaitForRetrace instead get about four of these frames for one 20 ms field.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            host::RunAudioFrame();
        }
    }

    std::vector<s16> tone = audiotools::Tone(1000, 0.05, 32000, 0.5);  // 1600 samples: 10 frames
};

TEST_F(SoundTest, FireAndForgetPlaysOnceAtFullVolumeAndIsFreedWhenRetired) {
    GC_sound_tag* h = Load(tone);
    ASSERT_EQ(SoundPlayHeader(h, 100, 1), 1);
    // A fire-and-forget sound asks for its voice at low priority by changing this shared value for
    // the length of the call, so it has to be back at the top for the next owned channel.
    EXPECT_EQ(voicePriority, kSoundTopPriority) << "restored after the call";
    GC_soundChannel_tag* c = h->channel;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->oneShot, 1);
    EXPECT_EQ(c->voice->priority, u32(kSoundLowPriority));
    // The channel moves one state at a time, once an audio frame: ready, started, then playing for
    // as long as the voice runs.
    const int expected[] = {kChannelReady, kChannelStarted, kChannelPlaying, kChannelPlaying};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->state, expected[i]) << "before frame " << i;
        host::RunAudioFrame();
    }
    EXPECT_EQ(c->voice->pb.ve.currentVolume, 32768);
    // Samples lie in pairs of two sides, so 0 and 2 are neighbours in time on one side. A sine may
    // be zero at one of them but not at both.
    EXPECT_GT(host::LastAudioFrame()[0] != 0 || host::LastAudioFrame()[2] != 0, 0) << "it is heard";
    // With the four frames above this makes fourteen, past the ten of the tone and the one that
    // notices its end.
    Frames(10);
    EXPECT_EQ(c->finished, 1) << "the voice ran out and the frame saw it";
    EXPECT_EQ(c->state, kChannelStopped);
    EXPECT_EQ(host::VoicesInUse(), 1) << "the voice is kept until the main thread retires it";
    // Audio frames only mark the channel as finished. Giving the voice back is left to this call,
    // which frees it here because the channel is a one-shot.
    ASSERT_EQ(UpdateSoundServices(), 1);
    EXPECT_EQ(host::VoicesInUse(), 0);
    EXPECT_EQ(c->voice, nullptr);
}

TEST_F(SoundTest, PlayCountRepeatsTheSoundInTheMixerAndStopsAfterTheLastPass) {
    GC_sound_tag* h = Load(tone);
    GC_soundChannel_tag* c = Ready(h, 3);
    ASSERT_NE(c, nullptr);
    int frames = 0;
    // The limit of 100 frames ends the loop even if the sound never finishes, and the bounds below
    // then report it.
    while (!c->finished && frames < 100) {
        host::RunAudioFrame();
        ++frames;
    }
    // three passes of ten frames each, and the frame that sees the third wrap stops it
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 33);
    EXPECT_EQ(host::VoicesInUse(), 1) << "an owned channel keeps its voice";
    UpdateSoundServices();
    EXPECT_EQ(host::VoicesInUse(), 1);
    // The update acknowledges the end of an owned sound by clearing finished but leaves the voice
    // with its owner. DeleteSoundChannel gives it back and clears the owner's pointer.
    EXPECT_EQ(c->finished, 0);
    DeleteSoundChannel(&c);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(host::VoicesInUse(), 0);
}

TEST_F(SoundTest, StereoNeedsTwoVoicesAndGivesTheFirstBackWhenTheSecondIsMissing) {
    GC_sound_tag* h = Load(tone, &tone);
    ASSERT_NE(h->partner, nullptr);
    ASSERT_EQ(h->partner->partner.Get(), h) << "the two headers point at each other";
    // One voice is left free, so a pair can get its first half and not its second. The owned
    // channels hold top priority, which keeps the pair from taking one of theirs.
    std::vector<GC_soundChannel_tag*> owned(AX_MAX_VOICES - 1);
    for (auto& c : owned) {
        ASSERT_EQ(SoundAllocateMonoChannel(&c), 1);
    }
    GC_soundChannel_tag* pair = nullptr;
    EXPECT_EQ(SoundAllocateStereoChannel(&pair), 0);
    EXPECT_EQ(host::VoicesInUse(), AX_MAX_VOICES - 1) << "the first voice of the pair was kept";
    EXPECT_EQ(SoundPlayHeader(h, 100, 1), 0);
    EXPECT_EQ(voicePriority, kSoundTopPriority);
    EXPECT_EQ(host::VoicesInUse(), AX_MAX_VOICES - 1);
    // Two voices are free now, just enough for the pair.
    DeleteSoundChannel(&owned[0]);
    ASSERT_EQ(SoundPlayHeader(h, 100, 1), 1);
    GC_soundChannel_tag* left = h->channel;
    GC_soundChannel_tag* right = h->partner->channel;
    EXPECT_EQ(left->partner, right);
    // The halves of a pair are panned fully apart, the left header to the left side and its
    // partner to the right, both at 0x8000, which is full volume.
    EXPECT_EQ(left->voice->pb.mix.vL, 0x8000);
    EXPECT_EQ(left->voice->pb.mix.vR, 0);
    EXPECT_EQ(right->voice->pb.mix.vR, 0x8000);
}

// All voices are filled with low priority sounds. Another of the same priority finds none to take,
// while an owned channel asks at top priority and displaces one of them.
TEST_F(SoundTest, FireAndForgetVoicesGiveWayToOwnedOnes) {
    GC_sound_tag* h = Load(tone);
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        ASSERT_EQ(SoundPlayHeader(h, 100, 0), 1);
    }
    EXPECT_EQ(SoundPlayHeader(h, 100, 0), 0) << "a fire-and-forget sound takes no voice from its like";
    GC_soundChannel_tag* owned = nullptr;
    ASSERT_EQ(SoundAllocateMonoChannel(&owned), 1);
    EXPECT_EQ(owned->voice->priority, u32(kSoundTopPriority));
    int playing = 0;
    for (int i = 0; i < kSoundChannels; ++i) {
        playing += SoundIsPlaying(&soundChannels[i]);
    }
    // The owned channel has a voice but no sound yet, so it does not count, and the channel that
    // lost its voice must not report itself as playing.
    EXPECT_EQ(playing, AX_MAX_VOICES - 1) << "the taken channel no longer plays";
}

TEST_F(SoundTest, FadesStepEachAudioFrameAndLandExactlyOnTheTarget) {
    GC_sound_tag* h = Load(audiotools::Tone(500, 1.0, 32000, 0.3));
    GC_soundChannel_tag* c = Ready(h, 0);
    ASSERT_NE(c, nullptr);
    Frames(2);
    ASSERT_EQ(SetChannelVolumeFade(c, 0, 100), 1);
    // 100 ms is 20 frames, and 32768 - 20 * 1637 = 28, so the fade is one frame short of done
    // after the twenty and ends in the frame after.
    EXPECT_EQ(c->volumeStep, -1637);
    Frames(20);
    EXPECT_EQ(c->volume, 28);
    EXPECT_EQ(c->voice->pb.ve.currentVolume, 28) << "the voice follows the channel";
    EXPECT_EQ(VolumeFadeComplete(c), 0);
    Frames(1);
    EXPECT_EQ(c->volume, 0) << "the last step is clamped to the target";
    EXPECT_EQ(VolumeFadeComplete(c), 1);

    ASSERT_EQ(SetChannelVolume(c, 50), 1);
    Frames(1);
    EXPECT_EQ(c->voice->pb.ve.currentVolume, 16384) << "a volume set at once reaches the voice";

    c->volume = 16400;  // sixteen away from 50 %: the convention's step truncates to 0 over 200 frames
    // A time of 0 means the default of 200 frames. The 16 units go down one a frame, so the fade
    // is over after 16 frames, or about four fields, and not after 200.
    ASSERT_EQ(SetChannelVolumeFade(c, 50, 0), 1);
    const u32 fadeStart = VIGetRetraceCount();
    ASSERT_EQ(WaitVolumeFadeComplete(c), 1);
    EXPECT_EQ(c->volume, 16384);
    EXPECT_LE(VIGetRetraceCount() - fadeStart, 5u) << "sixteen frames of single steps, four a field";
}

// The fade would take 1000 audio frames, or 250 fields, while the sound lasts ten frames, under
// three fields. The wait therefore has to watch the channel as well as the volume, since a stopped
// channel no longer steps its fade.
TEST_F(SoundTest, WaitingOnAFadeEndsWhenTheChannelStops) {
    GC_sound_tag* h = Load(tone);
    GC_soundChannel_tag* c = Ready(h, 1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(SetChannelVolumeFade(c, 0, 5000), 1);
    const u32 fadeStart = VIGetRetraceCount();
    ASSERT_EQ(WaitVolumeFadeComplete(c), 1);
    EXPECT_EQ(SoundIsPlaying(c), 0);
    EXPECT_LT(VIGetRetraceCount() - fadeStart, 10u) << "the 50 ms sound ended long before its 5 s fade";
}

TEST_F(SoundTest, FadesWaitedOnWhenThePowerButtonTakesTheServicesDownEndWithThem) {
    // the power button, as the frame loop acts on it inside a retrace wait; the host's exit returns
    ResetFrameLoop();
    // The hook does nothing and returns, so the shutdown comes back into the wait and the test can
    // look at what it left behind.
    host::SetSystemExitHook([](host::SystemExit, uint32_t) {});
    ASSERT_EQ(RenderInit(), 1);
    OSSetPowerCallback(PowerCallback);
    GC_sound_tag* h = Load(audiotools::Tone(500, 1.0, 32000, 0.3));
    GC_soundChannel_tag* c = Ready(h, 0);
    ASSERT_NE(c, nullptr);
    Frames(2);

    // the HOME menu's fade of every channel, and the power button during its wait
    ASSERT_EQ(SetChannelVolumeFade(nullptr, 0, 5000), 1);
    // The button is pressed before the wait but is acted on inside it, at a retrace. The wait thus
    // starts with working services and loses them on the way, which is the case under test.
    host::PressPowerButton();
    const u32 start = VIGetRetraceCount();
    EXPECT_EQ(WaitVolumeFadeComplete(nullptr), 1);
    EXPECT_EQ(soundInitialized, 0) << "the power button did not take the services down in the wait";
    EXPECT_LT(VIGetRetraceCount() - start, 10u) << "the wait must end with the services, not after 5 s";

    // the menu's next frame fades again; a channel kept from before is in the freed table
    EXPECT_EQ(SetChannelVolumeFade(nullptr, 0, 100), 1) << "nothing plays, so nothing is left to fade";
    EXPECT_EQ(VolumeFadeComplete(nullptr), 1);
    EXPECT_EQ(WaitVolumeFadeComplete(nullptr), 1);
    // c still points into the channel table that went with the services, so these calls have to
    // answer without reading through it. A fade is refused, and asking or waiting reports it as
    // complete, so a caller that loops on the answer gets out.
    EXPECT_EQ(SetChannelVolumeFade(c, 0, 100), 0) << "the channel is gone with the services";
    EXPECT_EQ(VolumeFadeComplete(c), 1);
    EXPECT_EQ(WaitVolumeFadeComplete(c), 1);

    // The callback, the hook and the frame loop are shared by the whole process and would reach
    // into the tests that follow. TearDown still disposes the sound services, which are down
    // already at that point.
    OSSetPowerCallback(nullptr);
    host::SetSystemExitHook(nullptr);
    ResetFrameLoop();
}

TEST_F(SoundTest, PauseParksPlayingVoicesAndResumeGoesOnFromWhereTheyStood) {
    GC_sound_tag* h = Load(audiotools::Tone(500, 1.0, 32000, 0.3));
    ASSERT_EQ(SoundPlayHeader(h, 100, 1), 1);
    GC_soundChannel_tag* c = h->channel;
    Frames(5);
    PauseSoundServices();
    // A pause takes hold in the next audio frame, so the voice is checked after one has run.
    Frames(1);
    EXPECT_EQ(c->state, kChannelStopped);
    EXPECT_EQ(c->resumeAfterPause, 1);
    EXPECT_EQ(c->voice->pb.state, AX_PB_STATE_STOP);
    // The voice's own position is the measure here: it has to stand still while parked and move
    // on, not start over, after the resume.
    u32 at = c->voice->pb.addr.currentAddress;
    Frames(3);
    EXPECT_EQ(c->voice->pb.addr.currentAddress, at) << "a parked voice does not move";
    EXPECT_EQ(c->finished, 0) << "a parked voice is not finished";
    ResumeSoundServices();
    Frames(2);
    EXPECT_EQ(c->state, kChannelPlaying);
    EXPECT_GT(c->voice->pb.addr.currentAddress, at);
    // Addresses count 4-bit units, and ADPCM packs 14 samples into 16 of them. A frame of 160
    // samples moves about 183 units, so two frames stay below 400.
    EXPECT_LT(c->voice->pb.addr.currentAddress, at + 2 * 200) << "it went on from where it stood";
}

// a sound cancelled while a pause has it parked stays stopped when the pause ends
TEST_F(SoundTest, ACancelDuringAPauseIsNotUndoneByTheResume) {
    GC_sound_tag* h = Load(audiotools::Tone(500, 1.0, 32000, 0.3));
    GC_soundChannel_tag* c = Ready(h, 0);
    ASSERT_NE(c, nullptr);
    Frames(3);
    PauseSoundServices();
    Frames(1);
    // The channel must be marked for the resume at this point, or the cancel would have nothing to
    // overrule.
    ASSERT_EQ(c->resumeAfterPause, 1);
    ASSERT_EQ(SoundCancel(c), 1);
    ResumeSoundServices();
    // A resumed voice would be running again after these frames, so a voice still stopped here
    // shows that the cancel held.
    Frames(2);
    EXPECT_EQ(c->voice->pb.state, AX_PB_STATE_STOP) << "the cancelled voice started again";
    EXPECT_EQ(SoundIsPlaying(c), 0);
    EXPECT_EQ(c->finished, 1) << "a cancelled sound finishes, so its owner hears of it";
}

TEST_F(SoundTest, RetiringRunsCallbacksAndAFailingOneIsRetriedNextFrame) {
    // The callback is passed as a plain function pointer, so the lambda cannot capture and reaches
    // its counters through statics. They are set by assignment as well, since a static is
    // initialised only once however often the test runs.
    static int calls, answer;
    calls = 0;
    answer = 0;
    GC_sound_tag* h = Load(tone);
    GC_soundChannel_tag* c = nullptr;
    ASSERT_EQ(SoundAllocateMonoChannel(&c), 1);
    EXPECT_EQ(SoundSetCompletionCallback(nullptr, nullptr), 0);
    ASSERT_EQ(Wii_PrepareSound(h, c, 32768, 0), 1);
    ASSERT_EQ(SoundSetCompletionCallback(c,
                                         [](void* arg) {
                                             EXPECT_EQ(arg, nullptr);
                                             ++calls;
                                             return answer;
                                         }),
              1);
    c->state = kChannelReady;
    Frames(3);
    ASSERT_EQ(SoundCancel(c), 1);
    // Cancelling only requests the stop. The next audio frame carries it out and marks the channel
    // finished, and the callback waits for the update after that.
    EXPECT_EQ(c->state, kChannelStopNext);
    Frames(1);
    EXPECT_EQ(c->finished, 1);
    // The callback answers 0, so the update returns 0 and finished stays set, which is what makes
    // the next update call it again. Two calls in all come from one failure and one success.
    EXPECT_EQ(UpdateSoundServices(), 0) << "a failing callback fails the service";
    EXPECT_EQ(c->finished, 1) << "and leaves the channel to be retried";
    answer = 1;
    EXPECT_EQ(UpdateSoundServices(), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(c->finished, 0);
}

TEST_F(SoundTest, SoundFixUpSetsSamplesAndLinksStereoHeadersAndRefusesShortData) {
    std::vector<u8> bytes = audiotools::BuildSoundResource(tone, &tone, 32000);
    void* p = nullptr;
    ASSERT_EQ(AllocateHeapMemory(int(bytes.size()), &mem2Heap, &p), 1);
    std::memcpy(p, bytes.data(), bytes.size());
    auto* h = static_cast<GC_sound_tag*>(p);
    ASSERT_EQ(InitializeSoundResource(p, u32(bytes.size())), 1);
    // The header takes 128 bytes and the samples follow it. In a stereo resource the second header
    // starts where the first one's samples end and is laid out the same way.
    EXPECT_EQ(h->samples.Get(), static_cast<u8*>(p) + 128);
    GC_sound_tag* right = h->partner;
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(reinterpret_cast<u8*>(right), h->samples.Get() + u32(h->sampleBytes));
    EXPECT_EQ(right->samples.Get(), reinterpret_cast<u8*>(right) + 128);
    EXPECT_EQ(InitializeSoundResource(p, 100), 0) << "shorter than a header";
    // This length holds the first header and all its samples but only 64 of the second header's
    // 128 bytes.
    EXPECT_EQ(InitializeSoundResource(p, 128 + u32(h->sampleBytes) + 64), 0) << "second header cut off";
    // the streamed kind keeps only its headers
    std::vector<u8> stream = audiotools::BuildStreamResource(tone, &tone, 32000);
    void* headers = nullptr;
    // Two headers of 128 bytes, with no room for samples. They end up side by side, so the partner
    // is l + 1, and a null sample pointer marks that there is nothing in memory to play.
    ASSERT_EQ(AllocateHeapMemory(256, &mem2Heap, &headers), 1);
    ASSERT_EQ(DecompressSoundResource(stream.data(), u32(stream.size()), headers, 256), 1);
    auto* l = static_cast<GC_sound_tag*>(headers);
    EXPECT_EQ(l->samples.Get(), nullptr);
    ASSERT_EQ(l->partner.Get(), l + 1) << "a stereo stream's two headers are linked";
    EXPECT_EQ(l[1].partner.Get(), l);
}

// Adds the speaker output on top of the sound services, which have to be up first. The inherited
// TearDown takes it down again.
class SpeakerHandshake : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        ASSERT_EQ(InitControllerSpeakerOutput(), 1);
    }
    ControllerSpeaker& Speaker(int r) { return controllerList[r].speaker; }
};

// The speaker goes through switching on, starting and playing, one step at a retrace, and the
// sound is held back until the last of them. The remotes are given as a bit mask, so 0x1 is remote
// 0, and remoteWaitMask keeps the bits of those still awaited.
TEST_F(SpeakerHandshake, ARemoteSoundWaitsForSwitchOnAndPlayThenStreamsAndSwitchesOff) {
    GC_sound_tag* h = Load(audiotools::Tone(400, 0.2, 32000, 0.5));
    GC_soundChannel_tag* c = nullptr;
    ASSERT_EQ(SoundAllocateMonoChannel(&c), 1);
    // Marked as a one-shot by hand, so that the update at the end retires the channel and the
    // speaker falls idle.
    c->oneShot = 1;
    ASSERT_EQ(StartControllerSoundHeader(c, h, 100, 0x1, 1), 1);
    EXPECT_EQ(Speaker(0).state, kSpeakerSwitchingOn);
    EXPECT_EQ(c->remoteWaitMask, 0x1);
    EXPECT_EQ(c->state, kChannelStopped) << "the sound waits for the speaker";
    EXPECT_EQ(c->voice->pb.mix.vL, 0) << "without flag 0x10 the main output stays silent";
    EXPECT_EQ(h->flags & (kSoundLeft | kSoundRight), kSoundLeft | kSoundRight)
        << "the header's flags restored";
    EXPECT_EQ(ControllerSpeakerPoweredOn(&controllerList[0]), 1);
    VIWaitForRetrace();
    EXPECT_EQ(Speaker(0).state, kSpeakerStarting);
    VIWaitForRetrace();
    EXPECT_EQ(Speaker(0).state, kSpeakerPlaying);
    EXPECT_EQ(c->remoteWaitMask, 0);
    EXPECT_EQ(c->state, kChannelReady) << "the play callback releases the sound";
    for (int i = 0; i < 4; ++i) {
        VIWaitForRetrace();
    }
    host::SpeakerStatus st = host::GetSpeakerStatus(0);
    // Four fields at three packets make at most 12. The bound of 9 allows for one field lost while
    // the sound starts.
    EXPECT_GE(st.packets, 9) << "three packets a field while it plays";
    EXPECT_EQ(host::GetSpeakerStatus(1).packets, 0) << "remote 1 was not asked";
    // The 0.2 s tone lasts ten fields, four of which have passed, so twelve more are ample and
    // also bound the loop.
    for (int i = 0; i < 12 && !c->finished; ++i) {
        VIWaitForRetrace();
    }
    ASSERT_EQ(c->finished, 1);
    ASSERT_EQ(UpdateSoundServices(), 1);
    EXPECT_EQ(Speaker(0).state, kSpeakerSwitchingOff) << "an idle speaker is powered down after play";
    VIWaitForRetrace();
    EXPECT_EQ(Speaker(0).state, kSpeakerOff);
    EXPECT_EQ(host::GetSpeakerStatus(0).on, false);
}

// Two failures are told apart. With the remote not connected the call itself fails and has to undo
// what it set up. When the request is accepted and fails later, the call succeeds, and at the next
// retrace the speaker is off, its bit is cleared and the sound goes ahead without it.
TEST_F(SpeakerHandshake, ARefusedRequestPlaysNothingAndLeavesNoSpeakerSwitchingOn) {
    GC_sound_tag* h = Load(tone);
    GC_soundChannel_tag* c = nullptr;
    ASSERT_EQ(SoundAllocateMonoChannel(&c), 1);
    host::SetSpeakerRemoteConnected(1, false);
    EXPECT_EQ(StartControllerSoundHeader(c, h, 100, 0x2, 1), 0);
    EXPECT_EQ(Speaker(1).state, kSpeakerOff);
    EXPECT_EQ(c->remoteFlags, 0);
    EXPECT_EQ(c->state, kChannelStopped);
    // OSDisableInterrupts returns the state before the call, so TRUE shows that the failed start
    // left them enabled. That state is then put back.
    BOOL outer = OSDisableInterrupts();
    EXPECT_EQ(outer, TRUE) << "interrupts were left disabled";
    OSRestoreInterrupts(outer);

    // a remote that fails the switch-on no longer holds the sound back
    host::SetSpeakerRequestsFail(true);
    ASSERT_EQ(StartControllerSoundHeader(c, h, 100, 0x4, 1), 1);
    VIWaitForRetrace();
    EXPECT_EQ(Speaker(2).state, kSpeakerOff);
    EXPECT_EQ(c->remoteWaitMask, 0);
    EXPECT_EQ(c->state, kChannelReady);
}

TEST_F(SpeakerHandshake, PoweredOnCountsEveryStateAboveOff) {
    const struct {
        int state, on;
    } cases[] = {{kSpeakerSwitchingOff, 0},
                 {kSpeakerOff, 0},
                 {kSpeakerSwitchingOn, 1},
                 {kSpeakerStarting, 1},
                 {kSpeakerPlaying, 1}};
    for (const auto& c : cases) {
        // The state is written directly, without a hand-shake, so that the query alone is tested.
        // The loop ends on playing, and the speaker is set back to off afterwards so that TearDown
        // does not meet one that was never switched on.
        Speaker(3).state = c.state;
        EXPECT_EQ(ControllerSpeakerPoweredOn(&controllerList[3]), c.on) << "state " << c.state;
    }
    Speaker(3).state = kSpeakerOff;
}

}  // namespace

namespace {

TEST_F(SpeakerHandshake, WhatTheSpeakerPlaysIsHeardQuietlyInTheMainOutput) {
    host::EnableSpeakerMonitor(true);
    GC_sound_tag* h = Load(audiotools::Tone(400, 0.5, 32000, 0.8));
    GC_soundChannel_tag* c = nullptr;
    ASSERT_EQ(SoundAllocateMonoChannel(&c), 1);
    // Flag 0x10 is absent, so the channel is silent in the main mix and what is measured below
    // comes through the monitor.
    ASSERT_EQ(StartControllerSoundHeader(c, h, 100, 0x1, 1), 1);
    int peak = 0;
    for (int field = 0; field < 12; ++field) {
        VIWaitForRetrace();
        // LastAudioFrame shows one of the roughly four frames in a field. That is enough for a
        // peak, since 160 samples hold two full periods of a 400 Hz tone. The twelve fields, 240
        // ms, stay within the 0.5 s sound.
        for (int i = 0; i < AX_SAMPLES_PER_FRAME * 2; ++i) {
            peak = std::max(peak, std::abs(int(host::LastAudioFrame()[i])));
        }
    }
    EXPECT_GT(peak, 1000) << "the remote's sound is heard";
    // The tone peaks at 0.8 of full scale, so the bound of about 13107 asks for less than half of
    // its own loudness.
    EXPECT_LT(peak, 0.8 * 32767 / 2) << "and only quietly";
    host::EnableSpeakerMonitor(false);
}

}  // namespace
