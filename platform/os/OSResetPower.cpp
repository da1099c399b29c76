// platform/os/OSResetPower.cpp: the reset and power buttons; presses reach the game at a retrace wait.
#include <atomic>

#include "platform/host/ResetPower.h"
#include "platform/host/Retrace.h"
#include "platform/os/OS.h"

namespace {

OSResetCallback resetCallback = nullptr;
OSPowerCallback powerCallback = nullptr;
std::atomic<bool> resetPending{false};
std::atomic<bool> powerPending{false};
std::atomic<unsigned> powerPresses{0};

void DeliverPresses() {
    // the callbacks run as the console runs them, in interrupt context: here inside the retrace wait
    // a press made while no callback is set waits for one
    if (resetCallback && resetPending.exchange(false)) {
        resetCallback();
    }
    if (powerCallback && powerPending.exchange(false)) {
        powerCallback();
    }
}

void Install() {
    host::SetRetraceHandler(host::RetraceStage::ResetPower, DeliverPresses);
}

}  // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) {
    Install();
    OSResetCallback old = resetCallback;
    resetCallback = callback;
    return old;
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
    Install();
    OSPowerCallback old = powerCallback;
    powerCallback = callback;
    return old;
}

namespace host {
// a press made before the game set its callback waits for it
void PressResetButton() {
    resetPending = true;
}
void PressPowerButton() {
    powerPending = true;
    ++powerPresses;
}
unsigned PowerPresses() {
    return powerPresses;
}
}  // namespace host
