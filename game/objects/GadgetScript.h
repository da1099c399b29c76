// game/objects/GadgetScript.h: a gadget's building recipe: numbered steps read on demand from the
// gadget's text (group 19) and its finished placement (group 71).
#pragma once
#include "game/base/Vector.h"

struct ObjectInfo_tag;
struct GadgetInfo_tag;

enum GadgetStepKind {
    STEP_PLACE = 0,
    STEP_TOOL = 1,
    STEP_AUTO = 2,
    STEP_SEARCH = 3,
    STEP_TOOL_USED = 4,
};

enum GadgetStepState {
    STEP_FREE = 0,
    STEP_HELD = 1,
    STEP_PLACED = 2,
};

constexpr int kStepPrerequisites = 5;
constexpr int kPartNameSize = 25;
constexpr int kShortPartNameSize = 27;

struct GadgetBuildingScriptEntry {
    unsigned short step;
    unsigned char kind;                       // GadgetStepKind
    short state;                              // GadgetStepState; 0 when read
    ObjectInfo_tag* object;                   // null when no object has the name
    short weight;                             // share of the completion percentage
    short prerequisites[kStepPrerequisites];  // 0 in the entries not given
    Vector target;
    float targetRotation[3];  // degrees about x, y and z
    unsigned char rotations;  // bit k: k * 45 degrees allowed; 0xFF all
    int camera;
    int searchable;
    int playerTool;
    ObjectInfo_tag* secondObject;  // the tool of a tool step; null when no object has the name
    int effect;
    int effectDefinition;
    int effectBitmap;
    char partName[kPartNameSize];  // for gLanguage; "" without an object or a valid name index
    char shortPartName[kShortPartNameSize];
};

struct GadgetBuildingScript {
    GadgetBuildingScriptEntry* steps;
    int count;
};

// Frees any recipe in *out, then reads g's: 1 with *out set; 0 (and *out null) when the text is not
// loaded or memory runs out. Lines that do not read are skipped.
int LoadGadgetBuildingScript(const GadgetInfo_tag* g, GadgetBuildingScript** out);
// Frees the steps and the recipe and nulls the pointer; 1.
int DisposeGadgetBuildingScript(GadgetBuildingScript** script);

// Reads one step line at *cursor into e (with e null only checks it) and moves the cursor to the next
// line either way. 1 when the line reads; 0 otherwise, and at the end of the text.
int ReadGadgetBuildingScriptEntry(GadgetBuildingScriptEntry* e, char** cursor);
