// scripting/Dialogue.cpp: the dialogue channels and their speaker boxes.
#include "scripting/Dialogue.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "modes/hotel/CharacterHud.h"
#include "platform/os/OS.h"
#include "scripting/Instructions.h"
#include "scripting/ScriptFile.h"

namespace {

// Shows script dialogue: each channel holds a text table, a current line and a speaker box.
// DialogueInstruction picks the channel and passes the command to LoadTable, Box or Text. Text
// does most of the work: it opens or reuses the box, makes sure that the table is current, plays
// the voice and sends the line to the box. The mode tree owns the boxes and may delete them at any
// time, so a channel's box pointer is used only after OpenBox has found it in the tree.
bool InTree(const GameMode* root, const GameMode* wanted, int modeId, int depth = 0) {
    if (!root || depth > 64) {
        return false;
    }
    // Only the live node is read; wanted may point to freed memory and is just compared. The id
    // tells the old box from a newer mode at the same address.
    if (root == wanted && root->id == modeId) {
        return true;
    }
    for (const GameMode::ChildList::Node* n = root->children.head; n; n = n->next) {
        if (InTree(n->element, wanted, modeId, depth + 1)) {
            return true;
        }
    }
    return false;
}

uint32_t ReadBigEndian32(const unsigned char* p) {
    // Table offsets are stored high byte first, whatever the host's order: 00 00 01 2C gives 300.
    // Each byte is widened before its shift so that the top one cannot overflow a signed int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

Dialogue::Dialogue()
    : tableLoaded(0),
      shown(0),
      speaker{},
      text(nullptr),
      blank{' ', 0},
      table(nullptr),
      strings(nullptr),
      overlay(nullptr),
      tableId(0),
      tableSize(0),
      overlayMode(-1) {
    text = blank;
}

Dialogue::~Dialogue() {
    // Does nothing if the box has already gone with its mode.
    CloseBox();
}

CharacterHudOverlay* Dialogue::OpenBox() const {
    if (!overlay) {
        return nullptr;
    }
    // the box is a child of whichever mode was current; that mode may have gone with its children
    const GameMode* roots[] = {gArea ? gArea->mode : nullptr, gAreaFacade ? gAreaFacade->mode : nullptr};
    for (const GameMode* root : roots) {
        if (InTree(root, overlay, overlayMode)) {
            return overlay;
        }
    }
    return nullptr;
}

void Dialogue::CloseBox() {
    if (CharacterHudOverlay* box = OpenBox()) {
        box->Exit();
    }
    overlay = nullptr;
    overlayMode = -1;
}

int Dialogue::LoadTable(int rsid) {
    // The old table is forgotten first, so a failed load leaves the channel without one, and Line
    // then gives the blank text.
    tableLoaded = 0;
    table = nullptr;
    strings = nullptr;
    tableId = rsid;
    tableSize = 0;
    void* data = nullptr;
    resourceHeader header{};
    if (!GetResourceHandle(RSID(rsid), &data) || !data || !GetResourceHeader(RSID(rsid), &header)) {
        OSReport("Dialogue: table %d is not loaded\n", rsid);
        return 0;
    }
    const int size = int(uint32_t(header.unpackedSize));
    // The texts begin at kDialogueTexts, so anything shorter cannot hold the full offset table,
    // and Line relies on that.
    if (size < kDialogueTexts) {
        OSReport("Dialogue: table %d holds %d bytes, fewer than its offsets need\n", rsid, size);
        return 0;
    }
    table = static_cast<const unsigned char*>(data);
    strings = reinterpret_cast<const char*>(table) + kDialogueTexts;
    tableSize = size;
    tableLoaded = 1;
    return 1;
}

const char* Dialogue::Line(int n, int language) const {
    if (!tableLoaded || n < 0 || n >= kDialogueLines) {
        return blank;
    }
    if (language < 0 || language >= kDialogueLanguages) {
        // An unknown language falls back to the first one.
        language = 0;
    }
    const uint32_t offset = ReadBigEndian32(table + kDialogueOffsets + 4 * (kDialogueLines * language + n));
    const uint32_t room = uint32_t(tableSize - kDialogueTexts);
    // Offsets count from the start of the texts. The text must also end inside the table: with 100
    // bytes of texts, offset 90 needs a zero among the last 10.
    if (offset >= room || !std::memchr(strings + offset, 0, room - offset)) {
        OSReport("Dialogue: line %d lies outside its table\n", n);
        return blank;
    }
    return strings + offset;
}

int Dialogue::VoiceOf(int n) {
    if (n < 0 || n >= kDialogueVoiceEnd - kDialogueVoiceFirst) {
        return 0;
    }
    const int rsid = kDialogueVoiceFirst + n;
    return ResourceSize(RSID(rsid)) > 0 ? rsid : 0;
}

int Dialogue::Box(const char* word) {
    if (CaselessEqualString(word, "display")) {
        // This opens no box; Text does that when it is given a speaker's name.
        shown = 1;
    } else if (CaselessEqualString(word, "remove")) {
        CloseBox();
    } else if (CaselessEqualString(word, "null")) {
        // the box stays open; whoever holds it closes it
        overlay = nullptr;
        overlayMode = -1;
    } else {
        return 0;
    }
    // With the name forgotten, the next named line cannot match it, so a box still open is
    // replaced even for the same speaker.
    speaker[0] = 0;
    return 1;
}

int Dialogue::Text(const char* number, const char* name, const char* platform, int value) {
    if (!ForThisPlatform(platform)) {
        // A line for another platform counts as done, and nothing on the channel changes.
        return 1;
    }
    char digits[32];
    CopyString(digits, sizeof digits, number ? number : "");
    char* cursor = digits;
    int n = -1;
    if (!ReadInt(&cursor, &n)) {
        // Without a readable number the text is blank and no voice plays, but the box is still
        // handled.
        n = -1;
    }

    const int nameLength = name ? StringLength(name) : 0;
    if (nameLength == 0) {
        // A line without a name closes the box, yet its voice still plays. A name over
        // kSpeakerNameLimit skips both branches and leaves the box as it is.
        CloseBox();
        speaker[0] = 0;
    } else if (nameLength <= kSpeakerNameLimit) {
        // The same speaker, in any case, keeps the open box; another one needs a new box.
        if (OpenBox() && !CaselessEqualString(speaker, name)) {
            CloseBox();
        }
        if (!OpenBox()) {
            overlay = nullptr;
            CopyString(speaker, sizeof speaker, name);
            GameMode* mode = ScriptTargetMode();
            if (!mode) {
                OSReport("Dialogue: no mode to show the box of '%s'\n", speaker);
            } else {
                CharacterHudOverlay* box = new CharacterHudOverlay(Character::Find(speaker, 1), 0, 0);
                if (!box) {
                    OSReport("Dialogue: no memory for the box of '%s'\n", speaker);
                } else {
                    // Read before AddChild, since a refused box no longer exists afterwards.
                    const int modeId = box->id;
                    // a refused child is deleted by the tree
                    if (mode->AddChild(box)) {
                        overlay = box;
                        overlayMode = modeId;
                    }
                }
            }
        }
    }

    // the channel outlives its scripts, and its table may have been released or loaded anew since
    if (tableLoaded && ResourceHandle(RSID(tableId)) != table) {
        // If this fails, tableLoaded is 0 and the default table below gets its turn.
        LoadTable(tableId);
    }
    if (!tableLoaded && ScriptFile::Globals.defaultTable > 0) {
        LoadTable(ScriptFile::Globals.defaultTable);
    }
    shown = 1;
    text = blank;
    if (tableLoaded && n >= 0) {
        if (const int voice = VoiceOf(n)) {
            PlayHelpVO(voice);
        }
        text = Line(n, gLanguage);
    }
    // Asked again, because opening the box may have failed above.
    if (CharacterHudOverlay* box = OpenBox()) {
        box->IssueMessage(text, value);
    }
    return 1;
}

void Dialogue::CleanUp() {
    // A channel that has shown nothing is left alone. A box let go by "null" is no longer known
    // here and stays open.
    if (!shown) {
        return;
    }
    CloseBox();
    speaker[0] = 0;
    text = blank;
}

Dialogue* Instructions::Channel(const char* word) {
    const int c = ToInt(word);
    if (c < 0 || c >= kDialogueChannels) {
        OSReport("Script %d: dialogue channel %d does not exist\n", id, c);
        return nullptr;
    }
    return &dialogue[c];
}

void Instructions::CleanUpDialogue() {
    for (Dialogue& d : dialogue) {
        d.CleanUp();
    }
}

// A result of 0 ends the script: a table that does not load or a bad "dialoguebox" does so, while
// a bad channel for "text" does not.
int Instructions::DialogueInstruction(eCommand type, char args[kScriptArgs][kScriptArgSize]) {
    switch (type) {
        case CMD_LOADDIALOGUE: {
            const int rsid = ToInt(args[0]);
            Dialogue* d = nullptr;
            if (CaselessEqualString(args[1], "GLOBAL DEFAULT") ||
                CaselessEqualString(args[1], "GLOBALDEFAULT")) {
                // The default is set before the load is tried, so it stays set even if the load
                // fails. Text uses it for channels with no table of their own; channel 0 gets the
                // table at once.
                ScriptFile::Globals.defaultTable = rsid;
                d = &dialogue[0];
            } else {
                d = Channel(args[1]);
            }
            if (!d || !d->LoadTable(rsid)) {
                OSReport("Script %d: no dialogue table %d; the script ends\n", id, rsid);
                return 0;
            }
            return 1;
        }
        case CMD_DIALOGUEBOX: {
            Dialogue* d = Channel(args[5]);
            if (!d || !d->Box(args[0])) {
                OSReport("Script %d: 'dialoguebox' with '%s'; the script ends\n", id, args[0]);
                return 0;
            }
            return 1;
        }
        case CMD_TEXT:
            // a line on a channel that does not exist shows nothing; the script goes on
            if (Dialogue* d = Channel(args[3])) {
                d->Text(args[0], args[4], args[5], ToInt(args[6]));
            }
            return 1;
        default:
            // "xytext": the box places its own line
            return 1;
    }
}
