// Formatted printing: the printf subset, case by case, and the buffer limit.
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/PrintString.h"

namespace {

// the format is a variable here on purpose: each case names its own conversion
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-overflow"

std::string Print(int size, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string Print(int size, const char* fmt, ...) {
    char buffer[128];
    va_list args;
    va_start(args, fmt);
    const int written = VPrintString(buffer, size, fmt, args);
    va_end(args);
    EXPECT_EQ(written, static_cast<int>(std::string(buffer).size()))
        << "the count differs from the text for " << fmt;
    return buffer;
}

TEST(PrintString, IntegerConversions) {
    const struct {
        const char* fmt;
        int value;
        const char* expected;
    } cases[] = {
        {"%d", 0, "0"},
        {"%+d", 5, "+5"},
        {"%+d", 0, "0"},  // zero has no sign
        {"% d", 7, " 7"},
        {"%+d", -5, "-5"},
        {"%05d", -42, "-0042"},
        {"%.3d", 7, "007"},
        {"%4d", 42, "42  "},
        {"%-5d", 42, "42   "},
        {"%i", -123, "-123"},
        {"%d", INT_MIN, "-2147483648"},
        {"%d", INT_MAX, "2147483647"},
        {"%.20d", 1, "000000000000001"},  // the precision stops at 15
        {"%06.3d", 5, "000005"},
        {"[%c]", 'Q', "[Q]"},
        {"[%3c]", 'Q', "[Q  ]"},
        {"%x", 99, ""},  // consumed without an argument
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(Print(128, c.fmt, c.value), c.expected);
    }
}

TEST(PrintString, FloatConversions) {
    const struct {
        const char* fmt;
        double value;
        const char* expected;
    } cases[] = {
        {"%.2f", 3.149, "3.14"},  // truncated, not rounded
        {"%.2f", 0.01, "0.00"},   // the float nearest 0.01 lies just below it; C's printf would round up
        {"%.1f", 2.96, "2.9"},    // no carry into the whole digits, where C prints 3.0
        {"%f", 2.5, "2.500000"},
        {"%g", 2.5, "2.5"},
        {"%.0f", 7.9, "7"},
        {"%#.0f", 7.9, "7."},
        {"%g", 0.5, "0.5"},
        {"%g", 100.25, "100.25"},
        {"%g", 1234567.0, "1234567"},
        {"%G", 0.1, "0.1"},
        {"%f", -1.5, "-1.500000"},
        {"%+.1f", 1.5, "+1.5"},
        {"%f", -0.0, "0.000000"},
        {"%05.2f", 3.14159, "3.14 "},  // floats fill with spaces after the text, never with zeros
        {"%8.1f", 2.25, "2.2     "},
        {"%.0f", 5e9, "5000000000"},  // beyond the int range the whole digits are still exact
        {"%.0f", 3.4028234663852886e38, "340282346638528859811704183484516925440"},
        {"%f", INFINITY, "inf"},
        {"%f", -INFINITY, "-inf"},
        {"%5f", NAN, "nan  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(Print(128, c.fmt, c.value), c.expected);
    }
}

TEST(PrintString, StringsPercentsAndSkippedConversions) {
    EXPECT_EQ(Print(128, "%s!", static_cast<const char*>(nullptr)), "(NULL)!");
    EXPECT_EQ(Print(128, "%.3s", "kennel"), "ken");
    EXPECT_EQ(Print(128, "[%8s]", "dog"), "[dog     ]");
    EXPECT_EQ(Print(128, "100%%"), "100%");
    EXPECT_EQ(Print(128, "%x%d", 4), "4") << "%x must not take the argument meant for %d";
    EXPECT_EQ(Print(128, "caf\xe9 %s", "\xfc"), "caf\xe9 \xfc") << "bytes above 0x7F are copied as they are";
    EXPECT_EQ(Print(128, "50%"), "50") << "a format that ends in its conversion ends there";
    EXPECT_EQ(Print(128, "%5"), "");
}

TEST(PrintString, OutputStopsAtTheBufferSize) {
    EXPECT_EQ(Print(6, "%d dogs", 12345), "12345");
    EXPECT_EQ(Print(4, "%s", "kennel"), "ken");
    EXPECT_EQ(Print(5, "%-8d|", 1), "1   ");
    EXPECT_EQ(Print(3, "%f", 1.0), "1.");
    EXPECT_EQ(Print(1, "%s", "x"), "");

    char untouched[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(PrintString(untouched, 0, "%d", 1), 0);
    EXPECT_EQ(untouched[0], 'a') << "a buffer of size 0 must not be written";
    EXPECT_EQ(PrintString(nullptr, 10, "%d", 1), 0);
}

}  // namespace
