// The save/load overlay: each outcome's message, the requester's callback exactly once whatever
// happened, the pause taken back, the backups refreshed only by a save that went through, and the
// no-space question's way back to the console's menu.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/SaveFile.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/GameLoop.h"
#include "game/base/Callback.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "platform/host/Report.h"
#include "platform/host/SystemExit.h"
#include "platform/nand/FlashStore.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using frontendtest::Be32;
using frontendtest::kGamePath;

// The callback has no state of its own, so the runs are counted here. The count outlives a test,
// which is why SetUp and each table row set it back to zero.
int doneRuns = 0;
int Done() {
    ++doneRuns;
    return 1;
}

// the debug output's line for each outcome; a save or load that went through names the file's checksum
std::string Hex(uint32_t v) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(v));
    return hex;
}
// Takes the checksum from the file now in the store, so the expected line is tied to the bytes
// really written. If there is no file, a zero-filled one of full size stands in, which keeps the
// read at kSaveChecksumOffset inside the buffer.
std::string Saved(const fixtures::TempFlashStore& store) {
    return "Save: the game is saved, checksum " +
           Hex(Be32(store.Read(kGamePath).value_or(std::vector<uint8_t>(kSaveFileBytes)),
                    kSaveChecksumOffset));
}
std::string NotSaved(int outcome) {
    return "Save: the game is not saved (outcome " + std::to_string(outcome) + ")";
}
std::string Loaded(const std::vector<uint8_t>& file) {
    return "Load: the save file is loaded, checksum " + Hex(Be32(file, kSaveChecksumOffset));
}
std::string NotLoaded(int outcome) {
    return "Load: no game is loaded (outcome " + std::to_string(outcome) + ")";
}

class SaveLoadOverlayTest : public FrontendTest {
protected:
    // root becomes the mode the frames run, so an overlay added under it is updated by Frames. The
    // filled save is the known good file that the tests put in the store, damage or compare with.
    void SetUp() override {
        FrontendTest::SetUp();
        doneRuns = 0;
        root = new GameMode;
        SetFrameGameMode(root);
        const char* const names[3] = {"Hazel", "Rowan", "Juniper"};
        old = frontendtest::MakeFilledSave(names);
    }
    // The tests never delete the overlay: it ends by itself or goes when root removes its
    // children. The returned pointer is therefore good only while Running() is true.
    SaveLoadOverlay* Open() {
        auto* overlay = new SaveLoadOverlay(0);
        EXPECT_EQ(root->AddChild(overlay), 1);
        return overlay;
    }
    // Looks for any child of root rather than a certain overlay, so it also serves the chapter-end
    // tests, where ChapterEndSaveCallback opens the overlay and no pointer to it is at hand.
    bool Running() const { return root->children.head != nullptr; }
    // frames until the overlay shows the text (1) or is gone (0), at most ten seconds of them
    bool WaitFor(SaveLoadOverlay* overlay, const char* text) {
        // Running() is asked before each look at the overlay, because the last frame may have
        // ended it and the pointer must not be followed then. The 500 frames bound the wait, so a
        // message that never comes fails the test instead of hanging it.
        for (int i = 0; i < 500 && Running(); ++i) {
            const char* shown = ShownText(overlay);
            if (shown && std::string(shown) == text) {
                return true;
            }
            Frames(1);
        }
        return false;
    }
    void WaitUntilGone() {
        for (int i = 0; i < 500 && Running(); ++i) {
            Frames(1);
        }
        EXPECT_FALSE(Running()) << "the overlay ends by itself";
    }
    // Click points measured inward from the safe area's edges. The left one answers CONTINUE, the
    // right one OK or Quit, depending on the question shown.
    static int RightX() { return displaySafeArea.right - 60; }
    static int LeftX() { return displaySafeArea.left + 60; }
    static int BoneY() { return displaySafeArea.bottom - 50; }

    GameMode* root = nullptr;
    frontendtest::FilledSave old;
};

// Each row sets one flash fault, saves, and follows the overlay from the progress message to its
// end. backedUp decides both which debug line is expected and whether the backup must have
// changed.
TEST_F(SaveLoadOverlayTest, EachSaveOutcomeIsShownAndTheRequesterHearsOnce) {
    const struct {
        const char* what;
        host::FlashFaults faults;
        int message;
        int clickX;  // 0: the message goes by itself
        bool backedUp;
    } cases[] = {
        {"saved", {}, 4, 0, true},
        {"a write error", {.writeError = true}, 5, 0, false},
        {"no blocks left, CONTINUE", {.storeFull = true}, 9, LeftX(), false},
        {"no file entry left, CONTINUE", {.tooManyFiles = true}, 10, LeftX(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doneRuns = 0;
        // Every row starts from the same old file, since the first row's save replaces it. Stages
        // 5 and 99 differ so that the backup shows afterwards whether it was refreshed: 5 if it
        // was copied from the current player, 99 if it was left alone.
        store.Write(kGamePath, old.file);
        gCurrPlayer->stage = 5;
        gBackupPlayerInfo.stage = 99;
        host::SetFlashFaults(c.faults);
        host::StartReportCapture();
        SaveLoadOverlay* overlay = Open();
        // The overlay takes over the callback object; the test does not delete it, and the
        // used-slot count further down must be back at zero.
        overlay->StartSaveProcess(new CallbackFunc<void>(Done));
        EXPECT_GE(gGamePaused, 1) << "the game is paused while it runs";
        EXPECT_TRUE(WaitFor(overlay, MemoryStrings.Get(1))) << "the progress message first";
        // This must stop the test on failure, because overlay->result is read next and a wait that
        // failed may mean that the overlay is gone.
        ASSERT_TRUE(WaitFor(overlay, MemoryStrings.Get(c.message)));
        host::SetFlashFaults({});
        EXPECT_NE(host::StopReportCapture().find(c.backedUp ? Saved(store) : NotSaved(overlay->result)),
                  std::string::npos)
            << "the outcome is on the debug output";
        EXPECT_EQ(doneRuns, 0) << "the requester waits for the outcome";
        // Messages 9 and 10 are questions and stay until a button is clicked; for the others
        // clickX is 0 and the overlay is only left to run out.
        if (c.clickX) {
            Click(c.clickX, BoneY());
        }
        WaitUntilGone();
        EXPECT_EQ(doneRuns, 1) << "the requester's callback runs exactly once";
        EXPECT_EQ(gGamePaused, 0) << "and the pause is taken back";
        EXPECT_EQ(gBackupPlayerInfo.stage, c.backedUp ? 5 : 99)
            << "only a save that went through is the backup";
        EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0);
        // Two more frames after the overlay has gone would show a callback that was still queued
        // for a second run.
        Frames(2);
        EXPECT_EQ(doneRuns, 1) << "and never again";
    }
}

// Same fault as the CONTINUE row above, but answered with the right-hand button: the system exit
// is requested and the requester is not called.
TEST_F(SaveLoadOverlayTest, QuitAtTheNoSpaceQuestionGoesBackToTheConsolesMenu) {
    host::FlashFaults f;
    f.storeFull = true;
    host::SetFlashFaults(f);
    SaveLoadOverlay* overlay = Open();
    overlay->StartSaveProcess(new CallbackFunc<void>(Done));
    ASSERT_TRUE(WaitFor(overlay, MemoryStrings.Get(9)));
    Click(RightX(), BoneY());
    // Stops here if no exit was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(exits.empty());
    EXPECT_EQ(exits.back(), host::SystemExit::ReturnToMenu);
    EXPECT_EQ(doneRuns, 0) << "the game is left instead";
}

TEST_F(SaveLoadOverlayTest, EachLoadOutcomeIsShownAndTheRequesterHearsOnce) {
    std::vector<uint8_t> damaged = old.file;
    // One flipped bit keeps the length whole, so this row differs from the 64-byte file: it brings
    // message 8, which waits for OK, while the short file brings message 3, which goes by itself.
    damaged[200] ^= 0x40;
    const struct {
        const char* what;
        // Tells a missing file from an empty one; bytes is not used when this is false.
        bool present;
        std::vector<uint8_t> bytes;
        int message;
        int clickX;
    } cases[] = {
        {"no save", false, {}, 7, 0},
        {"a whole save", true, old.file, 2, 0},
        {"a damaged save, with OK", true, damaged, 8, RightX()},
        {"a file cut short", true, std::vector<uint8_t>(old.file.begin(), old.file.begin() + 64), 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doneRuns = 0;
        if (c.present) {
            store.Write(kGamePath, c.bytes);
        } else {
            // The result is not checked, so it does not matter whether a file was there to remove.
            std::remove((store.Dir() + kGamePath).c_str());
        }
        host::StartReportCapture();
        SaveLoadOverlay* overlay = Open();
        // The 1 asks for messages; the test below passes 0 for a load that shows none.
        overlay->StartLoadProcess(new CallbackFunc<void>(Done), 1);
        EXPECT_TRUE(WaitFor(overlay, MemoryStrings.Get(0))) << "the progress message first";
        ASSERT_TRUE(WaitFor(overlay, MemoryStrings.Get(c.message)));
        // Only the chosen branch is evaluated, so Loaded reads a checksum out of c.bytes only
        // after a load that went through, and never out of the empty bytes of the first row.
        EXPECT_NE(host::StopReportCapture().find(overlay->result == kLoadOk ? Loaded(c.bytes)
                                                                            : NotLoaded(overlay->result)),
                  std::string::npos)
            << "the outcome is on the debug output";
        if (c.clickX) {
            Click(c.clickX, BoneY());
        }
        WaitUntilGone();
        EXPECT_EQ(doneRuns, 1);
        EXPECT_EQ(gGamePaused, 0);
    }
}

TEST_F(SaveLoadOverlayTest, ALoadWithoutMessagesRunsInTheCallAndAnswersAtTheNextUpdate) {
    store.Write(kGamePath, old.file);
    SaveLoadOverlay* overlay = Open();
    overlay->StartLoadProcess(new CallbackFunc<void>(Done), 0);
    EXPECT_EQ(overlay->result, kLoadOk) << "loaded in the call";
    // Writing the live globals out as a file must give back the bytes loaded, which shows that the
    // data was already in place when the call returned.
    EXPECT_EQ(frontendtest::GlobalsAsFile(), old.file);
    EXPECT_EQ(doneRuns, 0);
    Frames(1);
    EXPECT_EQ(doneRuns, 1) << "the callback at the next update";
    // The overlay lives one frame longer than its callback, so the pointer can still be read here;
    // the next frame removes it.
    EXPECT_EQ(ShownText(overlay), nullptr) << "and no message of any outcome";
    Frames(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(gGamePaused, 0);
}

TEST_F(SaveLoadOverlayTest, AnOverlayEndedByItsOwnerDeletesTheCallbackUnrun) {
    SaveLoadOverlay* overlay = Open();
    overlay->StartSaveProcess(new CallbackFunc<void>(Done));
    // One frame puts the save under way, so the removal comes in the middle of it and the overlay
    // itself must give back the pause and the callback's slot.
    Frames(1);
    root->RemoveChildren();
    EXPECT_EQ(doneRuns, 0);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0);
}

TEST_F(SaveLoadOverlayTest, AChapterEndSavesAndThenGoesOnToTheNextChapter) {
    gCurrPlayer->stage = 3;
    EXPECT_EQ(ChapterEndSaveCallback(1), 1);
    ASSERT_TRUE(Running()) << "the save overlay runs under the area's mode";
    WaitUntilGone();
    auto saved = store.Read(kGamePath);
    ASSERT_TRUE(saved.has_value()) << "the chapter's end saved the game";
    // Offset 40 within the first record holds the stage.
    EXPECT_EQ(Be32(*saved, kSaveRecordsOffset + 40), 3u) << "the current profile at its stage";
    EXPECT_TRUE(IsTransitionActive()) << "and then the fade to the next chapter began";
    // The overlay has taken back its own pause, and the one left belongs to the chapter's end. The
    // fade and that pause are undone below so that they do not reach the next test.
    EXPECT_EQ(gGamePaused, 1) << "held by the chapter's end until the hotel comes back";
    ResetTransition();
    PauseGame(0);
}

TEST_F(SaveLoadOverlayTest, AChapterEndSaveThatFailsKeepsTheOldFileAndStillGoesOn) {
    const struct {
        const char* what;
        host::FlashFaults faults;
    } cases[] = {
        {"a write error", {.writeError = true}},
        {"writes cut short", {.shortTransfer = true}},
        // last: the store stays stopped after it
        {"the power gone at the close", {.powerCutAtClose = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old file is put back and the faults are set before the callback runs, so each row
        // has a whole save to lose.
        store.Write(kGamePath, old.file);
        gCurrPlayer->stage = 3;
        host::SetFlashFaults(c.faults);
        EXPECT_EQ(ChapterEndSaveCallback(1), 1);
        ASSERT_TRUE(Running()) << "the save overlay runs under the area's mode";
        WaitUntilGone();
        host::SetFlashFaults({});
        // An empty optional never equals a vector, so a file that has vanished fails here just as
        // a changed one does.
        EXPECT_EQ(store.Read(kGamePath), old.file) << "the old save stays whole";
        EXPECT_TRUE(IsTransitionActive()) << "the chapter goes on whatever the save's outcome";
        ResetTransition();
        PauseGame(0);
    }
}

}  // namespace
