// The sample disc's hotel: its rooms and doorways hold what the play asks of them, its area shows the
// building and places its gadget, and characters find their way inside a room and across rooms and
// floors.
#include <string>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_model.h"
#include "engine/memory/Heap.h"
#include "engine/text/Strings.h"
#include "game/areas/Area.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Elevators.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "tests/game/world/RoomFixture.h"

namespace {

using Circle = PathfindingSystem::Circle;

// Runs the room, pathfinding, area and gadget code on the sample disc, which each test loads
// afresh. Room finds a room by name, and Route chains single walks into a whole journey, feeding
// the end of each walk into the next. The tests go from the static data to walks inside one room,
// then journeys between rooms, and last the area and the gadget recipes, which load further
// resource groups of their own.
class SampleHotel : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        LoadSampleDisc();
    }

    // ASSERT cannot be used in a function that returns a value, so a missing room is recorded as a
    // failure and null is returned. Callers that go on to use the room check it or rely on the
    // name being there.
    HotelRoomInfo* Room(const char* name) {
        HotelRoomInfo* room = FindHotelRoomInfo(name);
        EXPECT_NE(room, nullptr) << "the sample hotel has no room \"" << name << "\"";
        return room;
    }

    // The rooms a character passes through on its way, as the room-to-room goal takes it: a walk to the
    // doorway of the next room, or to the elevator and a ride to the elevator nearest the target.
    std::vector<std::string> Route(HotelRoomInfo* room, Vector position, HotelRoomInfo* target) {
        std::vector<std::string> rooms = {room->name};
        // The limit of 20 legs ends a journey that goes round in circles; its list of rooms then
        // fails the comparison instead of hanging the test.
        for (int step = 0; step < 20 && room != target; ++step) {
            TestWalker walker(position);
            // The result has three meanings: another room is the next one on the way, the same
            // room means that the walk ends at its elevator, and null means there is no way out
            // towards the target.
            HotelRoomInfo* next = room->navigation.FindPath(walker.walker, target, 0.0f);
            if (!next) {
                rooms.push_back("(no way)");
                break;
            }
            // A TestWalker starts with heading 123, so -1 shows that the search wrote it. A walk
            // towards another room ends without a heading to turn to, whatever was passed in.
            EXPECT_FLOAT_EQ(walker.heading, -1.0f);
            const std::vector<Vector> waypoints = walker.Waypoints();
            EXPECT_FALSE(waypoints.empty()) << "a walk out of " << room->name;
            if (!waypoints.empty()) {
                // The next leg starts where this one ended. A doorway lies on the wall two rooms
                // share and walls count as inside, so the same point serves in both rooms.
                position = waypoints.back();
                EXPECT_TRUE(IsInRoom(position, room)) << "the doorway waypoint lies in " << room->name;
            }
            if (next == room) {
                // The ride is chosen from the target's side: the elevator circle that the target's
                // navigation finds nearest gives the room to get out in. Null means that no
                // elevator leads to the target.
                const Circle* elevator = target->navigation.FindNearestElevator();
                if (!elevator) {
                    rooms.push_back("(no elevator)");
                    break;
                }
                next = elevator->owner->room;
                // A circle's coordinates are relative to the centre of its room, so the centre is
                // added to get the world position in which the next leg starts. The z of the
                // centre is the floor.
                const Vector centre = next->GetRoomCenter();
                position = Vector(centre.x + elevator->x, centre.y + elevator->y, centre.z);
            }
            room = next;
            rooms.push_back(room->name);
        }
        return rooms;
    }
};

TEST_F(SampleHotel, TheRoomsHoldWhatThePlayAsksOfThem) {
    EXPECT_EQ(GetHotelRoomCount(), 12);
    const struct {
        const char* name;
        int area;
    } rooms[] = {
        {"Alley Left", 0},  {"Elevator1A", 0}, {"Lobby", 0},           {"Check In", 0},
        {"Alley Right", 0}, {"Elevator2A", 0}, {"Sleeping Room 2", 9}, {"Corwin's Workshop", 5},
        {"Room 20", 0},     {"Elevator3A", 0}, {"Sleeping Room 3", 8}, {"Bathroom 2", 0},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.name);
        HotelRoomInfo* room = Room(r.name);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->area, r.area);
        EXPECT_GT(room->navigation.GetCircleCount(), 0) << "every room has circles";
        int elevators = 0;
        for (int i = 0; i < room->navigation.GetCircleCount(); ++i) {
            const Circle* c = room->navigation.GetCircle(i);
            // A circle linked to itself marks an elevator. This has to be tested first, because
            // such a circle would also pass the two-way check below and be taken for a doorway.
            if (c->link == c) {
                ++elevators;
            } else if (c->link) {
                EXPECT_EQ(c->link->link, c) << "doorways are linked both ways";
                EXPECT_EQ(c->link->owner->room->floor, room->floor) << "doorways join rooms of one floor";
            }
        }
        // A room whose name begins with "Elevator" has exactly one such circle and other rooms
        // have none, so the names and the navigation agree on where rides begin.
        EXPECT_EQ(elevators, StringBegins(room->name, "Elevator") ? 1 : 0);
    }

    ASSERT_EQ(elevatorCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(elevatorLocations[i].x, -370.0f);
        EXPECT_FLOAT_EQ(elevatorLocations[i].y, 300.0f);
        // The stops are read from the bottom up, one for each floor at 0, 150 and 300.
        EXPECT_FLOAT_EQ(elevatorLocations[i].z, 150.0f * i);
    }

    // where people and dogs are put by the chapters and the front desk
    std::vector<std::pair<const char*, Vector>> spots = {{"Lobby", Vector(-50.0f, 0.0f, 0.0f)},
                                                         {"Lobby", Vector(-60.0f, -20.0f, 0.0f)},
                                                         {"Lobby", Vector(-300.0f, 0.0f, 0.0f)}};
    // Covers the length of the front desk in 21 spots, from -30 to 170 in steps of 10, which
    // floats hold exactly, so the last one is not lost to rounding.
    for (float y = -30.0f; y <= 170.0f; y += 10.0f) {
        spots.push_back({"Check In", Vector(340.0f, y, 0.0f)});
    }
    for (const auto& [name, p] : spots) {
        SCOPED_TRACE(std::string(name) + " at y " + std::to_string(p.y));
        EXPECT_EQ(GetHotelRoomInfo(p), Room(name));
        // GetValidPosition moves a point only when it is outside the walkable area, so getting x
        // and y back unchanged shows that the spot can be stood on.
        const Vector valid = Room(name)->GetValidPosition(p);
        EXPECT_FLOAT_EQ(valid.x, p.x) << "the spot is walkable";
        EXPECT_FLOAT_EQ(valid.y, p.y) << "the spot is walkable";
    }
}

TEST_F(SampleHotel, WalksInsideARoom) {
    // The start is not part of the path, so a direct walk has one waypoint, the goal. The lobby
    // walk needs a bend at (-240, 80) first. The last goal, at y 290, is beyond the circles, and
    // the path ends at y 200 instead of failing.
    const struct {
        const char* what;
        const char* room;
        Vector start;
        Vector goal;  // world
        std::vector<Vector> waypoints;
    } cases[] = {
        {"along the front desk",
         "Check In",
         Vector(340.0f, -30.0f, 0.0f),
         Vector(340.0f, 170.0f, 0.0f),
         {Vector(340.0f, 170.0f, 0.0f)}},
        {"across the lobby by its west waypoint",
         "Lobby",
         Vector(-300.0f, -20.0f, 0.0f),
         Vector(-20.0f, -10.0f, 0.0f),
         {Vector(-240.0f, 80.0f, 0.0f), Vector(-20.0f, -10.0f, 0.0f)}},
        {"to the back wall, stopping at the circles",
         "Lobby",
         Vector(-50.0f, 60.0f, 0.0f),
         Vector(-60.0f, 290.0f, 0.0f),
         {Vector(-60.0f, 200.0f, 0.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HotelRoomInfo* room = Room(c.room);
        const Vector centre = room->GetRoomCenter();
        TestWalker walker(c.start);
        // This form of FindPath stays in one room and takes the goal relative to the room's
        // centre, hence the subtraction; the waypoints come out in world positions. It returns 1
        // rather than a room, and it keeps the heading it is given, 180 here.
        ASSERT_EQ(
            room->navigation.FindPath(walker.walker, room, c.goal.x - centre.x, c.goal.y - centre.y, 180.0f),
            1);
        ExpectWaypoints(walker, c.waypoints);
        EXPECT_FLOAT_EQ(walker.heading, 180.0f);
    }
}

TEST_F(SampleHotel, WalksAcrossRoomsAndFloors) {
    // Two elevators next to each other in a list are a ride, such as Elevator1A to Elevator3A; the
    // other steps are walks through doorways. "Room 20" has no elevator leading to it, so the
    // journey stops after reaching Elevator1A, while the alley has no way out and fails on its
    // first leg.
    const struct {
        const char* what;
        const char* from;
        Vector start;
        const char* to;
        std::vector<std::string> rooms;
    } cases[] = {
        {"next door", "Lobby", Vector(-100.0f, 50.0f, 0.0f), "Check In", {"Lobby", "Check In"}},
        {"along the ground floor",
         "Check In",
         Vector(340.0f, 80.0f, 0.0f),
         "Elevator1A",
         {"Check In", "Lobby", "Elevator1A"}},
        {"up two floors",
         "Lobby",
         Vector(-300.0f, 0.0f, 0.0f),
         "Bathroom 2",
         {"Lobby", "Elevator1A", "Elevator3A", "Sleeping Room 3", "Bathroom 2"}},
        {"down to the front desk",
         "Corwin's Workshop",
         Vector(80.0f, 80.0f, 150.0f),
         "Check In",
         {"Corwin's Workshop", "Sleeping Room 2", "Elevator2A", "Elevator1A", "Lobby", "Check In"}},
        {"from an elevator",
         "Elevator2A",
         Vector(-370.0f, 120.0f, 150.0f),
         "Sleeping Room 3",
         {"Elevator2A", "Elevator3A", "Sleeping Room 3"}},
        {"to the room no doorway reaches",
         "Lobby",
         Vector(-100.0f, 50.0f, 0.0f),
         "Room 20",
         {"Lobby", "Elevator1A", "(no elevator)"}},
        {"out of an alley", "Alley Left", Vector(-460.0f, 80.0f, 0.0f), "Lobby", {"Alley Left", "(no way)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so a detour or a skipped room fails even if the journey ends
        // in the right place.
        EXPECT_EQ(Route(Room(c.from), c.start, Room(c.to)), c.rooms);
    }
}

TEST_F(SampleHotel, AWalkToTheNextRoomEndsOnTheDoorway) {
    TestWalker walker(Vector(-100.0f, 50.0f, 0.0f));
    EXPECT_EQ(Room("Lobby")->navigation.FindPath(walker.walker, Room("Check In"), 0.0f), Room("Check In"));
    const std::vector<Vector> waypoints = walker.Waypoints();
    ASSERT_FALSE(waypoints.empty());
    EXPECT_FLOAT_EQ(waypoints.back().x, 220.0f) << "on the wall the two rooms share";
    EXPECT_FLOAT_EQ(waypoints.back().y, 80.0f);
    EXPECT_FLOAT_EQ(waypoints.back().z, 0.0f);
    // A point on the shared wall still belongs to the lobby for this lookup, so a character that
    // has arrived is not counted as next door just by standing there.
    EXPECT_EQ(GetHotelRoomInfoNearest(waypoints.back()), Room("Lobby"));
    const Vector inCheckIn = Room("Check In")->GetValidPosition(waypoints.back());
    EXPECT_FLOAT_EQ(inCheckIn.x, 220.0f) << "the doorway is walkable on both sides";
}

TEST_F(SampleHotel, TheHotelAreaShowsItsSceneryAndPlacesItsGadgetInItsRoom) {
    // Group 70 is loaded while mem2Heap is the default heap, and the default is restored before
    // group 69. Both groups have to be in place before the definitions are read.
    SetDefaultHeap(&mem2Heap);
    ASSERT_EQ(LoadResourceGroup(70), 1);
    RestoreDefaultHeap();
    ASSERT_EQ(LoadResourceGroup(69), 1);
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    // The actor table has to exist before the area is set, because the area places its objects as
    // actors.
    ASSERT_EQ(InitializeActors(kGameActors), 1);
    {
        // The block gives the area a lifetime of its own: its destructor runs at the closing
        // brace, and the check after it shows that its objects went with it.
        Area hotel;
        ASSERT_EQ(hotel.Set(AREA_HOTEL, 1, -1), 1);
        const Environment* env = hotel.GetEnv();
        ASSERT_NE(env->layers[0].model, nullptr) << "the building is the first layer";
        EXPECT_NE(env->layers[0].model->flags & kModelNormals, 0u) << "the building is drawn lit";
        EXPECT_EQ(env->layers[0].lighting, 1);
        EXPECT_EQ(env->lightSets[env->layers[0].lightSet].defined, 1) << "its light set is the area's own";
        EXPECT_EQ(env->cameraSets[0].defined, 1) << "the hotel starts with camera set 0";

        // every gadget but the placeholder is shown by an area object standing in the gadget's room
        ASSERT_GE(GetGadgetCount(), 2);
        // Gadget 0 is the placeholder and has no object to show, so the loop begins at 1.
        for (int i = 1; i < GetGadgetCount(); ++i) {
            const GadgetInfo_tag* g = GetGadgetInfo(i);
            SCOPED_TRACE(g->name);
            const ObjectInfo_tag* object = FindObjectInfo(g->objectName);
            ASSERT_NE(object, nullptr) << "the definitions name the gadget's object";
            ASSERT_NE(object->modelHandle, nullptr);
            const actor* shown = nullptr;
            // Passing null starts the search and passing the last actor continues it. Actors are
            // matched by the address of their object definition, which is why the definitions are
            // reset only after the actors are destroyed.
            for (actor* a = FindNextActor(kActorObject, nullptr); a; a = FindNextActor(kActorObject, a)) {
                shown = a->objectInfo == object ? a : shown;
            }
            ASSERT_NE(shown, nullptr) << "the hotel's placements hold the gadget";
            EXPECT_NE(shown->collision, nullptr);
            HotelRoomInfo* room = Room(g->roomName);
            ASSERT_NE(room, nullptr);
            // IsInRoom needs the height of the floor as well as the right walls, so an object that
            // floats or is sunk into the floor fails here too.
            EXPECT_TRUE(IsInRoom(Vector(shown->position[0], shown->position[1], shown->position[2]), room));
            EXPECT_FLOAT_EQ(shown->position[2], room->GetFloorLevel()) << "it stands on the floor";
        }
    }
    EXPECT_EQ(FindNextActor(kActorObject, nullptr), nullptr) << "the area's objects leave with it";
    DestroyActors();
    ResetObjectDefinitions();
}

TEST_F(SampleHotel, EveryGadgetsRecipeReadsWithItsPartsAndTools) {
    SetDefaultHeap(&mem2Heap);
    ASSERT_EQ(LoadResourceGroup(70), 1);
    RestoreDefaultHeap();
    ASSERT_EQ(LoadResourceGroup(69), 1);
    ASSERT_EQ(ParseObjectDefinitions(), 1) << "a gadget without a recipe must not fail the definitions";
    ASSERT_GE(GetGadgetCount(), 2);
    int recipes = 0;
    for (int i = 1; i < GetGadgetCount(); ++i) {
        const GadgetInfo_tag* g = GetGadgetInfo(i);
        SCOPED_TRACE(g->name);
        resourceHeader header;
        // The recipe of gadget i is member i of group 19, with the group in the upper 16 bits of
        // the id. It counts as present only if the header is found and has data.
        const bool present = GetResourceHeader(RSID((19 << 16) + i), &header) && header.data;
        GadgetBuildingScript* script = nullptr;
        if (!present) {
            // A missing recipe is an ordinary result: the loader returns 0 and leaves the pointer
            // null, so there is nothing to dispose of before going on.
            EXPECT_EQ(LoadGadgetBuildingScript(g, &script), 0);
            EXPECT_EQ(script, nullptr);
            continue;
        }
        ++recipes;
        ASSERT_EQ(LoadGadgetBuildingScript(g, &script), 1);
        ASSERT_GT(script->count, 0) << "every line of the recipe reads";
        int weight = 0;
        unsigned kinds = 0;
        for (int k = 0; k < script->count; ++k) {
            const GadgetBuildingScriptEntry& step = script->steps[k];
            SCOPED_TRACE(step.step);
            EXPECT_NE(step.object, nullptr) << "the part is defined";
            // Only the two tool kinds need a second object, so it is not required of the other
            // steps.
            if (step.kind == STEP_TOOL || step.kind == STEP_TOOL_USED) {
                EXPECT_NE(step.secondObject, nullptr) << "the tool is defined";
            }
            for (short before : step.prerequisites) {
                // Waiting only for lower step numbers rules out a circle of steps that wait for
                // each other: step 3 may wait for 1 and 2, but not for itself or for 4.
                EXPECT_LT(before, step.step) << "a step waits only for earlier ones";
            }
            weight += step.weight;
            // One bit is set for each kind met, so 0x1F below means that kinds 0 to 4 all occur.
            kinds |= 1u << step.kind;
        }
        // The weights are parts of a hundred, so a recipe that adds up to less or more would not
        // end at exactly full completion.
        EXPECT_EQ(weight, 100) << "the steps share the whole completion";
        if (i == 1) {
            EXPECT_EQ(kinds, 0x1Fu) << "the first gadget's recipe has a step of every kind";
        }
        // The caller owns the script and gives it back on each pass, before the next recipe is
        // loaded.
        DisposeGadgetBuildingScript(&script);
    }
    // Without this the test would pass on a disc that holds no recipes at all, since every gadget
    // would take the branch for a missing one.
    EXPECT_GE(recipes, 1);
    ResetObjectDefinitions();
}

}  // namespace
