// ai/locomotion/LocomotionGoals.h: the goals that move a character through the hotel: along a planned
// path, from room to room through doorways and by elevator, to a spot of a room, to a point, straight
// to a point, up to another character, and down to the floor.
#pragma once
#include "ai/framework/Goal.h"
#include "game/base/Vector.h"

class Character;
class HotelRoomInfo;

constexpr int kSpeedWalk = 1;
constexpr int kSpeedRun = 2;  // any mode other than 1 runs

constexpr int kHumanWalkAnim = 13;
constexpr int kDogWalkAnim = 67;
constexpr int kDogRunAnim = 73;
constexpr float kFallSpeed = 5.0f;  // units per 1/30 s

// The actor's animation rate, and the share of the base speed, for a speed mode.
float WalkSpeedFactor(const Character* c, int speed);
// The rooms no walk may end in: names beginning "Alley" or "Room 20".
bool IsRoomNeverWalkedTo(const HotelRoomInfo* room);
// The distance a character keeps from another when it walks up to it, by its actor's scale.
float ApproachRadius(const Character* c);

// Walks the character's path, one waypoint after the other, then takes the path's final heading.
class GoalFollowPath : public GoalAtomic<Character> {
public:
    GoalFollowPath(Character* who, int speed)
        : GoalAtomic<Character>(GOAL_TYPE_FOLLOW_PATH, who), speed(speed) {}
    int Activate() override;
    void Update() override;
    int speed;
};

// The elevator ride: hidden, the character glides to the end position at rate progress per 1/30 s.
class GoalTeleportToPosition : public GoalComposite<Character> {
public:
    GoalTeleportToPosition(Character* who, const Vector& end, float rate)
        : GoalComposite<Character>(GOAL_TYPE_TELEPORT_TO_POSITION, who), end(end), rate(rate) {}
    int Activate() override;
    void Update() override;
    // Progress per 1/30 s of a ride over a height: 2,000 ms plus 10 ms per unit.
    static float RideRate(float height);
    Vector start;
    Vector end;
    float progress = 0.0f;
    float rate;
};

// Room after room, through doorways and by elevator, to the target room.
class GoalGotoRoom : public GoalComposite<Character> {
public:
    GoalGotoRoom(Character* who, HotelRoomInfo* target, int speed)
        : GoalComposite<Character>(GOAL_TYPE_GOTO_ROOM, who), target(target), speed(speed) {}
    int Activate() override;
    void Update() override;
    HotelRoomInfo* target;
    int speed;
    HotelRoomInfo* currentRoom = nullptr;
    HotelRoomInfo* nextRoom = nullptr;
};

// To (x, y), relative to the room's centre, there turning to heading (-1.0 for none).
class GoalGotoRoomPos : public GoalComposite<Character> {
public:
    GoalGotoRoomPos(Character* who, HotelRoomInfo* room, float x, float y, float heading, int speed)
        : GoalComposite<Character>(GOAL_TYPE_GOTO_ROOM_POS, who),
          room(room),
          x(x),
          y(y),
          heading(heading),
          speed(speed) {}
    int Activate() override;
    void Update() override;
    HotelRoomInfo* room;
    float x, y;
    float heading;
    int speed;
    int stage = 0;  // 0 to the room, 1 the walk inside it, 2 arrived
};

// To a random spot of the room.
class GoalGotoRoomPosRand : public GoalComposite<Character> {
public:
    GoalGotoRoomPosRand(Character* who, HotelRoomInfo* room, int speed)
        : GoalComposite<Character>(GOAL_TYPE_GOTO_ROOM_POS_RAND, who), room(room), speed(speed) {}
    int Activate() override;
    HotelRoomInfo* room;
    int speed;
};

// To a world point, made walkable in the room holding it.
class GoalGotoPos : public GoalComposite<Character> {
public:
    GoalGotoPos(Character* who, const Vector& target, float heading, int speed)
        : GoalComposite<Character>(GOAL_TYPE_GOTO_POS, who), target(target), heading(heading), speed(speed) {}
    int Activate() override;
    Vector target;
    float heading;
    int speed;
};

// Straight to a world point, past every room and obstacle.
class GoalGotoPosDirect : public GoalComposite<Character> {
public:
    GoalGotoPosDirect(Character* who, const Vector& target, float heading, int speed)
        : GoalComposite<Character>(GOAL_TYPE_GOTO_POS_DIRECT, who),
          target(target),
          heading(heading),
          speed(speed) {}
    int Activate() override;
    Vector target;
    float heading;
    int speed;
};

// Up to another character, to stand in front of it facing it; notify tells the target it is coming.
class GoalGotoCharacter : public GoalComposite<Character> {
public:
    GoalGotoCharacter(Character* who, Character* target, int notify, int speed)
        : GoalComposite<Character>(GOAL_TYPE_GOTO_CHARACTER, who),
          target(target),
          speed(speed),
          notify(notify) {}
    int Activate() override;
    void Update() override;
    Character* target;
    int speed;
    int notify;
    int stage = 0;  // 0 to the target's room, 1 to the stand point, 2 arrived
};

// A dog going up to a person, twice, to ask for attention.
class GoalWantAttention : public GoalComposite<Character> {
public:
    GoalWantAttention(Character* who, Character* person)
        : GoalComposite<Character>(GOAL_TYPE_WANT_ATTENTION, who), person(person) {}
    int Activate() override;
    Character* person;
};

// Down to the room's floor level.
class GoalFallToFloor : public GoalAtomic<Character> {
public:
    explicit GoalFallToFloor(Character* who) : GoalAtomic<Character>(GOAL_TYPE_FALL_TO_FLOOR, who) {}
    void Update() override;
};
