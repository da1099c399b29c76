// tools/convert/BitmapConvert.cpp: bitmap and palette resources from pictures.
#include "tools/convert/BitmapConvert.h"

#include <cstring>
#include <stdexcept>

#include "engine/formats/GC_bitmap.h"
#include "platform/gx/TextureCodec.h"
#include "platform/host/Png.h"

namespace convert {

namespace {

// Builds bitmap and palette resources as big-endian bytes from RGBA pictures. BitmapResource
// checks the picture and options first, then encodes the levels from largest to smallest, each
// halved from the one before. The header is filled in after that, and the result is laid out as
// header, pixels of all levels, then the palette if it is inline. Values are written byte by byte
// with shifts, so the byte order of the host does not matter.
void PutBE16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Copies the bits of the float instead of converting its value: 1.0f is stored as 3F 80 00 00.
void PutFloat(uint8_t* p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutBE32(p, v);
}

// Unpacks each pixel into the byte order R, G, B, A with shifts, whatever the host's order:
// 0x80332211 becomes 11 22 33 80.
std::vector<uint8_t> Bytes(const Picture& p) {
    std::vector<uint8_t> out(p.rgba.size() * 4);
    for (size_t i = 0; i < p.rgba.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            out[i * 4 + c] = uint8_t(p.rgba[i] >> (8 * c));
        }
    }
    return out;
}

}  // namespace

Picture LoadPicture(const std::string& path) {
    Picture p;
    if (!host::ReadPng(path, &p.rgba, &p.width, &p.height)) {
        throw std::runtime_error("cannot read the picture " + path);
    }
    return p;
}

// Sides are halved rounding down, so an odd side above 1 loses its last row or column: a width of
// 5 gives 2, made from columns 0 to 3. The picture must not be empty, as the mean divides by the
// number of pixels found.
Picture HalvePicture(const Picture& p) {
    Picture h;
    h.width = p.width > 1 ? p.width / 2 : 1;
    h.height = p.height > 1 ? p.height / 2 : 1;
    h.rgba.resize(size_t(h.width) * size_t(h.height));
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < h.width; ++x) {
            uint32_t sum[4] = {};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = x * 2 + dx, sy = y * 2 + dy;
                    // Only a side of 1 puts samples outside the picture. They are left out of the
                    // mean, so n is 4, 2 or 1.
                    if (sx < p.width && sy < p.height) {
                        const uint32_t c = p.rgba[size_t(sy) * size_t(p.width) + size_t(sx)];
                        for (int k = 0; k < 4; ++k) {
                            sum[k] += (c >> (8 * k)) & 255;
                        }
                        ++n;
                    }
                }
            }
            uint32_t c = 0;
            for (int k = 0; k < 4; ++k) {
                // Adding half of n rounds to the nearest value: a sum of 10 over 4 pixels gives
                // (10 + 2) / 4 = 3. Alpha is averaged like the colours and does not weight them.
                c |= ((sum[k] + uint32_t(n) / 2) / uint32_t(n)) << (8 * k);
            }
            h.rgba[size_t(y) * size_t(h.width) + size_t(x)] = c;
        }
    }
    return h;
}

std::vector<uint8_t> PaletteResource(const std::vector<uint16_t>& entries, GXTlutFmt format) {
    std::vector<uint8_t> out(sizeof(GC_palette) + 2 * entries.size(), 0);
    PutBE32(&out[4], uint32_t(format));
    PutBE32(&out[8], uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        PutBE16(&out[sizeof(GC_palette) + 2 * i], entries[i]);
    }
    return out;
}

std::vector<uint8_t> BitmapResource(const Picture& picture, const BitmapOptions& options,
                                    std::vector<uint8_t>* palette) {
    const GC_bitmapTile tile = BitmapTileOf(options.format);
    // Must come before the size check, which divides by the tile's sides.
    if (tile.bitsPerTexel == 0) {
        throw std::invalid_argument("unknown texture format");
    }
    // The sign tests come first because the sides are cast to size_t further on. The pixel count
    // must match exactly, since the loops index rgba by width and height alone.
    if (picture.width <= 0 || picture.height <= 0 || picture.width % tile.width ||
        picture.height % tile.height || picture.width > 1024 || picture.height > 1024 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height)) {
        throw std::invalid_argument("a picture's size must be whole tiles of its format, at most 1024");
    }
    const bool indexed = IsPaletteTextureFormat(options.format);
    // Each pass of the level loop replaces entries, so a palette format can have just one level.
    // Ten halvings take the largest side, 1024, down to 1.
    if (options.mipLevels < 0 || options.mipLevels > 10 || (indexed && options.mipLevels > 0)) {
        throw std::invalid_argument("mipmap levels are for direct-colour formats, at most 10");
    }
    // Checked before any encoding, so the separate palette can later be stored through the pointer
    // without another test.
    if (indexed && !options.inlinePalette && (palette == nullptr || options.paletteId == 0)) {
        throw std::invalid_argument("a separate palette needs its id and somewhere to go");
    }

    std::vector<uint8_t> pixels;
    std::vector<uint16_t> entries;
    Picture level = picture;
    for (int k = 0; k <= options.mipLevels; ++k) {
        if (k > 0) {
            level = HalvePicture(level);
        }
        // The size is worked out from the full picture and the level number, not from the halved
        // picture, and must hold all that the encoder writes for the padded level.
        const uint32_t bytes = BitmapLevelBytes(options.format, picture.width, picture.height, k);
        std::vector<uint8_t> out(bytes, 0);
        // a level below the tile is padded: encode it into a whole tile
        Picture padded = level;
        // Rounds up to whole tiles: with a tile 4 wide, a level 2 wide gives (2 + 3) / 4 * 4 = 4.
        const int pw = (level.width + tile.width - 1) / tile.width * tile.width;
        const int ph = (level.height + tile.height - 1) / tile.height * tile.height;
        if (pw != level.width || ph != level.height) {
            padded.width = pw;
            padded.height = ph;
            // The level sits in the top left corner and the rest is transparent black.
            padded.rgba.assign(size_t(pw) * size_t(ph), 0);
            for (int y = 0; y < level.height; ++y) {
                for (int x = 0; x < level.width; ++x) {
                    padded.rgba[size_t(y) * size_t(pw) + size_t(x)] =
                        level.rgba[size_t(y) * size_t(level.width) + size_t(x)];
                }
            }
        }
        const std::vector<uint8_t> rgba = Bytes(padded);
        if (indexed) {
            // The limits are what an index of 4, 8 or 14 bits can address.
            const int maxEntries = options.format == GX_TF_CI4   ? 16
                                   : options.format == GX_TF_CI8 ? 256
                                                                 : 16384;
            entries.assign(size_t(maxEntries), 0);
            const int count =
                host::EncodePaletteTexture(rgba.data(), padded.width, padded.height, options.format,
                                           options.paletteFormat, out.data(), entries.data(), maxEntries);
            entries.resize(size_t(count > 0 ? count : 1));
        } else if (!host::EncodeTexture(rgba.data(), padded.width, padded.height, options.format,
                                        out.data())) {
            throw std::invalid_argument("the format cannot be encoded");
        }
        pixels.insert(pixels.end(), out.begin(), out.end());
    }

    std::vector<uint8_t> b(sizeof(GC_bitmap), 0);
    PutBE16(&b[0], uint32_t(picture.width));
    PutBE16(&b[2], uint32_t(picture.height));
    // Bytes in one row of texels: 64 texels of 4 bits make 32.
    PutBE16(&b[4], uint32_t(picture.width) * uint32_t(tile.bitsPerTexel) / 8);
    PutBE16(&b[6], uint32_t(options.format));
    uint32_t flags = 0;
    if (indexed && options.inlinePalette) {
        flags |= kBitmapInlinePalette;
    } else if (indexed) {
        // The inline flag stays clear here, and the header carries the palette's id instead.
        PutBE32(&b[12], options.paletteId);
        *palette = PaletteResource(entries, options.paletteFormat);
    }
    if (options.linkId) {
        flags |= kBitmapLinked;
        PutBE32(&b[20], options.linkId);
    }
    PutBE32(&b[16], flags);
    PutBE16(&b[24], options.frameTime);
    b[26] = options.animationMode;
    PutBE16(&b[28], uint32_t(options.mipLevels));
    // The size of one texel when the whole picture spans 0 to 1: a width of 256 stores 0.00390625.
    PutFloat(&b[32], 1.0f / float(picture.width));
    PutFloat(&b[36], 1.0f / float(picture.height));
    b.insert(b.end(), pixels.begin(), pixels.end());
    if (flags & kBitmapInlinePalette) {
        const std::vector<uint8_t> p = PaletteResource(entries, options.paletteFormat);
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

}  // namespace convert
