// game/main.cpp: the program's entry: host options, then the game as the console starts it.
#include <cstdio>
#include <string>

#include "game/Startup.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Report.h"

int main(int argc, char** argv) {
    std::string error;
    if (!host::ParseOptions(argc, argv, &error)) {
        std::fprintf(stderr, "brindlemoor: %s\n", error.c_str());
        return 64;
    }
    const host::Options& options = host::GetOptions();
    if (options.help) {
        std::fputs(host::OptionsHelp(), stdout);
        return 0;
    }
    host::EnableReport(options.debugLog);
    // a bad replay stops the run before it starts, naming the line
    if (!options.inputFile.empty() && !host::LoadInputReplay(options.inputFile, &error)) {
        std::fprintf(stderr, "brindlemoor: %s\n", error.c_str());
        return 64;
    }
    return GameMain();
}
