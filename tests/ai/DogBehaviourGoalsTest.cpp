// The dog's other behaviours: play with another dog, being held, wandering, the search for a part,
// leaving the hotel, and the alley's escape route and thrown biscuit.
#include <cmath>
#include <string>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/dogs/DogDecide.h"
#include "ai/dogs/DogMoodGoals.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "tests/ai/DogFixture.h"

namespace {

class DogBehaviourTest : public DogTest {
protected:
    // Runs the goal until it ends or limit updates have run; the updates it took, -1 when it did not end.
    int Run(Goal& g, int limit) {
        // A goal that fails also gives a positive count, so a caller that needs success has to
        // check the status as well. The dog is animated before each update because some goals wait
        // for their animation.
        for (int n = 1; n <= limit; ++n) {
            Animate(dog);
            const int s = g.UpdateGoal();
            if (s == GOAL_COMPLETED || s == GOAL_FAILED) {
                return n;
            }
        }
        return -1;
    }
};

TEST_F(DogBehaviourTest, TheEscapeRouteRunsByTheDogsX) {
    // The rows sit on the borders between the legs. A border belongs to the leg that starts there:
    // at 451.9 the dog still runs to 452, but at 452 it already heads for 684. Any x below 0
    // counts as caught, and from 1261 on there is one last run with no animation queued after it.
    const struct {
        float x;
        float px, py;
        float heading;
        int caught;
        std::vector<int> queued;
    } cases[] = {
        {-1.0f, -180.0f, 175.0f, 260.0f, 1, {GOAL_TYPE_GOTO_POS_DIRECT, GOAL_TYPE_PLAY_ANIM}},
        {0.0f, 452.0f, 111.0f, -1.0f, 0, {GOAL_TYPE_GOTO_POS_DIRECT, GOAL_TYPE_PLAY_ANIM}},
        {451.9f, 452.0f, 111.0f, -1.0f, 0, {GOAL_TYPE_GOTO_POS_DIRECT, GOAL_TYPE_PLAY_ANIM}},
        {452.0f, 684.0f, 148.0f, -1.0f, 0, {GOAL_TYPE_GOTO_POS_DIRECT, GOAL_TYPE_PLAY_ANIM}},
        {684.0f, 1261.0f, 160.0f, -1.0f, 0, {GOAL_TYPE_GOTO_POS_DIRECT, GOAL_TYPE_PLAY_ANIM}},
        {1261.0f, 1326.0f, -6.0f, -1.0f, 0, {GOAL_TYPE_GOTO_POS_DIRECT}},
        {5000.0f, 1326.0f, -6.0f, -1.0f, 0, {GOAL_TYPE_GOTO_POS_DIRECT}},
    };
    Dog* d = TheDog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Place(dog, nullptr, c.x, 100.0f);
        GoalDogAlleyEscape escape(d);
        // Only activated, not updated, so the queue can be read before the first run begins to use
        // it up.
        ASSERT_EQ(escape.Activate(), 1);
        EXPECT_EQ(escape.caught, c.caught);
        // Stops the test on a wrong queue, since the static casts below rely on these types.
        ASSERT_EQ(Queued(&escape), c.queued);
        const auto* run = static_cast<const GoalGotoPosDirect*>(escape.GetSubgoal());
        EXPECT_FLOAT_EQ(run->target.x, c.px);
        EXPECT_FLOAT_EQ(run->target.y, c.py);
        EXPECT_FLOAT_EQ(run->target.z, -180.0f);
        EXPECT_FLOAT_EQ(run->heading, c.heading);
        EXPECT_EQ(run->speed, kSpeedWalk);
        if (c.queued.size() > 1) {
            const auto* wait = static_cast<const GoalPlayAnim*>(escape.SubgoalAt(1));
            // A caught dog stands idle for 1,000 ms, while one still on its way plays animation 93
            // for 5,000 ms. Either way the loop under way is played to its end.
            EXPECT_EQ(wait->animation, c.caught ? kDogIdleAnim : 93);
            EXPECT_EQ(wait->duration, c.caught ? 1000 : 5000);
            EXPECT_EQ(wait->waitForLoop, 1);
        }
    }
}

TEST_F(DogBehaviourTest, AnEscapeLegEndsCaughtOrAwayWithTheDogsNeedsAtZero) {
    Dog* d = TheDog();
    // One start is on the caught side of 0 and the other on the last leg beyond 1261, so both
    // outcomes are covered.
    for (const float x : {-50.0f, 1300.0f}) {
        SCOPED_TRACE(x);
        Place(dog, nullptr, x, 100.0f);
        d->moodLevels[DOG_MOOD_HUNGRY] = 700000;
        GoalDogAlleyEscape escape(d);
        int updates = 0;
        // The queue is empty until the first update activates the goal, so the count is tested
        // first and keeps GetType from being called without a subgoal. The standing goal at the
        // front is the sign that the outcome has been told.
        while (escape.SubgoalCount() == 0 || escape.GetSubgoal()->GetType() != GOAL_TYPE_DOG_STAND_IDLE) {
            Animate(dog);
            escape.UpdateGoal();
            ASSERT_LT(++updates, 5000);
        }
        EXPECT_EQ(d->moodLevels[DOG_MOOD_HUNGRY], 0) << "an alley dog has no needs";
        EXPECT_EQ(dog->GetLocation(), x < 0.0f ? LOCATION_ARRIVING : LOCATION_POUND);
        // A further update must not tell the outcome again and queue a second set of goals.
        escape.UpdateGoal();
        EXPECT_EQ(escape.SubgoalCount(), 1) << "the outcome is told once";
        // Puts the location back, so that the next start does not inherit the outcome of this one.
        dog->SetLocation(LOCATION_HOME);
    }
}

TEST_F(DogBehaviourTest, ACatchInTheAlleyTakesTheEscapeAtTheFront) {
    Dog* d = TheDog();
    Place(dog, nullptr, 300.0f, 100.0f);
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    auto* escape = static_cast<GoalDogAlleyEscape*>(root->AddSubgoal(new GoalDogAlleyEscape(d)));
    // One update activates the escape, so that the catch finds a goal that is already under way to
    // 452.
    UpdateRoot(dog);
    ASSERT_EQ(escape->GetStatus(), GOAL_ACTIVE);
    Message m;
    m.type = MSG_ALLEY_CATCH;
    // The message goes to the dog and its root, but the escape at the front answers it: it marks
    // itself caught and replaces its own queue. The dog now runs back to x -140 from where it is,
    // not to the -180 used when an escape starts out caught.
    EXPECT_EQ(Message::SendCharacter(dog, m), 1);
    EXPECT_EQ(escape->caught, 1);
    ASSERT_EQ(Queued(escape), (std::vector<int>{GOAL_TYPE_GOTO_POS_DIRECT, GOAL_TYPE_PLAY_ANIM}));
    const auto* run = static_cast<const GoalGotoPosDirect*>(escape->GetSubgoal());
    EXPECT_FLOAT_EQ(run->target.x, -140.0f);
    EXPECT_FLOAT_EQ(run->heading, 260.0f);
    m.type = MSG_BARK;
    EXPECT_EQ(Message::SendCharacter(dog, m), 1);
    EXPECT_EQ(root->GetSubgoal()->GetType(), GOAL_TYPE_DOG_BARK) << "any other message reaches the root";
}

TEST_F(DogBehaviourTest, ADogEatsABiscuitThirtyShortOfItAndClearsItAway) {
    ASSERT_EQ(InitializeActors(4), 1);
    // The dog starts at (110, 40) and stops 30 short on the straight line to the biscuit. For the
    // slanted case the offset is (30, 40), a distance of 50, so it walks 20 / 50 of the way: 110 +
    // 12 = 122 and 40 + 16 = 56. Within 30 there is nothing to walk and it eats where it stands.
    const struct {
        const char* what;
        float bx, by;
        int walks;
        float sx, sy;
    } cases[] = {
        {"far off", 210.0f, 40.0f, 1, 180.0f, 40.0f},
        {"off at a slant", 140.0f, 80.0f, 1, 122.0f, 56.0f},
        {"closer than thirty", 120.0f, 40.0f, 0, 0.0f, 0.0f},
        {"under its nose", 110.0f, 40.0f, 0, 0.0f, 0.0f},
    };
    Dog* d = TheDog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place(dog, nullptr, 110.0f, 40.0f);
        actor* biscuit = nullptr;
        ASSERT_EQ(AddActor(c.bx, c.by, 0.0f, kActorObject, &biscuit), 1);
        GoalDogAlleyEatBiscuit eat(d, biscuit);
        ASSERT_EQ(eat.Activate(), 1);
        ASSERT_EQ(eat.SubgoalCount(), 1 + c.walks);
        if (c.walks) {
            const auto* walk = static_cast<const GoalGotoPosDirect*>(eat.GetSubgoal());
            EXPECT_NEAR(walk->target.x, c.sx, 1e-3f);
            EXPECT_NEAR(walk->target.y, c.sy, 1e-3f);
        }
        // The eating comes behind the walk if there is one, so its index equals the number of
        // walks.
        const auto* munch = static_cast<const GoalPlayAnim*>(eat.SubgoalAt(c.walks));
        EXPECT_EQ(munch->animation, 93);
        EXPECT_EQ(munch->duration, 2000);
        EXPECT_NE(Run(eat, 2000), -1);
        // With the biscuit exactly at the dog's position the distance is 0, and dividing by it to
        // get a direction would turn the position into NaN.
        EXPECT_FALSE(std::isnan(d->x) || std::isnan(d->y));
        // This also means that the next case finds no biscuit but its own.
        EXPECT_EQ(FindNextActor(kActorObject, nullptr), nullptr) << "the eaten biscuit is gone";
    }
    // a goal dropped before the end leaves the biscuit where it lies
    actor* biscuit = nullptr;
    ASSERT_EQ(AddActor(300.0f, 40.0f, 0.0f, kActorObject, &biscuit), 1);
    {
        // The inner scope destroys the goal after a single update, long before the 2,000 ms of
        // eating are over.
        GoalDogAlleyEatBiscuit eat(d, biscuit);
        eat.UpdateGoal();
    }
    EXPECT_EQ(FindNextActor(kActorObject, nullptr), biscuit);
    DestroyActors();
}

TEST_F(DogBehaviourTest, AnUpsetDogLeavesThroughTheFrontDeskIgnoringCommands) {
    Dog* d = TheDog();
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    root->AddSubgoal(new GoalDogMoodUpset(d));
    // The mood goal queues the actual leaving only when it is updated, so the location and the
    // countdown change here and not when the goal is added.
    UpdateRoot(dog);
    EXPECT_EQ(dog->GetLocation(), LOCATION_LEAVING);
    EXPECT_EQ(gCurrPlayer->leaveCountdown, kLeaveCountdownMs);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_LEAVING);
    // Gathers each change of location, so that the check after the loop also catches a detour
    // through some other place.
    std::vector<int> locations{dog->GetLocation()};
    Message m;
    for (int n = 0; n < 3000 && dog->GetLocation() != LOCATION_ALLEY; ++n) {
        // Each command is sent anew before every update. The result 1 means the leaving dog takes
        // the message, so it never reaches the root, which would replace the queue. Only the walk
        // to a room needs an argument.
        for (int type : {MSG_DOG_SIT, MSG_BARK, MSG_GO_TO_ROOM, MSG_WAIT_FOR_COMMAND, MSG_SEARCH}) {
            m.type = type;
            m.param = type == MSG_GO_TO_ROOM ? R("Lobby") : nullptr;
            ASSERT_EQ(Message::SendCharacter(dog, m), 1);
        }
        ASSERT_EQ(root->GetSubgoal()->GetType(), GOAL_TYPE_DOG_MOOD_UPSET) << "the commands change nothing";
        UpdateRoot(dog);
        if (dog->GetLocation() != locations.back()) {
            locations.push_back(dog->GetLocation());
        }
    }
    EXPECT_EQ(locations, (std::vector<int>{LOCATION_LEAVING, LOCATION_ALLEY}));
    EXPECT_NEAR(dog->x, 340.0f, 1.0f);
    EXPECT_NEAR(dog->y, 170.0f, 1.0f) << "out through the door";
    EXPECT_EQ(dog->GetActor()->visible, 0);
    EXPECT_EQ(dog->GetActor()->areaNumber, kGoneAreaNumber);
    EXPECT_EQ(gCurrPlayer->dogLeft, 1);
    UpdateRoot(dog, 3);
    EXPECT_EQ(root->GetCurrentSubgoal()->GetType(), GOAL_TYPE_WAIT) << "gone for good";
    // Dropping the goals brings a dog home only while it is still leaving. This one has reached
    // the alley, so its location has to stay.
    dog->SetGoal(nullptr);
    EXPECT_EQ(dog->GetLocation(), LOCATION_ALLEY) << "a dog that is gone stays gone";
}

TEST_F(DogBehaviourTest, ALeavingDogGivenANewRootIsBackAtHome) {
    Dog* d = TheDog();
    static_cast<GoalCompositeBase*>(dog->GetGoal())->AddSubgoal(new GoalDogMoodUpset(d));
    // Twenty updates are enough to start the dog on its way but not to get it out of the door.
    UpdateRoot(dog, 20);
    ASSERT_EQ(dog->GetLocation(), LOCATION_LEAVING);
    // Replacing the root also ends the leaving goal halfway, and both the dog's location and the
    // player's record have to return to home.
    dog->SetGoal(new GoalDogDecide(d, 1));
    EXPECT_EQ(dog->GetLocation(), LOCATION_HOME);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_HOME);
}

TEST_F(DogBehaviourTest, ASearchReportsOnePartWhenItsTimeIsUp) {
    Dog* d = TheDog();
    HotelManagementMode hotel(0);
    // The global points to a local object, so it is cleared again before the test ends. The inner
    // scope makes sure that the search is gone by then.
    gHotelManagementMode = &hotel;
    {
        GoalDogSearch search(d, kSearchMs);
        const int updates = Run(search, 100000);
        // A frame is 20 ms here. The count may be higher than the time divided by 20, because a
        // walk already begun is finished first.
        EXPECT_GE(updates, kSearchMs / 20) << "not before its time";
        EXPECT_EQ(search.GetStatus(), GOAL_COMPLETED);
        EXPECT_EQ(search.partsFound, 1);
        EXPECT_FALSE(search.HasSubgoals()) << "the walk under way finished first";
        // A search that has completed must not report a second part when it is updated again.
        search.UpdateGoal();
        EXPECT_EQ(search.partsFound, 1);
    }
    gHotelManagementMode = nullptr;
    GoalDogSearch alone(d, 100);
    EXPECT_NE(Run(alone, 100000), -1) << "without a hotel the search just ends";
    // The part is counted even when there is no hotel to report it to.
    EXPECT_EQ(alone.partsFound, 1);
}

TEST_F(DogBehaviourTest, AWanderSniffsAroundTheRoomUntilItsTimeIsUp) {
    Dog* d = TheDog();
    GoalDogWander wander(d, kWanderMs);
    wander.UpdateGoal();
    // Each round is a walk to a random spot followed by a sniff of random length, and the first
    // update queues both.
    EXPECT_EQ(Queued(&wander), (std::vector<int>{GOAL_TYPE_GOTO_ROOM_POS_RAND, GOAL_TYPE_PLAY_ANIM}));
    const auto* sniff = static_cast<const GoalPlayAnim*>(wander.SubgoalAt(1));
    EXPECT_EQ(sniff->animation, 93);
    EXPECT_GE(sniff->duration, 1000);
    EXPECT_LE(sniff->duration, 5000);
    EXPECT_NE(Run(wander, 10000), -1);
    EXPECT_TRUE(IsInRoom(Vector(d->x, d->y, d->z), R("Lobby")));

    Place(dog, nullptr, 110.0f, 40.0f);
    GoalDogWander nowhere(d, 1000);
    // 1,000 ms at 20 ms a frame is 50 updates: with no room to pick a spot in, only the clock
    // runs.
    EXPECT_EQ(Run(nowhere, 100), 50) << "a dog in no room waits its time out";
}

TEST_F(DogBehaviourTest, TwoDogsPlayAndBothEndWithoutThePlayNeed) {
    Dog other("Clover", 7, 1);
    actor otherActor{};
    otherActor.owner = &other;
    otherActor.visible = 1;
    // The actor starts out zeroed, which would leave it with a scale of 0.
    otherActor.scale[0] = otherActor.scale[1] = otherActor.scale[2] = 1.0f;
    other.characterActor = &otherActor;
    Place(&other, "Check In", 380.0f, 60.0f);
    // The second dog is entered in the character list by hand, as the last entry, so lowering the
    // count at the end is enough to take it out again.
    Character::characterList[Character::characterCount++] = &other;
    Dog* d = TheDog();
    d->moodLevels[DOG_MOOD_PLAY] = other.moodLevels[DOG_MOOD_PLAY] = 700000;
    d->currentMood = other.currentMood = DOG_MOOD_PLAY;
    Message play;
    play.type = MSG_PLAY;
    play.param = &other;
    ASSERT_EQ(Message::SendCharacter(dog, play), 1);
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    auto* otherRoot = static_cast<GoalCompositeBase*>(other.GetGoal());
    int turned = 0, tricked = 0;
    for (int n = 0; n < 3000 && root->GetSubgoal()->GetType() == GOAL_TYPE_COMMAND_DOG_PLAY; ++n) {
        UpdateRoot(dog);
        // Looks at the other dog's queue between the two updates: what the first dog has just sent
        // is there, and the other dog has not yet had a chance to finish it.
        if (otherRoot->HasSubgoals()) {
            const int front = otherRoot->GetSubgoal()->GetType();
            turned |= front == GOAL_TYPE_PLAY_ANIM;
            tricked |= front == GOAL_TYPE_PLAY_ANIM_ONCE;
        }
        UpdateRoot(&other);
    }
    // Gives the other dog time to work through what it was sent last, since the loop ends with the
    // first dog's goal.
    UpdateRoot(&other, 20);
    EXPECT_TRUE(turned) << "the other dog turned and waited";
    EXPECT_TRUE(tricked) << "and did its tricks";
    EXPECT_EQ(d->moodLevels[DOG_MOOD_PLAY], 0);
    EXPECT_EQ(other.moodLevels[DOG_MOOD_PLAY], 0);
    EXPECT_EQ(d->currentMood, DOG_MOOD_NONE);
    EXPECT_EQ(other.currentMood, DOG_MOOD_NONE);
    // otherActor is declared after other and so is destroyed first. Clearing the goal and the
    // pointer by hand keeps the dog's destructor from reaching an actor that no longer exists.
    other.SetGoal(nullptr);
    other.characterActor = nullptr;
    --Character::characterCount;

    GoalCommandDogPlay alone(d, nullptr);
    EXPECT_EQ(alone.UpdateGoal(), GOAL_FAILED) << "no dog to play with";
}

TEST_F(DogBehaviourTest, AHeldDogHoldsItsPoseUntilDropped) {
    Message m;
    m.type = MSG_DOG_GRABBED;
    ASSERT_EQ(Message::SendCharacter(dog, m), 1);
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    // 500 updates are 10 seconds, to show that being held has no time limit and only the drop ends
    // it.
    UpdateRoot(dog, 500);
    EXPECT_EQ(root->GetSubgoal()->GetType(), GOAL_TYPE_DOG_GRABBED);
    EXPECT_EQ(dog->AnimPlaying(), kDogIdleAnim);
    m.type = MSG_DOG_DROPPED;
    ASSERT_EQ(Message::SendCharacter(dog, m), 1);
    EXPECT_EQ(root->GetSubgoal()->GetType(), GOAL_TYPE_FALL_TO_FLOOR);
}

TEST_F(DogBehaviourTest, WithoutAFrontDeskAnUpsetDogStaysAtHome) {
    // The goals go first, as they may still be using the paths and rooms that are thrown away
    // next. The hotel is then rebuilt with a lobby as its only room.
    dog->SetGoal(nullptr);
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    ASSERT_EQ(PathfindingSystem::InitAPI(), 1);
    // Not const, because the parser is given a pointer to writable text.
    std::string rooms = "ROOMS\n{\n1 \"Lobby\" 0.0 , 0.0 220.0 , 140.0 300.0 0 0.0 , 0.0 0.0 , 0.0\n}\n";
    ASSERT_EQ(ParseHotelRoomDefinitionsText(rooms.data()), 1);
    Place(dog, "Lobby", 110.0f, 40.0f);
    Dog* d = TheDog();
    {
        // The inner scope ends this trial goal before the dog gets a fresh root, so the two cannot
        // both change its location.
        GoalDogLeaveHotel leave(d);
        ASSERT_EQ(leave.Activate(), 1);
        EXPECT_EQ(Queued(&leave), std::vector<int>{GOAL_TYPE_GOTO_POS}) << "straight for the desk's spot";
    }
    dog->SetGoal(new GoalDogDecide(d, 0));
    auto* root = static_cast<GoalCompositeBase*>(dog->GetGoal());
    root->AddSubgoal(new GoalDogLeaveHotel(d));
    // The location already changes when the goal is added, before any update has run.
    EXPECT_EQ(dog->GetLocation(), LOCATION_LEAVING);
    UpdateRoot(dog, 3);
    EXPECT_EQ(dog->GetLocation(), LOCATION_HOME) << "the walk fails in no room and the dog decides again";
    EXPECT_NE(root->GetSubgoal()->GetType(), GOAL_TYPE_DOG_LEAVE_HOTEL);
}

}  // namespace
