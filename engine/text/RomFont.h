// engine/text/RomFont.h: the console's built-in font, which only the disc-error screen writes with.
#pragma once

// Loads the font once into a block of the current heap (its size by the console's encoding). 1 / 0.
int RomFontInit();
// Frees it. 1 (also when it was never loaded); 0 when the free fails.
int RomFontDispose();
int RomFontLoaded();

// Draws one line of 8-bit text, one byte a character, unscaled with its top-left at (x, y). 1; 0 when
// the font is not loaded or a glyph cannot be drawn.
int RomFontDrawString(int x, int y, const char* text);
// The same with the line's advance widths centred on x (half the sum, rounded toward minus infinity).
int RomFontDrawStringCentered(int x, int y, const char* text);
// The sum of the advance widths of text; 0 without the font.
int RomFontStringWidth(const char* text);
