// tools/convert/FontConvert.cpp: glyph cells and pair advances from FreeType.
#include "tools/convert/FontConvert.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/formats/GC_fontInfo.h"
#include "tools/convert/BitmapConvert.h"

namespace convert {

namespace {

// Renders a font through FreeType into a white picture whose alpha holds the glyph coverage, plus
// a big-endian table of cells and pair advances. RenderFont first loads every code's glyph into a
// shared list, then gives each glyph a cell, row by row, then paints the picture and writes the
// table from that same list. The face has to stay open until the pair advances are done, because
// kerning is read from it last.
constexpr int kPictureWidth = 1024;  // the widest texture: the cell rows must stay below 256
constexpr int kPadding = 1;          // between cells, so that filtering never bleeds

// the codes 0x80 to 0x9F of Windows-1252; the rest of 0x20..0xFF is Latin-1
const uint16_t kHighCodes[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The defaults describe a code without a glyph: cellWidth 0 keeps it out of the layout, and index
// 0 keeps it out of kerning.
struct Glyph {
    FT_UInt index = 0;
    int advance = 0;  // pixels
    int left = 0;     // bitmap offset from the pen
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
    int cellX = 0, cellY = 0, cellWidth = 0;
};

void PutBE16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

uint32_t Windows1252ToUnicode(int code) {
    // 0x80 reads entry 0 and gives 0x20AC, while 0x81 gives 0, which RenderFont takes as no
    // character.
    if (code >= 0x80 && code < 0xA0) {
        return kHighCodes[code - 0x80];
    }
    return uint32_t(code);
}

FontResources RenderFont(const std::string& fontFile, int pixelSize, uint32_t infoId, int rowSpacing) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        throw std::runtime_error("FreeType does not start");
    }
    FT_Face face;
    // The size is set only once the face has opened; width 0 means the same as the height. Closing
    // the library also releases a face that opened but refused the size.
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize))) {
        FT_Done_FreeType(library);
        throw std::runtime_error("cannot read the font " + fontFile);
    }
    // FreeType's metrics are in 1/64 pixel, so 1152 becomes 18. The descender is negative below
    // the baseline, so subtracting it adds to the height.
    const int ascender = int(std::lround(double(face->size->metrics.ascender) / 64.0));
    const int descender = int(std::lround(double(face->size->metrics.descender) / 64.0));
    const int height = ascender - descender;

    std::vector<Glyph> glyphs(kFontCodes);
    for (int i = 0; i < kFontCodes; ++i) {
        Glyph& g = glyphs[size_t(i)];
        const uint32_t unicode = Windows1252ToUnicode(kFontFirstCode + i);
        g.index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
        if (unicode == 0 || (g.index == 0 && unicode != ' ') ||
            FT_Load_Glyph(face, g.index, FT_LOAD_RENDER)) {
            g.index = 0;
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        g.advance = int(std::lround(double(slot->advance.x) / 64.0));
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.coverage.resize(size_t(g.width) * size_t(g.rows));
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // The coverage is copied because the next FT_Load_Glyph reuses the slot. Rows in
                // the slot are pitch bytes apart, which can differ from the width; the copy is
                // packed.
                g.coverage[size_t(y) * size_t(g.width) + size_t(x)] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            }
        }
        // the cell starts at the pen; ink left of it is moved in
        g.cellWidth = std::max({1, g.advance, std::max(0, g.left) + g.width});
    }

    // lay the cells out in rows
    int x = 0, y = 0;
    for (Glyph& g : glyphs) {
        if (g.cellWidth == 0) {
            continue;
        }
        // A cell may end exactly at the edge: 10 pixels at x 1014 fit, and the next cell then
        // starts a new row.
        if (x + g.cellWidth > kPictureWidth) {
            x = 0;
            y += height + kPadding;
        }
        g.cellX = x;
        g.cellY = y;
        x += g.cellWidth + kPadding;
    }
    // A cell's y is stored in one byte. With a height of 21 the rows start 22 apart, so the
    // twelfth, at 242, is the last that fits.
    if (y > 255) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        throw std::runtime_error("the glyphs do not fit the rows a font cell can address");
    }
    // Rounded up to whole 4-texel blocks, the block height of IA8: 43 rows become 44.
    const int pictureHeight = (y + height + 3) / 4 * 4;

    Picture picture;
    picture.width = kPictureWidth;
    picture.height = pictureHeight;
    picture.rgba.assign(size_t(kPictureWidth) * size_t(pictureHeight), 0x00FFFFFFu);
    for (const Glyph& g : glyphs) {
        const int left = std::max(0, g.left);
        for (int gy = 0; gy < g.rows; ++gy) {
            // The baseline lies ascender rows below the cell's top, and top counts upwards from
            // it: with ascender 17 and top 13 the ink starts 4 rows down. Rows outside the cell
            // are dropped, so tall ink cannot reach a neighbouring row.
            const int py = g.cellY + ascender - g.top + gy;
            if (py < g.cellY || py >= g.cellY + height) {
                continue;
            }
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = g.cellX + left + gx;
                const uint32_t a = g.coverage[size_t(gy) * size_t(g.width) + size_t(gx)];
                picture.rgba[size_t(py) * size_t(kPictureWidth) + size_t(px)] = 0x00FFFFFFu | a << 24;
            }
        }
    }

    FontResources out;
    out.info.assign(FontInfoBytes(kFontCodes), 0);
    uint8_t* info = out.info.data();
    PutBE16(info + 0, kFontCodes);
    PutBE16(info + 2, uint32_t(height));
    // A negative spacing keeps its two's complement bits: -2 is stored as 0xFFFE.
    PutBE16(info + 4, uint32_t(uint16_t(int16_t(rowSpacing))));
    for (int i = 0; i < kFontCodes; ++i) {
        const Glyph& g = glyphs[size_t(i)];
        uint8_t* c = info + sizeof(GC_fontInfo) + 4 * i;
        PutBE16(c, uint32_t(g.cellX));
        c[2] = uint8_t(g.cellY);
        c[3] = uint8_t(std::min(g.cellWidth, 255));
    }
    uint8_t* travels = info + sizeof(GC_fontInfo) + 4 * kFontCodes;
    const bool kerning = FT_HAS_KERNING(face);
    for (int a = 0; a < kFontCodes; ++a) {
        for (int b = 0; b < kFontCodes; ++b) {
            const Glyph& ga = glyphs[size_t(a)];
            int advance = ga.advance;
            if (kerning && ga.index && glyphs[size_t(b)].index) {
                FT_Vector k;
                if (!FT_Get_Kerning(face, ga.index, glyphs[size_t(b)].index, FT_KERNING_DEFAULT, &k)) {
                    advance += int(std::lround(double(k.x) / 64.0));
                }
            }
            // One byte per ordered pair, the first code choosing the row. With 224 codes from
            // 0x20, A then V is 33 * 224 + 54 = 7446. The clamp stops a strong negative kern from
            // wrapping round to a large advance.
            travels[a * kFontCodes + b] = uint8_t(std::clamp(advance, 0, 255));
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    BitmapOptions options;
    options.format = GX_TF_IA8;
    options.linkId = infoId;
    out.picture = BitmapResource(picture, options);
    return out;
}

}  // namespace convert
