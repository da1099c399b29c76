// frontend/PauseMenu.cpp: the pause menu's buttons, its questions and the way out to the title screen.
#include "frontend/PauseMenu.h"

#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/SaveFile.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/ui/Dialogs.h"
#include "game/ui/Fade.h"
#include "game/world/Pointer.h"
#include "scripting/ScriptFile.h"

namespace {

// Builds a column of three buttons plus a back button, pauses the game while the menu lives, and
// sends each button through ButtonHandler to a child overlay or to Exit. Saving runs in a
// SaveLoadOverlay held in saving, whose callback reads the outcome before the pointer is dropped.
// Quitting is a chain of callbacks: ExitToTitleConfirm, then, unless a save from this menu still
// matches the options, ExitToTitleSave, and at the end LeaveToTitle.
constexpr int kMenuButtonPicture = 910;
constexpr int kMenuPanel = 916;
constexpr int kMenuButtons = 3;

// FrontEndStrings entries
constexpr int kBackLabel = 1;
constexpr int kSaveLabel = 5;
constexpr int kOptionsLabel = 9;
constexpr int kQuitLabel = 23;
constexpr int kQuitQuestion = 40;
constexpr int kSaveFirstQuestion = 41;

using SelfVoid = CallbackMethod<PauseMenuOverlay, void>;
using SelfInt = CallbackMethod<PauseMenuOverlay, int>;

}  // namespace

PauseMenuOverlay::PauseMenuOverlay() : saved(0), savedOptions(), saving(nullptr) {
    Initializations(1);
}

PauseMenuOverlay::~PauseMenuOverlay() {
    PauseGame(0);
}

int PauseMenuOverlay::Initializations(int pause) {
    SetFlag(kModeUpdateFirst, 1);
    for (int id : {kMenuButtonPicture, kMenuPanel, kLeftBoneNormal, kLeftBoneHighlighted}) {
        resources.MemLoad(id);
    }
    const auto* picture = static_cast<const GC_bitmap*>(ResourceHandle(kMenuButtonPicture));
    // Without the picture both sizes are 0 and the three buttons collapse onto the centre point;
    // nothing is dereferenced.
    const int w = picture ? int(picture->width) : 0, h = picture ? int(picture->height) : 0;
    const int x = displaySafeArea.centerX - w / 2;
    // Half the height of three buttons above the centre: with h = 60 and centerY = 240 the column
    // starts at 150, its buttons at 150, 210 and 270, and ends at 330. The 3 has to follow
    // kMenuButtons.
    const int top = displaySafeArea.centerY - (3 * h) / 2;
    const struct {
        int id;
        int label;
    } column[kMenuButtons] = {
        {kPauseSave, kSaveLabel}, {kPauseOptions, kOptionsLabel}, {kPauseQuit, kQuitLabel}};
    for (int i = 0; i < kMenuButtons; ++i) {
        Button* b = AddButton(kMenuButtonPicture, kMenuButtonPicture, FrontEndStrings.Get(column[i].label),
                              nullptr, 0, 0, x, top + i * h, w, h, nullptr, column[i].id, kButtonLabelAlways);
        AppendButton(b, 0, -7);
        AppendButtonMargin(b, 32, 45, 19, 19);
    }
    AppendButtonMargin(AddLeftBoneButton(FrontEndStrings.Get(kBackLabel), nullptr, kPauseBack), 35, 35, 20,
                       20);
    if (pause) {
        PauseGame(1);
    }
    return 1;
}

int PauseMenuOverlay::Update() {
    GameMode::priorityMode = this;
    return 1;
}

int PauseMenuOverlay::Input() {
    if (ButtonReleased(kButtonPlus)) {
        ButtonHandler(kPauseBack);
    }
    return 1;
}

int PauseMenuOverlay::Draw() {
    return DrawMenuPanel();
}

int PauseMenuOverlay::ButtonHandler(int id) {
    switch (id) {
        case kPauseSave:
            StartSave(&PauseMenuOverlay::SaveCallback);
            break;
        case kPauseOptions:
            AddChild(new OptionsOverlay(
                1, 1, OptionsOverlay::CALLER_PAUSE_MENU,
                new CallbackMethod<PauseMenuOverlay, int>(this, &PauseMenuOverlay::OptionsCallback)));
            break;
        case kPauseBack:
            Exit();
            break;
        case kPauseQuit:
            AddChild(new YesNoOverlay(FrontEndStrings.Get(kQuitQuestion),
                                      new SelfInt(this, &PauseMenuOverlay::ExitToTitleConfirm), kLabelsYesNo,
                                      0));
            break;
        default:
            break;
    }
    return 1;
}

// Starts a save whose end calls then. A request made while another save runs is ignored, so saving
// keeps pointing at the overlay whose callback is still due.
int PauseMenuOverlay::StartSave(int (PauseMenuOverlay::*then)()) {
    if (saving) {
        return 1;
    }
    auto* overlay = new SaveLoadOverlay(0);
    if (!overlay || !AddChild(overlay)) {
        return 1;
    }
    // Set only once AddChild has taken the overlay, since a refused child is already deleted and
    // must not be kept.
    saving = overlay;
    overlay->StartSaveProcess(new SelfVoid(this, then));
    return 1;
}

// the save overlay still exists while it runs its requester's callback, so its outcome can be read
int PauseMenuOverlay::SaveCallback() {
    if (saving && saving->result == kSaveOk) {
        saved = 1;
        savedOptions = gGameOptions;
    }
    // Cleared after a failed save too: the overlay exits soon after this callback, and a pointer
    // left here would block the next save.
    saving = nullptr;
    return 1;
}

// Nothing to do on return: SavedAsTheyAre compares gGameOptions itself when the player quits.
int PauseMenuOverlay::OptionsCallback(int) {
    return 1;
}

bool PauseMenuOverlay::SavedAsTheyAre() const {
    // Compares the bytes with the options copied at the last good save, so an option changed and
    // then set back counts as unchanged.
    return saved && std::memcmp(&savedOptions, &gGameOptions, sizeof savedOptions) == 0;
}

int PauseMenuOverlay::ExitToTitleConfirm(int answer) {
    if (!answer) {
        return 1;
    }
    if (scriptFile && scriptFile->Playing()) {
        scriptFile->Stop();
    }
    if (SavedAsTheyAre()) {
        return LeaveToTitle();
    }
    AddChild(new YesNoOverlay(FrontEndStrings.Get(kSaveFirstQuestion),
                              new SelfInt(this, &PauseMenuOverlay::ExitToTitleSave), kLabelsYesNo, 0));
    return 1;
}

int PauseMenuOverlay::ExitToTitleSave(int answer) {
    if (!answer) {
        return LeaveToTitle();
    }
    return StartSave(&PauseMenuOverlay::FadeToTitleScreen);
}

// only a save that went through leaves: after a failed one the menu stays, so that the progress is
// not dropped behind the player's back
int PauseMenuOverlay::FadeToTitleScreen() {
    // Read before SaveCallback, which clears saving; the other way round ok would always be false.
    bool ok = saving && saving->result == kSaveOk;
    SaveCallback();
    return ok ? LeaveToTitle() : 1;
}

int PauseMenuOverlay::LeaveToTitle() {
    FadeTransition(new CallbackFunc<void>(ExitToTitleScreen));
    SetFlag(kModeHidden, 1);
    return 1;
}
