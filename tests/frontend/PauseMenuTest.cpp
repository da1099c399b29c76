// The pause menu: its buttons, BACK and the plus button closing it, and the ways of quitting: the two
// questions, a save from the menu or before leaving, and options changed after a save.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/OptionsScreen.h"
#include "frontend/PauseMenu.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "platform/host/Report.h"
#include "platform/nand/FlashStore.h"
#include "scripting/ScriptFile.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

// Entries of FrontEndStrings. Question() tells the two questions apart by comparing the text on
// screen with these.
constexpr int kQuitQuestion = 40;
constexpr int kSaveFirstQuestion = 41;
// Must match the wording that the game flow reports, because AtTitle() finds the title screen by
// this text alone.
constexpr char kAtTitle[] = "Game flow: the title screen";

// A plain root mode holds the pause menu as its child, and input goes in as clicks at screen
// positions, so the pointer handling is tested along with the menu. Arrival at the title is read
// from the captured report, because the menu itself no longer exists by then.
class PauseMenuTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        root = new GameMode;
        SetFrameGameMode(root);
        menu = new PauseMenuOverlay;
        ASSERT_EQ(root->AddChild(menu), 1);
        // Started last, so nothing reported during the set-up can be taken for the title screen's
        // line.
        host::StartReportCapture();
    }
    void TearDown() override {
        host::StopReportCapture();
        FrontendTest::TearDown();
    }
    void Press(int id) {
        const GameMode::Button* b = menu->GetButton(id);
        // A failed assertion leaves Press alone, not the test that called it, so the test goes on
        // without the click but is marked as failed.
        ASSERT_NE(b, nullptr);
        Click(b->normal.dx + b->normal.dw / 2, b->normal.dy + b->normal.dh / 2);
    }
    void Answer(bool yes) {
        // The answers have fixed places near the lower corners of the safe area: yes 60 pixels in
        // from the right, no 60 in from the left, both 50 above the bottom.
        Click(yes ? displaySafeArea.right - 60 : displaySafeArea.left + 60, displaySafeArea.bottom - 50);
    }
    // Searches everything captured so far, so once true it stays true until the capture is started
    // afresh.
    bool AtTitle() { return host::ReportCaptured().find(kAtTitle) != std::string::npos; }
    // the question the menu asks now: its FrontEndStrings entry, or -1
    int Question() {
        const char* shown = ShownText(menu);
        for (int entry : {kQuitQuestion, kSaveFirstQuestion}) {
            // A null text means that nothing is shown. It is tested first because a std::string
            // must not be built from null.
            if (shown && std::string(shown) == FrontEndStrings.Get(entry)) {
                return entry;
            }
        }
        return -1;
    }
    // frames until the menu has no child left or the game has gone to the title screen
    void Settle() {
        // The limit turns a save that never ends into a failed check instead of a hang. The title
        // is tested before the menu, which must not be touched once the game has left.
        for (int i = 0; i < 600 && !AtTitle() && menu->children.head; ++i) {
            Frames(1);
        }
    }

    GameMode* root = nullptr;
    // Both objects go when the game leaves for the title, so a test that carries on from there has
    // to make new ones first.
    PauseMenuOverlay* menu = nullptr;
};

TEST_F(PauseMenuTest, HoldsItsFourChoicesAndPausesTheGame) {
    // gGamePaused is a count, not a flag: the menu adds one, the meters opened over it add
    // another, and closing either takes its own back.
    EXPECT_EQ(gGamePaused, 1);
    const struct {
        int id;
        int label;
        int row;
    } column[] = {{kPauseSave, 5, 0}, {kPauseOptions, 9, 1}, {kPauseQuit, 23, 2}};
    const GameMode::Button* first = menu->GetButton(kPauseSave);
    ASSERT_NE(first, nullptr);
    const int h = first->normal.dh;
    for (const auto& c : column) {
        const GameMode::Button* b = menu->GetButton(c.id);
        ASSERT_NE(b, nullptr) << "button " << c.id;
        EXPECT_STREQ(b->label, FrontEndStrings.Get(c.label));
        EXPECT_EQ(b->normal.dx, displaySafeArea.centerX - b->normal.dw / 2) << "centred on the safe area";
        // The column of three is centred as a whole. With h = 60 it starts 90 above the centre,
        // and the rows lie at -90, -30 and +30.
        EXPECT_EQ(b->normal.dy, displaySafeArea.centerY - (3 * h) / 2 + c.row * h) << "in a column";
        EXPECT_EQ(b->flags, kButtonLabelAlways);
    }
    const GameMode::Button* back = menu->GetButton(kPauseBack);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->label, FrontEndStrings.Get(1));
    Press(kPauseOptions);
    ASSERT_NE(menu->children.head, nullptr) << "the options choice opens the meters over the menu";
    // The cast is unchecked and relies on the options choice having just added its overlay as the
    // menu's first child.
    auto* options = static_cast<OptionsOverlay*>(menu->children.head->element);
    ASSERT_NE(options->meters[0], nullptr);
    EXPECT_EQ(options->meters[0]->value, gGameOptions.musicVolume);
    EXPECT_EQ(gGamePaused, 2) << "the overlay pauses on top of the menu";
    options->ButtonHandler(0);
    Frames(1);
    EXPECT_EQ(menu->children.head, nullptr) << "BACK closes the meters";
    EXPECT_EQ(gGamePaused, 1);
    EXPECT_EQ(root->children.head->element, menu);
}

TEST_F(PauseMenuTest, BackAndThePlusButtonCloseIt) {
    Press(kPauseBack);
    EXPECT_EQ(root->children.head, nullptr);
    EXPECT_EQ(gGamePaused, 0);

    // The first menu was closed by BACK, so the plus button needs a new one.
    menu = new PauseMenuOverlay;
    ASSERT_EQ(root->AddChild(menu), 1);
    // The empty lines after the press are what lets go of the button; the menu closes on the
    // release, not on the press.
    Replay("plus\n\n");
    Frames(3);
    EXPECT_EQ(root->children.head, nullptr) << "releasing plus is BACK";
    EXPECT_EQ(gGamePaused, 0);
}

TEST_F(PauseMenuTest, QuittingAsksWhatItMustAndLeavesOnlyWhenNothingIsLost) {
    // steps: S save from the menu, Q quit, Y / N answer, O change an option, F the store failing its
    // writes, f the store whole again
    const struct {
        const char* what;
        const char* steps;
        // The questions expected, in the order they should come up. For "SQY" that is the first
        // one alone, because nothing has changed since the save.
        std::vector<int> asked;
        bool leaves;
    } cases[] = {
        {"no to the first question", "QN", {kQuitQuestion}, false},
        {"unsaved, leaving without a save", "QYN", {kQuitQuestion, kSaveFirstQuestion}, true},
        {"saved from the menu", "SQY", {kQuitQuestion}, true},
        {"saved, then an option changed", "SOQYN", {kQuitQuestion, kSaveFirstQuestion}, true},
        {"a save that failed is no save", "FSfQYN", {kQuitQuestion, kSaveFirstQuestion}, true},
        {"saving before leaving", "QYY", {kQuitQuestion, kSaveFirstQuestion}, true},
        {"a save before leaving that fails keeps the menu",
         "FQYY",
         {kQuitQuestion, kSaveFirstQuestion},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> asked;
        // The loop ends early at the title, as the menu that the remaining steps would press is
        // gone.
        for (const char* s = c.steps; *s && !AtTitle(); ++s) {
            switch (*s) {
                case 'S':
                    Press(kPauseSave);
                    // A save runs over several frames with an overlay above the menu, and the next
                    // step may press a button only after it has closed.
                    Settle();
                    break;
                case 'Q':
                    Press(kPauseQuit);
                    break;
                case 'Y':
                case 'N':
                    Answer(*s == 'Y');
                    break;
                case 'O':
                    // Flipping the lowest bit gives a different value whatever it was. No meter is
                    // pressed, so the second question has to follow from the option's value
                    // itself.
                    gGameOptions.musicVolume = uint8_t(gGameOptions.musicVolume ^ 1);
                    break;
                case 'F': {
                    host::FlashFaults f;
                    f.writeError = true;
                    // The fault stays on until 'f' or the end of the case. "FSfQYN" lifts it
                    // before quitting, so the second question there comes from the failed save and
                    // not from a store that still fails.
                    host::SetFlashFaults(f);
                    break;
                }
                case 'f':
                    host::SetFlashFaults({});
                    break;
            }
            if (!AtTitle()) {
                const int q = Question();
                // A question still on screen after a later step is noted once. In "QYN", Q adds
                // the first question, Y the second, and N goes to the title.
                if (q >= 0 && (asked.empty() || asked.back() != q)) {
                    asked.push_back(q);
                }
            }
        }
        Settle();
        // Settle may stop as soon as the menu has no child, before the fade has reached the title.
        // In the cases that stay, these extra frames show that the game does not leave late.
        for (int i = 0; i < 200 && !AtTitle(); ++i) {
            Frames(1);
        }
        // "FQYY" ends with the fault still on, and the next case must start with a working store.
        host::SetFlashFaults({});
        EXPECT_EQ(asked, c.asked) << "the questions asked, in order";
        EXPECT_EQ(AtTitle(), c.leaves);
        if (c.leaves) {
            EXPECT_EQ(gGamePaused, 0) << "the menu went with the hotel's tree";
            // the next case starts from a menu of its own, once the screen has come back from black
            Frames(100);
            root = new GameMode;
            SetFrameGameMode(root);
        } else {
            EXPECT_EQ(menu->flags & kModeHidden, 0u) << "a menu that stays is shown";
            EXPECT_EQ(menu->children.head, nullptr);
            // This menu is still alive, so it is closed by hand and the root is kept; a frame then
            // completes its removal.
            menu->Exit();
            Frames(1);
        }
        EXPECT_EQ(gGamePaused, 0);
        host::StopReportCapture();
        // A fresh capture drops the old text; otherwise the title line of this case would end the
        // next one before its first step.
        host::StartReportCapture();
        menu = new PauseMenuOverlay;
        ASSERT_EQ(root->AddChild(menu), 1);
    }
}

TEST_F(PauseMenuTest, SavingBeforeLeavingKeepsTheProgress) {
    // The two stages differ so that the end shows which one came back: without a save that
    // refreshes the backup, the title would restore stage 2 instead of 6.
    gCurrPlayer->stage = 6;
    gBackupPlayerInfo.stage = 2;
    Press(kPauseQuit);
    // The first yes agrees to quit, the second to save before leaving.
    Answer(true);
    Answer(true);
    for (int i = 0; i < 800 && !AtTitle(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(AtTitle());
    EXPECT_EQ(gCurrPlayer->stage, 6) << "the title comes back to the progress just saved";
    EXPECT_TRUE(store.Read(frontendtest::kGamePath).has_value());
}

TEST_F(PauseMenuTest, QuittingStopsARunningScriptFirst) {
    // The long wait keeps the script from ending by itself during the test, so only the menu can
    // have stopped it.
    const std::string text = "script: Tutorial\nwaittimer: 40000\nendscript:\n";
    disc->Write("Scripts.txt", std::vector<uint8_t>(text.begin(), text.end()));
    scriptFile = new ScriptFile;
    ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
    ASSERT_GE(scriptFile->Start("Tutorial"), 1);
    Press(kPauseQuit);
    EXPECT_TRUE(scriptFile->Playing()) << "asking does not stop it";
    // Answers just the first question. The script has to be stopped by then, whatever the player
    // says to the second.
    Answer(true);
    EXPECT_FALSE(scriptFile->Playing()) << "the tutorial stops once the player has chosen to leave";
    delete scriptFile;
    // The global is cleared along with the object, so nothing that looks at scriptFile later finds
    // a deleted one.
    scriptFile = nullptr;
}

}  // namespace
