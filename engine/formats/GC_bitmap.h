// engine/formats/GC_bitmap.h: the bitmap and palette resources (types 0x26, 0x49 and 0x27, 0x4A),
// shared with the archive tool's converters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

// GC_bitmap::flags
constexpr uint32_t kBitmapInlinePalette = 0x1;  // the palette follows the pixel data
constexpr uint32_t kBitmapExternalPixels =
    0x2;                                 // the pixel word holds the id of the resource with the pixels
constexpr uint32_t kBitmapLinked = 0x4;  // the link word holds a resource id (a font's information)

// GC_bitmap::animationMode, read by the texture animation and the particle flip-books: any other value
// plays the frames over from the first
constexpr uint8_t kBitmapAnimationBackAndForth = 2;

// The palette: a 32-byte header, then 16-bit entries. An inline palette has the same layout.
struct GC_palette {
    uint8_t unused0[4];
    be32 format;                // the palette format: 0 IA8, 1 RGB565, 2 RGB5A3
    be32 count;                 // entries
    ArenaPtr<uint8_t> entries;  // set at load to byte 32
    uint8_t paletteObject[16];  // built at load
};
static_assert(sizeof(GC_palette) == 32);
static_assert(offsetof(GC_palette, format) == 4);
static_assert(offsetof(GC_palette, count) == 8);
static_assert(offsetof(GC_palette, entries) == 12);
static_assert(offsetof(GC_palette, paletteObject) == 16);

// The bitmap: a 96-byte header, the pixels (level 0, then each extra level), then the inline palette.
struct GC_bitmap {
    be16 width;        // texels
    be16 height;       // texels
    be16 bytesPerRow;  // of level 0
    be16 format;       // the graphics processor's texture format (5 RGB5A3, 6 RGBA8, ...)
    // in the file 0, or with kBitmapExternalPixels the id of the resource holding the pixels; set at load
    ArenaPtr<uint8_t> pixels;
    // in the file 0 or a palette id; set at load to the palette (the inline one with kBitmapInlinePalette)
    ArenaPtr<GC_palette> palette;
    be32 flags;             // kBitmap... bits
    ArenaPtr<void> link;    // with kBitmapLinked a resource id in the file, set at load
    be16 frameTime;         // milliseconds a frame for model textures, updates for particle frames
    uint8_t animationMode;  // kBitmapAnimation...
    uint8_t unused27;
    be16 mipLevels;  // extra mipmap levels, 0 none
    uint8_t unused30[2];
    befloat invWidth;   // 1 / width
    befloat invHeight;  // 1 / height
    uint8_t unused40[24];
    uint8_t textureObject[32];  // built when the bitmap is bound
};
static_assert(sizeof(GC_bitmap) == 96);
static_assert(offsetof(GC_bitmap, bytesPerRow) == 4);
static_assert(offsetof(GC_bitmap, format) == 6);
static_assert(offsetof(GC_bitmap, pixels) == 8);
static_assert(offsetof(GC_bitmap, palette) == 12);
static_assert(offsetof(GC_bitmap, flags) == 16);
static_assert(offsetof(GC_bitmap, link) == 20);
static_assert(offsetof(GC_bitmap, frameTime) == 24);
static_assert(offsetof(GC_bitmap, animationMode) == 26);
static_assert(offsetof(GC_bitmap, mipLevels) == 28);
static_assert(offsetof(GC_bitmap, invWidth) == 32);
static_assert(offsetof(GC_bitmap, invHeight) == 36);
static_assert(offsetof(GC_bitmap, textureObject) == 64);

// The tile of a texture format in texels: every level's width and height are padded to whole tiles.
struct GC_bitmapTile {
    int width;
    int height;
    int bitsPerTexel;  // 0 for an unknown format
};
constexpr GC_bitmapTile BitmapTileOf(uint32_t format) {
    switch (format) {
        case 0x0:  // I4
        case 0x8:  // CI4
        case 0xE:  // CMPR
            return {8, 8, 4};
        case 0x1:  // I8
        case 0x2:  // IA4
        case 0x9:  // CI8
            return {8, 4, 8};
        case 0x3:  // IA8
        case 0x4:  // RGB565
        case 0x5:  // RGB5A3
        case 0xA:  // CI14X2
            return {4, 4, 16};
        case 0x6:  // RGBA8
            return {4, 4, 32};
        default:
            return {0, 0, 0};
    }
}
constexpr bool IsPaletteTextureFormat(uint32_t format) {
    return format == 0x8 || format == 0x9 || format == 0xA;
}

// Bytes of mipmap level k of a bitmap: its size halved k times (at least 1 texel), padded to whole
// tiles. 0 for an unknown format. Counted in 64 bits: a damaged 65535 x 65535 header needs 2^34.
constexpr uint64_t BitmapLevelBytes(uint32_t format, int width, int height, int level) {
    const GC_bitmapTile tile = BitmapTileOf(format);
    if (tile.bitsPerTexel == 0) {
        return 0;
    }
    int w = width >> level;
    int h = height >> level;
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    const uint64_t tilesX = static_cast<uint64_t>((w + tile.width - 1) / tile.width);
    const uint64_t tilesY = static_cast<uint64_t>((h + tile.height - 1) / tile.height);
    return tilesX * tilesY * static_cast<uint64_t>(tile.width * tile.height * tile.bitsPerTexel / 8);
}
