// Subtitle tables: the rows' timing, the language's column, and tables that do not hold.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/movie/MovieSubtitles.h"
#include "platform/os/OS.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Lays out big-endian subtitle tables byte by byte at the start of the first arena, sets a
// MovieSubtitles up over them and asks it for text by frame number. Build writes the header, the
// rows and then the strings, and returns the size that goes to SetUpSubtitles together with
// Table(). The tests share that one arena address, so a new Build overwrites the table before it.
// Frames are asked for in rising order, because a call moves on by at most one row.
struct Row {
    int start;
    std::vector<int> texts;  // one index into the strings per language, -1 for none
};

// a table in the first arena (its pointer slots hold arena offsets)
class MovieSubtitlesTest : public ConsoleTest {
protected:
    u32 Build(const std::vector<int>& languages, const std::vector<Row>& rows,
              const std::vector<std::string>& strings) {
        // The language count is at 0, the language codes start at 4 and the row count is at 32.
        // Seven codes fill 4 to 31, so an eighth would be overwritten by the row count.
        std::vector<u8> bytes(44, 0);
        auto put = [&](size_t at, u32 v) {
            if (bytes.size() < at + 4) {
                bytes.resize(at + 4);
            }
            bytes[at] = u8(v >> 24);
            bytes[at + 1] = u8(v >> 16);
            bytes[at + 2] = u8(v >> 8);
            bytes[at + 3] = u8(v);
        };
        put(0, u32(languages.size()));
        for (size_t i = 0; i < languages.size(); ++i) {
            put(4 + 4 * i, u32(languages[i]));
        }
        put(32, u32(rows.size()));
        std::vector<u32> offsets;
        std::string texts;
        for (const std::string& s : strings) {
            offsets.push_back(u32(texts.size()));
            texts += s;
            texts += '\0';
        }
        size_t at = 44;
        // A row takes 4 bytes plus 4 per language, so texts needs one entry for each language.
        // With two languages the rows start at 44, 56 and 68.
        for (const Row& r : rows) {
            put(at, u32(r.start));
            at += 4;
            for (int t : r.texts) {
                // Offsets count from the first string byte, not from the start of the table.
                put(at, t < 0 ? u32(-1) : offsets[size_t(t)]);
                at += 4;
            }
        }
        bytes.insert(bytes.end(), texts.begin(), texts.end());
        std::memcpy(OSGetMEM1ArenaLo(), bytes.data(), bytes.size());
        return u32(bytes.size());
    }
    void* Table() { return OSGetMEM1ArenaLo(); }
};

TEST_F(MovieSubtitlesTest, RowsShowFromTheirStartFrameInTheLanguagesColumn) {
    // French (1) and German (3); the second row has no German text
    u32 size = Build({1, 3}, {{2000, {0, 1}}, {3000, {2, -1}}, {4000, {3, 4}}},
                     {"Bonjour", "Hallo", "Au revoir", "Fin", "Ende"});
    MovieSubtitles s;
    ASSERT_EQ(SetUpSubtitles(&s, Table(), size, 3, 25.0f), 1);
    // Columns count from 1, so language 3, second in the list, gives 2. 0 is left to mean that the
    // language is absent.
    EXPECT_EQ(s.column, 2);
    EXPECT_EQ(SubtitleStartFrame(&s, 0), 50) << "2,000 ms at 25 frames a second is frame 50";
    std::vector<std::string> shown(110);
    for (s32 f = 0; f < 110; ++f) {
        const char* text = SubtitleForFrame(&s, f);
        shown[size_t(f)] = text ? text : "";
    }
    EXPECT_EQ(shown[49], "");
    EXPECT_EQ(shown[50], "Hallo");
    EXPECT_EQ(shown[74], "Hallo");
    EXPECT_EQ(shown[75], "") << "a row without text for the language shows nothing during its time";
    EXPECT_EQ(shown[100], "Ende");
    EXPECT_EQ(shown[109], "Ende") << "the last row stays";
}

TEST_F(MovieSubtitlesTest, OneRowAFrameWhenFramesAreSkipped) {
    u32 size = Build({0}, {{10, {0}}, {11, {1}}}, {"one", "two"});
    MovieSubtitles s;
    ASSERT_EQ(SetUpSubtitles(&s, Table(), size, 0, 0.0f), 1) << "without a frame rate rows count frames";
    // Both rows are due by frame 20, since they start at 10 and 11, yet the second has to wait for
    // the next call.
    EXPECT_STREQ(SubtitleForFrame(&s, 20), "one") << "a frame takes at most one new row";
    EXPECT_STREQ(SubtitleForFrame(&s, 21), "two");
}

TEST_F(MovieSubtitlesTest, ALanguageNotInTheTableShowsNothing) {
    u32 size = Build({1, 3}, {{0, {0, 1}}}, {"Bonjour", "Hallo"});
    MovieSubtitles s;
    ASSERT_EQ(SetUpSubtitles(&s, Table(), size, 4, 25.0f), 1);
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(SubtitleForFrame(&s, 10), nullptr);
}

TEST_F(MovieSubtitlesTest, RefusesTablesThatDoNotHoldWhatTheyClaim) {
    const struct {
        const char* what;
        // The edits hit low bytes of big-endian fields: t[3] is the language count and t[35] the
        // row count. t[50] turns the only text offset from 0 into 0x1000.
        void (*damage)(u8* table);
        int cut;
    } cases[] = {
        {"more than seven languages", [](u8* t) { t[3] = 8; }, 0},
        {"rows past the end", [](u8* t) { t[35] = 9; }, 0},
        {"a text offset past the end", [](u8* t) { t[48 + 2] = 0x10; }, 0},
        {"a text without its end", nullptr, 1},
        {"a table shorter than its header", nullptr, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u32 size = Build({1}, {{0, {0}}}, {"Bonjour"});
        if (c.damage) {
            c.damage(static_cast<u8*>(Table()));
        }
        // The table is 44 + 8 + 8 = 60 bytes. A cut of 1 drops the final zero of the text, while
        // 1000 becomes 40 and leaves 20 bytes, less than the header.
        u32 cut = u32(c.cut) > size ? size - 20 : u32(c.cut);
        MovieSubtitles s;
        EXPECT_EQ(SetUpSubtitles(&s, Table(), size - cut, 1, 25.0f), 0);
        EXPECT_EQ(SubtitleForFrame(&s, 10), nullptr);
    }
}

}  // namespace
