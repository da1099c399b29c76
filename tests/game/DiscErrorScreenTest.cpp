// The disc-error screen: the drive's message in the console's font in each language, the read going
// on once the drive is back, the state put back, and the HOME sign meanwhile.
#include <cstring>
#include <vector>

#include "engine/disc/FileSystem.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/Render.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/text/RomFont.h"
#include "game/DiscErrorScreen.h"
#include "game/HomeMenu.h"
#include "game/flow/GameFlow.h"
#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Presenter.h"
#include "platform/vi/VI.h"
#include "tests/game/GameFixture.h"

namespace {

// the last field presented while the drive reported a status other than idle
std::vector<uint32_t> errorFrame;
// Counts the captured fields. Each counter below adds its flag once per captured field, so a flag
// that was 1 throughout sums to exactly this number.
int errorFrames = 0;
int soundPausedMeanwhile = 0;
int powerEnabledMeanwhile = 0;
int signMeanwhile = 0;

// Runs after each retrace while SetUp's registration stands. Fields with the drive at END or BUSY
// are skipped, so what stays in errorFrame after a read is the last field of the error, not the
// picture that follows it.
void Capture(u32) {
    const s32 status = DVDGetDriveStatus();
    if (status == DVD_STATE_END || status == DVD_STATE_BUSY) {
        return;
    }
    const uint32_t* f = host::LastPresentedFrame();
    // The pixels are copied, so the tests can still examine them after later fields are presented.
    errorFrame.assign(f, f + 640 * 528);
    ++errorFrames;
    soundPausedMeanwhile += soundPaused;
    powerEnabledMeanwhile += GetPowerButtonEnable();
    signMeanwhile += NoHomeAvailableShowing();
}

// the first and last column with ink between the cap height and the baseline of a line drawn from y
// (a glyph cell is 24 rows with its baseline at 19; lines are 22 apart, so the cells overlap), -1 when
// none
void InkExtent(int y, int* first, int* last) {
    *first = *last = -1;
    // Rows y+5 to y+18 are free of both neighbours: the cell above ends at y+1 and the one below
    // starts at y+22. errorFrame must already hold a field, as the indexing below does not check.
    for (int row = y + 5; row < y + 19; ++row) {
        for (int x = 0; x < 640; ++x) {
            // The mask drops the top byte, so any pixel that is not black counts as ink.
            if ((errorFrame[size_t(row) * 640 + x] & 0xFFFFFF) != 0) {
                *first = *first < 0 || x < *first ? x : *first;
                *last = x > *last ? x : *last;
            }
        }
    }
}

class DiscErrorScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // These are globals that outlive a test, so they are reset before the callback starts
        // filling them.
        errorFrame.clear();
        errorFrames = soundPausedMeanwhile = powerEnabledMeanwhile = signMeanwhile = 0;
        // 96 is three times 32, as disc reads work in 32-byte units; the tests align their buffers
        // to 32 for the same reason.
        disc->Write("data.bin", fixtures::CountingBytes(96));
        VISetPostRetraceCallback(Capture);
    }
    void TearDown() override {
        VISetPostRetraceCallback(nullptr);
        gLanguage = LANGUAGE_ENGLISH;
        GameTest::TearDown();
    }

    // a blocking read while the drive goes through the statuses; the read's result
    int ReadThrough(const std::vector<s32>& statuses, uint8_t* out) {
        GC_file_tag* file = nullptr;
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value. The file is opened before the statuses are scripted, so they are
        // there for the read.
        EXPECT_EQ(FileOpen("data.bin", &file), 1);
        host::ScriptDriveStatus(statuses);
        const int ok = FileRead(file, out, 96);
        FileClose(file);
        return ok;
    }
};

TEST_F(DiscErrorScreenTest, EachLanguageShowsTheLinesOfTheStatusCentred) {
    // first and count pick a run of entries in a language's row of gcErrorStrings: RETRY takes 5
    // to 8, for example. NO_DISK and WRONG_DISK share entries 3 and 4.
    const struct {
        s32 status;
        int first;
        int count;
    } statuses[] = {{DVD_STATE_COVER_OPEN, 0, 3},
                    {DVD_STATE_NO_DISK, 3, 2},
                    {DVD_STATE_WRONG_DISK, 3, 2},
                    {DVD_STATE_RETRY, 5, 4},
                    {DVD_STATE_FATAL_ERROR, 10, 4}};
    for (int language = 0; language < 5; ++language) {
        for (const auto& s : statuses) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", status " << s.status);
            gLanguage = LanguageIndex(language);
            // Without this, the previous case's picture could pass for this one's.
            errorFrame.clear();
            alignas(32) uint8_t data[96];
            // The closing END lets even the fatal error's read finish with 1, and Capture ignores
            // it.
            ASSERT_EQ(ReadThrough({s.status, s.status, s.status, DVD_STATE_END}, data), 1);
            ASSERT_FALSE(errorFrame.empty()) << "the screen must show while the drive needs the player";
            for (int i = 0; i < s.count; ++i) {
                const char* line = gcErrorStrings[language][s.first + i];
                int first = 0, last = 0;
                InkExtent(DiscErrorLineY(s.status, i), &first, &last);
                const int width = RomFontStringWidth(line);
                if (std::strcmp(line, " ") == 0) {
                    EXPECT_EQ(first, -1) << "a blank line draws nothing";
                    continue;
                }
                ASSERT_GE(first, 0) << "line " << i << " \"" << line << "\" is not drawn";
                // Both ends are inclusive, hence the + 1. Glyph margins leave ink narrower than
                // the advance width: a width of 200 accepts 188 to 202 columns.
                EXPECT_LE(last - first + 1, width + 2) << "line " << i << " is wider than its text";
                EXPECT_GE(last - first + 1, width - 12) << "line " << i << " is not all drawn";
                // Ink from column 221 to 420 has its middle at 320.5, well within the 6 allowed.
                EXPECT_NEAR((first + last) / 2.0, 320.0, 6.0) << "line " << i << " must be centred on 320";
            }
            int first = 0, last = 0;
            // Lines count from 0, so s.count is the first position after the message.
            InkExtent(DiscErrorLineY(s.status, s.count), &first, &last);
            EXPECT_EQ(first, -1) << "nothing below the message";
        }
    }
}

TEST_F(DiscErrorScreenTest, TheEmptyLanguageRowsShowTheScreenWithoutText) {
    for (int language : {5, 6}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        gLanguage = LanguageIndex(language);
        errorFrame.clear();
        alignas(32) uint8_t data[96];
        ASSERT_EQ(ReadThrough({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END}, data), 1);
        ASSERT_FALSE(errorFrame.empty()) << "the screen must show while the drive needs the player";
        // Four positions cover the three that COVER_OPEN uses in the other languages and the one
        // below.
        for (int i = 0; i < 4; ++i) {
            int first = 0, last = 0;
            InkExtent(DiscErrorLineY(DVD_STATE_COVER_OPEN, i), &first, &last);
            EXPECT_EQ(first, -1) << "line " << i << " must stay empty, not fall back on another language";
        }
    }
}

TEST_F(DiscErrorScreenTest, TheReadGoesOnAndTheStateComesBack) {
    GC_bitmap background = {};
    RenderSelectBackground(&background);
    // Disabled beforehand, so an enabled state seen during the read can only come from the screen.
    PowerButtonDisable();
    alignas(32) uint8_t data[96] = {};
    ASSERT_EQ(ReadThrough({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_RETRY, DVD_STATE_END}, data),
              1);
    EXPECT_EQ(std::memcmp(data, fixtures::CountingBytes(96).data(), 96), 0) << "the read must finish whole";
    EXPECT_GE(errorFrames, 2);
    EXPECT_EQ(soundPausedMeanwhile, errorFrames) << "the sound pauses while the screen shows";
    EXPECT_EQ(powerEnabledMeanwhile, errorFrames) << "power and reset work while the screen shows";
    EXPECT_EQ(soundPaused, 0);
    EXPECT_EQ(GetPowerButtonEnable(), 0) << "a disabled power button is disabled again";
    // Only the power button was disabled above, so the two must come back separately, not with one
    // shared value.
    EXPECT_EQ(GetResetButtonEnable(), 1);
    EXPECT_EQ(backgroundBitmap, &background) << "the background comes back";
    // background is a local, so the renderer must let go of it before the test returns.
    RenderSelectBackground(nullptr);
    PowerButtonEnable();
}

TEST_F(DiscErrorScreenTest, HomeMeanwhileShowsTheSign) {
    ASSERT_EQ(LoadNoHomeAvailable(), 1);
    Replay("x2 wait\nhome\n");
    alignas(32) uint8_t data[96];
    // Twelve statuses keep the screen up long enough for the replayed press to arrive. No END
    // closes the list, yet the read must still succeed once it runs out.
    ASSERT_EQ(ReadThrough(std::vector<s32>(12, DVD_STATE_NO_DISK), data), 1);
    EXPECT_GT(signMeanwhile, 0) << "a HOME press on the screen shows the sign";
    EXPECT_EQ(gHomeMenuActive, 0) << "the menu is not requested";
    EXPECT_EQ(NoHomeAvailableShowing(), 0) << "the sign goes with the screen";
}

TEST_F(DiscErrorScreenTest, WhileTheDisplayIsOffTheDriveIsOnlyWaitedFor) {
    FileDisableErrorDisplay();
    alignas(32) uint8_t data[96];
    ASSERT_EQ(ReadThrough({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END}, data), 1);
    // Turned on again before the pixel checks, as a failing ASSERT there leaves the test at once.
    FileEnableErrorDisplay();
    // An empty errorFrame passes too; if fields were captured, the last must be wholly black.
    for (uint32_t p : errorFrame) {
        ASSERT_EQ(p & 0xFFFFFF, 0u) << "no message while the display is off";
    }
}

}  // namespace
