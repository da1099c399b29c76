// The slot buffer: single slots and runs, the search that wraps without crossing the end, and frees
// of pointers that are not the start of a run in use.
#include <vector>

#include "engine/memory/Heap.h"
#include "game/base/SlotAllocator.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

class SlotAllocatorTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The heaps must stand before any buffer is set up, as both the slots and the run map are
        // taken from them.
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    }
    void TearDown() override {
        // The buffer returns its memory while the heaps still exist. This also runs after a test
        // that has already freed the buffer itself.
        buffer.Free();
        Wii_DisposeHeap();
    }
    ElementBuffer buffer;
};

TEST_F(SlotAllocatorTest, HandsOutEverySlotOnceThenNothing) {
    // Eight slots of 16 bytes, with runs of several slots switched off.
    ASSERT_EQ(buffer.Init(8, 16, 0, nullptr), 1);
    std::vector<char*> slots;
    for (int i = 0; i < 8; ++i) {
        char* p = static_cast<char*>(buffer.Allocate(16));
        ASSERT_NE(p, nullptr) << "slot " << i;
        slots.push_back(p);
    }
    // A request for a single byte still needs a whole slot, and none is left.
    EXPECT_EQ(buffer.Allocate(1), nullptr) << "a full buffer must refuse";
    EXPECT_EQ(buffer.UsedSlots(), 8);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(slots[i] - slots[i - 1], 16) << "slots lie side by side in order";
    }
    // The last slot handed out was 7, so the search has to start again from the front to reach
    // slot 5. The 10 bytes asked for fit in one slot of 16.
    ASSERT_EQ(buffer.Destroy(slots[5]), 1);
    EXPECT_EQ(buffer.Allocate(10), slots[5]) << "the one free slot must be found after a wrap";
}

TEST_F(SlotAllocatorTest, RefusesSizesItCannotServe) {
    // The sizes are tried on 300 slots of 16 bytes. 17 bytes need two slots, which is refused only
    // because runs are off. 255 slots would fit in the buffer, so there it is the length of the
    // run that is refused. 301 slots are one more than the buffer has.
    const struct {
        const char* what;
        int allowRuns;
        int bytes;
    } cases[] = {
        {"no bytes", 1, 0},
        {"negative", 1, -4},
        {"two slots without runs", 0, 17},
        {"255 slots", 1, 255 * 16},
        {"more than the buffer", 1, 301 * 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer is set up anew for each row, because whether runs are allowed is fixed at
        // Init.
        ASSERT_EQ(buffer.Init(300, 16, c.allowRuns, nullptr), 1);
        EXPECT_EQ(buffer.Allocate(c.bytes), nullptr);
        // A refusal must not leave any slot marked as used.
        EXPECT_EQ(buffer.UsedSlots(), 0);
    }
}

TEST_F(SlotAllocatorTest, RunsNeverCrossTheEnd) {
    // Six slots of 8 bytes, with runs allowed.
    ASSERT_EQ(buffer.Init(6, 8, 1, nullptr), 1);
    char* a = static_cast<char*>(buffer.Allocate(8 * 4));  // slots 0-3
    ASSERT_NE(a, nullptr);
    char* b = static_cast<char*>(buffer.Allocate(8));  // slot 4
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(buffer.Destroy(a), 1);
    // slot 5 and slots 0-1 are free, but a run of three must not wrap from 5 to 0
    char* c = static_cast<char*>(buffer.Allocate(8 * 3));
    EXPECT_EQ(c, a) << "the run must start at slot 0";
    // Three slots of the new run plus the one that b still holds in slot 4.
    EXPECT_EQ(buffer.UsedSlots(), 4);
    char* d = static_cast<char*>(buffer.Allocate(8 * 2));
    EXPECT_EQ(d, nullptr) << "slots 3 and 5 are free, but not side by side";
    // Only the start address is passed. The buffer remembers the run's length and takes the count
    // from 4 to 1.
    EXPECT_EQ(buffer.Destroy(c), 1);
    EXPECT_EQ(buffer.UsedSlots(), 1) << "a run gives back all its slots";
}

TEST_F(SlotAllocatorTest, AFreeOfAnythingButARunInUseChangesNothing) {
    // Four slots of 16 bytes. The run below takes slots 0 and 1, which leaves 2 and 3 free.
    ASSERT_EQ(buffer.Init(4, 16, 1, nullptr), 1);
    char* run = static_cast<char*>(buffer.Allocate(32));  // slots 0-1
    ASSERT_NE(run, nullptr);
    int outside = 0;
    const struct {
        const char* what;
        // Offset 4 lies within slot 0, and offset 16 is the start of slot 1 but not of the run.
        // Offset 32 is slot 2, which is free, and offset 64 is 4 x 16, the first byte behind the
        // buffer.
        void* p;
    } cases[] = {
        {"null", nullptr},          {"outside the buffer", &outside}, {"inside a slot", run + 4},
        {"inside a run", run + 16}, {"a free slot", run + 32},        {"one past the end", run + 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::StartReportCapture();
        EXPECT_EQ(buffer.Destroy(c.p), 0);
        EXPECT_NE(host::StopReportCapture().find("nothing freed"), std::string::npos)
            << "the refused free must be reported";
        // Both slots of the run must stay in use after each refused call, or a later allocation
        // could hand them out twice.
        EXPECT_EQ(buffer.UsedSlots(), 2);
    }
    EXPECT_EQ(buffer.Destroy(run), 1);
    EXPECT_EQ(buffer.Destroy(run), 0) << "a second free of the same run must be refused";
    EXPECT_EQ(buffer.UsedSlots(), 0);
}

TEST_F(SlotAllocatorTest, FreeGivesBothBlocksBack) {
    // The level before Init, to which the heap must return once the run map is given back.
    const uint32_t before = mem1Heap.bytesInUse;
    // 100 slots of 32 bytes, placed on a heap other than the current one so that the two blocks
    // can be told apart.
    ASSERT_EQ(buffer.Init(100, 32, 0, &mem2Heap), 1);
    EXPECT_GT(mem2Heap.bytesInUse, 0u) << "the slots come from the heap asked for";
    EXPECT_GT(mem1Heap.bytesInUse, before) << "the run map comes from the current heap";
    ASSERT_EQ(buffer.Free(), 1);
    EXPECT_EQ(mem1Heap.bytesInUse, before);
    EXPECT_EQ(buffer.Allocate(1), nullptr) << "a freed buffer hands out nothing";
}

}  // namespace
