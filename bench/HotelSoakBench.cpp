// The hotel's soak at length: 100,000 fields (more than half an hour of play) of the whole game played
// by the seeded random player, with its heaps and pools checked at every return to the hotel; one run
// for each seed (--benchmark_filter=BM_HotelSoak/1 plays the test's alone).
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "tests/game/HotelSoak.h"

namespace {

constexpr int kFields = 100000;

void BM_HotelSoak(benchmark::State& state) {
    namespace fs = std::filesystem;
    for (auto _ : state) {
        const fs::path dir =
            fs::temp_directory_path() / ("brindlemoor-soak-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        HotelSoak soak(BRINDLEMOOR_SAMPLE_DISC, BRINDLEMOOR_REPLAYS, dir);
        const HotelSoak::Outcome out = soak.Play(uint32_t(state.range(0)), kFields);
        fs::remove_all(dir);
        if (!out.failure.empty()) {
            std::fprintf(stderr, "%s\n", out.failure.c_str());
            state.SkipWithError(out.failure.c_str());
            return;
        }
        state.counters["returns"] = out.returns;
        state.counters["visits"] = out.visits;
        state.counters["commands"] = out.commands;
        state.counters["saves"] = out.saves;
        state.counters["loads"] = out.loads;
        for (int i = 0; i < 5; ++i) {
            state.counters[std::string("fewest free ") + HotelSoak::kPoolNames[i]] = out.fewestFree[i];
        }
    }
    state.counters["fields/s"] =
        benchmark::Counter(double(kFields) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// seed 1 is the test's: its first 10,000 fields are the test
BENCHMARK(BM_HotelSoak)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
