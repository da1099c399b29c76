// Game objects on the engine heaps: the current heap for most, ramHeap2 zero-filled for modes and goals,
// and null without a constructor run when a heap is full.
#include <cstring>

#include "engine/memory/Heap.h"
#include "game/Startup.h"
#include "game/base/GameAlloc.h"
#include "tests/game/HeapFixture.h"

namespace {

// Record and Big both raise this count when constructed. The tests that read it set it to zero
// first, because the other tests make Records too and leave it raised.
int constructed = 0;

struct Record : GameHeapObject {
    Record() { ++constructed; }
    char bytes[200];
};

struct Big : GameHeapObject {
    Big() { ++constructed; }
    // 200 << 20 is 209715200 bytes, far beyond what the fixture's current heap can give, so new
    // has to fail before the constructor runs.
    char bytes[200 << 20];
};

struct ModeRecord : RamHeap2Object {
    int fields[40];
};

bool Inside(const memHeap& heap, const void* p) {
    return p >= heap.rangeStart && p < heap.rangeEnd;
}

using GameAlloc = HeapTest;

TEST_F(GameAlloc, ObjectsComeFromTheCurrentHeap) {
    Record* a = new Record;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Inside(mem1Heap, a));
    SetDefaultHeap(&mem2Heap);
    Record* b = new Record;
    RestoreDefaultHeap();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Inside(mem2Heap, b));
    // Read after b was made, so the delete has to bring the figure below it.
    const uint32_t before = mem2Heap.bytesInUse;
    SetDefaultHeap(&mem2Heap);
    delete b;
    RestoreDefaultHeap();
    EXPECT_LT(mem2Heap.bytesInUse, before);
    delete a;
}

TEST_F(GameAlloc, AFullHeapGivesNullAndConstructsNothing) {
    constructed = 0;
    Big* big = new Big;
    EXPECT_EQ(big, nullptr);
    EXPECT_EQ(constructed, 0);
    // The failed Big left the count at zero, so exactly three constructor runs show here.
    Record* many = new Record[3];
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(constructed, 3);
    delete[] many;
}

TEST_F(GameAlloc, ModesAndGoalsComeFromRamHeap2ClearedToZero) {
    MakeRamHeap2(4096);
    memHeap* current = theHeap;
    ModeRecord* m = new ModeRecord;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Inside(ramHeap2, m));
    EXPECT_EQ(theHeap, current) << "the current heap must be left as it was";
    // The block is filled with a non-zero pattern before it is given back. The zeros found later
    // can then only come from clearing at allocation, since the same block is taken again.
    std::memset(m->fields, 0xAB, sizeof m->fields);
    delete m;
    EXPECT_EQ(ramHeap2.bytesInUse, 0u);
    ModeRecord* again = new ModeRecord;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, m) << "the block just given back is the one taken again";
    for (int f : again->fields) {
        EXPECT_EQ(f, 0);
    }
    delete again;
}

TEST_F(GameAlloc, WithoutRamHeap2ModesCannotBeMade) {
    // MakeRamHeap2 is not called here, so the null also shows that there is no fallback to the
    // current heap.
    EXPECT_EQ(new ModeRecord, nullptr);
}

}  // namespace
