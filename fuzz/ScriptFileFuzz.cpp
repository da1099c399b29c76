// fuzz/ScriptFileFuzz.cpp: any text as the script text of the script host, loaded from the disc: the
// scripts it names are started (at most five), run for a few frames as the game loop runs them, sent
// the game's messages and sent to their labels, then stopped; the host must then hold no script, and
// the heap must be as before once the host and the area a script went to are gone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "scripting/ScriptFile.h"
#include "scripting/Substitute.h"

namespace {

constexpr int kFrames = 6;
constexpr int kNamesTried = 8;

// the names of the text's "script" lines and of its "label" lines, in text order
void Names(const std::vector<char>& text, std::vector<std::string>* scripts,
           std::vector<std::string>* labels) {
    static Substitute vars, consts;
    static Command command(&vars, &consts);
    vars.Clear();
    consts.Clear();
    const char* cursor = text.data();
    char line[kScriptLineSize];
    while (FileBuffer::ReadLine(&cursor, line)) {
        command.SetInstruction(line);
        const std::string word = command.word;
        if (word == "script" && scripts->size() < kNamesTried) {
            scripts->push_back(command.args[0]);
        } else if (word == "label" && labels->size() < kNamesTried) {
            labels->push_back(command.args[0]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    const uint32_t before = theHeap->bytesInUse;
    ResetGameLoop();
    SubstituteInstructions::ResetGlobals();
    updateRate = 20;
    fuzzdisc::WriteFile("Scripts.txt", std::vector<uint8_t>(data, data + size));
    std::vector<char> text(data, data + size);
    text.push_back(0);
    std::vector<std::string> scripts, labels;
    Names(text, &scripts, &labels);

    ScriptFile* host = new ScriptFile;
    if (!host) {
        std::abort();
    }
    if (host->LoadFile("Scripts.txt", 0)) {
        std::vector<int> ids;
        for (const std::string& name : scripts) {
            const int id = host->Start(name.c_str());
            if (id >= 0) {
                ids.push_back(id);
            }
        }
        if (ids.size() > kScriptSlots) {
            __builtin_trap();
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            host->Input();
            host->Update();
            host->UpdateTimers();
            gGameTimer += updateRate;
            if (frame < int(labels.size()) && !ids.empty()) {
                host->GoToLabel(ids[size_t(frame) % ids.size()], labels[size_t(frame)].c_str());
            }
            host->Message(ScriptTypes::MessageToScript(frame % ScriptTypes::kMessageCount));
        }
        host->Stop();
        if (host->Playing()) {
            __builtin_trap();
        }
    }
    delete host;
    // an area a script went to goes as at the game loop's end
    SetArea(AREA_NONE);
    ResetGameLoop();
    SubstituteInstructions::ResetGlobals();
    if (theHeap->bytesInUse != before) {
        __builtin_trap();
    }
    return 0;
}
