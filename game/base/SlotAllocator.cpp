// game/base/SlotAllocator.cpp: the fixed-slot allocator.
#include "game/base/SlotAllocator.h"

#include <cstring>

#include "engine/memory/Heap.h"
#include "platform/os/OS.h"

// Hands out runs of equal-sized slots from one block, with a map of one byte per slot beside it.
// Allocate searches the map from where the last run ended and marks the run it takes; Destroy
// reads the length back from the run's first byte to clear it. Init must succeed first, and Free
// returns both blocks to the heaps they came from.
ElementBuffer::~ElementBuffer() {
    Free();
}

int ElementBuffer::Init(unsigned count, unsigned size, int runs, memHeap* heap) {
    Free();
    // The product is taken in 64 bits: 65536 slots of 65536 bytes would wrap to 0 in 32 bits and
    // pass. The bound also makes the int cast below fit.
    if (count == 0 || size == 0 || uint64_t(count) * size > 0x7FFFFFFFu) {
        return 0;
    }
    memHeap* slotsHeap = heap ? heap : theHeap;
    void* slots = nullptr;
    if (!AllocateHeapMemory(int(count * size), slotsHeap, &slots)) {
        OSReport("Slot buffer: no room for %u slots of %u bytes\n", count, size);
        return 0;
    }
    void* map = nullptr;
    if (!AllocateMemory(&map, int(count))) {
        FreeHeapMemory(slots, slotsHeap);
        OSReport("Slot buffer: no room for the run map of %u slots\n", count);
        return 0;
    }
    std::memset(map, 0, count);
    storage = static_cast<uint8_t*>(slots);
    runMap = static_cast<uint8_t*>(map);
    slotCount = count;
    slotSize = size;
    allowRuns = runs;
    storageHeap = slotsHeap;
    // The current heap is remembered so that Free returns the map to it even if another heap is
    // current by then.
    mapHeap = theHeap;
    return 1;
}

int ElementBuffer::Free() {
    if (storage) {
        FreeHeapMemory(storage, storageHeap);
    }
    if (runMap) {
        FreeHeapMemory(runMap, mapHeap);
    }
    storage = runMap = nullptr;
    slotCount = slotSize = 0;
    usedSlots = 0;
    searchStart = 0;
    allowRuns = 0;
    storageHeap = mapHeap = nullptr;
    return 1;
}

void* ElementBuffer::Allocate(int bytes) {
    if (!storage || bytes <= 0) {
        return nullptr;
    }
    // Rounds up to whole slots: 100 bytes in slots of 32 need (100 + 31) / 32 = 4.
    const unsigned needed = (unsigned(bytes) + slotSize - 1) / slotSize;
    // A run's length is kept in its first map byte, so it must stay below the mark for inner
    // slots.
    if (needed >= kInsideRun || (needed >= 2 && !allowRuns) || needed > slotCount) {
        return nullptr;
    }
    // one lap, and a little more so that a run lying across the search's start is seen whole
    unsigned slot = searchStart, start = 0, run = 0;
    // With 8 slots, 3 needed, a start at 1 and only 0 to 2 free, the run completes on the tenth
    // visit, which is 8 + 3 - 1.
    for (unsigned visited = 0; visited < slotCount + needed - 1;) {
        if (slot == 0) {
            // The last and first slots are not adjacent in memory, so a run may not continue
            // across the wrap.
            run = 0;
        }
        const uint8_t mark = runMap[slot];
        if (mark != 0) {
            // A first byte holds its run's length, so the search jumps the whole run at once.
            const unsigned skip = mark == kInsideRun ? 1 : mark;
            run = 0;
            slot += skip;
            visited += skip;
        } else {
            if (run++ == 0) {
                start = slot;
            }
            if (run == needed) {
                runMap[start] = uint8_t(needed);
                std::memset(runMap + start + 1, kInsideRun, needed - 1);
                usedSlots += int(needed);
                // The modulo brings the start back to 0 when the run ends at the last slot.
                searchStart = (start + needed) % slotCount;
                return storage + size_t(start) * slotSize;
            }
            ++slot;
            ++visited;
        }
        if (slot >= slotCount) {
            slot = 0;
        }
    }
    return nullptr;
}

int ElementBuffer::Destroy(void* p) {
    const uint8_t* at = static_cast<const uint8_t*>(p);
    if (!storage || at < storage || at >= storage + size_t(slotCount) * slotSize ||
        size_t(at - storage) % slotSize != 0) {
        OSReport("Slot buffer: %p is not a slot of the buffer, nothing freed\n", p);
        return 0;
    }
    const size_t slot = size_t(at - storage) / slotSize;
    const uint8_t run = runMap[slot];
    // Refuses a run already freed, whose byte is 0, and a pointer into the middle of a run.
    if (run == 0 || run == kInsideRun) {
        OSReport("Slot buffer: slot %zu is not the start of a run in use, nothing freed\n", slot);
        return 0;
    }
    std::memset(runMap + slot, 0, run);
    usedSlots -= run;
    return 1;
}
