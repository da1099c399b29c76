// platform/os/OSRestart.cpp: restart, return to the system menu and power off, handed to the
// program's hook, or else the end of the process.
#include <cstdio>
#include <cstdlib>

#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Arena.h"
#include "platform/host/Png.h"
#include "platform/host/Remote.h"
#include "platform/host/SystemExit.h"
#include "platform/nand/FlashStore.h"
#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"
#include "platform/wpad/WPADSpeaker.h"

namespace {

// Ends or restarts the console session. With a hook set, the three exits only tell it which one
// was asked for and then return to their caller; without one they end the process. RestartConsole
// puts the platform's own state back for another run.
host::SystemExitHook exitHook = nullptr;

}  // namespace

namespace host {

void SetSystemExitHook(SystemExitHook hook) {
    exitHook = hook;
}

void RestartConsole() {
    ResetArenas();
    ResetDrive();
    ResetFlashStore();
    ResetGraphics();
    ResetSpeakers();
    RestartRemoteLibrary();
    CancelAllAlarms();
    // Clearing the callbacks leaves a pending button press in place, so it is delivered once the
    // next callback is set.
    OSSetResetCallback(nullptr);
    OSSetPowerCallback(nullptr);
}

}  // namespace host

void OSRestart(u32 resetCode) {
    if (exitHook) {
        exitHook(host::SystemExit::Restart, resetCode);
        return;
    }
    std::fprintf(stderr, "OSRestart: no program loop to start the game again\n");
    // _Exit neither runs exit handlers nor promises to flush streams, so both are finished by hand
    // first.
    std::fflush(nullptr);
    host::FinishPngWrites();
    std::_Exit(host::kExitRestartFailed);
}

void OSReturnToMenu() {
    if (exitHook) {
        exitHook(host::SystemExit::ReturnToMenu, 0);
        return;
    }
    std::fflush(nullptr);
    std::exit(host::kExitOrderly);
}

void OSShutdownSystem() {
    if (exitHook) {
        exitHook(host::SystemExit::Shutdown, 0);
        return;
    }
    std::fflush(nullptr);
    std::exit(host::kExitOrderly);
}
