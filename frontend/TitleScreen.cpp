// frontend/TitleScreen.cpp: the title screen.
#include "frontend/TitleScreen.h"

#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "frontend/MainMenuScreen.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Pointer.h"

namespace {

// Shows the title picture with music and a blinking prompt until the select button starts a fade
// to the main menu. The constructor loads the picture and starts the music, Draw advances the
// blink, and Input hands the fade a static callback that needs no screen object.
constexpr int kPromptFont = 46;
constexpr int kPromptText = 2;  // CommonMenuStrings

}  // namespace

TitleScreen::TitleScreen() : promptClock(0) {
    if (!IsTransitionActive()) {
        FadeIn();
    }
    const int group = LanguagePicture(kTitleGroup);
    resources.MemLoadGroup(group);
    gHomeMenuDisable = 0;
    SetBackground(group << 16, 640, 480);
    GameMode::PlayStream(2, kTitleMusic, VolumeMusic(), 1);
}

int TitleScreen::Draw() {
    Screen::Draw();
    promptClock += updateRate;
    // Text shows from 0 to 799 ms and hides from 800 to 1599; at 1600 or beyond the clock restarts
    // at 0, dropping any excess.
    if (promptClock >= kPromptPeriodMs) {
        promptClock = 0;
    }
    if (promptClock < kPromptShownMs && TextOutputSelectFont(kPromptFont)) {
        TextOutputSetMode(kTextCentered);
        TextOutputSetPosition(displaySafeArea.centerX, screenBuffer->height * 85 / 100);
        // the prompt is text, never a format
        TextOutputFormat("%s", CommonMenuStrings.Get(kPromptText));
        TextOutputDraw();
    }
    return 1;
}

int TitleScreen::Input() {
    // Presses during a transition are ignored, so a second one can't start another fade.
    if (ButtonPressed(Pointer::SELECT_BUTTON) && !IsTransitionActive()) {
        PlayMenuClick();
        FadeTransition(new CallbackFunc<void>(TitleScreen::ToMainMenu));
    }
    return 0;
}

int TitleScreen::ToMainMenu() {
    SetFrameGameMode(nullptr);
    SetFrameGameMode(new MainMenuScreen);
    return 1;
}
