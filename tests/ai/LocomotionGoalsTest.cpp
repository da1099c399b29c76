// The locomotion goals over a small hotel: a lobby and a hall joined by a doorway, a lift from the hall
// up to an attic, an island no doorway or lift reaches, a shed without navigation, and the rooms no
// walk may end in.
#include <cmath>
#include <cstdio>
#include <string>

#include "ai/actions/ActionGoals.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "game/world/Rooms.h"
#include "tests/ai/HotelFixture.h"
#include "tests/game/characters/CharacterFixture.h"

namespace {

using aitest::Navigate;
using aitest::Place;

// Drives the walking, riding, falling and attention goals one UpdateGoal call at a time and checks
// where the character stands, which way it faces and how many updates that took. SetUp fixes the
// frame length and builds the rooms and their navigation, since the expected distances and counts
// rest on both. A typical test places the person or the dog, builds a goal on the stack, and runs
// it in its own loop or through EndsIn. A goal works on state kept in its character, such as the
// queued waypoints and the final heading, so several tests plant old values there first.
std::string Room(int id, const char* name, float left, float floor, float right) {
    return aitest::RoomLine(id, name, left, floor, right);
}

class LocomotionTest : public CharacterFixture {
protected:
    // With updateRatio at 1, one update covers a 1/30 s frame, the unit behind the expected steps
    // and counts. The order matters: the rooms are defined before Navigate names them, and Lobby
    // gets its navigation before Hall, whose link refers to it.
    void SetUp() override {
        CharacterFixture::SetUp();
        savedRatio = updateRatio;
        updateRatio = 1.0f;
        updateRate = 33;
        ResetHotelRooms();
        ASSERT_EQ(PathfindingSystem::InitAPI(), 1);
        // Rooms are 200 units wide and stand in a row on floor 0, from x -200 to 800. Attic lies
        // straight above Hall at height 300, and Room 20 above Lobby.
        std::string rooms = "ROOMS\n{\n" + Room(1, "Lobby", 0.0f, 0.0f, 200.0f) +
                            Room(2, "Hall", 200.0f, 0.0f, 400.0f) + Room(3, "Attic", 200.0f, 300.0f, 400.0f) +
                            Room(4, "Alley", -200.0f, 0.0f, 0.0f) + Room(5, "Room 20", 0.0f, 300.0f, 200.0f) +
                            Room(6, "Island", 400.0f, 0.0f, 600.0f) + Room(7, "Shed", 600.0f, 0.0f, 800.0f) +
                            "}\n";
        ASSERT_EQ(ParseHotelRoomDefinitionsText(rooms.data()), 1);
        Navigate("Lobby",
                 "Circle: 0.0, 0.0, 90.0, 0\nCircle: 100.0, 0.0, 20.0, 0\n"
                 "Graph Node: 0.0, 0.0, -1\nGraph Node: 100.0, 0.0, 1\nBranch: 0, 1, 100.0\n");
        // Navigation coordinates count from the room's centre. Hall's centre is x 300, so its
        // circle at -100 lies at x 200, the same spot as Lobby's circle at 100 + 100: that is the
        // doorway. The circle at 60, 40 lies at 360, 40 in the world.
        Navigate("Hall",
                 "Circle: 0.0, 0.0, 90.0, 0\nCircle: -100.0, 0.0, 20.0, 0\nCircle: 60.0, 40.0, 20.0, 1\n"
                 "Link: -100.0, 0.0, 20.0, \"Lobby\", 100.0, 0.0, 20.0\n"
                 "Graph Node: 0.0, 0.0, -1\nGraph Node: -100.0, 0.0, 1\nGraph Node: 60.0, 40.0, 2\n"
                 "Branch: 0, 1, 100.0\nBranch: 0, 2, 72.1\n");
        // The circle at 60, 40 has the same offset as the one in Hall, and both rooms have their
        // centre at x 300, so a ride between them changes only the height.
        Navigate("Attic",
                 "Circle: 0.0, 0.0, 90.0, 0\nCircle: 60.0, 40.0, 20.0, 1\n"
                 "Graph Node: 0.0, 0.0, -1\nGraph Node: 60.0, 40.0, 1\nBranch: 0, 1, 72.1\n");
        Navigate("Island", "Circle: 0.0, 0.0, 90.0, 0\nGraph Node: 0.0, 0.0, -1\n");
        for (actor& a : actors) {
            a.scale[0] = a.scale[1] = a.scale[2] = 1.0f;
        }
    }
    // updateRatio gets its saved value back, while updateRate is set to a fixed 20.
    void TearDown() override {
        PathfindingSystem::FreeAPI();
        ResetHotelRooms();
        updateRatio = savedRatio;
        updateRate = 20;
        CharacterFixture::TearDown();
    }
    static HotelRoomInfo* R(const char* name) { return FindHotelRoomInfo(name); }
    // The update in which the goal ends (completed or failed), -1 when it has not after limit updates.
    static int EndsIn(Goal& g, int limit, int* status = nullptr) {
        // Updates count from 1, so a goal that ends in its first update gives 1. On a timeout
        // status is left as it was, which is why callers check for -1 as well.
        for (int n = 1; n <= limit; ++n) {
            const int s = g.UpdateGoal();
            if (s == GOAL_COMPLETED || s == GOAL_FAILED) {
                if (status) {
                    *status = s;
                }
                return n;
            }
        }
        return -1;
    }
    float savedRatio = 0.0f;
};

TEST_F(LocomotionTest, WalkersAndRunnersKeepTheirSpeeds) {
    const struct {
        const char* what;
        bool isDog;
        int speed;
        int animation;  // -1: not on the fixture's disc
        float rate;
        float step;
    } cases[] = {
        {"a person walking", false, kSpeedWalk, kHumanWalkAnim, 1.0f, 1.8f},
        {"a person running", false, kSpeedRun, kHumanWalkAnim, 1.5f, 2.7f},
        {"a person in any other mode runs", false, 7, kHumanWalkAnim, 1.5f, 2.7f},
        {"a dog walking", true, kSpeedWalk, kDogWalkAnim, 1.0f, 1.5f},
        {"a dog running", true, kSpeedRun, -1, 1.8f, 2.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Character* who = c.isDog ? dog : person;
        // The start heading of 45 differs from the 0 needed to walk along +y, so the heading check
        // below proves that the walker turned.
        Place(who, "Lobby", 50.0f, 0.0f, 45.0f);
        // The waypoint is 80 units off and the longest step is 2.7, so neither update can arrive
        // and cut its step short.
        ASSERT_TRUE(who->GetPath()->Append(Vector(50.0f, 80.0f, 0.0f)));
        GoalFollowPath walk(who, c.speed);
        EXPECT_EQ(walk.UpdateGoal(), GOAL_ACTIVE);
        if (c.animation >= 0) {
            EXPECT_EQ(who->AnimPlaying(), c.animation);
        }
        EXPECT_FLOAT_EQ(who->GetActor()->anim.speed, c.rate);
        EXPECT_NEAR(who->y, c.step, 1e-4f) << "units per 1/30 s";
        EXPECT_FLOAT_EQ(who->x, 50.0f);
        EXPECT_NEAR(who->heading, 0.0f, 0.01f) << "along +y";
        // Half a frame must add half a step: a walking person goes from 1.8 to 1.8 + 0.9 = 2.7.
        // The ratio is put back afterwards for the next case.
        updateRatio = 0.5f;
        walk.UpdateGoal();
        EXPECT_NEAR(who->y, 1.5f * c.step, 1e-4f) << "half a 1/30 s frame";
        updateRatio = 1.0f;
    }
}

TEST_F(LocomotionTest, APathEndsTheUpdateAfterItsLastWaypointAndTakesItsFinalHeading) {
    Place(person, "Lobby", 50.0f, 0.0f, 200.0f);
    // A reference to the person's own queue, so count shows what the goal has taken off it.
    Queue<Vector>& path = *person->GetPath();
    path.Append(Vector(50.0f, 0.0f, 0.0f));  // where it stands
    path.Append(Vector(51.0f, 0.0f, 0.0f));
    path.Append(Vector(51.0f, 1.0f, 0.0f));
    person->pathFinalHeading = 30.0f;
    // Taken after the three appends, so the waypoints' own nodes are already in the count and one
    // reached waypoint must lower it by exactly one.
    const int inUse = Character::pathNodes.InUse();
    GoalFollowPath walk(person, kSpeedWalk);
    walk.UpdateGoal();
    EXPECT_EQ(path.count, 2) << "its own position is reached at once";
    EXPECT_FLOAT_EQ(person->heading, 200.0f) << "no direction to turn to";
    EXPECT_EQ(Character::pathNodes.InUse(), inUse - 1) << "its node back to the pool";
    // The next waypoint is 1 unit off, less than the walking step of 1.8. The walker stops exactly
    // on it, and the rest of the step is not spent on the waypoint after it; otherwise the
    // headings of 90 and then 0 could not be seen in separate updates.
    walk.UpdateGoal();
    EXPECT_NEAR(person->heading, 90.0f, 0.01f);
    walk.UpdateGoal();
    EXPECT_NEAR(person->heading, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(person->x, 51.0f);
    EXPECT_FLOAT_EQ(person->y, 1.0f);
    // The third waypoint was reached in the third update. The fourth finds the path empty, and
    // only then is the final heading of 30 taken.
    EXPECT_EQ(walk.UpdateGoal(), GOAL_COMPLETED) << "three waypoints, four updates";
    EXPECT_FLOAT_EQ(person->heading, 30.0f);
    EXPECT_FLOAT_EQ(person->GetActor()->anim.speed, 1.0f);
}

TEST_F(LocomotionTest, AWalkerWaitsWhileAPostureMovePlays) {
    Place(dog, "Lobby", 50.0f, 0.0f);
    dog->GetPath()->Append(Vector(50.0f, 80.0f, 0.0f));
    GoalFollowPath walk(dog, kSpeedWalk);
    walk.UpdateGoal();
    // The height reached by one normal step, which must hold while another animation shows and
    // grow again once the walking one is back.
    const float y = dog->y;
    Showing(dog, 105);  // getting up
    walk.UpdateGoal();
    EXPECT_FLOAT_EQ(dog->y, y);
    Showing(dog, kDogWalkAnim);
    walk.UpdateGoal();
    EXPECT_GT(dog->y, y);
}

TEST_F(LocomotionTest, ElevatorRidesLastTwoSecondsAndTenMillisecondsAUnit) {
    const struct {
        float height;
        // Counts the update that completes. A height of 300 takes 2 s + 300 x 10 ms = 5 s, or 150
        // frames, and ends in the 151st update; no height at all takes 2 s, or 60 frames, and ends
        // in the 61st. The sign makes no difference.
        int updates;
    } cases[] = {{300.0f, 151}, {-300.0f, 151}, {0.0f, 61}, {0.05f, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Place(dog, "Hall", 360.0f, 40.0f);
        const Vector end(360.0f, 40.0f, c.height);
        GoalTeleportToPosition ride(dog, end, GoalTeleportToPosition::RideRate(dog->z - end.z));
        int hiddenAll = 1;
        int n = 0;
        // n counts the updates that did not complete the ride, hence n + 1 below. The bound keeps
        // a ride that never ends from hanging the test, and the count check then fails.
        while (n < 1000 && ride.UpdateGoal() != GOAL_COMPLETED) {
            ++n;
            hiddenAll = hiddenAll && dog->GetActor()->visible == 0;
            // The height may not overshoot the end in either direction, even for a moment.
            EXPECT_LE(std::fabs(dog->z), std::fabs(c.height) + 1e-3f);
        }
        EXPECT_EQ(n + 1, c.updates) << "about 33.3 ms a frame";
        EXPECT_TRUE(hiddenAll);
        EXPECT_EQ(dog->GetActor()->visible, 1);
        EXPECT_FLOAT_EQ(dog->z, c.height);
    }
}

TEST_F(LocomotionTest, AWalkGoesThroughTheDoorwayAndUpTheLift) {
    Place(dog, "Lobby", 60.0f, 0.0f);
    GoalGotoRoom go(dog, R("Attic"), kSpeedRun);
    int rideUpdates = 0;
    int status = GOAL_ACTIVE;
    int n = 0;
    while (n < 2000 && (status = go.UpdateGoal()) == GOAL_ACTIVE) {
        ++n;
        // The dog is hidden only during the ride, so this counts ride updates alone and leaves out
        // the walk through both rooms.
        rideUpdates += dog->GetActor()->visible == 0;
    }
    EXPECT_EQ(status, GOAL_COMPLETED);
    EXPECT_EQ(dog->room, R("Attic"));
    EXPECT_FLOAT_EQ(dog->x, 360.0f) << "out at the lift";
    EXPECT_FLOAT_EQ(dog->y, 40.0f);
    EXPECT_FLOAT_EQ(dog->z, 300.0f);
    EXPECT_EQ(dog->GetActor()->visible, 1);
    EXPECT_EQ(rideUpdates, 150) << "hidden for the ride but its last update";

    Place(person, "Hall", 300.0f, 0.0f);
    // The target room is the one the person already stands in, so the goal completes in its first
    // update without moving to the centre or anywhere else.
    GoalGotoRoom stay(person, R("Hall"), kSpeedWalk);
    EXPECT_EQ(stay.UpdateGoal(), GOAL_COMPLETED) << "already there";
    EXPECT_FLOAT_EQ(person->x, 300.0f);
}

TEST_F(LocomotionTest, WalksThatCannotEndFail) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"an alley is never walked to", "Lobby", "Alley"}, {"nor is Room 20", "Lobby", "Room 20"},
        {"no lift serves the island", "Lobby", "Island"},  {"no way leads off the island", "Island", "Lobby"},
        {"no room to start from", nullptr, "Lobby"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a room the person is put at x -1000, left of the alley's edge at -200, so its
        // position cannot give a room either.
        Place(person, c.from, c.from ? R(c.from)->GetRoomCenter().x : -1000.0f, 0.0f);
        GoalGotoRoomPos go(person, R(c.to), 0.0f, 0.0f, -1.0f, kSpeedWalk);
        int status = 0;
        EXPECT_NE(EndsIn(go, 2000, &status), -1);
        EXPECT_EQ(status, GOAL_FAILED);
    }
    Place(person, "Lobby", 50.0f, 0.0f);
    // The rooms end at x 800, so no room can be found for x 5000 and the goal fails in its first
    // update.
    GoalGotoPos nowhere(person, Vector(5000.0f, 0.0f, 0.0f), -1.0f, kSpeedWalk);
    int status = 0;
    EXPECT_EQ(EndsIn(nowhere, 10, &status), 1);
    EXPECT_EQ(status, GOAL_FAILED) << "no room holds the point";
}

TEST_F(LocomotionTest, AWalkThatCannotBePlannedDropsWhatAnInterruptedWalkLeft) {
    Place(person, "Shed", 700.0f, 0.0f, 45.0f);
    // Left over from an earlier walk: followed by mistake, it would take the person to x 100 and
    // turn it to 270. The checks below rule out both, and the requested heading of 90 is not taken
    // either.
    person->GetPath()->Append(Vector(100.0f, 0.0f, 0.0f));
    person->pathFinalHeading = 270.0f;
    GoalGotoRoomPos go(person, R("Shed"), 10.0f, 10.0f, 90.0f, kSpeedWalk);
    int status = 0;
    EXPECT_NE(EndsIn(go, 100, &status), -1);
    EXPECT_EQ(status, GOAL_COMPLETED);
    EXPECT_FLOAT_EQ(person->x, 700.0f) << "the shed has no navigation: the walker stays";
    EXPECT_FLOAT_EQ(person->heading, 45.0f);
    EXPECT_TRUE(person->GetPath()->Empty());
}

TEST_F(LocomotionTest, GoalsThatFindTheirOwnRoomWalkToTheirPoint) {
    Place(person, nullptr, 150.0f, 0.0f);
    // With no room set, the goal has to find its start from the position: x 150 is in Lobby, and
    // the target x 330 is in Hall, so the walk crosses the doorway.
    person->room = nullptr;
    GoalGotoPos go(person, Vector(330.0f, 20.0f, 0.0f), 180.0f, kSpeedWalk);
    int status = 0;
    EXPECT_NE(EndsIn(go, 2000, &status), -1);
    EXPECT_EQ(status, GOAL_COMPLETED);
    EXPECT_EQ(person->room, R("Hall"));
    EXPECT_NEAR(person->x, 330.0f, 1e-3f);
    EXPECT_NEAR(person->y, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(person->heading, 180.0f);

    Place(dog, "Hall", 300.0f, 0.0f);
    // The point is random, so only the room it lies in can be checked.
    GoalGotoRoomPosRand wander(dog, R("Hall"), kSpeedWalk);
    EXPECT_NE(EndsIn(wander, 2000, &status), -1);
    EXPECT_EQ(status, GOAL_COMPLETED);
    EXPECT_TRUE(IsInRoom(Vector(dog->x, dog->y, dog->z), R("Hall")));

    Place(dog, "Hall", 300.0f, 0.0f);
    dog->GetPath()->Append(Vector(1.0f, 2.0f, 3.0f));
    // x 900 is beyond the last room's edge at 800. The direct walk needs neither a room nor
    // navigation there, and the waypoint queued above does not keep it from ending at its target.
    GoalGotoPosDirect direct(dog, Vector(900.0f, 5.0f, 0.0f), 10.0f, kSpeedRun);
    EXPECT_NE(EndsIn(direct, 2000, &status), -1);
    EXPECT_FLOAT_EQ(dog->x, 900.0f) << "past every wall";
    EXPECT_FLOAT_EQ(dog->heading, 10.0f);
}

TEST_F(LocomotionTest, AWalkerStandsInFrontOfTheCharacterItGoesTo) {
    const struct {
        float heading;
        // The dog stands at x 300 and the distance is 24 + 45 = 69. Heading 90 looks along +x and
        // gives 369, heading 270 looks along -x and gives 231, and heading 0 puts the 69 on y.
        float standX, standY;  // world
    } cases[] = {{90.0f, 369.0f, 0.0f}, {0.0f, 300.0f, 69.0f}, {270.0f, 231.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        Place(dog, "Hall", 300.0f, 0.0f, c.heading);
        Place(person, "Lobby", 60.0f, 0.0f);
        // not told it is coming, the dog keeps its heading
        GoalGotoCharacter go(person, dog, 0, kSpeedWalk);
        int status = 0;
        EXPECT_NE(EndsIn(go, 3000, &status), -1);
        EXPECT_EQ(status, GOAL_COMPLETED);
        EXPECT_NEAR(person->x, c.standX, 1e-2f) << "24 + 45 units in front";
        EXPECT_NEAR(person->y, c.standY, 1e-2f);
        // Both sides are brought below 360 because one direction can be written in two ways: for a
        // dog at 270 the sum is 450, which is 90.
        EXPECT_NEAR(std::fmod(person->heading, 360.0f), std::fmod(c.heading + 180.0f, 360.0f), 1e-3f)
            << "facing it";
    }
    Place(dog, nullptr, -5000.0f, 0.0f);
    Place(person, "Lobby", 60.0f, 0.0f);
    GoalGotoCharacter lost(person, dog, 0, kSpeedWalk);
    int status = 0;
    EXPECT_EQ(EndsIn(lost, 10, &status), 1);
    EXPECT_EQ(status, GOAL_FAILED) << "a target in no room";
}

TEST_F(LocomotionTest, FallsEndOnTheFloor) {
    const struct {
        const char* what;
        const char* room;
        float z;
        int updates;
        float endZ;
    } cases[] = {
        {"on the floor", "Attic", 300.0f, 1, 300.0f},
        {"from 12 above", "Attic", 312.0f, 3, 300.0f},
        {"below the floor", "Attic", 290.0f, 1, 300.0f},
        {"in no room", nullptr, 50.0f, 1, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place(dog, c.room, 300.0f, 0.0f);
        // Set after placing, so that the case's own height is the one the fall starts from.
        dog->z = c.z;
        GoalFallToFloor fall(dog);
        // A dog on or below the floor is put on it in one update. From 12 above it takes three and
        // ends exactly on 300. Without a room there is no floor to look for, so the height stays.
        EXPECT_EQ(EndsIn(fall, 100), c.updates);
        EXPECT_FLOAT_EQ(dog->z, c.endZ);
    }
}

// each of the six steps in turn, whatever it would have done
TEST_F(LocomotionTest, ADogAsksForAttentionTwice) {
    Place(person, "Hall", 300.0f, 0.0f, 90.0f);
    Place(dog, "Hall", 250.0f, 0.0f);
    GoalWantAttention ask(dog, person);
    ASSERT_EQ(ask.Activate(), 1);
    const int expected[] = {GOAL_TYPE_GOTO_CHARACTER, GOAL_TYPE_PLAY_ANIM_ONCE, GOAL_TYPE_PLAY_ANIM,
                            GOAL_TYPE_GOTO_CHARACTER, GOAL_TYPE_PLAY_ANIM_ONCE, GOAL_TYPE_PLAY_ANIM};
    // Activate queues the whole sequence in advance, before any step has run.
    ASSERT_EQ(ask.SubgoalCount(), 6);
    int i = 0;
    while (ask.HasSubgoals()) {
        Goal* g = ask.GetSubgoal();
        EXPECT_EQ(g->GetType(), expected[i]) << i;
        // Marking the front step completed by hand lets UpdateSubgoals drop it without running it,
        // so the next one comes to the front. The loop therefore checks the order alone, not what
        // the steps do.
        g->SetStatus(GOAL_COMPLETED);
        ask.UpdateSubgoals();
        ++i;
    }
    EXPECT_EQ(i, 6);
}

}  // namespace
