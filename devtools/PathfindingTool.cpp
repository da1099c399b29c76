// devtools/PathfindingTool.cpp: the pathfinding editor's menus, which edit the rooms' walkable circles
// in memory, and the debug actors that draw them.
#include <cmath>

#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/text/PrintString.h"
#include "game/GameLoop.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"

namespace {

using Circle = PathfindingSystem::Circle;

constexpr int RSID_PATHFINDING_MODELS = 2321;  // member 0 a circle, member 1 a branch
// Heights above the floor that keep overlapping shapes off the same plane, where they would
// flicker. Plain circles lie lowest, and the nodes, branches and test path are drawn above them
// all.
constexpr float kCircleLift = 2.0f;
constexpr float kNodePointLift = 2.3f;
constexpr float kImportCircleLift = 2.1f;

// The room being edited, set by PathfindingMenuSetRoom and used by most of what follows. The actor
// pointers below may outlive their actors, because the pool can take a record back, so they are
// checked before use.
HotelRoomInfo* currRoom = nullptr;
int currRoomIndex = -1;
actor* activeCircleActor = nullptr;
actor* nodePointActor = nullptr;
actor* branchActor = nullptr;
actor* pathActor = nullptr;
// the one test character of the editor, made on its first entry and kept until the tools are disposed
Human* testCharacter = nullptr;
// Both ends are relative to the room's centre, as the circles are; DrawPathActor adds the centre
// where it needs world positions.
Vector pathStart;
Vector pathEnd;

// the import menu's rooms: the editor's, and the one the new circle is taken from (null until chosen)
int currentRoomIndex = -1;
HotelRoomInfo* currentRoom = nullptr;
int importRoomIndex = -1;
HotelRoomInfo* importRoom = nullptr;
int importCircleNum = 0;
actor* importCircleActor = nullptr;

GC_model_tag* PathfindingModel(int member) {
    void* data = nullptr;
    return GetResourceHandle(RSID_PATHFINDING_MODELS << 16 | member, &data) ? static_cast<GC_model_tag*>(data)
                                                                            : nullptr;
}

// A circle actor does not hold a pointer to its circle but its index in the room's list, so adding
// or removing circles cannot leave a dangling pointer in it. The index must still match the list,
// which RebuildCircleActors sees to.
Circle* ActorCircle(const actor* a) {
    return a && currRoom ? currRoom->navigation.GetCircle(a->placementIndex) : nullptr;
}

// The liveness check has to come first: the chosen actor may have gone back to the pool, and its
// index would then mean nothing. Callers take null as no circle chosen.
Circle* ChosenCircle() {
    return IsLiveActor(activeCircleActor) ? ActorCircle(activeCircleActor) : nullptr;
}

void PlaceCircleActor(actor* a) {
    const Circle* c = ActorCircle(a);
    if (!c) {
        return;
    }
    // Circles are stored relative to the room's centre and actors stand in world positions: x 30
    // in a room centred on 200 is shown at 230.
    const Vector centre = currRoom->GetRoomCenter();
    a->position[0] = c->x + centre.x;
    a->position[1] = c->y + centre.y;
    a->position[2] = currRoom->GetFloorLevel() + kCircleLift;
    a->scale[0] = a->scale[1] = c->radius;
    a->scale[2] = 1.0f;
}

// the model of the actor drawn under light set n, the set back to 1 after it
int DrawLit(actor* a, int lightSet) {
    ChangeLightSet(lightSet);
    // The transform is computed anew before each draw because the callers move one actor to many
    // places within a frame.
    ComputeActorXform(a);
    const int drawn = DrawActorModel(a);
    ChangeLightSet(1);
    return drawn;
}

int DrawCircleActor(actor* a) {
    const Circle* c = ActorCircle(a);
    if (!c) {
        return 1;
    }
    const bool chosen = a == activeCircleActor;
    // A circle linked to itself marks an elevator; a link to another circle is a doorway. An
    // elevator therefore also counts as linked, and has to be tested for first when the light set
    // is picked below.
    const bool elevator = c->link == c;
    const bool linked = c->link != nullptr;
    // The height is set from the room on each draw before the small lift is added, so the lifts do
    // not pile up from frame to frame. They put linked circles over plain ones and the chosen one
    // over both.
    a->position[2] = currRoom->GetRoomCenter().z + kCircleLift;
    if (chosen) {
        a->position[2] += 0.1f;
    } else if (linked) {
        a->position[2] += 0.05f;
    }
    // The light set tells the circles apart: 8, 5 and 6 for a chosen elevator, doorway and plain
    // circle, and 9, 4 and 7 for the same kinds when not chosen.
    return DrawLit(a, chosen ? (elevator ? 8 : linked ? 5 : 6) : (elevator ? 9 : linked ? 4 : 7));
}

const PathfindingSystem::NavGraph* RoomGraph() {
    return currRoom ? currRoom->navigation.graph : nullptr;
}

int DrawNodePointActor(actor* a) {
    const PathfindingSystem::NavGraph* graph = RoomGraph();
    if (!graph) {
        return 1;
    }
    const Vector centre = currRoom->GetRoomCenter();
    // One actor serves for all the nodes: it is moved to each in turn and drawn there, so a large
    // graph does not use up the actor pool.
    for (int i = 0; i < graph->count; ++i) {
        const PathfindingSystem::Node& n = graph->vertices[i].payload;
        a->position[0] = n.x + centre.x;
        a->position[1] = n.y + centre.y;
        a->position[2] = centre.z + kNodePointLift;
        // doorway and elevator waypoints stand in a circle
        if (!DrawLit(a, n.circleIndex >= 0 ? 6 : 8)) {
            return 0;
        }
    }
    return 1;
}

// the branch model lies along x, one unit long about its middle: placed between a and b, stretched to
// their distance and turned a quarter from the heading that leads from a to b
int DrawSegment(actor* a, const Vector& from, const Vector& to, float height, int lightSet) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // From (0, 0) to (30, 40) the model's middle goes to (15, 20) and its length is scaled to 50.
    // The z of both ends is ignored; height decides where the segment lies.
    a->position[0] = 0.5f * (from.x + to.x);
    a->position[1] = 0.5f * (from.y + to.y);
    a->position[2] = height;
    a->scale[0] = std::sqrt(dx * dx + dy * dy);
    a->scale[1] = a->scale[2] = 1.0f;
    a->rotation[2] = HeadingToPoint(from.x, from.y, to.x, to.y) + 90.0f;
    return DrawLit(a, lightSet);
}

int DrawBranchActor(actor* a) {
    const PathfindingSystem::NavGraph* graph = RoomGraph();
    if (!graph) {
        return 1;
    }
    const Vector centre = currRoom->GetRoomCenter();
    const float height = centre.z + kNodePointLift;
    for (int i = 0; i < graph->count; ++i) {
        const PathfindingSystem::Node& from = graph->vertices[i].payload;
        for (const PathfindingSystem::NavGraph::Edge* e = graph->vertices[i].edges; e; e = e->next) {
            // An edge whose target is outside the graph is passed over, since the target indexes
            // the vertex array directly below.
            if (e->target < 0 || e->target >= graph->count) {
                continue;
            }
            const PathfindingSystem::Node& to = graph->vertices[e->target].payload;
            if (!DrawSegment(a, Vector(from.x + centre.x, from.y + centre.y, 0.0f),
                             Vector(to.x + centre.x, to.y + centre.y, 0.0f), height, 0)) {
                return 0;
            }
        }
    }
    return 1;
}

// the walk the test character would take between the test path's ends, planned anew each frame
int DrawPathActor(actor* a) {
    // With fewer than two circles PickTestPath leaves the ends as they were, possibly from another
    // room, so nothing is planned.
    if (!currRoom || !testCharacter || currRoom->navigation.GetCircleCount() < 2) {
        return 1;
    }
    const PathfindingSystem& navigation = currRoom->navigation;
    // The ends are passed by address, so a correction is made to the stored ends and carries over
    // to the next frame.
    navigation.SetValidPosition(&pathStart.x, &pathStart.y);
    navigation.SetValidPosition(&pathEnd.x, &pathEnd.y);
    const Vector centre = currRoom->GetRoomCenter();
    const Vector start(pathStart.x + centre.x, pathStart.y + centre.y, currRoom->GetFloorLevel());
    // The walker starts from a world position, while the goal is given to FindPath relative to the
    // room. The resulting path is written to the test character's own path list, which the loop
    // below reads.
    const PathfindingSystem::Walker walker{start, testCharacter->GetPath(), &testCharacter->pathFinalHeading};
    if (!currRoom->navigation.FindPath(walker, currRoom, pathEnd.x, pathEnd.y, -1.0f)) {
        return 1;
    }
    const float height = centre.z + kNodePointLift;
    Vector from = start;
    // The path's nodes are already world positions. Each segment starts where the last one ended,
    // the first at the start point, so a path of three nodes is drawn as three segments.
    for (const PathNode* n = testCharacter->GetPath()->head; n; n = n->next) {
        if (!DrawSegment(a, from, n->element, height, 8)) {
            return 0;
        }
        from = n->element;
    }
    return 1;
}

int DrawImportCircleActor(actor* a) {
    if (!importRoom) {
        return 1;
    }
    const Circle* c = importRoom->navigation.GetCircle(a->placementIndex);
    a->position[2] = importRoom->GetRoomCenter().z + kImportCircleLift;
    // A circle that already has a link is lit differently, because PathfindingMenuLinkImportCircle
    // refuses to import it.
    return DrawLit(a, c && c->link ? 8 : 5);
}

// whether a is still the editor's debug actor: a record that has gone back to the pool and been taken
// again is another actor, known by its type and drawing
bool IsDebugActor(const actor* a, int type, ActorCallback draw) {
    return IsLiveActor(a) && a->type == type && a->draw == draw;
}

// a debug actor of the editor at the origin, kept while it lives
void KeepDebugActor(actor** a, int type, int member, ActorCallback draw) {
    if (IsDebugActor(*a, type, draw)) {
        return;
    }
    *a = nullptr;
    actor* made = nullptr;
    // The caller's pointer was cleared just before, so when the pool is full it is left null and
    // not pointing at a record that now belongs to another actor.
    if (!AddActor(0.0f, 0.0f, 0.0f, type, &made)) {
        return;
    }
    made->model = PathfindingModel(member);
    made->draw = draw;
    made->scale[0] = made->scale[1] = made->scale[2] = 1.0f;
    *a = made;
}

actor* AddCircleActor(int index) {
    actor* a = nullptr;
    if (!AddActor(0.0f, 0.0f, 0.0f, kActorNavCircle, &a)) {
        return nullptr;
    }
    a->placementIndex = static_cast<uint8_t>(index);
    a->model = PathfindingModel(0);
    a->draw = DrawCircleActor;
    // Placing looks the circle up through placementIndex, so the index has to be set before this
    // call.
    PlaceCircleActor(a);
    return a;
}

// every circle actor rebuilt, the first chosen
void RebuildCircleActors() {
    // The search starts from the beginning each time, because the actor just disposed of can no
    // longer serve as the place to go on from.
    while (actor* a = FindNextActor(kActorNavCircle, nullptr)) {
        DisposeActor(a);
    }
    // Without a room the loop does not run, so the old actors are gone, none replace them, and the
    // choice below becomes null.
    for (int i = 0; currRoom && i < currRoom->navigation.GetCircleCount(); ++i) {
        AddCircleActor(i);
    }
    activeCircleActor = FindNextActor(kActorNavCircle, nullptr);
}

Vector CircleCentre(int i) {
    const Circle* c = currRoom->navigation.GetCircle(i);
    return Vector(c->x, c->y, 0.0f);
}

float DistanceSquared(const Vector& a, const Vector& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// a random start circle and a random end at least 1.0 from it; when every circle shares the start's
// centre there is no such end and the path stays a point
void PickTestPath() {
    const int count = currRoom ? currRoom->navigation.GetCircleCount() : 0;
    if (count < 2) {
        return;
    }
    pathStart = CircleCentre(GetRandomInt(0, count - 1));
    pathEnd = pathStart;
    bool apart = false;
    // Looks for at least one circle far enough from the start before drawing at random. Without
    // this check the loop below would never end in a room whose circles all lie close together.
    for (int i = 0; i < count && !apart; ++i) {
        apart = DistanceSquared(CircleCentre(i), pathStart) >= 1.0f;
    }
    // The end was set equal to the start, so a random draw is made at least once when a fitting
    // circle exists, and repeated until one is found.
    while (apart && DistanceSquared(pathEnd, pathStart) < 1.0f) {
        pathEnd = CircleCentre(GetRandomInt(0, count - 1));
    }
}

void CameraOver(const HotelRoomInfo* room) {
    cameraX = 0.5f * (room->left + room->right);
    cameraY = -300.0f;
    cameraZ = 0.5f * (room->floor + room->ceiling);
}

int CircleLabel(char* text, const char* format, const char* bare, const float* value) {
    if (!text) {
        return 1;
    }
    if (value) {
        PrintString(text, kMenuLabelSize, format, double(*value));
    } else {
        PrintString(text, kMenuLabelSize, "%s", bare);
    }
    return 1;
}

int ItemCurrentRoom(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            if (currRoom) {
                PrintString(text, kMenuLabelSize, "Room: %s", currRoom->name);
            } else {
                PrintString(text, kMenuLabelSize, "Room:");
            }
        }
        return 1;
    }
    const int count = GetHotelRoomCount();
    if (StepOf(action) && count > 0) {
        // Changing the room also moves the camera, rebuilds the circle actors and picks a new test
        // path.
        PathfindingMenuSetRoom(Wrap(currRoomIndex, StepOf(action), count));
    }
    return 1;
}

int ChooseNewCircle(const Circle* c) {
    if (!c) {
        return 0;
    }
    // The new circle is taken to be the last in the room's list, so this must be called directly
    // after AddCircle. If no actor can be had, the circle stays in the room, the old choice stands
    // and 0 is returned.
    actor* a = AddCircleActor(currRoom->navigation.GetCircleCount() - 1);
    if (a) {
        activeCircleActor = a;
    }
    return a != nullptr;
}

int ItemAddCircle(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "Add Circle");
    }
    if (action != MENU_SELECT || !currRoom) {
        return 1;
    }
    // Position 0, 0 is the room's centre, as circles are stored relative to it.
    return ChooseNewCircle(currRoom->navigation.AddCircle(0.0f, 0.0f, 50.0f));
}

int ItemCopyCircle(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "Copy Circle");
    }
    const Circle* c = ChosenCircle();
    if (action != MENU_SELECT || !c) {
        return 1;
    }
    // The copy lies exactly on the original and becomes the chosen circle, ready to be moved off.
    // The original's link is not passed on.
    return ChooseNewCircle(currRoom->navigation.AddCircle(c->x, c->y, c->radius));
}

int ItemRemoveCircle(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "Remove Circle");
    }
    if (action != MENU_SELECT || !ChosenCircle()) {
        return 1;
    }
    currRoom->navigation.RemoveCircle(activeCircleActor->placementIndex);
    // The actors know their circles by index, and a removal can shift the indices after it, so all
    // of them are made again. The choice goes to the first actor found.
    RebuildCircleActors();
    return 1;
}

int ItemCircleNum(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            if (ChosenCircle()) {
                PrintString(text, kMenuLabelSize, "Circle Num: %d", int(activeCircleActor->placementIndex));
            } else {
                PrintString(text, kMenuLabelSize, "Circle Num:");
            }
        }
        return 1;
    }
    if (!ChosenCircle()) {
        return 1;
    }
    if (action == MENU_NEXT) {
        actor* next = FindNextActor(kActorNavCircle, activeCircleActor);
        activeCircleActor = next ? next : FindNextActor(kActorNavCircle, nullptr);
    } else if (action == MENU_PREVIOUS) {
        // The actors can be walked in one direction only, so the whole list is passed through to
        // find the one before. With A, B and C, choosing B gives A; for A there is none before it,
        // and the last one, C, is taken.
        actor* before = nullptr;
        actor* last = nullptr;
        for (actor* a = FindNextActor(kActorNavCircle, nullptr); a; a = FindNextActor(kActorNavCircle, a)) {
            if (a == activeCircleActor) {
                before = last;
            }
            last = a;
        }
        activeCircleActor = before ? before : last;
    }
    return 1;
}

// the chosen circle's field stepped by 1.0, its actor following
int CircleField(int action, char* text, const char* format, const char* bare, float Circle::*field,
                float minimum) {
    Circle* c = ChosenCircle();
    if (action == MENU_LABEL) {
        return CircleLabel(text, format, bare, c ? &(c->*field) : nullptr);
    }
    if (c && StepOf(action)) {
        // The minimum is the caller's: negative infinity leaves a position free, while 0 holds the
        // radius, so 0.5 stepped down gives 0 and not -0.5.
        c->*field = std::fmax(minimum, c->*field + float(StepOf(action)));
        PlaceCircleActor(activeCircleActor);
    }
    return 1;
}

int ItemCircleX(int action, char* text) {
    return CircleField(action, text, "Circle X: %.1f", "Circle X:", &Circle::x, -HUGE_VALF);
}
int ItemCircleY(int action, char* text) {
    return CircleField(action, text, "Circle Y: %.1f", "Circle Y:", &Circle::y, -HUGE_VALF);
}
// a radius is never below 0: the circles keep absolute values
int ItemCircleRadius(int action, char* text) {
    return CircleField(action, text, "Circle Radius: %.1f", "Circle Radius:", &Circle::radius, 0.0f);
}

int ItemElevator(int action, char* text) {
    Circle* c = ChosenCircle();
    if (action == MENU_LABEL) {
        const char* label = !c ? "Elevator:" : c->link == c ? "Elevator: Yes" : "Elevator: No";
        return MenuLabel(text, label);
    }
    if (c && action != MENU_LABEL) {
        // A doorway is linked from both sides, so the other circle must drop its link too, or it
        // would go on pointing at a circle that no longer leads back.
        if (c->link && c->link != c) {
            c->link->link = nullptr;  // the partner of a doorway is left unlinked
        }
        // An elevator becomes a plain circle; a plain circle or a former doorway becomes an
        // elevator by pointing at itself. Any action other than the label request does this.
        c->link = c->link == c ? nullptr : c;
    }
    return 1;
}

int MoveAll(int action, float Circle::*field) {
    if (!currRoom || !StepOf(action)) {
        return 1;
    }
    for (int i = 0; i < currRoom->navigation.GetCircleCount(); ++i) {
        currRoom->navigation.GetCircle(i)->*field += float(StepOf(action));
    }
    // The rebuild replaces the actors and chooses the first, so the chosen circle is remembered by
    // its index and looked up again among the new actors.
    const int chosen = ChosenCircle() ? activeCircleActor->placementIndex : 0;
    RebuildCircleActors();
    for (actor* a = activeCircleActor; a; a = FindNextActor(kActorNavCircle, a)) {
        if (a->placementIndex == chosen) {
            activeCircleActor = a;
        }
    }
    return 1;
}

int ItemMoveAllX(int action, char* text) {
    return action == MENU_LABEL ? MenuLabel(text, "Move All X") : MoveAll(action, &Circle::x);
}
int ItemMoveAllY(int action, char* text) {
    return action == MENU_LABEL ? MenuLabel(text, "Move All Y") : MoveAll(action, &Circle::y);
}

int ItemImportLink(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "Import Link Circle");
    }
    if (action == MENU_SELECT) {
        EnterMenu(PathfindingImportMenu, PathfindingMenu);
        InitPathfindingImportMenu(currRoomIndex);
    }
    return 1;
}

// the import menu

int ItemImportRoom(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            if (importRoom) {
                PrintString(text, kMenuLabelSize, "Import Room: %s", importRoom->name);
            } else {
                PrintString(text, kMenuLabelSize, "Import Room:");
            }
        }
        return 1;
    }
    const int count = GetHotelRoomCount();
    if (!StepOf(action) || count <= 0) {
        return 1;
    }
    // the next room with circles that is not the editor's; none such leaves everything as it was
    int index = importRoomIndex;
    // Each room is tried at most once, starting from the current import room, so the search ends
    // even when no room fits.
    for (int tried = 0; tried < count; ++tried) {
        index = Wrap(index, StepOf(action), count);
        HotelRoomInfo* room = GetHotelRoomInfo(index);
        if (index != currentRoomIndex && room && room->navigation.GetCircleCount() > 0) {
            importRoomIndex = index;
            importRoom = room;
            CameraOver(room);
            return 1;
        }
    }
    return 1;
}

int ItemImportCircleNum(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            if (importRoom) {
                PrintString(text, kMenuLabelSize, "Import Circle Num: %d", importCircleNum);
            } else {
                PrintString(text, kMenuLabelSize, "Import Circle Num:");
            }
        }
        return 1;
    }
    const int count = importRoom ? importRoom->navigation.GetCircleCount() : 0;
    if (!StepOf(action) || count <= 0) {
        return 1;
    }
    importCircleNum = Wrap(importCircleNum, StepOf(action), count);
    // The actor is made on the first step through the circles. Until then the import is refused,
    // since PathfindingMenuLinkImportCircle requires it, so a circle has to be picked on purpose.
    KeepDebugActor(&importCircleActor, kActorImportedCircle, 0, DrawImportCircleActor);
    if (!importCircleActor) {
        return 1;
    }
    const Circle* c = importRoom->navigation.GetCircle(importCircleNum);
    const Vector centre = importRoom->GetRoomCenter();
    importCircleActor->placementIndex = static_cast<uint8_t>(importCircleNum);
    importCircleActor->position[0] = c->x + centre.x;
    importCircleActor->position[1] = c->y + centre.y;
    importCircleActor->position[2] = importRoom->GetFloorLevel() + kImportCircleLift;
    importCircleActor->scale[0] = importCircleActor->scale[1] = c->radius;
    return 1;
}

bool HasImportCircleActor() {
    return IsDebugActor(importCircleActor, kActorImportedCircle, DrawImportCircleActor);
}

void DropImportCircleActor() {
    // The record is disposed of only while it is still this editor's; otherwise another actor
    // would be removed. The pointer is cleared in both cases.
    if (HasImportCircleActor()) {
        DisposeActor(importCircleActor);
    }
    importCircleActor = nullptr;
}

int ItemImport(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "Import");
    }
    // When the link cannot be made, the import menu stays open so that another circle can be
    // chosen.
    if (action == MENU_SELECT && PathfindingMenuLinkImportCircle()) {
        EnterMenu(PathfindingMenu, RootMenu);
    }
    return 1;
}

int ItemCancel(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "Cancel");
    }
    if (action == MENU_SELECT) {
        DropImportCircleActor();
        EnterMenu(PathfindingMenu, RootMenu);
    }
    return 1;
}

}  // namespace

// The room has to be set first, since the rebuild and the test path both read it. An index without
// a room clears the circle actors and returns 0.
int PathfindingMenuSetRoom(int n) {
    currRoomIndex = n;
    currRoom = GetHotelRoomInfo(n);
    if (currRoom) {
        CameraOver(currRoom);
    }
    RebuildCircleActors();
    PickTestPath();
    return currRoom != nullptr;
}

int InitPathfindingMenu() {
    // The last edited room is kept when the menu is entered again; room 0 is used the first time.
    const int result = PathfindingMenuSetRoom(currRoomIndex < 0 ? 0 : currRoomIndex);
    KeepDebugActor(&nodePointActor, kActorNavDebug, 0, DrawNodePointActor);
    KeepDebugActor(&branchActor, kActorNavDebugPath, 1, DrawBranchActor);
    if (!testCharacter) {
        testCharacter = new Human("Test Char", 0, 0);
    }
    // The character outlives its actor, which may have been disposed of in the meantime, so the
    // actor alone is added again on a later entry.
    if (testCharacter && !IsLiveActor(testCharacter->GetActor())) {
        testCharacter->AddActor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    KeepDebugActor(&pathActor, kActorNavDebugPath, 1, DrawPathActor);
    return result;
}

int DisposePathfindingMenu() {
    // The actor is reached through the character, so it has to go before the character is deleted.
    // The pointer is then cleared, which stops DrawPathActor and lets InitPathfindingMenu make a
    // new one.
    if (testCharacter && IsLiveActor(testCharacter->GetActor())) {
        DisposeActor(testCharacter->GetActor());
    }
    delete testCharacter;
    testCharacter = nullptr;
    return 1;
}

Human* PathfindingMenuTestCharacter() {
    return testCharacter;
}

int InitPathfindingImportMenu(int room) {
    currentRoomIndex = room;
    currentRoom = GetHotelRoomInfo(room);
    // The stepping starts from the editor's own room, though that room is never offered, and
    // importRoom stays null until a step finds one.
    importRoomIndex = room;
    importRoom = nullptr;
    importCircleNum = 0;
    return 1;
}

int PathfindingMenuLinkImportCircle() {
    // The import menu remembers the room it was opened for; if the editor has since moved to
    // another, the new circle would land in the wrong room, so nothing is linked.
    if (!currentRoom || currentRoom != currRoom || !importRoom || !HasImportCircleActor()) {
        return 0;
    }
    Circle* from = importRoom->navigation.GetCircle(importCircleNum);
    // A circle with a link is already a doorway or an elevator, and taking it over would leave its
    // old partner with a one-sided link.
    if (!from || from->link) {
        return 0;
    }
    const Vector there = importRoom->GetRoomCenter();
    const Vector here = currentRoom->GetRoomCenter();
    // The new circle covers the same spot in the world, restated relative to this room's centre: x
    // 10 in a room centred on 300 lies at 310, which is 210 from a centre at 100.
    Circle* c = currentRoom->navigation.AddCircle(from->x + there.x - here.x, from->y + there.y - here.y,
                                                  from->radius);
    if (!c) {
        return 0;
    }
    // Both sides are linked, which is what ItemElevator relies on when it unlinks a partner. The
    // link stands even if no actor can be made for the new circle.
    c->link = from;
    from->link = c;
    ChooseNewCircle(c);
    DropImportCircleActor();
    return 1;
}

actor* PathfindingMenuChosenCircleActor() {
    return IsLiveActor(activeCircleActor) ? activeCircleActor : nullptr;
}

MenuItem PathfindingMenu[] = {ItemCurrentRoom, ItemAddCircle, ItemCopyCircle, ItemRemoveCircle,
                              ItemCircleNum,   ItemCircleX,   ItemCircleY,    ItemCircleRadius,
                              ItemElevator,    ItemMoveAllX,  ItemMoveAllY,   ItemImportLink,
                              nullptr};
MenuItem PathfindingImportMenu[] = {ItemImportRoom, ItemImportCircleNum, ItemImport, ItemCancel, nullptr};
