// game/Startup.cpp: start-up and shut-down.
#include "game/Startup.h"

#include "engine/Heap.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"

int GameMain() {
    OSInit();
    VIInit();
    if (!Wii_AllocateHeap(1024, 1024)) {
        return 0;
    }
    Wii_DisposeHeap();
    return 1;
}
