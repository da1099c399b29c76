// frontend/PauseMenu.h: the in-game pause menu: save, options, quit to the title screen, or back to the
// game. The game stays paused while it is open.
#pragma once
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"

class SaveLoadOverlay;

// The buttons' ids.
constexpr int kPauseSave = 0;
constexpr int kPauseOptions = 2;
constexpr int kPauseBack = 3;
constexpr int kPauseQuit = 4;

class PauseMenuOverlay : public GameMode {
public:
    PauseMenuOverlay();
    ~PauseMenuOverlay() override;  // the pause taken back

    int Activate() override { return 1; }
    int Deactivate() override { return 1; }
    int Update() override;  // claims the frame; 1
    int Input() override;   // a release of plus is BACK; 1
    int Draw() override;    // the panel behind the buttons; 1
    int ButtonHandler(int id) override;

    int SaveCallback();
    int OptionsCallback(int);
    int ExitToTitleConfirm(int answer);
    int ExitToTitleSave(int answer);
    int FadeToTitleScreen();

    // set by a save from this menu that succeeded; the options as that save wrote them, so that a
    // change made after it is not lost without the question
    int saved;
    GameOptions savedOptions;
    SaveLoadOverlay* saving;  // the save running from this menu, until its callback has run

private:
    int Initializations(int pause);
    int StartSave(int (PauseMenuOverlay::*then)());
    // the fade to the title screen, with the menu hidden behind it
    int LeaveToTitle();
    bool SavedAsTheyAre() const;
};
