// ai/framework/GoalIdleRoot.h: a root goal that decides nothing of its own: it runs what it is
// given, waits for the player's commands, and drops everything when a subgoal fails. A character held
// to exactly what it is told (a scene under test, say) takes it in place of its kind's decision goal.
#pragma once
#include "ai/framework/Goal.h"

class Character;

class GoalIdleRoot : public GoalComposite<Character> {
public:
    // type: the decision goal it stands in for (GOAL_TYPE_HUMAN_DECIDE or GOAL_TYPE_DOG_DECIDE)
    GoalIdleRoot(Character* who, int type) : GoalComposite<Character>(type, who) {}

    // Never GOAL_FAILED: a failure at any depth empties the queue, and the root carries on.
    int UpdateGoal() override;
    void Update() override {}
    // The active front subgoal first; then MSG_WAIT_FOR_COMMAND and MSG_CANCEL_WAIT.
    int HandleMessage(const Message& msg) override;

    static constexpr int kCommandWaitMs = 20000;
};
