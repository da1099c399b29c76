// frontend/MainMenuScreen.cpp: the main menu.
#include "frontend/MainMenuScreen.h"

#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "frontend/BonusScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/StartupScreen.h"
#include "game/GameLoop.h"
#include "game/base/ImageButton.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"

namespace {

// Lays out the main menu as a centred column of picture buttons over frames and leads to the
// chosen screen. The constructor looks through the three player records to decide whether Continue
// appears, then derives top and step, which place both the buttons and the frames that Draw
// paints. ButtonHandler maps a button id to a static function, shuts off input and hands the
// function to a fade; that function then replaces the frame's mode. DrawMenuPanel also serves the
// options overlay.
constexpr int kBackground = 221;
constexpr int kPanel = 916;
constexpr int kPanelSize = 512;
constexpr int kFrame = 914;
constexpr int kNewGamePicture = 852, kContinuePicture = 842, kOptionsPicture = 847, kBonusPicture = 857;
constexpr int kFrameOverlap = 40;
constexpr int kPictureRaise = 32;
constexpr int kClickSound = 468;

int InstallStartupScreen(int continueMode) {
    // The current mode is let go before the next one is constructed, and pStartupScreen is set
    // before the new screen is installed.
    SetFrameGameMode(nullptr);
    auto* s = new StartupScreen(continueMode);
    pStartupScreen = s;
    SetFrameGameMode(s);
    return 1;
}

}  // namespace

int PlayMenuClick() {
    if (ResourceHandle(kClickSound)) {
        SoundPlayResource(kClickSound, (unsigned char)VolumeMenu(), 1);
    }
    return 1;
}

int LanguagePicture(int base) {
    // Pictures of one kind have consecutive ids by language: base 852 with gLanguage 2 gives 854.
    return base + int(gLanguage);
}

MainMenuScreen::MainMenuScreen()
    : inputEnabled(1), continueAvailable(0), buttonCount(3), framePicture(kFrame), top(0), step(0) {
    const int pictures[4] = {LanguagePicture(kNewGamePicture), LanguagePicture(kContinuePicture),
                             LanguagePicture(kOptionsPicture), LanguagePicture(kBonusPicture)};
    // Loaded first, because the layout below is computed from the pictures' sizes.
    for (int id : {kBackground, kPanel, kFrame}) {
        resources.MemLoad(id);
    }
    for (int id : pictures) {
        resources.MemLoad(id);
    }
    SetBackground(kBackground, 256, 192);
    for (int k = 0; k < 3; ++k) {
        // One record that is both in use and has a letter in its name is enough for Continue.
        if (gPlayerInfo[k].inUse && IsValidName(k)) {
            continueAvailable = 1;
        }
    }
    buttonCount = continueAvailable ? 4 : 3;
    int h = 0, w = 0;
    GetHeightWidth(kFrame, &h, &w);
    // Neighbouring frames overlap by 40 pixels. With h = 100 and 4 buttons, step is 60 and the
    // column is 400 - 120 = 280 high, so top is centerY - 140 and the last frame ends at centerY +
    // 140.
    step = h - kFrameOverlap;
    top = displaySafeArea.centerY - (buttonCount * h - kFrameOverlap * (buttonCount - 1)) / 2;
    const struct {
        int picture;
        int id;
    } column[4] = {{pictures[0], kMenuNewGame},
                   {pictures[1], kMenuContinue},
                   {pictures[2], kMenuOptions},
                   {pictures[3], kMenuBonus}};
    // Counts placed buttons, not column entries: without Continue, Options takes place 1 and Bonus
    // place 2, leaving no gap and matching the three frames Draw paints.
    int k = 0;
    for (const auto& c : column) {
        if (c.id == kMenuContinue && !continueAvailable) {
            continue;
        }
        int ph = 0, pw = 0;
        GetHeightWidth(c.picture, &ph, &pw);
        // Each picture is centred by its own width and starts 32 pixels below the top of its
        // frame.
        AddMenuButton(c.picture, displaySafeArea.centerX - pw / 2, top + kPictureRaise + k * step, c.id);
        ++k;
    }
    // Takes the current option values over, unless a change is still pending.
    changedOptions.SelectedPlayer();
}

int MainMenuScreen::IsValidName(int k) {
    if (k < 0 || k > 2) {
        return 0;
    }
    const char* name = gPlayerInfo[k].name;
    for (int i = 0; i < 31 && name[i]; ++i) {
        const char c = name[i];
        // Only unaccented Latin letters count, so "12 3" is not a valid name while "7b" is.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return 1;
        }
    }
    return 0;
}

GameMode::Button* AddShiftedPictureButton(GameMode* mode, int picture, int x, int y, int id, int side) {
    int h = 0, w = 0;
    GC_bitmap* b = GetHeightWidth(picture, &h, &w);
    const ScreenPolyData normal{b, 0, 0, w, h, x, y, w, h, 0};
    const ScreenPolyData highlighted{b, 0, 0, w, h, x + 2, y + 3, w, h, 0};
    GameMode::Button* button = mode->AddButton(normal, highlighted, "", nullptr, nullptr, id, 0);
    GameMode::AppendButtonMargin(button, 0, short(side), short(side));
    return button;
}

int DrawMenuPanel() {
    if (auto* panel = static_cast<GC_bitmap*>(ResourceHandle(kPanel))) {
        // The whole picture is the source and the fixed 512 pixel square the target, unlike Draw
        // below, which paints the panel at its own size.
        const ScreenPolyData q{panel,
                               0,
                               0,
                               panel->width,
                               panel->height,
                               displaySafeArea.centerX - kPanelSize / 2,
                               displaySafeArea.centerY - kPanelSize / 2,
                               kPanelSize,
                               kPanelSize,
                               0};
        DrawScreenPolyEx(&q);
    }
    return 1;
}

int MainMenuScreen::Draw() {
    // Painting order matters: the base screen first, then the panel, then the frames over it.
    Screen::Draw();
    int h = 0, w = 0;
    if (GC_bitmap* panel = GetHeightWidth(kPanel, &h, &w)) {
        DrawScreenPoly(panel, 0, 0, displaySafeArea.centerX - w / 2, displaySafeArea.centerY - h / 2, w, h);
    }
    if (GC_bitmap* frame = GetHeightWidth(framePicture, &h, &w)) {
        for (int k = 0; k < buttonCount; ++k) {
            DrawScreenPoly(frame, 0, 0, displaySafeArea.centerX - w / 2, top + k * step, w, h);
        }
    }
    return 1;
}

int MainMenuScreen::ButtonHandler(int id) {
    if (!inputEnabled) {
        return 1;
    }
    int (*next)() = nullptr;
    switch (id) {
        case kMenuNewGame:
            next = ToGameSlots;
            break;
        case kMenuContinue:
            next = ToContinueGame;
            break;
        case kMenuOptions:
            next = ToOptions;
            break;
        case kMenuBonus:
            next = ToBonus;
            break;
        default:
            // An unknown id leaves before input is disabled, so the menu stays usable.
            return 1;
    }
    // Nothing in this class sets it back to 1, so a second press during the fade cannot start
    // another transition.
    inputEnabled = 0;
    // The targets are static and hold no pointer to this screen, which they take down themselves.
    FadeTransition(new CallbackFunc<void>(next));
    return 1;
}

int MainMenuScreen::ToGameSlots() {
    return InstallStartupScreen(0);
}

int MainMenuScreen::ToContinueGame() {
    return InstallStartupScreen(1);
}

int MainMenuScreen::ToOptions() {
    SetFrameGameMode(nullptr);
    SetFrameGameMode(new OptionsScreen);
    return 1;
}

int MainMenuScreen::ToBonus() {
    SetFrameGameMode(nullptr);
    SetFrameGameMode(new BonusScreen);
    return 1;
}
