// game/world/PathSearch.cpp: the path searches: a walk inside a room over its waypoints, a walk to the
// doorway of the next room, and the search over rooms joined by doorways and elevators.
#include <algorithm>
#include <cmath>

#include "game/world/Pathfinding.h"
#include "game/world/PathfindingLocal.h"
#include "game/world/Rooms.h"
#include "platform/os/OS.h"

namespace {

using Circle = PathfindingSystem::Circle;
using Node = PathfindingSystem::Node;
using NavGraph = PathfindingSystem::NavGraph;
using PQNode = PathfindingSystem::PQNode;

constexpr float kShortestSight = 0.0001f;
// past 2^22 a step of 0.2 no longer moves a single-precision offset: longer lines cannot be walked
constexpr float kLongestSight = 4000000.0f;
constexpr float kSightFirstSample = 0.1f;
constexpr float kSightStep = 0.2f;

bool Inside(const Circle* c, float x, float y) {
    const float dx = x - c->x;
    const float dy = y - c->y;
    return dx * dx + dy * dy <= c->radius * c->radius;
}

// The stretch [*nearEnd, *farEnd] of the line p + t * u that lies inside circle c by more than any
// rounding of the test above could take away: a sample there passes the test, so it need not be made.
// Empty (near after far) when the line only grazes the circle.
void SafeStretch(const Circle* c, float px, float py, float ux, float uy, float len, float* nearEnd,
                 float* farEnd) {
    const double ox = double(px) - c->x;
    const double oy = double(py) - c->y;
    const double scale = std::fabs(px) + std::fabs(py) + len + std::fabs(c->x) + std::fabs(c->y) + c->radius;
    const double uu = double(ux) * ux + double(uy) * uy;
    const double b = double(ux) * ox + double(uy) * oy;
    const double cc = ox * ox + oy * oy - double(c->radius) * c->radius + 1e-4 * scale * scale;
    const double disc = b * b - uu * cc;
    if (disc <= 0.0) {
        *nearEnd = 1.0f;
        *farEnd = 0.0f;
        return;
    }
    const double root = std::sqrt(disc);
    *nearEnd = float((-b - root) / uu);
    *farEnd = float((-b + root) / uu);
}

// The offsets of the points tested along a line, the same for every line: 0.1, then 0.2 further each
// time, summed in single precision as a walk along the line sums them. A table holds the first ones,
// so that a stretch known to pass is stepped over at once.
class SampleOffsets {
public:
    struct Cursor {
        int k = 0;
        float t = kSightFirstSample;
    };

    SampleOffsets() {
        float t = kSightFirstSample;
        for (float& offset : offsets_) {
            offset = t;
            t += kSightStep;
        }
    }
    void Advance(Cursor* c) const {
        ++c->k;
        c->t = c->k < kCount ? offsets_[c->k] : c->t + kSightStep;
    }
    // to the first offset beyond limit
    void SkipPast(Cursor* c, float limit) const {
        if (c->k < kCount && offsets_[kCount - 1] > limit) {
            c->k = int(std::upper_bound(offsets_ + c->k, offsets_ + kCount, limit) - offsets_);
            c->t = offsets_[c->k];
            return;
        }
        while (c->t <= limit) {
            Advance(c);
        }
    }

private:
    static constexpr int kCount = 16384;  // lines up to 3,276 units long
    float offsets_[kCount];
};

bool InSight(const PathfindingSystem& nav, const Node& p, const Node& q, float* length) {
    return LineOfSight(nav, p.x, p.y, q.x, q.y, length);
}

float FloorDistance(const Node& a, const Node& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The node stands in a circle linked to a circle of next: a doorway into next, or an elevator when
// next is this room.
bool LeadsInto(const PathfindingSystem& nav, const Node& n, const PathfindingSystem* next) {
    if (n.circleIndex < 0 || n.circleIndex >= nav.circleCount) {
        return false;
    }
    const Circle* link = nav.circles[n.circleIndex]->link;
    return link && link->owner == next;
}

}  // namespace

// Along a line the points stay in one circle for long stretches, which are passed over.
bool LineOfSight(const PathfindingSystem& nav, float px, float py, float qx, float qy, float* length) {
    static const SampleOffsets samples;
    const float dx = qx - px;
    const float dy = qy - py;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < kShortestSight || !(len <= kLongestSight)) {
        return false;
    }
    const float ux = dx / len;
    const float uy = dy / len;
    const float end = len - kSightFirstSample;
    int held = -1;  // the circle that held the last point tested
    float safeNear = 1.0f, safeFar = 0.0f;
    for (SampleOffsets::Cursor c;; samples.Advance(&c)) {
        if (c.t >= safeNear && c.t <= safeFar) {
            // a circle may reach far beyond the line: past its end nothing is tested
            samples.SkipPast(&c, std::min(safeFar, end));
        }
        const float t = c.t;
        if (!(t < end)) {
            break;
        }
        const float x = px + t * ux;
        const float y = py + t * uy;
        int found = held >= 0 && Inside(nav.circles[held], x, y) ? held : -1;
        for (int i = 0; i < nav.circleCount && found < 0; ++i) {
            if (Inside(nav.circles[i], x, y)) {
                found = i;
            }
        }
        if (found < 0) {
            return false;
        }
        if (found != held) {
            held = found;
            SafeStretch(nav.circles[held], px, py, ux, uy, len, &safeNear, &safeFar);
        }
    }
    *length = len;
    return true;
}

int PathfindingSystem::Search(const Walker& walker, bool toGoal, float goalX, float goalY,
                              const PathfindingSystem* next, float heading) {
    walker.path->Clear();
    *walker.finalHeading = -1.0f;
    if (!sSearchQueue) {
        return 0;
    }
    const int roomNodes = graph->count;
    // the start joins every node and the goal, the goal is joined from every node and the start:
    // 2n + 2 edges at most
    searchGraph = graph->CreateCopy(toGoal ? 2 : 1, 2 * roomNodes + 2);
    if (!searchGraph) {
        return 0;
    }
    NavGraph& g = *searchGraph;
    const Vector centre = room->GetRoomCenter();
    const int start =
        g.AddVertex(Node{walker.position.x - centre.x, walker.position.y - centre.y, 0.0f, -1, -1});
    const int goal = toGoal ? g.AddVertex(Node{goalX, goalY, 0.0f, -1, -1}) : -1;
    float length;
    // added at the head of each list: the start tries its edges from the highest node down, and a node
    // tries its edge to the goal before its branches
    for (int i = 0; i < g.count; ++i) {
        if (i != start && InSight(*this, g.vertices[start].payload, g.vertices[i].payload, &length)) {
            g.AddEdge(start, i, length);
        }
    }
    if (toGoal) {
        for (int i = 0; i < goal; ++i) {
            if (InSight(*this, g.vertices[i].payload, g.vertices[goal].payload, &length)) {
                g.AddEdge(i, goal, length);
            }
        }
    }

    PriorityQueue<PQNode>& queue = *sSearchQueue;
    queue.Clear();
    for (int i = 0; i < g.count; ++i) {
        g.vertices[i].payload.parent = -1;
        g.vertices[i].payload.cost = 0.0f;
    }
    int current = start;
    bool reached = false;
    bool overflow = false;
    for (;;) {
        const Node& n = g.vertices[current].payload;
        if (toGoal ? current == goal : LeadsInto(*this, n, next)) {
            reached = true;
            break;
        }
        for (NavGraph::Edge* e = g.vertices[current].edges; e && !overflow; e = e->next) {
            const Node& t = g.vertices[e->target].payload;
            if (t.parent != -1) {
                continue;
            }
            float priority = n.cost + e->weight;
            if (toGoal) {
                priority += FloorDistance(t, g.vertices[goal].payload);
            }
            overflow = !queue.Push(PQNode{priority, current, e});
        }
        if (overflow) {
            break;
        }
        PQNode entry;
        bool popped = false;
        while (queue.Pop(&entry)) {
            if (g.vertices[entry.edge->target].payload.parent == -1) {
                popped = true;
                break;
            }
        }
        if (!popped) {
            break;
        }
        Node& t = g.vertices[entry.edge->target].payload;
        t.parent = int16_t(entry.from);
        t.cost = g.vertices[entry.from].payload.cost + entry.edge->weight;
        current = entry.edge->target;
    }

    // the walk back from the end through the parents, each waypoint put in front
    bool written = reached;
    for (int i = current, steps = 0; written && i != start; ++steps) {
        if (i < 0 || steps >= g.count) {
            written = false;
            break;
        }
        const Node& n = g.vertices[i].payload;
        written = walker.path->Prepend(Vector(centre.x + n.x, centre.y + n.y, centre.z));
        i = n.parent;
    }
    delete searchGraph;
    searchGraph = nullptr;
    if (!written) {
        // an unreachable goal is a failed search: the walker stays where it is
        walker.path->Clear();
        return 0;
    }
    *walker.finalHeading = heading;
    return 1;
}

int PathfindingSystem::FindPath(const Walker& walker, HotelRoomInfo* target, float x, float y,
                                float heading) {
    if (circleCount == 0 || !room || target != room) {
        return 0;
    }
    if (!SetValidPosition(&x, &y)) {
        return 0;
    }
    return Search(walker, true, x, y, nullptr, heading);
}

int PathfindingSystem::FindPath(const Walker& walker, const Vector& target, float heading) {
    HotelRoomInfo* holder = GetHotelRoomInfo(target);
    if (!holder || holder != room) {
        return 0;
    }
    const Vector centre = holder->GetRoomCenter();
    return FindPath(walker, holder, target.x - centre.x, target.y - centre.y, heading);
}

HotelRoomInfo* PathfindingSystem::FindPath(const Walker& walker, HotelRoomInfo* target, float) {
    if (circleCount == 0 || !room) {
        return nullptr;
    }
    HotelRoomInfo* next = FindAdjacentRoom(target);
    if (!next || !Search(walker, false, 0.0f, 0.0f, &next->navigation, -1.0f)) {
        return nullptr;
    }
    return next;
}

HotelRoomInfo* PathfindingSystem::VisitRooms(const HotelRoomInfo* target, HotelRoomInfo** elevatorRoom,
                                             Circle** elevator) const {
    struct Visit {
        HotelRoomInfo* room;
        int parent;  // the visit the room was first reached from; -1 for the start
    };
    Visit queue[kMaxHotelRooms];
    int queued = 0;
    queue[queued++] = {room, -1};
    for (int at = 0; at < queued; ++at) {
        const PathfindingSystem& nav = queue[at].room->navigation;
        for (int i = 0; i < nav.circleCount; ++i) {
            Circle* c = nav.circles[i];
            if (!c->link || !c->link->owner->room) {
                continue;
            }
            HotelRoomInfo* linked = c->link->owner->room;
            if (c->link == c && elevator && !*elevator) {
                *elevator = c;
                if (elevatorRoom) {
                    *elevatorRoom = queue[at].room;
                }
            }
            if (linked == target) {
                if (at == 0) {
                    return linked;
                }
                int first = at;
                while (queue[first].parent != 0) {
                    first = queue[first].parent;
                }
                return queue[first].room;
            }
            bool seen = false;
            for (int k = 0; k < queued && !seen; ++k) {
                seen = queue[k].room == linked;
            }
            if (!seen) {
                if (queued == kMaxHotelRooms) {
                    OSReport("Pathfinding: more than %d rooms joined by doorways, the rest not searched\n",
                             kMaxHotelRooms);
                    continue;
                }
                queue[queued++] = {linked, at};
            }
        }
    }
    return nullptr;
}

HotelRoomInfo* PathfindingSystem::FindAdjacentRoom(HotelRoomInfo* target) const {
    if (circleCount == 0 || !room || !target) {
        return nullptr;
    }
    HotelRoomInfo* elevatorRoom = nullptr;
    Circle* elevator = nullptr;
    HotelRoomInfo* next = VisitRooms(target, &elevatorRoom, &elevator);
    if (!next && elevatorRoom) {
        // on another floor: the way to the first elevator met, this room when it has one
        next = VisitRooms(elevatorRoom, nullptr, nullptr);
    }
    return next;
}

PathfindingSystem::Circle* PathfindingSystem::FindNearestElevator() const {
    if (!room) {
        return nullptr;
    }
    Circle* elevator = nullptr;
    VisitRooms(nullptr, nullptr, &elevator);
    return elevator;
}
