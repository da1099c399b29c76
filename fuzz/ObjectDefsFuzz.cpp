// fuzz/ObjectDefsFuzz.cpp: any text as the object and gadget definitions, the texts after its first
// zero bytes as the gadgets' building recipes (group 19, member i the recipe of gadget i). The tables
// must stay within their bounds, a second read of the same texts must give the same tables, and what
// the reading took of the heap must come back.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "game/objects/ObjectDefs.h"

namespace {

constexpr int kRecipeGroup = 19;
constexpr size_t kMaxRecipes = kMaxGadgets + 1;

bool Terminated(const char* s, size_t size) {
    return std::memchr(s, 0, size) != nullptr;
}

// both tables, or a trap for an entry that breaks a bound
std::string Tables() {
    if (GetObjectCount() < 0 || GetObjectCount() > kMaxObjects || GetGadgetCount() < 0 ||
        GetGadgetCount() > kMaxGadgets) {
        __builtin_trap();
    }
    std::string out;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const ObjectInfo_tag* o = GetObjectInfo(i);
        if (o->index != i || !Terminated(o->name, sizeof o->name) ||
            !Terminated(o->roomName, sizeof o->roomName)) {
            __builtin_trap();
        }
        out += std::to_string(o->id) + ' ' + o->name + ' ' + std::to_string(o->model) + ' ' +
               std::to_string(o->material) + ' ' + std::to_string(o->a) + ' ' + std::to_string(o->d) + ' ' +
               o->roomName + '\n';
    }
    for (int i = 0; i < GetGadgetCount(); ++i) {
        const GadgetInfo_tag* g = GetGadgetInfo(i);
        if (g->index != i || g->effectCount < 0 || g->effectCount > kMaxGadgetEffects ||
            !Terminated(g->name, sizeof g->name) || !Terminated(g->roomName, sizeof g->roomName) ||
            !Terminated(g->objectName, sizeof g->objectName)) {
            __builtin_trap();
        }
        out +=
            std::to_string(g->number) + ' ' + g->name + ' ' + g->objectName + ' ' + std::to_string(g->goalId);
        for (int e = 0; e < g->effectCount; ++e) {
            out +=
                ' ' + std::to_string(g->effects[e].bitmap) + ' ' + std::to_string(g->effects[e].definition);
        }
        out += '\n';
    }
    return out;
}

int Parse(std::vector<uint8_t> text) {
    ResetObjectDefinitions();
    return ParseObjectDefinitionsText(reinterpret_cast<char*>(text.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    const uint32_t before = theHeap->bytesInUse;
    std::vector<std::vector<uint8_t>> texts = fuzzdisc::SplitTexts(data, size, kMaxRecipes + 1);
    fuzzdisc::OpenTextGroup(kRecipeGroup, {texts.begin() + 1, texts.end()});
    const int first = Parse(texts[0]);
    const std::string tables = Tables();
    if (Parse(texts[0]) != first || Tables() != tables) {
        __builtin_trap();
    }
    ResetObjectDefinitions();
    fuzzdisc::CloseArchive();
    if (theHeap->bytesInUse != before) {
        __builtin_trap();
    }
    return 0;
}
