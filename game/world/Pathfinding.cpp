// game/world/Pathfinding.cpp: the navigation heap, a room's circles and waypoints, and the navigation
// texts they are read from.
#include "game/world/Pathfinding.h"

#include <cmath>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/base/TextReaders.h"
#include "game/world/PathfindingLocal.h"
#include "game/world/Rooms.h"
#include "platform/os/OS.h"

// Builds and tears down the navigation of rooms: the circles that make up the walkable floor, the
// links between them and a graph of waypoints, all kept in a heap of their own. InitAPI has to
// come before a room's Init, which fails without that heap; Init then tries the navigation texts
// until one loads for its room. Links may cross from room to room, so circles are unlinked before
// they are deleted. FreeAPI takes the shorter way and makes the listed rooms drop their pointers
// before the heap is disposed of.
memHeap PathfindingSystem::pathfindingHeap;
void* PathfindingSystem::pathfindingHeapMem = nullptr;
PriorityQueue<PathfindingSystem::PQNode>* PathfindingSystem::sSearchQueue = nullptr;

namespace {

using Circle = PathfindingSystem::Circle;
using Node = PathfindingSystem::Node;

constexpr float kMatchTolerance = 0.1f;  // how near a "Link:" line's circles must be to the room's
constexpr int kLinkNameSize = 256;

int ReadCommaFloat(char** cursor, float* value) {
    return MatchWord(",", cursor) && ReadFloat(cursor, value);
}

int ReadCommaInt(char** cursor, int* value) {
    return MatchWord(",", cursor) && ReadInt(cursor, value);
}

// a partner keeps no link to a circle that leaves it
void Unlink(Circle* c) {
    // A circle linked to itself has no partner to clear, and a partner that points elsewhere keeps
    // its link.
    if (c->link && c->link != c && c->link->link == c) {
        c->link->link = nullptr;
    }
    c->link = nullptr;
}

// Both old links are undone first, so no third circle goes on pointing at a or b: if a was linked
// to c, c ends with no link.
void LinkCircles(Circle* a, Circle* b) {
    Unlink(a);
    Unlink(b);
    a->link = b;
    b->link = a;
}

// the waypoints go, the graph's room for them stays
void ClearGraph(PathfindingSystem::NavGraph* graph) {
    for (int i = 0; i < graph->count; ++i) {
        // The edges go back to the pool while count still bounds the walk; with count zeroed first
        // they would be lost to the pool.
        while (PathfindingSystem::NavGraph::Edge* e = graph->vertices[i].edges) {
            graph->vertices[i].edges = e->next;
            graph->edgePool.Give(e);
        }
    }
    graph->count = 0;
}

// the first circle of the system at (x, y) with radius r, give or take the tolerance in all
Circle* MatchCircle(const PathfindingSystem& nav, float x, float y, float r) {
    for (int i = 0; i < nav.circleCount; ++i) {
        Circle* c = nav.circles[i];
        // The three differences share one tolerance: 0.04, 0.04 and 0.01 match, while 0.04 three
        // times makes 0.12 and does not.
        if (std::fabs(x - c->x) + std::fabs(y - c->y) + std::fabs(r - c->radius) < kMatchTolerance) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

// While the scope lives, theHeap is the navigation heap; the destructor puts back whichever heap
// was current, so scopes may nest. What is made inside such a scope is also deleted inside one.
NavigationHeapScope::NavigationHeapScope() : saved_(theHeap) {
    theHeap = &PathfindingSystem::pathfindingHeap;
}

NavigationHeapScope::~NavigationHeapScope() {
    theHeap = saved_;
}

int PathfindingSystem::InitAPI() {
    // A second call starts afresh, which also drops the navigation of the listed rooms.
    if (pathfindingHeapMem) {
        FreeAPI();
    }
    void* block = nullptr;
    if (!AllocateMemory(&block, kPathfindingHeapSize)) {
        OSReport("Pathfinding: no memory for the navigation heap (%d bytes)\n", kPathfindingHeapSize);
        return 0;
    }
    uint8_t* start = static_cast<uint8_t*>(block);
    if (!InitMemoryHeap(&pathfindingHeap, start, start + kPathfindingHeapSize, kPathfindingHeapChunks, 32, 0,
                        1)) {
        OSReport("Pathfinding: the navigation heap cannot be made\n");
        // The block is not yet recorded in pathfindingHeapMem, so FreeAPI would not find it and it
        // is given back here.
        FreeManagedMemory(block, 0);
        return 0;
    }
    pathfindingHeapMem = block;
    {
        NavigationHeapScope inHeap;
        sSearchQueue = new PriorityQueue<PQNode>;
        // A queue that cannot get its storage is deleted, so that the null test below covers both
        // ways of failing.
        if (sSearchQueue && !sSearchQueue->Init(kPathSearchQueueSize, "Path search queue")) {
            delete sSearchQueue;
            sSearchQueue = nullptr;
        }
    }
    if (!sSearchQueue) {
        OSReport("Pathfinding: no memory for the search queue\n");
        FreeAPI();
        return 0;
    }
    return 1;
}

int PathfindingSystem::FreeAPI() {
    // the rooms stay, their navigation goes with the heap
    for (HotelRoomInfo& room : hotelRoomList) {
        // Only pointers are dropped, as the circles and graphs vanish with the heap. This must
        // precede the disposal, or the rooms would be left pointing into freed memory.
        room.navigation.Forget();
    }
    if (sSearchQueue) {
        NavigationHeapScope inHeap;
        // The queue lives in the navigation heap, so it is deleted before that heap is disposed
        // of.
        delete sSearchQueue;
        sSearchQueue = nullptr;
    }
    DisposeMemoryHeap(&pathfindingHeap);
    if (pathfindingHeapMem) {
        FreeManagedMemory(pathfindingHeapMem, 0);
        pathfindingHeapMem = nullptr;
    }
    return 1;
}

int PathfindingSystem::Init(HotelRoomInfo* owner) {
    // What an earlier Init made is given back first, so a room can be initialised again.
    Release();
    room = owner;
    {
        NavigationHeapScope inHeap;
        // Before InitAPI has run there is no table; both pointers then stay null and the test
        // below reports the failure.
        if (pathfindingHeap.table) {
            circles = static_cast<Circle**>(GameAllocate(kMaxRoomCircles * sizeof(Circle*)));
            graph = new NavGraph;
        }
        if (circles) {
            std::memset(circles, 0, kMaxRoomCircles * sizeof(Circle*));
        }
        if (graph && !graph->Init(kMaxRoomWaypoints, kMaxRoomEdges, "Room graph")) {
            delete graph;
            graph = nullptr;
        }
    }
    if (!circles || !graph) {
        OSReport("Pathfinding: no room in the navigation heap for a room's navigation\n");
        Release();
        return 0;
    }
    // Without an owner the navigation is ready but empty, and no text is looked for.
    if (!room) {
        return 1;
    }
    const int members = NumResourcesInGroup(kNavigationGroup);
    int loaded = 0;
    for (int m = 0; m < members && !loaded; ++m) {
        char* text = nullptr;
        // The group sits above the low 16 bits and the member within them: group 3, member 2 would
        // be 196610.
        if (LoadSetupFile(unsigned((kNavigationGroup << 16) + m), nullptr, &text)) {
            loaded = TestmodeLoad(text);
            FreeManagedMemory(text, 0);
        }
    }
    if (!loaded) {
        // what a malformed text left behind goes too: the room has no navigation
        ClearNavigation();
    }
    // A room that no text fits still counts as initialised; with no circles, its path searches
    // simply fail.
    return 1;
}

void PathfindingSystem::ClearNavigation() {
    if (circles) {
        NavigationHeapScope inHeap;
        for (int i = 0; i < circleCount; ++i) {
            // This also clears the partner's link, which may belong to another room and would
            // otherwise point at a deleted circle.
            Unlink(circles[i]);
            delete circles[i];
            circles[i] = nullptr;
        }
    }
    circleCount = 0;
    if (graph) {
        ClearGraph(graph);
    }
}

void PathfindingSystem::Release() {
    // The circles are deleted through the array, so they go before the array itself.
    ClearNavigation();
    if (circles || graph) {
        NavigationHeapScope inHeap;
        GameFree(circles);
        delete graph;
    }
    circles = nullptr;
    graph = nullptr;
}

// Frees nothing, so it suits only a heap that is about to be disposed of as a whole; room is kept.
void PathfindingSystem::Forget() {
    circles = nullptr;
    circleCount = 0;
    graph = nullptr;
    searchGraph = nullptr;
}

// Reads the sections in a fixed order: circles, links, waypoints, branches. Waypoints name circles
// by index and branches name waypoints by index, so what they refer to must already be there. The
// old navigation is cleared even when the text turns out to be for another room, and a failure
// midway leaves what was read so far, which Init clears.
int PathfindingSystem::TestmodeLoad(char* text) {
    ClearNavigation();
    if (!room || !circles || !graph) {
        return 0;
    }
    char* cursor = text;
    // the whole name: a room "Room 2" does not take the text of "Room 20"
    if (!MatchWord(room->name, &cursor) || (*cursor && !IsBlank(static_cast<unsigned char>(*cursor)))) {
        return 0;
    }
    while (MatchWord("Circle:", &cursor)) {
        float x, y, radius;
        int flag;
        if (!ReadFloat(&cursor, &x) || !ReadCommaFloat(&cursor, &y) || !ReadCommaFloat(&cursor, &radius) ||
            !ReadCommaInt(&cursor, &flag)) {
            return 0;
        }
        Circle* c = AddCircle(x, y, radius);
        if (!c) {
            return 0;
        }
        if (flag) {
            // A circle linked to itself is how the room search recognises an elevator.
            c->link = c;
        }
    }
    while (MatchWord("Link:", &cursor)) {
        float x, y, radius, x2, y2, r2;
        char name[kLinkNameSize];
        if (!ReadFloat(&cursor, &x) || !ReadCommaFloat(&cursor, &y) || !ReadCommaFloat(&cursor, &radius) ||
            !MatchWord(",", &cursor) || !ReadQuotedString(name, kLinkNameSize, &cursor) ||
            !ReadCommaFloat(&cursor, &x2) || !ReadCommaFloat(&cursor, &y2) || !ReadCommaFloat(&cursor, &r2)) {
            return 0;
        }
        // a doorway whose circles are not both there yet is ignored
        Circle* mine = MatchCircle(*this, x, y, std::fabs(radius));
        HotelRoomInfo* other = FindHotelRoomInfo(name);
        Circle* theirs = other ? MatchCircle(other->navigation, x2, y2, r2) : nullptr;
        if (mine && theirs) {
            // The link is set on both sides, so a line in the text of the room loaded later is
            // enough to join the two.
            LinkCircles(mine, theirs);
        }
    }
    while (MatchWord("Graph Node:", &cursor)) {
        float x, y;
        int circle;
        // An index of -1 is allowed and means that the waypoint stands in no circle, so it leads
        // into no other room.
        if (!ReadFloat(&cursor, &x) || !ReadCommaFloat(&cursor, &y) || !ReadCommaInt(&cursor, &circle) ||
            circle < -1 || circle >= circleCount) {
            return 0;
        }
        // The 0 and the last -1 are the search's cost and parent, which each search resets in its
        // own copy of the graph.
        if (graph->AddVertex(Node{x, y, 0.0f, int16_t(circle), -1}) < 0) {
            return 0;
        }
    }
    while (MatchWord("Branch:", &cursor)) {
        int a, b;
        float cost;
        if (!ReadInt(&cursor, &a) || !ReadCommaInt(&cursor, &b) || !ReadCommaFloat(&cursor, &cost) || a < 0 ||
            a >= graph->count || b < 0 || b >= graph->count) {
            return 0;
        }
        // A branch takes two edges, one each way; checking for both beforehand keeps it from being
        // added in one direction only.
        if (graph->edgePool.freeCount < 2) {
            OSReport("Pathfinding: room '%s' has %d graph edges, branch refused\n", room->name,
                     kMaxRoomEdges);
            return 0;
        }
        graph->AddEdge(a, b, cost);
        graph->AddEdge(b, a, cost);
    }
    return 1;
}

PathfindingSystem::Circle* PathfindingSystem::AddCircle(float x, float y, float radius) {
    if (!circles) {
        return nullptr;
    }
    // The array was allocated with exactly this many slots, so the test guards its end.
    if (circleCount >= kMaxRoomCircles) {
        OSReport("Pathfinding: a room has %d circles, addition refused\n", kMaxRoomCircles);
        return nullptr;
    }
    Circle* c;
    {
        NavigationHeapScope inHeap;
        c = new Circle;
    }
    if (!c) {
        OSReport("Pathfinding: the navigation heap is full, circle refused\n");
        return nullptr;
    }
    c->x = x;
    c->y = y;
    c->radius = std::fabs(radius);
    c->link = nullptr;
    c->owner = this;
    circles[circleCount++] = c;
    return c;
}

int PathfindingSystem::RemoveCircle(int i) {
    if (i < 0 || i >= circleCount) {
        return 0;
    }
    // Unlinking needs the circle's own link, so it comes before the deletion.
    Unlink(circles[i]);
    {
        NavigationHeapScope inHeap;
        delete circles[i];
    }
    // Closes the gap and keeps the order: removing index 1 of 4 moves two pointers down.
    std::memmove(circles + i, circles + i + 1, size_t(circleCount - i - 1) * sizeof(Circle*));
    circles[--circleCount] = nullptr;
    return 1;
}

int PathfindingSystem::SetValidPosition(float* x, float* y) const {
    if (circleCount == 0) {
        return 0;
    }
    const Circle* nearest = nullptr;
    float nearestGap = 0.0f;
    float nearestDistance = 0.0f;
    for (int i = 0; i < circleCount; ++i) {
        const Circle* c = circles[i];
        const float dx = *x - c->x;
        const float dy = *y - c->y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Nearness is measured to the rim, not the centre: a circle of radius 9 whose centre is 10
        // away has a gap of 1 and beats one of radius 1 at 5 away, whose gap is 4.
        const float gap = distance - c->radius;
        // Being inside a single circle is enough, and the point is then left as it is.
        if (gap <= 0.0f) {
            return 1;
        }
        if (!nearest || gap < nearestGap) {
            nearest = c;
            nearestGap = gap;
            // Kept for the pull onto the rim below: a point at (6, 8) and a circle of radius 2 at
            // the origin give a distance of 10 and the result (1.2, 1.6). It cannot be 0 there, as
            // a positive gap means the distance exceeds the radius.
            nearestDistance = distance;
        }
    }
    *x = nearest->x + (*x - nearest->x) * nearest->radius / nearestDistance;
    *y = nearest->y + (*y - nearest->y) * nearest->radius / nearestDistance;
    return 1;
}
