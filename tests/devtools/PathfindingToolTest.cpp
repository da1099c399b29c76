// tests/devtools/PathfindingToolTest.cpp: the pathfinding editor's menus and debug actors over two
// small rooms.
#include <cmath>
#include <string>
#include <vector>

#include "devtools/ToolMenus.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "tests/devtools/ToolFixture.h"
#include "tests/game/world/RoomFixture.h"

namespace {

using Circle = PathfindingSystem::Circle;

// Drives the editor by calling the entries of its menu tables as functions, then checks that
// labels, navigation data and actors stay in step. The fixture builds rooms, actors, characters
// and tool state in that order and starts each test on room 0, West, which has no circles unless a
// derived fixture supplies some. The rooms meet at x 0, so their centres are at x -100 and 100,
// and circle positions count from those centres.
class PathfindingTool : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        ASSERT_EQ(Load(Rooms(), Navigation()), 1);
        ASSERT_EQ(InitializeActors(200), 1);
        // the test character's goals and path come from the characters' pools
        MakeRamHeap2(128 * 1024);
        ASSERT_EQ(Character::Init(), 1);
        ASSERT_EQ(InitTestMode(), 1);
        PathfindingMenuSetRoom(0);
    }
    void TearDown() override {
        PathfindingMenuSetRoom(-1);  // no room: the file statics forget this test's rooms
        // Comes before DestroyActors and Character::Dispose because it lets go of the test
        // character and its actor, which belong to those two.
        DisposeTestMode();
        DestroyActors();
        Character::Dispose();
        RoomTest::TearDown();
    }
    virtual std::string Rooms() const {
        return "ROOMS\n{\n" + RoomEntry(1, "West", -200.0f, 0.0f, 0.0f, 140.0f) +
               RoomEntry(2, "East", 0.0f, 0.0f, 200.0f, 140.0f) + "}\n";
    }
    // SetUp reaches this through virtual dispatch, so a derived fixture can load navigation text
    // of its own without repeating the set-up; gtest calls SetUp on the finished object, so the
    // override is in place by then.
    virtual std::vector<std::string> Navigation() const { return {}; }
    // Index 0 is the room's place in the Rooms() text, not the 1 handed to RoomEntry.
    static PathfindingSystem& West() { return GetHotelRoomInfo(0)->navigation; }
    static PathfindingSystem& East() { return GetHotelRoomInfo(1)->navigation; }
    static int ActorsOf(int type) {
        int n = 0;
        for (actor* a = FindNextActor(type, nullptr); a; a = FindNextActor(type, a)) {
            ++n;
        }
        return n;
    }
    static int CircleActors() { return ActorsOf(kActorNavCircle); }
};

TEST_F(PathfindingTool, EntriesEditTheChosenCircleAndItsActorFollows) {
    EXPECT_EQ(LabelOf(PathfindingMenu[0]), "Room: West");
    EXPECT_EQ(LabelOf(PathfindingMenu[4]), "Circle Num:");
    EXPECT_EQ(LabelOf(PathfindingMenu[5]), "Circle X:");
    EXPECT_EQ(LabelOf(PathfindingMenu[8]), "Elevator:");
    EXPECT_FLOAT_EQ(cameraX, -100.0f);
    EXPECT_FLOAT_EQ(cameraY, -300.0f);

    // Two adds leave circle 1 chosen. The edits then fall on circle 0: x 3, y -2, and a radius
    // that stops at 0 within 60 steps down, so five steps up give exactly 5. The copy becomes
    // circle 2 and is chosen; moving all by 2 takes the x values 3, 0 and 3 to 5, 2 and 5.
    const MenuStep steps[] = {
        {1, MENU_SELECT, 2, "Add Circle"},       {4, MENU_LABEL, 1, "Circle Num: 1"},
        {4, MENU_NEXT, 1, "Circle Num: 0"},      {4, MENU_PREVIOUS, 1, "Circle Num: 1"},
        {4, MENU_PREVIOUS, 1, "Circle Num: 0"},  {5, MENU_NEXT, 3, "Circle X: 3.0"},
        {6, MENU_PREVIOUS, 2, "Circle Y: -2.0"}, {7, MENU_PREVIOUS, 60, "Circle Radius: 0.0"},
        {7, MENU_NEXT, 5, "Circle Radius: 5.0"}, {8, MENU_SELECT, 1, "Elevator: Yes"},
        {8, MENU_NEXT, 1, "Elevator: No"},       {2, MENU_SELECT, 1, "Copy Circle"},
        {4, MENU_LABEL, 1, "Circle Num: 2"},     {9, MENU_NEXT, 2, "Move All X"},
        {4, MENU_LABEL, 1, "Circle Num: 2"},     {5, MENU_LABEL, 1, "Circle X: 5.0"},
    };
    RunMenuSteps(PathfindingMenu, steps);
    ASSERT_EQ(West().GetCircleCount(), 3);
    EXPECT_FLOAT_EQ(West().GetCircle(1)->x, 2.0f) << "move all moved every circle";
    const actor* chosen = PathfindingMenuChosenCircleActor();
    ASSERT_NE(chosen, nullptr);
    EXPECT_FLOAT_EQ(chosen->position[0], -100.0f + 5.0f) << "at the room centre plus the circle";
    EXPECT_FLOAT_EQ(chosen->position[1], -2.0f);
    EXPECT_FLOAT_EQ(chosen->scale[0], 5.0f);
    EXPECT_FLOAT_EQ(chosen->position[2], 2.0f);

    EXPECT_EQ(PathfindingMenu[3](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(West().GetCircleCount(), 2);
    EXPECT_EQ(CircleActors(), 2);
    EXPECT_EQ(LabelOf(PathfindingMenu[4]), "Circle Num: 0") << "the first becomes the chosen one";
}

TEST_F(PathfindingTool, RoomsWrapBothWaysAndEachCarriesItsOwnCircleActors) {
    ASSERT_NE(West().AddCircle(0, 0, 10), nullptr);
    PathfindingMenuSetRoom(0);
    EXPECT_EQ(CircleActors(), 1);
    const struct {
        int action;
        const char* label;
        int actors;
    } steps[] = {
        {MENU_PREVIOUS, "Room: East", 0}, {MENU_PREVIOUS, "Room: West", 1}, {MENU_NEXT, "Room: East", 0}};
    // With two rooms each step lands on the other one, whichever way it goes. The count of 0 in
    // East shows that West's circle actor goes when its room is left.
    for (const auto& s : steps) {
        PathfindingMenu[0](s.action, nullptr);
        EXPECT_EQ(LabelOf(PathfindingMenu[0]), s.label);
        EXPECT_EQ(CircleActors(), s.actors);
    }
}

TEST_F(PathfindingTool, WithoutRoomsNothingWrapsAndNothingIsEdited) {
    ResetHotelRooms();
    EXPECT_EQ(PathfindingMenuSetRoom(0), 0);
    // The table ends with a null entry, so entries added later are covered too. Each must answer 1
    // with no room to act on, also those that would add, copy or remove a circle.
    for (int entry = 0; PathfindingMenu[entry]; ++entry) {
        for (int action : {MENU_NEXT, MENU_PREVIOUS, MENU_SELECT}) {
            EXPECT_EQ(PathfindingMenu[entry](action, nullptr), 1) << entry;
        }
    }
    EXPECT_EQ(LabelOf(PathfindingMenu[0]), "Room:");
    EXPECT_EQ(CircleActors(), 0);
}

TEST_F(PathfindingTool, AddingStopsAtTheRoomsCircleLimit) {
    for (int i = 0; i < kMaxRoomCircles; ++i) {
        ASSERT_EQ(PathfindingMenu[1](MENU_SELECT, nullptr), 1);
    }
    // At the limit add and copy answer 0, unlike the 1 they give when there is no room, and
    // neither may leave a circle or an actor behind.
    EXPECT_EQ(PathfindingMenu[1](MENU_SELECT, nullptr), 0);
    EXPECT_EQ(PathfindingMenu[2](MENU_SELECT, nullptr), 0);
    EXPECT_EQ(West().GetCircleCount(), kMaxRoomCircles);
    EXPECT_EQ(CircleActors(), kMaxRoomCircles);
}

TEST_F(PathfindingTool, ATestPathOverCirclesSharingACentreEnds) {
    for (int i = 0; i < 3; ++i) {
        // The three differ only in radius, 10, 11 and 12, so their centres are 0 apart. A path
        // search that needs some distance gained to finish would hang in the room choice below.
        ASSERT_NE(West().AddCircle(4.0f, 4.0f, 10.0f + float(i)), nullptr);
    }
    EXPECT_EQ(PathfindingMenuSetRoom(0), 1);
    EXPECT_EQ(CircleActors(), 3);
}

TEST_F(PathfindingTool, ADoorwayMadeAnElevatorLeavesItsPartnerUnlinked) {
    Circle* west = West().AddCircle(0, 0, 10);
    Circle* east = GetHotelRoomInfo(1)->navigation.AddCircle(0, 0, 10);
    west->link = east;
    east->link = west;
    PathfindingMenuSetRoom(0);
    // A circle linked to itself is an elevator. Making one end of a linked pair an elevator
    // overwrites its link, so the other end must be cleared or it would point at a circle that no
    // longer points back.
    PathfindingMenu[8](MENU_SELECT, nullptr);
    EXPECT_EQ(west->link, west);
    EXPECT_EQ(east->link, nullptr);
}

TEST_F(PathfindingTool, EnteringAgainKeepsOneOfEachDebugActorAndOneTestCharacter) {
    ASSERT_EQ(InitPathfindingMenu(), 1);
    Human* character = PathfindingMenuTestCharacter();
    ASSERT_NE(character, nullptr);
    actor* placed = character->GetActor();
    ASSERT_NE(placed, nullptr) << "the test character stands in the world";
    EXPECT_EQ(placed->position[0], 0.0f);
    EXPECT_EQ(placed->scale[0], 1.0f);
    for (int entry = 0; entry < 3; ++entry) {
        ASSERT_EQ(RootMenu[9](MENU_SELECT, nullptr), 1);
    }
    EXPECT_EQ(PathfindingMenuTestCharacter(), character) << "no new test character per entry";
    EXPECT_EQ(character->GetActor(), placed);
    EXPECT_EQ(ActorsOf(kActorNavDebug), 1) << "one waypoint actor";
    EXPECT_EQ(ActorsOf(kActorNavDebugPath), 2) << "one branch actor and one path actor";
    EXPECT_EQ(ActorsOf(kActorHuman), 1);

    // actors gone with the pool's clearing come back on the next entry
    while (actor* a = FindNextActor(kActorNavDebugPath, nullptr)) {
        // The search starts from null each time round because the actor just found has been
        // disposed and cannot be the start of the next search.
        ASSERT_EQ(DisposeActor(a), 1);
    }
    ASSERT_EQ(DisposeActor(placed), 1);
    ASSERT_EQ(InitPathfindingMenu(), 1);
    EXPECT_EQ(ActorsOf(kActorNavDebugPath), 2);
    EXPECT_EQ(PathfindingMenuTestCharacter(), character);
    EXPECT_NE(character->GetActor(), nullptr);

    // TearDown disposes a second time after this, so disposal has to cope with nothing left to let
    // go.
    EXPECT_EQ(DisposeTestMode(), 1);
    EXPECT_EQ(PathfindingMenuTestCharacter(), nullptr) << "the tools' disposal lets it go";
    EXPECT_EQ(ActorsOf(kActorHuman), 0);
}

TEST_F(PathfindingTool, ImportLinkEntersTheImportMenuOnTheEditorsRoom) {
    EXPECT_EQ(LabelOf(PathfindingMenu[11]), "Import Link Circle");
    EXPECT_EQ(PathfindingMenu[12], nullptr);
    ASSERT_EQ(PathfindingMenu[11](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, PathfindingImportMenu);
    EXPECT_EQ(testOptions.parentMenu, PathfindingMenu);
    EXPECT_EQ(testOptions.cursor, 0);
    const char* labels[] = {"Import Room:", "Import Circle Num:", "Import", "Cancel"};
    int n = 0;
    for (; PathfindingImportMenu[n]; ++n) {
        // Stops before labels is read past its four strings, should the menu grow.
        ASSERT_LT(n, 4);
        EXPECT_EQ(LabelOf(PathfindingImportMenu[n]), labels[n]) << "entry " << n;
    }
    EXPECT_EQ(n, 4);
}

TEST_F(PathfindingTool, ImportLinksANewCircleToTheOtherRoomsCircle) {
    ASSERT_NE(West().AddCircle(-40.0f, 0.0f, 30.0f), nullptr);
    ASSERT_NE(East().AddCircle(-80.0f, 10.0f, 20.0f), nullptr);
    ASSERT_NE(East().AddCircle(50.0f, -5.0f, 25.0f), nullptr);
    PathfindingMenuSetRoom(0);
    PathfindingMenu[11](MENU_SELECT, nullptr);

    // The first next on entry 1 shows circle 1, as counting starts from circle 0 even before a
    // circle is shown; with two circles the following steps alternate.
    const MenuStep steps[] = {
        {0, MENU_NEXT, 1, "Import Room: East"},
        {0, MENU_NEXT, 1, "Import Room: East"},  // the editor's room is skipped
        {0, MENU_PREVIOUS, 1, "Import Room: East"},
        {1, MENU_NEXT, 1, "Import Circle Num: 1"},
        {1, MENU_NEXT, 1, "Import Circle Num: 0"},
        {1, MENU_PREVIOUS, 1, "Import Circle Num: 1"},
    };
    RunMenuSteps(PathfindingImportMenu, steps);
    EXPECT_FLOAT_EQ(cameraX, 100.0f) << "the camera is over the import room";
    ASSERT_EQ(ActorsOf(kActorImportedCircle), 1);
    const actor* shown = FindNextActor(kActorImportedCircle, nullptr);
    EXPECT_FLOAT_EQ(shown->position[0], 150.0f) << "on the import circle";
    EXPECT_FLOAT_EQ(shown->scale[0], 25.0f);

    ASSERT_EQ(PathfindingImportMenu[2](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, PathfindingMenu);
    EXPECT_EQ(testOptions.parentMenu, RootMenu);
    EXPECT_EQ(ActorsOf(kActorImportedCircle), 0) << "the import circle's actor goes";
    ASSERT_EQ(West().GetCircleCount(), 2);
    Circle* copy = West().GetCircle(1);
    // The copy keeps its place in the world: 100 + 50 = 150 there, and 150 - (-100) = 250 counted
    // from West's centre. That lies outside West's own span, which import allows.
    EXPECT_FLOAT_EQ(copy->x, 250.0f) << "carried over from the east room's centre to the west's";
    EXPECT_FLOAT_EQ(copy->y, -5.0f);
    EXPECT_FLOAT_EQ(copy->radius, 25.0f);
    EXPECT_EQ(copy->link, East().GetCircle(1));
    EXPECT_EQ(East().GetCircle(1)->link, copy);
    EXPECT_EQ(LabelOf(PathfindingMenu[4]), "Circle Num: 1") << "the copy is the chosen circle";

    // removing the copy leaves its partner in the other room unlinked
    ASSERT_EQ(PathfindingMenu[3](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(East().GetCircle(1)->link, nullptr);
}

TEST_F(PathfindingTool, ImportRefusesWhatCannotBeLinked) {
    Circle* west = West().AddCircle(0.0f, 0.0f, 30.0f);
    Circle* linked = East().AddCircle(0.0f, 0.0f, 20.0f);
    Circle* elevator = East().AddCircle(40.0f, 0.0f, 20.0f);
    west->link = linked;
    linked->link = west;
    elevator->link = elevator;
    PathfindingMenuSetRoom(0);
    PathfindingMenu[11](MENU_SELECT, nullptr);
    // Called directly because the menu's Import entry answers 1 even when it refuses; this
    // function's 0 shows the refusal itself.
    EXPECT_EQ(PathfindingMenuLinkImportCircle(), 0) << "no import room chosen";
    PathfindingImportMenu[0](MENU_NEXT, nullptr);
    EXPECT_EQ(PathfindingMenuLinkImportCircle(), 0) << "no import circle shown";
    // Next goes to circle 1 first and then wraps to 0, so the elevator, linked to itself, is tried
    // before the doorway linked to West. Taking either would overwrite a link already in use.
    for (int circle : {1, 0}) {
        PathfindingImportMenu[1](MENU_NEXT, nullptr);
        ASSERT_EQ(LabelOf(PathfindingImportMenu[1]), "Import Circle Num: " + std::to_string(circle));
        EXPECT_EQ(PathfindingImportMenu[2](MENU_SELECT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, PathfindingImportMenu) << "circle " << circle << " has a link";
    }
    EXPECT_EQ(West().GetCircleCount(), 1);
    EXPECT_EQ(ActorsOf(kActorImportedCircle), 1);

    ASSERT_EQ(PathfindingImportMenu[3](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, PathfindingMenu);
    EXPECT_EQ(testOptions.parentMenu, RootMenu);
    EXPECT_EQ(ActorsOf(kActorImportedCircle), 0) << "cancel disposes the import circle's actor";
}

TEST_F(PathfindingTool, WithoutAnotherRoomWithCirclesThereIsNothingToImport) {
    ASSERT_NE(West().AddCircle(0.0f, 0.0f, 30.0f), nullptr);
    PathfindingMenuSetRoom(0);
    PathfindingMenu[11](MENU_SELECT, nullptr);
    for (int action : {MENU_NEXT, MENU_PREVIOUS}) {
        EXPECT_EQ(PathfindingImportMenu[0](action, nullptr), 1);
        EXPECT_EQ(LabelOf(PathfindingImportMenu[0]), "Import Room:");
        EXPECT_EQ(PathfindingImportMenu[1](action, nullptr), 1);
        EXPECT_EQ(LabelOf(PathfindingImportMenu[1]), "Import Circle Num:");
    }
    EXPECT_EQ(ActorsOf(kActorImportedCircle), 0);
    EXPECT_EQ(PathfindingImportMenu[2](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, PathfindingImportMenu);
}

// The west room with two circles, two waypoints and a branch between them.
class PathfindingDebugActors : public PathfindingTool {
protected:
    // The circles lie 80 apart with radii of 50, so they overlap and a walk can pass between them.
    // The waypoints are 60 apart in x and 20 in y, which the draw test relies on.
    std::vector<std::string> Navigation() const override {
        return {
            "West\nCircle: -40.0, 0.0, 50.0, 0\nCircle: 40.0, 0.0, 50.0, 0\n"
            "Graph Node: -30.0, 0.0, -1\nGraph Node: 30.0, 20.0, 0\nBranch: 0, 1, 63.0\n"};
    }
    // the editor's debug actor of the type, the nth made
    static actor* Debug(int type, int nth = 0) {
        actor* a = FindNextActor(type, nullptr);
        for (; a && nth > 0; --nth) {
            a = FindNextActor(type, a);
        }
        return a;
    }
};

TEST_F(PathfindingDebugActors, WaypointsBranchesAndTheTestPathAreDrawnInTheRoom) {
    ASSERT_EQ(InitPathfindingMenu(), 1);
    actor* points = Debug(kActorNavDebug);
    // Both actors share one type and are told apart only by order: the branch actor comes first,
    // the path actor second.
    actor* branches = Debug(kActorNavDebugPath, 0);
    actor* path = Debug(kActorNavDebugPath, 1);
    ASSERT_NE(points, nullptr);
    ASSERT_NE(branches, nullptr);
    ASSERT_NE(path, nullptr);

    ASSERT_EQ(points->draw(points), 1);
    // One actor serves all the waypoints and is moved for each, so after drawing it holds the last
    // one, 30 in x and 20 in y from the room's centre.
    EXPECT_FLOAT_EQ(points->position[0], -100.0f + 30.0f) << "left on the last waypoint";
    EXPECT_FLOAT_EQ(points->position[1], 20.0f);
    EXPECT_FLOAT_EQ(points->position[2], 2.3f);

    ASSERT_EQ(branches->draw(branches), 1);
    EXPECT_FLOAT_EQ(branches->position[0], -100.0f + 0.0f) << "at the middle of the last branch";
    EXPECT_FLOAT_EQ(branches->position[1], 10.0f);
    EXPECT_NEAR(branches->scale[0], std::sqrt(60.0f * 60.0f + 20.0f * 20.0f), 1e-3f) << "as long as it";
    // the model's length runs along the branch (drawn both ways): its x axis in the world joins the two
    EXPECT_NEAR(std::fabs(branches->worldXform[0][0]), 60.0f, 0.01f);
    // The axis is (60, 20) or (-60, -20) depending on the direction drawn last; the ratio of 3
    // holds for both since the signs turn together.
    EXPECT_NEAR(branches->worldXform[0][0], 3.0f * branches->worldXform[0][1], 0.01f);

    // the test path runs between the two circles' centres
    Human* character = PathfindingMenuTestCharacter();
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(path->draw(path), 1);
    const PathNode* last = character->GetPath()->head;
    ASSERT_NE(last, nullptr) << "a walk was planned";
    while (last->next) {
        last = last->next;
    }
    // The circles' centres are at x -140 and -60, each 40 from the room's centre, so the check
    // accepts either one as the end.
    EXPECT_NEAR(std::fabs(last->element.x - -100.0f), 40.0f, 1e-3f) << "it ends on a circle's centre";
    EXPECT_NEAR(last->element.y, 0.0f, 1e-3f);
    EXPECT_GT(path->scale[0], 0.0f) << "its last segment was drawn";
    EXPECT_FLOAT_EQ(path->position[2], 2.3f);
}

}  // namespace
