// platform/os/OSTime.cpp: the calendar conversion of the console's time base.
#include "platform/os/OS.h"

namespace {

// Converts between ticks counted from the start of 2000 and calendar fields, in both directions
// and also for earlier dates. Months and days of the year count from 0, days of the month from 1.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

const int kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Rounds down where plain division rounds towards zero: -1 over 86400 gives -1, which keeps the
// remainders for the time of day from going negative.
s64 FloorDiv(s64 a, s64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* out) {
    s64 totalUs = FloorDiv(ticks * 8, OS_TIMER_CLOCK / 125000);
    s64 secs = FloorDiv(totalUs, 1000000);
    s64 us = totalUs - secs * 1000000;
    s64 days = FloorDiv(secs, 86400);
    s64 rem = secs - days * 86400;
    out->hour = int(rem / 3600);
    out->min = int(rem / 60 % 60);
    out->sec = int(rem % 60);
    out->msec = int(us / 1000);
    out->usec = int(us % 1000);
    // 1 January 2000 was a Saturday
    out->wday = int(((days % 7) + 7 + 6) % 7);
    int year = 2000;
    // Day -1 becomes day 364 of 1999, which the month table turns into 31 December.
    while (days < 0) {
        --year;
        days += IsLeap(year) ? 366 : 365;
    }
    while (days >= (IsLeap(year) ? 366 : 365)) {
        days -= IsLeap(year) ? 366 : 365;
        ++year;
    }
    out->year = year;
    out->yday = int(days);
    const int* before = kDaysBefore[IsLeap(year)];
    int mon = 0;
    while (days >= before[mon + 1]) {
        ++mon;
    }
    out->mon = mon;
    out->mday = int(days - before[mon]) + 1;
}

OSTime OSCalendarTimeToTicks(const OSCalendarTime* in) {
    s64 days = 0;
    for (int y = 2000; y < in->year; ++y) {
        days += IsLeap(y) ? 366 : 365;
    }
    for (int y = in->year; y < 2000; ++y) {
        days -= IsLeap(y) ? 366 : 365;
    }
    // mon indexes the table unchecked, but mday may run over: 32 January counts as 1 February.
    // wday and yday are ignored.
    days += kDaysBefore[IsLeap(in->year)][in->mon] + in->mday - 1;
    s64 secs = days * 86400 + s64(in->hour) * 3600 + s64(in->min) * 60 + in->sec;
    return OSSecondsToTicks(secs) + OSMicrosecondsToTicks(s64(in->msec) * 1000 + in->usec);
}
