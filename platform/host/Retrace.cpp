// platform/host/Retrace.cpp: the ordered deferred work of the retrace wait.
#include "platform/host/Retrace.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Keeps one handler slot per retrace stage, run in enum order, and a list of flush listeners told
// of each flushed range in the order they were added.
host::RetraceHandler handlers[int(host::RetraceStage::Count)];
constexpr int kMaxFlushListeners = 8;
host::FlushListener flushListeners[kMaxFlushListeners];
int flushListenerCount = 0;
}  // namespace

namespace host {

void SetRetraceHandler(RetraceStage stage, RetraceHandler handler) { handlers[int(stage)] = handler; }

void RunRetraceWork() {
    for (RetraceHandler h : handlers) {
        if (h) {
            h();
        }
    }
}

void AddFlushListener(FlushListener listener) {
    // Adding a listener again changes nothing, so a repeated start neither uses up slots nor gets
    // it called twice; a ninth different one ends the program.
    for (int i = 0; i < flushListenerCount; ++i) {
        if (flushListeners[i] == listener) {
            return;
        }
    }
    if (flushListenerCount == kMaxFlushListeners) {
        std::fprintf(stderr, "host: too many cache flush listeners\n");
        std::abort();
    }
    flushListeners[flushListenerCount++] = listener;
}

void NotifyFlush(const void* start, unsigned bytes) {
    for (int i = 0; i < flushListenerCount; ++i) {
        flushListeners[i](start, bytes);
    }
}

}  // namespace host
