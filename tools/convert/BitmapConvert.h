// tools/convert/BitmapConvert.h: pictures to bitmap and palette resources in the console's texture
// formats, with mipmap levels and an inline or separate palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gx/GX.h"

namespace convert {

// RGBA pixels, R | G << 8 | B << 16 | A << 24, rows top down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;
};

struct BitmapOptions {
    GXTexFmt format = GX_TF_RGBA8;
    int mipLevels = 0;          // extra levels, each half the one before (direct-colour formats)
    bool inlinePalette = true;  // palette formats: the palette after the pixels, else separate
    uint32_t paletteId = 0;     // the separate palette's resource id
    GXTlutFmt paletteFormat = GX_TL_RGB5A3;
    uint32_t linkId = 0;     // non-zero: a linked resource (a font's information)
    uint16_t frameTime = 0;  // texture animation and flip-books
    uint8_t animationMode = 0;
};

// Reads a PNG; throws std::runtime_error when it cannot.
Picture LoadPicture(const std::string& path);
// A picture of half the size, each pixel the mean of its 2 x 2 block (at least 1 x 1).
Picture HalvePicture(const Picture& p);

// The bitmap resource (type 0x26). Width and height must be multiples of the format's tile; a palette
// format with a separate palette writes the palette resource (type 0x27) to *palette. Throws
// std::invalid_argument on sizes or options that cannot be stored.
std::vector<uint8_t> BitmapResource(const Picture& picture, const BitmapOptions& options,
                                    std::vector<uint8_t>* palette = nullptr);
// A palette resource (type 0x27, also the inline layout) of big-endian entries.
std::vector<uint8_t> PaletteResource(const std::vector<uint16_t>& entries, GXTlutFmt format);

}  // namespace convert
