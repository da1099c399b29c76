// platform/os/OS.h: the console OS calls the game makes: start-up, arenas, time, interrupts, debug output.
#pragma once
#include <cstdarg>

#include "platform/types/Types.h"

void OSInit();

// The two memory arenas. Lo and Hi bound the free part of each; claiming memory moves Lo up.
void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* lo);
void OSSetArenaLo(void* lo);  // the first arena's low bound, as the console names it
void* OSGetArenaLo();
void* OSGetArenaHi();

// Time base: ticks of the bus clock / 4, counted from 1 January 2000.
using OSTime = s64;
using OSTick = u32;
constexpr u32 OS_BUS_CLOCK = 243000000u;
constexpr u32 OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;
constexpr OSTime OSSecondsToTicks(OSTime s) {
    return s * OS_TIMER_CLOCK;
}
constexpr OSTime OSMillisecondsToTicks(OSTime ms) {
    return ms * (OS_TIMER_CLOCK / 1000);
}
constexpr OSTime OSMicrosecondsToTicks(OSTime us) {
    return us * (OS_TIMER_CLOCK / 125000) / 8;
}
constexpr OSTime OSTicksToMilliseconds(OSTime t) {
    return t / (OS_TIMER_CLOCK / 1000);
}
constexpr OSTime OSTicksToMicroseconds(OSTime t) {
    return t * 8 / (OS_TIMER_CLOCK / 125000);
}

OSTime OSGetTime();
OSTick OSGetTick();

struct OSCalendarTime {
    int sec;   // 0..59
    int min;   // 0..59
    int hour;  // 0..23
    int mday;  // 1..31
    int mon;   // 0..11
    int year;  // four digits
    int wday;  // 0..6, Sunday 0
    int yday;  // 0..365
    int msec;
    int usec;
};
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* out);
OSTime OSCalendarTimeToTicks(const OSCalendarTime* in);

// Interrupt masking, kept per thread: the run token already keeps the movie threads apart, and
// interrupt work runs only inside the retrace wait. Each call returns whether interrupts were enabled.
BOOL OSDisableInterrupts();
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// The console's debug output: stderr when the host turns it on, else nowhere.
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// The reset and power buttons: the callback runs at the retrace wait after a press (in interrupt
// context on the console). Each returns the callback it replaces.
using OSResetCallback = void (*)();
using OSPowerCallback = void (*)();
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);

// Leaving the game: restart it from the start (resetCode is handed to the new run), return to the
// system menu, or power off. None of them returns (on the host only a test's exit hook returns).
void OSRestart(u32 resetCode);
void OSReturnToMenu();
void OSShutdownSystem();

// Cache maintenance for data shared with the graphics and audio processors.
void DCFlushRange(void* start, u32 bytes);
void DCStoreRange(void* start, u32 bytes);
void DCInvalidateRange(void* start, u32 bytes);
void ICInvalidateRange(void* start, u32 bytes);

// The processor's locked cache, switched on while a movie plays; the host has none, so both do nothing.
void LCEnable();
void LCDisable();
