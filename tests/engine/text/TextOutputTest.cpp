// Bitmap-font text: fonts, widths, alignment, two lines, clipping, line breaks and 8-bit letters, with
// a font of 6-pixel glyphs and pair advances of 7 made in memory.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/frame/Render.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "tests/engine/screen/ScreenFixture.h"

namespace {

// The cases measure text by return values and check drawing by reading lit columns back from the
// frame. SetUp makes and selects the font, then the tests either go through DrawAt, which runs a
// whole frame, or start a frame themselves and read it while it is still open. Formatting fills
// one shared text buffer, which line breaking then edits in place and drawing reads. Expected
// columns follow from the glyph width and pair advance, so changing the made font changes nearly
// all the numbers.
constexpr int kFont = 42;
constexpr int kFontInfo = 41;

class TextOutput : public ScreenTest {
protected:
    // The font is made before it is selected, because selection refuses an id that is not loaded.
    // Mode 0 is left alignment, the starting point for tests that set no mode.
    void SetUp() override {
        ScreenTest::SetUp();
        MakeFont(kFont, kFontInfo);
        ASSERT_EQ(TextOutputSelectFont(kFont), 1);
        TextOutputSetMode(0);
    }

    // draws text at (x, y) in a fresh 2D frame; the first and last lit column of row y + 2
    void DrawAt(int x, int y, const char* text, int* first, int* last) {
        // The row is read between drawing and RenderDoneScreen, because finishing the frame clears
        // it. Row y + 2 lies inside the 8-pixel height of the font.
        ASSERT_EQ(RenderStartScreen(), 1);
        TextOutputSetPosition(x, y);
        ASSERT_EQ(TextOutputFormat("%s", text), 1);
        ASSERT_EQ(TextOutputDraw(), 1);
        Extent(y + 2, 0, first, last);
        ASSERT_EQ(RenderDoneScreen(), 1);  // its copy clears the frame for the next
    }
};

TEST_F(TextOutput, LineWidthIsPairAdvancesAndTheLastGlyph) {
    // A line of n characters is (n - 1) * 7 + 6 wide: the last glyph counts with its own 6 pixels
    // instead of an advance. Two characters give 13, three give 20 and four give 27.
    EXPECT_EQ(TextOutputLineLength("A"), 6);
    EXPECT_EQ(TextOutputLineLength("AB"), 13);
    EXPECT_EQ(TextOutputLineLength("ABC\nDEFGH"), 20) << "a byte below 0x20 ends the line";
    EXPECT_EQ(TextOutputLineLength(""), 0);
    EXPECT_EQ(TextOutputLineLength("caf\xe9"), 27) << "a letter above 0x7F counts like any other";
    EXPECT_EQ(TextOutputGetFontHeight(), 8);
    EXPECT_EQ(TextOutputGetInterrowSpacing(), 2);
    EXPECT_EQ(TextOutputNumLines("a\nb\nc"), 3);
}

TEST_F(TextOutput, Alignment) {
    const struct {
        const char* what;
        int mode;
        int first, last;
    } cases[] = {
        {"left", 0, 320, 339},  // "ABC": 7 + 7 + 6 = 20 wide
        {"centred", kTextCentered, 310, 329},
        {"right", kTextRight, 300, 319},
        {"centring wins over right", kTextCentered | kTextRight, 310, 329},
    };
    // With a width of 20, centring starts at 320 - 10 = 310 and right alignment at 320 - 20 = 300.
    // The last column is the start plus 19, so right-aligned text ends just before the pen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextOutputSetMode(c.mode);
        int first, last;
        DrawAt(320, 100, "ABC", &first, &last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(TextOutput, TwoCentredLinesShareTheirBase) {
    TextOutputSetMode(kTextCentered);
    // Each line is centred by its own width: 320 - 34 / 2 = 303 for the first, and 320 - 6 = 314
    // for the second, where half of 13 is cut to 6.
    ASSERT_EQ(RenderStartScreen(), 1);
    ASSERT_EQ(TextOutputDrawDirect(320, 100, "%s", "ABCDE\nAB"), 1);
    int first, last;
    Extent(102, 0, &first, &last);
    EXPECT_EQ(first, 303) << "34 wide, centred on 320";
    EXPECT_EQ(last, 336);
    Extent(100 + 10 + 2, 0, &first, &last);  // the next line: height 8 and row spacing 2 below
    EXPECT_EQ(first, 314) << "13 wide, centred on 320";
    EXPECT_EQ(last, 326);
}

TEST_F(TextOutput, GlyphsAreClippedToTheClipRectangle) {
    ASSERT_EQ(RenderStartScreen(), 1);
    ScreenSetClipping(100, 0, 200, 528);
    // Glyphs start at 97, 104, 111 and so on. The one at 195 would reach 200, but the right clip
    // edge is exclusive and cuts it at 199. The first keeps columns 100 to 102, and its gap is at
    // 103; with an unmoved source, column 103 would still be lit.
    TextOutputSetPosition(97, 100);
    ASSERT_EQ(TextOutputFormat("%s", "AAAAAAAAAAAAAAAAAAAA"), 1);
    ASSERT_EQ(TextOutputDraw(), 1);
    int first, last;
    Extent(102, 0, &first, &last);
    EXPECT_EQ(first, 100) << "the first glyph starts 3 pixels left of the clip edge";
    EXPECT_EQ(last, 199);
    EXPECT_EQ(Pixel(102, 102) & 0xFFFFFF, 0xFFFFFFu) << "its source moved by the 3 clipped texels";
    EXPECT_EQ(Pixel(103, 102) & 0xFFFFFF, 0u) << "so its gap falls 3 pixels sooner";
}

TEST_F(TextOutput, LineBreaks) {
    const struct {
        const char* what;
        const char* text;
        int width;
        const char* wrapped;
        int lines;
    } cases[] = {
        {"three two-letter words reaching the width inside the second", "ab cd ef", 22, "ab\ncd\nef", 3},
        {"only the space before the word that reaches it", "ab cd e", 22, "ab\ncd e", 2},
        {"a hyphen keeps its place", "dog-house", 28, "dog-\nhouse", 2},
        {"a slash too", "in/out", 20, "in/\nout", 2},
        {"a long word without a break stays", "kennelkeeper ok", 20, "kennelkeeper\nok", 2},
        {"no break at a break point of the line before", "a b\ncdefghij", 20, "a b\ncdefghij", 2},
        {"short text", "ab", 100, "ab", 1},
    };
    // A space is overwritten by the line feed, while a hyphen or slash stays and the line feed is
    // inserted after it, so "dog-house" grows from 9 to 10 characters. "cd e" stays whole at width
    // 22 although it measures 27: its three advances add up to 21, and the last glyph may stick
    // out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(TextOutputFormat("%s", c.text), 1);
        EXPECT_EQ(TextOutputLineBreaks(c.width), c.lines);
        EXPECT_STREQ(TextOutputBuffer(), c.wrapped);
    }
}

TEST_F(TextOutput, AHyphenInAFullBuffer) {
    TextOutputReset();
    ASSERT_EQ(TextOutputInitialize(8), 1);
    ASSERT_EQ(TextOutputSelectFont(kFont), 1);
    ASSERT_EQ(TextOutputFormat("%s", "abcdefg-hij"), 1);
    EXPECT_STREQ(TextOutputBuffer(), "abcdefg") << "the format is cut at the buffer's size";
    // The format keeps seven characters, "abc-de-", and the inserted line feed makes eight, which
    // is the size given to TextOutputInitialize.
    ASSERT_EQ(TextOutputFormat("%s", "abc-de-f"), 1);
    EXPECT_EQ(TextOutputLineBreaks(20), 2);
    EXPECT_STREQ(TextOutputBuffer(), "abc-\nde-")
        << "the rest moves on within the buffer and stays terminated";

    std::strcpy(TextOutputBuffer(), "abcdefg-");  // a caller may fill all eight characters
    EXPECT_EQ(TextOutputLineBreaks(20), 1);
    EXPECT_STREQ(TextOutputBuffer(), "abcdefg-") << "no room for a line feed after the last character";
}

TEST_F(TextOutput, LettersAboveTheAsciiRange) {
    int first, last;
    DrawAt(100, 100, "\xe9\xfc", &first, &last);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(last, 112) << "two accented glyphs drawn like any other";

    // a font whose table stops at 0x7F: the letters above draw nothing, but still have advances
    MakeFont(44, 43, 96);
    // With 96 characters from 0x20 up, the last code in this font is 0x7F.
    ASSERT_EQ(TextOutputSelectFont(44), 1);
    EXPECT_EQ(TextOutputLineLength("A\xe9"), 7);
    // The two missing letters still advance 7 each, so A starts at 114 and ends at 119. The
    // literal is split because A is a hex digit and would join the escape before it.
    DrawAt(100, 100,
           "\xe9\xe9"
           "A",
           &first, &last);
    EXPECT_EQ(first, 114);
    EXPECT_EQ(last, 119);
}

TEST_F(TextOutput, SelectingAFontThatCannotBeUsedKeepsTheFontBefore) {
    GC_bitmap* plain = MakeBitmap(4, 4, std::vector<uint32_t>(16, 0));
    ASSERT_NE(plain, nullptr);
    PutResource(50, 0x26, plain);
    // The three refusals come one after another with no good selection in between, so the width
    // and the drawing below show that none of them disturbed the current font.
    EXPECT_EQ(TextOutputSelectFont(49), 0) << "not loaded";
    EXPECT_EQ(TextOutputSelectFont(50), 0) << "a picture without font information";
    EXPECT_EQ(TextOutputSelectFont(kFontInfo), 0) << "the font information is no picture";
    EXPECT_EQ(TextOutputLineLength("AB"), 13) << "the font before stays current";
    int first, last;
    DrawAt(100, 100, "AB", &first, &last);
    EXPECT_EQ(first, 100);
}

TEST_F(TextOutput, FontInformationFixUp) {
    alignas(4) uint8_t header[16] = {};
    header[1] = 224;
    EXPECT_EQ(InitializeFontInfoResource(header, 16), 0) << "tables past the end";
    EXPECT_EQ(InitializeFontInfoResource(header, 15), 0);
    // The count is a big-endian 16-bit value: 1 * 256 + 224 = 480. The size passed next is far
    // larger than the array, so the refusal must come from the count, before any table is read.
    header[0] = 1;  // 480 characters
    EXPECT_EQ(InitializeFontInfoResource(header, 100000), 0) << "more characters than codes";
}

TEST_F(TextOutput, DrawDirectFormatsAtThePen) {
    ASSERT_EQ(RenderStartScreen(), 1);
    ASSERT_EQ(TextOutputDrawDirect(200, 50, "%d", 42), 1);
    EXPECT_STREQ(TextOutputBuffer(), "42");
    int first, last;
    Extent(52, 0, &first, &last);
    EXPECT_EQ(first, 200);
    EXPECT_EQ(last, 212);
}

}  // namespace
