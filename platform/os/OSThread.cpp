// platform/os/OSThread.cpp: host threads that share one run token, handed on by priority.
#include "platform/os/OSThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <pthread.h>

#include "platform/host/RunToken.h"

namespace {

// Runs each game thread on its own host thread but lets only the holder of the run token execute
// game code. A call that blocks or yields records the caller's new state and enters PassToken,
// which picks the most urgent ready thread or, with none ready, starts the next field. Waking or
// resuming a thread only marks it ready, so nobody is preempted. schedLock guards the scheduler's
// records, and the token itself moves in HandTo. An ended thread keeps its record until a join or
// a cancel releases it.
enum class State {
    Created,  // made, never run
    Ready,    // may take the token (when not suspended)
    Running,  // holds the token
    Asleep,   // in an OSThreadQueue
    Retrace,  // waiting for the next field
    Joining,  // waiting for another thread to end
    Ended,
};

// Made by OSCreateThread and deleted by Release, except mainHost, which is static and not listed
// in threads.
struct HostThread {
    OSThread* thread = nullptr;
    pthread_t handle{};
    State state = State::Created;
    bool cancelled = false;
    // Set by StartField on the one thread that does the field's work; YieldForRetrace reads and
    // clears it.
    bool fieldRunner = false;
    unsigned readySeq = 0;
    std::condition_variable wake;
    OSThreadFunc func = nullptr;
    void* arg = nullptr;
    HostThread* joiner = nullptr;  // stays set until the joiner releases the thread
    bool reaped = false;           // cancelled and its host thread joined: the joiner releases it
};

std::mutex schedLock;
OSThread mainThread = {nullptr, nullptr, nullptr, OS_MAIN_THREAD_PRIORITY, 0, nullptr};
HostThread mainHost;
HostThread* holder = &mainHost;
std::vector<HostThread*> threads;  // created and not yet released, in creation order
unsigned readySeq = 0;
unsigned fieldCount = 0;
// Starts at 1 because the main thread is already in game code. It checks the token independently
// of holder.
std::atomic<int> runningCount{1};
// Set in ThreadMain; where it is null, Current answers with the main thread.
thread_local HostThread* self = nullptr;

[[noreturn]] void Fatal(const char* what) {
    std::fprintf(stderr, "OS: %s\n", what);
    std::abort();
}

// Links the main thread's two records on first use. Call it with schedLock held.
HostThread* Current() {
    if (!mainHost.thread) {
        mainHost.thread = &mainThread;
        mainHost.state = State::Running;
        mainThread.host = &mainHost;
    }
    return self ? self : &mainHost;
}

HostThread* Host(OSThread* t) {
    return static_cast<HostThread*>(t->host);
}

// every thread call is made by the holder; anything else means two threads ran game code at once
void CheckHolder(HostThread* me) {
    if (me != holder) {
        Fatal("a thread ran game code without the run token");
    }
}

void LeaveGameCode() {
    if (runningCount.fetch_sub(1) != 1) {
        Fatal("two threads ran game code at once");
    }
}

void EnterGameCode() {
    if (runningCount.fetch_add(1) != 0) {
        Fatal("two threads ran game code at once");
    }
}

// Each call draws a new number, so a thread made ready again queues behind its equals.
void MakeReady(HostThread* h) {
    h->state = State::Ready;
    h->readySeq = ++readySeq;
}

// A suspended thread may be Ready too; it is passed over until its count is back at 0.
bool Runnable(const HostThread* h) {
    return h->state == State::Ready && h->thread->suspend == 0;
}

// the most urgent runnable thread no less urgent than limit; first come first served among equals
HostThread* PickNext(OSPriority limit) {
    HostThread* best = nullptr;
    auto consider = [&](HostThread* h) {
        // A larger number is less urgent: with a limit of 16, a thread at 20 is left out.
        if (!Runnable(h) || h->thread->priority > limit) {
            return;
        }
        if (!best || h->thread->priority < best->thread->priority ||
            (h->thread->priority == best->thread->priority && h->readySeq < best->readySeq)) {
            best = h;
        }
    };
    consider(&mainHost);
    for (HostThread* h : threads) {
        consider(h);
    }
    return best;
}

// nothing is ready: the next field begins and wakes every retrace waiter at once; the main thread
// runs the field's work when it waits too, else the most urgent waiter does
HostThread* StartField() {
    HostThread* runner = nullptr;
    auto wakeWaiter = [&](HostThread* h) {
        if (h->state != State::Retrace) {
            return;
        }
        MakeReady(h);
        // A suspended waiter becomes Ready as well but cannot run the field; it sees a false
        // result from YieldForRetrace once resumed.
        if (h->thread->suspend == 0 && (!runner || h->thread->priority < runner->thread->priority)) {
            runner = h;
        }
    };
    wakeWaiter(&mainHost);
    HostThread* mainRunner = runner;
    for (HostThread* h : threads) {
        wakeWaiter(h);
    }
    // The main thread wins even against a more urgent waiter, say one at priority 10.
    if (mainRunner) {
        runner = mainRunner;
    }
    if (runner) {
        ++fieldCount;
        runner->fieldRunner = true;
    }
    return runner;
}

// The giver marks the receiver Running while it still has schedLock, and the receiver recognises
// its turn by holder, not by the notification alone.
void HandTo(HostThread* next) {
    holder = next;
    next->state = State::Running;
    next->wake.notify_one();
}

// the caller has left Running; hands the token on and waits until it comes back
void PassToken(std::unique_lock<std::mutex>& lk, HostThread* me) {
    HostThread* next = PickNext(OS_PRIORITY_MAX);
    if (!next) {
        next = StartField();
    }
    if (!next) {
        Fatal("every thread is blocked and none waits for a retrace");
    }
    // The caller can be its own successor, for example as the only retrace waiter. It must return
    // here, since nobody would be left to wake it.
    if (next == me) {
        me->state = State::Running;
        return;
    }
    LeaveGameCode();
    HandTo(next);
    // The wait releases schedLock, which lets the next thread proceed.
    me->wake.wait(lk, [&] { return holder == me || me->cancelled; });
    // This thread already left the running count before waiting, so it exits without entering game
    // code again.
    if (me->cancelled && holder != me) {
        // ended where it waits; the canceller joins this thread
        lk.unlock();
        pthread_exit(nullptr);
    }
    EnterGameCode();
}

// Walks by the address of each link, so removing the head needs no special case. When the last
// thread goes, tail falls back to its predecessor, or to null in an emptied queue.
void Unlink(OSThreadQueue* q, OSThread* t) {
    OSThread** link = &q->head;
    OSThread* prev = nullptr;
    while (*link && *link != t) {
        prev = *link;
        link = &(*link)->queueNext;
    }
    if (*link) {
        *link = t->queueNext;
        if (q->tail == t) {
            q->tail = prev;
        }
    }
    t->queueNext = nullptr;
    t->queue = nullptr;
}

// the thread's body returned or it cancelled itself: it ends, the token goes on
void EndSelf(std::unique_lock<std::mutex>& lk, HostThread* me) {
    me->state = State::Ended;
    // The joiner must be ready before the pick below, or it could be missed when it is the only
    // thread able to go on.
    if (me->joiner) {
        MakeReady(me->joiner);
    }
    HostThread* next = PickNext(OS_PRIORITY_MAX);
    if (!next) {
        next = StartField();
    }
    if (!next) {
        Fatal("every thread is blocked and none waits for a retrace");
    }
    LeaveGameCode();
    HandTo(next);
    lk.unlock();
}

void* ThreadMain(void* p) {
    HostThread* me = static_cast<HostThread*>(p);
    self = me;
    std::unique_lock<std::mutex> lk(schedLock);
    me->wake.wait(lk, [&] { return holder == me || me->cancelled; });
    // Cancelled before its first turn: func is not called.
    if (me->cancelled && holder != me) {
        return nullptr;
    }
    EnterGameCode();
    // The thread calls lock schedLock themselves and the mutex is not recursive, so func must run
    // without it.
    lk.unlock();
    void* result = me->func(me->arg);
    lk.lock();
    // Stored before the token goes on, so that a joiner finds it. A thread that cancels itself
    // skips this and leaves the null set at creation.
    me->thread->result = result;
    EndSelf(lk, me);
    return nullptr;
}

// The host thread must have been joined already, as it uses this record until it ends. Clearing
// host makes later cancels do nothing and OSIsThreadTerminated answer true.
void Release(HostThread* h) {
    for (auto it = threads.begin(); it != threads.end(); ++it) {
        if (*it == h) {
            threads.erase(it);
            break;
        }
    }
    h->thread->host = nullptr;
    delete h;
}

}  // namespace

BOOL OSCreateThread(OSThread* thread, OSThreadFunc func, void* arg, void*, u32, OSPriority priority, u16) {
    std::unique_lock<std::mutex> lk(schedLock);
    CheckHolder(Current());
    if (!thread || !func || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX) {
        return FALSE;
    }
    *thread = OSThread{nullptr, nullptr, nullptr, priority, 1, nullptr};
    auto* h = new HostThread;
    h->thread = thread;
    h->func = func;
    h->arg = arg;
    thread->host = h;
    // The new host thread stops at schedLock until this call returns, so it cannot see a half-made
    // record.
    if (pthread_create(&h->handle, nullptr, ThreadMain, h) != 0) {
        thread->host = nullptr;
        delete h;
        return FALSE;
    }
    threads.push_back(h);
    return TRUE;
}

s32 OSResumeThread(OSThread* thread) {
    std::unique_lock<std::mutex> lk(schedLock);
    CheckHolder(Current());
    s32 before = thread->suspend;
    // A count of 2 drops to 1 and the thread stays held; a count of 0 is left alone.
    if (before > 0 && --thread->suspend == 0) {
        HostThread* h = Host(thread);
        // A thread that is asleep, joining or waiting for a retrace keeps its state, and runs only
        // after that wait has ended too.
        if (h && (h->state == State::Created || h->state == State::Ready)) {
            MakeReady(h);
        }
    }
    return before;
}

s32 OSSuspendThread(OSThread* thread) {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* me = Current();
    CheckHolder(me);
    s32 before = thread->suspend++;
    // Another thread is not running now, so raising its count is enough. The caller becomes Ready
    // but suspended, and gets the token back only after OSResumeThread brings the count to 0.
    if (Host(thread) == me) {
        MakeReady(me);
        PassToken(lk, me);
    }
    return before;
}

void OSCancelThread(OSThread* thread) {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* me = Current();
    CheckHolder(me);
    HostThread* h = thread ? Host(thread) : nullptr;
    if (!h || h->reaped) {
        return;
    }
    if (h == &mainHost) {
        std::fprintf(stderr, "OS: the main thread cannot be cancelled\n");
        return;
    }
    // The record stays behind for a later join or cancel to release.
    if (h == me) {
        EndSelf(lk, me);
        pthread_exit(nullptr);
    }
    // The caller may reuse the thread's storage after this, so no queue may still point to it.
    if (thread->queue) {
        Unlink(thread->queue, thread);
    }
    // a joiner that goes leaves the thread it waited for to end alone
    HostThread* abandoned = nullptr;
    for (HostThread* other : threads) {
        if (other->joiner == h) {
            other->joiner = nullptr;
            abandoned = other->reaped ? other : nullptr;
        }
    }
    // A thread that has already ended has woken its joiner and only needs its host thread joined.
    if (h->state != State::Ended) {
        if (h->joiner) {
            MakeReady(h->joiner);
        }
        h->state = State::Ended;
        h->cancelled = true;
        h->wake.notify_one();
    }
    // The cancelled thread must retake schedLock to leave its wait, so joining with the lock held
    // would deadlock. The caller keeps the run token meanwhile.
    lk.unlock();
    pthread_join(h->handle, nullptr);
    lk.lock();
    if (abandoned) {
        Release(abandoned);
    }
    if (h->joiner) {
        h->reaped = true;  // the joiner still holds the record and releases it
        return;
    }
    Release(h);
}

BOOL OSJoinThread(OSThread* thread, void** result) {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* me = Current();
    CheckHolder(me);
    HostThread* h = thread ? Host(thread) : nullptr;
    // Also refuses a second joiner, since a record has room for one and is released by it.
    if (!h || h == me || h == &mainHost || h->joiner) {
        return FALSE;
    }
    if (h->state != State::Ended) {
        h->joiner = me;
        me->state = State::Joining;
        PassToken(lk, me);
    }
    // A host thread can be joined only once; after a cancel, OSCancelThread has done it.
    if (!h->reaped) {
        lk.unlock();
        pthread_join(h->handle, nullptr);
        lk.lock();
    }
    if (result) {
        *result = thread->result;
    }
    Release(h);
    return TRUE;
}

void OSYieldThread() {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* me = Current();
    CheckHolder(me);
    if (threads.empty()) {
        return;
    }
    MakeReady(me);
    // The caller is among the candidates, behind its equals. A main thread at 16 gives way to a
    // ready thread at 16 but carries on if only one at 20 is ready.
    HostThread* next = PickNext(me->thread->priority);
    if (next == me) {
        me->state = State::Running;
        return;
    }
    PassToken(lk, me);
}

OSThread* OSGetCurrentThread() {
    std::unique_lock<std::mutex> lk(schedLock);
    return Current()->thread;
}

BOOL OSIsThreadTerminated(OSThread* thread) {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* h = Host(thread);
    return !h || h->state == State::Ended;
}

void OSInitThreadQueue(OSThreadQueue* queue) {
    queue->head = queue->tail = nullptr;
}

void OSSleepThread(OSThreadQueue* queue) {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* me = Current();
    CheckHolder(me);
    OSThread* t = me->thread;
    t->queueNext = nullptr;
    t->queue = queue;
    if (queue->tail) {
        queue->tail->queueNext = t;
    } else {
        queue->head = t;
    }
    // Joining at the tail keeps sleepers in order, and OSWakeupThread numbers them in that order,
    // so equals run first come first served.
    queue->tail = t;
    me->state = State::Asleep;
    PassToken(lk, me);
}

void OSWakeupThread(OSThreadQueue* queue) {
    std::unique_lock<std::mutex> lk(schedLock);
    CheckHolder(Current());
    while (OSThread* t = queue->head) {
        Unlink(queue, t);
        if (HostThread* h = Host(t)) {
            MakeReady(h);
        }
    }
}

namespace host {

// Returns true to the one thread that must do the field's work, and false to the other waiters.
bool YieldForRetrace() {
    std::unique_lock<std::mutex> lk(schedLock);
    HostThread* me = Current();
    CheckHolder(me);
    // With no other thread there is no token to pass, so the caller takes the field itself.
    if (threads.empty()) {
        ++fieldCount;
        return true;
    }
    me->fieldRunner = false;
    me->state = State::Retrace;
    PassToken(lk, me);
    bool runsField = me->fieldRunner;
    me->fieldRunner = false;
    return runsField;
}

// Leaves out the main thread but counts ended threads not yet joined or cancelled.
int LiveThreadCount() {
    std::unique_lock<std::mutex> lk(schedLock);
    return int(threads.size());
}

unsigned FieldCount() {
    std::unique_lock<std::mutex> lk(schedLock);
    return fieldCount;
}

}  // namespace host
