// platform/os/OSCache.cpp: cache maintenance; the host has one coherent memory.
#include "platform/host/Retrace.h"
#include "platform/os/OS.h"

void DCFlushRange(void* start, u32 bytes) {
    host::NotifyFlush(start, bytes);
}
void DCStoreRange(void* start, u32 bytes) {
    host::NotifyFlush(start, bytes);
}
void DCInvalidateRange(void*, u32) {}
void ICInvalidateRange(void*, u32) {}
void LCEnable() {}
void LCDisable() {}
