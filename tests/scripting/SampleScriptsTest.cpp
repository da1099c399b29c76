// tests/scripting/SampleScriptsTest.cpp: the sample disc's script texts load, their scripts start, run
// line by line with their waits and stop, and together they use every keyword.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "scripting/Dialogue.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// Plays the scripts of the sample disc's resources 14 and 18 through a real ScriptFile and checks
// what they leave behind. SetUp adds the resource table and the opened archive to the base
// fixture, whose SetUp must come first because it creates the disc. Loaded deletes the previous
// host, so a pointer from an earlier call is dead, and RunToEnd steps the new one frame by frame.
// The dialogue and keyword tests read their data directly and start no script.
class SampleScripts : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_EQ(InitResources(10000), 1);
        fixtures::OpenSampleArchive(*disc, BRINDLEMOOR_SAMPLE_DISC);
    }

    ScriptFile* Loaded(unsigned rsid) {
        delete current;
        current = new ScriptFile;
        EXPECT_EQ(current->LoadFile("", rsid), 1) << "resource " << rsid;
        return current;
    }

    // Runs the script until it ends (at most frames frames): the number of frames it ran.
    int RunToEnd(ScriptFile* h, const char* name, int frames) {
        EXPECT_GE(h->Start(name), 1) << name;
        int n = 0;
        // The cap keeps a script that never ends from hanging the test. A result equal to frames
        // therefore does not prove that the script ended.
        while (h->Playing() && n < frames) {
            Frame(h);
            ++n;
        }
        return n;
    }
};

TEST_F(SampleScripts, InitProgramRunsWithItsWaitsToItsEnd) {
    ScriptFile* h = Loaded(14);
    const int frames = RunToEnd(h, "Init Program", 100);
    // A frame advances the timers by 20 ms, so 250 ms take 13 frames; ten frames would cover only
    // 200 ms.
    EXPECT_GT(frames, 10) << "its timer wait holds it for 250 ms";
    EXPECT_EQ(h->Playing(), 0) << "it ends at its endscript line";
    EXPECT_EQ(Reported(), "Script 1 ended\n") << "its end is all it reports";
    EXPECT_EQ(Global("tutorialstep"), "0");
    const int at = SubstituteInstructions::GlobalConst.Find("tutorialdialogue");
    ASSERT_GE(at, 0);
    EXPECT_STREQ(SubstituteInstructions::GlobalConst.value[at], "12");
}

TEST_F(SampleScripts, EveryScriptStartsAndRunsWithoutAnUnreadableLine) {
    const struct {
        unsigned rsid;
        const char* name;
    } scripts[] = {
        {14, "Init Program"}, {14, "PetShopTutorial"}, {14, "Tutorial"}, {14, "EndTutorial"}, {18, "Credits"},
    };
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.name);
        RestartReport();
        ScriptFile* h = Loaded(s.rsid);
        // The count is ignored: a script may still be running after 3000 frames (60 s of timers),
        // as only the reported faults matter here.
        RunToEnd(h, s.name, 3000);
        for (const char* fault :
             {"is no instruction", "no label", "characters or more", "text ends before", "without a wait"}) {
            EXPECT_EQ(Reported().find(fault), std::string::npos) << Reported();
        }
    }
}

TEST_F(SampleScripts, TheTutorialsLinesHaveTheirTextsAndVoices) {
    Dialogue d;
    ASSERT_EQ(d.LoadTable(12), 1) << "the start-up range keeps the table loaded";
    for (int language = 0; language < 5; ++language) {
        for (int line : {1, 2, 20}) {
            EXPECT_GT(std::string(d.Line(line, language)).size(), 10u) << "line " << line;
        }
    }
    EXPECT_STREQ(d.Line(3, 0), "") << "a line the scripts never show";
    EXPECT_EQ(Dialogue::VoiceOf(1), 571);
    EXPECT_EQ(Dialogue::VoiceOf(2), 572);
    EXPECT_EQ(Dialogue::VoiceOf(20), 590);
    EXPECT_EQ(Dialogue::VoiceOf(3), 0);
}

TEST_F(SampleScripts, TheTextsUseEveryKeyword) {
    std::set<int> used;
    for (unsigned rsid : {14u, 18u}) {
        ScriptFile* h = Loaded(rsid);
        const char* cursor = h->text;
        char line[kScriptLineSize];
        while (FileBuffer::ReadLine(&cursor, line)) {
            used.insert(h->command[0].SetInstruction(line));
        }
        // The loop also ends if ReadLine gives up early, so only a cursor on the terminating zero
        // shows that the whole text was read.
        EXPECT_EQ(*cursor, 0) << "every line of resource " << rsid << " reads";
    }
    EXPECT_EQ(used.count(ScriptTypes::CMD_UNKNOWN), 0u);
    for (int type = ScriptTypes::CMD_SCRIPT; type < ScriptTypes::CMD_NONE; ++type) {
        EXPECT_EQ(used.count(type), 1u) << "keyword number " << type << " is not used";
    }
}

}  // namespace
