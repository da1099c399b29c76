// The definition-text tokenizer: numbers, words, quoted strings, comments and a reader's walk.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/Tokenizer.h"

namespace {

// The cases feed short texts to the reading routines and check three things: the result, the value
// stored and how far the cursor moved. A failed read is expected to leave the cursor where it was,
// so that a caller can try another reading at the same place. The number tables come first, then
// words, quoted strings, comments and lines. The last case chains the routines over one cursor as
// a whole definition text is read.
TEST(Tokenizer, ReadIntTable) {
    const struct {
        const char* text;
        int result;
        int value;
        int offset;  // of the cursor afterwards
    } cases[] = {
        {" -42,", 1, -42, 4},
        {"+7)", 1, 7, 2},
        {"x", 0, 0, 0},
        {"", 1, 0, 0},
        {"12ab", 1, 12, 2},
        {"\t\r\n 5>", 1, 5, 5},
        {"+-3 ", 1, -3, 3},
        {"-+3", 0, 0, 0},
        {"-", 1, 0, 1},
        {"  ,", 1, 0, 2},
        {"2147483647", 1, 2147483647, 10},
        {"2147483648", 1, INT32_MIN, 10},
        {"-2147483648", 1, INT32_MIN, 11},
        {"4294967297", 1, 1, 10},
        {"99999999999999999999", 1, 1661992959, 20},
    };
    // Values past the int range wrap modulo 2^32: 4294967297 is 2^32 + 1 and reads as 1. A minus
    // may follow a plus but not the reverse, so "+-3" reads and "-+3" fails. Empty text or a lone
    // sign reads as 0, whereas ReadFloat refuses both.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::string copy = c.text;
        char* cursor = copy.data();
        // This start value is no result in the table, so an untouched value can be told from a
        // stored 0.
        int value = -777;
        EXPECT_EQ(ReadInt(&cursor, &value), c.result);
        EXPECT_EQ(value, c.result ? c.value : -777) << "a failed read stores nothing";
        EXPECT_EQ(cursor - copy.data(), c.offset);
    }
}

TEST(Tokenizer, ReadFloatTable) {
    const struct {
        const char* text;
        int result;
        float value;
        int offset;
    } cases[] = {
        {"3.25", 1, 3.25f, 4}, {"-.5", 1, -0.5f, 3}, {"1e3", 1, 1.0f, 1}, {"  +-2.5,", 1, -2.5f, 7},
        {"7.", 1, 7.0f, 2},    {"-0", 1, -0.0f, 2},  {"0.1", 1, 0.1f, 3}, {"-90.0 ", 1, -90.0f, 5},
        {"", 0, 0.0f, 0},      {"-", 0, 0.0f, 0},    {" .", 0, 0.0f, 0},  {"+x", 0, 0.0f, 0},
    };
    // There is no exponent: "1e3" reads as 1 and leaves the cursor on the e. A digit is needed
    // before or after the point, so "-.5" and "7." read but " ." fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::string copy = c.text;
        char* cursor = copy.data();
        float value = 123.0f;
        EXPECT_EQ(ReadFloat(&cursor, &value), c.result);
        float expected = c.result ? c.value : 123.0f;
        // Bits are compared because -0.0 == 0.0 holds for floats, and the sign kept by "-0" would
        // go unchecked.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected)) << value;
        EXPECT_EQ(cursor - copy.data(), c.offset);
    }
}

TEST(Tokenizer, FractionDigitsAddUpInSinglePrecision) {
    char text[] = "0.123456789";
    char* cursor = text;
    float value = 0;
    ASSERT_EQ(ReadFloat(&cursor, &value), 1);
    float expected = 0.0f;
    float scale = 0.1f;
    // The sum is built digit by digit with a scale that is itself multiplied by 0.1f, rounding at
    // each step. Writing 0.123456789f here instead could give different last bits, so the order of
    // operations matters.
    for (int d = 1; d <= 9; ++d) {
        expected += float(d) * scale;
        scale *= 0.1f;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected));
}

TEST(Tokenizer, WordsAndQuotedStringsRefuseWhatDoesNotFit) {
    char text[] = "  Dog_1.bmp \"a b\" \"toolong\"";
    char* cursor = text;
    char word[8];
    // The refusal leaves the cursor before the leading blanks as well, so the same word can be
    // read again into a larger buffer, as happens with big below.
    EXPECT_EQ(ReadWord(word, 7, &cursor), 0) << "Dog_1.bmp needs ten bytes";
    EXPECT_EQ(cursor, text);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(ReadWord(word, 3, &cursor), 0);
    char big[16];
    ASSERT_EQ(ReadWord(big, 10, &cursor), 1);
    EXPECT_STREQ(big, "Dog_1.bmp");

    ASSERT_EQ(ReadQuotedString(word, 4, &cursor), 1) << "three bytes and the NUL fit in four";
    EXPECT_STREQ(word, "a b");
    char* before = cursor;
    // "toolong" needs eight bytes with its NUL: seven are refused, and the same text then reads
    // into eight.
    EXPECT_EQ(ReadQuotedString(word, 7, &cursor), 0);
    EXPECT_EQ(cursor, before);
    ASSERT_EQ(ReadQuotedString(word, 8, &cursor), 1);
    EXPECT_STREQ(word, "toolong");
    EXPECT_EQ(*cursor, 0);
    EXPECT_EQ(ReadWord(word, 8, &cursor), 0) << "nothing is left";

    char open[] = " \"no end";
    cursor = open;
    EXPECT_EQ(ReadQuotedString(big, sizeof big, &cursor), 0);
    EXPECT_EQ(cursor, open);
    char unquoted[] = "word";
    cursor = unquoted;
    EXPECT_EQ(ReadQuotedString(big, sizeof big, &cursor), 0);

    // Blank space is skipped and the word ends at once at the comma, which counts as success. That
    // differs from the end of the text above, where the result is 0.
    char empty[] = " ,";
    cursor = empty;
    EXPECT_EQ(ReadWord(big, sizeof big, &cursor), 1) << "an empty word reads";
    EXPECT_STREQ(big, "");
    EXPECT_EQ(*cursor, ',');
}

TEST(Tokenizer, CommentsAndLines) {
    char text[] = " \t// rooms of the hotel\r\n  \n// more\nROOMS:";
    char* cursor = text;
    // One call passes the whole run of blanks, line ends and both comments.
    ASSERT_EQ(SkipComments(&cursor), 1);
    EXPECT_EQ(std::string(cursor), "ROOMS:");
    EXPECT_EQ(MatchWord("ROOMS", &cursor), 1);
    EXPECT_EQ(*cursor, ':');

    char tail[] = "  // only a comment";
    cursor = tail;
    EXPECT_EQ(SkipComments(&cursor), 0);
    EXPECT_EQ(cursor, tail) << "a comment running to the end leaves the cursor";
    EXPECT_EQ(SkipBlankSpace(&cursor), 1) << "a comment is text to SkipBlankSpace";
    EXPECT_EQ(*cursor, '/');
    EXPECT_EQ(MatchWord("/", &cursor), 1) << "a single slash is ordinary text";

    char lines[] = "one\r\n\r\ntwo\n";
    cursor = lines;
    // The empty line after "one" is skipped along with it. The second call finds no further line
    // after "two", so it fails and does not move.
    ASSERT_EQ(SkipLine(&cursor), 1);
    EXPECT_EQ(std::string(cursor), "two\n");
    EXPECT_EQ(SkipLine(&cursor), 0);
    EXPECT_EQ(std::string(cursor), "two\n");
}

TEST(Tokenizer, SkipTokenStopsAtPunctuation) {
    char text[] = " <name>s\xC9\xD7'";
    char* cursor = text;
    // One blank, the six bytes of "<name>", the s and 0xC9 make 9, which leaves the cursor on
    // 0xD7.
    ASSERT_EQ(SkipToken(&cursor), 1);
    EXPECT_EQ(cursor - text, 9) << "letters, brackets and accented capitals, not the multiplication sign";
}

// The walk a definition reader makes: keywords tested longest first, then the entry's fields.
TEST(Tokenizer, ReaderWalksADefinitionText) {
    char text[] =
        "// character definitions\r\n"
        "CHARACTERS:\n"
        "CHAR \"Rex\" dog_rex.mdl 3 -1.5, 2 // a small dog\n"
        "\n"
        "CHAR \"Lady Ann\" human_ann.mdl 12 0.25, -7\n"
        "END\n";
    char* cursor = text;
    // The text opens with a comment, which MatchWord2 passes before it compares. CHAR is a prefix
    // of CHARACTERS, hence the order of testing.
    ASSERT_EQ(MatchWord2("CHARACTERS", &cursor), 1);
    ASSERT_EQ(MatchWord(":", &cursor), 1);

    struct Entry {
        std::string name;
        std::string model;
        int id;
        float scale;
        int room;
    };
    std::vector<Entry> entries;
    // END is tried first on each pass, and anything that is neither END nor CHAR fails the
    // assertion and leaves the test, so an unexpected word cannot keep the loop going. The comment
    // and empty line after the first entry are passed by the next pass's MatchWord2.
    while (!MatchWord2("END", &cursor)) {
        ASSERT_EQ(MatchWord2("CHAR", &cursor), 1) << "at: " << cursor;
        char name[16];
        char model[16];
        Entry e;
        ASSERT_EQ(ReadQuotedString(name, sizeof name, &cursor), 1);
        ASSERT_EQ(ReadWord(model, sizeof model, &cursor), 1);
        ASSERT_EQ(ReadInt(&cursor, &e.id), 1);
        ASSERT_EQ(ReadFloat(&cursor, &e.scale), 1);
        // ReadFloat stops on the comma without taking it, so it has to be matched before the room
        // can be read.
        ASSERT_EQ(MatchWord(",", &cursor), 1);
        ASSERT_EQ(ReadInt(&cursor, &e.room), 1);
        e.name = name;
        e.model = model;
        entries.push_back(e);
        ASSERT_LE(entries.size(), 2u);
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Rex");
    EXPECT_EQ(entries[0].model, "dog_rex.mdl");
    EXPECT_EQ(entries[0].id, 3);
    EXPECT_EQ(entries[0].scale, -1.5f);
    EXPECT_EQ(entries[0].room, 2);
    EXPECT_EQ(entries[1].name, "Lady Ann");
    EXPECT_EQ(entries[1].model, "human_ann.mdl");
    EXPECT_EQ(entries[1].id, 12);
    EXPECT_EQ(entries[1].scale, 0.25f);
    EXPECT_EQ(entries[1].room, -7);
    EXPECT_EQ(SkipComments(&cursor), 0) << "only blank space is left after END";
}

}  // namespace
