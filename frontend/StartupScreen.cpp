// frontend/StartupScreen.cpp: the player-profile screen.
#include "frontend/StartupScreen.h"

#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/text/Strings.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "modes/hotel/HotelManagementMode.h"

// Leads the player from a list of names, through an on-screen keyboard for a new game, into the
// hotel or back to the main menu. The state field drives it: Input and HandleButton move between
// list and keyboard, and starting or going back sets PROFILE_BUSY, which nothing here resets, so
// later input is ignored. A new game goes through StartSequence, the save overlay, SavingCallback,
// a fade and StartGame; continue mode goes from StartSequence straight to the fade.
StartupScreen* pStartupScreen = nullptr;
DisplayNames* Names = nullptr;

namespace {

// Both outlive the screen: StartGame fills them before it deletes the area and reads them
// afterwards.
int continueGame = 0;
int startedgame = 0;

constexpr int kProfileBackground = 216;
constexpr int kSelectedIndicator = 837;
constexpr int kOtherIndicator = 838;
constexpr int kBackLabel = 1;
constexpr int kContinueLabel = 8;

using SelfVoid = CallbackMethod<StartupScreen, void>;

}  // namespace

StartupScreen::StartupScreen(int mode)
    : controller(0),
      quickPlay(0),
      state(PROFILE_LIST),
      rightButtonShown(0),
      leftButtonShown(0),
      screenActive(0),
      savePending(0),
      confirmedStart(0),
      continueMode(mode),
      boneHeight(0) {
    KeyboardConstructor(nullptr);
    for (int id : {LanguagePicture(kProfileBackground), kSelectedIndicator, kOtherIndicator, kLeftBoneNormal,
                   kLeftBoneHighlighted, kRightBoneNormal, kRightBoneHighlighted}) {
        resources.MemLoad(id);
    }
    SetBackground(LanguagePicture(kProfileBackground), 640, 480);
    int w = 0;
    GetHeightWidth(kLeftBoneNormal, &boneHeight, &w);
    // The list is a global, so one left from before is freed first; deleting null does nothing.
    delete Names;
    Names = new DisplayNames(kSelectedIndicator, kOtherIndicator);
    if (Names) {
        Names->continueMode = continueMode;
        if (Names->selected != 0 && (!Names->continueMode || Names->nameOnEntry[0])) {
            Names->selected = 0;
            Names->selectionChanged = 1;
        }
    }
    GetNamesFromPlayerInfo();
    // Continue mode starts on the first slot that came with a valid name: flags 0, 1, 1 select
    // slot 1. With none, the selection stays as it was.
    if (Names && continueMode) {
        for (int i = 0; i < kNameLines; ++i) {
            if (Names->nameOnEntry[i]) {
                Names->selected = i;
                break;
            }
        }
    }
    changedOptions.SelectedPlayer();
    list = Names;
    ReadSelectedName();
    changedOptions.SelectedPlayer();
    screenActive = 1;
}

StartupScreen::~StartupScreen() {
    if (pStartupScreen == this) {
        pStartupScreen = nullptr;
    }
    delete Names;
    Names = nullptr;
    list = nullptr;
}

// Fills the edit buffer and the committed name from the same line, so both start equal, and puts
// the cursor after the last character: "Rex" gives position 3. Must run again whenever the
// selection changes.
void StartupScreen::ReadSelectedName() {
    if (!Names) {
        return;
    }
    const int line = Names->selected;
    Names->GetText(line, editBuffer, kNameTextLimit);
    Names->GetText(line, committedName, kNameTextLimit);
    editLength = int(std::strlen(editBuffer));
    Names->ShowCursor(1, line, editLength);
}

int StartupScreen::Activate() {
    screenActive = 1;
    return 1;
}

// Input and HandleButton test this flag; Draw does not, so an inactive screen can still be drawn.
int StartupScreen::Deactivate() {
    screenActive = 0;
    return 1;
}

int StartupScreen::Update() {
    if (Names) {
        Names->Update();
    }
    return 1;
}

int StartupScreen::GetNamesFromPlayerInfo() {
    if (!Names) {
        return 1;
    }
    for (int i = 0; i < kNameLines; ++i) {
        // Cleared even for an unused slot, because SetPlayerInfo later relies on it to tell a
        // profile that was already there from a newly typed one.
        Names->nameOnEntry[i] = 0;
        if (gPlayerInfo[i].inUse) {
            // a name from a save may lack its terminator
            char name[kNameBytes];
            std::memcpy(name, gPlayerInfo[i].name, kNameBytes - 1);
            name[kNameBytes - 1] = 0;
            Names->SetText(i, name);
            Names->owner[i] = 0;
            // A slot in use whose name is not valid counts as nameless in both arrays, so it can't
            // be continued.
            Names->continuable[i] = Names->nameOnEntry[i] = Names->HaveValidName(i);
        }
    }
    return 1;
}

int StartupScreen::Input() {
    if (state == PROFILE_BUSY || !screenActive || !Names) {
        return 1;
    }
    // Collects the reasons for a click, so a selection change and an activation in the same call
    // sound once.
    int click = 0;
    Names->Input(state == PROFILE_KEYBOARD);
    if (Names->selectionChanged) {
        ReadSelectedName();
        changedOptions.SelectedPlayer();
        click = 1;
    }
    if (state == PROFILE_KEYBOARD) {
        for (ButtonBase& k : keys) {
            k.Input();
        }
    }
    // the keys may have started the game meanwhile
    if (state == PROFILE_LIST && Names->activated && !continueMode) {
        state = PROFILE_KEYBOARD;
        if (!keyboardShown) {
            changedSinceOpened = 0;
        }
        keyboardShown = 1;
        Names->ShowCursor(1, Names->selected, editLength);
        // Stays off until CloseKeyboard turns it on again; CloseKeyboard does so only from the
        // keyboard state.
        Names->selectionEnabled = 0;
        click = 1;
    }
    if (click) {
        PlayClick();
    }
    return 0;
}

// Compares the wanted buttons with the shown flags and adds or removes only on a difference, so it
// can run at every Draw. Draw returns early when busy, so code that sets PROFILE_BUSY must call
// this itself to take the buttons away.
void StartupScreen::UpdateBoneButtons() {
    const bool left = state != PROFILE_BUSY;
    const bool right =
        continueMode && state == PROFILE_LIST && Names && Names->HaveValidName(Names->selected);
    if (left && !leftButtonShown) {
        AppendButtonMargin(AddLeftBoneButton(FrontEndStrings.Get(kBackLabel), nullptr, kProfileBack),
                           boneHeight / 5, 0, 0);
        leftButtonShown = 1;
    } else if (!left && leftButtonShown) {
        RemoveButton(kProfileBack);
        leftButtonShown = 0;
    }
    if (right && !rightButtonShown) {
        AppendButtonMargin(AddRightBoneButton(FrontEndStrings.Get(kContinueLabel), nullptr, kProfileContinue),
                           boneHeight / 5, 0, 0);
        rightButtonShown = 1;
    } else if (!right && rightButtonShown) {
        RemoveButton(kProfileContinue);
        rightButtonShown = 0;
    }
}

int StartupScreen::Draw() {
    if (state == PROFILE_BUSY || !Names) {
        return 1;
    }
    Screen::Draw();
    Names->DrawText();
    for (int i = 0; i < kNameLines; ++i) {
        if (i == Names->selected) {
            Names->DrawSelectionIndicator(1, i, Names->selectedPicture);
        } else if (!Names->continueMode || Names->continuable[i]) {
            Names->DrawSelectionIndicator(0, i, Names->otherPicture);
        }
    }
    if (state == PROFILE_KEYBOARD) {
        DrawKeyboard(1, &keyboardX, &keyboardY);
        Keyboard::Draw();
    }
    UpdateBoneButtons();
    return 1;
}

int StartupScreen::ButtonHandler(int id) {
    if (id == kProfileContinue || id == kProfileBack) {
        HandleButton(id, 1);
    }
    return 1;
}

int StartupScreen::HandleButton(int id, int released) {
    // Reset before KeyButtonHandler runs, so that only a back press handled during this call is
    // kept from leaving the screen as well.
    backHandled = 0;
    if (state == PROFILE_BUSY || !screenActive || questionOpen) {
        return 1;
    }
    int enter = id == kProfileEnter;
    if (released && KeyButtonHandler(id)) {
        enter = 1;
    }
    // the answer may have closed the keyboard or started the game
    if (state == PROFILE_BUSY) {
        return 1;
    }
    const bool start = id == kProfileContinue;
    const bool back = id == kProfileBack && !backHandled;
    if (start || enter) {
        // From the keyboard, continue counts only on release, while enter counts on press too.
        // CloseKeyboard has to come before StartSequence: it acts only in the keyboard state,
        // which StartSequence overwrites.
        if (state == PROFILE_KEYBOARD && ((start && released) || enter)) {
            CloseKeyboard();
            StartSequence();
        } else if (state == PROFILE_LIST && released) {
            StartSequence();
        }
        return 1;
    }
    // Back leaves only from the list; with the keyboard open this branch does nothing.
    if (back && released && state == PROFILE_LIST) {
        HideKeyboard();
        state = PROFILE_BUSY;
        UpdateBoneButtons();
        FadeTransition(new SelfVoid(this, &StartupScreen::ToMainMenu));
    }
    return 1;
}

// Leaves state alone; the callers set it themselves.
void StartupScreen::HideKeyboard() {
    keyboardShown = 0;
    if (Names) {
        Names->ShowCursor(1, Names->selected, editLength);
    }
}

int StartupScreen::CloseKeyboard() {
    if (state != PROFILE_KEYBOARD) {
        return 1;
    }
    state = PROFILE_LIST;
    HideKeyboard();
    if (Names) {
        Names->selectionEnabled = 1;
    }
    return 1;
}

int StartupScreen::PressedEnterOnKeyboard() {
    return HandleButton(kProfileEnter, 1);
}

int StartupScreen::HadNameOnEntry() {
    return Names && Names->selected >= 0 ? Names->nameOnEntry[Names->selected] : 0;
}

void StartupScreen::StartSequence() {
    HideKeyboard();
    state = PROFILE_BUSY;
    UpdateBoneButtons();
    quickPlay = 0;
    // Comes before the test of gCurrPlayer, since it is what calls SetPlayer for the chosen slot.
    SetPlayerInfo();
    // a record not in use starts a new game in the chosen slot, never in slot 0 by default
    if (gCurrPlayer && !gCurrPlayer->inUse && Names) {
        InitPlayer(Names->selected, 0);
    }
    if (continueMode) {
        FadeTransition(new SelfVoid(this, &StartupScreen::StartGame));
        GameMode::FadeStream(2, 0, 300);
        return;
    }
    // Raises 0 to 1 and leaves higher values alone, before the save starts.
    if (gGameOptions.unlockedClips < 1) {
        gGameOptions.unlockedClips = 1;
    }
    savePending = 1;
    auto* save = new SaveLoadOverlay(0);
    // If the overlay can't be created or added, the callback is called directly, so the game still
    // starts, without a save.
    if (save && AddChild(save)) {
        save->StartSaveProcess(new SelfVoid(this, &StartupScreen::SavingCallback));
    } else {
        SavingCallback();
    }
}

int StartupScreen::SetPlayerInfo() {
    if (!Names) {
        return 1;
    }
    const int sel = Names->selected;
    for (int i = 0; i < kNameLines; ++i) {
        const int valid = Names->HaveValidName(i);
        // Skips a slot that is not selected, had no name on entry and has none now.
        if (i != sel && !Names->nameOnEntry[i] && !valid) {
            continue;
        }
        Names->owner[i] = controller;
        TITLE_PlayerInfoStruct& p = gPlayerInfo[i];
        // Resets the slot chosen for a new game, a record not in use, and one whose name was valid
        // on entry but no longer is. In a new game on slot 1, a valid profile in slot 0 keeps its
        // record. The name is written after the reset.
        if ((!continueMode && i == sel) || !p.inUse || (!valid && Names->nameOnEntry[i])) {
            InitPlayer(i, 0);
        }
        if (valid) {
            CopyString(p.name, sizeof p.name, Names->text[i]);
        }
    }
    if (sel >= 0) {
        SetPlayer(sel);
    }
    changedOptions.PutInfoInCurrPlayer();
    return 1;
}

// Receives no outcome, so a failed save leads into the game just as a good one does.
int StartupScreen::SavingCallback() {
    state = PROFILE_BUSY;
    UpdateBoneButtons();
    FadeTransition(new SelfVoid(this, &StartupScreen::StartGame));
    GameMode::FadeStream(2, 0, 300);
    return 1;
}

int StartupScreen::ToMainMenu() {
    // Clearing the global here leaves the destructor a null pointer to delete.
    delete Names;
    Names = nullptr;
    list = nullptr;
    // this screen goes with the area's mode: nothing of it is touched after
    if (gArea) {
        gArea->SetGameMode(static_cast<GameMode*>(nullptr));
    }
    SetFrameGameMode(new MainMenuScreen);
    return 1;
}

int StartupScreen::StartGame() {
    GameMode::PlayStream(2, 0, VolumeMusic(), 1);
    const int sel = Names ? Names->selected : 0;
    // A missing list or a selection out of range falls back to slot 0, which keeps the array
    // access below in bounds.
    const int slot = sel >= 0 && sel < kNameLines ? sel : 0;
    startedgame = gPlayerInfo[slot].inUse ? gPlayerInfo[slot].tutorialDone : 0;
    continueGame = continueMode;
    // the area deletes this screen with its mode: from here on only globals are touched
    delete gArea;
    gArea = new Area;
    gAreaFacade = gArea;
    if (!gArea) {
        return 1;
    }
    gArea->Set(AREA_HOTEL, -1, 1);
    gCurrPlayer->gameStarted = 1;
    // The mode gets 2 only when tutorialDone is set in a record read here; a continued game with
    // it at 0 still gets 0.
    const int loaded = (continueGame && gCurrPlayer->tutorialDone) || startedgame;
    gHotelManagementMode = new HotelManagementMode(loaded ? 2 : 0);
    gArea->SetGameMode(gHotelManagementMode);
    return 1;
}
