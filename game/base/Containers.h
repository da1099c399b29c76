// game/base/Containers.h: fixed pools of list nodes and the containers built on them: List, Stack, Queue,
// Graph and PriorityQueue.
#pragma once
#include <cstring>
#include <new>
#include <type_traits>

#include "game/base/GameAlloc.h"
#include "platform/os/OS.h"

// Elements are kept by value in pool nodes and copied in and out as bytes are: they must be trivially
// copyable. Every take from a pool is checked: a dry pool refuses the addition, says so on the debug
// output, and the container stays as it was.

// A fixed array of nodes with a free list threaded through each node's first field, next.
template <typename Node>
class NodePool : public GameHeapObject {
public:
    Node* items = nullptr;     // the node array, from the current heap at Init
    Node* freeHead = nullptr;  // first free node
    int freeCount = 0;
    int capacity = 0;
    int shared = 0;         // non-zero: the containers on it never delete it
    const char* name = "";  // what the debug output calls it

    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() { Free(); }

    // count free nodes from the current heap (an array held before is freed first). 1; 0 with the
    // pool empty when count is below 1 or the heap cannot hold them. name must outlive the pool.
    int Init(int count, int isShared, const char* poolName) {
        Free();
        name = poolName ? poolName : "";
        shared = isShared;
        if (count < 1 || std::size_t(count) > std::size_t(0x7FFFFFFF) / sizeof(Node)) {
            OSReport("%s: a pool of %d nodes cannot be made\n", name, count);
            return 0;
        }
        void* block = GameAllocate(std::size_t(count) * sizeof(Node));
        if (!block) {
            OSReport("%s: no memory for a pool of %d nodes\n", name, count);
            return 0;
        }
        items = static_cast<Node*>(block);
        for (int i = 0; i < count; ++i) {
            ::new (static_cast<void*>(items + i)) Node;
            items[i].next = i + 1 < count ? items + i + 1 : nullptr;
        }
        freeHead = items;
        freeCount = count;
        capacity = count;
        return 1;
    }

    // Frees the node array and clears the fields; the nodes' holders must be done with them.
    void Free() {
        GameFree(items);
        items = nullptr;
        freeHead = nullptr;
        freeCount = 0;
        capacity = 0;
    }

    // A free node, or null (reported) when none is left.
    Node* Take() {
        Node* n = freeHead;
        if (!n) {
            OSReport("%s: all %d nodes in use, addition refused\n", name, capacity);
            return nullptr;
        }
        freeHead = n->next;
        n->next = nullptr;
        --freeCount;
        return n;
    }

    // Puts a node of this pool back on the free list; any other pointer is refused (reported).
    void Give(Node* n) {
        if (!Owns(n)) {
            OSReport("%s: a node from elsewhere was given back and is ignored\n", name);
            return;
        }
        n->next = freeHead;
        freeHead = n;
        ++freeCount;
    }

    int Owns(const Node* n) const { return n && items && n >= items && n < items + capacity; }
    int InUse() const { return capacity - freeCount; }
};

// A pool of its own for one container, from the current heap; null (reported) when it cannot be made.
template <typename Node>
NodePool<Node>* NewNodePool(int count, const char* name) {
    NodePool<Node>* pool = new NodePool<Node>;
    if (!pool) {
        OSReport("%s: no memory for its pool\n", name);
        return nullptr;
    }
    if (!pool->Init(count, 0, name)) {
        delete pool;
        return nullptr;
    }
    return pool;
}

// Deletes a pool that is not shared and forgets it either way.
template <typename Node>
void ReleaseNodePool(NodePool<Node>*& pool) {
    if (pool && !pool->shared) {
        delete pool;
    }
    pool = nullptr;
}

template <typename T>
struct ListNode {
    ListNode* next;
    ListNode* prev;
    T element;
};

// The node of the singly linked containers, Stack and Queue.
template <typename T>
struct LinkNode {
    LinkNode* next;
    T element;
};

// A doubly linked list on a pool.
template <typename T>
class List {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using Node = ListNode<T>;
    using Pool = NodePool<Node>;

    Node* head = nullptr;
    Node* tail = nullptr;
    Pool* pool = nullptr;

    List() = default;
    explicit List(Pool* p) : pool(p) {}
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { Destroy(); }

    // The node now holding a copy of e, or null when no node could be had (the list unchanged).
    Node* InsertTail(const T& e) {
        Node* n = TakeNode(e);
        if (n) {
            n->prev = tail;
            (tail ? tail->next : head) = n;
            tail = n;
        }
        return n;
    }
    Node* InsertHead(const T& e) {
        Node* n = TakeNode(e);
        if (n) {
            n->next = head;
            (head ? head->prev : tail) = n;
            head = n;
        }
        return n;
    }

    // Unlinks a node of this list and gives it back to the pool.
    void Remove(Node* n) {
        (n->prev ? n->prev->next : head) = n->next;
        (n->next ? n->next->prev : tail) = n->prev;
        pool->Give(n);
    }

    // The first node whose element equals e (T's ==), or null.
    Node* Find(const T& e) const {
        for (Node* n = head; n; n = n->next) {
            if (n->element == e) {
                return n;
            }
        }
        return nullptr;
    }

    // Every node back to the pool, head first; the pool is kept.
    void Clear() {
        while (head) {
            Node* n = head;
            head = n->next;
            pool->Give(n);
        }
        tail = nullptr;
    }

    // Every node back, then a pool that is not shared is deleted; the list has no pool after.
    void Destroy() {
        Clear();
        ReleaseNodePool(pool);
    }

    int Count() const {
        int c = 0;
        for (Node* n = head; n; n = n->next) {
            ++c;
        }
        return c;
    }
    bool Empty() const { return head == nullptr; }

private:
    Node* TakeNode(const T& e) {
        if (!pool) {
            OSReport("List: no pool, addition refused\n");
            return nullptr;
        }
        Node* n = pool->Take();
        if (n) {
            n->next = nullptr;
            n->prev = nullptr;
            std::memcpy(static_cast<void*>(&n->element), static_cast<const void*>(&e), sizeof(T));
        }
        return n;
    }
};

// The nodes of Stack and Queue come from here; null (reported) without a pool or a free node.
template <typename T>
LinkNode<T>* TakeLinkNode(NodePool<LinkNode<T>>* pool, const T& e, const char* container) {
    if (!pool) {
        OSReport("%s: no pool, addition refused\n", container);
        return nullptr;
    }
    LinkNode<T>* n = pool->Take();
    if (n) {
        std::memcpy(static_cast<void*>(&n->element), static_cast<const void*>(&e), sizeof(T));
    }
    return n;
}

// Last in, first out, on a pool.
template <typename T>
class Stack {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using Node = LinkNode<T>;
    using Pool = NodePool<Node>;

    Node* top = nullptr;
    Pool* pool = nullptr;
    int count = 0;

    Stack() = default;
    explicit Stack(Pool* p) : pool(p) {}
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    ~Stack() { Destroy(); }

    // 1 with a copy of e on top; 0 when no node could be had (the stack unchanged).
    int Push(const T& e) {
        Node* n = TakeLinkNode(pool, e, "Stack");
        if (!n) {
            return 0;
        }
        n->next = top;
        top = n;
        ++count;
        return 1;
    }
    // 1 with the top element taken off into *out (where given); 0 when empty.
    int Pop(T* out) {
        Node* n = top;
        if (!n) {
            return 0;
        }
        if (out) {
            std::memcpy(static_cast<void*>(out), static_cast<const void*>(&n->element), sizeof(T));
        }
        top = n->next;
        --count;
        pool->Give(n);
        return 1;
    }
    T* Top() const { return top ? &top->element : nullptr; }

    void Clear() {
        while (Pop(nullptr)) {
        }
    }
    void Destroy() {
        Clear();
        ReleaseNodePool(pool);
    }
    bool Empty() const { return top == nullptr; }
};

// First in, first out, on a pool; elements can also be put in front.
template <typename T>
class Queue {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using Node = LinkNode<T>;
    using Pool = NodePool<Node>;

    Node* head = nullptr;
    Node* tail = nullptr;
    Pool* pool = nullptr;
    int count = 0;

    Queue() = default;
    explicit Queue(Pool* p) : pool(p) {}
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    ~Queue() { Destroy(); }

    // 1 with a copy of e at the tail (Append) or the head (Prepend); 0 when no node could be had.
    int Append(const T& e) {
        Node* n = TakeLinkNode(pool, e, "Queue");
        if (!n) {
            return 0;
        }
        n->next = nullptr;
        (tail ? tail->next : head) = n;
        tail = n;
        ++count;
        return 1;
    }
    int Prepend(const T& e) {
        Node* n = TakeLinkNode(pool, e, "Queue");
        if (!n) {
            return 0;
        }
        n->next = head;
        head = n;
        if (!tail) {
            tail = n;
        }
        ++count;
        return 1;
    }
    // 1 with the head element taken off into *out (where given); 0 when empty.
    int Take(T* out) {
        Node* n = head;
        if (!n) {
            return 0;
        }
        if (out) {
            std::memcpy(static_cast<void*>(out), static_cast<const void*>(&n->element), sizeof(T));
        }
        head = n->next;
        if (!head) {
            tail = nullptr;
        }
        --count;
        pool->Give(n);
        return 1;
    }
    T* Front() const { return head ? &head->element : nullptr; }

    void Clear() {
        while (Take(nullptr)) {
        }
    }
    void Destroy() {
        Clear();
        ReleaseNodePool(pool);
    }
    bool Empty() const { return head == nullptr; }
};

template <typename E>
struct GraphEdge {
    GraphEdge* next;
    int target;  // index of the vertex the edge leads to
    E weight;
};

template <typename V, typename E>
struct GraphVertex {
    GraphEdge<E>* edges;  // the head of the vertex's edge list
    V payload;
};

// A directed graph over a fixed array of vertices, its edges from a pool of its own.
template <typename V, typename E>
class Graph : public GameHeapObject {
    static_assert(std::is_trivially_copyable_v<V> && std::is_trivially_copyable_v<E>);

public:
    using Edge = GraphEdge<E>;
    using Vertex = GraphVertex<V, E>;

    Vertex* vertices = nullptr;
    int capacity = 0;
    int count = 0;
    NodePool<Edge> edgePool;

    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    ~Graph() { Free(); }

    // Room for vertexCapacity zero-filled vertices (none in use) and edgeCapacity edges, from the
    // current heap. 1; 0 with the graph empty when either cannot be had.
    int Init(int vertexCapacity, int edgeCapacity, const char* name) {
        Free();
        if (vertexCapacity < 0 || std::size_t(vertexCapacity) > std::size_t(0x7FFFFFFF) / sizeof(Vertex)) {
            OSReport("%s: a graph of %d vertices cannot be made\n", name, vertexCapacity);
            return 0;
        }
        const std::size_t bytes = std::size_t(vertexCapacity) * sizeof(Vertex);
        void* block = bytes ? GameAllocate(bytes) : nullptr;
        if (bytes && !block) {
            OSReport("%s: no memory for %d vertices\n", name, vertexCapacity);
            return 0;
        }
        vertices = static_cast<Vertex*>(block);
        for (int i = 0; i < vertexCapacity; ++i) {
            ::new (static_cast<void*>(vertices + i)) Vertex;
        }
        if (bytes) {
            std::memset(static_cast<void*>(vertices), 0, bytes);
        }
        capacity = vertexCapacity;
        count = 0;
        if (!edgePool.Init(edgeCapacity, 0, name)) {
            Free();
            return 0;
        }
        return 1;
    }

    void Free() {
        GameFree(vertices);
        vertices = nullptr;
        capacity = 0;
        count = 0;
        edgePool.Free();
    }

    // The new vertex's index, or -1 (reported) when every vertex is in use.
    int AddVertex(const V& payload) {
        if (count >= capacity) {
            OSReport("%s: all %d vertices in use, addition refused\n", edgePool.name, capacity);
            return -1;
        }
        Vertex& v = vertices[count];
        v.edges = nullptr;
        std::memcpy(static_cast<void*>(&v.payload), static_cast<const void*>(&payload), sizeof(V));
        return count++;
    }

    // An edge from one vertex to another, put at the head of from's edge list. Null (reported) when
    // either index is not a vertex in use or no edge is left.
    Edge* AddEdge(int from, int to, const E& weight) {
        if (from < 0 || from >= count || to < 0 || to >= count) {
            OSReport("%s: an edge from %d to %d joins no vertices, refused\n", edgePool.name, from, to);
            return nullptr;
        }
        Edge* e = edgePool.Take();
        if (!e) {
            return nullptr;
        }
        e->target = to;
        std::memcpy(static_cast<void*>(&e->weight), static_cast<const void*>(&weight), sizeof(E));
        e->next = vertices[from].edges;
        vertices[from].edges = e;
        return e;
    }

    int EdgesInUse() const { return edgePool.InUse(); }

    // A new graph from the current heap with room for this one's vertices plus extraVertices and its
    // edges in use plus extraEdges, holding a copy of every vertex and edge: each edge list in the
    // reverse order of this one's. Null (reported) when it cannot be made.
    Graph* CreateCopy(int extraVertices, int extraEdges) const {
        Graph* copy = new Graph;
        if (!copy) {
            OSReport("%s: no memory for a copy\n", edgePool.name);
            return nullptr;
        }
        if (!copy->Init(count + extraVertices, EdgesInUse() + extraEdges, edgePool.name)) {
            delete copy;
            return nullptr;
        }
        for (int i = 0; i < count; ++i) {
            copy->AddVertex(vertices[i].payload);
        }
        for (int i = 0; i < count; ++i) {
            for (const Edge* e = vertices[i].edges; e; e = e->next) {
                copy->AddEdge(i, e->target, e->weight);
            }
        }
        return copy;
    }
};

// A binary min-heap of fixed capacity on the elements' float priority (T's first field, priority).
// An element rises only past parents of a strictly greater priority and sinks only below children of a
// strictly smaller one, the second child taken only when it is strictly smaller than the first.
template <typename T>
class PriorityQueue : public GameHeapObject {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    T* items = nullptr;
    int count = 0;
    int capacity = 0;
    const char* name = "";

    PriorityQueue() = default;
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;
    ~PriorityQueue() { Free(); }

    // Room for size elements from the current heap. 1; 0 (reported) when it cannot be had.
    int Init(int size, const char* queueName) {
        Free();
        name = queueName ? queueName : "";
        if (size < 1 || std::size_t(size) > std::size_t(0x7FFFFFFF) / sizeof(T)) {
            OSReport("%s: a queue of %d entries cannot be made\n", name, size);
            return 0;
        }
        items = static_cast<T*>(GameAllocate(std::size_t(size) * sizeof(T)));
        if (!items) {
            OSReport("%s: no memory for %d entries\n", name, size);
            return 0;
        }
        capacity = size;
        return 1;
    }
    void Free() {
        GameFree(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }
    void Clear() { count = 0; }

    // 1 with e in the queue; 0 (reported) when it is full.
    int Push(const T& e) {
        if (count >= capacity) {
            OSReport("%s: all %d entries in use, addition refused\n", name, capacity);
            return 0;
        }
        int at = count++;
        while (at > 0) {
            const int parent = (at - 1) / 2;
            if (!(items[parent].priority > e.priority)) {
                break;
            }
            Copy(items + at, items + parent);
            at = parent;
        }
        Copy(items + at, &e);
        return 1;
    }

    // 1 with the element of the least priority taken out into *out (where given); 0 when empty.
    int Pop(T* out) {
        if (count == 0) {
            return 0;
        }
        if (out) {
            Copy(out, items);
        }
        --count;
        if (count == 0) {
            return 1;
        }
        T moved;
        Copy(&moved, items + count);
        int at = 0;
        for (;;) {
            int child = 2 * at + 1;
            if (child >= count) {
                break;
            }
            if (child + 1 < count && items[child + 1].priority < items[child].priority) {
                ++child;
            }
            if (!(items[child].priority < moved.priority)) {
                break;
            }
            Copy(items + at, items + child);
            at = child;
        }
        Copy(items + at, &moved);
        return 1;
    }

    bool Empty() const { return count == 0; }

private:
    static void Copy(T* to, const T* from) {
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T));
    }
};
