// platform/os/OSFont.cpp: the built-in font: the image made at build time, copied into the game's buffer.
#include "platform/os/OSFont.h"

#include <cstring>

namespace {
// Copies the built-in font into the caller's buffer and finds glyph cells there. Only the pointer
// is kept, so the buffer must stay in place while OSGetFontTexture is used; before OSInitFont,
// lookups give a null image and zeros.
const OSFontHeader* font = nullptr;
}

u16 OSGetFontEncode() {
    return OS_FONT_ENCODE_ANSI;
}

BOOL OSInitFont(OSFontHeader* fontData) {
    if (!fontData) {
        return FALSE;
    }
    static_assert(sizeof(OSFontHeader) % 4 == 0);
    std::memcpy(fontData, host::kRomFontImage, host::kRomFontImageSize);
    font = fontData;
    return TRUE;
}

const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width) {
    unsigned code = static_cast<unsigned char>(*string);
    if (!font) {
        *image = nullptr;
        *x = *y = *width = 0;
        return string + 1;
    }
    if (code < font->firstChar || code > font->lastChar) {
        code = font->invalChar;
    }
    const unsigned char* base = reinterpret_cast<const unsigned char*>(font);
    unsigned index = code - font->firstChar;
    // Glyphs fill a sheet row by row, then the next sheet: with 16 columns and 8 rows, index 130
    // is cell 2 of sheet 1, so x is two cell widths and y is 0.
    unsigned perSheet = unsigned(font->sheetColumn) * font->sheetRow;
    unsigned cell = index % perSheet;
    *image = const_cast<unsigned char*>(base + font->sheetImage + (index / perSheet) * font->sheetSize);
    *x = s32(cell % font->sheetColumn) * font->cellWidth;
    *y = s32(cell / font->sheetColumn) * font->cellHeight;
    *width = base[font->widthTable + index];
    return string + 1;
}
