// modes/hotel/CharacterHud.h: the character panel in the upper left corner: the selected person's or
// dog's portrait with its name and a dog's need, the speech box through which characters talk to the
// player, and the goals page of the chapter.
#pragma once
#include "engine/screen/Screen.h"
#include "game/ui/GameMode.h"

class Character;

// CharacterHudFlags
constexpr unsigned kHudModal = 0x01;  // the overlay makes itself the priority mode every frame
constexpr unsigned kHudClosable =
    0x02;                              // select or a B release closes it; with kHudPause a "CONTINUE" button
constexpr unsigned kHudGoals = 0x08;   // the goals page instead of a portrait
constexpr unsigned kHudPause = 0x20;   // the game paused while it exists, the cursor on while it draws
constexpr unsigned kHudHidden = 0x40;  // draws nothing

constexpr int kHudMessageSize = 264;  // 263 characters and the terminator
constexpr int kHudNeedLevels = 10;
// the need-level dot's place on the portrait's arc, from empty to full
extern const int dotPositions[kHudNeedLevels][2];

class CharacterHudOverlay : public GameMode {
public:
    // c may be null (the goals page); helpVoice 0 plays no voice. The creator adds it as a child.
    CharacterHudOverlay(Character* c, unsigned flags, int helpVoice);
    // A pausing overlay resumes the game; the hotel forgets it when it was its panel.
    ~CharacterHudOverlay() override;

    // Shows text (cut at 263 characters) from now on for durationMs of game clock; 0 until closed. 1.
    int IssueMessage(const char* text, int durationMs);

    int Update() override;
    int Input() override;
    int Draw() override;
    int ButtonHandler(int id) override;

    // The goal flags and the need from the character's state; the portrait's pictures placed.
    void Refresh();
    void LayoutPortrait();
    void LayoutGoals();
    int DrawGoals();
    int DrawSpeechBox();

    Character* character;
    ScreenPolyData frame, face, levelDot;
    ScreenPolyData moodIcon;  // no bitmap when the dog has no need
    ScreenPolyData goalsBackground;
    ScreenPolyData goalBoxes[3];
    ScreenPolyData goalChecks[3];
    ScreenPolyData messageBox;
    int goalDone[3];
    int messageShowing;
    int shownMood;  // DogMood of the icon; 9 for an upset dog
    int needLevel;  // 0 to 9
    int messageStart;
    int messageDuration;  // ms; 0 until closed
    char messageText[kHudMessageSize];
    unsigned hudFlags;  // CharacterHudFlags; apart from the mode tree's own flags
    int helpVoice;
};
