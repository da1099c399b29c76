// platform/os/OSThread.h: the console's threads and message queues, as the movie player uses them.
#pragma once
#include "platform/types/Types.h"

// Priorities as on the console: 0 is the most urgent, 31 the least; the main thread runs at 16.
using OSPriority = s32;
constexpr OSPriority OS_PRIORITY_MIN = 0;
constexpr OSPriority OS_PRIORITY_MAX = 31;
constexpr OSPriority OS_MAIN_THREAD_PRIORITY = 16;

struct OSThread;

// Threads asleep on one event (OSSleepThread / OSWakeupThread).
struct OSThreadQueue {
    OSThread* head;
    OSThread* tail;
};

// A thread's storage belongs to the caller and must stay valid until the thread is cancelled or
// joined. The fields are the host's own; the game only passes the record around.
struct OSThread {
    void* host;           // the host thread behind it; null until OSCreateThread
    OSThread* queueNext;  // link while asleep in an OSThreadQueue
    OSThreadQueue* queue;
    OSPriority priority;
    s32 suspend;  // > 0 while suspended
    void* result;
};

using OSThreadFunc = void* (*)(void* arg);

// Creates a suspended thread running func(arg) at the given priority (0..31); 0 when it cannot be
// made. The stack is the console's: the host thread brings its own, so it is not touched.
BOOL OSCreateThread(OSThread* thread, OSThreadFunc func, void* arg, void* stackTop, u32 stackSize,
                    OSPriority priority, u16 attributes);
// Returns the suspend count before the call; at 0 the thread may run at the next hand-over.
s32 OSResumeThread(OSThread* thread);
// Returns the suspend count before the call; suspending yourself passes the run token on.
s32 OSSuspendThread(OSThread* thread);
// Ends the thread where it waits and releases the host thread; cancelling yourself never returns.
void OSCancelThread(OSThread* thread);
// Waits for the thread to end (the caller passes the run token meanwhile); its result in *result.
BOOL OSJoinThread(OSThread* thread, void** result);
// Lets a ready thread of the same or a more urgent priority run first.
void OSYieldThread();
OSThread* OSGetCurrentThread();
BOOL OSIsThreadTerminated(OSThread* thread);

void OSInitThreadQueue(OSThreadQueue* queue);
// Sleeps until OSWakeupThread(queue); the run token passes meanwhile.
void OSSleepThread(OSThreadQueue* queue);
// Makes every thread asleep on the queue ready; they run at the next hand-over.
void OSWakeupThread(OSThreadQueue* queue);

// Bounded queues of one-word messages.
using OSMessage = void*;
constexpr s32 OS_MESSAGE_NOBLOCK = 0;
constexpr s32 OS_MESSAGE_BLOCK = 1;

struct OSMessageQueue {
    OSThreadQueue queueSend;     // senders waiting for room
    OSThreadQueue queueReceive;  // receivers waiting for a message
    OSMessage* msgArray;
    s32 msgCount;
    s32 firstIndex;
    s32 usedCount;
};

void OSInitMessageQueue(OSMessageQueue* queue, OSMessage* messages, s32 count);
// Appends msg; with OS_MESSAGE_NOBLOCK a full queue returns FALSE at once, else the caller waits.
BOOL OSSendMessage(OSMessageQueue* queue, OSMessage msg, s32 flags);
// Puts msg first, to be received next; full queues as OSSendMessage.
BOOL OSJamMessage(OSMessageQueue* queue, OSMessage msg, s32 flags);
// Takes the first message into *msg (when msg is not null); an empty queue returns FALSE with
// OS_MESSAGE_NOBLOCK, else the caller waits.
BOOL OSReceiveMessage(OSMessageQueue* queue, OSMessage* msg, s32 flags);
