// The particle manager full: 64 systems of 250 live particles (the ambience kind, every definition
// field in use) updated and drawn as one game frame does; beside it the same particles only moved by
// their velocity, the floor any particle update stands on.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/screen/Screen.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Arena.h"
#include "platform/os/ConsoleLib.h"
#include "tools/convert/BitmapConvert.h"

namespace {

constexpr int kSystems = 64;
constexpr int kParticles = 250;
// Define() overwrites this slot of the definition table and Scene creates its systems from the
// same slot, so both must use this one index.
constexpr int kDefinition = 5;

// Writes a low and high pair into two neighbouring elements. Callers with three axes pass &field[2
// * k], so the pairs lie end to end: axis 1 fills elements 2 and 3.
void Range(befloat* r, float lo, float hi) {
    r[0] = lo;
    r[1] = hi;
}

// drifting motes that never die: each system keeps its 250 particles, held in a large box
void Define() {
    ParticleSystemDefinition& d = gameParticleSystemInfo[kDefinition];
    // Clears the whole entry first, so nothing the slot held before survives in a field not set
    // below.
    d = ParticleSystemDefinition{};
    d.particles = kParticles;
    d.generatorType = kParticleDomainBox;
    // Both boxes hold three pairs of bounds. The third pair is given larger value first, unlike
    // the first two, so keep that order when changing the numbers.
    const float gen[6] = {-20, 20, -20, 20, 40, 0};
    const float box[6] = {-400, 400, -400, 400, 400, -400};
    d.containerType = kParticleDomainBox;
    for (int i = 0; i < 6; ++i) {
        d.generatorCoords[i] = gen[i];
        d.containerCoords[i] = box[i];
    }
    // The same number is the resource slot filled in Scene and the last argument of the create
    // call; change all three together.
    d.bitmap = 2308;
    d.alpha = 200.0f;
    d.size = 2.0f;
    Range(d.alphaRate, -0.2f, 0.2f);
    Range(d.sizeRate, -0.01f, 0.01f);
    d.restartWhenEmpty = 1;
    d.respawn = 1;
    d.gravity = 0.001f;
    for (int k = 0; k < 3; ++k) {
        d.friction[k] = 0.01f;
        Range(&d.initialVelocity[2 * k], -0.3f, 0.3f);
        Range(&d.velocityChange[2 * k], -0.02f, 0.02f);
        Range(&d.accelerationChange[2 * k], -0.001f, 0.001f);
    }
    d.controlPoints[0].z = 20.0f;
    d.controlPoints[0].radius = 30.0f;
    d.controlPoints[0].strength = -0.5f;
    Range(d.initialRotation, -30.0f, 30.0f);
    Range(d.rotationChange, -2.0f, 2.0f);
}

// The full stage for one benchmark run. The library may call a benchmark function several times
// while it settles the iteration count, so a Scene must build from nothing and leave nothing
// behind.
struct Scene {
    std::vector<PARTICLESYSTEMTAG*> systems;

    Scene() {
        host::ResetArenas();
        Wii_AllocateHeap(1024, 1024);
        // A fixed seed restarts the console's random sequence for each Scene, so runs can be
        // compared.
        ConsoleSrand(1);
        host::ResetGraphics();
        RenderInit();
        InitCamera(kCameraNear, kCameraFar);
        convert::Picture picture;
        picture.width = picture.height = 16;
        picture.rgba.assign(16 * 16, 0x80FFFFFFu);
        const std::vector<uint8_t> bytes = convert::BitmapResource(picture, convert::BitmapOptions());
        void* bitmap = nullptr;
        AllocateMemory(&bitmap, int(bytes.size()));
        std::memcpy(bitmap, bytes.data(), bytes.size());
        GC_InitializeBitmap(bitmap, uint32_t(bytes.size()));
        // the systems look their picture up each update
        InitResources(3000);
        // Must follow InitResources, whose 3000 leaves room for slot 2308.
        resourceHeaders[2308].data.Set(static_cast<uint8_t*>(bitmap));
        Define();
        ParticleSystemManagerCreate();
        for (int i = 0; i < kSystems; ++i) {
            // Lays the systems out in eight columns and eight rows: system 0 stands at (-210, 0),
            // system 63 at (7 * 60 - 210, 7 * 40) = (210, 280).
            const Vector at(float(i % 8) * 60.0f - 210.0f, float(i / 8) * 40.0f, 0.0f);
            PARTICLESYSTEMTAG* s = PredefinedParticleSystemCreate(kDefinition, at, nullptr, 2308);
            s->bitmap = static_cast<GC_bitmap*>(bitmap);
            // Asks for all 250 particles at once, so that the timed loop begins with full systems
            // and not with a slow build-up.
            ParticleSystemRespawnParticles(s, kParticles);
            ParticleSystemManagerAddSystem(s);
            // Kept only for counting and for the move-only loop; the vector does not own the
            // systems.
            systems.push_back(s);
        }
        updateRatio = 1.0f;
        cameraZ = 100.0f;
        cameraZoom = 600.0f;
        ComposeCameraXform();
    }
    // The heap goes last, after the manager and the resources that were set up on top of it.
    ~Scene() {
        ParticleSystemManagerDestroy();
        ResetResources();
        Wii_DisposeHeap();
    }
    // Gives 64 * 250 = 16000 while every system is full; a lower counter in the results means that
    // less work was timed.
    int Live() const {
        int n = 0;
        for (const PARTICLESYSTEMTAG* s : systems) {
            n += s->liveCount;
        }
        return n;
    }
};

void BM_ParticlesUpdate(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        ParticleSystemManagerUpdate();
    }
    state.counters["particles"] = double(scene.Live());
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesDraw(benchmark::State& state) {
    Scene scene;
    // Called once outside the loop, so its cost is not timed and all iterations draw within one
    // started frame.
    RenderStartFrame();
    for (auto _ : state) {
        // Set before each draw, so every iteration enters the manager with the same mode.
        renderMode = 0;
        ParticleSystemManagerRender();
    }
    state.counters["particles"] = double(scene.Live());
}
BENCHMARK(BM_ParticlesDraw)->Unit(benchmark::kMicrosecond);

void BM_ParticlesFrame(benchmark::State& state) {
    Scene scene;
    RenderStartFrame();
    for (auto _ : state) {
        ParticleSystemManagerUpdate();
        renderMode = 0;
        ParticleSystemManagerRender();
    }
    state.counters["particles"] = double(scene.Live());
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);

// the floor: the same particles moved by their velocity and nothing else
void BM_ParticlesMoveOnly(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (PARTICLESYSTEMTAG* s : scene.systems) {
            // Follows the same linked list the particles live in, so the floor includes the cost
            // of reaching each one. Nothing is unlinked here, which keeps p->next valid.
            for (PARTICLETAG* p = s->live; p; p = p->next) {
                p->quad.x += p->velocity[0];
                p->quad.y += p->velocity[1];
                p->quad.z += p->velocity[2];
            }
        }
        // Makes the compiler treat the moved positions as read, so it cannot drop the stores or
        // fold iterations together.
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = double(scene.Live());
}
BENCHMARK(BM_ParticlesMoveOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
