// ai/framework/Goal.h: the goal tree every character's behaviour runs on: the base goal, the atomic and
// composite templates, their status and type numbers, and the shared pool of subgoal queue nodes.
#pragma once
#include <cstddef>

#include "game/base/Containers.h"
#include "game/base/GameAlloc.h"

struct Message;

enum GoalStatus {
    GOAL_INACTIVE = 0,   // not activated yet, or deactivated
    GOAL_ACTIVE = 1,     // Update runs each frame
    GOAL_COMPLETED = 2,  // finished; the owning composite terminates and deletes it
    GOAL_FAILED = 3,     // activation refused, or the goal gave up
};

enum GoalType {
    GOAL_TYPE_NONE = 0,
    GOAL_TYPE_HUMAN_DECIDE = 1,
    GOAL_TYPE_DOG_DECIDE = 2,
    GOAL_TYPE_DOG_DECIDE_RANDOM = 3,
    GOAL_TYPE_DOG_ADJUST_MOOD = 4,
    GOAL_TYPE_ADJUST_GADGET = 5,
    GOAL_TYPE_WAIT_FOR_COMMAND = 8,
    GOAL_TYPE_WAIT = 9,
    GOAL_TYPE_CALLBACK = 10,
    GOAL_TYPE_PLAY_SOUND = 11,
    GOAL_TYPE_PLAY_ANIM = 12,
    GOAL_TYPE_PLAY_ANIM_ONCE = 13,
    GOAL_TYPE_PARTICLE_SYSTEM = 14,
    GOAL_TYPE_SEND_MESSAGE_CHARACTER = 15,
    GOAL_TYPE_HUMAN_STAND_IDLE = 17,
    GOAL_TYPE_DOG_STAND_IDLE = 22,
    GOAL_TYPE_DOG_SIT_IDLE = 23,
    GOAL_TYPE_DOG_LAY_DOWN_IDLE = 24,
    GOAL_TYPE_DOG_HEAD_DOWN_IDLE = 25,
    GOAL_TYPE_DOG_BARK = 26,
    GOAL_TYPE_FOLLOW_PATH = 30,
    GOAL_TYPE_GOTO_POS = 31,
    GOAL_TYPE_GOTO_POS_DIRECT = 32,
    GOAL_TYPE_GOTO_ROOM = 33,
    GOAL_TYPE_GOTO_ROOM_POS = 34,
    GOAL_TYPE_GOTO_ROOM_POS_RAND = 35,
    GOAL_TYPE_GOTO_CHARACTER = 36,
    GOAL_TYPE_WANT_ATTENTION = 37,
    GOAL_TYPE_TELEPORT_TO_POSITION = 38,
    GOAL_TYPE_FALL_TO_FLOOR = 39,
    GOAL_TYPE_DOG_GRABBED = 40,
    GOAL_TYPE_DOG_WANDER = 41,
    GOAL_TYPE_DOG_SEARCH = 42,
    GOAL_TYPE_DOG_ALLEY_ESCAPE = 44,
    GOAL_TYPE_DOG_ALLEY_EAT_BISCUIT = 45,
    GOAL_TYPE_COMMAND_HUMAN = 46,
    GOAL_TYPE_DOG_MOOD_HUNGRY = 49,
    GOAL_TYPE_DOG_MOOD_THIRSTY = 50,
    GOAL_TYPE_DOG_MOOD_BATHROOM = 51,
    GOAL_TYPE_DOG_MOOD_PETTING = 52,
    GOAL_TYPE_DOG_MOOD_PLAY = 53,
    GOAL_TYPE_DOG_MOOD_SICK = 54,
    GOAL_TYPE_DOG_MOOD_DIRTY = 55,
    GOAL_TYPE_DOG_MOOD_HOT = 56,
    GOAL_TYPE_DOG_MOOD_UPSET = 57,
    GOAL_TYPE_DOG_LEAVE_HOTEL = 59,
    GOAL_TYPE_RESCUE = 60,
    GOAL_TYPE_DOGMOBILE = 61,
    GOAL_TYPE_MANAGE = 62,
    GOAL_TYPE_CLEAN_ROOM = 63,
    GOAL_TYPE_COMMAND_DOG_PLAY = 64,
};

class Goal;
using GoalQueueNode = LinkNode<Goal*>;
using GoalQueuePool = NodePool<GoalQueueNode>;

// Goals live in ramHeap2. A goal removed from a tree while a root's update runs (a time-out that closes
// the command ring, say, makes its own root drop it) is unlinked at once but deleted only when that
// update is over, so the goal whose update is still on the stack stays valid; Goal::Dispose is the one
// way a goal leaves a tree.
class Goal {
public:
    GAME_HEAP_OPERATORS(GameAllocateRamHeap2, GameFreeRamHeap2)

    explicit Goal(int type) : goalType(type) {}
    Goal(const Goal&) = delete;
    Goal& operator=(const Goal&) = delete;
    virtual ~Goal() = default;

    // The per-frame entry: activates an inactive goal, then updates an active one; the status after.
    virtual int UpdateGoal();
    virtual void DeactivateGoal() { status = GOAL_INACTIVE; }
    virtual int Activate() { return 1; }  // 0 refuses the start: the goal fails
    virtual void Update() { status = GOAL_COMPLETED; }
    virtual int Terminate() { return 1; }
    virtual void ActivateIfInactive();
    virtual void ReactivateIfFailed();
    virtual int HandleMessage(const Message&) { return 0; }  // non-zero when handled
    virtual Goal* AddSubgoal(Goal* g) { return g; }
    virtual Goal* PushSubgoal(Goal* g) { return g; }
    virtual int RemoveAllSubgoals() { return 0; }
    virtual int HasSubgoals() { return 0; }
    virtual Goal* GetSubgoal() { return this; }
    virtual Goal* GetCurrentSubgoal() { return this; }

    void SetFlag(unsigned mask, int on) { flags = on ? (flags | mask) : (flags & ~mask); }
    unsigned GetFlag(unsigned mask) const { return flags & mask; }
    int GetType() const { return goalType; }
    int GetStatus() const { return status; }
    void SetStatus(int s) { status = s; }
    Goal* GetParent() const { return parent; }
    void SetParent(Goal* p) { parent = p; }

    // A root's update: its UpdateGoal, after which the goals disposed of during it are deleted. The
    // root's status.
    static int UpdateRoot(Goal* root);
    // Deletes g, or, while a root's update runs, keeps it until that update is over. Null is ignored.
    static void Dispose(Goal* g);
    // Goals waiting for the running update to end; 0 outside one.
    static int DisposedCount();

    // The shared pool of subgoal queue nodes: 1,000 nodes from the current heap. 1; 0 (reported) when
    // the heap cannot hold them.
    static int InitMem();
    static void DestroyMem();
    static GoalQueuePool subGoalQueuePool;
    static constexpr int kSubgoalNodes = 1000;

    static constexpr unsigned kScriptFlag = 1;  // a goal issued by a script

protected:
    Goal* parent = nullptr;
    int goalType;
    int status = GOAL_INACTIVE;
    unsigned flags = 0;

private:
    Goal* disposedNext = nullptr;  // the chain of goals waiting for the running update to end
    static Goal* sDisposed;
    static int sUpdateDepth;
};

// A goal that does one thing, performed by its owner.
template <typename T>
class GoalAtomic : public Goal {
public:
    GoalAtomic(int type, T* who) : Goal(type), owner(who) {}
    T* GetOwner() const { return owner; }

protected:
    T* owner;
};

// The composite's queue operations, shared by every owner type.
class GoalCompositeBase : public Goal {
public:
    explicit GoalCompositeBase(int type) : Goal(type), subgoals(&subGoalQueuePool) {}
    ~GoalCompositeBase() override;

    int UpdateGoal() override;
    void DeactivateGoal() override;
    void Update() override;
    int HandleMessage(const Message& msg) override;
    // The goal queued (at the tail, or the front for PushSubgoal); null when the shared pool is dry:
    // the goal is then deleted and the refusal reported.
    Goal* AddSubgoal(Goal* g) override;
    Goal* PushSubgoal(Goal* g) override;
    int RemoveAllSubgoals() override;
    int HasSubgoals() override { return subgoals.count != 0; }
    Goal* GetSubgoal() override;
    Goal* GetCurrentSubgoal() override;
    virtual int UpdateSubgoals();

    int SubgoalCount() const { return subgoals.count; }
    // The i-th queued subgoal, front first; null past the end. For looking only.
    Goal* SubgoalAt(int i) const;
    int LastSubgoalResult() const { return lastSubgoalResult; }

protected:
    Queue<Goal*> subgoals;
    int lastSubgoalResult = GOAL_COMPLETED;
};

template <typename T>
class GoalComposite : public GoalCompositeBase {
public:
    GoalComposite(int type, T* who) : GoalCompositeBase(type), owner(who) {}
    T* GetOwner() const { return owner; }

protected:
    T* owner;
};
