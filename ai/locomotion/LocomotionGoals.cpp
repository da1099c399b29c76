// ai/locomotion/LocomotionGoals.cpp: walking, room-to-room travel, elevator rides and falls.
#include "ai/locomotion/LocomotionGoals.h"

#include <cmath>
#include <cstring>

#include "ai/actions/ActionGoals.h"
#include "ai/framework/Message.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "game/world/Rooms.h"

namespace {

Vector PositionOf(const Character* c) {
    return Vector(c->x, c->y, c->z);
}

void MoveTo(Character* c, const Vector& p) {
    c->x = p.x;
    c->y = p.y;
    c->z = p.z;
}

// A character placed without a room takes the room it stands in, on a walkable spot of it.
void FixRoom(Character* c) {
    // A room already set is trusted as it stands; if no room holds the position, the room stays
    // null and callers must cope.
    if (c->room) {
        return;
    }
    c->room = GetHotelRoomInfo2(PositionOf(c));
    if (c->room) {
        MoveTo(c, c->room->GetValidPosition(PositionOf(c)));
    }
}

// Hands the planner the character's own path queue and final heading by pointer, so a planned
// route lands where GoalFollowPath reads it.
PathfindingSystem::Walker WalkerOf(Character* c) {
    return {PositionOf(c), c->GetPath(), &c->pathFinalHeading};
}

// g queued; when the queue refuses it the goal cannot go on and fails.
bool Queued(GoalCompositeBase* parent, Goal* g) {
    if (parent->AddSubgoal(g)) {
        return true;
    }
    parent->SetStatus(GOAL_FAILED);
    return false;
}

float ActorScale(const Character* c) {
    const actor* a = c->GetActor();
    return a ? a->scale[0] : c->scale;
}

}  // namespace

float WalkSpeedFactor(const Character* c, int speed) {
    if (speed == kSpeedWalk) {
        return 1.0f;
    }
    return c->IsHuman() ? 1.5f : 1.8f;
}

bool IsRoomNeverWalkedTo(const HotelRoomInfo* room) {
    // Both tests are case-sensitive prefix matches, so "Room 201" is refused as well.
    return std::strncmp(room->name, "Alley", 5) == 0 || std::strncmp(room->name, "Room 20", 7) == 0;
}

float ApproachRadius(const Character* c) {
    // At scale 1 a person gives 30 * 0.8 = 24 and a dog 30 * 1.5 = 45.
    return 30.0f * (c->IsHuman() ? 0.8f : 1.5f) * ActorScale(c);
}

int GoalFollowPath::Activate() {
    const int walk = owner->IsHuman() ? kHumanWalkAnim : speed > kSpeedWalk ? kDogRunAnim : kDogWalkAnim;
    // A walk made of several legs starts this goal anew for each one; leaving a matching animation
    // alone keeps it from restarting at every doorway. People use one animation at both speeds,
    // while dogs change to the run.
    if (owner->AnimPlaying() != walk) {
        owner->PlayAnim(walk, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
    }
    return 1;
}

// Takes at most one waypoint per frame and completes on the frame that finds the path empty, so an
// empty path ends at once without moving.
void GoalFollowPath::Update() {
    actor* a = owner->GetActor();
    Queue<Vector>& path = *owner->GetPath();
    if (path.Empty()) {
        // A negative final heading means none was asked for, and the character keeps the way it
        // faces.
        if (owner->pathFinalHeading >= 0.0f) {
            owner->heading = owner->pathFinalHeading;
        }
        if (a) {
            // The faster run rate must not carry over into the next animation.
            a->anim.speed = 1.0f;
        }
        status = GOAL_COMPLETED;
        return;
    }
    const float rate = WalkSpeedFactor(owner, speed);
    if (a) {
        a->anim.speed = rate;
    }
    // The character stays put until the transition animation is over; the path is kept for later
    // frames.
    if (Character::IsTransitionAnim(owner->AnimPlaying())) {
        return;
    }
    const Vector w = *path.Front();
    const float step = owner->GetWalkSpeed() * rate * updateRatio;
    const Vector d(w.x - owner->x, w.y - owner->y, w.z - owner->z);
    const float dist = d.Length();
    owner->verticalMove = d.z != 0.0f ? 1 : 0;
    // standing on the waypoint, or only rising to it, gives no direction: the heading stays
    if (d.x != 0.0f || d.y != 0.0f) {
        owner->heading = HeadingToPoint(0.0f, 0.0f, d.x, d.y);
    }
    // Reaching the waypoint snaps to it, and any movement left over is dropped. This branch also
    // takes a distance of zero, which keeps the division below valid. With a step of 6 and a
    // distance of 10, k is 0.6 and the waypoint stays queued.
    if (step >= dist) {
        MoveTo(owner, w);
        path.Take(nullptr);
    } else {
        const float k = step / dist;
        MoveTo(owner, Vector(owner->x + d.x * k, owner->y + d.y * k, owner->z + d.z * k));
    }
}

float GoalTeleportToPosition::RideRate(float height) {
    // A height of 300 gives 33.333 / 5000, about 0.0067 per 1/30 s, so the ride takes some 150
    // such steps, or 5 seconds. The sign of the height does not matter, and the fixed 2,000 keeps
    // the divisor above zero on a level ride.
    return 33.333f / float(int(10.0f * std::fabs(height)) + 2000);
}

int GoalTeleportToPosition::Activate() {
    if (actor* a = owner->GetActor()) {
        a->visible = 0;
    }
    // Every position of the ride is computed from this fixed start, so rounding does not build up
    // from frame to frame.
    start = PositionOf(owner);
    progress = 0.0f;
    return 1;
}

void GoalTeleportToPosition::Update() {
    actor* a = owner->GetActor();
    if (a) {
        a->visible = 0;
    }
    progress += rate * updateRatio;
    if (progress < 1.0f) {
        MoveTo(owner, Vector(start.x + (end.x - start.x) * progress, start.y + (end.y - start.y) * progress,
                             start.z + (end.z - start.z) * progress));
        return;
    }
    // Progress can overshoot 1, so the end position is set exactly before the actor is shown
    // again.
    MoveTo(owner, end);
    if (a) {
        a->visible = 1;
    }
    status = GOAL_COMPLETED;
}

// Refuses a null target or a room no walk may end in. Both room fields begin as the present room,
// so the first Update plans from there.
int GoalGotoRoom::Activate() {
    if (!owner->room) {
        owner->room = GetHotelRoomInfo2(PositionOf(owner));
    }
    currentRoom = nextRoom = owner->room;
    return target && !IsRoomNeverWalkedTo(target);
}

// Plans one leg at a time: when the queued walk or ride has completed, nextRoom becomes the
// character's room and the next leg is planned from it. Until then the character still belongs to
// the room it is leaving.
void GoalGotoRoom::Update() {
    if (lastSubgoalResult != GOAL_COMPLETED) {
        return;
    }
    currentRoom = nextRoom;
    owner->room = nextRoom;
    if (currentRoom == target) {
        status = GOAL_COMPLETED;
        return;
    }
    // no room to go on from, or no way on: the walk ends here and the goals above recover
    if (!currentRoom) {
        status = GOAL_FAILED;
        return;
    }
    nextRoom = currentRoom->navigation.FindPath(WalkerOf(owner), target, -1.0f);
    if (!nextRoom) {
        status = GOAL_FAILED;
        return;
    }
    // A different room means a doorway leg, and the walk alone is enough. Getting the current room
    // back means the way on is by elevator, so a ride is queued behind the walk.
    if (!Queued(this, new GoalFollowPath(owner, speed)) || nextRoom != currentRoom) {
        return;
    }
    // The ride comes out at the elevator nearest the target, which may lie in another room; the
    // next pass goes on from that room.
    const PathfindingSystem::Circle* e = target->navigation.FindNearestElevator();
    nextRoom = e && e->owner ? e->owner->room : nullptr;
    if (!nextRoom) {
        status = GOAL_FAILED;
        return;
    }
    const Vector centre = nextRoom->GetRoomCenter();
    // Elevator positions are offsets from their room's centre, so the centre is added to get a
    // world point.
    const Vector end(centre.x + e->x, centre.y + e->y, centre.z);
    Queued(this, new GoalTeleportToPosition(owner, end, GoalTeleportToPosition::RideRate(owner->z - end.z)));
}

int GoalGotoRoomPos::Activate() {
    FixRoom(owner);
    stage = 0;
    return 1;
}

// Each stage queues one subgoal and moves on only if the queue took it; the next stage waits until
// that subgoal completes.
void GoalGotoRoomPos::Update() {
    if (lastSubgoalResult != GOAL_COMPLETED) {
        return;
    }
    if (stage == 0) {
        stage = Queued(this, new GoalGotoRoom(owner, room, speed)) ? 1 : 0;
    } else if (stage == 1) {
        // A failed plan inside the room does not fail the goal: with the path cleared, the
        // follow-up walk ends at once and the character stays where it entered.
        if (!room->navigation.FindPath(WalkerOf(owner), room, x, y, heading)) {
            // what an interrupted walk left behind must not be walked now
            owner->GetPath()->Clear();
            owner->pathFinalHeading = -1.0f;
        }
        stage = Queued(this, new GoalFollowPath(owner, speed)) ? 2 : 1;
    } else {
        status = GOAL_COMPLETED;
    }
}

int GoalGotoRoomPosRand::Activate() {
    if (!room) {
        return 0;
    }
    const Vector p = room->GetRandomPosition();
    const Vector centre = room->GetRoomCenter();
    // GoalGotoRoomPos wants offsets from the centre: a point at (530, 180) in a room centred on
    // (500, 200) becomes (30, -20).
    return AddSubgoal(new GoalGotoRoomPos(owner, room, p.x - centre.x, p.y - centre.y, -1.0f, speed)) !=
           nullptr;
}

int GoalGotoPos::Activate() {
    FixRoom(owner);
    HotelRoomInfo* room = GetHotelRoomInfo2(target);
    if (!room) {
        return 0;  // no room holds the point
    }
    // The requested point is overwritten by the nearest usable one the room offers, so the
    // character may stop beside the point it was given.
    target = room->GetValidPosition(target);
    const Vector centre = room->GetRoomCenter();
    return AddSubgoal(new GoalGotoRoomPos(owner, room, target.x - centre.x, target.y - centre.y, heading,
                                          speed)) != nullptr;
}

int GoalGotoPosDirect::Activate() {
    Queue<Vector>& path = *owner->GetPath();
    // Waypoints left by an interrupted walk would otherwise be visited first. No planner runs
    // here, and the character's room is not updated.
    path.Clear();
    if (!path.Append(target)) {
        return 0;
    }
    owner->pathFinalHeading = heading;
    return AddSubgoal(new GoalFollowPath(owner, speed)) != nullptr;
}

int GoalGotoCharacter::Activate() {
    if (!target) {
        return 0;
    }
    if (notify) {
        Message coming;
        coming.type = MSG_HUMAN_COMING;
        coming.sender = owner;
        // Delivery is synchronous, so the target has already reacted when the rooms are fixed and
        // the walk is planned.
        Message::SendCharacter(target, coming);
    }
    FixRoom(owner);
    FixRoom(target);
    stage = 0;
    return 1;
}

void GoalGotoCharacter::Update() {
    if (lastSubgoalResult != GOAL_COMPLETED) {
        return;
    }
    // Read afresh on each pass because the target may change rooms during the walk.
    HotelRoomInfo* room = target->room;
    // Tested before the room, so an arrival still counts if the target has lost its room by then.
    if (stage == 2) {
        status = GOAL_COMPLETED;
    } else if (!room) {
        status = GOAL_FAILED;
    } else if (stage == 0) {
        stage = Queued(this, new GoalGotoRoom(owner, room, speed)) ? 1 : 0;
    } else if (owner->room != room) {
        status = GOAL_FAILED;  // the target has moved on
    } else {
        // r units in front of the target, facing it
        const float r = ApproachRadius(owner) + ApproachRadius(target);
        const float h = target->heading;
        const Vector centre = room->GetRoomCenter();
        // Heading 0 points along +y and 90 along +x: for a target at the centre with heading 90,
        // the spot is (69, 0) and the visitor faces 270. The spot is worked out once, so a target
        // that moves afterwards is not followed.
        const float standX = target->x - centre.x + r * std::sin(h * kDegreesToRadians);
        const float standY = target->y - centre.y + r * std::cos(h * kDegreesToRadians);
        stage = Queued(this, new GoalGotoRoomPos(owner, room, standX, standY, h + 180.0f, speed)) ? 2 : 1;
    }
}

// Both rounds are queued at once, but the second approach reads the person's position only when
// its turn comes, so it follows a person who has moved.
int GoalWantAttention::Activate() {
    for (int i = 0; i < 2; ++i) {
        AddSubgoal(new GoalGotoCharacter(owner, person, 0, kSpeedWalk));
        AddSubgoal(new GoalPlayAnimOnce(owner, 88));
        AddSubgoal(new GoalPlayAnim(owner, 4000, 68, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM, 0));
    }
    return 1;
}

void GoalFallToFloor::Update() {
    const HotelRoomInfo* room = owner->room;
    if (!room) {
        status = GOAL_COMPLETED;
        return;
    }
    const float floor = room->GetFloorLevel();
    if (owner->z > floor) {
        // From 12 above a floor at 0, full steps give 7, 2 and -3; the last is raised to 0 below
        // and ends the fall.
        owner->z -= kFallSpeed * updateRatio;
    }
    // one found below the floor stands on it: waiting to reach it from below would never end
    if (owner->z <= floor) {
        owner->z = floor;
        status = GOAL_COMPLETED;
    }
}
