// ai/people/HumanCommands.cpp: the dog jobs and the four command goals.
#include "ai/people/HumanCommands.h"

#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "game/characters/Character.h"

namespace {

// The sender is a Human here, which the cast in GoalTellDogEnd's destructor relies on.
Message Word(Human* person, int msgType) {
    Message m;
    m.type = msgType;
    m.sender = person;
    return m;
}

// one row of the dog jobs: the begin word, the person's animation and its time, the end word
struct DogJob {
    int begin;
    int animation;
    int ms;
    int end;  // -1: none
};

constexpr DogJob kBrush = {MSG_BRUSH_BEGIN, 20, 6000, MSG_BRUSH_END};
constexpr DogJob kDiscipline = {MSG_INTERACT_BEGIN, 5, 6000, MSG_INTERACT_END};
constexpr DogJob kFeed = {MSG_FEED_BEGIN, 22, 2000, MSG_FEED_END};
// No end word is queued for this job or for the treat; their command goals send one from their
// destructors.
constexpr DogJob kInteract = {MSG_INTERACT_BEGIN, 0, 10000, -1};
constexpr DogJob kTreat = {MSG_FEED_BEGIN, 0, 2000, -1};
constexpr DogJob kPlay = {MSG_PLAY_BEGIN, 24, 6000, MSG_PLAY_END};
constexpr DogJob kHeal = {MSG_HEAL_BEGIN, 19, 10000, MSG_HEAL_END};

int QueueJob(GoalCompositeBase* on, Human* person, Dog* dog, const DogJob& job, int* begun) {
    return QueueDogJob(on, person, dog, job.begin, job.animation, job.ms, job.end, begun);
}

}  // namespace

GoalTellDog::GoalTellDog(Human* person, Dog* dog, int msgType, int* sent)
    : GoalSendMessageCharacter(person, Word(person, msgType), dog), sent(sent) {}

int GoalTellDog::Activate() {
    // Set before the send, since the dog acts inside it, and set even when there is no dog to
    // tell.
    if (sent) {
        *sent = 1;
    }
    // a null target would reach every character
    if (target) {
        Message::SendCharacter(target, message);
    }
    return 1;
}

int GoalTellDogEnd::Activate() {
    // Disarmed first, so the destructor does not send a second word after the proper end word.
    armed = 0;
    return GoalTellDog::Activate();
}

// Covers a job removed between its two words. If the begin word never went out, armed is still 0
// and the dog hears nothing.
GoalTellDogEnd::~GoalTellDogEnd() {
    if (armed && target) {
        Message::SendCharacter(target, Word(static_cast<Human*>(message.sender), MSG_INTERACT_END));
    }
}

// Queues walk, begin word, animation and end word in that order. A refusal returns 0 at once and
// leaves the goals already queued in place.
int QueueDogJob(GoalCompositeBase* on, Human* person, Dog* dog, int begin, int animation, int ms, int end,
                int* begun) {
    if (!on->AddSubgoal(new GoalGotoCharacter(person, dog, 1, kSpeedRun))) {
        return 0;
    }
    auto* first = static_cast<GoalTellDog*>(on->AddSubgoal(new GoalTellDog(person, dog, begin, begun)));
    if (!first || !on->AddSubgoal(new GoalPlayAnim(person, ms, animation, ANIM_FORWARD_LOOP, 0,
                                                   Character::ANIM_TWEEN_PARAM, 0))) {
        return 0;
    }
    if (end < 0) {
        return 1;
    }
    // A caller that passes begun has its own destructor to release the dog, so a plain end word is
    // enough.
    if (begun) {
        return on->AddSubgoal(new GoalTellDog(person, dog, end, nullptr)) != nullptr;
    }
    // without a command goal to let the dog go, the end word does it
    auto* last = static_cast<GoalTellDogEnd*>(on->AddSubgoal(new GoalTellDogEnd(person, dog, end)));
    // The begin word arms the end word through this pointer, which holds because the first goal
    // starts while the last still waits behind it. A brush cut off during its animation thus sends
    // MSG_INTERACT_END, a finished one only MSG_BRUSH_END.
    first->sent = last ? &last->armed : nullptr;
    return last != nullptr;
}

int QueueDogCommand(GoalCompositeBase* on, Human* person, Dog* dog, int msgType) {
    // Any type other than brush or discipline is treated as feeding.
    const DogJob& job = msgType == MSG_BRUSH ? kBrush : msgType == MSG_DISCIPLINE ? kDiscipline : kFeed;
    return QueueJob(on, person, dog, job, nullptr);
}

void GoalCommandHuman::Update() {
    if (subgoals.count == 0) {
        status = GOAL_COMPLETED;
    }
}

void GoalCommandHuman::Tell(int msgType) {
    if (dog) {
        Message::SendCharacter(dog, Word(owner, msgType));
    }
}

// Sent even if the walk never reached the dog.
GoalCommandHumanInteract::~GoalCommandHumanInteract() {
    Tell(MSG_INTERACT_END);
}

int GoalCommandHumanInteract::Activate() {
    return QueueJob(this, owner, dog, kInteract, &begun);
}

GoalCommandHumanGiveTreat::~GoalCommandHumanGiveTreat() {
    // Exactly 1,000 ms is not yet fed. A treat that runs its full 2,000 ms passes the mark, so
    // completion and a late interruption both end in MSG_FEED_END.
    if (elapsed > kFedAfterMs) {
        Tell(MSG_FEED_END);
    } else if (begun) {
        Tell(MSG_INTERACT_END);
    }
}

int GoalCommandHumanGiveTreat::Activate() {
    return QueueJob(this, owner, dog, kTreat, &begun);
}

void GoalCommandHumanGiveTreat::Update() {
    // The walk up to the dog does not count: the clock starts with the begin word.
    if (begun) {
        elapsed += updateRate;
    }
    GoalCommandHuman::Update();
}

GoalCommandHumanPlay::~GoalCommandHumanPlay() {
    // After a full game the dog hears MSG_PLAY_END from the queue and then this.
    Tell(MSG_INTERACT_END);
}

int GoalCommandHumanPlay::Activate() {
    return QueueJob(this, owner, dog, kPlay, &begun);
}

GoalCommandHumanHeal::~GoalCommandHumanHeal() {
    Tell(MSG_INTERACT_END);
}

int GoalCommandHumanHeal::Activate() {
    return QueueJob(this, owner, dog, kHeal, &begun);
}
