// tests/game/HeapFixture.cpp: the arena heaps for the game-core tests.
#include "tests/game/HeapFixture.h"

#include "engine/memory/Heap.h"
#include "game/Startup.h"

void HeapTest::SetUp() {
    ConsoleTest::SetUp();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
}

void HeapTest::TearDown() {
    // Only a test that called MakeRamHeap2 has a table here. That heap lies in a block of
    // mem1Heap, so it goes before Wii_DisposeHeap takes mem1Heap away.
    if (ramHeap2.table) {
        DisposeMemoryHeap(&ramHeap2);
    }
    ResetStartup();
    Wii_DisposeHeap();
}

void HeapTest::MakeRamHeap2(int bytes) {
    void* block = nullptr;
    ASSERT_EQ(AllocateMemory(&block, bytes), 1);
    ASSERT_EQ(InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + bytes, 64, 32, 0, 0), 1);
}
