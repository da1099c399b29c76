// Streamed sounds from a test disc through the real file layer and mixer: the read sequence, the end,
// repeats, stops at awkward moments, and the sound across the ring's wrap.
#include <cstring>
#include <memory>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Streaming.h"
#include "platform/ax/AX.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/AudioOut.h"
#include "platform/host/Report.h"
#include "platform/host/ResetPower.h"
#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"
#include "platform/types/BigEndian.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPADSpeaker.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/audio/DspAdpcmEncoder.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using fixtures::Bytes;
constexpr int16_t kStreamType = 0x29;
constexpr uint32_t kFirstId = 600;

std::vector<s16> captured;
void Capture(const int16_t* interleaved, int frames) {
    for (int i = 0; i < frames; ++i) {
        captured.push_back(interleaved[i * 2]);
    }
}

class Streaming : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        theHeap = nullptr;
        oldHeap = nullptr;
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        disc = std::make_unique<fixtures::TestDisc>();
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
        ASSERT_EQ(InitializeSoundServices(), 1);
        ASSERT_EQ(InitStreaming(), 1);
        captured.clear();
    }
    void TearDown() override {
        host::SetAudioSink(nullptr);
        DisposeStreaming();
        DisposeSoundServices();
        ResetResources();
        disc.reset();
        Wii_DisposeHeap();
        theHeap = nullptr;
        oldHeap = nullptr;
    }

    // an archive of stream resources from kFirstId on; stereo ones carry the header flag 0x40
    void Open(const std::vector<std::pair<Bytes, bool>>& streams) {
        rez::ArchiveWriter w(kFirstId);
        for (size_t i = 0; i < streams.size(); ++i) {
            w.Add(kFirstId + uint32_t(i), kStreamType, streams[i].first);
        }
        Bytes archive = w.Build();
        uint32_t count = uint32_t(streams.size());
        size_t table = archive.size() - kArchiveTrailerSize - ArchiveTablePadded(count);
        for (size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].second) {
                uint8_t* flags = archive.data() + table + i * sizeof(resourceHeader) + 14;
                WriteBE16(flags, uint16_t(ReadBE16(flags) | kStreamResourceStereo));
            }
        }
        disc->Write("ResrcPAL.rez", archive);
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    }

    // one frame's services, in the order the retrace wait runs them
    static void Frame() {
        RenderWaitVblank();
        ASSERT_EQ(UpdateStreaming(), 1);
        ASSERT_EQ(UpdateSoundServices(), 1);
        ASSERT_EQ(FileSystemUpdate(), 1);
    }

    // plays id once and returns the number of frames until the stream was over
    int PlayToEnd(GC_stream_tag* s, unsigned id, int repeat, int limit) {
        EXPECT_EQ(StopStream(s), 1);
        EXPECT_EQ(SoundStreamNextResource(s, id), 1);
        s->repeatCount = repeat;
        int frames = 0;
        bool started = false;
        while (frames < limit) {
            Frame();
            ++frames;
            started = started || s->playing;
            if (started && !s->playing && s->cueState == kCueIdle && !s->readInFlight) {
                break;
            }
        }
        return frames;
    }

    // the recorded drive reads of the archive; the short tail the file layer reads apart is joined back
    static std::vector<std::pair<u32, u32>> Reads() {
        std::vector<std::pair<u32, u32>> out;
        for (const host::DiscRead& r : host::RecordedDiscReads()) {
            if (!out.empty() && r.length <= 32 && r.offset == out.back().first + out.back().second) {
                out.back().second += r.length;
            } else {
                out.push_back({r.offset, r.length});
            }
        }
        // the drive reads whole 32-byte units
        for (auto& r : out) {
            r.second = (r.second + 31) / 32 * 32;
        }
        return out;
    }

    static u32 Offset(unsigned id) {
        resourceHeader h;
        EXPECT_EQ(GetResourceHeader(RSID(id), &h), 1);
        return h.offset;
    }

    std::unique_ptr<fixtures::TestDisc> disc;
};

std::vector<s16> Samples(size_t count, double hz) {
    return audiotools::Tone(hz, double(count) / 32000, 32000, 0.4);
}

TEST_F(Streaming, ReadsHalvesInOrderForEachSizeAndLayoutAndStopsAtTheEnd) {
    const struct {
        const char* what;
        size_t samples;
        bool stereo;
    } cases[] = {
        {"mono, shorter than a half", 1400, false},      {"mono, one half exactly", 0x8000 / 8 * 14, false},
        {"mono, three and a bit halves", 200000, false}, {"stereo, shorter than a half", 1400, true},
        {"stereo, past the ring", 150000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<s16> pcm = Samples(c.samples, 440);
        Open({{audiotools::BuildStreamResource(pcm, c.stereo ? &pcm : nullptr, 32000), c.stereo}});
        GC_stream_tag* s = nullptr;
        ASSERT_EQ(CreateStream(1, &s), 1);
        host::StartDiscReadRecording();
        int fields = PlayToEnd(s, kFirstId, 1, 1000);
        double seconds = double(c.samples) / 32000;
        EXPECT_LE(fields, int(seconds / 0.02) + 8) << "the stream ran on past its end";
        EXPECT_GE(fields, int(seconds / 0.02)) << "the stream stopped early";
        EXPECT_FALSE(SoundIsPlaying(s->left));

        u32 perChannel = u32((c.samples + 13) / 14 * 8);
        u32 headers = c.stereo ? 256 : 128;
        std::vector<std::pair<u32, u32>> expected = {{Offset(kFirstId), headers}};
        u32 at = Offset(kFirstId) + headers;
        for (u32 done = 0; done < perChannel;) {
            u32 n = perChannel - done < 0x8000 ? perChannel - done : 0x8000;
            expected.push_back({at, (n + 31) / 32 * 32});
            if (c.stereo) {
                expected.push_back({at + n, (n + 31) / 32 * 32});
            }
            at += c.stereo ? 2 * n : n;
            done += n;
        }
        std::vector<std::pair<u32, u32>> got = Reads();
        if (!c.stereo) {
            EXPECT_EQ(got, expected);
        } else {
            // the two reads of a stereo half lie back to back on the disc, so they may show joined
            std::vector<std::pair<u32, u32>> joined = {expected[0]};
            for (size_t i = 1; i + 1 < expected.size(); i += 2) {
                joined.push_back({expected[i].first, expected[i].second * 2});
            }
            EXPECT_TRUE(got == expected || got == joined)
                << "reads do not follow the halves: " << testing::PrintToString(got);
        }
        ASSERT_EQ(DeleteStream(&s), 1);
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(host::VoicesInUse(), 0);
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
    }
}

TEST_F(Streaming, RepeatCountPlaysTheResourceThatOftenAndZeroLoopsForEver) {
    std::vector<s16> pcm = Samples(3200, 300);  // 100 ms
    Open({{audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    GC_stream_tag* s = nullptr;
    ASSERT_EQ(CreateStream(0, &s), 1);
    host::StartDiscReadRecording();
    PlayToEnd(s, kFirstId, 3, 200);
    int headerReads = 0;
    for (auto& r : Reads()) {
        headerReads += r.first == Offset(kFirstId) && r.second == 128;
    }
    EXPECT_EQ(headerReads, 3) << "each pass reads the header again";

    host::StartDiscReadRecording();
    ASSERT_EQ(SoundStreamNextResource(s, kFirstId), 1);
    s->repeatCount = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    headerReads = 0;
    for (auto& r : Reads()) {
        headerReads += r.first == Offset(kFirstId) && r.second == 128;
    }
    EXPECT_GE(headerReads, 4) << "an endless stream keeps going";
    EXPECT_EQ(StopStream(s), 1);
}

TEST_F(Streaming, StopDuringTheHeaderReadDrainsTheReadAndTheNextCuePlays) {
    std::vector<s16> pcm = Samples(3200, 300);
    Open({{audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    GC_stream_tag* s = nullptr;
    ASSERT_EQ(CreateStream(0, &s), 1);
    host::SetDiscReadLatency(3);
    host::StartDiscReadRecording();
    ASSERT_EQ(SoundStreamNextResource(s, kFirstId), 1);
    EXPECT_EQ(s->cueState, kCueHeaders);
    ASSERT_EQ(StopStream(s), 1);
    EXPECT_EQ(s->readInFlight, 0);
    EXPECT_EQ(s->cueState, kCueIdle);
    EXPECT_EQ(Reads().size(), 1u) << "only the header was read";
    host::SetDiscReadLatency(0);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(s->playing, 0) << "a stopped stream stays stopped";
    int fields = PlayToEnd(s, kFirstId, 1, 100);
    EXPECT_LT(fields, 100) << "a stream cued after a stop plays";
    EXPECT_GE(fields, 5);
}

TEST_F(Streaming, StopNeverHangsOnARefusedOrEmptyResourceOrWhilePaused) {
    std::vector<s16> pcm = Samples(3200, 300);
    Open({{audiotools::BuildStreamResource(pcm, &pcm, 32000), true},
          {audiotools::BuildStreamResource({}, nullptr, 32000), false},
          {audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    GC_stream_tag* mono = nullptr;
    ASSERT_EQ(CreateStream(0, &mono), 1);

    ASSERT_EQ(SoundStreamNextResource(mono, kFirstId), 1);
    Frame();
    EXPECT_EQ(mono->cueState, kCueIdle) << "a stereo sound is refused on a mono stream";
    EXPECT_NE(host::ReportCaptured().find("stereo sound cannot play on a mono stream"), std::string::npos);
    EXPECT_EQ(StopStream(mono), 1);

    ASSERT_EQ(SoundStreamNextResource(mono, kFirstId + 1), 1);
    Frame();
    Frame();
    EXPECT_EQ(mono->cueState, kCueIdle) << "an empty sound has nothing to cue";
    EXPECT_EQ(StopStream(mono), 1);
    EXPECT_FALSE(SoundIsPlaying(mono->left));

    ASSERT_EQ(SoundStreamNextResource(mono, kFirstId + 2), 1);
    Frame();
    Frame();
    PauseSoundServices();
    u32 cue = mono->cueState;
    Frame();
    EXPECT_EQ(mono->cueState, cue) << "nothing moves while sound is paused";
    EXPECT_EQ(StopStream(mono), 1);
    ResumeSoundServices();
    EXPECT_EQ(DeleteStream(&mono), 1);
    EXPECT_EQ(host::VoicesInUse(), 0);
}

TEST_F(Streaming, APlayListIdWithoutAResourceEndsTheDataAndIsReported) {
    std::vector<s16> pcm = Samples(3200, 300);
    Open({{audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    GC_stream_tag* s = nullptr;
    ASSERT_EQ(CreateStream(0, &s), 1);
    static const unsigned list[] = {kFirstId, (7u << 16) | 3u, 0};
    s->playList = list;
    s->repeatCount = 1;
    ASSERT_EQ(CueStream(s), 1);
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_NE(host::ReportCaptured().find("ServiceStream: invalid resource ID 0007 : 0003"),
              std::string::npos);
    EXPECT_EQ(s->playing, 0) << "the first sound played and the stream ended";
}

TEST_F(Streaming, TheDecoderRunsOnAcrossTheRingsWrapSampleForSample) {
    // longer than the 64 KiB ring, at unity pitch and volume, so the output is the decoded data itself
    std::vector<s16> pcm = Samples(130000, 523.25);
    audiotools::DspAdpcm reference = audiotools::EncodeDspAdpcm(pcm.data(), pcm.size());
    Open({{audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    GC_stream_tag* s = nullptr;
    ASSERT_EQ(CreateStream(0, &s), 1);
    host::SetAudioSink(Capture);
    PlayToEnd(s, kFirstId, 1, 400);
    host::SetAudioSink(nullptr);
    size_t start = 0;
    while (start < captured.size() && captured[start] == 0) {
        ++start;
    }
    ASSERT_LT(start, captured.size());
    // the tone starts at 0, so the first sound heard is the reference's first non-zero sample
    size_t first = 0;
    while (reference.decoded[first] == 0) {
        ++first;
    }
    size_t mismatches = 0, firstBad = 0;
    for (size_t i = 0; first + i < reference.decoded.size() && start + i < captured.size(); ++i) {
        // the mix of one centred voice halves nothing: left is the voice at full volume
        if (captured[start + i] != reference.decoded[first + i] && mismatches++ == 0) {
            firstBad = i;
        }
    }
    EXPECT_EQ(mismatches, 0u) << "the output left the data at sample " << firstBad
                              << " (the ring wraps at sample 114688)";
}

}  // namespace

namespace {

// sounds loaded through the archive: the fix-up in the archive's dispatch and the calls by id
class SoundResources : public Streaming {};

TEST_F(SoundResources, LoadedSoundsPlayByIdAndFailedRemoteSoundsKeepNoVoice) {
    std::vector<s16> pcm = Samples(1600, 700);
    rez::ArchiveWriter w(kFirstId);
    w.Add(kFirstId, 0x4C, audiotools::BuildSoundResource(pcm, nullptr, 32000));
    w.Add(kFirstId + 1, 0x4C, audiotools::BuildSoundResource(pcm, &pcm, 16000));
    disc->Write("ResrcPAL.rez", w.Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    EXPECT_EQ(SoundPlayResource(kFirstId, 100, 1), 0) << "a sound that is not loaded is silent";
    ASSERT_NE(ReadResource(RSID(kFirstId)), nullptr);
    ASSERT_NE(ReadResource(RSID(kFirstId + 1)), nullptr);
    auto* stereo = static_cast<GC_sound_tag*>(ResourceHandle(RSID(kFirstId + 1)));
    ASSERT_NE(stereo->partner, nullptr) << "the fix-up linked the stereo headers";

    ASSERT_EQ(SoundPlayResource(kFirstId + 1, 50, 1), 1);
    EXPECT_EQ(host::VoicesInUse(), 2);
    EXPECT_EQ(stereo->channel->pitchRatio, 0x8000u);
    EXPECT_EQ(stereo->channel->volume, 16384);
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_EQ(host::VoicesInUse(), 0) << "both one-shot voices were retired";

    ASSERT_EQ(InitControllerSpeakerOutput(), 1);
    host::ResetSpeakers();
    host::SetSpeakerRemoteConnected(0, false);
    EXPECT_EQ(PlayControllerSound(kFirstId, 100, 0x1, 1), 0);
    EXPECT_EQ(host::VoicesInUse(), 0) << "a refused remote sound gave its voice back";
    EXPECT_EQ(PlayControllerSound(kFirstId + 7, 100, 0x2, 1), 0);
    EXPECT_EQ(host::VoicesInUse(), 0) << "a missing remote sound gave its voice back";
    DisposeControllerSpeakerOutput();
    host::ResetSpeakers();
}

}  // namespace

namespace {

// a released sound must not go on playing from memory the heap may hand out again: every voice on it
// stops, also when two play it at once and when one was parked by a pause
TEST_F(SoundResources, ReleasingALoadedSoundStopsEveryVoiceStillPlayingIt) {
    std::vector<s16> pcm = Samples(32000, 700);  // one second, so all of it still plays at release
    rez::ArchiveWriter w(kFirstId);
    w.Add(kFirstId, 0x4C, audiotools::BuildSoundResource(pcm, nullptr, 32000));
    disc->Write("ResrcPAL.rez", w.Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "parked by a pause" : "playing");
        ASSERT_NE(ReadResource(RSID(kFirstId)), nullptr);
        ASSERT_EQ(SoundPlayResource(kFirstId, 100, 1), 1);
        ASSERT_EQ(SoundPlayResource(kFirstId, 100, 0), 1);
        Frame();
        if (paused) {
            PauseSoundServices();
            Frame();
        }
        ASSERT_EQ(host::VoicesInUse(), 2);
        ASSERT_EQ(DisposeResource(RSID(kFirstId)), 1);
        ResumeSoundServices();
        Frame();
        Frame();
        int running = 0;
        for (int i = 0; i < AX_MAX_VOICES; ++i) {
            running +=
                host::VoiceByIndex(i)->priority != 0 && host::VoiceByIndex(i)->pb.state == AX_PB_STATE_RUN;
        }
        EXPECT_EQ(running, 0) << "a voice plays on from a released sound";
        EXPECT_EQ(host::VoicesInUse(), 0) << "the one-shot voices of a released sound are retired";
    }
}

}  // namespace

namespace {

// the header's sample count is the sound's own word: a damaged one must not send the reads on past the
// resource into whatever lies after it on the disc
TEST_F(Streaming, ASampleCountPastTheResourceReadsOnlyTheResource) {
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        std::vector<s16> pcm = Samples(3200, 300);
        Bytes sound = audiotools::BuildStreamResource(pcm, stereo ? &pcm : nullptr, 32000);
        WriteBE32(sound.data() + 12, ReadBE32(sound.data() + 12) + 0x40000);
        Bytes after(0x50000, 0x77);
        Open({{sound, stereo}, {after, false}});
        GC_stream_tag* s = nullptr;
        ASSERT_EQ(CreateStream(1, &s), 1);
        host::StartDiscReadRecording();
        PlayToEnd(s, kFirstId, 1, 100);
        resourceHeader h;
        ASSERT_EQ(GetResourceHeader(RSID(kFirstId), &h), 1);
        // the drive reads whole 32-byte units, so a tail may take up to one unit more
        for (const host::DiscRead& r : host::RecordedDiscReads()) {
            EXPECT_LE(r.offset + r.length, h.offset + h.storedSize + 32)
                << "a read at " << r.offset << " ran past the resource";
        }
        ASSERT_EQ(DeleteStream(&s), 1);
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
    }
}

}  // namespace

namespace {

// the drive takes whole words: a count that ends inside one is read to the word's end, so the last read
// is not refused and the stream comes to its end instead of playing its ring over and over
TEST_F(Streaming, ASampleCountThatEndsInsideAWordStillPlaysToItsEnd) {
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        std::vector<s16> pcm = Samples(70000, 300);  // more than a half, so the end comes in a refill
        Bytes sound = audiotools::BuildStreamResource(pcm, stereo ? &pcm : nullptr, 32000);
        WriteBE32(sound.data() + 12, ReadBE32(sound.data() + 12) - 3);
        Open({{sound, stereo}});
        GC_stream_tag* s = nullptr;
        ASSERT_EQ(CreateStream(1, &s), 1);
        int fields = PlayToEnd(s, kFirstId, 1, 400);
        EXPECT_LT(fields, 400) << "the stream never came to its end";
        EXPECT_FALSE(SoundIsPlaying(s->left));
        ASSERT_EQ(DeleteStream(&s), 1);
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
    }
}

}  // namespace

namespace {

// The power and reset buttons dispose every stream inside whatever retrace wait they are acted on in.
// The freed block goes to a new owner at the first retrace after that, filled with a pattern, and
// must stay as that owner left it: neither the call that was waiting nor a read still in the drive
// may write into it.
struct Handover {
    bool armed = false;
    u32 bytes = 0;
    void* block = nullptr;
    std::vector<u8> pattern;
};
Handover handover;
const unsigned kNoPlayList[] = {0};

void HandOverFreedStream(u32) {
    if (!handover.armed || handover.block || streamList) {
        return;
    }
    void* p = nullptr;
    if (!AllocateMemory(&p, int(handover.bytes))) {
        return;
    }
    std::memset(p, 0xA5, handover.bytes);
    // what a stale call would follow leads nowhere harmful, so that a write shows instead of a crash
    auto* s = static_cast<GC_stream_tag*>(p);
    s->left = s->right = nullptr;
    s->readInFlight = 0;
    s->playList = kNoPlayList;
    handover.block = p;
    handover.pattern.assign(static_cast<u8*>(p), static_cast<u8*>(p) + handover.bytes);
}

bool Untouched() {
    return std::memcmp(handover.block, handover.pattern.data(), handover.bytes) == 0;
}

TEST_F(Streaming, AStreamTheButtonsDisposeDuringAWaitIsNeverWrittenAgain) {
    std::vector<s16> pcm = Samples(3200, 300);
    Open({{audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    ResetFrameLoop();
    host::SetSystemExitHook([](host::SystemExit, uint32_t) {});
    ASSERT_EQ(RenderInit(), 1);
    OSSetPowerCallback(PowerCallback);
    OSSetResetCallback(ResetCallback);
    VISetPostRetraceCallback(HandOverFreedStream);
    const struct {
        const char* what;
        void (*press)();
        int (*call)(GC_stream_tag*);
        int result;  // a stream that is gone is stopped, but plays nothing new
    } cases[] = {
        {"power during a stop", host::PressPowerButton, StopStream, 1},
        {"reset during a stop", host::PressResetButton, StopStream, 1},
        {"power during a new cue", host::PressPowerButton,
         [](GC_stream_tag* s) { return SoundStreamNextResource(s, kFirstId); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(InitializeSoundServices(), 1);
        GC_stream_tag* s = nullptr;
        ASSERT_EQ(CreateStream(0, &s), 1);
        // the header read stays in the drive for a few retraces
        host::SetDiscReadLatency(3);
        ASSERT_EQ(SoundStreamNextResource(s, kFirstId), 1);
        handover = {true, kStreamRecordBytes + kStreamRingPerChannel, nullptr, {}};
        c.press();
        EXPECT_EQ(c.call(s), c.result);
        EXPECT_EQ(streamList, nullptr);
        ASSERT_NE(handover.block, nullptr) << "the button did not dispose the stream";
        ASSERT_EQ(handover.block, static_cast<void*>(s)) << "the heap did not hand the block out again";
        EXPECT_TRUE(Untouched()) << "the waiting call wrote into the freed stream";
        host::SetDiscReadLatency(0);
        for (int i = 0; i < 10; ++i) {
            RenderWaitVblank();
        }
        EXPECT_TRUE(Untouched()) << "a read still in the drive landed in the freed stream";
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
        // its owner lets it go later, as a mode's end does
        EXPECT_EQ(DeleteStream(&s), 1);
        EXPECT_EQ(s, nullptr);
        EXPECT_TRUE(Untouched()) << "the owner's delete went into a block it no longer has";
        handover.armed = false;
        EXPECT_EQ(FreeManagedMemory(handover.block, 0), 1) << "the block was freed behind its new owner";
    }
    VISetPostRetraceCallback(nullptr);
    OSSetPowerCallback(nullptr);
    OSSetResetCallback(nullptr);
    host::SetSystemExitHook(nullptr);
    ResetFrameLoop();
}

// while one stream's reads drain during the power button's disposal, another still on the list goes
// through the streaming service with its channel already deleted
TEST_F(Streaming, ThePowerButtonDisposesAStreamStillPlayingBesideOneThatReads) {
    // two halves and a little more: the refill after the first half reads the last of the data
    std::vector<s16> pcm = Samples((2 * kStreamHalf + 0x1000) / 8 * 14, 300);
    Open({{audiotools::BuildStreamResource(pcm, nullptr, 32000), false}});
    ResetFrameLoop();
    host::SetSystemExitHook([](host::SystemExit, uint32_t) {});
    ASSERT_EQ(RenderInit(), 1);
    OSSetPowerCallback(PowerCallback);
    GC_stream_tag* playing = nullptr;
    GC_stream_tag* cueing = nullptr;
    ASSERT_EQ(CreateStream(0, &playing), 1);
    ASSERT_EQ(SoundStreamNextResource(playing, kFirstId), 1);
    for (int i = 0; i < 200 && !(playing->halfToggle && playing->bytesLeft == 0); ++i) {
        Frame();
    }
    ASSERT_TRUE(playing->playing && playing->halfToggle && playing->bytesLeft == 0)
        << "the stream should play its second half with all its data read";
    ASSERT_EQ(CreateStream(0, &cueing), 1);
    host::SetDiscReadLatency(3);
    ASSERT_EQ(SoundStreamNextResource(cueing, kFirstId), 1);
    host::PressPowerButton();
    for (int i = 0; i < 3; ++i) {
        RenderWaitVblank();
    }
    EXPECT_EQ(streamList, nullptr) << "every stream is disposed";
    EXPECT_EQ(host::VoicesInUse(), 0);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END) << "a read of a disposed stream is left in the drive";
    host::SetDiscReadLatency(0);
    OSSetPowerCallback(nullptr);
    host::SetSystemExitHook(nullptr);
    ResetFrameLoop();
}

}  // namespace
