// devtools/TestMode.cpp: the test-mode state, the root menu and the world axis.
#include "devtools/TestMode.h"

#include <algorithm>
#include <cstring>

#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/text/PrintString.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"

// Runs the developer tools' menus: each entry is a function called with an action, and the
// entering ones swap the current table in testOptions through EnterMenu. InitTestMode fills that
// shared record and opens RootMenu; DisposeTestMode lowers the run flag and drops what the tools
// hold. The camera globals are shared too, since entries move the camera and the axis cross reads
// it back. The cross has its own on flag and five models, loaded by WorldAxisTurnOn, drawn by
// DrawWorldAxis and released by WorldAxisTurnOff.
TestOptions testOptions;
GameMode* gTestModeOverlay = nullptr;

namespace {

int worldAxis = 0;
// Size of the cross at viewing distance 1; the menu changes it only while the axis is on, and it
// survives turning the axis off.
float worldAxisScale = 0.004f;
const float worldAxisScaleInc = 0.0001f;
const float worldAxisOffset = 180.0f;
GC_model_tag* worldAxisModel = nullptr;
GC_model_tag* worldAxisBlackModel = nullptr;
GC_model_tag* worldXModel = nullptr;
GC_model_tag* worldYModel = nullptr;
GC_model_tag* worldZModel = nullptr;

// The order is a rule: slot i receives member i of group RSID_WORLD_AXIS_MODELS, so reordering the
// slots would swap the models.
GC_model_tag** AxisModels[] = {&worldAxisModel, &worldAxisBlackModel, &worldXModel, &worldYModel,
                               &worldZModel};

void DropAxisModels() {
    for (GC_model_tag** m : AxisModels) {
        *m = nullptr;
    }
}

// An entry that only enters a submenu from the root menu.
int Enter(int action, char* text, const char* label, MenuItem* menu) {
    return SubmenuEntry(action, text, label, menu, RootMenu);
}

int ItemWorldAxisMenu(int action, char* text) {
    switch (action) {
        case MENU_LABEL:
            if (text) {
                PrintString(text, kMenuLabelSize, "WORLD AXIS: %s", worldAxis ? "ON" : "OFF");
            }
            return 1;
        case MENU_NEXT:
        case MENU_PREVIOUS:
            if (worldAxis) {
                // The step shrinks as the viewing distance grows: 0.0001 at distance 1, 0.00005 at
                // distance 2.
                const float step = worldAxisScaleInc / cameraViewingDistance;
                worldAxisScale += action == MENU_NEXT ? step : -step;
            }
            return 1;
        case MENU_SELECT:
            return worldAxis ? WorldAxisTurnOff() : WorldAxisTurnOn();
        default:
            return 1;
    }
}

int ItemCharacterMenu(int action, char* text) {
    if (action == MENU_SELECT) {
        // The camera takes a fixed view of the origin, where the test character is placed. The
        // result of that placing is not passed on, so the menu opens even without a character.
        cameraX = cameraY = 0.0f;
        cameraZ = 30.0f;
        cameraXangle = 110.0f;
        cameraYangle = 0.0f;
        cameraZangle = 45.0f;
        cameraZoom = 200.0f;
        cameraViewingDistance = 1.0f;
        Enter(action, text, "CHARACTERS", CharacterMenu);
        CharacterMenuUpdateTestActor();
        return 1;
    }
    return Enter(action, text, "CHARACTERS", CharacterMenu);
}

// The position in actorList of a, or -1 when it is no longer a live actor.
int ActorIndex(const actor* a) {
    // Only addresses are compared and a itself is never read, so a pointer to an actor that has
    // gone may be asked about. Null gives -1, because the walk ends before it could match.
    int i = 0;
    for (actor* p = actorList; p; p = p->next, ++i) {
        if (p == a) {
            return i;
        }
    }
    return -1;
}

// Walks i links from the head. An index past the end gives null; a negative one gives the head,
// which is null for an empty list.
actor* ActorAt(int i) {
    actor* p = actorList;
    for (; p && i > 0; p = p->next) {
        --i;
    }
    return p;
}

int ItemActorMenu(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "SNAP ACTOR");
    }
    if (action != MENU_NEXT && action != MENU_PREVIOUS && action != MENU_SELECT) {
        return 1;
    }
    // a snapped actor that has gone since counts as none
    actor*& current = testOptions.snappedActor;
    // Taken before current changes, because the previous branch needs the old position: 0 for the
    // head, -1 for none.
    const int at = ActorIndex(current);
    if (at < 0) {
        current = nullptr;
    }
    // Both directions wrap. Next from the last actor, or from none, goes to the head; previous
    // from index 0 or -1 goes to the last, index 2 of three. Select changes nothing here, so it
    // brings the camera back to the actor already chosen.
    if (action == MENU_NEXT) {
        current = current && current->next ? current->next : actorList;
    } else if (action == MENU_PREVIOUS) {
        current = at > 0 ? ActorAt(at - 1) : ActorAt(numActors - 1);
    }
    // With an empty list current is null and the camera stays where it is.
    if (current) {
        cameraX = current->worldXform[3][0];
        cameraY = current->worldXform[3][1];
        cameraZ = current->worldXform[3][2];
    }
    return 1;
}

int ItemGadget(int action, char* text) {
    return action == MENU_LABEL ? MenuLabel(text, "GADGET BUILDING") : 1;
}

int ItemModelMenu(int action, char* text) {
    if (action == MENU_SELECT) {
        StartModelTestMenu();
    }
    return Enter(action, text, "MODEL", ModelMenu);
}

int ItemControlMenu(int action, char* text) {
    return Enter(action, text, "CONTROL", ControlTestMenu);
}

int ItemLightingMenu(int action, char* text) {
    if (action == MENU_SELECT) {
        InitLightingMenu();
    }
    return Enter(action, text, "LIGHTING", LightingMenu);
}

int ItemAudioMenu(int action, char* text) {
    return Enter(action, text, "AUDIO", AudioMenu);
}

int ItemParticlesMenu(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "PARTICLES");
    }
    if (action != MENU_SELECT) {
        return 1;
    }
    // The menu is entered before the definition is loaded, so a 0 from the load leaves the user in
    // the particle menu all the same.
    EnterMenu(ParticlesMenu, RootMenu);
    testOptions.testBitmapCount = NumResourcesInGroup(RSID_TEST_PARTICLE_BITMAPS);
    return TestModeLoadParticleSystemDefinition();
}

int ItemPathfindingMenu(int action, char* text) {
    if (action == MENU_SELECT) {
        InitPathfindingMenu();
    }
    return Enter(action, text, "PATHFINDING", PathfindingMenu);
}

int ItemObjectAnimTestMenu(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "OBJECT ANIM TEST");
    }
    if (action != MENU_SELECT) {
        return 1;
    }
    actor* a = nullptr;
    if (!AddActor(0.0f, 0.0f, 0.0f, 0, &a)) {
        return 0;
    }
    a->draw = DrawActorModel;
    // The id packs the group into the high 16 bits and the member into the low ones: group 73,
    // member 3. The shift binds tighter than the or, so no brackets are needed.
    InitObjectDirect(73 << 16 | 3, &a->model);
    void* animation = nullptr;
    // Without the resource the actor stays, with objectAnimation as AddActor left it.
    if (GetResourceHandle(72 << 16, &animation)) {
        a->objectAnimation = static_cast<DI_objectAnimation_tag*>(animation);
    }
    return 1;
}

int ItemDogMoodUpdateValuesMenu(int action, char* text) {
    if (action == MENU_SELECT) {
        Enter(action, text, "Dog Mood Update Values", DogMoodMenu);
        return InitDogMoodMenu();
    }
    return Enter(action, text, "Dog Mood Update Values", DogMoodMenu);
}

int ItemExit(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "EXIT");
    }
    if (action == MENU_SELECT && gTestModeOverlay) {
        gTestModeOverlay->Exit();
    }
    return 1;
}

}  // namespace

// The null entry is the only mark of the table's end, so new entries go before it.
MenuItem RootMenu[] = {ItemWorldAxisMenu,
                       ItemCharacterMenu,
                       ItemActorMenu,
                       ItemGadget,
                       ItemModelMenu,
                       ItemControlMenu,
                       ItemLightingMenu,
                       ItemAudioMenu,
                       ItemParticlesMenu,
                       ItemPathfindingMenu,
                       ItemObjectAnimTestMenu,
                       ItemDogMoodUpdateValuesMenu,
                       ItemExit,
                       nullptr};

int MenuLabel(char* text, const char* label) {
    if (text) {
        PrintString(text, kMenuLabelSize, "%s", label);
    }
    return 1;
}

int SubmenuEntry(int action, char* text, const char* label, MenuItem* menu, MenuItem* parent) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, label);
    }
    if (action == MENU_SELECT) {
        EnterMenu(menu, parent);
    }
    return 1;
}

int StepOf(int action) {
    return action == MENU_NEXT ? 1 : action == MENU_PREVIOUS ? -1 : 0;
}

int Wrap(int index, int step, int count) {
    // The remainder takes the sign of the dividend, hence the second round: index 0, step -1,
    // count 5 gives -1, then 4. The test on count also keeps out a division by zero.
    return count > 0 ? ((index + step) % count + count) % count : index;
}

int StepChoice(int* value, int action, int count) {
    if (action != MENU_NEXT && action != MENU_PREVIOUS) {
        return 0;
    }
    const int was = *value;
    // Clamped rather than wrapped, with the lower bound applied last so that a count of 0 gives 0,
    // not -1. A value outside the range is pulled in: 7 with count 5 becomes 4 on next and counts
    // as moved.
    const int moved = action == MENU_NEXT ? was + 1 : was - 1;
    *value = std::max(0, std::min(moved, count - 1));
    return *value != was;
}

int IsLiveActor(const actor* a) {
    return a && ActorIndex(a) >= 0;
}

int EnterMenu(MenuItem* menu, MenuItem* parent) {
    testOptions.currentMenu = menu;
    testOptions.parentMenu = parent;
    // The old cursor could lie beyond the end of a shorter table.
    testOptions.cursor = 0;
    return 1;
}

int InitTestMode() {
    testOptions.unused[0] = 0;
    testOptions.unused[1] = 1;
    const float one = 1.0f;
    // Copies the bits of the float into the int slot; an assignment would store the integer 1.
    std::memcpy(&testOptions.unused[2], &one, sizeof one);
    testOptions.unused[4] = 0;
    ParticleSystemDefinition& d = testOptions.definition;
    // Fields not set below stay zero.
    std::memset(&d, 0, sizeof d);
    d.particles = 1;
    d.bitmap = RSID_TEST_PARTICLE_BITMAPS << 16;
    d.alpha = 160.0f;
    d.size = 10.0f;
    d.life[0] = 3;
    d.transformType = 0;
    d.blendMode = 0;
    testOptions.testBitmapCount = 0;
    testOptions.testDefinitionCount = 0;
    testOptions.keepRunning = 1;
    return EnterMenu(RootMenu, nullptr);
}

int DisposeTestMode() {
    DisposePathfindingMenu();
    testOptions.testActor = nullptr;
    testOptions.snappedActor = nullptr;
    // Lowered before the axis is released, so the loop is told to stop even when that release
    // fails.
    testOptions.keepRunning = 0;
    return WorldAxisTurnOff();
}

int DrawWorldAxis() {
    if (!worldAxis) {
        return 1;
    }
    // Size and sideways offset both scale with k, while the depth stays at -5. At viewing distance
    // 2 the offset is 0.9 and -0.5, half that at distance 1.
    const float k = 1.0f / cameraViewingDistance;
    const float s = worldAxisScale * k;
    ComposeCameraXform();
    // multiplied in the camera's own order; the x turn (180 - x) and the y turn (-y) undo the camera's,
    // so that each arm runs on the screen the way its world axis does
    float qz[4], qy[4], qx[4], q[4];
    createQuaternion(0.0f, 0.0f, 1.0f, cameraZangle, qz);
    createQuaternion(0.0f, 1.0f, 0.0f, -cameraYangle, qy);
    createQuaternion(1.0f, 0.0f, 0.0f, 180.0f - cameraXangle, qx);
    multiplyQuaternions(qz, qy, q);
    multiplyQuaternions(q, qx, q);
    float rotation[4][4], scale[4][4], axis[4][4];
    setQuaternionMatrix(rotation, q);
    // The negative y factor mirrors the cross, which no turn could do.
    setScaleMatrix(scale, s, -s, s);
    // turned first, then scaled and put in front of the eye
    composeAffineMatrix(scale, rotation, axis);
    axis[3][0] = 1.8f * k;
    axis[3][1] = -1.0f * k;
    axis[3][2] = -5.0f;
    SetXform(axis);
    // The black model ignores depth and the coloured one is then drawn with the depth test back
    // on. The failure path restores the z buffer too, or later drawing would go without it.
    RenderDisableZBuffer();
    if (!DrawModel(worldAxisBlackModel)) {
        RenderEnableZBuffer();
        return 0;
    }
    RenderEnableZBuffer();
    if (!DrawModel(worldAxisModel)) {
        return 0;
    }
    // the letters face the eye: turned about x first, then about z, which with the axis's own turn
    // leaves them upright in the screen's plane whatever the camera
    float letters[4][4], z[4][4];
    setXRotationMatrix(letters, 90.0f - cameraXangle);
    setZRotationMatrix(z, 180.0f - cameraZangle);
    composeAffineMatrix(z, letters, letters);
    // Arm ends in the cross's own units, before scaling: at scale 0.004 and viewing distance 1, a
    // letter sits 180 * 0.004 = 0.72 from the centre.
    const float ends[3][3] = {
        {-worldAxisOffset, 0.0f, 0.0f}, {0.0f, -worldAxisOffset, 0.0f}, {0.0f, 0.0f, worldAxisOffset}};
    GC_model_tag* models[3] = {worldXModel, worldYModel, worldZModel};
    for (int i = 0; i < 3; ++i) {
        float m[4][4];
        // Gives the letter its turn and size; its position is then overwritten with the
        // transformed arm end, as otherwise all three letters would sit at the centre.
        composeAffineMatrix(axis, letters, m);
        float at[4] = {ends[i][0], ends[i][1], ends[i][2], 1.0f};
        composePoint(at, axis);
        m[3][0] = at[0];
        m[3][1] = at[1];
        m[3][2] = at[2];
        SetXform(m);
        if (!DrawModel(models[i])) {
            return 0;
        }
    }
    return 1;
}

int WorldAxisTurnOn() {
    if (worldAxis) {
        return 1;
    }
    if (!LoadResourceRange(RSID_WORLD_AXIS_FIRST, RSID_WORLD_AXIS_MODELS)) {
        return 0;
    }
    for (int i = 0; i < 5; ++i) {
        if (!InitObjectDirect(RSID_WORLD_AXIS_MODELS << 16 | i, AxisModels[i])) {
            // One missing model undoes the whole load: the slots are cleared first, so none still
            // points into the range when it is released.
            DropAxisModels();
            DisposeResourceRange(RSID_WORLD_AXIS_FIRST, RSID_WORLD_AXIS_MODELS);
            return 0;
        }
    }
    // Raised last, so a failed load leaves the axis off and DrawWorldAxis skips it.
    worldAxis = 1;
    return 1;
}

int WorldAxisTurnOff() {
    if (!worldAxis) {
        return 1;
    }
    DropAxisModels();
    if (!DisposeResourceRange(RSID_WORLD_AXIS_FIRST, RSID_WORLD_AXIS_MODELS)) {
        return 0;
    }
    worldAxis = 0;
    return 1;
}

int WorldAxisIsOn() {
    return worldAxis;
}

// The stored scale, before DrawWorldAxis divides it by the viewing distance.
float WorldAxisScale() {
    return worldAxisScale;
}
