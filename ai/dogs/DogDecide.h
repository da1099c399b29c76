// ai/dogs/DogDecide.h: every dog's root goal: it grows the dog's needs, keeps the dog busy with the
// goal of its current need or an idle, runs the boarding guest's check-out timer, answers the messages
// sent to the dog and recovers from failed subgoals; and the idle choice of a dog without a need.
#pragma once
#include "ai/framework/Goal.h"

class Dog;
struct Message;

constexpr int kGuestCharacterId = 400;  // the boarding guest whose stay ends in a check-out
constexpr int kGuestStayMs = 60000;     // after this the check-out request is raised every frame
constexpr int kCheckOutEvent = 2;       // the pending registration event of a check-out
constexpr int kScriptIdleMs = 5000;     // an idle dog's stand while a script plays
constexpr int kSearchMs = 45000;        // a search on the player's command
constexpr int kWanderMs = 15000;        // a wander chosen as an idle
constexpr int kHumanComingPoseMs = 25000;

// A dog's composite that is done once its queue has run empty.
class GoalDogQueue : public GoalComposite<Dog> {
public:
    GoalDogQueue(int type, Dog* dog) : GoalComposite<Dog>(type, dog) {}
    void Update() override;
};

class GoalDogDecide : public GoalComposite<Dog> {
public:
    // flag: 1 when a script placed the dog; kept only. The dog's shown level starts at 0.
    GoalDogDecide(Dog* dog, int flag);

    // Never GOAL_FAILED: a failure at any depth empties the queue and the dog decides again in its
    // next update.
    int UpdateGoal() override;
    void Update() override;
    // The active front subgoal first; then the dog's own answer. 1 for the types a dog handles.
    int HandleMessage(const Message& msg) override;
    // One growth step of the dog's needs; announces a need that has just become current.
    void UpdateMood();

    int unreadFlag;
    int moodStepAccumulator = 0;  // ms of unscripted play towards the next growth step
    int guestTimer = 0;           // ms the root has updated
};

// One idle choice: a wander, a walk to a random room, or (after a howl when the dog is upset) one of
// ten idles; complete once the queue has run empty.
class GoalDogDecideRandom : public GoalDogQueue {
public:
    explicit GoalDogDecideRandom(Dog* dog) : GoalDogQueue(GOAL_TYPE_DOG_DECIDE_RANDOM, dog) {}
    int Activate() override;
};
