// platform/host/Clock.cpp: the virtual and real clocks behind OSGetTime.
#include "platform/host/Clock.h"

#include <ctime>

namespace {

OSTime StartOfRun() {
    // a fixed date for headless runs: 15 June 2009, 12:00:00
    OSCalendarTime t{};
    t.year = 2009;
    t.mon = 5;
    t.mday = 15;
    t.hour = 12;
    return OSCalendarTimeToTicks(&t);
}

bool realClock = false;
OSTime virtualNow = StartOfRun();

OSTime RealNow() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // the console counts from 1 January 2000, 946684800 seconds after the Unix epoch
    OSTime s = OSTime(ts.tv_sec) - 946684800;
    return OSSecondsToTicks(s) + OSTime(ts.tv_nsec) * OS_TIMER_CLOCK / 1000000000;
}

}  // namespace

namespace host {

OSTime VirtualClockStart() { return StartOfRun(); }
void UseRealClock(bool real) { realClock = real; }
bool UsingRealClock() { return realClock; }
void SetClock(OSTime ticks) { virtualNow = ticks; }
void AdvanceClock(OSTime ticks) { virtualNow += ticks; }

}  // namespace host

OSTime OSGetTime() { return realClock ? RealNow() : virtualNow; }
OSTick OSGetTick() { return OSTick(OSGetTime()); }
