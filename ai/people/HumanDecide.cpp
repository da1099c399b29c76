// ai/people/HumanDecide.cpp: the staff's root goal and the commands it takes.
#include "ai/people/HumanDecide.h"

#include "ai/actions/ActionGoals.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "ai/people/HumanCommands.h"
#include "ai/people/HumanJobs.h"
#include "engine/text/Strings.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Rooms.h"

namespace {

constexpr int kRepairAnim = 36;
constexpr int kRepairMs = 10000;
constexpr float kRepairStandOff = 15.0f;  // in front of the gadget

// the idle animations a draw of 0 to 6 picks; -1 none
constexpr int kIdleAnims[7] = {1, 2, 5, 6, -1, -1, -1};

}  // namespace

// Runs the queue first, then either recovers from a failure or lets Update choose idle behaviour,
// so the root never stays failed.
int GoalHumanDecide::UpdateGoal() {
    ActivateIfInactive();
    const int r = UpdateSubgoals();
    lastSubgoalResult = r;
    if (r == GOAL_FAILED || status == GOAL_FAILED) {
        const int again = recovering;
        RemoveAllSubgoals();
        status = GOAL_ACTIVE;
        if (again) {
            // the recovery walk itself failed: a pause first, not a new try every frame
            AddSubgoal(new GoalHumanStandIdle(owner, kRecoveryIdleMs));
        }
        // The first failure queues just this walk within the current room; if that fails too, the
        // next pass puts a pause ahead of it, and so on until a queue completes or a command
        // replaces it.
        AddSubgoal(new GoalGotoRoomPosRand(owner, owner->GetRoom(), kSpeedWalk));
        recovering = 1;
        lastSubgoalResult = GOAL_ACTIVE;
        return status;
    }
    if (status == GOAL_ACTIVE) {
        Update();
    }
    return status;
}

void GoalHumanDecide::Update() {
    if (lastSubgoalResult != GOAL_COMPLETED) {
        return;
    }
    // Work has completed, so a later failure counts as a first one and is answered without the
    // pause.
    recovering = 0;
    // During a script, or for names beginning "PoundGuard", the person never wanders off and no
    // number is drawn. Otherwise a kWalkOffPercent of 25, say, would send it off on draws 0 to 24.
    if (!ScriptPlaying() && !CaselessStringBegins(owner->name, "PoundGuard") &&
        GetRandomInt(0, 99) < kWalkOffPercent) {
        AddSubgoal(new GoalGotoRoomPosRand(owner, GetRandomHotelRoomInfo(), kSpeedWalk));
        return;
    }
    AddSubgoal(new GoalHumanStandIdle(owner, GetRandomInt(kIdleMinMs, kIdleMaxMs)));
    const int animation = kIdleAnims[GetRandomInt(0, 6)];
    // Three of the seven draws give -1, and the person then only stands; the other four play their
    // animation after the standing time.
    if (animation >= 0) {
        AddSubgoal(new GoalPlayAnim(owner, kIdleAnimMs, animation, ANIM_FORWARD_ONCE, 0,
                                    Character::ANIM_TWEEN_PARAM, 0));
    }
}

// The running subgoal gets the message first, and only what it declines can replace the current
// work.
int GoalHumanDecide::HandleMessage(const Message& msg) {
    if (GoalCompositeBase::HandleMessage(msg)) {
        return 1;
    }
    // The same pointer is read as two types, and only the one that fits the message may be used. A
    // cast from void* converts nothing, so the sender must have stored exactly that pointer type.
    Dog* dog = static_cast<Dog*>(msg.param);
    HotelRoomInfo* room = static_cast<HotelRoomInfo*>(msg.param);
    switch (msg.type) {
        case MSG_GO_TO_ROOM:
            return Replace(new GoalGotoRoomPosRand(owner, room, kSpeedRun));
        case MSG_INTERACT:
            return Replace(new GoalCommandHumanInteract(owner, dog));
        case MSG_GIVE_TREAT:
            return Replace(new GoalCommandHumanGiveTreat(owner, dog));
        case MSG_PLAY:
            return Replace(new GoalCommandHumanPlay(owner, dog));
        case MSG_HEAL:
            return Replace(new GoalCommandHumanHeal(owner, dog));
        case MSG_BRUSH:
        case MSG_DISCIPLINE:
        case MSG_FEED:
            // These jobs are several goals placed directly on the root, so the queue is emptied
            // first and then filled.
            Replace(nullptr);
            QueueDogCommand(this, owner, dog, msg.type);
            return 1;
        case MSG_CLEAN_ROOM:
            return Replace(new GoalCleanRoom(owner, room));
        case MSG_FIX_GADGET:
            Replace(nullptr);
            QueueRepair(static_cast<GadgetInfo_tag*>(msg.param));
            return 1;
        case MSG_RESCUE:
            // without a dog to fetch the person goes on with what it does
            if (Dog* stray = GetNewRescueDog()) {
                Replace(new GoalRescue(owner, stray));
            }
            return 1;
        case MSG_FRONT_DESK:
            return Replace(new GoalManage(owner));
        case MSG_WAIT_FOR_COMMAND:
            return Replace(new GoalWaitForCommand(owner, msg.param, CommandWaitMs()));
        case MSG_CANCEL_WAIT:
            if (GetCurrentSubgoal()->GetType() == GOAL_TYPE_WAIT_FOR_COMMAND) {
                RemoveAllSubgoals();
            }
            return 1;
        default:
            return 0;
    }
}

// The old goals are deleted before the new one is queued, so a dog held by an interrupted command
// gets its release word before the next job starts. The result is 1 whether or not the queue takes
// the goal.
int GoalHumanDecide::Replace(Goal* g) {
    RemoveAllSubgoals();
    recovering = 0;
    AddSubgoal(g);
    return 1;
}

void GoalHumanDecide::QueueRepair(GadgetInfo_tag* gadget) {
    // a gadget in no room leaves the person standing: the queue is empty and the idle comes next
    HotelRoomInfo* room = gadget ? FindHotelRoomInfo(gadget->roomName) : nullptr;
    if (!room) {
        return;
    }
    // A gadget at (100, 240) puts the person at (100, 225) on the floor; heading 0 below looks
    // along +y, towards the gadget.
    const Vector spot(gadget->x, gadget->y - kRepairStandOff, room->GetFloorLevel());
    AddSubgoal(new GoalGotoRoom(owner, room, kSpeedRun));
    AddSubgoal(new GoalGotoPos(owner, spot, 0.0f, kSpeedRun));
    AddSubgoal(new GoalPlayAnim(owner, kRepairMs, kRepairAnim, ANIM_FORWARD_LOOP, 0,
                                Character::ANIM_TWEEN_PARAM, 0));
    // Last in the queue, so a repair that fails or is replaced before its animation ends leaves
    // the gadget unadjusted.
    AddSubgoal(new GoalAdjustGadget(owner, gadget, 0, 0));
}
