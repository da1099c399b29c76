// engine/text/TextOutput.cpp: the current font, the text buffer, layout and glyph drawing.
#include "engine/text/TextOutput.h"

#include <cstdarg>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/formats/GC_fontInfo.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/PrintString.h"
#include "platform/os/OS.h"

namespace {

constexpr int kBitmapType = 0x26;
constexpr int kBitmapTypeAlternate = 0x49;

// Holds textBufferSize + 1 bytes; the last one, at index textBufferSize, is kept as a NUL.
char* textBuffer = nullptr;
int textBufferSize = 0;
GC_bitmap* theFont = nullptr;
GC_fontInfo* fontTable = nullptr;
GC_fontCharacter* fontCharacters = nullptr;
uint8_t* fontTravels = nullptr;
int fontCharacterCount = 0;
int currentFontRSID = 0;
// The pen, with the offsets already added. TextOutputDraw starts here and leaves it after the
// text.
int textX = 0;
int textY = 0;
int textOffsetX = 0;
int textOffsetY = 0;
int textMode = 0;

// text is 8-bit: every byte is read unsigned, so the letters above 0x7F index the tables
int Byte(const char* s, int i) {
    return static_cast<unsigned char>(s[i]);
}

bool IsPrintable(int c) {
    return c >= kFontFirstCode;
}

// a code without a cell in a short character table draws nothing
int GlyphWidth(int c) {
    const int index = c - kFontFirstCode;
    return index < fontCharacterCount ? fontCharacters[index].width : 0;
}

// The distance from the left edge of a to that of b when b follows a. Rows are kFontCodes long
// whatever the character count, and both codes must be printable, or the index falls outside the
// table.
int Advance(int a, int b) {
    return fontTravels[(a - kFontFirstCode) * kFontCodes + (b - kFontFirstCode)];
}

int FloorHalf(int v) {
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

// Measures just the one line, since TextOutputLineLength stops at the line feed. With base 100 and
// a width of 7, centred text starts at 97 and right-aligned text at 93.
int LineStart(int base, const char* line) {
    const int width = TextOutputLineLength(line);
    if (textMode & kTextCentered) {
        return base - FloorHalf(width);
    }
    if (textMode & kTextRight) {
        return base - width;
    }
    return base;
}

}  // namespace

int InitializeFontInfoResource(void* data, uint32_t size) {
    if (data == nullptr || size < sizeof(GC_fontInfo)) {
        OSReport("Font: %u bytes hold no font information\n", size);
        return 0;
    }
    GC_fontInfo* info = static_cast<GC_fontInfo*>(data);
    const uint32_t count = info->count;
    // The count is limited first, so the size calculation works on a small number. Nothing is
    // written into the record until both tests pass.
    if (count > kFontCodes || FontInfoBytes(count) > size) {
        OSReport("Font: %u characters do not fit %u bytes\n", count, size);
        return 0;
    }
    uint8_t* base = static_cast<uint8_t*>(data);
    info->characters.Set(reinterpret_cast<GC_fontCharacter*>(base + sizeof(GC_fontInfo)));
    // The advance table follows the character table, which takes 4 bytes for each character.
    info->travels.Set(base + sizeof(GC_fontInfo) + 4 * count);
    return 1;
}

int TextOutputInitialize(int n) {
    if (textBuffer != nullptr) {
        return 1;
    }
    void* block = nullptr;
    // The extra byte lets TextOutputLineBreaks insert a line feed into full text. With n of 10,
    // formatting writes at most 9 characters and a NUL; one insertion then makes 10 characters
    // with the NUL at index 10.
    if (n < 1 || !AllocateMemory(&block, n + 1)) {
        OSReport("Text: no memory for a text buffer of %d characters\n", n);
        return 0;
    }
    textBuffer = static_cast<char*>(block);
    textBufferSize = n;
    textBuffer[0] = '\0';
    textBuffer[n] = '\0';
    return 1;
}

// Every check comes before the first assignment, so the font variables change together or not at
// all.
int TextOutputSelectFont(int rsid) {
    void* data = nullptr;
    if (!GetResourceHandle(rsid, &data) || data == nullptr) {
        OSReport("Text: font %d is not loaded\n", rsid);
        return 0;
    }
    const int type = ResourceType(rsid);
    if (type != kBitmapType && type != kBitmapTypeAlternate) {
        OSReport("Text: resource %d is no font picture\n", rsid);
        return 0;
    }
    GC_bitmap* font = static_cast<GC_bitmap*>(data);
    // The link is read only when the flag says there is one.
    GC_fontInfo* info = (font->flags & kBitmapLinked) ? static_cast<GC_fontInfo*>(font->link.Get()) : nullptr;
    // only fixed-up font information has its tables right behind its header
    uint8_t* tables = info ? reinterpret_cast<uint8_t*>(info) + sizeof(GC_fontInfo) : nullptr;
    // Compares both pointers with the addresses InitializeFontInfoResource computes, so a record
    // that has not been through it is refused.
    if (info == nullptr || info->characters.Get() != reinterpret_cast<GC_fontCharacter*>(tables) ||
        info->travels.Get() != tables + 4 * static_cast<uint32_t>(info->count)) {
        OSReport("Text: picture %d has no font information\n", rsid);
        return 0;
    }
    theFont = font;
    fontTable = info;
    fontCharacters = info->characters.Get();
    fontTravels = info->travels.Get();
    fontCharacterCount = info->count;
    currentFontRSID = rsid;
    return 1;
}

int TextOutputSetPosition(int x, int y) {
    textX = x + textOffsetX;
    textY = y + textOffsetY;
    return 1;
}

int TextOutputSetMode(int mode) {
    textMode = mode;
    return 1;
}

char* TextOutputBuffer() {
    return textBuffer;
}

int TextOutputFormat(const char* fmt, ...) {
    if (textBuffer == nullptr) {
        return 0;
    }
    va_list args;
    va_start(args, fmt);
    VPrintString(textBuffer, textBufferSize, fmt, args);
    va_end(args);
    return 1;
}

int TextOutputDrawDirect(int x, int y, const char* fmt, ...) {
    if (textBuffer == nullptr) {
        return 0;
    }
    TextOutputSetPosition(x, y);
    va_list args;
    va_start(args, fmt);
    VPrintString(textBuffer, textBufferSize, fmt, args);
    va_end(args);
    return TextOutputDraw();
}

int TextOutputDraw() {
    // Having nothing to draw with counts as success, so TextOutputDrawDirect also returns 1
    // without a font.
    if (textBuffer == nullptr || theFont == nullptr) {
        return 1;
    }
    // Each line is aligned on this starting x, not on where the line before ended.
    const int base = textX;
    const int lineHeight = fontTable->height + fontTable->rowSpacing;
    int x = LineStart(base, textBuffer);
    int y = textY;
    int previous = -1;
    for (int i = 0;; ++i) {
        const int c = Byte(textBuffer, i);
        if (c == '\n') {
            y += lineHeight;
            x = LineStart(base, textBuffer + i + 1);
            // Pair spacing does not carry across a line feed; the first glyph of a line stands
            // exactly at its start.
            previous = -1;
            continue;
        }
        // Any control byte other than a line feed ends the text, the NUL included. The last glyph
        // has no following pair, so its full width is added: with A at 100, an advance of 7 and a
        // B 8 wide, B stands at 107 and the pen ends at 115.
        if (!IsPrintable(c)) {
            if (previous >= 0) {
                x += GlyphWidth(previous);
            }
            textX = x;
            textY = y;
            return 1;
        }
        if (previous >= 0) {
            x += Advance(previous, c);
        }
        const int width = GlyphWidth(c);
        // A width of 0 also marks a code beyond the character table, so this test keeps the lookup
        // below in range.
        if (width > 0) {
            const GC_fontCharacter& cell = fontCharacters[c - kFontFirstCode];
            if (!ClipScreenPoly(theFont, cell.x, cell.y, x, y, width, fontTable->height)) {
                // The pen is not updated on this path and keeps its value from before the draw.
                return 0;
            }
        }
        previous = c;
    }
}

// Adds up pair advances and then the last glyph's width, the same sum by which TextOutputDraw
// moves x, so alignment matches what is drawn.
int TextOutputLineLength(const char* s) {
    if (theFont == nullptr || s == nullptr) {
        return 0;
    }
    int width = 0;
    int previous = -1;
    for (int i = 0; IsPrintable(Byte(s, i)); ++i) {
        const int c = Byte(s, i);
        if (previous >= 0) {
            width += Advance(previous, c);
        }
        previous = c;
    }
    return previous >= 0 ? width + GlyphWidth(previous) : 0;
}

// Remembers the latest place to break and goes back to it once the width is reached. With advances
// of 6 and maxWidth 20, "ab cd" reaches 24 at the d; the space becomes a line feed, scanning
// resumes at the c from width 0, and the result is 2.
int TextOutputLineBreaks(int maxWidth) {
    if (textBuffer == nullptr) {
        return 0;
    }
    if (theFont == nullptr) {
        return TextOutputNumLines(textBuffer);
    }
    int lines = 1;
    int width = 0;
    int previous = -1;
    int breakAt = -1;
    for (int i = 0; textBuffer[i] != '\0'; ++i) {
        const int c = Byte(textBuffer, i);
        if (c == '\n') {
            ++lines;
            width = 0;
            previous = -1;
            breakAt = -1;
            continue;
        }
        if (IsPrintable(c)) {
            if (previous >= 0) {
                width += Advance(previous, c);
            }
            previous = c;
        }
        // Noted before the width test, so a break character that itself reaches the limit can be
        // used at once.
        if (c == ' ' || c == '/' || c == '-') {
            breakAt = i;
        }
        // The width counts advances up to the current glyph's left edge, not its own width. A word
        // with no break place before it runs past the limit until one comes.
        if (breakAt < 0 || width < maxWidth) {
            continue;
        }
        if (textBuffer[breakAt] == ' ') {
            textBuffer[breakAt] = '\n';
            i = breakAt;
        } else if (breakAt + 1 < textBufferSize) {
            // a slash or hyphen stays: the line feed goes in after it and the rest moves one on
            std::memmove(textBuffer + breakAt + 2, textBuffer + breakAt + 1,
                         static_cast<size_t>(textBufferSize - 1 - breakAt));
            textBuffer[breakAt + 1] = '\n';
            // In a full buffer the shift carries the last character onto this byte, and the NUL
            // replaces it: the text loses its end but stays terminated.
            textBuffer[textBufferSize] = '\0';
            i = breakAt + 1;
        } else {
            breakAt = -1;  // no room for a line feed at the very end of the buffer
            continue;
        }
        ++lines;
        width = 0;
        // Measuring starts over after the break. As breakAt is cleared too, each new break lies
        // further on and the loop ends.
        previous = -1;
        breakAt = -1;
    }
    return lines;
}

int TextOutputNumLines(const char* s) {
    int lines = 1;
    for (int i = 0; s[i] != '\0'; ++i) {
        if (s[i] == '\n') {
            ++lines;
        }
    }
    return lines;
}

int TextOutputGetFontHeight() {
    return fontTable ? static_cast<int>(fontTable->height) : 0;
}

int TextOutputGetInterrowSpacing() {
    return fontTable ? static_cast<int>(fontTable->rowSpacing) : 0;
}

// Frees nothing. With textBuffer null, the next TextOutputInitialize allocates again instead of
// returning early, and a font must be selected anew.
void TextOutputReset() {
    textBuffer = nullptr;
    textBufferSize = 0;
    theFont = nullptr;
    fontTable = nullptr;
    fontCharacters = nullptr;
    fontTravels = nullptr;
    fontCharacterCount = 0;
    currentFontRSID = 0;
    textX = textY = textOffsetX = textOffsetY = textMode = 0;
}
