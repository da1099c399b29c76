// platform/vi/VI.cpp: the retrace wait.
#include "platform/vi/VI.h"

#include "platform/host/Clock.h"
#include "platform/host/Retrace.h"

namespace {
u32 retraceCount = 0;
}

void VIInit() {}

void VIWaitForRetrace() {
    if (!host::UsingRealClock()) {
        host::AdvanceClock(host::kFieldTicks);
    }
    ++retraceCount;
    host::RunRetraceWork();
}

u32 VIGetRetraceCount() { return retraceCount; }
