// platform/vi/VI.cpp: the retrace wait.
#include "platform/vi/VI.h"

#include "platform/host/Clock.h"
#include "platform/host/Retrace.h"
#include "platform/host/RunToken.h"

namespace {
u32 retraceCount = 0;
}

void VIInit() {}

void VIWaitForRetrace() {
    // other threads run meanwhile; only one waiter does the field's work
    if (!host::YieldForRetrace()) {
        return;
    }
    if (!host::UsingRealClock()) {
        host::AdvanceClock(host::kFieldTicks);
    }
    ++retraceCount;
    host::RunRetraceWork();
}

u32 VIGetRetraceCount() {
    return retraceCount;
}
