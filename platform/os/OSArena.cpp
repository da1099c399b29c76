// platform/os/OSArena.cpp: the two memory arenas inside one reserved range.
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/Arena.h"
#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"

namespace {

// Reserves one address range on first use and lays out a guard, the first arena and the second in
// it, back to back. An arena pointer can therefore be kept as a 32-bit offset from the range's
// start, which ArenaOffsetOf computes. The accessors call Range() before they touch the low
// bounds, since these are null until it has run; the high bounds follow from constants.
constexpr uint32_t kMem1Start = host::kArenaGuard;
constexpr uint32_t kMem2Start = kMem1Start + host::kMem1ArenaSize;
constexpr uint32_t kRangeSize = kMem2Start + host::kMem2ArenaSize;
static_assert(uint64_t(kRangeSize) < (uint64_t(1) << 32), "the arena range must stay below 4 GiB");

uint8_t* range = nullptr;
uint8_t* mem1Lo = nullptr;
uint8_t* mem2Lo = nullptr;

uint8_t* Range() {
    if (!range) {
        void* p = mmap(nullptr, kRangeSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
        if (p == MAP_FAILED) {
            std::fprintf(stderr, "host: cannot reserve %u bytes for the memory arenas\n", kRangeSize);
            std::abort();
        }
        range = static_cast<uint8_t*>(p);
        mem1Lo = range + kMem1Start;
        mem2Lo = range + kMem2Start;
    }
    return range;
}

}  // namespace

namespace host {

uint8_t* ArenaRangeStart() { return Range(); }
uint32_t ArenaRangeSize() { return kRangeSize; }

bool InArenaRange(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Range() on the left runs before range is read on the right, so even the first call compares
    // against a mapped range. The end is exclusive.
    return b >= Range() && b < range + kRangeSize;
}

uint32_t ArenaOffsetOf(const void* p) {
    if (!p) {
        return 0;
    }
    if (!InArenaRange(p)) {
        std::fprintf(stderr, "host: pointer %p stored in a loaded record lies outside the arenas\n", p);
        std::abort();
    }
    return uint32_t(static_cast<const uint8_t*>(p) - range);
}

void ResetArenas() {
    Range();
    // dropping the pages gives zero-filled memory back without touching it
    madvise(range, kRangeSize, MADV_DONTNEED);
    // The mapping keeps its address, so old arena pointers still point into it, but what they
    // pointed at is gone.
    mem1Lo = range + kMem1Start;
    mem2Lo = range + kMem2Start;
}

}  // namespace host

void* OSGetMEM1ArenaLo() {
    Range();
    return mem1Lo;
}
void* OSGetMEM1ArenaHi() { return Range() + kMem2Start; }
void OSSetMEM1ArenaLo(void* lo) {
    Range();
    // Stored after Range() has run: a first mapping made later would put the bound back to the
    // arena's start.
    mem1Lo = static_cast<uint8_t*>(lo);
}
void* OSGetMEM2ArenaLo() {
    Range();
    return mem2Lo;
}
void* OSGetMEM2ArenaHi() { return Range() + kRangeSize; }
void OSSetMEM2ArenaLo(void* lo) {
    Range();
    mem2Lo = static_cast<uint8_t*>(lo);
}
void OSSetArenaLo(void* lo) { OSSetMEM1ArenaLo(lo); }
void* OSGetArenaLo() { return OSGetMEM1ArenaLo(); }
void* OSGetArenaHi() { return OSGetMEM1ArenaHi(); }
