// scripting/Dialogue.h: the scripts' speaker boxes: a slot's three dialogue channels, each with a
// text table and the character panel it opened, and the table's layout; the dialogue default that all
// scripts share; and a slot's screen pictures.
#pragma once
#include "engine/screen/Screen.h"
#include "scripting/ScriptTypes.h"

class CharacterHudOverlay;
class GameMode;

// The dialogue text table: an 8-byte header, six language blocks of 2,000 big-endian offsets, then
// the texts, each counted from the first of them.
constexpr int kDialogueLines = 2000;
constexpr int kDialogueLanguages = 6;
constexpr int kDialogueOffsets = 8;
constexpr int kDialogueTexts = kDialogueOffsets + 4 * kDialogueLines * kDialogueLanguages;  // 48008
// Spoken line n has the voice 570 + n, below 809.
constexpr int kDialogueVoiceFirst = 570;
constexpr int kDialogueVoiceEnd = 809;

constexpr int kDialogueChannels = 3;
constexpr int kSpeakerSize = 84;
constexpr int kSpeakerNameLimit = 80;  // a longer name opens no box

// The dialogue defaults of the whole program (ScriptFile::Globals).
struct ScriptGlobals {
    int defaultTable;  // the table a channel without one takes; 0 none
};

// One dialogue channel of a slot.
class Dialogue : public InstructionSupport {
public:
    Dialogue();
    ~Dialogue();  // an open box closes with its channel

    // The channel's table is resource rsid: 1 when it is loaded and holds the offset blocks; else 0
    // with no table.
    int LoadTable(int rsid);
    // "display", "remove" or "null" (any case); 0 for any other word.
    int Box(const char* word);
    // A "text" line: number, speaker, platform word and the value handed to the box. 1.
    int Text(const char* number, const char* name, const char* platform, int value);
    // A channel that showed something closes its box and forgets its line (a stop, message 4).
    void CleanUp();

    // Text n for the language: the blank line when n is outside the table, its offset outside the
    // resource, or the text not ended inside it.
    const char* Line(int n, int language) const;
    // The voice resource of line n: 0 when it has none (outside 570-808, or an empty resource).
    static int VoiceOf(int n);
    // The open box, null when none or when the mode tree no longer holds it.
    CharacterHudOverlay* OpenBox() const;
    void CloseBox();  // the open box exits and is forgotten

    int tableLoaded;
    int shown;
    char speaker[kSpeakerSize];
    const char* text;
    char blank[2];
    const unsigned char* table;
    const char* strings;
    CharacterHudOverlay* overlay;
    int tableId;      // the table's resource, looked at again before each line
    int tableSize;    // bytes of the table resource, which bound its offsets
    int overlayMode;  // the box's mode id, which tells it from a later mode at the same address
};

// One script picture.
struct ScreenPolyObj {
    ScreenPolyData poly;
    int layer;
};

constexpr int kScreenPictures = 30;
constexpr int kPictureLayer = 1400;

// The pictures of one slot, drawn in the order they were added.
struct ScreenPolyInstructions {
    ScreenPolyObj entries[kScreenPictures];
    int shown[kScreenPictures];
    int ids[kScreenPictures];  // -1 for an empty entry
    int count;

    void Clear();
    int Find(int id) const;  // the first entry with the id; -1 when none has it
    // Appends a shown picture of bitmap resource id: 0 with the table full or no bitmap loaded there.
    // A size of -1 takes the bitmap's own.
    int Add(int id, int x, int y, int w, int h, int sx, int sy, int sw, int sh, int flags);
    void Remove(int id);  // the later ones move down one place
    int Draw() const;     // the shown ones whose bitmaps are still loaded, in table order; 1
};
