// The goal tree: queue order, activation and completion frame by frame, failure recovered by the root,
// messages offered to the front subgoal first, a goal dropped during its own update, the node pool's
// limit, and the atomic goals' timing.
#include <string>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/framework/Goal.h"
#include "ai/framework/GoalIdleRoot.h"
#include "ai/framework/Message.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "game/Startup.h"
#include "game/characters/Character.h"
#include "tests/game/HeapFixture.h"

namespace {

// Tests the goal tree with probe goals that write each activation, update, termination and
// deletion to one log, whose order is then compared with the expected one. Updates are made by
// hand, through UpdateGoal on a single goal or UpdateRoot on a whole tree, so each call is one
// frame. Queue nodes come from a pool shared by all goals, and tests check that it is empty again
// after removals. The later tests put real characters in the registry and send messages to their
// roots.
std::vector<std::string> gLog;

// An atomic goal that logs its life: it refuses activation or completes after a number of updates as
// told, and can run an action in its update.
class ProbeGoal : public GoalAtomic<Character> {
public:
    // With updatesToComplete at 0 the probe stays active until something removes it, and an
    // activateResult of 0 makes it refuse to start.
    ProbeGoal(int type, int updatesToComplete = 1, int activateResult = 1)
        : GoalAtomic<Character>(type, nullptr),
          updatesLeft(updatesToComplete),
          activateResult(activateResult) {}
    ~ProbeGoal() override { gLog.push_back("delete " + std::to_string(goalType)); }
    int Activate() override {
        gLog.push_back("activate " + std::to_string(goalType));
        return activateResult;
    }
    void Update() override {
        gLog.push_back("update " + std::to_string(goalType));
        if (onUpdate) {
            onUpdate(this);
        }
        // A count that starts at 0 fails the first test and is never lowered, so such a probe does
        // not complete. With 1 it completes in its first update.
        if (updatesLeft > 0 && --updatesLeft == 0) {
            status = GOAL_COMPLETED;
        }
        touched = 1;  // after the action: the goal must still be alive here
    }
    int Terminate() override {
        gLog.push_back("terminate " + std::to_string(goalType));
        return 1;
    }
    // A result of 0 passes the message on to the goal above, which is how a probe that takes
    // nothing lets the root act.
    int HandleMessage(const Message& msg) override { return msg.type == takes; }

    int updatesLeft;
    int activateResult;
    int takes = -1;
    int touched = 0;
    // A plain function pointer cannot capture anything, so an action that needs the tree reaches
    // it through a global.
    void (*onUpdate)(ProbeGoal*) = nullptr;
};

// Adds only a log entry on deletion; the queueing and updating under test are GoalComposite's own.
class PlainComposite : public GoalComposite<Character> {
public:
    explicit PlainComposite(int type) : GoalComposite<Character>(type, nullptr) {}
    ~PlainComposite() override { gLog.push_back("delete " + std::to_string(goalType)); }
};

class GoalTest : public HeapTest {
protected:
    static constexpr int kRamHeap2Bytes = 512 * 1024;
    // The heap has to exist before Goal::InitMem. The update rate of 33 is the milliseconds a
    // frame that the timing test counts with.
    void SetUp() override {
        HeapTest::SetUp();
        // room for the pool's 1,000 goals and more
        void* block = nullptr;
        ASSERT_EQ(AllocateMemory(&block, kRamHeap2Bytes), 1);
        ASSERT_EQ(
            InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes, 1200, 32, 0, 0), 1);
        ASSERT_EQ(Goal::InitMem(), 1);
        gLog.clear();
        updateRate = 33;
    }
    void TearDown() override {
        // The goal pool goes before the base fixture takes the heaps down.
        Goal::DestroyMem();
        updateRate = 20;
        HeapTest::TearDown();
    }
};

TEST_F(GoalTest, QueueKeepsItsOrderThroughAddPushAndRemove) {
    // ops: a n (AddSubgoal of type n), p n (PushSubgoal), r (RemoveAllSubgoals), R n (replace)
    const struct {
        const char* ops;
        std::vector<int> front;  // the front type after each op, 0 for an empty queue
        int count;
    } cases[] = {
        {"a1 a2 a3", {1, 1, 1}, 3}, {"a1 p2 p3", {1, 2, 3}, 3},      {"a1 a2 r", {1, 1, 0}, 0},
        {"a1 a2 R3", {1, 1, 3}, 1}, {"p1 a2 r a3", {1, 1, 0, 3}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops);
        PlainComposite* root = new PlainComposite(GOAL_TYPE_HUMAN_DECIDE);
        std::vector<int> fronts;
        // Reads one operation per turn. The letters other than r are followed by a single digit,
        // so types here run from 1 to 9. For "a1 a2 R3" the fronts are 1, 1 and 3, and one goal is
        // left because R empties the queue before it adds.
        for (const char* p = c.ops; *p; ++p) {
            if (*p == ' ') {
                continue;
            }
            const char op = *p;
            if (op == 'r') {
                root->RemoveAllSubgoals();
            } else {
                const int type = *++p - '0';
                if (op == 'a') {
                    root->AddSubgoal(new ProbeGoal(type));
                } else if (op == 'p') {
                    root->PushSubgoal(new ProbeGoal(type));
                } else {
                    root->RemoveAllSubgoals();
                    root->AddSubgoal(new ProbeGoal(type));
                }
            }
            fronts.push_back(root->HasSubgoals() ? root->GetSubgoal()->GetType() : 0);
        }
        EXPECT_EQ(fronts, c.front);
        EXPECT_EQ(root->SubgoalCount(), c.count);
        // Deleted before the pool is checked, as the goals still queued hold their nodes until
        // then.
        delete root;
        EXPECT_EQ(Goal::subGoalQueuePool.InUse(), 0) << "every node back in the shared pool";
    }
}

TEST_F(GoalTest, ScriptFlagPassesOnlyThroughAddSubgoal) {
    PlainComposite root(GOAL_TYPE_HUMAN_DECIDE);
    // Set before either call, because AddSubgoal copies the parent's flag at the moment it adds
    // the goal.
    root.SetFlag(Goal::kScriptFlag, 1);
    Goal* added = root.AddSubgoal(new ProbeGoal(9));
    Goal* pushed = root.PushSubgoal(new ProbeGoal(10));
    EXPECT_EQ(added->GetFlag(Goal::kScriptFlag), 1u);
    EXPECT_EQ(pushed->GetFlag(Goal::kScriptFlag), 0u);
    EXPECT_EQ(added->GetParent(), &root);
}

TEST_F(GoalTest, RefusedActivationFailsWithoutAnUpdate) {
    ProbeGoal g(9, 1, 0);
    EXPECT_EQ(g.UpdateGoal(), GOAL_FAILED);
    EXPECT_EQ(gLog, (std::vector<std::string>{"activate 9"}));
    EXPECT_EQ(g.UpdateGoal(), GOAL_FAILED) << "a failed goal is not activated again";
    EXPECT_EQ(gLog.size(), 1u);
}

TEST_F(GoalTest, ACompletedSubgoalLeavesInTheNextUpdateAndTheNextOneStartsThen) {
    PlainComposite parent(GOAL_TYPE_GOTO_ROOM);
    parent.AddSubgoal(new ProbeGoal(11));
    parent.AddSubgoal(new ProbeGoal(12));
    EXPECT_EQ(parent.UpdateGoal(), GOAL_ACTIVE) << "two queued: the first completing is not the end";
    EXPECT_EQ(gLog, (std::vector<std::string>{"activate 11", "update 11"}));
    gLog.clear();
    // One call does all of this: the finished 11 is terminated and deleted, then 12 is started and
    // updated. As 12 was the last in the queue and completes, the composite completes with it,
    // though 12 is still queued.
    EXPECT_EQ(parent.UpdateGoal(), GOAL_COMPLETED) << "the last one completing ends the composite";
    EXPECT_EQ(gLog, (std::vector<std::string>{"terminate 11", "delete 11", "activate 12", "update 12"}));
    EXPECT_EQ(parent.SubgoalCount(), 1) << "the completed goal waits for the next update";
}

TEST_F(GoalTest, FailureAtDepthIsRecoveredByTheRoot) {
    GoalIdleRoot root(nullptr, GOAL_TYPE_DOG_DECIDE);
    Goal* middle = root.AddSubgoal(new PlainComposite(GOAL_TYPE_GOTO_ROOM));
    // This probe refuses to start, which fails the composite above it; the failure then reaches
    // the root, which empties its queue and stays active. 14 was never started, yet it goes too.
    middle->AddSubgoal(new ProbeGoal(13, 1, 0));
    middle->AddSubgoal(new ProbeGoal(14));
    EXPECT_EQ(Goal::UpdateRoot(&root), GOAL_ACTIVE);
    EXPECT_FALSE(root.HasSubgoals()) << "the root drops everything";
    EXPECT_EQ(root.LastSubgoalResult(), GOAL_COMPLETED);
    EXPECT_EQ(Goal::subGoalQueuePool.InUse(), 0);
    // 33 is the composite's type. It comes first because its own destructor logs before the base
    // class deletes the queued goals.
    EXPECT_EQ(gLog, (std::vector<std::string>{"activate 13", "delete 33", "delete 13", "delete 14"}))
        << "removed goals are deleted without Terminate";
}

TEST_F(GoalTest, MessagesGoToTheActiveFrontSubgoalFirst) {
    GoalIdleRoot root(nullptr, GOAL_TYPE_HUMAN_DECIDE);
    auto* wait = new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 0);
    wait->takes = MSG_CANCEL_WAIT;
    root.AddSubgoal(wait);
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    EXPECT_EQ(root.HandleMessage(cancel), 1);
    EXPECT_EQ(root.SubgoalCount(), 0) << "an inactive front goal is not asked: the root acts";
    // The earlier probe was deleted when the root emptied its queue, so the pointer is given a new
    // goal, whose message type has to be set again.
    root.AddSubgoal(wait = new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 0));
    wait->takes = MSG_CANCEL_WAIT;
    // One update activates the front goal, which is what entitles it to be asked first. It never
    // completes, so it is still active when the message comes.
    Goal::UpdateRoot(&root);
    ASSERT_EQ(wait->GetStatus(), GOAL_ACTIVE);
    EXPECT_EQ(root.HandleMessage(cancel), 1);
    EXPECT_EQ(root.SubgoalCount(), 1) << "the active front goal swallowed the message";
    Message other;
    other.type = MSG_BARK;
    EXPECT_EQ(root.HandleMessage(other), 0) << "a type nobody handles changes nothing";
}

TEST_F(GoalTest, CancelWaitRemovesOnlyACommandWait) {
    GoalIdleRoot root(nullptr, GOAL_TYPE_HUMAN_DECIDE);
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    EXPECT_EQ(root.GetCurrentSubgoal(), &root) << "an empty root is its own current subgoal";
    root.AddSubgoal(new ProbeGoal(GOAL_TYPE_WAIT, 0));
    // The result 1 says that the root knows this message, not that it removed something: a plain
    // wait stays in place.
    EXPECT_EQ(root.HandleMessage(cancel), 1);
    EXPECT_EQ(root.SubgoalCount(), 1);
    root.RemoveAllSubgoals();
    Goal* inner = root.AddSubgoal(new PlainComposite(GOAL_TYPE_GOTO_ROOM));
    inner->AddSubgoal(new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 0));
    // The current subgoal is found by following the front goals down to the innermost one. A
    // command wait there is enough for the root to drop its whole queue, including the composite
    // around it.
    EXPECT_EQ(root.GetCurrentSubgoal()->GetType(), GOAL_TYPE_WAIT_FOR_COMMAND);
    EXPECT_EQ(root.HandleMessage(cancel), 1);
    EXPECT_FALSE(root.HasSubgoals());
}

// Gives the callback below its root; set only while the one test that uses it runs.
GoalIdleRoot* gRoot = nullptr;

void CancelFromInside(ProbeGoal*) {
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    gRoot->HandleMessage(cancel);
}

TEST_F(GoalTest, AGoalRemovedDuringItsOwnUpdateLivesUntilTheRootsUpdateEnds) {
    GoalIdleRoot root(nullptr, GOAL_TYPE_HUMAN_DECIDE);
    gRoot = &root;
    Goal* middle = root.AddSubgoal(new PlainComposite(GOAL_TYPE_GOTO_ROOM));
    auto* wait = new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 1);
    // The probe has the root removed from above it while its Update is still on the call stack.
    // Neither goal on the way can be freed at that moment, since both go on using their own
    // members after the message returns, so they are set aside and deleted at the end of
    // UpdateRoot. The probe's type, 8, is therefore the last entry in the log.
    wait->onUpdate = CancelFromInside;
    middle->AddSubgoal(wait);
    EXPECT_EQ(Goal::UpdateRoot(&root), GOAL_ACTIVE);
    EXPECT_FALSE(root.HasSubgoals());
    EXPECT_EQ(Goal::DisposedCount(), 0) << "deleted once the update is over";
    EXPECT_EQ(gLog.back(), "delete 8");
    EXPECT_EQ(Goal::subGoalQueuePool.InUse(), 0);
    gRoot = nullptr;
}

TEST_F(GoalTest, TheSharedPoolRefusesTheSubgoalPastItsLimit) {
    GoalIdleRoot root(nullptr, GOAL_TYPE_DOG_DECIDE);
    // The limit is on nodes for all goals together. The root itself takes none, so its queue alone
    // can hold kSubgoalNodes goals.
    for (int i = 0; i < Goal::kSubgoalNodes; ++i) {
        ASSERT_NE(root.AddSubgoal(new Goal(GOAL_TYPE_WAIT)), nullptr);
    }
    gLog.clear();
    // After a null result the goal passed in no longer exists, so a caller must not keep or delete
    // its pointer.
    EXPECT_EQ(root.AddSubgoal(new ProbeGoal(GOAL_TYPE_WAIT)), nullptr);
    EXPECT_EQ(root.PushSubgoal(new ProbeGoal(GOAL_TYPE_PLAY_ANIM)), nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"delete 9", "delete 12"})) << "a refused goal is deleted";
    EXPECT_EQ(root.SubgoalCount(), Goal::kSubgoalNodes);
}

TEST_F(GoalTest, AtomicGoalsCompleteOnTimeAt33MsAFrame) {
    const struct {
        int ms;
        // A frame takes 33 ms off: twelve frames make 396, short of 400, and the thirteenth makes
        // 429. 34 needs a second frame for its last millisecond, while 0 and -5 are over in the
        // first.
        int updates;  // the update in which the goal completes
    } cases[] = {{400, 13}, {33, 1}, {34, 2}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        GoalWait wait(nullptr, c.ms);
        int n = 0;
        // n counts the updates that did not complete, so the completing one is n + 1. The bound of
        // 1,000 ends the loop if a wait never finishes.
        while (wait.UpdateGoal() != GOAL_COMPLETED && n < 1000) {
            ++n;
        }
        EXPECT_EQ(n + 1, c.updates);
    }
    GoalWait wait(nullptr, 400);
    for (int i = 0; i < 13; ++i) {
        wait.UpdateGoal();
    }
    // The remainder is not held at 0: 400 - 429 leaves -29.
    EXPECT_EQ(wait.remaining, 400 - 13 * 33);
}

// Characters on the registry for the delivery tests.
class MessageTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        // The pool made by the base set-up is given up before Character::Init runs, and goals are
        // created only after it.
        Goal::DestroyMem();
        ASSERT_EQ(Character::Init(), 1);
    }
    void TearDown() override {
        Character::Dispose();
        GoalTest::TearDown();
    }
    // Characters are stored in the order they are added, and registryIndex must equal the slot
    // used, so it is set before the count goes up. Nothing here deletes them; Character::Dispose
    // clears the registry.
    Character* Add(Character* c) {
        c->registryIndex = uint8_t(Character::characterCount);
        Character::characterList[Character::characterCount++] = c;
        return c;
    }
};

// A goal that tells a dog its job is over when it goes, as the people's command goals do.
class EndsWithMessage : public GoalAtomic<Character> {
public:
    EndsWithMessage(Character* who, Character* to)
        : GoalAtomic<Character>(GOAL_TYPE_COMMAND_HUMAN, who), dog(to) {}
    // Sends from the destructor, so deleting this goal runs message handling on another character,
    // whose object must still exist then.
    ~EndsWithMessage() override {
        Message end;
        end.type = MSG_CANCEL_WAIT;
        end.sender = owner;
        Message::SendCharacter(dog, end);
    }
    void Update() override {}
    Character* dog;
};

TEST_F(MessageTest, DeliveryReachesEveryRootAndToleratesOneGone) {
    Character* person = Add(new Human("Tamsin", 1, 0));
    Character* dog = Add(new Dog("Rufus", 2, 1));
    dog->GetGoal()->AddSubgoal(new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 0));
    person->GetGoal()->AddSubgoal(new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 0));
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    // A null receiver means every character in the registry, so one call empties both queues.
    EXPECT_EQ(Message::SendCharacter(nullptr, cancel), 1);
    EXPECT_FALSE(person->GetGoal()->HasSubgoals()) << "unplaced characters act on messages too";
    EXPECT_FALSE(dog->GetGoal()->HasSubgoals());
    // A character without a root cannot act on a message, so sending to it returns 0 and does
    // nothing worse.
    dog->SetGoal(nullptr);
    EXPECT_EQ(Message::SendCharacter(dog, cancel), 0);
}

TEST_F(MessageTest, QuitDeletesEveryRootBeforeAnyCharacter) {
    // the person comes first in the registry and its goal messages the dog as it goes
    Character* person = Add(new Human("Corwin", 1, 0));
    Character* dog = Add(new Dog("Clover", 2, 1));
    // Deleting the person's root sends a message through the dog pointer. Were characters deleted
    // along with their roots one by one, such a message could reach one already gone; a dog that
    // has merely lost its root is tolerated.
    person->GetGoal()->AddSubgoal(new EndsWithMessage(person, dog));
    dog->GetGoal()->AddSubgoal(new ProbeGoal(GOAL_TYPE_WAIT_FOR_COMMAND, 0));
    EXPECT_EQ(Character::Dispose(), 1);
    EXPECT_EQ(Character::GetCount(), 0);
    // The test has already disposed of the registry, so it is set up again for the TearDown that
    // disposes of it once more.
    ASSERT_EQ(Character::Init(), 1);
}

}  // namespace
