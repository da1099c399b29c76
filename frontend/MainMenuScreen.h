// frontend/MainMenuScreen.h: the main menu: New game, Continue (when a profile holds a game), Options
// and Bonus, over a frame picture each.
#pragma once
#include "game/ui/GameMode.h"

// The sound of a choice: resource 468 at the menu volume, when it is loaded. 1.
int PlayMenuClick();
// The language's picture: base + gLanguage.
int LanguagePicture(int base);
// The panel 916 stretched to 512 x 512 on the safe area's centre, behind a menu. 1.
int DrawMenuPanel();
// A menu button of the whole picture at (x, y), shifted by (2, 3) when highlighted, without label,
// with hit margins 0 above and below and side on the left and right.
GameMode::Button* AddShiftedPictureButton(GameMode* mode, int picture, int x, int y, int id, int side);

constexpr int kMenuNewGame = 0;
constexpr int kMenuOptions = 1;
constexpr int kMenuContinue = 2;
constexpr int kMenuBonus = 3;

class MainMenuScreen : public Screen {
public:
    MainMenuScreen();
    int Draw() override;
    // a choice disables further input and fades to its screen; 1
    int ButtonHandler(int id) override;

    // 1 when record k (0 to 2) has a letter among the first 31 characters of its name
    static int IsValidName(int k);
    // the picture at (x, y), shifted by (2, 3) when highlighted; hit margins 0, 30, 30
    Button* AddMenuButton(int picture, int x, int y, int id) {
        return AddShiftedPictureButton(this, picture, x, y, id, 30);
    }

    static int ToGameSlots();
    static int ToContinueGame();
    static int ToOptions();
    static int ToBonus();

    int inputEnabled;
    int continueAvailable;
    int buttonCount;
    int framePicture;
    int top;
    int step;
};
