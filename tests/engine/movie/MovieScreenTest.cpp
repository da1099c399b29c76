// The playback screens on the virtual clock: a movie of the archive plays to its end or is skipped,
// subtitles show at their time, and every way out gives the game its sound and display back.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/movie/MovieLocal.h"
#include "engine/movie/MoviePlayer.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "platform/ax/AX.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/host/ResetPower.h"
#include "platform/host/RunToken.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"
#include "tests/engine/screen/ScreenFixture.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/movie/MovieWriter.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using fixtures::Bytes;

constexpr int kMovie = 81;

Bytes Movie(uint32_t frames, uint32_t channels) {
    movie::MovieLayout layout;
    layout.width = 64;
    layout.height = 32;
    layout.channels = channels;
    return movie::WriteMovie(layout, movie::GenerateFrames(layout, frames), nullptr);
}

// the remote: A pressed on one chosen read of the playing movie's frames, and a console button on
// another; the disc reads of the prepare read the controllers too, and do not count
int readsUntilA = -1;
int readsUntilButton = -1;
void (*button)() = nullptr;
int reads = 0;
int FakeRemote(int, joystickState* js) {
    if (THPPlayerGetState() != THP_PLAYER_PLAY) {
        return 1;
    }
    ++reads;
    if (reads == readsUntilButton && button) {
        button();
    }
    u16 held = reads == readsUntilA ? kButtonA : 0;
    js->changed = u16(held ^ js->held);
    js->held = held;
    return 1;
}

class MovieScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(InitializeSoundServices(), 1);
        savedReader_ = ReadWiiController;
        ReadWiiController = FakeRemote;
        readsUntilA = -1;
        readsUntilButton = -1;
        reads = 0;
    }
    void TearDown() override {
        EXPECT_EQ(host::LiveThreadCount(), 0) << "the movie threads outlived the screen";
        EXPECT_EQ(host::VoicesInUse(), 0) << "the movie voices outlived the screen";
        ReadWiiController = savedReader_;
        DisposeSoundServices();
        ScreenTest::TearDown();
    }
    void Disc(const Bytes& movie) {
        disc_.Write("ResrcPAL.rez", rez::ArchiveWriter().Add(kMovie, 0x11, movie).Build());
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    }
    // the game's frame callback is the mixer's again
    void ExpectGameSound() {
        EXPECT_EQ(AXRegisterCallback(nullptr), AudioFrameCallback) << "the game's sound was not given back";
        AXRegisterCallback(AudioFrameCallback);
    }

    fixtures::TestDisc disc_;
    int (*savedReader_)(int, joystickState*) = nullptr;
};

TEST_F(MovieScreenTest, PlaysAMovieToItsEnd) {
    Disc(Movie(5, 2));
    int skipped = -1;
    u32 start = VIGetRetraceCount();
    EXPECT_EQ(PlayVideo(kMovie, &skipped), 1);
    EXPECT_EQ(skipped, 0);
    EXPECT_GE(VIGetRetraceCount() - start, 10u) << "five frames at 25 a second take ten fields";
    EXPECT_LT(VIGetRetraceCount() - start, 40u);
    ExpectGameSound();
}

TEST_F(MovieScreenTest, AOnTheRemoteSkipsTheMovie) {
    Disc(Movie(50, 2));
    readsUntilA = 6;
    int skipped = 0;
    u32 start = VIGetRetraceCount();
    EXPECT_EQ(PlayVideo(kMovie, &skipped), 1) << "a skipped movie still succeeds";
    EXPECT_EQ(skipped, 1);
    EXPECT_LT(VIGetRetraceCount() - start, 40u) << "the skip must end the movie long before its 100 fields";
    ExpectGameSound();
}

TEST_F(MovieScreenTest, ThePowerOrResetButtonEndsTheMovieInOrder) {
    Disc(Movie(100, 2));  // four seconds
    OSSetPowerCallback(PowerCallback);
    OSSetResetCallback(ResetCallback);
    const struct {
        const char* what;
        void (*press)();
        host::SystemExit exit;
    } cases[] = {
        {"power", host::PressPowerButton, host::SystemExit::Shutdown},
        {"reset", host::PressResetButton, host::SystemExit::Restart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFrameLoop();
        screentest::exits.clear();
        ASSERT_EQ(InitializeSoundServices(), 1) << "again after the last case's button";
        reads = 0;
        readsUntilButton = 10;
        button = c.press;
        readsUntilA = 150;  // a movie that goes on regardless is skipped, so that the test ends
        int skipped = -1;
        PlayVideo(kMovie, &skipped);
        EXPECT_EQ(screentest::exits, std::vector<host::SystemExit>{c.exit});
        EXPECT_EQ(skipped, 0) << "the movie went on after the button until it was skipped";
        EXPECT_LE(reads, 13) << "the movie must end in the field the button is acted on";
        EXPECT_EQ(host::LiveThreadCount(), 0);
        EXPECT_EQ(host::VoicesInUse(), 0);
        EXPECT_EQ(AXRegisterCallback(nullptr), nullptr) << "the shut mixer was given a callback again";
    }
    OSSetPowerCallback(nullptr);
    OSSetResetCallback(nullptr);
}

TEST_F(MovieScreenTest, ReadErrorEndsTheScreenAndTheGameKeepsItsSound) {
    Disc(Movie(50, 2));
    readsUntilA = 30;  // never reached
    host::SetDiscReadLatency(0);
    // the first frames are read during the prepare; a later one fails
    struct Once {
        static int Reader(int channel, joystickState* js) {
            if (reads == 3) {
                host::FailNextDiscReads(1);
            }
            return FakeRemote(channel, js);
        }
    };
    ReadWiiController = Once::Reader;
    int skipped = -1;
    host::StartReportCapture();
    EXPECT_EQ(PlayVideo(kMovie, &skipped), 0) << "a read error fails the screen";
    EXPECT_NE(host::StopReportCapture().find("could not read"), std::string::npos)
        << "the movie ended otherwise";
    EXPECT_EQ(skipped, 0);
    ExpectGameSound();
}

// per presented field: whether the subtitle band above the safe area's bottom shows text
std::vector<bool> bandLit;
void ProbeSubtitleBand(u32) {
    const uint32_t* frame = host::LastPresentedFrame();
    bool lit = false;
    for (int y = displaySafeArea.bottom - 14; frame && y < displaySafeArea.bottom; ++y) {
        for (int x = displaySafeArea.left; x < displaySafeArea.right; ++x) {
            lit = lit || (frame[y * host::kFrameWidth + x] & 0xFF) > 40;
        }
    }
    bandLit.push_back(lit);
}

Bytes SubtitleTable() {
    // French (1) shows "HELLO" from 400 ms (frame 10) on; German (3) has no text
    std::vector<uint32_t> words = {2, 1, 3, 0, 0, 0, 0, 0, 1, 0, 0, 400, 0, 0xFFFFFFFFu};
    Bytes bytes;
    for (uint32_t w : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(uint8_t(w >> shift));
        }
    }
    for (char c : std::string("HELLO")) {
        bytes.push_back(uint8_t(c));
    }
    bytes.push_back(0);
    return bytes;
}

TEST_F(MovieScreenTest, SubtitlesShowFromTheirTimeInTheirLanguage) {
    MakeFont(90, 91);
    disc_.Write(
        "ResrcPAL.rez",
        rez::ArchiveWriter(21).Add(21, 0x0C, SubtitleTable()).Add(kMovie, 0x11, Movie(20, 2)).Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    const struct {
        const char* what;
        int language;
        bool shows;
    } cases[] = {// the last picture stays on screen into the next run, so the text comes last
                 {"German has none", 3, false},
                 {"Italian is not in the table", 2, false},
                 {"French has the text", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bandLit.clear();
        VISetPostRetraceCallback(ProbeSubtitleBand);
        int skipped = -1;
        EXPECT_EQ(PlaySubtitledVideoByTime(kMovie, 21, 25.0f, 90, c.language, 0, 0, &skipped), 1);
        VISetPostRetraceCallback(nullptr);
        EXPECT_EQ(ResourceLoaded(21), 0) << "a table loaded by the screen is released again";
        auto first = std::find(bandLit.begin(), bandLit.end(), true);
        if (!c.shows) {
            EXPECT_EQ(first, bandLit.end()) << "no text may show";
            continue;
        }
        ASSERT_NE(first, bandLit.end()) << "the subtitle never showed";
        // the prepare's fields come first; then two fields a frame, and frame 10 is the row's start
        long field = first - bandLit.begin();
        EXPECT_GT(field, 20) << "the text showed before its time";
        EXPECT_LT(field, 40);
    }
    ExpectGameSound();
}

int signsLoaded = 0;
int LoadSign() {
    ++signsLoaded;
    return 1;
}
void DisposeSign() {
    --signsLoaded;
}

TEST_F(MovieScreenTest, AMissingMovieOrTableFailsWithEverythingGivenBack) {
    Disc(Movie(2, 2));
    movieHomeSign = {LoadSign, nullptr, nullptr, DisposeSign};
    signsLoaded = 0;
    int skipped = -1;
    EXPECT_EQ(PlayVideo(kMovie + 1, &skipped), 0);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(PlaySubtitledVideoByTime(kMovie, 22, 25.0f, 90, 1, 0, 0, &skipped), 0) << "no such table";
    EXPECT_EQ(signsLoaded, 0) << "the HOME sign must be released on the way out";
    movieHomeSign = {};
    ExpectGameSound();
}

}  // namespace
