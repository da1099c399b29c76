// tests/scripting/InstructionsTest.cpp: every keyword reaches its handler; the slot's reset and stop,
// the timers, the skip of a timer wait, child scripts and the variable instructions.
#include <string>

#include <gtest/gtest.h>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "game/GameLoop.h"
#include "game/ui/Fade.h"
#include "game/world/Pointer.h"
#include "platform/host/Report.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// Plays small scripts frame by frame and reads what they did from global variables and the slot's
// fields. A line can let the script go on in the same frame, make it wait or end it, and Outcome
// names these results for the table of keyword lines. Within a frame the input step comes first,
// then the run of the slots in order, then the timers. A wait therefore sees the time of the
// frames before it, and the frame counts in the timer tests rest on this.
enum Outcome { kGoesOn, kWaits, kEnds, kUnbuilt };

// Target stands directly before the assignment, so a jump row reaches it whether its condition
// holds or not: kGoesOn says that the handler accepted the line, not that it jumped.
TEST_F(ScriptTest, EveryKeywordDispatchesToItsHandler) {
    const struct {
        const char* line;
        Outcome outcome;
    } cases[] = {
        {"script: Other", kGoesOn},
        {"endscript:", kEnds},
        {"startscript: Child", kWaits},
        {"comment: anything", kGoesOn},
        {"waittimer: 1000", kWaits},
        {"waitgoal: Corwin", kWaits},
        {"waitclick: any", kWaits},
        {"debug: anything", kGoesOn},
        {"loaddialogue: 12, 0", kEnds},
        {"dialoguebox: display, 0, 0, 0, Tamsin, 0", kGoesOn},
        {"dialoguebox: READY, 0, 0, 0, Tamsin, 0", kEnds},
        {"xytext: 1, 2, 0", kGoesOn},
        {"text: 1, 0, 0, 0, Tamsin, WII, 0", kGoesOn},
        {"setfont: 46", kGoesOn},
        {"restorefont:", kGoesOn},
        {"placeactor: Pebble, 0, 0, 0", kGoesOn},
        {"removeactor: Pebble", kGoesOn},
        {"walkto: Pebble, 0, 0, 0", kGoesOn},
        {"noinput: block", kGoesOn},
        {"waitselectchar: Tamsin", kWaits},
        {"waitselectcommand: Feed", kWaits},
        {"waitexecchar: Pebble", kWaits},
        {"waitexecroom: Lobby", kWaits},
        {"grabdog: Pebble", kWaits},
        {"waitgrabdog: Pebble", kWaits},
        {"placedog: Lobby", kWaits},
        {"waitplacedog: Lobby", kWaits},
        {"setcamera: 0, 0, 0", kEnds},  // no area resource holds camera positions
        {"setcamera: 4, 0, 0", kEnds},
        {"setcamerachar: 0, 0, 0, Tamsin", kGoesOn},
        {"setcameracoord: 0, 1, 0, 0, 0, 0, 0, 0, 1, 400", kGoesOn},
        {"setcameracoord: -1, 1, 0, 0, 0, 0, 0, 0, 1, 400", kEnds},
        {"fade:", kGoesOn},
        {"waitfadeout:", kGoesOn},
        {"waitfadein:", kGoesOn},
        {"walktoroom: Corwin, Lobby, 0, 0", kGoesOn},
        {"label: Anywhere", kGoesOn},
        {"goto: Target", kGoesOn},
        {"gotoif: Target, Temp Bool, TRUE", kGoesOn},
        {"gotoifequal: Target, 1, 1, INT", kGoesOn},
        {"gotoifequal: Target, one, 1, INT", kEnds},
        {"gotoifgoal: Target, Corwin", kGoesOn},
        {"gotoiftime: Target, 0", kGoesOn},
        {"gotoifmessage: Target, Changed Char Hud", kGoesOn},
        {"gotoiffunc: Target, CursorInRoom, Lobby", kGoesOn},
        {"gotoiffunc: Target, CursorOnDog, Pebble", kEnds},
        {"gotoifinput: Target, Click, x", kGoesOn},
        {"gotoifinput: Target, Temp Bool, x", kEnds},
        {"input: CharSelect, Tamsin", kGoesOn},
        {"input: Temp Bool", kEnds},
        {"input: Sketch Showing", kEnds},
        {"gotoifplatform: Target, WII", kGoesOn},
        {"setflag: Temp Bool, TRUE", kGoesOn},
        {"clearwaypoints: Tamsin", kGoesOn},
        {"addwaypoint: Tamsin, 0, 0, 0", kGoesOn},
        {"walkwaypoints: Tamsin, 1, -1", kGoesOn},
        {"addwaypointroom: Tamsin, Lobby, 0, 0", kGoesOn},
        {"remove: VAR, x", kGoesOn},
        {"remove: CHARICONS", kGoesOn},
        {"remove: NOSCOPE, x", kGoesOn},
        {"clear: INPUT", kGoesOn},
        {"clear: TIMER", kGoesOn},
        {"clear: anything", kGoesOn},
        {"playsound: 456, 1", kGoesOn},
        {"call: FadeMusic", kGoesOn},
        {"call: Show Sketch, 1", kGoesOn},
        {"call: FlashUI, HOTCOLDFLASH, 1000", kGoesOn},
        {"call: Gadget, ALLOWEXIT, TRUE, GADGET SEARCHING MODE", kGoesOn},
        {"call: Deselect Char", kGoesOn},
        {"call: DeselectChar", kGoesOn},
        {"call: Nothing", kEnds},
        {"goal: SET COMPLETE, 1", kGoesOn},
        {"setcursor: CURSOR_HAND", kGoesOn},
        {"setcursor: CURSOR_PAW", kEnds},
        {"placeactorroom: Tamsin, Lobby, 0, 0", kGoesOn},
        {"setcoordinatescale: 2.0", kGoesOn},
        {"setoption: CLICK WAIT TIMER, TRUE", kGoesOn},
        {"setoption: VOLUME, 3", kEnds},
        {"define: VAR, x, 1", kGoesOn},
        {"define: RSID, x, 1", kEnds},
        {"assign: VAR, x, 1", kGoesOn},
        {"assign: CONST, x, 1", kEnds},
        {"function: ADD, VAR, x, 1, 2", kGoesOn},
        {"function: ADD, CONST, x, 1, 2", kEnds},
        {"function: SUB, VAR, x, 1, 2", kEnds},
        {"gamemode: EXIT", kGoesOn},
        {"gamemode: LEAVE", kEnds},
        {"screenpolyadd: 900, 0, 0, 10, 10, 0, 0, -1, -1, 0", kEnds},
        {"screenpolyremove: 0", kGoesOn},
        {"screenpolyremoveall:", kGoesOn},
        {"screenpolyshow: 0", kGoesOn},
        {"screenpolyhide: 0", kGoesOn},
        {"screenpolynewposition: 0, 1, 2", kGoesOn},
        {"screenpolyincposition: 0, 1, 2", kGoesOn},
        {"screenpolylayer: 0, DL_BG", kGoesOn},
        {"scroll: BEGIN, CREDITS, 1000", kGoesOn},
        {"nosuchword: 1", kEnds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Forgets after, which would still be 1 from an earlier row.
        SubstituteInstructions::ResetGlobals();
        ResetTransition();  // "fade" leaves one running
        RestartReport();
        // The long timer keeps the slot playing once the line is accepted, so a slot found empty
        // was ended by the line itself. Child is there for the startscript row.
        ScriptFile* h = Host(std::string("script: K\n") + c.line +
                             "\nlabel: Target\nassign: VARGLOBAL, after, 1\nwaittimer: 100000\nendscript:\n"
                             "script: Child\nwaittimer: 100000\nendscript:\n");
        ASSERT_EQ(h->Start("K"), 1);
        Frame(h);
        const bool wentOn = Global("after") == "1";
        const bool unbuilt = Reported().find("is not available; the script ends") != std::string::npos;
        EXPECT_EQ(wentOn, c.outcome == kGoesOn) << "the next line ran in the same frame";
        // Two facts tell the outcomes apart: assigned and playing is kGoesOn, not assigned but
        // playing is kWaits, neither is kEnds.
        EXPECT_EQ(h->PlayingIndex(0), c.outcome == kGoesOn || c.outcome == kWaits);
        // No row names kUnbuilt, so this asks of each row that the report is absent. Without it, a
        // handler that is not available would look just like kEnds.
        EXPECT_EQ(unbuilt, c.outcome == kUnbuilt) << Reported();
    }
}

TEST_F(ScriptTest, StartScriptWaitsAFrameAndFailsAsThePartSays) {
    const char* const text =
        "script: Parent\nassign: VARGLOBAL, parent, 1\nstartscript: Child, CHILD, 4\nassign: VARGLOBAL, "
        "parent, 2\n"
        "waittimer: 100000\nendscript:\n"
        "script: Child\nassign: VARGLOBAL, child, 1\nwaittimer: 100000\nendscript:\n"
        "script: BadNumber\nstartscript: Child, CHILD, 5\nassign: VARGLOBAL, bad, 1\nendscript:\n"
        "script: Missing\nstartscript: Nobody\nassign: VARGLOBAL, bad, 1\nendscript:\n"
        "script: Empty\nstartscript: , child, 1\nassign: VARGLOBAL, bad, 1\nendscript:\n";
    ScriptFile* h = Host(text);
    ASSERT_EQ(h->Start("Parent"), 1);
    // In this run startscript just asks for a wait; the start follows in the next. The child gets
    // slot 1, behind its parent's, and so still has its turn in that second frame.
    Frame(h);
    EXPECT_EQ(Global("parent"), "1") << "the start waits one frame";
    EXPECT_EQ(h->command[0].childStarted, 0);
    Frame(h);
    EXPECT_EQ(Global("parent"), "2");
    EXPECT_EQ(Global("child"), "1") << "the child runs in a later slot in the same frame";
    EXPECT_EQ(h->command[0].childStarted, 1);
    // Ids count up from 1 on a host, so the parent has 1 and the child 2.
    EXPECT_EQ(h->id[1], 2);
    // Number 4 was accepted above and 5 is not; a name no script has and an empty name fail as
    // well.
    for (const char* failing : {"BadNumber", "Missing", "Empty"}) {
        SCOPED_TRACE(failing);
        const int id = h->Start(failing);
        ASSERT_GE(id, 0);
        // Looked up before the frames, because the slot loses the id when the script ends.
        const int slot = h->SlotOf(id);
        // One frame for the wait and one for the start that fails.
        Frame(h, 2);
        EXPECT_EQ(h->id[slot], -1) << "a failed start ends the calling script";
        EXPECT_EQ(Global("bad"), "");
    }
    // the handler answers 1 for a failure and 0 for a start or the first frame's wait
    Command& c = h->command[4];
    int newWait = 0;
    // The first argument tells the handler whether it has waited yet: 0 makes it ask for the wait
    // through newWait, 1 makes it try the start. The number 0 is refused just as 5 was.
    EXPECT_EQ(c.DoStartChildScript(0, &newWait, "Child", "", ""), 0);
    EXPECT_EQ(newWait, 1);
    EXPECT_EQ(c.DoStartChildScript(1, &newWait, "Child", "CHILD", "0"), 1);
    EXPECT_EQ(newWait, 0);
}

TEST_F(ScriptTest, TimerWaitsOverThirtySecondsEnd) {
    ScriptFile* h = Host("script: T\nwaittimer: 40000\nassign: VARGLOBAL, done, 1\nendscript:\n");
    ASSERT_EQ(h->Start("T"), 1);
    // Each frame now adds 100 ms after its run: the run of frame 400 sees 39900, that of frame 401
    // sees 40000 and passes the wait.
    updateRate = 100;
    Frame(h, 400);
    EXPECT_EQ(Global("done"), "") << "not before 40 s";
    Frame(h, 1);
    EXPECT_EQ(Global("done"), "1");
    EXPECT_GT(h->command[0].timer1, 30000) << "the free-running timer does not restart at 30 s";
}

TEST_F(ScriptTest, BSkipsATimerWaitAsItsModeSays) {
    const char* const text =
        "script: S\nwaittimer: 2000, OR CLICK\nassign: VARGLOBAL, a, 1\nwaittimer: 2000, NOCLICK\n"
        "assign: VARGLOBAL, b, 1\nendscript:\n";
    ScriptFile* h = Host(text);
    ASSERT_EQ(h->Start("S"), 1);
    SetActiveController(0);
    // At 20 ms a frame, three frames are far short of the 2000, so a can only come from the
    // button.
    Frame(h, 3);
    controllers[0].held = kButtonB;
    controllers[0].changed = kButtonB;
    Frame(h);
    controllers[0].changed = 0;
    EXPECT_EQ(Global("a"), "1") << "the input step sees the press before the run of the same frame";
    // Marks a second press, with the button still held, so that the second wait has one to ignore.
    controllers[0].changed = kButtonB;
    Frame(h, 2);
    EXPECT_EQ(Global("b"), "") << "NO CLICK ignores B";
    controllers[0].held = controllers[0].changed = 0;
    // 100 frames of 20 ms make up the 2000, so this wait ends by time alone.
    Frame(h, 100);
    EXPECT_EQ(Global("b"), "1");
}

TEST_F(ScriptTest, TheScriptLineResetsTheSlotAndClearTimerRestartsIt) {
    ScriptFile* h = Host(
        "script: R\nwaittimer: 100\nclear: TIMER\nwaittimer: 100000\nendscript:\n"
        "script: Fresh\nwaittimer: 100000\nendscript:\n");
    ASSERT_EQ(h->Start("R"), 1);
    // The first run sees 0 ms and the sixth 100, which passes the wait and clears the timer; the
    // timers' step after that run then adds 20.
    Frame(h, 6);
    EXPECT_EQ(h->command[0].timer1, 20) << "clear TIMER set it to 0 in the frame before the timers ran";
    Command& c = h->command[0];
    // Marks set by hand to see which clean-up takes which. Stop clears the input and script flags
    // and the highlight; the message flags stay until the next script line runs.
    c.inputFlag[36] = 1;
    c.scriptFlag[35] = 1;
    c.messageFlag[3] = 1;
    c.scrollPause = 5;
    c.roomsHighlighted = 1;
    h->Stop();
    EXPECT_EQ(c.inputFlag[36], 0);
    EXPECT_EQ(c.scriptFlag[35], 0);
    EXPECT_EQ(c.roomsHighlighted, 0) << "the stop clean-up finds no rooms and still clears its highlight";
    EXPECT_EQ(c.messageFlag[3], 1) << "stopping keeps the message flags";
    // The stopped script's id is not given out again, but its slot is: c still refers to the
    // command that now plays Fresh.
    ASSERT_EQ(h->Start("Fresh"), 2);
    // Runs the script line, which puts the fields that Stop left alone back to their starting
    // values.
    Frame(h);
    EXPECT_EQ(c.messageFlag[3], 0);
    EXPECT_EQ(c.scrollPause, 1000);
    EXPECT_EQ(c.doubleClickReset, 1);
}

TEST_F(ScriptTest, PausingTakesTheRoomHighlightAwayAndBringsItBack) {
    ScriptFile* h = Host("script: H\nwaittimer: 100000\nendscript:\n");
    ASSERT_EQ(h->Start("H"), 1);
    Frame(h);
    Command& c = h->command[0];
    // Set by hand, as if a script had highlighted a room.
    c.roomsHighlighted = 1;
    c.highlightedRoom = 1;
    gGamePaused = 1;
    Frame(h);
    EXPECT_EQ(c.roomsHighlighted, 0);
    // The pending mark remembers during the pause that the highlight was on. Without it the first
    // unpaused frame could not tell a slot that had one from a slot that did not.
    EXPECT_EQ(c.roomHighlightPending, 1);
    gGamePaused = 0;
    Frame(h);
    EXPECT_EQ(c.roomHighlightPending, 0);
    EXPECT_EQ(c.roomsHighlighted, 1) << "the first unpaused frame switches it on again";
}

TEST_F(ScriptTest, VariableInstructionsInTheirScopes) {
    // The second define of Who is accepted without changing it, so the script goes on. Seen and
    // Copy then carry the value from the shared constants through the shared variables to the
    // globals, where the test can read it.
    const char* const text =
        "script: V\n"
        "define: VAR, Delay, 40\n"
        "define: CONSTSHARED, Who, Tamsin\n"
        "define: CONSTSHARED, Who, Corwin\n"
        "assign: VARSHARED, Seen, Who[CONSTSHARED]\n"
        "assign: VARGLOBAL, Copy, Seen[VARSHARED]\n"
        "setcoordinatescale: 2.5\n"
        "waittimer: Delay[VAR]\n"
        "remove: VAR, ALL\n"
        "assign: VARGLOBAL, After, Delay[VAR]\n"
        "endscript:\n"
        "script: W\nassign: VARGLOBAL, Other, Seen[VARSHARED]\nendscript:\n";
    ScriptFile* h = Host(text);
    ASSERT_EQ(h->Start("V"), 1);
    // Runs up to the timer wait, whose 40 ms come from Delay.
    Frame(h);
    EXPECT_EQ(Global("copy"), "Tamsin") << "a constant keeps its first value";
    // The scale is kept on the host, not in the slot that set it.
    EXPECT_FLOAT_EQ(h->coordinateScale, 2.5f);
    // At 20 ms a frame the third run sees 40 and passes the wait. Delay[VAR], which gave 40
    // before, now names nothing, and an unknown name stays as its own text.
    Frame(h, 2);
    EXPECT_EQ(Global("after"), "Delay") << "remove ALL emptied the slot's variables";
    ASSERT_EQ(h->Start("W"), 2);
    Frame(h);
    EXPECT_EQ(Global("other"), "Tamsin") << "the host's shared variables outlive the script";
    ScriptFile second;
    // Reads through the stores of a second host without playing a script. The globals are static,
    // so the probe finds them although it is given just that host's shared stores.
    SubstituteInstructions probe(&second.sharedVars, &second.sharedConsts);
    char out[kSubstituteText] = "";
    EXPECT_EQ(probe.DoSubstitute(SubstituteInstructions::SUB_VARGLOBAL, "copy", out), 1)
        << "another host sees the globals";
    EXPECT_EQ(probe.DoSubstitute(SubstituteInstructions::SUB_VARSHARED, "seen", out), 0)
        << "but not this host's shared variables";
}

TEST_F(ScriptTest, ElevenDefinesEndTheScriptUntilOneIsRemoved) {
    std::string text = "script: D\n";
    // v0 to v9 take up the ten places for the slot's variables.
    for (int i = 0; i < 10; ++i) {
        text += "define: VAR, v" + std::to_string(i) + ", " + std::to_string(i) + "\n";
    }
    // Removing v0 makes room for v10, so ok becomes 1 with ten names in use again. v11 would be
    // the eleventh: its define fails and ends the script before ok can become 2.
    text +=
        "remove: VAR, v0\ndefine: VAR, v10, x\nassign: VARGLOBAL, ok, 1\ndefine: VAR, v11, x\n"
        "assign: VARGLOBAL, ok, 2\nendscript:\n";
    ScriptFile* h = Host(text);
    ASSERT_EQ(h->Start("D"), 1);
    Frame(h);
    EXPECT_EQ(Global("ok"), "1");
    EXPECT_EQ(h->Playing(), 0);
}

}  // namespace
