// The sample hotel's 30 dogs left to themselves for 100,000 frames of 100 ms (almost three hours of
// play), with the people standing by; at each hour every dog rests again and the heaps must hold what
// they held at the start.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "game/characters/Character.h"
#include "tests/ai/DogHotel.h"

namespace {

constexpr int kDogs = 30;
constexpr int kFrames = 100000;
constexpr int kStage = 5;  // every need grows, gadgets wear and upset dogs leave

void BM_DogSoak(benchmark::State& state) {
    for (auto _ : state) {
        DogHotel hotel(BRINDLEMOOR_SAMPLE_DISC, kDogs, kStage);
        if (!hotel.error().empty()) {
            state.SkipWithError(hotel.error().c_str());
            return;
        }
        hotel.Rest();
        const uint32_t goals = DogHotel::GoalHeapBytes();
        const uint32_t current = DogHotel::CurrentHeapBytes();
        long needyFrames = 0;
        for (int n = 1; n <= kFrames; ++n) {
            if (!hotel.Frame()) {
                state.SkipWithError("a frame failed");
                return;
            }
            needyFrames += hotel.NeedyDogs();
            if (n % DogHotel::kFramesAnHour == 0) {
                hotel.Rest();
                if (DogHotel::GoalHeapBytes() != goals || DogHotel::CurrentHeapBytes() != current) {
                    std::fprintf(stderr, "hour %d: goals' heap %u (was %u), current heap %u (was %u)\n",
                                 n / DogHotel::kFramesAnHour, DogHotel::GoalHeapBytes(), goals,
                                 DogHotel::CurrentHeapBytes(), current);
                    state.SkipWithError("the heaps did not come back to their level");
                    return;
                }
            }
        }
        state.counters["dogs"] = hotel.DogCount();
        state.counters["needy dogs"] = double(needyFrames) / kFrames;
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DogSoak)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
