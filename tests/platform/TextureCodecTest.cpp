// The console's texture and palette formats: decoding against texels worked out by hand, tile
// layout, and encoding back from RGBA8.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gx/TextureCodec.h"

namespace {

// Red goes into the lowest byte, so Rgba(0x22, 0x33, 0x44, 0x11) is 0x11443322. Components are not
// masked: a value above 255 would spill into the next channel.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

// w is the full row width of the decoded image in texels. The decoder's output is plain row order,
// with no tiles left in it.
uint32_t TexelAt(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return Rgba(p[0], p[1], p[2], p[3]);
}

TEST(TextureCodec, DecodesEachFormatAsTheConsoleStoresIt) {
    struct Texel {
        int x, y;
        // Narrow channels widen by repeating their bits. The RGB565 value 0x8410 has red 16,
        // giving 16 << 3 | 16 >> 2 = 0x84, and green 32, giving 32 << 2 | 32 >> 4 = 0x82. In
        // RGB5A3, 0x3F00 has its top bit clear, so alpha is the three bits 011, which repeat to
        // 0x6D.
        uint32_t rgba;
    };
    struct Case {
        const char* what;
        GXTexFmt format;
        int width, height;
        std::vector<uint8_t> data;  // only the leading bytes that matter; the rest is zero
        std::vector<Texel> expect;
        // Two bytes an entry, high byte first. When it is empty the decoder gets a null palette
        // and paletteFormat is just a filler. In the CI14 case 0xC001 loses its top two bits and
        // picks entry 1, 0x801F, an opaque blue.
        std::vector<uint8_t> palette;
        GXTlutFmt paletteFormat;
    };
    // A CMPR block is two RGB565 ends followed by two-bit codes, the leftmost texel in the top
    // bits. 0x1B reads 0, 1, 2, 3: both ends, then the mixes at one and two thirds, 170 and 85. In
    // the last case the first end is the smaller, so 0x2D reads 0, 2, 3, 1: blue, the halfway mix
    // 127, transparent, red. Its data starts at byte 8 because a block takes 8 bytes and the
    // second one covers columns 4 to 7.
    const Case cases[] = {
        {"I4: two texels a byte, the left one in the high nibble",
         GX_TF_I4,
         8,
         8,
         {0x1F, 0x80},
         {{0, 0, Rgba(0x11, 0x11, 0x11, 0x11)},
          {1, 0, Rgba(255, 255, 255, 255)},
          {2, 0, Rgba(0x88, 0x88, 0x88, 0x88)},
          {3, 0, 0}},
         {},
         GX_TL_IA8},
        {"I8: 8x4 tiles, the second row of the first tile",
         GX_TF_I8,
         8,
         4,
         {0, 0, 0, 0, 0, 0, 0, 0, 0x55, 0x66},
         {{0, 1, Rgba(0x55, 0x55, 0x55, 0x55)}, {1, 1, Rgba(0x66, 0x66, 0x66, 0x66)}},
         {},
         GX_TL_IA8},
        {"IA4: alpha in the high nibble",
         GX_TF_IA4,
         8,
         4,
         {0x5A},
         {{0, 0, Rgba(0xAA, 0xAA, 0xAA, 0x55)}},
         {},
         GX_TL_IA8},
        {"IA8: alpha byte then intensity byte",
         GX_TF_IA8,
         4,
         4,
         {0x40, 0x80},
         {{0, 0, Rgba(0x80, 0x80, 0x80, 0x40)}},
         {},
         GX_TL_IA8},
        {"RGB565: big-endian red, green, blue",
         GX_TF_RGB565,
         4,
         4,
         {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0x84, 0x10},
         {{0, 0, Rgba(255, 0, 0, 255)},
          {1, 0, Rgba(0, 255, 0, 255)},
          {2, 0, Rgba(0, 0, 255, 255)},
          {3, 0, Rgba(0x84, 0x82, 0x84, 255)}},
         {},
         GX_TL_IA8},
        {"RGB5A3: top bit opaque 555, else 3-bit alpha and 444",
         GX_TF_RGB5A3,
         4,
         4,
         {0xFC, 0x00, 0x3F, 0x00, 0x70, 0x0F},
         {{0, 0, Rgba(255, 0, 0, 255)}, {1, 0, Rgba(255, 0, 0, 0x6D)}, {2, 0, Rgba(0, 0, 255, 255)}},
         {},
         GX_TL_IA8},
        {"RGBA8: alpha-red plane then green-blue plane",
         GX_TF_RGBA8,
         4,
         4,
         [] {
             // A 4x4 tile takes 64 bytes: 32 of alpha-red pairs, then 32 of green-blue pairs.
             // Texel n has its halves at 2n and 32 + 2n.
             std::vector<uint8_t> d(64);
             d[2] = 0x11;   // texel 1 alpha
             d[3] = 0x22;   // texel 1 red
             d[34] = 0x33;  // texel 1 green
             d[35] = 0x44;  // texel 1 blue
             return d;
         }(),
         {{1, 0, Rgba(0x22, 0x33, 0x44, 0x11)}, {0, 0, 0}},
         {},
         GX_TL_IA8},
        {"RGB565 8x8: the texel at (5,1) lies in the second tile",
         GX_TF_RGB565,
         8,
         8,
         [] {
             std::vector<uint8_t> d(128);
             // Sixteen texels fill the first 4x4 tile, and (5,1) is row 1, column 1 of the next,
             // hence 16 + 5. The texel at (1,1) has the same place in the first tile and must stay
             // black, which catches a decoder that ignores the tiles.
             d[(16 + 5) * 2] = 0xF8;
             return d;
         }(),
         {{5, 1, Rgba(255, 0, 0, 255)}, {1, 1, Rgba(0, 0, 0, 255)}},
         {},
         GX_TL_IA8},
        {"CI4 through an RGB565 palette",
         GX_TF_CI4,
         8,
         8,
         {0x01, 0x20},
         {{0, 0, Rgba(255, 0, 0, 255)}, {1, 0, Rgba(0, 255, 0, 255)}, {2, 0, Rgba(0, 0, 255, 255)}},
         {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F},
         GX_TL_RGB565},
        {"CI8 through an IA8 palette, an index past the end reads 0",
         GX_TF_CI8,
         8,
         4,
         {1, 7},
         {{0, 0, Rgba(0x80, 0x80, 0x80, 0x40)}, {1, 0, 0}},
         {0, 0, 0x40, 0x80},
         GX_TL_IA8},
        {"CI14X2: the low 14 bits index an RGB5A3 palette",
         GX_TF_CI14,
         4,
         4,
         {0xC0, 0x01},
         {{0, 0, Rgba(0, 0, 255, 255)}},
         {0, 0, 0x80, 0x1F},
         GX_TL_RGB5A3},
        {"CMPR: four colours when the first end is larger",
         GX_TF_CMPR,
         8,
         8,
         {0xF8, 0x00, 0x00, 0x1F, 0x1B},
         {{0, 0, Rgba(255, 0, 0, 255)},
          {1, 0, Rgba(0, 0, 255, 255)},
          {2, 0, Rgba(170, 0, 85, 255)},
          {3, 0, Rgba(85, 0, 170, 255)}},
         {},
         GX_TL_IA8},
        {"CMPR: three colours and transparent otherwise; second block is top right",
         GX_TF_CMPR,
         8,
         8,
         {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x1F, 0xF8, 0x00, 0x2D},
         {{4, 0, Rgba(0, 0, 255, 255)},
          {5, 0, Rgba(127, 0, 127, 255)},
          {6, 0, Rgba(0, 0, 0, 0)},
          {7, 0, Rgba(255, 0, 0, 255)}},
         {},
         GX_TL_IA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data(host::TextureLevelBytes(c.format, c.width, c.height));
        // Guards the copy below, which would otherwise run past a buffer sized from the format.
        ASSERT_LE(c.data.size(), data.size());
        std::copy(c.data.begin(), c.data.end(), data.begin());
        // Several cases expect 0, so the output starts as 0xEE to tell a decoded zero from a texel
        // nobody wrote.
        std::vector<uint8_t> rgba(size_t(c.width) * c.height * 4, 0xEE);
        ASSERT_TRUE(host::DecodeTexture(data.data(), c.width, c.height, c.format, rgba.data(),
                                        c.palette.empty() ? nullptr : c.palette.data(), c.paletteFormat,
                                        int(c.palette.size() / 2)));
        for (const Texel& t : c.expect) {
            EXPECT_EQ(TexelAt(rgba, c.width, t.x, t.y), t.rgba) << "texel " << t.x << "," << t.y;
        }
    }
}

TEST(TextureCodec, SizesArePaddedToWholeTiles) {
    // An I4 tile is 8x8 texels at half a byte, 32 bytes.
    EXPECT_EQ(host::TextureLevelBytes(GX_TF_I4, 8, 8), 32u);
    EXPECT_EQ(host::TextureLevelBytes(GX_TF_I4, 9, 8), 64u) << "a ninth column needs a second tile";
    EXPECT_EQ(host::TextureLevelBytes(GX_TF_RGBA8, 4, 4), 64u);
    // Four 8x8 tiles of 32 bytes each.
    EXPECT_EQ(host::TextureLevelBytes(GX_TF_CMPR, 16, 16), 128u);
    EXPECT_EQ(host::TextureLevelBytes(GX_TF_CI8, 640, 528), 640u * 528u);
    // levels 8x8, 4x4, 2x2, 1x1 of RGB565, each at least one tile
    EXPECT_EQ(host::TextureBytes(GX_TF_RGB565, 8, 8, 4), 128u + 32u + 32u + 32u);
    // 7 is not among the formats, and it has to be refused before either null pointer is used.
    EXPECT_FALSE(host::DecodeTexture(nullptr, 4, 4, GXTexFmt(7), nullptr));
}

TEST(TextureCodec, EncodingRoundTripsWithinEachFormatsPrecision) {
    const int w = 12, h = 10;  // not a whole number of tiles
    std::vector<uint8_t> ref(w * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // The products wrap at 256, which spreads the 120 texels over dark and bright values and
        // over low and high alphas.
        ref[i * 4 + 0] = uint8_t(i * 37);
        ref[i * 4 + 1] = uint8_t(i * 11 + 5);
        ref[i * 4 + 2] = uint8_t(255 - i * 3);
        ref[i * 4 + 3] = uint8_t(i * 53);
    }
    // Tolerances follow the step between neighbouring levels: 17 for 4 bits (255 / 15), about 8
    // for 5 bits, about 36 for 3 bits. An alpha tolerance of 256 turns the check off for I8 and
    // I4, which store no alpha and decode it as the intensity.
    const struct {
        GXTexFmt format;
        int colorTolerance, alphaTolerance;
        bool grey, opaque;
    } cases[] = {
        {GX_TF_I8, 1, 256, true, false},   {GX_TF_I4, 17, 256, true, false},
        {GX_TF_IA8, 1, 0, true, false},    {GX_TF_IA4, 17, 17, true, false},
        {GX_TF_RGB565, 8, 0, false, true}, {GX_TF_RGB5A3, 17, 36, false, false},
        {GX_TF_RGBA8, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        std::vector<uint8_t> enc(host::TextureLevelBytes(c.format, w, h));
        ASSERT_TRUE(host::EncodeTexture(ref.data(), w, h, c.format, enc.data()));
        std::vector<uint8_t> dec(w * h * 4);
        ASSERT_TRUE(host::DecodeTexture(enc.data(), w, h, c.format, dec.data()));
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* r = &ref[i * 4];
            // Adding 1 before dividing rounds the mean to nearest: a sum of 5 gives 2, a sum of 4
            // gives 1.
            int grey = (r[0] + r[1] + r[2] + 1) / 3;
            for (int ch = 0; ch < 3; ++ch) {
                int want = c.grey ? grey : r[ch];
                ASSERT_LE(std::abs(dec[i * 4 + ch] - want), c.colorTolerance)
                    << "texel " << i << " channel " << ch;
            }
            if (c.opaque) {
                ASSERT_EQ(dec[i * 4 + 3], 255);
            } else if (c.alphaTolerance < 256) {
                int alphaError = std::abs(dec[i * 4 + 3] - r[3]);
                // RGB5A3 keeps texels of alpha 0xE0 and more opaque
                if (c.format == GX_TF_RGB5A3 && r[3] >= 0xE0)
                    alphaError = 255 - dec[i * 4 + 3];
                ASSERT_LE(alphaError, c.alphaTolerance) << "texel " << i << " alpha";
            }
        }
    }
}

TEST(TextureCodec, CompressedBlocksKeepFlatColoursAndTransparency) {
    std::vector<uint8_t> ref(8 * 8 * 4);
    for (int i = 0; i < 64; ++i) {
        // Left half red, right half green, top rows opaque, bottom rows clear. The edges lie on
        // the 4x4 block borders, so each block holds a single colour and alpha and the encoder has
        // nothing to blend.
        bool left = (i % 8) < 4;
        ref[i * 4 + 0] = left ? 255 : 0;
        ref[i * 4 + 1] = left ? 0 : 255;
        ref[i * 4 + 2] = 0;
        ref[i * 4 + 3] = (i / 8) < 4 ? 255 : 0;
    }
    std::vector<uint8_t> enc(32), dec(8 * 8 * 4);
    ASSERT_TRUE(host::EncodeTexture(ref.data(), 8, 8, GX_TF_CMPR, enc.data()));
    ASSERT_TRUE(host::DecodeTexture(enc.data(), 8, 8, GX_TF_CMPR, dec.data()));
    EXPECT_EQ(TexelAt(dec, 8, 1, 1), Rgba(255, 0, 0, 255));
    EXPECT_EQ(TexelAt(dec, 8, 6, 2), Rgba(0, 255, 0, 255));
    // In the clear half only alpha is checked, as a transparent CMPR texel does not keep its
    // colour.
    EXPECT_EQ(TexelAt(dec, 8, 2, 6) >> 24, 0u) << "transparent texels stay transparent";
}

TEST(TextureCodec, PalettePicturesTakeDistinctColoursInOrder) {
    // Four texels in one row: red, blue, red, green. The repeated red must reuse entry 0, which
    // makes three entries and the indices 0, 1, 0, 2.
    const uint8_t rgba[4 * 4] = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    // A single row of four still takes a whole 8x4 tile.
    std::vector<uint8_t> img(host::TextureLevelBytes(GX_TF_CI8, 4, 1));
    uint16_t palette[256];
    int n = host::EncodePaletteTexture(rgba, 4, 1, GX_TF_CI8, GX_TL_RGB565, img.data(), palette, 256);
    ASSERT_EQ(n, 3);
    // Entries come back as 16-bit numbers in the host's byte order, unlike the high-byte-first
    // palettes of the decoding cases.
    EXPECT_EQ(palette[0], 0xF800);
    EXPECT_EQ(palette[1], 0x001F);
    EXPECT_EQ(palette[2], 0x07E0);
    EXPECT_EQ(img[0], 0);
    EXPECT_EQ(img[1], 1);
    EXPECT_EQ(img[2], 0);
    EXPECT_EQ(img[3], 2);
    // A format without a palette yields no entries.
    EXPECT_EQ(host::EncodePaletteTexture(rgba, 4, 1, GX_TF_RGBA8, GX_TL_RGB565, img.data(), palette, 256), 0);
}

}  // namespace
