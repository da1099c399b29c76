// One game frame of the sample disc's hotel area: its scenery layers and 30 of the hotel's people and
// dogs, placed and updated with their goals, drawn headless through the game loop's 3D pass.
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Skeleton.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Arena.h"
#include "platform/host/Options.h"
#include "platform/vi/VI.h"

namespace {

constexpr int kCharacters = 30;

bool LoadGroups(memHeap* heap, std::initializer_list<int> groups) {
    SetDefaultHeap(heap);
    bool ok = true;
    for (int g : groups) {
        ok = ok && LoadResourceGroup(RSID(g));
    }
    RestoreDefaultHeap();
    return ok;
}

// The hotel as the game shows it, with its crowd placed in a grid on the lobby's floor.
class HotelFrame {
public:
    HotelFrame() {
        host::GetOptions().discDir = BRINDLEMOOR_SAMPLE_DISC;
        host::ResetDrive();
        ResetFileSystem();
        host::ResetArenas();
        VIInit();
        void* block = nullptr;
        bool ok =
            FileSystemInit("brindlemoor") && Wii_AllocateHeap(1024, 1024) &&
            AllocateMemory(&block, kRamHeap2Bytes) &&
            InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes, 512, 32, 0, 0) &&
            InitResources(10000) && OpenResourceFile("ResrcPAL.rez") && RenderInit() &&
            InitSkinningBuffers(kSkinningBufferSize) && InitializeActors(kGameActors) && Character::Init() &&
            LoadGroups(&mem1Heap, {1103, 1104, 1107, 1108});
        InitCamera(kCameraNear, kCameraFar);
        gArea = ok ? new Area : nullptr;
        ok = ok && gArea && gArea->Set(AREA_HOTEL, 1, -1);
        for (int i = 0; ok && i < kCharacters; ++i) {
            const bool dog = i % 3 != 0;
            Character* c = dog ? static_cast<Character*>(new Dog("Dog", 100 + i, 1))
                               : static_cast<Character*>(new Human("Person", 100 + i, 0));
            c->bodyGroup = dog ? 1108 : 1107;
            ok = c->AddActor(-200.0f + 40.0f * float(i % 6), -60.0f + 30.0f * float(i / 6), 0.0f,
                             float(i * 37 % 360)) != nullptr;
            if (ok && i % 4 == 1) {
                c->PlayAnim(dog ? 67 : 13, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "the sample hotel in %s cannot be set up\n", BRINDLEMOOR_SAMPLE_DISC);
            std::exit(1);
        }
        cameraZ = 120.0f;
        cameraZoom = 420.0f;
    }

    int Frame() {
        updateRate = 20;
        updateRatio = 0.6f;
        UpdateActors();
        if (!RenderStartFrame() || !SetCameraParameters(1.0f, 1.0f, kCameraNear, kCameraFar)) {
            return 0;
        }
        ChangeLightSet(1);
        const int ok = DrawGameViewport();
        return ok && RenderEndFrame();
    }
};

void BM_HotelFrameWith30Characters(benchmark::State& state) {
    static HotelFrame hotel;
    for (auto _ : state) {
        if (!hotel.Frame()) {
            state.SkipWithError("a frame failed");
            break;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HotelFrameWith30Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
