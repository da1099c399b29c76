// A person left alone: the idle choices its draws make, the staff who never walk off, and the walk that
// follows a failure, with a pause when that walk is what fails.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "ai/people/HumanDecide.h"
#include "game/characters/Character.h"
#include "game/world/Rooms.h"
#include "platform/os/ConsoleLib.h"
#include "scripting/ScriptFile.h"
#include "tests/ai/PeopleFixture.h"

namespace {

using Types = std::vector<int>;

// Checks what a person does with no command by giving it a fresh root, seeding the console's rand
// and updating the root once, so that the choice can be predicted from the seed. The tests compare
// that choice with draws they repeat themselves, then look at guards, scripts and failures.
// FirstChoice sets the name before it makes the root, and seeds after that, so the update's draws
// are the first from the seed. A script started with StartScript lives in a global and has to be
// ended with EndScript, or later choices would still be made as if it were playing.
class HumanDecide : public PeopleTest {
protected:
    // A fresh root's first choice for a person of that name, with the console's rand seeded.
    Types FirstChoice(const char* name, unsigned seed, std::vector<Goal*>* goals = nullptr) {
        std::snprintf(person->name, sizeof person->name, "%s", name);
        person->SetGoal(new GoalHumanDecide(person->GetHuman(), 0));
        ConsoleSrand(seed);
        Goal::UpdateRoot(person->GetGoal());
        if (goals) {
            *goals = Queued(person->GetGoal());
        }
        return QueuedTypes(person->GetGoal());
    }
    void StartScript() {
        // The 40,000 ms timer is there to keep the script in progress while the choices are
        // checked.
        const std::string text = "script: S\nwaittimer: 40000\nendscript:\n";
        disc->Write("Scripts.txt", fixtures::Bytes(text.begin(), text.end()));
        scriptFile = new ScriptFile;
        ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
        ASSERT_EQ(scriptFile->Start("S"), 1);
    }
    void EndScript() {
        delete scriptFile;
        scriptFile = nullptr;
    }
};

TEST_F(HumanDecide, AnIdlePersonWalksOffOnAFifthOfItsDrawsAndElseStandsAndFidgets) {
    // Indexed by a draw from 0 to 6; -1 stands for no fidget, so four draws in seven add an
    // animation.
    const int kIdleAnimation[7] = {1, 2, 5, 6, -1, -1, -1};
    int walks = 0, stands = 0, fidgets = 0;
    for (unsigned k = 0; k < 60; ++k) {
        // The seeds run 13, 7932, 15851 and so on.
        const unsigned seed = 13 + 7919 * k;  // consecutive seeds start alike
        SCOPED_TRACE(seed);
        // These draws must follow the order in which the root makes them: walk or stand, then how
        // long to stand, then the fidget. A walk leaves the last two values unused here, because
        // that branch is checked without them.
        ConsoleSrand(seed);
        const int walkDraw = GetRandomInt(0, 99);
        const int standMs = GetRandomInt(5000, 10000);
        const int animDraw = GetRandomInt(0, 6);
        std::vector<Goal*> goals;
        const Types choice = FirstChoice("Tamsin", seed, &goals);
        // Draws of 0 to 19 out of 0 to 99 mean a walk, which is the fifth in the test's name.
        if (walkDraw < 20) {
            ++walks;
            ASSERT_EQ(choice, Types{GOAL_TYPE_GOTO_ROOM_POS_RAND});
            const auto* walk = static_cast<const GoalGotoRoomPosRand*>(goals[0]);
            EXPECT_EQ(walk->speed, kSpeedWalk);
            EXPECT_NE(walk->room, nullptr) << "one of the hotel's rooms";
            continue;
        }
        ASSERT_FALSE(choice.empty());
        EXPECT_EQ(choice[0], GOAL_TYPE_HUMAN_STAND_IDLE);
        ConsoleSrand(seed);
        GetRandomInt(0, 99);
        // The stand was queued in this same update and has not run, so its remaining time is still
        // the whole drawn value.
        EXPECT_EQ(static_cast<const GoalHumanStandIdle*>(goals[0])->remaining, standMs);
        ++stands;
        if (kIdleAnimation[animDraw] < 0) {
            EXPECT_EQ(choice.size(), 1u) << "no fidget on draws 4 to 6";
            continue;
        }
        ++fidgets;
        ASSERT_EQ(choice, (Types{GOAL_TYPE_HUMAN_STAND_IDLE, GOAL_TYPE_PLAY_ANIM}));
        const auto* fidget = static_cast<const GoalPlayAnim*>(goals[1]);
        EXPECT_EQ(fidget->animation, kIdleAnimation[animDraw]);
        EXPECT_EQ(fidget->duration, 3000);
        EXPECT_EQ(fidget->mode, ANIM_FORWARD_ONCE);
    }
    // Without these counts the loop could pass while one of the branches was never reached.
    EXPECT_GT(walks, 0);
    EXPECT_GT(fidgets, 0);
    EXPECT_GT(stands, fidgets) << "some stand without a fidget";
}

TEST_F(HumanDecide, APoundGuardAndAnyoneDuringAScriptNeverWalkOff) {
    const struct {
        const char* what;
        const char* name;
        bool script;
    } cases[] = {
        {"a pound guard", "PoundGuard1", false},
        {"in any case of letters", "poundguardNorth", false},
        {"anyone while a script plays", "Tamsin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script) {
            StartScript();
        }
        for (unsigned seed = 1; seed <= 60; ++seed) {
            const Types choice = FirstChoice(c.name, seed);
            ASSERT_FALSE(choice.empty());
            // The first goal alone is compared, since a fidget may be queued behind the stand.
            EXPECT_EQ(choice[0], GOAL_TYPE_HUMAN_STAND_IDLE) << "seed " << seed;
        }
        if (c.script) {
            ASSERT_EQ(Command(MSG_WAIT_FOR_COMMAND), 1);
            // During a script the wait gets INT_MAX in place of the usual 20,000 ms, so it cannot
            // run out before the script gives its next order.
            EXPECT_EQ(static_cast<const GoalWaitForCommand*>(person->GetGoal()->GetSubgoal())->remaining,
                      INT_MAX)
                << "a wait without end";
            EndScript();
        }
    }
}

TEST_F(HumanDecide, AFailureEndsInAWalkToASpotOfThePersonsRoom) {
    // The command is accepted even without a dog; the failure shows up once the goals are updated,
    // which is why a frame runs before the queue is read.
    ASSERT_EQ(Command(MSG_FEED, nullptr), 1) << "a feeding without a dog";
    Frames(1);
    const std::vector<Goal*> after = Queued(person->GetGoal());
    ASSERT_EQ(QueuedTypes(person->GetGoal()), Types{GOAL_TYPE_GOTO_ROOM_POS_RAND});
    const auto* walk = static_cast<const GoalGotoRoomPosRand*>(after[0]);
    EXPECT_EQ(walk->room, R("Lobby"));
    EXPECT_EQ(walk->speed, kSpeedWalk);
    // The failure must stay with the job: the root is still active and can go on choosing.
    EXPECT_EQ(person->GetGoal()->GetStatus(), GOAL_ACTIVE);
    EXPECT_EQ(DogHeard(), Types{}) << "no word to every character";
    EXPECT_GT(
        FramesUntil([&] { return person->GetGoal()->GetSubgoal()->GetType() == GOAL_TYPE_HUMAN_STAND_IDLE; },
                    300),
        0)
        << "the walk ends and the person idles";
}

TEST_F(HumanDecide, APersonThatCannotWalkWhereItStandsWaitsBetweenTries) {
    Place(person, nullptr, 900.0f, 100.0f);  // outside every room
    ASSERT_EQ(Command(MSG_GO_TO_ROOM, R("Lobby")), 1);
    int pauses = 0;
    int standing = 0;
    // 600 frames of 33 ms are 19,800 ms. A 5,000 ms pause takes 152 frames, so a fifth one could
    // not start before about frame 608, which is why four is the upper limit.
    for (int n = 0; n < 600; ++n) {
        Frames(1);
        const Goal* front = person->GetGoal()->GetSubgoal();
        if (front->GetType() == GOAL_TYPE_HUMAN_STAND_IDLE) {
            // A pause shows its full time in one sample, before its first update, so each pause is
            // counted once however long it stands at the front.
            ++standing;
            // a pause just queued has not run yet
            pauses +=
                static_cast<const GoalHumanStandIdle*>(front)->remaining == GoalHumanDecide::kRecoveryIdleMs;
        }
    }
    EXPECT_GE(pauses, 3) << "one try each 5,000 ms over 20,000 ms";
    EXPECT_LE(pauses, 4);
    EXPECT_GT(standing, 590) << "standing between the tries";
    EXPECT_EQ(person->GetGoal()->GetStatus(), GOAL_ACTIVE);
}

}  // namespace
