// Big-endian fields and arena pointer slots.
#include <cstddef>
#include <cstring>

#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Reads and writes big-endian fields and arena slots through raw bytes. Record is filled from and
// copied out to byte arrays with memcpy, so it must have no padding; the asserts below pin its
// size and two offsets. The slot tests run on the ConsoleTest fixture, since a slot holds an
// offset into the arena range and not a host address.
struct Record {
    be16 count;
    be16 flags;
    be32 size;
    befloat scale;
    bes16 delta;
    ArenaPtr<Record> next;
};
static_assert(sizeof(Record) == 20);
static_assert(offsetof(Record, delta) == 12);
static_assert(offsetof(Record, next) == 16);

TEST(BigEndian, FieldsHoldTheDiscsByteOrder) {
    const unsigned char bytes[] = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0x00, 0x01, 0x02, 0x3F, 0xC0,
                                   0x00, 0x00, 0xFF, 0xFE, 0,    0,    0,    0,    0,    0};
    Record r;
    std::memcpy(&r, bytes, sizeof r);
    EXPECT_EQ(r.count, 0x1234);
    EXPECT_EQ(r.flags, 0xABCD);
    EXPECT_EQ(r.size, 0x102u);
    EXPECT_EQ(r.scale, 1.5f);
    EXPECT_EQ(r.delta, -2);

    r.size = 0xDEADBEEF;
    // The compound assignment must decode, subtract and encode again: -2 (FF FE) becomes -3,
    // stored as FF FD in bytes 12 and 13.
    r.delta -= 1;
    unsigned char out[sizeof r];
    std::memcpy(out, &r, sizeof r);
    EXPECT_EQ(out[4], 0xDE) << "a stored word must be written most significant byte first";
    EXPECT_EQ(out[7], 0xEF);
    EXPECT_EQ(out[12], 0xFF);
    EXPECT_EQ(out[13], 0xFD);
}

class ArenaPtrTest : public ConsoleTest {};

TEST_F(ArenaPtrTest, SlotsHoldOffsetsIntoTheArenaRange) {
    // The slot lies in one arena and its target in the other, so the same range of offsets has to
    // cover both.
    auto* a = static_cast<Record*>(OSGetMEM1ArenaLo());
    auto* b = static_cast<Record*>(OSGetMEM2ArenaLo());
    a->next = b;
    EXPECT_EQ(a->next.Get(), b);
    EXPECT_NE(a->next.offset, 0u) << "no arena byte may sit at offset 0, which means null";
    EXPECT_LT(a->next.offset, host::ArenaRangeSize());
    a->next = nullptr;
    EXPECT_EQ(a->next.Get(), nullptr);
    EXPECT_FALSE(a->next);
}

TEST_F(ArenaPtrTest, ReadsTheFilesWordBeforeTheFixUp) {
    Record r{};
    // The bytes go in raw, with no pointer assigned, and FileWord decodes them most significant
    // first.
    const unsigned char word[] = {0x00, 0x00, 0x01, 0x20};
    std::memcpy(&r.next, word, 4);
    EXPECT_EQ(r.next.FileWord(), 0x120u);
}

}  // namespace
