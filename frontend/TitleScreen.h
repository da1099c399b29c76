// frontend/TitleScreen.h: the title screen: its picture, the title music and the blinking prompt; A
// leads to the main menu.
#pragma once
#include "game/ui/GameMode.h"

constexpr int kTitleGroup = 207;  // + gLanguage; member 0 the background
constexpr int kTitleMusic = 514;
constexpr int kPromptPeriodMs = 1600;
constexpr int kPromptShownMs = 800;

class TitleScreen : public Screen {
public:
    TitleScreen();
    int Draw() override;   // 1
    int Input() override;  // 0
    static int ToMainMenu();

    int promptClock;  // ms
};
