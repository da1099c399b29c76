// The player's commands as a person carries them out: what each queues, what the dog is told and
// when, and what a command cut off by the next one still tells the dog.
#include <climits>
#include <cstdio>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "ai/people/HumanCommands.h"
#include "ai/people/HumanDecide.h"
#include "game/characters/Character.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Rooms.h"
#include "tests/ai/PeopleFixture.h"

namespace {

using Types = std::vector<int>;

// Sends messages to a person and compares three things: the goals queued on its root, the words
// the dog hears, and the frames each stage takes. The command is sent first, then frames are run
// until the dog hears a word or the person idles again. The queue is mostly read before any frame
// runs, except for jobs wrapped in a command goal, which fill in on their first update. The dog's
// list of heard words carries over between cases, so each loop clears it.
constexpr int kWalkTo = GOAL_TYPE_GOTO_CHARACTER;
constexpr int kTell = GOAL_TYPE_SEND_MESSAGE_CHARACTER;
constexpr int kAnim = GOAL_TYPE_PLAY_ANIM;

class HumanCommands : public PeopleTest {
protected:
    Goal* Root() { return person->GetGoal(); }
    // the goals that carry the job: the root's own queue, or the one command goal's
    std::vector<Goal*> Job() {
        // A command goal has an empty queue until its first update, so run a frame before calling
        // this for such a job. Otherwise the result is empty and indexing into it is out of
        // bounds.
        std::vector<Goal*> q = Queued(Root());
        return q.size() == 1 && q[0]->GetType() == GOAL_TYPE_COMMAND_HUMAN ? Queued(q[0]) : q;
    }
    // frames until the person is back to its own choices (an idle stand or a walk at the front)
    int FramesUntilIdle(int limit) {
        // The front goal is read without a null check, so the root must have something queued
        // whenever this runs.
        return FramesUntil(
            [this] {
                const int front = Root()->GetSubgoal()->GetType();
                return front == GOAL_TYPE_HUMAN_STAND_IDLE || front == GOAL_TYPE_GOTO_ROOM_POS_RAND;
            },
            limit);
    }
    int FramesUntilDogHears(int type, int limit) {
        return FramesUntil(
            [this, type] {
                // Compares the last word alone, so this waits for a word that is still the newest
                // at the moment of the check, not for one heard at some earlier time.
                const Types heard = DogHeard();
                return !heard.empty() && heard.back() == type;
            },
            limit);
    }
};

TEST_F(HumanCommands, EachDogCommandWalksUpDoesItsJobAndTellsTheDog) {
    // Every job has its animation at index 2, which the cast further down relies on. The coming
    // word is not one of the queued tells: feed queues two tells, yet the dog hears three words.
    // Interact and treat queue a single tell, so their end word has to come from outside the queue
    // too, as does the closing MSG_INTERACT_END of play and heal.
    const struct {
        const char* what;
        int message;
        bool commandGoal;  // carried by one command goal rather than on the root
        Types job;
        int animation, ms;
        Types dogHears;  // after the person's walk up to it
    } cases[] = {
        {"feed", MSG_FEED, false, {kWalkTo, kTell, kAnim, kTell}, 22, 2000, {MSG_FEED_BEGIN, MSG_FEED_END}},
        {"brush",
         MSG_BRUSH,
         false,
         {kWalkTo, kTell, kAnim, kTell},
         20,
         6000,
         {MSG_BRUSH_BEGIN, MSG_BRUSH_END}},
        {"discipline",
         MSG_DISCIPLINE,
         false,
         {kWalkTo, kTell, kAnim, kTell},
         5,
         6000,
         {MSG_INTERACT_BEGIN, MSG_INTERACT_END}},
        {"interact",
         MSG_INTERACT,
         true,
         {kWalkTo, kTell, kAnim},
         0,
         10000,
         {MSG_INTERACT_BEGIN, MSG_INTERACT_END}},
        {"treat", MSG_GIVE_TREAT, true, {kWalkTo, kTell, kAnim}, 0, 2000, {MSG_FEED_BEGIN, MSG_FEED_END}},
        {"play",
         MSG_PLAY,
         true,
         {kWalkTo, kTell, kAnim, kTell},
         24,
         6000,
         {MSG_PLAY_BEGIN, MSG_PLAY_END, MSG_INTERACT_END}},
        {"heal",
         MSG_HEAL,
         true,
         {kWalkTo, kTell, kAnim, kTell},
         19,
         10000,
         {MSG_HEAL_BEGIN, MSG_HEAL_END, MSG_INTERACT_END}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place(person, "Lobby", 60.0f, 100.0f);
        ears->heard.clear();
        // A wait is queued first so that the check of the root proves the new command replaced it
        // and did not add to it.
        ASSERT_EQ(Command(MSG_WAIT_FOR_COMMAND), 1);
        ASSERT_EQ(Command(c.message, dog), 1);
        const Types root = QueuedTypes(Root());
        if (c.commandGoal) {
            EXPECT_EQ(root, Types{GOAL_TYPE_COMMAND_HUMAN}) << "the wait replaced";
            Frames(1);  // the command goal queues its job as it starts
        } else {
            EXPECT_EQ(root, c.job) << "the wait replaced";
        }
        const std::vector<Goal*> job = Job();
        Types jobTypes;
        for (const Goal* g : job) {
            jobTypes.push_back(g->GetType());
        }
        // This has to stop the test on a mismatch, because job[2] is cast to an animation goal
        // right after it.
        ASSERT_EQ(jobTypes, c.job);
        const auto* anim = static_cast<const GoalPlayAnim*>(job[2]);
        EXPECT_EQ(anim->animation, c.animation);
        EXPECT_EQ(anim->duration, c.ms);
        EXPECT_EQ(anim->mode, ANIM_FORWARD_LOOP);

        // The walk ends at the begin word, so the frames counted afterwards cover the animation
        // and not the approach.
        const int walk = FramesUntilDogHears(c.dogHears[0], 400);
        ASSERT_GT(walk, 0) << "the person never reached the dog";
        ASSERT_GE(ears->heard.size(), 2u);
        EXPECT_EQ(ears->heard[0], (Heard{MSG_HUMAN_COMING, person})) << "the dog is told first that it comes";
        const int job_frames = FramesUntilIdle(1000);
        // A frame counts as 33 ms, so a 2,000 ms animation must take 61 to 66 frames: 60 frames
        // are 1,980 ms and 67 are 2,211 ms.
        EXPECT_GT(job_frames * 33, c.ms) << "the animation's time";
        EXPECT_LT(job_frames * 33, c.ms + 200);
        Types expected{MSG_HUMAN_COMING};
        expected.insert(expected.end(), c.dogHears.begin(), c.dogHears.end());
        EXPECT_EQ(DogHeard(), expected);
        // Each word must name the person as its sender, including those that do not come from a
        // queued tell.
        for (const Heard& h : ears->heard) {
            EXPECT_EQ(h.sender, person) << "word " << h.type;
        }
        EXPECT_LT(person->x, dog->x) << "the walk ended beside the dog";
    }
}

TEST_F(HumanCommands, ACommandCutOffLetsTheDogGoWithoutCountingTheJobDone) {
    // Rows with a frame count need their begin word at dogHears[1], since the loop waits for that
    // entry. The treat rows show that its second runs from the begin word and not from the
    // command: 40 frames are 1,320 ms, yet a treat cut off after 40 frames of walking gives no end
    // word. Interact differs from feed in that the dog is released even when cut off on the way.
    const struct {
        const char* what;
        int message;
        int framesAfterBegin;  // -1: cut off on the way, before the begin word
        Types dogHears;
    } cases[] = {
        {"feed on the way", MSG_FEED, -1, {MSG_HUMAN_COMING}},
        {"feed while eating", MSG_FEED, 10, {MSG_HUMAN_COMING, MSG_FEED_BEGIN, MSG_INTERACT_END}},
        {"brush while brushing", MSG_BRUSH, 10, {MSG_HUMAN_COMING, MSG_BRUSH_BEGIN, MSG_INTERACT_END}},
        {"discipline while it goes on",
         MSG_DISCIPLINE,
         10,
         {MSG_HUMAN_COMING, MSG_INTERACT_BEGIN, MSG_INTERACT_END}},
        {"a treat on the way, however long the walk", MSG_GIVE_TREAT, -1, {MSG_HUMAN_COMING}},
        {"a treat in its first second",
         MSG_GIVE_TREAT,
         20,
         {MSG_HUMAN_COMING, MSG_FEED_BEGIN, MSG_INTERACT_END}},
        {"a treat after its first second",
         MSG_GIVE_TREAT,
         40,
         {MSG_HUMAN_COMING, MSG_FEED_BEGIN, MSG_FEED_END}},
        {"interact on the way", MSG_INTERACT, -1, {MSG_HUMAN_COMING, MSG_INTERACT_END}},
        {"play during the tricks", MSG_PLAY, 10, {MSG_HUMAN_COMING, MSG_PLAY_BEGIN, MSG_INTERACT_END}},
        {"heal during the treatment", MSG_HEAL, 10, {MSG_HUMAN_COMING, MSG_HEAL_BEGIN, MSG_INTERACT_END}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // far enough for the walk to take more than a second
        Place(person, "Check In", 400.0f, 100.0f);
        ears->heard.clear();
        ASSERT_EQ(Command(c.message, dog), 1);
        if (c.framesAfterBegin < 0) {
            Frames(40);
            ASSERT_EQ(DogHeard(), Types{MSG_HUMAN_COMING}) << "still on the way";
        } else {
            ASSERT_GT(FramesUntilDogHears(c.dogHears[1], 600), 0);
            Frames(c.framesAfterBegin);
        }
        // The words are compared before any further frame is run, so the release has to be sent
        // while the old job is being replaced, not in a later update.
        ASSERT_EQ(Command(MSG_GO_TO_ROOM, R("Lobby")), 1) << "the next command";
        EXPECT_EQ(QueuedTypes(Root()), Types{GOAL_TYPE_GOTO_ROOM_POS_RAND});
        EXPECT_EQ(DogHeard(), c.dogHears);
        // A few more frames would show a word sent late by a goal that outlived the replacement.
        Frames(5);
        EXPECT_EQ(DogHeard(), c.dogHears) << "nothing more once the job is gone";
    }
}

TEST_F(HumanCommands, RoomGadgetAndWaitCommandsQueueTheirGoals) {
    // The repair goal keeps the address of the gadget, so both gadgets are declared ahead of the
    // loop and stay in place for the whole test. The lower-case room name also checks that it
    // still leads to the room named "Check In".
    GadgetInfo_tag fridge{};
    std::snprintf(fridge.roomName, sizeof fridge.roomName, "check in");
    fridge.x = 300.0f;
    fridge.y = 120.0f;
    GadgetInfo_tag nowhere{};
    std::snprintf(nowhere.roomName, sizeof nowhere.roomName, "Attic");
    const struct {
        const char* what;
        int message;
        void* param;
        Types queued;
    } cases[] = {
        {"go to a room", MSG_GO_TO_ROOM, R("Check In"), {GOAL_TYPE_GOTO_ROOM_POS_RAND}},
        {"clean a room", MSG_CLEAN_ROOM, R("Lobby"), {GOAL_TYPE_CLEAN_ROOM}},
        {"fix a gadget",
         MSG_FIX_GADGET,
         &fridge,
         {GOAL_TYPE_GOTO_ROOM, GOAL_TYPE_GOTO_POS, GOAL_TYPE_PLAY_ANIM, GOAL_TYPE_ADJUST_GADGET}},
        {"fix a gadget in no room: the person only stops", MSG_FIX_GADGET, &nowhere, {}},
        {"the front desk", MSG_FRONT_DESK, nullptr, {GOAL_TYPE_MANAGE}},
        {"wait for a command", MSG_WAIT_FOR_COMMAND, nullptr, {GOAL_TYPE_WAIT_FOR_COMMAND}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait gives each command something to replace. For the gadget in no room it shows
        // that the old queue is cleared although nothing takes its place, and for the wait itself
        // that a second wait does not pile up behind the first.
        ASSERT_EQ(Command(MSG_WAIT_FOR_COMMAND), 1);
        EXPECT_EQ(Command(c.message, c.param), 1);
        EXPECT_EQ(QueuedTypes(Root()), c.queued);
    }
    // The table's last case left a wait queued, so the repair is sent again before its goals are
    // looked at one by one.
    ASSERT_EQ(Command(MSG_FIX_GADGET, &fridge), 1);
    const std::vector<Goal*> fix = Queued(Root());
    EXPECT_EQ(static_cast<const GoalGotoRoom*>(fix[0])->target, R("Check In"));
    EXPECT_EQ(static_cast<const GoalGotoRoom*>(fix[0])->speed, kSpeedRun);
    const auto* spot = static_cast<const GoalGotoPos*>(fix[1]);
    EXPECT_FLOAT_EQ(spot->target.x, 300.0f);
    // The spot is derived from the gadget's own position: x stays at 300, and y is 120 - 15 = 105.
    EXPECT_FLOAT_EQ(spot->target.y, 105.0f) << "15 in front of the gadget";
    EXPECT_FLOAT_EQ(spot->heading, 0.0f);
    const auto* repair = static_cast<const GoalPlayAnim*>(fix[2]);
    EXPECT_EQ(repair->animation, 36);
    EXPECT_EQ(repair->duration, 10000);
    const auto* mend = static_cast<const GoalAdjustGadget*>(fix[3]);
    EXPECT_EQ(mend->gadget, &fridge);
    EXPECT_EQ(mend->setValue, 0);
    EXPECT_EQ(mend->delta, 0);
    ASSERT_EQ(Command(MSG_GO_TO_ROOM, R("Check In")), 1);
    // A commanded trip is a run, whereas the same goal type picked by an idle person uses the
    // walking speed.
    EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(Root()->GetSubgoal())->speed, kSpeedRun);
}

TEST_F(HumanCommands, ACancelEndsOnlyAWaitAndOtherMessagesAreNotThePersons) {
    Message cancel;
    cancel.type = MSG_CANCEL_WAIT;
    ASSERT_EQ(Command(MSG_WAIT_FOR_COMMAND), 1);
    // No frame has run since the command, so the full 20,000 ms must still be left.
    EXPECT_EQ(static_cast<const GoalWaitForCommand*>(Root()->GetSubgoal())->remaining, 20000);
    EXPECT_EQ(Command(MSG_CANCEL_WAIT), 1);
    EXPECT_TRUE(QueuedTypes(Root()).empty()) << "the wait ends";

    ASSERT_EQ(Command(MSG_FEED, dog), 1);
    // A result of 1 means the message was handled, even if it changed nothing; 0, as in the loop
    // below, means the person does not take it.
    EXPECT_EQ(Command(MSG_CANCEL_WAIT), 1) << "handled also without a wait";
    EXPECT_EQ(QueuedTypes(Root()).size(), 4u) << "the feeding goes on";

    // The feeding queued above stays in place through the whole loop, so four goals remaining
    // shows that a refused message neither clears the queue nor adds to it.
    for (int type :
         {MSG_DOG_SIT, MSG_GUARD, MSG_BARK, MSG_SEARCH, MSG_HUMAN_COMING, MSG_FEED_BEGIN, MSG_ALLEY_CATCH}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Command(type), 0);
        EXPECT_EQ(QueuedTypes(Root()).size(), 4u) << "nothing changes";
    }
}

}  // namespace
