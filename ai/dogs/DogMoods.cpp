// ai/dogs/DogMoods.cpp: growth, arbitration and satisfaction of a dog's needs.
#include "ai/dogs/DogMoods.h"

#include <climits>
#include <cstdint>

#include "engine/archive/ResourceArchive.h"
#include "engine/sound/Sound.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "particles/MoodIcons.h"

namespace {

// A dog's needs live in its moodLevels, and the functions here pass them round a cycle:
// DogMoodStep raises them and picks currentMood, and DogAdjustMood lowers them, clears currentMood
// and starts the wait that holds back the next growth. DogMoodIcon and DogAdjustMood both move
// shownLevel when they report an icon, so one change is not shown twice. Sums are formed in 64
// bits and then clamped to int here.
int Saturate(int64_t v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

constexpr int kNewNeedSound = 485;
// The growth loops include both ends. A mood outside this range gets no increment and is not
// picked as a new need.
constexpr int kFirstGrowingMood = DOG_MOOD_HUNGRY;
constexpr int kLastGrowingMood = DOG_MOOD_DIRTY;

}  // namespace

int SaturatingAdd(int a, int b) {
    return Saturate(int64_t(a) + b);
}

int DogMoodStep(Dog* dog, int stage) {
    // Nothing grows in a step spent waiting: a wait of 2,500 holds back three steps and ends at
    // -500.
    if (dog->satisfiedWaitTimer > 0) {
        dog->satisfiedWaitTimer -= kMoodStepMs;
        return DOG_MOOD_NONE;
    }
    // The clamp must come before the multiplier table is indexed: -1 becomes 0 and 12 becomes 9.
    stage = stage < 0 ? 0 : stage > kMaxMoodStage ? kMaxMoodStage : stage;
    int increment[kDogMoods] = {};
    for (int i = kFirstGrowingMood; i <= kLastGrowingMood; ++i) {
        increment[i] =
            Saturate(int64_t(dog->moodRates[i]) * gDogMoodUpdateValues[i] * gDogMoodStageMultiplier[stage]);
    }
    if (dog->sickBoostTimer > 0) {
        increment[DOG_MOOD_SICK] = SaturatingAdd(increment[DOG_MOOD_SICK], kSickBoostPerStep);
    }
    // a need starts to grow in its own chapter, the boost notwithstanding
    for (int i = kFirstGrowingMood; i <= kLastGrowingMood; ++i) {
        // Start stages count from 1 and stage from 0: a mood with start stage 3 is held at stage 1
        // and grows from stage 2 on.
        if (stage + 1 < Dog::moodStartStage[i]) {
            increment[i] = 0;
        }
    }
    // While a need is current the other levels stand still. A step from 999,800 by 500 is cut to
    // 1,000,000 and raises the flag; later steps at the cap leave it alone.
    if (dog->currentMood != DOG_MOOD_NONE) {
        int& level = dog->moodLevels[dog->currentMood];
        const int before = level;
        level = SaturatingAdd(level, increment[dog->currentMood]);
        if (level > kMoodLevelCap) {
            level = kMoodLevelCap;
            if (before < kMoodLevelCap) {
                dog->capFlag = 1;
            }
        }
        return DOG_MOOD_NONE;
    }
    int best = DOG_MOOD_NONE;
    int bestLevel = 0;
    for (int i = kFirstGrowingMood; i <= kLastGrowingMood; ++i) {
        dog->moodLevels[i] = SaturatingAdd(dog->moodLevels[i], increment[i]);
        // The strict comparison keeps the earlier mood when two levels are equal.
        if (dog->moodLevels[i] > bestLevel) {
            best = i;
            bestLevel = dog->moodLevels[i];
        }
    }
    if (bestLevel < kCurrentNeedLevel) {
        return DOG_MOOD_NONE;
    }
    dog->currentMood = best;
    return best;
}

int DogMoodIcon(Dog* dog) {
    if (dog->currentMood == DOG_MOOD_NONE) {
        return MOOD_ICON_NONE;
    }
    const int64_t level = dog->moodLevels[dog->currentMood];
    int icon = MOOD_ICON_NONE;
    // With a shown level of 0, a level of 10,000 shows nothing and 10,001 shows the icon. Once
    // this branch has run the two levels are equal, so the next test cannot also fire.
    if (level > int64_t(dog->shownLevel) + kMoodIconStep) {
        dog->shownLevel = int(level);
        icon = MOOD_ICON_DOWN;
    }
    if (level < int64_t(dog->shownLevel) - kMoodIconStep) {
        dog->shownLevel = int(level);
        icon = MOOD_ICON_UP;
    }
    return icon;
}

int DogAdjustMood(Dog* dog, int mood, int setValue, int delta) {
    if (mood < 0 || mood >= kDogMoods) {
        return MOOD_ICON_NONE;
    }
    int& level = dog->moodLevels[mood];
    if (setValue >= 0) {
        level = setValue;
    }
    level = SaturatingAdd(level, delta);
    if (level < 0) {
        level = 0;
    }
    // Only the current need can be satisfied, and only strictly below the limit: 350,000 lowered
    // by 250,000 frees the dog for another need, while exactly 200,000 does not.
    if (mood == dog->currentMood && level < kSatisfiedLevel) {
        dog->currentMood = DOG_MOOD_NONE;
        dog->satisfiedWaitTimer = gDogMoodSatisfiedWaitTime;
    }
    if (int64_t(level) < int64_t(dog->shownLevel) - kMoodIconStep) {
        dog->shownLevel = level;
        return MOOD_ICON_UP;
    }
    return MOOD_ICON_NONE;
}

void AnnounceNewNeed(Dog* dog) {
    // The sound does not depend on a player or a script; the help texts below do.
    if (ResourceHandle(RSID(kNewNeedSound))) {
        SoundPlayResource(kNewNeedSound, static_cast<unsigned char>(VolumeDogs()), 1);
    }
    if (!gCurrPlayer || ScriptPlaying()) {
        return;
    }
    GameplayHelp(0, dog);
    int count = 0;
    // The need's messages have consecutive numbers: a first of 10 and a count of 2 show 10 and 11.
    // Being upset takes precedence over the current need.
    const int first = DogMoodToHelpText(dog->IsUpset() ? DOG_MOOD_UPSET : dog->currentMood, &count);
    for (int k = 0; k < count; ++k) {
        GameplayHelp(first + k, dog);
    }
}

void GoalDogAdjustMood::Update() {
    if (DogAdjustMood(owner, mood, setValue, delta) == MOOD_ICON_UP) {
        EmitMoodChangedParticleAbove(owner->GetActor(), 1);
    }
    status = GOAL_COMPLETED;
}
