// tests/scripting/CommandTest.cpp: script lines through the parser, and the text's line and label search.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scripting/Command.h"

namespace {

// Feeds script lines to one Command and checks the number, word and arguments it takes from them,
// then checks the lookups under it directly. SetInstruction turns a line into a number, a
// lower-cased word and up to ten arguments, putting values from the fixture's shared stores and
// the global ones in place of tagged names; DetermineCommandType is the plain lookup from word to
// number. The ScriptText tests need no fixture, because ReadLine and FindCommand work on a
// caller's pointer into a text that must outlive the search.
class Parser : public ::testing::Test {
protected:
    // The shared stores belong to the fixture, but ResetGlobals clears static state that lives on
    // from test to test. Without it a global left by another test could still answer a tagged name
    // here.
    void SetUp() override {
        shared[0].Clear();
        shared[1].Clear();
        SubstituteInstructions::ResetGlobals();
    }
    // Declared before command, which is given their addresses: members are destroyed in reverse
    // order, so the stores outlive the pointers to them.
    Substitute shared[2];
    Command command{&shared[0], &shared[1]};
};

TEST_F(Parser, ScriptLines) {
    // One name in each of three scopes, for the rows with tags: Delay[VAR] becomes 750, Who[VAR
    // SHARED] becomes Tamsin and Cmd[CONSTGLOBAL] gives the command word itself.
    ASSERT_EQ(command.substitutes.DoDefine("VAR", "Delay", "750"), 1);
    ASSERT_EQ(command.substitutes.DoDefine("CONSTGLOBAL", "Cmd", "waittimer"), 1);
    ASSERT_EQ(command.substitutes.DoDefine("VARSHARED", "Who", "Tamsin"), 1);
    // Types 0 and 1 are no keywords: 0 is a word that matches nothing, 1 a line with no word left.
    // A platform tag acts where it stands. After the word it can blank the line, so
    // "waittimer[DS]: 100" gives 1; after an argument it takes away just that one and the later
    // ones move up, so "text: a[PC], b, c" gives b and c.
    const struct {
        const char* what;
        const char* line;
        int type;
        const char* word;
        std::vector<std::string> args;  // the first arguments; the rest must be empty
    } cases[] = {
        {"one argument", "waittimer: 2000", 6, "waittimer", {"2000"}},
        {"blanks in the word go, case folds", "  Wait Timer : 2000", 6, "waittimer", {"2000"}},
        {"tabs in the word go", "\tgo\tto:\tStep", 34, "goto", {"Step"}},
        {"no colon fuses the word", "waittimer 2000", 0, "waittimer2000", {}},
        {"unknown word reads no arguments", "flyaway: 1, 2", 0, "flyaway", {}},
        {"three arguments", "define: VAR, Speed, 3", 58, "define", {"VAR", "Speed", "3"}},
        {"blanks before commas are cut", "define: VAR , Speed ,3  ", 58, "define", {"VAR", "Speed", "3"}},
        {"a tab inside becomes a blank", "text: a\tb", 13, "text", {"a b"}},
        {"quotes stay and keep commas", "text: \"a, b\", c", 13, "text", {"\"a, b\"", "c"}},
        {"quotes keep brackets", "text: \"x[DS]y\"", 13, "text", {"\"x[DS]y\""}},
        {"blanks inside quotes stay", "text: \" a \" , b", 13, "text", {"\" a \"", "b"}},
        {"comment after the last argument", "waittimer: 500   // half a second", 6, "waittimer", {"500"}},
        {"comment after a backslash", "waittimer: 500 \\/ note", 6, "waittimer", {"500"}},
        {"comment inside quotes too", "text: \"a//b\"", 13, "text", {"\"a"}},
        {"a single slash is text", "text: a/b, c", 13, "text", {"a/b", "c"}},
        {"comment line", "// nothing here", 5, "", {}},
        {"comment after blanks", "    // nothing here", 5, "", {}},
        {"blank line", "    ", 1, "", {}},
        {"empty word before a colon", ": 1, 2", 1, "", {}},
        {"word from a comment line keeps its word", "endscript // done", 3, "endscript", {}},
        {"DS tag blanks the whole line", "waittimer[DS]: 100", 1, "", {}},
        {"~WII tag blanks the whole line", "waittimer [ ~WII ] : 100", 1, "", {}},
        {"WII tag keeps the line", "waittimer[WII]: 100", 6, "waittimer", {"100"}},
        {"an unknown tag changes nothing", "waittimer[demo]: 100", 6, "waittimer", {"100"}},
        {"PC tag drops its argument", "text: a[PC], b, c", 13, "text", {"b", "c"}},
        {"~DS tag keeps its argument", "text: a[~DS], b", 13, "text", {"a", "b"}},
        {"tag at the end closes the line", "text: a, b[WII]", 13, "text", {"a", "b"}},
        {"dropped last argument", "text: a, b[DS]", 13, "text", {"a"}},
        {"VAR tag substitutes", "waittimer: Delay[VAR]", 6, "waittimer", {"750"}},
        {"VAR tag finds any case", "waittimer: DELAY [ VAR ]", 6, "waittimer", {"750"}},
        {"VAR tag of an unknown name keeps it", "waittimer: Pause[VAR]", 6, "waittimer", {"Pause"}},
        {"shared scope with blanks", "walkto: Who[VAR SHARED], 1", 18, "walkto", {"Tamsin", "1"}},
        {"command word from a variable", "Cmd[CONSTGLOBAL]: 10", 6, "waittimer", {"10"}},
        {"RSID tag", "playsound: RSID_PIPPIN_HOWL[RSID], 1", 51, "playsound", {"465", "1"}},
        {"unclosed tag ends at the line's end", "text: a[VAR", 13, "text", {"a"}},
        {"the character after a tag is its separator", "text: a[x]; b", 13, "text", {"a", "b"}},
        {"second keyword form", "waitgrabdog: Pebble", 24, "waitgrabdog", {"Pebble"}},
        {"ten arguments at most",
         "text: 1,2,3,4,5,6,7,8,9,10,11",
         13,
         "text",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"empty arguments stay in place", "text: , x", 13, "text", {"", "x"}},
        {"carriage return ends the line", "goto: a\r\ngoto: b", 34, "goto", {"a"}},
    };
    // The same Command parses row after row, so the rows also check that a line leaves nothing
    // behind: after the one with ten arguments, "text: , x" must show eight empty ones after its
    // x.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(command.SetInstruction(c.line), c.type);
        EXPECT_EQ(command.commandType, c.type);
        EXPECT_STREQ(command.word, c.word);
        // Goes over each of the kScriptArgs places, not just those a row names. A place without an
        // entry has to be empty, which catches an argument too many as well as one too few.
        for (int i = 0; i < kScriptArgs; ++i) {
            const std::string want = i < int(c.args.size()) ? c.args[i] : "";
            EXPECT_EQ(std::string(command.args[i]), want) << "argument " << i + 1;
        }
    }
}

TEST_F(Parser, LongWordsAreCut) {
    // A word that is too long is cut, not refused: 90 letters come out as 79, which match no
    // keyword, hence 0.
    EXPECT_EQ(command.SetInstruction((std::string(90, 'w') + ": 1").c_str()), 0);
    EXPECT_EQ(std::string(command.word), std::string(79, 'w')) << "79 characters of the word are kept";
    // the blanks dropped from a word do not count
    EXPECT_EQ(command.SetInstruction((std::string(100, ' ') + "goto: x").c_str()), 34);
    EXPECT_STREQ(command.args[0], "x");
}

// The numbers run from 2 to 70 without a gap, and only 24 and 25 have two words each. A number
// that changes must be changed here and in the type column of ScriptLines.
TEST_F(Parser, EveryKeywordHasItsNumber) {
    const struct {
        const char* word;
        int type;
    } keywords[] = {
        {"script", 2},
        {"endscript", 3},
        {"startscript", 4},
        {"comment", 5},
        {"waittimer", 6},
        {"waitgoal", 7},
        {"waitclick", 8},
        {"debug", 9},
        {"loaddialogue", 10},
        {"dialoguebox", 11},
        {"xytext", 12},
        {"text", 13},
        {"setfont", 14},
        {"restorefont", 15},
        {"placeactor", 16},
        {"removeactor", 17},
        {"walkto", 18},
        {"noinput", 19},
        {"waitselectchar", 20},
        {"waitselectcommand", 21},
        {"waitexecchar", 22},
        {"waitexecroom", 23},
        {"grabdog", 24},
        {"waitgrabdog", 24},
        {"placedog", 25},
        {"waitplacedog", 25},
        {"setcamera", 26},
        {"setcamerachar", 27},
        {"setcameracoord", 28},
        {"fade", 29},
        {"waitfadeout", 30},
        {"waitfadein", 31},
        {"walktoroom", 32},
        {"label", 33},
        {"goto", 34},
        {"gotoif", 35},
        {"gotoifequal", 36},
        {"gotoifgoal", 37},
        {"gotoiftime", 38},
        {"gotoifmessage", 39},
        {"gotoiffunc", 40},
        {"gotoifinput", 41},
        {"input", 42},
        {"gotoifplatform", 43},
        {"setflag", 44},
        {"clearwaypoints", 45},
        {"addwaypoint", 46},
        {"walkwaypoints", 47},
        {"addwaypointroom", 48},
        {"remove", 49},
        {"clear", 50},
        {"playsound", 51},
        {"call", 52},
        {"goal", 53},
        {"setcursor", 54},
        {"placeactorroom", 55},
        {"setcoordinatescale", 56},
        {"setoption", 57},
        {"define", 58},
        {"assign", 59},
        {"function", 60},
        {"gamemode", 61},
        {"screenpolyadd", 62},
        {"screenpolyremove", 63},
        {"screenpolyremoveall", 64},
        {"screenpolyshow", 65},
        {"screenpolyhide", 66},
        {"screenpolynewposition", 67},
        {"screenpolyincposition", 68},
        {"screenpolylayer", 69},
        {"scroll", 70},
    };
    for (const auto& k : keywords) {
        SCOPED_TRACE(k.word);
        // Called without a Command, so nothing folds case or drops blanks on the way: a word must
        // come in the form SetInstruction leaves it in.
        EXPECT_EQ(Instructions::DetermineCommandType(k.word), k.type);
    }
    // The empty word has a number of its own, which tells a blank line from an unknown word.
    EXPECT_EQ(Instructions::DetermineCommandType(""), 1);
    EXPECT_EQ(Instructions::DetermineCommandType("Script"), 0) << "the word is matched as lower-cased";
    EXPECT_EQ(Instructions::DetermineCommandType("scripts"), 0);
}

TEST(ScriptText, LinesAreReadOneByOneAndLongOnesRefused) {
    const std::string text =
        "\r\n\r\nfirst\n\n\nsecond\r" + std::string(253, 'a') + "\n" + std::string(254, 'b') + "\n";
    // ReadLine moves this pointer along the text and copies one line into the buffer. Each call
    // starts where the last one stopped, so the checks must stay in the order of the lines.
    const char* cursor = text.c_str();
    char line[kScriptLineSize];
    ASSERT_EQ(FileBuffer::ReadLine(&cursor, line), 1);
    EXPECT_STREQ(line, "first") << "line breaks before a line are skipped";
    // The next call steps over this break and the two after it, so empty lines never come out as
    // lines.
    EXPECT_EQ(*cursor, '\n') << "the cursor stays on the break";
    ASSERT_EQ(FileBuffer::ReadLine(&cursor, line), 1);
    EXPECT_STREQ(line, "second");
    ASSERT_EQ(FileBuffer::ReadLine(&cursor, line), 1);
    EXPECT_EQ(std::string(line), std::string(253, 'a')) << "253 characters still read";
    EXPECT_EQ(FileBuffer::ReadLine(&cursor, line), 0) << "254 characters do not";
    // A refused line empties the buffer, so the 253 letters of the call before cannot be taken for
    // its result.
    EXPECT_STREQ(line, "");
    // A text of its own, so that the check does not depend on where the refused line left the
    // cursor. With nothing but breaks ahead the cursor runs on to the closing NUL.
    const char* end = "\n\n";
    EXPECT_EQ(FileBuffer::ReadLine(&end, line), 0);
    EXPECT_EQ(*end, 0);
}

// FindCommand searches from a given place for the first line with this word and name, whatever
// their case, and hands back a pointer to the start of that line. Near misses stand ahead of the
// right lines in the text, so a search that is too lax stops early and shows.
TEST(ScriptText, ScriptAndLabelLinesAreFoundByTheirWholeName) {
    const std::string text =
        "  script: Tutorial\n"
        "SCRIPT : tutorial\n"
        "label: Step2\n"
        "label Step\n"
        "labels: Step\n"
        "label[DS]: Step\n"
        "label[WII]: Step   // here\n"
        "label: Step\n";
    const char* base = text.c_str();
    const char* found = nullptr;
    ASSERT_EQ(FileBuffer::FindCommand("script", "Tutorial", base, &found), 1);
    // The indented line takes 19 characters with its break, so the match is at 19.
    EXPECT_EQ(found - base, text.find("SCRIPT"))
        << "capitals and a blank before the colon; not an indented line";

    // Step finds the line without a colon, which this search accepts although SetInstruction would
    // fuse it into one unknown word. Ste and Step22 fail because the name must match to its last
    // letter from both sides.
    const struct {
        const char* name;
        const char* line;  // the line that must be found, null for none
    } cases[] = {
        {"Step", "label Step\n"},
        {"step2", "label: Step2\n"},
        {"Ste", nullptr},
        {"Step22", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        found = nullptr;
        const int ok = FileBuffer::FindCommand("label", c.name, base, &found);
        EXPECT_EQ(ok, c.line != nullptr);
        if (c.line) {
            // Checks the place and not just the result, since several lines look alike.
            EXPECT_EQ(found - base, text.find(c.line));
        }
    }
    // from after the first "Step": "labels" is no label and a DS tag fails, a WII tag with a comment passes
    const char* from = base + text.find("labels");
    // The search starts in mid-text, but its result still points into the same text and is
    // measured from base. Passing over the DS line agrees with the parser, where that tag blanks
    // the line.
    ASSERT_EQ(FileBuffer::FindCommand("label", "Step", from, &found), 1);
    EXPECT_EQ(found - base, text.find("label[WII]"));
}

}  // namespace
