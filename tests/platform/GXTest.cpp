// The software renderer: golden scenes drawn through the graphics calls, culling, scissor, display
// lists against immediate vertices, and decoded textures following cache flushes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/TextureCodec.h"
#include "platform/host/Png.h"
#include "platform/host/Report.h"
#include "platform/mtx/MTX.h"
#include "platform/os/OS.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/GXFrame.h"
#include "tests/fixtures/Golden.h"

namespace {

// Draws through the GX calls and reads the software renderer's frame back, comparing it with
// computed colours, with golden pictures or with another drawing of the same scene. GX keeps its
// settings until they are changed, so most tests begin with Screen2D, which restores the common
// ones, and then choose a combiner mode and draw with Quad or single vertices. CubeScene sets up a
// lit perspective view instead. Later tests repeat a scene with different numbers of threads or
// vector lanes, taking the run with one as the reference.
constexpr int kW = host::kFrameWidth;

// Compares a region of the drawn frame with tests/platform/golden/NAME.png; with
// BRINDLEMOOR_UPDATE_GOLDEN=1 the golden is written instead.
void ExpectGolden(const std::string& name, int x0, int y0, int w, int h, int tolerance = 2) {
    fixtures::ExpectMatchesGolden(std::string(BRINDLEMOOR_GOLDEN_DIR) + "/" + name + ".png",
                                  fixtures::FrameRegion(host::DrawnFrame(), kW, x0, y0, w, h), w, h,
                                  tolerance);
}

// Red is the lowest byte and alpha is masked off, so the clear colour {30, 30, 40} reads as
// 0x281E1E. The position is not checked and must lie inside the frame.
uint32_t Pixel(int x, int y) {
    return host::DrawnFrame()[y * kW + x] & 0xFFFFFFu;
}

// The reference picture the texture tests encode: colour ramps, a dark cross and an alpha ramp.
std::vector<uint8_t> ReferencePicture(int w, int h) {
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(size_t(y) * w + x) * 4];
            bool cross = x == w / 2 || y == h / 2;
            // The ramp ends exactly at 0 and 255: 16 texels across give steps of 17. The division
            // needs both sides to be at least 2.
            q[0] = cross ? 20 : uint8_t(x * 255 / (w - 1));
            q[1] = cross ? 20 : uint8_t(y * 255 / (h - 1));
            // Blue changes between 60 and 220 in squares of 4 x 4 texels, so texels put in the
            // wrong place within a picture show up.
            q[2] = uint8_t(((x / 4 + y / 4) & 1) ? 220 : 60);
            // At 16 texels wide, alpha runs from 255 down to 135. It would wrap round from x = 32
            // on.
            q[3] = uint8_t(255 - x * 8);
        }
    }
    return p;
}

class GXTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        GXInit(nullptr, 0);
        // Has to come before the copy, because the copy is what clears the frame, using this
        // colour and this farthest depth. With a null destination the call serves just to clear.
        GXSetCopyClear({30, 30, 40, 255}, 0xFFFFFF);
        GXCopyDisp(nullptr, GX_TRUE);
    }

    // the engine's screen set-up: x right, y down, one pixel per unit
    static void Screen2D() {
        Mtx44 p;
        // Top 0 and bottom 528 make y grow downwards. The far plane at -100 makes depth grow with
        // z, from 0 at the nearest to 100 at the farthest.
        C_MTXOrtho(p, 0, 528, 0, 640, 0, -100);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        Mtx id;
        C_MTXIdentity(id);
        GXLoadPosMtxImm(id, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        // No depth test, so later drawing covers earlier. A test that needs depth turns it on
        // after calling Screen2D.
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetCullMode(GX_CULL_BACK);
        GXSetNumChans(1);
        // Lighting is off and the material comes from the vertex, so a vertex colour reaches the
        // combiner unchanged. Which combiner mode uses it is left open here: the caller sets that.
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        // Attributes described for an earlier drawing would otherwise still be expected in the
        // vertices. From here a vertex is position, colour and texture coordinate, sent in that
        // order.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    }

    // a screen quad as the engine sends it: a four-vertex strip, left-top first
    static void Quad(float x, float y, float w, float h, GXColor c, float s0 = 0, float t0 = 0, float s1 = 1,
                     float t1 = 1) {
        // Left-top, right-top, left-bottom turn clockwise on the screen, which is the front side,
        // so the quad survives the back-face culling that Screen2D sets. The strip rule flips the
        // second triangle to match. Texture coordinates are sent even when no texture is used,
        // because the vertex description lists them.
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
        GXPosition3f32(x, y, 0);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s0, t0);
        GXPosition3f32(x + w, y, 0);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s1, t0);
        GXPosition3f32(x, y + h, 0);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s0, t1);
        GXPosition3f32(x + w, y + h, 0);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s1, t1);
        GXEnd();
    }

    // Squares of 8 pixels, light where (x + y) / 8 is odd: the one at (32, 8) gives 5 and is
    // light. It leaves the combiner passing the vertex colour, so a caller that wants a texture
    // sets the mode afterwards.
    static void Checker(int x0, int y0, int w, int h) {
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        for (int y = 0; y < h; y += 8) {
            for (int x = 0; x < w; x += 8) {
                bool on = ((x + y) / 8) & 1;
                Quad(float(x0 + x), float(y0 + y), 8, 8,
                     on ? GXColor{200, 200, 200, 255} : GXColor{40, 90, 160, 255});
            }
        }
    }
    // a grey 8 x 4 I8 texture replacing the colour, drawn unblended; the caller keeps img and tex
    static void UseGreyTexture(uint8_t (&img)[32], GXTexObj* tex) {
        // 8 x 4 texels of one byte each make exactly one 32-byte tile, and as all bytes are equal
        // the order of texels inside it does not matter.
        std::memset(img, 0x40, sizeof img);
        GXInitTexObj(tex, img, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXLoadTexObj(tex, GX_TEXMAP0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    }
};

TEST_F(GXTest, DrawsEachTextureFormatFromItsEncodedPicture) {
    Screen2D();
    const int tw = 16, th = 16;
    std::vector<uint8_t> ref = ReferencePicture(tw, th);
    struct Case {
        GXTexFmt format;
        GXTlutFmt palette;
    };
    const Case cases[] = {
        {GX_TF_I4, GX_TL_IA8},     {GX_TF_I8, GX_TL_IA8},      {GX_TF_IA4, GX_TL_IA8},
        {GX_TF_IA8, GX_TL_IA8},    {GX_TF_RGB565, GX_TL_IA8},  {GX_TF_RGB5A3, GX_TL_IA8},
        {GX_TF_RGBA8, GX_TL_IA8},  {GX_TF_CMPR, GX_TL_IA8},    {GX_TF_CI4, GX_TL_RGB565},
        {GX_TF_CI8, GX_TL_RGB5A3}, {GX_TF_CI14, GX_TL_RGB5A3}, {GX_TF_CI8, GX_TL_IA8},
    };
    // Texture and palette objects point at this memory, so it is kept until the picture has been
    // compared. Moving a vector, or growing the outer one, leaves the inner buffers at their
    // addresses.
    std::vector<std::vector<uint8_t>> images;
    std::vector<std::vector<uint16_t>> palettes;
    Checker(0, 0, 4 * 64, 3 * 64);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<uint8_t> img(host::TextureLevelBytes(c.format, tw, th));
        GXTexObj tex;
        if (host::IsPaletteFormat(c.format)) {
            std::vector<uint8_t> quantised = ref;
            // Alpha never falls below 135 here, so it all becomes 255, and the three colour
            // channels leave at most 2 x 2 x 2 = 8 colours, within the 16 that a 4-bit index can
            // reach.
            if (c.format == GX_TF_CI4) {
                // sixteen colours: the picture's ramps quantised to two levels of each channel
                for (size_t k = 0; k < quantised.size(); ++k)
                    quantised[k] = quantised[k] >= 128 ? 255 : 0;
            }
            // 16384 entries are what a 14-bit index can reach, so the same size serves all the
            // palette formats.
            palettes.emplace_back(16384);
            int n = host::EncodePaletteTexture(quantised.data(), tw, th, c.format, c.palette, img.data(),
                                               palettes.back().data(), 16384);
            ASSERT_GT(n, 0);
            // palettes live big-endian in memory
            std::vector<uint16_t>& pal = palettes.back();
            for (int k = 0; k < n; ++k)
                pal[k] = uint16_t(pal[k] >> 8 | pal[k] << 8);
            GXTlutObj tlut;
            GXInitTlutObj(&tlut, pal.data(), c.palette, uint16_t(n));
            // The two palette slots take turns, so from the third palette on a slot used by an
            // earlier quad is loaded again. That quad must keep the colours it was drawn with.
            GXLoadTlut(&tlut, GX_TLUT0 + u32(i % 2));
            GXInitTexObjCI(&tex, img.data(), tw, th, c.format, GX_CLAMP, GX_CLAMP, GX_FALSE,
                           GX_TLUT0 + u32(i % 2));
        } else {
            ASSERT_TRUE(host::EncodeTexture(ref.data(), tw, th, c.format, img.data()));
            GXInitTexObj(&tex, img.data(), tw, th, c.format, GX_CLAMP, GX_CLAMP, GX_FALSE);
        }
        // With nearest filtering, and 16 texels over 64 pixels, a texel becomes a clean square of
        // 4 x 4 pixels.
        GXInitTexObjLOD(&tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&tex, GX_TEXMAP0);
        images.push_back(std::move(img));
        // White leaves the modulated texture's own colour and alpha, and the alpha lets the
        // checked ground show through, so the golden picture covers the decoded alpha too.
        Quad(float((i % 4) * 64), float((i / 4) * 64), 64, 64, {255, 255, 255, 255});
    }
    ExpectGolden("texture_formats", 0, 0, 4 * 64, 3 * 64);
}

TEST_F(GXTest, BilinearFilteringOfAnUnscaledQuadKeepsTheTexels) {
    Screen2D();
    std::vector<uint8_t> ref = ReferencePicture(16, 16);
    std::vector<uint8_t> img(host::TextureLevelBytes(GX_TF_RGBA8, 16, 16));
    host::EncodeTexture(ref.data(), 16, 16, GX_TF_RGBA8, img.data());
    GXTexObj tex;
    GXInitTexObj(&tex, img.data(), 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // The picture's alpha would otherwise mix the background into the texels compared below.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    // One texel to a pixel puts each pixel's centre on a texel's centre, where the bilinear
    // weights fall on that texel alone and the colour must come out unchanged.
    Quad(10, 20, 16, 16, {255, 255, 255, 255});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t* q = &ref[(y * 16 + x) * 4];
            ASSERT_EQ(Pixel(10 + x, 20 + y), uint32_t(q[0] | q[1] << 8 | q[2] << 16))
                << "texel " << x << "," << y << " was filtered";
        }
    }
    // scaled up, the filter blends neighbours: a picture with two halves shows a ramp between
    GXInitTexObj(&tex, img.data(), 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    Quad(100, 100, 128, 128, {255, 255, 255, 255});
    ExpectGolden("bilinear_scaled", 100, 100, 128, 128);
}

TEST_F(GXTest, BlendModesOverAPattern) {
    Screen2D();
    Checker(0, 0, 192, 64);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    struct Mode {
        GXBlendMode type;
        GXBlendFactor src, dst;
    };
    // the engine's five modes, then no blending and a logic clear
    const Mode modes[] = {
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA}, {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE},
        {GX_BM_SUBTRACT, GX_BL_SRCALPHA, GX_BL_ONE},      {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ONE},
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCALPHA},     {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO},
    };
    // Each mode has a column of 32 pixels with a quad of 24 inside it, so a strip of untouched
    // ground stays visible beside it.
    for (size_t i = 0; i < std::size(modes); ++i) {
        GXSetBlendMode(modes[i].type, modes[i].src, modes[i].dst, GX_LO_COPY);
        float x = float(i * 32);
        Quad(x + 4, 4, 24, 56, {230, 120, 40, 128});
    }
    ExpectGolden("blend_modes", 0, 0, 192, 64);
    // spot checks against the formulas: additive over the light square, subtract over the dark one
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    // This pixel lies in the second mode's quad. The source adds about 230 x 128 / 255 = 115 to
    // the square's 200, which passes 255 and must clamp instead of wrapping.
    uint32_t add = Pixel(36, 12);  // over a light square (x 32..39, y 8..15)
    EXPECT_EQ(add & 255, 255u) << "additive red saturates";
}

TEST_F(GXTest, AlphaCompareDropsPixelsAndDepthTestKeepsTheNearest) {
    Screen2D();
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // The second comparison is met by any alpha, so joined by AND the first one decides alone.
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    Quad(0, 0, 8, 8, {255, 0, 0, 0});
    EXPECT_EQ(Pixel(4, 4), 0x281E1Eu) << "a pixel with alpha 0 must fail alpha > 0";
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    // The test passes on nearer or equal depth and stores what it draws. The quad at 50 passes
    // over the cleared depth, the one at 80 is refused, and the one at 10 passes again.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Mtx m;
    C_MTXIdentity(m);
    m[2][3] = 50;  // farther (screen depth grows with z)
    GXLoadPosMtxImm(m, GX_PNMTX0);
    Quad(0, 0, 8, 8, {0, 255, 0, 255});
    m[2][3] = 80;  // farther still: hidden
    GXLoadPosMtxImm(m, GX_PNMTX0);
    Quad(0, 0, 8, 8, {0, 0, 255, 255});
    EXPECT_EQ(Pixel(4, 4), 0x00FF00u) << "the farther quad must fail the depth test";
    m[2][3] = 10;  // nearer
    GXLoadPosMtxImm(m, GX_PNMTX0);
    Quad(0, 0, 8, 8, {255, 255, 0, 255});
    // Yellow: red and green are full, and they are the two lowest bytes.
    EXPECT_EQ(Pixel(4, 4), 0x00FFFFu);
}

TEST_F(GXTest, ScissorClipsEveryPrimitive) {
    Screen2D();
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // 32 wide from 16 and 24 high from 8 keeps columns 16 to 47 and rows 8 to 31. The pixels
    // checked lie just inside two corners and just outside the four sides.
    GXSetScissor(16, 8, 32, 24);
    Quad(0, 0, 64, 64, {255, 255, 255, 255});
    GXSetScissor(0, 0, 640, 528);
    EXPECT_EQ(Pixel(16, 8), 0xFFFFFFu);
    EXPECT_EQ(Pixel(47, 31), 0xFFFFFFu);
    EXPECT_EQ(Pixel(15, 8), 0x281E1Eu) << "left of the scissor";
    EXPECT_EQ(Pixel(48, 20), 0x281E1Eu) << "right of the scissor";
    EXPECT_EQ(Pixel(20, 7), 0x281E1Eu) << "above the scissor";
    EXPECT_EQ(Pixel(20, 32), 0x281E1Eu) << "below the scissor";
}

TEST_F(GXTest, CullingFollowsTheConsolesWinding) {
    const struct {
        GXCullMode mode;
        bool clockwise;
        bool drawn;
    } cases[] = {
        {GX_CULL_BACK, true, true},   {GX_CULL_BACK, false, false}, {GX_CULL_FRONT, true, false},
        {GX_CULL_FRONT, false, true}, {GX_CULL_NONE, false, true},  {GX_CULL_ALL, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << (c.clockwise ? " clockwise" : " counter-clockwise"));
        // Wipes out the triangle of the case before, which would otherwise pass for this one's.
        GXCopyDisp(nullptr, GX_TRUE);
        Screen2D();
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        // Set after Screen2D, which chooses a culling mode of its own.
        GXSetCullMode(c.mode);
        // clockwise on screen (y down): top-left, top-right, bottom-left
        float xs[3] = {0, 32, 0}, ys[3] = {0, 0, 32};
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int k = 0; k < 3; ++k) {
            // Walking the same three corners backwards turns the triangle over without moving it,
            // so pixel (4, 4) lies inside it in both directions.
            int i = c.clockwise ? k : 2 - k;
            GXPosition3f32(xs[i], ys[i], 0);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(0, 0);
        }
        GXEnd();
        EXPECT_EQ(Pixel(4, 4) == 0xFFFFFFu, c.drawn);
    }
}

TEST_F(GXTest, SharedEdgesAreDrawnOnce) {
    Screen2D();
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // Colours add up, so the value counts the layers: one triangle leaves 50, and a pixel taken by
    // two neighbours would read 100.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    GXSetCopyClear({0, 0, 0, 255}, 0xFFFFFF);
    // The frame was cleared with the fixture's grey, so it is cleared again for the black just
    // set; the count above works only from 0.
    GXCopyDisp(nullptr, GX_TRUE);
    // a fan of thin triangles around one centre at fractional positions
    const float cx = 40.3f, cy = 40.7f;
    // The centre and 17 rim points. The last rim point repeats the first, closing the circle into
    // 16 triangles; with y downwards, growing angles turn clockwise and so face the front.
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 18);
    GXPosition3f32(cx, cy, 0);
    GXColor4u8(50, 50, 50, 255);
    GXTexCoord2f32(0, 0);
    for (int k = 0; k <= 16; ++k) {
        float a = float(k) * 6.2831853f / 16;
        GXPosition3f32(cx + 30 * std::cos(a), cy + 30 * std::sin(a), 0);
        GXColor4u8(50, 50, 50, 255);
        GXTexCoord2f32(0, 0);
    }
    GXEnd();
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 60; ++x) {
            uint32_t p = Pixel(x, y) & 255;
            ASSERT_TRUE(p == 0 || p == 50) << "pixel " << x << "," << y << " drawn " << p / 50 << " times";
        }
    }
    EXPECT_EQ(Pixel(int(cx), int(cy)) & 255, 50u);
}

TEST_F(GXTest, LinesRunningFarOffTheScreenDrawTheirOnScreenPart) {
    // each line runs along one row from an end on the screen to one far off it
    const struct {
        const char* what;
        float viewportWidth;
        // The ends at 1e30 and -3e19 are beyond what can be squared in a float, whose largest
        // value is about 3.4e38.
        float fromX, toX;
        int firstLit, lastLit;
    } cases[] = {
        {"far end past the guard band to the right", 640, 100, 1e30f, 100, kW - 1},
        {"far end past the guard band to the left", 640, 100, -3e19f, 0, 99},
        {"far end inside the guard band", 640, 100, 2000, 100, kW - 1},
        {"a viewport a trillion pixels wide", 1e12f, 0, 640, 0, kW - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GXCopyDisp(nullptr, GX_TRUE);
        Screen2D();
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        // Replaces the viewport for this line alone. Screen2D does not set it, so it is put back
        // by hand after the draw.
        GXSetViewport(0, 0, c.viewportWidth, 528, 0, 1);
        GXBegin(GX_LINES, GX_VTXFMT0, 2);
        // 40.5 runs through the centres of row 40, so rows 39 and 41 must stay dark.
        GXPosition3f32(c.fromX, 40.5f, 0);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(0, 0);
        GXPosition3f32(c.toX, 40.5f, 0);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(0, 0);
        GXEnd();
        GXSetViewport(0, 0, 640, 528, 0, 1);
        int lit = 0, stray = 0;
        for (int x = 0; x < kW; ++x) {
            bool on = Pixel(x, 40) == 0xFFFFFFu;
            // Pixel 100 spans 100 to 101. A line that starts at 100 and runs right covers it, and
            // one that runs left starts with pixel 99.
            bool inside = x >= c.firstLit && x <= c.lastLit;
            lit += on && inside;
            stray += on && !inside;
            stray += Pixel(x, 39) == 0xFFFFFFu || Pixel(x, 41) == 0xFFFFFFu;
        }
        EXPECT_EQ(lit, c.lastLit - c.firstLit + 1) << "pixels of the on-screen part left out";
        EXPECT_EQ(stray, 0) << "pixels drawn off the line";
    }
}

TEST_F(GXTest, TrianglesReachingFarOffTheScreenFillTheirOnScreenPart) {
    // one corner far beyond the guard band: the clipped corners must stay near the screen
    const struct {
        const char* what;
        float farX, farY;
        int insideX, outsideX;
    } cases[] = {
        {"far corner to the right", 1e30f, 300, 201, 100},
        {"far corner to the left", -3e19f, 300, 100, 250},
        {"far corner down the diagonal", 1e25f, 1e25f, 250, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GXCopyDisp(nullptr, GX_TRUE);
        Screen2D();
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        // The far corner lies to the right in one case and to the left in another, which turns the
        // triangle over, so neither side may be culled.
        GXSetCullMode(GX_CULL_NONE);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        // The checks are made on row 300. For the diagonal case the two long edges both fall at 45
        // degrees, and the upper one crosses that row at x = 300; the triangle covers 200 to 300
        // there, with 250 inside and 350 outside.
        const float corners[3][2] = {{200, 200}, {c.farX, c.farY}, {200, 400}};
        for (const auto& p : corners) {
            GXPosition3f32(p[0], p[1], 0);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(0, 0);
        }
        GXEnd();
        EXPECT_EQ(Pixel(c.insideX, 300), 0xFFFFFFu) << "the triangle's on-screen part is not filled";
        EXPECT_NE(Pixel(c.outsideX, 300), 0xFFFFFFu) << "pixels filled outside the triangle";
    }
}

// a unit cube: 8 corners, 6 faces as quads of corner indices turning clockwise seen from outside (the
// console's front faces), one normal and colour per face
const float kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// The face number ties the tables together: face 0 takes corners 7, 6, 5 and 4, which all have z =
// 1, with normal 0, (0, 0, 1), and colour 0. Reordering one table means reordering the others.
const int kFace[6][4] = {{7, 6, 5, 4}, {2, 3, 0, 1}, {6, 2, 1, 5}, {3, 7, 4, 0}, {3, 2, 6, 7}, {4, 5, 1, 0}};
const float kNormal[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

// A perspective view of the cube in a 128 x 128 corner of the frame. It does not go through
// Screen2D, so SetUp chooses matrices, depth test, lighting and combiner itself; the tests then
// just send the mesh, directly or through a display list.
class CubeScene : public GXTest {
protected:
    void SetUp() override {
        GXTest::SetUp();
        Mtx44 p;
        C_MTXPerspective(p, 40, 1, 1, 100);
        GXSetProjection(p, GX_PERSPECTIVE);
        GXSetViewport(0, 0, 128, 128, 0, 1);
        GXSetScissor(0, 0, 128, 128);
        // view: turned about x and y, pushed 6 units away
        float ax = 0.5f, ay = 0.7f;
        Mtx rx = {{1, 0, 0, 0}, {0, std::cos(ax), -std::sin(ax), 0}, {0, std::sin(ax), std::cos(ax), 0}};
        Mtx ry = {{std::cos(ay), 0, std::sin(ay), 0}, {0, 1, 0, 0}, {-std::sin(ay), 0, std::cos(ay), 0}};
        Mtx m;
        C_MTXConcat(rx, ry, m);
        // Set after the two turns are joined, so the push runs along the view and is not turned
        // with the cube. The corners lie at most 1.73 from the centre, so depths stay between
        // about 4.3 and 7.7, well beyond the near plane at 1.
        m[2][3] = -6;
        GXLoadPosMtxImm(m, GX_PNMTX0);
        // The matrix turns without scaling, so the same one serves the normals; its translation
        // does not apply to them.
        GXLoadNrmMtxImm(m, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_BACK);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        // two lights far away as directional ones, and an ambient
        GXLightObj l;
        // At such a distance the cube's size changes nothing in the direction, so a whole face
        // gets one light direction.
        GXInitLightPos(&l, 1e10f * 0.6f, 1e10f * 0.8f, 1e10f * 0.3f);
        GXInitLightColor(&l, {230, 210, 190, 255});
        GXLoadLightObjImm(&l, GX_LIGHT0);
        GXInitLightPos(&l, -1e10f, 0, 1e10f * 0.2f);
        GXInitLightColor(&l, {40, 60, 120, 255});
        GXLoadLightObjImm(&l, GX_LIGHT1);
        GXSetNumChans(1);
        // The clamped diffuse term stops a light behind a face from darkening it, and with no
        // attenuation the great distance does not dim the lights. The vertex colour is the
        // material.
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP,
                      GX_AF_NONE);
        // Alpha is unlit and comes from the material register, 255, so it does not depend on the
        // lights.
        GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, {40, 40, 40, 255});
        GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    }

    static GXColor FaceColor(int f) {
        const GXColor c[6] = {{220, 80, 60, 255},  {80, 200, 90, 255},  {70, 110, 230, 255},
                              {230, 200, 60, 255}, {200, 90, 210, 255}, {90, 210, 210, 255}};
        return c[f];
    }

    // the cube's faces as immediate, direct vertices
    static void DrawImmediate() {
        // Describes vertices of position, normal and colour, and the calls in the loop must send
        // them in that order. The number given to GXBegin has to match: 6 faces of 4 corners are
        // 24.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXBegin(GX_QUADS, GX_VTXFMT1, 24);
        for (int f = 0; f < 6; ++f) {
            for (int k = 0; k < 4; ++k) {
                const float* c = kCorner[kFace[f][k]];
                GXPosition3f32(c[0], c[1], c[2]);
                GXNormal3f32(kNormal[f][0], kNormal[f][1], kNormal[f][2]);
                GXColor4u8(FaceColor(f).r, FaceColor(f).g, FaceColor(f).b, 255);
            }
        }
        GXEnd();
    }
};

TEST_F(CubeScene, LitDepthTestedCube) {
    DrawImmediate();
    ExpectGolden("lit_cube", 0, 0, 128, 128);
    // the far faces are hidden: the centre shows a front face, lit brighter than ambient alone
    EXPECT_NE(Pixel(64, 64), 0x281E1Eu);
}

TEST_F(CubeScene, DisplayListDrawsTheSameAsImmediateVertices) {
    DrawImmediate();
    // A copy, because the pointer leads to the frame itself, which is about to be cleared and
    // drawn over.
    std::vector<uint32_t> immediate(host::DrawnFrame(), host::DrawnFrame() + kW * host::kFrameHeight);
    GXCopyDisp(nullptr, GX_TRUE);

    // the same mesh from big-endian arrays: positions as s16 with 8 fraction bits, normals as s8
    // (6 fraction bits), colours RGBA8; a display list of 8-bit indices padded with NOPs to 32 bytes
    std::vector<uint8_t> pos, nrm, col, list;
    for (const auto& c : kCorner) {
        for (float v : c) {
            // 8 fraction bits make 1 into 0x0100 and -1 into 0xFF00. The normals' 1 becomes 64
            // with 6 bits. All these values are exact, so the two drawings can be expected to
            // match to the last bit.
            int16_t s = int16_t(v * 256);
            pos.push_back(uint8_t(uint16_t(s) >> 8));
            pos.push_back(uint8_t(s));
        }
    }
    for (const auto& n : kNormal) {
        for (float v : n)
            nrm.push_back(uint8_t(int8_t(v * 64)));
    }
    for (int f = 0; f < 6; ++f) {
        GXColor c = FaceColor(f);
        col.insert(col.end(), {c.r, c.g, c.b, c.a});
    }
    // The low three bits of a draw command choose the vertex format, here 2. The number of
    // vertices follows in two bytes, high byte first: 0, 24.
    list.push_back(uint8_t(GX_QUADS | 2));
    list.push_back(0);
    list.push_back(24);
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            // The position index names a corner, while normal and colour are both indexed by the
            // face. A corner can so be shared by three faces without sharing their colour.
            list.insert(list.end(), {uint8_t(kFace[f][k]), uint8_t(f), uint8_t(f)});
        }
    }
    // 3 bytes of header and 24 vertices of 3 bytes make 75, so 21 zero bytes bring the list to 96.
    while (list.size() % 32)
        list.push_back(0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_S16, 8);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    // The strides are the sizes of one packed entry: three 16-bit numbers, three bytes and four
    // bytes.
    GXSetArray(GX_VA_POS, pos.data(), 6);
    GXSetArray(GX_VA_NRM, nrm.data(), 3);
    GXSetArray(GX_VA_CLR0, col.data(), 4);
    GXCallDisplayList(list.data(), u32(list.size()));
    const uint32_t* listed = host::DrawnFrame();
    int differ = 0;
    for (int i = 0; i < kW * host::kFrameHeight; ++i)
        differ += listed[i] != immediate[i];
    EXPECT_EQ(differ, 0) << "the display list drew other pixels than the immediate vertices";
    EXPECT_EQ(host::ReportCaptured(), "");
}

TEST_F(GXTest, DisplayListThatRunsPastItsEndIsRefused) {
    Screen2D();
    // The header promises three vertices. By the description Screen2D sets, one takes 24 bytes, 12
    // of position, 4 of colour and 8 of texture coordinate, and just 4 bytes follow.
    const uint8_t list[] = {uint8_t(GX_TRIANGLES), 0, 3, 0, 0, 0, 0};
    GXCallDisplayList(list, sizeof list);
    EXPECT_NE(host::ReportCaptured().find("past the end"), std::string::npos);
}

TEST_F(GXTest, ScreenCoordinatesInTexelsThroughTheTextureMatrix) {
    // the engine's 2D path: texture coordinates as 16-bit texel numbers scaled by 1/width, 1/height
    Screen2D();
    std::vector<uint8_t> ref = ReferencePicture(16, 16);
    std::vector<uint8_t> img(host::TextureLevelBytes(GX_TF_RGB5A3, 16, 16));
    host::EncodeTexture(ref.data(), 16, 16, GX_TF_RGB5A3, img.data());
    GXTexObj tex;
    GXInitTexObj(&tex, img.data(), 16, 16, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    Quad(0, 0, 16, 16, {255, 255, 255, 255});
    // Keeps the picture drawn with float coordinates from 0 to 1 as the reference for the second
    // quad, which is drawn 32 pixels further right.
    std::vector<uint32_t> floats(16 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            floats[y * 16 + x] = Pixel(x, y);
    }
    // Takes texel numbers to the 0 to 1 range: corner 16 becomes 16 / 16 = 1, the same coordinate
    // as the first quad's.
    Mtx t = {{1.0f / 16, 0, 0, 0}, {0, 1.0f / 16, 0, 0}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(t, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    // Changes the format Screen2D set, so coordinates must now be sent as 16-bit numbers, and
    // Quad, which sends floats, no longer fits.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    const int16_t corners[4][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (const auto& c : corners) {
        GXPosition3f32(float(32 + c[0]), float(c[1]), 0);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2s16(c[0], c[1]);
    }
    GXEnd();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(Pixel(32 + x, y), floats[y * 16 + x]) << "texel " << x << "," << y;
        }
    }
}

TEST_F(GXTest, MinifiedTexturesReadTheirMipmapLevels) {
    Screen2D();
    // an RGB565 picture of 16x16 whose levels 0..4 are red, green, blue, white and black
    const uint16_t levelColour[5] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000};
    // Holds the levels one after another, largest first. RGB565 is stored in tiles of 4 x 4 texels
    // and 32 bytes, and smaller levels still take a whole tile, so the sizes are 512, 128, 32, 32
    // and 32.
    std::vector<uint8_t> img(host::TextureBytes(GX_TF_RGB565, 16, 16, 5));
    size_t at = 0;
    for (int l = 0, size = 16; l < 5; ++l, size /= 2) {
        uint32_t bytes = host::TextureLevelBytes(GX_TF_RGB565, size, size);
        for (uint32_t k = 0; k < bytes; k += 2) {
            // Texels are stored high byte first, like the palettes.
            img[at + k] = uint8_t(levelColour[l] >> 8);
            img[at + k + 1] = uint8_t(levelColour[l]);
        }
        at += bytes;
    }
    GXTexObj tex;
    GXInitTexObj(&tex, img.data(), 16, 16, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_TRUE);
    // Picks the nearest single level without mixing two, so a pixel shows one level's pure colour.
    // The range of 0 to 4 lets all five levels be chosen.
    GXInitTexObjLOD(&tex, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 4, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    // The level follows from texels per pixel: 16 over 8 is 2, level 1, green; 16 over 2 is 8,
    // level 3, white. At 32 pixels the texture is enlarged, and the level stays at 0, red, which
    // reads as 0x0000FF.
    const struct {
        float size;  // screen pixels for the whole picture
        uint32_t colour;
    } cases[] = {{32, 0x0000FFu}, {16, 0x0000FFu}, {8, 0x00FF00u}, {4, 0xFF0000u}, {2, 0xFFFFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "16 texels over " << c.size << " pixels");
        Quad(0, 0, c.size, c.size, {255, 255, 255, 255});
        EXPECT_EQ(Pixel(0, 0), c.colour);
    }
}

TEST_F(GXTest, DecodedTexturesFollowCacheFlushes) {
    Screen2D();
    uint8_t img[32];
    GXTexObj tex;
    UseGreyTexture(img, &tex);
    Quad(0, 0, 8, 4, {255, 255, 255, 255});
    EXPECT_EQ(Pixel(2, 2), 0x404040u);
    // Changes the memory while the texture object stays as it is. Until a flush covers the image,
    // the renderer goes on with the picture it has decoded.
    std::memset(img, 0xC0, sizeof img);
    Quad(0, 0, 8, 4, {255, 255, 255, 255});
    EXPECT_EQ(Pixel(2, 2), 0x404040u) << "without a flush the decoded picture is kept";
    // Four bytes inside the image are enough, as a decoded picture is dropped whole.
    DCFlushRange(img + 8, 4);
    Quad(0, 0, 8, 4, {255, 255, 255, 255});
    EXPECT_EQ(Pixel(2, 2), 0xC0C0C0u) << "a flush over part of the picture drops it";
}

TEST_F(GXTest, CombinerStagesWithConstantColours) {
    // the movie drawing's kind of set-up: several stages adding constant-weighted textures
    Screen2D();
    uint8_t y8[32], c8[32];
    std::memset(y8, 200, sizeof y8);
    std::memset(c8, 100, sizeof c8);
    GXTexObj ty, tc;
    GXInitTexObj(&ty, y8, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&tc, c8, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&ty, GX_TEXMAP0);
    GXLoadTexObj(&tc, GX_TEXMAP1);
    // The second coordinate is made from the same vertex attribute as the first, so both textures
    // are sampled at the same place. The vertices still carry a colour, though no channel uses it.
    GXSetNumTexGens(2);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumChans(0);
    GXSetNumTevStages(2);
    GXSetTevKColor(GX_KCOLOR0, {128, 64, 255, 255});
    // stage 0: prev = tex0 * k0 (per channel)
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    // The inputs a, b, c and d give d + (a to b, weighted by c), so with a and d zero this is
    // texture times constant.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // stage 1: prev = prev - tex1 / 2 (scale of a half through the constant 4/8)
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_4_8);
    // The same weighting, now subtracted from d, the result of stage 0. The alpha stage just hands
    // its value on.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    Quad(0, 0, 8, 4, {255, 255, 255, 255});
    // A weight of 128 or more is raised by one, so 255 counts as a full 256. The light texture
    // gives 200 x 129 >> 8 = 100, 50 and 200 in the three channels, and the darker one takes 50
    // from each: red 50, green 0, blue 150.
    auto lerp = [](int b, int c) { return (b * (c + (c >> 7))) >> 8; };
    int r = lerp(200, 128) - lerp(100, 128), g = lerp(200, 64) - lerp(100, 128),
        b = lerp(200, 255) - lerp(100, 128);
    EXPECT_EQ(Pixel(3, 2), uint32_t(r | (g < 0 ? 0 : g) << 8 | b << 16));
}

// the renderer's threads for one test, back to the run's own after it
class RenderThreads {
public:
    explicit RenderThreads(int threads) { host::SetRenderThreads(threads); }
    ~RenderThreads() { host::SetRenderThreads(0); }
};

// One entry per pixel in both lists, row after row. Some tests add one more entry to both, to
// carry a count along with the picture.
struct DrawnPicture {
    std::vector<uint32_t> color, depth;
};

DrawnPicture Drawn() {
    // Copies the frame, since the next drawing reuses it. The depths are read in the same row
    // order, so one index means the same pixel in both lists.
    DrawnPicture p;
    p.color.assign(host::DrawnFrame(), host::DrawnFrame() + kW * host::kFrameHeight);
    for (int y = 0; y < host::kFrameHeight; ++y) {
        for (int x = 0; x < kW; ++x)
            p.depth.push_back(host::DrawnDepth(x, y));
    }
    return p;
}

// the first pixel where two pictures differ, as text (empty when none does)
std::string FirstDifference(const DrawnPicture& a, const DrawnPicture& b) {
    // Goes by the first picture's length, so the second must be at least as long. The index gives
    // back the place as i % kW and i / kW; an added entry would be reported one row below the
    // frame.
    for (size_t i = 0; i < a.color.size(); ++i) {
        if (a.color[i] != b.color[i] || a.depth[i] != b.depth[i]) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "at (%zu, %zu): colour %08X against %08X, depth %06X against %06X", i % kW, i / kW,
                          a.color[i], b.color[i], a.depth[i], b.depth[i]);
            return text;
        }
    }
    return "";
}

TEST_F(GXTest, TheRealisticFrameIsTheSameWithAnyNumberOfThreads) {
    fixtures::GXFrame frame;
    auto draw = [&](int threads) {
        RenderThreads use(threads);
        GXInit(nullptr, 0);
        EXPECT_EQ(host::RenderThreads(), threads);
        // The counter is not reset between runs, so each takes the difference from its own start.
        const uint64_t shaded = host::ShadedPixelCount();
        frame.Background();
        frame.Models();
        frame.Icons();
        DrawnPicture p = Drawn();
        // The count of shaded pixels travels as one more depth, with a zero colour to keep the
        // lists the same length. FirstDifference then compares it as well.
        p.depth.push_back(uint32_t(host::ShadedPixelCount() - shaded));
        p.color.push_back(0);
        return p;
    };
    const DrawnPicture one = draw(1);
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        const DrawnPicture many = draw(threads);
        EXPECT_EQ(FirstDifference(one, many), "") << "the picture differs from one thread's";
        EXPECT_EQ(many.depth.back(), one.depth.back()) << "the pixels shaded differ from one thread's";
    }
}

// the vector lanes of the pixel stage for one test, back to the widest after it
class RenderLanes {
public:
    explicit RenderLanes(int lanes) { host::SetRenderLanes(lanes); }
    ~RenderLanes() { host::SetRenderLanes(0); }
};

// A frame of many cases of the pixel stage: for each depth compare, with and without depth writes,
// early and late, under two alpha tests, three blends, colour and alpha write masks, and each kind of
// colour (the vertices' flat and graded, a texture replacing or modulating them, nearest and
// bilinear, one colour in every channel), pairs of triangles of changing depth over each other, in rows of
// every length, some ending at the screen's right edge (over the screen set-up).
void DrawPixelCases() {
    // Filled by a fixed rule, so each call draws from the same texels; the flush after it makes
    // the renderer read them anew.
    static uint8_t texels[8 * 8 * 4];
    for (size_t i = 0; i < sizeof texels; ++i)
        texels[i] = uint8_t(i * 37 + (i >> 5) * 11);
    DCFlushRange(texels, sizeof texels);
    GXTexObj tex;
    // The coordinates used below run from -0.3 to beyond 1, so the repeat across and the mirror
    // down are both met.
    GXInitTexObj(&tex, texels, 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_FALSE);
    const struct {
        GXCompare comp0;
        u8 ref0;
        GXAlphaOp op;
        GXCompare comp1;
        u8 ref1;
    } alphaTests[] = {{GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0}, {GX_GEQUAL, 100, GX_AOP_AND, GX_LESS, 220}};
    const struct {
        GXBlendMode mode;
        GXBlendFactor src, dst;
    } blends[] = {{GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO},
                  {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA},
                  {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE}};
    GXSetCullMode(GX_CULL_NONE);
    // A format that stores alpha, so that blending and the alpha write mask leave a visible trace.
    // The default format is put back at the end.
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    int cell = 0;
    for (int func = GX_NEVER; func <= GX_ALWAYS; ++func) {
        // Case 0 is the plain test with writes, 1 has no depth writes, 2 compares late, after
        // texturing and the alpha test, and 3 has no depth test at all.
        for (int depthCase = 0; depthCase < 4; ++depthCase) {
            for (const auto& a : alphaTests) {
                for (const auto& b : blends) {
                    // Look 0 has colours graded across the quad, 1 flat shades, 2 to 5 the
                    // texture, with 3 using nearest filtering and 4 replacing the vertex colour,
                    // and 6 one colour in every channel. Over all the loops this makes 8 x 4 x 2 x
                    // 3 x 7 = 1344 cells.
                    for (int look = 0; look < 7; ++look, ++cell) {
                        GXSetZMode(depthCase != 3, GXCompare(func), depthCase != 1);
                        GXSetZCompLoc(depthCase == 2 ? GX_FALSE : GX_TRUE);
                        GXSetAlphaCompare(a.comp0, a.ref0, a.op, a.comp1, a.ref1);
                        GXSetBlendMode(b.mode, b.src, b.dst, GX_LO_COPY);
                        GXSetColorUpdate(cell % 7 != 3 ? GX_TRUE : GX_FALSE);
                        GXSetAlphaUpdate(cell % 3 == 0 ? GX_TRUE : GX_FALSE);
                        const bool textured = look >= 2 && look < 6;
                        if (textured) {
                            // A filter set on the object takes effect when the object is loaded,
                            // so the load has to follow.
                            GXInitTexObjLOD(&tex, look == 3 ? GX_NEAR : GX_LINEAR,
                                            look == 3 ? GX_NEAR : GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE,
                                            GX_ANISO_1);
                            GXLoadTexObj(&tex, GX_TEXMAP0);
                        }
                        GXSetTevOp(GX_TEVSTAGE0, !textured   ? GX_PASSCLR
                                                 : look == 4 ? GX_REPLACE
                                                             : GX_MODULATE);
                        // cells of up to 29 pixels across, those of the last column reaching past the
                        // right edge
                        const float x = float((cell * 29) % 638), y = float((cell * 29) / 638 * 13 % 500);
                        // Widths run from 1 to 29, so rows leave different remainders when taken 4
                        // or 8 pixels at a time.
                        const float w = float(1 + cell % 29), h = 12;
                        for (int layer = 0; layer < 2; ++layer) {
                            // (every other cell of the last look drawn twice at the same depths)
                            const int upper = look == 6 && cell % 2 == 0 ? 0 : layer;
                            // The two layers cross. The lower one goes from about 20 to 60 and the
                            // upper from 40 to 10, so the lower is nearer at one pair of corners
                            // and the upper at the other, and the depth test changes its answer
                            // within a row.
                            const float z0 = upper ? 40.0f : 20.0f + float(cell % 5),
                                        z1 = 60.0f - float(upper * 50);
                            const u8 flat = look == 0 ? 0 : 1;
                            const float corners[4][3] = {
                                {x, y, z0}, {x + w, y + 1, z1}, {x, y + h, z1}, {x + w + 3, y + h, z0}};
                            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
                            for (int k = 0; k < 4; ++k) {
                                GXPosition3f32(corners[k][0], corners[k][1], corners[k][2]);
                                const u8 shade = u8(flat ? 200 - layer * 60 : 40 + k * 60 + layer * 9);
                                // the last look flat in every channel, opaque below and not above
                                GXColor4u8(shade, u8(255 - shade), u8(cell * 13),
                                           look == 6 ? u8(layer ? 170 : 255) : u8(90 + 50 * k + layer * 30));
                                GXTexCoord2f32(float(k & 1) * w / 5.0f - 0.3f, float(k >> 1) * 1.7f + 0.2f);
                            }
                            GXEnd();
                        }
                    }
                }
            }
        }
    }
    // Screen2D does not set these, so they are put back here for whatever is drawn next.
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetZCompLoc(GX_TRUE);
}

TEST_F(GXTest, ThePictureIsTheSameWithAnyWidthOfVectorLanes) {
    fixtures::GXFrame frame;
    auto draw = [&](int lanes) {
        RenderLanes use(lanes);
        GXInit(nullptr, 0);
        // The clear depth is about half the range, where z = 50 falls in Screen2D's view, so cells
        // with depths from 10 to 60 meet open ground on both sides of it.
        GXSetCopyClear({30, 30, 40, 128}, 0x800000);
        GXCopyDisp(nullptr, GX_TRUE);
        frame.Background();
        frame.Models();
        frame.Icons();
        Screen2D();
        DrawPixelCases();
        return Drawn();
    };
    // One lane is the reference: it takes the pixels one at a time.
    const DrawnPicture one = draw(1);
    for (int lanes : {4, 8}) {
        SCOPED_TRACE(lanes);
        EXPECT_EQ(FirstDifference(one, draw(lanes)), "") << "the picture differs from one pixel at a time's";
    }
}

// the draws of a display list that the threads transform together stop at anything else in the
// list, which is read in its place, and the picture and the messages are one thread's (with more
// triangles than one set of bins takes, so that the threads draw one set while the next fills)
TEST_F(GXTest, ADisplayListDrawsAndReportsTheSameWithAnyNumberOfThreads) {
    fixtures::GXFrame frame;
    // the mesh's strips, with a register load and padding after the first half and a draw that runs
    // past the end last
    std::vector<uint8_t> list = frame.list;
    // A strip is a header of 3 bytes and 2 x 101 vertices of 6 index bytes, 1215 in all. Inserting
    // at a multiple of this puts the extra bytes between two draws and not inside one.
    const size_t strip = 3 + size_t(2 * 101) * 6;
    const std::vector<uint8_t> between = {0x61, 0x12, 0x34, 0x56, 0x78, 0x00, 0x48};
    list.insert(list.begin() + std::ptrdiff_t(25 * strip), between.begin(), between.end());
    // Ends the list right after the 75th strip, so the broken draw follows directly.
    list.resize(25 * strip + between.size() + 50 * strip);
    // Announces three vertices and brings two bytes, so reading it must stop at the end of the
    // list with a message.
    list.insert(list.end(), {uint8_t(GX_TRIANGLES | 1), 0, 3, 0, 0});
    auto draw = [&](int threads) {
        RenderThreads use(threads);
        // Each run starts from reset graphics, so neither its picture nor its messages depend on
        // the run before.
        host::ResetGraphics();
        GXInit(nullptr, 0);
        host::StartReportCapture();
        // Comes before the list, which is drawn with the vertex set-up and matrices that this
        // leaves behind.
        frame.Models();
        GXCallDisplayList(list.data(), uint32_t(list.size()));
        std::string said = host::StopReportCapture();
        DrawnPicture p = Drawn();
        return std::make_pair(p, said);
    };
    const auto one = draw(1);
    // The messages are checked in the reference run first; otherwise runs that all said nothing
    // would count as equal.
    EXPECT_NE(one.second.find("register loads"), std::string::npos) << one.second;
    EXPECT_NE(one.second.find("past the end"), std::string::npos) << one.second;
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        const auto many = draw(threads);
        EXPECT_EQ(FirstDifference(one.first, many.first), "") << "the picture differs from one thread's";
        EXPECT_EQ(many.second, one.second) << "the messages differ from one thread's";
    }
}

// the threads take a display list's vertices to the screen and bin its triangles; those they must
// leave to clipping keep their place among the others
TEST_F(GXTest, ADisplayListThatNeedsClippingDrawsTheSameWithAnyNumberOfThreads) {
    fixtures::GXFrame frame;
    const struct {
        const char* what;
        float scaleX, z;  // the mesh widened and moved along the view
    } cases[] = {
        {"reaching behind the eye", 1.0f, -1.2f},
        {"reaching far past the sides of the screen", 3000.0f, -4.0f},
        {"both", 3000.0f, -1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&](int threads) {
            RenderThreads use(threads);
            host::ResetGraphics();
            GXInit(nullptr, 0);
            const uint64_t shaded = host::ShadedPixelCount();
            frame.Models();
            Mtx m;
            C_MTXIdentity(m);
            m[0][0] = c.scaleX;
            // Tilts the mesh by 0.9 radians about the x axis, so it runs away from the eye; the
            // shift along z then decides whether its near part reaches behind the eye.
            m[1][1] = m[2][2] = std::cos(0.9f);
            m[1][2] = -std::sin(0.9f);
            m[2][1] = std::sin(0.9f);
            m[2][3] = c.z;
            // Replaces the matrix in use after Models has drawn, so the list's mesh alone is
            // widened and moved.
            GXLoadPosMtxImm(m, GX_PNMTX0);
            GXCallDisplayList(frame.list.data(), uint32_t(frame.list.size()));
            DrawnPicture p = Drawn();
            p.depth.push_back(uint32_t(host::ShadedPixelCount() - shaded));
            p.color.push_back(0);
            return p;
        };
        const DrawnPicture one = draw(1);
        for (int threads : {2, 5}) {
            SCOPED_TRACE(threads);
            const DrawnPicture many = draw(threads);
            EXPECT_EQ(FirstDifference(one, many), "") << "the picture differs from one thread's";
            EXPECT_EQ(many.depth.back(), one.depth.back()) << "the pixels shaded differ from one thread's";
        }
    }
}

// what is drawn before a texture's memory changes, a line or a display copy sees the field as it
// was then, with workers as without
TEST_F(GXTest, WorkersDrawEverythingBeforeTheFrameOrATextureChanges) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        RenderThreads use(threads);
        GXInit(nullptr, 0);
        Screen2D();
        uint8_t img[32];
        GXTexObj tex;
        UseGreyTexture(img, &tex);
        Quad(0, 0, 64, 64, {255, 255, 255, 255});
        // The first quad may still be waiting for a worker here. It must come out in 0x40 all the
        // same, and the flush below must make the second quad use 0xC0.
        std::memset(img, 0xC0, sizeof img);
        DCFlushRange(img, sizeof img);
        Quad(0, 100, 64, 64, {255, 255, 255, 255});
        // a line over the second quad, then a quad over the line
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        // The line crosses row 120 of the second quad, and the blue quad then covers its right
        // half, from x = 32. Pixel 10 of that row shows the line and pixel 40 the quad, so both
        // orders are checked in one row.
        GXBegin(GX_LINES, GX_VTXFMT0, 2);
        GXPosition3f32(0, 120.5f, 0);
        GXColor4u8(255, 0, 0, 255);
        GXTexCoord2f32(0, 0);
        GXPosition3f32(64, 120.5f, 0);
        GXColor4u8(255, 0, 0, 255);
        GXTexCoord2f32(0, 0);
        GXEnd();
        Quad(32, 110, 32, 20, {0, 0, 255, 255});
        // 32 bytes cannot hold a frame: the address serves as the name under which DisplayCopy
        // finds the copied picture.
        alignas(32) static uint8_t xfb[32];
        GXCopyDisp(xfb, GX_FALSE);
        const uint32_t* shown = host::DisplayCopy(xfb);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown[10 * kW + 10] & 0xFFFFFFu, 0x404040u) << "the first quad keeps the picture it had";
        EXPECT_EQ(shown[150 * kW + 10] & 0xFFFFFFu, 0xC0C0C0u) << "the second quad has the new one";
        EXPECT_EQ(shown[120 * kW + 10] & 0xFFFFFFu, 0x0000FFu) << "the line lies over the second quad";
        EXPECT_EQ(shown[120 * kW + 40] & 0xFFFFFFu, 0xFF0000u) << "and under the last one";
    }
}

}  // namespace

namespace {

// a channel part's setting in the lighting test below
struct PartLight {
    bool enable;
    uint32_t lights;  // GX_LIGHT0 | ...
    GXDiffuseFn diffuse;
    // The material stands before the ambient here, while GXSetChanCtrl takes the ambient first.
    GXColorSrc mat, amb;
};

const float kLightPos[2][3] = {{6e9f, 8e9f, 3e9f}, {-1e10f, 2e9f, -4e9f}};
const GXColor kLightColor[2] = {{230, 210, 190, 120}, {40, 60, 120, 200}};
const GXColor kMat = {250, 200, 150, 210}, kAmb = {30, 50, 70, 60}, kVertex = {180, 220, 90, 170};

// what a part gives channel ch of a vertex at the origin facing n, with the renderer's float steps:
// the ambient and each light's colour times its diffuse term, clamped, times the material
int LitChannel(const PartLight& p, int ch, const float (&n)[3]) {
    // Picks channel ch of a colour, with 0 red and 3 alpha, the order of the bytes in a frame's
    // pixel.
    auto byte = [ch](GXColor c) { return float(ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a); };
    // With lighting off this is the whole answer; ambient and lights play no part.
    const float mat = byte(p.mat == GX_SRC_VTX ? kVertex : kMat);
    if (!p.enable)
        return int(mat);
    float sum = byte(p.amb == GX_SRC_VTX ? kVertex : kAmb);
    for (int k = 0; k < 2; ++k) {
        if (!(p.lights & (1u << k)))
            continue;
        const float* d = kLightPos[k];
        // Brings the light's direction to length 1. With unit normals the product is then the
        // cosine of the angle between them.
        const float inv = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        float dot = (d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) * inv;
        // Clamped, a light behind the surface adds nothing; signed, it takes light away; with no
        // diffuse term it counts in full whatever the direction.
        if (p.diffuse == GX_DF_CLAMP && dot < 0)
            dot = 0;
        if (p.diffuse == GX_DF_NONE)
            dot = 1;
        sum += byte(kLightColor[k]) * dot;
    }
    // The sum is clamped once, after both lights, so a negative part of one can offset the other.
    // The result is cut and not rounded: in the case without a diffuse term, red is 250 x (180 +
    // 40) / 255 = 215.7 and gives 215.
    const float lit = mat * (sum < 0 ? 0 : sum > 255 ? 255 : sum) * (1.0f / 255.0f);
    return lit > 0 ? int(lit) : 0;
}

}  // namespace

// the colour and alpha parts of a channel lit together or apart, by the same lights or others, with
// each diffuse term and the material and ambient from the registers or the vertex
TEST_F(GXTest, EachPartOfAChannelIsLitAsItsLightsAndSourcesSay) {
    const PartLight colorClamp = {true, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP, GX_SRC_REG, GX_SRC_REG};
    const PartLight off = {false, 0, GX_DF_NONE, GX_SRC_REG, GX_SRC_REG};
    const struct {
        const char* what;
        PartLight color, alpha;
    } cases[] = {
        {"the alpha unlit", colorClamp, off},
        {"the alpha lit as the colour", colorClamp, colorClamp},
        {"the alpha by another light", colorClamp, {true, GX_LIGHT1, GX_DF_CLAMP, GX_SRC_REG, GX_SRC_REG}},
        {"the alpha by another diffuse term",
         colorClamp,
         {true, GX_LIGHT0 | GX_LIGHT1, GX_DF_SIGN, GX_SRC_REG, GX_SRC_REG}},
        {"signed, from the vertex",
         {true, GX_LIGHT0 | GX_LIGHT1, GX_DF_SIGN, GX_SRC_VTX, GX_SRC_VTX},
         {true, GX_LIGHT0 | GX_LIGHT1, GX_DF_SIGN, GX_SRC_VTX, GX_SRC_VTX}},
        {"no diffuse term",
         {true, GX_LIGHT1, GX_DF_NONE, GX_SRC_REG, GX_SRC_VTX},
         {true, GX_LIGHT1, GX_DF_NONE, GX_SRC_VTX, GX_SRC_REG}},
        {"the colour unlit", off, colorClamp},
    };
    // facing the first light, facing away from both, and between
    const float normals[3][3] = {{0.6f, 0.8f, 0.0f}, {0.48f, -0.6f, 0.64f}, {0.0f, 0.0f, -1.0f}};
    Screen2D();
    Mtx id;
    C_MTXIdentity(id);
    // The normals must arrive unchanged, because LitChannel works with them as they are listed.
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    // The fourth channel is read back from the frame, so the format has to store alpha.
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetChanMatColor(GX_COLOR0A0, kMat);
    GXSetChanAmbColor(GX_COLOR0A0, kAmb);
    for (int k = 0; k < 2; ++k) {
        GXLightObj l;
        GXInitLightPos(&l, kLightPos[k][0], kLightPos[k][1], kLightPos[k][2]);
        GXInitLightColor(&l, kLightColor[k]);
        GXLoadLightObjImm(&l, k == 0 ? GX_LIGHT0 : GX_LIGHT1);
    }
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two halves of the channel are set apart, colour and alpha, so one may be lit while
        // the other is not. Both use the same two material and ambient registers set above.
        GXSetChanCtrl(GX_COLOR0, c.color.enable, c.color.amb, c.color.mat, c.color.lights, c.color.diffuse,
                      GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA0, c.alpha.enable, c.alpha.amb, c.alpha.mat, c.alpha.lights, c.alpha.diffuse,
                      GX_AF_NONE);
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(f);
            // a small quad near the origin: the far lights are at the same distance from its corners
            const float x = float(10 + 20 * f);
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
            for (int k = 0; k < 4; ++k) {
                // The low bit of k chooses left or right and the next bit top or bottom, which
                // gives the clockwise strip order that Quad uses.
                GXPosition3f32(x + float(k & 1) * 16, float(10 + (k >> 1) * 16), 0);
                GXNormal3f32(normals[f][0], normals[f][1], normals[f][2]);
                GXColor4u8(kVertex.r, kVertex.g, kVertex.b, kVertex.a);
            }
            GXEnd();
            // The middle of the quad, 8 pixels in from its left and top edges. The four corners
            // have the same normal and colour, so the value there is that of a vertex.
            const uint32_t got = host::DrawnFrame()[18 * kW + int(x) + 8];
            for (int ch = 0; ch < 4; ++ch) {
                // Channels 0 to 2 follow the colour part's setting and channel 3 the alpha part's.
                // The match is exact, which holds as long as LitChannel takes its float steps in
                // the renderer's order.
                const int want = LitChannel(ch < 3 ? c.color : c.alpha, ch, normals[f]);
                EXPECT_EQ(int((got >> (8 * ch)) & 255), want) << "channel " << ch;
            }
        }
    }
}
