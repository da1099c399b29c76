// platform/host/Clock.h: the host's time base behind OSGetTime; never called by the game.
#pragma once
#include "platform/os/OS.h"

namespace host {

// The fixed date a headless run starts at, so that two runs are the same run.
OSTime VirtualClockStart();

// Headless runs (the default) use the virtual clock: it moves only when a retrace wait advances it.
// A windowed run switches to the real clock.
void UseRealClock(bool real);
bool UsingRealClock();

void SetClock(OSTime ticks);       // tests: set the virtual clock
void AdvanceClock(OSTime ticks);   // the retrace wait: one field of 20 ms
constexpr OSTime kFieldTicks = OSMillisecondsToTicks(20);

}  // namespace host
