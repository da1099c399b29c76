// tests/scripting/ScriptFileTest.cpp: the host: slots and ids, the frame's run with its waits, pause,
// stop, labels, loading, messages and reported inputs.
#include <string>

#include <gtest/gtest.h>

#include "engine/frame/FrameStep.h"
#include "game/GameLoop.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// Checks how ScriptFile runs scripts in its five slots, from starting and waiting to stopping and
// failing. Most tests write a text with Host, take a slot with Start, step 20 ms at a time with
// Frame, then look at the slot arrays, the global variables or the captured report. Ids count up
// from 1 while slots are indexed from 0, so the two must not be mixed. Each of these two scripts
// waits 100000 ms, or 5000 frames, and so holds its slot throughout a test.
const char* const kFiveWaits =
    "script: A\nwaittimer: 100000\nendscript:\n"
    "script: B\nwaittimer: 100000\nendscript:\n";

TEST_F(ScriptTest, AFrameRunsEveryLineUpToTheNextWait) {
    // A wait of 0 still ends the frame's run, which is why steps 2 and 3 appear in different
    // frames. The assignment after endscript would leave 4 if the script ran past its end.
    ScriptFile* h = Host(
        "// two steps\n"
        "script: Steps\n"
        "assign: VARGLOBAL, step, 1\n"
        "waittimer: 60\n"
        "\n\n"
        "assign: VARGLOBAL, step, 2\n"
        "comment: still the same frame\n"
        "waittimer: 0\n"
        "assign: VARGLOBAL, step, 3\n"
        "endscript:\n"
        "assign: VARGLOBAL, step, 4\n");
    ASSERT_EQ(h->Start("Steps"), 1);
    // Frame updates before it advances the timers, so the third update still sees 40 ms and the
    // fourth is the first to pass the wait.
    const char* trace[] = {"1", "1", "1", "2", "3"};  // the timer reaches 60 ms in the third frame's timers
    for (const char* want : trace) {
        Frame(h);
        EXPECT_EQ(Global("step"), want);
    }
    EXPECT_EQ(h->Playing(), 0) << "endscript frees the slot";
    EXPECT_EQ(h->Update(), 0);
}

TEST_F(ScriptTest, IdsGrowAndFiveSlotsAtMost) {
    ScriptFile* h = Host(kFiveWaits);
    // A failed start uses up no id, as the next one is still 1.
    EXPECT_EQ(h->Start("Missing"), -1);
    for (int i = 1; i <= 5; ++i) {
        // A script can run in several slots at once: A takes ids 1, 3 and 5, B takes 2 and 4.
        EXPECT_EQ(h->Start(i % 2 ? "A" : "B"), i);
    }
    EXPECT_EQ(h->Start("A"), -1) << "a sixth script does not start";
    // Stop takes an id, not a slot index; id 3 sits in slot 2.
    h->Stop(3);
    EXPECT_EQ(h->id[2], -1);
    EXPECT_EQ(h->Start("A"), 6) << "ids are never reused";
    EXPECT_EQ(h->id[2], 6) << "the lowest free slot";
    h->Stop(42);
    h->Stop();
    EXPECT_EQ(h->Playing(), 0);
    EXPECT_EQ(h->Start("B"), 7);
}

TEST_F(ScriptTest, NoTextNoScripts) {
    ScriptFile empty;
    EXPECT_EQ(empty.LoadFile("", 0), 0);
    EXPECT_EQ(empty.Start("A"), -1);
    EXPECT_EQ(empty.Update(), 0);
    EXPECT_EQ(empty.Playing(), 0);
    empty.Stop();
    EXPECT_EQ(empty.LoadFile("Missing.txt", 0), 0);
    // The fixture opens no archive by itself, so the id that loads in the sample disc tests finds
    // nothing here.
    EXPECT_EQ(empty.LoadFile("", 14), 0) << "a resource that is not loaded";
}

TEST_F(ScriptTest, PauseHoldsTheScriptsAndTheirTimers) {
    ScriptFile* h = Host("script: P\nwaittimer: 40\nassign: VARGLOBAL, done, yes\nendscript:\n");
    ASSERT_EQ(h->Start("P"), 1);
    Frame(h);
    gGamePaused = 1;
    Frame(h, 10);
    EXPECT_EQ(h->Update(), 1) << "a paused script still holds its slot";
    EXPECT_EQ(h->command[0].timer2, 20) << "the timers stand still";
    EXPECT_EQ(Global("done"), "");
    gGamePaused = 0;
    // The timer goes on from 20: the first frame brings it to 40 after its update, and the second
    // frame's update passes the wait.
    Frame(h, 2);
    EXPECT_EQ(Global("done"), "yes");
}

TEST_F(ScriptTest, LoadingAnotherTextStopsTheRunningScripts) {
    ScriptFile* h = Host(kFiveWaits);
    ASSERT_EQ(h->Start("A"), 1);
    Frame(h);
    // A marker that nothing else in this test clears, so a 0 after loading shows that the stop
    // clean-up ran.
    h->command[0].scriptFlag[35] = 1;
    EXPECT_EQ(h->LoadFile("Scripts.txt", 0), 1);
    EXPECT_EQ(h->Playing(), 0) << "no slot keeps a cursor into the old text";
    EXPECT_EQ(h->command[0].scriptFlag[35], 0) << "the stop clean-up ran";
    Frame(h);
    // Loading a text does not restart the ids, so this is 2 although no script is running.
    EXPECT_EQ(h->Start("B"), 2);
}

TEST_F(ScriptTest, GoToLabelFindsLabelsAfterTheScriptsOwnLine) {
    // The search begins below the script's own line and runs on to the end of the text, through
    // later scripts; it never turns back to the top.
    ScriptFile* h = Host(
        "label: Before\n"
        "script: A\nwaittimer: 100000\nendscript:\n"
        "script: B\nlabel: Inside\nendscript:\n");
    const int a = h->Start("A");
    Frame(h);
    const char* before = h->cursor[0];
    EXPECT_EQ(h->GoToLabel(a, ""), 0);
    EXPECT_EQ(h->GoToLabel(a, "Before"), 0) << "a label above the script's line is out of reach";
    EXPECT_EQ(h->cursor[0], before) << "a failed jump leaves the cursor";
    EXPECT_EQ(h->GoToLabel(a + 1, "Inside"), 0) << "no slot holds the id";
    EXPECT_EQ(h->GoToLabel(a, "Inside"), 1) << "labels of later scripts are reachable";
    // The cursor lands on the label's own line, not the one after it; 13 is the length of that
    // line.
    EXPECT_EQ(std::string(h->cursor[0], 13), "label: Inside");
}

TEST_F(ScriptTest, UnreadableLinesEndTheScript) {
    // Each text sets r to 1 and then goes wrong. Finding 1 afterwards shows that the lines before
    // the fault ran and that those after it did not. The long line is exactly at the limit: 9
    // characters of "comment: " and 245 of x make 254.
    const struct {
        const char* what;
        std::string text;
        const char* reported;
    } cases[] = {
        {"a line of 254 characters",
         "script: L\nassign: VARGLOBAL, r, 1\ncomment: " + std::string(245, 'x') +
             "\nassign: VARGLOBAL, r, 2\n",
         "a line of 254 characters or more"},
        {"the end of the text", "script: L\nassign: VARGLOBAL, r, 1\n",
         "the text ends before the script does"},
        {"a word without its colon",
         "script: L\nassign: VARGLOBAL, r, 1\nwaittimer 10\nassign: VARGLOBAL, r, 2\n",
         "'waittimer10' is no instruction"},
        {"a jump to a missing label",
         "script: L\nassign: VARGLOBAL, r, 1\ngoto: Nowhere\nassign: VARGLOBAL, r, 2\n",
         "no label 'Nowhere'"},
        {"a loop without a wait", "script: L\nassign: VARGLOBAL, r, 1\nlabel: Top\ngoto: Top\n",
         "lines without a wait in one frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the 1 left by the previous case would pass even if the new script ran no
        // line.
        SubstituteInstructions::ResetGlobals();
        ScriptFile* h = Host(c.text);
        ASSERT_EQ(h->Start("L"), 1);
        Frame(h);
        EXPECT_EQ(h->Playing(), 0);
        EXPECT_EQ(Global("r"), "1");
        EXPECT_NE(Reported().find(c.reported), std::string::npos) << Reported();
    }
}

TEST_F(ScriptTest, MessagesReachEverySlot) {
    ScriptFile* h = Host(kFiveWaits);
    ASSERT_EQ(h->Start("A"), 1);
    h->Message(ScriptTypes::MESSAGE_ENTERED_HOTEL_MANAGEMENT_MODE);
    h->Message(ScriptTypes::MESSAGE_ENTERED_GADGET_SEARCHING_MODE);
    h->Message(ScriptTypes::MESSAGE_CHANGED_CHAR_HUD);
    h->Message(ScriptTypes::MessageToScript(9));
    // Only slot 0 runs a script; the free slots must have received the messages as well.
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(h->command[slot].messageFlag[3], 1) << "running or not";
        EXPECT_EQ(h->command[slot].messageFlag[1], 1);
        EXPECT_EQ(h->command[slot].messageFlag[4], 0) << "message 4 sets no flag";
    }
    // the building mode's message, with and without the flag that takes its input; no mode is current
    h->command[1].scriptFlag[ScriptTypes::FLAG_HANDLE_BUILD_CONSTRUCTOR] = 1;
    h->Message(ScriptTypes::MESSAGE_ENTERED_GADGET_BUILDING_MODE);
    EXPECT_EQ(h->command[0].messageFlag[2], 1);
    EXPECT_EQ(h->command[1].messageFlag[2], 1);
    // a script starting in a slot gets clean flags
    ASSERT_EQ(h->Start("B"), 2);
    Frame(h);
    EXPECT_EQ(h->command[1].messageFlag[3], 0);
    EXPECT_EQ(h->command[1].scriptFlag[ScriptTypes::FLAG_HANDLE_BUILD_CONSTRUCTOR], 0);
}

TEST_F(ScriptTest, ReportedInputsSetTheirFlagAndText) {
    ScriptFile* h = Host(kFiveWaits);
    const int a = h->Start("A");
    ASSERT_EQ(FrameGameMode(), nullptr);
    const std::string text24(24, 't');
    // The kind is not the flag's index and no fixed offset links them: 1 sets flag 36, 27 sets 54,
    // and 3 sets 30.
    h->InputCallback(a, 1, text24.c_str());
    EXPECT_EQ(h->command[0].inputFlag[36], 1);
    EXPECT_EQ(std::string(h->command[0].inputText[36]), text24) << "24 characters are kept whole";
    // A text that is too long is not cut to 24 characters, and the text stored by the call before
    // is lost.
    h->InputCallback(a, 1, (text24 + "u").c_str());
    EXPECT_STREQ(h->command[0].inputText[36], "") << "25 characters are stored empty";
    h->InputCallback(a, 27, nullptr);
    EXPECT_EQ(h->command[0].inputFlag[54], 1);
    h->InputCallback(a, 3, "x");
    EXPECT_EQ(h->command[0].inputFlag[30], 1) << "a kind no keyword names lands on NoFlag";
    h->InputCallback(a + 7, 1, "x");
    EXPECT_EQ(h->command[1].inputFlag[36], 0) << "an id no slot holds changes nothing";
}

}  // namespace
