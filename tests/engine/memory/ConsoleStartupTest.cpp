// The console start-up utilities beside the heaps.
#include "engine/memory/Heap.h"
#include "platform/host/Clock.h"
#include "platform/os/ConsoleLib.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

class ConsoleStartup : public ConsoleTest {};

TEST_F(ConsoleStartup, ReadClockGivesTheCalendarFields) {
    ClockData c{};
    EXPECT_EQ(ReadClock(&c), 1);
    EXPECT_EQ(c.year, 2009);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 12);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.second, 0);
}

TEST_F(ConsoleStartup, RandomSeedComesFromTheClock) {
    // Moves the clock to 12:03:07, so that minute and second differ from zero and from each other
    // and each seed field counts.
    host::AdvanceClock(OSSecondsToTicks(3 * 60 + 7));
    EXPECT_EQ(InitRandomNumbers(), 1);
    int drawn = ConsoleRand();
    // The seed cannot be read back, so the generator is reseeded with the expected value and the
    // first numbers drawn are compared.
    ConsoleSrand(7u | 3u << 8 | 12u << 16 | 15u << 24);
    EXPECT_EQ(drawn, ConsoleRand()) << "the seed is second | minute << 8 | hour << 16 | day << 24";
}

}  // namespace
