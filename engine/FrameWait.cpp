// engine/FrameWait.cpp: the plain retrace wait and the two button switches.
#include "engine/FrameWait.h"

#include "platform/vi/VI.h"

namespace {
// Two flags, both on at start, hold what the enable and disable calls last stored for the getters
// to return; the retrace wait blocks the calling thread and touches neither.
int resetEnabled = 1;
int powerEnabled = 1;
}  // namespace

int RenderWaitVblank() {
    VIWaitForRetrace();
    return 1;
}

int ResetButtonEnable() {
    resetEnabled = 1;
    return 1;
}

int ResetButtonDisable() {
    resetEnabled = 0;
    return 1;
}

int GetResetButtonEnable() {
    return resetEnabled;
}

int PowerButtonEnable() {
    powerEnabled = 1;
    return 1;
}

int PowerButtonDisable() {
    powerEnabled = 0;
    return 1;
}

int GetPowerButtonEnable() {
    return powerEnabled;
}
