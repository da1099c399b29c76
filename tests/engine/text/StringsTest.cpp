// The string primitives: bounded copies, case conversion, comparison and placeholder replacement.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/Strings.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Each case runs the string routines on small stack buffers and checks the return value together
// with the text left behind, since a refusal is judged by both. Sizes are picked at the edge, so a
// result either just fits with its NUL or misses by a little. Letters above 0x7F are written as
// hex escapes, which fixes their byte values whatever the source encoding. The cases share no
// buffers, and the first one also reads the captured report.
class Strings : public ConsoleTest {};

TEST_F(Strings, BoundedCopiesRefuseWhatDoesNotFit) {
    char buffer[6];
    EXPECT_EQ(CopyString(buffer, sizeof buffer, "hotel"), 1);
    EXPECT_STREQ(buffer, "hotel");
    EXPECT_EQ(CopyString(buffer, sizeof buffer, "hotels"), 0) << "six bytes and a NUL took seven";
    EXPECT_STREQ(buffer, "") << "a refused copy leaves the buffer empty, never unterminated";

    CopyString(buffer, sizeof buffer, "dog");
    EXPECT_EQ(AppendString(buffer, sizeof buffer, "gy"), 1);
    EXPECT_STREQ(buffer, "doggy");
    EXPECT_EQ(AppendString(buffer, sizeof buffer, "!"), 0);
    EXPECT_STREQ(buffer, "doggy") << "a refused append leaves the text as it was";

    // The array is full without a NUL, so only the size passed in can end the search for the end
    // of the text. Appending nothing would otherwise fit, which leaves the missing NUL as the
    // reason for the 0.
    char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(AppendString(unterminated, sizeof unterminated, ""), 0) << "no NUL within the buffer";

    EXPECT_NE(host::ReportCaptured().find("Strings: copy of 7 bytes refused, room for 6"), std::string::npos)
        << host::ReportCaptured();
}

TEST_F(Strings, CompareStringsAnswersOneForAPrefixEitherWay) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "abc", 0}, {"ab", "abc", 1}, {"abc", "ab", 1},  {"abc", "abd", -1}, {"abd", "abc", 1},
        {"", "", 0},       {"", "a", 1},     {"a\xE9", "a", 1}, {"\xE9", "z", 1},   {"Bone", "bone", -1},
    };
    // The result is no ordering for a sort: "ab" and "abc" give 1 both ways round. The accented
    // case shows bytes compared as unsigned, since 0xE9 is 233 and lies above 'z' at 122, while as
    // a signed char it would be -23.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CompareStrings(c.a, c.b), c.expected);
    }
    EXPECT_EQ(CaselessCompareStrings("Bone", "bONE"), 0);
    EXPECT_EQ(CaselessCompareStrings("\xC9", "\xE9"), -1) << "only a to z are folded";
    EXPECT_EQ(CaselessEqualString("Lobby", "LOBBY"), 1);
    EXPECT_EQ(CaselessStringBegins("CHARACTERS", "char"), 1);
    EXPECT_EQ(StringBegins("anything", ""), 1);
    EXPECT_EQ(StringBegins("ab", "abc"), 0);
}

TEST_F(Strings, UpperCaseSpellsSharpSDoubleAndGrowsByOne) {
    // The literal is split because a hex escape takes every hex digit that follows, and the e
    // after \xDF would be read as part of it.
    char word[16] =
        "stra\xDF"
        "e";
    EXPECT_EQ(UpperCase(word, sizeof word), 1);
    EXPECT_STREQ(word, "STRASSE");

    char exact[7] =
        "fu\xDF"
        "ig";  // five bytes grow to six, and the NUL fills the seventh
    EXPECT_EQ(UpperCase(exact, sizeof exact), 1);
    EXPECT_STREQ(exact, "FUSSIG");

    // One byte less than the case before: the five bytes and their NUL fill it, and the result
    // would need seven.
    char full[6] =
        "fu\xDF"
        "ig";
    EXPECT_EQ(UpperCase(full, sizeof full), 0);
    EXPECT_STREQ(full,
                 "fu\xDF"
                 "ig")
        << "a refused upper case leaves the text untouched";

    char blanks[16] = "gro\xDF  \r\n";
    EXPECT_EQ(UpperCase(blanks, sizeof blanks), 1);
    EXPECT_STREQ(blanks, "GROSS") << "blank space after a sharp s is dropped";

    char noSharp[8] = "ab  ";
    EXPECT_EQ(UpperCase(noSharp, sizeof noSharp), 1);
    EXPECT_STREQ(noSharp, "AB  ") << "without a sharp s the blanks stay";
}

TEST_F(Strings, CaseConvertersLeaveTheArithmeticSignsAlone) {
    // Capitals lie 0x20 below their small letters, so 0xE9 becomes 0xC9 and 0xFD becomes 0xDD. The
    // same step would turn the division sign 0xF7 into the multiplication sign 0xD7, so that byte
    // has to be left out of the range.
    char upper[] = "\xE9\xF7\xFD\xFE\xFF";
    UpperCase(upper, sizeof upper);
    EXPECT_STREQ(upper, "\xC9\xF7\xDD\xFE\xFF") << "e acute and y acute rise; the division sign does not";

    char lower[] = "\xC0\xD7\xDD\xDEZ";
    LowerCase(lower);
    EXPECT_STREQ(lower, "\xE0\xD7\xFD\xDEz") << "the multiplication sign is not a capital";
}

TEST_F(Strings, FindSubstringSearchesUpToTheGivenLength) {
    const char* text = "Hi <name>!";
    int at = -1;
    EXPECT_EQ(FindSubstring(text, StringLength(text) + 1, "<name>", &at), 1);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(FindSubstring(text, StringLength(text) + 1, "<sex>", &at), 0);
    // The text is found at 3, but 9 - 6 = 3 allows only starts 0 to 2. With the full length of 11
    // used above, starts 0 to 4 are tried.
    EXPECT_EQ(FindSubstring(text, 9, "<name>", &at), 0) << "start positions stop before length - 6";
    EXPECT_EQ(FindSubstring(text, 1000, "!", &at), 1) << "the NUL ends a search given a long length";
    EXPECT_EQ(at, 9);
    EXPECT_EQ(FindSubstring("", 1, "", &at), 1);
    EXPECT_EQ(FindSubstring("a", 2, "", &at), 0) << "an empty find answers 1 only for an empty text";
}

TEST_F(Strings, ReplaceSubstringReplacesThePlaceholderAndItsToken) {
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"Feed <name>   \r\n", "<name>", "Rex", "Feed Rex"},
        {"<name>s bowl", "<name>", "Rex's", "Rex's bowl"},
        {"<name>'s bowl", "<name>", "Rex", "Rex's bowl"},
        {"Give <pronoun> a bone", "<pronoun>", "him  ", "Give him a bone"},
        {"a <sex> <sex>", "<sex>", "boy", "a boy <sex>"},
        {"50% off", "%", "per cent", "50per cent off"},
    };
    // Source and destination are the same cursor, so each line is edited in place. Letters
    // touching the placeholder go with it, as in "<name>s" with "Rex's", but an apostrophe ends
    // the token and the "'s" stays. One call replaces the first occurrence only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char line[64];
        CopyString(line, sizeof line, c.text);
        char* cursor = line;
        EXPECT_EQ(ReplaceSubstring(&cursor, c.find, c.replacement, &cursor, sizeof line), 1);
        EXPECT_STREQ(line, c.expected);
        EXPECT_EQ(cursor, line) << "the cursors are not moved";
    }
}

TEST_F(Strings, ReplaceSubstringRefusesWhatDoesNotFit) {
    char line[12] = "Hi <name>!";
    char* cursor = line;
    EXPECT_EQ(ReplaceSubstring(&cursor, "<name>", "Rex", &cursor, sizeof line), 1);
    EXPECT_STREQ(line, "Hi Rex!");
    CopyString(line, sizeof line, "Hi <name>!");
    // "Hi Maximilian!" is 14 characters and a NUL, 15 bytes against the 12 of line.
    EXPECT_EQ(ReplaceSubstring(&cursor, "<name>", "Maximilian", &cursor, sizeof line), 0);
    EXPECT_STREQ(line, "Hi <name>!") << "a refused replacement writes nothing";
    EXPECT_EQ(ReplaceSubstring(&cursor, "<sex>", "boy", &cursor, sizeof line), 0) << "find must occur";

    // Seven characters and the NUL fill these eight bytes exactly.
    char out[8];
    char* output = out;
    EXPECT_EQ(ReplaceSubstring(&cursor, "<name>", "Rex", &output, sizeof out), 1) << "into storage apart";
    EXPECT_STREQ(out, "Hi Rex!");
    EXPECT_STREQ(line, "Hi <name>!");
}

TEST_F(Strings, SwapDwordExchangesTwoWords) {
    float a = 1.5f;
    float b = -2.0f;
    SwapDword(&a, &b);
    EXPECT_EQ(a, -2.0f);
    EXPECT_EQ(b, 1.5f);
}

}  // namespace
