// game/main.cpp: the program's entry: host options, then the game as the console starts it, again
// after each reset; the exit status and the one line that says how the run ended.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/archive/ResourceArchive.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "platform/backend/headless/WavOutput.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/host/ResetPower.h"
#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"
#ifdef BRINDLEMOOR_WINDOW_BACKEND
#include "platform/backend/window/Window.h"
#include "platform/backend/window/WindowAudio.h"
#endif

namespace {

// how the console's program asked to leave, as the system-exit hook saw it
struct Leaving {
    bool power = false;
    bool systemMenu = false;
    bool restart = false;
    unsigned powerPresses = 0;  // the host's count of power presses when the reset came
};
Leaving leaving;

// the debug output's count of lines when the last start-up step succeeded: what a failing step
// reported comes after it
unsigned stepMark = 0;

// Every way out ends the game through its own shut-down, so that GameMain returns: the power
// button, the system menu and a reset alike. main then ends the run, or starts the game again.
void SystemExit(host::SystemExit kind, uint32_t) {
    gPowerOff = 1;
    if (kind == host::SystemExit::Restart) {
        leaving.restart = true;
        leaving.powerPresses = host::PowerPresses();
    } else if (kind == host::SystemExit::ReturnToMenu) {
        leaving.systemMenu = true;
    } else {
        leaving.power = true;
    }
}

void StepDone() {
    stepMark = host::ReportMark();
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "brindlemoor: %s\n", message.c_str());
    return status;
}

// "the game stopped at STEP: CAUSE", the cause being the first debug line the step reported
std::string StoppedAt() {
    const char* step = StartupFailedStep();
    std::string cause = host::ReportedCause(stepMark);
    if (cause.empty()) {
        cause = "--debug-log shows the console's debug output";
    }
    return std::string("the game stopped at ") + (step ? step : "an unnamed step") + ": " + cause;
}

// the screenshot folder, made with its parents when missing
bool MakeScreenshotFolder(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code || !std::filesystem::is_directory(path, code)) {
        *error = "cannot make the screenshot folder " + path + (code ? ": " + code.message() : "");
        return false;
    }
    return true;
}

// The closing line of an orderly end: the fields run, the resets, the reason, and for a headless
// run that writes nothing, how to see the game.
void SayHowItEnded(bool windowOpen, bool framesGiven, int resets) {
    const host::Options& o = host::GetOptions();
    const uint32_t fields = host::FieldsPresented();
    std::string reason;
    if (leaving.systemMenu) {
        reason = "the HOME menu's system menu";
    } else if (leaving.power && o.frames > 0 && fields >= uint32_t(o.frames)) {
        reason = framesGiven ? "the power button at field " + std::to_string(o.frames) + " (--frames)"
                             : "the power button at field " + std::to_string(o.frames) +
                                   ", the last of a headless run without --frames";
    } else if (leaving.power && windowOpen) {
        reason = "closing the window";
    } else if (leaving.power) {
        reason = "the power button";
    } else {
        reason = "the game leaving its loop";
    }
    std::string line = "brindlemoor: ran " + std::to_string(fields) + " fields";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " (%.1f s)", fields * 0.02);
    line += seconds;
    if (resets > 0) {
        line += " with " + std::to_string(resets) + (resets == 1 ? " reset" : " resets");
    }
    line += ", ended by " + reason;
    if (!windowOpen && o.screenshots.empty() && o.screenshotEvery == 0 && o.wavFile.empty()) {
        line += "; nothing was shown: --window opens a window, --screenshot N:FILE.png saves field N";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The console's main, again after each reset; the exit status of the run.
int RunGame(bool windowOpen, bool framesGiven) {
    int resets = 0;
    for (;;) {
        leaving = Leaving();
        stepMark = host::ReportMark();
        const int result = GameMain();
        // power pressed during a reset's shut-down ends the run rather than starting it again
        if (leaving.power || host::PowerPresses() != leaving.powerPresses) {
            leaving.restart = false;
            leaving.power = true;
        }
        if (leaving.restart) {
            // a reset during the archive wait abandons the wait in order; any other 0 is a failure
            if (!result && !ArchiveWaitAbandoned()) {
                return Fail(host::kExitRestartFailed,
                            "a reset could not start the game again: " + StoppedAt());
            }
            // the console boots the program again; the host's run goes on where it was
            ++resets;
            ResetForRestart();
            host::RestartConsole();
            continue;
        }
        if (result) {
            SayHowItEnded(windowOpen, framesGiven, resets);
            return host::kExitOrderly;
        }
        if (ArchiveWaitAbandoned()) {
            return Fail(host::kExitNoDisc, "no game disc: ResrcPAL.rez in " + host::DiscRoot() +
                                               " could not be opened: " + ResourceFileRefusal());
        }
        return Fail(host::kExitGameFailed, StoppedAt());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!host::ParseOptions(argc, argv, &error)) {
        return Fail(host::kExitUsage, error);
    }
    const host::Options& options = host::GetOptions();
    if (options.help) {
        std::fputs(host::OptionsHelp(), stdout);
        return host::kExitOrderly;
    }
    host::EnableReport(options.debugLog);
    // a bad replay stops the run before it starts, naming the line
    if (!options.inputFile.empty() && !host::LoadInputReplay(options.inputFile, &error)) {
        return Fail(host::kExitUsage, error);
    }
    if (!options.screenshotDir.empty() && !MakeScreenshotFolder(options.screenshotDir, &error)) {
        return Fail(host::kExitUsage, error);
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
    const bool framesGiven = options.frames > 0;
    if (!windowOpen && !framesGiven) {
        host::GetOptions().frames = host::kDefaultHeadlessFrames;
    }
    // the sound goes to the WAV file when one is named, else to the window's audio device
    if (!options.wavFile.empty()) {
        if (!host::StartWavOutput(options.wavFile.c_str())) {
            return host::kExitUsage;
        }
    } else if (windowOpen) {
#ifdef BRINDLEMOOR_WINDOW_BACKEND
        host::StartWindowAudio();
#endif
    }
    host::SetSystemExitHook(SystemExit);
    SetStartupStepHook(StepDone);
    const int status = RunGame(windowOpen, framesGiven);
    host::FinishWavOutput();
#ifdef BRINDLEMOOR_WINDOW_BACKEND
    host::StopWindowAudio();
    host::CloseWindow();
#endif
    return status;
}
