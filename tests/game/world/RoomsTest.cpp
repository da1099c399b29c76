// The hotel's rooms: the definitions reader on good and damaged texts, the lookups by name and by
// position, elevator stops, random and valid positions, dog counts and the room highlight.
#include <cmath>
#include <set>
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/screen/Screen.h"
#include "game/world/Elevators.h"
#include "game/world/Rooms.h"
#include "platform/gx/GXHost.h"
#include "tests/game/world/RoomFixture.h"

namespace {

// Each test here builds a definitions text, has the fixture load it from a disc made in memory,
// and then checks the global room and elevator tables that the reader fills. Navigation texts,
// where a test passes them, give rooms their circles and doorways, which the nearest-room and
// position functions then use. Tests that need several loads run TearDown and SetUp between them.
// The highlight tests at the end also start the renderer and open a frame, since drawing is what
// they measure.
std::string Rooms(const std::string& entries) {
    return "ROOMS\n{\n" + entries + "}\n";
}

// Lays the rooms side by side, each 100 wide, so with i = 2 the room spans x 200 to 300 and has id
// 3. The prefix decides which limit is met: names beginning with "Elevator" fill the elevator
// table as well as the room table.
std::string ManyRooms(int count, const char* prefix) {
    std::string entries;
    for (int i = 0; i < count; ++i) {
        entries +=
            RoomEntry(i + 1, prefix + std::to_string(i), 100.0f * i, 0.0f, 100.0f * i + 100.0f, 140.0f);
    }
    return Rooms(entries);
}

// Gives a missed lookup a text of its own, so that a null room can stand as an expected value in
// the tables below and can go into a std::string, which must not be built from null.
const char* NameOf(const HotelRoomInfo* room) {
    return room ? room->name : "(none)";
}

class HotelRooms : public RoomTest {};

TEST_F(HotelRooms, TheReaderTakesWellFormedTextsOnly) {
    const std::string lobby = RoomEntry(1, "Lobby", -340.0f, 0.0f, 220.0f, 140.0f);
    const std::string checkIn = RoomEntry(2, "Check In", 220.0f, 0.0f, 460.0f, 140.0f);
    // The two counts are what the tables hold afterwards, even when the reader returns 0. A
    // damaged second entry leaves the first room counted, a 41st room leaves 40, and a 21st
    // elevator leaves 20 in both tables, so the entry that fails is not counted. Text that ends
    // early between entries is accepted, while text that ends inside an entry is not.
    const struct {
        const char* what;
        std::string text;
        int result;
        int rooms;
        int elevators;
    } cases[] = {
        {"two rooms", Rooms(lobby + checkIn), 1, 2, 0},
        {"comments around the entries",
         "// rooms\nROOMS // the hotel\n{\n// ground floor\n" + lobby + "   // the lobby\n" + checkIn +
             "}\n// end\n",
         1, 2, 0},
        {"a section that the end of the text closes", "ROOMS\n{\n" + lobby, 1, 1, 0},
        {"no text at all", "", 1, 0, 0},
        {"ROOMS without its brace", "ROOMS\n" + lobby, 0, 0, 0},
        {"a word other than ROOMS", "HOTEL\n{\n" + lobby + "}\n", 0, 0, 0},
        {"a missing comma", Rooms("1 \"Lobby\" -340.0 0.0 220.0 , 140.0 300.0 0 0.0 , 0.0 0.0 , 0.0\n"), 0, 0,
         0},
        {"a word for a number", Rooms("1 \"Lobby\" -340.0 , 0.0 220.0 , 140.0 deep 0 0.0 , 0.0 0.0 , 0.0\n"),
         0, 0, 0},
        {"an unquoted name", Rooms("1 Lobby -340.0 , 0.0 220.0 , 140.0 300.0 0 0.0 , 0.0 0.0 , 0.0\n"), 0, 0,
         0},
        {"a name left open", "ROOMS\n{\n1 \"Lobby -340.0 , 0.0 220.0 , 140.0 300.0 0 0.0 , 0.0 0.0 , 0.0\n",
         0, 0, 0},
        {"an entry cut short", Rooms("1 \"Lobby\" -340.0 , 0.0 220.0 , 140.0 300.0 0 0.0 , 0.0 0.0\n"), 0, 0,
         0},
        {"a damaged entry after a good one", Rooms(lobby + "2 \"Check In\" 220.0 , 0.0\n"), 0, 1, 0},
        {"40 rooms", ManyRooms(40, "Room "), 1, 40, 0},
        {"a 41st room", ManyRooms(41, "Room "), 0, 40, 0},
        {"20 elevator rooms", ManyRooms(20, "Elevator"), 1, 20, 20},
        {"a 21st elevator room", ManyRooms(21, "Elevator"), 0, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp once per test, so each case renews the heaps and the disc by
        // hand. The first TearDown ends the framework's own SetUp, and the last SetUp is ended by
        // the framework's TearDown, which keeps the calls paired.
        TearDown();
        SetUp();
        // EXPECT lets the remaining cases run after one fails, with SCOPED_TRACE naming the case.
        EXPECT_EQ(Load(c.text), c.result);
        EXPECT_EQ(GetHotelRoomCount(), c.rooms);
        EXPECT_EQ(elevatorCount, c.elevators);
    }
}

// The numbers after the name are left, floor, right, ceiling, depth and area. Nearly every field
// has a different value, so two fields read in the wrong order would show.
TEST_F(HotelRooms, AnEntryGivesItsFieldsAndTheFirst23CharactersOfItsName) {
    ASSERT_EQ(Load(Rooms("7 \"A room with a name much too long\" -10.0 , 150.0 30.0 , 290.0 250.0 9 "
                         "1.0 , 2.0 3.0 , 4.0\n")),
              1);
    HotelRoomInfo* room = GetHotelRoomInfo(0);
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(room->name, "A room with a name much");
    EXPECT_EQ(room->id, 7);
    EXPECT_FLOAT_EQ(room->left, -10.0f);
    EXPECT_FLOAT_EQ(room->right, 30.0f);
    EXPECT_FLOAT_EQ(room->GetFloorLevel(), 150.0f);
    EXPECT_FLOAT_EQ(room->ceiling, 290.0f);
    EXPECT_FLOAT_EQ(room->depth, 250.0f);
    EXPECT_EQ(room->area, 9);
    EXPECT_EQ(room->dogCount, 0);
    EXPECT_EQ(room->gadget, nullptr);
    EXPECT_EQ(room->highlight, 0);
    // The centre is the point from which navigation coordinates are measured: x is the middle of
    // the walls, (-10 + 30) / 2 = 10, z is the floor, and y is 0 whatever the depth.
    const Vector centre = room->GetRoomCenter();
    EXPECT_FLOAT_EQ(centre.x, 10.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.z, 150.0f);
    EXPECT_EQ(GetHotelRoomInfo(1), nullptr) << "an index past the rooms read";
    EXPECT_EQ(GetHotelRoomInfo(-1), nullptr);
}

// An entry gives two opposite corners, and the reader sorts each axis by itself, so left is never
// greater than right nor floor greater than ceiling. The position lookups compare against those
// bounds.
TEST_F(HotelRooms, AnEntryWrittenBackwardsGivesTheSameBox) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Ordered", -10.0f, 0.0f, 30.0f, 140.0f) +
                         RoomEntry(2, "Right to left", 30.0f, 0.0f, -10.0f, 140.0f) +
                         RoomEntry(3, "Top down", -10.0f, 140.0f, 30.0f, 0.0f) +
                         RoomEntry(4, "Both", 30.0f, 140.0f, -10.0f, 0.0f))),
              1);
    // Index 0 holds the entry written in order, so the loop begins with the first reversed one.
    // The index counts from 0 and has nothing to do with the id in the text.
    for (int i = 1; i < 4; ++i) {
        const HotelRoomInfo* room = GetHotelRoomInfo(i);
        SCOPED_TRACE(room->name);
        EXPECT_FLOAT_EQ(room->left, -10.0f);
        EXPECT_FLOAT_EQ(room->right, 30.0f);
        EXPECT_FLOAT_EQ(room->floor, 0.0f);
        EXPECT_FLOAT_EQ(room->ceiling, 140.0f);
    }
}

// Two ROOMS sections in one text are not added together: the second empties both the room table
// and the elevator table before filling them, so Lobby and the first elevator are gone.
TEST_F(HotelRooms, EachSectionStartsTheTablesAgain) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Elevator1A", -400.0f, 0.0f, -340.0f, 140.0f) +
                         RoomEntry(2, "Lobby", -340.0f, 0.0f, 220.0f, 140.0f)) +
                   Rooms(RoomEntry(3, "Cellar", 0.0f, -150.0f, 100.0f, -10.0f) +
                         RoomEntry(4, "Elevator0", 100.0f, -150.0f, 160.0f, -10.0f, 200.0f))),
              1);
    ASSERT_EQ(GetHotelRoomCount(), 2);
    EXPECT_STREQ(GetHotelRoomInfo(0)->name, "Cellar");
    EXPECT_EQ(FindHotelRoomInfo("Lobby"), nullptr);
    ASSERT_EQ(elevatorCount, 1);
    // The stop comes from the elevator's own box: x is the middle, (100 + 160) / 2 = 130, y is the
    // depth of 200, and z is the floor at -150.
    EXPECT_FLOAT_EQ(elevatorLocations[0].x, 130.0f);
    EXPECT_FLOAT_EQ(elevatorLocations[0].y, 200.0f);
    EXPECT_FLOAT_EQ(elevatorLocations[0].z, -150.0f);
}

// The reader runs again on resources that are already loaded. It has to release the circles and
// links of the previous reading, or each pass would take more of the navigation heap.
TEST_F(HotelRooms, ReadingTheRoomsAgainGivesTheirNavigationBack) {
    const std::string text = Rooms(RoomEntry(1, "West", -200.0f, 0.0f, 0.0f, 140.0f) +
                                   RoomEntry(2, "East", 0.0f, 0.0f, 200.0f, 140.0f));
    // Circle positions are relative to the room's centre. West is centred on x -100 and East on x
    // 100, so the circles at 100 and -100 both fall on world x 0, the shared wall. The Link line
    // names both circles by position and radius, and joins them.
    const std::vector<std::string> navigation = {
        "West\nCircle: 0.0, 0.0, 90.0, 0\nCircle: 100.0, 0.0, 20.0, 0\nGraph Node: 0.0, 0.0, -1\n",
        "East\nCircle: 0.0, 0.0, 90.0, 0\nCircle: -100.0, 0.0, 20.0, 0\n"
        "Link: -100.0, 0.0, 20.0, \"West\", 100.0, 0.0, 20.0\n",
    };
    ASSERT_EQ(Load(text, navigation), 1);
    // The mark is taken after the first reading, so the rooms' navigation is already in it and any
    // growth comes from the repeats.
    const uint32_t inUse = PathfindingSystem::pathfindingHeap.bytesInUse;
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(ParseHotelRoomDefinitions(), 1);
    }
    EXPECT_EQ(PathfindingSystem::pathfindingHeap.bytesInUse, inUse) << "every reading takes the same memory";
    // Circle 1 is the second Circle line of each text. The link is a pointer into the other room,
    // so it has to lead to the circle of the latest reading and not to one that was given back.
    EXPECT_EQ(FindHotelRoomInfo("West")->navigation.GetCircle(1)->link,
              FindHotelRoomInfo("East")->navigation.GetCircle(1))
        << "the doorway is made again";
}

// The stop table has its own numbering. "elevator shaft" is skipped because the prefix is compared
// with case, so entries 1, 3, 4 and 5 become stops 0, 1, 2 and 3.
TEST_F(HotelRooms, ElevatorRoomsGiveStopsAtTheirBackWall) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Elevator1A", -400.0f, 0.0f, -340.0f, 140.0f) +
                         RoomEntry(2, "elevator shaft", 0.0f, 0.0f, 60.0f, 140.0f) +
                         RoomEntry(3, "Elevator2A", -400.0f, 150.0f, -340.0f, 290.0f) +
                         RoomEntry(4, "Elevator1B", 400.0f, 0.0f, 460.0f, 140.0f, 250.0f) +
                         RoomEntry(5, "Elevator9", 400000.0f, 900.0f, 400060.0f, 1040.0f))),
              1);
    ASSERT_EQ(elevatorCount, 4) << "only names beginning with \"Elevator\" in this case";
    // Only stops on the floor of the given point compete, and half a unit of height is enough to
    // find none. From x -300 on the ground floor, stop 0 at x -370 is 70 away sideways and stop 2
    // at x 430 is 730 away, so stop 0 wins.
    const struct {
        const char* what;
        Vector p;
        int stop;  // -1 for none
    } cases[] = {
        {"the nearer of two on the ground floor", Vector(-300.0f, 0.0f, 0.0f), 0},
        {"the other one", Vector(300.0f, 0.0f, 0.0f), 2},
        {"the only stop upstairs", Vector(400.0f, 0.0f, 150.0f), 1},
        {"a stop on another floor, however close", Vector(-370.0f, 300.0f, 0.5f), -1},
        {"a floor beyond 100,000 units from its only stop", Vector(0.0f, 0.0f, 900.0f), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector* stop = ElevatorPositionClosest(c.p);
        // The result is a pointer into elevatorLocations, so comparing addresses shows which entry
        // was chosen and not merely an equal position.
        EXPECT_EQ(stop, c.stop < 0 ? nullptr : &elevatorLocations[c.stop]);
    }
    EXPECT_FLOAT_EQ(elevatorLocations[0].x, -370.0f);
    EXPECT_FLOAT_EQ(elevatorLocations[0].y, 300.0f);
    EXPECT_FLOAT_EQ(elevatorLocations[0].z, 0.0f);
    EXPECT_FLOAT_EQ(elevatorLocations[2].y, 250.0f);
}

TEST_F(HotelRooms, LookupsByPositionTakeTheWallsAndTheFloorAsTheyAre) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "A", -100.0f, 0.0f, 0.0f, 140.0f) +
                         RoomEntry(2, "B", 0.0f, 0.0f, 100.0f, 140.0f) +
                         RoomEntry(3, "C", -100.0f, 150.0f, 100.0f, 290.0f))),
              1);
    // Both lookups count the walls as inside and ignore y, so a point 5000 behind the back wall
    // still finds B. They differ in height: byFloor needs the point at floor level, while byVolume
    // takes any height from floor to ceiling, both ends included. On a shared wall the room read
    // first wins, so x 0 gives A.
    const struct {
        const char* what;
        Vector p;
        const char* byFloor;
        const char* byVolume;
    } cases[] = {
        {"on the left wall", Vector(-100.0f, 0.0f, 0.0f), "A", "A"},
        {"on the wall two rooms share", Vector(0.0f, 0.0f, 0.0f), "A", "A"},
        {"on the right wall", Vector(100.0f, 0.0f, 0.0f), "B", "B"},
        {"just past the right wall", Vector(100.01f, 0.0f, 0.0f), "(none)", "(none)"},
        {"a little above the floor", Vector(50.0f, 0.0f, 0.5f), "(none)", "B"},
        {"at the ceiling", Vector(50.0f, 0.0f, 140.0f), "(none)", "B"},
        {"above the ceiling", Vector(50.0f, 0.0f, 140.5f), "(none)", "(none)"},
        {"below the floor", Vector(50.0f, 0.0f, -0.01f), "(none)", "(none)"},
        {"upstairs", Vector(50.0f, 0.0f, 150.0f), "C", "C"},
        {"far behind the back wall", Vector(50.0f, 5000.0f, 0.0f), "B", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(NameOf(GetHotelRoomInfo(c.p)), c.byFloor);
        EXPECT_STREQ(NameOf(GetHotelRoomInfo2(c.p)), c.byVolume);
    }

    const HotelRoomInfo* b = FindHotelRoomInfo("B");
    // Unlike the lookups, these checks also bound y, from -90 at the front to the room's depth at
    // the back, 300 here. B contains its own left wall although the lookup by position gives that
    // point to A, so the two kinds of answer can differ on a shared wall.
    const struct {
        const char* what;
        Vector p;
        bool inRoom;
        bool inVolume;
    } inside[] = {
        {"at the open front", Vector(50.0f, -90.0f, 0.0f), true, true},
        {"in front of it", Vector(50.0f, -90.5f, 0.0f), false, false},
        {"at the back wall", Vector(50.0f, 300.0f, 0.0f), true, true},
        {"behind the back wall", Vector(50.0f, 300.5f, 0.0f), false, false},
        {"half way up", Vector(50.0f, 0.0f, 70.0f), false, true},
        {"at the ceiling", Vector(50.0f, 0.0f, 140.0f), false, true},
        {"above the ceiling", Vector(50.0f, 0.0f, 141.0f), false, false},
        {"on the left wall", Vector(0.0f, 0.0f, 0.0f), true, true},
    };
    for (const auto& c : inside) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsInRoom(c.p, b), c.inRoom);
        EXPECT_EQ(IsInRoomVolume(c.p, b), c.inVolume);
    }
    // No room contains nothing, so the result of a failed lookup can be passed straight in.
    EXPECT_FALSE(IsInRoom(Vector(50.0f, 0.0f, 0.0f), nullptr));
    EXPECT_FALSE(IsInRoomVolume(Vector(50.0f, 0.0f, 0.0f), nullptr));
}

// Letter case is ignored but the whole name has to match: a beginning such as "Check" or an extra
// space at the end finds nothing.
TEST_F(HotelRooms, NamesAreFoundWholeWithoutRegardToCase) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Check In", 220.0f, 0.0f, 460.0f, 140.0f))), 1);
    for (const char* name : {"Check In", "check in", "CHECK IN"}) {
        EXPECT_EQ(FindHotelRoomInfo(name), GetHotelRoomInfo(0)) << name;
    }
    for (const char* name : {"Check", "Check In ", ""}) {
        EXPECT_EQ(FindHotelRoomInfo(name), nullptr) << "'" << name << "'";
    }
}

// Rooms without circles are passed over even when the point lies inside them, so the room returned
// is one that has navigation to walk on.
TEST_F(HotelRooms, TheNearestRoomIsOneWithCircles) {
    const std::string text = Rooms(RoomEntry(1, "Bare", 0.0f, 0.0f, 100.0f, 140.0f) +
                                   RoomEntry(2, "Left", 200.0f, 0.0f, 400.0f, 140.0f) +
                                   RoomEntry(3, "Right", 600.0f, 0.0f, 800.0f, 140.0f) +
                                   RoomEntry(4, "Upstairs", 200.0f, 150.0f, 400.0f, 290.0f));
    const std::vector<std::string> navigation = {
        "Left\nCircle: 0.0, 0.0, 50.0, 0\n",
        "Right\nCircle: 0.0, 0.0, 50.0, 0\n",
        "Upstairs\nCircle: 0.0, 0.0, 50.0, 0\n",
    };
    ASSERT_EQ(Load(text, navigation), 1);
    // At x 500 the point is 100 from the right wall of "Left" and 100 from the left wall of
    // "Right", and the tie goes to the room read first. At x 510 the distances are 110 and 90, so
    // "Right" wins.
    const struct {
        const char* what;
        Vector p;
        const char* room;
    } cases[] = {
        {"inside a room without circles", Vector(50.0f, 0.0f, 0.0f), "Left"},
        {"inside a room with circles", Vector(300.0f, 10.0f, 150.0f), "Upstairs"},
        {"half way up a room", Vector(300.0f, 0.0f, 70.0f), "Left"},
        {"between two rooms, equally far", Vector(500.0f, 0.0f, 0.0f), "Left"},
        {"nearer the right", Vector(510.0f, 0.0f, 0.0f), "Right"},
        {"on the right wall", Vector(800.0f, 0.0f, 140.0f), "Right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(NameOf(GetHotelRoomInfoNearest(c.p)), c.room);
    }
    TearDown();
    SetUp();
    // The same rooms without navigation texts leave no candidate at all, and the result is null
    // instead of the closest box.
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(GetHotelRoomInfoNearest(Vector(50.0f, 0.0f, 0.0f)), nullptr) << "no room has circles";
}

// The exclusions work on the beginning of the name: "Room 201" is left out along with "Room 20".
// Case counts, so "elevator shaft" can still be drawn.
TEST_F(HotelRooms, RandomRoomsAreNeverElevatorsAlleysOrRoom20) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Alley Left", -520.0f, 0.0f, -400.0f, 140.0f) +
                         RoomEntry(2, "Elevator1A", -400.0f, 0.0f, -340.0f, 140.0f) +
                         RoomEntry(3, "Lobby", -340.0f, 0.0f, 220.0f, 140.0f) +
                         RoomEntry(4, "Room 20", 220.0f, 150.0f, 460.0f, 290.0f) +
                         RoomEntry(5, "Room 201", 460.0f, 150.0f, 600.0f, 290.0f) +
                         RoomEntry(6, "elevator shaft", 600.0f, 0.0f, 660.0f, 140.0f) +
                         RoomEntry(7, "Check In", 220.0f, 0.0f, 460.0f, 140.0f))),
              1);
    std::set<std::string> drawn;
    for (int i = 0; i < 2000; ++i) {
        drawn.insert(NameOf(GetRandomHotelRoomInfo()));
    }
    // Comparing whole sets checks both directions: no excluded room turned up, and each permitted
    // one did at least once in 2000 draws. A null result would appear as "(none)" and fail as
    // well.
    EXPECT_EQ(drawn, (std::set<std::string>{"Lobby", "elevator shaft", "Check In"}));

    TearDown();
    SetUp();
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Alley Left", -520.0f, 0.0f, -400.0f, 140.0f) +
                         RoomEntry(2, "Elevator1A", -400.0f, 0.0f, -340.0f, 140.0f))),
              1);
    // With every room excluded the draw has to end with null instead of trying for ever, so
    // callers need to handle null.
    EXPECT_EQ(GetRandomHotelRoomInfo(), nullptr) << "no room can be drawn";
}

// The three rooms cover the three sources of a point: ordinary circles when there are some, a
// circle marked 1 when the room has no other kind, and the box when it has no circles.
TEST_F(HotelRooms, RandomPositionsLieInsideOrdinaryCircles) {
    const std::string text = Rooms(RoomEntry(1, "Lobby", -340.0f, 0.0f, 220.0f, 140.0f) +
                                   RoomEntry(2, "Elevator1A", -400.0f, 150.0f, -340.0f, 290.0f) +
                                   RoomEntry(3, "Bare", 0.0f, 300.0f, 200.0f, 440.0f, 250.0f));
    const std::vector<std::string> navigation = {
        "Lobby\nCircle: -100.0, 80.0, 50.0, 0\nCircle: 0.0, 80.0, 40.0, 1\nCircle: 100.0, 80.0, 30.0, 0\n",
        "Elevator1A\nCircle: 0.0, 120.0, 30.0, 1\n",
    };
    ASSERT_EQ(Load(text, navigation), 1);
    // The small allowance covers float rounding for points drawn right at the edge.
    auto within = [](const Vector& p, float x, float y, float r) {
        return std::hypot(p.x - x, p.y - y) <= r + 0.001f;
    };

    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    int left = 0, right = 0;
    for (int i = 0; i < 500; ++i) {
        const Vector p = lobby->GetRandomPosition();
        ASSERT_EQ(p.z, 0.0f);
        // Lobby's centre is at x -60, so the circles at -100 and 100 lie at world x -160 and 40.
        // Points stay within 0.9 of the radius, giving 45 for 50 and 27 for 30. The middle
        // circle's reach, x -96 to -24, touches neither range, so a point drawn from it would
        // fail.
        const bool inLeft = within(p, -160.0f, 80.0f, 45.0f);
        const bool inRight = within(p, 40.0f, 80.0f, 27.0f);
        ASSERT_TRUE(inLeft || inRight)
            << "(" << p.x << ", " << p.y << ") is not in 0.9 of an ordinary circle";
        left += inLeft;
        right += inRight;
    }
    // An even split would give about 250 each. The bound of 100 shows that both circles are used
    // without depending on the exact draws.
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);

    HotelRoomInfo* elevator = FindHotelRoomInfo("Elevator1A");
    for (int i = 0; i < 100; ++i) {
        const Vector p = elevator->GetRandomPosition();
        ASSERT_TRUE(within(p, -370.0f, 120.0f, 27.0f))
            << "a room of linked circles still gives a point of one";
        ASSERT_EQ(p.z, 150.0f);
    }

    HotelRoomInfo* bare = FindHotelRoomInfo("Bare");
    for (int i = 0; i < 200; ++i) {
        const Vector p = bare->GetRandomPosition();
        // For a room without circles the box is 0 to 200 wide and 250 deep. Keeping 30 from the
        // side and back walls gives x 30 to 170 and y up to 220, while the front limit is -90, as
        // in IsInRoom.
        ASSERT_TRUE(p.x >= 30.0f && p.x <= 170.0f && p.y >= -90.0f && p.y <= 220.0f && p.z == 300.0f)
            << "(" << p.x << ", " << p.y << ", " << p.z << ") leaves the box kept 30 inside";
    }
}

// A position is moved as little as needed, and its height is replaced by the room's floor,
// whatever z came in.
TEST_F(HotelRooms, ValidPositionsStayInTheWalkableArea) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "Bare", -100.0f, 150.0f, 100.0f, 290.0f) +
                         RoomEntry(2, "Lobby", -340.0f, 0.0f, 220.0f, 140.0f)),
                   {"Lobby\nCircle: 0.0, 80.0, 120.0, 0\n"}),
              1);
    // "Bare" has no circles and uses its box: x is kept 30 inside the walls, so -200 becomes -70,
    // while y may reach 330, which is 30 past the depth of 300. "Lobby" has one circle at world
    // (-60, 80) with radius 120, so a point straight behind it is brought to y 80 + 120 = 200, the
    // full radius and not 0.9 of it.
    const struct {
        const char* what;
        const char* room;
        Vector p;
        Vector valid;
    } cases[] = {
        {"inside the box", "Bare", Vector(0.0f, 0.0f, 7.0f), Vector(0.0f, 0.0f, 150.0f)},
        {"past the left wall", "Bare", Vector(-200.0f, 0.0f, 150.0f), Vector(-70.0f, 0.0f, 150.0f)},
        {"past the right wall", "Bare", Vector(200.0f, 0.0f, 150.0f), Vector(70.0f, 0.0f, 150.0f)},
        {"in front of the room", "Bare", Vector(0.0f, -200.0f, 150.0f), Vector(0.0f, -90.0f, 150.0f)},
        {"behind the back wall, kept as the game does", "Bare", Vector(0.0f, 400.0f, 150.0f),
         Vector(0.0f, 330.0f, 150.0f)},
        {"a little behind the back wall", "Bare", Vector(0.0f, 320.0f, 150.0f), Vector(0.0f, 320.0f, 150.0f)},
        {"inside a circle", "Lobby", Vector(-10.0f, 50.0f, 3.0f), Vector(-10.0f, 50.0f, 0.0f)},
        {"behind the circles", "Lobby", Vector(-60.0f, 400.0f, 0.0f), Vector(-60.0f, 200.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector v = FindHotelRoomInfo(c.room)->GetValidPosition(c.p);
        EXPECT_FLOAT_EQ(v.x, c.valid.x);
        EXPECT_FLOAT_EQ(v.y, c.valid.y);
        EXPECT_FLOAT_EQ(v.z, c.valid.z);
    }
}

// PlaceDog takes the address of the dog's room pointer, because it changes three things together:
// the count of the old room, the count of the new room and the pointer. Setting the pointer
// directly would leave the counts wrong.
TEST_F(HotelRooms, PlaceDogMovesTheCountWithTheDog) {
    ASSERT_EQ(Load(Rooms(RoomEntry(1, "A", 0.0f, 0.0f, 100.0f, 140.0f) +
                         RoomEntry(2, "B", 100.0f, 0.0f, 200.0f, 140.0f))),
              1);
    HotelRoomInfo* a = GetHotelRoomInfo(0);
    HotelRoomInfo* b = GetHotelRoomInfo(1);
    HotelRoomInfo* rex = nullptr;
    HotelRoomInfo* fido = nullptr;
    EXPECT_EQ(PlaceDog(&rex, a), 1);
    EXPECT_EQ(PlaceDog(&fido, a), 1);
    EXPECT_EQ(a->dogCount, 2);
    EXPECT_EQ(PlaceDog(&rex, b), 1);
    EXPECT_EQ(rex, b);
    EXPECT_EQ(a->dogCount, 1);
    EXPECT_EQ(b->dogCount, 1);
    // A null target takes the dog out of its room: that room loses one, no other gains, and the
    // pointer becomes null.
    EXPECT_EQ(PlaceDog(&fido, nullptr), 1);
    EXPECT_EQ(fido, nullptr);
    EXPECT_EQ(a->dogCount, 0);
    EXPECT_EQ(PlaceDog(&fido, nullptr), 1) << "a dog in no room leaves the counts alone";
    EXPECT_EQ(a->dogCount, 0);
    EXPECT_EQ(b->dogCount, 1);
}

class RoomHighlight : public RoomTest {
protected:
    // The order matters: the base makes the heaps first, then the graphics host is reset, and the
    // renderer and the camera are set up before the frame opens. The material and the statistics
    // are cleared last, so that the tests see only their own drawing.
    void SetUp() override {
        RoomTest::SetUp();
        host::ResetGraphics();
        ASSERT_EQ(RenderInit(), 1);
        InitCamera(kCameraNear, kCameraFar);
        ASSERT_EQ(RenderStartFrame(), 1);
        renderMaterial = nullptr;
        renderStats = {};
        updateRate = 20;
    }
    void TearDown() override {
        updateRate = 20;
        RoomTest::TearDown();
    }
    const std::string kRoom = Rooms(RoomEntry(1, "Lobby", -340.0f, 0.0f, 220.0f, 140.0f));
};

// Three frames of 50 make a cycle of 150, and each draw moves the clock on by updateRate, 20. Draw
// 3 has clock 60 and shows frame 1; draw 8 has 160 % 150 = 10 and shows frame 0 again.
TEST_F(RoomHighlight, FramesFollowTheClockAndComeRoundAgain) {
    ASSERT_EQ(Load(kRoom, {}, 3), 1);
    HotelRoomInfo* room = GetHotelRoomInfo(0);
    room->SetHighlight(1);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE("draw " + std::to_string(k));
        const int clock = (20 * k) % 150;
        // Checked before the draw: a draw shows the frame of the current clock and moves the clock
        // afterwards.
        ASSERT_EQ(room->highlightClock, clock);
        ASSERT_EQ(room->DrawHighlightParticle(), 1);
        // A resource handle holds the group in its upper 16 bits and the member in the lower ones,
        // so the frame number is simply added to group 2326.
        EXPECT_EQ(renderMaterial, ResourceHandle((2326 << 16) + clock / 50)) << "frame " << clock / 50;
        EXPECT_EQ(renderStats.particleFaces, 2 * (k + 1));
    }
    // Switching the highlight off makes the draw a successful no-op: the faces stay at the 40 of
    // the twenty draws before, two for each, and the clock stands still.
    room->SetHighlight(0);
    const int clock = room->highlightClock;
    ASSERT_EQ(room->DrawHighlightParticle(), 1);
    EXPECT_EQ(renderStats.particleFaces, 40) << "no highlight, nothing drawn";
    EXPECT_EQ(room->highlightClock, clock);
}

TEST_F(RoomHighlight, WithoutFramesNothingIsDrawn) {
    for (int frames : {0, -1}) {
        SCOPED_TRACE(frames == 0 ? "an empty group" : "no group");
        // These calls reach the overrides of RoomHighlight, so the second case gets a fresh
        // renderer and an open frame as well as new heaps.
        TearDown();
        SetUp();
        ASSERT_EQ(Load(kRoom, {}, frames), 1);
        HotelRoomInfo* room = GetHotelRoomInfo(0);
        room->SetHighlight(1);
        // A clock that is not 0 is set on purpose: with no frames there is no cycle to wrap it
        // into, and the draw has to put it back to 0 and still return 1.
        room->highlightClock = 70;
        EXPECT_EQ(room->DrawHighlightParticle(), 1);
        EXPECT_EQ(room->highlightClock, 0);
        EXPECT_EQ(renderStats.particleFaces, 0);
    }
}

}  // namespace
