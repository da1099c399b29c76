// game/world/PathfindingLocal.h: what the navigation's own files share.
#pragma once
#include "engine/memory/Heap.h"

class PathfindingSystem;

// The navigation heap is the current heap while this lives; the heap before comes back after, however
// the callers above have nested their own heap changes.
class NavigationHeapScope {
public:
    NavigationHeapScope();
    ~NavigationHeapScope();
    NavigationHeapScope(const NavigationHeapScope&) = delete;
    NavigationHeapScope& operator=(const NavigationHeapScope&) = delete;

private:
    memHeap* saved_;
};

// The points from P towards Q every 0.2 units, from 0.1 on and short of the last 0.1, all lie inside
// some circle of the room (rim included): then *length is |Q - P| and true. False for points less
// than 0.0001 apart, and for points more than 4,000,000 apart (too far for the steps to be summed).
bool LineOfSight(const PathfindingSystem& nav, float px, float py, float qx, float qy, float* length);
