// platform/os/OSAlarm.cpp: alarms, delivered on the main thread inside the retrace wait.
#include "platform/os/OSAlarm.h"

#include "platform/host/Retrace.h"

namespace {

OSAlarm* alarms = nullptr;  // every set alarm, unordered
u64 setCount = 0;

bool IsSet(const OSAlarm* alarm) {
    for (OSAlarm* a = alarms; a; a = a->next) {
        if (a == alarm) {
            return true;
        }
    }
    return false;
}

void Unlink(OSAlarm* alarm) {
    for (OSAlarm** p = &alarms; *p; p = &(*p)->next) {
        if (*p == alarm) {
            *p = alarm->next;
            alarm->next = nullptr;
            return;
        }
    }
}

void Link(OSAlarm* alarm) {
    if (!IsSet(alarm)) {
        alarm->next = alarms;
        alarms = alarm;
    }
    host::SetRetraceHandler(host::RetraceStage::SpeakerAlarms, host::RunDueAlarms);
}

// the alarm due first, by time and then by the order it was set in
OSAlarm* EarliestDue(OSTime now) {
    OSAlarm* best = nullptr;
    for (OSAlarm* a = alarms; a; a = a->next) {
        if (a->fire <= now &&
            (!best || a->fire < best->fire || (a->fire == best->fire && a->order < best->order))) {
            best = a;
        }
    }
    return best;
}

}  // namespace

void OSCreateAlarm(OSAlarm* alarm) {
    if (IsSet(alarm)) {
        Unlink(alarm);
    }
    *alarm = OSAlarm{};
}

void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler) {
    alarm->handler = handler;
    alarm->fire = tick;
    alarm->period = 0;
    alarm->order = ++setCount;
    Link(alarm);
}

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
    alarm->handler = handler;
    alarm->fire = start;
    alarm->period = period > 0 ? period : 1;
    alarm->order = ++setCount;
    Link(alarm);
}

void OSCancelAlarm(OSAlarm* alarm) {
    Unlink(alarm);
}

void OSSetAlarmUserData(OSAlarm* alarm, void* data) {
    alarm->userData = data;
}
void* OSGetAlarmUserData(const OSAlarm* alarm) {
    return alarm->userData;
}

namespace host {

void CancelAllAlarms() {
    while (alarms) {
        Unlink(alarms);
    }
}

void RunDueAlarms() {
    OSTime now = OSGetTime();
    // a handler may set or cancel alarms, so the earliest is looked up afresh each time
    while (OSAlarm* a = EarliestDue(now)) {
        OSAlarmHandler handler = a->handler;
        if (a->period) {
            a->fire += a->period;
            a->order = ++setCount;
        } else {
            Unlink(a);
        }
        if (handler) {
            handler(a, nullptr);
        }
    }
}

}  // namespace host
