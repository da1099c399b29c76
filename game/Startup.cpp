// game/Startup.cpp: start-up and shut-down.
#include "game/Startup.h"

#include "engine/Heap.h"
#include "engine/Input.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"

int GameMain() {
    OSInit();
    VIInit();
    if (!Wii_AllocateHeap(1024, 1024)) {
        return 0;
    }
    InitJoysticks();
    WiiControllerEnableKpad(1);
    // the game runs with rumble allowed only
    for (joystickState& js : controllers) {
        js.flags &= ~(kJoystickStickButtons | kJoystickSecondStick);
    }
    Wii_DisposeHeap();
    return 1;
}
