// tests/engine/screen/ScreenFixture.cpp: the renderer, resources and in-memory pictures for the screen tests.
#include "tests/engine/screen/ScreenFixture.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_fontInfo.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/TextureCodec.h"
#include "platform/vi/VI.h"

namespace screentest {

// Brings up the heap, the resource table, the renderer and the text output for the screen tests,
// and makes bitmaps and a font in memory so that no archive is needed. MakeBitmap and MakeFont
// fill blocks from AllocateMemory, and PutResource enters such a block in the table under an id.
// Pixel and Extent then read back the drawn frame. System exits are not carried out by the
// recording hook but collected in this list, which SetUp clears for each test.
std::vector<host::SystemExit> exits;

namespace {
void RecordExit(host::SystemExit kind, uint32_t) {
    exits.push_back(kind);
}
}  // namespace

}  // namespace screentest

// The heap and the resources come first and the text output last, once the display mode is set. A
// failed ASSERT ends the set-up there, so later steps do not run on a half-started engine.
void ScreenTest::SetUp() {
    ConsoleTest::SetUp();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    ResetResources();
    ASSERT_EQ(InitResources(100), 1);
    ResetFrameLoop();
    TextOutputReset();
    screentest::exits.clear();
    host::SetSystemExitHook(screentest::RecordExit);
    VIInit();
    ASSERT_EQ(RenderInit(), 1);
    ASSERT_EQ(RenderInitScreen(), 1);
    renderStats = lastRenderStats = {};
    ASSERT_EQ(ScreenChangeDisplayMode(), 1);
    ASSERT_EQ(TextOutputInitialize(640), 1);
}

// The hook goes first, and the heap last, after the parts that may still hold blocks from it.
void ScreenTest::TearDown() {
    host::SetSystemExitHook(nullptr);
    ResetFrameLoop();
    TextOutputReset();
    ResetResources();
    Wii_DisposeHeap();
}

// Header and pixels share one block, with the pixels right behind the header at b + 1. rgba needs
// width * height entries. A failed allocation gives null.
GC_bitmap* ScreenTest::MakeBitmap(int width, int height, const std::vector<uint32_t>& rgba, GXTexFmt format) {
    const uint32_t bytes = host::TextureLevelBytes(format, width, height);
    void* block = nullptr;
    EXPECT_EQ(AllocateMemory(&block, static_cast<int>(sizeof(GC_bitmap) + bytes)), 1);
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, sizeof(GC_bitmap) + bytes);
    GC_bitmap* b = static_cast<GC_bitmap*>(block);
    b->width = static_cast<uint16_t>(width);
    b->height = static_cast<uint16_t>(height);
    // Derived from the encoded size, so it suits each format: 128 by 112 in RGBA8 is 57,344 bytes,
    // or 512 per row.
    b->bytesPerRow = static_cast<uint16_t>(bytes / static_cast<uint32_t>(height));
    b->format = static_cast<uint16_t>(format);
    b->invWidth = 1.0f / static_cast<float>(width);
    b->invHeight = 1.0f / static_cast<float>(height);
    std::vector<uint8_t> bytesRgba(rgba.size() * 4);
    std::memcpy(bytesRgba.data(), rgba.data(), bytesRgba.size());
    EXPECT_TRUE(host::EncodeTexture(bytesRgba.data(), width, height, format, b + 1));
    // This comes after the fields and pixels are filled in, and takes the size of the whole block,
    // header included.
    EXPECT_EQ(GC_InitializeBitmap(b, sizeof(GC_bitmap) + bytes), 1);
    return b;
}

// Writes straight into the table: the id is not checked, and an entry already there is replaced
// without being freed.
void ScreenTest::PutResource(int id, int type, void* data) {
    resourceHeaders[id].type = static_cast<int16_t>(type);
    resourceHeaders[id].data.Set(static_cast<uint8_t*>(data));
}

// Makes two resources, the character information and the picture with the glyphs. The information
// goes into the table first, since the picture names it by id when it is initialised.
void ScreenTest::MakeFont(int pictureId, int infoId, int count) {
    const uint32_t infoBytes = FontInfoBytes(static_cast<uint32_t>(count));
    void* block = nullptr;
    ASSERT_EQ(AllocateMemory(&block, static_cast<int>(infoBytes)), 1);
    std::memset(block, 0, infoBytes);
    GC_fontInfo* info = static_cast<GC_fontInfo*>(block);
    info->count = static_cast<uint16_t>(count);
    info->height = 8;
    info->rowSpacing = 2;
    GC_fontCharacter* cells = reinterpret_cast<GC_fontCharacter*>(info + 1);
    for (int i = 0; i < count; ++i) {
        // Cells are 8 by 8, sixteen to a row, so character 17 sits at (8, 8). The picture's 112
        // lines hold 14 rows, enough for 224 characters.
        cells[i].x = static_cast<uint16_t>(i % 16 * 8);
        cells[i].y = static_cast<uint8_t>(i / 16 * 8);
        cells[i].width = i == 0 ? 4 : 6;
    }
    std::memset(reinterpret_cast<uint8_t*>(cells + count), 7, kFontCodes * kFontCodes);
    ASSERT_EQ(InitializeFontInfoResource(info, infoBytes), 1);
    PutResource(infoId, 0x18, info);

    std::vector<uint32_t> picture(128 * 112, 0);
    for (int y = 0; y < 112; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The first cell stays clear as the space. The others are white for 6 columns and
            // clear for 2, which matches the cell width of 6.
            const bool space = x < 8 && y < 8;
            picture[y * 128 + x] = (x % 8 < 6 && !space) ? screentest::Rgba(255, 255, 255) : 0;
        }
    }
    // the picture links its information by id, as the archive stores it
    const uint32_t bytes = host::TextureLevelBytes(GX_TF_RGBA8, 128, 112);
    ASSERT_EQ(AllocateMemory(&block, static_cast<int>(sizeof(GC_bitmap) + bytes)), 1);
    std::memset(block, 0, sizeof(GC_bitmap) + bytes);
    GC_bitmap* b = static_cast<GC_bitmap*>(block);
    b->width = 128;
    b->height = 112;
    b->bytesPerRow = static_cast<uint16_t>(bytes / 112);
    b->format = GX_TF_RGBA8;
    b->flags = kBitmapLinked;
    // Swapped because the stored id is big-endian while the host is little-endian.
    b->link.offset = __builtin_bswap32(static_cast<uint32_t>(infoId));
    b->invWidth = 1.0f / 128;
    b->invHeight = 1.0f / 112;
    ASSERT_TRUE(
        host::EncodeTexture(reinterpret_cast<const uint8_t*>(picture.data()), 128, 112, GX_TF_RGBA8, b + 1));
    ASSERT_EQ(GC_InitializeBitmap(b, sizeof(GC_bitmap) + bytes), 1);
    PutResource(pictureId, 0x26, b);
}

// The frame is stored row by row. Nothing checks x and y, so they must lie inside it.
uint32_t ScreenTest::Pixel(int x, int y) const {
    return host::DrawnFrame()[y * host::kFrameWidth + x];
}

// Alpha is ignored in the comparison. Gaps do not split the result: pixels drawn at 10 to 15 and
// 20 to 25 give 10 and 25. A line of pure background gives -1 for both.
void ScreenTest::Extent(int y, uint32_t background, int* first, int* last) const {
    *first = *last = -1;
    for (int x = 0; x < host::kFrameWidth; ++x) {
        if ((Pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
            if (*first < 0) {
                *first = x;
            }
            *last = x;
        }
    }
}
