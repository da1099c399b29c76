// platform/os/OSRestart.cpp: restart, return to the system menu and power off, on the host as the end
// or the new start of the process.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"

namespace {

host::SystemExitHook exitHook = nullptr;

// the arguments this process was started with, from the kernel's own copy
std::vector<std::string> OwnArguments() {
    std::vector<std::string> args;
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (f == nullptr) {
        return args;
    }
    std::string current;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    std::fclose(f);
    return args;
}

[[noreturn]] void Restart() {
    std::fflush(nullptr);
    std::vector<std::string> args = OwnArguments();
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "OSRestart: the program could not be started again\n");
    std::_Exit(host::kExitRestartFailed);
}

}  // namespace

namespace host {
void SetSystemExitHook(SystemExitHook hook) {
    exitHook = hook;
}
}  // namespace host

void OSRestart(u32 resetCode) {
    if (exitHook) {
        exitHook(host::SystemExit::Restart, resetCode);
        return;
    }
    Restart();
}

void OSReturnToMenu() {
    if (exitHook) {
        exitHook(host::SystemExit::ReturnToMenu, 0);
        return;
    }
    std::fflush(nullptr);
    std::exit(host::kExitReturnToMenu);
}

void OSShutdownSystem() {
    if (exitHook) {
        exitHook(host::SystemExit::Shutdown, 0);
        return;
    }
    std::fflush(nullptr);
    std::exit(host::kExitShutdown);
}
