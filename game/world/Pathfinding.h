// game/world/Pathfinding.h: the navigation of each hotel room: walkable circles, doorway and elevator
// links between rooms, a small waypoint graph, and the searches that plan a walk inside a room or
// towards another room. All navigation data lives in the navigation heap.
#pragma once
#include <cstdint>

#include "engine/memory/Heap.h"
#include "game/base/Containers.h"
#include "game/base/GameAlloc.h"
#include "game/base/Vector.h"

class HotelRoomInfo;

constexpr int kMaxRoomCircles = 100;
constexpr int kMaxRoomWaypoints = 70;
constexpr int kMaxRoomEdges = 600;  // each "Branch:" line takes two
constexpr int kPathSearchQueueSize = 1000;
// the navigation heap: its budget was sized for 4-byte pointers
constexpr int kPathfindingHeapSize = 400000 * kHostPointerScale;
constexpr int kPathfindingHeapChunks = 550;
constexpr int kNavigationGroup = 20;  // resource group of the navigation texts, one member a room

class PathfindingSystem {
public:
    // One walkable circle, relative to the room centre.
    struct Circle : GameHeapObject {
        float x, y;
        float radius;  // stored as an absolute value
        Circle* link;  // the doorway circle of the neighbouring room, itself for an elevator circle, or null
        PathfindingSystem* owner;
    };

    // One waypoint; the graph keeps its edge list beside it.
    struct Node {
        float x, y;           // room-relative
        float cost;           // the settled cost of the walk from the start during a search
        int16_t circleIndex;  // the doorway or elevator circle the waypoint stands in, -1 otherwise
        int16_t parent;       // the node the search reached it from; -1 while unreached
    };

    using NavGraph = Graph<Node, float>;

    // One entry of the search queue.
    struct PQNode {
        float priority;
        int from;  // the node the edge leaves
        NavGraph::Edge* edge;
    };

    // What a search writes its walk into: a character's position, path and path final heading.
    struct Walker {
        Vector position;      // world position the walk starts from
        Queue<Vector>* path;  // emptied (its nodes back to their pool) and refilled with the waypoints
        float* finalHeading;  // the heading to take at the end; -1.0 for none
    };

    HotelRoomInfo* room = nullptr;  // null until initialised
    Circle** circles = nullptr;     // kMaxRoomCircles slots in the navigation heap
    int circleCount = 0;
    NavGraph* graph = nullptr;        // the room's waypoint graph, in the navigation heap
    NavGraph* searchGraph = nullptr;  // the working copy of a search, only while it runs

    // The navigation heap over its block, and the queue that every search shares, made in it.
    static memHeap pathfindingHeap;
    static void* pathfindingHeapMem;
    static PriorityQueue<PQNode>* sSearchQueue;

    PathfindingSystem() = default;
    PathfindingSystem(const PathfindingSystem&) = delete;
    PathfindingSystem& operator=(const PathfindingSystem&) = delete;
    // Frees nothing: the rooms outlive the navigation heap, which takes everything with it.
    ~PathfindingSystem() = default;

    // Takes the heap's block from the current heap, makes the navigation heap over it and the search
    // queue in it. 1; 0 (reported) when either cannot be had. A heap made before is freed first.
    static int InitAPI();
    // Every room forgets its navigation, then the queue, the heap and its block go. 1.
    static int FreeAPI();

    // An empty circle array and graph for the room (whatever the system held before goes back to the
    // navigation heap first); then, with a room, the members of group 20 are tried in order until one
    // loads. 1; 0 (reported) when the navigation heap cannot hold the array or the graph. A room for
    // which no text loads has no circles and no waypoints.
    int Init(HotelRoomInfo* room);
    // Replaces the room's circles and waypoints from one navigation text. 1; 0 when the text is not
    // this room's or a line is malformed or goes past a limit (what was read before that line stays).
    int TestmodeLoad(char* text);
    // Gives back the circles (unlinking their partners), the array and the graph; the system is empty.
    void Release();
    // Drops every pointer without freeing: the navigation heap has gone.
    void Forget();
    // Deletes the circles (unlinking their partners) and the waypoints; the array and graph stay.
    void ClearNavigation();

    int GetCircleCount() const { return circleCount; }
    Circle* GetCircle(int i) const { return i >= 0 && i < circleCount ? circles[i] : nullptr; }
    // A new unlinked circle appended; null (reported) when the room has 100 or the heap is full.
    Circle* AddCircle(float x, float y, float radius);
    // Unlinks its partner, deletes the circle and closes the gap. 1; 0 for an index out of range.
    int RemoveCircle(int i);

    // Moves room-relative (x, y) onto the rim of the nearest circle when it lies outside them all.
    // 0 when the room has no circles, else 1.
    int SetValidPosition(float* x, float* y) const;

    // A walk inside room to room-relative (x, y), which is first made walkable. 1 with the walker's
    // path from the first waypoint after the start to the goal and its final heading set; 0 when this
    // system has no circles or room, room is not its room, or the goal cannot be reached (the path is
    // then left empty).
    int FindPath(const Walker& walker, HotelRoomInfo* room, float x, float y, float heading);
    // The same to a world point: the room holding it must be this system's room, else 0.
    int FindPath(const Walker& walker, const Vector& target, float heading);
    // A walk to the doorway waypoint of the next room on the way to target, or to this room's elevator
    // waypoint when the way goes on by elevator from here (the result is then this room). The next
    // room; null when there is none or the waypoint cannot be reached (the path is then left empty).
    // The path's final heading becomes -1.0.
    HotelRoomInfo* FindPath(const Walker& walker, HotelRoomInfo* target, float unused);

    // The next room on the way to target through doorways, or the way to the nearest elevator met when
    // target cannot be reached by doorways (this room when the elevator is here). Null when this room
    // has no circles or neither exists.
    HotelRoomInfo* FindAdjacentRoom(HotelRoomInfo* target) const;
    // The first elevator circle met walking out from this room through doorways, or null.
    Circle* FindNearestElevator() const;

private:
    int Search(const Walker& walker, bool toGoal, float goalX, float goalY, const PathfindingSystem* next,
               float heading);
    HotelRoomInfo* VisitRooms(const HotelRoomInfo* target, HotelRoomInfo** elevatorRoom,
                              Circle** elevator) const;
};
