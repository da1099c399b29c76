// ai/framework/Goal.cpp: goal updates, the composite's queue, deferred deletion and the node pool.
#include "ai/framework/Goal.h"

#include "platform/os/OS.h"

// A character's tree is driven from UpdateRoot: each composite updates its front subgoal first and
// itself afterwards, so results travel from the leaves up within one frame. Goals that leave the
// tree go through Dispose, which chains them on sDisposed while sUpdateDepth is above 0. Queue
// nodes come from the one shared pool, so InitMem must run before the first subgoal is queued.
GoalQueuePool Goal::subGoalQueuePool;
Goal* Goal::sDisposed = nullptr;
int Goal::sUpdateDepth = 0;

void Goal::ActivateIfInactive() {
    if (status == GOAL_INACTIVE) {
        // The status is written after Activate returns, so a status that Activate sets itself is
        // lost.
        status = Activate() ? GOAL_ACTIVE : GOAL_FAILED;
    }
}

// Only the status is reset; the next update activates the goal again.
void Goal::ReactivateIfFailed() {
    if (status == GOAL_FAILED) {
        status = GOAL_INACTIVE;
    }
}

// Activation and the first Update share a frame, so a goal with the default methods completes in a
// single call.
int Goal::UpdateGoal() {
    ActivateIfInactive();
    if (status == GOAL_ACTIVE) {
        Update();
    }
    return status;
}

int Goal::UpdateRoot(Goal* root) {
    if (!root) {
        return GOAL_INACTIVE;
    }
    // A depth and not a flag, so that a root updated from within another root's update leaves the
    // deleting to the outermost one.
    ++sUpdateDepth;
    const int result = root->UpdateGoal();
    if (--sUpdateDepth == 0) {
        // deleting one may dispose of more (a composite's subgoals): those go at once now
        while (sDisposed) {
            Goal* g = sDisposed;
            // The link is read before the delete, because it is stored in the goal itself.
            sDisposed = g->disposedNext;
            delete g;
        }
    }
    return result;
}

// The caller must have unlinked the goal and hand it over only once, as the chain uses a single
// link inside the goal.
void Goal::Dispose(Goal* g) {
    if (!g) {
        return;
    }
    if (sUpdateDepth > 0) {
        g->disposedNext = sDisposed;
        sDisposed = g;
        return;
    }
    delete g;
}

int Goal::DisposedCount() {
    int n = 0;
    for (Goal* g = sDisposed; g; g = g->disposedNext) {
        ++n;
    }
    return n;
}

int Goal::InitMem() {
    return subGoalQueuePool.Init(kSubgoalNodes, 1, "Goal queue");
}

// Nodes still linked in a queue belong to this pool, so composites must be gone first.
void Goal::DestroyMem() {
    subGoalQueuePool.Free();
}

GoalCompositeBase::~GoalCompositeBase() {
    // In a destructor this call reaches the base version, not a derived class's override.
    RemoveAllSubgoals();
}

int GoalCompositeBase::UpdateGoal() {
    ActivateIfInactive();
    const int r = UpdateSubgoals();
    lastSubgoalResult = r;
    // A failure is passed up without changing this goal's own status, which stays active unless
    // someone resets it.
    if (r == GOAL_FAILED) {
        return GOAL_FAILED;
    }
    if (status == GOAL_ACTIVE) {
        Update();
    }
    return status;
}

int GoalCompositeBase::UpdateSubgoals() {
    Goal* front = nullptr;
    // A subgoal that completed in the last update is removed here, at the start of the next one.
    while (subgoals.count != 0 && (front = *subgoals.Front())->GetStatus() == GOAL_COMPLETED) {
        subgoals.Take(nullptr);
        front->Terminate();
        Dispose(front);
    }
    if (subgoals.count == 0) {
        return GOAL_COMPLETED;
    }
    const int r = front->UpdateGoal();
    // With A and B queued, the frame in which A completes still reports active; B starts in the
    // next frame, and its completion as the last one reports completed.
    if (r == GOAL_COMPLETED && subgoals.count > 1) {
        return GOAL_ACTIVE;
    }
    return r;
}

Goal* GoalCompositeBase::SubgoalAt(int i) const {
    const GoalQueueNode* n = subgoals.head;
    for (; n && i > 0; --i) {
        n = n->next;
    }
    return n && i == 0 ? n->element : nullptr;
}

// Emptying the queue lets the next activation fill it afresh instead of adding to old subgoals.
void GoalCompositeBase::DeactivateGoal() {
    status = GOAL_INACTIVE;
    RemoveAllSubgoals();
}

void GoalCompositeBase::Update() {
    // An empty queue also counts as completed, so a composite that queued nothing ends in its
    // first update.
    if (lastSubgoalResult == GOAL_COMPLETED) {
        status = GOAL_COMPLETED;
    }
}

int GoalCompositeBase::HandleMessage(const Message& msg) {
    if (subgoals.count != 0) {
        Goal* front = *subgoals.Front();
        // A front that has not been activated yet does not receive the message, and 0 tells the
        // caller so.
        if (front->GetStatus() == GOAL_ACTIVE) {
            return front->HandleMessage(msg);
        }
    }
    return 0;
}

Goal* GoalCompositeBase::AddSubgoal(Goal* g) {
    if (!g) {
        return nullptr;
    }
    g->SetParent(this);
    // The flag is inherited at the moment of queuing, so it must be set on the composite before
    // its subgoals are added.
    if (GetFlag(kScriptFlag)) {
        g->SetFlag(kScriptFlag, 1);
    }
    if (!subgoals.Append(g)) {
        OSReport("Goal: subgoal of type %d refused, queue nodes used up\n", g->GetType());
        // The goal is gone after a refusal; callers must go by the returned pointer, not the one
        // they passed in.
        Dispose(g);
        return nullptr;
    }
    return g;
}

// The former front keeps its status and carries on once the pushed goal has completed.
Goal* GoalCompositeBase::PushSubgoal(Goal* g) {
    if (!g) {
        return nullptr;
    }
    g->SetParent(this);
    if (!subgoals.Prepend(g)) {
        OSReport("Goal: subgoal of type %d refused, queue nodes used up\n", g->GetType());
        Dispose(g);
        return nullptr;
    }
    return g;
}

// Terminate is not called here; only subgoals that completed get it.
int GoalCompositeBase::RemoveAllSubgoals() {
    Goal* g = nullptr;
    while (subgoals.Take(&g)) {
        Dispose(g);
    }
    return 1;
}

Goal* GoalCompositeBase::GetSubgoal() {
    return subgoals.count != 0 ? *subgoals.Front() : this;
}

// Follows the fronts down to the deepest goal, and gives this goal itself when nothing is queued.
Goal* GoalCompositeBase::GetCurrentSubgoal() {
    return subgoals.count != 0 ? (*subgoals.Front())->GetCurrentSubgoal() : this;
}
