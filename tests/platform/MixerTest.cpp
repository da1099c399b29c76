// The software mixer: ADPCM decoding, voices and their priorities, end and loop, pitch, volume
// ramps, sends, the WAV output, and the remotes' output.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/ax/MIX.h"
#include "platform/backend/headless/WavOutput.h"
#include "platform/host/AudioOut.h"
#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tools/audio/DspAdpcmEncoder.h"

namespace {

// Plays small generated sounds through the software mixer and compares voice states, addresses and
// output samples with values worked out beforehand. The fixture restarts the audio library for
// each test, since voices and volumes are state that the library keeps between calls. Sample data
// is copied into the console's arena, voices are pointed at it by arena offset, and nothing moves
// until an audio frame is run, either directly or through the video retrace. The tests then read
// the voice's parameter block, the last mixed frame, the WAV file or the remotes' samples.
class MixerTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Drops whatever voices and settings an earlier test left, so that AXInit starts afresh.
        AXQuit();
        AIInit(nullptr);
        AXInit();
        next = static_cast<u8*>(OSGetMEM1ArenaLo());
    }
    void TearDown() override {
        AXQuit();
        host::SetAudioSink(nullptr);
    }

    // sample data in the arenas, where voice addresses point
    u8* Place(const void* data, size_t bytes) {
        u8* at = next;
        std::memcpy(at, data, bytes);
        // Rounds the size up to 32 bytes and leaves a further 32 as a gap: 40 bytes take 64 + 32 =
        // 96. If the first block is aligned to 32, the later ones are too.
        next += (bytes + 31) / 32 * 32 + 32;
        return at;
    }

    // an ADPCM voice over encoded data, at full volume on both sides
    AXVPB* StartAdpcm(const audiotools::DspAdpcm& a, u32 ratio, bool loop, u32 priority = 1) {
        u8* data = Place(a.bytes.data(), a.bytes.size());
        u32 base = host::ArenaOffsetOf(data);
        AXVPB* v = AXAcquireVoice(priority, nullptr, 0);
        if (!v) {
            return nullptr;
        }
        AXPBADDR addr{};
        addr.loopFlag = loop ? AX_PB_LOOP_ON : AX_PB_LOOP_OFF;
        addr.format = AX_PB_FORMAT_ADPCM;
        // ADPCM addresses count nibbles, two to a byte. A frame is 16 nibbles, a header byte and
        // then 14 samples, so + 2 steps over the first header to the first sample.
        addr.currentAddress = base * 2 + 2;
        addr.loopAddress = base * 2 + 2;
        // The end address is that of the last sample itself, not one past it. For 320 samples,
        // sample 319 is number 11 of frame 22, which puts it at base * 2 + 22 * 16 + 2 + 11.
        addr.endAddress = DspAdpcmNibbleOfSample(base, a.samples - 1);
        AXSetVoiceAddr(v, &addr);
        AXPBADPCM adpcm{};
        std::memcpy(adpcm.a, a.coefs, sizeof adpcm.a);
        // The voice starts behind the first header byte and so does not read it on the way; the
        // predictor and scale have to be supplied here.
        adpcm.pred_scale = a.bytes[0];
        AXSetVoiceAdpcm(v, &adpcm);
        // The loop returns to the first sample, so its decoder state is the starting one: the same
        // header byte and an empty history.
        AXPBADPCMLOOP lp{a.bytes[0], 0, 0};
        AXSetVoiceAdpcmLoop(v, &lp);
        AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
        // The ratio is 16.16 fixed point, split into halves: 0x18000 becomes 1 and 0x8000, which
        // is 1.5 source samples for each output sample.
        AXPBSRC src{u16(ratio >> 16), u16(ratio), 0, {}};
        AXSetVoiceSrc(v, &src);
        AXPBMIX mix{};
        mix.vL = mix.vR = 0x8000;
        AXSetVoiceMix(v, &mix);
        AXPBVE ve{0x8000, 0};
        AXSetVoiceVe(v, &ve);
        // Comes last, when the address, decoder state, pitch and volumes are all in place.
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        return v;
    }

    std::vector<s16> MixFrames(int frames, int channel = 0) {
        std::vector<s16> out;
        for (int f = 0; f < frames; ++f) {
            host::RunAudioFrame();
            for (int i = 0; i < AX_SAMPLES_PER_FRAME; ++i) {
                out.push_back(host::LastAudioFrame()[i * 2 + channel]);
            }
        }
        return out;
    }

    u8* next = nullptr;
};

// Root mean square over the samples from `from` up to but not including `to`; the range must not
// be empty. A sine of amplitude A gives A / sqrt(2).
double Rms(const std::vector<s16>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(x[i]) * x[i];
    }
    return std::sqrt(sum / double(to - from));
}

// the strength of one frequency, by the Goertzel filter, as an amplitude
double ToneLevel(const std::vector<s16>& x, size_t from, size_t to, double hz, double rate) {
    double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // A sine of amplitude A over N samples gives a magnitude of about A * N / 2, so 2 / N brings
    // it back to A.
    return 2.0 * std::sqrt(power) / double(to - from);
}

TEST(DspAdpcm, EncodedSoundsDecodeBackWithinTheStatedError) {
    const struct {
        const char* what;
        std::vector<s16> pcm;
        double minSnrDb;
    } cases[] = {
        {"a 440 Hz tone at half level", audiotools::Tone(440, 0.5, 32000, 0.5), 30.0},
        {"a 3 kHz tone at full level", audiotools::Tone(3000, 0.5, 32000, 1.0), 25.0},
        {"silence", std::vector<s16>(1000, 0), 0.0},
        {"a length that is no whole number of frames", audiotools::Tone(200, 0.01, 32000, 0.3), 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(c.pcm.data(), c.pcm.size());
        ASSERT_EQ(a.bytes.size(), DspAdpcmBytesForSamples(u32(c.pcm.size())));
        std::vector<s16> out(c.pcm.size());
        // The decoder's two previous samples, which start at zero for a sound played from its
        // beginning.
        s32 h1 = 0, h2 = 0;
        DspAdpcmDecode(a.bytes.data(), u32(out.size()), reinterpret_cast<const s16(*)[2]>(a.coefs), &h1, &h2,
                       out.data());
        EXPECT_EQ(out, a.decoded) << "the encoder's own picture of the decoder differs from the decoder";
        double signal = 0, noise = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            signal += double(c.pcm[i]) * c.pcm[i];
            noise += double(out[i] - c.pcm[i]) * (out[i] - c.pcm[i]);
        }
        // Silence has no signal to set against the noise, so the ratio in decibels has no meaning
        // and an exact match is asked for instead.
        if (signal == 0) {
            EXPECT_EQ(noise, 0) << "silence must decode to silence";
        } else {
            // The small term keeps the division finite when the decoded sound matches exactly.
            EXPECT_GT(10.0 * std::log10(signal / (noise + 1e-9)), c.minSnrDb) << "too much coding noise";
        }
    }
}

TEST_F(MixerTest, ToneIsWrittenToTheWavFileAtItsPitchAndLevel) {
    // a 500 Hz tone recorded at 16 kHz plays at ratio 0.5 and must come out at 500 Hz, half level
    std::vector<s16> pcm = audiotools::Tone(500, 1.0, 16000, 0.5);
    audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(pcm.data(), pcm.size());
    std::string path = testing::TempDir() + "mixer_tone.wav";
    ASSERT_TRUE(host::StartWavOutput(path.c_str()));
    ASSERT_NE(StartAdpcm(a, 0x8000, true), nullptr);
    // 25 fields of four frames with 160 samples each make 16000 stereo samples, half a second at
    // 32 kHz.
    for (int field = 0; field < 25; ++field) {
        VIWaitForRetrace();  // four audio frames each
    }
    host::FinishWavOutput();

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The 16 spare bytes let a file that is too long show up as a larger count, where an exact
    // buffer would hide the surplus.
    std::vector<u8> b(44 + 25 * 640 * 4 + 16);
    size_t got = std::fread(b.data(), 1, b.size(), f);
    std::fclose(f);
    ASSERT_EQ(got, 44u + 25 * 640 * 4) << "half a second of 32 kHz stereo frames expected";
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(b[24] | b[25] << 8 | b[26] << 16, 32000) << "the file's rate";
    EXPECT_EQ(b[40] | b[41] << 8 | b[42] << 16, 25 * 640 * 4) << "the data size in the header";
    std::vector<s16> left, right;
    for (size_t i = 44; i + 3 < got; i += 4) {
        left.push_back(s16(b[i] | b[i + 1] << 8));
        right.push_back(s16(b[i + 2] | b[i + 3] << 8));
    }
    double level = ToneLevel(left, 1000, left.size(), 500, 32000);
    EXPECT_NEAR(level, 0.5 * 32767, 0.03 * 32767) << "the tone's level";
    // 1 kHz is where the tone would land if the ratio of 0.5 were ignored and the 16 kHz recording
    // played at 32 kHz.
    EXPECT_LT(ToneLevel(left, 1000, left.size(), 1000, 32000), 0.02 * 32767) << "the tone is at 1 kHz";
    // Unlike the level at one frequency, this takes in all the sound, so noise or distortion
    // beside the tone would raise it.
    EXPECT_NEAR(Rms(left, 1000, left.size()), 0.5 * 32767 / std::sqrt(2.0), 0.03 * 32767);
    EXPECT_EQ(left, right) << "a centred voice is the same on both sides";
}

TEST_F(MixerTest, HigherPrioritiesTakeTheOldestOfTheLowestAndTheTopIsNeverTaken) {
    // The callback is a plain function pointer and its lambda can capture nothing, so the results
    // go through statics. These outlive the test, hence the reset of the count.
    static int dropped;
    static u32 droppedIndex;
    dropped = 0;
    AXVoiceCallback onDrop = [](void* v) {
        ++dropped;
        droppedIndex = static_cast<AXVPB*>(v)->index;
    };
    AXVPB* first = nullptr;
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        // Ten voices at priority 5 come first and the rest get 1, so the oldest voice of the
        // lowest priority is number 10, not number 0.
        AXVPB* v = AXAcquireVoice(i < 10 ? 5 : 1, onDrop, 0);
        ASSERT_NE(v, nullptr);
        if (i == 10) {
            first = v;
        }
    }
    EXPECT_EQ(AXAcquireVoice(1, nullptr, 0), nullptr) << "an equal priority must not take a voice";
    AXVPB* taken = AXAcquireVoice(31, nullptr, 0);
    ASSERT_EQ(taken, first) << "the oldest voice of the lowest priority goes first";
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(droppedIndex, first->index);
    // Takes over all the other voices, so that every one is now held at priority 31.
    for (int i = 0; i < AX_MAX_VOICES - 1; ++i) {
        AXAcquireVoice(31, nullptr, 0);
    }
    EXPECT_EQ(AXAcquireVoice(31, nullptr, 0), nullptr) << "top-priority voices are never taken";
    EXPECT_EQ(host::VoicesInUse(), AX_MAX_VOICES);
    // With all voices in use, the freed one is the only one to be had, so even priority 2 must get
    // this same voice.
    AXFreeVoice(taken);
    EXPECT_EQ(AXAcquireVoice(2, nullptr, 0), taken) << "a freed voice is free for any priority";
}

TEST_F(MixerTest, VoicesStopAtTheirEndOrLoopBackToTheirStart) {
    std::vector<s16> pcm = audiotools::Tone(1000, 0.01, 32000, 0.5);  // 320 samples: two frames' worth
    audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(pcm.data(), pcm.size());
    AXVPB* once = StartAdpcm(a, 0x10000, false);
    AXVPB* looped = StartAdpcm(a, 0x10000, true);
    ASSERT_TRUE(once && looped);
    // Read before any frame has run, so it is also the loop address.
    u32 start = looped->pb.addr.currentAddress;
    host::RunAudioFrame();
    EXPECT_EQ(once->pb.state, AX_PB_STATE_RUN) << "still 160 samples to go";
    u32 beforeWrap = looped->pb.addr.currentAddress;
    host::RunAudioFrame();
    EXPECT_EQ(once->pb.state, AX_PB_STATE_STOP) << "a voice without a loop stops at its end";
    EXPECT_EQ(looped->pb.state, AX_PB_STATE_RUN);
    EXPECT_LT(looped->pb.addr.currentAddress, beforeWrap) << "the looped voice wrapped to its start";
    EXPECT_GE(looped->pb.addr.currentAddress, start);
}

// an end address the decoder can never meet exactly (behind the start, as an empty sound gives, or on
// a frame's predictor/scale byte, as an odd byte count gives) still ends the voice there: it must not
// read on through the memory after its samples
TEST_F(MixerTest, AnEndBehindTheAddressOrOnAFrameHeaderStillEndsTheVoice) {
    std::vector<s16> pcm = audiotools::Tone(1000, 0.05, 32000, 0.5);
    audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(pcm.data(), pcm.size());
    const struct {
        const char* what;
        // Headers begin every 16 nibbles: 16 and 17 are the two halves of the second frame's, and
        // 33 is the low half of the third's.
        s32 end;  // nibbles from the first frame's header
        bool loop;
    } cases[] = {
        {"behind the start", -1, false},
        {"on the second frame's header, high nibble", 16, false},
        {"on the second frame's header, low nibble", 17, false},
        {"behind the start of a looped voice", -1, true},
        {"on a header of a looped voice", 33, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AXVPB* v = StartAdpcm(a, 0x10000, c.loop);
        ASSERT_NE(v, nullptr);
        u32 first = v->pb.addr.currentAddress - 2;
        // The sum is made in signed arithmetic because the offset may be -1.
        AXSetVoiceEndAddr(v, u32(s32(first) + c.end));
        // Two audio frames are 320 samples, about 366 nibbles. A voice that missed its end would
        // be far beyond the 32 nibbles allowed below.
        host::RunAudioFrame();
        host::RunAudioFrame();
        u32 at = v->pb.addr.currentAddress;
        EXPECT_TRUE(at >= first && at < first + 2 * 16) << "the voice ran on to nibble " << at - first;
        if (!c.loop) {
            EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP) << "a voice past its end without a loop stops";
        }
        AXFreeVoice(v);
    }
}

TEST_F(MixerTest, PitchRatioSetsHowFastTheAddressMoves) {
    const struct {
        u32 ratio;
        u32 samplesPerFrame;
    } cases[] = {{0x10000, 160}, {0x8000, 80}, {0x20000, 320}, {0x18000, 240}};
    std::vector<s16> pcm = audiotools::Tone(300, 1.0, 32000, 0.5);
    audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(pcm.data(), pcm.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        AXVPB* v = StartAdpcm(a, c.ratio, false);
        ASSERT_NE(v, nullptr);
        // One frame runs before the address is noted, so the start of the voice is left out of the
        // measurement.
        host::RunAudioFrame();
        u32 a0 = v->pb.addr.currentAddress;
        for (int i = 0; i < 7; ++i) {
            host::RunAudioFrame();
        }
        u32 nibbles = v->pb.addr.currentAddress - a0;  // 7 frames; 16 nibbles hold 14 samples
        // At ratio 0x10000, seven frames take 1120 samples, which fill 1280 nibbles with their
        // headers. The tolerance of 8 samples covers a window that begins or ends inside an ADPCM
        // frame.
        EXPECT_NEAR(nibbles * 14.0 / 16.0, 7.0 * c.samplesPerFrame, 8.0);
        AXFreeVoice(v);
    }
}

TEST_F(MixerTest, VolumeRampsSendsAndReturnVolumesShapeTheOutput) {
    std::vector<u8> pcm(3200 * 2);  // a steady level, big-endian as the mixer reads it
    for (size_t i = 0; i < pcm.size(); i += 2) {
        pcm[i] = u8(16000 >> 8);
        pcm[i + 1] = u8(16000 & 0xFF);
    }
    u8* data = Place(pcm.data(), pcm.size());
    // For PCM16 the address counts 16-bit samples, so the byte offset is halved, not doubled as
    // for ADPCM.
    u32 base = host::ArenaOffsetOf(data) / 2;
    AXVPB* v = AXAcquireVoice(1, nullptr, 0);
    AXPBADDR addr{AX_PB_LOOP_ON, AX_PB_FORMAT_PCM16, base, base + 3199, base};
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
    AXPBMIX mix{};
    mix.vL = 0x8000;
    mix.vAuxAR = 0x4000;  // only the auxiliary bus reaches the right side
    AXSetVoiceMix(v, &mix);
    // 0x8000 / 160 is 204 in whole numbers. After 159 steps the volume is 32436 of 32768, which
    // turns the level of 16000 into about 15838.
    AXPBVE ve{0, 0x8000 / 160};  // rises to about full over one frame
    AXSetVoiceVe(v, &ve);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    host::RunAudioFrame();
    const s16* f = host::LastAudioFrame();
    EXPECT_LT(f[0], 200) << "the ramp starts from silence";
    EXPECT_GT(f[159 * 2], 15000) << "and ends near full";
    // Holds the volume where the ramp has brought it; otherwise it would go on rising in the next
    // frame.
    AXSetVoiceVeDelta(v, 0);
    host::RunAudioFrame();
    f = host::LastAudioFrame();
    // Left is fed by the main mix and right only by the auxiliary bus at 0x4000, half of unity, so
    // right should be half of left.
    EXPECT_NEAR(f[1], f[0] / 2, 2) << "the auxiliary send at half level returns at full";
    AXSetAuxAReturnVolume(0);
    host::RunAudioFrame();
    EXPECT_EQ(host::LastAudioFrame()[1], 0) << "a muted return silences the bus";
    EXPECT_EQ(AXGetAuxAReturnVolume(), 0);
}

TEST_F(MixerTest, RemoteOutputRunsAtSixKilohertzAndIsTakenFortyAtATime) {
    std::vector<s16> pcm = audiotools::Tone(400, 1.0, 32000, 0.5);
    audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(pcm.data(), pcm.size());
    AXVPB* v = StartAdpcm(a, 0x10000, true);
    AXSetVoiceRmtOn(v, 1);
    AXPBRMTMIX rm{};
    rm.vMain1 = 0x8000;
    AXSetVoiceRmtMix(v, &rm);
    // Four frames last 20 ms, and 6 kHz gives 30 samples in each 5 ms frame, 120 in all.
    for (int i = 0; i < 4; ++i) {
        host::RunAudioFrame();
    }
    EXPECT_EQ(AXRmtGetSamplesLeft(), 120u) << "a field gives 120 remote samples";
    s16 buf[40];
    // Reading does not use the samples up: both remotes read the same stretch of time, and only
    // AXRmtAdvancePtr moves on, leaving 120 - 40 = 80.
    ASSERT_EQ(AXRmtGetSamples(1, buf, 40), 40u);
    double peak = 0;
    for (s16 s : buf) {
        peak = std::fmax(peak, std::fabs(double(s)));
    }
    // The tone peaks near 16383, and at 6 kHz a 400 Hz period is 15 samples, so the 40 read here
    // hold more than two peaks.
    EXPECT_GT(peak, 10000) << "remote 1 hears the voice";
    s16 other[40];
    AXRmtGetSamples(0, other, 40);
    for (s16 s : other) {
        ASSERT_EQ(s, 0) << "remote 0 has no mix for the voice";
    }
    AXRmtAdvancePtr(40);
    EXPECT_EQ(AXRmtGetSamplesLeft(), 80u);
}

}  // namespace

namespace {

TEST_F(MixerTest, MixChannelsTurnPanAndFaderIntoTheVoicesSends) {
    MIXInit();
    AXVPB* v = AXAcquireVoice(31, nullptr, 0);
    const struct {
        int pan, fader;
        u16 left, right;
        const char* what;
    } cases[] = {
        {0, 0, 0x8000, 0, "hard left"},
        {127, 0, 0, 0x8000, "hard right"},
        {64, 0, 23027, 23313, "centred, equal power"},
        {0, -60, 0x4026, 0, "six decibels down"},
        {0, -960, 0, 0, "faded out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike the setters further down, this reaches the voice's mix at once, without
        // MIXUpdateSettings.
        MIXInitChannel(v, 0, 0, MIX_DB_OFF - 1, MIX_DB_OFF - 1, MIX_DB_OFF - 1, c.pan, 0, c.fader);
        EXPECT_NEAR(v->pb.mix.vL, c.left, 0x40);
        EXPECT_NEAR(v->pb.mix.vR, c.right, 0x40);
        EXPECT_EQ(v->pb.ve.currentVolume, 0x8000) << "an input of 0 dB is unity";
    }
    // The last case left pan 0 and a faded-out channel, so vR is 0 until the update writes the new
    // values.
    MIXSetPan(v, 127);
    MIXSetFader(v, -60);
    EXPECT_EQ(v->pb.mix.vR, 0) << "a change waits for the update";
    MIXUpdateSettings();
    EXPECT_NEAR(v->pb.mix.vR, 0x4026, 0x40);
    MIXReleaseChannel(v);
    MIXQuit();
}

}  // namespace
