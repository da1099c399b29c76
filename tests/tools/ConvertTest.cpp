// Picture and font converters: what they write is what the engine's fix-ups and the decoders read.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/formats/GC_bitmap.h"
#include "engine/formats/GC_fontInfo.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "platform/gx/TextureCodec.h"
#include "platform/host/Png.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/convert/ConvertCommand.h"
#include "tools/convert/FontConvert.h"

namespace {

// Converts generated pictures and a font, then checks the resulting resources from two sides. The
// Convert tests call the converters directly, copy the bytes into the engine's heap with Load, run
// the engine's own initializers on them and only then follow their pointers; the heap therefore
// has to exist before a test body starts, and goes away with it. The ConvertCommand tests go
// through RunConvert with files in a scratch folder and check the exit code, the error text and
// the big-endian fields of the output. Checker supplies the picture for both.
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
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. The tests leave the block to the heap's disposal in
        // TearDown.
        EXPECT_EQ(AllocateMemory(&block, static_cast<int>(bytes.size())), 1);
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

convert::Picture Checker(int width, int height) {
    convert::Picture p{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares of 2 x 2 texels in two opaque colours. Red is the low byte, so 0xFF2040F0 is
            // red 0xF0, green 0x40, blue 0x20. Texel (2, 0) gives 1 + 0 = 1 and takes that colour;
            // (2, 2) gives 1 + 1 = 2 and takes the light one.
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
    // 16 x 8 is a whole number of tiles in each of the four formats. Three levels below it are 8 x
    // 4, 4 x 2 and 2 x 1, which is how the CMPR case gets levels smaller than its 8 x 8 tile.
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
        // The fix-up has to succeed before pixels and palette are followed below, hence ASSERT.
        ASSERT_EQ(GC_InitializeBitmap(b, static_cast<uint32_t>(bytes.size())), 1);
        EXPECT_EQ(b->frameTime, 120);
        EXPECT_EQ(b->animationMode, kBitmapAnimationBackAndForth);
        EXPECT_EQ(b->mipLevels, c.levels);
        EXPECT_FLOAT_EQ(b->invWidth, 1.0f / 16);
        std::vector<uint8_t> rgba(16 * 8 * 4);
        // Null when the bitmap carries no palette; the decoder is then given no entries and a
        // count of 0.
        const GC_palette* p = b->palette.Get();
        ASSERT_TRUE(host::DecodeTexture(b->pixels.Get(), 16, 8, c.format, rgba.data(),
                                        p ? p->entries.Get() : nullptr, GX_TL_RGB5A3, p ? int(p->count) : 0));
        for (int i = 0; i < 16 * 8; ++i) {
            for (int k = 0; k < 3; ++k) {
                // The base level is compared, colour channels without alpha. The tolerance is
                // needed because formats with five-bit channels move in steps of about 8 and
                // cannot return every value exactly. ASSERT stops at the first bad texel instead
                // of reporting hundreds.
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
    // 96 bytes come before the pixels, and 8 x 8 texels at four bits each take 32.
    EXPECT_EQ(bytes.size(), 96u + 32u) << "no palette after the pixels";
    // The word at byte 12 carries the palette's id when the palette is a resource of its own.
    EXPECT_EQ(ReadBE32(&bytes[12]), 33u);
    void* p = Load(palette);
    ASSERT_EQ(GC_InitializePalette(p, static_cast<uint32_t>(palette.size())), 1);
    EXPECT_EQ(static_cast<GC_palette*>(p)->count, 2u) << "two colours";
}

TEST_F(Convert, RefusesPicturesItCannotStore) {
    convert::BitmapOptions ci;
    ci.format = GX_TF_CI8;
    ci.mipLevels = 1;
    // 16 x 8 is whole CI8 tiles, so the mipmap level is what gets refused.
    EXPECT_THROW(convert::BitmapResource(Checker(16, 8), ci), std::invalid_argument)
        << "levels of a palette picture";
    convert::BitmapOptions rgba;
    // No GX texture format has tiles narrower than four texels, so a width of 6 cannot be cut into
    // whole tiles, while the height of 8 can.
    EXPECT_THROW(convert::BitmapResource(Checker(6, 8), rgba), std::invalid_argument) << "not whole tiles";
}

TEST_F(Convert, FontsCoverTheCodePage) {
    // The test depends on this font file being installed at this path. The 41 comes back below as
    // the linked id and the 2 as the row spacing.
    const convert::FontResources font =
        convert::RenderFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18, 41, 2);
    ASSERT_EQ(font.info.size(), FontInfoBytes(kFontCodes));
    GC_fontInfo* info = static_cast<GC_fontInfo*>(Load(font.info));
    ASSERT_EQ(InitializeFontInfoResource(info, static_cast<uint32_t>(font.info.size())), 1);
    EXPECT_EQ(info->count, kFontCodes);
    EXPECT_EQ(info->rowSpacing, 2);
    const GC_fontCharacter* cells = info->characters.Get();
    // The casts give the braced list a single element type; a plain 'A' is a char beside the int
    // codes, and the loop would not compile. Cells are indexed from kFontFirstCode, so a code has
    // that subtracted first.
    for (int code : {int('A'), int('g'), 0xE9, 0xDF, 0xF1, 0xBF, 0x80}) {
        EXPECT_GT(cells[code - kFontFirstCode].width, 0) << "code 0x" << std::hex << code;
    }
    EXPECT_EQ(cells[0x81 - kFontFirstCode].width, 0) << "a code the page leaves undefined draws nothing";
    const uint8_t* travels = info->travels.Get();
    const int a = 'A' - kFontFirstCode, v = 'V' - kFontFirstCode, n = 'n' - kFontFirstCode;
    // travels is a square table with a row for the first code of a pair and a column for the code
    // that follows. A before V must advance less than A before n.
    EXPECT_LT(travels[a * kFontCodes + v], travels[a * kFontCodes + n]) << "the pair A V is kerned";

    // The picture has not been through a fix-up here, so its fields are read from the raw
    // big-endian bytes.
    EXPECT_EQ(ReadBE32(&font.picture[16]), kBitmapLinked);
    EXPECT_EQ(ReadBE32(&font.picture[20]), 41u) << "the picture links its information by id";
    EXPECT_EQ(ReadBE16(&font.picture[6]), GX_TF_IA8);
}

namespace fs = std::filesystem;

// The command line, in a folder of its own holding an 8 x 8 picture.
class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brindlemoor-convert-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so the pattern must be writable,
        // and dir is taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        const convert::Picture p = Checker(8, 8);
        ASSERT_TRUE(host::WritePng(P("in.png"), p.rgba.data(), 8, 8, 8, true));
    }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::vector<std::string>& args) {
        // Dropping the previous run's text lets a test check the message of the latest run alone.
        err.str("");
        return convert::RunConvert(args, err);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    std::vector<uint8_t> Read(const std::string& name) const {
        // A file that cannot be opened reads as an empty vector, which the size check in the
        // format test then catches.
        std::ifstream in(dir / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    std::ostringstream err;
};

TEST_F(ConvertCommand, TakesAFormatByNameInAnyCaseOrByNumber) {
    const struct {
        std::vector<std::string> words;  // FORMAT [MIPLEVELS]
        GXTexFmt format;
        int levels;
    } cases[] = {
        {{}, GX_TF_RGBA8, 0},
        {{"RGBA8"}, GX_TF_RGBA8, 0},
        {{"i4"}, GX_TF_I4, 0},
        {{"Rgb5a3", "2"}, GX_TF_RGB5A3, 2},
        {{"C8"}, GX_TF_CI8, 0},
        {{"c14x2"}, GX_TF_CI14, 0},
        {{"CMPR"}, GX_TF_CMPR, 0},
        {{"4"}, GX_TF_RGB565, 0},
        {{"0x0E", "0x1"}, GX_TF_CMPR, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"picture", P("in.png"), P("out.bin")};
        // The words follow the output path; with none, the command has to fall back to RGBA8
        // without mipmap levels.
        args.insert(args.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(c.words.empty() ? "the default" : c.words[0]);
        ASSERT_EQ(Run(args), 0) << err.str();
        const std::vector<uint8_t> out = Read("out.bin");
        ASSERT_GE(out.size(), sizeof(GC_bitmap));
        // Bytes 6 and 28 of the raw bitmap hold the format and the number of mipmap levels.
        EXPECT_EQ(ReadBE16(&out[6]), uint32_t(c.format));
        EXPECT_EQ(ReadBE16(&out[28]), uint32_t(c.levels));
        // Without this, a later case that wrote nothing could pass on the file of the one before.
        fs::remove(dir / "out.bin");
    }
}

TEST_F(ConvertCommand, RefusesOnOneLineAndWritesNothing) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"an unknown name",
         {"picture", P("in.png"), P("out.bin"), "RGBA9"},
         "unknown texture format 'RGBA9'"},
        {"a name with more after it",
         {"picture", P("in.png"), P("out.bin"), "RGBA8x"},
         "unknown texture format"},
        {"a number no format has", {"picture", P("in.png"), P("out.bin"), "7"}, "unknown texture format '7'"},
        {"a hex number no format has",
         {"picture", P("in.png"), P("out.bin"), "0x0F"},
         "unknown texture format"},
        {"a negative number", {"picture", P("in.png"), P("out.bin"), "-1"}, "unknown texture format"},
        {"an empty format", {"picture", P("in.png"), P("out.bin"), ""}, "unknown texture format"},
        {"levels that are no number", {"picture", P("in.png"), P("out.bin"), "I8", "two"}, "mipmap level"},
        {"too many levels", {"picture", P("in.png"), P("out.bin"), "I8", "11"}, "mipmap level"},
        {"levels of a palette format", {"picture", P("in.png"), P("out.bin"), "C4", "1"}, "direct-colour"},
        {"a missing picture", {"picture", P("none.png"), P("out.bin")}, "cannot read the picture"},
        {"no arguments", {}, "usage: convert"},
        {"a picture without its output", {"picture", P("in.png")}, "usage: convert"},
        {"an unknown command", {"frobnicate"}, "usage: convert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.args), 1);
        const std::string e = err.str();
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
        // The first line break must also be the last character. Empty text would satisfy this too,
        // as both sides become npos, but the search above has already failed for it.
        EXPECT_EQ(e.find('\n'), e.size() - 1) << "one line: " << e;
        EXPECT_FALSE(fs::exists(dir / "out.bin"));
    }
}

TEST_F(ConvertCommand, FontsMakeTheirFolder) {
    // Neither new nor new/fonts exists yet, so the command has to create both levels.
    ASSERT_EQ(Run({"fonts", P("new/fonts")}), 0) << err.str();
    for (int id = 41; id <= 48; ++id) {
        // file_size throws when the file is missing, so an absent font fails the test as well as
        // an empty one.
        EXPECT_GT(fs::file_size(dir / "new/fonts" / (std::to_string(id) + ".bin")), 0u) << id;
    }
    // SetUp wrote in.png as a plain file, so no folder can be made beneath it.
    EXPECT_EQ(Run({"fonts", P("in.png/fonts")}), 1) << "a folder inside a file";
    EXPECT_NE(err.str().find("cannot make the folder"), std::string::npos) << err.str();
}

}  // namespace
