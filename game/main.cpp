// game/main.cpp: the program's entry: host options, then the game as the console starts it.
#include <cstdio>
#include <string>

#include "game/Startup.h"
#include "platform/backend/headless/WavOutput.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#ifdef BRINDLEMOOR_WINDOW_BACKEND
#include "platform/backend/window/Window.h"
#include "platform/backend/window/WindowAudio.h"
#endif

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
    bool windowOpen = false;
    if (host::WantWindow()) {
#ifdef BRINDLEMOOR_WINDOW_BACKEND
        windowOpen = host::OpenWindow();
        if (!windowOpen) {
            std::fprintf(stderr, "brindlemoor: no window could be opened; running headless\n");
        }
#else
        std::fprintf(stderr, "brindlemoor: built without the window backend; running headless\n");
#endif
    }
    // the sound goes to the WAV file when one is named, else to the window's audio device
    if (!options.wavFile.empty()) {
        if (!host::StartWavOutput(options.wavFile.c_str())) {
            return 64;
        }
    } else if (windowOpen) {
#ifdef BRINDLEMOOR_WINDOW_BACKEND
        host::StartWindowAudio();
#endif
    }
    int result = GameMain();
    host::FinishWavOutput();
#ifdef BRINDLEMOOR_WINDOW_BACKEND
    host::StopWindowAudio();
    host::CloseWindow();
#endif
    return result;
}
