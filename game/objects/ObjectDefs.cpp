// game/objects/ObjectDefs.cpp: the object and gadget definitions and their lookups.
#include "game/objects/ObjectDefs.h"

#include <cctype>
#include <cfloat>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/areas/Area.h"
#include "game/base/TextReaders.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "particles/FrameTimedParticles.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/os/OS.h"

namespace {

constexpr int RSID_OBJECT_DEFINITIONS = 16;
// A resource id holds its group in the upper 16 bits and the entry's place within the group in the
// lower 16. Entry 5 of the model list becomes (69 << 16) + 5 = 4521989.
constexpr int kModelGroup = 69;
constexpr int kCollisionGroup = 70;
constexpr int kMaterialGroup = 61;

// The lookups hand out pointers straight into these arrays, and a later parse or reset overwrites
// the entries in place. Slots at or above the count are out of reach of the lookups.
ObjectInfo_tag objectList[kMaxObjects];
int objectCount = 0;
GadgetInfo_tag gadgetList[kMaxGadgets];
int gadgetCount = 0;

// The casts to unsigned char matter, because tolower is undefined for negative values other than
// EOF.
bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) {
            return false;
        }
    }
    // The loop ends when either name ends, so this is true only when both ended together: "lamp"
    // against "lamps" compares 0 with 's' and fails.
    return *a == *b;
}

void Lower(char* s) {
    for (; *s; ++s) {
        *s = char(std::tolower((unsigned char)*s));
    }
}

// blanks and comments, then whether the next byte is c (not taken)
bool NextIs(char c, char** cursor) {
    SkipComments(cursor);
    return **cursor == c;
}

int Comma(char** cursor) {
    return MatchWord2(",", cursor);
}

// "," then an integer
int CommaInt(char** cursor, int* out) {
    return Comma(cursor) && ReadInt(cursor, out);
}

// ParseDefinitions allocates both arrays and ParseObjectDefinitionsText frees them, whatever the
// result, so the code between may return early without cleaning up.
struct NameLists {
    char** materials = nullptr;
    int materialCount = 0;
    char** models = nullptr;
    int modelCount = 0;
};

// The model or material entry of a quoted name, looked up in lower case; 0 when not listed.
int ListedResource(char** list, int count, const char* name, int group) {
    char lower[64];
    std::strncpy(lower, name, sizeof lower - 1);
    // strncpy writes no terminator when the name fills the buffer. A name is therefore compared by
    // its first 63 characters.
    lower[sizeof lower - 1] = 0;
    Lower(lower);
    int index = 0;
    // The group is never 0, so even entry 0 of a list yields a non-zero id and 0 is free to mean
    // "not listed".
    return FindListedString(lower, list, count, &index) ? (group << 16) + index : 0;
}

// The entry is built in a local and copied into the table only at the end, so a malformed one
// changes neither the table nor the count.
int ReadObjectEntry(const NameLists& lists, char** cursor) {
    if (objectCount >= kMaxObjects) {
        OSReport("Object definitions: more than %d objects\n", kMaxObjects);
        return 0;
    }
    ObjectInfo_tag o;
    std::memset(static_cast<void*>(&o), 0, sizeof o);
    int id = 0;
    if (!ReadInt(cursor, &id) || !ReadQuotedStringD(o.name, sizeof o.name, cursor) ||
        !ReadInt(cursor, &o.nameIndex)) {
        return 0;
    }
    o.id = short(id);
    char name[64];
    // Both names are optional and told apart only by order: the first quoted string is the model,
    // the second the material. A material can therefore be given only after a model name. The
    // numbers that follow are unquoted, so looking at one byte decides.
    if (NextIs('"', cursor)) {
        if (!ReadQuotedStringD(name, sizeof name, cursor)) {
            return 0;
        }
        const int model = ListedResource(lists.models, lists.modelCount, name, kModelGroup);
        // An unlisted model name is no error: model and collision stay 0 and the entry is still
        // accepted.
        if (model) {
            o.model = model;
            // The collision entry has the same index as the model in its own group: model (69 <<
            // 16) + 5 gives collision (70 << 16) + 5.
            o.collision = (kCollisionGroup << 16) + (model & 0xFFFF);
        }
        if (NextIs('"', cursor)) {
            if (!ReadQuotedStringD(name, sizeof name, cursor)) {
                return 0;
            }
            o.material = ListedResource(lists.materials, lists.materialCount, name, kMaterialGroup);
        }
    }
    int x = 0, y = 0, z = 0;
    if (!ReadInt(cursor, &o.a) || !CommaInt(cursor, &o.b) || !CommaInt(cursor, &o.c) ||
        !CommaInt(cursor, &o.d) || !ReadQuotedStringD(o.roomName, sizeof o.roomName, cursor) ||
        !CommaInt(cursor, &x) || !CommaInt(cursor, &y) || !CommaInt(cursor, &z)) {
        return 0;
    }
    // The text holds whole numbers for the position, read as integers and converted here.
    o.x = float(x);
    o.y = float(y);
    o.z = float(z);
    if (o.model) {
        InitObjectDirect(o.model, &o.modelHandle);
    }
    o.workC = o.c;
    o.workD = o.d;
    o.index = short(objectCount);
    objectList[objectCount++] = o;
    return 1;
}

// the recipe's steps with their effect flag give the gadget its frame-timed effects
int CollectEffects(GadgetInfo_tag* g) {
    GadgetBuildingScript* script = nullptr;
    if (!LoadGadgetBuildingScript(g, &script)) {
        return 1;  // a gadget without a recipe has no effects
    }
    int ok = 1;
    for (int i = 0; i < script->count && ok; ++i) {
        const GadgetBuildingScriptEntry& step = script->steps[i];
        if (!step.effect) {
            continue;
        }
        // The limit is tested before the slot is taken, so the eighth effect still fits and a
        // ninth is reported and fails the parse. The break leads to the disposal below, so the
        // script is released on this path too.
        if (g->effectCount >= kMaxGadgetEffects) {
            OSReport("Object definitions: gadget '%s' has more than %d steps with effects\n", g->name,
                     kMaxGadgetEffects);
            ok = 0;
            break;
        }
        // Effects are packed without gaps: if steps 0, 3 and 5 carry the flag, they fill slots 0,
        // 1 and 2.
        GadgetEffect& e = g->effects[g->effectCount++];
        e.offset = step.target;
        e.bitmap = step.effectBitmap;
        e.definition = step.effectDefinition;
    }
    DisposeGadgetBuildingScript(&script);
    return ok;
}

// Unlike an object, a gadget is read directly into its table slot. The count goes up only after
// all its fields are read, so a half-read gadget stays hidden from the lookups, and the next read
// clears the slot.
int ReadGadgetEntry(char** cursor) {
    if (gadgetCount >= kMaxGadgets) {
        OSReport("Object definitions: more than %d gadgets\n", kMaxGadgets);
        return 0;
    }
    GadgetInfo_tag& g = gadgetList[gadgetCount];
    std::memset(static_cast<void*>(&g), 0, sizeof g);
    int chapter = 0, goal = 0;
    if (!ReadInt(cursor, &g.number) || !ReadQuotedStringD(g.name, sizeof g.name, cursor) ||
        !ReadQuotedStringD(g.roomName, sizeof g.roomName, cursor) ||
        !ReadQuotedStringD(g.objectName, sizeof g.objectName, cursor) || !ReadInt(cursor, &chapter) ||
        !ReadInt(cursor, &goal)) {
        return 0;
    }
    for (float& f : g.completionCamera) {
        // The comma before each of the eight values is optional, the first included. NextIs only
        // looks, so the cursor is moved past it by hand.
        if (NextIs(',', cursor)) {
            ++*cursor;
        }
        if (!ReadFloat(cursor, &f)) {
            return 0;
        }
    }
    // Chapters and goals count from 1 in the text, three goals to a chapter. Chapter 1, goal 1
    // gives 0; chapter 2, goal 3 gives 3 * 1 + 2 = 5.
    g.goalId = 3 * (chapter - 1) + (goal - 1);
    g.index = gadgetCount;
    ++gadgetCount;
    // Gadget 0 is the placeholder, and its recipe is never asked for. The gadget is already
    // counted here, so it stays in the table even when its effects overrun and the parse answers
    // 0.
    return g.index == 0 || CollectEffects(&g);
}

// "{" entries "}"
template <typename Entry>
int ReadSection(char** cursor, Entry entry) {
    if (!MatchWord2("{", cursor)) {
        return 0;
    }
    // NextIs has skipped blanks and comments, so the cursor stands on the first byte of an entry,
    // the closing brace or the end of the text. The test for 0 makes a missing brace a failure
    // instead of starting another entry. An empty section is accepted.
    while (!NextIs('}', cursor)) {
        if (**cursor == 0 || !entry(cursor)) {
            return 0;
        }
    }
    ++*cursor;
    return 1;
}

// Two passes over the text: the first only counts the names, so the pointer arrays can be
// allocated at their size, and the second reads all the sections. OBJECTS needs the lists already
// filled, since names become ids while each entry is read.
int ParseDefinitions(char* text, NameLists& lists) {
    // the name lists stand first: count them, then read everything; a list that cannot be counted
    // stays where it is, and the read below fails on it
    char* cursor = text;
    for (;;) {
        int n = 0;
        SkipComments(&cursor);
        if (std::strncmp(cursor, "MATERIALS", 9) == 0) {
            if (!CountStringList("MATERIALS", &cursor, &n)) {
                break;
            }
            lists.materialCount = n;
        } else if (std::strncmp(cursor, "MODELS", 6) == 0) {
            if (!CountStringList("MODELS", &cursor, &n)) {
                break;
            }
            lists.modelCount = n;
        } else {
            // The first word that is neither list ends the counting, so a list placed after
            // OBJECTS or GADGETS is not counted.
            break;
        }
    }
    // At least one slot is allocated, so a text without a list never asks for a block of size 0.
    const int materialSlots = lists.materialCount > 0 ? lists.materialCount : 1;
    const int modelSlots = lists.modelCount > 0 ? lists.modelCount : 1;
    if (!AllocateMemory(reinterpret_cast<void**>(&lists.materials), int(sizeof(char*)) * materialSlots) ||
        !AllocateMemory(reinterpret_cast<void**>(&lists.models), int(sizeof(char*)) * modelSlots)) {
        return 0;
    }
    // The counted sizes live on in the slot constants, which cap the reading; the counts start
    // again at 0 for ReadStringList to fill.
    lists.materialCount = lists.modelCount = 0;
    cursor = text;
    while (SkipComments(&cursor)) {
        if (std::strncmp(cursor, "MATERIALS", 9) == 0) {
            if (!ReadStringList("MATERIALS", &cursor, lists.materials, &lists.materialCount, materialSlots)) {
                return 0;
            }
        } else if (std::strncmp(cursor, "MODELS", 6) == 0) {
            if (!ReadStringList("MODELS", &cursor, lists.models, &lists.modelCount, modelSlots)) {
                return 0;
            }
        } else if (MatchWord("OBJECTS", &cursor)) {
            // Each OBJECTS section starts the table over, so reading the definitions again
            // replaces the old ones instead of adding to them. GADGETS does the same.
            objectCount = 0;
            if (!ReadSection(&cursor, [&](char** c) { return ReadObjectEntry(lists, c); })) {
                return 0;
            }
        } else if (MatchWord("GADGETS", &cursor)) {
            gadgetCount = 0;
            if (!ReadSection(&cursor, ReadGadgetEntry)) {
                return 0;
            }
        } else {
            // An unknown word fails the whole text; it is not skipped.
            return 0;
        }
    }
    return 1;
}

}  // namespace

GC_bitmap* ObjectInfo_tag::MaterialHandle() const {
    return material ? static_cast<GC_bitmap*>(ResourceHandle(RSID(material))) : nullptr;
}

int ParseObjectDefinitions() {
    char* text = nullptr;
    if (!LoadSetupFile(RSID_OBJECT_DEFINITIONS, "../../Data/Common/Text/ObjectDefs.txt", &text)) {
        return 0;
    }
    const int ok = ParseObjectDefinitionsText(text);
    // The text can go at once, because the entries keep their names in arrays of their own.
    FreeManagedMemory(text, 0);
    return ok;
}

int ParseObjectDefinitionsText(char* text) {
    NameLists lists;
    const int ok = ParseDefinitions(text, lists);
    if (lists.materials) {
        FreeManagedMemory(lists.materials, 0);
    }
    if (lists.models) {
        FreeManagedMemory(lists.models, 0);
    }
    return ok;
}

ObjectInfo_tag* FindObjectInfo(const char* name) {
    // The test of name inside the condition makes a null name end the search before the first
    // comparison. Of two entries with the same name, the lower index is found.
    for (int i = 0; name && i < objectCount; ++i) {
        if (SameName(objectList[i].name, name)) {
            return &objectList[i];
        }
    }
    return nullptr;
}

ObjectInfo_tag* GetObjectInfo(int i) {
    return i >= 0 && i < objectCount ? &objectList[i] : nullptr;
}

int GetObjectCount() {
    return objectCount;
}

GadgetInfo_tag* FindGadgetInfo(const char* name) {
    for (int i = 0; name && i < gadgetCount; ++i) {
        if (SameName(gadgetList[i].name, name)) {
            return &gadgetList[i];
        }
    }
    return nullptr;
}

GadgetInfo_tag* GetGadgetInfo(int i) {
    return i >= 0 && i < gadgetCount ? &gadgetList[i] : nullptr;
}

int GetGadgetCount() {
    return gadgetCount;
}

// Comparing addresses one by one gives a defined answer for a pointer from outside the table,
// which subtracting the table's start would not.
int GetGadgetIndex(const GadgetInfo_tag* g) {
    for (int i = 0; i < gadgetCount; ++i) {
        if (g == &gadgetList[i]) {
            return i;
        }
    }
    return -1;
}

GadgetInfo_tag* GetNextGadget(const GadgetInfo_tag* g) {
    if (g) {
        const int index = GetGadgetIndex(g);
        // With nextGadget 4, gadget 3 leads to gadget 4, and gadget 4 wraps to gadget 1. The same
        // wrap happens after the table's last gadget and without a current player.
        if (gCurrPlayer && index < gCurrPlayer->nextGadget && GetGadgetInfo(index + 1)) {
            return GetGadgetInfo(index + 1);
        }
    }
    return GetGadgetInfo(1);
}

const char* GetGadgetDesc(const GadgetInfo_tag* g) {
    if (!g || g->index < 1) {
        return "";
    }
    // The name table has no entry for the placeholder, so gadget 1 reads entry 0.
    const char* name = gadgetNames.Entry(gLanguage, g->index - 1);
    return name ? name : "";
}

constexpr int kGadgetSparksBitmap = 2307;

int BreakGadget(int i) {
    GadgetInfo_tag* g = GetGadgetInfo(i);
    if (!g) {
        return 0;
    }
    // The flag is set before the area is checked, so a gadget also counts as broken when no sparks
    // can be shown.
    g->broken = 1;
    OSReport("Gadgets: '%s' breaks\n", g->name);
    if (!gArea || gArea->GetAreaNum() != AREA_HOTEL) {
        return 1;
    }
    PARTICLESYSTEMTAG* sparks = PredefinedParticleSystemCreate(
        kGadgetSparksDefinition, Vector(g->x, g->y, g->z), nullptr, kGadgetSparksBitmap);
    return sparks ? ParticleSystemManagerAddOrDestroy(sparks) : 0;
}

int StartParticlesForGadget(actor* a) {
    const GadgetInfo_tag* g = a ? GetGadgetInfo(a->gadgetIndex) : nullptr;
    if (!g) {
        return 1;
    }
    // The result of each creation is not looked at: an effect that fails to start does not keep
    // the others from starting.
    for (int i = 0; i < g->effectCount && i < kMaxGadgetEffects; ++i) {
        const GadgetEffect& e = g->effects[i];
        const float offset[3] = {e.offset.x, e.offset.y, e.offset.z};
        ParticleFX2SystemCreate(e.definition, nullptr, a, offset, e.bitmap);
    }
    return 1;
}

GadgetInfo_tag* GetGadgetSelect() {
    constexpr float kRadius = 60.0f;
    constexpr float kAbove = 15.0f;
    GadgetInfo_tag* hit = nullptr;
    float best = FLT_MAX;
    for (actor* a = actorList; a; a = a->next) {
        // a gadget not built yet stands hidden and has no place of its own yet: nothing to point at
        GadgetInfo_tag* g = a->gadgetIndex >= 0 && a->visible ? GetGadgetInfo(a->gadgetIndex) : nullptr;
        if (!g) {
            continue;
        }
        const float centre[3] = {g->x, g->y, g->z + kAbove};
        float t = 0.0f;
        // The collision test takes the squared radius, 3600. Since best starts at FLT_MAX, the
        // first hit is taken, and later ones replace it only when strictly nearer.
        if (RaySphereCollision(ptr.rayStart, ptr.rayDirection, centre, kRadius * kRadius, &t) && t < best) {
            best = t;
            hit = g;
        }
    }
    return hit;
}

int AddRoomSpriteActors(HotelRoomInfo*) {
    return 1;
}

int RemoveRoomSpriteActors() {
    return 1;
}

// Pointers handed out earlier still point into the tables but see zeroed entries from here on.
void ResetObjectDefinitions() {
    std::memset(static_cast<void*>(objectList), 0, sizeof objectList);
    std::memset(static_cast<void*>(gadgetList), 0, sizeof gadgetList);
    objectCount = 0;
    gadgetCount = 0;
}
