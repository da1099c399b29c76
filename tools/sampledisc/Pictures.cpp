// tools/sampledisc/Pictures.cpp: the canvas, its text and the bitmap resource.
#include "tools/sampledisc/Pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "tools/convert/BitmapConvert.h"

namespace sampledisc {

namespace {

// Draws shapes and wrapped text into an RGBA canvas and packs it as a bitmap resource. Circles,
// lines and glyphs go through Canvas::Blend, which clips and mixes, while FillRect overwrites. The
// library and face here are shared by all canvases, so SetPictureFont must succeed before Text is
// used. Text sets the face's pixel size on each call.
FT_Library library = nullptr;
FT_Face face = nullptr;

// The lead byte tells how many bytes follow, and the mask keeps its payload bits: C3 A9 has one
// extra byte, so 3 << 6 | 0x29 gives E9. Input should be valid UTF-8, as it is not checked; a
// sequence cut off by the end of the string does not read past it.
std::vector<unsigned> DecodeUtf8(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        unsigned u = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) {
            u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(u);
        i += size_t(extra) + 1;
    }
    return out;
}

// Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 650 becomes 10. This loads into
// the face's only glyph slot, so it must not run while Text is still using a glyph.
int Advance(unsigned u) {
    if (FT_Load_Char(face, u, FT_LOAD_DEFAULT)) {
        return 0;
    }
    return int((face->glyph->advance.x + 32) >> 6);
}

}  // namespace

void SetPictureFont(const std::string& path) {
    if ((!library && FT_Init_FreeType(&library)) || FT_New_Face(library, path.c_str(), 0, &face)) {
        throw std::runtime_error("cannot load the font " + path);
    }
}

Canvas::Canvas(int width, int height, Color fill)
    : width_(width), height_(height), rgba_(size_t(width) * height * 4) {
    FillRect(0, 0, width, height, fill);
}

// Replaces pixels, alpha included. Clipping is in the loop bounds: x -5 with w 10 fills columns 0
// to 4.
void Canvas::FillRect(int x, int y, int w, int h, Color c) {
    for (int j = y < 0 ? 0 : y; j < y + h && j < height_; ++j) {
        for (int i = x < 0 ? 0 : x; i < x + w && i < width_; ++i) {
            uint8_t* p = &rgba_[(size_t(j) * width_ + i) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

// Coverage, 0 to 255, scales the colour's own alpha. White at coverage 128 over opaque black gives
// 128 in each colour, and alpha stays 128 + 127 = 255. Points off the canvas are ignored, so
// callers need not clip.
void Canvas::Blend(int x, int y, Color c, unsigned coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    uint8_t* p = &rgba_[(size_t(y) * width_ + x) * 4];
    unsigned a = coverage * c.a / 255;
    p[0] = uint8_t((c.r * a + p[0] * (255 - a)) / 255);
    p[1] = uint8_t((c.g * a + p[1] * (255 - a)) / 255);
    p[2] = uint8_t((c.b * a + p[2] * (255 - a)) / 255);
    p[3] = uint8_t(a + p[3] * (255 - a) / 255);
}

void Canvas::FillCircle(int cx, int cy, int radius, Color c) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
                Blend(x, y, c, 255);
            }
        }
    }
}

// Stamps a square at each step along the longer axis, which leaves no gaps. Equal end points give
// steps 0 and a single square, without dividing by zero.
void Canvas::Line(int x0, int y0, int x1, int y1, int thickness, Color c) {
    int steps = std::abs(x1 - x0) > std::abs(y1 - y0) ? std::abs(x1 - x0) : std::abs(y1 - y0);
    for (int s = 0; s <= steps; ++s) {
        int x = x0 + (steps ? (x1 - x0) * s / steps : 0);
        int y = y0 + (steps ? (y1 - y0) * s / steps : 0);
        for (int j = -thickness / 2; j <= thickness / 2; ++j) {
            for (int i = -thickness / 2; i <= thickness / 2; ++i) {
                Blend(x + i, y + j, c, 255);
            }
        }
    }
}

// Centres each line on cx and returns the y below the last one, so that calls can be stacked.
// Empty text returns y unchanged.
int Canvas::Text(const std::string& utf8, int size, int cx, int y, int maxWidth, Color c) {
    if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(size))) {
        throw std::runtime_error("no font for the pictures' text");
    }
    std::vector<unsigned> text = DecodeUtf8(utf8);
    int lineHeight = size * 5 / 4;
    size_t start = 0;
    while (start < text.size()) {
        // the longest run of whole words that fits
        size_t end = start, lastBreak = start;
        int width = 0, widthAtBreak = 0;
        while (end < text.size()) {
            int w = Advance(text[end]);
            // Breaks only if a whole word already fits; a first word wider than maxWidth stays in
            // one piece and sticks out.
            if (width + w > maxWidth && lastBreak > start) {
                break;
            }
            width += w;
            ++end;
            if (end == text.size() || text[end] == ' ') {
                lastBreak = end;
                widthAtBreak = width;
            }
        }
        // Stopped early, so go back to the last word end. It lies beyond start, which guarantees
        // that the outer loop advances.
        if (end < text.size()) {
            end = lastBreak;
            width = widthAtBreak;
        }
        int x = cx - width / 2;
        int baseline = y + size;
        for (size_t i = start; i < end; ++i) {
            // A glyph that fails to load takes no room, matching the 0 that Advance measured for
            // it.
            if (FT_Load_Char(face, text[i], FT_LOAD_RENDER)) {
                continue;
            }
            FT_GlyphSlot g = face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row) {
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    unsigned v = g->bitmap.buffer[row * g->bitmap.pitch + col];
                    if (v) {
                        Blend(x + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), c, v);
                    }
                }
            }
            x += int((g->advance.x + 32) >> 6);
        }
        y += lineHeight;
        start = end;
        // Drops the spaces at the break, which would otherwise push the next line off centre.
        while (start < text.size() && text[start] == ' ') {
            ++start;
        }
    }
    return y;
}

std::vector<uint8_t> BitmapResource(const Canvas& canvas, int format) {
    convert::Picture picture;
    picture.width = canvas.Width();
    picture.height = canvas.Height();
    picture.rgba.resize(size_t(picture.width) * picture.height);
    // Copies raw bytes in r, g, b, a order, which equals red in the low byte of a texel on a
    // little-endian host.
    std::memcpy(picture.rgba.data(), canvas.Rgba().data(), picture.rgba.size() * 4);
    convert::BitmapOptions options;
    options.format = GXTexFmt(format);
    return convert::BitmapResource(picture, options);
}

}  // namespace sampledisc
