// tests/devtools/PathfindingToolTest.cpp: the pathfinding editor's menu over two small rooms.
#include <string>

#include "devtools/ToolMenus.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "tests/devtools/ToolFixture.h"
#include "tests/game/world/RoomFixture.h"

namespace {

using Circle = PathfindingSystem::Circle;

class PathfindingTool : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        ASSERT_EQ(Load("ROOMS\n{\n" + RoomEntry(1, "West", -200.0f, 0.0f, 0.0f, 140.0f) +
                       RoomEntry(2, "East", 0.0f, 0.0f, 200.0f, 140.0f) + "}\n"),
                  1);
        ASSERT_EQ(InitializeActors(200), 1);
        ASSERT_EQ(InitTestMode(), 1);
        PathfindingMenuSetRoom(0);
    }
    void TearDown() override {
        PathfindingMenuSetRoom(-1);  // no room: the file statics forget this test's rooms
        DisposeTestMode();
        DestroyActors();
        RoomTest::TearDown();
    }
    static PathfindingSystem& West() { return GetHotelRoomInfo(0)->navigation; }
    static int CircleActors() {
        int n = 0;
        for (actor* a = FindNextActor(kActorNavCircle, nullptr); a; a = FindNextActor(kActorNavCircle, a)) {
            ++n;
        }
        return n;
    }
};

TEST_F(PathfindingTool, EntriesEditTheChosenCircleAndItsActorFollows) {
    EXPECT_EQ(LabelOf(PathfindingMenu[0]), "Room: West");
    EXPECT_EQ(LabelOf(PathfindingMenu[4]), "Circle Num:");
    EXPECT_EQ(LabelOf(PathfindingMenu[5]), "Circle X:");
    EXPECT_EQ(LabelOf(PathfindingMenu[8]), "Elevator:");
    EXPECT_FLOAT_EQ(cameraX, -100.0f);
    EXPECT_FLOAT_EQ(cameraY, -300.0f);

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
    for (const auto& s : steps) {
        PathfindingMenu[0](s.action, nullptr);
        EXPECT_EQ(LabelOf(PathfindingMenu[0]), s.label);
        EXPECT_EQ(CircleActors(), s.actors);
    }
}

TEST_F(PathfindingTool, WithoutRoomsNothingWrapsAndNothingIsEdited) {
    ResetHotelRooms();
    EXPECT_EQ(PathfindingMenuSetRoom(0), 0);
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
    EXPECT_EQ(PathfindingMenu[1](MENU_SELECT, nullptr), 0);
    EXPECT_EQ(PathfindingMenu[2](MENU_SELECT, nullptr), 0);
    EXPECT_EQ(West().GetCircleCount(), kMaxRoomCircles);
    EXPECT_EQ(CircleActors(), kMaxRoomCircles);
}

TEST_F(PathfindingTool, ATestPathOverCirclesSharingACentreEnds) {
    for (int i = 0; i < 3; ++i) {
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
    PathfindingMenu[8](MENU_SELECT, nullptr);
    EXPECT_EQ(west->link, west);
    EXPECT_EQ(east->link, nullptr);
}

}  // namespace
