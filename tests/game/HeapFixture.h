// tests/game/HeapFixture.h: a freshly booted console with the two arena heaps made, mem1Heap current,
// and optionally a small ramHeap2 inside mem1Heap as start-up makes it.
#pragma once
#include "tests/fixtures/ConsoleTest.h"

class HeapTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // ramHeap2 over a block of bytes from mem1Heap, with a few descriptors.
    void MakeRamHeap2(int bytes);
};
