// platform/os/OSMessage.cpp: bounded message queues over the thread sleep queues.
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"

// the run token keeps every other thread out, so the queue's own fields need no lock of their own;
// a woken thread checks again, as several may have been woken for one message

namespace {

// a woken thread checks again, as several may have been woken for one free place
bool WaitForRoom(OSMessageQueue* queue, s32 flags) {
    while (queue->usedCount >= queue->msgCount) {
        if (!(flags & OS_MESSAGE_BLOCK)) {
            return false;
        }
        OSSleepThread(&queue->queueSend);
    }
    return true;
}

}  // namespace

void OSInitMessageQueue(OSMessageQueue* queue, OSMessage* messages, s32 count) {
    OSInitThreadQueue(&queue->queueSend);
    OSInitThreadQueue(&queue->queueReceive);
    queue->msgArray = messages;
    queue->msgCount = count;
    queue->firstIndex = 0;
    queue->usedCount = 0;
}

BOOL OSSendMessage(OSMessageQueue* queue, OSMessage msg, s32 flags) {
    BOOL level = OSDisableInterrupts();
    if (!WaitForRoom(queue, flags)) {
        OSRestoreInterrupts(level);
        return FALSE;
    }
    queue->msgArray[(queue->firstIndex + queue->usedCount) % queue->msgCount] = msg;
    ++queue->usedCount;
    OSWakeupThread(&queue->queueReceive);
    OSRestoreInterrupts(level);
    return TRUE;
}

BOOL OSJamMessage(OSMessageQueue* queue, OSMessage msg, s32 flags) {
    BOOL level = OSDisableInterrupts();
    if (!WaitForRoom(queue, flags)) {
        OSRestoreInterrupts(level);
        return FALSE;
    }
    queue->firstIndex = (queue->firstIndex + queue->msgCount - 1) % queue->msgCount;
    queue->msgArray[queue->firstIndex] = msg;
    ++queue->usedCount;
    OSWakeupThread(&queue->queueReceive);
    OSRestoreInterrupts(level);
    return TRUE;
}

BOOL OSReceiveMessage(OSMessageQueue* queue, OSMessage* msg, s32 flags) {
    BOOL level = OSDisableInterrupts();
    while (queue->usedCount == 0) {
        if (!(flags & OS_MESSAGE_BLOCK)) {
            OSRestoreInterrupts(level);
            return FALSE;
        }
        OSSleepThread(&queue->queueReceive);
    }
    if (msg) {
        *msg = queue->msgArray[queue->firstIndex];
    }
    queue->firstIndex = (queue->firstIndex + 1) % queue->msgCount;
    --queue->usedCount;
    OSWakeupThread(&queue->queueSend);
    OSRestoreInterrupts(level);
    return TRUE;
}
