// The dog's root goal: what it queues for each need and while a script plays, the idle choice, the
// messages a dog answers, the growth clock, the check-out timer and recovery from a failed subgoal.
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/dogs/DogDecide.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Rooms.h"
#include "platform/host/Report.h"
#include "platform/os/ConsoleLib.h"
#include "scripting/ScriptFile.h"
#include "tests/ai/DogFixture.h"

namespace {

// Gives the dog a root of its own and silences its needs: levels, rates and growth values are all
// 0 and the stage multipliers 1, so a need grows only if a test sets its rate and its value. The
// growth tables are shared by all dogs, which is why they are saved first and put back afterwards.
class DogDecideTest : public DogTest {
protected:
    void SetUp() override {
        DogTest::SetUp();
        std::copy(std::begin(gDogMoodUpdateValues), std::end(gDogMoodUpdateValues), std::begin(savedValues));
        std::copy(std::begin(gDogMoodStageMultiplier), std::end(gDogMoodStageMultiplier),
                  std::begin(savedMultipliers));
        std::fill(std::begin(gDogMoodUpdateValues), std::end(gDogMoodUpdateValues), 0);
        std::fill(std::begin(gDogMoodStageMultiplier), std::end(gDogMoodStageMultiplier), 1);
        Dog* d = TheDog();
        std::fill(std::begin(d->moodLevels), std::end(d->moodLevels), 0);
        std::fill(std::begin(d->moodRates), std::end(d->moodRates), 0);
        // The dog owns its root and this pointer only looks at it. A test that gives the dog
        // another root has to assign the member too, or it would point to a deleted goal.
        root = new GoalDogDecide(d, 0);
        dog->SetGoal(root);
    }
    void TearDown() override {
        std::copy(std::begin(savedValues), std::end(savedValues), std::begin(gDogMoodUpdateValues));
        std::copy(std::begin(savedMultipliers), std::end(savedMultipliers),
                  std::begin(gDogMoodStageMultiplier));
        // Repeated here because a test that stops on a failed ASSERT never reaches its own call.
        StopScript();
        DogTest::TearDown();
    }
    // The script waits 100 seconds, longer than any test lets it play. A failed ASSERT in here
    // leaves only this method and not the test that called it.
    void PlayScript() {
        const std::string text = "script: S\nwaittimer: 100000\nendscript:\n";
        disc->Write("Scripts.txt", fixtures::Bytes(text.begin(), text.end()));
        scriptFile = new ScriptFile;
        ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
        ASSERT_EQ(scriptFile->Start("S"), 1);
        ASSERT_EQ(ScriptPlaying(), 1);
    }
    static void StopScript() {
        // May be called with no script loaded, so a test can stop its script early and TearDown
        // can still call it again.
        if (scriptFile) {
            scriptFile->Stop();
            delete scriptFile;
            scriptFile = nullptr;
        }
    }

    GoalDogDecide* root = nullptr;
    int savedValues[kDogMoods] = {};
    int savedMultipliers[10] = {};
};

TEST_F(DogDecideTest, AnEmptyQueueGetsTheGoalOfTheCurrentNeed) {
    // Besides no need at all, being upset also leads to the random choice: it has no goal of its
    // own in this table.
    const struct {
        int mood;
        int goal;
    } cases[] = {
        {DOG_MOOD_NONE, GOAL_TYPE_DOG_DECIDE_RANDOM},   {DOG_MOOD_HUNGRY, GOAL_TYPE_DOG_MOOD_HUNGRY},
        {DOG_MOOD_THIRSTY, GOAL_TYPE_DOG_MOOD_THIRSTY}, {DOG_MOOD_BATHROOM, GOAL_TYPE_DOG_MOOD_BATHROOM},
        {DOG_MOOD_PETTING, GOAL_TYPE_DOG_MOOD_PETTING}, {DOG_MOOD_PLAY, GOAL_TYPE_DOG_MOOD_PLAY},
        {DOG_MOOD_SICK, GOAL_TYPE_DOG_MOOD_SICK},       {DOG_MOOD_DIRTY, GOAL_TYPE_DOG_MOOD_DIRTY},
        {DOG_MOOD_HOT, GOAL_TYPE_DOG_MOOD_HOT},         {DOG_MOOD_UPSET, GOAL_TYPE_DOG_DECIDE_RANDOM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mood);
        // A new root for each case, so the queue is empty when the need is read.
        dog->SetGoal(root = new GoalDogDecide(TheDog(), 0));
        TheDog()->currentMood = c.mood;
        EXPECT_EQ(UpdateRoot(dog), GOAL_ACTIVE);
        EXPECT_EQ(Queued(root), std::vector<int>{c.goal});
        // The second update must not queue the goal again or replace it while it is still running.
        EXPECT_EQ(UpdateRoot(dog), GOAL_ACTIVE);
        EXPECT_EQ(root->GetSubgoal()->GetType(), c.goal) << "kept while it runs";
    }
}

TEST_F(DogDecideTest, WhileAScriptPlaysTheDogStandsAndItsNeedsStandStill) {
    Dog* d = TheDog();
    d->currentMood = DOG_MOOD_HUNGRY;
    // With a rate of 1, a value of 1,000 and a multiplier of 1 the need would grow by 1,000 a
    // second, so a level of 0 later on shows that growth really stood still.
    d->moodRates[DOG_MOOD_HUNGRY] = 1;
    gDogMoodUpdateValues[DOG_MOOD_HUNGRY] = 1000;
    PlayScript();
    UpdateRoot(dog);
    ASSERT_EQ(Queued(root), std::vector<int>{GOAL_TYPE_DOG_STAND_IDLE});
    EXPECT_EQ(static_cast<const GoalIdlePose*>(root->GetSubgoal())->remaining, kScriptIdleMs);
    UpdateRoot(dog, 200);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], 0) << "4 s of scripted play grow nothing";
    StopScript();
    // 50 updates of 20 ms are exactly one second. A level of 1,000 and no more also shows that the
    // scripted seconds were not saved up and added afterwards.
    UpdateRoot(dog, 50);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], 1000) << "one step a second once it is over";
}

TEST_F(DogDecideTest, NeedsGrowOneStepASecondAndTheHighestBecomesCurrent) {
    Dog* d = TheDog();
    d->moodRates[DOG_MOOD_PLAY] = 2;
    gDogMoodUpdateValues[DOG_MOOD_PLAY] = 1000;
    // One step is rate times value times multiplier, 2 x 1,000 x 1 = 2,000, so a single step takes
    // the level from 498,000 to 500,000.
    d->moodLevels[DOG_MOOD_PLAY] = 498000;
    d->sickBoostTimer = 100;
    // 49 updates make 980 ms, one frame short of a step. The boost of 100 ms has run out after
    // five of them.
    UpdateRoot(dog, 49);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_PLAY], 498000) << "980 ms";
    EXPECT_LE(d->sickBoostTimer, 0) << "the sick boost runs out with the frames";
    UpdateRoot(dog);
    EXPECT_EQ(d->moodLevels[DOG_MOOD_PLAY], 500000);
    EXPECT_EQ(d->currentMood, DOG_MOOD_PLAY);
    // 50 x 20 ms is exactly one second, so nothing is left over for the next step.
    EXPECT_EQ(root->moodStepAccumulator, 0);
}

TEST_F(DogDecideTest, TheBoardingGuestAsksToCheckOutAfterAMinuteAndEveryFrameAfter) {
    dog->id = kGuestCharacterId;
    // 3,000 x 20 ms is exactly 60,000 ms. The event needs more than that, so it comes with the
    // next update, at 60,020 ms.
    UpdateRoot(dog, 3000);
    EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, 0) << "60,000 ms is not more than a minute";
    UpdateRoot(dog);
    EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, kCheckOutEvent);
    // Cleared as if the event had been dealt with, so that the next update has to raise it again.
    gCurrPlayer->pendingRegistrationEvent = 0;
    // Adding a 20 ms frame to this would overflow the int and could make the stay negative, so the
    // timer has to stop at INT_MAX.
    root->guestTimer = INT_MAX - 5;
    UpdateRoot(dog);
    EXPECT_EQ(root->guestTimer, INT_MAX) << "the stay saturates";
    EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, kCheckOutEvent);

    dog->id = 401;
    // The new root starts its stay from zero, and 3,100 updates make 62,000 ms, well past the
    // minute.
    dog->SetGoal(root = new GoalDogDecide(TheDog(), 0));
    gCurrPlayer->pendingRegistrationEvent = 0;
    UpdateRoot(dog, 3100);
    EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, 0) << "only the guest checks out";
}

TEST_F(DogDecideTest, AFailedSubgoalEmptiesTheQueueAndTheDogDecidesAgain) {
    Message go;
    go.type = MSG_GO_TO_ROOM;  // to no room: the walk refuses to start
    ASSERT_EQ(Message::SendCharacter(dog, go), 1);
    // The root drops the failed walk but stays active itself. Its queue is left empty for this one
    // update, and the next one chooses afresh.
    EXPECT_EQ(UpdateRoot(dog), GOAL_ACTIVE);
    EXPECT_FALSE(root->HasSubgoals());
    // The failure is not kept as the last result, so the root is not held up by it when it next
    // decides.
    EXPECT_EQ(root->LastSubgoalResult(), GOAL_COMPLETED);
    EXPECT_EQ(UpdateRoot(dog), GOAL_ACTIVE);
    EXPECT_EQ(Queued(root), std::vector<int>{GOAL_TYPE_DOG_DECIDE_RANDOM});
}

// What each idle draw queues, by the draw of 0 to 9.
struct Idle {
    int type;
    int animation;
};
// The index is the draw. Draws 0 to 3 are poses held for a random time, and 4 to 9 are plain
// animations of a fixed 5,000 ms, which is why ExpectIdle casts to two different types.
constexpr Idle kIdles[10] = {
    {GOAL_TYPE_DOG_STAND_IDLE, 68},     {GOAL_TYPE_DOG_SIT_IDLE, 101}, {GOAL_TYPE_DOG_LAY_DOWN_IDLE, 107},
    {GOAL_TYPE_DOG_HEAD_DOWN_IDLE, 71}, {GOAL_TYPE_PLAY_ANIM, 81},     {GOAL_TYPE_PLAY_ANIM, 83},
    {GOAL_TYPE_PLAY_ANIM, 84},          {GOAL_TYPE_PLAY_ANIM, 85},     {GOAL_TYPE_PLAY_ANIM, 89},
    {GOAL_TYPE_PLAY_ANIM, 93},
};

void ExpectIdle(const Goal* g, int draw) {
    // The type is settled before either cast below. A failure leaves only this helper and not the
    // loop that calls it.
    ASSERT_EQ(g->GetType(), kIdles[draw].type);
    if (kIdles[draw].type == GOAL_TYPE_PLAY_ANIM) {
        const auto* anim = static_cast<const GoalPlayAnim*>(g);
        EXPECT_EQ(anim->animation, kIdles[draw].animation);
        EXPECT_EQ(anim->duration, 5000);
        EXPECT_EQ(anim->mode, ANIM_FORWARD_ONCE);
        EXPECT_EQ(anim->waitForLoop, 0);
    } else {
        const auto* pose = static_cast<const GoalIdlePose*>(g);
        EXPECT_EQ(pose->animation, kIdles[draw].animation);
        // The length of a pose is drawn as well, so only its range can be checked.
        EXPECT_GE(pose->remaining, 4000);
        EXPECT_LE(pose->remaining, 7000);
    }
}

TEST_F(DogDecideTest, TheIdleChoiceFollowsItsDraws) {
    Dog* d = TheDog();
    std::set<int> seen;  // 0 to 9 the idles, 10 a wander, 11 a walk to a room
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        // Draws the numbers once to predict the choice, then seeds again with the same value so
        // that the goal gets the very same numbers. The draws must therefore come in the goal's
        // own order.
        ConsoleSrand(seed);
        const int wander = GetRandomInt(0, 99) < 20;
        // A wander ends the choice, so the second draw is skipped then, just as in the goal. The
        // chances come to 20 % for a wander, 8 % for a walk and 72 % for the ten idles together,
        // about 29 of the 400 seeds for each idle.
        const int walk = !wander && GetRandomInt(0, 99) < 10;
        const int draw = GetRandomInt(0, 9);
        ConsoleSrand(seed);
        GoalDogDecideRandom idle(d);
        ASSERT_EQ(idle.Activate(), 1);
        ASSERT_EQ(idle.SubgoalCount(), 1) << "a calm dog does not howl";
        const Goal* g = idle.GetSubgoal();
        if (wander) {
            ASSERT_EQ(g->GetType(), GOAL_TYPE_DOG_WANDER);
            EXPECT_EQ(static_cast<const GoalDogWander*>(g)->remaining, kWanderMs);
            seen.insert(10);
        } else if (walk) {
            ASSERT_EQ(g->GetType(), GOAL_TYPE_GOTO_ROOM_POS_RAND);
            const auto* to = static_cast<const GoalGotoRoomPosRand*>(g);
            EXPECT_NE(to->room, nullptr);
            EXPECT_EQ(to->speed, kSpeedWalk);
            seen.insert(11);
        } else {
            ExpectIdle(g, draw);
            seen.insert(draw);
        }
    }
    // Ten idles, the wander and the walk make twelve.
    EXPECT_EQ(seen.size(), 12u) << "every choice came up";
}

TEST_F(DogDecideTest, AnUpsetDogHowlsBeforeItsIdle) {
    Dog* d = TheDog();
    // The stage and the level of the need together make the dog upset, which the ASSERT below
    // confirms before the draws are judged.
    gCurrPlayer->stage = 5;
    d->currentMood = DOG_MOOD_HUNGRY;
    d->moodLevels[DOG_MOOD_HUNGRY] = 1000000;
    ASSERT_TRUE(d->IsUpset());
    int howls = 0, idles = 0;
    // The first pass is without the cap flag, when a howl needs one more draw below 10. In the
    // second the flag forces the howl and no number is drawn for it, so the prediction must not
    // draw one either.
    for (int capped = 0; capped < 2; ++capped) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            d->capFlag = capped;
            ConsoleSrand(seed);
            const int wander = GetRandomInt(0, 99) < 20;
            const int walk = !wander && GetRandomInt(0, 99) < 10;
            const int howl = !wander && !walk && (capped || GetRandomInt(0, 99) < 10);
            ConsoleSrand(seed);
            GoalDogDecideRandom idle(d);
            idle.Activate();
            // A dog that wanders or walks off does not howl, however upset it is.
            if (wander || walk) {
                EXPECT_EQ(idle.SubgoalCount(), 1);
                continue;
            }
            // The howl goes in front of the idle and does not replace it, so the queue has two
            // goals or one.
            ASSERT_EQ(idle.SubgoalCount(), 1 + howl) << seed;
            howls += howl;
            idles += 1 - howl;
            if (howl) {
                EXPECT_EQ(idle.GetSubgoal()->GetType(), GOAL_TYPE_DOG_BARK);
            }
        }
    }
    EXPECT_GT(howls, 0);
    EXPECT_GT(idles, 0) << "without the cap flag most idles are quiet";
}

// Names a message's argument in the table below, where the loop turns it into a real pointer.
enum Param { NO_PARAM, A_ROOM, OTHER_DOG };

TEST_F(DogDecideTest, TheDogAnswersItsMessages) {
    Dog other("Clover", 7, 1);
    // A queue that still holds this goal was left alone by the message. An empty one was cleared,
    // and anything else is the message's own goal in its place.
    constexpr int kKept = GOAL_TYPE_DOG_STAND_IDLE;  // the queue before the message
    const std::vector<int> kept{kKept};
    const std::vector<int> none{};
    const std::vector<int> tricks{GOAL_TYPE_PLAY_ANIM_ONCE, GOAL_TYPE_PLAY_ANIM_ONCE,
                                  GOAL_TYPE_PLAY_ANIM_ONCE, GOAL_TYPE_PLAY_ANIM_ONCE,
                                  GOAL_TYPE_PLAY_ANIM_ONCE, GOAL_TYPE_SEND_MESSAGE_CHARACTER};
    // A message can be handled and still leave the queue as it was, as with guarding or a cancel
    // when there is no wait. A need is cleared only by the message that belongs to it: the end of
    // a meal meets hunger but leaves thirst at 600,000, and petting is met when it begins and not
    // when it ends.
    const struct {
        int type;
        Param param;
        int handled;
        std::vector<int> queued;
        int mood;     // a need at 600,000 and current before the message; 0 none
        int cleared;  // whether the message zeroes it and ends it
    } cases[] = {
        {MSG_DOG_GRABBED, NO_PARAM, 1, {GOAL_TYPE_DOG_GRABBED}, 0, 0},
        {MSG_DOG_DROPPED, NO_PARAM, 1, {GOAL_TYPE_FALL_TO_FLOOR}, 0, 0},
        {MSG_GO_TO_ROOM, A_ROOM, 1, {GOAL_TYPE_GOTO_ROOM_POS_RAND}, 0, 0},
        {MSG_DOG_SIT, NO_PARAM, 1, {GOAL_TYPE_DOG_SIT_IDLE}, 0, 0},
        {MSG_INTERACT, OTHER_DOG, 0, kept, 0, 0},
        {MSG_GIVE_TREAT, OTHER_DOG, 0, kept, 0, 0},
        {MSG_PLAY, OTHER_DOG, 1, {GOAL_TYPE_COMMAND_DOG_PLAY}, 0, 0},
        {MSG_HEAL, OTHER_DOG, 0, kept, 0, 0},
        {MSG_GUARD, A_ROOM, 1, kept, 0, 0},
        {MSG_BARK, NO_PARAM, 1, {GOAL_TYPE_DOG_BARK}, 0, 0},
        {MSG_BRUSH, OTHER_DOG, 0, kept, 0, 0},
        {MSG_DISCIPLINE, OTHER_DOG, 0, kept, 0, 0},
        {MSG_FEED, OTHER_DOG, 0, kept, DOG_MOOD_HUNGRY, 0},
        {MSG_CLEAN_ROOM, A_ROOM, 0, kept, 0, 0},
        {MSG_FIX_GADGET, NO_PARAM, 0, kept, 0, 0},
        {MSG_RESCUE, NO_PARAM, 0, kept, 0, 0},
        {MSG_FRONT_DESK, NO_PARAM, 0, kept, 0, 0},
        {MSG_SEARCH, NO_PARAM, 1, {GOAL_TYPE_DOG_SEARCH}, 0, 0},
        {MSG_WAIT_FOR_COMMAND, NO_PARAM, 1, {GOAL_TYPE_WAIT_FOR_COMMAND}, 0, 0},
        {MSG_HUMAN_COMING, NO_PARAM, 1, {GOAL_TYPE_PLAY_ANIM}, 0, 0},
        {MSG_CANCEL_WAIT, NO_PARAM, 1, kept, 0, 0},
        {MSG_INTERACT_BEGIN, NO_PARAM, 1, none, DOG_MOOD_PETTING, 1},
        {MSG_INTERACT_END, NO_PARAM, 1, none, DOG_MOOD_PETTING, 0},
        {MSG_FEED_BEGIN, NO_PARAM, 1, {GOAL_TYPE_PLAY_ANIM}, DOG_MOOD_HUNGRY, 0},
        {MSG_FEED_END, NO_PARAM, 1, none, DOG_MOOD_HUNGRY, 1},
        {MSG_FEED_END, NO_PARAM, 1, none, DOG_MOOD_THIRSTY, 0},
        {MSG_BRUSH_BEGIN, NO_PARAM, 1, {GOAL_TYPE_PLAY_ANIM}, 0, 0},
        {MSG_BRUSH_END, NO_PARAM, 1, none, DOG_MOOD_PETTING, 1},
        {MSG_PLAY_BEGIN, NO_PARAM, 1, tricks, 0, 0},
        {MSG_PLAY_END, NO_PARAM, 1, kept, DOG_MOOD_PLAY, 1},
        {MSG_HEAL_BEGIN, NO_PARAM, 1, {GOAL_TYPE_PLAY_ANIM}, 0, 0},
        {MSG_HEAL_END, NO_PARAM, 1, none, DOG_MOOD_SICK, 1},
        {MSG_HEAL_END, NO_PARAM, 1, none, DOG_MOOD_BATHROOM, 0},
        {MSG_ALLEY_CATCH, NO_PARAM, 0, kept, 0, 0},
    };
    Dog* d = TheDog();
    gCurrPlayer->stage = 1;  // the healing goal is the chapter's first
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        dog->SetGoal(root = new GoalDogDecide(d, 0));
        root->AddSubgoal(new GoalDogStandIdle(d, 5000));  // not yet active: the root itself answers
        std::fill(std::begin(d->moodLevels), std::end(d->moodLevels), 0);
        d->currentMood = c.mood;
        // A row without a need writes 0 to the entry for no need, so all levels stay at 0.
        d->moodLevels[c.mood] = c.mood ? 600000 : 0;
        gCurrPlayer->goalDone[0] = 0;
        Message m;
        m.type = c.type;
        // Both pointers are cast to void* because the branches of a conditional need a common
        // type.
        m.param = c.param == A_ROOM      ? static_cast<void*>(R("Lobby"))
                  : c.param == OTHER_DOG ? static_cast<void*>(&other)
                                         : nullptr;
        // Starts just before the message is sent, so that nothing reported while the case was set
        // up is caught.
        host::StartReportCapture();
        EXPECT_EQ(Message::SendCharacter(dog, m), c.handled);
        EXPECT_EQ(Queued(root), c.queued);
        // The text is built for every row but expected only where the need is cleared. In the
        // other rows nothing at all may be reported.
        const std::string met =
            std::string("Dogs: ") + d->name + "'s need " + std::to_string(c.mood) + " is met\n";
        EXPECT_EQ(host::ReportCaptured(), c.mood && c.cleared ? met : "") << "a need met is reported";
        if (c.mood) {
            EXPECT_EQ(d->moodLevels[c.mood], c.cleared ? 0 : 600000);
            EXPECT_EQ(d->currentMood, c.cleared ? DOG_MOOD_NONE : c.mood);
            EXPECT_EQ(d->satisfiedWaitTimer, 0) << "a message starts no satisfied wait";
        }
        // Reset before each message, the goal may be set only by the end of healing, and then only
        // for a dog that was really sick: the same message to a dog with another need leaves it
        // open.
        EXPECT_EQ(gCurrPlayer->goalDone[0], c.type == MSG_HEAL_END && c.cleared) << "the healing goal";
    }
    dog->SetGoal(nullptr);
}

TEST_F(DogDecideTest, MessageGoalsCarryTheirArguments) {
    Dog* d = TheDog();
    Message m;
    m.type = MSG_SEARCH;
    Message::SendCharacter(dog, m);
    // Each message here puts its goal in place of the one before, so the front of the queue is
    // always the newest.
    EXPECT_EQ(static_cast<const GoalDogSearch*>(root->GetSubgoal())->remaining, kSearchMs);
    m.type = MSG_DOG_SIT;
    Message::SendCharacter(dog, m);
    const int sit = static_cast<const GoalIdlePose*>(root->GetSubgoal())->remaining;
    EXPECT_GE(sit, 10000);
    EXPECT_LE(sit, 20000);
    m.type = MSG_GO_TO_ROOM;
    m.param = R("Check In");
    Message::SendCharacter(dog, m);
    EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(root->GetSubgoal())->room, R("Check In"));
    // A dog sent to a room runs, while one that goes there by its own idle choice walks.
    EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(root->GetSubgoal())->speed, kSpeedRun);
    m.param = nullptr;
    // These three goals have no time limit of their own: they last until the matching end message
    // clears the queue.
    for (int begin : {MSG_FEED_BEGIN, MSG_BRUSH_BEGIN, MSG_HEAL_BEGIN}) {
        m.type = begin;
        Message::SendCharacter(dog, m);
        const auto* anim = static_cast<const GoalPlayAnim*>(root->GetSubgoal());
        EXPECT_EQ(anim->animation, begin == MSG_HEAL_BEGIN ? 112 : 85);
        EXPECT_EQ(anim->mode, ANIM_FORWARD_LOOP);
        EXPECT_LT(anim->duration, 0) << "without end";
    }
    // told a person is coming, the dog turns towards the room's middle and waits
    const struct {
        float x;
        float heading;
    } turns[] = {{50.0f, 90.0f}, {109.0f, 90.0f}, {110.0f, 270.0f}, {200.0f, 270.0f}};
    // The dog turns to 90 left of x = 110 and to 270 from there on, with 110 itself counted on the
    // far side. The heading is set to 0 each time, so that a turn left over from the row before
    // cannot pass for a new one.
    for (const auto& t : turns) {
        SCOPED_TRACE(t.x);
        Place(dog, "Lobby", t.x, 40.0f);
        d->heading = 0.0f;
        m.type = MSG_HUMAN_COMING;
        Message::SendCharacter(dog, m);
        EXPECT_FLOAT_EQ(d->heading, t.heading);
        const auto* anim = static_cast<const GoalPlayAnim*>(root->GetSubgoal());
        EXPECT_EQ(anim->animation, kDogIdleAnim);
        EXPECT_EQ(anim->duration, kHumanComingPoseMs);
    }
    Place(dog, nullptr, 50.0f, 40.0f);
    d->heading = 10.0f;
    // The message is still the one about a person coming. Without a room there is no middle to
    // turn towards, so the heading is left alone.
    Message::SendCharacter(dog, m);
    EXPECT_FLOAT_EQ(d->heading, 10.0f) << "a dog in no room keeps its heading";
}

TEST_F(DogDecideTest, ACancelEndsOnlyACommandWait) {
    Message wait;
    wait.type = MSG_WAIT_FOR_COMMAND;
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    ASSERT_EQ(Message::SendCharacter(dog, wait), 1);
    // The wait is cancelled once it is running, not while it is still queued.
    UpdateRoot(dog);
    ASSERT_EQ(root->GetCurrentSubgoal()->GetType(), GOAL_TYPE_WAIT_FOR_COMMAND);
    EXPECT_EQ(Message::SendCharacter(dog, cancel), 1);
    // The cancel empties the queue at once, without waiting for the next update.
    EXPECT_FALSE(root->HasSubgoals());
    // With the queue empty the root picks something else to do, so the second cancel meets a goal
    // that is not a command wait.
    UpdateRoot(dog, 2);
    ASSERT_TRUE(root->HasSubgoals());
    const int front = root->GetSubgoal()->GetType();
    // It is answered with 1 all the same, so the result does not tell the sender whether a wait
    // was really ended.
    EXPECT_EQ(Message::SendCharacter(dog, cancel), 1);
    ASSERT_TRUE(root->HasSubgoals());
    EXPECT_EQ(root->GetSubgoal()->GetType(), front);
}

}  // namespace
