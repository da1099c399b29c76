// ai/framework/GoalIdleRoot.cpp: the stand-in root goal.
#include "ai/framework/GoalIdleRoot.h"

#include "ai/actions/ActionGoals.h"
#include "ai/framework/Message.h"

// Runs the queue and reports its own status, turning any failure, its own or a subgoal's, into an
// empty queue and an active root.
int GoalIdleRoot::UpdateGoal() {
    ActivateIfInactive();
    const int r = UpdateSubgoals();
    lastSubgoalResult = r;
    if (r == GOAL_FAILED || status == GOAL_FAILED) {
        RemoveAllSubgoals();
        // An abandoned queue then reads as finished work, not as a failure still pending.
        lastSubgoalResult = GOAL_COMPLETED;
        status = GOAL_ACTIVE;
    }
    return status;
}

int GoalIdleRoot::HandleMessage(const Message& msg) {
    if (GoalCompositeBase::HandleMessage(msg)) {
        return 1;
    }
    switch (msg.type) {
        case MSG_WAIT_FOR_COMMAND:
            RemoveAllSubgoals();
            AddSubgoal(new GoalWaitForCommand(owner, msg.param, CommandWaitMs()));
            return 1;
        case MSG_CANCEL_WAIT:
            // Other work at the front keeps running, and the message still counts as handled.
            if (GetCurrentSubgoal()->GetType() == GOAL_TYPE_WAIT_FOR_COMMAND) {
                RemoveAllSubgoals();
            }
            return 1;
        default:
            return 0;
    }
}
