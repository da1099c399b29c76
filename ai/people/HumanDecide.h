// ai/people/HumanDecide.h: the root goal of every member of the hotel staff: it idles and now and then
// walks to another room, carries out the player's commands as they come, and walks to a spot of its
// room when something it does fails.
#pragma once
#include "ai/framework/Goal.h"

class Human;
struct GadgetInfo_tag;

class GoalHumanDecide : public GoalComposite<Human> {
public:
    // flag: kept only (0 from the character's placement, 1 from the scripts')
    GoalHumanDecide(Human* person, int flag)
        : GoalComposite<Human>(GOAL_TYPE_HUMAN_DECIDE, person), flag(flag) {}

    // Never GOAL_FAILED: a failure at any depth is replaced by a walk to a spot of the person's room;
    // when that walk is what failed, the person first stands idle a while, so a room that cannot be
    // walked in is tried again every few seconds and not every frame.
    int UpdateGoal() override;
    // With the queue run empty: a walk to a random room now and then (never for a pound guard, nor
    // while a script plays), else an idle stand and sometimes an idle animation.
    void Update() override;
    // The active front subgoal first; then the person's commands. 1 for the types a person handles.
    int HandleMessage(const Message& msg) override;

    static constexpr int kWalkOffPercent = 20;
    static constexpr int kIdleMinMs = 5000;
    static constexpr int kIdleMaxMs = 10000;
    static constexpr int kIdleAnimMs = 3000;
    static constexpr int kRecoveryIdleMs = 5000;  // before a recovery walk tried again

    int flag;
    int recovering = 0;  // the queue holds the walk a failure queued

private:
    // Every subgoal removed, then g queued (when not null). 1
    int Replace(Goal* g);
    // To the gadget's room, in front of it, the repair animation and the repair itself; nothing when
    // no room has the gadget's room name.
    void QueueRepair(GadgetInfo_tag* gadget);
};
