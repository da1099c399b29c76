// devtools/PathfindingTool.cpp: the pathfinding editor's menus, which edit the rooms' walkable circles
// in memory, and the debug actors that draw them.
#include <cmath>

#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/text/PrintString.h"
#include "game/GameLoop.h"
#include "game/base/Vector.h"
#include "game/world/Actors.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"

namespace {

using Circle = PathfindingSystem::Circle;

constexpr int RSID_PATHFINDING_MODELS = 2321;  // member 0 a circle, member 1 a branch
constexpr float kCircleLift = 2.0f;

HotelRoomInfo* currRoom = nullptr;
int currRoomIndex = -1;
actor* activeCircleActor = nullptr;
Vector pathStart;
Vector pathEnd;

GC_model_tag* PathfindingModel(int member) {
    void* data = nullptr;
    return GetResourceHandle(RSID_PATHFINDING_MODELS << 16 | member, &data) ? static_cast<GC_model_tag*>(data)
                                                                            : nullptr;
}

Circle* ActorCircle(const actor* a) {
    return a && currRoom ? currRoom->navigation.GetCircle(a->placementIndex) : nullptr;
}

Circle* ChosenCircle() {
    return IsLiveActor(activeCircleActor) ? ActorCircle(activeCircleActor) : nullptr;
}

void PlaceCircleActor(actor* a) {
    const Circle* c = ActorCircle(a);
    if (!c) {
        return;
    }
    const Vector centre = currRoom->GetRoomCenter();
    a->position[0] = c->x + centre.x;
    a->position[1] = c->y + centre.y;
    a->position[2] = currRoom->GetFloorLevel() + kCircleLift;
    a->scale[0] = a->scale[1] = c->radius;
    a->scale[2] = 1.0f;
}

int DrawCircleActor(actor* a) {
    const Circle* c = ActorCircle(a);
    if (!c) {
        return 1;
    }
    const bool chosen = a == activeCircleActor;
    const bool elevator = c->link == c;
    const bool linked = c->link != nullptr;
    ChangeLightSet(chosen ? (elevator ? 8 : linked ? 5 : 6) : (elevator ? 9 : linked ? 4 : 7));
    a->position[2] = currRoom->GetRoomCenter().z + kCircleLift;
    if (chosen) {
        a->position[2] += 0.1f;
    } else if (linked) {
        a->position[2] += 0.05f;
    }
    ComputeActorXform(a);
    const int drawn = DrawActorModel(a);
    ChangeLightSet(1);
    return drawn;
}

actor* AddCircleActor(int index) {
    actor* a = nullptr;
    if (!AddActor(0.0f, 0.0f, 0.0f, kActorNavCircle, &a)) {
        return nullptr;
    }
    a->placementIndex = static_cast<uint8_t>(index);
    a->model = PathfindingModel(0);
    a->draw = DrawCircleActor;
    PlaceCircleActor(a);
    return a;
}

// every circle actor rebuilt, the first chosen
void RebuildCircleActors() {
    while (actor* a = FindNextActor(kActorNavCircle, nullptr)) {
        DisposeActor(a);
    }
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
    for (int i = 0; i < count && !apart; ++i) {
        apart = DistanceSquared(CircleCentre(i), pathStart) >= 1.0f;
    }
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
        PathfindingMenuSetRoom(Wrap(currRoomIndex, StepOf(action), count));
    }
    return 1;
}

int ChooseNewCircle(const Circle* c) {
    if (!c) {
        return 0;
    }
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
        if (c->link && c->link != c) {
            c->link->link = nullptr;  // the partner of a doorway is left unlinked
        }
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

}  // namespace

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
    return PathfindingMenuSetRoom(currRoomIndex < 0 ? 0 : currRoomIndex);
}

actor* PathfindingMenuChosenCircleActor() {
    return IsLiveActor(activeCircleActor) ? activeCircleActor : nullptr;
}

MenuItem PathfindingMenu[] = {ItemCurrentRoom, ItemAddCircle, ItemCopyCircle, ItemRemoveCircle,
                              ItemCircleNum,   ItemCircleX,   ItemCircleY,    ItemCircleRadius,
                              ItemElevator,    ItemMoveAllX,  ItemMoveAllY,   nullptr};
