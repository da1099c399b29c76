// LZ unpacking: the tokens, round trips through the archive tool's packer, and damaged streams.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/Decompress.h"
#include "platform/os/ConsoleLib.h"
#include "tools/rez/LzEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the size in front of the tokens as four bytes, high byte first: 374 becomes 0, 0, 1, 0x76.
// The size is not derived from the tokens, so a damaged case can state one that does not match
// them.
Bytes Stream(uint32_t size, Bytes tokens) {
    Bytes s = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
    s.insert(s.end(), tokens.begin(), tokens.end());
    return s;
}

// unpacks into a buffer of exactly the stream's size, so that any overrun shows under the sanitizers
bool Unpack(const Bytes& stream, uint32_t size, Bytes* out) {
    // The 0xEE filling makes an output byte that was never written stand out in the comparison.
    out->assign(size, 0xEE);
    // A vector grown by insert may own spare capacity, where a read past the end would go
    // unnoticed.
    Bytes in = stream;  // an exact-size copy
    return Decompress(in.data(), uint32_t(in.size()), out->data(), size) == 1;
}

// A token with its top bit set is a literal run whose length is the low seven bits. With the top
// bit clear it is a copy of that many bytes, followed by a two-byte distance back into the output,
// high byte first.
TEST(Decompress, UnpacksEachKindOfToken) {
    Bytes ramp(200);
    for (int i = 0; i < 200; ++i) {
        ramp[i] = uint8_t(i);
    }
    Bytes longCopy = {0x80 | 20};
    longCopy.insert(longCopy.end(), ramp.begin(), ramp.begin() + 20);
    longCopy.insert(longCopy.end(), {100, 0, 20});  // repeats the 20 bytes five times
    Bytes longCopyOut;
    for (int i = 0; i < 6; ++i) {
        longCopyOut.insert(longCopyOut.end(), ramp.begin(), ramp.begin() + 20);
    }
    // The literal gives 20 bytes and the first copy 100, so 120 are out at this point. Two copies
    // of 127 at distance 1 repeat the last byte, 19, another 254 times, which makes the 374 bytes
    // stated in the case.
    longCopy.insert(longCopy.end(), {127, 0, 1, 127, 0, 1});  // room after it, so the fast copy runs
    longCopyOut.insert(longCopyOut.end(), 254, longCopyOut.back());
    const struct {
        const char* what;
        Bytes stream;
        Bytes expected;
    } cases[] = {
        {"0x83 emits the next three bytes", Stream(3, {0x83, 'a', 'b', 'c'}), {'a', 'b', 'c'}},
        {"0x05 at distance 1 repeats the previous byte", Stream(6, {0x81, 'x', 0x05, 0, 1}), Bytes(6, 'x')},
        {"0x80 emits nothing", Stream(2, {0x80, 0x82, 'p', 'q'}), {'p', 'q'}},
        {"a copy of 0 bytes emits nothing", Stream(1, {0x00, 0, 0, 0x81, 'z'}), {'z'}},
        {"a distance shorter than the count repeats a pattern",
         Stream(9, {0x83, 'a', 'b', 'c', 0x06, 0, 3}),
         {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
        {"a long copy that overlaps what it writes", Stream(374, longCopy), longCopyOut},
        {"bytes after the last token are ignored", Stream(1, {0x81, 'k', 0, 0, 0}), {'k'}},
        {"an empty output needs no token", Stream(0, {}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        ASSERT_TRUE(Unpack(c.stream, uint32_t(c.expected.size()), &out));
        EXPECT_EQ(out, c.expected);
    }
}

// the byte-by-byte meaning of a copy, for any distance and length, away from the output's end
TEST(Decompress, CopiesKeepTheirByteByByteMeaningForEveryDistance) {
    for (uint32_t d = 1; d <= 40; ++d) {
        // The lengths lie on both sides of 16 and go up to 127, the largest count seven bits can
        // hold. Where the distance is smaller than the length, the copy reads bytes it has just
        // written.
        for (uint32_t c : {1u, 5u, 15u, 16u, 17u, 31u, 64u, 100u, 127u}) {
            Bytes tokens = {uint8_t(0x80 | d)};
            Bytes expected;
            for (uint32_t i = 0; i < d; ++i) {
                // Since 37 is odd and the sum wraps at 256, no value repeats within a literal of
                // at most 40 bytes, so a copy that starts at the wrong byte of it shows.
                tokens.push_back(uint8_t(i * 37 + d));
                expected.push_back(uint8_t(i * 37 + d));
            }
            tokens.insert(tokens.end(), {uint8_t(c), 0, uint8_t(d)});
            for (uint32_t i = 0; i < c; ++i) {
                // Reads from the growing end, so the source may be a byte this loop added. With d
                // = 3 and c = 5, the literal 3, 40, 77 is followed by 3, 40, 77, 3, 40.
                expected.push_back(expected[expected.size() - d]);
            }
            // a literal tail, so that the copy runs with room after it
            tokens.push_back(0x80 | 127);
            for (uint32_t i = 0; i < 127; ++i) {
                tokens.push_back(uint8_t(i));
                expected.push_back(uint8_t(i));
            }
            Bytes out;
            ASSERT_TRUE(Unpack(Stream(uint32_t(expected.size()), tokens), uint32_t(expected.size()), &out));
            ASSERT_TRUE(out == expected) << "a copy of " << c << " bytes at distance " << d;
        }
    }
}

TEST(Decompress, RefusesDamagedStreams) {
    const struct {
        const char* what;
        Bytes stream;
        // The room handed to Unpack, kept apart from the size word so that the two can disagree,
        // as 5 and 4 do in the second case.
        uint32_t size;
    } cases[] = {
        {"no size word", {0, 0, 0}, 0},
        {"a size other than the room given", Stream(5, {0x85, 1, 2, 3, 4, 5}), 4},
        {"the stream ends before the output is full", Stream(4, {0x82, 1, 2}), 4},
        {"a literal run past the end of the input", Stream(4, {0x84, 1, 2}), 4},
        {"a literal run past the end of the output", Stream(2, {0x83, 1, 2, 3}), 2},
        {"a copy without its distance", Stream(4, {0x81, 1, 0x03, 0}), 4},
        {"a distance of 0", Stream(4, {0x81, 1, 0x03, 0, 0}), 4},
        {"a distance beyond what was produced", Stream(4, {0x81, 1, 0x03, 0, 2}), 4},
        {"a copy from before the output at the start", Stream(4, {0x04, 0, 1}), 4},
        {"a copy past the end of the output", Stream(4, {0x81, 1, 0x05, 0, 1}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        EXPECT_FALSE(Unpack(c.stream, c.size, &out));
    }
}

Bytes RandomBytes(size_t n) {
    Bytes b(n);
    for (auto& v : b) {
        v = uint8_t(ConsoleRand() >> 3);
    }
    return b;
}

Bytes Repetitive(size_t n) {
    std::string words = "the dog in room four wants a biscuit and a brush; ";
    Bytes b;
    while (b.size() < n) {
        // The + 1 takes at least one character in each round, so the loop ends. The last round may
        // overshoot n, and the resize below cuts the excess.
        b.insert(b.end(), words.begin(), words.begin() + long(ConsoleRand() % words.size()) + 1);
        b.insert(b.end(), size_t(ConsoleRand() % 40), uint8_t(ConsoleRand() % 3));
    }
    b.resize(n);
    return b;
}

TEST(Decompress, RoundTripsWhatTheArchiveToolPacks) {
    // The initializers of the cases draw random numbers, so the seed has to be set before the
    // table is built.
    ConsoleSrand(7);
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"random", RandomBytes(70000)},
        {"repetitive text and runs", Repetitive(300000)},
        {"one long run", Bytes(100000, 9)},
        {"incompressible tail after a run",
         [] {
             Bytes b(5000, 1);
             Bytes r = RandomBytes(3000);
             b.insert(b.end(), r.begin(), r.end());
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes packed = rez::LzCompress(c.data);
        Bytes out;
        ASSERT_TRUE(Unpack(packed, uint32_t(c.data.size()), &out));
        EXPECT_TRUE(out == c.data) << "the unpacked bytes differ from the packed ones";
    }
    Bytes text = Repetitive(100000);
    EXPECT_LT(rez::LzCompress(text).size(), text.size() / 3) << "repetitive data should pack well";
}

TEST(Decompress, EveryTruncationOfAStreamFailsCleanly) {
    ConsoleSrand(3);
    Bytes data = Repetitive(2000);
    Bytes packed = rez::LzCompress(data);
    // The loop also drops just the final byte, so the packer must add nothing after its last
    // needed token: bytes after that are ignored, and such a cut would still unpack.
    size_t used = packed.size();
    for (size_t n = 0; n < used; ++n) {
        Bytes cut(packed.begin(), packed.begin() + long(n));
        Bytes out;
        ASSERT_FALSE(Unpack(cut, uint32_t(data.size()), &out)) << "a stream cut to " << n << " bytes";
    }
}

}  // namespace
