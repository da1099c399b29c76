// Room navigation: the navigation texts, doorways and their partners, the walkable area, walks inside a
// room, and the searches over rooms joined by doorways and elevators.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/world/Pathfinding.h"
#include "game/world/PathfindingLocal.h"
#include "game/world/Rooms.h"
#include "platform/host/Report.h"
#include "tests/game/world/RoomFixture.h"

namespace {

using Circle = PathfindingSystem::Circle;

// Wraps room entries in the block that the room reader expects, so a test writes just the rooms
// that matter to it.
std::string Rooms(const std::string& entries) {
    return "ROOMS\n{\n" + entries + "}\n";
}

// Makes count lines from a format that takes two ints, the line's number and that number modulo 2.
// The second one serves as an elevator flag for circles, as circle 0 or 1 for nodes, and as the
// decimal of a branch's length.
std::string Lines(const char* format, int count) {
    std::string out;
    char line[128];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, format, i, i % 2);
        out += line;
    }
    return out;
}

// The base for tests that need rooms and their navigation. RoomTest supplies the loading.
class Navigation : public RoomTest {
protected:
    // a hall with no navigation of its own, for texts loaded by hand
    void LoadHall() { ASSERT_EQ(Load(Rooms(RoomEntry(1, "Hall", -200.0f, 0.0f, 200.0f, 140.0f))), 1); }
    // The room must be loaded already, as the lookup's result is used directly. The reference
    // belongs to that room and does not outlast a new loading of the rooms.
    PathfindingSystem& Nav(const char* room) { return FindHotelRoomInfo(room)->navigation; }
};

// Each case gives the result and what is left in the room afterwards. A line that cannot be read
// ends the reading with 0 but keeps what came before it, so most bad texts still show two circles.
// A heading that is not exactly the room's name leaves nothing. The limits are 100 circles, 70
// nodes and 300 branches, each tried at the limit and one beyond.
TEST_F(Navigation, TheReaderTakesWellFormedTextsOnly) {
    const std::string twoCircles = "Hall\nCircle: 0.0, 0.0, 50.0, 0\nCircle: 60.0, 0.0, 30.0, 1\n";
    const std::string twoNodes = twoCircles + "Graph Node: 0.0, 0.0, -1\nGraph Node: 60.0, 0.0, 1\n";
    // A branch counts as two edges, one in each direction: one branch gives 2 and 300 give 600.
    const struct {
        const char* what;
        std::string text;
        int result;
        int circles;
        int nodes;
        int edges;
    } cases[] = {
        {"circles, nodes and a branch", twoNodes + "Branch: 0, 1, 60.0\n", 1, 2, 2, 2},
        {"the name alone", "Hall", 1, 0, 0, 0},
        {"after blank space", "  \n Hall\nCircle: 0.0, 0.0, 50.0, 0\n", 1, 1, 0, 0},
        {"another room's name", "Side\nCircle: 0.0, 0.0, 50.0, 0\n", 0, 0, 0, 0},
        {"a longer name that begins with the room's", "Hallway\nCircle: 0.0, 0.0, 50.0, 0\n", 0, 0, 0, 0},
        {"the name in another case", "hall\nCircle: 0.0, 0.0, 50.0, 0\n", 0, 0, 0, 0},
        {"a circle without a comma", twoCircles + "Circle: 1.0 2.0, 3.0, 0\n", 0, 2, 0, 0},
        {"a circle with a word for a number", twoCircles + "Circle: 1.0, wide, 3.0, 0\n", 0, 2, 0, 0},
        {"a circle cut short", twoCircles + "Circle: 1.0, 2.0, 3.0\n", 0, 2, 0, 0},
        {"a doorway without its room's name", twoCircles + "Link: 0.0, 0.0, 50.0, Side, 1.0, 1.0, 1.0\n", 0,
         2, 0, 0},
        {"a node in a circle that is not there", twoCircles + "Graph Node: 0.0, 0.0, 2\n", 0, 2, 0, 0},
        {"a node in circle -2", twoCircles + "Graph Node: 0.0, 0.0, -2\n", 0, 2, 0, 0},
        {"a branch to a node that is not there", twoNodes + "Branch: 0, 2, 10.0\n", 0, 2, 2, 0},
        {"a branch from a negative node", twoNodes + "Branch: -1, 1, 10.0\n", 0, 2, 2, 0},
        {"sections out of order end the read", "Hall\nGraph Node: 0.0, 0.0, -1\nCircle: 0.0, 0.0, 50.0, 0\n",
         1, 0, 1, 0},
        {"100 circles", "Hall\n" + Lines("Circle: %d.0, 0.0, 5.0, %d\n", 100), 1, 100, 0, 0},
        {"a 101st circle", "Hall\n" + Lines("Circle: %d.0, 0.0, 5.0, %d\n", 101), 0, 100, 0, 0},
        {"70 nodes", twoCircles + Lines("Graph Node: %d.0, 0.0, %d\n", 70), 1, 2, 70, 0},
        {"a 71st node", twoCircles + Lines("Graph Node: %d.0, 0.0, %d\n", 71), 0, 2, 70, 0},
        {"300 branches", twoNodes + Lines("Branch: 0, 1, %d.%d\n", 300), 1, 2, 2, 600},
        {"a 301st branch", twoNodes + Lines("Branch: 0, 1, %d.%d\n", 301), 0, 2, 2, 600},
    };
    LoadHall();
    // The same room takes all the texts in turn without being emptied in between, so a reading
    // that failed to discard the previous one would give wrong counts.
    PathfindingSystem& nav = Nav("Hall");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reader takes a writable buffer, so it works on a copy, which is then compared to
        // show that nothing was changed in it.
        std::string text = c.text;
        EXPECT_EQ(nav.TestmodeLoad(text.data()), c.result);
        EXPECT_EQ(nav.GetCircleCount(), c.circles);
        EXPECT_EQ(nav.graph->count, c.nodes);
        EXPECT_EQ(nav.graph->EdgesInUse(), c.edges);
        EXPECT_EQ(text, c.text) << "the text is left as it was";
    }
}

TEST_F(Navigation, CirclesKeepTheirSizeAndElevatorsLinkToThemselves) {
    LoadHall();
    PathfindingSystem& nav = Nav("Hall");
    // The first radius is negative and has to come out as 50. The second circle ends in 1, which
    // marks an elevator; such a circle is linked to itself, so an elevator can be told from a
    // doorway by its link alone.
    std::string text = "Hall\nCircle: -10.0, 20.0, -50.0, 0\nCircle: 60.0, 0.0, 30.0, 1\n";
    ASSERT_EQ(nav.TestmodeLoad(text.data()), 1);
    const Circle* plain = nav.GetCircle(0);
    EXPECT_FLOAT_EQ(plain->x, -10.0f);
    EXPECT_FLOAT_EQ(plain->y, 20.0f);
    EXPECT_FLOAT_EQ(plain->radius, 50.0f) << "a radius is kept as its size";
    EXPECT_EQ(plain->link, nullptr);
    EXPECT_EQ(plain->owner, &nav);
    EXPECT_EQ(nav.GetCircle(1)->link, nav.GetCircle(1)) << "an elevator circle";
    // An index past the end gives null.
    EXPECT_EQ(nav.GetCircle(2), nullptr);
}

// The rooms' texts are read in the order of the rooms, so a Link can be resolved once the other
// room's circles exist. East may therefore link to West, while the same line in West's text names
// circles not read yet and has no effect.
TEST_F(Navigation, ADoorwayIsMadeFromTheLaterRoomsText) {
    const std::string rooms = Rooms(RoomEntry(1, "West", -200.0f, 0.0f, 0.0f, 140.0f) +
                                    RoomEntry(2, "East", 0.0f, 0.0f, 200.0f, 140.0f));
    // Circles are given relative to their room's centre. West is centred on x -100 and East on
    // 100, so the circles at 100 and -100 both lie at world x 0, on the shared wall.
    const std::string west = "West\nCircle: 0.0, 0.0, 90.0, 0\nCircle: 100.0, 0.0, 20.0, 0\n";
    const std::string east = "East\nCircle: 0.0, 0.0, 90.0, 0\nCircle: -100.0, 0.0, 20.0, 0\n";
    const std::string toEast = "Link: 100.0, 0.0, 20.0, \"East\", -100.0, 0.0, 20.0\n";
    // A Link names its circles by place and size, not by index. A difference of 0.04 still
    // matches, while 10 in x or 5 in the radius does not. The radius is compared by its size, so
    // -20.04 passes, and the other room's name is matched without regard to case.
    const struct {
        const char* what;
        std::vector<std::string> navigation;
        bool linked;
    } cases[] = {
        {"in the later room's text",
         {west, east + "Link: -100.0, 0.0, 20.0, \"west\", 100.0, 0.0, 20.0\n"},
         true},
        {"within the tolerance",
         {west, east + "Link: -100.04, 0.0, -20.04, \"WEST\", 100.0, 0.04, 20.0\n"},
         true},
        {"only in the earlier room's text", {west + toEast, east}, false},
        {"this room's circle is not there",
         {west, east + "Link: -90.0, 0.0, 20.0, \"West\", 100.0, 0.0, 20.0\n"},
         false},
        {"the other room's circle is not there",
         {west, east + "Link: -100.0, 0.0, 20.0, \"West\", 100.0, 0.0, 25.0\n"},
         false},
        {"the other room is not there",
         {west, east + "Link: -100.0, 0.0, 20.0, \"North\", 100.0, 0.0, 20.0\n"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the rooms loaded afresh, so the fixture is taken down and set up again
        // inside the test.
        TearDown();
        SetUp();
        ASSERT_EQ(Load(rooms, c.navigation), 1);
        Circle* westDoor = Nav("West").GetCircle(1);
        Circle* eastDoor = Nav("East").GetCircle(1);
        ASSERT_NE(westDoor, nullptr);
        ASSERT_NE(eastDoor, nullptr);
        // A doorway holds in both directions or not at all, so both ends are checked.
        EXPECT_EQ(westDoor->link, c.linked ? eastDoor : nullptr);
        EXPECT_EQ(eastDoor->link, c.linked ? westDoor : nullptr);
        EXPECT_EQ(Nav("West").GetCircle(0)->link, nullptr);
    }
}

// A circle has room for a single partner, and the two ends point at each other. Whenever one end
// is linked anew, removed or deleted, the other must lose its pointer, or it would lead to the
// wrong circle or to freed memory.
TEST_F(Navigation, ACircleThatGoesTakesItsPartnersLinkWithIt) {
    const std::string rooms = Rooms(RoomEntry(1, "West", -200.0f, 0.0f, 0.0f, 140.0f) +
                                    RoomEntry(2, "East", 0.0f, 0.0f, 200.0f, 140.0f) +
                                    RoomEntry(3, "North", -200.0f, 150.0f, 0.0f, 290.0f));
    const std::vector<std::string> navigation = {
        "West\nCircle: 0.0, 0.0, 90.0, 0\nCircle: 100.0, 0.0, 20.0, 0\n",
        "East\nCircle: 0.0, 0.0, 90.0, 0\nCircle: -100.0, 0.0, 20.0, 0\n"
        "Link: -100.0, 0.0, 20.0, \"West\", 100.0, 0.0, 20.0\n",
        "North\nCircle: 100.0, 0.0, 20.0, 0\nLink: 100.0, 0.0, 20.0, \"West\", 100.0, 0.0, 20.0\n",
    };
    // East links to West's door first, and then North links to the same door and takes it over.
    ASSERT_EQ(Load(rooms, navigation), 1);
    Circle* westDoor = Nav("West").GetCircle(1);
    Circle* eastDoor = Nav("East").GetCircle(1);
    EXPECT_EQ(eastDoor->link, nullptr) << "a circle linked anew leaves its old partner unlinked";
    EXPECT_EQ(westDoor->link, Nav("North").GetCircle(0));

    ASSERT_EQ(Nav("North").RemoveCircle(0), 1);
    EXPECT_EQ(westDoor->link, nullptr) << "a removed circle unlinks its partner";
    EXPECT_EQ(Nav("North").GetCircleCount(), 0);
    // The room has no circle left, so the same index is refused.
    EXPECT_EQ(Nav("North").RemoveCircle(0), 0);

    // the doorway again, then the west room's navigation read anew: the east room must not keep it
    std::string east = navigation[1];
    ASSERT_EQ(Nav("East").TestmodeLoad(east.data()), 1);
    // The reading replaced East's circles, so the pointer has to be fetched again. West was not
    // read, and its circle is still the same one.
    eastDoor = Nav("East").GetCircle(1);
    ASSERT_EQ(eastDoor->link, westDoor);
    // West's text has no Link line, so nothing joins the doorway again after its circles are
    // replaced. From here on westDoor points at a deleted circle and must not be used.
    std::string west = navigation[0];
    ASSERT_EQ(Nav("West").TestmodeLoad(west.data()), 1);
    EXPECT_EQ(eastDoor->link, nullptr) << "circles deleted by a new reading unlink their partners";
    EXPECT_EQ(Nav("East").FindAdjacentRoom(FindHotelRoomInfo("West")), nullptr);
}

// The radii tell which text was taken: 2 and 20 are the right ones, 3 is a second text that must
// be ignored and 9 stands in a damaged one. "Room 2" is also the beginning of "Room 20", so a
// comparison that stops at the shorter name would give Room 2 the wrong text.
TEST_F(Navigation, TheFirstTextOfTheRoomInGroupOrderIsTaken) {
    const struct {
        const char* what;
        std::vector<std::string> navigation;
        float room2;   // the radius room "Room 2" ends with, 0 for no circles
        float room20;  // and "Room 20"
    } cases[] = {
        {"each room its own text",
         {"Room 20\nCircle: 0.0, 0.0, 20.0, 0\n", "Room 2\nCircle: 0.0, 0.0, 2.0, 0\n"},
         2.0f,
         20.0f},
        {"the first of two texts",
         {"Room 2\nCircle: 0.0, 0.0, 2.0, 0\n", "Room 2\nCircle: 0.0, 0.0, 3.0, 0\n"},
         2.0f,
         0.0f},
        {"a damaged text and a good one",
         {"Room 2\nCircle: 0.0, 0.0, 9.0, 0\nCircle: x\n", "Room 2\nCircle: 0.0, 0.0, 2.0, 0\n"},
         2.0f,
         0.0f},
        {"a damaged text only",
         {"Room 2\nCircle: 0.0, 0.0, 9.0, 0\nGraph Node: 0.0, 0.0, -1\nBranch: x\n"},
         0.0f,
         0.0f},
        {"no texts", {}, 0.0f, 0.0f},
    };
    const std::string rooms = Rooms(RoomEntry(1, "Room 2", -200.0f, 0.0f, 0.0f, 140.0f) +
                                    RoomEntry(2, "Room 20", 0.0f, 0.0f, 200.0f, 140.0f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_EQ(Load(rooms, c.navigation), 1);
        for (const auto& [name, radius] : {std::pair{"Room 2", c.room2}, std::pair{"Room 20", c.room20}}) {
            SCOPED_TRACE(name);
            const PathfindingSystem& nav = Nav(name);
            // One circle also means that a damaged text's circle of radius 9, read before the bad
            // line, was dropped before the next text was tried.
            ASSERT_EQ(nav.GetCircleCount(), radius > 0.0f ? 1 : 0);
            if (radius > 0.0f) {
                EXPECT_FLOAT_EQ(nav.GetCircle(0)->radius, radius);
            }
            EXPECT_EQ(nav.graph->count, 0) << "a damaged text leaves no waypoints behind";
        }
    }
}

// The nearest circle is the one with the nearest rim, and the point moves straight towards its
// centre. From (100, 0) both rims are 50 away and the first circle wins; from (101, 0) they are 51
// and 49, so the second does. (60, 80) is 100 from the first centre and shrinks by half to (30,
// 40). A point inside or on a rim stays.
TEST_F(Navigation, PointsOutsideEveryCircleMoveOntoTheNearestRim) {
    LoadHall();
    PathfindingSystem& nav = Nav("Hall");
    float x = 10.0f, y = 10.0f;
    // With no rim to move to, the result is 0.
    EXPECT_EQ(nav.SetValidPosition(&x, &y), 0) << "a room without circles";
    std::string text = "Hall\nCircle: 0.0, 0.0, 50.0, 0\nCircle: 200.0, 0.0, 50.0, 0\n";
    ASSERT_EQ(nav.TestmodeLoad(text.data()), 1);
    const struct {
        const char* what;
        float x, y;
        float validX, validY;
    } cases[] = {
        {"inside", 10.0f, 10.0f, 10.0f, 10.0f},
        {"on the rim", 50.0f, 0.0f, 50.0f, 0.0f},
        {"between two, equally far", 100.0f, 0.0f, 50.0f, 0.0f},
        {"nearer the second", 101.0f, 0.0f, 150.0f, 0.0f},
        {"left of the first", -100.0f, 0.0f, -50.0f, 0.0f},
        {"above the second", 200.0f, 90.0f, 200.0f, 50.0f},
        {"on a diagonal", 60.0f, 80.0f, 30.0f, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x = c.x;
        y = c.y;
        EXPECT_EQ(nav.SetValidPosition(&x, &y), 1);
        EXPECT_FLOAT_EQ(x, c.validX);
        EXPECT_FLOAT_EQ(y, c.validY);
    }
}

// every point of the line tested in turn, as the walk along it sums its steps
bool EveryPointInside(const PathfindingSystem& nav, float px, float py, float qx, float qy) {
    // The slow but plain answer that LineOfSight is compared with: points along the line are
    // tested one by one against all circles. Two neighbouring points may lie in different circles,
    // which is how a line passes from one to another where they overlap.
    const float dx = qx - px;
    const float dy = qy - py;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A line of almost no length has no direction and counts as not in sight.
    if (len < 0.0001f) {
        return false;
    }
    const float ux = dx / len;
    const float uy = dy / len;
    // t is summed, not computed as a multiple of 0.2, because the rounding errors pile up
    // differently and a point near a rim could then fall on the other side. The ends are left out
    // by 0.1 each, so a line shorter than 0.2 has no point to test and counts as clear.
    for (float t = 0.1f; t < len - 0.1f; t += 0.2f) {
        const float x = px + t * ux;
        const float y = py + t * uy;
        bool inside = false;
        for (int i = 0; i < nav.GetCircleCount() && !inside; ++i) {
            const Circle* c = nav.GetCircle(i);
            inside = (x - c->x) * (x - c->x) + (y - c->y) * (y - c->y) <= c->radius * c->radius;
        }
        if (!inside) {
            return false;
        }
    }
    return true;
}

// LineOfSight may pass over stretches without testing them, yet it must answer exactly as the
// point-by-point test does. Random layouts of one to eight circles are compared on 40 lines each,
// 12000 lines in all.
TEST_F(Navigation, TheLineOfSightAnswersAsTestingEveryPointWould) {
    LoadHall();
    PathfindingSystem& nav = Nav("Hall");
    // The constant seed makes the generator give the same numbers on every run.
    std::mt19937 rng(2026);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int seen = 0, blocked = 0;
    for (int layout = 0; layout < 300; ++layout) {
        nav.ClearNavigation();
        const int circles = 1 + int(rng() % 8);
        for (int i = 0; i < circles; ++i) {
            // Every tenth layout has circles far larger than the area the lines are drawn in, so
            // that long stretches lie inside a single circle.
            const float r = layout % 10 == 0 ? uniform(1000.0f, 3000.0f) : uniform(5.0f, 200.0f);
            ASSERT_NE(nav.AddCircle(uniform(-300.0f, 300.0f), uniform(-300.0f, 300.0f), r), nullptr);
        }
        for (int line = 0; line < 40; ++line) {
            float px, py, qx, qy;
            const Circle* c = nav.GetCircle(int(rng() % unsigned(circles)));
            // Even lines run anywhere. Odd ones are laid along a rim, where a tiny error in a
            // skipped stretch would change the answer.
            if (line % 2 == 0) {
                px = uniform(-500.0f, 500.0f);
                py = uniform(-500.0f, 500.0f);
                qx = uniform(-500.0f, 500.0f);
                qy = uniform(-500.0f, 500.0f);
            } else {
                // along a chord that grazes the circle's rim, or just misses or cuts it
                const float angle = uniform(0.0f, 6.2831853f);
                // line % 3 sets how far the line may stray from the rim: 0 puts it on the tangent,
                // 1 allows 0.2 percent of the radius either way, and 2 allows 0.4. For a radius of
                // 100 that is at most 0.4 units in or out.
                const float offset = c->radius * (1.0f + uniform(-0.002f, 0.002f) * float(line % 3));
                const float nx = std::cos(angle), ny = std::sin(angle);
                const float a = uniform(0.0f, 1.2f) * c->radius, b = uniform(0.0f, 1.2f) * c->radius;
                // (nx, ny) points from the centre to the touching point, and (ny, -nx) runs along
                // the tangent. The ends lie a and b away on opposite sides, up to 1.2 radii each.
                px = c->x + nx * offset + ny * a;
                py = c->y + ny * offset - nx * a;
                qx = c->x + nx * offset - ny * b;
                qy = c->y + ny * offset + nx * b;
            }
            float length = -1.0f;
            const bool expected = EveryPointInside(nav, px, py, qx, qy);
            ASSERT_EQ(LineOfSight(nav, px, py, qx, qy, &length), expected)
                << "layout " << layout << ", line (" << px << ", " << py << ") to (" << qx << ", " << qy
                << ")";
            // The length is compared just for lines in sight.
            if (expected) {
                EXPECT_FLOAT_EQ(length, std::hypot(qx - px, qy - py));
            }
            seen += expected;
            blocked += !expected;
        }
    }
    // A generator that gave nearly all clear or nearly all blocked lines would prove little, so
    // each kind must occur more than 1000 times.
    EXPECT_GT(seen, 1000) << "enough lines in sight to show the stretches passed over";
    EXPECT_GT(blocked, 1000);

    // a line longer than the table of offsets
    nav.ClearNavigation();
    nav.AddCircle(0.0f, 0.0f, 4000.0f);
    nav.AddCircle(0.0f, 3990.0f, 5.0f);
    float length;
    // 7000 units at 0.2 a step make some 35000 points, all within the large circle.
    EXPECT_TRUE(LineOfSight(nav, -3500.0f, 0.0f, 3500.0f, 0.0f, &length));
    EXPECT_EQ(LineOfSight(nav, -3000.0f, 3000.0f, 3000.0f, 3995.0f, &length),
              EveryPointInside(nav, -3000.0f, 3000.0f, 3000.0f, 3995.0f));
    // The circle ends at x 4000 and the line at 4500, so the way out comes 7500 units along it.
    EXPECT_FALSE(LineOfSight(nav, -3500.0f, 0.0f, 4500.0f, 0.0f, &length))
        << "leaving the circle past the table";

    // a circle reaching far beyond the line, and a line too long for its points to be stepped
    nav.ClearNavigation();
    // The circle is vastly larger than the line, so the distance to its rim must not be turned
    // into a number of steps without a limit.
    nav.AddCircle(0.0f, 0.0f, 6.2e14f);
    EXPECT_TRUE(LineOfSight(nav, 0.0f, 0.0f, 100.0f, 0.0f, &length));
    EXPECT_FLOAT_EQ(length, 100.0f);
    nav.ClearNavigation();
    nav.AddCircle(0.0f, 0.0f, 5.0e6f);
    nav.AddCircle(1.0e7f, 0.0f, 5.0e6f);
    // The two circles cover the line from end to end, so it is the length that makes the answer
    // false. From 4194304 on, floats lie 0.5 apart and adding 0.2 changes nothing, so the summed
    // steps would stand still there. EveryPointInside would not return for this line and is not
    // asked.
    EXPECT_FALSE(LineOfSight(nav, 0.0f, 0.0f, 1.0e7f, 0.0f, &length));
}

// An L of three circles with a waypoint in each, a pocket of its own in the east, and the hall's centre
// at x 0 (the room runs from -200 to 200).
class WalkInARoom : public Navigation {
protected:
    void SetUp() override {
        Navigation::SetUp();
        LoadHall();
        // Nodes 0, 1 and 2 are joined in a row round the corner. The fourth circle is 100 from the
        // second one's centre while their radii add up to 75, and its node has no branch, so
        // neither sight nor waypoints lead there.
        std::string text =
            "Hall\n"
            "Circle: 0.0, 0.0, 60.0, 0\nCircle: 100.0, 0.0, 60.0, 0\nCircle: 100.0, 100.0, 60.0, 0\n"
            "Circle: 180.0, -60.0, 15.0, 0\n"
            "Graph Node: 0.0, 0.0, -1\nGraph Node: 100.0, 0.0, -1\nGraph Node: 100.0, 100.0, -1\n"
            "Graph Node: 180.0, -60.0, -1\n"
            "Branch: 0, 1, 100.0\nBranch: 1, 2, 120.0\n";
        ASSERT_EQ(Nav("Hall").TestmodeLoad(text.data()), 1);
    }
};

// A goal in plain view gives one waypoint, the goal itself, even when the line runs over nodes 0
// and 1 as it does to (140, 0). Round the corner, the start and (100, 130) both see node 1 at
// (100, 0), so the path is that node and then the goal. The goal at (100, 300) is first moved to
// the rim at 100 + 60.
TEST_F(WalkInARoom, WalksRunOverTheWaypointsToTheGoal) {
    const struct {
        const char* what;
        Vector start;
        float goalX, goalY;
        float heading;
        std::vector<Vector> waypoints;
    } cases[] = {
        {"in plain view", Vector(-30.0f, 0.0f, 0.0f), 30.0f, 10.0f, 45.0f, {Vector(30.0f, 10.0f, 0.0f)}},
        {"in plain view past a waypoint",
         Vector(-30.0f, 0.0f, 0.0f),
         140.0f,
         0.0f,
         45.0f,
         {Vector(140.0f, 0.0f, 0.0f)}},
        {"round the corner",
         Vector(-30.0f, 0.0f, 0.0f),
         100.0f,
         130.0f,
         90.0f,
         {Vector(100.0f, 0.0f, 0.0f), Vector(100.0f, 130.0f, 0.0f)}},
        {"a goal outside the circles ends on the rim",
         Vector(-30.0f, 0.0f, 0.0f),
         100.0f,
         300.0f,
         -1.0f,
         {Vector(100.0f, 0.0f, 0.0f), Vector(100.0f, 160.0f, 0.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWalker walker(c.start);
        // A waypoint left from an earlier walk, which the search has to discard before it writes
        // its own.
        walker.path.Append(Vector(1.0f, 2.0f, 3.0f));
        ASSERT_EQ(Nav("Hall").FindPath(walker.walker, FindHotelRoomInfo("Hall"), c.goalX, c.goalY, c.heading),
                  1);
        ExpectWaypoints(walker, c.waypoints);
        EXPECT_FLOAT_EQ(walker.heading, c.heading);
        // The start and the goal are joined to a copy of the graph, so the room's own waypoints
        // stay unchanged between searches.
        EXPECT_EQ(Nav("Hall").searchGraph, nullptr) << "the working copy goes after the search";
    }
}

// The goal lies inside a circle, so it is not moved, but nothing connects it to the start. The old
// waypoint must be gone and the heading of 90 must not be taken over, and the working copy has to
// be released on this way out too.
TEST_F(WalkInARoom, AGoalThatCannotBeReachedFailsTheSearch) {
    TestWalker walker(Vector(-30.0f, 0.0f, 0.0f));
    walker.path.Append(Vector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Nav("Hall").FindPath(walker.walker, FindHotelRoomInfo("Hall"), 180.0f, -60.0f, 90.0f), 0);
    EXPECT_TRUE(walker.Waypoints().empty()) << "the walker stays where it is";
    EXPECT_FLOAT_EQ(walker.heading, -1.0f);
    EXPECT_EQ(Nav("Hall").searchGraph, nullptr);
}

// This form takes a world point instead of a room and room coordinates. The hall is centred on x
// 0, so x is the same in both.
TEST_F(WalkInARoom, AWorldTargetMustLieOnThisRoomsFloor) {
    TestWalker walker(Vector(-30.0f, 0.0f, 0.0f));
    PathfindingSystem& nav = Nav("Hall");
    EXPECT_EQ(nav.FindPath(walker.walker, Vector(30.0f, 10.0f, 0.0f), 45.0f), 1);
    ASSERT_EQ(walker.Waypoints().size(), 1u);
    EXPECT_FLOAT_EQ(walker.Waypoints()[0].x, 30.0f);
    // Half a unit above the floor is already refused.
    EXPECT_EQ(nav.FindPath(walker.walker, Vector(30.0f, 10.0f, 0.5f), 45.0f), 0) << "above the floor";
    EXPECT_EQ(nav.FindPath(walker.walker, Vector(300.0f, 10.0f, 0.0f), 45.0f), 0) << "in no room";
    // A system with no circles at all has no valid position to offer, even when the room asked for
    // exists.
    PathfindingSystem bare;
    EXPECT_EQ(bare.FindPath(walker.walker, FindHotelRoomInfo("Hall"), 0.0f, 0.0f, 0.0f), 0) << "no circles";
}

// The largest graph a search can meet. The waypoints stand evenly on a ring of radius 500 inside
// one circle of 1000, so no line between two of the points is blocked.
TEST_F(Navigation, TheStartAndGoalMaySeeEveryWaypoint) {
    LoadHall();
    // 70 waypoints that the start and the goal both see: the search joins them with 142 edges
    std::string text = "Hall\nCircle: 0.0, 0.0, 1000.0, 0\n";
    char line[96];
    for (int i = 0; i < kMaxRoomWaypoints; ++i) {
        const float angle = 6.2831853f * float(i) / kMaxRoomWaypoints;
        std::snprintf(line, sizeof line, "Graph Node: %.3f, %.3f, -1\n", 500.0f * std::cos(angle),
                      500.0f * std::sin(angle));
        text += line;
    }
    PathfindingSystem& nav = Nav("Hall");
    ASSERT_EQ(nav.TestmodeLoad(text.data()), 1);
    ASSERT_EQ(nav.graph->count, kMaxRoomWaypoints);
    // The direct line alone would give the right path even if some edges could not be added.
    // Looking for "refused" in the reports is what shows that all of them found room.
    host::StartReportCapture();
    TestWalker walker(Vector(-10.0f, 0.0f, 0.0f));
    EXPECT_EQ(nav.FindPath(walker.walker, FindHotelRoomInfo("Hall"), 10.0f, 0.0f, 0.0f), 1);
    EXPECT_EQ(host::ReportCaptured().find("refused"), std::string::npos) << host::ReportCaptured();
    // The goal is 20 units ahead in plain view, so none of the ring's waypoints is used.
    ASSERT_EQ(walker.Waypoints().size(), 1u);
    EXPECT_FLOAT_EQ(walker.Waypoints()[0].x, 10.0f);
}

// A row of 25 rooms joined by doorways, an elevator in the 23rd, no waypoints, and with island set a
// room upstairs that no doorway reaches.
class LongCorridor : public Navigation {
protected:
    // Two digits give all the names the same length, so that none is the beginning of another.
    static std::string Name(int i) {
        char name[16];
        std::snprintf(name, sizeof name, "Cell %02d", i);
        return name;
    }
    void SetUp() override {
        Navigation::SetUp();
        Build(false);
    }
    // Cell i covers x from 100 * i to 100 * i + 100, with a door circle at each end of it. The
    // Link stands in the later cell's text and names the cell before it, since that one's circles
    // have been read by then.
    void Build(bool island) {
        std::string entries;
        std::vector<std::string> navigation;
        for (int i = 0; i < kCells; ++i) {
            entries += RoomEntry(i + 1, Name(i), 100.0f * i, 0.0f, 100.0f * i + 100.0f, 140.0f);
            std::string text = Name(i) + "\nCircle: -50.0, 0.0, 20.0, 0\nCircle: 50.0, 0.0, 20.0, 0\n";
            // The trailing 1 makes this an elevator. It is the third circle, so the two door
            // circles keep their indices.
            if (i == kElevatorCell) {
                text += "Circle: 0.0, 0.0, 20.0, 1\n";
            }
            if (i > 0) {
                text += "Link: -50.0, 0.0, 20.0, \"" + Name(i - 1) + "\", 50.0, 0.0, 20.0\n";
            }
            navigation.push_back(text);
        }
        // The island has a circle but no Link, so it is a known room that no search over doorways
        // can enter.
        if (island) {
            entries += RoomEntry(99, "Island", 0.0f, 150.0f, 100.0f, 290.0f);
            navigation.push_back("Island\nCircle: 0.0, 0.0, 20.0, 0\n");
        }
        ASSERT_EQ(Load(Rooms(entries), navigation), 1);
    }
    HotelRoomInfo* Cell(int i) { return FindHotelRoomInfo(Name(i).c_str()); }
    static constexpr int kCells = 25;
    static constexpr int kElevatorCell = 22;
};

// FindAdjacentRoom names just the next room on the way, so walking from 0 to 24 begins with 1 and
// the search is repeated in each room. The searches run in both directions along the row.
TEST_F(LongCorridor, RoomSearchesReachEveryRoom) {
    const struct {
        int from, to, next;
    } cases[] = {{0, 24, 1}, {10, 24, 11}, {20, 3, 19}, {24, 0, 23}, {5, 6, 6}, {6, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.from) + " to " + Name(c.to));
        EXPECT_EQ(Cell(c.from)->navigation.FindAdjacentRoom(Cell(c.to)), Cell(c.next));
    }
    // The search has to pass 22 doorways to find it. The circle it returns belongs to the other
    // room, and its link to itself shows that it is an elevator.
    const Circle* elevator = Cell(0)->navigation.FindNearestElevator();
    ASSERT_NE(elevator, nullptr) << "the elevator 22 rooms away";
    EXPECT_EQ(elevator->owner, &Cell(kElevatorCell)->navigation);
    EXPECT_EQ(elevator->link, elevator);
}

TEST_F(LongCorridor, ARoomNoDoorwayReachesLeadsToTheElevator) {
    TearDown();
    // Calls the base's SetUp, since this class's own would build the row without the island.
    Navigation::SetUp();
    Build(true);
    HotelRoomInfo* island = FindHotelRoomInfo("Island");
    // When no doorway leads to the goal, the answer becomes the next room towards the nearest
    // elevator. In the elevator's own room it is that room itself, which tells the caller to ride.
    EXPECT_EQ(Cell(0)->navigation.FindAdjacentRoom(island), Cell(1)) << "towards the elevator";
    EXPECT_EQ(Cell(kElevatorCell)->navigation.FindAdjacentRoom(island), Cell(kElevatorCell))
        << "take it here";
    // From the island there is neither a doorway nor an elevator to use, so both searches give
    // null.
    EXPECT_EQ(island->navigation.FindAdjacentRoom(Cell(0)), nullptr) << "no doorway and no elevator";
    EXPECT_EQ(island->navigation.FindNearestElevator(), nullptr);
}

// The doorways exist, so the room search does find Cell 01 as the next room. The walk to the door
// fails because the corridor's texts contain no Graph Node line. As in a failed walk within a
// room, the old waypoint is dropped and the heading is not set.
TEST_F(LongCorridor, AWalkToADoorwayWithoutWaypointsFails) {
    TestWalker walker(Vector(50.0f, 0.0f, 0.0f));
    walker.path.Append(Vector(1.0f, 2.0f, 3.0f));
    host::StartReportCapture();
    EXPECT_EQ(Cell(0)->navigation.FindPath(walker.walker, Cell(24), 0.0f), nullptr)
        << "no waypoint stands in the doorway";
    // The capture must be empty, as a search that finds no way is an ordinary result and not
    // something to report.
    EXPECT_EQ(host::ReportCaptured(), "") << "a way that does not exist is no fault of the search";
    EXPECT_TRUE(walker.Waypoints().empty());
    EXPECT_FLOAT_EQ(walker.heading, -1.0f);
}

}  // namespace
