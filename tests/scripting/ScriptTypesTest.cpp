// tests/scripting/ScriptTypesTest.cpp: the words of script arguments and the numbers they give.
#include <cstring>

#include <gtest/gtest.h>

#include "scripting/ScriptTypes.h"

namespace {

// A plain tag passes when its platform is 2 or 0, and a negated one passes when its platform is
// not 2: "~DS" gives platform 1 with negated 1 and passes, while "DS" gives 1 with 0 and fails. A
// word that names no platform gives 0 and holds nothing back, so "WIIU" passes, and a lone "~"
// counts as no tag and is not even reported as negated.
TEST(ScriptTypes, PlatformTagsPassForThisConsoleOnly) {
    const struct {
        const char* tag;
        int passes;
        int platform;
        int negated;
    } cases[] = {
        {"WII", 1, 2, 0},  {"wii", 1, 2, 0},  {"~DS", 1, 1, 1}, {"~PC", 1, 3, 1},
        {"demo", 1, 0, 0}, {"", 1, 0, 0},     {"DS", 0, 1, 0},  {"PC", 0, 3, 0},
        {"~WII", 0, 2, 1}, {"~wii", 0, 2, 1}, {"~", 1, 0, 0},   {"WIIU", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Starts at a value no row expects, so a call that left the output unwritten would fail
        // the rows that want 0 as well.
        int negated = 7;
        EXPECT_EQ(ScriptTypes::ConvertPlatform(c.tag, &negated), c.platform);
        EXPECT_EQ(negated, c.negated);
        EXPECT_EQ(ScriptTypes::ForThisPlatform(c.tag), c.passes);
    }
}

// 30 is the answer for a word that matches nothing, the empty one included. Spaces and case are
// ignored, but an underscore counts as a letter: "Click_Release" fails where "Click Release" gives
// 32. The INPUT_ names match with their underscores or with none, so the half-converted
// "INPUT_ENTER ROOM" gives 30.
TEST(ScriptTypes, FlagWordsMatchWholeInAnyCaseAndWrittenForm) {
    const struct {
        const char* word;
        int flag;
    } cases[] = {
        {"click", 31},
        {"Clicks", 30},
        {"", 30},
        {"NoFlag", 30},
        {"Click Release", 32},
        {"ClickRelease", 32},
        {"Click_Release", 30},
        {"double click", 33},
        {"Place Dog", 41},
        {"ReleaseDog", 41},
        {"CharCommandIcons", 42},
        {"INPUT_ENTER_ROOM", 44},
        {"input enter room", 44},
        {"INPUTENTERROOM", 44},
        {"INPUT_ENTER ROOM", 30},
        {"HandleBuildConstructor", 45},
        {"INPUT_GADGET_COMPLETE", 54},
        {"Sketch Showing", 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(InstructionSupport::ConvertFlag(c.word), c.flag);
    }
}

// Kinds and flags are two numberings that overlap only in part. Kinds 31 to 35, 43 and 45 keep
// their number, but kind 1 gives 36 while 36 as a kind gives 30, so a result must not be mapped a
// second time.
TEST(ScriptTypes, InputKindsBecomeTheirFlags) {
    const struct {
        int kind;
        int flag;
    } cases[] = {
        {1, 36},  {2, 42},  {4, 37},  {6, 38},  {7, 39},  {8, 40},  {9, 41},  {10, 44}, {17, 46}, {20, 47},
        {21, 48}, {22, 49}, {23, 50}, {24, 51}, {25, 52}, {26, 53}, {27, 54}, {31, 31}, {32, 32}, {33, 33},
        {34, 34}, {35, 35}, {43, 43}, {45, 45}, {3, 30},  {5, 30},  {11, 30}, {36, 30}, {0, 30},  {-1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(InstructionSupport::MapIntToFlag(c.kind), c.flag);
    }
}

// Digits are taken as the area itself only within range: "28" gives 28, while "29" and "-3" give
// 0. An empty or unknown word gives 0 too, so a caller cannot tell these cases apart.
TEST(ScriptTypes, AreaNamesGiveAreasAndNoAreaIsZero) {
    const struct {
        const char* word;
        int area;
    } cases[] = {
        {"AREA BLUE BALLROOM", 4},
        {"AREA_HOTEL", 2},
        {"areahotel", 2},
        {"AREA_CORWINS_WORKSHOP_GADGET", 28},
        {"Blue Ballroom", 0},
        {"Lobby", 0},
        {"Misc 1", 6},
        {"Check In", 3},
        {"back door 2", 3},
        {"Corwin's Workshop", 5},
        {"12", 12},
        {"28", 28},
        {"29", 0},
        {"-3", 0},
        {"nowhere", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(InstructionSupport::ToRoomNumber(c.word), c.area);
    }
}

TEST(ScriptTypes, LayersCallsAndNumbers) {
    EXPECT_EQ(InstructionSupport::ToLayer("DL_SPRITE", 1), 2200);
    EXPECT_EQ(InstructionSupport::ToLayer("dl_sprite3", 1), 2200);
    EXPECT_EQ(InstructionSupport::ToLayer("DL_OVERLAY", 1), 1200);
    EXPECT_EQ(InstructionSupport::ToLayer("DL_BG", 1), 4096);
    EXPECT_EQ(InstructionSupport::ToLayer("DL_TEXT", 1), 100);
    EXPECT_EQ(InstructionSupport::ToLayer("DL_SPRITE6", 1400), 1400) << "an unknown layer gives the default";
    EXPECT_EQ(InstructionSupport::ProcToEnum("Flash UI"), 1);
    EXPECT_EQ(InstructionSupport::ProcToEnum("removeskipbutton"), 8);
    EXPECT_EQ(InstructionSupport::ProcToEnum("Finished"), 7);
    EXPECT_EQ(InstructionSupport::ProcToEnum(""), 0);
    EXPECT_EQ(InstructionSupport::ProcToEnum("Fly"), 0);
    // Text that is no number reads as 0, so a 0 alone does not show that the script wrote one.
    EXPECT_EQ(InstructionSupport::ToInt("abc"), 0);
    EXPECT_EQ(InstructionSupport::ToInt(""), 0);
    EXPECT_EQ(InstructionSupport::ToInt(" -42"), -42);
    EXPECT_EQ(InstructionSupport::ToIntOptional("07"), 7);
    EXPECT_FLOAT_EQ(InstructionSupport::ToFloat("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(InstructionSupport::ToFloat("x"), 0.0f);
}

TEST(ScriptTypes, NamedSoundsWriteTheirNumber) {
    char out[12] = "keep";
    EXPECT_EQ(ScriptTypes::GetRsid("rsid_bark_pebble", out), 1);
    EXPECT_STREQ(out, "456");
    EXPECT_EQ(ScriptTypes::GetRsid("RSID_DOGS_MISC_3BARKS", out), 1);
    EXPECT_STREQ(out, "457");
    // The buffer still holds "457" from the call before; it is refilled so that the last check can
    // tell an untouched buffer from a rewritten one.
    std::strcpy(out, "keep");
    EXPECT_EQ(ScriptTypes::GetRsid("RSID_MEOW", out), 0);
    EXPECT_STREQ(out, "keep") << "an unknown name leaves the text alone";
}

}  // namespace
