// Character animation playback: the posture moves before an animation, the pending animation after
// them, start frames within the animation, the idle hold for a missing animation.
#include "ai/framework/Goal.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "tests/game/characters/CharacterFixture.h"

namespace {

using CharacterAnimTest = CharacterFixture;

// Calls PlayAnim on the fixture's person and dog and reads the result from the actor's anim
// record. When the asked animation needs another posture, a posture move starts first and
// PlayNextAnimCallback is left in finishedCallback. No frame loop runs here, so the tests call
// that callback themselves to end the move and start what was waiting. The last test swaps the
// fixture's records for a real actor pool to check placing and disposal.
TEST_F(CharacterAnimTest, PostureMovesComeFirstAndTheAnimationAfter) {
    // In the first row 101 is seated and 67 upright, so 94 plays from frame 0 and the start frame
    // 3 is kept for the walk. In the last row the kneel 37 is entered at frame 7, the last of its
    // 8, because it serves as the stand-up when run in reverse.
    const struct {
        const char* why;
        bool isDog;
        int showing;
        int asked, mode, start;
        int move;          // the animation playing after PlayAnim: the move, or the one asked for
        int moveFrame;     // its frame
        int after;         // the animation once the move's end calls back; -1 when nothing waits
        float afterFrame;  // and its frame
    } cases[] = {
        {"a seated dog stands before it walks", true, 101, 67, 2, 3, 94, 0, 67, 3},
        {"a standing dog sits down", true, 68, 101, 2, 0, 105, 0, 101, 0},
        {"a lying dog sits up", true, 107, 101, 2, 0, 106, 0, 101, 0},
        {"a lying dog asked to lie plays it at once", true, 107, 108, 2, 0, 108, 0, -1, 0},
        {"a standing dog walks at once", true, 68, 67, 2, 0, 67, 0, -1, 0},
        {"a person kneels before working on its knees", false, 0, 35, 2, 0, 37, 0, 35, 0},
        {"and stands up by kneeling backwards", false, 35, 13, 2, 0, 37, 7, 13, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Character* who = c.isDog ? dog : person;
        Showing(who, c.showing);
        EXPECT_EQ(who->PlayAnim(c.asked, c.mode, c.start, Character::ANIM_TWEEN_PARAM), 1);
        EXPECT_EQ(who->AnimPlaying(), c.move);
        EXPECT_FLOAT_EQ(who->characterActor->anim.frame, float(c.moveFrame));
        actor* a = who->characterActor;
        // No callback means the asked animation is already playing, so there is no second half to
        // check.
        if (c.after < 0) {
            EXPECT_EQ(a->anim.finishedCallback, nullptr);
            continue;
        }
        ASSERT_EQ(a->anim.finishedCallback, Character::PlayNextAnimCallback);
        EXPECT_EQ(a->anim.loop, 0) << "the move plays once";
        a->anim.finishedCallback(a);
        EXPECT_EQ(who->AnimPlaying(), c.after);
        EXPECT_FLOAT_EQ(a->anim.frame, c.afterFrame);
        EXPECT_EQ(a->anim.loop, 1) << "with the mode given to the first call";
        // A callback left behind would start yet another animation when this one ends.
        EXPECT_EQ(a->anim.finishedCallback, nullptr);
    }
}

TEST_F(CharacterAnimTest, ADirectStartDropsTheAnimationAMoveWasToPlay) {
    Showing(dog, 101);
    ASSERT_EQ(dog->PlayAnim(67, 2, 0, 0.1f), 1);
    ASSERT_EQ(dog->characterActor->anim.finishedCallback, Character::PlayNextAnimCallback);
    // The dog is in the middle of move 94, which counts as the posture it ends in. Idle 68
    // therefore starts directly, and the waiting walk must be dropped or it would replace the idle
    // later.
    EXPECT_EQ(dog->PlayAnim(68, 2, 0, 0.1f), 1) << "the stand-up's posture is upright already";
    EXPECT_EQ(dog->characterActor->anim.finishedCallback, nullptr);
    EXPECT_EQ(dog->AnimPlaying(), 68);
}

TEST_F(CharacterAnimTest, StartFramesStayWithinTheAnimation) {
    // The walk has 16 frames, 0 to 15. Modes 0, 2, 4 and 5 count the start from the front, modes
    // 1, 3 and 6 from the back: start 3 in mode 1 gives 15 - 3 = 12. A start of 100 is held to the
    // far end, 15 in mode 0 and 0 in mode 1.
    const struct {
        int mode, start;
        float frame;
        int loop, hold;
    } cases[] = {
        {0, 3, 3, 0, 0},  {0, 100, 15, 0, 0}, {1, 3, 12, 0, 0}, {1, 100, 0, 0, 0}, {2, 5, 5, 1, 0},
        {3, 0, 15, 1, 0}, {4, 2, 2, 1, 0},    {5, 4, 4, 0, 1},  {6, 0, 15, 0, 1},  {6, 40, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.start);
        Showing(dog, 68);
        // Leftovers of an earlier playback, planted so that the zeros checked below prove a reset.
        dog->characterActor->anim.loopCount = 3;
        dog->characterActor->anim.finished = 1;
        ASSERT_EQ(dog->PlayAnim(67, c.mode, c.start, 0.1f), 1);
        const AnimationInfo& anim = dog->characterActor->anim;
        EXPECT_FLOAT_EQ(anim.frame, c.frame);
        EXPECT_EQ(anim.loop, c.loop);
        EXPECT_EQ(anim.paused, c.hold);
        EXPECT_EQ(anim.loopCount, 0);
        EXPECT_EQ(anim.finished, 0);
        EXPECT_FLOAT_EQ(anim.speed, 1.0f);
    }
    // A start of -1 has no fixed frame to expect, so fifty calls check just the bounds.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(dog->PlayAnim(67, 0, -1, 0.1f), 1);
        EXPECT_GE(dog->characterActor->anim.frame, 0.0f);
        EXPECT_LE(dog->characterActor->anim.frame, 15.0f);
    }
    EXPECT_EQ(dog->PlayAnim(67, 7, 0, 0.1f), 0) << "no such mode";
    EXPECT_EQ(dog->AnimPlaying(), 67) << "the resource is set all the same";
}

TEST_F(CharacterAnimTest, AMissingAnimationHoldsTheIdlesLastFrame) {
    Showing(dog, 67);
    // The result is 0 although the actor does change: it holds idle 68 at frame 9, the last of 10,
    // paused.
    EXPECT_EQ(dog->PlayAnim(80, 2, 0, 0.1f), 0);
    EXPECT_EQ(dog->AnimPlaying(), 68);
    EXPECT_FLOAT_EQ(dog->characterActor->anim.frame, 9.0f);
    EXPECT_EQ(dog->characterActor->anim.paused, 1);
    EXPECT_FALSE(dog->HasAnim(80));
    EXPECT_TRUE(dog->HasAnim(68));
    EXPECT_FALSE(dog->HasAnim(0)) << "a person's animation is no dog's";
    // Animation 36 is not in the archive, but the kneel 37 is, so the call succeeds and the gap
    // shows up when the move ends.
    EXPECT_EQ(person->PlayAnim(36, 2, 0, 0.1f), 1) << "the kneel first";
    person->characterActor->anim.finishedCallback(person->characterActor);
    EXPECT_EQ(person->AnimPlaying(), 0) << "then the missing work pose falls back to the idle";
}

TEST_F(CharacterAnimTest, PlacingGivesOneActorAFreshRootAndTheIdle) {
    // The fixture's records do not come from the pool, and AddActor gives back an actor the
    // character still holds, so they are detached first.
    for (Character* c : {person, dog}) {
        c->characterActor = nullptr;
    }
    // Room for two actors, so that the third placement below is refused.
    ASSERT_EQ(InitializeActors(2), 1);
    Dog* rufus = dog->GetDog();
    // Values from an earlier stay, which placing has to clear.
    rufus->currentMood = DOG_MOOD_HUNGRY;
    rufus->capFlag = 1;
    // Kept for comparison and not followed, since AddActor puts another root in its place.
    Goal* firstRoot = rufus->GetGoal();
    actor* a = rufus->AddActor(10, 20, 30, 90);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(rufus->GetActor(), a);
    EXPECT_EQ(a->type, kActorDog);
    EXPECT_FLOAT_EQ(a->position[2], 30.0f);
    EXPECT_EQ(a->owner, rufus);
    EXPECT_FLOAT_EQ(a->clipBox[1], 100.0f);
    EXPECT_NE(rufus->GetGoal(), firstRoot) << "a fresh root goal";
    EXPECT_EQ(rufus->AnimPlaying(), 68);
    EXPECT_EQ(a->anim.loop, 1);
    EXPECT_EQ(rufus->currentMood, DOG_MOOD_NONE);
    EXPECT_EQ(rufus->capFlag, 0);
    ASSERT_NE(rufus->gadgetCounters, nullptr);
    for (int i = 0; i < Character::kGadgetCounters; ++i) {
        EXPECT_EQ(rufus->gadgetCounters[i], 0);
    }

    actor* again = rufus->AddActor(50, 60, 0, 180);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(numActors, 1) << "the old actor is given back, not left running the goals";
    EXPECT_FLOAT_EQ(rufus->x, 50.0f);

    ASSERT_NE(person->AddActor(0, 0, 0, 0), nullptr);
    EXPECT_EQ(person->GetActor()->type, kActorHuman);
    ASSERT_EQ(numActors, 2);
    Dog* other = new Dog("Clover", 3, 1);
    // A refused placement must leave nothing half done: no actor and no gadget counters.
    EXPECT_EQ(other->AddActor(0, 0, 0, 0), nullptr) << "the pool is full";
    EXPECT_EQ(other->GetActor(), nullptr);
    EXPECT_EQ(other->gadgetCounters, nullptr);
    delete other;

    // Both characters give up their actors before the pool goes, so the fixture's TearDown deletes
    // them unplaced.
    ASSERT_EQ(DisposeActor(rufus->GetActor()), 1);
    EXPECT_EQ(rufus->GetActor(), nullptr);
    EXPECT_EQ(rufus->gadgetCounters, nullptr);
    ASSERT_EQ(DisposeActor(person->GetActor()), 1);
    EXPECT_EQ(DestroyActors(), 1);
}

}  // namespace
