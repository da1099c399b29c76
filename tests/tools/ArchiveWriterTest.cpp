// The archive writer: the layout the engine reads.
#include <gtest/gtest.h>

#include "engine/archive/Decompress.h"
#include "engine/formats/DI_archive.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small archives in memory and reads the bytes back at fixed offsets, so the layout itself
// is under test. At decodes the leading 16 bytes of a table entry, big-endian, into a Header; the
// archive's table and a group's member table share that form, with entries 24 bytes apart. The
// first test finds the table from the end of the file and follows it to the data, and the second
// checks the refusals.
struct Header {
    uint32_t offset, stored, unpacked;
    int16_t type;
    uint16_t flags;
};
Header At(const uint8_t* p) {
    return {ReadBE32(p), ReadBE32(p + 4), ReadBE32(p + 8), int16_t(ReadBE16(p + 12)), ReadBE16(p + 14)};
}

TEST(ArchiveWriter, WritesDataThenHeaderTableThenTrailer) {
    Bytes text(100, 'a');
    Bytes noise(70);
    // 97 is odd, so the 70 bytes all differ and give the packer no repeats to use.
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = uint8_t(i * 97 + 13);
    }
    Bytes file = rez::ArchiveWriter(10)
                     .Add(10, 0x00, text, true)
                     .Add(12, 0x0E, noise, true)
                     .AddGroup(13, {{0x0E, Bytes(40, 1), false}, {0x0F, Bytes(300, 2), true}})
                     .Build();
    ASSERT_GE(file.size(), kArchiveTrailerSize);
    const uint8_t* trailer = file.data() + file.size() - kArchiveTrailerSize;
    EXPECT_EQ(ReadBE32(trailer + 4), 10u) << "first id";
    EXPECT_EQ(ReadBE32(trailer + 8), 4u) << "count: ids 10 to 13";
    // Stepping back one alignment unit finds the table's start because four entries take 4 * 24 =
    // 96 bytes, which fit in a single unit.
    size_t tableAt = file.size() - kArchiveTrailerSize - kArchiveTableAlign;
    EXPECT_EQ(tableAt % kArchiveTableAlign, 0u);
    Header h[4];
    for (int i = 0; i < 4; ++i) {
        h[i] = At(file.data() + tableAt + 24 * i);
        EXPECT_EQ(h[i].offset % 32, 0u) << "id " << 10 + i;
        EXPECT_EQ(h[i].stored % 32, 0u) << "id " << 10 + i;
        EXPECT_EQ(h[i].unpacked % 32, 0u) << "id " << 10 + i;
        if (i > 0) {
            EXPECT_EQ(h[i].offset, h[i - 1].offset + h[i - 1].stored) << "ids lie back to back";
        }
    }
    EXPECT_EQ(h[0].flags & kResourcePacked, kResourcePacked) << "repetitive text packs";
    EXPECT_EQ(h[0].unpacked, 128u);
    EXPECT_EQ(h[1].stored, 0u) << "an id without a resource is empty";
    EXPECT_EQ(h[2].flags & kResourcePacked, 0) << "noise stays unpacked: packing would not be smaller";
    EXPECT_EQ(h[2].stored, 96u);
    EXPECT_EQ(h[3].type, kResourceTypeGroup);
    // For a group the flags field holds the size of the member table, which closes the group's
    // stored bytes.
    const uint16_t tableSize = h[3].flags;
    EXPECT_EQ(tableSize, 64u) << "16 + 2 * 24 bytes of member table";

    const uint8_t* table = file.data() + h[3].offset + h[3].stored - tableSize;
    EXPECT_EQ(ReadBE32(table), 2u);
    Header m0 = At(table + 16), m1 = At(table + 40);
    EXPECT_EQ(m0.offset, h[3].offset) << "members first, at the group's offset";
    EXPECT_EQ(m1.offset, m0.offset + m0.stored);
    EXPECT_EQ(m1.flags & kResourcePacked, kResourcePacked);
    EXPECT_EQ(h[3].stored, m0.stored + m1.stored + tableSize);
    EXPECT_EQ(h[3].unpacked, m0.unpacked + m1.unpacked + tableSize);
    Bytes out(m1.unpacked);
    ASSERT_EQ(Decompress(file.data() + m1.offset, m1.stored, out.data(), m1.unpacked), 1);
    Bytes want(300, 2);
    // 300 bytes round up to 320, the next multiple of 32.
    want.resize(320, 0);
    EXPECT_EQ(out, want) << "packed content is padded with zeros before packing";
}

TEST(ArchiveWriter, RefusesIdsItCannotWrite) {
    // The table begins at the first id, so a lower id has no entry to go in.
    EXPECT_THROW(rez::ArchiveWriter(5).Add(4, 0, {1}), std::invalid_argument);
    EXPECT_THROW(rez::ArchiveWriter().Add(0x10000, 0, {1}), std::invalid_argument);
    EXPECT_THROW(rez::ArchiveWriter().Add(3, 0, {1}).Add(3, 0, {2}), std::invalid_argument);
    EXPECT_THROW(rez::ArchiveWriter().Add(3, kResourceTypeGroup, {1}), std::invalid_argument);
}

}  // namespace
