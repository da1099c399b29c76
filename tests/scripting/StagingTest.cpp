// tests/scripting/StagingTest.cpp: a tutorial's staging: characters placed and walked by the script,
// the camera moved to stored and given positions, fades, and the highlights of rooms, characters and
// HUD buttons.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/framework/Goal.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "platform/types/BigEndian.h"
#include "scripting/ScriptFile.h"
#include "tests/game/characters/CharacterFixture.h"

namespace {

// Makes one line of the room definitions, with the corners as two pairs: left and floor, then
// right and floor + 140. Room(1, "Lobby", 0, 0, 200) starts with 1 "Lobby" 0.0 , 0.0 200.0 ,
// 140.0. The line break at the end separates it from the next room.
std::string Room(int id, const char* name, float left, float floor, float right) {
    char line[160];
    std::snprintf(line, sizeof line, "%d \"%s\" %.1f , %.1f %.1f , %.1f 300.0 0 0.0 , 0.0 0.0 , 0.0\n", id,
                  name, left, floor, right, floor + 140.0f);
    return line;
}

// Two rooms side by side, the Lobby from x 0 to 200 and the workshop from 200 to 400, with four
// listed characters. The room centres, 100 and 300, are what the expected positions in the tests
// are counted from.
class StagingTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        ResetHotelRooms();
        ASSERT_EQ(PathfindingSystem::InitAPI(), 1);
        std::string rooms = "ROOMS\n{\n" + Room(1, "Lobby", 0.0f, 0.0f, 200.0f) +
                            Room(2, "Corwin's Workshop", 200.0f, 0.0f, 400.0f) + "}\n";
        ASSERT_EQ(ParseHotelRoomDefinitionsText(rooms.data()), 1);
        ASSERT_EQ(InitializeActors(10), 1);
        // the fixture's two with actors of their own; these two the script places itself
        pebble = new Dog("Pebble", 3, 1);
        corwin = new Human("Corwin", 4, 0);
        // All four go into the program-wide character list. The casts give the braces one element
        // type, which a Dog pointer and a Human pointer side by side would not have.
        for (Character* c : {person, dog, static_cast<Character*>(pebble), static_cast<Character*>(corwin)}) {
            Character::characterList[Character::characterCount++] = c;
        }
        // Global variables and the fade outlive a host, so what another test left there would
        // change the results here.
        SubstituteInstructions::ResetGlobals();
        ResetTransition();
    }
    // Takes things down against the order they were built: the host first, while its characters
    // and rooms still exist, then each character's actor before the character, and the actors' and
    // pathfinding storage after those.
    void TearDown() override {
        delete host;
        for (Character* c : {static_cast<Character*>(pebble), static_cast<Character*>(corwin)}) {
            // Either may be without an actor at this point: a test need not place both, and the
            // first one removes Pebble's again.
            if (c->GetActor()) {
                ::DisposeActor(c->GetActor());
            }
            delete c;
        }
        Character::characterCount = 0;
        DestroyActors();
        PathfindingSystem::FreeAPI();
        ResetHotelRooms();
        // The camera test points this at a vector of its own, which is gone once its body returns;
        // the pointer and the size are cleared together so that neither outlives it.
        envResource = nullptr;
        envResourceSize = 0;
        ResetTransition();
        CharacterFixture::TearDown();
    }

    // runs the lines as a script for a frame
    void Run(const std::string& lines) {
        // The long wait keeps the script playing after its lines are done, so a test can look at
        // its state, and a script found stopped was ended by one of the lines.
        const std::string text = "script: S\n" + lines + "\nwaittimer: 100000\nendscript:\n";
        disc->Write("Scripts.txt", std::vector<uint8_t>(text.begin(), text.end()));
        // Each call starts over with a new host, but characters, goals, globals, the camera and a
        // fade carry over, so a second Run can build on the first.
        delete host;
        host = new ScriptFile;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(host->LoadFile("Scripts.txt", 0), 1);
        ASSERT_GE(host->Start("S"), 0);
        host->Update();
    }

    ScriptFile* host = nullptr;
    Dog* pebble = nullptr;
    Human* corwin = nullptr;
};

TEST_F(StagingTest, PlacingADogGivesItAnActorAndAFreshDecisionAndAPlacedOneIsOnlyMoved) {
    Run("placeactor: Pebble, 50, -20, 0, 90");
    ASSERT_NE(pebble->GetActor(), nullptr) << "an actor of its own";
    ASSERT_NE(pebble->GetGoal(), nullptr);
    EXPECT_EQ(pebble->GetGoal()->GetType(), GOAL_TYPE_DOG_DECIDE);
    EXPECT_FLOAT_EQ(pebble->x, 50.0f);
    EXPECT_FLOAT_EQ(pebble->heading, 90.0f);
    EXPECT_EQ(pebble->room, nullptr) << "its room is found as it walks";

    actor* placed = pebble->GetActor();
    Goal* root = pebble->GetGoal();
    // The walk comes first so that the dog has a goal to lose; without it the check for no
    // subgoals would pass even if placing dropped nothing.
    Run("walkto: Pebble, 150, -20, 0\nplaceactorroom: Pebble, Lobby, 10, 5");
    EXPECT_EQ(pebble->GetActor(), placed) << "a placed dog keeps its actor";
    EXPECT_EQ(pebble->GetGoal(), root) << "and its root";
    EXPECT_FALSE(root->HasSubgoals()) << "its goals are dropped";
    EXPECT_FLOAT_EQ(pebble->x, 110.0f) << "the Lobby's centre plus 10";
    EXPECT_FLOAT_EQ(pebble->y, 5.0f);

    // Commands for a name no character has stand beside the real removal, and the placing of
    // Nobody must not give Pebble an actor again.
    Run("removeactor: Pebble\nremoveactor: Nobody\nplaceactor: Nobody, 1, 2, 3");
    EXPECT_EQ(pebble->GetActor(), nullptr);
}

TEST_F(StagingTest, WalksFollowAPlanFlaggedAsTheScriptsOwn) {
    // The scale multiplies the offset and not the room's centre: 100 + 10 * 2 gives the 120
    // expected below.
    Run("placeactor: Corwin, 20, 0, 0\nsetcoordinatescale: 2.0\nwalktoroom: Corwin, Lobby, 10, 0");
    Goal* root = corwin->GetGoal();
    ASSERT_NE(root, nullptr);
    Goal* walk = root->GetCurrentSubgoal();
    ASSERT_NE(walk, root);
    EXPECT_EQ(walk->GetType(), GOAL_TYPE_FOLLOW_PATH);
    EXPECT_NE(walk->GetFlag(Goal::kScriptFlag), 0u) << "the waits on goals watch for the script's flag";
    Queue<Vector>* path = corwin->GetPath();
    ASSERT_GT(path->count, 0);
    EXPECT_FLOAT_EQ(path->tail->element.x, 120.0f) << "20 units from the centre with the scale at 2";
    EXPECT_FLOAT_EQ(corwin->GetPathFinalHeading(), -1.0f) << "an empty heading is none";

    // The old plan has to be cleared first, since adding puts a point behind those already there.
    // The head is then the point given outright, 30, and the tail the workshop's centre, 300.
    Run("clearwaypoints: Corwin\naddwaypoint: Corwin, 30, -10, 0\naddwaypointroom: Corwin, Corwin's "
        "Workshop, 0, "
        "0\nwalkwaypoints: Corwin, 2, 45");
    ASSERT_EQ(path->count, 2);
    EXPECT_FLOAT_EQ(path->head->element.x, 30.0f);
    EXPECT_FLOAT_EQ(path->tail->element.x, 300.0f);
    EXPECT_FLOAT_EQ(corwin->GetPathFinalHeading(), 45.0f);
    Goal* run = root->GetCurrentSubgoal();
    // The cast below is only valid for this type, so a mismatch has to stop the test here.
    ASSERT_EQ(run->GetType(), GOAL_TYPE_FOLLOW_PATH);
    EXPECT_EQ(static_cast<GoalFollowPath*>(run)->speed, 2);
}

// a scripted walk is not taken room by room: whoever walked out of a room must not plan the next walk
// from it, or no way leads anywhere and every command fails
TEST_F(StagingTest, AScriptedWalkLeavesTheRoomItStartedIn) {
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    HotelRoomInfo* workshop = FindHotelRoomInfo("Corwin's Workshop");
    ASSERT_TRUE(lobby && workshop);
    // The texts use the name one to three times. The call below passes it three times for all of
    // them, as printf-style formatting ignores surplus arguments.
    const char* const walks[] = {
        "walkto: %s, 300, 0, 0",
        "walktoroom: %s, Corwin's Workshop, 0, 0",
        "clearwaypoints: %s\naddwaypointroom: %s, Corwin's Workshop, 0, 0\nwalkwaypoints: %s, 1, -1",
    };
    for (const char* walk : walks) {
        for (Character* c : {static_cast<Character*>(corwin), static_cast<Character*>(pebble)}) {
            SCOPED_TRACE(std::string(c->name) + ": " + walk);
            Run(std::string("placeactor: ") + c->name + ", 20, 0, 0");
            // The Lobby counts its dogs, so a dog has to enter through PlaceDog to be in the count
            // that the walk takes it out of; for a person setting the pointer is enough.
            if (c->IsDog()) {
                PlaceDog(&c->room, lobby);
            } else {
                c->room = lobby;
            }
            const int dogsBefore = lobby->dogCount;
            char line[200];
            std::snprintf(line, sizeof line, walk, c->name, c->name, c->name);
            Run(line);
            EXPECT_EQ(c->room, nullptr);
            EXPECT_EQ(lobby->dogCount, dogsBefore - (c->IsDog() ? 1 : 0)) << "out of the Lobby's count";

            // at the walk's end, the next walk starts from the room it stands in
            c->x = 300.0f;
            // Stands in for walking the whole way: the character is set down at the workshop's
            // centre and the finished walk's goals are dropped. Its room is still null, so the
            // next goal has to find the room from the position before it can see that it is
            // already there.
            c->GetGoal()->RemoveAllSubgoals();
            GoalGotoRoom next(c, workshop, kSpeedWalk);
            EXPECT_EQ(next.UpdateGoal(), GOAL_COMPLETED) << "already in the workshop";
            EXPECT_EQ(c->room, workshop);
        }
    }
}

TEST_F(StagingTest, TheCameraGoesToStoredAndGivenPositions) {
    // an area resource with two stored positions after its first 420 bytes
    std::vector<uint8_t> area(420 + 2 * 32);
    // A position is eight floats, 32 bytes. Filled with 1 to 16, position 0 holds 1 to 8 and
    // position 1 holds 9 to 16, so its x is 9 and its last value, the viewing distance, is 16.
    befloat* stored = reinterpret_cast<befloat*>(area.data() + 420);
    for (int i = 0; i < 16; ++i) {
        stored[i] = float(i + 1);
    }
    envResource = area.data();
    // The size bounds the stored positions: (484 - 420) / 32 = 2, so index 1 is the last and index
    // 2 has to be refused.
    envResourceSize = int(area.size());
    gGameCamera.Set({});
    Run("setcamera: 0, 0, 1");
    EXPECT_FLOAT_EQ(gGameCamera.current.x, 9.0f) << "position 1 at once";
    EXPECT_FLOAT_EQ(gGameCamera.current.viewingDistance, 16.0f);
    Run("setcamera: 0, 0, 2");
    EXPECT_FLOAT_EQ(gGameCamera.current.x, 9.0f) << "no position 2: the camera stays";
    Run("setcameracoord: 2, 600, 1, 2, 3, 90, 0, 0, 400, 1");
    EXPECT_EQ(gGameCamera.kind, Camera::kSine);
    // The move has only begun after one frame, so the place it heads for is checked and not the
    // current one.
    EXPECT_FLOAT_EQ(gGameCamera.to.zoom, 400.0f);
    Run("setcamera: 4, 0, 0\nassign: VARGLOBAL, after, 1");
    EXPECT_EQ(host->PlayingIndex(0), 0) << "mode 4 ends the script";
}

TEST_F(StagingTest, AFadeStartsOnceAndItsWaitsHoldTheScript) {
    Run("fade:\nwaitfadeout:\nassign: VARGLOBAL, after, 1");
    EXPECT_EQ(IsFadeOutActive(), 1);
    EXPECT_EQ(SubstituteInstructions::GlobalVars.Find("after"), -1) << "held while the screen darkens";
    // A second host meets the fade that the first one started. Without waitfadeout its script goes
    // straight on, which shows that it is the wait that holds a script and not the fade.
    Run("fade:\nassign: VARGLOBAL, again, 1");
    EXPECT_EQ(IsFadeOutActive(), 1) << "a fade under way is left as it is";
    EXPECT_NE(SubstituteInstructions::GlobalVars.Find("again"), -1);
}

TEST_F(StagingTest, HighlightsOfButtonsRoomsAndCharacters) {
    const struct {
        const char* call;
        int sketch, button, room, roomsHighlighted, characters;
    } cases[] = {
        {"call: SetHighlight, Button, Sketch Icon, ON", 1, 0, 0, 0, 0},
        {"call: Set Highlight, Button, Goals, true", 0, 1, 0, 0, 0},
        {"call: SetHighlight, ROOM, Corwin's Workshop, ON", 0, 0, 2, 1, 0},
        {"call: SetHighlight, ROOM, Corwin's Workshop, yes", 0, 0, 0, 0, 0},
        {"call: SetHighlight, ROOM, Lobby, ON", 0, 0, 0, 1, 0},
        {"call: SetHighlight, Char, Tamsin, ON", 0, 0, 0, 0, 1},
    };
    // Run gives each row a new host, so the host's and the command's highlight fields start clean.
    // ON and true switch a highlight on, while yes does not. The Lobby counts as a highlighted
    // room yet leaves highlightedRoom at 0, where the workshop sets it to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        const Command& k = host->command[0];
        EXPECT_EQ(host->sketchIconHighlight, c.sketch);
        EXPECT_EQ(host->buttonHighlight, c.button);
        EXPECT_EQ(k.highlightedRoom, c.room);
        EXPECT_EQ(k.roomsHighlighted, c.roomsHighlighted);
        EXPECT_EQ(k.charactersHighlighted, c.characters);
    }
    // The Lobby was lit two hosts back in the table's order, counting the one before the last row,
    // so this mark is kept with the room and outlives the host that set it.
    EXPECT_NE(FindHotelRoomInfo("Lobby")->highlight, 0);
}

}  // namespace
