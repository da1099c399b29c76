// The heap against the list-walking model it replaced: the same calls on two equal buffers give the
// same results, addresses, lists and counts after every step.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/memory/Heap.h"
#include "tests/engine/memory/LinearHeap.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

constexpr uint32_t kBufferSize = 1u << 20;
// Both buffers share one alignment, so rounding an address in either gives the same offset and
// placements can be compared as offsets.
alignas(64) uint8_t heapBuffer[kBufferSize];
alignas(64) uint8_t modelBuffer[kBufferSize];

// one heap (outer) and at most one heap made inside one of its blocks (inner), in both buffers
struct Side {
    uint8_t* base;
    memHeap outer;
    memHeap inner;
};

// The descriptor table is added on top of size, not taken out of it. A limit of 0 means chunks are
// not bounded.
struct Scenario {
    const char* what;
    uint32_t size;  // the outer heap's range
    int count;
    uint32_t limit;
    int steps;
};

class HeapModel : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        Reset();
    }
    // The inner heap goes first because it lives in a block of the outer one and may have borrowed
    // its table there. The current and remembered heaps are cleared last, when nothing needs them
    // any more.
    void TearDown() override {
        DisposeMemoryHeap(&heap.inner);
        DisposeMemoryHeap(&heap.outer);
        linear::DisposeMemoryHeap(&model.inner);
        linear::DisposeMemoryHeap(&model.outer);
        theHeap = nullptr;
        oldHeap = nullptr;
        linear::theHeap = nullptr;
        linear::oldHeap = nullptr;
    }
    // This overwrites the heap structures without disposing them, so any heap still built has to
    // go through TearDown first.
    void Reset() {
        heap = Side{heapBuffer, {}, {}};
        model = Side{modelBuffer, {}, {}};
        theHeap = nullptr;
        oldHeap = nullptr;
        linear::theHeap = nullptr;
        linear::oldHeap = nullptr;
    }

    // Turns a pointer into an offset from its own buffer, which makes results of the two sides
    // comparable. Null becomes -1.
    static int64_t Off(const Side& s, const void* p) {
        return p ? int64_t(static_cast<const uint8_t*>(p) - s.base) : -1;
    }
    // Heaps are named by role because their addresses differ between the sides: 1 outer, 2 inner,
    // 0 none, 3 a heap that is neither.
    static int64_t Which(const Side& s, const memHeap* h) {
        return h == &s.outer ? 1 : h == &s.inner ? 2 : h ? 3 : 0;
    }

    // every list of a heap in order, each descriptor by its place in the table, and its counts
    static std::vector<int64_t> State(const Side& s, const memHeap& h, const memHeap* current,
                                      const memHeap* old) {
        std::vector<int64_t> v = {Off(s, h.table), h.tableInRange,    h.alignment,
                                  h.chunkLimit,    h.bytesInUse,      h.bytesAllocated,
                                  h.mode,          Which(s, current), Which(s, old)};
        // Without a table there is no base from which to number the descriptors, so only the
        // fields above are compared.
        if (!h.table) {
            return v;
        }
        // The negative mark separates the lists, since descriptor numbers start at 0. For spare
        // descriptors only the order counts, as it decides which is taken next; their start and
        // size describe no chunk.
        auto list = [&](const memChunk_tag* c, int64_t mark) {
            v.push_back(mark);
            for (; c; c = c->next) {
                v.push_back(c - h.table);
                if (mark != -3) {
                    v.push_back(Off(s, c->start));
                    v.push_back(c->size);
                }
            }
        };
        list(h.freeHead, -1);
        list(h.usedHead, -2);
        list(h.spare, -3);
        v.push_back(h.freeTail ? h.freeTail - h.table : -1);
        v.push_back(h.usedTail ? h.usedTail - h.table : -1);
        return v;
    }

    // A fatal assertion returns only from this helper, so the caller has to wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop at the first difference.
    void ExpectSameState(const std::string& step) {
        ASSERT_EQ(State(heap, heap.outer, theHeap, oldHeap),
                  State(model, model.outer, linear::theHeap, linear::oldHeap))
            << "outer heap differs after " << step;
        ASSERT_EQ(State(heap, heap.inner, theHeap, oldHeap),
                  State(model, model.inner, linear::theHeap, linear::oldHeap))
            << "inner heap differs after " << step;
    }

    void Run(const Scenario& sc, uint32_t seed);

    Side heap;
    Side model;
};

// Plays a random sequence of calls on both sides and compares the full state after each one. The
// sequence is fixed by the scenario and the seed, so a failing step can be repeated.
void HeapModel::Run(const Scenario& sc, uint32_t seed) {
    Reset();
    std::mt19937 rng(seed);
    auto both = [&](auto&& call) { return std::make_pair(call(heap), call(model)); };
    auto at = [](Side& s, int64_t offset) { return s.base + offset; };
    const uint32_t tableBytes = uint32_t(sc.count) * 32;
    // The same lambda serves both sides, and the buffer tells which implementation to call. The
    // range starts 64 bytes into the buffer, and its end includes the table that is carved from
    // the top.
    auto built = both([&](Side& s) {
        return s.base == heapBuffer
                   ? InitMemoryHeap(&s.outer, s.base + 64, s.base + 64 + sc.size + tableBytes, sc.count, 32,
                                    sc.limit, 1)
                   : linear::InitMemoryHeap(&s.outer, s.base + 64, s.base + 64 + sc.size + tableBytes,
                                            sc.count, 32, sc.limit, 1);
    });
    ASSERT_EQ(built.first, 1);
    ASSERT_EQ(built.second, 1);
    // A heap with more than kIndexNodes descriptors runs without the index, and the last scenario
    // exists to cover that path.
    ASSERT_EQ(heap.outer.index == nullptr, sc.count > kIndexNodes)
        << "the heap was indexed or not as expected";

    std::vector<int64_t> blocks;  // offsets handed out, some freed since: frees of them may fail
    int64_t innerBlock = -1;      // the outer block that holds the inner heap
    int64_t innerTable = -1;      // the inner heap's borrowed table
    uint32_t innerSize = 0;
    uint32_t innerTableSize = 0;
    // a borrowed table is a block of the outer heap like any other, so a free of it is left out: it would
    // take the table from under the inner heap
    auto protectedRange = [&](int64_t offset, uint32_t size) {
        int64_t end = offset + std::max<int64_t>((size + 31) & ~31u, 1);
        return innerTable >= 0 && offset < innerTable + innerTableSize && innerTable < end;
    };
    // while the inner heap exists, the outer heap keeps the block it lives in whole, whatever is freed
    auto innerBlockWhole = [&]() {
        if (innerBlock < 0) {
            return true;
        }
        for (const memChunk_tag* c = heap.outer.usedHead; c; c = c->next) {
            if (Off(heap, c->start) == innerBlock && c->size == innerSize) {
                return true;
            }
        }
        return false;
    };

    for (int step = 0; step < sc.steps; ++step) {
        std::string what;
        // The ranges below set how often each call occurs. A kind whose extra condition fails
        // falls through to a later branch, so a free with no blocks yet becomes a check for free
        // memory.
        uint32_t kind = rng() % 100;
        if (kind < 40) {
            // an allocation of the current heap in its mode, or a temporary one
            int size =
                rng() % 16 == 0 ? int(rng() % (sc.size / 4)) : int(rng() % 700) - (rng() % 50 == 0 ? 100 : 0);
            bool temporary = rng() % 4 == 0;
            what = (temporary ? "temporary allocation of " : "allocation of ") + std::to_string(size);
            // The out pointers start as a non-null value. If a successful call stored nothing, the
            // two offsets would differ, because the buffers lie at different addresses.
            void* a = reinterpret_cast<void*>(uintptr_t(1));
            void* b = reinterpret_cast<void*>(uintptr_t(1));
            int ra = temporary ? AllocateTempMemory(&a, size) : AllocateMemory(&a, size);
            int rb = temporary ? linear::AllocateTempMemory(&b, size) : linear::AllocateMemory(&b, size);
            ASSERT_EQ(ra, rb) << what;
            if (ra) {
                ASSERT_EQ(Off(heap, a), Off(model, b)) << what << " placed elsewhere";
                // A successful request for zero bytes stores null, and there is no block to
                // remember.
                if (a) {
                    blocks.push_back(Off(heap, a));
                }
            }
        } else if (kind < 75 && !blocks.empty()) {
            // a whole block, a piece of one, a range running past one, or an address never handed out;
            // some inside the inner heap's range, its carved table too, mostly where it holds no block
            bool intoInner = innerBlock >= 0 && rng() % 3 == 0;
            int64_t offset =
                intoInner ? innerBlock + 32 * (rng() % (innerSize / 32)) : blocks[rng() % blocks.size()];
            uint32_t size = 0;
            // Values 0 to 2 free the whole block at the chosen address, 3 shifts the address by up
            // to 63 bytes, and 4 to 7 free 1 to 300 bytes from up to seven units further on.
            uint32_t how = rng() % 8;
            if (how >= 4) {
                offset += 32 * (rng() % 8);
                size = 1 + rng() % 300;
            } else if (how == 3) {
                offset += rng() % 64;
            }
            if (protectedRange(offset, size)) {
                continue;
            }
            what = "free at " + std::to_string(offset) + " of " + std::to_string(size);
            ASSERT_EQ(FreeManagedMemory(at(heap, offset), size),
                      linear::FreeManagedMemory(at(model, offset), size))
                << what;
        } else if (kind < 80) {
            int size = int(rng() % 2000);
            what = "check for " + std::to_string(size);
            memChunk_tag* a = nullptr;
            memChunk_tag* b = nullptr;
            ASSERT_EQ(CheckFreeMemory(&a, size), linear::CheckFreeMemory(&b, size)) << what;
            // The chunk found is a descriptor in the table, which lies inside the buffer, so its
            // offset can be compared like that of a block.
            ASSERT_EQ(Off(heap, a), Off(model, b)) << what;
        } else if (kind < 84) {
            int mode = rng() % 3 == 0 ? kHeapModeTemporary : kHeapModeNormal;
            what = "mode " + std::to_string(mode);
            // The mode stays set until the next change, so it decides where the plain allocations
            // of later steps are placed.
            ASSERT_EQ(SelectMemory(mode), linear::SelectMemory(mode));
        } else if (kind < 88) {
            // into and out of the inner heap
            what = "bracket";
            if (rng() % 2) {
                memHeap* h = rng() % 2 ? &heap.inner : &heap.outer;
                SetDefaultHeap(h);
                linear::SetDefaultHeap(h == &heap.inner ? &model.inner : &model.outer);
            } else {
                RestoreDefaultHeap();
                linear::RestoreDefaultHeap();
            }
            // The bracket may have selected the inner heap while it is not built, or restored a
            // null one. Both sides are set back alike.
            if (!theHeap || !theHeap->table) {
                // a disposed heap is never left current
                theHeap = &heap.outer;
                linear::theHeap = &model.outer;
            }
        } else if (kind < 92 && heap.inner.table) {
            int size = int(rng() % 400);
            what = "inner allocation of " + std::to_string(size);
            void* a = nullptr;
            void* b = nullptr;
            ASSERT_EQ(AllocateHeapMemory(size, &heap.inner, &a),
                      linear::AllocateHeapMemory(size, &model.inner, &b));
            ASSERT_EQ(Off(heap, a), Off(model, b)) << what;
            if (a) {
                blocks.push_back(Off(heap, a));
            }
        } else if (kind < 94 && !blocks.empty()) {
            // The offset may well belong to the outer heap, or to a block already freed; both
            // sides have to answer alike in those cases too.
            int64_t offset = blocks[rng() % blocks.size()];
            if (protectedRange(offset, 0)) {
                continue;
            }
            what = "inner free at " + std::to_string(offset);
            ASSERT_EQ(FreeHeapMemory(at(heap, offset), &heap.inner),
                      linear::FreeHeapMemory(at(model, offset), &model.inner));
        } else if (kind < 97 && !heap.inner.table) {
            // a heap made inside a block of the outer one, its table in its range or borrowed
            innerSize = 32 * (8 + rng() % 200);
            // The table takes up to 41 * 32 = 1312 bytes, while the range can be as small as 256,
            // so some carved tables do not fit and the refusals are compared as well.
            int count = 2 + int(rng() % 40);
            int inRange = int(rng() % 2);
            uint32_t limit = rng() % 3 == 0 ? 256 : 0;
            what = "inner heap of " + std::to_string(innerSize);
            // Both the block and a borrowed table come from the current heap, so the outer one has
            // to be current on both sides first.
            theHeap = &heap.outer;
            linear::theHeap = &model.outer;
            void* a = nullptr;
            void* b = nullptr;
            int ra = AllocateMemory(&a, int(innerSize));
            ASSERT_EQ(ra, linear::AllocateMemory(&b, int(innerSize)));
            ASSERT_EQ(Off(heap, a), Off(model, b));
            if (ra) {
                uint8_t* pa = static_cast<uint8_t*>(a);
                uint8_t* pb = static_cast<uint8_t*>(b);
                int ia = InitMemoryHeap(&heap.inner, pa, pa + innerSize, count, 32, limit, inRange);
                int ib = linear::InitMemoryHeap(&model.inner, pb, pb + innerSize, count, 32, limit, inRange);
                ASSERT_EQ(ia, ib) << what;
                if (ia) {
                    innerBlock = Off(heap, a);
                    // A carved table needs no protection, as it is no block of the outer heap; -1
                    // turns protectedRange off.
                    innerTable = inRange ? -1 : Off(heap, heap.inner.table);
                    innerTableSize = uint32_t(count) * 32;
                } else {
                    // The inner heap was refused, so its block goes back at once and leaves no
                    // trace in the bookkeeping.
                    ASSERT_EQ(FreeManagedMemory(a, 0), linear::FreeManagedMemory(b, 0));
                }
            }
        } else if (kind < 100 && heap.inner.table) {
            what = "inner heap disposed";
            ASSERT_EQ(DisposeMemoryHeap(&heap.inner), linear::DisposeMemoryHeap(&model.inner));
            // Neither the current nor the remembered heap may point at the disposed one, or the
            // next allocation or restore would work on a heap without a table.
            if (theHeap == &heap.inner) {
                theHeap = &heap.outer;
                linear::theHeap = &model.outer;
            }
            if (oldHeap == &heap.inner) {
                oldHeap = &heap.outer;
                linear::oldHeap = &model.outer;
            }
            // In the other half of the cases the block stays taken, and later frees at old inner
            // addresses can cut pieces out of it.
            if (rng() % 2) {
                ASSERT_EQ(FreeManagedMemory(at(heap, innerBlock), 0),
                          linear::FreeManagedMemory(at(model, innerBlock), 0));
            }
            innerBlock = -1;
            innerTable = -1;
        } else {
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameState("step " + std::to_string(step) + ": " + what));
        ASSERT_TRUE(innerBlockWhole())
            << "step " << step << ": " << what << " cut the outer block that holds the inner heap";
    }
}

TEST_F(HeapModel, RandomCallsMatchTheListWalkingHeap) {
    // The scarce pools make splits fail for want of a descriptor, and the limit cuts 64 KiB into
    // sixteen chunks of 4096 bytes.
    const Scenario scenarios[] = {
        {"plenty of descriptors", 256u << 10, 512, 0, 6000},
        {"few descriptors, often out of them", 32u << 10, 24, 0, 6000},
        {"a handful of descriptors", 4u << 10, 5, 0, 6000},
        {"a chunk limit", 64u << 10, 400, 4096, 6000},
        {"more descriptors than the index holds", 256u << 10, kIndexNodes + 8, 0, 300},
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            ASSERT_NO_FATAL_FAILURE(Run(sc, seed));
            // Run starts by overwriting the heap structures, so the heaps of the finished run are
            // disposed here, while they are still known.
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
