// ai/actions/ActionGoals.cpp: the atomic action goals.
#include "ai/actions/ActionGoals.h"

#include <climits>

#include "ai/framework/GoalIdleRoot.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "engine/sound/Sound.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/os/OS.h"

// Carries out the small leaf goals that larger goals queue: waits, callbacks, sounds, messages,
// particles, gadget wear and animations. One-shot goals do their whole job in Activate; the others
// set status to GOAL_COMPLETED in Update once their end condition holds. Timed goals count
// remaining down by updateRate, so they end on the first update that reaches zero or less. Goals
// that wait for an animation to end read the actor's anim state and count a missing actor as
// finished, so that a queue is not held up by it.
void GoalWait::Update() {
    remaining -= updateRate;
    if (remaining <= 0) {
        status = GOAL_COMPLETED;
    }
}

void GoalCallback::Update() {
    if (callback && !callback->execute()) {
        return;
    }
    delete callback;
    // Cleared because the destructor deletes callback too; otherwise the same object would be
    // deleted twice.
    callback = nullptr;
    status = GOAL_COMPLETED;
}

int GoalPlaySound::Activate() {
    if (ResourceHandle(RSID(soundId))) {
        // The mask keeps the low byte: 100 stays 100, while 300 would arrive as 44.
        SoundPlayResource(unsigned(soundId), static_cast<unsigned char>(volume & 0xFF), 1);
    }
    return 1;
}

int GoalSendMessageCharacter::Activate() {
    Message::SendCharacter(target, message);
    return 1;
}

int GoalParticleSystem::Activate() {
    ParticleSystemManagerAddOrDestroy(PredefinedParticleSystemCreate(definition, offset, target, bitmap));
    return 1;
}

namespace {

constexpr int kGadgetWearsFrom = 5;  // chapter stage
constexpr int kGadgetBreaksAt = 7;
constexpr int kMendBrokenGadgetGoal = 16;

}  // namespace

void GoalAdjustGadget::Update() {
    // Set before the checks so that the early return ends the goal as well.
    status = GOAL_COMPLETED;
    if (!gadget || !gCurrPlayer || gCurrPlayer->stage < kGadgetWearsFrom) {
        return;
    }
    // The setting comes before the delta: from wear 3 with delta 1, a setValue of 0 gives 1, and a
    // setValue of -1 gives 4.
    if (setValue >= 0) {
        gadget->wear = setValue;
    }
    gadget->wear += delta;
    if (gadget->wear < 0) {
        gadget->wear = 0;
    }
    if (gadget->wear == 0) {
        // Tested before the flag is cleared below, so the message and the goal come only when a
        // broken gadget is mended, not each time the wear is 0.
        if (gadget->broken) {
            OSReport("Gadgets: '%s' is mended\n", gadget->name);
            SetGoalComplete(kMendBrokenGadgetGoal);
        }
        gadget->broken = 0;
        ParticleSystemManagerRemoveGadgetSparks(Vector(gadget->x, gadget->y, gadget->z));
    }
    // At least 7, not exactly 7, so a delta that jumps from 6 to 8 still breaks the gadget.
    if (gadget->wear >= kGadgetBreaksAt) {
        BreakGadget(GetGadgetIndex(gadget));
    }
}

int CommandWaitMs() {
    // Read when the wait is built, so a script that starts or ends later does not change the
    // length of a running one.
    return ScriptPlaying() ? INT_MAX : GoalIdleRoot::kCommandWaitMs;
}

namespace {

void PlayLoaded(int rsid) {
    // An id of 0 or a sound that is not loaded is skipped, and the caller's animation goes on in
    // silence.
    if (rsid && ResourceHandle(RSID(rsid))) {
        SoundPlayResource(unsigned(rsid), static_cast<unsigned char>(VolumeGame()), 1);
    }
}

}  // namespace

int GoalWaitForCommand::Activate() {
    owner->heading = 180.0f;
    owner->PlayAnim(owner->IdleAnim(), ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
    return 1;
}

void GoalWaitForCommand::Update() {
    remaining -= updateRate;
    if (remaining <= 0) {
        status = GOAL_COMPLETED;
        // the ring's closing cancels the wait; the root drops this goal, which stays alive until the
        // root's update is over
        Message cancel;
        cancel.type = MSG_CANCEL_WAIT;
        Message::SendCharacter(owner, cancel);
    }
}

int GoalPlayAnim::Activate() {
    owner->PlayAnim(animation, mode, startFrame, blend);
    // A goal activated again gets its full duration; GoalWait and GoalIdlePose have no such reset.
    remaining = duration;
    return 1;
}

void GoalPlayAnim::Update() {
    const actor* a = owner->GetActor();
    const int loops = a ? a->anim.loopCount : 0;
    if (duration >= 0) {
        remaining -= updateRate;
        // With waitForLoop, time running out is not enough: if it runs out while loopCount is 3,
        // the goal completes on the update that first reads 4.
        if (remaining <= 0 && (!waitForLoop || !a || a->anim.finished || loops != lastLoopCount)) {
            status = GOAL_COMPLETED;
        }
    }
    // Stored on every update, also while time is left; a stale count would end the goal in the
    // middle of a loop.
    lastLoopCount = loops;
}

int GoalPlayAnimOnce::Activate() {
    owner->PlayAnim(animation, ANIM_FORWARD_ONCE, 0, Character::ANIM_TWEEN_PARAM);
    // a missing animation would hold the idle for ever
    missing = !owner->HasAnim(animation);
    return 1;
}

void GoalPlayAnimOnce::Update() {
    const actor* a = owner->GetActor();
    if (missing || !a || a->anim.finished) {
        status = GOAL_COMPLETED;
    }
}

int GoalIdlePose::Activate() {
    owner->PlayAnim(animation, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
    return 1;
}

void GoalIdlePose::Update() {
    // A goal made with -1 skips the countdown and never ends by itself; one made with 0 ends on
    // its first update.
    if (remaining >= 0) {
        remaining -= updateRate;
        if (remaining <= 0) {
            status = GOAL_COMPLETED;
        }
    }
}

GoalHumanStandIdle::GoalHumanStandIdle(Human* who, int ms)
    : GoalIdlePose(GOAL_TYPE_HUMAN_STAND_IDLE, who, kHumanIdleAnim, ms) {}
GoalDogStandIdle::GoalDogStandIdle(Dog* who, int ms)
    : GoalIdlePose(GOAL_TYPE_DOG_STAND_IDLE, who, kDogIdleAnim, ms) {}
GoalDogSitIdle::GoalDogSitIdle(Dog* who, int ms) : GoalIdlePose(GOAL_TYPE_DOG_SIT_IDLE, who, 101, ms) {}
GoalDogLayDownIdle::GoalDogLayDownIdle(Dog* who, int ms)
    : GoalIdlePose(GOAL_TYPE_DOG_LAY_DOWN_IDLE, who, 107, ms) {}
GoalDogHeadDownIdle::GoalDogHeadDownIdle(Dog* who, int ms)
    : GoalIdlePose(GOAL_TYPE_DOG_HEAD_DOWN_IDLE, who, 71, ms) {}

int GoalDogBark::Activate() {
    static const int kBarks[3] = {77, 78, 79};
    const int kind = GetRandomInt(0, 2);
    owner->PlayAnim(kBarks[kind], ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
    missing = !owner->HasAnim(kBarks[kind]);
    // Kind 1, animation 78, has its own sound; 77 and 79 share the other.
    PlayLoaded(kind == 1 ? owner->Get3BarkRSID() : owner->GetBarkRSID());
    return 1;
}

void GoalDogBark::Update() {
    const actor* a = owner->GetActor();
    // The animation loops, so its end is read from the loop count. GoalDogHowl inherits this test,
    // which is why its Activate sets missing too.
    if (missing || !a || a->anim.loopCount >= 1) {
        status = GOAL_COMPLETED;
    }
}

int GoalDogHowl::Activate() {
    owner->PlayAnim(82, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
    missing = !owner->HasAnim(82);
    PlayLoaded(owner->GetHowlRSID());
    // Uses up the flag that makes GoalDogDecideRandom queue a howl for an upset dog without a
    // draw.
    owner->capFlag = 0;
    return 1;
}
