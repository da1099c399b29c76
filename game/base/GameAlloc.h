// game/base/GameAlloc.h: where the game's objects live: class-level new and delete on the engine heaps.
// The global new is left to the C++ library, the tests and the tools; game classes take their memory
// from the current heap, and modes and goals from ramHeap2, zero-filled.
#pragma once
#include <cstddef>

// A block of size bytes from the current heap in its mode, not cleared; null when the heap cannot
// hold it.
void* GameAllocate(std::size_t size) noexcept;
// Gives back a block of the current heap (or of whichever heap holds it); null is ignored.
void GameFree(void* p) noexcept;

// A block of size bytes from ramHeap2, cleared to zero; null when ramHeap2 cannot hold it. The current
// heap is the same after as before.
void* GameAllocateRamHeap2(std::size_t size) noexcept;
// Gives back a block of ramHeap2; null is ignored.
void GameFreeRamHeap2(void* p) noexcept;

// The class-level operators over a pair of the functions above. A new that finds no memory yields
// null and constructs nothing. Placement new stays available.
#define GAME_HEAP_OPERATORS(allocate, release)                     \
    static void* operator new(std::size_t size) noexcept {         \
        return allocate(size);                                     \
    }                                                              \
    static void* operator new[](std::size_t size) noexcept {       \
        return allocate(size);                                     \
    }                                                              \
    static void* operator new(std::size_t, void* where) noexcept { \
        return where;                                              \
    }                                                              \
    static void operator delete(void* p) noexcept {                \
        release(p);                                                \
    }                                                              \
    static void operator delete[](void* p) noexcept {              \
        release(p);                                                \
    }                                                              \
    static void operator delete(void*, void*) noexcept {}

// Bases for game classes: the operators come with the class and its descendants.
struct GameHeapObject {
    GAME_HEAP_OPERATORS(GameAllocate, GameFree)
};
struct RamHeap2Object {
    GAME_HEAP_OPERATORS(GameAllocateRamHeap2, GameFreeRamHeap2)
};
