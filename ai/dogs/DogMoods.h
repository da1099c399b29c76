// ai/dogs/DogMoods.h: the arithmetic of a dog's needs: one growth step that arbitrates which need
// becomes current, the mood icon a change of the current need shows, and the adjustment through which
// the mood goals satisfy a need, with its goal. Levels saturate instead of wrapping.
#pragma once
#include "ai/framework/Goal.h"

class Dog;

constexpr int kMoodStepMs = 1000;          // one growth step per second of unscripted play
constexpr int kCurrentNeedLevel = 500000;  // a level at or above it can become the current need
constexpr int kMoodLevelCap = 1000000;     // the current need never exceeds it
constexpr int kSatisfiedLevel = 200000;    // below it an adjusted current need is satisfied
constexpr int kMoodIconStep = 10000;       // a change of the current need that shows an icon
constexpr int kSickBoostPerStep = 500;     // added to Sick while the sick boost timer runs
constexpr int kMaxMoodStage = 9;

enum MoodIcon {
    MOOD_ICON_NONE = -1,
    MOOD_ICON_DOWN = 0,  // the need got worse
    MOOD_ICON_UP = 1,    // the need got better
};

// a + b within the range of int.
int SaturatingAdd(int a, int b);

// One growth step at the chapter stage (a new game's -1 counts as 0). During a satisfied wait only
// the wait counts down. With no current need all needs grow and the highest at or above 500,000 (the
// lowest mood of equals) becomes current; with one only it grows, up to the cap, which sets the cap
// flag when passed from below. The need that became current in this step, else DOG_MOOD_NONE.
int DogMoodStep(Dog* dog, int stage);

// The icon the current need's level shows against the shown level, which follows it by steps of more
// than 10,000; MOOD_ICON_NONE without a current need or a big enough change.
int DogMoodIcon(Dog* dog);

// Sets the mood's level to setValue (when 0 or more), then adds delta, never below 0; a current need
// that falls below 200,000 is satisfied and starts the satisfied wait. MOOD_ICON_UP when the level
// fell more than 10,000 below the shown level (which then follows it), else MOOD_ICON_NONE.
int DogAdjustMood(Dog* dog, int mood, int setValue, int delta);

// A need that has just become current: sound 485 at the dogs' volume when it is loaded; then, unless
// a script plays, the first help message and the need's own (the upset dog's when the dog is upset).
void AnnounceNewNeed(Dog* dog);

// The mood goals' way to change a level: DogAdjustMood in its first update, showing the mood-up icon
// when the level fell far enough, then complete.
class GoalDogAdjustMood : public GoalAtomic<Dog> {
public:
    GoalDogAdjustMood(Dog* who, int mood, int setValue, int delta)
        : GoalAtomic<Dog>(GOAL_TYPE_DOG_ADJUST_MOOD, who), mood(mood), setValue(setValue), delta(delta) {}
    void Update() override;
    int mood;
    int setValue;  // negative: no setting
    int delta;
};
