// platform/os/OSInit.cpp: console start-up.
#include "platform/os/OS.h"

void OSInit() {
    // the arenas are reserved on first use; nothing else needs starting on the host
    OSGetMEM1ArenaLo();
}
