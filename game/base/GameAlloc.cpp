// game/base/GameAlloc.cpp: the game objects' allocation on the engine heaps.
#include "game/base/GameAlloc.h"

#include <climits>
#include <cstring>

#include "engine/memory/Heap.h"
#include "game/Startup.h"

// Wraps the engine heap calls so that a failed or oversized request comes back as null. Each
// allocating function pairs with the release function after it, because the two pairs use
// different heap calls.
void* GameAllocate(std::size_t size) noexcept {
    void* p = nullptr;
    if (size > std::size_t(INT_MAX) || !AllocateMemory(&p, int(size))) {
        return nullptr;
    }
    return p;
}

void GameFree(void* p) noexcept {
    if (p) {
        FreeManagedMemory(p, 0);
    }
}

void* GameAllocateRamHeap2(std::size_t size) noexcept {
    void* p = nullptr;
    // The limit is tested first because the heap call takes the size as an int.
    if (size > std::size_t(INT_MAX) || !AllocateHeapMemory(int(size), &ramHeap2, &p)) {
        return nullptr;
    }
    if (p) {
        std::memset(p, 0, size);
    }
    return p;
}

void GameFreeRamHeap2(void* p) noexcept {
    if (p) {
        FreeHeapMemory(p, &ramHeap2);
    }
}
