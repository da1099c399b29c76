// engine/memory/Heap.cpp: the game's heaps and the two arena heaps made at start-up.
#include "engine/memory/Heap.h"

#include <algorithm>
#include <cstddef>

#include "platform/os/OS.h"

memHeap* theHeap = nullptr;
memHeap* oldHeap = nullptr;
memHeap mem1Heap;
memHeap mem2Heap;
int endian = 0;

namespace {

constexpr uint32_t kMem2Reserve = 0x4000000;  // the top 64 MiB of a large second arena are left alone

uint8_t* mem1Start = nullptr;
uint8_t* mem1End = nullptr;
uint32_t mem1Size = 0;
uint8_t* mem2Start = nullptr;
uint8_t* mem2End = nullptr;
uint32_t mem2Size = 0;

// every initialised heap, smallest range first, so that a heap made inside a block of another is found
// before the heap that holds the block
memHeap* registry[kMaxHeaps];
int registered = 0;

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

uintptr_t OwnedSize(const memHeap* heap) {
    return Addr(heap->ownedEnd) - Addr(heap->rangeStart);
}

void Unregister(memHeap* heap) {
    int at = 0;
    while (at < registered && registry[at] != heap) {
        ++at;
    }
    if (at == registered) {
        return;
    }
    for (--registered; at < registered; ++at) {
        registry[at] = registry[at + 1];
    }
}

void Register(memHeap* heap) {
    Unregister(heap);
    int at = registered++;
    for (; at > 0 && OwnedSize(registry[at - 1]) > OwnedSize(heap); --at) {
        registry[at] = registry[at - 1];
    }
    registry[at] = heap;
}

bool IsRegistered(const memHeap* heap) {
    for (int i = 0; i < registered; ++i) {
        if (registry[i] == heap) {
            return true;
        }
    }
    return false;
}

// The heap's index. The lists stay the heap's state; the index only answers the searches the walks
// used to make, and each change to the lists makes the same change to it. It lives beside the heap in
// fixed pools: every descriptor of an indexed heap has one place in each run of the pools.
//
// The free chunks are kept as the free list is, in address order, in arrays: their starts, their sizes
// and their descriptors. Each run of kSummaryRun of them has a note of its largest size, so that a
// search looks into only the runs that may hold what it seeks. The used blocks are found by their start
// address in twice as many buckets as descriptors: open addressing, linear probing.
constexpr int32_t kNoEntry = -1;
constexpr int kSummaryRun = 16;

}  // namespace

struct HeapIndex {
    memHeap* heap;  // null when the record is not in use
    int first;      // the heap's place in the pools
    int count;
    int freeCount;
    const uint8_t** starts;  // the free chunks, lowest address first
    uint32_t* sizes;
    int32_t* chunks;    // their descriptors' places in the table
    uint32_t* largest;  // the largest size of each run of kSummaryRun free chunks
    int32_t* buckets;   // the used blocks by start address: descriptor places, kNoEntry for empty
    uint32_t bucketCount;
};

namespace {

const uint8_t* startPool[kIndexNodes];
uint32_t sizePool[kIndexNodes];
int32_t chunkPool[kIndexNodes];
uint32_t largestPool[kIndexNodes];
int32_t bucketPool[2 * kIndexNodes];
HeapIndex indexes[kMaxHeaps];

// the place of the first free chunk that starts at or above p: the run first, by the starts of the runs,
// then the place in it; each count is taken without branching on the data
int FreeCeiling(const HeapIndex* ix, const uint8_t* p) {
    int n = ix->freeCount;
    int run = 0;
    for (int at = kSummaryRun; at < n; at += kSummaryRun) {
        run += int(ix->starts[at] < p);
    }
    int begin = run * kSummaryRun;
    int end = std::min(n, begin + kSummaryRun);
    int at = begin;
    for (int i = begin; i < end; ++i) {
        at += int(ix->starts[i] < p);
    }
    return at;
}

uint32_t LargestOfRun(const HeapIndex* ix, int run) {
    int end = std::min(ix->freeCount, (run + 1) * kSummaryRun);
    uint32_t most = 0;
    for (int i = run * kSummaryRun; i < end; ++i) {
        most = std::max(most, ix->sizes[i]);
    }
    return most;
}

// The note of a run is never below its largest chunk, but may lie above it after the chunk shrank or
// left the run; a search that finds the note too high sets it right.

// the place of the highest (or lowest) free chunk of at least size bytes; kNoEntry for none
int FreeFit(HeapIndex* ix, uint32_t size, bool lowest) {
    int runs = (ix->freeCount + kSummaryRun - 1) / kSummaryRun;
    for (int r = 0; r < runs; ++r) {
        int run = lowest ? r : runs - 1 - r;
        if (ix->largest[run] < size) {
            continue;
        }
        // the whole run is looked at, the last fitting place taken in the direction of the search
        int begin = run * kSummaryRun;
        int end = std::min(ix->freeCount, begin + kSummaryRun);
        int found = kNoEntry;
        if (lowest) {
            for (int at = end - 1; at >= begin; --at) {
                found = ix->sizes[at] >= size ? at : found;
            }
        } else {
            for (int at = begin; at < end; ++at) {
                found = ix->sizes[at] >= size ? at : found;
            }
        }
        if (found != kNoEntry) {
            return found;
        }
        ix->largest[run] = LargestOfRun(ix, run);
    }
    return kNoEntry;
}

// the chunk at place at changed its start or size in place
void FreeChanged(const memHeap* heap, int at, const memChunk_tag* c) {
    HeapIndex* ix = heap->index;
    ix->starts[at] = c->start;
    ix->sizes[at] = c->size;
    uint32_t& note = ix->largest[at / kSummaryRun];
    note = std::max(note, c->size);
}

void FreeInsert(const memHeap* heap, int at, const memChunk_tag* c) {
    HeapIndex* ix = heap->index;
    int after = ix->freeCount - at;
    std::copy_backward(ix->starts + at, ix->starts + at + after, ix->starts + at + after + 1);
    std::copy_backward(ix->sizes + at, ix->sizes + at + after, ix->sizes + at + after + 1);
    std::copy_backward(ix->chunks + at, ix->chunks + at + after, ix->chunks + at + after + 1);
    ix->starts[at] = c->start;
    ix->sizes[at] = c->size;
    ix->chunks[at] = int32_t(c - heap->table);
    int n = ++ix->freeCount;
    // each later run took in the last chunk of the run before it; a run just begun keeps an old note,
    // which is too high at worst
    uint32_t& own = ix->largest[at / kSummaryRun];
    own = std::max(own, c->size);
    for (int first = (at / kSummaryRun + 1) * kSummaryRun; first < n; first += kSummaryRun) {
        uint32_t& note = ix->largest[first / kSummaryRun];
        note = std::max(note, ix->sizes[first]);
    }
}

void FreeErase(const memHeap* heap, int at) {
    HeapIndex* ix = heap->index;
    std::copy(ix->starts + at + 1, ix->starts + ix->freeCount, ix->starts + at);
    std::copy(ix->sizes + at + 1, ix->sizes + ix->freeCount, ix->sizes + at);
    std::copy(ix->chunks + at + 1, ix->chunks + ix->freeCount, ix->chunks + at);
    int n = --ix->freeCount;
    // each run from the chunk's own took in the first chunk of the run after it
    for (int last = (at / kSummaryRun + 1) * kSummaryRun - 1; last < n; last += kSummaryRun) {
        uint32_t& note = ix->largest[last / kSummaryRun];
        note = std::max(note, ix->sizes[last]);
    }
}

uint32_t HomeBucket(const HeapIndex* ix, const uint8_t* start) {
    uint32_t h = uint32_t((uint64_t(Addr(start)) * 0x9E3779B97F4A7C15ull) >> 32);
    return uint32_t((uint64_t(h) * ix->bucketCount) >> 32);
}

uint32_t NextBucket(const HeapIndex* ix, uint32_t b) {
    return b + 1 == ix->bucketCount ? 0 : b + 1;
}

// the used block that starts at p
memChunk_tag* FindUsedStart(const memHeap* heap, const uint8_t* p) {
    const HeapIndex* ix = heap->index;
    for (uint32_t b = HomeBucket(ix, p);; b = NextBucket(ix, b)) {
        int32_t at = ix->buckets[b];
        if (at == kNoEntry) {
            return nullptr;
        }
        if (heap->table[at].start == p) {
            return &heap->table[at];
        }
    }
}

// at most one bucket in two is taken, so a probe always meets an empty one
void AddUsed(const memHeap* heap, const memChunk_tag* c) {
    const HeapIndex* ix = heap->index;
    uint32_t b = HomeBucket(ix, c->start);
    while (ix->buckets[b] != kNoEntry) {
        b = NextBucket(ix, b);
    }
    ix->buckets[b] = int32_t(c - heap->table);
}

// empties the block's bucket and moves later blocks of its run back, so that no probe stops short
void DropUsed(const memHeap* heap, const memChunk_tag* c) {
    const HeapIndex* ix = heap->index;
    int32_t id = int32_t(c - heap->table);
    uint32_t hole = HomeBucket(ix, c->start);
    while (ix->buckets[hole] != id) {
        hole = NextBucket(ix, hole);
    }
    for (uint32_t b = NextBucket(ix, hole); ix->buckets[b] != kNoEntry; b = NextBucket(ix, b)) {
        uint32_t home = HomeBucket(ix, heap->table[ix->buckets[b]].start);
        // the block may fill the hole when its home does not lie cyclically in (hole, b]
        bool homeBetween = hole <= b ? hole < home && home <= b : hole < home || home <= b;
        if (!homeBetween) {
            ix->buckets[hole] = ix->buckets[b];
            hole = b;
        }
    }
    ix->buckets[hole] = kNoEntry;
}

void ReleaseIndex(memHeap* heap) {
    for (HeapIndex& ix : indexes) {
        if (ix.heap == heap) {
            ix.heap = nullptr;
        }
    }
    heap->index = nullptr;
}

// gives the heap the lowest place in the pools that holds count descriptors, and fills it from the
// initial free chunks; without room the heap goes unindexed
void AcquireIndex(memHeap* heap, int count) {
    ReleaseIndex(heap);
    HeapIndex* record = nullptr;
    for (HeapIndex& ix : indexes) {
        if (!ix.heap) {
            record = &ix;
            break;
        }
    }
    if (!record || count > kIndexNodes) {
        return;
    }
    auto isClear = [](int first, int count) {
        for (const HeapIndex& ix : indexes) {
            if (ix.heap && first < ix.first + ix.count && ix.first < first + count) {
                return false;
            }
        }
        return first + count <= kIndexNodes;
    };
    int first = 0;
    bool found = isClear(0, count);
    for (const HeapIndex& ix : indexes) {
        int after = ix.first + ix.count;
        if (ix.heap && (!found || after < first) && isClear(after, count)) {
            first = after;
            found = true;
        }
    }
    if (!found) {
        return;
    }
    *record = HeapIndex{heap,
                        first,
                        count,
                        0,
                        &startPool[first],
                        &sizePool[first],
                        &chunkPool[first],
                        &largestPool[first],
                        &bucketPool[2 * first],
                        2 * uint32_t(count)};
    std::fill(record->buckets, record->buckets + record->bucketCount, kNoEntry);
    heap->index = record;
    for (const memChunk_tag* c = heap->freeHead; c; c = c->next) {
        FreeInsert(heap, record->freeCount, c);
    }
}

// false when the size is so large that rounding it up would wrap
bool RoundSize(const memHeap* heap, uint32_t size, uint32_t* rounded) {
    uint32_t mask = uint32_t(heap->alignment) - 1;
    if (size > UINT32_MAX - mask) {
        return false;
    }
    *rounded = (size + mask) & ~mask;
    return true;
}

// two free ranges merge only when the merged chunk stays inside one limit-aligned block of the range
bool MayMerge(const memHeap* heap, const uint8_t* first, const uint8_t* end) {
    if (heap->chunkLimit == 0) {
        return true;
    }
    return uint32_t(first - heap->rangeStart) / heap->chunkLimit ==
           uint32_t(end - 1 - heap->rangeStart) / heap->chunkLimit;
}

memChunk_tag* TakeSpare(memHeap* heap) {
    memChunk_tag* d = heap->spare;
    heap->spare = d->next;
    if (heap->spare) {
        heap->spare->previous = nullptr;
    }
    return d;
}

void PutSpare(memHeap* heap, memChunk_tag* d) {
    d->previous = nullptr;
    d->next = heap->spare;
    if (heap->spare) {
        heap->spare->previous = d;
    }
    heap->spare = d;
}

void UnlinkFree(memHeap* heap, memChunk_tag* c) {
    (c->previous ? c->previous->next : heap->freeHead) = c->next;
    (c->next ? c->next->previous : heap->freeTail) = c->previous;
}

void UnlinkUsed(memHeap* heap, memChunk_tag* c) {
    (c->previous ? c->previous->next : heap->usedHead) = c->next;
    (c->next ? c->next->previous : heap->usedTail) = c->previous;
}

// the first fitting chunk: from the top in normal mode, from the bottom in temporary mode; in *at its
// place in the index, when the heap has one
memChunk_tag* FindFreeChunk(const memHeap* heap, uint32_t size, int* at = nullptr) {
    if (heap->index) {
        int found = FreeFit(heap->index, size, heap->mode == kHeapModeTemporary);
        if (at) {
            *at = found;
        }
        return found == kNoEntry ? nullptr : &heap->table[heap->index->chunks[found]];
    }
    if (heap->mode == kHeapModeTemporary) {
        memChunk_tag* c = heap->freeHead;
        while (c && c->size < size) {
            c = c->next;
        }
        return c;
    }
    memChunk_tag* c = heap->freeTail;
    while (c && c->size < size) {
        c = c->previous;
    }
    return c;
}

// size 0: the block that starts at p; otherwise the block that holds all of [p, p + size)
memChunk_tag* FindUsedBlock(const memHeap* heap, const uint8_t* p, uint32_t size) {
    if (heap->index) {
        // used blocks never overlap, so a block that starts at p is the only one that can hold the range;
        // a range from inside a block is rarer, and walks the list
        memChunk_tag* c = FindUsedStart(heap, p);
        if (c || size == 0) {
            return c && size <= c->size ? c : nullptr;
        }
    }
    memChunk_tag* c = heap->usedHead;
    if (size == 0) {
        while (c && c->start != p) {
            c = c->next;
        }
        return c;
    }
    for (; c; c = c->next) {
        uintptr_t offset = Addr(p) - Addr(c->start);
        if (offset < c->size && size <= c->size - offset) {
            return c;
        }
    }
    return nullptr;
}

// where a range goes back into the free list, and whether it needs a descriptor of its own
struct RestorePlan {
    memChunk_tag* above;  // the first free chunk that starts at or above the range
    memChunk_tag* below;  // the free chunk before it
    int at;               // the place of the chunk above in the index, when the heap has one
    bool mergeAbove;
    bool mergeBelow;
    bool NeedsDescriptor() const { return !mergeAbove && !mergeBelow; }
};

// the free list is walked from whichever end lies nearer p; both ends find the same neighbours
enum class Walk { kDone, kFromHead, kFromTail };

Walk StartNeighbourWalk(const memHeap* heap, const uint8_t* p, RestorePlan* plan, memChunk_tag** cursor) {
    memChunk_tag* head = heap->freeHead;
    memChunk_tag* tail = heap->freeTail;
    plan->above = nullptr;
    plan->below = nullptr;
    if (!tail) {
        return Walk::kDone;
    }
    if (p > tail->start) {
        plan->below = tail;
        return Walk::kDone;
    }
    if (p <= head->start) {
        plan->above = head;
        return Walk::kDone;
    }
    // here head->start < p <= tail->start, so neither walk runs off its list
    if (p - head->start > tail->start - p) {
        *cursor = tail;
        return Walk::kFromTail;
    }
    *cursor = head;
    return Walk::kFromHead;
}

void FinishNeighbourWalk(Walk walk, const uint8_t* p, memChunk_tag* c, RestorePlan* plan) {
    if (walk == Walk::kFromTail) {
        while (c->start >= p) {
            c = c->previous;
        }
        plan->below = c;
        plan->above = c->next;
    } else if (walk == Walk::kFromHead) {
        while (c->start < p) {
            c = c->next;
        }
        plan->above = c;
        plan->below = c->previous;
    }
}

void DecideMerges(const memHeap* heap, uint8_t* p, uint32_t size, RestorePlan* plan) {
    uint8_t* end = p + size;
    // the index holds the same starts and sizes as the chunks, closer at hand
    const HeapIndex* ix = heap->index;
    const uint8_t* aboveStart = nullptr;
    const uint8_t* aboveEnd = nullptr;
    const uint8_t* belowStart = nullptr;
    const uint8_t* belowEnd = nullptr;
    if (plan->above) {
        aboveStart = ix ? ix->starts[plan->at] : plan->above->start;
        aboveEnd = aboveStart + (ix ? ix->sizes[plan->at] : plan->above->size);
    }
    if (plan->below) {
        belowStart = ix ? ix->starts[plan->at - 1] : plan->below->start;
        belowEnd = belowStart + (ix ? ix->sizes[plan->at - 1] : plan->below->size);
    }
    plan->mergeAbove = false;
    plan->mergeBelow = false;
    if (plan->above && aboveStart == end && MayMerge(heap, p, aboveEnd)) {
        plan->mergeAbove = true;
        plan->mergeBelow = plan->below && belowEnd == p && MayMerge(heap, belowStart, aboveEnd);
    } else if (plan->below && belowEnd == p && MayMerge(heap, belowStart, end)) {
        plan->mergeBelow = true;
    }
}

// the free chunks either side of p
void FindNeighbours(const memHeap* heap, const uint8_t* p, RestorePlan* plan) {
    if (heap->index) {
        const HeapIndex* ix = heap->index;
        plan->at = FreeCeiling(ix, p);
        plan->above = plan->at < ix->freeCount ? &heap->table[ix->chunks[plan->at]] : nullptr;
        plan->below = plan->above ? plan->above->previous : heap->freeTail;
        return;
    }
    memChunk_tag* cursor = nullptr;
    Walk walk = StartNeighbourWalk(heap, p, plan, &cursor);
    FinishNeighbourWalk(walk, p, cursor, plan);
}

RestorePlan PlanRestore(const memHeap* heap, uint8_t* p, uint32_t size) {
    RestorePlan plan;
    FindNeighbours(heap, p, &plan);
    DecideMerges(heap, p, size, &plan);
    return plan;
}

// a whole-block free: the used list is searched for the block starting at p and the free list for p's
// neighbours side by side, since neither walk waits on the other
memChunk_tag* FindBlockAndNeighbours(const memHeap* heap, const uint8_t* p, RestorePlan* plan) {
    if (heap->index) {
        memChunk_tag* block = FindUsedBlock(heap, p, 0);
        if (block) {
            FindNeighbours(heap, p, plan);
        }
        return block;
    }
    memChunk_tag* cursor = nullptr;
    Walk walk = StartNeighbourWalk(heap, p, plan, &cursor);
    memChunk_tag* u = heap->usedHead;
    if (walk == Walk::kFromTail) {
        while (u && u->start != p) {
            u = u->next;
            cursor = cursor->start >= p ? cursor->previous : cursor;
        }
    } else if (walk == Walk::kFromHead) {
        while (u && u->start != p) {
            u = u->next;
            cursor = cursor->start < p ? cursor->next : cursor;
        }
    } else {
        while (u && u->start != p) {
            u = u->next;
        }
    }
    if (u) {
        FinishNeighbourWalk(walk, p, cursor, plan);
    }
    return u;
}

// carries a plan out; a plan that needs a descriptor has been checked to find one spare
void ApplyRestore(memHeap* heap, const RestorePlan& plan, uint8_t* p, uint32_t size) {
    if (plan.mergeAbove) {
        memChunk_tag* grown = plan.above;
        grown->start = p;
        grown->size += size;
        if (plan.mergeBelow) {
            plan.below->size += grown->size;
            if (heap->index) {
                FreeErase(heap, plan.at);
                FreeChanged(heap, plan.at - 1, plan.below);
            }
            UnlinkFree(heap, grown);
            PutSpare(heap, grown);
        } else if (heap->index) {
            FreeChanged(heap, plan.at, grown);
        }
    } else if (plan.mergeBelow) {
        plan.below->size += size;
        if (heap->index) {
            FreeChanged(heap, plan.at - 1, plan.below);
        }
    } else {
        memChunk_tag* d = TakeSpare(heap);
        d->start = p;
        d->size = size;
        d->previous = plan.below;
        d->next = plan.above;
        (plan.below ? plan.below->next : heap->freeHead) = d;
        (plan.above ? plan.above->previous : heap->freeTail) = d;
        if (heap->index) {
            FreeInsert(heap, plan.at, d);
        }
    }
    heap->bytesInUse -= size;
}

int SpareCountUpTo(const memHeap* heap, int most) {
    int n = 0;
    for (const memChunk_tag* d = heap->spare; d && n < most; d = d->next) {
        ++n;
    }
    return n;
}

// frees [p, p + size) of block, size 0 meaning the whole block; nothing changes when a needed descriptor
// is not spare
int FreeFromBlock(memHeap* heap, memChunk_tag* block, uint8_t* p, uint32_t size, RestorePlan plan) {
    uint8_t* blockStart = block->start;
    uint32_t blockSize = block->size;
    if (size == 0) {
        size = blockSize;
    }
    bool atFront = p == blockStart;
    bool atBack = p + size == blockStart + blockSize;
    DecideMerges(heap, p, size, &plan);
    if (atFront && atBack) {
        // the block's own descriptor becomes spare first, so the range always finds one
        if (heap->index) {
            DropUsed(heap, block);
        }
        UnlinkUsed(heap, block);
        PutSpare(heap, block);
        ApplyRestore(heap, plan, p, size);
        return 1;
    }
    int needed = (atFront || atBack ? 0 : 1) + (plan.NeedsDescriptor() ? 1 : 0);
    if (SpareCountUpTo(heap, needed) < needed) {
        OSReport("Heap: no spare descriptor, free of %u bytes at %p refused\n", size, static_cast<void*>(p));
        return 0;
    }
    if (atFront) {
        if (heap->index) {
            DropUsed(heap, block);
        }
        block->start += size;
        block->size -= size;
        if (heap->index) {
            AddUsed(heap, block);
        }
    } else if (atBack) {
        block->size -= size;
    } else {
        memChunk_tag* upper = TakeSpare(heap);
        upper->start = p + size;
        upper->size = uint32_t(blockStart + blockSize - upper->start);
        upper->previous = block;
        upper->next = block->next;
        (block->next ? block->next->previous : heap->usedTail) = upper;
        block->next = upper;
        block->size = uint32_t(p - blockStart);
        if (heap->index) {
            AddUsed(heap, upper);
        }
    }
    ApplyRestore(heap, plan, p, size);
    return 1;
}

// the heap that owns p: the smallest whose range holds it, so that a heap made inside a block of another
// owns its addresses and the block it lives in is never cut by a free
memHeap* OwnerOf(const uint8_t* p) {
    for (int i = 0; i < registered; ++i) {
        memHeap* heap = registry[i];
        if (p >= heap->rangeStart && p < heap->ownedEnd) {
            return heap;
        }
    }
    return nullptr;
}

int FreeInOwningHeap(void* address, uint32_t size, bool reportOtherHeap) {
    uint8_t* p = static_cast<uint8_t*>(address);
    memHeap* heap = OwnerOf(p);
    uint32_t rounded = 0;
    if (!heap || (size != 0 && !RoundSize(heap, size, &rounded))) {
        return 0;
    }
    RestorePlan plan;
    memChunk_tag* block;
    if (rounded == 0) {
        block = FindBlockAndNeighbours(heap, p, &plan);
    } else {
        block = FindUsedBlock(heap, p, rounded);
        if (block) {
            FindNeighbours(heap, p, &plan);
        }
    }
    if (!block) {
        return 0;
    }
    if (reportOtherHeap && heap != theHeap) {
        OSReport("FreeManagedMemory: %p belongs to another heap than the current one, freed there\n",
                 address);
    }
    return FreeFromBlock(heap, block, p, rounded, plan);
}

}  // namespace

int InitMemoryHeap(memHeap* heap, void* start, void* end, int count, uint16_t alignment, uint32_t chunkLimit,
                   int tableInRange) {
    if (!heap || count <= 0 || alignment == 0 || (alignment & (alignment - 1)) != 0) {
        OSReport("InitMemoryHeap: bad descriptor count %d or alignment %u\n", count, alignment);
        return 0;
    }
    uint64_t tableBytes = uint64_t(count) * sizeof(memChunk_tag);
    if (tableBytes > uint64_t(INT32_MAX)) {
        OSReport("InitMemoryHeap: descriptor table of %d entries too large\n", count);
        return 0;
    }
    uint8_t* rangeStart = static_cast<uint8_t*>(start);
    uintptr_t rangeEnd = Addr(end);
    if (tableInRange) {
        if (rangeEnd < tableBytes) {
            return 0;
        }
        rangeEnd -= tableBytes;
    }
    // every check comes before a table is borrowed, so a refused heap takes nothing from another
    if (rangeEnd <= Addr(rangeStart) || rangeEnd - Addr(rangeStart) > UINT32_MAX) {
        return 0;
    }
    uint32_t rangeSize = uint32_t(rangeEnd - Addr(rangeStart));
    uint64_t chunks = chunkLimit ? (uint64_t(rangeSize) + chunkLimit - 1) / chunkLimit : 1;
    if (chunks > uint64_t(count)) {
        OSReport("InitMemoryHeap: %d descriptors cannot hold the %llu initial chunks\n", count,
                 static_cast<unsigned long long>(chunks));
        return 0;
    }
    if (!IsRegistered(heap) && registered == kMaxHeaps) {
        OSReport("InitMemoryHeap: heap registry full (%d), heap not built\n", kMaxHeaps);
        return 0;
    }
    memChunk_tag* table;
    if (tableInRange) {
        table = reinterpret_cast<memChunk_tag*>(rangeEnd);
    } else {
        void* borrowed = nullptr;
        if (!AllocateMemory(&borrowed, int(tableBytes))) {
            return 0;
        }
        table = static_cast<memChunk_tag*>(borrowed);
    }

    heap->table = table;
    heap->tableInRange = tableInRange ? 1 : 0;
    heap->rangeStart = rangeStart;
    heap->rangeEnd = reinterpret_cast<uint8_t*>(rangeEnd);
    heap->ownedEnd = static_cast<uint8_t*>(end);
    int n = int(chunks);
    for (int i = 0; i < n; ++i) {
        uint32_t offset = chunkLimit ? uint32_t(i) * chunkLimit : 0;
        table[i].start = rangeStart + offset;
        table[i].size = chunkLimit && rangeSize - offset > chunkLimit ? chunkLimit : rangeSize - offset;
        table[i].previous = i > 0 ? &table[i - 1] : nullptr;
        table[i].next = i + 1 < n ? &table[i + 1] : nullptr;
    }
    heap->freeHead = &table[0];
    heap->freeTail = &table[n - 1];
    for (int i = n; i < count; ++i) {
        table[i].start = nullptr;
        table[i].size = 0;
        table[i].previous = i > n ? &table[i - 1] : nullptr;
        table[i].next = i + 1 < count ? &table[i + 1] : nullptr;
    }
    heap->spare = n < count ? &table[n] : nullptr;
    heap->usedHead = nullptr;
    heap->usedTail = nullptr;
    heap->bytesInUse = 0;
    heap->bytesAllocated = 0;
    heap->bytesPeak = 0;
    heap->alignment = alignment;
    heap->chunkLimit = chunkLimit;
    heap->mode = kHeapModeNormal;
    Register(heap);
    AcquireIndex(heap, count);
    if (!theHeap) {
        theHeap = heap;
    }
    return 1;
}

int DisposeMemoryHeap(memHeap* heap) {
    if (!heap || !heap->table) {
        return 1;
    }
    // a borrowed table goes back to the heap that lent it, whichever heap is current
    if (!heap->tableInRange && !FreeInOwningHeap(heap->table, 0, false)) {
        return 0;
    }
    Unregister(heap);
    ReleaseIndex(heap);
    heap->table = nullptr;
    heap->spare = nullptr;
    heap->freeHead = nullptr;
    heap->freeTail = nullptr;
    heap->usedHead = nullptr;
    heap->usedTail = nullptr;
    heap->bytesInUse = 0;
    heap->bytesAllocated = 0;
    heap->bytesPeak = 0;
    heap->rangeStart = nullptr;
    heap->rangeEnd = nullptr;
    heap->ownedEnd = nullptr;
    return 1;
}

int SelectMemory(int mode) {
    if (!theHeap) {
        return 0;
    }
    int previous = theHeap->mode;
    theHeap->mode = mode;
    return previous;
}

int SelectTempMemory() {
    return SelectMemory(kHeapModeTemporary);
}

uint32_t CheckFreeMemory(memChunk_tag** chunk, int size) {
    memChunk_tag* found = nullptr;
    uint32_t rounded = 0;
    if (theHeap && theHeap->table && size > 0 && RoundSize(theHeap, uint32_t(size), &rounded)) {
        found = FindFreeChunk(theHeap, rounded);
    }
    if (chunk) {
        *chunk = found;
    }
    return found ? rounded : 0;
}

int AllocateMemory(void** out, int size) {
    if (size == 0) {
        *out = nullptr;
        return 1;
    }
    memHeap* heap = theHeap;
    uint32_t rounded = 0;
    if (size < 0 || !heap || !heap->table || !RoundSize(heap, uint32_t(size), &rounded)) {
        return 0;
    }
    int at = kNoEntry;
    memChunk_tag* chunk = FindFreeChunk(heap, rounded, &at);
    if (!chunk) {
        return 0;
    }
    if (chunk->size != rounded && !heap->spare) {
        OSReport("Heap: no spare descriptor, allocation of %u bytes refused\n", rounded);
        return 0;
    }
    bool usedUp = chunk->size == rounded;
    uint8_t* block;
    if (heap->mode == kHeapModeTemporary) {
        block = chunk->start;
        chunk->start += rounded;
    } else {
        block = chunk->start + chunk->size - rounded;
    }
    chunk->size -= rounded;
    if (heap->index) {
        usedUp ? FreeErase(heap, at) : FreeChanged(heap, at, chunk);
    }
    if (usedUp) {
        UnlinkFree(heap, chunk);
        PutSpare(heap, chunk);
    }
    memChunk_tag* d = TakeSpare(heap);
    d->start = block;
    d->size = rounded;
    d->previous = nullptr;
    d->next = heap->usedHead;
    (heap->usedHead ? heap->usedHead->previous : heap->usedTail) = d;
    heap->usedHead = d;
    if (heap->index) {
        AddUsed(heap, d);
    }
    heap->bytesInUse += rounded;
    heap->bytesAllocated += rounded;
    if (heap->bytesInUse > heap->bytesPeak) {
        heap->bytesPeak = heap->bytesInUse;
    }
    *out = block;
    return 1;
}

int AllocateTempMemory(void** out, int size) {
    int mode = SelectTempMemory();
    int ok = AllocateMemory(out, size);
    SelectMemory(mode);
    return ok;
}

int AllocateHeapMemory(int size, memHeap* heap, void** out) {
    memHeap* current = theHeap;
    theHeap = heap;
    int ok = AllocateMemory(out, size);
    theHeap = current;
    return ok;
}

int FreeManagedMemory(void* p, uint32_t size) {
    if (!p) {
        return 0;
    }
    return FreeInOwningHeap(p, size, true);
}

int RestoreMemory(memHeap* heap, void* p, uint32_t size) {
    if (!heap || !heap->table || size == 0) {
        return 0;
    }
    uint8_t* range = static_cast<uint8_t*>(p);
    RestorePlan plan = PlanRestore(heap, range, size);
    if (plan.NeedsDescriptor() && !heap->spare) {
        OSReport("Heap: no spare descriptor, free of %u bytes at %p refused\n", size, p);
        return 0;
    }
    ApplyRestore(heap, plan, range, size);
    return 1;
}

int FreeHeapMemory(void* p, memHeap* heap) {
    memHeap* current = theHeap;
    theHeap = heap;
    int ok = FreeManagedMemory(p, 0);
    theHeap = current;
    return ok;
}

int SetDefaultHeap(memHeap* heap) {
    oldHeap = theHeap;
    theHeap = heap;
    return 1;
}

int RestoreDefaultHeap() {
    theHeap = oldHeap;
    return 1;
}

int Wii_AllocateHeap(int count1, int count2) {
    mem1Start = static_cast<uint8_t*>(OSGetMEM1ArenaLo());
    mem1End = static_cast<uint8_t*>(OSGetMEM1ArenaHi());
    mem1Size = uint32_t(mem1End - mem1Start);
    OSSetMEM1ArenaLo(mem1End);
    if (!InitMemoryHeap(&mem1Heap, mem1Start, mem1End, count1, 32, 0, 1)) {
        OSSetMEM1ArenaLo(mem1Start);
        return 0;
    }
    theHeap = &mem1Heap;

    mem2Start = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    mem2End = static_cast<uint8_t*>(OSGetMEM2ArenaHi());
    mem2Size = uint32_t(mem2End - mem2Start);
    if (mem2Size > kMem2Reserve) {
        mem2Size -= kMem2Reserve;
        mem2End = mem2Start + mem2Size;
    }
    if (!InitMemoryHeap(&mem2Heap, mem2Start, mem2End, count2, 32, 0, 0)) {
        return 0;
    }
    endian = 1;
    return 1;
}

int Wii_DisposeHeap() {
    // the second heap's table lives in the first heap, so it is given back before the first goes
    if (!DisposeMemoryHeap(&mem2Heap) || !DisposeMemoryHeap(&mem1Heap)) {
        return 0;
    }
    OSSetArenaLo(mem1Start);
    return 1;
}
