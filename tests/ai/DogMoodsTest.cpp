// A dog's needs: which one becomes current, how the current one is capped, the satisfied wait, the
// chapters in which needs start, the icons a change shows, and levels that would overflow.
#include <climits>
#include <cstring>
#include <vector>

#include "ai/dogs/DogMoods.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "particles/MoodIcons.h"
#include "particles/ParticleManager.h"
#include "tests/game/characters/CharacterFixture.h"

namespace {

// Drives the need code on the fixture's dog: a test writes levels, rates and timers into the Dog,
// runs a step, an icon query, an adjustment or a goal, and reads the same fields back. With the
// tuning tables filled with 1, a step adds exactly a need's rate, so the expected levels can be
// worked out by hand. The tables and the wait time are globals that outlive a test, so they are
// saved before they are overwritten and put back before the base fixture goes. Where one case must
// not affect the next, Fresh returns the dog to having no need.
class DogMoodsTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        std::memcpy(savedValues, gDogMoodUpdateValues, sizeof savedValues);
        std::memcpy(savedMultipliers, gDogMoodStageMultiplier, sizeof savedMultipliers);
        savedWait = gDogMoodSatisfiedWaitTime;
        // each need grows by its rate a step, in every chapter
        for (int& v : gDogMoodUpdateValues) {
            v = 1;
        }
        for (int& m : gDogMoodStageMultiplier) {
            m = 1;
        }
        gDogMoodSatisfiedWaitTime = 3000;
        // Fresh writes through this pointer, so it has to be set before that call and after the
        // base set-up that provides the dog.
        d = dog->GetDog();
        Fresh();
    }
    void TearDown() override {
        std::memcpy(gDogMoodUpdateValues, savedValues, sizeof savedValues);
        std::memcpy(gDogMoodStageMultiplier, savedMultipliers, sizeof savedMultipliers);
        gDogMoodSatisfiedWaitTime = savedWait;
        CharacterFixture::TearDown();
    }
    // Clears what a step or an adjustment can leave behind. Without it a case would start with the
    // previous case's current mood, and then only that need would grow. A new Dog field that one
    // case can change and the next one reads belongs here too.
    void Fresh() {
        d->currentMood = DOG_MOOD_NONE;
        for (int i = 0; i < kDogMoods; ++i) {
            d->moodLevels[i] = 0;
            d->moodRates[i] = 0;
        }
        d->capFlag = 0;
        d->shownLevel = 0;
        d->sickBoostTimer = 0;
        d->satisfiedWaitTimer = 0;
    }
    Dog* d = nullptr;
    int savedValues[kDogMoods] = {};
    int savedMultipliers[10] = {};
    int savedWait = 0;
};

TEST_F(DogMoodsTest, TheHighestNeedAtHalfAMillionBecomesCurrent) {
    struct Need {
        int mood, level, rate;
    };
    // Need a is the one whose level is checked; b is its rival, and a b of HOT with level and rate
    // 0 is just a filler that cannot win. The step adds first and compares afterwards: 499,990 +
    // 10 = 500,000 is enough to become current, while 499,989 + 10 = 499,999 is not.
    const struct {
        const char* why;
        Need a, b;
        int current;
        int levelA;
    } cases[] = {
        {"equals go to the lower mood",
         {DOG_MOOD_PLAY, 599990, 10},
         {DOG_MOOD_BATHROOM, 599990, 10},
         2,
         600000},
        {"the higher wins",
         {DOG_MOOD_HUNGRY, 599990, 10},
         {DOG_MOOD_DIRTY, 700000, 10},
         DOG_MOOD_DIRTY,
         600000},
        {"exactly 500,000", {DOG_MOOD_PLAY, 499990, 10}, {DOG_MOOD_HOT, 0, 0}, DOG_MOOD_PLAY, 500000},
        {"one below it", {DOG_MOOD_PLAY, 499989, 10}, {DOG_MOOD_HOT, 0, 0}, DOG_MOOD_NONE, 499999},
        {"uncapped while no need is current",
         {DOG_MOOD_SICK, 900000, 600000},
         {DOG_MOOD_HOT, 0, 0},
         DOG_MOOD_SICK,
         1500000},
        {"a level at the top stays there",
         {DOG_MOOD_PETTING, INT_MAX - 5, 10},
         {DOG_MOOD_HOT, 0, 0},
         DOG_MOOD_PETTING,
         INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fresh();
        // Both needs go in before the single step, since the choice is made among the levels as
        // they stand after growth: in the second case 600,000 loses to 700,010. The 1,500,000 of
        // the sick case shows that the cap of 1,000,000 is not applied in the step that makes a
        // need current.
        d->moodLevels[c.a.mood] = c.a.level;
        d->moodRates[c.a.mood] = c.a.rate;
        d->moodLevels[c.b.mood] = c.b.level;
        d->moodRates[c.b.mood] = c.b.rate;
        // The step returns the need that has just become current and also stores it in the dog, so
        // both are checked.
        EXPECT_EQ(DogMoodStep(d, 9), c.current);
        EXPECT_EQ(d->currentMood, c.current);
        EXPECT_EQ(d->moodLevels[c.a.mood], c.levelA);
    }
    // 9 x 100,000 x 10,000 does not fit in 32 bits
    Fresh();
    // The growth is rate x update value x the multiplier of the stage passed in, here index 9. The
    // first product, 900,000, still fits in an int; the second, 9,000,000,000, is past INT_MAX
    // (2,147,483,647), so the sum has to be made in a wider type and then held at INT_MAX.
    // TearDown puts the two changed entries back.
    d->moodRates[DOG_MOOD_THIRSTY] = 9;
    gDogMoodUpdateValues[DOG_MOOD_THIRSTY] = 100000;
    gDogMoodStageMultiplier[9] = 10000;
    EXPECT_EQ(DogMoodStep(d, 9), DOG_MOOD_THIRSTY);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_THIRSTY], INT_MAX);
}

TEST_F(DogMoodsTest, OnlyTheCurrentNeedGrowsAndItStopsAtTheCap) {
    // The flag records a real crossing of the cap. 999,999 + 10 = 1,000,009 is cut back to
    // 1,000,000 and sets it; 999,990 + 10 lands exactly on the cap with nothing to cut; 1,000,000
    // + 10 is cut too, but it began at the cap, so the flag stays 0.
    const struct {
        const char* why;
        int level;
        int cap;      // the level after the step
        int flagged;  // the cap flag after it
    } cases[] = {
        {"999,999 passes the cap", 999999, 1000000, 1},
        {"landing on it", 999990, 1000000, 0},
        {"already at it", 1000000, 1000000, 0},
        {"below it", 500000, 500010, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fresh();
        // Every need gets a rate, so that one standing still does so because another is current
        // and not because its rate is 0. Index 0 is no need and is left out.
        for (int i = 1; i <= DOG_MOOD_DIRTY; ++i) {
            d->moodRates[i] = 10;
        }
        d->currentMood = DOG_MOOD_HUNGRY;
        d->moodLevels[DOG_MOOD_HUNGRY] = c.level;
        // Well above the 500,000 that would make it current and, in the third row's company
        // excepted, a strong rival, yet it must neither grow nor replace the need that is already
        // current.
        d->moodLevels[DOG_MOOD_PLAY] = 900000;
        EXPECT_EQ(DogMoodStep(d, 9), DOG_MOOD_NONE) << "no need became current";
        EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], c.cap);
        EXPECT_EQ(d->capFlag, c.flagged);
        EXPECT_EQ(d->moodLevels[DOG_MOOD_PLAY], 900000) << "the others stand still";
        // The second step tells a sticky flag from one worked out afresh: the first case starts
        // this step at the cap and must keep its 1, and the second case, now at the cap as well,
        // must keep its 0.
        DogMoodStep(d, 9);
        EXPECT_EQ(d->capFlag, c.flagged) << "a clamp from the cap itself sets nothing";
    }
}

TEST_F(DogMoodsTest, ASatisfiedWaitHoldsEveryNeedForItsSteps) {
    d->moodRates[DOG_MOOD_HUNGRY] = 10;
    // Each step takes 1,000 off the wait, so 3,000 covers three steps. The third one brings the
    // timer to 0 and still holds the needs; growth starts again with the fourth.
    d->satisfiedWaitTimer = 3000;
    for (int step = 1; step <= 3; ++step) {
        DogMoodStep(d, 9);
        EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], 0) << "step " << step;
    }
    EXPECT_EQ(d->satisfiedWaitTimer, 0);
    DogMoodStep(d, 9);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], 10);
}

TEST_F(DogMoodsTest, NeedsStartInTheirOwnChapters) {
    // Rates and tuning values are all 1, so a need that has started shows 1 and one that has not
    // shows 0; the columns are the mood numbers. Column 4 is Sick, where a running boost adds 500
    // to the normal growth: 1 + 500 = 501. Stages outside the range are pulled to the nearest end,
    // so -1 gives the row of 0, and 40 gives the same needs as the eighth chapter.
    const struct {
        const char* why;
        int stage;
        int sickBoost;
        int grown[kDogMoods];
    } cases[] = {
        {"the first chapter", 0, 0, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"the boost waits for Sick's chapter", 0, 100, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"a new game counts as the first chapter", -1, 0, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"the second, boosted", 1, 100, {0, 1, 1, 1, 501, 0, 0, 0, 0, 0}},
        {"the fifth", 4, 0, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"the eighth", 7, 0, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"past the last counts as the last", 40, 0, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fresh();
        // Index 0 gets a rate as well, which proves that the entry for no mood never grows even
        // when it has one.
        for (int& r : d->moodRates) {
            r = 1;
        }
        d->sickBoostTimer = c.sickBoost;
        gDogMoodStageMultiplier[0] = 1;
        DogMoodStep(d, c.stage);
        for (int i = 0; i < kDogMoods; ++i) {
            EXPECT_EQ(d->moodLevels[i], c.grown[i]) << "mood " << i;
        }
    }
}

TEST_F(DogMoodsTest, IconsShowChangesOfMoreThanTenThousand) {
    EXPECT_EQ(DogMoodIcon(d), MOOD_ICON_NONE) << "no current need";
    d->currentMood = DOG_MOOD_HOT;
    d->shownLevel = 500000;
    // The steps build on each other, so their order matters. The change is measured from the level
    // last shown, which moves only when an icon appears: 510,000 is exactly 10,000 away and shows
    // nothing, 510,001 does and becomes the new base, and 500,001 is then 10,000 from that base. A
    // rising level is a growing need, hence the down icon.
    const struct {
        int level;
        int icon;
        int shown;
    } steps[] = {
        {510000, MOOD_ICON_NONE, 500000},
        {510001, MOOD_ICON_DOWN, 510001},
        {500001, MOOD_ICON_NONE, 510001},
        {500000, MOOD_ICON_UP, 500000},
        {INT_MAX, MOOD_ICON_DOWN, INT_MAX},
        {INT_MAX, MOOD_ICON_NONE, INT_MAX},
        {0, MOOD_ICON_UP, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.level);
        d->moodLevels[DOG_MOOD_HOT] = s.level;
        EXPECT_EQ(DogMoodIcon(d), s.icon);
        EXPECT_EQ(d->shownLevel, s.shown);
    }
}

TEST_F(DogMoodsTest, AnAdjustmentBelowTwoHundredThousandSatisfiesTheCurrentNeed) {
    // A setValue of -1 leaves the level as it is and applies only delta; 0 or more replaces the
    // level first. All cases start at 300,000, so -100,000 stops on the 200,000 limit and keeps
    // the need, while -100,001 gives 199,999, clears the current mood and starts the wait. INT_MIN
    // and INT_MAX are there to overflow a plain int sum or land far outside the range.
    const struct {
        const char* why;
        int mood;
        int setValue, delta;
        int level;    // after
        int current;  // after
        int wait;
        int icon;
    } cases[] = {
        {"zeroed at once", DOG_MOOD_HUNGRY, 0, 0, 0, DOG_MOOD_NONE, 3000, MOOD_ICON_UP},
        {"another need is only zeroed", DOG_MOOD_PLAY, 0, 0, 0, DOG_MOOD_HUNGRY, 0, MOOD_ICON_UP},
        {"down to 200,000 is not enough", DOG_MOOD_HUNGRY, -1, -100000, 200000, DOG_MOOD_HUNGRY, 0,
         MOOD_ICON_UP},
        {"one further is", DOG_MOOD_HUNGRY, -1, -100001, 199999, DOG_MOOD_NONE, 3000, MOOD_ICON_UP},
        {"never below 0", DOG_MOOD_HUNGRY, -1, INT_MIN, 0, DOG_MOOD_NONE, 3000, MOOD_ICON_UP},
        {"a small easing shows nothing", DOG_MOOD_HUNGRY, -1, -10000, 290000, DOG_MOOD_HUNGRY, 0,
         MOOD_ICON_NONE},
        {"a rise past the top saturates", DOG_MOOD_HUNGRY, -1, INT_MAX, INT_MAX, DOG_MOOD_HUNGRY, 0,
         MOOD_ICON_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fresh();
        d->currentMood = DOG_MOOD_HUNGRY;
        d->moodLevels[DOG_MOOD_HUNGRY] = 300000;
        d->moodLevels[DOG_MOOD_PLAY] = 300000;
        // Equal to the starting level, so an icon can come only from the adjustment itself.
        d->shownLevel = 300000;
        EXPECT_EQ(DogAdjustMood(d, c.mood, c.setValue, c.delta), c.icon);
        EXPECT_EQ(d->moodLevels[c.mood], c.level);
        EXPECT_EQ(d->currentMood, c.current);
        EXPECT_EQ(d->satisfiedWaitTimer, c.wait);
    }
    EXPECT_EQ(DogAdjustMood(d, 12, 0, 0), MOOD_ICON_NONE) << "no such mood";
}

TEST_F(DogMoodsTest, ANewNeedBringsTheFirstHelpAndItsOwn) {
    const struct {
        const char* why;
        int stage;
        int mood;
        int level;
        std::vector<int> shown;
    } cases[] = {
        {"hungry", 0, DOG_MOOD_HUNGRY, 500000, {0, 3}},
        {"sick, with the heal help", 1, DOG_MOOD_SICK, 500000, {0, 5, 6}},
        {"upset at the cap from the sixth chapter", 5, DOG_MOOD_PLAY, 1000000, {0, 4}},
        {"at the cap before it", 4, DOG_MOOD_PLAY, 1000000, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The shown flags belong to the player and the cases share one, so it is set up anew each
        // time; otherwise the hungry help, 3, would still be in the list expected for sick.
        InitPlayer(0, 0);
        gCurrPlayer->stage = c.stage;
        d->currentMood = c.mood;
        d->moodLevels[c.mood] = c.level;
        AnnounceNewNeed(d);
        std::vector<int> shown;
        for (int k = 0; k < kHelpMessages; ++k) {
            if (gCurrPlayer->helpShown[k]) {
                shown.push_back(k);
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(DogMoodsTest, TheAdjustingGoalCompletesInItsFirstUpdate) {
    d->currentMood = DOG_MOOD_DIRTY;
    d->moodLevels[DOG_MOOD_DIRTY] = 800000;
    d->shownLevel = 800000;
    // The set value is taken first and the delta added to it: 100,000 - 1,000 = 99,000. That is
    // under 200,000 and this is the current need, so the need ends and the wait begins in the same
    // update.
    GoalDogAdjustMood wash(d, DOG_MOOD_DIRTY, 100000, -1000);
    EXPECT_EQ(wash.UpdateGoal(), GOAL_COMPLETED) << "also with no mood icons to show";
    EXPECT_EQ(d->moodLevels[DOG_MOOD_DIRTY], 99000);
    EXPECT_EQ(d->currentMood, DOG_MOOD_NONE);
    EXPECT_EQ(d->shownLevel, 99000);
    EXPECT_EQ(d->satisfiedWaitTimer, 3000);

    ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    PARTICLESYSTEMTAG* icons = MoodSystemCreate();
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(ParticleSystemManagerAddHotelSystem(icons), 1);
    // This one raises the level by 5,000 to 104,000, and a rise must not count as an up icon. It
    // runs before the other goal because upCount is a running total read after each of them.
    GoalDogAdjustMood worse(d, DOG_MOOD_DIRTY, -1, 5000);
    GoalDogAdjustMood better(d, DOG_MOOD_DIRTY, 0, 0);
    worse.UpdateGoal();
    EXPECT_EQ(reinterpret_cast<MOODSYSTEMTAG*>(icons)->upCount, 0);
    better.UpdateGoal();
    EXPECT_EQ(reinterpret_cast<MOODSYSTEMTAG*>(icons)->upCount, 1) << "99,000 to 0 shows the mood-up icon";
    ParticleSystemManagerDestroy();
}

}  // namespace
