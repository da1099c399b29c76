// platform/os/OSFont.h: the console's built-in font: one 8-bit code page (Windows-1252) in I4 sheets.
#pragma once
#include "platform/types/Types.h"

constexpr u16 OS_FONT_ENCODE_ANSI = 0;
constexpr u16 OS_FONT_ENCODE_SJIS = 1;
constexpr u32 OS_FONT_SIZE_ANSI = 0x20120;   // the buffer the game gives OSInitFont
constexpr u32 OS_FONT_SIZE_SJIS = 0x120F00;  // never used: the host font is the 8-bit one

// The font as OSInitFont leaves it in the game's buffer; offsets count from the header's start.
struct OSFontHeader {
    u16 fontType;   // OS_FONT_ENCODE_ANSI
    u16 firstChar;  // 0x20
    u16 lastChar;   // 0xFF
    u16 invalChar;  // drawn for a code without a glyph
    u16 ascent;
    u16 descent;
    u16 width;      // the widest advance
    u16 leading;    // line height
    u16 cellWidth;  // one glyph cell on a sheet
    u16 cellHeight;
    u32 sheetSize;    // bytes of one sheet
    u16 sheetFormat;  // GX_TF_I4
    u16 sheetColumn;  // cells across a sheet
    u16 sheetRow;     // cells down a sheet
    u16 sheetWidth;   // texels
    u16 sheetHeight;
    u16 pad;
    u32 widthTable;  // one advance byte per character from firstChar
    u32 sheetImage;  // the first sheet, 32-byte aligned; further sheets follow
};

// The encoding of the console's font: always the 8-bit one on the host.
u16 OSGetFontEncode();

// Loads the font into fontData (OS_FONT_SIZE_ANSI bytes, 32-byte aligned) and keeps it as the font
// OSGetFontTexture reads. TRUE; FALSE for a null buffer.
BOOL OSInitFont(OSFontHeader* fontData);

// The glyph of the first byte of string: its sheet, its cell's top-left texel on the sheet and its
// advance width. Returns the string after that byte. Needs OSInitFont first (null image otherwise).
const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width);

namespace host {
// The font image made at build time (header, width table, sheets), OS_FONT_SIZE_ANSI bytes at most.
extern const unsigned char kRomFontImage[];
extern const unsigned kRomFontImageSize;
}  // namespace host
