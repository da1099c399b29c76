// tests/scripting/ScriptFixture.h: a booted console with its heaps and a disc, a script host over a
// text written to that disc, and frames that run the host as the game loop does.
#pragma once
#include <memory>
#include <string>

#include "platform/types/Types.h"
#include "scripting/ScriptFile.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"

class GameMode;

class ScriptTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new host with this text loaded from the disc file "Scripts.txt"; ASSERTs that it loads.
    ScriptFile* Host(const std::string& text);
    // One frame of the game loop's script steps: input, the run, the timers, each frame 20 ms.
    void Frame(ScriptFile* host, int frames = 1);
    // The program-wide variable's value, "" when it is not defined.
    static std::string Global(const char* name);
    // The debug output since SetUp.
    static std::string Reported();
    static void RestartReport();  // the debug output from now on

    std::unique_ptr<fixtures::TestDisc> disc;
    ScriptFile* current = nullptr;
};

// A host with a mode current in the frame's area, to take the script's input handlers and its speaker
// boxes as the hotel's would; ramHeap2 and the mode tree's pools for it.
class ScriptModeTest : public ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // one field with these buttons held, the changed ones as given
    void Press(ScriptFile* h, u16 held, u16 changed);
    int Handlers() const;

    void* block = nullptr;
    GameMode* mode = nullptr;
};
