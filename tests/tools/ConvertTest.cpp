// Picture and font converters: what they write is what the engine's fix-ups and the decoders read.
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/formats/GC_bitmap.h"
#include "engine/formats/GC_fontInfo.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "platform/gx/TextureCodec.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/convert/FontConvert.h"

namespace {

class Convert : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    }
    void TearDown() override { Wii_DisposeHeap(); }

    // the resource's bytes in the heap, as a load leaves them
    void* Load(const std::vector<uint8_t>& bytes) {
        void* block = nullptr;
        EXPECT_EQ(AllocateMemory(&block, static_cast<int>(bytes.size())), 1);
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

convert::Picture Checker(int width, int height) {
    convert::Picture p{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.rgba[size_t(y) * size_t(width) + size_t(x)] = ((x / 2 + y / 2) % 2) ? 0xFF2040F0u : 0xFFF0F0F0u;
        }
    }
    return p;
}

TEST_F(Convert, BitmapsReadBackAsTheyWereDrawn) {
    const struct {
        const char* what;
        GXTexFmt format;
        int levels;
    } cases[] = {
        {"RGBA8 with three mipmap levels", GX_TF_RGBA8, 3},
        {"RGB5A3", GX_TF_RGB5A3, 0},
        {"CI8 with its palette inline", GX_TF_CI8, 0},
        {"CMPR with levels below its tile", GX_TF_CMPR, 3},
    };
    const convert::Picture picture = Checker(16, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        convert::BitmapOptions options;
        options.format = c.format;
        options.mipLevels = c.levels;
        options.frameTime = 120;
        options.animationMode = kBitmapAnimationBackAndForth;
        const std::vector<uint8_t> bytes = convert::BitmapResource(picture, options);
        GC_bitmap* b = static_cast<GC_bitmap*>(Load(bytes));
        ASSERT_EQ(GC_InitializeBitmap(b, static_cast<uint32_t>(bytes.size())), 1);
        EXPECT_EQ(b->frameTime, 120);
        EXPECT_EQ(b->animationMode, kBitmapAnimationBackAndForth);
        EXPECT_EQ(b->mipLevels, c.levels);
        EXPECT_FLOAT_EQ(b->invWidth, 1.0f / 16);
        std::vector<uint8_t> rgba(16 * 8 * 4);
        const GC_palette* p = b->palette.Get();
        ASSERT_TRUE(host::DecodeTexture(b->pixels.Get(), 16, 8, c.format, rgba.data(),
                                        p ? p->entries.Get() : nullptr, GX_TL_RGB5A3, p ? int(p->count) : 0));
        for (int i = 0; i < 16 * 8; ++i) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(rgba[size_t(i) * 4 + size_t(k)], (picture.rgba[size_t(i)] >> (8 * k)) & 255, 16)
                    << "texel " << i;
            }
        }
    }
}

TEST_F(Convert, ASeparatePaletteIsItsOwnResource) {
    convert::BitmapOptions options;
    options.format = GX_TF_CI4;
    options.inlinePalette = false;
    options.paletteId = 33;
    std::vector<uint8_t> palette;
    const std::vector<uint8_t> bytes = convert::BitmapResource(Checker(8, 8), options, &palette);
    EXPECT_EQ(bytes.size(), 96u + 32u) << "no palette after the pixels";
    EXPECT_EQ(ReadBE32(&bytes[12]), 33u);
    void* p = Load(palette);
    ASSERT_EQ(GC_InitializePalette(p, static_cast<uint32_t>(palette.size())), 1);
    EXPECT_EQ(static_cast<GC_palette*>(p)->count, 2u) << "two colours";
}

TEST_F(Convert, RefusesPicturesItCannotStore) {
    convert::BitmapOptions ci;
    ci.format = GX_TF_CI8;
    ci.mipLevels = 1;
    EXPECT_THROW(convert::BitmapResource(Checker(16, 8), ci), std::invalid_argument)
        << "levels of a palette picture";
    convert::BitmapOptions rgba;
    EXPECT_THROW(convert::BitmapResource(Checker(6, 8), rgba), std::invalid_argument) << "not whole tiles";
}

TEST_F(Convert, FontsCoverTheCodePage) {
    const convert::FontResources font =
        convert::RenderFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18, 41, 2);
    ASSERT_EQ(font.info.size(), FontInfoBytes(kFontCodes));
    GC_fontInfo* info = static_cast<GC_fontInfo*>(Load(font.info));
    ASSERT_EQ(InitializeFontInfoResource(info, static_cast<uint32_t>(font.info.size())), 1);
    EXPECT_EQ(info->count, kFontCodes);
    EXPECT_EQ(info->rowSpacing, 2);
    const GC_fontCharacter* cells = info->characters.Get();
    for (int code : {int('A'), int('g'), 0xE9, 0xDF, 0xF1, 0xBF, 0x80}) {
        EXPECT_GT(cells[code - kFontFirstCode].width, 0) << "code 0x" << std::hex << code;
    }
    EXPECT_EQ(cells[0x81 - kFontFirstCode].width, 0) << "a code the page leaves undefined draws nothing";
    const uint8_t* travels = info->travels.Get();
    const int a = 'A' - kFontFirstCode, v = 'V' - kFontFirstCode, n = 'n' - kFontFirstCode;
    EXPECT_LT(travels[a * kFontCodes + v], travels[a * kFontCodes + n]) << "the pair A V is kerned";

    EXPECT_EQ(ReadBE32(&font.picture[16]), kBitmapLinked);
    EXPECT_EQ(ReadBE32(&font.picture[20]), 41u) << "the picture links its information by id";
    EXPECT_EQ(ReadBE16(&font.picture[6]), GX_TF_IA8);
}

}  // namespace
