// The console OS on the host: arenas, the time base, the calendar, debug output and rand.
#include <cstdint>

#include "platform/host/Arena.h"
#include "platform/host/Clock.h"
#include "platform/host/Report.h"
#include "platform/os/ConsoleLib.h"
#include "platform/os/OS.h"
#include "platform/os/OSFastCast.h"
#include "platform/types/ArenaPtr.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Checks the host's console OS calls against values worked out beforehand. Most tests make a few
// calls and compare the result, and a few change state first, such as an arena bound, a cast
// register or the random seed. That state lives behind the calls rather than in this empty class,
// so a test sets what it needs before it reads. Time moves only through VIWaitForRetrace, which is
// why exact tick counts can be expected.
class OSTest : public ConsoleTest {};

TEST_F(OSTest, ArenasLieInOneRangeWithTheirConsoleSizes) {
    auto lo1 = reinterpret_cast<uintptr_t>(OSGetMEM1ArenaLo());
    auto hi1 = reinterpret_cast<uintptr_t>(OSGetMEM1ArenaHi());
    auto lo2 = reinterpret_cast<uintptr_t>(OSGetMEM2ArenaLo());
    auto hi2 = reinterpret_cast<uintptr_t>(OSGetMEM2ArenaHi());
    EXPECT_EQ(hi1 - lo1, host::kMem1ArenaSize);
    EXPECT_GT(hi2 - lo2, 0x4000000u) << "the second arena must be larger than the heap's 64 MiB rule";
    // The arenas must not overlap, though a gap between them is allowed.
    EXPECT_LE(hi1, lo2);
    EXPECT_EQ(lo1 % 32, 0u);
    EXPECT_EQ(lo2 % 32, 0u);
    EXPECT_TRUE(host::InArenaRange(OSGetMEM1ArenaLo()));
    // lo1 is a local variable, so its address lies on the stack and serves as a pointer from
    // outside both arenas.
    EXPECT_FALSE(host::InArenaRange(&lo1));
}

TEST_F(OSTest, ClaimedArenaComesBackOnReset) {
    void* lo = OSGetMEM1ArenaLo();
    // Dirties the first byte, so that the zero read after the reset proves the memory was cleared
    // and not just the bounds put back.
    static_cast<char*>(lo)[0] = 7;
    // Raising the low bound to the high one claims the whole arena and leaves it empty.
    OSSetArenaLo(OSGetMEM1ArenaHi());
    EXPECT_EQ(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());
    host::ResetArenas();
    EXPECT_EQ(OSGetMEM1ArenaLo(), lo);
    EXPECT_EQ(static_cast<char*>(lo)[0], 0) << "a reset console starts with zeroed memory";
}

TEST_F(OSTest, VirtualClockMovesOnlyAtTheRetraceWait) {
    OSTime start = OSGetTime();
    EXPECT_EQ(OSGetTime(), start);
    VIWaitForRetrace();
    VIWaitForRetrace();
    // Each wait adds one field of 20 ms, so two waits make 40 ms.
    EXPECT_EQ(OSGetTime() - start, 2 * OSMillisecondsToTicks(20));
    EXPECT_EQ(OSTicksToMilliseconds(OSGetTime() - start), 40);
}

TEST_F(OSTest, CalendarConversionRoundTrips) {
    // Months, weekdays and days of the year count from 0, with Sunday as weekday 0. For 15 June
    // 2009, mon is 5 and yday is 31 + 28 + 31 + 30 + 31 + 14 = 165.
    const struct {
        int year, mon, mday, hour, min, sec, wday, yday;
    } cases[] = {
        {2000, 0, 1, 0, 0, 0, 6, 0},        // the time base's start, a Saturday
        {2000, 1, 29, 23, 59, 59, 2, 59},   // a leap day
        {2009, 5, 15, 12, 0, 0, 1, 165},    // the virtual clock's start
        {2100, 11, 31, 6, 30, 15, 5, 364},  // 2100 is not a leap year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.mon + 1 << "-" << c.mday);
        OSCalendarTime in{};
        in.year = c.year;
        in.mon = c.mon;
        in.mday = c.mday;
        in.hour = c.hour;
        in.min = c.min;
        in.sec = c.sec;
        in.msec = 250;
        OSCalendarTime out{};
        // The input leaves wday and yday at zero, so the values checked below have to be worked
        // out from the ticks.
        OSTicksToCalendarTime(OSCalendarTimeToTicks(&in), &out);
        EXPECT_EQ(out.year, c.year);
        EXPECT_EQ(out.mon, c.mon);
        EXPECT_EQ(out.mday, c.mday);
        EXPECT_EQ(out.hour, c.hour);
        EXPECT_EQ(out.min, c.min);
        EXPECT_EQ(out.sec, c.sec);
        EXPECT_EQ(out.msec, 250);
        EXPECT_EQ(out.wday, c.wday);
        EXPECT_EQ(out.yday, c.yday);
    }
}

TEST_F(OSTest, ReportIsCapturedButSilentByDefault) {
    OSReport("Actors: pool full (%d)\n", 100);
    EXPECT_EQ(host::StopReportCapture(), "Actors: pool full (100)\n");
}

TEST_F(OSTest, FastCastsConvertThroughTheirRegisters) {
    OSInitFastCast();
    const struct {
        int reg;
        u32 value;
    } set[] = {{2, OSMakeGQR(OS_GQR_U8, 0)},
               {3, OSMakeGQR(OS_GQR_U16, 0)},
               {4, OSMakeGQR(OS_GQR_S8, 0)},
               {5, OSMakeGQR(OS_GQR_S16, 0)}};
    for (const auto& r : set) {
        EXPECT_EQ(OSGetGQR(r.reg), r.value) << "GQR" << r.reg;
    }
    // The type code 7 stands in both halves, one for loads and one for stores, each with scale 0.
    EXPECT_EQ(OSGetGQR(5), 0x00070007u);
    EXPECT_EQ(OSu8tof32(255), 255.0f);
    EXPECT_EQ(OSu16tof32(65535), 65535.0f);
    EXPECT_EQ(OSs8tof32(-128), -128.0f);
    EXPECT_EQ(OSs16tof32(-300), -300.0f);
    // stores truncate toward zero and hold to the type's range
    const struct {
        float in;
        int u8v, s8v, s16v;
    } stores[] = {{2.9f, 2, 2, 2}, {-2.9f, 0, -2, -2}, {300.0f, 255, 127, 300}, {-40000.0f, 0, -128, -32768}};
    // 300 shows the limits side by side: it is held to 255 as u8 and to 127 as s8, but fits s16
    // unchanged.
    for (const auto& c : stores) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(OSf32tou8(c.in), c.u8v);
        EXPECT_EQ(OSf32tos8(c.in), c.s8v);
        EXPECT_EQ(OSf32tos16(c.in), c.s16v);
    }
    // a scaled register: loads multiply by 2^-scale, stores by 2^scale
    OSSetGQR(OS_FASTCAST_S16, OSMakeGQR(OS_GQR_S16, 3));
    // With scale 3 the load gives 8 / 8 = 1, and the store below gives 1.5 * 8 = 12.
    EXPECT_EQ(OSs16tof32(8), 1.0f);
    EXPECT_EQ(OSf32tos16(1.5f), 12);
    // A negative scale turns the factor round: the load gives 3 * 4 = 12.
    OSSetGQR(OS_FASTCAST_S16, OSMakeGQR(OS_GQR_S16, -2));
    EXPECT_EQ(OSs16tof32(3), 12.0f);
}

TEST_F(OSTest, ACastThroughARegisterNotSetForItGivesNothingAndSaysSoOnce) {
    EXPECT_EQ(OSGetGQR(5), 0u) << "the registers start unset";
    EXPECT_EQ(OSs16tof32(100), 0.0f);
    EXPECT_EQ(OSs16tof32(100), 0.0f);
    // Register 2 serves the u8 casts, so giving it the s8 type makes the next cast a mismatch.
    OSSetGQR(OS_FASTCAST_U8, OSMakeGQR(OS_GQR_S8, 0));
    EXPECT_EQ(OSu8tof32(7), 0.0f) << "a register of another type must not convert";
    // Two failed s16 casts leave a single GQR5 line; the failure on the other register still gets
    // its own.
    EXPECT_EQ(host::StopReportCapture(),
              "OS: GQR5 (0x00000000) is not set for this cast\n"
              "OS: GQR2 (0x00060006) is not set for this cast\n");
    OSSetGQR(0, 0x12345678);
    EXPECT_EQ(OSGetGQR(0), 0u) << "register 0 is the compiler's";
}

TEST_F(OSTest, RandKeepsTheConsolesRangeAndSequence) {
    ConsoleSrand(1);
    // A braced list is evaluated from left to right, so the three calls fill the array in sequence
    // order.
    int first[3] = {ConsoleRand(), ConsoleRand(), ConsoleRand()};
    // the classic C library generator seeded with 1
    EXPECT_EQ(first[0], 16838);
    EXPECT_EQ(first[1], 5758);
    EXPECT_EQ(first[2], 10113);
    ConsoleSrand(1);
    EXPECT_EQ(ConsoleRand(), first[0]) << "the same seed must give the same sequence";
    for (int i = 0; i < 10000; ++i) {
        int r = ConsoleRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, CONSOLE_RAND_MAX);
    }
}

TEST_F(OSTest, InterruptMaskNests) {
    BOOL outer = OSDisableInterrupts();
    BOOL inner = OSDisableInterrupts();
    EXPECT_TRUE(outer);
    EXPECT_FALSE(inner);
    // Restores run innermost first: inner is FALSE and keeps interrupts off, then outer is TRUE
    // and turns them on.
    OSRestoreInterrupts(inner);
    OSRestoreInterrupts(outer);
    EXPECT_TRUE(OSDisableInterrupts()) << "after both restores the mask must be open again";
    // The check above disabled interrupts again, so they are turned back on before the test ends.
    OSRestoreInterrupts(TRUE);
}

}  // namespace
