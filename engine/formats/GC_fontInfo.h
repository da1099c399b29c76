// engine/formats/GC_fontInfo.h: the font information resource (type 0x18) that a font picture links to.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

constexpr int kFontFirstCode = 0x20;
constexpr int kFontCodes = 224;  // the codes 0x20 to 0xFF

// One glyph's cell on the font picture.
struct GC_fontCharacter {
    be16 x;
    uint8_t y;
    uint8_t width;  // 0: nothing is drawn
};
static_assert(sizeof(GC_fontCharacter) == 4);

// The header; the character table (count entries) follows from byte 16, then the pair advances:
// kFontCodes x kFontCodes bytes, the advance from a to b at (a - 0x20) * kFontCodes + (b - 0x20).
struct GC_fontInfo {
    be16 count;        // characters in the table: kFontCodes
    be16 height;       // glyph and line height in pixels
    bes16 rowSpacing;  // added to the height for each new line
    uint8_t unused6[2];
    ArenaPtr<GC_fontCharacter> characters;  // set at load to byte 16
    ArenaPtr<uint8_t> travels;              // set at load to byte 16 + 4 * count
};
static_assert(sizeof(GC_fontInfo) == 16);
static_assert(offsetof(GC_fontInfo, height) == 2);
static_assert(offsetof(GC_fontInfo, rowSpacing) == 4);
static_assert(offsetof(GC_fontInfo, characters) == 8);
static_assert(offsetof(GC_fontInfo, travels) == 12);

// The size of a font information resource with count characters.
constexpr uint32_t FontInfoBytes(uint32_t count) {
    return sizeof(GC_fontInfo) + 4 * count + kFontCodes * kFontCodes;
}
static_assert(FontInfoBytes(kFontCodes) == 51088);
