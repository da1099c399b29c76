// The HOME menu in the game: requested, the sound silenced and restored, closed, the system menu and
// reset through the console's exits, a failed frame, and the sign where the menu may not open.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive/ResourceFixups.h"
#include "engine/disc/FileSystem.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "platform/ax/AX.h"
#include "platform/dvd/DVDHost.h"
#include "platform/hbm/HBM.h"
#include "platform/host/Options.h"
#include "platform/os/OSFastCast.h"
#include "platform/vi/VI.h"
#include "tests/game/GameFixture.h"
#include "tools/audio/DspAdpcmEncoder.h"

namespace {

// what the menu's frames saw, sampled at every retrace
struct MenuFrames {
    int open = 0;
    int silenced = 0;  // frames with the sound paused and all three return volumes at 0
};
// Shared with the retrace callback, which is a plain function and takes no context; SetUp clears
// it for each test.
MenuFrames seen;

void Sample(u32) {
    if (host::HomeMenuOpen()) {
        ++seen.open;
        // All four conditions must hold in the same field, so a test that finds silenced equal to
        // open knows that no sampled frame of the menu was audible.
        if (soundPaused && AXGetAuxAReturnVolume() == 0 && AXGetAuxBReturnVolume() == 0 &&
            AXGetAuxCReturnVolume() == 0) {
            ++seen.silenced;
        }
    }
}

class HomeMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(SetupHomeMenu(), 1);
        // Three different volumes, so that a restore that mixes up the returns is caught as well
        // as one that forgets them.
        AXSetAuxAReturnVolume(1000);
        AXSetAuxBReturnVolume(2000);
        AXSetAuxCReturnVolume(3000);
        seen = {};
        VISetPostRetraceCallback(Sample);
    }
    void TearDown() override {
        VISetPostRetraceCallback(nullptr);
        if (failingFile) {
            // The file must be closed while the disc and console still stand, and the pointer
            // cleared because some tests call TearDown and SetUp themselves and come through here
            // again.
            FileClose(failingFile);
            failingFile = nullptr;
        }
        GameTest::TearDown();
    }

    // the line that aims at a button of the menu and presses A on it
    static std::string PressButton(int button) {
        int x = 0, y = 0;
        host::HomeMenuButtonPixel(button, &x, &y);
        const std::string aim = "pointer " + std::to_string(x) + " " + std::to_string(y);
        // The pointer rests on the button for three fields before the press and stays there during
        // it. A button at 100, 200 gives "x3 pointer 100 200" and then "A pointer 100 200".
        return "x3 " + aim + "\nA " + aim + "\n";
    }

    // a read whose completion fails the retrace wait that retires it
    void QueueReadThatFailsItsWait() {
        disc->Write("fails.bin", std::vector<uint8_t>(64, 7));
        ASSERT_EQ(FileOpen("fails.bin", &failingFile), 1);
        // Static because the read is asynchronous and finishes after this method has returned. The
        // callback's 0 is what makes the wait fail.
        alignas(32) static uint8_t buffer[64];
        ASSERT_EQ(FileReadAsync(
                      failingFile, buffer, 0, 64, [](GC_fileRequest_tag*) { return 0; }, nullptr),
                  1);
    }

    void ExpectRestored() {
        EXPECT_EQ(AXGetAuxAReturnVolume(), 1000) << "the return volumes saved on entry must come back";
        EXPECT_EQ(AXGetAuxBReturnVolume(), 2000);
        EXPECT_EQ(AXGetAuxCReturnVolume(), 3000);
        EXPECT_EQ(soundPaused, 0);
        EXPECT_EQ(gHomeMenuActive, 0);
        EXPECT_EQ(gHomeMenuDisable, 15) << "HOME may not ask for the menu again for 15 frames";
        EXPECT_EQ(gAborted, 1);
    }

    GC_file_tag* failingFile = nullptr;
};

TEST_F(HomeMenuTest, TheSetUpLeavesTheFastCastRegistersAsTheMenuNeedsThem) {
    const struct {
        int reg;
        u32 type;
    } set[] = {{OS_FASTCAST_U8, OS_GQR_U8},
               {OS_FASTCAST_U16, OS_GQR_U16},
               {OS_FASTCAST_S8, OS_GQR_S8},
               {OS_FASTCAST_S16, OS_GQR_S16}};
    // Each register must hold its integer type with a scale of 0, so that the conversions neither
    // multiply nor divide.
    for (const auto& r : set) {
        EXPECT_EQ(OSGetGQR(r.reg), OSMakeGQR(r.type, 0)) << "GQR" << r.reg;
    }
    // and the menu it prepared answers its buttons
    Replay(PressButton(HBM_SELECT_CLOSE));
    gHomeMenuActive = 1;
    HomeMenuControlHandler();
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_CLOSE);
}

TEST_F(HomeMenuTest, ARequestRunsTheMenuSilencedUntilItIsClosed) {
    // Six fields in all: five idle ones and the press of HOME that closes the menu, which is the
    // count the last check expects.
    Replay("x5 wait\nhome\n");
    gHomeMenuActive = 1;
    // The delay starts at 200 ms and loses one 20 ms frame in this same call, giving 180; the
    // second call, which does not enter the menu, brings it to 160.
    EXPECT_EQ(HomeMenuControlHandler(), 200 - 20) << "the delay after the menu counts down from 200 ms";
    EXPECT_GE(seen.open, 5);
    EXPECT_EQ(seen.silenced, seen.open) << "every frame of the menu must have the game's sound silenced";
    ExpectRestored();
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(HomeMenuControlHandler(), 200 - 40) << "a closed menu is not entered again";
    EXPECT_EQ(seen.open, 6) << "no frame of the menu without a request";
}

TEST_F(HomeMenuTest, TheGamesSoundComesBackAtItsVolumeWhenTheMenuCloses) {
    // a looping sound playing at 70 % as HOME is pressed
    std::vector<u8> bytes =
        audiotools::BuildSoundResource(audiotools::Tone(440, 0.5, 32000, 0.5), nullptr, 32000);
    void* p = nullptr;
    ASSERT_EQ(AllocateHeapMemory(int(bytes.size()), &mem2Heap, &p), 1);
    std::memcpy(p, bytes.data(), bytes.size());
    ASSERT_EQ(InitializeSoundResource(p, u32(bytes.size())), 1);
    GC_soundChannel_tag* c = nullptr;
    ASSERT_EQ(SoundAllocateMonoChannel(&c), 1);
    ASSERT_EQ(Wii_PrepareSound(static_cast<GC_sound_tag*>(p), c, unsigned(VolumeFromPercent(70)), 0), 1);
    c->state = kChannelReady;
    // Playback begins at a later retrace, not when the state is set, so up to three are allowed
    // before the test gives up.
    for (int i = 0; i < 3 && !SoundIsPlaying(c); ++i) {
        VIWaitForRetrace();
    }
    ASSERT_TRUE(SoundIsPlaying(c));

    Replay(PressButton(HBM_SELECT_CLOSE));
    gHomeMenuActive = 1;
    HomeMenuControlHandler();
    ExpectRestored();
    // A fade still under way would go on changing the volume after the menu has closed; five more
    // fields give it time to show.
    for (int i = 0; i < 5; ++i) {
        VIWaitForRetrace();
    }
    EXPECT_TRUE(SoundIsPlaying(c)) << "the paused sound must play on after the menu";
    EXPECT_EQ(c->volume, VolumeFromPercent(70)) << "the menu's fade to silence must not outlast it";
    EXPECT_EQ(c->targetVolume, VolumeFromPercent(70));
    DeleteSoundChannel(&c);
}

TEST_F(HomeMenuTest, TheSystemMenuAndResetEndTheProgram) {
    const struct {
        const char* what;
        int button;
        host::SystemExit exit;
    } cases[] = {{"system menu", HBM_SELECT_MENU, host::SystemExit::ReturnToMenu},
                 {"reset", HBM_SELECT_RESET, host::SystemExit::Restart}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a console that has not yet been left. Tearing down first keeps the pairs
        // even: the framework's own SetUp is matched by the first call here, and the last SetUp by
        // the framework's TearDown.
        TearDown();
        SetUp();
        Replay(PressButton(c.button));
        gHomeMenuActive = 1;
        HomeMenuControlHandler();
        // Exactly one exit: a second request, or one left from the case before, fails here.
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0], c.exit);
        EXPECT_EQ(gHomeMenuActive, 0);
    }
}

TEST_F(HomeMenuTest, CloseButtonResumesTheGame) {
    Replay(PressButton(HBM_SELECT_CLOSE));
    gHomeMenuActive = 1;
    HomeMenuControlHandler();
    EXPECT_TRUE(exits.empty());
    ExpectRestored();
}

TEST_F(HomeMenuTest, AFailedFrameClosesTheMenuOnce) {
    // Queued before the menu is asked for, so the read is retired by a retrace wait inside the
    // menu's own frames.
    QueueReadThatFailsItsWait();
    // No button is pressed in the replay, so only the failed wait can close the menu.
    Replay("x50 wait\n");
    gHomeMenuActive = 1;
    EXPECT_EQ(HomeMenuControlHandler(), 0);
    ExpectRestored();
    const int openFrames = seen.open;
    HomeMenuControlHandler();
    EXPECT_EQ(seen.open, openFrames) << "the menu must not be entered again after a failed frame";
    EXPECT_EQ(AXGetAuxAReturnVolume(), 1000) << "a second entry would have saved zeroed volumes";
}

TEST_F(HomeMenuTest, AReadWhoseWaitFailsLeavesNothingBehindInTheDrive) {
    // ahead of the menu file's slow read
    QueueReadThatFailsItsWait();
    // The delay keeps the menu file's read unfinished while the earlier read fails the wait, which
    // is the case where a block could be freed with its read still running.
    host::SetDiscReadLatency(4);
    EXPECT_EQ(ReadDvdFile("HomeButton2/config.txt", nullptr), nullptr) << "the failed wait fails the read";
    host::SetDiscReadLatency(0);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END) << "the read is still in the drive";

    // the block goes to a new owner, who must find it as it was left
    void* block = nullptr;
    // The same size as the failed read's buffer is not needed; what counts is that this block may
    // reuse the memory just freed. The pattern 0xA5 then shows up any later write.
    ASSERT_EQ(AllocateMemory(&block, 64), 1);
    std::memset(block, 0xA5, 64);
    // Eight retraces, twice the latency figure set above, give a read left behind the time to
    // land.
    for (int i = 0; i < 8; ++i) {
        VIWaitForRetrace();
    }
    const std::vector<uint8_t> left(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + 64);
    EXPECT_EQ(left, std::vector<uint8_t>(64, 0xA5)) << "the late read landed in the freed block";
    FreeManagedMemory(block, 0);
}

TEST_F(HomeMenuTest, TheSignStartsOnceAndCancelsTheRequest) {
    ASSERT_EQ(LoadNoHomeAvailable(), 1);
    gHomeMenuActive = 1;
    // The first start places the sign at 100, 120. The later ShowNoHomeAvailable also succeeds and
    // drops the new request, but must leave the running sign where it is.
    EXPECT_EQ(InitNoHomeAvailable(100, 120), 1);
    EXPECT_EQ(gHomeMenuActive, 0) << "the sign cancels the request";
    EXPECT_EQ(NoHomeAvailableShowing(), 1);
    gHomeMenuActive = 1;
    EXPECT_EQ(ShowNoHomeAvailable(), 1);
    EXPECT_EQ(gHomeMenuActive, 0);
    ASSERT_EQ(RenderStartScreen(), 1);
    ASSERT_EQ(DrawNoHomeAvailable(), 1);
    ASSERT_EQ(RenderDoneScreen(), 1);
    // 28 is half the sign's 56 pixels, so this is its centre, at 128, 148. The other pixel is
    // where the centre would be in the lower right corner of the safe area; its alpha is masked
    // off and the colour must be black.
    const uint32_t atFirst = Presented(100 + 28, 120 + 28);
    EXPECT_NE(atFirst & 0xFF, 0u) << "a sign that shows must not move to the new place";
    EXPECT_EQ(Presented(displaySafeArea.right - 28, displaySafeArea.bottom - 28) & 0xFFFFFF, 0u);
}

TEST_F(HomeMenuTest, ALanguageWithoutItsOwnLayoutTakesTheDefault) {
    for (int code : {0, 7, 9}) {
        SCOPED_TRACE(code);
        // SetUp already runs SetupHomeMenu, so the language is changed between the two calls and
        // each code meets a fresh console.
        TearDown();
        host::GetOptions().language = code;
        SetUp();
        disc->Write("HomeButton2/homeBtn_ENG.arc", {});
        EXPECT_EQ(SetupHomeMenu(), 1);
    }
}

TEST_F(HomeMenuTest, AMissingFileFailsTheSetUpAfterItsRetries) {
    std::filesystem::remove(disc->Root() + "/HomeButton2/config.txt");
    const u32 before = VIGetRetraceCount();
    EXPECT_EQ(SetupHomeMenu(), 0);
    // The difference is taken in unsigned arithmetic, so it holds even if the retrace counter
    // wraps between the two readings.
    EXPECT_GE(VIGetRetraceCount() - before, u32(kHomeFileOpenFrames)) << "the open is retried frame by frame";
}

}  // namespace
