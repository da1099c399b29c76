// engine/text/TextOutput.h: bitmap-font text: the shared text buffer, the current font, text layout with
// alignment and line breaks, and drawing glyph by glyph clipped to the screen's clip rectangle.
#pragma once
#include <cstdint>

constexpr int RSID_FONT_DEFAULT = 42;

// TextOutputSetMode bits; centring wins when both are set
constexpr int kTextRight = 0x1;
constexpr int kTextCentered = 0x2;

// The font information fix-up (type 0x18): points the character and advance tables into the record.
// 0 when they do not fit size.
int InitializeFontInfoResource(void* data, uint32_t size);

// Allocates the text buffer of n characters and a NUL from the current heap, once. 1 / 0.
int TextOutputInitialize(int n);
// The loaded font picture rsid and the font information it links to become current. 0, keeping the
// font before, when it is not loaded or has no font information.
int TextOutputSelectFont(int rsid);
int TextOutputSetPosition(int x, int y);  // 1
int TextOutputSetMode(int mode);          // 1
char* TextOutputBuffer();                 // the buffer; null before TextOutputInitialize
// Formats into the buffer, cut at its size; 0 without a buffer.
int TextOutputFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Sets the pen, formats and draws: the draw's result.
int TextOutputDrawDirect(int x, int y, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Draws the buffer at the pen, each line aligned on the pen's x; the pen then stands after the text.
// 0 only when a glyph draw fails.
int TextOutputDraw();
int TextOutputLineLength(const char* s);  // pixel width of s up to its first byte below 0x20
// Wraps the buffer in place at spaces, '/' and '-' once a line reaches width; the number of lines.
int TextOutputLineBreaks(int width);
int TextOutputNumLines(const char* s);  // 1 + the line feeds
int TextOutputGetFontHeight();          // 0 without a font
int TextOutputGetInterrowSpacing();     // 0 without a font

// Tests and a restart: no buffer and no font, as at power-on (the buffer's heap is reset beside it).
void TextOutputReset();
