// tests/scripting/WaitsTest.cpp: the waits on time, clicks, goals and the player's actions, the input
// handlers a script leaves on the current mode, and the jumps on flags, messages, numbers and inputs.
#include <string>

#include <gtest/gtest.h>

#include "ai/framework/Goal.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/ui/GameMode.h"
#include "game/world/Pointer.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// Follows the wait under test. The global stays undefined, which reads as "", until that wait
// ends, and the long timer then keeps the script from finishing.
constexpr const char* kAfter = "\nassign: VARGLOBAL, after, 1\nwaittimer: 100000\nendscript:\n";

TEST_F(ScriptModeTest, TwoClickWaitsNeedTwoPresses) {
    ScriptFile* h = Host(std::string("script: C\nwaitclick: any\nwaitclick: any") + kAfter);
    ASSERT_EQ(h->Start("C"), 1);
    // The script has to stand at its first wait before the button goes down.
    Frame(h, 2);
    Press(h, kButtonA, kButtonA);
    Frame(h, 3);
    EXPECT_EQ(Global("after"), "") << "one press ends one wait";
    // The button has to go up before a second press can count; holding it gives no change for the
    // second wait to see.
    Press(h, 0, kButtonA);
    Press(h, kButtonA, kButtonA);
    Frame(h);
    EXPECT_EQ(Global("after"), "1");
}

TEST_F(ScriptModeTest, AnItemClickWaitNeverEndsByItself) {
    ScriptFile* h = Host(std::string("script: C\nwaitclick: item") + kAfter);
    ASSERT_EQ(h->Start("C"), 1);
    Press(h, kButtonA, kButtonA);
    // 50 frames of 20 ms are a full second, ample time for a wait that would end on a plain click
    // or by itself.
    Frame(h, 50);
    EXPECT_EQ(Global("after"), "");
    EXPECT_TRUE(h->PlayingIndex(0));
}

TEST_F(ScriptModeTest, ASelectWaitLeavesAHandlerAndEndsOnTheReportedInput) {
    ScriptFile* h = Host(std::string("script: W\nwaitselectcommand: COMMAND_DOG_SIT") + kAfter);
    ASSERT_EQ(h->Start("W"), 1);
    Frame(h, 2);
    ASSERT_EQ(Handlers(), 1);
    const GameMode::ScriptHandler& handler = mode->scriptHandlers.head->element;
    EXPECT_EQ(handler.kind, ScriptTypes::INPUT_SELECT_COMMAND);
    EXPECT_EQ(handler.target, 25);
    EXPECT_EQ(handler.host, h);
    EXPECT_EQ(handler.scriptId, 1);
    EXPECT_EQ(handler.active, 1);
    // The test plays the mode's part here, reporting with the id and the kind that the handler
    // carries. The id is the 1 that Start returned, and it tells the host which of its scripts the
    // input is for.
    h->InputCallback(1, ScriptTypes::INPUT_SELECT_COMMAND, "Sit");
    EXPECT_EQ(Handlers(), 0) << "the report clears the mode's handlers";
    // The report is taken in between frames; the script itself goes on when the host next runs.
    Frame(h);
    EXPECT_EQ(Global("after"), "1");
}

// An input line leaves one handler each, and both clear: INPUT and noinput: CLEAR take them off
// again. Camera movement is accepted without a handler. A flag that is unknown or cannot be waited
// for this way stops the script, so the assignment after it is not reached.
TEST_F(ScriptModeTest, InputFlagsNoInputAndClear) {
    const struct {
        const char* lines;
        int handlers;  // left on the mode
        unsigned bit;  // the mode's flag bit 0x01 after the lines
        bool goesOn;
    } cases[] = {
        {"input: CharSelect, Nobody", 1, 0, true},
        {"input: INPUT_TOOL_USE\ninput: Exec Command Room, Lobby", 2, 0, true},
        {"input: INPUT_CAMERA_MOVEMENT", 0, 0, true},
        {"input: Char Select, x\nclear: INPUT", 0, 0, true},
        {"input: Char Select, x\nnoinput: CLEAR", 0, 0, true},
        {"noinput:", 0, 1, true},
        {"noinput: block\nnoinput: continue", 0, 0, true},
        {"input: Handle_Build_Constructor", 0, 0, false},
        {"input: No Flag", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SubstituteInstructions::ResetGlobals();
        // The mode is shared by all rows, so the handlers and the flag bit that the last row left
        // have to be taken off by hand.
        mode->ClearScriptInputHandlers();
        mode->SetFlag(1, 0);
        ScriptFile* h = Host(std::string("script: I\n") + c.lines + kAfter);
        ASSERT_EQ(h->Start("I"), 1);
        Frame(h);
        EXPECT_EQ(Handlers(), c.handlers);
        EXPECT_EQ(mode->flags & 1, c.bit);
        EXPECT_EQ(Global("after") == "1", c.goesOn);
    }
}

// With INT, 07 equals 7, while without it the two are compared as text and differ; a word given as
// INT ends the script. A flag not set yet counts as FALSE, but an unknown flag name matches
// nothing, not even FALSE. A missing value in setflag means TRUE, and a missing platform tag lets
// the jump through.
TEST_F(ScriptModeTest, JumpsOnFlagsNumbersMessagesTimeAndPlatform) {
    const struct {
        const char* lines;
        bool jumps;
        // Marks the rows whose line stops the script, so neither assignment runs and path stays
        // undefined; rows that leave it out go on.
        bool ends = false;
    } cases[] = {
        {"setflag: Temp Bool, TRUE\ngotoif: Yes, Temp Bool", true},
        {"setflag: Temp Bool\ngotoif: Yes, Temp Bool, TRUE", true},
        {"setflag: Temp Bool, FALSE\ngotoif: Yes, Temp Bool, TRUE", false},
        {"gotoif: Yes, Temp Bool, FALSE", true},
        {"gotoif: Yes, No Flag, FALSE", false},
        {"gotoifequal: Yes, 07, 7, INT", true},
        {"gotoifequal: Yes, 07, 8, INT", false},
        {"gotoifequal: Yes, seven, 7, INT", false, true},
        {"gotoifequal: Yes, Lobby, LOBBY", true},
        {"gotoifequal: Yes, 07, 7", false},
        {"gotoifmessage: Yes, ENTERED HOTEL MANAGEMENT MODE", false},
        {"setflag: ENTERED HOTEL MANAGEMENT MODE, TRUE, MESSAGE\ngotoifmessage: Yes, entered hotel "
         "management mode",
         true},
        {"setflag: No Such Message, TRUE, MESSAGE\ngotoifmessage: Yes, No Such Message", false},
        {"gotoiftime: Yes, 0", true},
        {"clear: TIMER\ngotoiftime: Yes, 20", false},
        {"gotoifplatform: Yes, WII", true},
        {"gotoifplatform: Yes, ~DS", true},
        {"gotoifplatform: Yes, PC", false},
        {"gotoifplatform: Yes, ~WII", false},
        {"gotoifplatform: Yes", true},
        {"goto: Nowhere", false, true},
        {"gotoifgoal: Yes, Nobody", true},
        {"gotoiffunc: Yes, Cursor In Room, Lobby", false},
        {"gotoiffunc: Yes, DogInRoom, Lobby", false, true},
        {"gotoifinput: Yes, Click", false},
        {"gotoifinput: Yes, Select Command", false},
        {"gotoifinput: Yes, Sketch Showing", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SubstituteInstructions::ResetGlobals();
        // The wait before the label keeps a script that did not jump from running on into the
        // label's lines and turning its "no" into "yes".
        ScriptFile* h = Host(std::string("script: J\n") + c.lines +
                             "\nassign: VARGLOBAL, path, no\nwaittimer: 100000\n"
                             "label: Yes\nassign: VARGLOBAL, path, yes\nwaittimer: 100000\nendscript:\n");
        ASSERT_EQ(h->Start("J"), 1);
        Frame(h);
        EXPECT_EQ(Global("path"), c.ends ? "" : c.jumps ? "yes" : "no");
        EXPECT_EQ(h->PlayingIndex(0) != 0, !c.ends);
    }
}

// The jump compares its argument with the text reported, ignoring case, and not with the Nobody of
// the input line. The last row reports a character where the jump asks for a command, so it does
// not match.
TEST_F(ScriptModeTest, InputJumpsReadTheReportedTextAndUseUpSeenClicks) {
    const struct {
        const char* test;
        const char* reported;  // the name the mode reports, null for no report
        const char* path;
    } cases[] = {
        {"gotoifinput: Yes, Char Select, pebble", "Pebble", "yes"},
        {"gotoifinput: Yes, Char Select, Rufus", "Pebble", "no"},
        {"gotoifinput: Yes, Char Select, Pebble", nullptr, "no"},
        {"gotoifinput: Yes, Select Command, anything", "Sit", "no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        SubstituteInstructions::ResetGlobals();
        // The 100 ms wait leaves a gap between setting the input up and testing it, in which the
        // report can arrive.
        ScriptFile* h = Host(std::string("script: R\ninput: Char Select, Nobody\nwaittimer: 100\n") + c.test +
                             "\nassign: VARGLOBAL, path, no\nwaittimer: 100000\n"
                             "label: Yes\nassign: VARGLOBAL, path, yes\nwaittimer: 100000\nendscript:\n");
        ASSERT_EQ(h->Start("R"), 1);
        Frame(h);
        if (c.reported) {
            h->InputCallback(1, ScriptTypes::INPUT_SELECT_CHARACTER, c.reported);
        }
        // Ten frames are 200 ms, enough to get past the 100 ms wait and on to the jump.
        Frame(h, 10);
        EXPECT_EQ(Global("path"), c.path);
        EXPECT_EQ(h->command[0].inputFlag[ScriptTypes::FLAG_CHAR_SELECT], c.reported ? 1 : 0)
            << "the test leaves the flag as it is";
    }

    ScriptFile* h = Host(
        "script: C\ninput: Click\nwaittimer: 100\ngotoifinput: Yes, Click\nassign: VARGLOBAL, path, no\n"
        "waittimer: 100000\nlabel: Yes\nassign: VARGLOBAL, path, yes\nwaittimer: 100000\nendscript:\n");
    ASSERT_EQ(h->Start("C"), 1);
    Frame(h);
    // The click falls within the script's wait, so it has to be remembered until the jump looks
    // for it afterwards.
    Press(h, kButtonA, kButtonA);
    Frame(h, 10);
    EXPECT_EQ(Global("path"), "yes");
    EXPECT_EQ(h->command[0].clickSeen, 0) << "the jump uses the click up";
}

TEST_F(ScriptModeTest, AReleaseWaitsForTheButtonToGoUp) {
    ScriptFile* h = Host("script: R\ninput: Click Release\nwaittimer: 100000\nendscript:\n");
    ASSERT_EQ(h->Start("R"), 1);
    Frame(h);
    Command& c = h->command[0];
    Press(h, kButtonA, kButtonA);
    EXPECT_EQ(c.releaseSeen, 0) << "a press is no release";
    Press(h, 0, kButtonA);
    // The release is seen once the button has been down and comes up, and nothing is left armed
    // for another one.
    EXPECT_EQ(c.releaseSeen, 1);
    EXPECT_EQ(c.releaseArmed, 0);
}

TEST_F(ScriptModeTest, TheDoubleClickResetMovesTheSnapshotBack) {
    ScriptFile* h = Host("script: D\ninput: Double Click\nwaittimer: 100000\nendscript:\n");
    ASSERT_EQ(h->Start("D"), 1);
    // A known start for the clock. The first frame takes its input at 5000, runs the line and then
    // moves the timer to 5020; the second frame's input pass therefore resets at 5020, giving
    // 5018.
    gGameTimer = 5000;
    Frame(h);
    Frame(h);
    EXPECT_EQ(h->input.lastSelectTime, 5020 - 2) << "the reset of the second frame's input pass";
    Command& c = h->command[0];
    EXPECT_EQ(c.doubleClickReset, 0);
    // Set by hand to stand for a double click already recognised, so one input pass has both to
    // note it for the script and to clear it.
    h->input.clickUsed = 1;
    Frame(h);
    EXPECT_EQ(c.doubleClickSeen, 1);
    EXPECT_EQ(h->input.clickUsed, 0) << "the same pass resets the snapshot";
}

TEST_F(ScriptModeTest, TwoPressesWithinHalfASecondAreADoubleClick) {
    const struct {
        int gapFields;  // 20 ms each
        bool seen;
    } cases[] = {{5, true}, {25, true}, {26, false}, {60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gapFields);
        ScriptFile* h = Host("script: D\ninput: Double Click\nwaittimer: 100000\nendscript:\n");
        ASSERT_EQ(h->Start("D"), 1);
        // The first frame runs the input line and the second carries out the reset that the line
        // asks for, so the presses start from a settled state.
        Frame(h, 2);
        Press(h, kButtonA, kButtonA);
        Press(h, 0, kButtonA);
        // Each Press is a field of its own, so the first press and its release take two and this
        // makes up the rest: the second press comes gapFields * 20 ms after the first. 25 fields
        // are 500 ms and still count, 26 are 520 ms and do not.
        Frame(h, c.gapFields - 2);
        Press(h, kButtonA, kButtonA);
        Press(h, 0, kButtonA);
        EXPECT_EQ(h->command[0].doubleClickSeen, c.seen ? 1 : 0);
    }
}

// a goal of the script's, under way until the test takes the flag off
class ScriptGoal : public GoalAtomic<Character> {
public:
    ScriptGoal() : GoalAtomic<Character>(0, nullptr) { SetFlag(Goal::kScriptFlag, 1); }
    // Does nothing, so the goal cannot finish by itself and the test alone decides when the
    // script's flag goes.
    void Update() override {}
};

TEST_F(ScriptModeTest, GoalWaitsEndWhenTheCharacterHasNoGoalOfTheScriptsLeft) {
    // Goals need their memory before the first character is made, as a new Human has a root goal
    // at once.
    ASSERT_EQ(Goal::InitMem(), 1);
    Human* corwin = new Human("Corwin", 1, 1);
    Character::characterList[Character::characterCount++] = corwin;
    Goal* given = corwin->GetGoal()->AddSubgoal(new ScriptGoal);
    ASSERT_NE(given, nullptr);

    ScriptFile* h = Host(
        "script: G\nwaitgoal: Corwin\nassign: VARGLOBAL, after, 1\nwaitgoal: Corwin, IF CLICK, Clicked\n"
        "assign: VARGLOBAL, path, no\nwaittimer: 100000\nlabel: Clicked\nassign: VARGLOBAL, path, yes\n"
        "waittimer: 100000\nendscript:\n"
        "script: Nobody\nwaitgoal: Nobody\nassign: VARGLOBAL, nobody, 1\nwaittimer: 100000\nendscript:\n");
    ASSERT_EQ(h->Start("G"), 1);
    Frame(h, 5);
    EXPECT_EQ(Global("after"), "") << "the goal the script gave is still under way";
    // The goal itself stays in place; only its flag goes, which shows that the wait looks at the
    // flag and not at whether the character has goals.
    given->SetFlag(Goal::kScriptFlag, 0);
    Frame(h);
    EXPECT_EQ(Global("after"), "1");
    // Back on before another frame runs, or the second wait would find nothing left to wait for
    // and the script would go on to "no".
    given->SetFlag(Goal::kScriptFlag, 1);
    Frame(h, 3);
    Press(h, kButtonA, kButtonA);
    EXPECT_EQ(Global("path"), "") << "a press is no release";
    Press(h, 0, kButtonA);
    Frame(h);
    EXPECT_EQ(Global("path"), "yes") << "IF CLICK jumps on the release";

    // A second script in the same host, beside the first, which still sits in its long wait.
    ASSERT_GE(h->Start("Nobody"), 0);
    Frame(h, 2);
    EXPECT_EQ(Global("nobody"), "1") << "a character that does not exist has nothing left to finish";

    // The host goes first, while the character and the goal its script waited on still exist, and
    // the pointer is cleared so that no freed host is left in the fixture. The character then
    // leaves the list before it is deleted, and the goals' memory goes last.
    delete current;
    current = nullptr;
    Character::characterList[--Character::characterCount] = nullptr;
    delete corwin;
    Goal::DestroyMem();
}

}  // namespace
