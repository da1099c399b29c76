// game/flow/GameFlow.h: the game flow's language, options and brightness, as far as start-up and the frame
// loop read them; the players, chapters and goals come with the game-flow work.
#pragma once

enum LanguageIndex {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH = 1,
    LANGUAGE_ITALIAN = 2,
    LANGUAGE_GERMAN = 3,
    LANGUAGE_SPANISH = 4,
};
extern LanguageIndex gLanguage;

// The options all profiles share; first in the save file (24 bytes there, written field by field).
struct GameOptions {
    int unused0;                  // 42
    int brightness;               // 0 to 100; 30
    unsigned char unused8;        // 1
    unsigned char effectsVolume;  // 0 to 100
    unsigned char musicVolume;    // 0 to 100
    unsigned char unused11[2];
    unsigned char unlockedClips;
    unsigned char unused14[10];
};
extern GameOptions gGameOptions;
extern GameOptions gBackupGameOptions;
extern int gTestVolume;  // the master volume in percent

// The volume of the interface sounds in percent: the master volume times the effects volume.
int VolumeMenu();

// The options' defaults, backed up, and the brightness applied. 1.
int InitOptions();

// Display gamma code 7 + v / 10 for v / 10 of 0 to 10, 1 below, 30 above; then one retrace. 1.
int SetBrightness(int v);
int BrightnessGammaCode(int v);
