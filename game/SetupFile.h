// game/SetupFile.h: the boot settings and the setup file (resource 11): tuning values, camera
// positions, points and the light sets the game draws with.
#pragma once
#include "engine/frame/Render.h"

constexpr int kSetupLightSets = 15;
constexpr int kSetupLightSetNameSize = 32;  // 31 characters and the terminator
constexpr int kSetupCameras = 20;
constexpr int kSetupPoints = 10;

extern GC_lights gLightSets[kSetupLightSets];  // 1 the 3D world, 2 the mode tree's 2D pass
extern char gLightSetNames[kSetupLightSets][kSetupLightSetNameSize];
extern float gSetupCameras[kSetupCameras][8];  // x, y, z, three angles, zoom, viewing distance
extern float gSetupPoints[kSetupPoints][3];

// The eleven settings; only the fade rate is read by the game, the rest by the developer tools.
extern int versionNumberMajor, versionNumberMinor, PALversionNumberMajor, PALversionNumberMinor;
extern float globalFadeTransitionRate;  // 0.1; always above 0
extern float testmodeCameraSpeed, characterOpacity, characterOpacityRate, pointerIconScale;
extern int minInstructionTime, maxInstructionTime;

// Boot values the game reads, set by InitGameSettings with the pause counter and the test-mode flag.
extern int gNoMusic;
struct DisplayOptions {
    int edgeScroll;     // the hotel and room modes pan at the screen's edges
    int levelOfDetail;  // actors choose their model by distance
};
extern DisplayOptions displayOptions;

// A command table: (word, reader) pairs ended by a null word; a null reader accepts the word alone.
struct SCRIPTCOMMAND {
    const char* word;
    int (*reader)(char** cursor);
};

// A settings table entry: its kind, its name and its variable.
enum SettingKind {
    SETTING_INT = 0,
    SETTING_FLOAT = 1,
    SETTING_BOOL = 2,  // an int written as a number, "TRUE" or "FALSE"
    SETTING_RATE = 3,  // a float that must be above 0 (a rate of 0 would stop what it drives)
};
struct SCRIPTED_SETTING {
    SettingKind kind;
    const char* name;
    void* value;
};

// The boot values above, and the calendar clock read. 1.
int InitGameSettings();

// Reads the setup file: 0 when its text cannot be loaded, else 1. A line that nothing accepts goes to
// the engine's debug log and is skipped.
int ParseSetupFile();

// After comments, runs the first entry whose word is at the cursor: 1 when it has no reader or its
// reader succeeds; 0 when no word matches, the text has ended, or the reader fails.
int ParseCommand(const SCRIPTCOMMAND* table, char** cursor);

// After comments, the first entry (tried in a circle from the one after the last match) whose name is
// the next word with "=" after it takes the value. 1 when stored; 0 when none matches or the value is
// bad (the cursor then stays where it was).
int ParseSettings(const SCRIPTED_SETTING* table, int count, char** cursor);

// The commands' readers, each 1 when the whole command was read.
int ParseActiveMode(char** cursor);
int ReadCameraPosition(char** cursor);
int ReadGameDataPoint(char** cursor);
int ReadLightSet(char** cursor);

// Tests: the chosen "ACTIVE" mode (-1 none) and a reset of every table and setting to its default.
int SetupActiveMode();
void ResetSetupFile();
