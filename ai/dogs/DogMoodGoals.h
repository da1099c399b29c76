// ai/dogs/DogMoodGoals.h: what a dog does about its current need. Each goal looks at the dog's
// surroundings once, as it activates, and queues a use of the need's gadget in the dog's room, an
// accident, a sulk, a request for attention, or an idle and a walk to the room of a gadget the dog
// has used before; it completes when its queue has run empty, and the root queues it again while the
// need stays current.
#pragma once
#include "ai/dogs/DogDecide.h"

class Dog;
struct GadgetInfo_tag;

constexpr int kGadgetBouts = 4;  // each an animation and then the level change
constexpr int kGadgetBoutMs = 2000;
constexpr int kGadgetBoutLevelChange = -250000;
constexpr int kGadgetUseSoundBase = 492;  // + the gadget's index
constexpr int kAttentionChance = 40;      // of 100
constexpr int kAccidentLevel = 1000000;   // the Bathroom level at which the dog cannot wait
constexpr int kAccidentSound = 469;
constexpr int kAccidentAnim = 80;
constexpr int kAccidentHelp = 27;
constexpr int kWashingEffect = 13;  // the predefined particle system
constexpr int kWashingBitmap = 2308;
constexpr int kWashingSickBoostMs = 10000;

// How a need is met: its gadgets, where the dog stands at one and how it uses it.
struct DogNeedInfo {
    int mood;                // the DogMood
    const char* gadgets[5];  // names, in the order the dog considers them; null ends
    float standX, standY;    // offset from the gadget's position
    float standRandomX;      // a random x of plus or minus this is added
    float heading;           // the dog's heading while it uses the gadget
    int animation;           // looped for each bout
    int lowers[2];           // the moods each bout lowers; 0 ends
    int asksAttention;       // 1: may ask the nearest person in the room
};

// The base of the eight needs' goals: the decision at activation, complete when the queue is empty.
class GoalDogNeed : public GoalDogQueue {
public:
    GoalDogNeed(int type, Dog* dog, const DogNeedInfo& need) : GoalDogQueue(type, dog), need(need) {}
    int Activate() override;  // 1

    // The need's gadget standing in the dog's room, when it works; else null.
    GadgetInfo_tag* UsableGadget() const;
    // The gadget's use: the walk to it, its sound and wear, and the four bouts.
    void QueueGadgetUse(GadgetInfo_tag* gadget);
    // An idle, then a walk to the room of the first gadget of the need the dog has used (its
    // counter is not 0), looked at from a random one on.
    void QueueIdleAndSeek();

protected:
    // What the need does when no gadget serves it: a sulk by default; 1 when it queued something.
    virtual int QueueWithoutGadget();
    // After the bouts; nothing by default.
    virtual void QueueAfterUse() {}

    const DogNeedInfo& need;
};

class GoalDogMoodHungry : public GoalDogNeed {
public:
    explicit GoalDogMoodHungry(Dog* dog);
};
class GoalDogMoodThirsty : public GoalDogNeed {
public:
    explicit GoalDogMoodThirsty(Dog* dog);
};
// Without a gadget in the room, the accident replaces the sulk.
class GoalDogMoodBathroom : public GoalDogNeed {
public:
    explicit GoalDogMoodBathroom(Dog* dog);

protected:
    int QueueWithoutGadget() override;
};
class GoalDogMoodPetting : public GoalDogNeed {
public:
    explicit GoalDogMoodPetting(Dog* dog);
};
class GoalDogMoodPlay : public GoalDogNeed {
public:
    explicit GoalDogMoodPlay(Dog* dog);
};
// Washing ends in a shake under the washing effect, which boosts the Sick growth for a while.
class GoalDogMoodDirty : public GoalDogNeed {
public:
    explicit GoalDogMoodDirty(Dog* dog);
    // The washing effect on the dog and the sick boost. Always 1: the effect is made once, and when
    // the particle manager has no room for it the dog goes on without it.
    int FireParticleEffect();

protected:
    void QueueAfterUse() override;
};
class GoalDogMoodHot : public GoalDogNeed {
public:
    explicit GoalDogMoodHot(Dog* dog);
};
// No gadget heals: a sulk when upset, else an idle; a person heals the dog.
class GoalDogMoodSick : public GoalDogQueue {
public:
    explicit GoalDogMoodSick(Dog* dog) : GoalDogQueue(GOAL_TYPE_DOG_MOOD_SICK, dog) {}
    int Activate() override;
};
// The upset dog leaves the hotel, unless another character is away; then it idles.
class GoalDogMoodUpset : public GoalDogQueue {
public:
    explicit GoalDogMoodUpset(Dog* dog) : GoalDogQueue(GOAL_TYPE_DOG_MOOD_UPSET, dog) {}
    int Activate() override;
};

// The need rows, by DogMood; null for a mood without gadgets.
const DogNeedInfo* GetDogNeedInfo(int mood);
