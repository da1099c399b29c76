// tests/scripting/ScriptFixture.cpp: the script tests' host.
#include "tests/scripting/ScriptFixture.h"

#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/ui/GameMode.h"
#include "game/world/Pointer.h"
#include "platform/host/Report.h"

// Builds the small console world in which the script tests run, steps it and takes it down again.
// SetUp goes from the heap to the disc, the resources and the loop state, and sets 20 ms per
// frame. Host and Frame then load and advance the single script host, which the fixture owns
// through current. ScriptModeTest adds a second heap, the mode's pools and a current GameMode on
// top, and its TearDown clears those before calling the base one.
void ScriptTest::SetUp() {
    ConsoleTest::SetUp();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    disc = std::make_unique<fixtures::TestDisc>();
    ResetResources();
    ResetGameLoop();
    SubstituteInstructions::ResetGlobals();
    updateRate = 20;
    host::StartReportCapture();
}

void ScriptTest::TearDown() {
    host::StopReportCapture();
    // The host goes while the disc and the heap are still there; the heap is disposed of last.
    delete current;
    current = nullptr;
    ResetResources();
    disc.reset();
    ResetGameLoop();
    Wii_DisposeHeap();
}

// Each call deletes the host returned before and overwrites the same file, so keep no pointer
// across two calls.
ScriptFile* ScriptTest::Host(const std::string& text) {
    disc->Write("Scripts.txt", std::vector<uint8_t>(text.begin(), text.end()));
    delete current;
    current = new ScriptFile;
    EXPECT_NE(current, nullptr);
    EXPECT_EQ(current->LoadFile("Scripts.txt", 0), 1);
    return current;
}

// Time passes after the update, so a wait begun in this frame already counts it. While paused the
// host is still called, but the game timer stands still.
void ScriptTest::Frame(ScriptFile* h, int frames) {
    for (int i = 0; i < frames; ++i) {
        h->Input();
        h->Update();
        h->UpdateTimers();
        if (!gGamePaused) {
            gGameTimer += updateRate;
        }
    }
}

std::string ScriptTest::Global(const char* name) {
    const Substitute& g = SubstituteInstructions::GlobalVars;
    const int at = g.Find(name);
    // A name never assigned is found at a negative index, which must not reach the array.
    return at < 0 ? "" : g.value[at];
}

std::string ScriptTest::Reported() {
    return host::ReportCaptured();
}

void ScriptTest::RestartReport() {
    host::StartReportCapture();
}

void ScriptModeTest::SetUp() {
    ScriptTest::SetUp();
    ASSERT_EQ(AllocateMemory(&block, kRamHeap2Bytes), 1);
    // The second heap lies inside the block just allocated, so the first heap must already exist.
    ASSERT_EQ(InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes, 512, 32, 0, 0), 1);
    ASSERT_EQ(GameMode::childrenPool.Init(kModeChildLinks, 1, "children"), 1);
    ASSERT_EQ(GameMode::buttonPool.Init(kModeButtons, 1, "buttons"), 1);
    ASSERT_EQ(GameMode::scriptHandlerPool.Init(kModeScriptHandlers, 1, "handlers"), 1);
    mode = new GameMode;
    ASSERT_EQ(SetFrameGameMode(mode), 1);
    SetActiveController(0);
}

void ScriptModeTest::TearDown() {
    // the host first: its speaker boxes close while their mode is there
    delete current;
    current = nullptr;
    SetArea(AREA_NONE);
    delete gArea;
    gArea = nullptr;
    GameMode::childrenPool.Free();
    GameMode::buttonPool.Free();
    GameMode::scriptHandlerPool.Free();
    DisposeMemoryHeap(&ramHeap2);
    ScriptTest::TearDown();
}

// The buttons count as changed for one frame only; afterwards they stay held, as on a real
// controller, until the next call.
void ScriptModeTest::Press(ScriptFile* h, u16 held, u16 changed) {
    controllers[0].held = held;
    controllers[0].changed = changed;
    Frame(h);
    controllers[0].held = held;
    controllers[0].changed = 0;
}

int ScriptModeTest::Handlers() const {
    return mode->scriptHandlers.Count();
}
