// platform/host/SystemExit.h: how the host ends or restarts the program for OSRestart, OSReturnToMenu
// and OSShutdownSystem; never called by the game.
#pragma once
#include <cstdint>

namespace host {

enum class SystemExit { Restart, ReturnToMenu, Shutdown };

// The exit codes of the process: powering off is a normal end; the system menu has a code of its own.
constexpr int kExitShutdown = 0;
constexpr int kExitReturnToMenu = 3;
constexpr int kExitRestartFailed = 4;  // the program could not be started again

// The default: a restart starts /proc/self/exe again with the same arguments; the other two end the
// process with their exit code. A test installs its own hook, which is called instead and may return
// (the console call then returns to its caller). nullptr goes back to the default.
using SystemExitHook = void (*)(SystemExit kind, uint32_t resetCode);
void SetSystemExitHook(SystemExitHook hook);

}  // namespace host
