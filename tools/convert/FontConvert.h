// tools/convert/FontConvert.h: a font picture and its font information, rendered at build time from
// a TrueType font for the game's 8-bit code page (Windows-1252).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace convert {

struct FontResources {
    std::vector<uint8_t> picture;  // bitmap resource (0x26), IA8, linked to the information's id
    std::vector<uint8_t> info;     // font information resource (0x18)
};

// Renders the codes 0x20 to 0xFF at pixelSize pixels a line: each glyph in a cell of the picture, its
// pair advances from the font's advance widths and kerning. Codes Windows-1252 leaves undefined get
// no glyph. Throws std::runtime_error when the font cannot be read or the glyphs do not fit.
FontResources RenderFont(const std::string& fontFile, int pixelSize, uint32_t infoId, int rowSpacing = 0);

// The Unicode character of an 8-bit code; 0 for the five codes Windows-1252 leaves undefined.
uint32_t Windows1252ToUnicode(int code);

}  // namespace convert
