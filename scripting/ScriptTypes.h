// scripting/ScriptTypes.h: the words a script line may hold and the numbers they stand for: platforms,
// script flags, input kinds, game calls, picture layers, area names and named sounds, and the number
// readers every instruction uses.
#pragma once

class ScriptTypes {
public:
    enum PlatformType { PLATFORM_NONE = 0, PLATFORM_DS = 1, PLATFORM_WII = 2, PLATFORM_PC = 3 };

    // The script flags: the index of the input, script and message flag tables.
    enum eFlag {
        FLAG_NO_FLAG = 30,
        FLAG_CLICK = 31,
        FLAG_CLICK_RELEASE = 32,
        FLAG_DOUBLE_CLICK = 33,
        FLAG_CLICK_ROOM = 34,
        FLAG_TEMP_BOOL = 35,
        FLAG_CHAR_SELECT = 36,
        FLAG_SELECT_COMMAND = 37,
        FLAG_EXEC_COMMAND_CHAR = 38,
        FLAG_EXEC_COMMAND_ROOM = 39,
        FLAG_GRAB_DOG = 40,
        FLAG_RELEASE_DOG = 41,
        FLAG_CHAR_COMMAND_ICONS = 42,
        FLAG_SKETCH_SHOWING = 43,
        FLAG_INPUT_ENTER_ROOM = 44,
        FLAG_HANDLE_BUILD_CONSTRUCTOR = 45,
        FLAG_INPUT_SELECT_PART = 46,
        FLAG_INPUT_OBJECT_SELECT = 47,
        FLAG_INPUT_OBJECT_DESELECT = 48,
        FLAG_INPUT_CAMERA_MOVEMENT = 49,
        FLAG_INPUT_OBJECT_MOVEMENT = 50,
        FLAG_INPUT_OBJECT_ROTATE = 51,
        FLAG_INPUT_OBJECT_SNAP = 52,
        FLAG_INPUT_TOOL_USE = 53,
        FLAG_INPUT_GADGET_COMPLETE = 54,
    };
    static constexpr int kFlagCount = 55;

    // The kinds of player input a script can let through (a mode's script input handler), each
    // reported as the flag MapIntToFlag gives it.
    enum ScriptInputKind {
        INPUT_SELECT_CHARACTER = 1,
        INPUT_COMMAND_ICONS = 2,
        INPUT_SELECT_COMMAND = 4,
        INPUT_EXEC_CHARACTER = 6,
        INPUT_EXEC_ROOM = 7,
        INPUT_GRAB_DOG = 8,
        INPUT_PLACE_DOG = 9,
        INPUT_ENTER_ROOM = 10,
        INPUT_SELECT_PART = 17,
        INPUT_OBJECT_SELECT = 20,
        INPUT_OBJECT_DESELECT = 21,
        INPUT_CAMERA_MOVEMENT = 22,
        INPUT_OBJECT_MOVEMENT = 23,
        INPUT_OBJECT_ROTATE = 24,
        INPUT_OBJECT_SNAP = 25,
        INPUT_TOOL_USE = 26,
        INPUT_GADGET_COMPLETE = 27,
    };

    // What the game tells running scripts.
    enum MessageToScript {
        MESSAGE_NONE = 0,
        MESSAGE_ENTERED_GADGET_SEARCHING_MODE = 1,
        MESSAGE_ENTERED_GADGET_BUILDING_MODE = 2,
        MESSAGE_ENTERED_HOTEL_MANAGEMENT_MODE = 3,
        MESSAGE_CHANGED_CHAR_HUD = 4,
    };
    static constexpr int kMessageCount = 5;

    // The instruction number of a line: 0 an unrecognised word, 1 a blank line, 2 to 70 the keywords
    // (5 also for a comment line), 71 a number no keyword yields.
    enum eCommand {
        CMD_UNKNOWN = 0,
        CMD_BLANK,
        CMD_SCRIPT,
        CMD_ENDSCRIPT,
        CMD_STARTSCRIPT,
        CMD_COMMENT,
        CMD_WAITTIMER,
        CMD_WAITGOAL,
        CMD_WAITCLICK,
        CMD_DEBUG,
        CMD_LOADDIALOGUE,
        CMD_DIALOGUEBOX,
        CMD_XYTEXT,
        CMD_TEXT,
        CMD_SETFONT,
        CMD_RESTOREFONT,
        CMD_PLACEACTOR,
        CMD_REMOVEACTOR,
        CMD_WALKTO,
        CMD_NOINPUT,
        CMD_WAITSELECTCHAR,
        CMD_WAITSELECTCOMMAND,
        CMD_WAITEXECCHAR,
        CMD_WAITEXECROOM,
        CMD_GRABDOG,
        CMD_PLACEDOG,
        CMD_SETCAMERA,
        CMD_SETCAMERACHAR,
        CMD_SETCAMERACOORD,
        CMD_FADE,
        CMD_WAITFADEOUT,
        CMD_WAITFADEIN,
        CMD_WALKTOROOM,
        CMD_LABEL,
        CMD_GOTO,
        CMD_GOTOIF,
        CMD_GOTOIFEQUAL,
        CMD_GOTOIFGOAL,
        CMD_GOTOIFTIME,
        CMD_GOTOIFMESSAGE,
        CMD_GOTOIFFUNC,
        CMD_GOTOIFINPUT,
        CMD_INPUT,
        CMD_GOTOIFPLATFORM,
        CMD_SETFLAG,
        CMD_CLEARWAYPOINTS,
        CMD_ADDWAYPOINT,
        CMD_WALKWAYPOINTS,
        CMD_ADDWAYPOINTROOM,
        CMD_REMOVE,
        CMD_CLEAR,
        CMD_PLAYSOUND,
        CMD_CALL,
        CMD_GOAL,
        CMD_SETCURSOR,
        CMD_PLACEACTORROOM,
        CMD_SETCOORDINATESCALE,
        CMD_SETOPTION,
        CMD_DEFINE,
        CMD_ASSIGN,
        CMD_FUNCTION,
        CMD_GAMEMODE,
        CMD_SCREENPOLYADD,
        CMD_SCREENPOLYREMOVE,
        CMD_SCREENPOLYREMOVEALL,
        CMD_SCREENPOLYSHOW,
        CMD_SCREENPOLYHIDE,
        CMD_SCREENPOLYNEWPOSITION,
        CMD_SCREENPOLYINCPOSITION,
        CMD_SCREENPOLYLAYER,
        CMD_SCROLL,
        CMD_NONE,
    };

    // The platform a word names, 0 for none; *negated is 1 for the "~" forms.
    static int ConvertPlatform(const char* word, int* negated);
    // 1 when a line part with this tag belongs to this program (the "WII" platform).
    static int ForThisPlatform(const char* tag);
    // A named sound resource: its number as decimal text in out (at least 12 bytes) and 1; 0 with out
    // untouched for any other name.
    static int GetRsid(const char* name, char* out);
};

// The script's identity in its host and the readers of instruction arguments.
class InstructionSupport : public ScriptTypes {
public:
    void SetID(int n) { id = n; }
    void SetIndex(int n) { index = n; }
    void SetScript(void* host) { script = host; }
    void* GetScript() const { return script; }
    int GetID() const { return id; }
    int GetIndex() const { return index; }

    // The integer the text starts with, 0 when it holds none.
    static int ToInt(const char* text);
    static int ToIntOptional(const char* text) { return ToInt(text); }
    static int ToDWordOptional(const char* text) { return ToInt(text); }
    // The number the text starts with, 0.0 when it holds none.
    static float ToFloat(const char* text);

    static eFlag ConvertFlag(const char* word);  // FLAG_NO_FLAG for an empty or unknown word
    static eFlag MapIntToFlag(int kind);         // a ScriptInputKind as its flag; FLAG_NO_FLAG for others
    static int ProcToEnum(const char* word);     // the game call 1 to 8; 0 for an empty or unknown word
    static int ToLayer(const char* word, int fallback);
    // The area a word names, 0 to 28. 0 (no area) for the hotel room names that have no area of their
    // own, "AREA_NONE", unknown words and numbers outside 0 to 28, so a caller that refuses 0 refuses
    // them all.
    static int ToRoomNumber(const char* word);

protected:
    int id = -1;
    int index = 0;
    void* script = nullptr;  // the host, a ScriptFile
};
