// ai/dogs/DogBehaviourGoals.cpp: play, holding, wandering, searching, leaving, and the alley.
#include "ai/dogs/DogBehaviourGoals.h"

#include <climits>
#include <cmath>

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogMoods.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/os/OS.h"

namespace {

// Builds the dog's longer activities out of walking, animation, wait and message subgoals: play,
// wandering, searching, leaving the hotel, and the alley's escape and biscuit. Where there is an
// Activate, it queues the first steps; the Update methods that have stages return while subgoals
// remain and take an empty queue as the sign to start the next stage or finish. Results leave
// these goals through the dog's location, gCurrPlayer, messages, and the hotel and area modes.
constexpr int kPlayTricks[3] = {81, 90, 83};
constexpr int kTricksPerPlay = 5;
constexpr int kSniffAnim = 93;
constexpr int kLookAroundAnim = 86;
constexpr int kLookAroundMs = 3000;
constexpr float kDeskX = 340.0f;
constexpr float kDeskFrontY = -30.0f;
constexpr float kDoorY = 170.0f;
constexpr float kLeaveZ = 2.0f;
constexpr float kNoHeading = -1.0f;
constexpr int kAlleyOutcomeCaught = 0;
constexpr int kAlleyOutcomeAway = 1;

// The escape route: a dog whose x is below the bound runs to the point.
struct EscapeLeg {
    float below;
    Vector point;
};
constexpr float kAlleyDepth = -180.0f;
// Bounds must rise, since the first one above x wins. Position matters as well: the first leg is
// the one that ends in being caught, and GoalDogAlleyEscape::Activate reads the last bound as
// entry 3.
const EscapeLeg kEscapeRoute[] = {
    {0.0f, {-180.0f, 175.0f, kAlleyDepth}},
    {452.0f, {452.0f, 111.0f, kAlleyDepth}},
    {684.0f, {684.0f, 148.0f, kAlleyDepth}},
    {1261.0f, {1261.0f, 160.0f, kAlleyDepth}},
};
const Vector kEscapeEnd(1326.0f, -6.0f, kAlleyDepth);
const Vector kAlleyCatchPoint(-140.0f, 175.0f, kAlleyDepth);

Goal* LoopFor(Character* who, int ms, int animation, int waitForLoop) {
    return new GoalPlayAnim(who, ms, animation, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM,
                            waitForLoop);
}

// The current area's play mode, when there is one.
GameMode* CurrentAreaMode() {
    return gArea ? gArea->GetGameMode() : nullptr;
}

}  // namespace

void QueuePlayTricks(GoalCompositeBase* goal, Dog* dog) {
    for (int i = 0; i < kTricksPerPlay; ++i) {
        // Each draw stands alone, so one trick may come up several times in the five.
        goal->AddSubgoal(new GoalPlayAnimOnce(dog, kPlayTricks[GetRandomInt(0, 2)]));
    }
}

int GoalCommandDogPlay::Activate() {
    // A dog playing with itself would send itself MSG_PLAY_BEGIN, whose handler in GoalDogDecide
    // removes all subgoals, this goal among them.
    if (!otherDog || otherDog == owner) {
        return 0;
    }
    AddSubgoal(new GoalGotoCharacter(owner, otherDog, 1, kSpeedRun));
    Message begin;
    begin.type = MSG_PLAY_BEGIN;
    begin.sender = owner;
    // Queued behind the run, so the other dog drops what it is doing only once this one has
    // arrived.
    AddSubgoal(new GoalSendMessageCharacter(owner, begin, otherDog));
    QueuePlayTricks(this, owner);
    Message end;
    end.type = MSG_PLAY_END;
    // Sent to the dog itself, whose GoalDogDecide then zeroes the Play level. It stands last, so a
    // play cut short leaves the level as it was.
    AddSubgoal(new GoalSendMessageCharacter(owner, end, owner));
    return 1;
}

int GoalDogGrabbed::Activate() {
    owner->PlayAnim(kDogIdleAnim, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
    return 1;
}

void GoalDogWander::Update() {
    // Time also runs during a walk or a sniff and can go far below zero; the saturating add keeps
    // it from wrapping round.
    remaining = SaturatingAdd(remaining, -updateRate);
    if (SubgoalCount() != 0) {
        return;
    }
    if (remaining <= 0) {
        status = GOAL_COMPLETED;
        return;
    }
    if (HotelRoomInfo* room = owner->GetRoom()) {
        AddSubgoal(new GoalGotoRoomPosRand(owner, room, kSpeedWalk));
        // Sniffs for 1,000 to 5,000 ms and then to the end of the loop in progress, as waitForLoop
        // is 1.
        AddSubgoal(LoopFor(owner, GetRandomInt(1000, 5000), kSniffAnim, 1));
    }
}

void GoalDogSearch::Update() {
    remaining = SaturatingAdd(remaining, -updateRate);
    if (SubgoalCount() != 0) {
        return;
    }
    if (remaining > 0) {
        // One room per pass, with two random spots in it and a 3,000 ms look around at each. If no
        // room is found, the next update tries again while time is left.
        if (HotelRoomInfo* room = GetRandomHotelRoomInfo()) {
            for (int i = 0; i < 2; ++i) {
                AddSubgoal(new GoalGotoRoomPosRand(owner, room, kSpeedRun));
                AddSubgoal(new GoalPlayAnim(owner, kLookAroundMs, kLookAroundAnim, ANIM_FORWARD_ONCE, 0,
                                            Character::ANIM_TWEEN_PARAM, 0));
            }
        }
        return;
    }
    // Reached only with the time up and the queue empty, so a room visit under way is finished
    // first.
    ++partsFound;
    if (gHotelManagementMode) {
        gHotelManagementMode->PartFound(dog);
    }
    status = GOAL_COMPLETED;
}

// Countdown and location are set on construction, so they hold before the goal is activated.
GoalDogLeaveHotel::GoalDogLeaveHotel(Dog* dog) : GoalComposite<Dog>(GOAL_TYPE_DOG_LEAVE_HOTEL, dog) {
    if (gCurrPlayer) {
        gCurrPlayer->leaveCountdown = kLeaveCountdownMs;
    }
    dog->SetLocation(LOCATION_LEAVING);
}

GoalDogLeaveHotel::~GoalDogLeaveHotel() {
    // Once Update has set LOCATION_ALLEY this no longer matches, and deleting the goal leaves the
    // dog gone. The leave countdown is not touched in either case.
    if (owner->GetLocation() == LOCATION_LEAVING) {
        owner->SetLocation(LOCATION_HOME);
    }
}

int GoalDogLeaveHotel::Activate() {
    step = 0;
    // without a front desk the dog makes straight for its spot
    if (HotelRoomInfo* desk = FindHotelRoomInfo("Check In")) {
        AddSubgoal(new GoalGotoRoom(owner, desk, kSpeedRun));
    }
    AddSubgoal(new GoalGotoPos(owner, Vector(kDeskX, kDeskFrontY, kLeaveZ), kNoHeading, kSpeedRun));
    return 1;
}

void GoalDogLeaveHotel::Update() {
    if (SubgoalCount() != 0) {
        return;
    }
    // Counts finished stages: the run to the desk makes it 1, the run to the door 2. Step 2 queues
    // nothing, so the next update finds the queue still empty and goes on to 3.
    ++step;
    if (step == 1) {
        AddSubgoal(new GoalGotoPos(owner, Vector(kDeskX, kDoorY, kLeaveZ), kNoHeading, kSpeedRun));
    } else if (step == 2) {
        owner->SetLocation(LOCATION_ALLEY);
        OSReport("Dogs: %s leaves the hotel for the alley\n", owner->name);
        if (actor* a = owner->GetActor()) {
            a->visible = 0;
            a->areaNumber = kGoneAreaNumber;
        }
        if (gCurrPlayer) {
            gCurrPlayer->dogLeft = 1;
        }
        PlayRandomVO(kLeaveVoiceGroup, 100);
    } else {
        // Should a wait run out, step would become 4; it is put back to 3 and another wait is
        // queued.
        step = 3;
        AddSubgoal(new GoalWait(owner, INT_MAX));
    }
}

// Takes the first leg whose bound lies above x: -50 gives the point at -180 and a catch, 300 gives
// the one at 452, and 1300 passes every bound and gives kEscapeEnd. The comparison is strict so
// that a dog standing at exactly 452 is sent on to 684, not to its own spot.
int AlleyEscapePoint(float x, Vector* point, float* heading) {
    *heading = kNoHeading;
    for (const EscapeLeg& leg : kEscapeRoute) {
        if (x < leg.below) {
            *point = leg.point;
            if (&leg == &kEscapeRoute[0]) {
                *heading = kAlleyCaughtHeading;
                return 1;
            }
            return 0;
        }
    }
    *point = kEscapeEnd;
    return 0;
}

int GoalDogAlleyEscape::Activate() {
    // Subgoals already queued are kept, so a catch taken by HandleMessage before an activation
    // keeps its walk and its caught flag.
    if (SubgoalCount() != 0) {
        return 1;
    }
    Vector point;
    float heading = kNoHeading;
    caught = AlleyEscapePoint(owner->x, &point, &heading);
    AddSubgoal(new GoalGotoPosDirect(owner, point, heading, kSpeedWalk));
    if (caught) {
        AddSubgoal(LoopFor(owner, 1000, kDogIdleAnim, 1));
    } else if (owner->x < kEscapeRoute[3].below) {
        AddSubgoal(LoopFor(owner, 5000, kSniffAnim, 1));
    }
    return 1;
}

void GoalDogAlleyEscape::Update() {
    // an alley dog has no needs
    for (int i = DOG_MOOD_HUNGRY; i <= DOG_MOOD_DIRTY; ++i) {
        owner->moodLevels[i] = 0;
    }
    if (SubgoalCount() != 0) {
        return;
    }
    GameMode* mode = CurrentAreaMode();
    if (mode) {
        mode->HandleMessage(caught ? kAlleyOutcomeCaught : kAlleyOutcomeAway, nullptr);
    }
    owner->SetLocation(caught ? LOCATION_ARRIVING : LOCATION_POUND);
    // An idle without end keeps the queue filled; with an empty one the next update would report
    // the outcome again.
    AddSubgoal(new GoalDogStandIdle(owner, -1));
}

int GoalDogAlleyEscape::HandleMessage(const Message& msg) {
    if (GoalCompositeBase::HandleMessage(msg)) {
        return 1;
    }
    if (msg.type != MSG_ALLEY_CATCH) {
        return 0;
    }
    RemoveAllSubgoals();
    AddSubgoal(new GoalGotoPosDirect(owner, kAlleyCatchPoint, kAlleyCaughtHeading, kSpeedWalk));
    AddSubgoal(LoopFor(owner, 2000, kDogIdleAnim, 1));
    // Replaces whatever Activate chose; Update reports it only after the walk and the idle above
    // are over.
    caught = 1;
    return 1;
}

int GoalDogAlleyEatBiscuit::Activate() {
    if (biscuit) {
        const float dx = biscuit->position[0] - owner->x;
        const float dy = biscuit->position[1] - owner->y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // closer than the stand-off (or right under the dog's nose) it eats where it stands
        if (length > kBiscuitStandOff) {
            // The part of the way to walk. A biscuit 60 and 80 away lies at length 100, so share
            // is 0.7 and the dog moves 42 and 56, stopping 30 short. The test above also keeps the
            // length from being zero here.
            const float share = (length - kBiscuitStandOff) / length;
            AddSubgoal(new GoalGotoPosDirect(owner,
                                             Vector(owner->x + dx * share, owner->y + dy * share, owner->z),
                                             kNoHeading, kSpeedWalk));
        }
    }
    AddSubgoal(LoopFor(owner, 2000, kSniffAnim, 1));
    return 1;
}

void GoalDogAlleyEatBiscuit::Update() {
    if (SubgoalCount() != 0) {
        return;
    }
    if (biscuit) {
        DisposeActor(biscuit);
        // Cleared so that the goal keeps no pointer to a disposed actor.
        biscuit = nullptr;
    }
    status = GOAL_COMPLETED;
}
