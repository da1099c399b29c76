// Screen layer: the safe area, clipping, quad corners and mirroring, the rotated quad, alpha levels,
// the bitmap and palette fix-ups.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/formats/GC_bitmap.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "platform/gx/GXHost.h"
#include "tests/engine/screen/ScreenFixture.h"

namespace {

using screentest::Rgba;

// The figures depend on each other: width is 604 - 35 = 569 and height is 498 - 29 = 469, while
// the centres are halves rounded down, (35 + 604) / 2 = 319 and (29 + 498) / 2 = 263. The clip
// rectangle starts as the whole 640 x 528 screen and not as the safe area.
TEST_F(ScreenTest, SafeAreaOfThePalScreen) {
    const SafeArea& a = displaySafeArea;
    EXPECT_EQ(a.left, 35);
    EXPECT_EQ(a.top, 29);
    EXPECT_EQ(a.right, 604);
    EXPECT_EQ(a.bottom, 498);
    EXPECT_EQ(a.centerX, 319);
    EXPECT_EQ(a.centerY, 263);
    EXPECT_EQ(a.width, 569);
    EXPECT_EQ(a.height, 469);
    EXPECT_EQ(clipRight, 640);
    EXPECT_EQ(clipBottom, 528);
}

TEST_F(ScreenTest, ClippingKeepsTheSourceWithItsEdges) {
    ScreenSetClipping(-1, 100, -1, 400);
    EXPECT_EQ(clipLeft, 0) << "a negative edge is kept";
    EXPECT_EQ(clipTop, 100);
    EXPECT_EQ(clipRight, 640);
    EXPECT_EQ(clipBottom, 400);

    // The rectangle spans x 100 to 300 and y 50 to 200, with the right and bottom edges outside
    // it. What is cut from the left or top also moves the source: the glyph at 97 loses 3 columns,
    // so sx becomes 3, dx 100 and w 7. In the top and bottom case, 10 rows go at the top and 10 at
    // the bottom, so 170 becomes 150. A region that merely touches an edge, such as 80 + 20 = 100,
    // is not drawn.
    ScreenSetClipping(100, 50, 300, 200);
    const struct {
        const char* what;
        int sx, sy, dx, dy, w, h;
        int drawn;
        int csx, csy, cdx, cdy, cw, ch;
    } cases[] = {
        {"inside", 5, 6, 120, 60, 10, 8, 1, 5, 6, 120, 60, 10, 8},
        {"a glyph 3 left of the edge", 0, 0, 97, 60, 10, 8, 1, 3, 0, 100, 60, 7, 8},
        {"past the right edge", 0, 0, 295, 60, 10, 8, 1, 0, 0, 295, 60, 5, 8},
        {"over both side edges", 0, 0, 90, 60, 220, 8, 1, 10, 0, 100, 60, 200, 8},
        {"over the top and bottom", 0, 0, 120, 40, 10, 170, 1, 0, 10, 120, 50, 10, 150},
        {"left of the rectangle", 0, 0, 80, 60, 20, 8, 0, 0, 0, 0, 0, 0, 0},
        {"at the right edge", 0, 0, 300, 60, 20, 8, 0, 0, 0, 0, 0, 0, 0},
        {"above", 0, 0, 120, 30, 10, 20, 0, 0, 0, 0, 0, 0, 0},
        {"at the bottom edge", 0, 0, 120, 200, 10, 8, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ClipScreenRegion changes its arguments in place, so it gets copies and the table row
        // stays whole.
        int sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
        ASSERT_EQ(ClipScreenRegion(&sx, &sy, &dx, &dy, &w, &h), c.drawn);
        // For a refused region only the return value counts; the zeros in those table rows are
        // filler and are not compared.
        if (c.drawn) {
            EXPECT_EQ(sx, c.csx);
            EXPECT_EQ(sy, c.csy);
            EXPECT_EQ(dx, c.cdx);
            EXPECT_EQ(dy, c.cdy);
            EXPECT_EQ(w, c.cw);
            EXPECT_EQ(h, c.ch);
        }
    }
}

// The corners come in the order top left, top right, bottom left, bottom right. Mirroring swaps
// the texture coordinates and leaves the screen positions alone, which is why x and y below are
// the same in all four cases. No bitmap is needed for this step, so the quad carries a null one.
TEST_F(ScreenTest, QuadCornersAndMirroring) {
    const struct {
        int flags;
        int s[4], t[4];
    } cases[] = {
        {0, {10, 30, 10, 30}, {20, 60, 20, 60}},
        {kScreenPolyMirrorX, {30, 10, 30, 10}, {20, 60, 20, 60}},
        {kScreenPolyMirrorY, {10, 30, 10, 30}, {60, 20, 60, 20}},
        {kScreenPolyMirrorX | kScreenPolyMirrorY, {30, 10, 30, 10}, {60, 20, 60, 20}},
    };
    // t of the corners in order: top, top, bottom, bottom
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const ScreenPolyData q = {nullptr, 10, 20, 20, 40, 100, 200, 50, 60, c.flags};
        ScreenVertex v[4];
        ScreenPolyCorners(&q, v);
        const float x[4] = {100, 150, 100, 150}, y[4] = {200, 200, 260, 260};
        // Only the first two entries of the row's t are used, the value for both top corners and
        // then the value for both bottom corners.
        const int t[4] = {c.t[0], c.t[0], c.t[1], c.t[1]};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, x[i]) << "corner " << i;
            EXPECT_EQ(v[i].y, y[i]) << "corner " << i;
            EXPECT_EQ(v[i].s, c.s[i]) << "corner " << i;
            EXPECT_EQ(v[i].t, t[i]) << "corner " << i;
        }
    }
}

TEST_F(ScreenTest, MirroredQuadsOnScreen) {
    // a 2 x 2 picture stretched over 40 x 40: red green / blue white
    const std::vector<uint32_t> pixels(16, 0);
    std::vector<uint32_t> picture(4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t colors[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255),
                                        Rgba(255, 255, 255)};
            // The index is 2 for the lower half plus 1 for the right half, so texel (3, 0) takes
            // colour 1, green, and texel (0, 3) takes colour 2, blue.
            picture[y * 4 + x] = colors[(y >= 2) * 2 + (x >= 2)];
        }
    }
    GC_bitmap* b = MakeBitmap(4, 4, picture);
    ASSERT_NE(b, nullptr);
    const struct {
        int flags;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {0, Rgba(255, 0, 0), Rgba(255, 255, 255)},
        {kScreenPolyMirrorX, Rgba(0, 255, 0), Rgba(0, 0, 255)},
        {kScreenPolyMirrorY, Rgba(0, 0, 255), Rgba(0, 255, 0)},
        {kScreenPolyMirrorX | kScreenPolyMirrorY, Rgba(255, 255, 255),
         Rgba(255, 0, 0)},  // turned 180 degrees
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Starting the screen again clears the quad of the case before, so the pixels beside the
        // new quad can be expected black.
        ASSERT_EQ(RenderStartScreen(), 1);
        const ScreenPolyData q = {b, 0, 0, 4, 4, 100, 100, 40, 40, c.flags};
        ASSERT_EQ(DrawScreenPolyEx(&q), 1);
        // One texel covers 10 pixels. Pixel 105 lies in the first texel and 134 in the fourth,
        // each beside a texel of the same colour, so blending between neighbours cannot change
        // what is read. The frame's alpha is not under test and is forced to 255.
        EXPECT_EQ(Pixel(105, 105) | 0xFF000000u, c.topLeft);
        EXPECT_EQ(Pixel(134, 134) | 0xFF000000u, c.bottomRight);
        EXPECT_EQ(Pixel(99, 105) & 0xFFFFFF, 0u) << "the quad starts at its left edge";
        EXPECT_EQ(Pixel(140, 105) & 0xFFFFFF, 0u) << "the quad ends before dx + dw";
    }
}

// For the turned quad (200, 200) is the centre. After 90 degrees the 100 x 50 quad reaches 25
// pixels to either side and 50 up and down, so x spans 175 to 225 and y spans 150 to 250.
TEST_F(ScreenTest, RotatedQuadTurnsAboutItsCentre) {
    GC_bitmap* b = MakeBitmap(4, 4, std::vector<uint32_t>(16, Rgba(255, 255, 255)));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(RenderStartScreen(), 1);
    const ScreenPolyData q = {b, 0, 0, 4, 4, 200, 200, 100, 50, 0};
    ScreenVertex v[4];
    ScreenPolyRotCorners(&q, 90.0f, v);
    // Taking the smallest and largest coordinates checks the area covered without fixing which
    // corner ends up where or which way the quad turned.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const ScreenVertex& c : v) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    EXPECT_NEAR(minX, 175, 1e-3);
    EXPECT_NEAR(maxX, 225, 1e-3);
    EXPECT_NEAR(minY, 150, 1e-3);
    EXPECT_NEAR(maxY, 250, 1e-3);

    ASSERT_EQ(DrawScreenPolyRotEx(&q, 90.0f), 1);
    int first, last;
    // Extent gives the last column drawn, so an edge at x = 225 is reported as 224.
    Extent(200, 0, &first, &last);
    EXPECT_EQ(first, 175);
    EXPECT_EQ(last, 224) << "90 degrees make the 100 x 50 quad 50 wide";
    // The rows tried are a little inside the edges at 150 and 250 and a little outside the lower
    // one, so rounding at the edge itself does not matter.
    EXPECT_EQ(Pixel(200, 151) | 0xFF000000u, Rgba(255, 255, 255)) << "and 100 high";
    EXPECT_EQ(Pixel(200, 248) | 0xFF000000u, Rgba(255, 255, 255));
    EXPECT_EQ(Pixel(200, 252) & 0xFFFFFF, 0u);
}

// There is one remembered level and not a stack. The second call with 128 replaces the remembered
// level by 128, so the restore cannot go back to what held before the first call. After the 40,
// the same restore gives 128 again.
TEST_F(ScreenTest, AlphaLevelRemembersOneLevel) {
    RenderSetAlphaLevel(128);
    RenderSetAlphaLevel(128);
    RenderRestoreAlphaLevel();
    EXPECT_EQ(renderAlphaLevel, 128);
    RenderSetAlphaLevel(40);
    RenderRestoreAlphaLevel();
    EXPECT_EQ(renderAlphaLevel, 128);
    // The level is also the alpha of the pen and of the colour modulation, so both have to follow
    // it back.
    EXPECT_EQ(penColor[3], 128);
    EXPECT_EQ(colorModulation[3], 128);
}

// RenderStartScreen first draws the background with the state it finds and then resets that state.
// The test leaves a tint behind, starts two frames and sees the tint in the first one alone.
TEST_F(ScreenTest, TheBackgroundIsDrawnBeforeTheFrameStateIsReset) {
    GC_bitmap* b = MakeBitmap(4, 4, std::vector<uint32_t>(16, Rgba(0, 200, 0)));
    ASSERT_NE(b, nullptr);
    RenderSelectBackground(b);
    // The background is pure green and this tint has no green, so the product is black: 200 * 0 =
    // 0.
    RenderSetColorModulation(255, 0, 255);  // a tint and a fade left at the end of a frame
    RenderSetAlphaLevel(128);
    renderZLevel = -50.0f;
    ASSERT_EQ(RenderStartScreen(), 1);
    EXPECT_EQ(Pixel(2, 2) & 0xFFFFFF, 0u) << "the background takes the modulation the last frame left";
    EXPECT_EQ(renderZLevel, 0.0f);
    EXPECT_EQ(renderAlphaLevel, 255);
    EXPECT_EQ(oldAlphaLevel, 255);
    EXPECT_EQ(penColor[0] | penColor[1] | penColor[2], 0) << "the pen is black again";
    EXPECT_EQ(penColor[3], 255);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colorModulation[i], 255) << "the modulation is white again, component " << i;
    }
    // The background stays selected from one frame to the next, so it is drawn again here without
    // another RenderSelectBackground.
    ASSERT_EQ(RenderStartScreen(), 1);
    EXPECT_EQ(Pixel(2, 2) | 0xFF000000u, Rgba(0, 200, 0)) << "the next frame's background is untinted";
    EXPECT_EQ(Pixel(3, 3) | 0xFF000000u, Rgba(0, 200, 0));
    EXPECT_EQ(Pixel(4, 4) & 0xFFFFFF, 0u) << "drawn unscaled in its own size";
}

// Two rectangles count as four faces, two triangles for each. With the 5 static faces put in by
// hand, RenderDoneScreen adds up 9, stores the result as the last frame's figures and starts the
// current ones from zero.
TEST_F(ScreenTest, FrameStatisticsMoveToThePreviousFrame) {
    ASSERT_EQ(RenderStartScreen(), 1);
    RenderRect(0, 0, 10, 10);
    RenderRect(0, 0, 10, 10);
    renderStats.staticFaces = 5;
    ASSERT_EQ(RenderDoneScreen(), 1);
    EXPECT_EQ(lastRenderStats.overlayFaces, 4);
    EXPECT_EQ(lastRenderStats.totalFaces, 9);
    EXPECT_EQ(renderStats.overlayFaces, 0);
}

// DestroyMemory takes the address of the pointer so that it can clear it. A missing address is an
// error, while a pointer that is already null counts as success, so destroying twice does no harm.
TEST_F(ScreenTest, DestroyMemory) {
    EXPECT_EQ(DestroyMemory(nullptr), 0);
    void* p = nullptr;
    EXPECT_EQ(DestroyMemory(&p), 1) << "an empty pointer is already destroyed";
    ASSERT_EQ(AllocateMemory(&p, 64), 1);
    EXPECT_EQ(DestroyMemory(&p), 1);
    EXPECT_EQ(p, nullptr);
}

// A bitmap record of the given layout in the heap: header, pixels, then (with an inline palette)
// the palette header and its entries.
struct Record {
    GC_bitmap* b;
    // The length handed to the fix-up, which has to refuse a record whose parts do not fit into
    // it.
    uint32_t size;
};

Record MakeRecord(int format, int width, int height, int levels, uint32_t flags, uint32_t pixelBytes,
                  int paletteEntries, uint32_t pixelWord = 0, uint32_t paletteWord = 0) {
    // An inline palette takes a 32-byte header and 2 bytes for an entry, so 4 entries add 40
    // bytes. Without entries nothing is added, not even the header.
    const uint32_t paletteBytes = paletteEntries ? 32 + 2 * paletteEntries : 0;
    const uint32_t size = 96 + pixelBytes + paletteBytes;
    void* block = nullptr;
    // The function returns a value, so it cannot use ASSERT_EQ, which leaves by a plain return.
    EXPECT_EQ(AllocateMemory(&block, static_cast<int>(size)), 1);
    std::memset(block, 0, size);
    GC_bitmap* b = static_cast<GC_bitmap*>(block);
    b->width = static_cast<uint16_t>(width);
    b->height = static_cast<uint16_t>(height);
    b->format = static_cast<uint16_t>(format);
    b->mipLevels = static_cast<uint16_t>(levels);
    b->flags = flags;
    // Before the fix-up these words hold numbers, such as the id of another resource, and not
    // addresses. They are stored byte-reversed, as the data comes from the archive; the fix-up
    // puts the pointers in their place.
    b->pixels.offset = __builtin_bswap32(pixelWord);
    b->palette.offset = __builtin_bswap32(paletteWord);
    if (paletteEntries) {
        // The palette header goes straight after the pixels given by the caller. The fix-up works
        // out that place from the format, size and levels, so a wrong pixelBytes puts the two at
        // odds, which one of the refused cases uses.
        GC_palette* p = reinterpret_cast<GC_palette*>(static_cast<uint8_t*>(block) + 96 + pixelBytes);
        p->format = 2;
        p->count = static_cast<uint32_t>(paletteEntries);
    }
    return {b, size};
}

// Resource 7 is put in the table here, while the ids 8 and 9 used by the refused records are not.
// The accepted records come first, one with everything inline and one with its pixels in resource
// 7.
TEST_F(ScreenTest, BitmapFixUps) {
    void* pixels = nullptr;
    ASSERT_EQ(AllocateMemory(&pixels, 64), 1);
    PutResource(7, 0x26, pixels);
    // 16 x 8 CI8 with two extra levels: 128 + 32 + 32 bytes, the last level padded to its 8 x 4 tile
    Record ci = MakeRecord(GX_TF_CI8, 16, 8, 2, kBitmapInlinePalette, 192, 4);
    ASSERT_EQ(GC_InitializeBitmap(ci.b, ci.size), 1);
    uint8_t* base = reinterpret_cast<uint8_t*>(ci.b);
    EXPECT_EQ(ci.b->pixels.Get(), base + 96);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(ci.b->palette.Get()), base + 96 + 192)
        << "the inline palette follows the mipmap levels padded to whole tiles";
    EXPECT_EQ(ci.b->palette->entries.Get(), base + 96 + 192 + 32);

    Record external = MakeRecord(GX_TF_RGBA8, 4, 4, 0, kBitmapExternalPixels, 0, 0, 7);
    ASSERT_EQ(GC_InitializeBitmap(external.b, external.size), 1);
    EXPECT_EQ(external.b->pixels.Get(), static_cast<uint8_t*>(pixels))
        << "the pixels of another resource without an inline palette";

    // Most sizes miss by a small margin. An 8 x 8 RGBA8 picture needs 256 bytes and gets 255. The
    // palette case has 168 bytes of pixels where the levels need 192: the record is 96 + 168 + 40
    // = 304 bytes long, and a palette header expected at 288 would need to reach 320.
    const struct {
        const char* what;
        Record r;
    } refused[] = {
        {"pixels in a resource that is not loaded",
         MakeRecord(GX_TF_RGBA8, 4, 4, 0, kBitmapExternalPixels, 0, 0, 8)},
        {"a palette resource that is not loaded", MakeRecord(GX_TF_CI8, 8, 4, 0, 0, 32, 0, 0, 9)},
        {"a linked resource that is not loaded", MakeRecord(GX_TF_RGBA8, 4, 4, 0, kBitmapLinked, 64, 0)},
        {"pixels cut short", MakeRecord(GX_TF_RGBA8, 8, 8, 0, 0, 255, 0)},
        {"an inline palette cut short", MakeRecord(GX_TF_CI8, 16, 8, 2, kBitmapInlinePalette, 168, 4)},
        {"an unknown format", MakeRecord(7, 4, 4, 0, 0, 64, 0)},
        {"no texels", MakeRecord(GX_TF_RGBA8, 0, 4, 0, 0, 64, 0)},
        // 16384 x 16384 tiles of 64 bytes: 2^34 bytes, which wrap to 0 in 32 bits
        {"pixels too many to count in 32 bits", MakeRecord(GX_TF_RGBA8, 65535, 65535, 0, 0, 0, 0)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GC_InitializeBitmap(c.r.b, c.r.size), 0);
    }
    // The header takes 96 bytes, so 95 has to be refused whatever the record holds, even for one
    // that was accepted before.
    EXPECT_EQ(GC_InitializeBitmap(ci.b, 95), 0) << "a header cut short";
}

// The block has 64 bytes throughout, so it is the length passed in that decides. 31 cuts the
// 32-byte header, 39 cuts the last of four 2-byte entries, and 40 fits exactly.
TEST_F(ScreenTest, PaletteFixUp) {
    void* block = nullptr;
    ASSERT_EQ(AllocateMemory(&block, 64), 1);
    uint8_t* palette = static_cast<uint8_t*>(block);
    std::memset(palette, 0, 64);
    GC_palette* p = reinterpret_cast<GC_palette*>(palette);
    p->count = 4;
    p->format = 1;
    EXPECT_EQ(GC_InitializePalette(p, 31), 0);
    EXPECT_EQ(GC_InitializePalette(p, 39), 0) << "four entries need 8 bytes";
    ASSERT_EQ(GC_InitializePalette(p, 40), 1);
    EXPECT_EQ(p->entries.Get(), palette + 32);
}

}  // namespace
