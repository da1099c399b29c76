// The game's heaps: placement, piecewise frees, descriptor pools and the arena heaps.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/memory/Heap.h"
#include "platform/host/Arena.h"
#include "platform/host/Report.h"
#include "platform/os/OS.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// a heap of a few chunks over a test buffer; its heaps are disposed after each test so the registry
// of heaps starts empty
class Heap : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        theHeap = nullptr;
        oldHeap = nullptr;
        std::memset(buffer, 0, sizeof buffer);
    }
    void TearDown() override {
        // newest first: a heap may hold the table of one built after it
        for (auto h = built.rbegin(); h != built.rend(); ++h) {
            DisposeMemoryHeap(*h);
        }
        // This runs for tests that never made the arena heaps too, so it has to cope with there
        // being none.
        Wii_DisposeHeap();
        theHeap = nullptr;
        oldHeap = nullptr;
    }

    // a heap over [offset, offset + size) of the buffer with its table carved from above that range
    memHeap* Build(memHeap* heap, uint32_t offset, uint32_t size, int count, uint32_t limit = 0) {
        // The end passed lies count * 32 bytes above the wanted range to make room for the table,
        // so the usable part is exactly size bytes.
        EXPECT_EQ(
            InitMemoryHeap(heap, buffer + offset, buffer + offset + size + count * 32, count, 32, limit, 1),
            1);
        // Registered for TearDown, which disposes in reverse order of building. A test that calls
        // InitMemoryHeap directly has to add its heap itself.
        built.push_back(heap);
        return heap;
    }

    // Only meaningful for pointers into this fixture's buffer; blocks of the arena heaps have to
    // be compared by address.
    uint32_t Off(const void* p) const { return uint32_t(static_cast<const uint8_t*>(p) - buffer); }

    // the whole visible state of a heap, offsets from the buffer start
    std::string Snapshot(const memHeap& h) const {
        // Chunks are printed as offset+size in list order: by address for the free list, newest
        // first for the used one. Fresh blocks, order and descriptor use can so be checked with
        // one string comparison.
        std::string s = "free";
        for (const memChunk_tag* c = h.freeHead; c; c = c->next) {
            s += " " + std::to_string(Off(c->start)) + "+" + std::to_string(c->size);
        }
        s += " | used";
        for (const memChunk_tag* c = h.usedHead; c; c = c->next) {
            s += " " + std::to_string(Off(c->start)) + "+" + std::to_string(c->size);
        }
        // Spare descriptors are only counted, since their order is not part of what these tests
        // pin down.
        int spare = 0;
        for (const memChunk_tag* c = h.spare; c; c = c->next) {
            ++spare;
        }
        s += " | spare " + std::to_string(spare) + " | in " + std::to_string(h.bytesInUse) + " peak " +
             std::to_string(h.bytesPeak) + " ever " + std::to_string(h.bytesAllocated);
        return s;
    }

    alignas(64) uint8_t buffer[8192];
    memHeap heapA{};
    memHeap heapB{};
    std::vector<memHeap*> built;  // disposed after the test
};

enum Op { kAlloc, kTemp, kFree };

struct Step {
    const char* what;
    Op op;
    uint32_t offset;  // kFree: the range start
    // Wide enough to hold both -32, a request refused as negative, and 0xFFFFFFF0, which is passed
    // on as an unsigned size.
    int64_t size;     // kAlloc/kTemp: the request; kFree: the size argument
    int result;
    // Not used for kFree, nor for refused allocations, whose out value is not checked.
    int64_t block;  // the block allocated, -1 for none (null)
    const char* after;
};

// Each step works on what the previous one left, so steps cannot be reordered or removed without
// new snapshots. Requests round up to 32: 1 byte becomes 32 at 224, the top of the range, and a
// temporary 40 becomes 64 at offset 0. A free size of 0xFFFFFFF0 would wrap to 0 when rounded, and
// 0 means the whole block, so it has to be refused before that.
TEST_F(Heap, ScriptedOperationsOnATinyHeap) {
    // 256 bytes of range, four descriptors
    memHeap& heap = heapA;
    // One of the four descriptors describes the free range from the start, which leaves three
    // spare.
    Build(&heap, 0, 256, 4);
    ASSERT_EQ(Snapshot(heap), "free 0+256 | used | spare 3 | in 0 peak 0 ever 0");
    // Peak and ever do not go down on a free. The first four blocks add up to 32 + 64 + 64 + 96 =
    // 256, and the later temporary 64 raises ever to 320 but leaves the peak alone.
    const char* empty = "free 0+256 | used | spare 3 | in 0 peak 256 ever 256";
    // Free chunks, used blocks and spares always add up to four. An exact fit moves a descriptor
    // between lists and needs no spare. Freeing 16 bytes at 176 rounds to 176..208 inside the
    // block 160..224 and would leave used pieces on both sides plus a new free chunk: two more
    // descriptors, so with none spare it is refused unchanged. The later free at 16 inside 0..64
    // is the same case with two spares, and succeeds.
    const Step script[] = {
        {"zero bytes store null", kAlloc, 0, 0, 1, -1, "free 0+256 | used | spare 3 | in 0 peak 0 ever 0"},
        {"a negative size is refused", kAlloc, 0, -32, 0, -1,
         "free 0+256 | used | spare 3 | in 0 peak 0 ever 0"},
        {"one byte takes 32 from the top", kAlloc, 0, 1, 1, 224,
         "free 0+224 | used 224+32 | spare 2 | in 32 peak 32 ever 32"},
        {"temporary takes the bottom", kTemp, 0, 40, 1, 0,
         "free 64+160 | used 0+64 224+32 | spare 1 | in 96 peak 96 ever 96"},
        {"a size that wraps when rounded frees nothing", kFree, 0, 0xFFFFFFF0u, 0, -1,
         "free 64+160 | used 0+64 224+32 | spare 1 | in 96 peak 96 ever 96"},
        {"normal takes the top of the highest chunk", kAlloc, 0, 64, 1, 160,
         "free 64+96 | used 160+64 0+64 224+32 | spare 0 | in 160 peak 160 ever 160"},
        {"a split with no spare descriptor is refused", kAlloc, 0, 32, 0, -1,
         "free 64+96 | used 160+64 0+64 224+32 | spare 0 | in 160 peak 160 ever 160"},
        {"an exact fit reuses the chunk's descriptor", kAlloc, 0, 96, 1, 64,
         "free | used 64+96 160+64 0+64 224+32 | spare 0 | in 256 peak 256 ever 256"},
        {"a full heap refuses", kAlloc, 0, 32, 0, -1,
         "free | used 64+96 160+64 0+64 224+32 | spare 0 | in 256 peak 256 ever 256"},
        {"a whole block lends its descriptor to the free list", kFree, 64, 0, 1, -1,
         "free 64+96 | used 160+64 0+64 224+32 | spare 0 | in 160 peak 256 ever 256"},
        {"a middle free needing two descriptors is refused", kFree, 176, 16, 0, -1,
         "free 64+96 | used 160+64 0+64 224+32 | spare 0 | in 160 peak 256 ever 256"},
        {"a front free merges with the chunk below", kFree, 160, 32, 1, -1,
         "free 64+128 | used 192+32 0+64 224+32 | spare 0 | in 128 peak 256 ever 256"},
        {"a free needing a new free chunk with no spare is refused", kFree, 0, 32, 0, -1,
         "free 64+128 | used 192+32 0+64 224+32 | spare 0 | in 128 peak 256 ever 256"},
        {"size 1 frees the whole 32", kFree, 224, 1, 1, -1,
         "free 64+128 224+32 | used 192+32 0+64 | spare 0 | in 96 peak 256 ever 256"},
        {"a block between two chunks merges all three", kFree, 192, 0, 1, -1,
         "free 64+192 | used 0+64 | spare 2 | in 64 peak 256 ever 256"},
        {"the front of a block", kFree, 0, 32, 1, -1,
         "free 0+32 64+192 | used 32+32 | spare 1 | in 32 peak 256 ever 256"},
        {"then its back leaves nothing", kFree, 32, 32, 1, -1, empty},
        {"a freed range is not freed twice", kFree, 32, 32, 0, -1, empty},
        {"an address outside the heap", kFree, 300, 0, 0, -1, empty},
        {"a fresh temporary block", kTemp, 0, 64, 1, 0,
         "free 64+192 | used 0+64 | spare 2 | in 64 peak 256 ever 320"},
        {"the middle leaves two used blocks", kFree, 16, 16, 1, -1,
         "free 16+32 64+192 | used 0+16 48+16 | spare 0 | in 32 peak 256 ever 320"},
        {"a rounded range longer than the piece", kFree, 48, 16, 0, -1,
         "free 16+32 64+192 | used 0+16 48+16 | spare 0 | in 32 peak 256 ever 320"},
        {"the upper piece by its start", kFree, 48, 0, 1, -1,
         "free 16+240 | used 0+16 | spare 2 | in 16 peak 256 ever 320"},
        {"the lower piece", kFree, 0, 0, 1, -1, "free 0+256 | used | spare 3 | in 0 peak 256 ever 320"},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.what);
        // A non-null start value shows whether a request for zero bytes really stored null.
        void* out = reinterpret_cast<void*>(uintptr_t(1));
        int result = 0;
        if (s.op == kFree) {
            result = FreeManagedMemory(buffer + s.offset, uint32_t(s.size));
        } else if (s.op == kAlloc) {
            result = AllocateMemory(&out, int(s.size));
        } else {
            result = AllocateTempMemory(&out, int(s.size));
            // AllocateTempMemory works by switching the heap's mode, so it must put the mode back
            // even when it is refused.
            EXPECT_EQ(heap.mode, kHeapModeNormal) << "the temporary take restores the mode";
        }
        EXPECT_EQ(result, s.result);
        if (s.op != kFree && s.result) {
            if (s.block < 0) {
                EXPECT_EQ(out, nullptr);
            } else {
                EXPECT_EQ(Off(out), uint32_t(s.block)) << "block placed elsewhere";
            }
        }
        EXPECT_EQ(Snapshot(heap), s.after);
    }
}

TEST_F(Heap, ChunkLimitKeepsBlocksOfTheRangeApart) {
    // the range starts 32 bytes past a multiple of 64, so only blocks counted from the range start work
    memHeap& heap = heapA;
    // The range 32..288 is cut into four chunks of 64, which use four of the eight descriptors.
    Build(&heap, 32, 256, 8, 64);
    EXPECT_EQ(Snapshot(heap), "free 32+64 96+64 160+64 224+64 | used | spare 4 | in 0 peak 0 ever 0");
    void* a = nullptr;
    void* b = nullptr;
    // Both blocks come from the lowest chunk, 32..96. When they are freed they join each other,
    // but not the free chunk that begins at 96, although it touches them.
    ASSERT_EQ(AllocateTempMemory(&a, 32), 1);
    ASSERT_EQ(AllocateTempMemory(&b, 32), 1);
    ASSERT_EQ(FreeManagedMemory(a, 0), 1);
    ASSERT_EQ(FreeManagedMemory(b, 0), 1);
    EXPECT_EQ(Snapshot(heap), "free 32+64 96+64 160+64 224+64 | used | spare 4 | in 0 peak 64 ever 64")
        << "two halves of one limit block merge again";

    // a block across the limit is never made, and chunks either side of a multiple stay apart
    EXPECT_EQ(CheckFreeMemory(nullptr, 96), 0u);
    // A normal allocation takes the highest chunk whole, and freeing it must not join it with the
    // neighbour that ends at 224.
    ASSERT_EQ(AllocateMemory(&a, 64), 1);
    EXPECT_EQ(Off(a), 224u);
    ASSERT_EQ(FreeManagedMemory(a, 0), 1);
    EXPECT_EQ(Snapshot(heap), "free 32+64 96+64 160+64 224+64 | used | spare 4 | in 0 peak 64 ever 128");
}

TEST_F(Heap, RefusesToBuildBrokenHeaps) {
    memHeap& lender = heapA;
    // This heap becomes the current one, so it is the lender from which a borrowed table would
    // come.
    Build(&lender, 0, 1024, 8);
    const std::string before = Snapshot(lender);
    uint8_t* base = buffer + 2048;
    // Four descriptors take 128 bytes, so an end at base + 64 puts the table below the start, and
    // an end at base + 128 leaves no range at all. A limit of 64 cuts 256 bytes into four chunks,
    // one more than three descriptors can describe.
    const struct {
        const char* what;
        uint8_t* end;
        int count;
        uint16_t alignment;
        uint32_t limit;
        int inRange;
    } cases[] = {
        {"the table carved past the start", base + 64, 4, 32, 0, 1},
        {"the range empty after the table", base + 128, 4, 32, 0, 1},
        {"an end below the start, borrowed table", base - 32, 4, 32, 0, 0},
        {"no descriptors", base + 256, 0, 32, 0, 0},
        {"too few descriptors for the limit chunks", base + 256, 3, 32, 64, 0},
        {"an alignment that is not a power of two", base + 256, 4, 24, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh structure for each case shows that a refusal leaves the table pointer null.
        memHeap heap{};
        EXPECT_EQ(InitMemoryHeap(&heap, base, c.end, c.count, c.alignment, c.limit, c.inRange), 0);
        EXPECT_EQ(heap.table, nullptr);
        // Where the table is borrowed, a refusal after taking it has to give it back; even the
        // lender's peak and total counts must not change.
        EXPECT_EQ(Snapshot(lender), before) << "a refused heap kept a table of the current heap";
    }
}

TEST_F(Heap, BorrowedTableComesFromTheCurrentHeapAndGoesBack) {
    memHeap& lender = heapA;
    memHeap& heap = heapB;
    Build(&lender, 0, 1024, 8);
    // The last argument 0 asks for a borrowed table: four descriptors take 128 bytes from the top
    // of the lender's 1024, at 896.
    ASSERT_EQ(InitMemoryHeap(&heap, buffer + 2048, buffer + 2560, 4, 32, 0, 0), 1);
    built.push_back(&heap);
    EXPECT_EQ(theHeap, &lender) << "the first heap built stays current";
    EXPECT_EQ(Snapshot(lender), "free 0+896 | used 896+128 | spare 6 | in 128 peak 128 ever 128");
    EXPECT_EQ(heap.tableInRange, 0);

    // given back to its lender even while the heap itself is current
    SetDefaultHeap(&heap);
    EXPECT_EQ(DisposeMemoryHeap(&heap), 1);
    RestoreDefaultHeap();
    EXPECT_EQ(heap.table, nullptr);
    EXPECT_EQ(Snapshot(lender), "free 0+1024 | used | spare 7 | in 0 peak 128 ever 128");
    EXPECT_EQ(host::ReportCaptured(), "") << "giving a table back is no misdirected free";
    EXPECT_EQ(DisposeMemoryHeap(&heap), 1) << "disposing a heap twice does nothing";
}

TEST_F(Heap, RegistryOfHeapsIsFixed) {
    memHeap& lender = heapA;
    Build(&lender, 0, 2048, 32);
    // Static storage outlives the test, so each entry is cleared before it is built, in case the
    // test is run again in the same process.
    static memHeap heaps[kMaxHeaps];
    // The lender already holds one slot, so starting at 1 fills the registry exactly. Each heap
    // borrows a single descriptor of 32 bytes from the lender.
    for (int i = 1; i < kMaxHeaps; ++i) {
        heaps[i] = memHeap{};
        ASSERT_EQ(InitMemoryHeap(&heaps[i], buffer + 4096 + 64 * i, buffer + 4096 + 64 * i + 64, 1, 32, 0, 0),
                  1);
        built.push_back(&heaps[i]);
    }
    const std::string before = Snapshot(lender);
    memHeap& extra = heapB;
    // This refusal is caused by the full registry alone: the same arguments succeed below once a
    // slot is free.
    EXPECT_EQ(InitMemoryHeap(&extra, buffer + 6144, buffer + 6208, 1, 32, 0, 0), 0);
    EXPECT_EQ(Snapshot(lender), before) << "the refused heap took a table";
    EXPECT_NE(host::ReportCaptured().find("heap registry full"), std::string::npos) << host::ReportCaptured();

    ASSERT_EQ(DisposeMemoryHeap(&heaps[1]), 1);
    EXPECT_EQ(InitMemoryHeap(&extra, buffer + 6144, buffer + 6208, 1, 32, 0, 0), 1)
        << "disposal frees a slot";
    built.push_back(&extra);
}

TEST_F(Heap, HeapBracketsRestoreTheCurrentHeap) {
    memHeap& a = heapA;
    memHeap& b = heapB;
    Build(&a, 0, 256, 4);
    Build(&b, 1024, 256, 4);
    void* p = nullptr;
    // The whole range of b is 256 bytes, so 512 cannot fit. The heap switch around the call has to
    // be undone on this path as well.
    EXPECT_EQ(AllocateHeapMemory(512, &b, &p), 0);
    EXPECT_EQ(theHeap, &a) << "a failed allocation left another heap current";
    ASSERT_EQ(AllocateHeapMemory(64, &b, &p), 1);
    // The block comes from the top of b: 1024 + 256 - 64 is 1024 + 192.
    EXPECT_EQ(Off(p), 1024u + 192);
    EXPECT_EQ(theHeap, &a);
    EXPECT_EQ(FreeHeapMemory(p, &b), 1);
    // The block is already free, so no used block starts there any more and the second free fails.
    EXPECT_EQ(FreeHeapMemory(p, &b), 0);
    EXPECT_EQ(theHeap, &a) << "a failed free left another heap current";
    EXPECT_EQ(host::ReportCaptured(), "");

    // one level only: a second bracket overwrites the remembered heap
    SetDefaultHeap(&b);
    // Here b is both current and remembered, so a is forgotten and the restore below leads back to
    // b.
    SetDefaultHeap(&b);
    RestoreDefaultHeap();
    EXPECT_EQ(theHeap, &b);

    // Both calls return the mode they replace. The second puts the heap back to normal, so the
    // pair checks the switch in both directions.
    EXPECT_EQ(SelectTempMemory(), kHeapModeNormal);
    EXPECT_EQ(SelectMemory(kHeapModeNormal), kHeapModeTemporary);
}

TEST_F(Heap, FreeGoesToTheHeapThatHoldsTheBlock) {
    memHeap& outer = heapA;
    Build(&outer, 0, 2048, 8);
    // a heap inside a block of the outer one, as the game makes its smaller heaps
    void* inside = nullptr;
    // Half of the outer heap goes to this block, so each address in it lies in the ranges of both
    // heaps once the inner one is built.
    ASSERT_EQ(AllocateMemory(&inside, 1024), 1);
    memHeap& inner = heapB;
    ASSERT_EQ(InitMemoryHeap(&inner, inside, static_cast<uint8_t*>(inside) + 1024, 4, 32, 0, 1), 1);
    built.push_back(&inner);

    void* p = nullptr;
    ASSERT_EQ(AllocateHeapMemory(256, &inner, &p), 1);
    EXPECT_EQ(theHeap, &outer);
    // A new capture drops earlier reports, so the text found below can only come from the next
    // free.
    host::StartReportCapture();
    // The outer heap is current, but the inner one holds the block. The 64 bytes freed from the
    // middle of 256 leave 192 in use there.
    EXPECT_EQ(FreeManagedMemory(static_cast<uint8_t*>(p) + 64, 64), 1);
    EXPECT_EQ(inner.bytesInUse, 192u) << "the piece was not freed in the inner heap";
    EXPECT_EQ(outer.bytesInUse, 1024u) << "the outer heap's block around the inner heap was cut";
    EXPECT_NE(host::ReportCaptured().find("belongs to another heap"), std::string::npos)
        << host::ReportCaptured();

    // a block of the outer heap freed while the inner one is current
    void* q = nullptr;
    ASSERT_EQ(AllocateMemory(&q, 64), 1);
    host::StartReportCapture();
    SetDefaultHeap(&inner);
    EXPECT_EQ(FreeManagedMemory(q, 0), 1);
    RestoreDefaultHeap();
    EXPECT_EQ(outer.bytesInUse, 1024u);
    EXPECT_NE(host::ReportCaptured().find("belongs to another heap"), std::string::npos)
        << host::ReportCaptured();

    // the inner heap's whole block, freed by its start once the inner heap is gone
    ASSERT_EQ(DisposeMemoryHeap(&inner), 1);
    EXPECT_EQ(FreeManagedMemory(inside, 0), 1);
    EXPECT_EQ(outer.bytesInUse, 0u);
}

TEST_F(Heap, FreeInsideANestedHeapThatItDoesNotHoldChangesNothing) {
    memHeap& outer = heapA;
    Build(&outer, 0, 2048, 8);
    // a heap over a block of the outer one with its table carved from the block's top, as the game's
    // mode heap is made
    void* inside = nullptr;
    ASSERT_EQ(AllocateMemory(&inside, 1024), 1);
    uint8_t* nested = static_cast<uint8_t*>(inside);
    memHeap& inner = heapB;
    ASSERT_EQ(InitMemoryHeap(&inner, nested, nested + 1024, 4, 32, 0, 1), 1);
    built.push_back(&inner);
    void* held = nullptr;
    ASSERT_EQ(AllocateHeapMemory(256, &inner, &held), 1);
    // The table takes the top 128 of the 1024 bytes, so the inner range is 896 long and this block
    // lies 640 bytes into it.
    const uint32_t heldAt = Off(held);

    // None of these ranges lies within one used block of the nested heap, although the outer heap
    // has a used block around all of them. The fourth runs from 640 + 192 = 832 to 960 and so
    // crosses from the held block into the table at 896.
    const struct {
        const char* what;
        uint32_t at;  // from the nested heap's start
        uint32_t size;
        memHeap* current;
    } cases[] = {
        {"a whole-block free at the nested heap's free start", 0, 0, &outer},
        {"a piece of the nested heap's free chunk", 128, 64, &outer},
        {"a piece of its free chunk with the nested heap current", 128, 64, &inner},
        {"a range from its last block into its carved table", heldAt - Off(nested) + 192, 128, &outer},
        {"its carved table", 1024 - 4 * 32, 0, &outer},
        {"a piece of its carved table", 1024 - 2 * 32, 32, &inner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string outerBefore = Snapshot(outer);
        const std::string innerBefore = Snapshot(inner);
        // The outcome must not depend on which heap is current, so the cases try both. The bracket
        // is closed before the snapshots, so each case starts with the outer heap current again.
        SetDefaultHeap(c.current);
        EXPECT_EQ(FreeManagedMemory(nested + c.at, c.size), 0) << "no block holds the range";
        RestoreDefaultHeap();
        EXPECT_EQ(Snapshot(outer), outerBefore) << "the outer heap freed a piece of the nested heap's block";
        EXPECT_EQ(Snapshot(inner), innerBefore);
    }
    // what the outer heap allocates next lies outside the nested heap
    void* next = nullptr;
    // A piece wrongly freed above would now be in the outer heap's free list and could be handed
    // out inside the nested heap.
    ASSERT_EQ(AllocateMemory(&next, 512), 1);
    EXPECT_TRUE(static_cast<uint8_t*>(next) + 512 <= nested || static_cast<uint8_t*>(next) >= nested + 1024)
        << "an outer block at " << Off(next) << " overlaps the nested heap at " << Off(nested);
    EXPECT_EQ(FreeManagedMemory(held, 0), 1) << "a block the nested heap holds is still freed there";
    EXPECT_EQ(inner.bytesInUse, 0u);
}

// a plain model of a heap with no chunk limit: which 32-byte units are used, by which block
class ReferenceHeap {
public:
    struct Block {
        int start;
        int units;
    };
    // All units start free. The descriptor count bounds free runs and blocks together, as in the
    // real heap.
    ReferenceHeap(int units, int descriptors) : used(units, false), descriptors(descriptors) {}

    // the unit offset of the block, or -1 when refused
    int Allocate(int units, bool temporary) {
        // Runs are worked out afresh from the unit map in address order, so the model keeps no
        // free list that could go wrong.
        std::vector<Block> runs = FreeRuns();
        const Block* chosen = nullptr;
        if (temporary) {
            for (const Block& r : runs) {
                if (r.units >= units) {
                    chosen = &r;
                    break;
                }
            }
        } else {
            // The highest run that is large enough wins, not the best fit; the temporary case
            // above takes the lowest one in the same way.
            for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
                if (r->units >= units) {
                    chosen = &*r;
                    break;
                }
            }
        }
        if (!chosen) {
            return -1;
        }
        // In a run of five units starting at 2, a request for two goes to 2 when temporary and to
        // 5 otherwise.
        int at = temporary ? chosen->start : chosen->start + chosen->units - units;
        // The copy is what Commit returns to if the new layout needs too many descriptors.
        std::vector<Block> before = blocks;
        blocks.insert(blocks.begin(), {at, units});
        Mark(at, units, true);
        return Commit(before) ? at : -1;
    }

    // units 0: the block that starts at unit start
    bool Free(int start, int units) {
        // A sized free has to lie within one block: a range that spans two neighbouring blocks is
        // refused even if both are in use.
        auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) {
            return units == 0 ? b.start == start : start >= b.start && start + units <= b.start + b.units;
        });
        if (it == blocks.end()) {
            return false;
        }
        std::vector<Block> before = blocks;
        if (units == 0) {
            units = it->units;
        }
        // The block is copied and its position kept as an index, because erasing it invalidates
        // the iterator.
        Block b = *it;
        size_t at = size_t(it - blocks.begin());
        blocks.erase(it);
        // Both remainders go in at the old position, upper one first, so the lower one ends up in
        // front. Freeing two units at 3 out of a block 0..8 leaves 0..3 and then 5..8, the order
        // the real used list keeps.
        if (start + units < b.start + b.units) {
            blocks.insert(blocks.begin() + at, {start + units, b.start + b.units - start - units});
        }
        if (start > b.start) {
            blocks.insert(blocks.begin() + at, {b.start, start - b.start});
        }
        Mark(start, units, false);
        return Commit(before);
    }

    std::vector<Block> FreeRuns() const {
        std::vector<Block> runs;
        for (int i = 0; i < int(used.size());) {
            if (used[i]) {
                ++i;
                continue;
            }
            int j = i;
            // Each run extends as far as it can, so free neighbours count as one chunk, which
            // matches a heap that merges on each free.
            while (j < int(used.size()) && !used[j]) {
                ++j;
            }
            runs.push_back({i, j - i});
            i = j;
        }
        return runs;
    }

    std::vector<Block> blocks;  // newest first, as the heap's used list

private:
    void Mark(int start, int units, bool on) {
        std::fill(used.begin() + start, used.begin() + start + units, on);
    }
    // each free run and each block needs a descriptor; a step that needs more than the pool is undone
    bool Commit(const std::vector<Block>& before) {
        if (int(blocks.size() + FreeRuns().size()) <= descriptors) {
            return true;
        }
        // The units of the rejected layout are cleared before the old ones are marked, since the
        // two overlap and the other order would wipe out restored units.
        for (const Block& b : blocks) {
            Mark(b.start, b.units, false);
        }
        blocks = before;
        for (const Block& b : blocks) {
            Mark(b.start, b.units, true);
        }
        return false;
    }
    std::vector<bool> used;
    int descriptors;
};

// the structural rules every heap keeps after every call
void ExpectHeapIntact(const memHeap& h, int count, const uint8_t* start, uint32_t size) {
    // Counts how often each descriptor turns up across the free, used and spare lists.
    std::vector<int> seen(count, 0);
    auto visit = [&](const memChunk_tag* c) {
        ptrdiff_t i = c - h.table;
        ASSERT_TRUE(i >= 0 && i < count) << "a descriptor outside the table";
        ++seen[size_t(i)];
    };
    uint64_t covered = 0;
    const memChunk_tag* last = nullptr;
    for (const memChunk_tag* c = h.freeHead; c; last = c, c = c->next) {
        visit(c);
        ASSERT_EQ(c->previous, last) << "free list links broken";
        ASSERT_GT(c->size, 0u) << "an empty free chunk";
        ASSERT_TRUE(c->start >= start && c->start + c->size <= start + size)
            << "a free chunk outside the range";
        if (last) {
            // The comparison is strict, so chunks that merely touch fail too, as they should have
            // been merged. That holds only without a chunk limit, where touching chunks may stay
            // apart.
            ASSERT_GT(c->start, last->start + last->size) << "free chunks unsorted, overlapping or touching";
        }
        covered += c->size;
    }
    ASSERT_EQ(h.freeTail, last);
    uint64_t inUse = 0;
    std::vector<std::pair<const uint8_t*, uint32_t>> usedBlocks;
    last = nullptr;
    for (const memChunk_tag* c = h.usedHead; c; last = c, c = c->next) {
        visit(c);
        ASSERT_EQ(c->previous, last) << "used list links broken";
        ASSERT_TRUE(c->start >= start && c->start + c->size <= start + size)
            << "a used block outside the range";
        inUse += c->size;
        usedBlocks.push_back({c->start, c->size});
    }
    ASSERT_EQ(h.usedTail, last);
    for (const memChunk_tag* c = h.spare; c; c = c->next) {
        visit(c);
    }
    // A count of 0 means a descriptor was lost, and 2 or more that it is shared between lists or
    // linked twice.
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(seen[size_t(i)], 1) << "descriptor " << i << " is in " << seen[size_t(i)] << " lists";
    }
    ASSERT_EQ(h.bytesInUse, inUse) << "bytes in use differ from the used blocks";
    // Together with the overlap checks below, this proves that the chunks and blocks divide the
    // range with no gaps.
    ASSERT_EQ(covered + inUse, size) << "free and used blocks do not cover the range";
    // The used list is ordered by age, so a copy sorted by address is needed before comparing
    // neighbours is enough to find an overlap.
    std::sort(usedBlocks.begin(), usedBlocks.end());
    for (size_t i = 1; i < usedBlocks.size(); ++i) {
        ASSERT_LE(usedBlocks[i - 1].first + usedBlocks[i - 1].second, usedBlocks[i].first)
            << "used blocks overlap";
    }
    for (const memChunk_tag* c = h.freeHead; c; c = c->next) {
        for (const auto& [s, n] : usedBlocks) {
            ASSERT_TRUE(c->start + c->size <= s || s + n <= c->start) << "a free chunk overlaps a used block";
        }
    }
}

TEST_F(Heap, RandomSequenceMatchesTheReferenceModel) {
    // The range is 2048 bytes, and twenty descriptors for 64 units run short often enough that
    // refusals for want of a descriptor are part of the run.
    constexpr int kUnits = 64;
    constexpr int kCount = 20;
    memHeap& heap = heapA;
    Build(&heap, 0, kUnits * 32, kCount);
    ReferenceHeap model(kUnits, kCount);
    std::mt19937 rng(12345);
    uint32_t highest = 0;  // the most bytes in use after any step
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Values 0 to 4 allocate, 5 and 6 free a whole block by its start, 7 does so from a random
        // unit of it, and 8 and 9 free a sized piece. With no blocks left, the step allocates.
        int kind = int(rng() % 10);
        if (kind < 5 || model.blocks.empty()) {
            int size = int(rng() % (12 * 32)) + 1;
            bool temporary = rng() % 3 == 0;
            void* out = nullptr;
            int ok = temporary ? AllocateTempMemory(&out, size) : AllocateMemory(&out, size);
            // The model counts in units of 32 bytes, so the size is rounded up here: 33 bytes
            // become two units.
            int expected = model.Allocate((size + 31) / 32, temporary);
            ASSERT_EQ(ok, expected >= 0 ? 1 : 0) << "allocation of " << size;
            if (ok) {
                ASSERT_EQ(Off(out), uint32_t(expected) * 32)
                    << "allocation of " << size << " placed elsewhere";
            }
        } else {
            // Taken by value, since the model's Free below erases from the vector this block came
            // from.
            const ReferenceHeap::Block b = model.blocks[rng() % model.blocks.size()];
            int start = b.start;
            int units = 0;
            uint32_t size = 0;
            if (kind >= 8) {
                // a piece of the block, or now and then a range that runs past it
                start = b.start + int(rng() % uint32_t(b.units));
                // One unit more than the block has is possible, so some ranges run past its end
                // and both sides must refuse them.
                units = 1 + int(rng() % uint32_t(b.units + 1));
                // Taking off up to 31 bytes checks the rounding: three units give a size from 65
                // to 96, and each of those rounds back to 96.
                size = uint32_t(units) * 32 - uint32_t(rng() % 32);
            } else if (kind == 7) {
                // With size 0 this succeeds only if the unit is the start of a block; inside one,
                // both sides refuse.
                start = b.start + int(rng() % uint32_t(b.units));
            }
            int ok = FreeManagedMemory(buffer + start * 32, size);
            ASSERT_EQ(ok, model.Free(start, units) ? 1 : 0) << "free at unit " << start << " of " << size;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectHeapIntact(heap, kCount, buffer, kUnits * 32));
        highest = std::max(highest, heap.bytesInUse);
        // Blocks are only added or removed once per step, so the largest value seen after a step
        // is the true peak.
        ASSERT_EQ(heap.bytesPeak, highest) << "the peak is not the most the heap has held";
        std::string expected;
        for (const auto& b : model.blocks) {
            expected += " " + std::to_string(b.start * 32) + "+" + std::to_string(b.units * 32);
        }
        std::string actual = Snapshot(heap);
        // The closing bar matters: without it, a heap holding extra blocks after the expected ones
        // would match as well.
        ASSERT_NE(actual.find("| used" + expected + " |"), std::string::npos) << actual << " vs" << expected;
    }
}

class ArenaHeaps : public Heap {};

TEST_F(ArenaHeaps, CoverBothArenasAndGiveTheFirstBack) {
    // The bounds are read before the heaps are made, because making them moves the first arena's
    // low bound.
    uint8_t* lo1 = static_cast<uint8_t*>(OSGetMEM1ArenaLo());
    uint8_t* hi1 = static_cast<uint8_t*>(OSGetMEM1ArenaHi());
    uint8_t* lo2 = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    EXPECT_EQ(endian, 1);
    EXPECT_EQ(theHeap, &mem1Heap);
    // Raising the low bound to the high one leaves nothing of the first arena for other users.
    EXPECT_EQ(OSGetMEM1ArenaLo(), hi1) << "the first arena was not claimed";
    EXPECT_EQ(OSGetMEM2ArenaLo(), lo2) << "the second arena's low bound moved";
    EXPECT_EQ(mem1Heap.tableInRange, 1);
    // The 1024 descriptors of 32 bytes occupy the top 32 KiB of the arena.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(mem1Heap.table), hi1 - 1024 * 32);
    EXPECT_EQ(mem1Heap.freeHead->start, lo1);
    EXPECT_EQ(mem2Heap.freeHead->start, lo2);
    EXPECT_EQ(mem2Heap.freeHead->size, host::kMem2ArenaSize - 0x4000000u) << "the top 64 MiB stay unused";
    EXPECT_EQ(mem1Heap.bytesInUse, 1024u * 32) << "the second heap's table comes from the first";
    // The borrowed table is the first heap's only block, so disposal has to return it before the
    // first heap itself goes.
    EXPECT_EQ(mem1Heap.usedHead->start, reinterpret_cast<uint8_t*>(mem2Heap.table));

    ASSERT_EQ(Wii_DisposeHeap(), 1);
    EXPECT_EQ(OSGetMEM1ArenaLo(), lo1) << "the first arena was not given back";
    EXPECT_EQ(mem1Heap.table, nullptr);
    EXPECT_EQ(mem2Heap.table, nullptr);
    EXPECT_EQ(host::ReportCaptured(), "");
    // Works only if disposal restored the arena bound and released the registry slots. The fixture
    // disposes this second pair.
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1) << "the heaps cannot be made again";
}

TEST_F(ArenaHeaps, SecondArenaLosesItsTop64MiBOnlyWhenLarger) {
    // The cut applies only above 64 MiB: one unit more leaves a heap of just 32 bytes, while
    // exactly 64 MiB, or less, is used whole.
    const struct {
        uint32_t arena;
        uint32_t heap;
    } cases[] = {
        {host::kMem2ArenaSize, host::kMem2ArenaSize - 0x4000000u},
        {0x4000000u + 32, 32},
        {0x4000000u, 0x4000000u},
        {32u << 20, 32u << 20},
    };
    uint8_t* hi2 = static_cast<uint8_t*>(OSGetMEM2ArenaHi());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arena);
        // The arena is resized by moving its low bound below a fixed top, so the heap's start
        // moves with it.
        OSSetMEM2ArenaLo(hi2 - c.arena);
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        EXPECT_EQ(mem2Heap.freeHead->start, hi2 - c.arena);
        EXPECT_EQ(mem2Heap.freeHead->size, c.heap);
        // Each pass has to dispose its heaps before the next changes the bound and builds them
        // again.
        ASSERT_EQ(Wii_DisposeHeap(), 1);
    }
}

TEST_F(ArenaHeaps, BlockOfTheSecondFreedWhileTheFirstIsCurrent) {
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    void* p = nullptr;
    // The allocation switches to the second heap and back, so the free below starts with the wrong
    // heap current.
    ASSERT_EQ(AllocateHeapMemory(4096, &mem2Heap, &p), 1);
    EXPECT_EQ(theHeap, &mem1Heap);
    host::StartReportCapture();
    EXPECT_EQ(FreeManagedMemory(p, 0), 1);
    EXPECT_EQ(mem2Heap.bytesInUse, 0u) << "the block leaked in the second heap";
    // What remains in use is the second heap's table of 1024 descriptors, which was there before
    // the free.
    EXPECT_EQ(mem1Heap.bytesInUse, 1024u * 32) << "the first heap changed";
    EXPECT_NE(host::ReportCaptured().find("belongs to another heap"), std::string::npos)
        << host::ReportCaptured();
    host::StartReportCapture();
    ASSERT_EQ(AllocateHeapMemory(4096, &mem2Heap, &p), 1);
    // FreeHeapMemory makes the owning heap current first, so the same kind of block is freed
    // without a report.
    EXPECT_EQ(FreeHeapMemory(p, &mem2Heap), 1);
    EXPECT_EQ(host::ReportCaptured(), "") << "a free in the right heap was reported";
}

}  // namespace
