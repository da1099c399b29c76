// The heap's allocation and free beside the C library's malloc and free, on one pre-generated mix.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/memory/Heap.h"

namespace {

constexpr int kLiveBlocks = 300;
constexpr int kSteadySteps = 20000;
constexpr uint32_t kRange = 16u << 20;
constexpr int kDescriptors = 1024;

struct Op {
    bool allocate;
    bool temporary;
    int slot;
    int size;
};

// fills to 300 live blocks, then frees one and allocates one per step, then frees what is left; a free
// takes the newest block or one of the few before it most of the time (as the game releases what it has
// just loaded), any live block otherwise; `recentShare` is that share in percent
std::vector<Op> MakeSequence(int recentShare) {
    std::mt19937 rng(2026);
    std::vector<Op> ops;
    std::vector<int> live;  // slots, oldest first
    std::vector<int> freeSlots;
    for (int s = 2 * kLiveBlocks; s-- > 0;) {
        freeSlots.push_back(s);
    }
    auto allocate = [&] {
        int slot = freeSlots.back();
        freeSlots.pop_back();
        // mostly small records, now and then a picture-sized buffer
        int size = rng() % 16 == 0 ? 4096 + int(rng() % 32768) : 8 + int(rng() % 600);
        ops.push_back({true, rng() % 10 == 0, slot, size});
        live.push_back(slot);
    };
    auto release = [&] {
        size_t at = live.size() - 1;
        if (int(rng() % 100) < recentShare) {
            at -= std::min<size_t>(rng() % 4, at);
        } else {
            at = rng() % live.size();
        }
        ops.push_back({false, false, live[at], 0});
        freeSlots.push_back(live[at]);
        live.erase(live.begin() + long(at));
    };
    for (int i = 0; i < kLiveBlocks; ++i) {
        allocate();
    }
    for (int i = 0; i < kSteadySteps; ++i) {
        release();
        allocate();
    }
    while (!live.empty()) {
        release();
    }
    return ops;
}

const std::vector<Op>& Sequence(int recentShare) {
    static const std::vector<Op> recent = MakeSequence(80);
    static const std::vector<Op> uniform = MakeSequence(0);
    return recentShare ? recent : uniform;
}

void HeapMix(benchmark::State& state) {
    const std::vector<Op>& ops = Sequence(int(state.range(0)));
    std::vector<uint8_t> memory(kRange + kDescriptors * sizeof(memChunk_tag) + 32);
    uint8_t* start =
        reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(memory.data()) + 31) & ~uintptr_t(31));
    memHeap heap{};
    theHeap = nullptr;
    if (!InitMemoryHeap(&heap, start, start + kRange + kDescriptors * sizeof(memChunk_tag), kDescriptors, 32,
                        0, 1)) {
        state.SkipWithError("heap not built");
        return;
    }
    std::vector<void*> slots(2 * kLiveBlocks);
    for (auto _ : state) {
        for (const Op& op : ops) {
            if (op.allocate) {
                int ok = op.temporary ? AllocateTempMemory(&slots[op.slot], op.size)
                                      : AllocateMemory(&slots[op.slot], op.size);
                benchmark::DoNotOptimize(ok);
            } else {
                benchmark::DoNotOptimize(FreeManagedMemory(slots[op.slot], 0));
            }
        }
    }
    if (heap.bytesInUse != 0 || heap.usedHead) {
        state.SkipWithError("blocks left in use: a free failed");
    }
    DisposeMemoryHeap(&heap);
    theHeap = nullptr;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ops.size()));
}

void MallocMix(benchmark::State& state) {
    const std::vector<Op>& ops = Sequence(int(state.range(0)));
    std::vector<void*> slots(2 * kLiveBlocks);
    for (auto _ : state) {
        for (const Op& op : ops) {
            if (op.allocate) {
                slots[op.slot] = std::malloc(size_t(op.size));
                benchmark::DoNotOptimize(slots[op.slot]);
            } else {
                std::free(slots[op.slot]);
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ops.size()));
}

}  // namespace

// argument 80: four frees in five take one of the newest blocks; 0: every free takes any live block
BENCHMARK(HeapMix)->Arg(80)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(MallocMix)->Arg(80)->Arg(0)->Unit(benchmark::kMicrosecond);
