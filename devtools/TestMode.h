// devtools/TestMode.h: the developer tools' state record, whose run flag keeps the game loop going,
// the menu entries' contract, the root menu table and the world-axis overlay.
#pragma once
#include "engine/formats/DI_particleDefinition.h"

struct actor;
class GameMode;

// A tool menu entry: writes its label (action 0) or reacts to next (1), previous (2) or select (3).
using MenuItem = int (*)(int action, char* text);
enum MenuAction { MENU_LABEL = 0, MENU_NEXT = 1, MENU_PREVIOUS = 2, MENU_SELECT = 3 };

constexpr int kMenuLabelSize = 256;  // the room every label is written into
constexpr int kParticleControlPoints = 10;
constexpr int kMaxLoadedParticleGroups = 64;

// the test particle definitions and their pictures
constexpr int RSID_TEST_PARTICLE_DEFINITIONS = 2318;
constexpr int RSID_TEST_PARTICLE_BITMAPS = 2319;
// the world axis's models: members 0 to 4 of the second group are axis, black axis, X, Y and Z
constexpr int RSID_WORLD_AXIS_FIRST = 2324;
constexpr int RSID_WORLD_AXIS_MODELS = 2325;

// The tools' record.
struct TestOptions {
    actor* testActor;  // the character menu's test character
    int unused[5];
    ParticleSystemDefinition definition;  // the one the particle menus edit and the test system runs
    int testDefinitionCount;              // members of group 2318
    int testDefinition;                   // the chosen one
    int testBitmapCount;                  // members of group 2319
    int testBitmap;
    int loadedGroupCount;                        // random-bitmap groups starting a test system loaded
    int loadedGroups[kMaxLoadedParticleGroups];  // nothing reads them
    int controlPoint;                            // 0 to 9, the one the control-point menu edits
    int containerFlag;                           // 1 while a coordinates menu edits the container domain
    int controlPointPresent[kParticleControlPoints];
    actor* controlPointActor[kParticleControlPoints];
    int containerPresent;
    actor* containerActor;
    int generatorPresent;
    actor* generatorActor;
    int keepRunning;        // 1 while the game loop may go on
    MenuItem* currentMenu;  // null-terminated table
    MenuItem* parentMenu;
    int cursor;
    // the actor SNAP ACTOR last snapped to; kept apart from the test character, which the character
    // menu disposes, so that snapping never hands it a live character's actor
    actor* snappedActor;
};

extern TestOptions testOptions;
extern MenuItem RootMenu[];
// the tool overlay mode; nothing creates it
extern GameMode* gTestModeOverlay;

// The label as it stands, when there is room to write it. 1.
int MenuLabel(char* text, const char* label);
// An entry that writes its label and on select enters menu from parent. 1.
int SubmenuEntry(int action, char* text, const char* label, MenuItem* menu, MenuItem* parent);
// +1 for next, -1 for previous, 0 for any other action.
int StepOf(int action);
// index + step wrapped into 0 to count - 1, from either side; index unchanged when count is 0 or less.
int Wrap(int index, int step, int count);
// Next (+1) or previous (-1) moves *value within 0 to count - 1. 1 when it moved.
int StepChoice(int* value, int action, int count);
// 1 when a is one of the live actors of actorList.
int IsLiveActor(const actor* a);
// Current menu = menu, parent = the table that holds the entering entry, cursor 0. 1.
int EnterMenu(MenuItem* menu, MenuItem* parent);

// Fills testOptions with its defaults (the definition under edit: one particle, the first picture of
// group 2319, alpha 160, size 10, life minimum 3), raises the run flag and makes RootMenu the current
// menu. 1.
int InitTestMode();
// Clears the test actor and the run flag, lets the pathfinding editor's test character go and turns the
// world axis off. 1; 0 when the axis's models cannot be released.
int DisposeTestMode();

// Draws the axis cross in front of the camera, turned with it, while it is on. 1 when off or drawn;
// 0 when a model fails to draw.
int DrawWorldAxis();
// Loads range 2324 to 2325 and takes the five models; 0 (and off) when a load or a model fails, 1
// when on or already on.
int WorldAxisTurnOn();
// Drops the models and releases the range; turning it off when off is 1; 0 when the release fails.
int WorldAxisTurnOff();
int WorldAxisIsOn();
float WorldAxisScale();
