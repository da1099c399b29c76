// platform/os/OSAlarm.h: the console's alarms: a handler run once at a time, or periodically.
#pragma once
#include "platform/os/OS.h"

struct OSContext;
struct OSAlarm;
using OSAlarmHandler = void (*)(OSAlarm* alarm, OSContext* context);

// The caller owns the record; it must stay put while the alarm is set.
struct OSAlarm {
    OSAlarmHandler handler;
    OSTime fire;    // the time base of the next run
    OSTime period;  // 0 for a one-time alarm
    u64 order;      // set order, for alarms due at the same time
    OSAlarm* next;  // the list of set alarms
    void* userData;
};

void OSCreateAlarm(OSAlarm* alarm);
// Runs handler at the time base tick (at once when it has passed).
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);
// Runs handler at start and then every period ticks.
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);
void OSSetAlarmUserData(OSAlarm* alarm, void* data);
void* OSGetAlarmUserData(const OSAlarm* alarm);

namespace host {
// Runs every alarm that has come due by now, in time order, a periodic one as often as it fell due.
// The retrace wait runs it at its speaker-alarm stage; tests call it directly.
void RunDueAlarms();
// A restart of the console: no alarm is set any more.
void CancelAllAlarms();
}  // namespace host
