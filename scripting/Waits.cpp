// scripting/Waits.cpp: the instructions that make a script wait and branch: on time, on a character
// finishing the goal the script gave it, on the remote's buttons, on the player's actions in the play
// modes, on the script's own flags and on the game's messages.
#include <cstdint>
#include <cstring>

#include "ai/framework/Goal.h"
#include "engine/input/Input.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/GameLoop.h"
#include "game/characters/Character.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/GameMode.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/os/OS.h"
#include "scripting/Instructions.h"
#include "scripting/ScriptFile.h"

namespace {

// Runs the script's waits, conditional jumps and input requests, which Waits sorts by instruction.
// A wait's first pass (wait 0) arms a button latch or registers a handler with the play mode;
// later passes read the result and set *newWait to 0 when it has come. Input fills the button
// latches from the remote, while the mode's input is read from inputFlag and inputText. A result
// of 0 ends the script, 1 lets it go on. An input must be armed before it happens, because arming
// clears what was noted earlier.
constexpr struct {
    const char* word;
    int command;
} kHotelCommands[] = {
    {"COMMAND_NONE", 0},       {"COMMAND_HUMAN_GO", 3},    {"COMMAND_HUMAN_INTERACT", 5},
    {"COMMAND_HUMAN_PLAY", 7}, {"COMMAND_HUMAN_TREAT", 8}, {"COMMAND_DOG_FETCH", 19},
    {"COMMAND_DOG_GO", 21},    {"COMMAND_DOG_GUARD", 22},  {"COMMAND_DOG_SIT", 25},
    {"COMMAND_DOG_SMELL", 26},
};

// Indexed by MessageToScript, so the order must follow that enum. Entry 0 is null, which is why
// MessageNamed starts at 1.
const char* const kMessageNames[ScriptTypes::kMessageCount] = {
    nullptr,
    "ENTERED GADGET SEARCHING MODE",
    "ENTERED GADGET BUILDING MODE",
    "ENTERED HOTEL MANAGEMENT MODE",
    "Changed Char Hud",
};

// the message a script names, MESSAGE_NONE for a name that is none
int MessageNamed(const char* name) {
    for (int m = 1; m < ScriptTypes::kMessageCount; ++m) {
        if (name && CaselessEqualString(name, kMessageNames[m])) {
            return m;
        }
    }
    return ScriptTypes::MESSAGE_NONE;
}

// "setflag" and "gotoif" read a value as true unless it is "FALSE"
int ReadTruth(const char* value) {
    // A null or empty value is true, so a line that leaves the value out sets the flag or tests
    // for it being set.
    return !(value && CaselessEqualString(value, "FALSE"));
}

// A handler's target is one integer that holds either an address or a command number; the kind
// tells which.
intptr_t Target(const void* p) {
    return reinterpret_cast<intptr_t>(p);
}

intptr_t ObjectTarget(const char* name) {
    return name && *name ? Target(FindObjectInfo(name)) : 0;
}

// the goal the script gave the character is over once its current subgoal no longer carries the
// script's flag; a character that does not exist has none left to finish
int ScriptGoalOver(const char* who) {
    Character* c = Character::Find(who, 1);
    if (!c) {
        OSReport("Script: no character '%s' to wait for; its goal counts as over\n", who ? who : "");
    }
    // No character, no root goal and no current subgoal all end in a null current, which counts as
    // over.
    Goal* root = c ? c->GetGoal() : nullptr;
    Goal* current = root ? root->GetCurrentSubgoal() : nullptr;
    // A subgoal without the flag did not come from the script, so the wait does not hold on for
    // it. FollowPath in the staging code sets the flag on the walks it starts.
    return !current || !current->GetFlag(Goal::kScriptFlag);
}

// the hotel's room under the pointer now, null outside the hotel; the hotel's own note of it is a
// frame old when the scripts read their input, and holds the room being entered during an entry
HotelRoomInfo* RoomUnderPointer() {
    return gHotelManagementMode ? gHotelManagementMode->GetRoomSelectHit() : nullptr;
}

}  // namespace

// A null or unknown word gives 0, the same number as "COMMAND_NONE".
int Instructions::HotelCommandEnum(const char* word) {
    for (const auto& c : kHotelCommands) {
        if (word && CaselessEqualString(word, c.word)) {
            return c.command;
        }
    }
    return 0;
}

// Shared by the waiting instructions and by 'input'. It returns 1 even when no handler could be
// set, so the script is not ended by it.
int Instructions::RegisterHandler(int kind, intptr_t target) {
    const eFlag flag = MapIntToFlag(kind);
    if (flag != FLAG_NO_FLAG) {
        // Cleared before the handler is set, so a report left from an earlier request cannot
        // satisfy this one.
        inputFlag[flag] = 0;
    }
    GameMode* mode = ScriptTargetMode();
    if (!mode) {
        OSReport("Script %d: no mode takes the input it waits for\n", id);
        return 1;
    }
    // Fields not assigned below stay zero.
    GameMode::ScriptHandler h{};
    h.kind = kind;
    h.active = 1;
    // Host and script id together tell the mode which script asked.
    h.host = Host();
    h.scriptId = id;
    h.target = target;
    if (!mode->SetScriptInputHandler(h)) {
        OSReport("Script %d: the mode's input handlers are used up\n", id);
    }
    return 1;
}

// Waits for the script's goal to end; with "IFCLICK", releasing A or pressing B leaves the wait
// early and jumps to the label.
int Instructions::WaitGoal(int wait, int* newWait, const char* who, const char* mode, const char* label) {
    // The first pass clears what an earlier wait left and does not look at the goal, so even a
    // goal already over holds the script for one pass.
    if (wait == 0) {
        ifClick = 0;
        skipped = 0;
        skipArmed = 0;
        if (CaselessEqualString(mode, "IFCLICK") || CaselessEqualString(mode, "IF CLICK")) {
            releaseArmed = 1;
            releaseSeen = 0;
            ifClick = 1;
            skipArmed = 1;
        }
        *newWait = 1;
        return 1;
    }
    // Tested before the buttons: if the goal ends and a release is seen by the same pass, the
    // script goes on with the next line and does not jump.
    if (ScriptGoalOver(who)) {
        skipped = 0;
        *newWait = 0;
        return 1;
    }
    if (!ifClick) {
        // A plain wait throws away releases that happen during it, so a later 'gotoifinput' does
        // not act on them.
        releaseSeen = 0;
        *newWait = 1;
        return 1;
    }
    if (releaseSeen || skipped) {
        // Both notes are used up before the jump, so they cannot end the next wait as well.
        releaseSeen = 0;
        skipped = 0;
        *newWait = 0;
        // a missing label only ends the wait: the script goes on with the next line
        if (!Host()->GoToLabel(id, label)) {
            OSReport("Script %d: no label '%s'; the wait ends\n", id, label);
        }
        return 1;
    }
    *newWait = 1;
    return 1;
}

int Instructions::WaitClick(int wait, int* newWait, const char* kind) {
    if (CaselessEqualString(kind, "item")) {
        // only stopping the script ends it
        *newWait = 1;
        return 1;
    }
    if (wait == 0) {
        // A press made before this line is dropped; the wait needs a new one.
        clickArmed = 1;
        clickSeen = 0;
        *newWait = 1;
        return 1;
    }
    if (clickSeen) {
        clickSeen = 0;
        *newWait = 0;
        return 1;
    }
    *newWait = 1;
    return 1;
}

int Instructions::WaitInput(int wait, int* newWait, int kind, const char* name) {
    // Registration must happen on the first pass alone: RegisterHandler clears the flag, so
    // repeating it would wipe each report before it is read.
    if (wait == 0) {
        intptr_t target = 0;
        switch (kind) {
            case INPUT_SELECT_CHARACTER:
            case INPUT_EXEC_CHARACTER:
                target = Target(Character::Find(name, 1));
                break;
            case INPUT_SELECT_COMMAND:
                // This target is the command number itself, not an address.
                target = HotelCommandEnum(name);
                break;
            case INPUT_GRAB_DOG:
                target = Target(Character::FindDog(name));
                break;
            default:
                // The kinds left over, such as INPUT_EXEC_ROOM and INPUT_PLACE_DOG, name a room.
                target = Target(FindHotelRoomInfo(name));
                break;
        }
        RegisterHandler(kind, target);
    }
    // Read on the first pass too, where the flag has just been cleared. The flag is not cleared
    // when the wait ends, so 'gotoifinput' can still test it until the next registration of that
    // kind.
    const eFlag flag = MapIntToFlag(kind);
    *newWait = flag == FLAG_NO_FLAG || !inputFlag[flag];
    return 1;
}

// Arms an input and lets the script run on; GoToIfInput asks later whether it came.
int Instructions::InputInstruction(const char* word, const char* target) {
    switch (ConvertFlag(word)) {
        case FLAG_CLICK:
            clickArmed = 1;
            // Also withdraws the B skip that an "IFCLICK" wait may have left armed.
            clickSeen = skipArmed = skipped = 0;
            return 1;
        case FLAG_CLICK_RELEASE:
            releaseArmed = 1;
            releaseSeen = 0;
            return 1;
        case FLAG_DOUBLE_CLICK:
            doubleClickArmed = 1;
            doubleClickSeen = 0;
            // Asks the next Input call that has a record to forget a half-made pair of clicks.
            doubleClickReset = 1;
            return 1;
        case FLAG_CLICK_ROOM:
            roomClickArmed = 1;
            roomClickSeen = 0;
            // The size test leaves room for the terminator. A null or over-long name is not
            // copied, and clickRoomName keeps what it held.
            if (target && std::strlen(target) < sizeof clickRoomName) {
                std::strcpy(clickRoomName, target);
            }
            return 1;
        case FLAG_CHAR_SELECT:
            return RegisterHandler(INPUT_SELECT_CHARACTER, Target(Character::Find(target, 1)));
        case FLAG_SELECT_COMMAND:
            return RegisterHandler(INPUT_SELECT_COMMAND, HotelCommandEnum(target));
        case FLAG_EXEC_COMMAND_CHAR:
            return RegisterHandler(INPUT_EXEC_CHARACTER, Target(Character::Find(target, 1)));
        case FLAG_EXEC_COMMAND_ROOM:
            return RegisterHandler(INPUT_EXEC_ROOM, Target(FindHotelRoomInfo(target)));
        case FLAG_GRAB_DOG:
            return RegisterHandler(INPUT_GRAB_DOG, Target(Character::FindDog(target)));
        case FLAG_RELEASE_DOG:
            return RegisterHandler(INPUT_PLACE_DOG, Target(FindHotelRoomInfo(target)));
        case FLAG_CHAR_COMMAND_ICONS:
            return RegisterHandler(INPUT_COMMAND_ICONS, Target(Character::Find(target, 1)));
        case FLAG_INPUT_ENTER_ROOM:
            return RegisterHandler(INPUT_ENTER_ROOM, Target(FindHotelRoomInfo(target)));
        case FLAG_INPUT_SELECT_PART:
            return RegisterHandler(INPUT_SELECT_PART, ObjectTarget(target));
        case FLAG_INPUT_OBJECT_SELECT:
            return RegisterHandler(INPUT_OBJECT_SELECT, ObjectTarget(target));
        case FLAG_INPUT_OBJECT_DESELECT:
            return RegisterHandler(INPUT_OBJECT_DESELECT, ObjectTarget(target));
        case FLAG_INPUT_CAMERA_MOVEMENT:
        case FLAG_INPUT_OBJECT_MOVEMENT:
        case FLAG_INPUT_OBJECT_ROTATE:
            return 1;
        case FLAG_INPUT_OBJECT_SNAP:
            return RegisterHandler(INPUT_OBJECT_SNAP, ObjectTarget(target));
        case FLAG_INPUT_TOOL_USE:
            return RegisterHandler(INPUT_TOOL_USE, 0);
        case FLAG_INPUT_GADGET_COMPLETE:
            return RegisterHandler(INPUT_GADGET_COMPLETE, 0);
        default:
            OSReport("Script %d: 'input' of '%s' is no input; the script ends\n", id, word);
            return 0;
    }
}

// "continue" clears the mode's flag 1 and "CLEAR" drops its handlers; other words, an empty one
// included, set the flag.
int Instructions::NoInput(const char* word) {
    GameMode* mode = ScriptTargetMode();
    if (!mode) {
        return 1;
    }
    if (CaselessEqualString(word, "continue")) {
        mode->SetFlag(1, 0);
    } else if (CaselessEqualString(word, "CLEAR")) {
        mode->ClearScriptInputHandlers();
    } else {
        mode->SetFlag(1, 1);
    }
    return 1;
}

int Instructions::SetScriptFlag(const char* name, const char* value, const char* kind) {
    const int on = ReadTruth(value);
    if (CaselessEqualString(kind, "MESSAGE")) {
        // An unknown message name gives 0 and is passed over; the script goes on.
        if (const int m = MessageNamed(name)) {
            // GOTOIFMESSAGE does not clear the message it tests, so a script that wants to wait
            // for it again sets it to "FALSE" here.
            messageFlag[m] = on;
        }
        return 1;
    }
    const eFlag flag = ConvertFlag(name);
    if (flag != FLAG_NO_FLAG) {
        scriptFlag[flag] = on;
    }
    return 1;
}

int Instructions::GoToIf(const char* label, const char* word, const char* value) {
    const eFlag flag = ConvertFlag(word);
    // Both sides are reduced to 0 or 1 before comparing. A flag of 0 with the value "FALSE" jumps;
    // the same flag with an empty value does not. An unknown flag does not jump in either case.
    if (flag == FLAG_NO_FLAG || (scriptFlag[flag] != 0) != (ReadTruth(value) != 0)) {
        return 1;
    }
    return GoTo(label);
}

int Instructions::GoToIfEqual(const char* label, const char* a, const char* b, const char* mode) {
    if (CaselessEqualString(mode, "INT")) {
        int x = 0, y = 0;
        char* ca = const_cast<char*>(a);
        char* cb = const_cast<char*>(b);
        // With "INT" both sides must start with a number, or the script ends. Without it the texts
        // are compared, so "5" and "05" differ.
        if (!ReadInt(&ca, &x) || !ReadInt(&cb, &y)) {
            OSReport(
                "Script %d: 'gotoifequal' of '%s' and '%s' is no comparison of numbers; the script ends\n",
                id, a, b);
            return 0;
        }
        return x == y ? GoTo(label) : 1;
    }
    return CaselessEqualString(a, b) ? GoTo(label) : 1;
}

int Instructions::GoToIfFunc(const char* label, const char* function, const char* arg) {
    if (!CaselessEqualString(function, "CursorInRoom") && !CaselessEqualString(function, "Cursor In Room")) {
        OSReport("Script %d: 'gotoiffunc' of '%s' is no test; the script ends\n", id, function);
        return 0;
    }
    HotelRoomInfo* room = RoomUnderPointer();
    // The null test comes first because a pointer over no room and an unknown room name both give
    // null, which would otherwise count as a match.
    return room && room == FindHotelRoomInfo(arg) ? GoTo(label) : 1;
}

// The four button latches are used up by a jump. The flags reported by the mode stay set, so the
// same test can jump again.
int Instructions::GoToIfInput(const char* label, const char* word, const char* text) {
    const eFlag flag = ConvertFlag(word);
    int* seen = nullptr;
    switch (flag) {
        case FLAG_CLICK:
            seen = &clickSeen;
            break;
        case FLAG_CLICK_RELEASE:
            seen = &releaseSeen;
            break;
        case FLAG_DOUBLE_CLICK:
            seen = &doubleClickSeen;
            break;
        case FLAG_CLICK_ROOM:
            seen = &roomClickSeen;
            break;
        case FLAG_CHAR_SELECT:
        case FLAG_EXEC_COMMAND_CHAR:
        case FLAG_GRAB_DOG:
        case FLAG_CHAR_COMMAND_ICONS:
        case FLAG_INPUT_OBJECT_SELECT:
        case FLAG_INPUT_OBJECT_DESELECT:
        case FLAG_INPUT_OBJECT_SNAP:
            // These kinds also compare the reported text, ignoring case. A missing text is taken
            // as empty and so matches an empty report.
            return inputFlag[flag] && CaselessEqualString(inputText[flag], text ? text : "") ? GoTo(label)
                                                                                             : 1;
        case FLAG_SELECT_COMMAND:
        case FLAG_EXEC_COMMAND_ROOM:
        case FLAG_RELEASE_DOG:
        case FLAG_INPUT_ENTER_ROOM:
        case FLAG_INPUT_SELECT_PART:
        case FLAG_INPUT_TOOL_USE:
        case FLAG_INPUT_GADGET_COMPLETE:
            // The flag alone decides here; the text argument is not looked at.
            return inputFlag[flag] ? GoTo(label) : 1;
        case FLAG_INPUT_CAMERA_MOVEMENT:
        case FLAG_INPUT_OBJECT_MOVEMENT:
        case FLAG_INPUT_OBJECT_ROTATE:
            return 1;
        default:
            OSReport("Script %d: 'gotoifinput' of '%s' is no input; the script ends\n", id, word);
            // Returning here guarantees that seen points at a latch when it is read below.
            return 0;
    }
    if (!*seen) {
        return 1;
    }
    *seen = 0;
    return GoTo(label);
}

// The jump instructions hold their label in args[0] and what they test from args[1] on. *newWait
// is passed on to the waiting instructions alone.
int Instructions::Waits(eCommand type, int wait, int* newWait, char args[kScriptArgs][kScriptArgSize]) {
    switch (type) {
        case CMD_WAITGOAL:
            return WaitGoal(wait, newWait, args[0], args[1], args[2]);
        case CMD_WAITCLICK:
            return WaitClick(wait, newWait, args[0]);
        case CMD_WAITSELECTCHAR:
            return WaitInput(wait, newWait, INPUT_SELECT_CHARACTER, args[0]);
        case CMD_WAITSELECTCOMMAND:
            return WaitInput(wait, newWait, INPUT_SELECT_COMMAND, args[0]);
        case CMD_WAITEXECCHAR:
            return WaitInput(wait, newWait, INPUT_EXEC_CHARACTER, args[0]);
        case CMD_WAITEXECROOM:
            return WaitInput(wait, newWait, INPUT_EXEC_ROOM, args[0]);
        case CMD_GRABDOG:
            return WaitInput(wait, newWait, INPUT_GRAB_DOG, args[0]);
        case CMD_PLACEDOG:
            return WaitInput(wait, newWait, INPUT_PLACE_DOG, args[0]);
        case CMD_INPUT:
            return InputInstruction(args[0], args[1]);
        case CMD_NOINPUT:
            return NoInput(args[0]);
        case CMD_SETFLAG:
            return SetScriptFlag(args[0], args[1], args[2]);
        case CMD_GOTOIF:
            return GoToIf(args[0], args[1], args[2]);
        case CMD_GOTOIFEQUAL:
            return GoToIfEqual(args[0], args[1], args[2], args[3]);
        case CMD_GOTOIFGOAL:
            return ScriptGoalOver(args[1]) ? GoTo(args[0]) : 1;
        case CMD_GOTOIFTIME:
            // Jumps once the timer has reached the given time: with timer1 at 500, "500" jumps and
            // "501" does not. Text without a number reads as 0.
            return timer1 >= ToInt(args[1]) ? GoTo(args[0]) : 1;
        case CMD_GOTOIFMESSAGE: {
            const int m = MessageNamed(args[1]);
            // An unknown message name gives 0 and does not jump, whatever the flags hold.
            return m && messageFlag[m] ? GoTo(args[0]) : 1;
        }
        case CMD_GOTOIFFUNC:
            return GoToIfFunc(args[0], args[1], args[2]);
        case CMD_GOTOIFINPUT:
            return GoToIfInput(args[0], args[1], args[2]);
        case CMD_GOTOIFPLATFORM:
            return ForThisPlatform(args[1]) ? GoTo(args[0]) : 1;
        default:
            return Unbuilt("?");
    }
}

// Turns the remote's state into latches that hold until a script reads them, so a brief press is
// not missed between two script passes. Without a record or a state, both button words are 0 and
// no button latch is set.
int Instructions::Input(ScriptInput* in) {
    const joystickState* s = in ? in->state : nullptr;
    const u16 held = s ? s->held : 0;
    const u16 changed = s ? s->changed : 0;
    // A press is a button both held and changed. Testing held alone would also accept a button
    // that was down before the latch was armed.
    if (skipArmed && (held & kButtonB) && (changed & kButtonB)) {
        skipped = 1;
        skipArmed = 0;
    }
    // Disarmed by the first press, so later presses do nothing until a script arms it again. The
    // tests are independent: one press can set this latch and the room latch together.
    if (clickArmed && (held & kButtonA) && (changed & kButtonA)) {
        clickSeen = 1;
        clickArmed = 0;
    }
    if (roomClickArmed && (held & kButtonA) && (changed & kButtonA)) {
        HotelRoomInfo* room = RoomUnderPointer();
        // A press elsewhere leaves the latch armed, so the player can try again.
        if (room && room == FindHotelRoomInfo(clickRoomName)) {
            roomClickSeen = 1;
            roomClickArmed = 0;
        }
    }
    // A release is changed but no longer held. The press before it is not checked, so it may have
    // begun before the latch was armed.
    if (releaseArmed && !(held & kButtonA) && (changed & kButtonA)) {
        releaseSeen = 1;
        releaseArmed = 0;
    }
    if (doubleClickArmed && in && in->clickUsed) {
        doubleClickSeen = 1;
        doubleClickArmed = 0;
        doubleClickReset = 1;
    }
    // Comes after the test above, so clickUsed is read before it is cleared. If in is null the
    // request stays pending for a later call.
    if (doubleClickReset && in) {
        in->clickUsed = 0;
        in->pairOpen = 0;
        in->lastSelectTime = gGameTimer - 2;
        doubleClickReset = 0;
    }
    return 1;
}

// The argument is ignored. From here on a 'gotoif' that tests this flag for "FALSE" jumps.
int Instructions::SketchCallback(int) {
    scriptFlag[FLAG_SKETCH_SHOWING] = 0;
    return 1;
}
