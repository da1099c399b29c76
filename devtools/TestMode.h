// devtools/TestMode.h: the developer tools' state record, whose run flag keeps the game loop going,
// its root menu table, and the world-axis overlay.
#pragma once

struct actor;

// A tool menu entry: writes its label (action 0) or reacts to next (1), previous (2) or select (3).
using MenuItem = int (*)(int action, char* text);
enum MenuAction { MENU_LABEL = 0, MENU_NEXT = 1, MENU_PREVIOUS = 2, MENU_SELECT = 3 };

// The tools' record. The fields of the particle editor and the indicators come with the particle
// tools; what takes part in play is the run flag.
struct TestOptions {
    actor* testActor;       // the character menu's test character, or the last snapped actor
    int controlPoint;       // 0 to 9
    int containerFlag;      // 1 while a coordinates menu edits the container domain
    int keepRunning;        // 1 while the game loop may go on
    MenuItem* currentMenu;  // null-terminated table
    MenuItem* parentMenu;
    int cursor;
};

extern TestOptions testOptions;
extern MenuItem RootMenu[];

// Fills testOptions with its defaults, raises the run flag and makes RootMenu the current menu. 1.
int InitTestMode();
// Clears the test actor and the run flag and turns the world axis off. 1; 0 when the axis's models
// cannot be released.
int DisposeTestMode();

// Draws the axis cross while it is on; 1 when off or drawn.
int DrawWorldAxis();
// The axis stays off until its models come with the model tools; turning it off when off is 1.
int WorldAxisTurnOff();
int WorldAxisIsOn();
