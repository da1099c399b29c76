// tests/particles/ParticleFixture.h: a console with its heaps for the particle tests, systems of a few
// particles over given regions, bitmaps of one colour, and a frame to draw them in.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "particles/ParticleSystem.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"

struct GC_bitmap;

namespace particletest {

// A particle count whose records take more bytes than an int counts: wrapped, only a few
constexpr int kParticlesPastAnInt = int((uint64_t(1) << 32) / sizeof(PARTICLETAG) + 1);

// A region of a shape over the given coordinates, without callbacks.
PARTICLEDOMAINTAG Region(int type, std::initializer_list<float> coords);

// The live and free lists walked from their heads: how many records each holds, every link checked.
struct ListCounts {
    int live = 0;
    int free = 0;
    bool linked = true;  // every record's prev names the record before it
};
ListCounts CountLists(const PARTICLESYSTEMTAG* s);

// A bitmap resource of w x h texels of one colour (R | G << 8 | B << 16 | A << 24).
std::vector<uint8_t> BitmapBytes(uint32_t color, int w = 8, int h = 8, uint16_t frameTime = 0,
                                 uint8_t animationMode = 0);

}  // namespace particletest

// The heaps made and mem1Heap current, the console rand seeded, updateRatio 1.0.
class ParticleTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A generic system of count particles from the current heap with the two regions (a type of -1:
    // none), all live or all free.
    PARTICLESYSTEMTAG* MakeSystem(int count, const PARTICLEDOMAINTAG* generator,
                                  const PARTICLEDOMAINTAG* container, int live);
    // A bitmap of one colour, loaded and fixed up in the current heap.
    GC_bitmap* LoadBitmap(uint32_t color, uint16_t frameTime = 0, uint8_t animationMode = 0);
    // A fresh resource table of 10,000 ids over a disc holding only this archive as ResrcPAL.rez.
    void OpenArchive(const std::vector<uint8_t>& archive);
    // The same with the sample disc's archive, built with the tests.
    void OpenSampleDisc();

    std::unique_ptr<fixtures::TestDisc> disc;
};

// Adds a frame drawn by the software renderer, seen by the engine camera from above and in front.
class ParticleDrawTest : public ParticleTest {
protected:
    void SetUp() override;

    void StartFrame();
    // The screen pixel of a world point under the camera, R | G << 8 | B << 16.
    uint32_t PixelAt(float x, float y, float z) const;
    // Pixels of the drawn frame that are not the background's colour.
    int CountDrawn() const;
};
