// frontend/BonusScreen.cpp: the bonus menu, the credits and the movie-clip menu.
#include "frontend/BonusScreen.h"

#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/screen/Screen.h"
#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "frontend/MainMenuScreen.h"
#include "game/GameLoop.h"
#include "game/base/ImageButton.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Pointer.h"
#include "platform/os/OS.h"
#include "scripting/ScriptFile.h"

// Runs three linked menu screens, each installed as the frame's game mode in place of the one
// before. A button press or the end of the roll starts a fade, and the callback given to that fade
// installs the next screen. The credits start their script on activation; its lines are stored by
// ScrollTextLine, and ScrollEnd asks for the roll, which Update then moves and Draw shows. The
// flags leaving, inputEnabled and busy mark that a way out has already been chosen.
CreditScreen* creditScreen = nullptr;

namespace {

constexpr int kBackground = 221;
constexpr int kBackdrop = 916;
constexpr int kBonusFrame = 841;
constexpr int kCreditsPicture = 863, kMovieClipsPicture = 868;
constexpr int kMovieBackground = 222;
constexpr int kClipIcon = 873, kLockedIcon = 874;
constexpr int kCreditsText = 18;
constexpr int kTitleMusic = 514, kCreditsMusic = 521;
constexpr int kRollFont = 44;
constexpr int kBackLabel = 1;
constexpr int kMoveMs = 15;

// The running mode is cleared before the new T is constructed, so T's constructor starts with no
// mode set. It serves screens whose constructor takes no argument.
template <typename T>
int Install() {
    SetFrameGameMode(nullptr);
    SetFrameGameMode(new T);
    return 1;
}

}  // namespace

// lastLine -1 means an empty roll. rollY starts at (1 - 20) * -25 = 475, the place of the
// twentieth row, so the first line comes in at the bottom of the window.
ScrollDisplay::ScrollDisplay()
    : lines(),
      lastLine(-1),
      firstShown(0),
      lastShown(0),
      resetY(0),
      rollY((1 - kScrollWindow) * -kScrollSpacing),
      stepCounter(0),
      linesPerWindow(kScrollWindow),
      finished(0),
      scrolling(0),
      leaving(0) {}

int ScrollDisplay::MoveNames() {
    if (!scrolling) {
        return 1;
    }
    if (++stepCounter < kScrollSpacing) {
        --rollY;
        return 1;
    }
    stepCounter = 0;
    const int firstBefore = firstShown;
    // This is tested only on a 25th call, so the last line, once alone in the window, gets one
    // more round of steps before the roll is finished.
    if (firstShown == lastShown && lastShown == lastLine) {
        scrolling = 0;
        finished = 1;
        return 1;
    }
    // Until the window is full only its lower end advances. When no lines are left to enter, its
    // upper end follows until a single line remains.
    if (lastShown - firstShown + 1 < linesPerWindow) {
        if (lastShown < lastLine) {
            ++lastShown;
        } else if (firstShown < lastShown) {
            ++firstShown;
        }
    } else {
        if (lastShown < lastLine) {
            ++lastShown;
        }
        if (firstShown < lastLine) {
            ++firstShown;
        }
    }
    if (rollY < resetY && firstShown != firstBefore) {
        rollY = resetY;
    } else {
        --rollY;
    }
    return 1;
}

CreditScreen::CreditScreen(int end)
    : endOfGame(end), scriptStarted(0), beginRequest(0), moveTimer(0), script(nullptr) {
    for (int id : {kLeftBoneNormal, kLeftBoneHighlighted}) {
        resources.MemLoad(id);
    }
    creditScreen = this;
    script = new ScriptFile;
    if (script) {
        script->LoadFile("Data\\Common\\Text\\Credits.txt", kCreditsText);
    }
    if (endOfGame) {
        GameMode::PlayStream(2, kCreditsMusic, VolumeMusic(), 1);
    }
}

CreditScreen::~CreditScreen() {
    if (script) {
        script->Stop();
        delete script;
        script = nullptr;
    }
    // The pointer is cleared only while it still names this object, so a credits screen
    // constructed later keeps its entry.
    if (creditScreen == this) {
        creditScreen = nullptr;
    }
    if (endOfGame) {
        GameMode::PlayStream(2, kTitleMusic, VolumeMusic(), 1);
    }
}

int CreditScreen::Activate() {
    // A second activation must not start the script again, or its lines would be added to the roll
    // twice.
    if (!scriptStarted && script) {
        scriptStarted = 1;
        script->Start("Credits");
    }
    return 1;
}

int CreditScreen::ScrollBegin(int) {
    return 1;
}

int CreditScreen::ScrollTextLine(const char* text) {
    if (lastLine + 1 >= kScrollLines) {
        OSReport("Credits: the roll is full (%d lines), a line is dropped\n", kScrollLines);
        return 0;
    }
    ++lastLine;
    char* line = lines[lastLine];
    // a longer line is cut: the roll has room for 100 characters
    std::strncpy(line, text ? text : "", kScrollLineBytes - 1);
    // strncpy writes no NUL when the text has 100 characters or more.
    line[kScrollLineBytes - 1] = 0;
    for (char* c = line; *c; ++c) {
        if (*c == '%') {
            *c = ',';
        }
    }
    return 1;
}

int CreditScreen::ScrollEnd() {
    beginRequest = 1;
    return 1;
}

int CreditScreen::Update() {
    if (gGamePaused) {
        return 1;
    }
    if (script) {
        script->Update();
        script->UpdateTimers();
    }
    if (beginRequest) {
        beginRequest = 0;
        scrolling = 1;
        // a roll without a line has nothing to show: it is over at once
        if (lastLine < 0) {
            // MoveNames could not end such a roll: its end test needs lastShown, which is 0, to
            // equal lastLine, which is -1.
            scrolling = 0;
            finished = 1;
        }
    }
    // At most one pixel is moved per update, and time beyond the limit is discarded. With an
    // updateRate of 5 the roll moves on every third update; with 15 or more, on every update.
    if (moveTimer >= kMoveMs) {
        moveTimer = 0;
        MoveNames();
    }
    moveTimer = moveTimer > 30000 ? 0 : moveTimer + updateRate;
    if (finished && !leaving) {
        Leave();
    }
    return 1;
}

// Either button acts like button 0 of the screen, so the credits can be left before the roll has
// ended.
int CreditScreen::Input() {
    if (script) {
        script->Input();
    }
    if (ButtonPressed(4) || ButtonPressed(0x100)) {
        ButtonHandler(0);
    }
    return 0;
}

int CreditScreen::Draw() {
    Screen::Draw();
    if (script) {
        script->Draw();
    }
    if (scrolling && lastLine >= 0 && TextOutputSelectFont(kRollFont)) {
        TextOutputSetMode(kTextCentered);
        RenderSetColorModulation(0, 155, 255);
        for (int line = firstShown; line <= lastShown && line <= lastLine; ++line) {
            TextOutputSetPosition(displaySafeArea.centerX, rollY + kScrollSpacing * (line - firstShown));
            TextOutputFormat("%s", lines[line]);
            TextOutputDraw();
        }
        RenderSetColorModulation(255, 255, 255);
    }
    return 1;
}

int CreditScreen::ButtonHandler(int id) {
    if (id != 0) {
        return 1;
    }
    PlayMenuClick();
    if (!leaving) {
        Leave();
    }
    return 1;
}

void CreditScreen::Leave() {
    // leaving is set before the fade starts because Update and ButtonHandler test it, so this runs
    // once. Clearing scrolling takes the text off the screen at once and makes MoveNames do
    // nothing.
    leaving = 1;
    if (endOfGame) {
        GameMode::FadeStream(2, 0, 300);
    }
    scrolling = 0;
    FadeTransition(new CallbackMethod<CreditScreen, void>(this, &CreditScreen::ToBonusMenu));
}

int CreditScreen::ToBonusMenu() {
    if (endOfGame) {
        GameMode::FadeStream(2, 0, 300);
    }
    scrolling = 0;
    return Install<BonusScreen>();
}

BonusScreen::BonusScreen() : inputEnabled(1), buttonCount(2), top(0), step(0) {
    for (int id : {kBackground, kBackdrop, kBonusFrame, kLeftBoneNormal, kLeftBoneHighlighted,
                   LanguagePicture(kMovieClipsPicture), LanguagePicture(kCreditsPicture)}) {
        resources.MemLoad(id);
    }
    SetBackground(kBackground, 640, 480);
    AddLeftBoneButton(FrontEndStrings.Get(kBackLabel), nullptr, 0);
    int h = 0, w = 0;
    GetHeightWidth(kBonusFrame, &h, &w);
    // Two frames of height h are centred as a pair, so the top is centerY - h: with centerY 240
    // and h 100 they start at 140 and 240, and their pictures at 170 and 270.
    top = displaySafeArea.centerY - 2 * h / 2;
    step = h;
    const int pictures[2] = {LanguagePicture(kCreditsPicture), LanguagePicture(kMovieClipsPicture)};
    for (int k = 0; k < 2; ++k) {
        int ph = 0, pw = 0;
        GetHeightWidth(pictures[k], &ph, &pw);
        AddMenuButton(pictures[k], displaySafeArea.centerX - pw / 2, top + 30 + k * h, k + 1);
    }
}

GameMode::Button* BonusScreen::AddMenuButton(int picture, int x, int y, int id) {
    return AddShiftedPictureButton(this, picture, x, y, id, 25);
}

// ButtonHandler switches the input off for its fade; activation switches it on again.
int BonusScreen::Activate() {
    inputEnabled = 1;
    return 1;
}

int BonusScreen::Draw() {
    Screen::Draw();
    DrawMenuPanel();
    int h = 0, w = 0;
    if (GC_bitmap* frame = GetHeightWidth(kBonusFrame, &h, &w)) {
        for (int k = 0; k < buttonCount; ++k) {
            DrawScreenPoly(frame, 0, 0, displaySafeArea.centerX - w / 2, top + k * h, w, h);
        }
    }
    return 1;
}

int BonusScreen::ButtonHandler(int id) {
    // id is the index into next: 0 goes back, 1 and 2 are the ids the constructor gave the two
    // pictures. Turning the input off keeps a second press from starting another fade.
    if (!inputEnabled || id < 0 || id > 2) {
        return 1;
    }
    inputEnabled = 0;
    int (*const next[3])() = {ToMainMenu, ToCreditScreen, ToMovieScreen};
    FadeTransition(new CallbackFunc<void>(next[id]));
    return 1;
}

int BonusScreen::ToCreditScreen() {
    SetFrameGameMode(nullptr);
    // The 0 says this is not the end of the game, so the credits leave the music as it is.
    SetFrameGameMode(new CreditScreen(0));
    return 1;
}

int BonusScreen::ToMovieScreen() {
    return Install<MovieMenuScreen>();
}

int BonusScreen::ToMainMenu() {
    return Install<MainMenuScreen>();
}

MovieMenuScreen::MovieMenuScreen()
    : unlocked(gGameOptions.unlockedClips), leftX(displaySafeArea.centerX - 250), chosenClip(0), busy(0) {
    const int background = LanguagePicture(kMovieBackground);
    for (int id : {background, kClipIcon, kLockedIcon, kRightBoneNormal, kRightBoneHighlighted}) {
        resources.MemLoad(id);
    }
    SetBackground(background, 640, 480);
    AddRightBoneButton(FrontEndStrings.Get(kBackLabel), nullptr, 1);
    TextOutputSelectFont(kRollFont);
    ProcessItems(0);
}

int MovieMenuScreen::ProcessItems(int kind) {
    // Without the font the titles are skipped, but the buttons are still made, so the menu stays
    // usable.
    if (!TextOutputSelectFont(kRollFont) && kind == 1) {
        return 1;
    }
    for (int k = 0; k < kMovieClips; ++k) {
        // Six clips to a column: item 7 is in column 1, row 1, at leftX + 260 and 140.
        const int x = leftX + 260 * (k / 6);
        const int y = 80 + 60 * (k % 6);
        const char* title = MovieClipStrings.Get(k);
        if (kind == 0) {
            // Button ids start at 2 because 1 is the back button. The margin is taken from the
            // title's length, so the font has to be selected first.
            const int locked = ClipLocked(k, unlocked);
            InitButtonIcon(k + 2, locked ? kLockedIcon : kClipIcon, locked, x, y,
                           -(TextOutputLineLength(title) + 4));
        } else {
            if (!busy) {
                RenderSetColorModulation(0, 0, 255);
            }
            TextOutputSetMode(0);
            TextOutputSetPosition(x + 40, y + 8);
            TextOutputFormat("%s", title);
            TextOutputDraw();
            RenderSetColorModulation(255, 255, 255);
        }
    }
    return 1;
}

int MovieMenuScreen::InitButtonIcon(int buttonId, int icon, int locked, int x, int y, int margin) {
    int h = 0, w = 0;
    GC_bitmap* b = GetHeightWidth(icon, &h, &w);
    const ScreenPolyData normal{b, 0, 0, w, h, x, y, w, h, 0};
    // A locked icon looks the same when highlighted, and its id 0 matches no case in
    // ButtonHandler, so pressing it starts nothing.
    const ScreenPolyData highlighted{b, 0, 0, w, h, locked ? x : x + 1, locked ? y : y + 2, w, h, 0};
    Button* button = AddButton(normal, highlighted, "", nullptr, nullptr, locked ? 0 : buttonId, 0);
    AppendButtonMargin(button, 8, 0, short(margin));
    return 1;
}

int MovieMenuScreen::Draw() {
    Screen::Draw();
    ProcessItems(1);
    return 1;
}

int MovieMenuScreen::ButtonHandler(int id) {
    if (busy) {
        return 1;
    }
    if (id == 1) {
        FadeTransition(new CallbackFunc<void>(ToBonusMenu));
    } else if (id >= 2) {
        // busy blocks further presses until LaunchMovie has run. Id 4 gives chosenClip 2, which
        // LaunchMovie plays as video 3.
        busy = 1;
        chosenClip = id - 2;
        FadeTransition(new CallbackMethod<MovieMenuScreen, void>(this, &MovieMenuScreen::LaunchMovie));
        GameMode::FadeStream(2, 0, 300);
    }
    return 1;
}

int MovieMenuScreen::LaunchMovie() {
    GameMode::PlayStream(2, 0, VolumeMusic(), 1);
    PlayQVXVideo(chosenClip + 1);
    GameMode::PlayStream(2, kTitleMusic, VolumeMusic(), 1);
    // Cleared last, so presses count again only after the video call has returned and the title
    // music has been requested. This screen stays installed throughout.
    busy = 0;
    return 1;
}

int MovieMenuScreen::ToBonusMenu() {
    return Install<BonusScreen>();
}
