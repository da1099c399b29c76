// The whole game on the sample disc, in this process, headless with rendering: the hotel's frame with
// 30 people and dogs, its scenery, its particle effects and its HUD, as the game loop runs it; and the
// boot from power-on to the title screen. The frame's figures stand beside the console's 50 fields a
// second and its heaps' budgets.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/ParticleManager.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/host/ResetPower.h"
#include "platform/host/SystemExit.h"
#include "scripting/ScriptFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kConsoleFieldsPerSecond = 50.0;
constexpr int kCharacters = 30;
constexpr int kSettleFields = 100;     // after the crowd is placed, before the clock runs
constexpr int kMeasuredFields = 3000;  // a minute of the console's play
constexpr int kFullNeed = 1000000;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void SystemExit(host::SystemExit, uint32_t) {
    gPowerOff = 1;
}

// A run of GameMain over the sample disc with a flash store of its own, the presenter given in
// front of the headless one; the console is made ready for the next run after it.
class GameRun {
public:
    GameRun() : dir(fs::temp_directory_path() / ("brindlemoor-frame-bench-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir / "nand");
        host::Options& o = host::GetOptions();
        o.discDir = BRINDLEMOOR_SAMPLE_DISC;
        o.nandDir = (dir / "nand").string();
        o.headless = true;
        o.frames = 1000000;  // the presenter presses the power button
    }
    ~GameRun() { fs::remove_all(dir); }

    // GameMain's result; the debug output is kept, not printed
    int Play(host::Presenter* presenter, const std::string& replay) {
        if (!replay.empty()) {
            host::InputReplay r;
            std::string error;
            if (!host::ParseInputReplay(replay, "bench", &r, &error)) {
                std::fprintf(stderr, "the bench's replay is bad: %s\n", error.c_str());
                return 0;
            }
            host::UseInputReplay(std::move(r));
        }
        host::SetPresenter(presenter);
        host::SetSystemExitHook(SystemExit);
        host::StartReportCapture();
        const int result = GameMain();
        debugOutput = host::StopReportCapture();
        host::SetPresenter(nullptr);
        host::SetSystemExitHook(nullptr);
        host::ClearInputReplay();
        ResetForRestart();
        host::RestartConsole();
        return result;
    }

    std::string debugOutput;

private:
    fs::path dir;
};

// The hotel's own screen: its mode current and active, no fade, no flight to a room, no script, the
// game running.
bool HotelShows() {
    HotelManagementMode* h = gHotelManagementMode;
    return h && gArea && gArea->GetGameMode() == h && h->active && !h->roomFlight && !gGamePaused &&
           !IsTransitionActive() && !(scriptFile && scriptFile->Playing());
}

int PlacedCharacters() {
    int n = 0;
    for (actor* a = actorList; a; a = a->next) {
        n += a->type == kActorHuman || a->type == kActorDog;
    }
    return n;
}

// The hotel's crowd made up to 30: people and dogs of the hotel's own bodies, each placed at a random
// spot of a random room with its root goal, as the quick-play game places its test dogs. They stay
// with the run: the game's shut-down disposes of their actors with the heaps.
bool FillTheHotel() {
    // a player who has read every help message: no panel pauses the timed fields
    for (int& shown : gCurrPlayer->helpShown) {
        shown = 1;
    }
    for (int i = PlacedCharacters(); i < kCharacters; ++i) {
        HotelRoomInfo* room = GetRandomHotelRoomInfo();
        const bool dog = i % 3 != 0;
        Character* c = dog ? static_cast<Character*>(new Dog("Dog", 100 + i, 1))
                           : static_cast<Character*>(new Human("Person", 100 + i, 0));
        if (!c || !room) {
            return false;
        }
        c->bodyGroup = dog ? 1108 : 1107;
        const Vector at = room->GetRandomPosition();
        if (!c->AddActor(at.x, at.y, at.z, float(i * 37 % 360))) {
            return false;
        }
        if (Dog* d = c->GetDog()) {
            PlaceDog(&d->room, room);
            // every other dog wants the bathroom at once: its accidents bring the fly swarms
            const int need = i % 2 ? DOG_MOOD_BATHROOM : DOG_MOOD_HUNGRY;
            d->currentMood = need;
            d->moodLevels[need] = kFullNeed;
        } else {
            c->room = room;
        }
        c->SetLocation(LOCATION_HOME);
    }
    return PlacedCharacters() == kCharacters;
}

// a heap's high-water mark and its budget, the bytes of its managed range
struct HeapUse {
    const char* name;
    const memHeap* heap;
};
const HeapUse kHeaps[] = {{"mem1", &mem1Heap}, {"mem2", &mem2Heap}, {"ramHeap2", &ramHeap2}};

// Plays the first chapter's road to the second chapter's hotel, fills the hotel once the road is over,
// selects a person so that the panel shows, lets the crowd settle, then times the fields.
class HotelFrames final : public host::Presenter {
public:
    HotelFrames(host::Presenter& headless, int roadFields) : headless(headless), roadFields(roadFields) {}

    void WaitRetrace() override { headless.WaitRetrace(); }

    void Present(const uint32_t* pixels, uint32_t field) override {
        headless.Present(pixels, field);
        if (first < 0) {
            first = int(field);
        }
        if (finished || failed) {
            return;
        }
        if (placedAt < 0) {
            if (int(field) - first >= roadFields && HotelShows()) {
                if (!FillTheHotel()) {
                    Fail("the hotel's crowd cannot be placed");
                    return;
                }
                placedAt = int(field);
                // the remote's 1: the next person selected, the camera following, the panel open
                host::InputReplay one;
                std::string error;
                host::ParseInputReplay("1\n", "bench", &one, &error);
                host::UseInputReplay(std::move(one));
            }
            return;
        }
        if (int(field) == placedAt + kSettleFields) {
            if (!HotelShows() || !gHotelManagementMode->characterHud) {
                Fail("the hotel does not show its panel over the crowd");
                return;
            }
            startField = int(field);
            start = Clock::now();
            return;
        }
        if (startField >= 0 && theParticleSystemManager) {
            particleSystems = std::max(particleSystems, theParticleSystemManager->count);
        }
        if (startField >= 0 && int(field) == startField + kMeasuredFields) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            characters = PlacedCharacters();
            for (int i = 0; i < 3; ++i) {
                peak[i] = kHeaps[i].heap->bytesPeak;
                budget[i] = uint32_t(kHeaps[i].heap->rangeEnd - kHeaps[i].heap->rangeStart);
            }
            finished = true;
            host::PressPowerButton();
        }
    }

    void Fail(const char* what) {
        failed = what;
        host::PressPowerButton();
    }

    host::Presenter& headless;
    int roadFields;
    int first = -1, placedAt = -1, startField = -1;
    Clock::time_point start;
    double seconds = 0;
    bool finished = false;
    const char* failed = nullptr;
    int characters = 0;
    int particleSystems = 0;  // the most at once while timed
    uint32_t peak[3] = {}, budget[3] = {};
};

void BM_HotelFrameWith30Characters(benchmark::State& state) {
    // the first chapter to its end and the second chapter's hotel, its panels closed
    const std::string road = ReadFile(BRINDLEMOOR_REPLAYS "/chapter-1.txt");
    if (road.empty()) {
        state.SkipWithError("no chapter-1.txt");
        return;
    }
    host::InputReplay parsed;
    std::string error;
    if (!host::ParseInputReplay(road, "chapter-1.txt", &parsed, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int roadFields = 0;
    for (const host::ReplayLine& line : parsed.lines) {
        roadFields += line.fields;
    }
    for (auto _ : state) {
        GameRun run;
        HotelFrames frames(host::GetPresenter(), roadFields);
        run.Play(&frames, road);
        if (!frames.finished) {
            std::fprintf(stderr, "%s\n", run.debugOutput.c_str());
            state.SkipWithError(frames.failed ? frames.failed : "the game ended before the hotel's fields");
            return;
        }
        state.SetIterationTime(frames.seconds);
        const double rate = kMeasuredFields / frames.seconds;
        state.counters["fields_per_s"] = rate;
        state.counters["x_console"] = rate / kConsoleFieldsPerSecond;
        state.counters["characters"] = frames.characters;
        state.counters["particle_systems_most"] = frames.particleSystems;
        for (int i = 0; i < 3; ++i) {
            const std::string name = kHeaps[i].name;
            state.counters[name + "_peak_KiB"] = frames.peak[i] / 1024.0;
            state.counters[name + "_budget_KiB"] = frames.budget[i] / 1024.0;
        }
    }
}
BENCHMARK(BM_HotelFrameWith30Characters)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Stops the run at the first field on which the title screen shows whole: its mode current and its
// fade-in over.
class ToTheTitle final : public host::Presenter {
public:
    explicit ToTheTitle(host::Presenter& headless) : headless(headless), start(Clock::now()) {}

    void WaitRetrace() override { headless.WaitRetrace(); }

    void Present(const uint32_t* pixels, uint32_t field) override {
        headless.Present(pixels, field);
        if (first < 0) {
            first = int(field);
        }
        if (fields >= 0) {
            return;
        }
        if (!titleBegun) {
            titleBegun = host::ReportCaptured().find("Game flow: the title screen") != std::string::npos;
        }
        if (titleBegun && !IsTransitionActive()) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            fields = int(field) - first + 1;
            host::PressPowerButton();
        }
    }

    host::Presenter& headless;
    Clock::time_point start;
    int first = -1;
    int fields = -1;
    bool titleBegun = false;
    double seconds = 0;
};

// Arg 1: the player's presses of boot.txt (A past the health-and-safety screen's hold, A to skip the
// intro movie); arg 0: no input, the screen's whole hold and the whole movie.
void BM_BootToTitle(benchmark::State& state) {
    const std::string presses = state.range(0) ? "x99 wait\nA\nx69 wait\nA\n" : "";
    for (auto _ : state) {
        GameRun run;
        ToTheTitle title(host::GetPresenter());
        run.Play(&title, presses);
        if (title.fields < 0) {
            std::fprintf(stderr, "%s\n", run.debugOutput.c_str());
            state.SkipWithError("the title screen never showed");
            return;
        }
        state.SetIterationTime(title.seconds);
        state.counters["fields"] = title.fields;
        state.counters["console_s"] = title.fields / kConsoleFieldsPerSecond;
        state.counters["fields_per_s"] = title.fields / title.seconds;
    }
}
BENCHMARK(BM_BootToTitle)
    ->ArgName("presses")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
