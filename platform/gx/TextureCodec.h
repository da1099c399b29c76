// platform/gx/TextureCodec.h: the console's texture and palette formats to and from RGBA8 pictures;
// host-side, shared by the renderer, the tests and the archive tool.
#pragma once
#include <cstdint>

#include "platform/gx/GX.h"

namespace host {

// Block size of a texture format in texels (the formats are stored in tiles, rows of tiles top down).
struct TextureBlock {
    int width, height, bytes;
};
TextureBlock TextureBlockOf(GXTexFmt format);
bool IsPaletteFormat(GXTexFmt format);
bool IsKnownTextureFormat(u32 format);
// Bytes of one level of width x height, padded to whole tiles.
uint32_t TextureLevelBytes(GXTexFmt format, int width, int height);
// Bytes of levels 0..levels-1 (each level half the last, at least 1).
uint32_t TextureBytes(GXTexFmt format, int width, int height, int levels);

// Decodes one level into rgba (width * height * 4 bytes, R G B A). Palette formats read their
// entries from palette (big-endian 16-bit, paletteEntries of them; an index past the end reads 0).
// Returns false for an unknown format.
bool DecodeTexture(const void* data, int width, int height, GXTexFmt format, uint8_t* rgba,
                   const void* palette = nullptr, GXTlutFmt paletteFormat = GX_TL_RGB5A3,
                   int paletteEntries = 0);
uint32_t DecodePaletteEntry(uint16_t entry, GXTlutFmt format);  // R | G << 8 | B << 16 | A << 24

// Encodes one level of a direct-colour format from rgba; out holds TextureLevelBytes. Intensity
// formats take the mean of red, green and blue. Returns false for a palette or unknown format.
bool EncodeTexture(const uint8_t* rgba, int width, int height, GXTexFmt format, void* out);
uint16_t EncodePaletteEntry(const uint8_t rgba[4], GXTlutFmt format);

// Encodes a palette picture: the distinct colours (in the palette format) in order of first use
// become the entries (at most 16, 256 or 16384 for CI4, CI8, CI14); colours past that take the
// nearest entry. Writes the indices to out, the entries (big-endian) to palette and returns their
// count; 0 for a format without a palette.
int EncodePaletteTexture(const uint8_t* rgba, int width, int height, GXTexFmt format, GXTlutFmt paletteFormat,
                         void* out, uint16_t* palette, int maxEntries);

}  // namespace host
