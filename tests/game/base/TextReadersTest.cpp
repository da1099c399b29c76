// The definition-text readers: quoted strings cut out or copied, string lists read, counted and searched,
// and a text loaded from its resource or its development file always ending in a zero byte.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "game/base/TextReaders.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

TEST(QuotedStrings, AreCutOutWhereTheyStand) {
    // consumed counts from the start of the text, leading blanks included. In the first row two
    // blanks, a quote, seven letters and a quote make 11. A refusal leaves the cursor at 0.
    const struct {
        const char* text;
        int ok;
        const char* string;
        int consumed;
    } cases[] = {
        {"  \"abc def\" rest", 1, "abc def", 11},
        {"\"\"x", 1, "", 2},
        {"abc", 0, nullptr, 0},
        {"  \"abc", 0, nullptr, 0},
        {"", 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A copy in writable memory, because the scan writes a zero into the text itself.
        std::string text = c.text;
        char* cursor = text.data();
        // Starts as null, so a refused scan can be seen not to have set it.
        char* out = nullptr;
        EXPECT_EQ(ScanQuotedString(&cursor, &out), c.ok);
        EXPECT_EQ(cursor - text.data(), c.consumed);
        if (c.ok) {
            EXPECT_STREQ(out, c.string);
            // In the first row this is index 10, where the closing quote stood. The string needs
            // no memory of its own, but it lives only as long as the text does.
            EXPECT_EQ(text[size_t(c.consumed - 1)], 0) << "the closing quote becomes the string's end";
        } else {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(text, c.text) << "a refused string leaves the text alone";
        }
    }
}

TEST(QuotedStrings, AreCopiedAsFarAsTheyFit) {
    // The size includes the closing zero: 4 keeps "abc", 7 holds all six letters, 1 leaves room
    // for the zero alone, and 0 is refused. A string cut short is still skipped whole, so consumed
    // is 8 and the next read starts at the comma.
    const struct {
        const char* text;
        int size;
        int ok;
        const char* copied;
        int consumed;
    } cases[] = {
        {"\"abcdef\", 2", 4, 1, "abc", 8},   {"\"abcdef\"", 7, 1, "abcdef", 8},
        {"\"abcdef\"", 1, 1, "", 8},         {"\"abcdef\"", 0, 0, "untouched", 0},
        {"\"abcdef", 10, 0, "untouched", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.size);
        std::string text = c.text;
        char* cursor = text.data();
        // The filling shows that a refused read writes nothing to the destination.
        char dest[16] = "untouched";
        EXPECT_EQ(ReadQuotedStringD(dest, c.size, &cursor), c.ok);
        EXPECT_STREQ(dest, c.copied);
        EXPECT_EQ(cursor - text.data(), c.consumed);
        EXPECT_EQ(text, c.text) << "copying leaves the text as it was";
    }
}

TEST(StringLists, AreReadLowerCasedWithinTheirLimit) {
    // A text that starts with another word counts as success with no entries, so a list may be
    // absent. A missing brace, an entry that is not quoted to its end and an entry over the limit
    // are failures.
    const struct {
        const char* what;
        const char* text;
        int max;
        int ok;
        std::vector<std::string> entries;
    } cases[] = {
        {"a list with comments",
         "MODELS // the models\n{ \"Hotel\" // first\n \"DOG Bowl\"\n}\nOBJECTS",
         4,
         1,
         {"hotel", "dog bowl"}},
        {"exactly as many as allowed", "MODELS { \"a\" \"b\" }", 2, 1, {"a", "b"}},
        {"one more than allowed", "MODELS { \"a\" \"b\" \"c\" }", 2, 0, {}},
        {"no entries", "MODELS { }", 2, 1, {}},
        {"the end of the text ends the list", "MODELS { \"a\" ", 2, 1, {"a"}},
        {"another word: nothing read", "OBJECTS { \"a\" }", 2, 1, {}},
        {"no brace", "MODELS \"a\" }", 2, 0, {}},
        {"an entry without quotes", "MODELS { \"a\" b }", 2, 0, {}},
        {"an unterminated entry", "MODELS { \"a", 2, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        char* cursor = text.data();
        // The largest limit in the table is 4, so index c.max always falls within the five places.
        char* list[5] = {};
        char sentinel[] = "sentinel";
        // Stands in the first place past the limit, where one entry too many would overwrite it.
        list[c.max] = sentinel;
        // Starts at -1, so a list without entries has to store its 0 and cannot simply leave the
        // count alone.
        int count = -1;
        ASSERT_EQ(ReadStringList("MODELS", &cursor, list, &count, c.max), c.ok);
        EXPECT_EQ(list[c.max], sentinel) << "nothing is stored past the limit";
        if (!c.ok) {
            // A failed read puts the cursor back to the start, even if it got as far as the third
            // entry before it failed.
            EXPECT_EQ(cursor, text.data());
            // Counting is compared only for lists that were read. It takes no limit, so it has no
            // reason to refuse a list that is merely too long.
            continue;
        }
        ASSERT_EQ(count, int(c.entries.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(list[i], c.entries[size_t(i)]);
        }

        // Counting gets a fresh copy, because reading may have changed the first one.
        std::string again = c.text;
        char* countCursor = again.data();
        int counted = -1;
        EXPECT_EQ(CountStringList("MODELS", &countCursor, &counted), 1);
        EXPECT_EQ(counted, count);
        EXPECT_EQ(countCursor - again.data(), cursor - text.data()) << "both walks end in the same place";
        EXPECT_EQ(again, c.text) << "counting leaves the text as it was";
    }
}

TEST(StringLists, AreSearchedForAnExactMatch) {
    // The first and third entries are equal in text but are separate arrays, so a match depends on
    // the bytes and not on the address.
    char a[] = "hotel", b[] = "dog bowl", c[] = "hotel";
    char* list[] = {a, b, c};
    int index = -1;
    EXPECT_EQ(FindListedString("hotel", list, 3, &index), 1);
    EXPECT_EQ(index, 0) << "the first of equal entries";
    EXPECT_EQ(FindListedString("dog bowl", list, 3, &index), 1);
    EXPECT_EQ(index, 1);
    // Three failed searches follow, and none of them may write to the index.
    index = 7;
    EXPECT_EQ(FindListedString("Hotel", list, 3, &index), 0) << "case counts";
    EXPECT_EQ(FindListedString("dog", list, 3, &index), 0) << "so does every byte";
    // "dog bowl" is the second entry, and with a count of 1 it is out of reach.
    EXPECT_EQ(FindListedString("dog bowl", list, 1, &index), 0) << "only the count given is searched";
    EXPECT_EQ(index, 7);
}

class LoadText : public HeapTest {
protected:
    void SetUp() override {
        HeapTest::SetUp();
        disc = std::make_unique<fixtures::TestDisc>();
        // Whatever an earlier test left in the resource tables is dropped before they are set up
        // again.
        ResetResources();
        ASSERT_EQ(InitResources(100), 1);
    }
    void TearDown() override {
        // The resources are reset first, while the disc and the heaps still exist.
        ResetResources();
        disc.reset();
        HeapTest::TearDown();
    }
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(LoadText, AResourceTextEndsAtItsSizeWithOrWithoutItsZero) {
    // 32 bytes of text without a zero, the next text of the range straight behind them
    const std::string words(32, 'w');
    disc->Write("ResrcPAL.rez", rez::ArchiveWriter(10)
                                    .Add(11, 0x00, std::vector<uint8_t>(words.begin(), words.end()))
                                    .Add(12, 0x00, {'h', 'i', 0, 'x'})
                                    .Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    char* text = nullptr;
    // The function does not load the resource itself. It fails until the range load below has
    // brought the id into memory.
    EXPECT_EQ(LoadSetupFile(11, nullptr, &text), 0) << "not loaded yet";
    ASSERT_EQ(LoadResourceRange(11, 12), 1);
    ASSERT_EQ(LoadSetupFile(11, nullptr, &text), 1);
    EXPECT_EQ(std::string(text), words) << "the copy ends in a zero of its own";
    // The copy belongs to the caller, who gives it back with FreeManagedMemory.
    FreeManagedMemory(text, 0);
    ASSERT_EQ(LoadSetupFile(12, nullptr, &text), 1);
    // The resource has four bytes, but the text ends at the zero after "hi" and the x is not seen.
    EXPECT_STREQ(text, "hi");
    FreeManagedMemory(text, 0);
}

TEST_F(LoadText, ADevelopmentFileIsReadWholeAndFreedWhenNotWanted) {
    // Five bytes without a zero, so the end of the text has to be added on reading.
    disc->Write("Dev/SetupFile.txt", {'a', ' ', '=', ' ', '1'});
    const uint32_t before = mem1Heap.bytesInUse;
    char* text = nullptr;
    ASSERT_EQ(LoadSetupFile(0, "Dev/SetupFile.txt", &text), 1);
    EXPECT_STREQ(text, "a = 1");
    // Freed before the next call, so that the heap can be compared with its level from before the
    // first load.
    FreeManagedMemory(text, 0);
    // Without a place to store the text the call still reports success, so it can serve to test
    // whether a file can be read.
    EXPECT_EQ(LoadSetupFile(0, "Dev/SetupFile.txt", nullptr), 1);
    EXPECT_EQ(mem1Heap.bytesInUse, before) << "a text nobody takes goes back to the heap";
    EXPECT_EQ(LoadSetupFile(0, "Dev/Missing.txt", &text), 0);
    // With id 0 and no file name there is no source to read from, and the call fails.
    EXPECT_EQ(LoadSetupFile(0, nullptr, &text), 0);
}

}  // namespace
