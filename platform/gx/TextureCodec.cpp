// platform/gx/TextureCodec.cpp: tiled big-endian texture formats to and from RGBA8.
#include "platform/gx/TextureCodec.h"

#include <cstring>

namespace host {

namespace {

// Copies the top bits into the freed low bits so the range ends map exactly: 0 gives 0 and 7 gives
// 224 + 28 + 3 = 255. A middle value such as 5 gives 160 + 20 + 2 = 182.
inline uint8_t Expand3(uint32_t v) {
    return uint8_t((v << 5) | (v << 2) | (v >> 1));
}
// Multiplying by 0x11 repeats the nibble, so 0xA becomes 0xAA and 15 becomes 255. The input must
// already be masked to four bits.
inline uint8_t Expand4(uint32_t v) {
    return uint8_t(v * 0x11);
}
inline uint8_t Expand5(uint32_t v) {
    return uint8_t((v << 3) | (v >> 2));
}
inline uint8_t Expand6(uint32_t v) {
    return uint8_t((v << 2) | (v >> 4));
}
inline uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
// Red sits in the low byte and alpha in the high byte. Nothing is masked here, so a channel above
// 255 would spill into the next one.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}
// Copies the packed word in host byte order, which gives R, G, B, A in memory on a little-endian
// host. There is no bounds check, so callers must drop texels outside the picture first.
inline void Put(uint8_t* rgba, int width, int x, int y, uint32_t c) {
    std::memcpy(rgba + (size_t(y) * width + x) * 4, &c, 4);
}

uint32_t Rgb565(uint16_t v) {
    return Pack(Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255);
}
// The top bit selects the layout per texel: set means opaque with five bits per colour, clear
// means three bits of alpha and four per colour. For example, 0x0FFF is white with alpha 0, and
// 0x7FFF is white with alpha 255.
uint32_t Rgb5a3(uint16_t v) {
    if (v & 0x8000) {
        return Pack(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 255);
    }
    return Pack(Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand3((v >> 12) & 7));
}

// A plain average, not weighted by channel. The + 1 rounds to nearest, so a sum of 5 gives 2 and a
// sum of 4 gives 1, and a grey input comes back unchanged.
int Luma(const uint8_t* p) {
    return (p[0] + p[1] + p[2] + 1) / 3;
}

// Calls f(x, y, index) for every texel of the picture in its stored order.
template <typename F>
void ForEachTexel(int width, int height, TextureBlock b, F f) {
    // The index also counts the padding texels of blocks that overhang the right and bottom edges,
    // because the stored data contains them. With width 5 and 4x4 blocks, x runs up to 7 and index
    // 16 is texel (4, 0). Callbacks must therefore check x and y before touching the picture.
    int index = 0;
    for (int ty = 0; ty < height; ty += b.height) {
        for (int tx = 0; tx < width; tx += b.width) {
            for (int y = 0; y < b.height; ++y) {
                for (int x = 0; x < b.width; ++x) {
                    f(tx + x, ty + y, index++);
                }
            }
        }
    }
}

// Builds the four-colour table from the two endpoints in the first four bytes; the index bytes are
// left to the caller. EncodeCmprBlock uses it too, so encoder and decoder agree on the exact
// colours.
void DecodeCmprBlock(const uint8_t* p, uint32_t colors[4]) {
    uint16_t c0 = Be16(p), c1 = Be16(p + 2);
    uint32_t a = Rgb565(c0), b = Rgb565(c1);
    auto ch = [](uint32_t c, int i) { return int((c >> (8 * i)) & 255); };
    colors[0] = a;
    colors[1] = b;
    // The numeric order of the endpoints is the mode flag. When c0 is greater, entries 2 and 3 lie
    // one third and two thirds of the way from c0 to c1: channels 255 and 0 give 170 and 85.
    if (c0 > c1) {
        uint32_t m = 0, n = 0;
        for (int i = 0; i < 3; ++i) {
            m |= uint32_t((2 * ch(a, i) + ch(b, i)) / 3) << (8 * i);
            n |= uint32_t((ch(a, i) + 2 * ch(b, i)) / 3) << (8 * i);
        }
        colors[2] = m | 0xFF000000u;
        colors[3] = n | 0xFF000000u;
    } else {
        uint32_t m = 0;
        for (int i = 0; i < 3; ++i) {
            m |= uint32_t((ch(a, i) + ch(b, i)) / 2) << (8 * i);
        }
        colors[2] = m | 0xFF000000u;
        // In this mode, which includes equal endpoints, index 3 means transparent black.
        colors[3] = 0;
    }
}

}  // namespace

TextureBlock TextureBlockOf(GXTexFmt format) {
    switch (format) {
        case GX_TF_I4:
        case GX_TF_CI4:
        case GX_TF_CMPR:
            // For CMPR, the 8x8 block is four 4x4 sub-blocks of 8 bytes each.
            return {8, 8, 32};
        case GX_TF_I8:
        case GX_TF_IA4:
        case GX_TF_CI8:
            return {8, 4, 32};
        case GX_TF_RGBA8:
            return {4, 4, 64};
        default:
            // Covers the 16-bit formats, but an unknown value lands here too, so callers that need
            // to reject one must use IsKnownTextureFormat.
            return {4, 4, 32};
    }
}

bool IsPaletteFormat(GXTexFmt format) {
    return format == GX_TF_CI4 || format == GX_TF_CI8 || format == GX_TF_CI14;
}

bool IsKnownTextureFormat(u32 format) {
    switch (format) {
        case GX_TF_I4:
        case GX_TF_I8:
        case GX_TF_IA4:
        case GX_TF_IA8:
        case GX_TF_RGB565:
        case GX_TF_RGB5A3:
        case GX_TF_RGBA8:
        case GX_TF_CI4:
        case GX_TF_CI8:
        case GX_TF_CI14:
        case GX_TF_CMPR:
            return true;
        default:
            return false;
    }
}

// Rounds both sides up to whole blocks, so even a 1x1 level takes a full block. A 10x10 I8 image
// needs 2 by 3 blocks of 32 bytes, which is 192.
uint32_t TextureLevelBytes(GXTexFmt format, int width, int height) {
    TextureBlock b = TextureBlockOf(format);
    uint32_t bw = uint32_t(width + b.width - 1) / b.width;
    uint32_t bh = uint32_t(height + b.height - 1) / b.height;
    return bw * bh * b.bytes;
}

uint32_t TextureBytes(GXTexFmt format, int width, int height, int levels) {
    uint32_t total = 0;
    for (int l = 0; l < levels; ++l) {
        total += TextureLevelBytes(format, width, height);
        // Each side halves, rounding down, and stops at 1, so levels past 1x1 still add one block
        // each. An 8x8 I4 texture with four levels takes 4 * 32 = 128 bytes.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}

uint32_t DecodePaletteEntry(uint16_t e, GXTlutFmt format) {
    switch (format) {
        case GX_TL_IA8:
            return Pack(e & 255, e & 255, e & 255, e >> 8);
        case GX_TL_RGB565:
            return Rgb565(e);
        default:
            return Rgb5a3(e);
    }
}

// Decodes a single level. The source must hold TextureLevelBytes bytes, and rgba needs width *
// height * 4 with no row padding. The only failure reported is an unknown format.
bool DecodeTexture(const void* data, int width, int height, GXTexFmt format, uint8_t* rgba,
                   const void* palette, GXTlutFmt paletteFormat, int paletteEntries) {
    if (!IsKnownTextureFormat(format)) {
        return false;
    }
    const uint8_t* src = static_cast<const uint8_t*>(data);
    const uint8_t* pal = static_cast<const uint8_t*>(palette);
    TextureBlock b = TextureBlockOf(format);
    auto lookup = [&](uint32_t i) -> uint32_t {
        // A missing palette or an index past its end yields transparent black, and the decode
        // carries on.
        if (!pal || int(i) >= paletteEntries) {
            return 0;
        }
        return DecodePaletteEntry(Be16(pal + 2 * i), paletteFormat);
    };
    if (format == GX_TF_CMPR) {
        int block = 0;
        for (int ty = 0; ty < height; ty += 8) {
            for (int tx = 0; tx < width; tx += 8) {
                // Sub-blocks are stored left to right, then top to bottom: bit 0 of sub picks the
                // column and bit 1 the row, so sub 2 is the lower left.
                for (int sub = 0; sub < 4; ++sub, ++block) {
                    const uint8_t* p = src + block * 8;
                    uint32_t colors[4];
                    DecodeCmprBlock(p, colors);
                    int bx = tx + (sub & 1) * 4, by = ty + (sub >> 1) * 4;
                    for (int y = 0; y < 4; ++y) {
                        for (int x = 0; x < 4; ++x) {
                            if (bx + x < width && by + y < height) {
                                // Each row is one byte with the leftmost texel in the top two
                                // bits, so x = 0 shifts by 6 and x = 3 by 0.
                                Put(rgba, width, bx + x, by + y, colors[(p[4 + y] >> (6 - 2 * x)) & 3]);
                            }
                        }
                    }
                }
            }
        }
        return true;
    }
    ForEachTexel(width, height, b, [&](int x, int y, int i) {
        if (x >= width || y >= height) {
            return;
        }
        uint32_t c = 0;
        switch (format) {
            case GX_TF_I4: {
                // Two texels share a byte, the even index in the high nibble: index 5 is the low
                // nibble of byte 2.
                uint32_t v = Expand4((src[i >> 1] >> ((i & 1) ? 0 : 4)) & 15);
                c = Pack(v, v, v, v);
                break;
            }
            case GX_TF_I8:
                c = Pack(src[i], src[i], src[i], src[i]);
                break;
            case GX_TF_IA4: {
                uint32_t v = Expand4(src[i] & 15);
                c = Pack(v, v, v, Expand4(src[i] >> 4));
                break;
            }
            case GX_TF_IA8:
                c = Pack(src[2 * i + 1], src[2 * i + 1], src[2 * i + 1], src[2 * i]);
                break;
            case GX_TF_RGB565:
                c = Rgb565(Be16(src + 2 * i));
                break;
            case GX_TF_RGB5A3:
                c = Rgb5a3(Be16(src + 2 * i));
                break;
            case GX_TF_RGBA8: {
                // A 64-byte tile holds 16 alpha-red pairs followed by 16 green-blue pairs. Index
                // 17 is entry 1 of the second tile, so its alpha and red are at bytes 66 and 67,
                // its green and blue at 98 and 99.
                const uint8_t* tile = src + (i / 16) * 64;
                int k = i % 16;
                c = Pack(tile[2 * k + 1], tile[32 + 2 * k], tile[32 + 2 * k + 1], tile[2 * k]);
                break;
            }
            case GX_TF_CI4:
                c = lookup((src[i >> 1] >> ((i & 1) ? 0 : 4)) & 15);
                break;
            case GX_TF_CI8:
                c = lookup(src[i]);
                break;
            case GX_TF_CI14:
                // Only the low 14 bits form the index; the mask drops the top two.
                c = lookup(Be16(src + 2 * i) & 0x3FFF);
                break;
            default:
                break;
        }
        Put(rgba, width, x, y, c);
    });
    return true;
}

// The inverse of DecodePaletteEntry, except that low bits are cut off rather than rounded and IA8
// reduces colour to its average.
uint16_t EncodePaletteEntry(const uint8_t p[4], GXTlutFmt format) {
    switch (format) {
        case GX_TL_IA8:
            return uint16_t(p[3] << 8 | Luma(p));
        case GX_TL_RGB565:
            return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
        default:
            // Alpha from 0xE0 up would become 7 in three bits and decode to 255 anyway, so the
            // opaque layout loses nothing there and gains a bit per colour. Below that, the three
            // alpha bits are at most 6, and the top bit stays clear.
            if (p[3] >= 0xE0) {
                return uint16_t(0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
            return uint16_t((p[3] >> 5) << 12 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
}

namespace {

uint16_t To565(const uint8_t* p) {
    return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
}

void EncodeCmprBlock(const uint8_t* rgba, int width, int height, int bx, int by, uint8_t* out) {
    // endpoints: the darkest and brightest opaque texels; any transparent texel selects the
    // three-colour mode with index 3 transparent
    const uint8_t* texel[16] = {};
    bool transparent = false;
    int lo = -1, hi = -1, loL = 1 << 30, hiL = -1;
    for (int i = 0; i < 16; ++i) {
        int x = bx + (i & 3), y = by + (i >> 2);
        if (x >= width || y >= height) {
            // Texels outside the picture keep a null pointer, so they affect neither the endpoints
            // nor the mode, and they get index 0 below.
            continue;
        }
        texel[i] = rgba + (size_t(y) * width + x) * 4;
        if (texel[i][3] < 128) {
            transparent = true;
            continue;
        }
        // Brightness weighted 3:6:1 for red, green and blue, used only for ranking texels.
        int l = texel[i][0] * 3 + texel[i][1] * 6 + texel[i][2];
        if (l < loL)
            loL = l, lo = i;
        if (l > hiL)
            hiL = l, hi = i;
    }
    // The first opaque texel sets both lo and hi, so testing lo covers both. With no opaque texel,
    // both endpoints are 0.
    uint16_t c0 = lo >= 0 ? To565(texel[hi]) : 0, c1 = lo >= 0 ? To565(texel[lo]) : 0;
    // Brightness order need not match the numeric order that selects the mode. Pure green (0x07E0)
    // ranks brighter than pure red (0xF800) yet is the smaller number, so the pair must be swapped
    // to get four colours.
    if (transparent ? c0 > c1 : c0 < c1) {
        uint16_t t = c0;
        c0 = c1;
        c1 = t;
    }
    if (!transparent && c0 == c1) {
        // a flat block: keep the four-colour mode with index 0 throughout
        if (c0 == 0) {
            // Nothing is lower than 0, so c0 is raised instead; a pure black texel then matches c1
            // and takes index 1.
            c0 = 1;
        } else {
            c1 = uint16_t(c0 - 1);
        }
    }
    PutBe16(out, c0);
    PutBe16(out + 2, c1);
    uint32_t colors[4];
    // Reads the endpoints back through the decoder, so the search below measures against the
    // colours that will really be shown.
    DecodeCmprBlock(out, colors);
    for (int y = 0; y < 4; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = texel[y * 4 + x];
            int best = 0;
            if (p && transparent && p[3] < 128) {
                best = 3;
            } else if (p) {
                int bestD = 1 << 30;
                // Transparent mode leaves out index 3, or a dark opaque texel could match its
                // black and vanish.
                for (int k = 0; k < (transparent ? 3 : 4); ++k) {
                    int d = 0;
                    for (int ch = 0; ch < 3; ++ch) {
                        int e = int((colors[k] >> (8 * ch)) & 255) - p[ch];
                        d += e * e;
                    }
                    if (d < bestD)
                        bestD = d, best = k;
                }
            }
            row = uint8_t(row | best << (6 - 2 * x));
        }
        out[4 + y] = row;
    }
}

}  // namespace

// Writes one level of TextureLevelBytes bytes to out. Palette formats are refused because they
// also need a colour table, which EncodePaletteTexture builds.
bool EncodeTexture(const uint8_t* rgba, int width, int height, GXTexFmt format, void* out) {
    if (!IsKnownTextureFormat(format) || IsPaletteFormat(format)) {
        return false;
    }
    uint8_t* dst = static_cast<uint8_t*>(out);
    // The I4 case ORs two nibbles into each byte, so the buffer must start at zero.
    std::memset(dst, 0, TextureLevelBytes(format, width, height));
    if (format == GX_TF_CMPR) {
        int block = 0;
        for (int ty = 0; ty < height; ty += 8) {
            for (int tx = 0; tx < width; tx += 8) {
                for (int sub = 0; sub < 4; ++sub, ++block) {
                    EncodeCmprBlock(rgba, width, height, tx + (sub & 1) * 4, ty + (sub >> 1) * 4,
                                    dst + block * 8);
                }
            }
        }
        return true;
    }
    static const uint8_t kZero[4] = {0, 0, 0, 0};
    ForEachTexel(width, height, TextureBlockOf(format), [&](int x, int y, int i) {
        // Padding texels are encoded as transparent black, which keeps reads inside the source
        // picture.
        const uint8_t* p = x < width && y < height ? rgba + (size_t(y) * width + x) * 4 : kZero;
        switch (format) {
            case GX_TF_I4:
                dst[i >> 1] = uint8_t(dst[i >> 1] | (Luma(p) >> 4) << ((i & 1) ? 0 : 4));
                break;
            case GX_TF_I8:
                dst[i] = uint8_t(Luma(p));
                break;
            case GX_TF_IA4:
                dst[i] = uint8_t((p[3] >> 4) << 4 | Luma(p) >> 4);
                break;
            case GX_TF_IA8:
                dst[2 * i] = p[3];
                dst[2 * i + 1] = uint8_t(Luma(p));
                break;
            case GX_TF_RGB565:
                PutBe16(dst + 2 * i, To565(p));
                break;
            case GX_TF_RGB5A3:
                PutBe16(dst + 2 * i, EncodePaletteEntry(p, GX_TL_RGB5A3));
                break;
            case GX_TF_RGBA8: {
                uint8_t* tile = dst + (i / 16) * 64;
                int k = i % 16;
                tile[2 * k] = p[3];
                tile[2 * k + 1] = p[0];
                tile[32 + 2 * k] = p[1];
                tile[32 + 2 * k + 1] = p[2];
                break;
            }
            default:
                break;
        }
    });
    return true;
}

// Builds the palette while encoding, in the order colours are first met, and returns the number of
// entries used, or 0 for a format without a palette. Entries are stored as native uint16_t values,
// whereas DecodeTexture reads its palette as big-endian bytes.
int EncodePaletteTexture(const uint8_t* rgba, int width, int height, GXTexFmt format, GXTlutFmt paletteFormat,
                         void* out, uint16_t* palette, int maxEntries) {
    // The cap follows the index width: 4, 8 or 14 bits. A smaller maxEntries lowers it further.
    int limit = format == GX_TF_CI4 ? 16 : format == GX_TF_CI8 ? 256 : format == GX_TF_CI14 ? 16384 : 0;
    if (limit == 0) {
        return 0;
    }
    if (maxEntries < limit) {
        limit = maxEntries;
    }
    uint8_t* dst = static_cast<uint8_t*>(out);
    std::memset(dst, 0, TextureLevelBytes(format, width, height));
    int count = 0;
    auto indexOf = [&](const uint8_t* p) -> int {
        // Comparing packed entries merges colours that differ only in bits the palette format
        // drops.
        uint16_t e = EncodePaletteEntry(p, paletteFormat);
        for (int k = 0; k < count; ++k) {
            if (palette[k] == e) {
                return k;
            }
        }
        if (count < limit) {
            palette[count] = e;
            return count++;
        }
        // The palette is full, so the texel takes the entry with the smallest squared distance
        // over all four channels, alpha included. Both sides are compared in decoded form, and the
        // first of equal matches wins.
        uint32_t want = DecodePaletteEntry(e, paletteFormat);
        int best = 0, bestD = 1 << 30;
        for (int k = 0; k < count; ++k) {
            uint32_t have = DecodePaletteEntry(palette[k], paletteFormat);
            int d = 0;
            for (int ch = 0; ch < 4; ++ch) {
                int v = int((have >> (8 * ch)) & 255) - int((want >> (8 * ch)) & 255);
                d += v * v;
            }
            if (d < bestD)
                bestD = d, best = k;
        }
        return best;
    };
    static const uint8_t kZero[4] = {0, 0, 0, 0};
    ForEachTexel(width, height, TextureBlockOf(format), [&](int x, int y, int i) {
        // Returning early keeps padding from using up a palette entry; its stored indices stay 0
        // from the memset.
        if (x >= width || y >= height) {
            return;
        }
        int k = indexOf(x < width && y < height ? rgba + (size_t(y) * width + x) * 4 : kZero);
        switch (format) {
            case GX_TF_CI4:
                // The limit of 16 keeps k within a nibble, so the OR cannot disturb the
                // neighbouring texel.
                dst[i >> 1] = uint8_t(dst[i >> 1] | k << ((i & 1) ? 0 : 4));
                break;
            case GX_TF_CI8:
                dst[i] = uint8_t(k);
                break;
            default:
                PutBe16(dst + 2 * i, uint16_t(k));
                break;
        }
    });
    return count;
}

}  // namespace host
