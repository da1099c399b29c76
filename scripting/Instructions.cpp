// scripting/Instructions.cpp: the interpreter core.
#include "scripting/Instructions.h"

#include <climits>
#include <cstring>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/text/Strings.h"
#include "game/GameLoop.h"
#include "game/ui/GameMode.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/os/OS.h"
#include "scripting/ScriptFile.h"

namespace {

// Runs script instructions one at a time: DetermineCommandType turns the first word into a command
// type through this table, and DoInstruction carries it out or passes it to the method that does.
// A result of 1 lets the script go on and 0 ends it; an instruction that waits also sets *newWait
// and is run again until it is done. UpdateTimer feeds the timer that WaitTimer compares, and
// ReceivedMessage records mode changes. Initializations and StopScript set up and clear the flags,
// pictures and highlights that these methods share. Two words may have one type, as grabdog and
// waitgrabdog do.
constexpr struct {
    const char* word;
    ScriptTypes::eCommand type;
} kKeywords[] = {
    {"script", ScriptTypes::CMD_SCRIPT},
    {"endscript", ScriptTypes::CMD_ENDSCRIPT},
    {"startscript", ScriptTypes::CMD_STARTSCRIPT},
    {"comment", ScriptTypes::CMD_COMMENT},
    {"waittimer", ScriptTypes::CMD_WAITTIMER},
    {"waitgoal", ScriptTypes::CMD_WAITGOAL},
    {"waitclick", ScriptTypes::CMD_WAITCLICK},
    {"debug", ScriptTypes::CMD_DEBUG},
    {"loaddialogue", ScriptTypes::CMD_LOADDIALOGUE},
    {"dialoguebox", ScriptTypes::CMD_DIALOGUEBOX},
    {"xytext", ScriptTypes::CMD_XYTEXT},
    {"text", ScriptTypes::CMD_TEXT},
    {"setfont", ScriptTypes::CMD_SETFONT},
    {"restorefont", ScriptTypes::CMD_RESTOREFONT},
    {"placeactor", ScriptTypes::CMD_PLACEACTOR},
    {"removeactor", ScriptTypes::CMD_REMOVEACTOR},
    {"walkto", ScriptTypes::CMD_WALKTO},
    {"noinput", ScriptTypes::CMD_NOINPUT},
    {"waitselectchar", ScriptTypes::CMD_WAITSELECTCHAR},
    {"waitselectcommand", ScriptTypes::CMD_WAITSELECTCOMMAND},
    {"waitexecchar", ScriptTypes::CMD_WAITEXECCHAR},
    {"waitexecroom", ScriptTypes::CMD_WAITEXECROOM},
    {"grabdog", ScriptTypes::CMD_GRABDOG},
    {"waitgrabdog", ScriptTypes::CMD_GRABDOG},
    {"placedog", ScriptTypes::CMD_PLACEDOG},
    {"waitplacedog", ScriptTypes::CMD_PLACEDOG},
    {"setcamera", ScriptTypes::CMD_SETCAMERA},
    {"setcamerachar", ScriptTypes::CMD_SETCAMERACHAR},
    {"setcameracoord", ScriptTypes::CMD_SETCAMERACOORD},
    {"fade", ScriptTypes::CMD_FADE},
    {"waitfadeout", ScriptTypes::CMD_WAITFADEOUT},
    {"waitfadein", ScriptTypes::CMD_WAITFADEIN},
    {"walktoroom", ScriptTypes::CMD_WALKTOROOM},
    {"label", ScriptTypes::CMD_LABEL},
    {"goto", ScriptTypes::CMD_GOTO},
    {"gotoif", ScriptTypes::CMD_GOTOIF},
    {"gotoifequal", ScriptTypes::CMD_GOTOIFEQUAL},
    {"gotoifgoal", ScriptTypes::CMD_GOTOIFGOAL},
    {"gotoiftime", ScriptTypes::CMD_GOTOIFTIME},
    {"gotoifmessage", ScriptTypes::CMD_GOTOIFMESSAGE},
    {"gotoiffunc", ScriptTypes::CMD_GOTOIFFUNC},
    {"gotoifinput", ScriptTypes::CMD_GOTOIFINPUT},
    {"input", ScriptTypes::CMD_INPUT},
    {"gotoifplatform", ScriptTypes::CMD_GOTOIFPLATFORM},
    {"setflag", ScriptTypes::CMD_SETFLAG},
    {"clearwaypoints", ScriptTypes::CMD_CLEARWAYPOINTS},
    {"addwaypoint", ScriptTypes::CMD_ADDWAYPOINT},
    {"walkwaypoints", ScriptTypes::CMD_WALKWAYPOINTS},
    {"addwaypointroom", ScriptTypes::CMD_ADDWAYPOINTROOM},
    {"remove", ScriptTypes::CMD_REMOVE},
    {"clear", ScriptTypes::CMD_CLEAR},
    {"playsound", ScriptTypes::CMD_PLAYSOUND},
    {"call", ScriptTypes::CMD_CALL},
    {"goal", ScriptTypes::CMD_GOAL},
    {"setcursor", ScriptTypes::CMD_SETCURSOR},
    {"placeactorroom", ScriptTypes::CMD_PLACEACTORROOM},
    {"setcoordinatescale", ScriptTypes::CMD_SETCOORDINATESCALE},
    {"setoption", ScriptTypes::CMD_SETOPTION},
    {"define", ScriptTypes::CMD_DEFINE},
    {"assign", ScriptTypes::CMD_ASSIGN},
    {"function", ScriptTypes::CMD_FUNCTION},
    {"gamemode", ScriptTypes::CMD_GAMEMODE},
    {"screenpolyadd", ScriptTypes::CMD_SCREENPOLYADD},
    {"screenpolyremove", ScriptTypes::CMD_SCREENPOLYREMOVE},
    {"screenpolyremoveall", ScriptTypes::CMD_SCREENPOLYREMOVEALL},
    {"screenpolyshow", ScriptTypes::CMD_SCREENPOLYSHOW},
    {"screenpolyhide", ScriptTypes::CMD_SCREENPOLYHIDE},
    {"screenpolynewposition", ScriptTypes::CMD_SCREENPOLYNEWPOSITION},
    {"screenpolyincposition", ScriptTypes::CMD_SCREENPOLYINCPOSITION},
    {"screenpolylayer", ScriptTypes::CMD_SCREENPOLYLAYER},
    {"scroll", ScriptTypes::CMD_SCROLL},
};

// UpdateTimer picks a name by highlightedRoom - 1, so the order has a meaning: 1 is the first name
// and 2 the second. Another name would also need the range test there widened.
const char* const kHighlightRooms[] = {"Sleeping Room 2", "Corwin's Workshop"};

void SetRoomHighlight(const char* name, int on) {
    // a room the hotel does not define has nothing to switch
    if (HotelRoomInfo* room = FindHotelRoomInfo(name)) {
        room->SetHighlight(on);
    }
}

// the timers count up to their limit and stay there, so a long wait still ends
void Advance(int* timer) {
    *timer = *timer > INT_MAX - updateRate ? INT_MAX : *timer + updateRate;
}

}  // namespace

// childStarted and ifClick get their first values here because Initializations, which runs again
// for each script instruction, leaves them as they are.
Instructions::Instructions(Substitute* sharedVars, Substitute* sharedConsts)
    : substitutes(sharedVars, sharedConsts) {
    std::memset(inputFlag, 0, sizeof inputFlag);
    std::memset(inputText, 0, sizeof inputText);
    childStarted = 0;
    ifClick = 0;
    Initializations();
}

// A null or empty word becomes CMD_BLANK, which DoInstruction passes over, so a blank line doesn't
// end the script as an unknown word would. Keywords are compared with EqualString, not with the
// caseless comparison used for argument words.
ScriptTypes::eCommand Instructions::DetermineCommandType(const char* word) {
    if (!word || !*word) {
        return CMD_BLANK;
    }
    for (const auto& k : kKeywords) {
        if (EqualString(word, k.word)) {
            return k.type;
        }
    }
    return CMD_UNKNOWN;
}

// The 0 is what ends the script. DoInstruction comes here for a type that has no case of its own.
int Instructions::Unbuilt(const char* word) {
    OSReport("Script %d: the instruction '%s' is not available; the script ends\n", id, word);
    return 0;
}

// wait is 0 when a waiting instruction runs for the first time and not 0 when it is run again. The
// simple cases handled in the switch itself leave *newWait untouched, so its value has a meaning
// only for instructions that can wait.
int Instructions::DoInstruction(int, int wait, int* newWait, eCommand type, const char* word,
                                char args[kScriptArgs][kScriptArgSize]) {
    switch (type) {
        case CMD_BLANK:
        case CMD_COMMENT:
        case CMD_DEBUG:
        case CMD_SETFONT:
        case CMD_RESTOREFONT:
        // A label is a place for GoTo to jump to; running into it does nothing.
        case CMD_LABEL:
            return 1;
        case CMD_SCRIPT:
            Initializations();
            return 1;
        case CMD_ENDSCRIPT:
            // Speaker boxes, pictures, input flags and lit rooms are cleared before the 0 reports
            // the end.
            StopScript();
            return 0;
        case CMD_STARTSCRIPT:
            // DoStartChildScript answers the other way round, 0 for success and 1 for failure, so
            // its result is swapped here.
            return DoStartChildScript(wait, newWait, args[0], args[1], args[2]) ? 0 : 1;
        case CMD_WAITTIMER:
            return WaitTimer(wait, newWait, args[0], args[1]);
        case CMD_WAITGOAL:
        case CMD_WAITCLICK:
        case CMD_WAITSELECTCHAR:
        case CMD_WAITSELECTCOMMAND:
        case CMD_WAITEXECCHAR:
        case CMD_WAITEXECROOM:
        case CMD_GRABDOG:
        case CMD_PLACEDOG:
        case CMD_INPUT:
        case CMD_NOINPUT:
        case CMD_SETFLAG:
        case CMD_GOTOIF:
        case CMD_GOTOIFEQUAL:
        case CMD_GOTOIFGOAL:
        case CMD_GOTOIFTIME:
        case CMD_GOTOIFMESSAGE:
        case CMD_GOTOIFFUNC:
        case CMD_GOTOIFINPUT:
        case CMD_GOTOIFPLATFORM:
            return Waits(type, wait, newWait, args);
        case CMD_GOTO:
            return GoTo(args[0]);
        case CMD_REMOVE:
            return Remove(args[0], args[1]);
        case CMD_CLEAR:
            return Clear(args[0]);
        case CMD_PLACEACTOR:
        case CMD_PLACEACTORROOM:
        case CMD_REMOVEACTOR:
        case CMD_WALKTO:
        case CMD_WALKTOROOM:
        case CMD_CLEARWAYPOINTS:
        case CMD_ADDWAYPOINT:
        case CMD_ADDWAYPOINTROOM:
        case CMD_WALKWAYPOINTS:
        case CMD_SETCAMERA:
        case CMD_SETCAMERACHAR:
        case CMD_SETCAMERACOORD:
        case CMD_FADE:
        case CMD_WAITFADEOUT:
        case CMD_WAITFADEIN:
            return Staging(type, wait, newWait, args);
        case CMD_LOADDIALOGUE:
        case CMD_DIALOGUEBOX:
        case CMD_XYTEXT:
        case CMD_TEXT:
            return DialogueInstruction(type, args);
        case CMD_SCREENPOLYADD:
        case CMD_SCREENPOLYREMOVE:
        case CMD_SCREENPOLYREMOVEALL:
        case CMD_SCREENPOLYSHOW:
        case CMD_SCREENPOLYHIDE:
        case CMD_SCREENPOLYNEWPOSITION:
        case CMD_SCREENPOLYINCPOSITION:
        case CMD_SCREENPOLYLAYER:
            return Pictures(type, args);
        case CMD_SETOPTION:
            return SetOption(args[0], args[1]);
        case CMD_PLAYSOUND:
            return PlaySound(args);
        case CMD_FUNCTION:
            return FunctionCall(args[0], args[1], args[2], args[3], args[4]);
        case CMD_CALL:
            return GameCall(args);
        case CMD_GAMEMODE:
            return GameModeCall(args[0], args[1], args[2], args[3]);
        case CMD_GOAL:
            return GoalCall(args[0], args[1]);
        case CMD_SETCURSOR:
            return SetCursor(args[0]);
        case CMD_SCROLL:
            return Scroll(args[0], args[1], args[2]);
        case CMD_SETCOORDINATESCALE:
            Host()->SetCoordinateScale(ToFloat(args[0]));
            return 1;
        case CMD_DEFINE:
            return substitutes.DoDefine(args[0], args[1], args[2]);
        case CMD_ASSIGN:
            return substitutes.DoAssign(args[0], args[1], args[2]);
        case CMD_UNKNOWN:
            OSReport("Script %d: '%s' is no instruction; the script ends\n", id, word);
            return 0;
        // DetermineCommandType doesn't return this type. It ends the script without a message.
        case CMD_NONE:
            return 0;
        default:
            // every other keyword enters or leaves a play mode
            return Unbuilt(word);
    }
}

// The first pass restarts timer2 and asks to be run again, so even a wait of 0 lasts until the
// next pass. Later passes compare timer2, which UpdateTimer raises by updateRate: if that were 33,
// a wait of 1000 would end after 31 updates, at 1023.
int Instructions::WaitTimer(int wait, int* newWait, const char* ms, const char* mode) {
    if (wait == 0) {
        timer2 = 0;
        // The script's click option decides whether a click may cut the wait short, unless OR
        // CLICK or NO CLICK in the instruction itself overrides it.
        skipArmed = clickWaitTimer != 0;
        // A skip left over from an earlier wait would otherwise end this one on its second pass.
        skipped = 0;
        if (CaselessEqualString(mode, "OR CLICK") || CaselessEqualString(mode, "ORCLICK")) {
            skipArmed = 1;
        } else if (CaselessEqualString(mode, "NO CLICK") || CaselessEqualString(mode, "NOCLICK")) {
            skipArmed = 0;
        }
        *newWait = 1;
        return 1;
    }
    // Waiting and finished both return 1; the difference lies in *newWait alone.
    if (timer2 >= ToInt(ms) || skipped) {
        skipped = 0;
        *newWait = 0;
        return 1;
    }
    *newWait = 1;
    return 1;
}

int Instructions::GoTo(const char* label) {
    // A missing label ends the script, since going on would run the lines that the jump was meant
    // to pass over.
    if (!Host()->GoToLabel(id, label)) {
        OSReport("Script %d: no label '%s'; the script ends\n", id, label);
        return 0;
    }
    return 1;
}

// INPUT and TIMER are the words with an effect; any other is passed over and the script goes on.
int Instructions::Clear(const char* what) {
    if (CaselessEqualString(what, "INPUT")) {
        // Handlers can be dropped only where there is a target mode, but the click flags below are
        // reset in either case. inputFlag, inputText and scriptFlag keep their values, as those
        // belong to ClearInputFlags.
        if (GameMode* mode = ScriptTargetMode()) {
            mode->ClearScriptInputHandlers();
        }
        clickArmed = clickSeen = skipArmed = skipped = 0;
        doubleClickArmed = doubleClickSeen = releaseArmed = releaseSeen = 0;
        roomClickArmed = roomClickSeen = 0;
        doubleClickReset = 1;
    } else if (CaselessEqualString(what, "TIMER")) {
        // timer2 is left running, because WaitTimer restarts it for itself.
        timer1 = 0;
    }
    return 1;
}

// CHARICONS is caught first, and name is then ignored. Any other word goes to the substitutes
// together with the name.
int Instructions::Remove(const char* what, const char* name) {
    if (CaselessEqualString(what, "CHARICONS")) {
        // the command icons are the hotel's; elsewhere there are none to close
        if (gHotelManagementMode && ScriptTargetMode() == gHotelManagementMode) {
            gHotelManagementMode->RemoveCharacterCommandIcons();
        }
        return 1;
    }
    // a failing removal does not end the script
    substitutes.DoRemoveSub(what, name);
    return 1;
}

// This clears more than input: scriptFlag goes too, and with it FLAG_SKETCH_SHOWING and
// FLAG_HANDLE_BUILD_CONSTRUCTOR. The armed and seen click flags stay; Clear and Initializations
// reset those.
void Instructions::ClearInputFlags() {
    std::memset(inputFlag, 0, sizeof inputFlag);
    std::memset(inputText, 0, sizeof inputText);
    std::memset(scriptFlag, 0, sizeof scriptFlag);
}

// Gives the object the state a script starts from, for the constructor and for the script
// instruction. It closes no speaker box and leaves the substitutes alone.
void Instructions::Initializations() {
    timer1 = 0;
    timer2 = 0;
    clickArmed = clickSeen = skipArmed = skipped = 0;
    doubleClickArmed = doubleClickSeen = releaseArmed = releaseSeen = 0;
    roomClickArmed = roomClickSeen = 0;
    clickWaitTimer = 0;
    doubleClickReset = 1;
    clickRoomName[0] = 0;
    // This pause holds until Scroll stores the number given with BEGIN.
    scrollPause = 1000;
    creditsScroll = 0;
    // The flags are cleared without touching the rooms themselves. Lit rooms have to be switched
    // off before this runs, because StopScript goes by roomsHighlighted and would find nothing to
    // do afterwards.
    roomsHighlighted = roomHighlightPending = charactersHighlighted = highlightedRoom = 0;
    std::memset(messageFlag, 0, sizeof messageFlag);
    screenPolys.Clear();
    ClearInputFlags();
}

// Both rooms are switched off, whichever is lit. highlightedRoom keeps its value, which
// UpdateTimer needs to light the right one again after a pause.
void Instructions::SwitchRoomHighlightsOff() {
    for (const char* name : kHighlightRooms) {
        SetRoomHighlight(name, 0);
    }
}

// Takes away what the script has put on screen and its flags. The timers, messageFlag and the
// click flags keep their values until Initializations next runs.
void Instructions::StopScript() {
    CleanUpDialogue();
    screenPolys.Clear();
    ClearInputFlags();
    // The test keeps a script that lit no room from putting out a highlight it didn't make.
    if (roomsHighlighted) {
        roomHighlightPending = 0;
        SwitchRoomHighlightsOff();
        roomsHighlighted = 0;
    }
    // only the character instructions switch character highlights on, and they take them off again
    charactersHighlighted = 0;
}

// Puts the lit room out and sets roomHighlightPending, so that UpdateTimer lights it again. A
// second call finds roomsHighlighted at 0 and changes nothing, so the pending mark survives
// repeated calls.
void Instructions::Pauseing() {
    if (roomsHighlighted) {
        roomHighlightPending = 1;
        SwitchRoomHighlightsOff();
        roomsHighlighted = 0;
    }
}

// Both timers advance on each call, whether or not gGamePaused is set; just the return of the
// highlight waits for the pause to end.
void Instructions::UpdateTimer() {
    Advance(&timer1);
    Advance(&timer2);
    if (roomHighlightPending && !gGamePaused) {
        // The test keeps the index inside the two names: 1 gives entry 0 and 2 gives entry 1. With
        // any other value nothing is lit, and the pending mark is dropped all the same.
        if (highlightedRoom == 1 || highlightedRoom == 2) {
            SetRoomHighlight(kHighlightRooms[highlightedRoom - 1], 1);
            roomsHighlighted = 1;
        }
        roomHighlightPending = 0;
    }
}

// Entering a mode is remembered in messageFlag, so the news isn't lost if the script is busy with
// something else at that moment. Initializations clears the array, and a message without a case
// here has no effect.
void Instructions::ReceivedMessage(MessageToScript m) {
    switch (m) {
        case MESSAGE_ENTERED_GADGET_SEARCHING_MODE:
        case MESSAGE_ENTERED_HOTEL_MANAGEMENT_MODE:
            messageFlag[m] = 1;
            break;
        case MESSAGE_ENTERED_GADGET_BUILDING_MODE:
            // When the script has raised this flag, the target mode gets its flag 1 set before the
            // message is recorded. Without a target mode the message is recorded all the same.
            if (scriptFlag[FLAG_HANDLE_BUILD_CONSTRUCTOR]) {
                if (GameMode* mode = ScriptTargetMode()) {
                    mode->SetFlag(1, 1);
                }
            }
            messageFlag[m] = 1;
            break;
        case MESSAGE_CHANGED_CHAR_HUD:
            // This message closes the speaker boxes and leaves no mark in messageFlag.
            CleanUpDialogue();
            break;
        default:
            break;
    }
}

// Takes two passes: the first starts nothing and sets *newWait to 1, the second makes the attempt
// and sets it to 0. The result is 0 for success and 1 for failure, the reverse of
// StartChildScript.
int Instructions::DoStartChildScript(int wait, int* newWait, const char* name, const char* mode,
                                     const char* number) {
    if (wait == 0) {
        childStarted = 0;
        *newWait = 1;
        return 0;
    }
    // This is set before the attempt, so it is 1 even when the start fails.
    childStarted = 1;
    *newWait = 0;
    return StartChildScript(name, mode, number) ? 0 : 1;
}

// With CHILD the number must be 1 to 4; with any other mode it is ignored and 0 is passed on.
// CHILD with 5 gives 0 here, which DoStartChildScript turns into 1 and DoInstruction back into 0,
// ending the calling script.
int Instructions::StartChildScript(const char* name, const char* mode, const char* number) {
    int child = 0;
    int n = 0;
    if (CaselessEqualString(mode, "CHILD")) {
        child = 1;
        n = ToInt(number);
        if (n < 1 || n > 4) {
            return 0;
        }
    }
    // StartSubScript is thus not called with a null or empty name; the refusal counts as a failed
    // start.
    if (!name || !*name) {
        return 0;
    }
    return StartSubScript(name, child, n);
}
