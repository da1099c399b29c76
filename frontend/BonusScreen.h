// frontend/BonusScreen.h: the bonus menu (Credits, Movie clips, BACK), the credits roll that a
// script feeds, and the movie-clip menu of the chapter movies unlocked so far.
#pragma once
#include "game/ui/GameMode.h"

class ScriptFile;

constexpr int kScrollLines = 400;
constexpr int kScrollLineBytes = 101;  // 100 characters and the terminator
constexpr int kScrollWindow = 20;
constexpr int kScrollSpacing = 25;
constexpr int kMovieClips = 11;

// The text roll: lines enter at the bottom one every 25 pixels of movement.
class ScrollDisplay : public Screen {
public:
    ScrollDisplay();
    int MoveNames();  // one pixel step while scrolling; 1

    char lines[kScrollLines][kScrollLineBytes];
    int lastLine;
    int firstShown, lastShown;
    int resetY, rollY;
    int stepCounter;
    int linesPerWindow;
    int finished, scrolling, leaving;
};

class CreditScreen : public ScrollDisplay {
public:
    explicit CreditScreen(int endOfGame);
    ~CreditScreen() override;
    int Activate() override;
    int Update() override;
    int Input() override;
    int Draw() override;
    int ButtonHandler(int id) override;

    int ScrollBegin(int n);
    // a line of the roll: '%' shown as ','; cut to 100 characters, and dropped past 400 lines
    int ScrollTextLine(const char* text);
    int ScrollEnd();  // the roll starts at the next update; a roll without lines finishes at once
    int ToBonusMenu();

    int endOfGame;
    int scriptStarted;
    int beginRequest;
    int moveTimer;
    ScriptFile* script;

private:
    void Leave();  // the music out with the end of the game, the roll stopped, the fade to the bonus menu
};
extern CreditScreen* creditScreen;  // the credits while they show

class BonusScreen : public Screen {
public:
    BonusScreen();
    int Activate() override;
    int Draw() override;
    int ButtonHandler(int id) override;
    Button* AddMenuButton(int picture, int x, int y, int id);

    static int ToCreditScreen();
    static int ToMovieScreen();
    static int ToMainMenu();

    int inputEnabled;
    int buttonCount;
    int top, step;
};

class MovieMenuScreen : public Screen {
public:
    MovieMenuScreen();
    int Draw() override;
    int ButtonHandler(int id) override;
    int ProcessItems(int kind);  // 0 the clip buttons, 1 their titles; 1
    int InitButtonIcon(int id, int icon, int locked, int x, int y, int margin);
    int LaunchMovie();
    static int ToBonusMenu();

    // item k is locked with fewer than k + 1 clips unlocked
    static int ClipLocked(int k, int unlocked) { return k >= unlocked; }

    int unlocked;
    int leftX;
    int chosenClip;
    int busy;
};
