// fuzz/ScriptLineFuzz.cpp: any text as a script text: its lines read one by one, each parsed into a
// command word, arguments and tags, and searched for script and label lines.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scripting/Command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back(0);
    static Substitute shared[2];
    shared[0].Clear();
    shared[1].Clear();
    static Command command(&shared[0], &shared[1]);
    command.substitutes.ClearSlotTables();
    command.substitutes.DoDefine("VAR", "a", "value of a");
    command.substitutes.DoDefine("CONST", "waittimer", "waittimer");
    const char* cursor = text.data();
    char line[kScriptLineSize];
    while (FileBuffer::ReadLine(&cursor, line)) {
        command.SetInstruction(line);
        // the first argument as a name to look for, from this line on
        const char* found = nullptr;
        if (FileBuffer::FindCommand("label", command.args[0], cursor, &found) && found < cursor) {
            __builtin_trap();
        }
        FileBuffer::FindCommand(command.word, command.args[1], text.data(), &found);
    }
    // a line cut short by the end of the text
    command.SetInstruction(text.data());
    return 0;
}
