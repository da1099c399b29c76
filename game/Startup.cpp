// game/Startup.cpp: start-up and shut-down.
#include "game/Startup.h"

#include "platform/os/OS.h"
#include "platform/vi/VI.h"

int GameMain() {
    OSInit();
    VIInit();
    return 1;
}
