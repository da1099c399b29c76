// platform/host/RunToken.h: the run token the game's threads share; never called by the game.
#pragma once

namespace host {

// Only the holder of the run token runs game code; the token passes at blocking calls (queue waits,
// sleeps, suspension, OSYieldThread, retrace waits) to the most urgent ready thread, first come first
// served among equals. A thread that starts or resumes, or that a message wakes, runs only when the
// holder next blocks or yields.

// The first part of VIWaitForRetrace. The caller waits for the next field; a field begins once no
// thread is ready to run. All threads waiting for a retrace are then woken together. One of them
// runs the field's interrupt work, and this call returns true to it alone: the main thread when it
// waits for the retrace, else (the main thread being blocked elsewhere, say on a queue) the most
// urgent of the waiters. The others return false and go on as soon as the token reaches them.
bool YieldForRetrace();

// Threads created and not yet ended or joined, the main thread not counted.
int LiveThreadCount();

// The number of fields begun (headless tests use it to count what a wait cost).
unsigned FieldCount();

}  // namespace host
