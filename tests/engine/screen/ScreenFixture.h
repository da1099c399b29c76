// tests/engine/screen/ScreenFixture.h: a console with its heaps, a resource table and the renderer set up as
// start-up leaves them, and small bitmaps and fonts made in memory.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/formats/GC_bitmap.h"
#include "platform/gx/GX.h"
#include "platform/host/SystemExit.h"
#include "tests/fixtures/ConsoleTest.h"

namespace screentest {

// every exit the console asked for, in order (the hook returns, so the run goes on)
extern std::vector<host::SystemExit> exits;

// R | G << 8 | B << 16 | A << 24, as the renderer keeps pixels
constexpr uint32_t Rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

}  // namespace screentest

class ScreenTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // a bitmap record in the heap with the pixels encoded in format, fixed up; ASSERTs on failure
    GC_bitmap* MakeBitmap(int width, int height, const std::vector<uint32_t>& rgba,
                          GXTexFmt format = GX_TF_RGBA8);
    // the data of resource id, of the given type, as loaded
    void PutResource(int id, int type, void* data);

    // A font of 8-pixel cells: code c's cell at ((c - 0x20) % 16 * 8, (c - 0x20) / 16 * 8), 6 pixels of
    // white wide (4 for a space, which draws nothing), every pair advance 7, height 8, row spacing 2.
    // count characters in its table. The information goes in at infoId, the picture at pictureId.
    void MakeFont(int pictureId, int infoId, int count = 224);

    // the frame being drawn
    uint32_t Pixel(int x, int y) const;
    // the first and last column in row y whose pixel is not the background; -1, -1 when none
    void Extent(int y, uint32_t background, int* first, int* last) const;
};
