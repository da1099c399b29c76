// game/main.cpp: the program's entry: host options, then the game as the console starts it.
#include <cstdio>
#include <string>

#include "game/GameLoop.h"
#include "game/Startup.h"
#include "platform/backend/headless/WavOutput.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"
#ifdef BRINDLEMOOR_WINDOW_BACKEND
#include "platform/backend/window/Window.h"
#include "platform/backend/window/WindowAudio.h"
#endif

namespace {

// a headless run without --frames presses the power button after this many fields (60 s)
constexpr int kDefaultHeadlessFrames = 3000;

// The power button ends the game through its own shut-down, so that main returns; the system menu
// and reset keep the host's own ends (the process ends, or starts again).
void SystemExit(host::SystemExit kind, uint32_t resetCode) {
    if (kind == host::SystemExit::Shutdown) {
        gPowerOff = 1;
        return;
    }
    host::SetSystemExitHook(nullptr);
    if (kind == host::SystemExit::Restart) {
        OSRestart(resetCode);
    } else {
        OSReturnToMenu();
    }
}

}  // namespace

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
    if (!windowOpen && options.frames < 0) {
        host::GetOptions().frames = kDefaultHeadlessFrames;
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
    host::SetSystemExitHook(SystemExit);
    int result = GameMain();
    host::FinishWavOutput();
#ifdef BRINDLEMOOR_WINDOW_BACKEND
    host::StopWindowAudio();
    host::CloseWindow();
#endif
    if (ArchiveWaitAbandoned()) {
        std::fprintf(stderr, "brindlemoor: no game disc: ResrcPAL.rez could not be opened in %s\n",
                     host::DiscRoot().c_str());
        result = 2;
    }
    return result;
}
