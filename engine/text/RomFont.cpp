// engine/text/RomFont.cpp: the built-in font: each glyph's cell drawn from its sheet as a screen quad.
#include "engine/text/RomFont.h"

#include <cstring>

#include "engine/formats/GC_bitmap.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "platform/os/OSFont.h"

namespace {

// Null until RomFontInit succeeds; the width and drawing functions return 0 while it is.
OSFontHeader* romFont = nullptr;
GC_bitmap sheetBitmap;  // the sheet in use, wrapped as a bitmap
// Tells which sheet sheetBitmap describes, so consecutive glyphs from one sheet share a single
// setup.
const void* sheetImage = nullptr;

}  // namespace

int RomFontInit() {
    if (romFont) {
        return 1;
    }
    const u32 size = OSGetFontEncode() == OS_FONT_ENCODE_SJIS ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
    void* block = nullptr;
    if (!AllocateMemory(&block, int(size))) {
        return 0;
    }
    // On failure the block goes back and romFont stays null, so a later call can try again.
    if (!OSInitFont(static_cast<OSFontHeader*>(block))) {
        FreeManagedMemory(block, 0);
        return 0;
    }
    romFont = static_cast<OSFontHeader*>(block);
    // A new block may reuse old addresses, so the remembered sheet is forgotten and the first
    // glyph sets up sheetBitmap afresh.
    sheetImage = nullptr;
    return 1;
}

int RomFontDispose() {
    if (!romFont) {
        return 1;
    }
    // A failed free leaves romFont set, so the font still counts as loaded and the call can be
    // repeated.
    if (!FreeManagedMemory(romFont, 0)) {
        return 0;
    }
    romFont = nullptr;
    sheetImage = nullptr;
    if (renderMaterial == &sheetBitmap) {
        renderMaterial = nullptr;
    }
    return 1;
}

int RomFontLoaded() {
    return romFont != nullptr;
}

int RomFontStringWidth(const char* text) {
    if (!romFont) {
        return 0;
    }
    int sum = 0;
    for (const char* p = text; *p;) {
        void* image;
        s32 x, y, width;
        // The call returns the position of the next character, which is what moves the loop on.
        p = OSGetFontTexture(p, &image, &x, &y, &width);
        sum += width;
    }
    return sum;
}

int RomFontDrawString(int x, int y, const char* text) {
    if (!romFont) {
        return 0;
    }
    for (const char* p = text; *p;) {
        void* image;
        s32 cellX, cellY, width;
        p = OSGetFontTexture(p, &image, &cellX, &cellY, &width);
        if (image != sheetImage) {
            // another sheet: the texture bound for the last one no longer holds
            std::memset(&sheetBitmap, 0, sizeof sheetBitmap);
            sheetBitmap.width = romFont->sheetWidth;
            sheetBitmap.height = romFont->sheetHeight;
            sheetBitmap.format = romFont->sheetFormat;
            // Half a byte for each pixel: a sheet 512 pixels wide has rows of 256 bytes.
            sheetBitmap.bytesPerRow = u16(romFont->sheetWidth / 2);
            sheetBitmap.pixels.Set(static_cast<uint8_t*>(image));
            sheetBitmap.invWidth = 1.0f / float(romFont->sheetWidth);
            sheetBitmap.invHeight = 1.0f / float(romFont->sheetHeight);
            sheetImage = image;
            if (renderMaterial == &sheetBitmap) {
                renderMaterial = nullptr;
            }
        }
        // The whole cell is drawn, while the pen then moves by the glyph's own width. A failure
        // leaves the glyphs before it drawn.
        if (!DrawScreenPoly(&sheetBitmap, cellX, cellY, x, y, romFont->cellWidth, romFont->cellHeight)) {
            return 0;
        }
        x += width;
    }
    return 1;
}

int RomFontDrawStringCentered(int x, int y, const char* text) {
    const int sum = RomFontStringWidth(text);
    // half the width, rounded toward minus infinity
    const int half = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
    return RomFontDrawString(x - half, y, text);
}
