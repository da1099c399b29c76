// Callbacks: plain and member functions with and without an argument, all in the one buffer of 100
// slots that also fits a member-function callback of this host, and a full buffer making no callback.
#include <vector>

#include "engine/memory/Heap.h"
#include "game/base/Callback.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Shared by the tests that hold Plain, so SetUp zeroes it; otherwise the count returned by a first
// call would depend on which tests ran before.
int plainCalls = 0;
int Plain() {
    return ++plainCalls;
}
int Twice(int v) {
    return 2 * v;
}

struct Counter {
    int total = 0;
    int Add(int v) {
        total += v;
        return total;
    }
    int Bump() { return ++total; }
};

class CallbackTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // TearDown undoes these two steps in reverse, so the heap outlives the callback buffer.
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        ASSERT_EQ(Callback<void>::Init(kCallbackSlots), 1);
        plainCalls = 0;
    }
    void TearDown() override {
        Callback<void>::Free();
        Wii_DisposeHeap();
    }
};

TEST_F(CallbackTest, EachKindRunsWhatItHolds) {
    Counter counter;
    Callback<void>* plain = new CallbackFunc<void>(Plain);
    Callback<int>* twice = new CallbackFunc<int>(Twice);
    Callback<void>* bump = new CallbackMethod<Counter, void>(&counter, &Counter::Bump);
    Callback<int>* add = new CallbackMethod<Counter, int>(&counter, &Counter::Add);
    ASSERT_TRUE(plain && twice && bump && add);
    // Two of the four are Callback<int>, yet they are counted through Callback<void>::buffer,
    // because the argument type does not select a different buffer.
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 4) << "one slot each, whatever the kind";
    EXPECT_EQ(plain->execute(), 1);
    EXPECT_EQ(twice->execute(21), 42);
    // Both member callbacks hold the same counter, so the order matters: Bump makes total 1, then
    // Add(5) makes it 6.
    EXPECT_EQ(bump->execute(), 1);
    EXPECT_EQ(add->execute(5), 6);
    EXPECT_EQ(counter.total, 6);
    delete plain;
    delete twice;
    delete bump;
    delete add;
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0) << "deleting a callback gives its slot back";
}

TEST_F(CallbackTest, ACallbackTakesExactlyOneSlot) {
    // Calling operator new directly tests the size limit alone, with no object constructed.
    EXPECT_NE(Callback<void>::operator new(kCallbackSlotSize), nullptr);
    host::StartReportCapture();
    EXPECT_EQ(Callback<void>::operator new(kCallbackSlotSize + 1), nullptr)
        << "two slots would be needed and runs are not allowed";
    host::StopReportCapture();
}

TEST_F(CallbackTest, AFullBufferMakesNoCallbackAndSkipsTheConstructor) {
    std::vector<Callback<void>*> held;
    for (int i = 0; i < kCallbackSlots; ++i) {
        held.push_back(new CallbackFunc<void>(Plain));
        ASSERT_NE(held.back(), nullptr) << "callback " << i;
    }
    host::StartReportCapture();
    Callback<int>* refused = new CallbackFunc<int>(Twice);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(host::StopReportCapture().find("Callbacks: no free slot"), std::string::npos);
    // With the buffer full, this slot from the middle becomes the only free one, so the next
    // callback must land at the same address. The old pointer is only compared after this, not
    // dereferenced.
    delete held[37];
    Callback<void>* again = new CallbackFunc<void>(Plain);
    EXPECT_EQ(again, held[37]) << "the freed slot must be found";
    held[37] = again;
    for (Callback<void>* c : held) {
        delete c;
    }
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0);
}

TEST_F(CallbackTest, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    // Static because a member function of a local struct cannot use an automatic variable of the
    // enclosing function.
    static int destroyed = 0;
    struct Noted : CallbackFunc<void> {
        Noted() : CallbackFunc<void>(Plain) {}
        ~Noted() override { ++destroyed; }
    };
    Callback<void>* c = new Noted;
    ASSERT_NE(c, nullptr);
    delete c;
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
