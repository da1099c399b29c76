// ai/dogs/DogDecide.cpp: the dog's root goal and its idle choice.
#include "ai/dogs/DogDecide.h"

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/dogs/DogMoodGoals.h"
#include "ai/dogs/DogMoods.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Rooms.h"
#include "particles/MoodIcons.h"
#include "platform/os/OS.h"

namespace {

// Decides what a dog does next. The root goal keeps a queue of subgoals and, when it is empty,
// fills it with the goal for the current need or, without one, a random idle choice. Each update
// first runs the timers, the mood step, the mood icon and the guest's check-out. Messages go to
// the base class first; those it leaves mostly swap the queue for a new goal, or meet a need and
// empty the queue so that the next update chooses afresh. The dog's currentMood ties the two sides
// together: ZeroNeed clears it and NeedGoal reads it.
constexpr int kSickHealedGoal = 3;
constexpr int kEatAnim = 85;
constexpr int kHealPoseAnim = 112;

// The message's side of a need: the level at 0, the need no longer current when it was; no
// satisfied wait follows. 1 when it was the current need.
int ZeroNeed(Dog* dog, int mood) {
    // The level drops even when another need is current: petting a hungry dog zeroes the petting
    // level and leaves hunger as the current need.
    dog->moodLevels[mood] = 0;
    if (dog->currentMood != mood) {
        return 0;
    }
    dog->currentMood = DOG_MOOD_NONE;
    OSReport("Dogs: %s's need %d is met\n", dog->name, mood);
    return 1;
}

Goal* NeedGoal(Dog* dog) {
    switch (dog->currentMood) {
        case DOG_MOOD_HUNGRY:
            return new GoalDogMoodHungry(dog);
        case DOG_MOOD_THIRSTY:
            return new GoalDogMoodThirsty(dog);
        case DOG_MOOD_BATHROOM:
            return new GoalDogMoodBathroom(dog);
        case DOG_MOOD_PETTING:
            return new GoalDogMoodPetting(dog);
        case DOG_MOOD_PLAY:
            return new GoalDogMoodPlay(dog);
        case DOG_MOOD_SICK:
            return new GoalDogMoodSick(dog);
        case DOG_MOOD_DIRTY:
            return new GoalDogMoodDirty(dog);
        case DOG_MOOD_HOT:
            return new GoalDogMoodHot(dog);
        default:
            return new GoalDogDecideRandom(dog);
    }
}

Goal* LoopedAnim(Dog* dog, int animation) {
    // A duration of -1 never completes by itself, so the pose holds until the matching end
    // message, or another that clears the subgoals, arrives.
    return new GoalPlayAnim(dog, -1, animation, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM, 0);
}

}  // namespace

GoalDogDecide::GoalDogDecide(Dog* dog, int flag)
    : GoalComposite<Dog>(GOAL_TYPE_DOG_DECIDE, dog), unreadFlag(flag) {
    dog->shownLevel = 0;
}

int GoalDogDecide::UpdateGoal() {
    const int r = GoalCompositeBase::UpdateGoal();
    // A failure empties the queue, so the next Update can choose something else, and
    // lastSubgoalResult no longer reads as failed.
    if (r == GOAL_FAILED || status == GOAL_FAILED) {
        RemoveAllSubgoals();
        lastSubgoalResult = GOAL_COMPLETED;
    }
    return status;
}

void GoalDogDecide::Update() {
    if (owner->sickBoostTimer > 0) {
        owner->sickBoostTimer = SaturatingAdd(owner->sickBoostTimer, -updateRate);
    }
    const int scripted = ScriptPlaying();
    // While a script plays no mood step is taken, and the time spent in it is not made up
    // afterwards.
    if (!scripted) {
        moodStepAccumulator = SaturatingAdd(moodStepAccumulator, updateRate);
        if (moodStepAccumulator >= kMoodStepMs) {
            UpdateMood();
            // Subtracted, not zeroed, so the surplus counts: 40 ms over the step leaves 40 towards
            // the next one.
            moodStepAccumulator -= kMoodStepMs;
        }
    }
    const int icon = DogMoodIcon(owner);
    if (icon != MOOD_ICON_NONE) {
        EmitMoodChangedParticle(owner, icon);
    }
    if (owner->id == kGuestCharacterId) {
        guestTimer = SaturatingAdd(guestTimer, updateRate);
        if (guestTimer > kGuestStayMs && gCurrPlayer) {
            // Limits the log line to the first request. The event itself is set again on each
            // later update, so it comes back if something else clears it while the guest is still
            // here. The stay also runs on during scripts.
            if (gCurrPlayer->pendingRegistrationEvent != kCheckOutEvent) {
                OSReport("Front desk: %s asks to check out\n", owner->name);
            }
            gCurrPlayer->pendingRegistrationEvent = kCheckOutEvent;
        }
    }
    if (SubgoalCount() == 0) {
        // A script changes only what is queued next; an activity already under way is not
        // interrupted.
        AddSubgoal(scripted ? new GoalDogStandIdle(owner, kScriptIdleMs) : NeedGoal(owner));
    }
}

void GoalDogDecide::UpdateMood() {
    if (DogMoodStep(owner, gCurrPlayer ? gCurrPlayer->stage : 0) != DOG_MOOD_NONE) {
        AnnounceNewNeed(owner);
    }
}

// A case either sets replacement and breaks, which swaps the whole queue for it at the end, or
// does its own work and returns 1. Types not listed return 0 and leave the queue alone. A subgoal
// that must not be interrupted has to take the message itself, as GoalDogLeaveHotel does.
int GoalDogDecide::HandleMessage(const Message& msg) {
    if (GoalCompositeBase::HandleMessage(msg)) {
        return 1;
    }
    Goal* replacement = nullptr;
    switch (msg.type) {
        case MSG_DOG_GRABBED:
            replacement = new GoalDogGrabbed(owner);
            break;
        case MSG_DOG_DROPPED:
            replacement = new GoalFallToFloor(owner);
            break;
        case MSG_GO_TO_ROOM:
            // The sender must put a HotelRoomInfo in param, and for MSG_PLAY a Dog; the casts do
            // not check it.
            replacement = new GoalGotoRoomPosRand(owner, static_cast<HotelRoomInfo*>(msg.param), kSpeedRun);
            break;
        case MSG_DOG_SIT:
            replacement = new GoalDogSitIdle(owner, GetRandomInt(10000, 20000));
            break;
        case MSG_PLAY:
            replacement = new GoalCommandDogPlay(owner, static_cast<Dog*>(msg.param));
            break;
        case MSG_GUARD:
            // Taken without any change to the current activity.
            return 1;
        case MSG_BARK:
            replacement = new GoalDogBark(owner);
            break;
        case MSG_SEARCH:
            replacement = new GoalDogSearch(owner, kSearchMs);
            break;
        case MSG_WAIT_FOR_COMMAND:
            replacement = new GoalWaitForCommand(owner, msg.param, CommandWaitMs());
            break;
        case MSG_HUMAN_COMING:
            if (const HotelRoomInfo* room = owner->GetRoom()) {
                // Turns by the side of the room the dog is on: x 100 with the centre at 300 gives
                // 90, and x 300 or more gives 270. Without a room the heading stays.
                owner->heading = owner->x < room->GetRoomCenter().x ? 90.0f : 270.0f;
            }
            replacement = new GoalPlayAnim(owner, kHumanComingPoseMs, kDogIdleAnim, ANIM_FORWARD_ONCE, 0,
                                           Character::ANIM_TWEEN_PARAM, 0);
            break;
        case MSG_CANCEL_WAIT:
            // The type test keeps a late cancel from dropping an activity that has since replaced
            // the wait.
            if (GetCurrentSubgoal()->GetType() == GOAL_TYPE_WAIT_FOR_COMMAND) {
                RemoveAllSubgoals();
            }
            return 1;
        case MSG_INTERACT_BEGIN:
        case MSG_BRUSH_END:
            // An interaction meets the petting need as it begins, a brushing only as it ends, so a
            // brushing broken off leaves the need.
            ZeroNeed(owner, DOG_MOOD_PETTING);
            RemoveAllSubgoals();
            return 1;
        case MSG_INTERACT_END:
            RemoveAllSubgoals();
            return 1;
        case MSG_FEED_BEGIN:
        case MSG_BRUSH_BEGIN:
            replacement = LoopedAnim(owner, kEatAnim);
            break;
        case MSG_FEED_END:
            ZeroNeed(owner, DOG_MOOD_HUNGRY);
            RemoveAllSubgoals();
            return 1;
        case MSG_PLAY_BEGIN: {
            // Cleared before queueing, as the tricks are several subgoals and cannot go through
            // replacement.
            RemoveAllSubgoals();
            QueuePlayTricks(this, owner);
            Message end;
            end.type = MSG_PLAY_END;
            // Each dog of a pair sends its own end message, so this one's need is met whether or
            // not the other finishes.
            AddSubgoal(new GoalSendMessageCharacter(owner, end, owner));
            return 1;
        }
        case MSG_PLAY_END:
            // Removes no subgoals, unlike the other end messages: a play sends this from its own
            // last subgoal, and the queue then empties by itself.
            ZeroNeed(owner, DOG_MOOD_PLAY);
            return 1;
        case MSG_HEAL_BEGIN:
            replacement = LoopedAnim(owner, kHealPoseAnim);
            break;
        case MSG_HEAL_END:
            // The game goal counts only when sickness was the current need.
            if (ZeroNeed(owner, DOG_MOOD_SICK)) {
                SetGoalComplete(kSickHealedGoal);
            }
            RemoveAllSubgoals();
            return 1;
        default:
            return 0;
    }
    RemoveAllSubgoals();
    AddSubgoal(replacement);
    return 1;
}

// The draws run in turn: 20 in 100 wander, 10 in 100 of the rest (8 overall) walk to a random
// room, and the other 72 go on to an idle.
int GoalDogDecideRandom::Activate() {
    if (GetRandomInt(0, 99) < 20) {
        AddSubgoal(new GoalDogWander(owner, kWanderMs));
        return 1;
    }
    if (GetRandomInt(0, 99) < 10) {
        AddSubgoal(new GoalGotoRoomPosRand(owner, GetRandomHotelRoomInfo(), kSpeedWalk));
        return 1;
    }
    // Does not return: the howl is queued ahead of the idle chosen below. A set capFlag skips the
    // draw.
    if (owner->IsUpset() && (owner->capFlag || GetRandomInt(0, 99) < 10)) {
        AddSubgoal(new GoalDogHowl(owner));
    }
    static const int kIdleAnims[6] = {81, 83, 84, 85, 89, 93};
    // 0 to 3 pick a timed pose; 4 to 9 index the table, so 7 plays entry 3, animation 85. The
    // range and the table size must change together.
    const int draw = GetRandomInt(0, 9);
    switch (draw) {
        case 0:
            AddSubgoal(new GoalDogStandIdle(owner, GetRandomInt(4000, 7000)));
            break;
        case 1:
            AddSubgoal(new GoalDogSitIdle(owner, GetRandomInt(4000, 7000)));
            break;
        case 2:
            AddSubgoal(new GoalDogLayDownIdle(owner, GetRandomInt(4000, 7000)));
            break;
        case 3:
            AddSubgoal(new GoalDogHeadDownIdle(owner, GetRandomInt(4000, 7000)));
            break;
        default:
            AddSubgoal(new GoalPlayAnim(owner, 5000, kIdleAnims[draw - 4], ANIM_FORWARD_ONCE, 0,
                                        Character::ANIM_TWEEN_PARAM, 0));
            break;
    }
    return 1;
}

// Completes when the subgoals queued by a subclass are used up. GoalCommandDogPlay relies on this,
// as it has no Update of its own.
void GoalDogQueue::Update() {
    if (SubgoalCount() == 0) {
        status = GOAL_COMPLETED;
    }
}
