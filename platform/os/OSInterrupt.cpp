// platform/os/OSInterrupt.cpp: interrupt masking as each thread's own flag.
#include "platform/os/OS.h"

namespace {
// interrupt-context work runs inside the retrace wait, and only the holder of the run token runs at
// all, so masking shuts nobody out: it is kept per thread, as the console keeps it in each context
thread_local bool enabled = true;
}  // namespace

BOOL OSDisableInterrupts() {
    BOOL was = enabled ? TRUE : FALSE;
    enabled = false;
    return was;
}

BOOL OSEnableInterrupts() {
    BOOL was = enabled ? TRUE : FALSE;
    enabled = true;
    return was;
}

BOOL OSRestoreInterrupts(BOOL level) {
    BOOL was = enabled ? TRUE : FALSE;
    enabled = level != FALSE;
    return was;
}
