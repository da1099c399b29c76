// scripting/ScriptFile.cpp: the script host and its per-frame run.
#include "scripting/ScriptFile.h"

#include <cstring>

#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/text/Strings.h"
#include "game/GameLoop.h"
#include "game/ui/GameMode.h"
#include "game/world/Pointer.h"
#include "platform/os/OS.h"

// Runs several scripts from one loaded text, each slot stepping through it with its own cursor.
// LoadFile brings in the text, Start points a free slot at a named script, and Update lets each
// occupied slot run lines until one of them waits; that instruction is then repeated on later
// frames until it is satisfied. Input, Message and InputCallback leave their marks in the slots'
// Command objects. A slot is taken while its id is 0 or more, and because the cursors point into
// the text, the scripts stop before it is freed.
ScriptFile* scriptFile = nullptr;
ScriptGlobals ScriptFile::Globals = {};

GameMode* ScriptTargetMode() {
    return FrameGameMode();
}

namespace {
constexpr int kDoubleClickMs = 500;
}  // namespace

// Between presses clickUsed keeps the result of the latest one; it changes again at the next new
// press of A.
int ScriptInput::Input() {
    state = GetActiveJoystickState();
    // Held and changed together mean that A went down since the last snapshot; a button kept down
    // does not count again.
    if (state && (state->held & kButtonA) && (state->changed & kButtonA)) {
        // two presses within half a second of game time are a double click
        if (pairOpen && gGameTimer - pairStart <= kDoubleClickMs) {
            clickUsed = 1;
            pairOpen = 0;
        } else {
            clickUsed = 0;
            pairOpen = 1;
            pairStart = gGameTimer;
        }
        lastSelectTime = gGameTimer;
    }
    return 1;
}

// All five Commands receive the addresses of the same two tables, which is how a shared variable
// set by one script is seen by the others.
ExecuteCommands::ExecuteCommands()
    : text(nullptr),
      command{{&sharedVars, &sharedConsts},
              {&sharedVars, &sharedConsts},
              {&sharedVars, &sharedConsts},
              {&sharedVars, &sharedConsts},
              {&sharedVars, &sharedConsts}} {
    sharedVars.Clear();
    sharedConsts.Clear();
    for (int i = 0; i < kScriptSlots; ++i) {
        cursor[i] = scriptStart[i] = labelBase[i] = nullptr;
        pendingWait[i] = 0;
    }
}

ExecuteCommands::~ExecuteCommands() {
    FreeText();
}

void ExecuteCommands::FreeText() {
    if (text) {
        FreeManagedMemory(text, 0);
        text = nullptr;
    }
    // These point into the text just freed; null makes GoToLabel refuse to search.
    for (int i = 0; i < kScriptSlots; ++i) {
        cursor[i] = scriptStart[i] = labelBase[i] = nullptr;
    }
}

// A null name takes the very top of the text. On failure the slot's pointers stay as they were.
int ExecuteCommands::ScriptBeginning(const char* name, int slot) {
    if (!text) {
        return 0;
    }
    const char* found = text;
    if (name && !FileBuffer::FindCommand("script", name, text, &found)) {
        return 0;
    }
    cursor[slot] = scriptStart[slot] = labelBase[slot] = found;
    return 1;
}

int ExecuteCommands::ExecuteInstructions(int slot) {
    Command& c = command[slot];
    // The waiting instruction runs again from the word and arguments still held in the Command,
    // with no new line read. If it leaves newWait at 0 it is satisfied, and the loop below goes on
    // with the next line in the same frame.
    if (pendingWait[slot]) {
        int newWait = 0;
        const int goOn = c.DoInstruction(slot, pendingWait[slot], &newWait, c.commandType, c.word, c.args);
        pendingWait[slot] = newWait;
        if (!goOn) {
            return 0;
        }
    }
    int lines = 0;
    while (!pendingWait[slot]) {
        // Exactly kScriptLinesPerFrame lines may run; the attempt at one more ends the script.
        if (++lines > kScriptLinesPerFrame) {
            OSReport("Script %d: %d lines without a wait in one frame; the script ends\n", c.GetID(),
                     kScriptLinesPerFrame);
            return 0;
        }
        char line[kScriptLineSize];
        if (!FileBuffer::ReadLine(&cursor[slot], line)) {
            // A failed read with text still left at the cursor means the line did not fit; at the
            // terminator it means the text ran out.
            if (*cursor[slot]) {
                OSReport("Script %d: a line of %d characters or more; the script ends\n", c.GetID(),
                         kScriptLineLimit);
            } else {
                OSReport("Script %d: the text ends before the script does\n", c.GetID());
            }
            return 0;
        }
        c.SetInstruction(line);
        int newWait = 0;
        const int goOn = c.DoInstruction(slot, 0, &newWait, c.commandType, c.word, c.args);
        // A jump made by the instruction has already moved cursor[slot], so the next ReadLine
        // continues at the label.
        pendingWait[slot] = newWait;
        if (!goOn) {
            return 0;
        }
    }
    return 1;
}

void ExecuteCommands::UpdateTimers() {
    for (Command& c : command) {
        if (gGamePaused) {
            c.Pauseing();
        } else {
            input.UpdateTimers();
            c.UpdateTimer();
        }
    }
}

int ExecuteCommands::Draw() {
    int all = 1;
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        if (PlayingIndex(slot) && !command[slot].Draw()) {
            all = 0;
        }
    }
    return all;
}

int ExecuteCommands::Input() {
    // One snapshot is taken before the slots are asked, so they all test the same press.
    input.Input();
    int all = 1;
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        if (PlayingIndex(slot) && !command[slot].Input(&input)) {
            all = 0;
        }
    }
    return all;
}

ScriptFile::ScriptFile()
    : sketchIconHighlight(0), buttonHighlight(0), nextId(1), loaded(0), coordinateScale(1.0f) {
    for (int& n : id) {
        n = -1;
    }
}

ScriptFile::~ScriptFile() = default;

int ScriptFile::LoadFile(const char* path, unsigned rsid) {
    // the slots' cursors point into the old text: its scripts stop before it goes
    Stop();
    for (int& n : id) {
        n = -1;
    }
    FreeText();
    loaded = 0;
    if ((!path || !*path) && rsid == 0) {
        return loaded;
    }
    char* loadedText = nullptr;
    if (!FileBuffer::Load(rsid, path, &loadedText)) {
        OSReport("Scripts: the script text (resource %u) could not be loaded\n", rsid);
        return loaded;
    }
    text = loadedText;
    loaded = 1;
    return loaded;
}

int ScriptFile::Start(const char* name) {
    // Both highlights are dropped before any check, so even a start that fails clears them.
    sketchIconHighlight = 0;
    buttonHighlight = 0;
    if (!loaded) {
        return -1;
    }
    int slot = 0;
    while (slot < kScriptSlots && id[slot] >= 0) {
        ++slot;
    }
    if (slot == kScriptSlots) {
        OSReport("Scripts: five scripts run already; '%s' does not start\n", name ? name : "");
        return -1;
    }
    if (!name || !ScriptBeginning(name, slot)) {
        OSReport("Scripts: there is no script '%s'\n", name ? name : "");
        return -1;
    }
    id[slot] = nextId++;
    // With no wait pending, the first run reads a line instead of repeating whatever instruction
    // the slot's last script left behind.
    pendingWait[slot] = 0;
    Command& c = command[slot];
    c.SetScript(GetScript());
    c.SetID(id[slot]);
    c.SetIndex(slot);
    // The slot's own tables start empty; the shared pair keeps its values from script to script.
    c.substitutes.ClearSlotTables();
    return id[slot];
}

int ScriptFile::Update() {
    if (!loaded) {
        return 0;
    }
    int any = 0;
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        // The id is tested as the pass reaches each slot, so a script started into a higher slot
        // during the pass runs in this same frame, and one in a lower slot first runs at the next
        // Update. While paused nothing runs, but occupied slots still count in the result.
        if (id[slot] >= 0 && !gGamePaused && !ExecuteInstructions(slot)) {
            OSReport("Script %d ended\n", id[slot]);
            id[slot] = -1;
            pendingWait[slot] = 0;
        }
        any = any || id[slot] >= 0;
    }
    return any;
}

int ScriptFile::PlayingIndex(int slot) {
    return loaded && slot >= 0 && slot < kScriptSlots && id[slot] >= 0;
}

int ScriptFile::Playing() {
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        if (PlayingIndex(slot)) {
            return 1;
        }
    }
    return 0;
}

void ScriptFile::Stop() {
    if (!loaded) {
        return;
    }
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        if (id[slot] >= 0) {
            command[slot].StopScript();
            id[slot] = -1;
            pendingWait[slot] = 0;
        }
    }
}

void ScriptFile::Stop(int stopped) {
    const int slot = SlotOf(stopped);
    if (!loaded || slot < 0) {
        return;
    }
    command[slot].StopScript();
    id[slot] = -1;
    pendingWait[slot] = 0;
}

int ScriptFile::SlotOf(int wanted) const {
    // Free slots hold -1, so without this test a search for -1 would return a free slot as if a
    // script ran there.
    if (wanted < 0) {
        return -1;
    }
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        if (id[slot] == wanted) {
            return slot;
        }
    }
    return -1;
}

int ScriptFile::GoToLabel(int wanted, const char* label) {
    const int slot = SlotOf(wanted);
    if (slot < 0 || !label || !*label || !labelBase[slot]) {
        return 0;
    }
    // The search begins at the slot's script line, not at the cursor, so a jump can go backwards
    // as well as forwards. When the label is not found the cursor stays put and the script can go
    // on from where it was.
    const char* found = nullptr;
    if (!FileBuffer::FindCommand("label", label, labelBase[slot], &found)) {
        return 0;
    }
    cursor[slot] = found;
    return 1;
}

void ScriptFile::Message(MessageToScript m) {
    for (Command& c : command) {
        c.ReceivedMessage(m);
    }
}

void ScriptFile::InputCallback(int wanted, int kind, const char* inputText) {
    const int slot = SlotOf(wanted);
    if (slot < 0) {
        return;
    }
    Command& c = command[slot];
    const int flag = InstructionSupport::MapIntToFlag(kind);
    c.inputFlag[flag] = 1;
    // Text that does not fit is replaced by an empty string, not cut short: 24 characters are kept
    // whole, 25 give nothing.
    if (!inputText || StringLength(inputText) >= kInputTextSize) {
        c.inputText[flag][0] = 0;
    } else {
        std::strcpy(c.inputText[flag], inputText);
    }
    // The flag and text are stored first, since removing the handlers can end the life of what
    // inputText points to.
    if (c.clearOnInput) {
        if (GameMode* mode = ScriptTargetMode()) {
            mode->ClearScriptInputHandlers();
        }
    }
}
