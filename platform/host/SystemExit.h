// platform/host/SystemExit.h: how the host ends or restarts the program for OSRestart, OSReturnToMenu
// and OSShutdownSystem, and the exit statuses of the program; never called by the game.
#pragma once
#include <cstdint>

namespace host {

enum class SystemExit { Restart, ReturnToMenu, Shutdown };

// The exit statuses of the program (the README and --help list them).
constexpr int kExitOrderly = 0;        // power, the last field, the window closed, the system menu
constexpr int kExitGameFailed = 1;     // a step of the console's main failed
constexpr int kExitNoDisc = 2;         // no archive on the disc could be opened
constexpr int kExitRestartFailed = 4;  // a reset could not start the game again
constexpr int kExitUsage = 64;         // a bad option, replay file or output
constexpr int kExitHalt = 70;          // the console halted (OSPanic)

// The program installs a hook that is called instead of ending the process and may return (the
// console call then returns to its caller). Without one, power and the system menu end the process
// with kExitOrderly, and a restart, which only the program's own loop can make, with
// kExitRestartFailed. nullptr goes back to that default.
using SystemExitHook = void (*)(SystemExit kind, uint32_t resetCode);
void SetSystemExitHook(SystemExitHook hook);

// The program's restart, after the game has shut down in order: the console's libraries as at
// power-on (memory zeroed, no file open, no read or save pending, graphics, speakers, alarms and the
// remote library reset), while the host's run goes on: the options, the field count, the clock, the
// remotes with the replay's place, a press of reset or power not yet delivered, the window and the
// sound output.
void RestartConsole();

}  // namespace host
