// The setup file: settings, commands, light sets, refused lines, and the boot values.
#include <cstring>
#include <memory>
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/text/Tokenizer.h"
#include "game/SetupFile.h"
#include "game/base/TextReaders.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Each test gets its own heap, disc and resource table, because the parser reads its text from a
// loaded resource and leaves its results in globals. Parse does the whole trip from a string to
// those globals.
class SetupFile : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        disc = std::make_unique<fixtures::TestDisc>();
        ResetResources();
        ASSERT_EQ(InitResources(100), 1);
        // The settings are globals that outlive a test, so they go back to their defaults before
        // any text is parsed.
        ResetSetupFile();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the resources are let go while the disc and
        // the heap still exist.
        ResetResources();
        disc.reset();
        Wii_DisposeHeap();
    }

    // the archive holds the text as resource 11, loaded
    int Parse(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        // The text resource ends in a zero byte, which the string's own range does not include.
        bytes.push_back(0);
        // The archive's numbering starts at 10 and the text is number 11, which is why the range
        // loaded below is 10 to 11.
        disc->Write("ResrcPAL.rez", rez::ArchiveWriter(10).Add(11, kResourceTypeText, bytes).Build());
        EXPECT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
        EXPECT_EQ(LoadResourceRange(10, 11), 1);
        return ParseSetupFile();
    }

    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(SetupFile, CommentsOnlyLeaveEveryDefault) {
    ASSERT_EQ(Parse("// nothing here\n   // nor here\n"), 1);
    EXPECT_FLOAT_EQ(globalFadeTransitionRate, 0.1f);
    EXPECT_FLOAT_EQ(characterOpacity, 0.5f);
    EXPECT_EQ(minInstructionTime, 2000);
    EXPECT_EQ(maxInstructionTime, 5000);
    // With no ACTIVE line read, the mode stays at -1, which stands for none chosen.
    EXPECT_EQ(SetupActiveMode(), -1);
}

TEST_F(SetupFile, SettingsInAnyOrderAreAllFound) {
    // characterOpacityRate stands before characterOpacity on purpose: a search for the shorter
    // name that stopped at a mere prefix would meet the longer one first and take 0.25 instead of
    // 0.75.
    ASSERT_EQ(Parse("maxInstructionTime = 7000\n"
                    "characterOpacityRate = 0.25\n"
                    "characterOpacity = 0.75\n"
                    "globalFadeTransitionRate = 0.05\n"
                    "versionNumberMajor = 3\n"
                    "PALversionNumberMinor = -2\n"),
              1);
    EXPECT_EQ(maxInstructionTime, 7000);
    EXPECT_FLOAT_EQ(characterOpacityRate, 0.25f) << "a name that begins another must not take its value";
    EXPECT_FLOAT_EQ(characterOpacity, 0.75f);
    EXPECT_FLOAT_EQ(globalFadeTransitionRate, 0.05f);
    EXPECT_EQ(versionNumberMajor, 3);
    EXPECT_EQ(PALversionNumberMinor, -2);
}

TEST_F(SetupFile, AFadeRateOfZeroIsRefusedAndTheDefaultKept) {
    // The three lines are a missing value, a zero and a negative number; all of them must leave
    // the default of 0.1.
    for (const char* line : {"globalFadeTransitionRate = \n", "globalFadeTransitionRate = 0.0\n",
                             "globalFadeTransitionRate = -0.5\n"}) {
        SCOPED_TRACE(line);
        // Parse writes and opens the archive anew in every round, so the resource table and the
        // settings are cleared first; otherwise a value from the round before could satisfy the
        // checks.
        ResetResources();
        ASSERT_EQ(InitResources(100), 1);
        ResetSetupFile();
        host::StartReportCapture();
        // The second line shows where reading resumes: after the empty value, a reader that ran
        // over the line end would swallow pointerIconScale.
        ASSERT_EQ(Parse(std::string(line) + "pointerIconScale = 2.0\n"), 1);
        host::StopReportCapture();
        EXPECT_FLOAT_EQ(globalFadeTransitionRate, 0.1f) << "a rate without speed would hold every fade";
        EXPECT_FLOAT_EQ(pointerIconScale, 2.0f) << "the next line must still be read";
    }
}

TEST_F(SetupFile, CommandsFillTheirTables) {
    // The text mixes commas with plain spaces as separators. The light set takes three lights,
    // each with a colour and a direction, and then a line of three ambient values.
    ASSERT_EQ(Parse("ACTIVE MainMenu\n"
                    "CAMERA 19, 1.5, -2, 3, 90, 0, 45, 200, 1.0\n"
                    "POINT 9 10 20 30\n"
                    "lightset 2 \"Screen\" {\n"
                    "  ON 255, 128, 300, 0.0, 0.5, -1.0\n"
                    "  OFF 1 2 3 4.0 5.0 6.0\n"
                    "  ON 7 8 9 0 0 1\n"
                    "  10 20 30\n"
                    "}\n"),
              1);
    EXPECT_EQ(SetupActiveMode(), 1);
    // Camera 19 and point 9 are the highest indices taken; 20 and 10 are refused in the test of
    // refused lines. The index is not stored, so the eight numbers after it fill columns 0 to 7.
    EXPECT_FLOAT_EQ(gSetupCameras[19][0], 1.5f);
    EXPECT_FLOAT_EQ(gSetupCameras[19][7], 1.0f);
    EXPECT_FLOAT_EQ(gSetupPoints[9][2], 30.0f);
    const GC_lights& set = gLightSets[2];
    EXPECT_STREQ(gLightSetNames[2], "Screen");
    EXPECT_EQ(set.color[0][0], 255);
    // 300 is 0x12C, so 44 is stored; the value is cut, not clamped to 255.
    EXPECT_EQ(set.color[0][2], 300 & 0xFF) << "a colour keeps the low byte";
    EXPECT_EQ(set.color[0][3], 255) << "ON";
    EXPECT_EQ(set.color[1][3], 0) << "OFF";
    EXPECT_EQ(set.color[1][0], 1) << "an OFF light still reads its colour";
    EXPECT_FLOAT_EQ(set.direction[1][2], 6.0f) << "an OFF light still reads its direction";
    EXPECT_FLOAT_EQ(set.direction[0][2], -1.0f);
    EXPECT_EQ(set.ambient[0], 10);
    EXPECT_EQ(set.ambient[2], 30);
}

TEST_F(SetupFile, RefusedLinesAreSkippedAndReadingGoesOn) {
    const struct {
        const char* what;
        const char* line;
    } cases[] = {
        {"a camera index out of range", "CAMERA 20 1 2 3 4 5 6 7 8"},
        {"a point index out of range", "POINT 10 1 2 3"},
        {"an unknown mode", "ACTIVE Hotel"},
        {"an unknown word", "frobnicate = 3"},
        {"a light-set name of 32 characters", "lightset 3 \"abcdefghijklmnopqrstuvwxyz012345\" {"},
        {"a light-set name without quotes", "lightset 3 Screen {"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetResources();
        ASSERT_EQ(InitResources(100), 1);
        ResetSetupFile();
        // Every refused line is followed by a good one, so a parser that gave up, or that took the
        // rest of the text as part of the bad command, would leave minInstructionTime at its
        // default.
        ASSERT_EQ(Parse(std::string(c.line) + "\nminInstructionTime = 1234\n"), 1);
        EXPECT_EQ(minInstructionTime, 1234) << "the line after a refused one must be read";
        EXPECT_EQ(gLightSetNames[3][0], 0);
        // Had index 20 been clamped to the last camera, this would read 1 from the refused line.
        EXPECT_FLOAT_EQ(gSetupCameras[19][0], 0.0f);
    }
}

TEST_F(SetupFile, ALightSetNameOf31CharactersFits) {
    // 26 letters and 5 digits make 31 characters, 32 bytes with the terminator. One character more
    // is refused in the test above.
    ASSERT_EQ(Parse("lightset 14 \"abcdefghijklmnopqrstuvwxyz01234\" {\n"
                    " ON 1 1 1 0 0 1\n OFF 0 0 0 0 0 0\n OFF 0 0 0 0 0 0\n 5 5 5\n}\n"),
              1);
    EXPECT_STREQ(gLightSetNames[14], "abcdefghijklmnopqrstuvwxyz01234");
}

TEST_F(SetupFile, AnUnloadedSetupFileFailsTheRead) {
    // The archive is opened but LoadResourceRange is left out, so the text exists on the disc and
    // not in memory.
    disc->Write("ResrcPAL.rez", rez::ArchiveWriter(10).Add(11, kResourceTypeText, {'x', 0}).Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    EXPECT_EQ(ParseSetupFile(), 0);
}

TEST(TextReaders, ReadFloatFxIsLenient) {
    const struct {
        const char* text;
        float value;
        int consumed;
    } cases[] = {
        {"-2.5,", -2.5f, 4}, {"+-1 ", -1.0f, 3}, {".5", 0.5f, 2}, {"  x", 0.0f, 2}, {"12", 12.0f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[16];
        std::strcpy(buffer, c.text);
        char* cursor = buffer;
        // A start value that no case expects, so the 0 for "  x" has to be written by the reader.
        float v = 99.0f;
        EXPECT_EQ(ReadFloatFx(&cursor, &v), 1);
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_EQ(cursor - buffer, c.consumed);
    }
}

TEST(SetupCommands, ParseSettingsStartsAfterTheLastMatch) {
    int a = 0, b = 0;
    // alpha comes first in the table and beta first in the text, so the first call shows that the
    // order of the text decides.
    const SCRIPTED_SETTING table[] = {{SETTING_INT, "alpha", &a}, {SETTING_BOOL, "beta", &b}};
    char text[] = "beta = TRUE alpha = 4 beta = 0 beta = maybe";
    char* cursor = text;
    // Each call takes one setting and moves the cursor past it: beta = TRUE, then alpha = 4, then
    // beta = 0. The fourth meets "maybe" and fails without moving on.
    EXPECT_EQ(ParseSettings(table, 2, &cursor), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ParseSettings(table, 2, &cursor), 1);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(ParseSettings(table, 2, &cursor), 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ParseSettings(table, 2, &cursor), 0) << "a truth value must be a number, TRUE or FALSE";
    EXPECT_EQ(cursor, std::strstr(text, "beta = maybe"))
        << "a refused value must leave the cursor at its name";
}

}  // namespace
