// What a dog does about its current need: a gadget of the need in its room, a broken one, a sulk, an
// accident, a request for attention, or an idle and a walk to a gadget it knows; and a gadget's use to
// its end.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/dogs/DogDecide.h"
#include "ai/dogs/DogMoodGoals.h"
#include "ai/dogs/DogMoods.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Rooms.h"
#include "particles/ParticleManager.h"
#include "platform/os/ConsoleLib.h"
#include "tests/ai/DogFixture.h"

namespace {

// A seed whose first draw of 0 to 99 is below 40 (below) or not.
unsigned SeedForAttention(bool below) {
    // Tries seeds from 1 upwards until one gives the wanted side of the chance. The search has
    // already used up that draw, so the caller must seed again with the result before the code
    // under test draws.
    for (unsigned seed = 1;; ++seed) {
        ConsoleSrand(seed);
        if ((GetRandomInt(0, 99) < kAttentionChance) == below) {
            return seed;
        }
    }
}

// The caller owns the goal and has to dispose of it. Any mood without a case of its own, not just
// sickness, gets the sick goal.
Goal* NeedGoal(Dog* d, int mood) {
    switch (mood) {
        case DOG_MOOD_HUNGRY:
            return new GoalDogMoodHungry(d);
        case DOG_MOOD_THIRSTY:
            return new GoalDogMoodThirsty(d);
        case DOG_MOOD_BATHROOM:
            return new GoalDogMoodBathroom(d);
        case DOG_MOOD_PETTING:
            return new GoalDogMoodPetting(d);
        case DOG_MOOD_PLAY:
            return new GoalDogMoodPlay(d);
        case DOG_MOOD_DIRTY:
            return new GoalDogMoodDirty(d);
        case DOG_MOOD_HOT:
            return new GoalDogMoodHot(d);
        default:
            return new GoalDogMoodSick(d);
    }
}

// Short names for the goal types, so that an expected queue reads as a list of steps.
constexpr int kWalk = GOAL_TYPE_GOTO_POS;
constexpr int kSound = GOAL_TYPE_PLAY_SOUND;
constexpr int kWear = GOAL_TYPE_ADJUST_GADGET;
constexpr int kAnim = GOAL_TYPE_PLAY_ANIM;
constexpr int kLevel = GOAL_TYPE_DOG_ADJUST_MOOD;
constexpr int kIdle = GOAL_TYPE_DOG_DECIDE_RANDOM;
constexpr int kSulk = GOAL_TYPE_DOG_MOOD_UPSET;

// The use of a gadget: the walk, its sound and wear, then four bouts of an animation and the levels.
std::vector<int> Use(int levelsPerBout) {
    // With four bouts, Use(1) is 3 + 4 * 2 = 11 goals and Use(2) is 3 + 4 * 3 = 15. Feeding needs
    // the second form, because each of its bouts changes both hunger and thirst.
    std::vector<int> q{kWalk, kSound, kWear};
    for (int bout = 0; bout < kGadgetBouts; ++bout) {
        q.push_back(kAnim);
        q.insert(q.end(), size_t(levelsPerBout), kLevel);
    }
    return q;
}

// Takes the list by value, so the steps are added to a copy and the whole call can stand inside a
// table row.
std::vector<int> Then(std::vector<int> q, std::initializer_list<int> more) {
    q.insert(q.end(), more);
    return q;
}

class DogMoodGoalsTest : public DogTest {};

// Activates each need's goal once and compares the queue it builds, without running any of it.
// Together the rows fix the order of choice: a working gadget of the right kind comes before being
// upset, being upset before asking a person, and asking before the idle. A known gadget elsewhere
// adds a walk to its room after the idle.
TEST_F(DogMoodGoalsTest, ANeedIsMetByWhatTheRoomOffers) {
    const struct {
        const char* what;
        int mood;
        const char* gadget;  // standing in the dog's room
        int broken;
        int upset;
        int personNear;
        int attentionDraw;  // 1 below 40, 0 not
        const char* known;  // a gadget the dog has used
        std::vector<int> queued;
    } cases[] = {
        {"hungry at a feeder", DOG_MOOD_HUNGRY, "Feeding Gadget Number 1", 0, 0, 0, 0, nullptr, Use(2)},
        {"upset hungry at a feeder", DOG_MOOD_HUNGRY, "Feeding Gadget Number 1", 0, 1, 1, 1, nullptr, Use(2)},
        {"thirsty at the water", DOG_MOOD_THIRSTY, "Water Gadget Number 1", 0, 0, 0, 0, nullptr, Use(1)},
        {"bathroom gadget", DOG_MOOD_BATHROOM, "Bathroom Gadget Number 1", 0, 0, 0, 0, nullptr, Use(1)},
        {"grooming", DOG_MOOD_PETTING, "Grooming Gadget", 0, 0, 0, 0, nullptr, Use(1)},
        {"the lens", DOG_MOOD_PLAY, "Lens Viewing Gadget", 0, 0, 0, 0, nullptr, Use(1)},
        {"chewing", DOG_MOOD_PLAY, "Chewing Gadget", 0, 0, 0, 0, nullptr, Use(1)},
        {"washing", DOG_MOOD_DIRTY, "Washing Gadget", 0, 0, 0, 0, nullptr,
         Then(Use(1), {GOAL_TYPE_CALLBACK, kAnim})},
        {"the car door", DOG_MOOD_HOT, "Car Door Gadget", 0, 0, 0, 0, nullptr, Use(1)},
        {"hungry at a broken feeder",
         DOG_MOOD_HUNGRY,
         "Feeding Gadget Number 1",
         1,
         0,
         0,
         0,
         nullptr,
         {kIdle}},
        {"upset at a broken feeder",
         DOG_MOOD_HUNGRY,
         "Feeding Gadget Number 1",
         1,
         1,
         0,
         0,
         nullptr,
         {kSulk}},
        {"hungry at the water", DOG_MOOD_HUNGRY, "Water Gadget Number 1", 0, 0, 0, 0, nullptr, {kIdle}},
        {"upset without a gadget", DOG_MOOD_PLAY, nullptr, 0, 1, 1, 1, nullptr, {kSulk}},
        {"hungry asks the person", DOG_MOOD_HUNGRY, nullptr, 0, 0, 1, 1, nullptr, {GOAL_TYPE_WANT_ATTENTION}},
        {"petting asks the person",
         DOG_MOOD_PETTING,
         nullptr,
         0,
         0,
         1,
         1,
         nullptr,
         {GOAL_TYPE_WANT_ATTENTION}},
        {"play asks the person", DOG_MOOD_PLAY, nullptr, 0, 0, 1, 1, nullptr, {GOAL_TYPE_WANT_ATTENTION}},
        {"play, the draw says no", DOG_MOOD_PLAY, nullptr, 0, 0, 1, 0, nullptr, {kIdle}},
        {"play, nobody near", DOG_MOOD_PLAY, nullptr, 0, 0, 0, 1, nullptr, {kIdle}},
        {"thirsty never asks", DOG_MOOD_THIRSTY, nullptr, 0, 0, 1, 1, nullptr, {kIdle}},
        {"dirty never asks", DOG_MOOD_DIRTY, nullptr, 0, 0, 1, 1, nullptr, {kIdle}},
        {"hungry seeks a feeder it knows",
         DOG_MOOD_HUNGRY,
         nullptr,
         0,
         0,
         0,
         0,
         "Feeding Gadget Number 2",
         {kIdle, GOAL_TYPE_GOTO_ROOM}},
        {"thirsty knows only a feeder",
         DOG_MOOD_THIRSTY,
         nullptr,
         0,
         0,
         0,
         0,
         "Feeding Gadget Number 2",
         {kIdle}},
        {"bathroom, not yet bursting", DOG_MOOD_BATHROOM, nullptr, 0, 0, 1, 1, nullptr, {kIdle}},
        {"bathroom upset has an accident",
         DOG_MOOD_BATHROOM,
         nullptr,
         0,
         1,
         0,
         0,
         nullptr,
         {kSound, kAnim, kLevel}},
        {"sick", DOG_MOOD_SICK, nullptr, 0, 0, 1, 1, nullptr, {kIdle}},
        {"sick and upset", DOG_MOOD_SICK, nullptr, 0, 1, 0, 0, nullptr, {kSulk}},
    };
    Dog* d = TheDog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One dog serves all the rows, so its levels and counters are cleared first. Otherwise a
        // gadget known in one row would still be known in the next and add a walk to its queue.
        std::fill(std::begin(d->moodLevels), std::end(d->moodLevels), 0);
        std::memset(d->gadgetCounters, 0, Character::kGadgetCounters);
        // Being upset is arranged with the chapter stage and the level together: stage 5 with
        // 1,000,000, or stage 0 with 600,000. The assertion below proves the arrangement before
        // the row relies on it.
        gCurrPlayer->stage = c.upset ? 5 : 0;
        d->currentMood = c.mood;
        d->moodLevels[c.mood] = c.upset ? 1000000 : 600000;
        ASSERT_EQ(d->IsUpset(), c.upset != 0);
        GadgetInfo_tag* g = c.gadget ? G(c.gadget) : nullptr;
        // Set in every row, to null as well, so that the gadget of the row before does not stay in
        // the room.
        R("Lobby")->gadget = g;
        if (g) {
            g->broken = c.broken;
            g->x = 110.0f;
            g->y = 150.0f;
        }
        if (c.known) {
            // A counter of -1 is what one use leaves behind, as uses count down from 0.
            d->gadgetCounters[GetGadgetIndex(G(c.known))] = -1;
        }
        // Near means in the dog's own room, 50 units away from it: x 60 against 110 on the same y.
        // Otherwise the person stands in the other room.
        Place(person, c.personNear ? "Lobby" : "Check In", c.personNear ? 60.0f : 340.0f, 40.0f);
        // Seeded last, right before the goal is made and activated, so that the goal's first draw
        // is the one the seed was picked for. Any new random draw between here and that decision
        // would upset the rows that depend on it.
        ConsoleSrand(SeedForAttention(c.attentionDraw != 0));
        Goal* goal = NeedGoal(d, c.mood);
        ASSERT_EQ(goal->Activate(), 1);
        // The cast is unchecked and relies on NeedGoal returning only composite goals.
        EXPECT_EQ(Queued(static_cast<GoalCompositeBase*>(goal)), c.queued);
        Goal::Dispose(goal);
        if (g) {
            // Gadgets are shared by the rows, and the feeder appears in several of them, so a
            // broken one has to be mended before the next row.
            g->broken = 0;
        }
    }
    R("Lobby")->gadget = nullptr;
}

// Checks what the queued goals carry, not just their types. The casts go by position: walk, sound
// and wear at 0 to 2, then the first bout's animation at 3 and its two levels at 4 and 5. A change
// in the order of the queue breaks these casts without a compile error.
TEST_F(DogMoodGoalsTest, AGadgetsUseStandsTheDogAtItAndCountsTheUse) {
    Dog* d = TheDog();
    GadgetInfo_tag* feeder = G("Feeding Gadget Number 1");
    feeder->x = 110.0f;
    feeder->y = 150.0f;
    R("Lobby")->gadget = feeder;
    d->currentMood = DOG_MOOD_HUNGRY;
    const int i = GetGadgetIndex(feeder);
    // The lowest value a signed byte holds, so that the next use has to wrap.
    d->gadgetCounters[i] = -128;
    GoalDogMoodHungry hungry(d);
    ASSERT_EQ(hungry.Activate(), 1);
    const auto* walk = static_cast<const GoalGotoPos*>(hungry.SubgoalAt(0));
    // The stand point is drawn at random, so only its range is checked: up to 40 to either side of
    // the gadget's x of 110. The y is fixed, 10 short of the gadget's 150.
    EXPECT_GE(walk->target.x, 70.0f);
    EXPECT_LE(walk->target.x, 150.0f);
    EXPECT_FLOAT_EQ(walk->target.y, 140.0f);
    EXPECT_FLOAT_EQ(walk->target.z, 0.0f) << "on the room's floor";
    EXPECT_FLOAT_EQ(walk->heading, 0.0f);
    EXPECT_EQ(walk->speed, kSpeedWalk);
    EXPECT_EQ(static_cast<const GoalPlaySound*>(hungry.SubgoalAt(1))->soundId,
              kGadgetUseSoundBase + feeder->index);
    const auto* wear = static_cast<const GoalAdjustGadget*>(hungry.SubgoalAt(2));
    EXPECT_EQ(wear->gadget, feeder);
    EXPECT_EQ(wear->delta, 1);
    const auto* bout = static_cast<const GoalPlayAnim*>(hungry.SubgoalAt(3));
    EXPECT_EQ(bout->animation, 85);
    EXPECT_EQ(bout->duration, kGadgetBoutMs);
    EXPECT_EQ(bout->mode, ANIM_FORWARD_LOOP);
    EXPECT_EQ(static_cast<const GoalDogAdjustMood*>(hungry.SubgoalAt(4))->mood, DOG_MOOD_HUNGRY);
    EXPECT_EQ(static_cast<const GoalDogAdjustMood*>(hungry.SubgoalAt(5))->mood, DOG_MOOD_THIRSTY);
    EXPECT_EQ(static_cast<const GoalDogAdjustMood*>(hungry.SubgoalAt(5))->delta, kGadgetBoutLevelChange);
    // The use is counted when the goal is activated, as no update has run yet. It takes one off
    // the counter, and -128 less one comes out as 127.
    EXPECT_EQ(d->gadgetCounters[i], 127) << "a byte's count of uses wraps";

    // the play stand point is fixed: 20 to the right of the gadget, facing 270
    GadgetInfo_tag* lens = G("Lens Viewing Gadget");
    lens->x = 110.0f;
    lens->y = 150.0f;
    R("Lobby")->gadget = lens;
    d->currentMood = DOG_MOOD_PLAY;
    GoalDogMoodPlay play(d);
    play.Activate();
    const auto* to = static_cast<const GoalGotoPos*>(play.SubgoalAt(0));
    EXPECT_FLOAT_EQ(to->target.x, 130.0f);
    EXPECT_FLOAT_EQ(to->target.y, 150.0f);
    EXPECT_FLOAT_EQ(to->heading, 270.0f);
    R("Lobby")->gadget = nullptr;
}

// Runs a feeding through the dog's real root, frame by frame, to show that the goal plays to its
// end even though the need that started it is met long before.
TEST_F(DogMoodGoalsTest, AFeedingPlaysAllFourBoutsAndEmptiesHungerAndThirst) {
    Dog* d = TheDog();
    GadgetInfo_tag* feeder = G("Feeding Gadget Number 1");
    feeder->x = 110.0f;
    feeder->y = 150.0f;
    R("Lobby")->gadget = feeder;
    // With the rates at zero no need grows during the run, so the levels at the end come from the
    // feeding alone.
    std::fill(std::begin(d->moodRates), std::end(d->moodRates), 0);
    std::fill(std::begin(d->moodLevels), std::end(d->moodLevels), 0);
    d->currentMood = DOG_MOOD_HUNGRY;
    d->moodLevels[DOG_MOOD_HUNGRY] = 300000;
    // Thirst starts above hunger, yet the feeding is still chosen, because the current mood was
    // set to hunger beforehand.
    d->moodLevels[DOG_MOOD_THIRSTY] = 900000;
    dog->SetGoal(new GoalDogDecide(d, 0));
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    // One update is enough for the root to queue the need's goal.
    UpdateRoot(dog);
    ASSERT_EQ(root->GetSubgoal()->GetType(), GOAL_TYPE_DOG_MOOD_HUNGRY);
    Goal* feeding = root->GetSubgoal();
    int updates = 0;
    // The old pointer is only compared and never followed, since the goal may be gone once the
    // root moves on. The limit of 2000 updates, 40 seconds at 20 ms, keeps a feeding that never
    // ends from hanging the test.
    while (root->GetSubgoal() == feeding && updates < 2000) {
        UpdateRoot(dog);
        ++updates;
    }
    EXPECT_LT(updates, 2000) << "the feeding ends";
    // The 20 is the fixture's updateRate, so this is the least number of frames in which four full
    // bouts fit. A feeding cut short when the mood clears would fall below it.
    EXPECT_GE(updates, kGadgetBouts * kGadgetBoutMs / 20) << "every bout played";
    // Hunger started at 300,000 and one bout takes at least that much away, so the mood clears
    // with three bouts still to play.
    EXPECT_EQ(d->currentMood, DOG_MOOD_NONE) << "satisfied by the first bout";
    EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], 0);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_THIRSTY], 0) << "900,000 less four bouts, floored";
    // From 0 to -1 is one use: the four bouts count as a single visit.
    EXPECT_EQ(d->gadgetCounters[GetGadgetIndex(feeder)], -1) << "the dog now knows the feeder";
    R("Lobby")->gadget = nullptr;
}

// The flies and the help are there straight after Activate, while the sound, the animation and the
// drop in level are only queued. Nothing is updated here, so the two kinds of effect can be told
// apart.
TEST_F(DogMoodGoalsTest, ABurstingDogHasAnAccidentWithFliesAndTheHelp) {
    Dog* d = TheDog();
    d->currentMood = DOG_MOOD_BATHROOM;
    d->moodLevels[DOG_MOOD_BATHROOM] = kAccidentLevel;
    GoalDogMoodBathroom bathroom(d);
    ASSERT_EQ(bathroom.Activate(), 1);
    EXPECT_EQ(static_cast<const GoalPlaySound*>(bathroom.SubgoalAt(0))->soundId, kAccidentSound);
    EXPECT_EQ(static_cast<const GoalPlayAnim*>(bathroom.SubgoalAt(1))->animation, kAccidentAnim);
    const auto* level = static_cast<const GoalDogAdjustMood*>(bathroom.SubgoalAt(2));
    EXPECT_EQ(level->mood, DOG_MOOD_BATHROOM);
    // The accident sets the level outright instead of taking an amount off, so the need ends at 0
    // however high it was.
    EXPECT_EQ(level->setValue, 0);
    EXPECT_EQ(GetParticleSystemManager()->count, 1) << "the flies stay over the spot";
    EXPECT_EQ(gCurrPlayer->helpShown[kAccidentHelp], 1);

    // a bathroom gadget in the room comes first
    d->moodLevels[DOG_MOOD_BATHROOM] = kAccidentLevel;
    R("Lobby")->gadget = G("Bathroom Gadget Number 1");
    GoalDogMoodBathroom atGadget(d);
    atGadget.Activate();
    EXPECT_EQ(atGadget.GetSubgoal()->GetType(), GOAL_TYPE_GOTO_POS);
    R("Lobby")->gadget = nullptr;
}

// Calls the effect directly on a goal that was never activated, so the timer checked below can
// only come from this call.
TEST_F(DogMoodGoalsTest, TheWashingEffectIsMadeOnceAndBoostsSickness) {
    Dog* d = TheDog();
    GoalDogMoodDirty dirty(d);
    EXPECT_EQ(dirty.FireParticleEffect(), 1) << "with or without room for the effect, the dog goes on";
    EXPECT_EQ(d->sickBoostTimer, kWashingSickBoostMs);
}

// The player record holds one absent character, by place and name. If another one is away, the
// upset dog only idles. If nobody is, or the name is the dog's own, it queues its leaving.
TEST_F(DogMoodGoalsTest, AnUpsetDogLeavesUnlessAnotherCharacterIsAway) {
    Dog* d = TheDog();
    const struct {
        const char* what;
        int awayLocation;
        const char* awayName;
        int goal;
    } cases[] = {
        {"nobody away", LOCATION_HOME, "", GOAL_TYPE_DOG_LEAVE_HOTEL},
        {"this dog away", LOCATION_ALLEY, "Rufus", GOAL_TYPE_DOG_LEAVE_HOTEL},
        {"another away", LOCATION_POUND, "Clover", GOAL_TYPE_DOG_DECIDE_RANDOM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrPlayer->awayLocation = c.awayLocation;
        std::snprintf(gCurrPlayer->awayName, sizeof gCurrPlayer->awayName, "%s", c.awayName);
        // Put back for each row, so that no row depends on what the one before did to the dog.
        dog->location = LOCATION_HOME;
        {
            // The goal lives only in this block and is never updated, so its queue is gone before
            // the location is checked. Queuing the departure alone must not move the dog.
            GoalDogMoodUpset upset(d);
            ASSERT_EQ(upset.Activate(), 1);
            EXPECT_EQ(Queued(&upset), std::vector<int>{c.goal});
        }
        EXPECT_EQ(dog->GetLocation(), LOCATION_HOME) << "not gone yet, the dog stays at home";
    }
}

}  // namespace
