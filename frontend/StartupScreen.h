// frontend/StartupScreen.h: the player-profile screen: the three slots as a name list, the keyboard
// for a new game's name, the save of a new profile, and the way into the hotel.
#pragma once
#include "frontend/Keyboard.h"

enum ProfileScreenState { PROFILE_LIST = 0, PROFILE_KEYBOARD = 1, PROFILE_BUSY = 3 };

constexpr int kProfileBack = 40;
constexpr int kProfileContinue = 41;
constexpr int kProfileEnter = 42;

class StartupScreen : public Keyboard {
public:
    // 0 new game, 1 continue
    explicit StartupScreen(int continueMode);
    ~StartupScreen() override;

    int Activate() override;
    int Deactivate() override;
    int Update() override;
    int Input() override;
    int Draw() override;
    int ButtonHandler(int id) override;
    int HandleButton(int id, int released) override;  // 1
    int CloseKeyboard() override;
    int PressedEnterOnKeyboard() override;
    int HadNameOnEntry() override;

    int ToMainMenu();
    int SavingCallback();
    int StartGame();
    int SetPlayerInfo();
    int GetNamesFromPlayerInfo();

    int controller;
    int quickPlay;
    int state;
    int rightButtonShown, leftButtonShown;
    int screenActive;
    int savePending;
    int confirmedStart;
    int continueMode;
    int boneHeight;

private:
    void ReadSelectedName();
    void UpdateBoneButtons();
    void StartSequence();
    void HideKeyboard();
};

extern StartupScreen* pStartupScreen;  // the profile screen while it exists
extern DisplayNames* Names;            // its list, owned by it
