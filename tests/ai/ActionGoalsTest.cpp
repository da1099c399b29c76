// The atomic action goals: when each completes at 33 ms a frame, what it plays, and the command wait
// that cancels itself from inside its own update.
#include <climits>
#include <functional>
#include <string>

#include "ai/actions/ActionGoals.h"
#include "ai/framework/GoalIdleRoot.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "scripting/ScriptFile.h"
#include "tests/game/characters/CharacterFixture.h"

namespace {

class ActionGoalsTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // The expected counts below are durations divided by this 33 ms frame and rounded up: 400
        // ms takes 13 updates, because 12 x 33 = 396 falls short.
        updateRate = 33;
    }
    void TearDown() override {
        updateRate = 20;
        CharacterFixture::TearDown();
    }
    // The update in which the goal completes, -1 when it has not after limit updates; before each
    // update n, step(n) may change the actor as its frame handler would.
    static int CompletesIn(Goal& g, int limit, const std::function<void(int)>& step = nullptr) {
        // Only GOAL_COMPLETED stops the count, so a goal that fails also runs to the limit and
        // gives -1. Because step(n) runs first, a change it makes is already visible to update n.
        for (int n = 1; n <= limit; ++n) {
            if (step) {
                step(n);
            }
            if (g.UpdateGoal() == GOAL_COMPLETED) {
                return n;
            }
        }
        return -1;
    }
};

TEST_F(ActionGoalsTest, TimedGoalsEndOnTime) {
    actor* a = dog->GetActor();
    // Gives a step that raises the loop count once, just before update number at. Both captures
    // are by value since the returned closure outlives the call to loopAt.
    const auto loopAt = [a](int at) {
        return [a, at](int n) {
            if (n == at) {
                ++a->anim.loopCount;
            }
        };
    };
    struct Case {
        const char* why;
        std::function<Goal*()> make;
        int updates;
        std::function<void(int)> step;
    };
    Dog* d = dog->GetDog();
    // Each row makes its goal only when its turn comes. In the third row the 2,000 ms are up at
    // update 61, as in the second, but the goal also waits for the loop to end and so completes at
    // 65. A duration of 0 completes in the first update, while -1 never runs out.
    const Case cases[] = {
        {"a wait of 400 ms", [&] { return new GoalWait(dog, 400); }, 13, nullptr},
        {"an animation for 2,000 ms", [&] { return new GoalPlayAnim(dog, 2000, 67, 2, 0, 0.1f, 0); }, 61,
         nullptr},
        {"and to the end of its loop", [&] { return new GoalPlayAnim(dog, 2000, 67, 2, 0, 0.1f, 1); }, 65,
         loopAt(65)},
        {"an animation for no time", [&] { return new GoalPlayAnim(dog, 0, 67, 2, 0, 0.1f, 0); }, 1, nullptr},
        {"an animation without end", [&] { return new GoalPlayAnim(dog, -1, 67, 2, 0, 0.1f, 0); }, -1,
         nullptr},
        {"standing for 1,000 ms", [&] { return new GoalDogStandIdle(d, 1000); }, 31, nullptr},
        {"sitting without end", [&] { return new GoalDogSitIdle(d, -1); }, -1, nullptr},
        {"a bark of one loop", [&] { return new GoalDogBark(d); }, 9, loopAt(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Goal* g = c.make();
        // The loop rows leave loopCount at 1, so each case starts from a cleared animation state.
        a->anim = AnimationInfo{};
        // 2,000 updates are 66 seconds of play, far past the longest finite case, so -1 here
        // stands for a goal without end.
        EXPECT_EQ(CompletesIn(*g, 2000, c.step), c.updates);
        delete g;
    }
}

TEST_F(ActionGoalsTest, OnceOnlyGoalsEndWithTheirAnimationOrAtOnceWithoutIt) {
    actor* a = dog->GetActor();
    Showing(dog, 68);
    GoalPlayAnimOnce jump(dog, 94);
    // The finished flag is set just before update 5, and the goal must notice it in that same
    // update.
    EXPECT_EQ(CompletesIn(jump, 100,
                          [a](int n) {
                              if (n == 5) {
                                  a->anim.finished = 1;
                              }
                          }),
              5);
    EXPECT_EQ(dog->AnimPlaying(), 94);
    GoalPlayAnimOnce chase(dog, 81);
    EXPECT_EQ(CompletesIn(chase, 100), 1) << "a missing animation would wait for ever";
    GoalDogHowl howl(dog->GetDog());
    dog->GetDog()->capFlag = 1;
    EXPECT_EQ(CompletesIn(howl, 100), 1) << "no howl on this disc";
    // The flag is cleared even though no howl could be played; otherwise the dog would go on
    // wanting to howl.
    EXPECT_EQ(dog->GetDog()->capFlag, 0);
    GoalHumanStandIdle stand(person->GetHuman(), 66);
    // 66 ms is exactly two frames, so the time counts as up when it reaches zero, not only once it
    // has gone below.
    EXPECT_EQ(CompletesIn(stand, 100), 2);
    EXPECT_EQ(person->AnimPlaying(), 0);
}

TEST_F(ActionGoalsTest, ACommandWaitTimesOutAndLeavesTheRootEmpty) {
    // a root that does nothing of its own, so that what the wait leaves behind shows
    person->SetGoal(new GoalIdleRoot(person, GOAL_TYPE_HUMAN_DECIDE));
    Goal* root = person->GetGoal();
    Message wait;
    wait.type = MSG_WAIT_FOR_COMMAND;
    person->heading = 30.0f;
    Showing(person, 13);
    ASSERT_EQ(root->HandleMessage(wait), 1);
    ASSERT_EQ(root->GetCurrentSubgoal()->GetType(), GOAL_TYPE_WAIT_FOR_COMMAND);
    Goal::UpdateRoot(root);
    EXPECT_FLOAT_EQ(person->heading, 180.0f) << "facing the viewer";
    EXPECT_EQ(person->AnimPlaying(), 0);
    // Starts at 1 because the update above, which turned and posed the person, already used up 33
    // ms of the wait.
    int updates = 1;
    while (root->HasSubgoals() && updates < 1000) {
        Goal::UpdateRoot(root);
        ++updates;
    }
    // After 606 updates 19,998 ms have passed, 2 ms short, so the wait ends in the next one.
    EXPECT_EQ(updates, 607) << "20,000 ms at 33 ms a frame";
    // Both counts must be back at zero, or the removal during the update left a goal or a queue
    // entry behind.
    EXPECT_EQ(Goal::DisposedCount(), 0);
    EXPECT_EQ(Goal::subGoalQueuePool.InUse(), 0);
}

TEST_F(ActionGoalsTest, ACommandWaitWhileAScriptPlaysDoesNotTimeOut) {
    Goal* root = dog->GetGoal();
    Message wait;
    wait.type = MSG_WAIT_FOR_COMMAND;
    const std::string text = "script: S\nwaittimer: 40000\nendscript:\n";
    disc->Write("Scripts.txt", fixtures::Bytes(text.begin(), text.end()));
    scriptFile = new ScriptFile;
    ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
    ASSERT_EQ(scriptFile->Start("S"), 1);
    ASSERT_EQ(root->HandleMessage(wait), 1);
    const auto* scripted = static_cast<const GoalWaitForCommand*>(root->GetCurrentSubgoal());
    ASSERT_EQ(scripted->GetType(), GOAL_TYPE_WAIT_FOR_COMMAND);
    // The length of the wait is settled when the message is handled: no update has run yet and the
    // time is already the largest int.
    EXPECT_EQ(scripted->remaining, INT_MAX);
    // 1,000 updates are 33,000 ms: longer than the usual 20,000 ms wait, yet shorter than the
    // script's own 40,000 ms timer.
    for (int n = 0; n < 1000; ++n) {
        Goal::UpdateRoot(root);
    }
    EXPECT_TRUE(root->HasSubgoals()) << "timed out while the script played";
    scriptFile->Stop();
    // With the script stopped, the same message now gives a wait of the normal length.
    ASSERT_EQ(root->HandleMessage(wait), 1);
    EXPECT_EQ(static_cast<const GoalWaitForCommand*>(root->GetCurrentSubgoal())->remaining,
              GoalIdleRoot::kCommandWaitMs);
    delete scriptFile;
    scriptFile = nullptr;
}

// Kept outside the test because the callback is a plain function and can capture nothing.
int gCallbackRuns = 0;
int DoneOnThirdRun() {
    return ++gCallbackRuns >= 3;
}

TEST_F(ActionGoalsTest, CallbacksRunUntilDoneAndGiveTheirSlotBack) {
    ASSERT_EQ(Callback<void>::Init(2), 1);
    gCallbackRuns = 0;
    GoalCallback* running = new GoalCallback(dog, new CallbackFunc<void>(DoneOnThirdRun));
    EXPECT_EQ(CompletesIn(*running, 10), 3);
    // The goal lets go of its callback on completing. The slot has to be free again by the time a
    // and b are made, as together they need both.
    EXPECT_EQ(running->callback, nullptr);
    delete running;
    Callback<void>* a = new CallbackFunc<void>(DoneOnThirdRun);
    Callback<void>* b = new CallbackFunc<void>(DoneOnThirdRun);
    ASSERT_NE(b, nullptr);
    // A new expression can only give null when the class's allocation function reports failure
    // without throwing, so callers have to check the result.
    EXPECT_EQ(new CallbackFunc<void>(DoneOnThirdRun), nullptr) << "two slots only";
    GoalCallback* dropped = new GoalCallback(dog, a);
    dropped->UpdateGoal();
    delete dropped;  // its composite was replaced before the callback was done
    Callback<void>* c = new CallbackFunc<void>(DoneOnThirdRun);
    EXPECT_NE(c, nullptr) << "the dropped goal gave its slot back";
    GoalCallback none(dog, nullptr);
    EXPECT_EQ(CompletesIn(none, 1), 1) << "without a callback the sequence goes on";
    // b and c were never handed to a goal, so the test deletes them itself, and does so before the
    // pool they came from is freed.
    delete b;
    delete c;
    Callback<void>::Free();
}

TEST_F(ActionGoalsTest, SentMessagesReachTheirTarget) {
    dog->GetGoal()->AddSubgoal(new GoalWaitForCommand(dog, nullptr, 1000));
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    GoalSendMessageCharacter send(person, cancel, dog);
    // The dog's root is not updated here, so the wait is removed by the message itself, within the
    // sender's update.
    EXPECT_EQ(CompletesIn(send, 1), 1);
    EXPECT_FALSE(dog->GetGoal()->HasSubgoals());
    GoalPlaySound quiet(dog, 508 << 16, 100);
    EXPECT_EQ(CompletesIn(quiet, 1), 1) << "a sound that is not loaded plays nothing";
}

}  // namespace
