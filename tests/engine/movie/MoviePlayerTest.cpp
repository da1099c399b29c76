// The movie player on the virtual clock: its threads read and decode a movie of the test disc, the
// pacing shows it frame by frame, and every way out takes the threads down again.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/memory/Heap.h"
#include "engine/movie/MovieLocal.h"
#include "engine/movie/MoviePlayer.h"
#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/host/AudioOut.h"
#include "platform/host/Clock.h"
#include "platform/host/RunToken.h"
#include "platform/os/OS.h"
#include "platform/thp/THP.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/movie/MovieWriter.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using fixtures::Bytes;

Bytes Movie(uint32_t frames, uint32_t channels = 0, uint32_t tracks = 1) {
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    layout.channels = channels;
    layout.trackCount = tracks;
    return movie::WriteMovie(layout, movie::GenerateFrames(layout, frames), nullptr);
}

// the mixer's output, interleaved stereo
std::vector<int16_t> heard;
void Hear(const int16_t* interleaved, int frames) {
    heard.insert(heard.end(), interleaved, interleaved + frames * 2);
}

struct Loudness {
    double peak = 0, rms = 0, crossingsPerSecond = 0;
};

// one side of the output from its first sound to its last
Loudness Measure(const std::vector<int16_t>& stereo, int side) {
    std::vector<int16_t> s;
    for (size_t i = side; i < stereo.size(); i += 2) {
        s.push_back(stereo[i]);
    }
    auto first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
    auto last = std::find_if(s.rbegin(), s.rend(), [](int16_t v) { return v != 0; }).base();
    Loudness l;
    if (first >= last) {
        return l;
    }
    double power = 0;
    int crossings = 0;
    for (auto it = first; it != last; ++it) {
        l.peak = std::max(l.peak, std::abs(double(*it)));
        power += double(*it) * *it;
        crossings += it != first && (*it < 0) != (it[-1] < 0);
    }
    const double seconds = double(last - first) / host::kAudioRate;
    l.rms = std::sqrt(power / double(last - first));
    l.crossingsPerSecond = crossings / seconds;
    return l;
}

// the player opened over a movie of the test disc, with its buffer block
class MoviePlayerTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        AXQuit();
        AIInit(nullptr);
        AXInit();
        MIXInit();
    }

    void TearDown() override {
        if (block_) {
            THPPlayerStop();
            THPPlayerClose();
            THPPlayerQuit();
            block_ = nullptr;
        }
        EXPECT_EQ(host::VoicesInUse(), 0) << "the movie voices outlived the player";
        MIXQuit();
        AXQuit();
        if (file_) {
            FileSystemWaitIdle();
            FileClose(file_);
        }
        EXPECT_EQ(host::LiveThreadCount(), 0) << "the movie threads outlived the player";
        ConsoleTest::TearDown();
    }

    int Open(const Bytes& bytes) {
        disc_.Write("movie.thp", bytes);
        if (!FileOpen("movie.thp", &file_) || !THPPlayerInit()) {
            return 0;
        }
        if (!THPPlayerOpenFile(file_, 0, uint32_t(bytes.size()))) {
            THPPlayerQuit();
            return 0;
        }
        // the buffers lie in the second arena, where the mixer's voice addresses point
        block_ =
            reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(OSGetMEM2ArenaLo()) + 31) & ~uintptr_t(31));
        return THPPlayerSetBuffer(block_);
    }

    // plays until the movie ends or the retraces run out; the frame numbers in the order shown
    std::vector<s32> Play(int retraces) {
        std::vector<s32> shown;
        EXPECT_EQ(THPPlayerPlay(), 1);
        for (retraces_ = 0; retraces_ < retraces; ++retraces_) {
            VIWaitForRetrace();
            s32 frame = THPPlayerGetCurrentFrame();
            if (frame >= 0 && (shown.empty() || shown.back() != frame)) {
                shown.push_back(frame);
            }
            THPPlayerDrawDone();
            if (THPPlayerGetState() != THP_PLAYER_PLAY) {
                break;
            }
        }
        return shown;
    }

    fixtures::TestDisc disc_;
    GC_file_tag* file_ = nullptr;
    void* block_ = nullptr;
    int retraces_ = 0;
};

TEST_F(MoviePlayerTest, PlaysASilentMovieToItsEndTwoFieldsAFrame) {
    ASSERT_EQ(Open(Movie(6)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1) << "a movie without sound has no track to choose";
    EXPECT_EQ(host::LiveThreadCount(), 2) << "a silent movie needs no audio decoder";
    EXPECT_EQ(Play(100), (std::vector<s32>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAYED) << "a movie that does not loop must end";
    EXPECT_EQ(retraces_, 10) << "25 frames a second on a PAL display take two fields each";

    // the picture on screen is the movie's last frame
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    movie::Picture last = movie::GeneratePicture(layout, 5);
    const u8* y = THPPlayerGetCurrentPlane(0);
    ASSERT_NE(y, nullptr);
    EXPECT_NEAR(y[THPI8Index(7, 3, 32)], last.y[3 * 32 + 7], 12);

    EXPECT_EQ(THPPlayerStop(), 1);
    EXPECT_EQ(host::LiveThreadCount(), 0);
    EXPECT_EQ(THPPlayerGetCurrentFrame(), -1);
}

TEST_F(MoviePlayerTest, DrawsTheFrameOnScreenInItsColours) {
    ASSERT_EQ(Open(Movie(6)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    Play(5);
    s32 frame = THPPlayerGetCurrentFrame();
    ASSERT_GE(frame, 1);
    host::ResetGraphics();
    EXPECT_EQ(THPPlayerDrawCurrentFrame(&GXPal528IntDf, 100, 50, 32, 16), frame);

    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    movie::Picture picture = movie::GeneratePicture(layout, uint32_t(frame));
    const uint32_t* pixels = host::DrawnFrame();
    int worst = 0;
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 30; ++x) {
            double Y = picture.y[y * 32 + x], U = picture.u[(y / 2) * 16 + x / 2] - 128.0,
                   V = picture.v[(y / 2) * 16 + x / 2] - 128.0;
            double want[3] = {Y + 1.402 * V, Y - 0.344 * U - 0.714 * V, Y + 1.772 * U};
            uint32_t got = pixels[(50 + y) * host::kFrameWidth + 100 + x];
            for (int c = 0; c < 3; ++c) {
                double w = want[c] < 0 ? 0 : want[c] > 255 ? 255 : want[c];
                worst = std::max(worst, std::abs(int((got >> (8 * c)) & 255) - int(w + 0.5)));
            }
        }
    }
    EXPECT_LE(worst, 16) << "the picture's colours are not the movie's";
    EXPECT_EQ(pixels[40 * host::kFrameWidth + 100] & 0xFFFFFFu, pixels[0] & 0xFFFFFFu)
        << "the picture must stay inside its quad";
}

TEST_F(MoviePlayerTest, LoopingMovieGoesOnFromItsFirstFrame) {
    ASSERT_EQ(Open(Movie(3)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 1, 0), 1);
    std::vector<s32> shown = Play(16);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY) << "a looping movie never ends by itself";
    EXPECT_EQ(shown, (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 7})) << "frames are counted on through the loop";
}

TEST_F(MoviePlayerTest, ReadErrorEndsTheMovieAndTheThreads) {
    ASSERT_EQ(Open(Movie(30, 2)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    AXRegisterCallback(CallbackAudioFrame);
    host::FailNextDiscReads(1);
    Play(100);
    AXRegisterCallback(nullptr);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR)
        << "a failed read must end the movie with the error state";
    EXPECT_EQ(ActivePlayer.error, kMovieReadError);
    EXPECT_EQ(THPPlayerStop(), 1);
    EXPECT_EQ(host::LiveThreadCount(), 0);
    EXPECT_EQ(host::VoicesInUse(), 0) << "the movie voices must be free for the game's sound";
    // the disc still reads for the game afterwards
    u8 word[4];
    EXPECT_EQ(FileSeek(file_, 0) && FileRead(file_, word, 4), 1);
    EXPECT_EQ(std::memcmp(word, "THP", 4), 0);
}

TEST_F(MoviePlayerTest, StopDuringSlowReadsLeavesNoReadBehind) {
    ASSERT_EQ(Open(Movie(30)), 1);
    host::SetDiscReadLatency(3);
    ASSERT_EQ(THPPlayerPrepare(0, 1, 0), 1);
    Play(7);
    ASSERT_GT(ActivePlayer.readsInProgress, 0) << "the reader should be inside a read when the stop comes";
    EXPECT_EQ(THPPlayerStop(), 1);
    EXPECT_EQ(host::LiveThreadCount(), 0);
    // a later read of the game gets its own data, not the movie's late completion
    host::SetDiscReadLatency(0);
    u8 words[8];
    EXPECT_EQ(FileSeek(file_, 0) && FileRead(file_, words, 8), 1);
    EXPECT_EQ(std::memcmp(words, "THP", 4), 0);
    EXPECT_EQ(ReadBE32(words + 4), kMovieVersion);
}

TEST_F(MoviePlayerTest, FailedFirstFrameFailsThePrepareAndUndoesIt) {
    const struct {
        const char* what;
        bool failRead;
        uint8_t pictureFill;  // 0 leaves the picture
    } cases[] = {
        {"the first read fails", true, 0},
        {"the first picture is damaged", false, 0x11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Movie(4);
        if (c.pictureFill) {
            std::memset(&bytes[ReadBE32(&bytes[40]) + 16], c.pictureFill, 64);
        }
        ASSERT_EQ(Open(bytes), 1);
        if (c.failRead) {
            host::FailNextDiscReads(1);
        }
        EXPECT_EQ(THPPlayerPrepare(0, 0, 0), 0);
        EXPECT_EQ(host::LiveThreadCount(), 0) << "a failed prepare must end the threads it started";
        EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_STOP);
        EXPECT_EQ(THPPlayerClose(), 1);
        THPPlayerQuit();
        block_ = nullptr;
        FileClose(file_);
        file_ = nullptr;
    }
}

TEST_F(MoviePlayerTest, ReadFailureBeforeTheSoundIsReadyFailsThePrepare) {
    Bytes bytes = Movie(5, 2);
    // the first frame names a second far larger than any buffer: the sound never gets its three frames
    const uint8_t huge[4] = {0x00, 0x10, 0x00, 0x00};
    std::memcpy(&bytes[ReadBE32(&bytes[40])], huge, 4);
    ASSERT_EQ(Open(bytes), 1);
    EXPECT_EQ(THPPlayerPrepare(0, 0, 0), 0);
    EXPECT_EQ(host::LiveThreadCount(), 0);
    EXPECT_EQ(host::VoicesInUse(), 0);
}

TEST_F(MoviePlayerTest, DamagedFrameSizeLaterEndsTheMovie) {
    Bytes bytes = Movie(5);
    // the second frame names a third far larger than any buffer
    uint32_t first = ReadBE32(&bytes[40]);
    uint32_t second = first + ReadBE32(&bytes[24]);
    const uint8_t huge[4] = {0x00, 0x10, 0x00, 0x00};
    std::memcpy(&bytes[second], huge, 4);
    ASSERT_EQ(Open(bytes), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    std::vector<s32> shown = Play(100);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
    EXPECT_LE(shown.size(), 2u) << "nothing after the damaged size may be shown";
}

TEST_F(MoviePlayerTest, RefusesMoviesItCannotPlay) {
    const struct {
        const char* what;
        void (*damage)(Bytes&);
    } cases[] = {
        {"another magic", [](Bytes& b) { b[0] = 'X'; }},
        {"another version", [](Bytes& b) { b[6] = 0x20; }},
        {"a component of another kind", [](Bytes& b) { b[48 + 4 + 1] = 2; }},
        {"more components than the table holds", [](Bytes& b) { b[48 + 3] = 17; }},
        {"a first frame past the end", [](Bytes& b) { b[40] = 0x7F; }},
        {"a first frame larger than the buffers", [](Bytes& b) { b[24] = 0x7F; }},
        {"a width the textures cannot tile", [](Bytes& b) { b[48 + 20 + 3] = 40; }},
        {"no frames", [](Bytes& b) { std::memset(&b[20], 0, 4); }},
        {"a movie cut inside its header", [](Bytes& b) { b.resize(40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Movie(2, 2);
        c.damage(bytes);
        disc_.Write("movie.thp", bytes);
        GC_file_tag* file = nullptr;
        ASSERT_EQ(FileOpen("movie.thp", &file), 1);
        ASSERT_EQ(THPPlayerInit(), 1);
        EXPECT_EQ(THPPlayerOpenFile(file, 0, uint32_t(bytes.size())), 0);
        THPPlayerQuit();
        FileClose(file);
    }
}

// ten read buffers of a 416 MiB frame need more than 32 bits can count: the block must not wrap small
TEST_F(MoviePlayerTest, BuffersBeyondThirtyTwoBitsAreRefused) {
    Bytes bytes = Movie(2);
    const uint8_t largest[4] = {0x1A, 0x00, 0x00, 0x00};
    std::memcpy(&bytes[8], largest, 4);
    disc_.Write("movie.thp", bytes);
    ASSERT_EQ(FileOpen("movie.thp", &file_), 1);
    ASSERT_EQ(THPPlayerInit(), 1);
    // a movie resource as large as the frame it claims
    ASSERT_EQ(THPPlayerOpenFile(file_, 0, 0x80000000u), 1);
    EXPECT_EQ(THPPlayerCalcNeedMemory(), 0u) << "the size of the buffers wrapped round";
    void* block =
        reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(OSGetMEM2ArenaLo()) + 31) & ~uintptr_t(31));
    EXPECT_EQ(THPPlayerSetBuffer(block), 0) << "buffers laid out past any block that could be had";
    THPPlayerClose();
    THPPlayerQuit();
}

TEST_F(MoviePlayerTest, SoundDecodesTheChosenTrack) {
    ASSERT_EQ(Open(Movie(4, 2, 3)), 1);
    EXPECT_EQ(THPPlayerPrepare(0, 0, 3), 0) << "a track beyond the track count must be refused";
    EXPECT_EQ(host::LiveThreadCount(), 0);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 2), 1);
    EXPECT_EQ(host::LiveThreadCount(), 3);
    THPAudioBuffer* audio = PopDecodedAudioBuffer(0);
    ASSERT_NE(audio, nullptr) << "the prepare waits for the first frames' audio";
    // the first two frames' sound fills the voices' rings; the third frame's 1280 samples are cut at
    // whole ADPCM frames
    ASSERT_EQ(audio->validSample, 1288u);
    // track 2 is a tone of 1320 Hz: its samples cross zero about 2 * 1320 / 25 times in a frame
    int crossings = 0;
    for (u32 i = 1; i < audio->validSample; ++i) {
        crossings += (audio->buffer[2 * i - 2] < 0) != (audio->buffer[2 * i] < 0);
    }
    EXPECT_NEAR(crossings, 2 * 1320 / 25, 4) << "the decoded audio is not the chosen track";
    PushFreeAudioBuffer(audio);
}

TEST_F(MoviePlayerTest, PlaysAMovieWithSoundToItsEnd) {
    ASSERT_EQ(Open(Movie(8, 2)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    AXRegisterCallback(CallbackAudioFrame);
    heard.clear();
    host::SetAudioSink(Hear);
    ASSERT_NE(THPPlayerGetStreamAXPB(0), nullptr);
    ASSERT_NE(THPPlayerGetStreamAXPB(1), nullptr) << "stereo sound takes two voices";
    EXPECT_EQ(host::VoicesInUse(), 2);
    std::vector<s32> shown;
    int loud = 0;
    EXPECT_EQ(THPPlayerPlay(), 1);
    for (retraces_ = 0; retraces_ < 200 && THPPlayerGetState() == THP_PLAYER_PLAY; ++retraces_) {
        VIWaitForRetrace();
        const s16* out = host::LastAudioFrame();
        loud += std::abs(out[0]) > 500 || std::abs(out[100]) > 500;
        s32 frame = THPPlayerGetCurrentFrame();
        if (frame >= 0 && (shown.empty() || shown.back() != frame)) {
            shown.push_back(frame);
        }
        THPPlayerDrawDone();
    }
    AXRegisterCallback(nullptr);
    host::SetAudioSink(nullptr);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAYED) << "the movie must end once its sound has played";
    // the left voice plays the left track alone: a 440 Hz tone of amplitude 8000, not noise
    Loudness left = Measure(heard, 0), right = Measure(heard, 1);
    EXPECT_NEAR(left.peak, 8000, 400) << "the movie's tone reached the output at another level";
    EXPECT_NEAR(left.rms, 8000 / std::sqrt(2.0), 400);
    EXPECT_NEAR(right.peak, 4000, 300) << "the right track is the tone at half the level";
    EXPECT_NEAR(left.crossingsPerSecond, 2 * 440, 40) << "the output is not the movie's 440 Hz tone";
    EXPECT_EQ(shown, (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ActivePlayer.playedAudioFrames, 8) << "every frame's sound must have been played";
    EXPECT_GT(loud, retraces_ / 2) << "the movie's tone did not reach the output";
    EXPECT_EQ(THPPlayerStop(), 1);
    EXPECT_EQ(host::VoicesInUse(), 0) << "the stop must give the voices back";
}

TEST_F(MoviePlayerTest, OnceTheMixerIsShutThePicturesPlayOnAloneToTheEnd) {
    // more frames than the audio buffers hold: the sound has to be let go for the pictures to go on
    ASSERT_EQ(Open(Movie(20, 2)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    AXRegisterCallback(CallbackAudioFrame);
    std::vector<s32> shown;
    EXPECT_EQ(THPPlayerPlay(), 1);
    for (retraces_ = 0; retraces_ < 400 && THPPlayerGetState() == THP_PLAYER_PLAY; ++retraces_) {
        if (retraces_ == 6) {
            AXQuit();  // as the power button's shut-down of the sound services leaves the mixer
        }
        VIWaitForRetrace();
        s32 frame = THPPlayerGetCurrentFrame();
        if (frame >= 0 && (shown.empty() || shown.back() != frame)) {
            shown.push_back(frame);
        }
        THPPlayerDrawDone();
    }
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAYED) << "the movie waits for sound that will never play";
    std::vector<s32> all(20);
    for (s32 i = 0; i < 20; ++i) {
        all[size_t(i)] = i;
    }
    EXPECT_EQ(shown, all) << "every picture is still shown, at its own pace";
    EXPECT_LE(retraces_, 45) << "twenty frames at 25 a second take forty fields";
    EXPECT_EQ(THPPlayerStop(), 1);
    EXPECT_EQ(host::LiveThreadCount(), 0);
}

TEST_F(MoviePlayerTest, PicturesBehindTheDisplaySkipFramesButNeverTheLast) {
    // six frames: their sound fits the audio buffers while the voices are not running
    ASSERT_EQ(Open(Movie(6, 2)), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    auto drain = [] {
        std::vector<s32> frames;
        while (THPTextureSet* set = PopDecodedTextureSet(0)) {
            frames.push_back(set->frameNumber);
            PushFreeTextureSet(set);
        }
        return frames;
    };
    std::vector<s32> before = drain();
    ASSERT_FALSE(before.empty());
    ASSERT_LT(before.back() + 1, 4) << "the test needs frames left to drop";
    // the display runs far ahead: the next picture is decoded, then frames are dropped up to the last
    ActivePlayer.dueFrames = 20;
    for (int i = 0; i < 12; ++i) {  // a frame's read takes a field
        VIWaitForRetrace();
    }
    EXPECT_EQ(drain(), (std::vector<s32>{before.back() + 1, 5}))
        << "the frames between are dropped, the last is not";
    EXPECT_EQ(ActivePlayer.decodedFrames, 6) << "a dropped frame counts as decoded";
}

TEST_F(MoviePlayerTest, OpensAMovieResourceOfTheArchive) {
    theHeap = nullptr;
    oldHeap = nullptr;
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    ResetResources();
    ASSERT_EQ(InitResources(1000), 1);
    disc_.Write("ResrcPAL.rez", rez::ArchiveWriter()
                                    .Add(80, 0x0C, Bytes(100, 1))
                                    .Add(81, 0x11, Movie(3))
                                    .Add(82, 0x11, Movie(3), true)
                                    .Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    ASSERT_EQ(THPPlayerInit(), 1);
    EXPECT_EQ(THPPlayerOpen(82, 0), 0) << "a packed movie cannot stream";
    EXPECT_EQ(THPPlayerOpen(80, 0), 0) << "a resource that is not a movie";
    ASSERT_EQ(THPPlayerOpen(81, 0), 1);
    EXPECT_EQ(THPPlayerOpen(81, 0), 0) << "opening twice must fail";
    block_ = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(OSGetMEM2ArenaLo()) + 31) & ~uintptr_t(31));
    ASSERT_EQ(THPPlayerSetBuffer(block_), 1);
    ASSERT_EQ(THPPlayerPrepare(0, 0, 0), 1);
    EXPECT_EQ(Play(100), (std::vector<s32>{0, 1, 2}));
    EXPECT_EQ(THPPlayerStop(), 1);
    EXPECT_EQ(THPPlayerClose(), 1);
    THPPlayerQuit();
    block_ = nullptr;
    ResetResources();
    Wii_DisposeHeap();
    theHeap = nullptr;
    oldHeap = nullptr;
}

TEST_F(MoviePlayerTest, TrackComesFromTheTimeBase) {
    ASSERT_EQ(Open(Movie(2, 1, 4)), 1);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 16; ++i) {
        s32 track = ChooseMovieTrack();
        ASSERT_GE(track, 0);
        ASSERT_LT(track, 4);
        EXPECT_EQ(track, s32(OSGetTick() % 4));
        ++seen[size_t(track)];
        host::AdvanceClock(OSMillisecondsToTicks(20) + 1);
    }
    EXPECT_LT(std::count(seen.begin(), seen.end(), 0), 3) << "viewings at other times must take other tracks";

    THPPlayerClose();
    THPPlayerQuit();
    block_ = nullptr;
    ASSERT_EQ(Open(Movie(2)), 1);
    EXPECT_EQ(ChooseMovieTrack(), 0) << "a movie without sound plays track 0";
}

TEST_F(MoviePlayerTest, ShortMovieWithSoundIsReadyAfterItsLastFrame) {
    ASSERT_EQ(Open(Movie(2, 1)), 1);
    EXPECT_EQ(THPPlayerPrepare(0, 0, 0), 1) << "a two-frame movie must still report ready";
}

}  // namespace
