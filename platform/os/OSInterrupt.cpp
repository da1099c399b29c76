// platform/os/OSInterrupt.cpp: interrupt masking as a recursive lock.
#include <mutex>

#include "platform/os/OS.h"

namespace {
// interrupt-context work runs inside the retrace wait on the main thread, so the mask only has to
// keep the movie threads out of what the main thread is changing
std::recursive_mutex interruptLock;
thread_local int depth = 0;
}  // namespace

BOOL OSDisableInterrupts() {
    interruptLock.lock();
    ++depth;
    return depth == 1 ? TRUE : FALSE;
}

BOOL OSEnableInterrupts() {
    BOOL wasEnabled = depth == 0;
    while (depth > 0) {
        --depth;
        interruptLock.unlock();
    }
    return wasEnabled;
}

BOOL OSRestoreInterrupts(BOOL level) {
    // level is what OSDisableInterrupts returned: TRUE when that call was the outermost
    if (depth > 0) {
        --depth;
        interruptLock.unlock();
    }
    return level;
}
