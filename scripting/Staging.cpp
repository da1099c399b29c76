// scripting/Staging.cpp: how a tutorial stages its scenes: characters put into the world, walked along
// planned paths or way points and taken out again, the game camera pointed, the screen faded, and
// rooms, characters and HUD buttons highlighted.
#include <cstdint>

#include "ai/framework/Goal.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Rooms.h"
#include "platform/os/OS.h"
#include "platform/types/BigEndian.h"
#include "scripting/Instructions.h"
#include "scripting/ScriptFile.h"

namespace {

// where an area resource keeps its stored camera positions
constexpr int kCameraPositionsAt = 420;
constexpr int kCameraPositionBytes = 32;

// an integer heading; an empty argument is no final heading
float Heading(const char* text) {
    if (!text || !*text) {
        return -1.0f;
    }
    char* cursor = const_cast<char*>(text);
    int degrees = -1;
    return ReadInt(&cursor, &degrees) ? float(degrees) : -1.0f;
}

int On(const char* state) {
    return CaselessEqualString(state, "ON") || CaselessEqualString(state, "TRUE");
}

// the character is out of its room's books; its next walk takes the room it then stands in (a dog
// leaves its room's count as it leaves the room)
void LeaveRoom(Character* c) {
    if (c->IsDog()) {
        PlaceDog(&c->room, nullptr);
    } else {
        c->room = nullptr;
    }
}

}  // namespace

Character* Instructions::StagedCharacter(const char* name) {
    Character* c = Character::Find(name, 1);
    if (!c) {
        // a tutorial naming someone the hotel does not have skips the line and goes on
        OSReport("Script %d: no character '%s'; the line is skipped\n", id, name);
    }
    return c;
}

int Instructions::RoomPoint(const char* roomName, const char* a, const char* b, Vector* out) {
    HotelRoomInfo* room = FindHotelRoomInfo(roomName);
    if (!room) {
        OSReport("Script %d: no room '%s'; the line is skipped\n", id, roomName);
        return 0;
    }
    const Vector centre = room->GetRoomCenter();
    const float scale = Host()->coordinateScale;
    *out = Vector(float(int(centre.x + float(ToInt(a)) * scale)),
                  float(int(centre.y + float(ToInt(b)) * scale)), float(int(centre.z)));
    return 1;
}

int Instructions::PlaceActor(Character* c, const Vector& p, float heading) {
    if (c->GetActor()) {
        if (Goal* root = c->GetGoal()) {
            root->RemoveAllSubgoals();
        }
        c->x = p.x;
        c->y = p.y;
        c->z = p.z;
    } else if (!c->AddActor(p.x, p.y, p.z, heading)) {
        // no actor to be had: the character stays out of the world and the script goes on
        return 1;
    }
    LeaveRoom(c);
    return 1;
}

int Instructions::WalkTo(Character* c, const Vector& target, float heading) {
    if (c->room) {
        c->room->navigation.FindPath({Vector(c->x, c->y, c->z), c->GetPath(), &c->pathFinalHeading}, target,
                                     heading);
    } else {
        c->PlanPathToPosition(target, heading);
    }
    return FollowPath(c, 1);
}

int Instructions::FollowPath(Character* c, int speed) {
    Goal* root = c->GetGoal();
    if (!root) {
        return 1;
    }
    root->RemoveAllSubgoals();
    if (Goal* walk = root->AddSubgoal(new GoalFollowPath(c, speed))) {
        walk->SetFlag(Goal::kScriptFlag, 1);
    }
    // the walk is not taken room by room, so the room it starts in may not be the one it ends in:
    // a person left in a room it has walked out of finds no way from there to anywhere
    LeaveRoom(c);
    return 1;
}

int Instructions::MoveCamera(const char* mode, const char* time, const Camera::Position& p) {
    const int ms = ToInt(time);
    switch (ToInt(mode)) {
        case 0:
            gGameCamera.Set(p);
            return 1;
        case 1:
            gGameCamera.SetTransition(p, ms);
            return 1;
        case 2:
            gGameCamera.SetTransitionSin(p, ms);
            return 1;
        case 3:
            gGameCamera.SetTransitionCos(p, ms);
            return 1;
        default:
            OSReport("Script %d: camera mode '%s' is none; the script ends\n", id, mode);
            return 0;
    }
}

int Instructions::SetCamera(const char* mode, const char* time, const char* index) {
    const int i = ToInt(index);
    const auto* data = static_cast<const uint8_t*>(envResource);
    if (!data) {
        OSReport("Script %d: no area resource holds camera positions; the script ends\n", id);
        return 0;
    }
    if (i < 0 || kCameraPositionsAt + (i + 1) * kCameraPositionBytes > envResourceSize) {
        // no stored position of that number: the camera stays where it is
        OSReport("Script %d: the area has no camera position %d\n", id, i);
        return MoveCamera(mode, time, gGameCamera.current);
    }
    const auto* f = reinterpret_cast<const befloat*>(data + kCameraPositionsAt + i * kCameraPositionBytes);
    return MoveCamera(mode, time, {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
}

int Instructions::Staging(eCommand type, int wait, int* newWait, char args[kScriptArgs][kScriptArgSize]) {
    (void)wait;
    Character* c = nullptr;
    Vector p;
    switch (type) {
        case CMD_PLACEACTOR:
            if ((c = StagedCharacter(args[0]))) {
                PlaceActor(c, Vector(float(ToInt(args[1])), float(ToInt(args[2])), float(ToInt(args[3]))),
                           Heading(args[4]));
            }
            return 1;
        case CMD_PLACEACTORROOM:
            if ((c = StagedCharacter(args[0])) && RoomPoint(args[1], args[2], args[3], &p)) {
                PlaceActor(c, p, Heading(args[4]));
            }
            return 1;
        case CMD_REMOVEACTOR:
            c = Character::Find(args[0], 1);
            if (c && c->GetActor()) {
                ::DisposeActor(c->GetActor());
            }
            return 1;
        case CMD_WALKTO:
            if ((c = StagedCharacter(args[0]))) {
                WalkTo(c, Vector(float(ToInt(args[1])), float(ToInt(args[2])), float(ToInt(args[3]))),
                       Heading(args[4]));
            }
            return 1;
        case CMD_WALKTOROOM:
            if ((c = StagedCharacter(args[0])) && RoomPoint(args[1], args[2], args[3], &p)) {
                WalkTo(c, p, Heading(args[4]));
            }
            return 1;
        case CMD_CLEARWAYPOINTS:
            if ((c = StagedCharacter(args[0]))) {
                c->GetPath()->Clear();
            }
            return 1;
        case CMD_ADDWAYPOINT:
            if ((c = StagedCharacter(args[0]))) {
                c->GetPath()->Append(
                    Vector(float(ToInt(args[1])), float(ToInt(args[2])), float(ToInt(args[3]))));
            }
            return 1;
        case CMD_ADDWAYPOINTROOM:
            if ((c = StagedCharacter(args[0])) && RoomPoint(args[1], args[2], args[3], &p)) {
                c->GetPath()->Append(p);
            }
            return 1;
        case CMD_WALKWAYPOINTS:
            if ((c = StagedCharacter(args[0]))) {
                c->SetPathFinalHeading(float(ToInt(args[2])));
                FollowPath(c, ToInt(args[1]) == 1 ? 1 : 2);
            }
            return 1;
        case CMD_SETCAMERA:
            return SetCamera(args[0], args[1], args[2]);
        case CMD_SETCAMERACHAR:
            return 1;
        case CMD_SETCAMERACOORD:
            return MoveCamera(args[0], args[1],
                              {ToFloat(args[2]), ToFloat(args[3]), ToFloat(args[4]), ToFloat(args[5]),
                               ToFloat(args[6]), ToFloat(args[7]), ToFloat(args[8]), ToFloat(args[9])});
        case CMD_FADE:
            if (!IsTransitionActive()) {
                FadeTransition(nullptr);
            }
            return 1;
        case CMD_WAITFADEOUT:
            *newWait = IsFadeOutActive();
            return 1;
        case CMD_WAITFADEIN:
            *newWait = IsFadeInActive();
            return 1;
        default:
            return Unbuilt("?");
    }
}

int Instructions::SetHighlightCall(const char* kind, const char* name, const char* state) {
    const int on = On(state);
    if (CaselessEqualString(kind, "Button")) {
        if (CaselessEqualString(name, "Sketch Icon") || CaselessEqualString(name, "SketchIcon")) {
            Host()->sketchIconHighlight = on;
        } else {
            Host()->buttonHighlight = on;
        }
        return 1;
    }
    if (CaselessEqualString(kind, "ROOM")) {
        highlightedRoom = 0;
        if (HotelRoomInfo* room = FindHotelRoomInfo(name)) {
            room->SetHighlight(on);
        }
        if (on) {
            if (CaselessEqualString(name, "Sleeping Room 2")) {
                highlightedRoom = 1;
            } else if (CaselessEqualString(name, "Corwin's Workshop")) {
                highlightedRoom = 2;
            }
        }
        roomsHighlighted = on;
        roomHighlightPending = 0;
        return 1;
    }
    if (Character* c = StagedCharacter(name)) {
        c->SetHighlight(on);
    }
    charactersHighlighted = on;
    return 1;
}
