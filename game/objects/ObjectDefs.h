// game/objects/ObjectDefs.h: the object and gadget definitions (resource 16), read once with the fixed
// resources and kept for the program, and their lookups.
#pragma once
#include "game/base/Vector.h"

struct GC_model_tag;
struct GC_bitmap;
class HotelRoomInfo;
struct actor;

constexpr int kMaxObjects = 400;
constexpr int kMaxGadgets = 15;
constexpr int kMaxGadgetEffects = 8;
constexpr int kGadgetPartNames = 93;  // entries a language of the part-name tables

// One object definition: scenery, a gadget part or a tool.
struct ObjectInfo_tag {
    char name[32];  // found without regard to case
    unsigned char found;
    short index;  // its place in the table
    short id;
    int nameIndex;  // entry of GadgetPartStrings and GadgetPartStringsShort
    int model;      // (69 << 16) + its "MODELS" entry, 0 without a model
    int collision;  // (70 << 16) + the same entry, 0 without a model
    int material;   // (61 << 16) + its "MATERIALS" entry, 0 when not listed
    GC_model_tag* modelHandle;
    int a, b, c, d;
    int workC, workD;     // start as copies of c and d
    char roomName[24];    // the room the definitions name, kept until the rooms can be asked
    HotelRoomInfo* room;  // null when no room has that name
    float x, y, z;

    // The part picture, asked of the archive each time: group 61 is loaded only by the modes that
    // draw it, so a handle taken while reading the definitions would be stale or null. Null when the
    // object has no material or the picture is not loaded.
    GC_bitmap* MaterialHandle() const;
};

// A frame-timed effect on a built gadget (a recipe step with its effect flag).
struct GadgetEffect {
    Vector offset;  // relative to the gadget's actor
    int bitmap;     // resource id
    int definition;
};

// One gadget definition.
struct GadgetInfo_tag {
    char name[32];  // found without regard to case
    char roomName[24];
    char objectName[24];  // the area object that shows the gadget in the hotel
    int index;
    int number;
    float x, y, z;  // set by the hotel from its actor
    int wear;
    int broken;
    int effectCount;
    int goalId;  // 3 * (chapter - 1) + (goal - 1)
    GadgetEffect effects[kMaxGadgetEffects];
    float completionCamera[8];  // in the layout of CameraPosition
};

// Reads resource 16 into the two tables. 1; 0 for any malformed entry, a table or a gadget's effect
// table overrun (reported), or a text that cannot be loaded. The tables then hold what was read.
int ParseObjectDefinitions();
// The same over a text read in place (the text is cut up).
int ParseObjectDefinitionsText(char* text);

ObjectInfo_tag* FindObjectInfo(const char* name);  // without regard to case; null when none
ObjectInfo_tag* GetObjectInfo(int i);              // null outside the table
int GetObjectCount();

GadgetInfo_tag* FindGadgetInfo(const char* name);
GadgetInfo_tag* GetGadgetInfo(int i);  // null outside the table
int GetGadgetCount();
int GetGadgetIndex(const GadgetInfo_tag* g);  // -1 when not in the table

// Gadget 1 for null; else the gadget after g while g's index is below the current player's next
// gadget, else gadget 1 (a g not in the table counts as index -1).
GadgetInfo_tag* GetNextGadget(const GadgetInfo_tag* g);
// The display name in gLanguage; "" for gadget 0 (the placeholder has no name) and for null.
const char* GetGadgetDesc(const GadgetInfo_tag* g);

// Sets gadget i broken; in the hotel a spark effect starts at the gadget's position. 1 outside the
// hotel; in it whether the particle manager took the sparks (refused ones are destroyed). 0 for an
// index outside the table.
int BreakGadget(int i);

// The frame-timed effects of the actor's gadget, one per entry of its effect table, on the actor at
// the entry's offset. Nothing for an actor without a gadget in the table. 1.
int StartParticlesForGadget(actor* a);

// The gadget under the pointer: of the live, visible actors with a gadget (the built ones in the
// hotel), the one whose sphere of radius 60, 15 above the gadget's position, the pointer's ray meets
// nearest (the first on a tie); null for none.
GadgetInfo_tag* GetGadgetSelect();

// Nothing to do in this game; 1.
int AddRoomSpriteActors(HotelRoomInfo* room);
int RemoveRoomSpriteActors();

// Tests: both tables empty.
void ResetObjectDefinitions();
