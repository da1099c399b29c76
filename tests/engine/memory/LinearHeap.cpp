// tests/engine/memory/LinearHeap.cpp: the heap as it was before its searches were indexed, every lookup a
// walk of the lists; the differential test holds the heap to it step by step.
#include "tests/engine/memory/LinearHeap.h"

#include <cstddef>

#include "platform/os/OS.h"

namespace linear {

// A memory heap that keeps its bookkeeping outside the blocks: descriptors move between an
// address-ordered free list, a used list and a spare list. Allocation cuts a block from a free
// chunk and describes it with a spare descriptor. Freeing finds the owning heap by address, then
// the used block and its free neighbours, and merges or inserts the range. InitMemoryHeap must
// build a heap before it can serve, and it registers the heap so that frees can find it.
// Allocation works on theHeap, which the per-heap calls swap for one call and put back.
memHeap* theHeap = nullptr;
// One level of undo for SetDefaultHeap. It starts null, so RestoreDefaultHeap before any
// SetDefaultHeap leaves no current heap.
memHeap* oldHeap = nullptr;

namespace {

// every initialised heap, smallest range first, so that a heap made inside a block of another is found
// before the heap that holds the block
memHeap* registry[kMaxHeaps];
int registered = 0;

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Measured to ownedEnd, not rangeEnd, so a descriptor table kept inside the range counts towards
// the heap's size.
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
    // The count drops first, so registry[at + 1] reaches no further than the last slot that was in
    // use.
    for (--registered; at < registered; ++at) {
        registry[at] = registry[at + 1];
    }
}

// Insertion by size, after dropping any old entry, because a heap initialised again may have a new
// range. Needs a free slot, which InitMemoryHeap checks beforehand, and rangeStart and ownedEnd
// already set. Of two equal sizes the earlier one stays in front.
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

// false when the size is so large that rounding it up would wrap
bool RoundSize(const memHeap* heap, uint32_t size, uint32_t* rounded) {
    // Relies on the alignment being a power of two, which InitMemoryHeap enforces. With alignment
    // 16 the mask is 15, and size 20 becomes 35 & ~15 = 32. A non-zero size never rounds to 0.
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
    // end is exclusive, hence end - 1: with a limit of 0x1000, offsets 0xF00 to 0x1000 stay in
    // block 0 and may merge, while 0xF00 to 0x1100 touch blocks 0 and 1 and may not.
    return uint32_t(first - heap->rangeStart) / heap->chunkLimit ==
           uint32_t(end - 1 - heap->rangeStart) / heap->chunkLimit;
}

// The spare list must not be empty; callers check that, or put a descriptor there first.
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

// Where c has no neighbour on one side, the list's head or tail pointer is patched instead. The
// links in c itself are left stale until PutSpare overwrites them.
void UnlinkFree(memHeap* heap, memChunk_tag* c) {
    (c->previous ? c->previous->next : heap->freeHead) = c->next;
    (c->next ? c->next->previous : heap->freeTail) = c->previous;
}

void UnlinkUsed(memHeap* heap, memChunk_tag* c) {
    (c->previous ? c->previous->next : heap->usedHead) = c->next;
    (c->next ? c->next->previous : heap->usedTail) = c->previous;
}

// the first fitting chunk: from the top in normal mode, from the bottom in temporary mode
memChunk_tag* FindFreeChunk(const memHeap* heap, uint32_t size) {
    // The free list is in address order, so its head is the lowest chunk and its tail the highest.
    // Taking from opposite ends keeps temporary blocks away from normal ones.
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
    memChunk_tag* c = heap->usedHead;
    if (size == 0) {
        while (c && c->start != p) {
            c = c->next;
        }
        return c;
    }
    for (; c; c = c->next) {
        // When p lies below the block the unsigned subtraction wraps to a huge offset, which fails
        // the first test. Comparing size with what remains after the offset avoids computing p +
        // size, which could overflow.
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
    bool mergeAbove;
    bool mergeBelow;
    bool NeedsDescriptor() const { return !mergeAbove && !mergeBelow; }
};

// the free list is walked from whichever end lies nearer p; both ends find the same neighbours
enum class Walk { kDone, kFromHead, kFromTail };

// Settles the simple cases at once: an empty list, p above the last start, or p at or below the
// first. Only then is kDone returned, with the plan's neighbours filled in and the cursor
// untouched. Otherwise the cursor is set and FinishNeighbourWalk must supply the neighbours. The
// merge flags are left for DecideMerges.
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
        // Stops at the last chunk starting below p. The head is known to start below p, so c
        // cannot become null.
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

// Needs above and below already set. With a limit of 0x100, freeing offsets 0x100 to 0x140 between
// free chunks 0xC0 to 0x100 and 0x140 to 0x200 merges above only, since joining below would cross
// the boundary at 0x100.
void DecideMerges(const memHeap* heap, uint8_t* p, uint32_t size, RestorePlan* plan) {
    uint8_t* end = p + size;
    memChunk_tag* above = plan->above;
    memChunk_tag* below = plan->below;
    plan->mergeAbove = false;
    plan->mergeBelow = false;
    if (above && above->start == end && MayMerge(heap, p, above->start + above->size)) {
        plan->mergeAbove = true;
        // The limit is tested over all three pieces together, because ApplyRestore would join them
        // into one chunk.
        plan->mergeBelow = below && below->start + below->size == p &&
                           MayMerge(heap, below->start, above->start + above->size);
    } else if (below && below->start + below->size == p && MayMerge(heap, below->start, end)) {
        plan->mergeBelow = true;
    }
}

RestorePlan PlanRestore(const memHeap* heap, uint8_t* p, uint32_t size) {
    RestorePlan plan;
    memChunk_tag* cursor = nullptr;
    Walk walk = StartNeighbourWalk(heap, p, &plan, &cursor);
    FinishNeighbourWalk(walk, p, cursor, &plan);
    DecideMerges(heap, p, size, &plan);
    return plan;
}

// a whole-block free: the used list is searched for the block starting at p and the free list for p's
// neighbours side by side, since neither walk waits on the other
memChunk_tag* FindBlockAndNeighbours(const memHeap* heap, const uint8_t* p, RestorePlan* plan) {
    memChunk_tag* cursor = nullptr;
    Walk walk = StartNeighbourWalk(heap, p, plan, &cursor);
    memChunk_tag* u = heap->usedHead;
    if (walk == Walk::kFromTail) {
        while (u && u->start != p) {
            u = u->next;
            // Once past its goal test the cursor stays put, so a long used list cannot push it
            // beyond the neighbour it was looking for.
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
    // If the block ended the search early, the cursor may still be short of its place and is
    // walked the rest of the way. When no block is found the plan may be incomplete and must not
    // be used.
    if (u) {
        FinishNeighbourWalk(walk, p, cursor, plan);
    }
    return u;
}

// carries a plan out; a plan that needs a descriptor has been checked to find one spare
void ApplyRestore(memHeap* heap, const RestorePlan& plan, uint8_t* p, uint32_t size) {
    if (plan.mergeAbove) {
        memChunk_tag* grown = plan.above;
        // Moving the start down keeps the list ordered, as the range lies between the two
        // neighbours. For free 0x100 size 0x40, range 0x140 size 0x20 and free 0x160 size 0x80,
        // grown becomes 0x140 size 0xA0, then below becomes 0x100 size 0xE0 and one descriptor is
        // released.
        grown->start = p;
        grown->size += size;
        if (plan.mergeBelow) {
            plan.below->size += grown->size;
            UnlinkFree(heap, grown);
            PutSpare(heap, grown);
        }
    } else if (plan.mergeBelow) {
        plan.below->size += size;
    } else {
        memChunk_tag* d = TakeSpare(heap);
        d->start = p;
        d->size = size;
        d->previous = plan.below;
        d->next = plan.above;
        (plan.below ? plan.below->next : heap->freeHead) = d;
        (plan.above ? plan.above->previous : heap->freeTail) = d;
    }
    heap->bytesInUse -= size;
}

// Stops counting at most, so checking for one or two descriptors does not walk the whole spare
// list.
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
    // The neighbours were found from p alone; merging also depends on the end of the range, which
    // is known only now that size 0 has been replaced.
    DecideMerges(heap, p, size, &plan);
    if (atFront && atBack) {
        // the block's own descriptor becomes spare first, so the range always finds one
        UnlinkUsed(heap, block);
        PutSpare(heap, block);
        ApplyRestore(heap, plan, p, size);
        return 1;
    }
    // Trimming the front or back reuses the block's descriptor, while a hole in the middle needs
    // one for the upper remainder. A hole also has used memory on both sides, so it cannot merge
    // and needs two in all.
    int needed = (atFront || atBack ? 0 : 1) + (plan.NeedsDescriptor() ? 1 : 0);
    if (SpareCountUpTo(heap, needed) < needed) {
        OSReport("Heap: no spare descriptor, free of %u bytes at %p refused\n", size, static_cast<void*>(p));
        return 0;
    }
    if (atFront) {
        // The remainder now starts at a new address, and a later free of the whole remainder has
        // to pass that address.
        block->start += size;
        block->size -= size;
    } else if (atBack) {
        block->size -= size;
    } else {
        memChunk_tag* upper = TakeSpare(heap);
        // Freeing 0x1040 to 0x1080 out of a block at 0x1000 of size 0x100 leaves upper at 0x1080
        // with size 0x80 and the original block with size 0x40.
        upper->start = p + size;
        upper->size = uint32_t(blockStart + blockSize - upper->start);
        upper->previous = block;
        upper->next = block->next;
        (block->next ? block->next->previous : heap->usedTail) = upper;
        block->next = upper;
        block->size = uint32_t(p - blockStart);
    }
    ApplyRestore(heap, plan, p, size);
    return 1;
}

// the heap that owns p: the smallest whose range holds it; a free there that it does not hold fails
memHeap* OwnerOf(const uint8_t* p) {
    for (int i = 0; i < registered; ++i) {
        memHeap* heap = registry[i];
        // The test runs to ownedEnd, so an address within an in-range descriptor table also
        // selects this heap.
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
    // rounded is 0 only when the caller passed size 0, the request to free a whole block by its
    // start address.
    if (rounded == 0) {
        block = FindBlockAndNeighbours(heap, p, &plan);
    } else {
        block = FindUsedBlock(heap, p, rounded);
        if (block) {
            memChunk_tag* cursor = nullptr;
            Walk walk = StartNeighbourWalk(heap, p, &plan, &cursor);
            FinishNeighbourWalk(walk, p, cursor, &plan);
        }
    }
    if (!block) {
        return 0;
    }
    // Only a notice: the free goes ahead in the owning heap either way.
    if (reportOtherHeap && heap != theHeap) {
        OSReport("FreeManagedMemory: %p belongs to another heap than the current one, freed there\n",
                 address);
    }
    return FreeFromBlock(heap, block, p, rounded, plan);
}

}  // namespace

// Lays the free chunks and spare descriptors out in one table, either at the top of the range or
// borrowed from the current heap. Returns 0 on refusal, before any field of heap is written.
int InitMemoryHeap(memHeap* heap, void* start, void* end, int count, uint16_t alignment, uint32_t chunkLimit,
                   int tableInRange) {
    if (!heap || count <= 0 || alignment == 0 || (alignment & (alignment - 1)) != 0) {
        OSReport("InitMemoryHeap: bad descriptor count %d or alignment %u\n", count, alignment);
        return 0;
    }
    uint64_t tableBytes = uint64_t(count) * sizeof(memChunk_tag);
    // AllocateMemory takes the size as an int, so a larger table could not be requested.
    if (tableBytes > uint64_t(INT32_MAX)) {
        OSReport("InitMemoryHeap: descriptor table of %d entries too large\n", count);
        return 0;
    }
    uint8_t* rangeStart = static_cast<uint8_t*>(start);
    uintptr_t rangeEnd = Addr(end);
    if (tableInRange) {
        // Keeps the subtraction below from wrapping past zero.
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
    // Rounded up so that a short tail gets its own chunk: range size 0x2500 with limit 0x1000
    // gives three chunks, of 0x1000, 0x1000 and 0x500. Each needs a descriptor, hence the check
    // against count.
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
        // Comes from theHeap in whatever mode it is in, so without a current heap a borrowed table
        // cannot be had.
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
    heap->alignment = alignment;
    heap->chunkLimit = chunkLimit;
    heap->mode = kHeapModeNormal;
    // Must follow the range fields, since Register sorts by them.
    Register(heap);
    if (!theHeap) {
        theHeap = heap;
    }
    return 1;
}

// Succeeds without doing anything on a null or already disposed heap. If the borrowed table cannot
// be given back, the heap stays as it was. A disposed heap that is still current refuses non-zero
// allocations because its table is null.
int DisposeMemoryHeap(memHeap* heap) {
    if (!heap || !heap->table) {
        return 1;
    }
    // a borrowed table goes back to the heap that lent it, whichever heap is current
    if (!heap->tableInRange && !FreeInOwningHeap(heap->table, 0, false)) {
        return 0;
    }
    Unregister(heap);
    heap->table = nullptr;
    heap->spare = nullptr;
    heap->freeHead = nullptr;
    heap->freeTail = nullptr;
    heap->usedHead = nullptr;
    heap->usedTail = nullptr;
    heap->bytesInUse = 0;
    heap->bytesAllocated = 0;
    heap->rangeStart = nullptr;
    heap->rangeEnd = nullptr;
    heap->ownedEnd = nullptr;
    return 1;
}

// Returns the mode being replaced so that a caller can put it back, or 0 when there is no current
// heap.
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

// Returns the rounded request, not the size of the chunk found, and 0 when nothing fits. It does
// not look at the spare list, so AllocateMemory may still refuse the same size.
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

// Size 0 succeeds with a null block even without a heap. On failure *out is left untouched.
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
    memChunk_tag* chunk = FindFreeChunk(heap, rounded);
    if (!chunk) {
        return 0;
    }
    // Checked before anything changes. An exact fit needs no spare, because the emptied chunk's
    // own descriptor is released below and taken again for the block.
    if (chunk->size != rounded && !heap->spare) {
        OSReport("Heap: no spare descriptor, allocation of %u bytes refused\n", rounded);
        return 0;
    }
    uint8_t* block;
    // Taking 0x40 from a chunk at 0x1000 of size 0x100 returns 0x1000 in temporary mode and 0x10C0
    // in normal mode; 0xC0 bytes stay free either way.
    if (heap->mode == kHeapModeTemporary) {
        block = chunk->start;
        chunk->start += rounded;
    } else {
        block = chunk->start + chunk->size - rounded;
    }
    chunk->size -= rounded;
    if (chunk->size == 0) {
        UnlinkFree(heap, chunk);
        PutSpare(heap, chunk);
    }
    memChunk_tag* d = TakeSpare(heap);
    d->start = block;
    d->size = rounded;
    d->previous = nullptr;
    // New blocks go to the front, so the used list is not in address order.
    d->next = heap->usedHead;
    (heap->usedHead ? heap->usedHead->previous : heap->usedTail) = d;
    heap->usedHead = d;
    heap->bytesInUse += rounded;
    // Unlike bytesInUse, this total is not reduced by frees.
    heap->bytesAllocated += rounded;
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

// Puts a range on the free list without consulting the used list, so the range must not still
// belong to a used block. The size is taken as given, without rounding.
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

// heap only decides whether the notice about another heap appears; the block is freed in whichever
// heap owns its address.
int FreeHeapMemory(void* p, memHeap* heap) {
    memHeap* current = theHeap;
    theHeap = heap;
    int ok = FreeManagedMemory(p, 0);
    theHeap = current;
    return ok;
}

// Only one previous heap is remembered: with A current, setting B and then C makes
// RestoreDefaultHeap return to B, not A.
int SetDefaultHeap(memHeap* heap) {
    oldHeap = theHeap;
    theHeap = heap;
    return 1;
}

int RestoreDefaultHeap() {
    theHeap = oldHeap;
    return 1;
}

}  // namespace linear
