// ai/actions/ActionGoals.h: the leaves of every goal tree: one small action each, activated once and
// updated every frame until done.
#pragma once
#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"

class Character;

// Completes once ms have passed, counted by updateRate from its first update on.
class GoalWait : public GoalAtomic<Character> {
public:
    GoalWait(Character* who, int ms) : GoalAtomic<Character>(GOAL_TYPE_WAIT, who), remaining(ms) {}
    void Update() override;
    int remaining;
};

// Plays a sound once when its resource is loaded, and completes either way.
class GoalPlaySound : public GoalAtomic<Character> {
public:
    GoalPlaySound(Character* who, int rsid, int vol)
        : GoalAtomic<Character>(GOAL_TYPE_PLAY_SOUND, who), soundId(rsid), volume(vol) {}
    int Activate() override;
    int soundId;
    int volume;  // percent; its low byte is used
};

// Sends a message as it starts, whatever the answer, and completes.
class GoalSendMessageCharacter : public GoalAtomic<Character> {
public:
    GoalSendMessageCharacter(Character* who, const Message& msg, Character* to)
        : GoalAtomic<Character>(GOAL_TYPE_SEND_MESSAGE_CHARACTER, who), message(msg), target(to) {}
    int Activate() override;
    Message message;
    Character* target;
};
