// tools/romfont/MakeRomFont.cpp: renders the console's built-in font from a TrueType font of the build
// machine into I4 sheets and writes it as a C++ source: romfont FONT.ttf OUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/os/OSFont.h"

namespace {

constexpr int kCellWidth = 24;
constexpr int kCellHeight = 24;
constexpr int kPixelSize = 18;
constexpr int kBaseline = 19;  // from the cell's top
constexpr int kColumns = 16;
constexpr int kFirst = 0x20;
constexpr int kLast = 0xFF;
constexpr int kCount = kLast - kFirst + 1;
constexpr int kRows = (kCount + kColumns - 1) / kColumns;
constexpr int kSheetWidth = kColumns * kCellWidth;
constexpr int kSheetHeight = kRows * kCellHeight;

// Windows-1252 codes 0x80..0x9F; 0 where the code page has no character
const unsigned kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned Unicode(int code) {
    if (code >= 0x80 && code < 0xA0) {
        return kHighControls[code - 0x80];
    }
    return unsigned(code);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: romfont FONT.ttf OUT.cpp\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, kPixelSize)) {
        std::fprintf(stderr, "romfont: cannot load the font %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> sheet(size_t(kSheetWidth) * kSheetHeight, 0);
    std::vector<unsigned char> widths(kCount, 0);
    int widest = 0;
    for (int code = kFirst; code <= kLast; ++code) {
        int index = code - kFirst;
        unsigned u = Unicode(code);
        if (u == 0 || FT_Load_Char(face, u, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            u = '?';
            if (FT_Load_Char(face, u, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
                continue;
            }
        }
        FT_GlyphSlot g = face->glyph;
        int advance = int((g->advance.x + 32) >> 6);
        advance = advance > kCellWidth ? kCellWidth : advance;
        widths[index] = (unsigned char)advance;
        widest = advance > widest ? advance : widest;
        int cellX = (index % kColumns) * kCellWidth;
        int cellY = (index / kColumns) * kCellHeight;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            int y = kBaseline - g->bitmap_top + int(row);
            if (y < 0 || y >= kCellHeight) {
                continue;
            }
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int x = g->bitmap_left + int(col);
                if (x < 0 || x >= kCellWidth) {
                    continue;
                }
                unsigned char v = g->bitmap.buffer[row * g->bitmap.pitch + col];
                sheet[size_t(cellY + y) * kSheetWidth + cellX + x] = v;
            }
        }
    }

    // I4: tiles of 8 x 8 texels, 4 bits each, the left texel in the high half of a byte
    std::vector<unsigned char> i4(size_t(kSheetWidth) * kSheetHeight / 2, 0);
    size_t out = 0;
    for (int ty = 0; ty < kSheetHeight; ty += 8) {
        for (int tx = 0; tx < kSheetWidth; tx += 8) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; x += 2) {
                    unsigned a = sheet[size_t(ty + y) * kSheetWidth + tx + x] >> 4;
                    unsigned b = sheet[size_t(ty + y) * kSheetWidth + tx + x + 1] >> 4;
                    i4[out++] = (unsigned char)(a << 4 | b);
                }
            }
        }
    }

    OSFontHeader header{};
    header.fontType = OS_FONT_ENCODE_ANSI;
    header.firstChar = kFirst;
    header.lastChar = kLast;
    header.invalChar = '?';
    header.ascent = kBaseline;
    header.descent = kCellHeight - kBaseline;
    header.width = (u16)widest;
    header.leading = 22;
    header.cellWidth = kCellWidth;
    header.cellHeight = kCellHeight;
    header.sheetSize = u32(i4.size());
    header.sheetFormat = 0;  // GX_TF_I4
    header.sheetColumn = kColumns;
    header.sheetRow = kRows;
    header.sheetWidth = kSheetWidth;
    header.sheetHeight = kSheetHeight;
    header.widthTable = sizeof(OSFontHeader);
    header.sheetImage = (sizeof(OSFontHeader) + kCount + 31) / 32 * 32;

    std::vector<unsigned char> image(header.sheetImage + i4.size(), 0);
    std::memcpy(image.data(), &header, sizeof header);
    std::memcpy(image.data() + header.widthTable, widths.data(), widths.size());
    std::memcpy(image.data() + header.sheetImage, i4.data(), i4.size());
    if (image.size() > OS_FONT_SIZE_ANSI) {
        std::fprintf(stderr, "romfont: the font takes %zu bytes, more than the console's buffer\n",
                     image.size());
        return 1;
    }

    std::ofstream file(argv[2]);
    file << "// made by tools/romfont from " << face->family_name << " " << face->style_name
         << "; do not edit\n#include \"platform/os/OSFont.h\"\n\nnamespace host {\n"
         << "alignas(32) const unsigned char kRomFontImage[] = {";
    for (size_t i = 0; i < image.size(); ++i) {
        file << (i % 24 == 0 ? "\n    " : "") << unsigned(image[i]) << ",";
    }
    file << "\n};\nconst unsigned kRomFontImageSize = sizeof kRomFontImage;\n"
         << "static_assert(sizeof kRomFontImage <= OS_FONT_SIZE_ANSI);\n}  // namespace host\n";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return file ? 0 : 1;
}
