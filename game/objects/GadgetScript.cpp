// game/objects/GadgetScript.cpp: the gadget recipes and their reader.
#include "game/objects/GadgetScript.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_level.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/text/Tokenizer.h"
#include "game/base/TextReaders.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"

namespace {

// Turns a gadget's recipe text into an array of building steps and fills in where each part
// belongs. Loading walks the text twice with the same line reader, first to count the steps that
// read and then to fill an array of that size. The gadget's finished placement is then matched to
// the steps by object. The recipe is owned by the caller, who frees it through the dispose
// function.
constexpr int kRecipeGroup = 19;
constexpr int kPlacementGroup = 71;
constexpr int kLineSize = 512;  // a step line longer than this does not read
constexpr float kDegrees = 57.29578f;

// The position of a word here is stored as the step's kind, so the order must stay that of
// GadgetStepKind.
const char* const kKindNames[] = {"PLACE", "TOOL", "AUTO", "SEARCH", "TOOL_USED"};

// the next line of the text into a buffer of its own, so that a line that fails never takes words
// from the next; the cursor goes past the line
int TakeLine(char** cursor, char* line) {
    char* at = *cursor;
    int n = 0;
    while (at[n] && at[n] != '\n' && at[n] != '\r') {
        ++n;
    }
    // One byte is kept for the terminator, so 511 characters fit and 512 do not. A line that is
    // too long is still stepped over below, which keeps the caller's loop moving.
    const int fits = n < kLineSize;
    if (fits) {
        std::memcpy(line, at, size_t(n));
        line[n] = 0;
    }
    at += n;
    // A run of line ends is taken at once, which covers CR LF pairs and empty lines.
    while (*at == '\n' || *at == '\r') {
        ++at;
    }
    *cursor = at;
    return fits;
}

// a list of integers separated by ","; each goes to visit
template <typename Visit>
int ReadIntList(char** cursor, Visit visit) {
    for (;;) {
        int v = 0;
        // At least one integer is needed, and another after each comma, so a list ending in ","
        // fails. Without a comma the list ends and the cursor stays there for the next field.
        if (!ReadInt(cursor, &v) || !visit(v)) {
            return 0;
        }
        SkipBlankSpace(cursor);
        if (**cursor != ',') {
            return 1;
        }
        ++*cursor;
    }
}

ObjectInfo_tag* NamedObject(char** cursor, int* ok) {
    char name[32];
    *ok = ReadQuotedStringD(name, sizeof name, cursor);
    // An empty or unknown name gives null while ok stays 1, so the line still reads; ok is 0 just
    // when the quoted string itself fails.
    return *ok && name[0] ? FindObjectInfo(name) : nullptr;
}

void CopyPartName(char* out, int size, const LanguageStringTable& table, const ObjectInfo_tag* object) {
    out[0] = 0;
    if (!object || object->nameIndex < 0 || object->nameIndex >= kGadgetPartNames) {
        return;
    }
    const char* name = table.Entry(gLanguage, object->nameIndex);
    if (name) {
        std::strncpy(out, name, size_t(size - 1));
        // strncpy leaves no terminator when the name fills the buffer, so a long name is cut at
        // size - 1 characters.
        out[size - 1] = 0;
    }
}

// Parses the fields in their fixed order into locals and writes to e only once the whole line has
// read. A failed line therefore leaves e untouched, and the counting pass, with e null, applies
// the same tests as the filling pass.
int ReadStep(GadgetBuildingScriptEntry* e, char* line) {
    char* c = line;
    int step = 0;
    char kindWord[16];
    if (!ReadInt(&c, &step) || !ReadWord(kindWord, sizeof kindWord, &c)) {
        return 0;
    }
    // Upper-casing first lets "tool" or "Tool" match the table.
    for (char* k = kindWord; *k; ++k) {
        *k = char(std::toupper((unsigned char)*k));
    }
    int kind = -1;
    for (int k = 0; k < 5; ++k) {
        if (std::strcmp(kindWord, kKindNames[k]) == 0) {
            kind = k;
        }
    }
    if (kind < 0) {
        return 0;
    }
    int ok = 0;
    ObjectInfo_tag* object = NamedObject(&c, &ok);
    if (!ok) {
        return 0;
    }
    short prerequisites[kStepPrerequisites] = {};
    int given = 0;
    if (!ReadIntList(&c, [&](int v) {
            if (given < kStepPrerequisites) {
                prerequisites[given] = short(v);
            }
            ++given;  // a sixth and further are read and dropped
            return 1;
        })) {
        return 0;
    }
    int weight = 0;
    unsigned rotations = 0;
    if (!ReadInt(&c, &weight) || !ReadIntList(&c, [&](int v) {
            if (v == -1) {
                rotations = 0xFF;
                return 1;
            }
            // Only multiples of 45 from 0 to 315 pass, which keeps the bit within the eight of
            // rotations. "0,90,180" sets bits 0, 2 and 4, giving 21; 360 fails the line.
            if (v < 0 || v > 315 || v % 45 != 0) {
                return 0;
            }
            rotations |= 1u << (v / 45);
            return 1;
        })) {
        return 0;
    }
    int camera = 0, searchable = 0, playerTool = 0;
    if (!ReadInt(&c, &camera) || !ReadInt(&c, &searchable) || !ReadInt(&c, &playerTool)) {
        return 0;
    }
    ObjectInfo_tag* second = NamedObject(&c, &ok);
    int effect = 0, definition = 0, bitmap = 0;
    char* text = nullptr;
    if (!ok || !ReadInt(&c, &effect) || !ReadInt(&c, &definition) || !ReadInt(&c, &bitmap) ||
        !ScanQuotedString(&c, &text)) {
        return 0;
    }
    if (!e) {
        return 1;
    }
    // Clearing the entry also sets state to STEP_FREE and the target rotation to zero; these and
    // the target stay so unless a placement is found.
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    e->step = (unsigned short)step;
    e->kind = (unsigned char)kind;
    e->object = object;
    e->weight = short(weight);
    std::memcpy(e->prerequisites, prerequisites, sizeof prerequisites);
    e->target = Vector(0.0f, 0.0f, 0.0f);
    e->rotations = (unsigned char)rotations;
    e->camera = camera;
    e->searchable = searchable;
    e->playerTool = playerTool;
    e->secondObject = second;
    e->effect = effect;
    e->effectDefinition = definition;
    e->effectBitmap = bitmap;
    CopyPartName(e->partName, kPartNameSize, GadgetPartStrings, object);
    CopyPartName(e->shortPartName, kShortPartNameSize, GadgetPartStringsShort, object);
    return 1;
}

// Walks the "SCRIPT" blocks; each step that reads goes to steps[n] while n is below limit (with steps
// null only counted). The step count, or -1 for a "SCRIPT" without its "{".
int WalkRecipe(const char* text, GadgetBuildingScriptEntry* steps, int limit) {
    char* cursor = const_cast<char*>(text);  // the walk only reads
    char line[kLineSize];
    int n = 0;
    while (SkipComments(&cursor)) {
        if (!MatchWord("SCRIPT", &cursor)) {
            TakeLine(&cursor, line);  // words outside a block are passed over
            continue;
        }
        if (!MatchWord2("{", &cursor)) {
            // -1 differs from 0, which is a valid recipe without steps; the loader refuses only
            // the former.
            return -1;
        }
        while (SkipComments(&cursor) && *cursor != '}') {
            if (!TakeLine(&cursor, line)) {
                continue;
            }
            if (steps && n >= limit) {
                continue;
            }
            // n moves on only after a good line, so the next line reuses the slot of a failed one
            // and the array has no gaps.
            if (ReadStep(steps ? &steps[n] : nullptr, line)) {
                ++n;
            }
        }
        // Text that ends before the closing brace is accepted with the steps read so far.
        if (*cursor == '}') {
            ++cursor;
        }
    }
    return n;
}

// the finished gadget's placement gives each step that uses an object that object's placements in
// order
void PlaceTargets(const GadgetInfo_tag* g, GadgetBuildingScript* script) {
    void* data = nullptr;
    // Without placement data the steps keep their zero targets, and loading still succeeds.
    if (!GetResourceHandle(RSID((kPlacementGroup << 16) + g->index), &data) || !data) {
        return;
    }
    DI_level_tag* level = static_cast<DI_level_tag*>(data);
    for (int i = 0; i < level->count; ++i) {
        DI_levelEntry_tag* entry = level->index.Get()[i].Get();
        if (!entry) {
            continue;
        }
        // The stored name may fill all 32 bytes without a terminator, so the copy has one more.
        char name[33];
        std::memcpy(name, entry->name, 32);
        name[32] = 0;
        const ObjectInfo_tag* object = FindObjectInfo(name);
        if (!object) {
            continue;
        }
        // Counts the placements handed out for this object. If steps 2 and 5 use it, step 2 gets
        // the first and step 5 the second; steps beyond the last placement keep zero targets.
        int item = 0;
        const int items = entry->count;
        for (int s = 0; s < script->count && item < items; ++s) {
            GadgetBuildingScriptEntry& step = script->steps[s];
            if (step.object != object) {
                continue;
            }
            const DI_levelItem_tag& at = entry->items.Get()[item++];
            step.target = Vector(at.x, at.y, at.z);
            // Radians become degrees and the last two angles change places, the stored second one
            // being taken from 180: angles of 0, 0, 0 give 0, 0, 180.
            step.targetRotation[0] = at.angle[0] * kDegrees;
            step.targetRotation[1] = at.angle[2] * kDegrees;
            step.targetRotation[2] = 180.0f - at.angle[1] * kDegrees;
        }
    }
}

}  // namespace

int ReadGadgetBuildingScriptEntry(GadgetBuildingScriptEntry* e, char** cursor) {
    char line[kLineSize];
    // The end of the text and a bad line both return 0; a caller tells them apart by looking at
    // the character under the cursor.
    if (!**cursor) {
        return 0;
    }
    return TakeLine(cursor, line) && ReadStep(e, line);
}

int DisposeGadgetBuildingScript(GadgetBuildingScript** script) {
    if (*script) {
        // The steps go first because their pointer lives in the recipe. A recipe whose step
        // allocation failed has null here.
        if ((*script)->steps) {
            FreeManagedMemory((*script)->steps, 0);
        }
        FreeManagedMemory(*script, 0);
        *script = nullptr;
    }
    return 1;
}

int LoadGadgetBuildingScript(const GadgetInfo_tag* g, GadgetBuildingScript** out) {
    // The old recipe is freed before anything else, so *out must be null or a live recipe on
    // entry, and a failed load does not bring the old one back.
    DisposeGadgetBuildingScript(out);
    if (!g) {
        return 0;
    }
    char path[96];
    std::snprintf(path, sizeof path, "../../Data/Common/Text/Gadgets/%s.txt", g->name);
    char* text = nullptr;
    if (!LoadSetupFile(unsigned((kRecipeGroup << 16) + g->index), path, &text)) {
        return 0;
    }
    GadgetBuildingScript* script = nullptr;
    const int count = WalkRecipe(text, nullptr, 0);
    int ok = count >= 0 && AllocateMemory(reinterpret_cast<void**>(&script), int(sizeof *script));
    if (ok) {
        // Set before the second allocation, so that disposing after its failure finds no stray
        // pointer. A count of 0 skips that allocation and succeeds with null steps.
        script->steps = nullptr;
        script->count = 0;
        if (count > 0 && !AllocateMemory(reinterpret_cast<void**>(&script->steps),
                                         int(sizeof(GadgetBuildingScriptEntry)) * count)) {
            ok = 0;
        } else if (count > 0) {
            // the second pass fills at most what the first counted
            script->count = WalkRecipe(text, script->steps, count);
            PlaceTargets(g, script);
        }
    }
    // The text can go on success and failure alike, since the steps hold numbers, object pointers
    // and copied names, and nothing that points into it.
    FreeManagedMemory(text, 0);
    if (!ok) {
        DisposeGadgetBuildingScript(&script);
        return 0;
    }
    *out = script;
    return 1;
}
