// Node pools and the containers on them: order, relinking, exhaustion refused and reported, pools given
// back, the graph's copy and the priority queue's order and ties.
#include <string>
#include <vector>

#include "engine/memory/Heap.h"
#include "game/base/Containers.h"
#include "platform/host/Report.h"
#include "platform/os/ConsoleLib.h"
#include "tests/game/HeapFixture.h"

namespace {

using Containers = HeapTest;

// Needs only head, next and element, so it serves both the doubly linked List and the Queue.
template <typename L>
std::vector<int> Forward(const L& list) {
    std::vector<int> out;
    for (auto* n = list.head; n; n = n->next) {
        out.push_back(n->element);
    }
    return out;
}

// Follows prev from the tail. A removal that mends only the next links would pass Forward and be
// caught here.
std::vector<int> Backward(const List<int>& list) {
    std::vector<int> out;
    for (auto* n = list.tail; n; n = n->prev) {
        out.push_back(n->element);
    }
    return out;
}

TEST_F(Containers, APoolHandsOutEachNodeOnceAndRefusesWhenDry) {
    NodePool<LinkNode<int>> pool;
    ASSERT_EQ(pool.Init(3, 1, "Test pool"), 1);
    LinkNode<int>* taken[3];
    // The reference to the pointer makes each assignment land in taken; a plain auto* would fill a
    // copy.
    for (auto*& n : taken) {
        n = pool.Take();
        ASSERT_NE(n, nullptr);
    }
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    EXPECT_EQ(pool.freeCount, 0);
    host::StartReportCapture();
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_NE(host::StopReportCapture().find("Test pool: all 3 nodes in use, addition refused"),
              std::string::npos);
    // The pool is dry at this point, so the returned node is the only one Take can hand out, and
    // the same address must come back.
    pool.Give(taken[1]);
    EXPECT_EQ(pool.Take(), taken[1]);
    LinkNode<int> stranger{};
    host::StartReportCapture();
    pool.Give(&stranger);
    EXPECT_NE(host::StopReportCapture().find("from elsewhere"), std::string::npos);
    EXPECT_EQ(pool.freeCount, 0) << "a node of no pool must not join the free list";
    // A count of 0 is refused, and items ends up null even though this pool held three nodes
    // before the call.
    EXPECT_EQ(pool.Init(0, 1, "Test pool"), 0);
    EXPECT_EQ(pool.items, nullptr);
}

TEST_F(Containers, AListRelinksWhicheverNodeIsRemoved) {
    NodePool<ListNode<int>> pool;
    ASSERT_EQ(pool.Init(10, 1, "List pool"), 1);
    List<int> list(&pool);
    auto* two = list.InsertTail(2);
    auto* three = list.InsertTail(3);
    // Inserted third but at the head, so insertion order 2, 3, 1, 4 reads as 1, 2, 3, 4.
    auto* one = list.InsertHead(1);
    auto* four = list.InsertTail(4);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4}));
    // The removals cover each position in turn: a middle node, the head, the tail, and finally the
    // sole remaining node, which is head and tail at once and must leave both null.
    list.Remove(three);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Backward(list), (std::vector<int>{4, 2, 1}));
    list.Remove(one);
    list.Remove(four);
    EXPECT_EQ(list.head, two);
    EXPECT_EQ(list.tail, two);
    EXPECT_EQ(Backward(list), (std::vector<int>{2}));
    EXPECT_EQ(list.Find(2), two);
    EXPECT_EQ(list.Find(3), nullptr);
    list.Remove(two);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(pool.freeCount, 10);
}

TEST_F(Containers, AFullPoolLeavesTheListAsItWas) {
    NodePool<ListNode<int>> pool;
    ASSERT_EQ(pool.Init(2, 1, "Children"), 1);
    List<int> list(&pool);
    ASSERT_NE(list.InsertTail(1), nullptr);
    ASSERT_NE(list.InsertTail(2), nullptr);
    host::StartReportCapture();
    // Both ends are tried, since each insertion has its own links to alter; a refused one must
    // leave next and prev chains unchanged, as the two walks below confirm.
    EXPECT_EQ(list.InsertTail(3), nullptr);
    EXPECT_EQ(list.InsertHead(0), nullptr);
    EXPECT_NE(host::StopReportCapture().find("Children: all 2 nodes in use"), std::string::npos);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(Backward(list), (std::vector<int>{2, 1}));
    // Default-constructed, so it has no pool to draw nodes from; insertion must report that and
    // return null.
    List<int> orphan;
    host::StartReportCapture();
    EXPECT_EQ(orphan.InsertTail(1), nullptr);
    EXPECT_NE(host::StopReportCapture().find("List: no pool"), std::string::npos);
}

TEST_F(Containers, DestroyingGivesNodesBackAndDeletesOnlyAPoolOfItsOwn) {
    NodePool<ListNode<int>> shared;
    ASSERT_EQ(shared.Init(4, 1, "Shared"), 1);
    {
        // The inner scope makes the list's destructor run while the shared pool is still alive to
        // be inspected.
        List<int> a(&shared);
        a.InsertTail(1);
        a.InsertTail(2);
        EXPECT_EQ(shared.freeCount, 2);
    }
    EXPECT_EQ(shared.freeCount, 4) << "the list's end gives its nodes back";
    EXPECT_NE(shared.items, nullptr) << "and leaves a shared pool alone";

    // Read after the shared pool is set up, so the difference covers only what the stack's own
    // pool takes from the heap.
    const uint32_t before = mem1Heap.bytesInUse;
    Stack<int> stack(NewNodePool<LinkNode<int>>(5, "Own stack"));
    ASSERT_NE(stack.pool, nullptr);
    EXPECT_GT(mem1Heap.bytesInUse, before);
    stack.Push(1);
    stack.Push(2);
    stack.Destroy();
    EXPECT_EQ(stack.pool, nullptr);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(mem1Heap.bytesInUse, before) << "the pool and its nodes must be freed";
}

TEST_F(Containers, AStackIsLastInFirstOut) {
    Stack<int> stack(NewNodePool<LinkNode<int>>(3, "Stack"));
    for (int v : {1, 2, 3}) {
        EXPECT_EQ(stack.Push(v), 1);
    }
    host::StartReportCapture();
    EXPECT_EQ(stack.Push(4), 0);
    EXPECT_NE(host::StopReportCapture().find("Stack: all 3 nodes in use"), std::string::npos);
    EXPECT_EQ(stack.count, 3);
    EXPECT_EQ(*stack.Top(), 3);
    int v = 0;
    for (int expected : {3, 2, 1}) {
        ASSERT_EQ(stack.Pop(&v), 1);
        EXPECT_EQ(v, expected);
    }
    // A marker value: a Pop from an empty stack must return 0 and leave the caller's variable
    // untouched.
    v = 99;
    EXPECT_EQ(stack.Pop(&v), 0);
    EXPECT_EQ(v, 99);
    EXPECT_EQ(stack.Top(), nullptr);
}

TEST_F(Containers, AQueueIsFirstInFirstOutAndTakesElementsInFront) {
    NodePool<LinkNode<int>> pool;
    ASSERT_EQ(pool.Init(4, 1, "Path nodes"), 1);
    Queue<int> queue(&pool);
    queue.Append(2);
    queue.Append(3);
    queue.Prepend(1);
    EXPECT_EQ(Forward(queue), (std::vector<int>{1, 2, 3}));
    int v = 0;
    ASSERT_EQ(queue.Take(&v), 1);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(queue.Take(&v), 1);
    // This takes the last element, so the queue must also clear tail; a stale one would make a
    // later Append link onto a node already given back.
    ASSERT_EQ(queue.Take(&v), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(queue.Take(&v), 0);
    EXPECT_EQ(queue.tail, nullptr);
    // Prepending to an empty queue has to set tail as well as head. Otherwise the Append of 8
    // would not end up behind 7.
    queue.Prepend(7);
    queue.Append(8);
    EXPECT_EQ(Forward(queue), (std::vector<int>{7, 8}));
    EXPECT_EQ(queue.count, 2);
    queue.Clear();
    EXPECT_EQ(pool.freeCount, 4);
}

struct Waypoint {
    float x, y;
};

// Lists the targets of the edges leaving v in stored order, which is what shows the reversal in a
// copy.
std::vector<int> Targets(const Graph<Waypoint, float>& g, int v) {
    std::vector<int> out;
    for (auto* e = g.vertices[v].edges; e; e = e->next) {
        out.push_back(e->target);
    }
    return out;
}

TEST_F(Containers, AGraphCopyHoldsEveryEdgeInReverseOrderWithRoomToGrow) {
    Graph<Waypoint, float> g;
    ASSERT_EQ(g.Init(4, 6, "Room graph"), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.AddVertex({float(i), 10.0f * i}), i);
    }
    ASSERT_NE(g.AddEdge(0, 1, 1.5f), nullptr);
    ASSERT_NE(g.AddEdge(0, 2, 2.5f), nullptr);
    ASSERT_NE(g.AddEdge(1, 2, 3.5f), nullptr);
    EXPECT_EQ(Targets(g, 0), (std::vector<int>{2, 1})) << "an edge goes in at the head of its list";

    // The arguments are spare room on top of what is in use, not on top of the old capacities: 3
    // vertices + 2 gives 5, and 3 edges + 10 gives 13.
    Graph<Waypoint, float>* copy = g.CreateCopy(2, 10);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->capacity, 5);
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(copy->edgePool.capacity, 13);
    // The source list reads 2, 1. Walking it from its head and inserting each edge at the head of
    // the new list turns it into 1, 2, so the first edge is now the one with weight 1.5.
    EXPECT_EQ(Targets(*copy, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(Targets(*copy, 1), (std::vector<int>{2}));
    EXPECT_TRUE(Targets(*copy, 2).empty());
    EXPECT_FLOAT_EQ(copy->vertices[0].edges->weight, 1.5f);
    EXPECT_FLOAT_EQ(copy->vertices[2].payload.y, 20.0f);
    EXPECT_EQ(copy->vertices[4].payload.x, 0.0f) << "the spare vertices are zero-filled";
    EXPECT_EQ(copy->AddVertex({5, 5}), 3);
    EXPECT_NE(copy->AddEdge(3, 0, 9.0f), nullptr);
    delete copy;

    host::StartReportCapture();
    // The vertex has room in the array but has not been added, so the limit is count, not
    // capacity. The refusal must not use up an edge node, or the three additions below would not
    // all fit.
    EXPECT_EQ(g.AddEdge(0, 3, 1.0f), nullptr) << "vertex 3 is not in use";
    EXPECT_EQ(g.AddVertex({3, 3}), 3);
    EXPECT_EQ(g.AddVertex({4, 4}), -1);
    // The graph holds 3 of its 6 edges, so these three fill the pool exactly and the next one is
    // refused.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(g.AddEdge(3, i, 1.0f), nullptr);
    }
    EXPECT_EQ(g.AddEdge(3, 3, 1.0f), nullptr);
    const std::string report = host::StopReportCapture();
    EXPECT_NE(report.find("Room graph: all 4 vertices in use"), std::string::npos);
    EXPECT_NE(report.find("Room graph: all 6 nodes in use"), std::string::npos);
    EXPECT_EQ(Targets(g, 3).size(), 3u);
}

struct Entry {
    float priority;
    int id;
};

TEST_F(Containers, APriorityQueueGivesTheLeastFirst) {
    // Ordered by priority alone; id only tells the entries apart.
    PriorityQueue<Entry> q;
    ASSERT_EQ(q.Init(200, "Search queue"), 1);
    // A fixed seed gives the same sequence on every run. With 200 entries and remainders modulo
    // 50, equal priorities are certain to occur, hence the comparison with GE below rather than
    // GT.
    ConsoleSrand(5);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(q.Push({float(ConsoleRand() % 50), i}), 1);
    }
    host::StartReportCapture();
    // Priority 0 would put this entry at or near the front if it got in, and id 999 lets the loop
    // below notice it.
    EXPECT_EQ(q.Push({0, 999}), 0);
    EXPECT_NE(host::StopReportCapture().find("Search queue: all 200 entries in use"), std::string::npos);
    float last = -1;
    Entry e{};
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(q.Pop(&e), 1);
        EXPECT_GE(e.priority, last);
        EXPECT_NE(e.id, 999);
        last = e.priority;
    }
    EXPECT_EQ(q.Pop(&e), 0);
}

TEST_F(Containers, APriorityQueueBreaksTiesAsThePathSearchExpects) {
    PriorityQueue<Entry> q;
    ASSERT_EQ(q.Init(8, "Search queue"), 1);
    // Each case pins one comparison in the heap. In the second, popping id 0 moves the last entry,
    // id 2, to the root, where it stays above id 1 of equal priority, giving 0, 2, 1. In the
    // third, id 3 moves to the root and sinks; its children 1 and 2 tie, so the first one rises,
    // giving 0, 1, 2, 3.
    const struct {
        const char* what;
        std::vector<Entry> pushed;
        std::vector<int> popped;
    } cases[] = {
        {"an entry in the heap stays above a new one of equal priority", {{1, 0}, {1, 1}}, {0, 1}},
        {"the moved last entry stays above an equal child", {{0, 0}, {1, 1}, {1, 2}}, {0, 2, 1}},
        {"the second child only when strictly smaller", {{0, 0}, {2, 1}, {2, 2}, {5, 3}}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One queue serves all the cases, so leftovers from a failed case must not reach the next.
        q.Clear();
        for (const Entry& e : c.pushed) {
            q.Push(e);
        }
        std::vector<int> popped;
        Entry e{};
        while (q.Pop(&e)) {
            popped.push_back(e.id);
        }
        EXPECT_EQ(popped, c.popped);
    }
}

}  // namespace
