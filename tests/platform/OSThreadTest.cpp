// Host threads: the run token, its hand-over by priority, message queues and retrace waits.
#include <string>
#include <vector>

#include "platform/host/RunToken.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Runs real host threads against the main thread and checks who gets the run token and when. A
// thread is created suspended, then resumed, and gets its turn once the main thread yields or
// blocks in a queue, a join or a retrace wait. The thread functions report through file-scope
// variables without locks, relying on the token to let one thread run at a time. Tests reset the
// variables they count with, and they join or cancel their threads before the local OSThread
// records go out of scope.
class OSThreadTest : public ConsoleTest {
protected:
    void TearDown() override { EXPECT_EQ(host::LiveThreadCount(), 0) << "a test left a thread behind"; }
};

std::string trace;

// Leaves its mark in trace when it gets to run, and returns its argument so that a join has a
// non-null result to hand on.
void* MarkThenEnd(void* arg) {
    trace += *static_cast<char*>(arg);
    return arg;
}

TEST_F(OSThreadTest, TokenPassesAtBlockingCallsByPriority) {
    static char marks[] = {'a', 'b', 'c', 'd'};
    // A lower number is more urgent. Threads b and d share 8 and run in the order they were
    // resumed, then c with 12. The main thread ranks between 12 and 20, so a yield does not reach
    // a.
    const OSPriority priorities[] = {20, 8, 12, 8};
    OSThread threads[4];
    trace.clear();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(OSCreateThread(&threads[i], MarkThenEnd, &marks[i], nullptr, 4096, priorities[i], 0));
    }
    EXPECT_EQ(trace, "") << "threads are created suspended";
    for (OSThread& t : threads) {
        OSResumeThread(&t);
    }
    EXPECT_EQ(trace, "") << "a resumed thread runs only when the holder blocks or yields";
    OSYieldThread();
    EXPECT_EQ(trace, "bdc") << "a yield lets the more urgent threads run, first come first served";
    VIWaitForRetrace();
    EXPECT_EQ(trace, "bdca") << "a retrace wait lets the less urgent thread run too";
    for (OSThread& t : threads) {
        void* result = nullptr;
        EXPECT_TRUE(OSJoinThread(&t, &result));
        EXPECT_NE(result, nullptr);
    }
}

OSMessageQueue ping;
OSMessageQueue pong;

// Passes messages from ping to pong in order until a null one arrives. Null is the stop signal and
// is not echoed, so it can't be used as a payload.
void* Echo(void*) {
    for (;;) {
        OSMessage m;
        OSReceiveMessage(&ping, &m, OS_MESSAGE_BLOCK);
        if (!m) {
            return nullptr;
        }
        OSSendMessage(&pong, m, OS_MESSAGE_BLOCK);
    }
}

TEST_F(OSThreadTest, QueuesBlockWhenFullOrEmptyAndRefuseWithoutBlocking) {
    OSMessage pingSlots[2];
    OSMessage pongSlots[3];
    OSInitMessageQueue(&ping, pingSlots, 2);
    OSInitMessageQueue(&pong, pongSlots, 3);

    OSMessage m = nullptr;
    EXPECT_FALSE(OSReceiveMessage(&pong, &m, OS_MESSAGE_NOBLOCK)) << "an empty queue must refuse";
    // The messages are small integers cast to pointers; they are only passed on and compared,
    // never dereferenced.
    EXPECT_TRUE(OSSendMessage(&ping, (OSMessage)1, OS_MESSAGE_NOBLOCK));
    EXPECT_TRUE(OSSendMessage(&ping, (OSMessage)2, OS_MESSAGE_NOBLOCK));
    EXPECT_FALSE(OSSendMessage(&ping, (OSMessage)3, OS_MESSAGE_NOBLOCK)) << "a full queue must refuse";
    // The jammed 9 takes one of pong's three slots. The echo can then add only 1 and 2, and 3 has
    // to wait until the main thread takes a message out.
    EXPECT_TRUE(OSJamMessage(&pong, (OSMessage)9, OS_MESSAGE_NOBLOCK));

    OSThread echo;
    ASSERT_TRUE(OSCreateThread(&echo, Echo, nullptr, nullptr, 4096, 12, 0));
    OSResumeThread(&echo);
    // the main thread blocks on the full queue; the echo drains it and blocks on the full pong
    EXPECT_TRUE(OSSendMessage(&ping, (OSMessage)3, OS_MESSAGE_BLOCK));
    std::vector<long> got;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(OSReceiveMessage(&pong, &m, OS_MESSAGE_BLOCK));
        got.push_back(long(m));
    }
    EXPECT_EQ(got, (std::vector<long>{9, 1, 2, 3})) << "messages must keep their order, a jammed one first";
    // The null ends Echo, and the join must follow before the slots and the thread record leave
    // scope.
    OSSendMessage(&ping, nullptr, OS_MESSAGE_BLOCK);
    EXPECT_TRUE(OSJoinThread(&echo, nullptr));
}

// each thread checks that nobody else is inside its critical stretch, across many hand-overs
int inside = 0;
// Counts the increments of all threads; a hand-over in the middle of one would lose some of them.
int shared = 0;
// Once set it stays set until the test resets it, so a single overlap in any round is still seen
// at the end.
bool overlap = false;
OSMessageQueue work;

// Detects a second thread in two ways: the entry count would rise above 1, and the split additions
// to shared would overwrite each other. It must not block or yield, since that would let another
// thread in rightfully.
void CriticalStretch() {
    if (++inside != 1) {
        overlap = true;
    }
    for (int i = 0; i < 1000; ++i) {
        // Load and store are separate steps, so a thread running between them would have its
        // increment overwritten.
        int v = shared;
        shared = v + 1;
    }
    --inside;
}

// Runs one stretch per message, the null stop message included, which is why the final sum has a
// share for each worker's end.
void* Worker(void*) {
    for (;;) {
        OSMessage m;
        OSReceiveMessage(&work, &m, OS_MESSAGE_BLOCK);
        CriticalStretch();
        if (!m) {
            return nullptr;
        }
        OSYieldThread();
    }
}

TEST_F(OSThreadTest, NoTwoThreadsRunGameCodeAtOnce) {
    OSMessage slots[4];
    OSInitMessageQueue(&work, slots, 4);
    OSThread workers[3];
    for (int i = 0; i < 3; ++i) {
        // The priorities are 8, 12 and 16, so the workers differ in urgency.
        ASSERT_TRUE(OSCreateThread(&workers[i], Worker, nullptr, nullptr, 4096, 8 + 4 * i, 0));
        OSResumeThread(&workers[i]);
    }
    // The workers are resumed but have not had the token yet, so no count is lost by clearing
    // here.
    shared = 0;
    overlap = false;
    for (int round = 0; round < 300; ++round) {
        OSSendMessage(&work, (OSMessage)1, OS_MESSAGE_BLOCK);
        CriticalStretch();
        // Rounds 0, 7, 14 and so on up to 294 add a retrace wait, which blocks the main thread and
        // lets less urgent threads run as well.
        if (round % 7 == 0) {
            VIWaitForRetrace();
        }
    }
    // One null per worker is enough, because a worker returns after taking one and can't take a
    // second.
    for (int i = 0; i < 3; ++i) {
        OSSendMessage(&work, nullptr, OS_MESSAGE_BLOCK);
    }
    for (OSThread& t : workers) {
        OSJoinThread(&t, nullptr);
    }
    EXPECT_FALSE(overlap) << "two threads were inside game code at once";
    // Each of the 300 messages gives one stretch in the main thread and one in a worker, 600000
    // increments; the three null messages add 3000.
    EXPECT_EQ(shared, 2 * 300 * 1000 + 3 * 1000) << "increments were lost";
}

OSMessageQueue never;

// Sleeps on a queue that gets no message while it waits. The line after the receive is reached
// only if a cancelled thread is wrongly woken.
void* WaitForever(void*) {
    OSReceiveMessage(&never, nullptr, OS_MESSAGE_BLOCK);
    ADD_FAILURE() << "a cancelled thread ran on";
    return nullptr;
}

TEST_F(OSThreadTest, CancelEndsAThreadWhereItWaits) {
    OSMessage slot;
    OSInitMessageQueue(&never, &slot, 1);
    OSThread waiting, unstarted;
    ASSERT_TRUE(OSCreateThread(&waiting, WaitForever, nullptr, nullptr, 4096, 8, 0));
    ASSERT_TRUE(OSCreateThread(&unstarted, WaitForever, nullptr, nullptr, 4096, 8, 0));
    OSResumeThread(&waiting);
    VIWaitForRetrace();
    // Both calls return the suspend count from before the call: 0 while only waiting on the queue,
    // then 1. The thread stays blocked on the queue throughout.
    EXPECT_EQ(OSSuspendThread(&waiting), 0);
    EXPECT_EQ(OSResumeThread(&waiting), 1);
    OSCancelThread(&waiting);
    OSCancelThread(&unstarted);
    // If the dead thread stayed in the list, the send below would try to wake it.
    EXPECT_EQ(never.queueReceive.head, nullptr) << "a cancelled thread must leave the queue it slept on";
    EXPECT_TRUE(OSSendMessage(&never, (OSMessage)1, OS_MESSAGE_NOBLOCK));
    OSCancelThread(&waiting);  // a second cancel does nothing
}

BOOL joinResult = FALSE;

// The thread to join comes in as the argument; the result goes to joinResult because the test
// checks it after this thread has ended.
void* JoinTheThread(void* t) {
    joinResult = OSJoinThread(static_cast<OSThread*>(t), nullptr);
    return nullptr;
}

// the joiner still holds the cancelled thread's record: the cancel must leave it to the joiner
TEST_F(OSThreadTest, CancelWhileAnotherThreadJoinsLeavesTheRecordToTheJoiner) {
    OSMessage slot;
    OSInitMessageQueue(&never, &slot, 1);
    for (bool endFirst : {false, true}) {
        SCOPED_TRACE(endFirst ? "the thread ended before the cancel" : "the thread waits on a queue");
        OSThread target, joiner;
        joinResult = FALSE;
        ASSERT_TRUE(
            OSCreateThread(&target, endFirst ? MarkThenEnd : WaitForever, &slot, nullptr, 4096, 8, 0));
        ASSERT_TRUE(OSCreateThread(&joiner, JoinTheThread, &target, nullptr, 4096, 12, 0));
        // The target has priority 8 and the joiner 12, so the target has already blocked or ended
        // when the joiner calls OSJoinThread.
        OSResumeThread(&target);
        OSResumeThread(&joiner);
        VIWaitForRetrace();  // the target waits or ends, the joiner waits for it
        OSCancelThread(&target);
        void* result = &slot;
        // Waiting for the joiner first makes sure its own join has finished before joinResult and
        // the target's record are read.
        EXPECT_TRUE(OSJoinThread(&joiner, &result));
        EXPECT_TRUE(joinResult) << "the join of a cancelled thread ends it";
        EXPECT_EQ(target.host, nullptr) << "the cancelled thread is released once";
    }
}

TEST_F(OSThreadTest, CancellingTheJoinerLetsTheJoinedThreadGoAlone) {
    OSMessage slot;
    OSInitMessageQueue(&never, &slot, 1);
    OSThread target, joiner;
    ASSERT_TRUE(OSCreateThread(&target, WaitForever, nullptr, nullptr, 4096, 8, 0));
    ASSERT_TRUE(OSCreateThread(&joiner, JoinTheThread, &target, nullptr, 4096, 12, 0));
    OSResumeThread(&target);
    OSResumeThread(&joiner);
    VIWaitForRetrace();  // the target waits, the joiner waits for it
    // The joiner has to go first. Cancelled the other way round, the target would still be left to
    // the joiner, as in the test above.
    OSCancelThread(&joiner);
    OSCancelThread(&target);
    EXPECT_EQ(target.host, nullptr) << "with its joiner gone the cancel releases the thread itself";
}

// a thread that waits for retraces, as the movie reader does inside its blocking reads
u32 fieldsSeen = 0;

// Adds up how far the retrace count moves across each of three waits. A total of 3 means one field
// per wait; a field missed or counted twice would change it.
void* RetraceWaiter(void*) {
    for (int i = 0; i < 3; ++i) {
        u32 before = VIGetRetraceCount();
        VIWaitForRetrace();
        fieldsSeen += VIGetRetraceCount() - before;
    }
    return nullptr;
}

void* BlockOnQueue(void* q) {
    OSReceiveMessage(static_cast<OSMessageQueue*>(q), nullptr, OS_MESSAGE_BLOCK);
    return nullptr;
}

TEST_F(OSThreadTest, EachFieldWakesEveryRetraceWaiterOnceAndRunsItsWorkOnce) {
    fieldsSeen = 0;
    OSThread waiter;
    ASSERT_TRUE(OSCreateThread(&waiter, RetraceWaiter, nullptr, nullptr, 4096, 8, 0));
    OSResumeThread(&waiter);
    // The waiter is resumed but has not run yet, so the count and the time are taken before either
    // thread's first wait.
    u32 start = VIGetRetraceCount();
    OSTime t0 = OSGetTime();
    for (int i = 0; i < 3; ++i) {
        VIWaitForRetrace();
    }
    EXPECT_EQ(VIGetRetraceCount() - start, 3u) << "two waiters in one field must count one retrace";
    EXPECT_EQ(OSGetTime() - t0, 3 * OSMillisecondsToTicks(20));
    // The join lets the waiter finish its last wait before fieldsSeen is read, and frees the
    // record for its second use below.
    OSJoinThread(&waiter, nullptr);
    EXPECT_EQ(fieldsSeen, 3u) << "the waiting thread must see one field per wait";

    // with the main thread blocked on a queue, the waiter runs the field's work itself
    OSMessage slot;
    OSMessageQueue q;
    OSInitMessageQueue(&q, &slot, 1);
    fieldsSeen = 0;
    ASSERT_TRUE(OSCreateThread(&waiter, RetraceWaiter, nullptr, nullptr, 4096, 8, 0));
    OSResumeThread(&waiter);
    OSThread closer;
    ASSERT_TRUE(OSCreateThread(&closer, BlockOnQueue, &q, nullptr, 4096, 30, 0));
    start = VIGetRetraceCount();
    // The join blocks the main thread until the waiter is done, so these three fields come from
    // the waiter's own waits.
    OSJoinThread(&waiter, nullptr);
    EXPECT_EQ(fieldsSeen, 3u);
    EXPECT_EQ(VIGetRetraceCount() - start, 3u) << "fields must go on while the main thread is blocked";
    OSCancelThread(&closer);
}

}  // namespace
