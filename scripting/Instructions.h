// scripting/Instructions.h: the interpreter state of one script slot (its flags, timers, click waits,
// variables and highlights) and the dispatch of one instruction to its handler.
#pragma once
#include <cstdint>

#include "scripting/Dialogue.h"
#include "scripting/ScriptTypes.h"
#include "scripting/Substitute.h"

struct CameraPosition;
struct ScriptInput;
struct Vector;
class Character;
class ScriptFile;

constexpr int kScriptArgs = 10;
constexpr int kScriptArgSize = 256;
constexpr int kScriptWordSize = 80;
constexpr int kInputTextSize = 25;  // 24 characters and the terminator
constexpr int kClickRoomNameSize = 26;

class Instructions : public InstructionSupport {
public:
    Instructions(Substitute* sharedVars, Substitute* sharedConsts);
    virtual ~Instructions() = default;

    // The instruction number of a lower-cased word: 1 for an empty word, 0 for one that is no keyword.
    static eCommand DetermineCommandType(const char* word);

    // Runs one instruction: 1 when the script goes on, 0 when it ends. An instruction that waits sets
    // *newWait non-zero on each run until it is satisfied; it is first run with wait 0.
    int DoInstruction(int slot, int wait, int* newWait, eCommand type, const char* word,
                      char args[kScriptArgs][kScriptArgSize]);

    void Initializations();  // the slot's reset for a new script (its "script" line)
    void StopScript();       // undoes what the script left on screen, as it stops or ends
    void Pauseing();         // each frame while the game is paused
    void UpdateTimer();      // each frame while the game runs
    void ReceivedMessage(MessageToScript m);
    // The click waits' tests on this frame's snapshot, then its double-click reset. 1.
    int Input(ScriptInput* in);
    int Draw() { return screenPolys.Draw(); }  // the slot's shown pictures, in table order; 1

    // "startscript": waits one frame, then starts the other script; 1 when it failed to start (the
    // caller ends), 0 otherwise.
    int DoStartChildScript(int wait, int* newWait, const char* name, const char* mode, const char* number);
    int StartChildScript(const char* name, const char* mode, const char* number);
    virtual int StartSubScript(const char* name, int child, int n) = 0;

    // A sound at (x, y, z) as heard from the game camera: the levels of the two sides, 0 to 100.
    static void GetPositionalSoundLevels(int nearVolume, int scale, int farVolume, int* left, int* right,
                                         float nearDistance, float farDistance, float x, float y, float z);
    // "call" SetHighlight: a HUD button's, a room's or a character's highlight on or off. 1.
    int SetHighlightCall(const char* kind, const char* name, const char* state);
    // The command a select-command wait names; 0 for any other word.
    static int HotelCommandEnum(const char* word);
    // The sketch book's close: it is no longer showing. 1.
    int SketchCallback(int);
    // "call" Gadget: leaving a gadget mode allowed or not, or the building mode's camera turn. 1.
    int DoGadgetCall(const char* what, const char* value, const char* mode);
    // "call" ShowSketch: the sketch book on the gadget named by number, SketchShowing raised. 1.
    int ShowSketch(const char* gadget);
    // "gamemode" ENTER (an area, then the searching or building mode) or EXIT; 0 for another word.
    int GameModeCall(const char* what, const char* area, const char* mode, const char* gadget);

    // Set by ScriptFile::InputCallback.
    int inputFlag[kFlagCount];
    char inputText[kFlagCount][kInputTextSize];

    SubstituteInstructions substitutes;  // the slot's VAR and CONST tables and the host's shared pair
    Dialogue dialogue[kDialogueChannels];
    ScreenPolyInstructions screenPolys;

    int timer1;  // the free-running timer of "gotoiftime"
    int timer2;  // the timer of "waittimer"
    int scriptFlag[kFlagCount];
    char clickRoomName[kClickRoomNameSize];
    int clickArmed, clickSeen, skipArmed, skipped, doubleClickArmed, doubleClickSeen, doubleClickReset;
    int releaseArmed, releaseSeen, roomClickArmed, roomClickSeen;
    int childStarted;
    int ifClick;
    int clickWaitTimer;  // timer waits skippable by B unless their mode says otherwise
    int messageFlag[kMessageCount];
    int scrollPause;
    int creditsScroll;
    int roomsHighlighted;
    int roomHighlightPending;
    int charactersHighlighted;
    int highlightedRoom;  // 1 "Sleeping Room 2", 2 "Corwin's Workshop"

private:
    ScriptFile* Host() const { return static_cast<ScriptFile*>(script); }
    int Unbuilt(const char* word);
    int WaitTimer(int wait, int* newWait, const char* ms, const char* mode);
    int GoTo(const char* label);
    int Clear(const char* what);
    int Remove(const char* what, const char* name);
    // the waits, the input flags and the jumps on them (Waits.cpp)
    int Waits(eCommand type, int wait, int* newWait, char args[kScriptArgs][kScriptArgSize]);
    int RegisterHandler(int kind, intptr_t target);
    int WaitGoal(int wait, int* newWait, const char* who, const char* mode, const char* label);
    int WaitClick(int wait, int* newWait, const char* kind);
    int WaitInput(int wait, int* newWait, int kind, const char* name);
    int InputInstruction(const char* word, const char* target);
    int NoInput(const char* word);
    int SetScriptFlag(const char* name, const char* value, const char* kind);
    int GoToIf(const char* label, const char* word, const char* value);
    int GoToIfEqual(const char* label, const char* a, const char* b, const char* mode);
    int GoToIfFunc(const char* label, const char* function, const char* arg);
    int GoToIfInput(const char* label, const char* word, const char* text);
    // the staging of scenes (Staging.cpp)
    int Staging(eCommand type, int wait, int* newWait, char args[kScriptArgs][kScriptArgSize]);
    Character* StagedCharacter(const char* name);  // null, reported, when there is none
    int RoomPoint(const char* roomName, const char* a, const char* b, Vector* out);
    int PlaceActor(Character* c, const Vector& p, float heading);
    int WalkTo(Character* c, const Vector& target, float heading);
    int FollowPath(Character* c, int speed);
    int MoveCamera(const char* mode, const char* time, const CameraPosition& p);
    int SetCamera(const char* mode, const char* time, const char* index);
    // the dialogue channels (Dialogue.cpp)
    int DialogueInstruction(eCommand type, char args[kScriptArgs][kScriptArgSize]);
    Dialogue* Channel(const char* word);  // null, reported, outside 0 to 2
    void CleanUpDialogue();               // the channels that showed something close their boxes
    // the screen pictures (ScreenPictures.cpp)
    int Pictures(eCommand type, char args[kScriptArgs][kScriptArgSize]);
    // the game calls (GameCalls.cpp)
    int SetOption(const char* name, const char* value);
    int PlaySound(char args[kScriptArgs][kScriptArgSize]);
    int FunctionCall(const char* what, const char* scope, const char* name, const char* a, const char* b);
    int GameCall(char args[kScriptArgs][kScriptArgSize]);
    int GoalCall(const char* what, const char* goal);
    int SetCursor(const char* name);
    int Scroll(const char* word, const char* second, const char* number);
    void ClearInputFlags();
    void SwitchRoomHighlightsOff();
};
