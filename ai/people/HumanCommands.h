// ai/people/HumanCommands.h: the player's dog commands as a person carries them out: a walk up to the
// dog, a word that the job begins, the person's animation and a word that it ends; and the four
// command goals whose end also lets the dog go.
#pragma once
#include "ai/actions/ActionGoals.h"

class Dog;
class Human;

// Tells the dog msgType, from the person, as it starts; when sent is given, *sent becomes 1 then.
class GoalTellDog : public GoalSendMessageCharacter {
public:
    GoalTellDog(Human* person, Dog* dog, int msgType, int* sent);
    int Activate() override;
    int* sent;
};

// The last word of a dog job. Deleted armed (the job's first word went out, this one has not) it lets
// the dog go with MSG_INTERACT_END, which ends the dog's looped animation and counts nothing as done.
class GoalTellDogEnd : public GoalTellDog {
public:
    GoalTellDogEnd(Human* person, Dog* dog, int msgType) : GoalTellDog(person, dog, msgType, nullptr) {}
    ~GoalTellDogEnd() override;
    int Activate() override;
    int armed = 0;
};

// The walk up to the dog (telling it the person is coming), the begin word, the animation (looped) for
// ms, then the end word when end is not -1. *begun becomes 1 when the begin word goes out, and
// 0 is kept until then. 1; 0 when a goal could not be queued.
int QueueDogJob(GoalCompositeBase* on, Human* person, Dog* dog, int begin, int animation, int ms, int end,
                int* begun);
// The brush (MSG_BRUSH), discipline (MSG_DISCIPLINE) and feed (MSG_FEED) sequences, on the person's
// root: as QueueDogJob, with an end word that lets the dog go when the job is cut off after it began.
int QueueDogCommand(GoalCompositeBase* on, Human* person, Dog* dog, int msgType);

// What the four command goals share: the dog, and whether the job's begin word went out.
class GoalCommandHuman : public GoalComposite<Human> {
public:
    GoalCommandHuman(Human* person, Dog* dog)
        : GoalComposite<Human>(GOAL_TYPE_COMMAND_HUMAN, person), dog(dog) {}
    // complete once the queue is empty
    void Update() override;

    Dog* dog;
    int begun = 0;

protected:
    void Tell(int msgType);  // the dog told msgType by the person
};

// Petting: the dog told MSG_INTERACT_END whenever the goal goes.
class GoalCommandHumanInteract : public GoalCommandHuman {
public:
    GoalCommandHumanInteract(Human* person, Dog* dog) : GoalCommandHuman(person, dog) {}
    ~GoalCommandHumanInteract() override;
    int Activate() override;
};

// A treat: the dog fed (MSG_FEED_END) when the goal goes more than 1,000 ms after the feeding began;
// cut off sooner after it began, the dog is only let go (MSG_INTERACT_END).
class GoalCommandHumanGiveTreat : public GoalCommandHuman {
public:
    GoalCommandHumanGiveTreat(Human* person, Dog* dog) : GoalCommandHuman(person, dog) {}
    ~GoalCommandHumanGiveTreat() override;
    int Activate() override;
    void Update() override;
    int elapsed = 0;  // ms since the feeding began

    static constexpr int kFedAfterMs = 1000;
};

// Playing: the dog's tricks, then MSG_PLAY_END; MSG_INTERACT_END whenever the goal goes.
class GoalCommandHumanPlay : public GoalCommandHuman {
public:
    GoalCommandHumanPlay(Human* person, Dog* dog) : GoalCommandHuman(person, dog) {}
    ~GoalCommandHumanPlay() override;
    int Activate() override;
};

// Healing: MSG_HEAL_END after the treatment; MSG_INTERACT_END whenever the goal goes.
class GoalCommandHumanHeal : public GoalCommandHuman {
public:
    GoalCommandHumanHeal(Human* person, Dog* dog) : GoalCommandHuman(person, dog) {}
    ~GoalCommandHumanHeal() override;
    int Activate() override;
};
