// game/areas/Area.cpp: the areas, their environments and the switch between them.
#include "game/areas/Area.h"

#include <cstring>
#include <iterator>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_archive.h"
#include "engine/formats/DI_level.h"
#include "engine/formats/GC_model.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/text/Tokenizer.h"
#include "game/GameLoop.h"
#include "game/base/TextReaders.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "modes/rescue/LostDogMode.h"
#include "modes/rescue/PoundMode.h"
#include "modes/visit/GadgetBuildingMode.h"
#include "modes/visit/GadgetSearchingMode.h"
#include "modes/visit/RoomInteriorMode.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/os/OS.h"

// Loads, runs and draws the place the player is in, and switches between places. SetArea keeps the
// hotel's Area, gAreaFacade, alive between visits, while other areas are built on entry and
// deleted on leaving. Area::Set loads a texture group and a layer group, then hands the layer
// group to its Environment, which sorts the members into models to draw, a text with lights,
// cameras and layer settings, and objects to place as actors. A GameMode installed in the Area
// receives update, input and draw calls. Area::Exit undoes this in an order that drops users of a
// group before the group is unloaded.
Area* gArea = nullptr;
Area* gAreaFacade = nullptr;
void* envResource = nullptr;
int envResourceSize = 0;

namespace {

constexpr int kTypeEnvironmentText = 95;
constexpr int kTypeSkipped = 100;
constexpr int kCloseUpExtraGroup = 138;

struct AreaGroups {
    int layers, textures, mode;
};

// The one place that ties an area number to its groups and mode. The two workshop numbers share a
// row, so Area::Set can go from one to the other without reloading. Search rooms have a layer
// group each and share texture group 151: the third one gets 152 + 2 = 154. Any other number has
// no groups and the room interior mode.
AreaGroups GroupsOf(int n) {
    switch (n) {
        case AREA_HOTEL:
            return {102, 101, AREAMODE_HOTEL};
        case AREA_ALLEY:
            return {112, 111, AREAMODE_LOST_DOG};
        case AREA_CORWINS_WORKSHOP:
        case AREA_WORKSHOP_SECOND_CAMERA:
            return {132, 131, AREAMODE_GADGET_SEARCHING};
        case AREA_POUND:
            return {134, 133, AREAMODE_POUND};
        case AREA_PETSHOP:
            return {136, 135, AREAMODE_PET_SHOP};
        case AREA_ROOM_CLOSE_UP:
            return {139, 137, AREAMODE_ROOM_INTERIOR};
        case AREA_NONE:
            return {0, 0, AREAMODE_NONE};
        default:
            if (n >= AREA_FIRST_SEARCH_ROOM && n <= AREA_LAST_SEARCH_ROOM) {
                return {152 + n - AREA_FIRST_SEARCH_ROOM, 151, AREAMODE_GADGET_SEARCHING};
            }
            return {0, 0, AREAMODE_ROOM_INTERIOR};
    }
}

// Runs step with another default heap and restores the old one whether step succeeds or not,
// passing its result on. Loads and unloads of one group must name the same heap.
template <typename Step>
int WithHeap(memHeap* heap, Step step) {
    SetDefaultHeap(heap);
    const int ok = step();
    RestoreDefaultHeap();
    return ok;
}

// a number and the "," that may follow it
int Number(char** c, float* out) {
    if (!ReadFloat(c, out)) {
        return 0;
    }
    SkipComments(c);
    if (**c == ',') {
        ++*c;
    }
    return 1;
}

// a number an int cannot hold is no integer
int Integer(char** c, int* out) {
    float f = 0;
    // The test is written as a negation so that NaN is refused too. 2147483647 is also refused,
    // because as a float it becomes 2147483648. A fraction is cut off: 3.7 gives 3.
    if (!Number(c, &f) || !(f > -2147483648.0f && f < 2147483648.0f)) {
        return 0;
    }
    *out = int(f);
    return 1;
}

int Color(char** c, unsigned char rgb[3]) {
    for (int k = 0; k < 3; ++k) {
        int v = 0;
        if (!Integer(c, &v) || v < 0 || v > 255) {
            return 0;
        }
        rgb[k] = (unsigned char)v;
    }
    return 1;
}

// Reads a number, a quoted name and, in braces, four colours, of which the first three are each
// followed by a direction. Values go into the record as they are read, but the name and the
// defined mark come after the closing brace, so a broken block does not mark its set as defined.
int ReadLightSet(Environment& env, char** c) {
    int n = 0;
    char name[sizeof Environment::LightSet::name];  // 15 characters are kept
    if (!Integer(c, &n) || n < 0 || n >= kEnvLightSets || !ReadQuotedStringD(name, sizeof name, c) ||
        !MatchWord2("{", c)) {
        return 0;
    }
    Environment::LightSet& set = env.lightSets[n];
    for (int k = 0; k < 4; ++k) {
        unsigned char rgb[3];
        if (!Color(c, rgb)) {
            return 0;
        }
        // The colour is kept twice, in opposite byte orders: 10, 20, 30 in the text becomes 30,
        // 20, 10, 255 in colors and 10, 20, 30, 255 in lights. The fourth colour is the ambient
        // one and has no direction after it.
        set.colors[k] = {rgb[2], rgb[1], rgb[0], 255};
        u8* to = k < 3 ? set.lights.color[k] : set.lights.ambient;
        to[0] = rgb[0];
        to[1] = rgb[1];
        to[2] = rgb[2];
        to[3] = 255;
        if (k < 3) {
            float d[3];
            if (!Number(c, &d[0]) || !Number(c, &d[1]) || !Number(c, &d[2])) {
                return 0;
            }
            // The direction is stored as written, without being brought to unit length, both as a
            // Vector and as the raw floats that SetLights receives.
            set.directions[k] = Vector(d[0], d[1], d[2]);
            std::memcpy(set.lights.direction[k], d, sizeof d);
        }
    }
    if (!MatchWord2("}", c)) {
        return 0;
    }
    std::memcpy(set.name, name, sizeof set.name);
    set.defined = 1;
    return 1;
}

int ReadCameraSet(Environment& env, char** c) {
    int n = 0;
    char name[sizeof Environment::CameraSet::name];
    if (!Integer(c, &n) || n < 0 || n >= kEnvCameraSets || !ReadQuotedStringD(name, sizeof name, c) ||
        !MatchWord2("{", c)) {
        return 0;
    }
    // As with a light set, the fields are filled in place and the set counts as defined only once
    // its closing brace is found.
    Environment::CameraSet& set = env.cameraSets[n];
    for (float& f : set.position) {
        if (!Number(c, &f)) {
            return 0;
        }
    }
    for (float& f : set.limits) {
        if (!Number(c, &f)) {
            return 0;
        }
    }
    if (!MatchWord2("}", c)) {
        return 0;
    }
    std::memcpy(set.name, name, sizeof set.name);
    set.defined = 1;
    return 1;
}

// KEY "=" one of the words: its position, or -1
int Choice(char** c, const char* key, const char* const* words, int count) {
    // On failure the cursor stays wherever reading stopped, so callers give up on the block
    // instead of trying another key. "ZBUFFER = NOWRITE," gives 1 and leaves the cursor after the
    // comma.
    if (!MatchWord2(key, c) || !MatchWord2("=", c)) {
        return -1;
    }
    for (int k = 0; k < count; ++k) {
        if (MatchWord2(words[k], c)) {
            SkipComments(c);
            if (**c == ',') {
                ++*c;
            }
            return k;
        }
    }
    return -1;
}

int Setting(char** c, const char* key, int* out) {
    return MatchWord2(key, c) && MatchWord2("=", c) && Integer(c, out);
}

// Each entry must give its keys in the order ORDER, ZBUFFER, LIGHTING, LIGHTSET, BLEND. An entry
// is stored once it has been read completely, so a bad one ends the block but leaves the entries
// before it in force. Light sets have to come earlier in the text than the lit layers that name
// them.
int ReadLayers(Environment& env, char** c) {
    static const char* const kZModes[] = {"ON", "NOWRITE", "OFF"};
    // Turns a word's position into the zMode that DrawLayers tests: 1 tests and writes depth, 2
    // tests without writing, 0 does neither.
    static const unsigned char kZValues[] = {1, 2, 0};
    static const char* const kSwitch[] = {"ON", "OFF"};
    static const char* const kBlends[] = {"NORMAL", "ADDITIVE", "SUBTRACTIVE", "BRIGHTEN", "DARKEN"};
    if (!MatchWord2("{", c)) {
        return 0;
    }
    for (;;) {
        if (MatchWord2("}", c)) {
            return 1;
        }
        int n = 0, order = 0, lightSet = 0;
        // Layers are numbered from 1 in the text and from 0 in the array.
        if (!Integer(c, &n) || n < 1 || n > kEnvLayers) {
            return 0;
        }
        if (!Setting(c, "ORDER", &order)) {
            return 0;
        }
        const int z = Choice(c, "ZBUFFER", kZModes, 3);
        // A failed ZBUFFER is carried on as -1, so LIGHTING is not read from a cursor that stopped
        // in the wrong place.
        const int lighting = z < 0 ? -1 : Choice(c, "LIGHTING", kSwitch, 2);
        if (lighting < 0 || !Setting(c, "LIGHTSET", &lightSet)) {
            return 0;
        }
        const int blend = Choice(c, "BLEND", kBlends, 5);
        if (blend < 0) {
            return 0;
        }
        // a lit layer names a light set of this text
        const bool lit = lighting == 0;
        if (lit && (lightSet < 0 || lightSet >= kEnvLightSets || !env.lightSets[lightSet].defined)) {
            return 0;
        }
        Environment::Layer& layer = env.layers[n - 1];
        layer.order = (unsigned char)order;
        layer.zMode = kZValues[z];
        layer.lighting = lit ? 1 : 0;
        // An unlit layer's number was not checked, and the cast keeps its low 8 bits: -1 becomes
        // 255. DrawLayers therefore tests the range again before it uses the number as an index.
        layer.lightSet = (unsigned char)lightSet;
        layer.blend = (unsigned char)blend;
    }
}

}  // namespace

int GetAreaLayerGroupRSID(int n) {
    return GroupsOf(n).layers;
}

int GetAreaTextureGroupRSID(int n) {
    return GroupsOf(n).textures;
}

int GetAreaGameMode(int n) {
    return GroupsOf(n).mode;
}

int GetAreaStartingCamera(int n) {
    return n == AREA_WORKSHOP_SECOND_CAMERA ? 1 : 0;
}

Environment::Environment() {
    SetAreaLayers(0);
}

// The actors of the area objects this environment placed go with its scenery.
static void DisposeAreaObjects(const Environment* env) {
    // The next link is read before the actor is disposed of. The owner test spares objects placed
    // by another environment, such as the hotel's, which lives on while a different area is open.
    for (actor* a = actorList; a;) {
        actor* next = a->next;
        if (a->type == kActorObject && a->owner == env) {
            DisposeActor(a);
        }
        a = next;
    }
}

// Clears everything first, so group 0 simply empties the environment. Models take slots in the
// order they are met, whatever their member number: in a group of text, model, text, model the two
// models become layers 1 and 2 of the environment text. Only the model pointer is set at that
// point, so the text may come before or after the models it describes.
int Environment::SetAreaLayers(int group) {
    DisposeAreaObjects(this);
    std::memset(static_cast<void*>(lightSets), 0, sizeof lightSets);
    std::memset(static_cast<void*>(cameraSets), 0, sizeof cameraSets);
    for (Layer& l : layers) {
        l = {nullptr, kDefaultLayerOrder, 1, 1, 0, 0, 0};
    }
    objectPlacements = 0;
    int ok = 1;
    if (group != 0) {
        const int members = NumResourcesInGroup(RSID(group));
        // All members are counted, models or not, so next cannot run past the end of layers.
        if (members > kEnvLayers) {
            OSReport("Areas: layer group %d has %d members, more than %d\n", group, members, kEnvLayers);
            ok = 0;
        }
        int next = 0;
        for (int m = 0; ok && m < members; ++m) {
            const RSID id = RSID((group << 16) + m);
            const int type = ResourceType(id);
            if (type == kResourceTypeText || type == kTypeSkipped) {
                continue;
            }
            if (type == kResourceTypeLevel) {
                ok = LoadAreaObjects(int(id));
            } else if (type == kTypeEnvironmentText) {
                char* text = nullptr;
                // The text is needed only while it is parsed, because the readers copy what they
                // keep. If it cannot be loaded, the defaults set above remain.
                if (LoadSetupFile(unsigned(id), nullptr, &text)) {
                    ParseAreaResource(text);
                    FreeManagedMemory(text, 0);
                }
            } else if (type == kResourceTypeModel || type == kResourceTypeModelAlt) {
                layers[next++].model = static_cast<GC_model_tag*>(ResourceHandle(id));
            } else {
                // only models can be drawn as scenery
                OSReport("Areas: member %d of group %d is no model (type %d), skipped\n", m, group, type);
            }
        }
    }
    UpdateDrawOrder();
    return ok;
}

// 0 means only that the opening word is missing. After it, blocks may come in any order and
// number, and the first unknown word ends the reading. Whatever was read up to there stays, and
// the result is still 1.
int Environment::ParseAreaResource(char* text) {
    char* c = text;
    if (!MatchWord2("ZarnEnv_v1.0", &c)) {
        return 0;
    }
    while (SkipComments(&c)) {
        char* before = c;
        if (MatchWord("lightset", &c)) {
            ReadLightSet(*this, &c);
        } else if (MatchWord("camera", &c)) {
            ReadCameraSet(*this, &c);
        } else if (MatchWord("layers", &c)) {
            ReadLayers(*this, &c);
        } else {
            break;
        }
        // A pass that did not move the cursor would repeat for ever, so it ends the loop.
        if (c == before) {
            break;
        }
    }
    return 1;
}

// A level without data counts as success, and entries whose object is unknown or has no model are
// passed over. 0 means an actor could not be made or positioned; those placed before it stay owned
// by this environment and go at its next SetAreaLayers.
int Environment::LoadAreaObjects(int rsid) {
    void* data = nullptr;
    if (!GetResourceHandle(RSID(rsid), &data) || !data) {
        return 1;
    }
    const DI_level_tag* level = static_cast<const DI_level_tag*>(data);
    for (int i = 0; i < level->count; ++i) {
        const DI_levelEntry_tag* entry = level->index.Get()[i].Get();
        if (!entry) {
            continue;
        }
        // The stored name may fill all 32 bytes without a terminator, hence the 33rd.
        char name[33];
        std::memcpy(name, entry->name, 32);
        name[32] = 0;
        ObjectInfo_tag* object = FindObjectInfo(name);
        if (!object || !object->model) {
            continue;
        }
        InitObjectDirect(object->model, &object->modelHandle);
        const DI_levelItem_tag* items = entry->items.Get();
        for (int k = 0; k < entry->count; ++k) {
            const DI_levelItem_tag& item = items[k];
            actor* a = nullptr;
            // The level's angles are in radians and the actor's in degrees. The middle angle
            // becomes the facing, turned round from 180: pi/2 gives 180 - 90 = 90. The other two
            // go into rotation below.
            if (!AddActor(item.x, item.y, 180.0f - item.angle[1] * kRadiansToDegrees, kActorObject, &a)) {
                return 0;
            }
            a->owner = this;
            a->rotation[0] = item.angle[0] * kRadiansToDegrees;
            a->rotation[1] = item.angle[2] * kRadiansToDegrees;
            a->position[2] = item.z;
            a->scale[0] = a->scale[1] = a->scale[2] = 1.0f;
            a->model = object->modelHandle;
            a->draw = DrawActorModel;
            a->objectInfo = object;
            // Counts within one entry, starting again at 0 for the next, and keeps only 8 bits.
            a->placementIndex = uint8_t(k);
            if (!ComputeActorXform(a)) {
                return 0;
            }
            // The collision model is moved by worldXform, so the transform has to be computed
            // first. An object that gets no collision model is still placed.
            if (AddActorCollisionModel(a, object->collision, 0)) {
                MoveCollisionModel(a->collision, a->worldXform);
            }
            ++objectPlacements;
        }
    }
    return 1;
}

// An insertion sort of slot numbers, which leaves layers itself in place because the environment
// text refers to slots. Equal orders keep their slot order: orders 5, 3, 5 give 1, 0, 2. It has to
// run again whenever an order changes.
void Environment::UpdateDrawOrder() {
    for (int i = 0; i < kEnvLayers; ++i) {
        drawOrder[i] = (unsigned char)i;
    }
    for (int i = 1; i < kEnvLayers; ++i) {
        const unsigned char index = drawOrder[i];
        int j = i;
        while (j > 0 && layers[drawOrder[j - 1]].order > layers[index].order) {
            drawOrder[j] = drawOrder[j - 1];
            --j;
        }
        drawOrder[j] = index;
    }
}

// Draws one of two passes: layers whose order is above kDefaultLayerOrder when late is set, the
// others when it is not. The render state is put to a known start here and after each drawn layer,
// so one layer's depth, culling or blend settings do not carry over to the next.
int Environment::DrawLayers(int late) {
    static const float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    RenderSetBlendMode(0);
    RenderEnableZBuffer();
    RenderEnableZWrite();
    for (int i = 0; i < kEnvLayers; ++i) {
        Layer& layer = layers[drawOrder[i]];
        const bool isLate = layer.order > kDefaultLayerOrder;
        if (isLate != (late != 0) || !layer.model || layer.hidden) {
            continue;
        }
        const uint32_t modelFlags = layer.model->flags;
        if (!(modelFlags & kModelCullBack)) {
            RenderDisableBackfaceCulling();
        }
        if (layer.zMode != 1) {
            RenderDisableZWrite();
        }
        if (layer.zMode == 0) {
            RenderDisableZBuffer();
        }
        RenderSetBlendMode(layer.blend);
        // a light set beyond the environment's records counts as not defined
        if (layer.lightSet < kEnvLightSets && lightSets[layer.lightSet].defined) {
            renderMode = 0;
            SetLights(&lightSets[layer.lightSet].lights);
        } else {
            ChangeLightSet(1);
        }
        // The scenery is already in world coordinates, so the lights get an identity transform and
        // the model gets the view transform alone.
        SetLightXform(kIdentity);
        SetXform(viewXform);
        UpdateModelTextureAnimation(layer.model);
        const int drawn = (modelFlags & kModelNormals) ? DrawModel(layer.model) : DrawUnlitModel(layer.model);
        // The state is restored before drawn is tested, so a failed draw returns with the same
        // settings as a good one.
        RenderSetBlendMode(0);
        RenderEnableZBuffer();
        RenderEnableZWrite();
        RenderEnableBackfaceCulling();
        if (!drawn) {
            return 0;
        }
    }
    return 1;
}

Area::Area()
    : layerGroup(0),
      textureGroup(0),
      environment(nullptr),
      ownsLayerGroup(0),
      ownsTextureGroup(0),
      mode(nullptr),
      areaNumber(0),
      room(nullptr),
      particleSystems{} {}

Area::~Area() {
    // Exit comes first because it still needs the environment, to dispose of the actors it placed.
    // The particles are removed separately, as Exit does not touch them.
    Exit();
    RemoveAreaParticles();
    delete environment;
    environment = nullptr;
}

// Textures go to mem2Heap and layers to mem1Heap. A group that was loaded already is used but not
// owned, so Exit will not unload it. A new Area asked for a number without groups matches at once
// with 0 and 0, and just gets an empty environment.
int Area::Set(int n, int, int) {
    const int layers = GetAreaLayerGroupRSID(n);
    const int textures = GetAreaTextureGroupRSID(n);
    // an area that holds its groups already still takes its number and its environment
    if (layers == layerGroup && textures == textureGroup) {
        areaNumber = n;
        if (!environment) {
            environment = new Environment;
        }
        return 1;
    }
    Exit();
    // each group is the area's as soon as it is loaded, so that a load failing later gives it back
    if (textures && !ResourceLoaded(RSID(textures))) {
        if (!WithHeap(&mem2Heap, [&] { return LoadResourceGroup(RSID(textures)); })) {
            return Refuse("the texture group", textures, n);
        }
        textureGroup = textures;
        ownsTextureGroup = 1;
        if (n == AREA_ROOM_CLOSE_UP &&
            !WithHeap(&mem2Heap, [] { return LoadResourceGroup(kCloseUpExtraGroup); })) {
            return Refuse("the texture group", kCloseUpExtraGroup, n);
        }
    }
    textureGroup = textures;
    if (layers && !ResourceLoaded(RSID(layers))) {
        if (!WithHeap(&mem1Heap, [&] { return LoadResourceGroup(RSID(layers)); })) {
            return Refuse("the layer group", layers, n);
        }
        layerGroup = layers;
        ownsLayerGroup = 1;
        // Fetches the models' handles while mem1Heap is the default, so that a member that cannot
        // be opened refuses the area before SetAreaLayers uses it.
        if (!WithHeap(&mem1Heap, [&] { return InitAreaEnvLayersDirect(layers); })) {
            return Refuse("the scenery of the layer group", layers, n);
        }
    }
    layerGroup = layers;
    if (!environment) {
        environment = new Environment;
        if (!environment) {
            OSReport("Areas: no memory for the environment of area %d\n", n);
            Exit();
            return 0;
        }
    }
    // Set before StartAreaParticles, which chooses its effects by this number.
    areaNumber = n;
    environment->SetAreaLayers(layers);
    StartAreaParticles();
    GameMode::PlayChannel(0, 0, 0, 0);
    return 1;
}

int Area::Refuse(const char* what, int group, int n) {
    OSReport("Areas: %s %d of area %d cannot be loaded\n", what, group, n);
    Exit();
    return 0;
}

// The mode ends and the environment lets go of its layers before the groups are unloaded, because
// the layers point at models inside them. Each unload is written before "&& ok", so one failure
// does not skip the rest. The numbers are zeroed at the end, which lets Exit run again, as it does
// when a refused area is deleted.
int Area::Exit() {
    int ok = 1;
    // the close-up's second texture group comes and goes with its first
    if (ownsTextureGroup && textureGroup == GetAreaTextureGroupRSID(AREA_ROOM_CLOSE_UP) &&
        ResourceLoaded(kCloseUpExtraGroup)) {
        ok = WithHeap(&mem2Heap, [] { return UnloadResourceGroup(kCloseUpExtraGroup); }) && ok;
    }
    RemoveRoomSpriteActors();
    SetGameMode(static_cast<GameMode*>(nullptr));
    if (environment) {
        environment->SetAreaLayers(0);
    }
    room = nullptr;
    if (ownsLayerGroup && layerGroup) {
        ok = WithHeap(&mem1Heap, [&] { return UnloadResourceGroup(RSID(layerGroup)); }) && ok;
    }
    if (ownsTextureGroup && textureGroup) {
        ok = WithHeap(&mem2Heap, [&] { return UnloadResourceGroup(RSID(textureGroup)); }) && ok;
    }
    layerGroup = textureGroup = 0;
    ownsLayerGroup = ownsTextureGroup = 0;
    return ok;
}

// Takes over m in either case: it is installed, or deleted when ending the old mode has already
// put another in place. Null just ends the current mode.
int Area::SetGameMode(GameMode* m) {
    // the mode is cleared before it ends: its destructor may install another one
    GameMode* before = mode;
    mode = nullptr;
    if (before) {
        before->Exit();
    }
    if (m) {
        if (mode) {
            delete m;
            return 1;
        }
        mode = m;
        m->Activate();
        m->active = 1;
    }
    return 1;
}

// The hotel is turned down before anything changes, so its current mode goes on. A mode without a
// case is passed on as null, which ends the current mode and installs none.
int Area::SetGameMode(AreaMode m) {
    if (m == AREAMODE_HOTEL) {
        return 0;
    }
    GameMode* built = nullptr;
    switch (m) {
        case AREAMODE_ROOM_INTERIOR: {
            auto* room = new RoomInteriorMode(0, 0);
            if (room) {
                room->AddExitButton();
            }
            built = room;
            break;
        }
        case AREAMODE_GADGET_BUILDING:
            built = new GadgetBuildingMode(gCurrPlayer ? GetGadgetInfo(gCurrPlayer->nextGadget) : nullptr);
            break;
        case AREAMODE_GADGET_SEARCHING:
            built = new GadgetSearchingMode;
            break;
        case AREAMODE_LOST_DOG:
            built = new LostDogMode;
            break;
        case AREAMODE_POUND:
            built = new PoundMode;
            break;
        default:
            // the modes not in this game yet leave the area with its scenery alone
            break;
    }
    return SetGameMode(built);
}

int Area::GameModeUpdate() {
    // Cleared even when there is no mode, so a claim from the last update does not outlive it; a
    // mode that wants priority has to set it again during UpdateR.
    GameMode::priorityMode = nullptr;
    if (!mode) {
        return 0;
    }
    mode->UpdateR();
    return 1;
}

int Area::GameModeInput() {
    if (!mode) {
        return 0;
    }
    mode->InputR();
    return 1;
}

int Area::GameModeDraw() {
    if (!mode) {
        return 0;
    }
    mode->DrawR();
    return 1;
}

// The first of the two scenery passes. What the caller draws between this and DrawLast comes after
// the ordinary layers and before those with a higher order.
int Area::Draw() {
    if (environment) {
        environment->DrawLayers(0);
    }
    return 1;
}

int Area::DrawLast() {
    if (environment) {
        environment->DrawLayers(1);
    }
    return 1;
}

// Call this after Set, whose Exit clears room and removes the room's sprite actors. The room is
// borrowed and is not deleted with the area.
int Area::SetHotelRoom(HotelRoomInfo* r) {
    room = r;
    AddRoomSpriteActors(r);
    return 1;
}

// Removes the area's earlier effects first, so a repeated call does not double them. Called from
// Set after a change of groups, it finds room null, since Exit has just cleared it. If an effect
// cannot be made, those started before it keep running.
int Area::StartAreaParticles() {
    RemoveAreaParticles();
    if (areaNumber == AREA_HOTEL) {
        ParticleSystemManagerMoveToHotel();
    } else {
        ParticleSystemManagerMoveToRoom(room);
    }
    struct Ambience {
        int definition;
        int bitmap;
    };
    static const Ambience kAlley[] = {{7, 2309}};
    static const Ambience kCloseUp[] = {{6, 2308}, {8, 2308}, {9, 2308}, {11, 2308}, {10, 2310}};
    const Ambience* effects = nullptr;
    int count = 0;
    if (areaNumber == AREA_ALLEY) {
        effects = kAlley;
        count = int(std::size(kAlley));
    } else if (areaNumber == AREA_ROOM_CLOSE_UP) {
        effects = kCloseUp;
        count = int(std::size(kCloseUp));
    }
    for (int i = 0; i < count; ++i) {
        PARTICLESYSTEMTAG* s = PredefinedParticleSystemCreate(effects[i].definition, Vector{0, 0, 0}, nullptr,
                                                              effects[i].bitmap);
        // the holder is cleared when the manager removes the effect, so the slot never dangles
        if (!s || !ParticleSystemManagerAddOrDestroy(s, &particleSystems[i])) {
            return 0;
        }
    }
    return 1;
}

void Area::RemoveAreaParticles() {
    for (PARTICLESYSTEMTAG*& s : particleSystems) {
        if (s) {
            ParticleSystemManagerRemoveSystem(s);
            s = nullptr;
        }
    }
}

// Returns 1 when the requested area was entered and 0 when the hotel was brought back in its
// place. AREA_NONE leaves gArea null with the hotel's Area still alive. No mode is chosen for a
// newly built area here.
int SetArea(int n) {
    GameMode::PlayStream(2, 0, VolumeMusic(), 0);
    GameMode::PlayStream(0, 0, 0, 0);
    GameMode::PlayStream(1, 0, 0, 0);
    // The hotel's mode is only deactivated, so it can be activated again on return, while any
    // other area is deleted and its mode ends with it.
    if (gArea && gArea == gAreaFacade) {
        if (gArea->mode) {
            gArea->mode->Deactivate();
        }
    } else {
        delete gArea;
    }
    gArea = nullptr;
    if (n == AREA_NONE) {
        return 1;
    }
    if (n != AREA_HOTEL) {
        gArea = new Area;
        if (gArea && gArea->Set(n, 1, -1)) {
            return 1;
        }
        // an area without its scenery is no place to play: the hotel comes back, as from any visit
        OSReport("Areas: area %d cannot be entered; back to the hotel\n", n);
        delete gArea;
        gArea = nullptr;
    }
    gArea = gAreaFacade;
    if (gArea && gArea->mode) {
        gArea->mode->Activate();
    }
    return n == AREA_HOTEL ? 1 : 0;
}

// On failure the previous resource and size stay. The size is the unpacked one, or 0 when the
// header cannot be read although the data was found.
int LoadAreaResource(int rsid) {
    void* data = nullptr;
    if (!GetResourceHandle(RSID(rsid), &data) || !data) {
        return 0;
    }
    resourceHeader h{};
    envResource = data;
    envResourceSize = GetResourceHeader(RSID(rsid), &h) ? int(uint32_t(h.unpackedSize)) : 0;
    return 1;
}

// Asks for the handle of every member that is neither text nor a level, and stops at the first
// that cannot be had. Group 0 has nothing to fetch and succeeds.
int InitAreaEnvLayersDirect(int group) {
    if (group == 0) {
        return 1;
    }
    const int members = NumResourcesInGroup(RSID(group));
    for (int m = 0; m < members; ++m) {
        const RSID id = RSID((group << 16) + m);
        const int type = ResourceType(id);
        void* data = nullptr;
        if (type != kResourceTypeText && type != kResourceTypeLevel && !GetResourceHandle(id, &data)) {
            return 0;
        }
    }
    return 1;
}

int DrawEnvBillboards() {
    return 1;
}
