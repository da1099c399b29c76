// scripting/ScriptFile.h: the script host: one loaded script text and up to five named scripts of it
// running side by side, each in a slot with its own line cursor, pending wait and interpreter state;
// the game's messages and the player's allowed inputs reach the scripts through it.
#pragma once
#include "game/base/GameAlloc.h"
#include "scripting/Command.h"

class GameMode;
struct joystickState;

constexpr int kScriptSlots = 5;
// Lines one slot may run in one frame; a script that runs on without waiting is ended there, so a
// loop without a wait cannot hold the game.
constexpr int kScriptLinesPerFrame = 10000;

// The mode the scripts act on: the current area's mode, null when there is none.
GameMode* ScriptTargetMode();

// The controller snapshot the slots of one host share.
struct ScriptInput {
    joystickState* state = nullptr;  // the active controller, taken each frame
    int clickUsed = 0;               // 1 when a new select press came within 500 ms of the one before
    int lastSelectTime = 0;          // gGameTimer at the latest new select press
    int pairOpen = 0;                // a first press waits for its second
    int pairStart = 0;               // gGameTimer at that first press

    int Input();  // takes the snapshot; 1
    void UpdateTimers() {}
};

class ExecuteCommands : public ScriptTypes {
public:
    ExecuteCommands();
    virtual ~ExecuteCommands();

    int ExecuteInstructions(int slot);  // 0 when the slot's script stopped
    void UpdateTimers();
    int Draw();
    int Input();

    virtual int PlayingIndex(int slot) = 0;
    virtual void* GetScript() = 0;

    const char* cursor[kScriptSlots];
    const char* scriptStart[kScriptSlots];
    char* text;  // owned, zero-terminated; from the low end of the heap that was current at the load
    const char* labelBase[kScriptSlots];
    Substitute sharedVars;
    Substitute sharedConsts;
    ScriptInput input;
    Command command[kScriptSlots];
    int pendingWait[kScriptSlots];

protected:
    int ScriptBeginning(const char* name, int slot);  // FileBuffer: the slot's cursor on the script's line
    void FreeText();
};

class ScriptFile : public ExecuteCommands {
public:
    GAME_HEAP_OPERATORS(GameAllocate, GameFree)

    ScriptFile();
    ~ScriptFile() override;

    // Stops every running script (with its clean-up), frees the old text and loads the new one: the
    // resource when rsid is non-zero, else the disc file; nothing with an empty path and rsid 0. The
    // result is the new loaded flag.
    int LoadFile(const char* path, unsigned rsid);
    // The named script in the lowest free slot: its id (ids only grow), or -1 with no text, no free
    // slot or no such script.
    int Start(const char* name);
    int Update();  // runs the slots once, unless the game is paused; 1 while any slot holds a script
    int Playing();
    int PlayingIndex(int slot) override;
    void* GetScript() override { return this; }
    void Stop();        // every running script, each with its clean-up
    void Stop(int id);  // the one with this id
    // The slot's cursor on the first "label" line of that name after the slot's own "script" line.
    int GoToLabel(int id, const char* label);
    void Message(MessageToScript m);  // to all five slots, running or not
    // A mode reports an input a script let through: the slot's input flag and text are set, and the
    // current mode's script input handlers are removed, so the reporting mode must have read what it
    // needs of its handler before it calls.
    void InputCallback(int id, int kind, const char* inputText);
    void SetCoordinateScale(float s) { coordinateScale = s; }

    int SlotOf(int id) const;  // -1 when no slot holds the id

    static ScriptGlobals Globals;  // the dialogue defaults of every host, zero at start

    int sketchIconHighlight;
    int buttonHighlight;
    int id[kScriptSlots];  // -1 for a free slot
    int nextId;
    int loaded;
    float coordinateScale;
};

extern ScriptFile* scriptFile;  // the game's main host, from the game loop's set-up to its tear-down
