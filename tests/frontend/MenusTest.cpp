// The front end's menus: the boot splash into the title, the main menu's buttons, the option meters,
// the movie clips' locks and the credits roll.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "frontend/BonusScreen.h"
#include "frontend/LicenseScreen.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/SaveLoadOverlay.h"
#include "frontend/TitleScreen.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/areas/Area.h"
#include "game/base/ImageButton.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "platform/host/Report.h"
#include "scripting/ScriptFile.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

// The tests install a screen as the frame's game mode, then either call its handlers directly or
// run frames, and read the screen's members and the globals it touches. Direct calls keep the
// number of steps exact, while frames are run where a result, such as a closed overlay leaving its
// parent, comes about later.
class MenusTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Starts with free, nameless profiles, so a menu sees just those that a test fills in.
        for (TITLE_PlayerInfoStruct& p : gPlayerInfo) {
            p.inUse = 0;
            p.name[0] = 0;
        }
    }
    void TearDown() override {
        // A test may end with its screen installed and a fade under way, as the main menu's choice
        // test does. Both are cleared before the base class tears down, so neither reaches the
        // next test.
        SetFrameGameMode(nullptr);
        ResetTransition();
        FrontendTest::TearDown();
    }
    // Returns the screen with its own type, so that a test can read members GameMode does not
    // have. Tests let go of it with SetFrameGameMode(nullptr) and do not delete it themselves.
    template <typename T>
    T* Install(T* screen) {
        SetFrameGameMode(screen);
        return screen;
    }
    // Walks the whole button list instead of stopping at the first match, because several buttons
    // may share an id: the locked movie clips all use 0.
    static int CountButtons(GameMode* m, int id) {
        int n = 0;
        for (auto* b = m->buttons.head; b; b = b->next) {
            n += b->element.id == id;
        }
        return n;
    }
};

TEST_F(MenusTest, TheMainMenuOffersContinueOnlyForAProfileWithALetterInItsName) {
    const struct {
        const char* what;
        int inUse;
        const char* name;
        int buttons;
    } cases[] = {
        {"no profile", 0, "", 3},
        {"a profile with a name", 1, "Rex", 4},
        {"a name without a letter", 1, "1234 5", 3},
        {"a name that is not in use", 0, "Rex", 3},
    };
    int h = 0, w = 0;
    // The button picture's height gives the spacing: neighbouring rows overlap by 40 pixels, so h
    // must be above 40 or the rows would not move down.
    GetHeightWidth(914, &h, &w);
    ASSERT_GT(h, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile is filled in before the menu is built, since the button count is read
        // straight after construction with no frame in between. Slot 1 is used, so the menu has to
        // look beyond slot 0.
        gPlayerInfo[1].inUse = c.inUse;
        std::strcpy(gPlayerInfo[1].name, c.name);
        auto* menu = Install(new MainMenuScreen);
        EXPECT_EQ(menu->buttonCount, c.buttons);
        EXPECT_EQ(CountButtons(menu, kMenuContinue), c.buttons == 4);
        EXPECT_EQ(menu->step, h - 40);
        // One overlap is taken off per gap between rows. With h = 100, three buttons take 300 - 80
        // = 220 pixels and four take 400 - 120 = 280.
        const int height = c.buttons * h - 40 * (c.buttons - 1);
        EXPECT_EQ(menu->top, displaySafeArea.centerY - height / 2) << "centred on the safe area";
        const GameMode::Button* options = menu->GetButton(kMenuOptions);
        ASSERT_NE(options, nullptr);
        // The row index counts from 0, so Options is in row 1 of three buttons and in row 2 of
        // four, where Continue has pushed it down by one step.
        EXPECT_EQ(options->normal.dy, menu->top + 32 + (c.buttons - 2) * menu->step)
            << "Options is last but one";
        EXPECT_EQ(options->highlighted.dx, options->normal.dx + 2);
        EXPECT_EQ(options->highlighted.dy, options->normal.dy + 3);
        SetFrameGameMode(nullptr);
    }
}

TEST_F(MenusTest, AChoiceOnTheMainMenuIsTakenOnce) {
    auto* menu = Install(new MainMenuScreen);
    menu->ButtonHandler(kMenuOptions);
    EXPECT_TRUE(IsTransitionActive());
    // The used slot is the action waiting for the fade to finish. A second choice that was
    // accepted would take another slot, so the count staying at 1 shows that it was dropped.
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 1);
    menu->ButtonHandler(kMenuBonus);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 1) << "a second press during the fade is ignored";
}

TEST_F(MenusTest, MetersMoveByStepsWithinTheirRangeAndTakeEffectAtOnce) {
    gGameOptions.musicVolume = 100;
    gGameOptions.effectsVolume = 0;
    gGameOptions.brightness = 50;
    // A bare GameMode serves as the parent, because the overlay lives as a child in a tree and its
    // closing is seen in the parent's child list.
    auto* root = Install(new GameMode);
    auto* options = new OptionsOverlay(1, 1, OptionsOverlay::CALLER_PAUSE_MENU, nullptr);
    ASSERT_EQ(root->AddChild(options), 1);
    MeterControlOverlay* music = options->meters[0];
    MeterControlOverlay* effects = options->meters[1];
    MeterControlOverlay* brightness = options->meters[2];
    ASSERT_TRUE(music && effects && brightness);
    // The refused presses come first: one accepted step sets changedOptions.changed, and the check
    // that a refusal leaves it at 0 would then mean nothing.
    EXPECT_EQ(music->ButtonHandler(music->plusId), 0) << "plus at 100 is not handled";
    EXPECT_EQ(effects->ButtonHandler(effects->minusId), 0) << "minus at 0 is not handled";
    EXPECT_EQ(changedOptions.changed, 0);
    EXPECT_EQ(music->ButtonHandler(music->minusId), 1);
    EXPECT_EQ(gGameOptions.musicVolume, 90);
    EXPECT_EQ(effects->ButtonHandler(effects->plusId), 1);
    EXPECT_EQ(gGameOptions.effectsVolume, 10);
    // Two steps of 10 take the brightness from 50 through 40 to 30.
    for (int i = 0; i < 2; ++i) {
        brightness->ButtonHandler(brightness->minusId);
    }
    EXPECT_EQ(gGameOptions.brightness, 30);
    EXPECT_EQ(BrightnessGammaCode(gGameOptions.brightness), 10) << "brightness 30 is the neutral gamma";
    EXPECT_EQ(changedOptions.changed, 1);
    EXPECT_EQ(changedOptions.dirty, 1);
    EXPECT_EQ(changedOptions.music, 90);
    EXPECT_EQ(gGamePaused, 1) << "the game stands still under the meters";
    options->ButtonHandler(0);
    // The overlay is still in the child list when its handler returns; the next frame takes it
    // out.
    Frames(1);
    EXPECT_EQ(root->children.head, nullptr);
}

TEST_F(MenusTest, LeavingTheOptionsScreenSavesOnlyAfterAChange) {
    for (int change : {0, 1}) {
        SCOPED_TRACE(change ? "after a change" : "without a change");
        auto* screen = Install(new OptionsScreen);
        ASSERT_NE(screen->overlay, nullptr);
        if (change) {
            MeterControlOverlay* m = screen->overlay->meters[1];
            // The press counts as a change only with the effects volume above 0, since a meter at
            // the end of its range refuses the step.
            m->ButtonHandler(m->minusId);
        }
        screen->overlay->ButtonHandler(0);
        Frames(1);
        EXPECT_EQ(screen->leaving, 1);
        // The two ways out exclude each other: either a save overlay is added and no fade runs
        // yet, or the fade starts at once and no child is added.
        EXPECT_EQ(screen->children.head != nullptr, change == 1) << "a save overlay only after a change";
        EXPECT_EQ(IsTransitionActive(), change == 0) << "straight to the main menu without one";
        SetFrameGameMode(nullptr);
        // Ends the fade of the first pass, which would otherwise still be active when the second
        // pass checks for one.
        ResetTransition();
    }
}

TEST_F(MenusTest, MovieClipsPastTheUnlockedCountAreLocked) {
    for (int unlocked : {0, 3, 11, 255}) {
        SCOPED_TRACE(unlocked);
        gGameOptions.unlockedClips = (unsigned char)unlocked;
        auto* menu = Install(new MovieMenuScreen);
        // The stored count is a byte and may exceed the number of clips, as 255 does, so it is
        // capped before use.
        const int open = unlocked < kMovieClips ? unlocked : kMovieClips;
        for (int k = 0; k < kMovieClips; ++k) {
            // Clip k has button id k + 2 while it is open. With 3 unlocked, clips 0, 1 and 2 have
            // the ids 2, 3 and 4, and the others fall back to id 0.
            EXPECT_EQ(CountButtons(menu, k + 2), k < open) << "clip " << k;
            EXPECT_EQ(MovieMenuScreen::ClipLocked(k, unlocked), k >= open);
        }
        EXPECT_EQ(CountButtons(menu, 0), kMovieClips - open) << "a locked clip's button does nothing";
        menu->ButtonHandler(0);
        EXPECT_FALSE(IsTransitionActive());
        SetFrameGameMode(nullptr);
    }
}

TEST_F(MenusTest, TheCreditsRollKeepsItsBoundsAndEndsWithTheLastLine) {
    auto* credits = Install(new CreditScreen(0));
    std::string longLine(150, 'x');
    EXPECT_EQ(credits->ScrollTextLine(longLine.c_str()), 1);
    EXPECT_EQ(std::strlen(credits->lines[0]), 100u) << "a long line is cut to 100 characters";
    credits->ScrollTextLine("50% off");
    EXPECT_STREQ(credits->lines[1], "50, off") << "a '%' shows as ','";
    // Two lines are in already, so counting from 2 fills the table exactly and the next line has
    // to be refused.
    for (int i = 2; i < kScrollLines; ++i) {
        ASSERT_EQ(credits->ScrollTextLine("line"), 1);
    }
    EXPECT_EQ(credits->ScrollTextLine("one too many"), 0);
    EXPECT_EQ(credits->lastLine, kScrollLines - 1);
    SetFrameGameMode(nullptr);

    credits = Install(new CreditScreen(0));
    // -1 means that the roll holds no line, so the five lines below get the indexes 0 to 4.
    credits->lastLine = -1;
    for (int i = 0; i < 5; ++i) {
        credits->ScrollTextLine("a line");
    }
    EXPECT_EQ(credits->rollY, 475);
    // Set by hand, as no script runs here to start the roll. MoveNames is then called directly, so
    // one step is one pixel.
    credits->scrolling = 1;
    int steps = 0;
    // The limit keeps a roll that never finishes from hanging the test; the check after the loop
    // reports it instead.
    while (!credits->finished && steps < 10000) {
        credits->MoveNames();
        ++steps;
        if (steps % 25 == 0 && steps <= 100) {
            EXPECT_EQ(credits->lastShown, steps / 25) << "a line enters every 25 pixels";
        }
    }
    EXPECT_EQ(credits->finished, 1);
    EXPECT_EQ(credits->firstShown, 4) << "only the fifth line is left";
    EXPECT_EQ(credits->lastShown, 4);
}

TEST_F(MenusTest, ARollWithoutLinesEndsAndTheScriptFeedsTheRoll) {
    auto* credits = Install(new CreditScreen(0));
    credits->lastLine = -1;
    // Tells the roll that no more lines will come; the Update after it can then finish and begin
    // leaving in one call.
    credits->ScrollEnd();
    credits->Update();
    EXPECT_EQ(credits->finished, 1) << "an empty roll has nothing to wait for";
    EXPECT_EQ(credits->leaving, 1);
    EXPECT_TRUE(IsTransitionActive()) << "and fades to the bonus menu";
    SetFrameGameMode(nullptr);
    ResetTransition();

    // the credits text, of the start-up range
    ASSERT_EQ(LoadResourceRange(18, 18), 1);
    // Capturing begins before the screen is built, so that a complaint from loading or starting
    // the script is caught too. The text stays readable after the capture stops.
    host::StartReportCapture();
    credits = Install(new CreditScreen(0));
    EXPECT_EQ(creditScreen, credits);
    ASSERT_NE(credits->script, nullptr);
    EXPECT_EQ(credits->script->loaded, 1) << "the credits text is resource 18";
    EXPECT_EQ(credits->scriptStarted, 1);
    EXPECT_GE(credits->script->id[0], 0) << "the script \"Credits\" runs";
    // The script delivers its lines while frames run, so the test waits for the first one, for 30
    // frames at most.
    for (int i = 0; i < 30 && credits->lastLine < 0; ++i) {
        Frames(1);
    }
    host::StopReportCapture();
    EXPECT_EQ(host::ReportCaptured(), "");
    ASSERT_GE(credits->lastLine, 0) << "the credits script's lines reach the roll";
    EXPECT_STREQ(credits->lines[0], "Brindlemoor");
    // The screen goes before the resource range that its script was loaded from.
    SetFrameGameMode(nullptr);
    EXPECT_EQ(creditScreen, nullptr);
    DisposeResourceRange(18, 18);
}

TEST_F(MenusTest, TheSplashLoadsTheFixedResourcesAndLeadsToTheTitle) {
    // the definition texts of the start-up range, which the fixed load parses
    ASSERT_EQ(LoadResourceRange(15, 17), 1);
    host::StartReportCapture();
    StartLicenseScreen();
    ASSERT_NE(LicenseScreen::sLicenseScreen, nullptr);
    // The pointer is kept so that the next check can tell the same splash from a new one. It is
    // only compared after that, never followed, since the splash is gone two frames later.
    LicenseScreen* splash = LicenseScreen::sLicenseScreen;
    EXPECT_EQ(splash->clock, 0);
    Frames(1);
    ASSERT_EQ(LicenseScreen::sLicenseScreen, splash);
    Frames(2);
    EXPECT_EQ(LicenseScreen::sLicenseScreen, nullptr) << "the splash goes once the load is over";
    EXPECT_NE(host::ReportCaptured().find("Game flow: the title screen"), std::string::npos);
    EXPECT_EQ(gHomeMenuDisable, 0) << "the title lets the HOME menu open again";
    host::StopReportCapture();
    SetFrameGameMode(nullptr);
    // Undoes by hand what the splash's load set up, after the title screen has been let go: the
    // characters, then the fixed resources, then the range this test loaded itself.
    Character::Dispose();
    EXPECT_EQ(DisposeFixedResources(), 1);
    DisposeResourceRange(15, 17);
}

}  // namespace
