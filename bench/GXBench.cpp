// A realistic frame of the software renderer at 640 x 528 (tests/fixtures/GXFrame.h), drawn with one
// thread and with the renderer's workers.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "tests/fixtures/GXFrame.h"

namespace {

using Scene = fixtures::GXFrame;

// the same scene drawn by Mesa's llvmpipe through fixed-function GL, measured once beside this
// benchmark on the development machine (there is no GL here): 15.6 ms on one thread, 4.65 ms on 15
constexpr const char* kLlvmpipe = "llvmpipe: 15.6 ms on 1 thread, 4.65 ms on 15";

// the argument is the renderer's threads (0: the machine's cores, up to 8)
void BM_RealisticFrame(benchmark::State& state) {
    host::SetRenderThreads(int(state.range(0)));
    GXInit(nullptr, 0);
    Scene scene;
    scene.Frame();  // decodes and caches the textures
    uint64_t pixels0 = host::ShadedPixelCount();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame();
        ++frames;
    }
    double pixels = double(host::ShadedPixelCount() - pixels0);
    state.counters["pixels/frame"] = pixels / double(frames);
    state.counters["fill"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
    state.counters["triangles"] =
        benchmark::Counter(double(frames) * (scene.triangles + 2 + 400), benchmark::Counter::kIsRate);
    state.counters["threads"] = host::RenderThreads();
    state.SetLabel(kLlvmpipe);
}
BENCHMARK(BM_RealisticFrame)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// the frame's three parts alone, on one thread
template <void (Scene::*Part)()>
void BM_FramePart(benchmark::State& state) {
    host::SetRenderThreads(1);
    GXInit(nullptr, 0);
    Scene scene;
    (scene.*Part)();
    uint64_t pixels0 = host::ShadedPixelCount();
    for (auto _ : state) {
        (scene.*Part)();
        GXCopyDisp(nullptr, GX_TRUE);
    }
    state.counters["fill"] =
        benchmark::Counter(double(host::ShadedPixelCount() - pixels0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FramePart<&Scene::Background>)->Name("Background")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePart<&Scene::Icons>)->Name("Icons")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePart<&Scene::Models>)->Name("LitTriangles")->Unit(benchmark::kMillisecond);

}  // namespace
