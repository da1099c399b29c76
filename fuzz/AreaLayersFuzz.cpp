// fuzz/AreaLayersFuzz.cpp: an area's layer group made from the input: a scenery model, the object
// placements (a level resource: the bytes after the input's first zero byte) and the environment
// text (the bytes before it), over object definitions with one modelled object. The placed actors
// must be the environment's own, each at a placement of a modelled object, and building the empty
// scenery afterwards must take every one of them away and give the heap back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_archive.h"
#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "game/areas/Area.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "tools/model/ModelWriter.h"
#include "tools/model/SampleModels.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

constexpr int kDefinitionsId = 16;
constexpr int kModelGroup = 69;
constexpr int kCollisionGroup = 70;
constexpr int kLayerGroup = 102;
constexpr int16_t kTypeEnvironmentText = 0x5F;
constexpr int kActors = 20;

const char* const kDefinitions =
    "MODELS\n{\n  \"lens\"\n}\n"
    "OBJECTS\n{\n"
    "  1 \"Lens\" 3 \"LENS\" 0, 0, 0, 0 \"\", 0, 0, 0\n"
    "  2 \"Hammer\" 93 0, 0, 0, 0 \"\", 0, 0, 0\n"
    "}\n";

struct Models {
    std::vector<uint8_t> room, gadget, collision;
};

const Models& SetUpOnce() {
    static Models models;
    static bool done = false;
    if (!done) {
        done = true;
        fuzzdisc::SetUpOnce();
        models.room = modelwriter::SampleBoxRoomModel(0);
        models.gadget = modelwriter::SampleGadgetModel(0);
        models.collision =
            modelwriter::WriteCollisionModel(modelwriter::Triangles(modelwriter::SampleGadget(0)));
        if (!InitializeActors(kActors)) {
            std::abort();
        }
    }
    return models;
}

int CountActors(const Environment* env) {
    int n = 0;
    for (const actor* a = actorList; a; a = a->next) {
        if (a->owner != env || a->type != kActorObject || !a->objectInfo || !a->objectInfo->model ||
            a->model != a->objectInfo->modelHandle || ++n > kActors) {
            __builtin_trap();
        }
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Models& models = SetUpOnce();
    const uint32_t before = theHeap->bytesInUse;
    const uint8_t* cut = size ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    const size_t textSize = cut ? size_t(cut - data) : size;
    std::vector<uint8_t> level = cut ? std::vector<uint8_t>(cut + 1, data + size) : std::vector<uint8_t>();
    std::vector<uint8_t> definitions(kDefinitions, kDefinitions + std::strlen(kDefinitions) + 1);

    rez::ArchiveWriter writer(10);
    writer.Add(kDefinitionsId, kResourceTypeText, definitions);
    writer.AddGroup(kModelGroup, {{kResourceTypeModel, models.gadget, false}});
    writer.AddGroup(kCollisionGroup, {{0x10, models.collision, false}});
    writer.AddGroup(kLayerGroup, {{kResourceTypeModel, models.room, false},
                                  {kResourceTypeLevel, level, false},
                                  {kTypeEnvironmentText, fuzzdisc::TextBytes(data, textSize), false}});
    if (!fuzzdisc::OpenArchive(writer.Build(), 200) || !fuzzdisc::LoadRange(kDefinitionsId, kDefinitionsId) ||
        !fuzzdisc::LoadGroup(kModelGroup) || !fuzzdisc::LoadGroup(kCollisionGroup) ||
        !ParseObjectDefinitions()) {
        __builtin_trap();
    }
    // a level the archive refuses leaves the group unloaded: the scenery is then built without it
    fuzzdisc::LoadGroup(kLayerGroup);
    {
        Environment* env = new Environment;
        if (!env) {
            std::abort();
        }
        env->SetAreaLayers(kLayerGroup);
        CountActors(env);
        env->SetAreaLayers(0);
        if (CountActors(env) != 0 || actorList) {
            __builtin_trap();
        }
        delete env;
    }
    ResetObjectDefinitions();
    fuzzdisc::CloseArchive();
    if (theHeap->bytesInUse != before) {
        __builtin_trap();
    }
    return 0;
}
