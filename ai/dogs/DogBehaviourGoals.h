// ai/dogs/DogBehaviourGoals.h: the dog's goals that are neither needs nor locomotion: play with
// another dog, being held, a wander through its room, a search of the hotel for a gadget part,
// leaving the hotel when upset, and the alley's escape route and thrown biscuit.
#pragma once
#include "ai/dogs/DogDecide.h"
#include "game/base/Vector.h"

class Dog;
class GoalCompositeBase;
struct actor;

constexpr int kLeaveCountdownMs = 300000;
constexpr int kLeaveVoiceGroup = 554;
constexpr int kGoneAreaNumber = 255;  // no area shows the actor
constexpr float kBiscuitStandOff = 30.0f;
constexpr float kAlleyCaughtHeading = 260.0f;

// The five tricks of a play, each 81, 90 or 83 at random, queued on goal.
void QueuePlayTricks(GoalCompositeBase* goal, Dog* dog);

// Runs up to the other dog, which turns and waits, tells it to do its tricks, does five of its own,
// and then its own Play level is 0. Refused without another dog.
class GoalCommandDogPlay : public GoalDogQueue {
public:
    GoalCommandDogPlay(Dog* dog, Dog* other)
        : GoalDogQueue(GOAL_TYPE_COMMAND_DOG_PLAY, dog), otherDog(other) {}
    int Activate() override;
    Dog* otherDog;
    int elapsed = 0;  // kept only
};

// Held up: the idle animation until the subgoals are replaced.
class GoalDogGrabbed : public GoalAtomic<Dog> {
public:
    explicit GoalDogGrabbed(Dog* dog) : GoalAtomic<Dog>(GOAL_TYPE_DOG_GRABBED, dog) {}
    int Activate() override;
    void Update() override {}
};

// From spot to spot of the dog's room, sniffing in between, until its time is over (a walk under way
// finishes first). A dog without a room waits its time out.
class GoalDogWander : public GoalComposite<Dog> {
public:
    GoalDogWander(Dog* dog, int ms) : GoalComposite<Dog>(GOAL_TYPE_DOG_WANDER, dog), remaining(ms) {}
    void Update() override;
    int remaining;
};

// Runs from random room to random room, looking around, until its time is over; then the dog has
// found a part (once per search) and the goal completes.
class GoalDogSearch : public GoalComposite<Dog> {
public:
    GoalDogSearch(Dog* dog, int ms)
        : GoalComposite<Dog>(GOAL_TYPE_DOG_SEARCH, dog), remaining(ms), dog(dog) {}
    void Update() override;
    int remaining;
    Dog* dog;
    int partsFound = 0;  // the parts this search has reported to the hotel
};

// The upset dog runs to the front desk and out; gone, it waits in the alley. It takes every message
// without acting on it. Deleted before the dog is gone, it leaves the dog at home.
class GoalDogLeaveHotel : public GoalComposite<Dog> {
public:
    // The player's leave countdown starts; the dog is leaving.
    explicit GoalDogLeaveHotel(Dog* dog);
    ~GoalDogLeaveHotel() override;
    int Activate() override;
    void Update() override;
    int HandleMessage(const Message&) override { return 1; }
    int step = 0;  // 0 to the desk, 1 out of the door, 2 gone, 3 and on waiting
};

// One leg of the alley dog's escape route, chosen by its x; the alley mode hears the outcome (0
// caught, 1 away to the pound). Caught on MSG_ALLEY_CATCH.
class GoalDogAlleyEscape : public GoalComposite<Dog> {
public:
    explicit GoalDogAlleyEscape(Dog* dog) : GoalComposite<Dog>(GOAL_TYPE_DOG_ALLEY_ESCAPE, dog) {}
    int Activate() override;
    void Update() override;
    int HandleMessage(const Message& msg) override;
    int caught = 0;
};

// The escape route's next point for a dog at x, with its final heading (-1.0 for none); 1 when the
// dog is caught at the end of this leg.
int AlleyEscapePoint(float x, Vector* point, float* heading);

// Walks up to a thrown biscuit, 30 short of it (eats in place when it lies closer), and eats it. The
// goal disposes of the biscuit's actor when the eating is over; deleted before that, it leaves the
// biscuit lying in the alley, whose actors go with the area.
class GoalDogAlleyEatBiscuit : public GoalComposite<Dog> {
public:
    GoalDogAlleyEatBiscuit(Dog* dog, actor* b)
        : GoalComposite<Dog>(GOAL_TYPE_DOG_ALLEY_EAT_BISCUIT, dog), biscuit(b) {}
    int Activate() override;
    void Update() override;
    actor* biscuit;
};
