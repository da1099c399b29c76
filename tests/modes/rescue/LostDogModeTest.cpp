// The alley: the throw from the remote's swing, the biscuits' flight, the lure, the ambience, the dog's
// arrival, its escape to the pound, its catch and the way back to the hotel.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/framework/Goal.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/sound/Sound.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "modes/rescue/LostDogMode.h"
#include "tests/modes/rescue/RescueFixture.h"

namespace {

// Drives the alley's mode either through whole frames with replayed input or by writing its fields
// and calling ThrowInputPC, ThrowBiscuit, Update or ButtonHandler directly. The chain under test
// runs from samples to a peak, from the peak to a biscuit's velocity, from a landed biscuit to the
// dog's goals, and from the dog's fate to the location it has when the hotel returns. The mode
// shares dog, player and area state with the tests through globals, so whatever it reads on entry
// must be set before EnterAlley. Tests that loop over cases with a fresh mode go back to the hotel
// after each round.
class AlleyTest : public RescueTest {
protected:
    void SetUp() override {
        RescueTest::SetUp();
        // the help panels are the hotel's business; they are marked shown so they stay out of the way
        gCurrPlayer->helpShown[22] = gCurrPlayer->helpShown[23] = 1;
    }
    // A helper that returns a value cannot use ASSERT, so a missing mode is only recorded here and
    // callers must check for null themselves.
    LostDogMode* EnterAlley() {
        auto* mode = static_cast<LostDogMode*>(Enter(AREA_ALLEY));
        EXPECT_NE(mode, nullptr) << "the alley has no mode";
        return mode;
    }
    // the sample sums in turn, each as the newest sample with the older ones at 0, through the throw
    static int Throws(LostDogMode* mode, const std::vector<float>& sums) {
        // A throw is seen as a change of biscuitCount. Once the array is full a further throw
        // leaves the count as it was, so the sums passed in must not cause more throws than there
        // are free slots.
        int thrown = 0;
        for (float s : sums) {
            for (float& sample : mode->samples) {
                sample = 0.0f;
            }
            // With the older samples at 0, the total the mode sees is exactly s, which lets a case
            // name its peak directly.
            mode->samples[0] = s;
            const int count = mode->biscuitCount;
            mode->ThrowInputPC();
            thrown += mode->biscuitCount != count ? 1 : 0;
        }
        return thrown;
    }
    // Gives 0 for a dog without a goal or without subgoals, so an EXPECT_NE against a goal type
    // also passes for an idle dog.
    static int FrontGoal(Dog* dog) {
        Goal* root = dog->GetGoal();
        return root && root->HasSubgoals() ? root->GetSubgoal()->GetType() : 0;
    }
    // a biscuit lying on the ground at (x, y)
    static actor* LayBiscuit(LostDogMode* mode, float x, float y) {
        // The peak only has to be enough for a throw; the position it leads to is overwritten
        // below. A new biscuit goes to the end of the array, and its height at kAlleyGround is
        // what lets the next Update treat it as landed.
        mode->maxThrowTotal = 6;
        EXPECT_EQ(mode->ThrowBiscuit(), 1);
        actor* b = mode->biscuits[mode->biscuitCount - 1];
        b->position[0] = x;
        b->position[1] = y;
        b->position[2] = kAlleyGround;
        return b;
    }
};

TEST_F(AlleyTest, ThrowsOnlyWhenAnArmedSwingHasEnded) {
    const struct {
        const char* what;
        std::vector<float> sums;
        int throws;
        int strength;  // x velocity / 50 of the last biscuit
    } cases[] = {
        {"a slow swing peaking at 3.9 never arms", {0.0f, 2.5f, 3.9f, 2.0f, 0.0f, 0.0f}, 0, 0},
        {"a swing peaking at 6.3 throws with strength 6", {0.0f, 3.0f, 6.3f, 4.0f, 1.9f}, 1, 6},
        {"an armed swing still at 2.0 has not ended", {5.0f, 3.0f, 2.0f, 2.0f}, 0, 0},
        {"arming at exactly 4.0 throws once the sum falls", {4.0f, 1.0f}, 1, 4},
        {"two swings give two throws", {7.2f, 0.5f, 0.0f, 4.5f, 0.0f}, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LostDogMode* mode = EnterAlley();
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(Throws(mode, c.sums), c.throws);
        if (c.throws > 0) {
            const LostDogMode::Flight& f = mode->flights[mode->biscuitCount - 1];
            // For the peak of 6.3 this means 300 along x and 120 upwards.
            EXPECT_EQ(f.velocity[0], 50.0f * float(c.strength));
            EXPECT_EQ(f.velocity[2], 20.0f * float(c.strength));
            EXPECT_EQ(mode->maxThrowTotal, 0) << "a throw starts the next peak afresh";
        }
        // Going back to the hotel gives the next case a newly entered alley with no biscuits in
        // its array.
        SetArea(AREA_HOTEL);
    }
}

// A remote at rest still reports a steady 1 g, here along a different axis in each case, and that
// must not count as a swing. The shake is followed by 10 quiet frames because a throw comes only
// after the sum has dropped again.
TEST_F(AlleyTest, ARemoteHeldStillThrowsNothingAndASwingThrows) {
    const struct {
        const char* what;
        const char* replay;
        bool throws;
    } cases[] = {
        {"lying face up", "x40 acc 0 -1 0\n", false},
        {"held on its side", "x40 acc 1 0 0\n", false},
        {"pointing at the ceiling", "x40 acc 0 0 -1\n", false},
        {"swung", "x40 shake\nx10 wait\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LostDogMode* mode = EnterAlley();
        ASSERT_NE(mode, nullptr);
        Replay(c.replay);
        Frames(50);
        // Checked before the mode is read, because the pointer is only good while the area still
        // holds that mode.
        ASSERT_EQ(gArea->GetGameMode(), mode) << "the alley must still be on";
        EXPECT_EQ(mode->biscuitCount > 0, c.throws);
        SetArea(AREA_HOTEL);
    }
}

TEST_F(AlleyTest, ASixthBiscuitTakesThePlaceOfTheOldest) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    std::vector<actor*> thrown;
    for (int i = 0; i < kAlleyMaxBiscuits; ++i) {
        mode->maxThrowTotal = 5;
        ASSERT_EQ(mode->ThrowBiscuit(), 1);
        thrown.push_back(mode->biscuits[i]);
    }
    // Counted with the array already full: the new biscuit adds one actor and the oldest takes one
    // away, so the total must come out equal.
    const int actorsBefore = numActors;
    mode->maxThrowTotal = 5;
    ASSERT_EQ(mode->ThrowBiscuit(), 1);
    EXPECT_EQ(mode->biscuitCount, kAlleyMaxBiscuits);
    EXPECT_EQ(numActors, actorsBefore) << "the oldest biscuit must be disposed of";
    // The remaining biscuits move down one slot, keeping the array in order of age with the newest
    // last.
    for (int i = 0; i + 1 < kAlleyMaxBiscuits; ++i) {
        EXPECT_EQ(mode->biscuits[i], thrown[i + 1]) << "slot " << i;
    }
}

// Checks one step of 20 ms by exact numbers and then the landing. Strength 6 starts at 300 along x
// and 120 upwards, so after the step x is -294, z is -137.62 and the upward speed is 100.
TEST_F(AlleyTest, ABiscuitFliesUnderGravityAndLiesFlatWhereItLands) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    mode->maxThrowTotal = 6;
    ASSERT_EQ(mode->ThrowBiscuit(), 1);
    actor* b = mode->biscuits[0];
    EXPECT_EQ(b->position[0], -300.0f);
    EXPECT_EQ(b->position[2], -140.0f);
    EXPECT_EQ(b->rotation[0], 90.0f);
    EXPECT_EQ(b->scale[0], 3.0f);
    // The sideways speed is only known to lie within 25 either way, so it is read back and used
    // for the expected y.
    const float vy = mode->flights[0].velocity[1];
    EXPECT_GE(vy, -25.0f);
    EXPECT_LE(vy, 25.0f);

    updateRate = 20;
    mode->Update();
    EXPECT_FLOAT_EQ(b->position[0], -300.0f + 300.0f * 0.02f);
    EXPECT_FLOAT_EQ(b->position[1], 155.0f + vy * 0.02f);
    EXPECT_FLOAT_EQ(b->position[2], -140.0f + 120.0f * 0.02f - 50.0f * 0.02f * 0.02f);
    EXPECT_FLOAT_EQ(mode->flights[0].velocity[2], 120.0f - 1000.0f * 0.02f);

    float x = b->position[0];
    int frames = 0;
    // x keeps the position from before the landing step, and the cap of 200 ends the loop if the
    // biscuit never reaches the ground.
    while (b->position[2] > kAlleyGround && frames < 200) {
        x = b->position[0];
        mode->Update();
        ++frames;
    }
    // One more step after the landing shows that the biscuit neither sinks further nor tilts.
    mode->Update();
    EXPECT_LT(frames, 200) << "the biscuit must come down";
    EXPECT_EQ(b->position[2], kAlleyGround);
    EXPECT_EQ(b->rotation[0], 90.0f);
    EXPECT_EQ(b->rotation[1], 0.0f);
    // a strength-6 throw lands about 124 units out from the throw
    EXPECT_NEAR(b->position[0], -176.0f, 8.0f);
    EXPECT_GE(b->position[0], x) << "a landed biscuit stays where it came down";
}

// A lure needs a dog beyond x 0 and a biscuit more than 30 but less than 250 away, on either side
// of the dog. The cases at 250 and 249 show that the upper limit itself is excluded.
TEST_F(AlleyTest, OnlyABiscuitWithinTheLureWindowDrawsTheDog) {
    const struct {
        const char* what;
        float dogX;
        float distance;  // along x from the dog, at its y
        bool lured;
    } cases[] = {
        {"100 away", 300.0f, 100.0f, true},
        {"inside 30", 300.0f, 25.0f, false},
        {"at 250 exactly", 300.0f, 250.0f, false},
        {"just inside 250", 300.0f, 249.0f, true},
        {"a dog at x 0 is close enough already", 0.0f, 100.0f, false},
        {"a dog past 0 by a little", 1.0f, -100.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LostDogMode* mode = EnterAlley();
        ASSERT_NE(mode, nullptr);
        Dog* dog = mode->alleyDog;
        ASSERT_NE(dog, nullptr) << "stage 1 brings Rufus into the alley";
        dog->x = c.dogX;
        // the ground lies 4 below the biscuits' resting height over the dog's
        const float dz = kAlleyGround - dog->z;
        // The window is measured in space, height included, so the offset along x is the remaining
        // side of the triangle. Using the plain distance would push the 249 and 250 cases
        // outwards. The distance must be larger than dz, or the root has no real value; its sign
        // is put back on the next line.
        const float along = std::sqrt(c.distance * c.distance - dz * dz);
        actor* b = LayBiscuit(mode, c.dogX + (c.distance < 0 ? -along : along), dog->y);
        mode->Update();
        if (c.lured) {
            EXPECT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_EAT_BISCUIT);
            auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
            // Eating is placed in front of the escape instead of replacing it, so the dog has a
            // run to go back to. The count is asserted because the lines below index both
            // subgoals.
            ASSERT_EQ(root->SubgoalCount(), 2);
            EXPECT_EQ(root->SubgoalAt(1)->GetType(), GOAL_TYPE_DOG_ALLEY_ESCAPE);
            EXPECT_EQ(static_cast<GoalDogAlleyEatBiscuit*>(root->SubgoalAt(0))->biscuit, b);
            EXPECT_EQ(mode->biscuitCount, 0) << "the eaten biscuit leaves the mode's array";
        } else {
            EXPECT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_ESCAPE);
            EXPECT_EQ(mode->biscuitCount, 1);
        }
        SetArea(AREA_HOTEL);
    }
}

// The biscuits lie about 200 and 100 from the dog, both inside the window, so distance alone has
// to decide between them.
TEST_F(AlleyTest, TheNearestLandedBiscuitIsTheLureAndADogAlreadyEatingIsLeftAlone) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    Dog* dog = mode->alleyDog;
    ASSERT_NE(dog, nullptr);
    dog->x = 400.0f;
    LayBiscuit(mode, 200.0f, dog->y);
    actor* nearer = LayBiscuit(mode, 300.0f, dog->y);
    mode->Update();
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    ASSERT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_EAT_BISCUIT);
    EXPECT_EQ(static_cast<GoalDogAlleyEatBiscuit*>(root->SubgoalAt(0))->biscuit, nearer);
    mode->Update();
    EXPECT_EQ(mode->biscuitCount, 1) << "the other biscuit waits until the dog runs again";
}

// The cases fit one clip for each 200 units, starting at 527 and held at 532: 399 / 200 gives 1
// and so 528, 1150 / 200 gives 5 and so 532, and 5000 stays at 532. A dog slightly below 0 still
// gets 527.
TEST_F(AlleyTest, TheAmbienceFollowsTheDogsDistance) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->alleyDog, nullptr);
    const struct {
        float x;
        int clip;
    } cases[] = {{1150.0f, 532}, {-20.0f, 527}, {0.0f, 527}, {399.0f, 528}, {5000.0f, 532}};
    for (const auto& c : cases) {
        mode->alleyDog->x = c.x;
        EXPECT_EQ(mode->AmbienceClip(), c.clip) << "a dog at x " << c.x;
    }
    mode->alleyDog = nullptr;
    EXPECT_EQ(mode->AmbienceClip(), 533) << "without a dog";
}

TEST_F(AlleyTest, EachAmbienceClipIsChosenForWhereTheDogIsWhenTheLastOneEnds) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->alleyDog, nullptr);
    ASSERT_EQ(mode->rangeLoaded, 1);
    GC_soundChannel_tag* channel = GameMode::GetChannel(kAlleyAmbienceChannel);
    ASSERT_NE(channel, nullptr);
    const auto clip = [](int rsid) { return static_cast<GC_sound_tag*>(ResourceHandle(RSID(rsid))); };
    // Without this check a channel with no sound would compare equal to a clip that is not loaded.
    ASSERT_NE(clip(528), nullptr);
    EXPECT_EQ(channel->sound, clip(528)) << "a dog at x 200 is heard near";
    // the dog is frozen far off while the clip plays out
    mode->alleyDog->GetActor()->frozen = 1;
    mode->alleyDog->x = 1150.0f;
    // Runs frame by frame until the channel changes over, with a cap so that a clip that never
    // ends fails the test instead of hanging it.
    for (int i = 0; i < 500 && channel->sound != clip(532); ++i) {
        Frames(1);
    }
    EXPECT_EQ(channel->sound, clip(532)) << "the next clip is the one for x 1150";
    EXPECT_NE(channel->voice, nullptr) << "and it plays";

    mode->ButtonHandler(0);
    ASSERT_TRUE(RunUntilHotel(200));
    EXPECT_EQ(ResourceLoaded(RSID(527)), 0) << "the alley's sounds go with it";
}

TEST_F(AlleyTest, ANewDogArrivesRunningAndWithoutNeeds) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    Dog* dog = mode->alleyDog;
    ASSERT_NE(dog, nullptr);
    EXPECT_STREQ(dog->name, "Rufus");
    EXPECT_EQ(mode->importedNew, 1);
    EXPECT_EQ(dog->GetLocation(), LOCATION_ALLEY);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_ALLEY);
    EXPECT_EQ(dog->x, 200.0f);
    EXPECT_EQ(dog->y, 175.0f);
    EXPECT_EQ(dog->z, -180.0f);
    EXPECT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_ESCAPE);
    EXPECT_EQ(dog->currentMood, DOG_MOOD_NONE);
    for (int m = DOG_MOOD_HUNGRY; m <= DOG_MOOD_DIRTY; ++m) {
        EXPECT_EQ(dog->moodLevels[m], 0) << "mood " << m;
    }
    // The fixture sets the count to 0 after installing the hotel, so entering the alley must not
    // have activated it.
    EXPECT_EQ(hotel->activations, 0);
    ASSERT_NE(mode->GetButton(0), nullptr);
    EXPECT_STREQ(mode->GetButton(0)->label, "EXIT");
}

TEST_F(AlleyTest, EnteringWithADogGivesTheThrowingHelp) {
    // SetUp marks both panels as shown, so they are cleared before the entry, which is when the
    // mode decides whether to give the help.
    gCurrPlayer->helpShown[22] = gCurrPlayer->helpShown[23] = 0;
    ASSERT_NE(EnterAlley(), nullptr);
    EXPECT_EQ(gCurrPlayer->helpShown[22], 1);
    EXPECT_EQ(gCurrPlayer->helpShown[23], 1);
}

TEST_F(AlleyTest, AnEmptyAlleyOffersNoDogAndNoHelp) {
    // Stage 0 has no dog to offer, while the fixture's stage 1 has Rufus. The help flag is cleared
    // so that a 0 afterwards proves the panel was held back.
    gCurrPlayer->stage = 0;
    gCurrPlayer->helpShown[22] = 0;
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->alleyDog, nullptr);
    EXPECT_EQ(gCurrPlayer->helpShown[22], 0);
    ASSERT_EQ(mode->ButtonHandler(0), 1);
    EXPECT_TRUE(RunUntilHotel(200));
    EXPECT_EQ(gNewDogAtPound, 0);
}

// A dog the mode itself brought in is undone completely: its actor goes and its location returns
// to home. Otherwise it would count as already met and could not be offered again.
TEST_F(AlleyTest, LeavingWithoutAnOutcomeTakesANewDogOutOfTheWorld) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    Dog* dog = mode->alleyDog;
    ASSERT_NE(dog, nullptr);
    SetArea(AREA_HOTEL);  // a script's change of area: no EXIT, no catch
    EXPECT_EQ(dog->GetActor(), nullptr);
    EXPECT_EQ(dog->GetLocation(), LOCATION_HOME);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_HOME);
    EXPECT_EQ(GetNewAlleyDog(), dog) << "the stage can offer the dog again";
}

TEST_F(AlleyTest, ADogWaitingInTheAlleyIsFoundAgainAtTheNextVisit) {
    Dog* dog = Character::FindDog("Rufus");
    ASSERT_NE(dog, nullptr);
    // Builds the state of a dog that ran off earlier: its actor still exists but is hidden and
    // parked under kGoneAreaNumber.
    ASSERT_NE(dog->AddActor(100.0f, 20.0f, 0.0f, 0.0f), nullptr);
    dog->SetLocation(LOCATION_ALLEY);  // it ran from the hotel
    dog->GetActor()->visible = 0;
    dog->GetActor()->areaNumber = kGoneAreaNumber;
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->alleyDog, dog);
    // With importedNew at 0 the dog starts at x 0, not at the 200 of a new one, and the flag also
    // tells the two kinds apart on leaving.
    EXPECT_EQ(mode->importedNew, 0);
    EXPECT_EQ(dog->x, 0.0f);
    EXPECT_EQ(dog->y, 175.0f);
    EXPECT_EQ(dog->GetActor()->visible, 1);
    EXPECT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_ESCAPE);

    SetArea(AREA_HOTEL);
    ASSERT_NE(dog->GetActor(), nullptr) << "a dog that was waiting goes on waiting";
    EXPECT_EQ(dog->GetActor()->visible, 0);
    EXPECT_EQ(dog->GetActor()->frozen, 1);
    EXPECT_EQ(dog->GetActor()->areaNumber, kGoneAreaNumber);
    EXPECT_EQ(dog->GetLocation(), LOCATION_ALLEY);
}

TEST_F(AlleyTest, AThrowLeftHalfDoneAtTheExitIsNotThrownAtTheNextVisit) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    // A sum of 8.0 arms the swing without ending it. If that state lived on, the first sum of 0 at
    // the next visit would be below 2.0 and release a throw.
    EXPECT_EQ(Throws(mode, {8.0f}), 0);
    ASSERT_EQ(mode->triggerThrow, 1);
    SetArea(AREA_HOTEL);
    mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(Throws(mode, {0.0f}), 0) << "a still remote throws nothing on entry";
}

TEST_F(AlleyTest, ExitWhileTheDogIsThereSendsItToThePound) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    Dog* dog = mode->alleyDog;
    ASSERT_NE(dog, nullptr);
    const GameMode::Button* exit = mode->GetButton(0);
    ASSERT_NE(exit, nullptr);
    // Clicks the middle of the button, so the whole path from pointer to ButtonHandler is covered.
    Click(exit->normal.dx + exit->normal.dw / 2, exit->normal.dy + exit->normal.dh / 2);
    EXPECT_TRUE(IsTransitionActive()) << "pressing EXIT fades out";
    ASSERT_TRUE(RunUntilHotel(200));
    EXPECT_EQ(hotel->activations, 1) << "the hotel comes back through its activation";
    EXPECT_EQ(dog->GetLocation(), LOCATION_POUND);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_POUND);
    EXPECT_STREQ(gCurrPlayer->awayName, "Rufus");
    EXPECT_EQ(gNewDogAtPound, 1) << "the hotel announces the dog at the pound";
    // Unlike a dog left without an outcome, one sent to the pound keeps its actor, hidden and
    // frozen, for later use.
    ASSERT_NE(dog->GetActor(), nullptr);
    EXPECT_EQ(dog->GetActor()->visible, 0);
    EXPECT_EQ(dog->GetActor()->frozen, 1);
    EXPECT_EQ(dog->GetActor()->areaNumber, kGoneAreaNumber);
}

TEST_F(AlleyTest, ADogThatRunsItsLegUnluredGetsAwayAndThePropDrivesOff) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    Dog* dog = mode->alleyDog;
    ASSERT_NE(dog, nullptr);
    actor* prop = mode->leavingActor;
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->position[1], 500.0f);
    // the first leg walks to x 452 and sniffs there for five seconds
    for (int i = 0; i < 1500 && !mode->leaving; ++i) {
        Frames(1);
    }
    ASSERT_EQ(mode->leaving, 1) << "the dog must get away";
    EXPECT_NEAR(dog->x, 452.0f, 1.0f);
    EXPECT_EQ(dog->GetLocation(), LOCATION_POUND);
    EXPECT_FALSE(IsTransitionActive()) << "the prop drives off before the fade";
    const float start = prop->position[1];
    // The prop may already have moved in the frame that set leaving, so its start is only bounded
    // here and the speed is measured from it.
    EXPECT_LE(start, 500.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(prop->position[1], start - 4.0f * 10.0f) << "4 a frame";
    // a biscuit now lures nobody: the dog is on its way to the pound
    LayBiscuit(mode, 352.0f, dog->y);
    // The biscuit lies 100 from a dog at x 452, well inside the window, so only the dog's having
    // got away can keep it from being lured.
    Frames(1);
    EXPECT_NE(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_EAT_BISCUIT);
    ASSERT_TRUE(RunUntilHotel(400));
    EXPECT_EQ(hotel->activations, 1);
    EXPECT_EQ(gNewDogAtPound, 1);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_POUND);
}

TEST_F(AlleyTest, ALuredDogThatReachesThePlayerIsCaughtAndArrivesAtTheHotel) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    Dog* dog = mode->alleyDog;
    ASSERT_NE(dog, nullptr);
    // a biscuit 100 short of the dog draws it to x 130, from where its next leg still runs away;
    // one near the player's end then draws it below x 0, where its route ends in the catch
    LayBiscuit(mode, 100.0f, dog->y);
    Frames(1);
    ASSERT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_EAT_BISCUIT);
    for (int i = 0; i < 400 && FrontGoal(dog) != GOAL_TYPE_DOG_ALLEY_ESCAPE; ++i) {
        Frames(1);
    }
    ASSERT_EQ(FrontGoal(dog), GOAL_TYPE_DOG_ALLEY_ESCAPE);
    EXPECT_NEAR(dog->x, 130.0f, 1.0f);
    // The dog stopped 30 short of the first biscuit. From 130 this one is 210 away, still under
    // 250, and stopping 30 short again would put the dog near x -50, past the 0 that counts as
    // reaching the player.
    LayBiscuit(mode, -80.0f, dog->y);
    ASSERT_TRUE(RunUntilHotel(2000));
    EXPECT_EQ(hotel->activations, 1);
    EXPECT_EQ(dog->GetLocation(), LOCATION_ARRIVING) << "the hotel places it on its activation";
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_ARRIVING);
    EXPECT_EQ(gNewDogAtPound, 0);
    EXPECT_NE(dog->GetActor(), nullptr);
    EXPECT_LT(dog->x, 0.0f);
}

// The limits are not symmetrical: from 90 the view turns only 2 to the left, but as far as 204 to
// the right. The 200 frames held each way are more than the turn needs, so the values checked are
// the stops.
TEST_F(AlleyTest, TheCrossPadLooksAroundWithinTheAlleysLimits) {
    ASSERT_NE(EnterAlley(), nullptr);
    EXPECT_EQ(gGameCamera.current.zAngle, 90.0f) << "the alley's camera preset";
    Replay("x200 left down\n");
    Frames(200);
    EXPECT_EQ(gGameCamera.current.zAngle, 88.0f);
    EXPECT_EQ(gGameCamera.current.xAngle, 110.0f);
    Replay("x200 right up\n");
    Frames(200);
    EXPECT_EQ(gGameCamera.current.zAngle, 204.0f);
    EXPECT_EQ(gGameCamera.current.xAngle, 60.0f);
}

TEST_F(AlleyTest, TheStreetIsSeenFromThePlayersEndWithTheDogOnItAndABiscuitFlying) {
    LostDogMode* mode = EnterAlley();
    ASSERT_NE(mode, nullptr);
    // Strength 12 gives 600 along x, so ten frames of 20 ms carry the biscuit 120 units out while
    // it is still rising.
    mode->maxThrowTotal = 12;
    ASSERT_EQ(mode->ThrowBiscuit(), 1);
    Frames(10);
    ExpectScreen("alley");
}

}  // namespace
