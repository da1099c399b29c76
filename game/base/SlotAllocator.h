// game/base/SlotAllocator.h: ElementBuffer, a fixed array of equal slots handed out singly or in runs,
// with a one-byte run map per slot; the callback pool is one.
#pragma once
#include <cstdint>

struct memHeap;

class ElementBuffer {
public:
    ElementBuffer() = default;
    ~ElementBuffer();
    ElementBuffer(const ElementBuffer&) = delete;
    ElementBuffer& operator=(const ElementBuffer&) = delete;

    // slotCount slots of slotSize bytes from heap (the current heap when null) and a zeroed run map
    // from the current heap. A buffer that was set up is freed first. 1; 0 and an empty buffer when a
    // block cannot be had or a size is 0.
    int Init(unsigned slotCount, unsigned slotSize, int allowRuns, memHeap* heap);
    // Both blocks back to their heaps and the fields cleared. 1.
    int Free();

    // The first run of enough free slots from where the last search ended, wrapping at the end (a run
    // never crosses it). Null for 0 bytes or less, for more than one slot when runs are not allowed,
    // for 255 slots or more, and when no run is free.
    void* Allocate(int bytes);
    // Gives back the run that starts at p. 1; 0 with nothing changed when p is not the start of a run
    // in use of this buffer (reported on the debug output).
    int Destroy(void* p);

    int UsedSlots() const { return usedSlots; }
    unsigned SlotCount() const { return slotCount; }
    unsigned SlotSize() const { return slotSize; }

private:
    static constexpr uint8_t kInsideRun = 255;

    uint8_t* storage = nullptr;
    uint8_t* runMap = nullptr;  // 0 free, n at the first slot of a run of n, 255 at its other slots
    unsigned slotCount = 0;
    unsigned slotSize = 0;
    int usedSlots = 0;
    unsigned searchStart = 0;
    int allowRuns = 0;
    memHeap* storageHeap = nullptr;  // the heap the slots came from, for the free
    memHeap* mapHeap = nullptr;
};
