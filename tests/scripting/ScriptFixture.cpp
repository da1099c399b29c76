// tests/scripting/ScriptFixture.cpp: the script tests' host.
#include "tests/scripting/ScriptFixture.h"

#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "platform/host/Report.h"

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
    delete current;
    current = nullptr;
    ResetResources();
    disc.reset();
    ResetGameLoop();
    Wii_DisposeHeap();
}

ScriptFile* ScriptTest::Host(const std::string& text) {
    disc->Write("Scripts.txt", std::vector<uint8_t>(text.begin(), text.end()));
    delete current;
    current = new ScriptFile;
    EXPECT_NE(current, nullptr);
    EXPECT_EQ(current->LoadFile("Scripts.txt", 0), 1);
    return current;
}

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
    return at < 0 ? "" : g.value[at];
}

std::string ScriptTest::Reported() {
    return host::ReportCaptured();
}

void ScriptTest::RestartReport() {
    host::StartReportCapture();
}
