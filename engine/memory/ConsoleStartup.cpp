// engine/memory/ConsoleStartup.cpp: the console start-up utilities kept beside the heaps.
#include "engine/memory/Heap.h"
#include "platform/os/ConsoleLib.h"
#include "platform/os/OS.h"

int InitRandomNumbers() {
    OSCalendarTime t;
    OSTicksToCalendarTime(OSGetTime(), &t);
    ConsoleSrand(unsigned(t.sec) | unsigned(t.min) << 8 | unsigned(t.hour) << 16 | unsigned(t.mday) << 24);
    return 1;
}

int ReadClock(ClockData* out) {
    OSCalendarTime t;
    OSTicksToCalendarTime(OSGetTime(), &t);
    out->month = t.mon;
    out->day = t.mday;
    out->year = t.year;
    out->hour = t.hour;
    out->minute = t.min;
    out->second = t.sec;
    return 1;
}

int LogString(const char*, ...) {
    // the engine's debug log discards its messages in this system
    return 0;
}
