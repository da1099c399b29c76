// tests/particles/ParticleFixture.cpp: the heaps, small systems, bitmaps and a frame for the particle
// tests.
#include "tests/particles/ParticleFixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/screen/Screen.h"
#include "platform/gx/GXHost.h"
#include "tools/convert/BitmapConvert.h"

namespace particletest {

// Gives the particle tests their heaps, resource disc, hand-made systems and a frame that can be
// read back pixel by pixel. ParticleTest makes the heaps before anything is allocated and disposes
// of them last; MakeSystem and LoadBitmap take their memory from the current heap and leave it to
// the test. ParticleDrawTest puts the renderer and camera on top, and StartFrame has to come
// before drawing and before PixelAt, which projects through the current camera transform. The
// update timing and render cache are globals, so they are set afresh here rather than carried from
// test to test.
PARTICLEDOMAINTAG Region(int type, std::initializer_list<float> coords) {
    PARTICLEDOMAINTAG d{};
    std::vector<float> c(coords);
    // Pads with zeros to 18 floats, so a sphere given as {0, 0, 0, 1} still hands over a full
    // array; values past the 18th are dropped.
    c.resize(18, 0.0f);
    EXPECT_EQ(ParticleDomainInit(&d, type, c.data(), nullptr, nullptr), 1) << "region type " << type;
    return d;
}

ListCounts CountLists(const PARTICLESYSTEMTAG* s) {
    ListCounts counts;
    // With both lists empty the two heads are equal, so both passes write 0 to live and free keeps
    // its initial 0.
    for (const PARTICLETAG* head : {s->live, s->free}) {
        int n = 0;
        const PARTICLETAG* before = nullptr;
        // The limit ends the walk on a list that loops back on itself; the count then stops at
        // 100001 instead of the test hanging.
        for (const PARTICLETAG* p = head; p && n <= 100000; p = p->next, ++n) {
            // before starts as null for each list, so a head whose prev is not null also counts as
            // a broken link.
            counts.linked &= p->prev == before;
            before = p;
        }
        (head == s->live ? counts.live : counts.free) = n;
    }
    return counts;
}

std::vector<uint8_t> BitmapBytes(uint32_t color, int w, int h, uint16_t frameTime, uint8_t animationMode) {
    convert::Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(size_t(w) * h, color);
    convert::BitmapOptions options;
    options.frameTime = frameTime;
    options.animationMode = animationMode;
    return convert::BitmapResource(p, options);
}

}  // namespace particletest

void ParticleTest::SetUp() {
    ConsoleTest::SetUp();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    updateRatio = 1.0f;
    updateRate = 33;
}

void ParticleTest::TearDown() {
    // Resources go before the heap that holds their memory, and the disc before the heap too.
    ResetResources();
    disc.reset();
    updateRatio = 0.6f;
    updateRate = 20;
    Wii_DisposeHeap();
}

PARTICLESYSTEMTAG* ParticleTest::MakeSystem(int count, const PARTICLEDOMAINTAG* generator,
                                            const PARTICLEDOMAINTAG* container, int live) {
    auto* s = static_cast<PARTICLESYSTEMTAG*>(ParticleAllocate(sizeof(PARTICLESYSTEMTAG)));
    // EXPECT is used because the ASSERT macros return without a value, which a function with a
    // result cannot do.
    EXPECT_NE(s, nullptr);
    if (!s) {
        return nullptr;
    }
    s->particles = static_cast<PARTICLETAG*>(ParticleAllocate(count * int(sizeof(PARTICLETAG))));
    EXPECT_NE(s->particles, nullptr);
    ParticleSystemInit(s, kParticleTest, count, sizeof(PARTICLETAG), 0, generator, container, nullptr);
    // A live value of 0 puts all records on the free list; otherwise they start live.
    ParticleSystemReset(s, live);
    return s;
}

GC_bitmap* ParticleTest::LoadBitmap(uint32_t color, uint16_t frameTime, uint8_t animationMode) {
    const std::vector<uint8_t> bytes = particletest::BitmapBytes(color, 8, 8, frameTime, animationMode);
    void* p = nullptr;
    EXPECT_EQ(AllocateMemory(&p, int(bytes.size())), 1);
    if (!p) {
        return nullptr;
    }
    // The bytes are copied into the heap first because the bitmap is fixed up in place, and the
    // local vector ends with this function.
    std::memcpy(p, bytes.data(), bytes.size());
    EXPECT_EQ(GC_InitializeBitmap(p, uint32_t(bytes.size())), 1);
    return static_cast<GC_bitmap*>(p);
}

void ParticleTest::OpenArchive(const std::vector<uint8_t>& archive) {
    // Plain assignment would build the new disc while the old one still existed; the reset ends
    // the old one first.
    disc.reset();
    disc = std::make_unique<fixtures::TestDisc>();
    disc->Write("ResrcPAL.rez", archive);
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    updateRatio = 1.0f;  // the reads waited out fixed frames
}

void ParticleTest::OpenSampleDisc() {
    std::ifstream in(BRINDLEMOOR_SAMPLE_DISC "/ResrcPAL.rez", std::ios::binary);
    ASSERT_TRUE(in) << "the sample disc is built with the tests";
    // The two iterators select the vector's range constructor, which reads the file to its end.
    OpenArchive({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

void ParticleDrawTest::SetUp() {
    ParticleTest::SetUp();
    host::ResetGraphics();
    ASSERT_EQ(RenderInit(), 1);
    InitCamera(kCameraNear, kCameraFar);
    // the render cache must not name a bitmap of an earlier test at the same address
    renderMaterial = nullptr;
    renderMode = 0;
}

void ParticleDrawTest::StartFrame() {
    ASSERT_EQ(RenderStartFrame(), 1);
    RenderEnableZBuffer();
    SetCameraParameters(0, 0, kCameraNear, kCameraFar);
    // Height and zoom have to be set before ComposeCameraXform, which takes no arguments and works
    // from the camera's globals.
    cameraZ = 25.0f;
    cameraZoom = 150.0f;
    ComposeCameraXform();
    renderMode = 0;
    renderMaterial = nullptr;
}

uint32_t ParticleDrawTest::PixelAt(float x, float y, float z) const {
    float c[4] = {x, y, z, 1};
    composePoint(c, clipXform);
    // After the divide by w, -1 to 1 maps to 0 to the frame width; y is flipped because row 0 is
    // at the top. The point has to lie on the screen, as the result indexes the frame directly.
    const int sx = int((c[0] / c[3] + 1.0f) * 0.5f * host::kFrameWidth);
    const int sy = int((1.0f - c[1] / c[3]) * 0.5f * host::kFrameHeight);
    return host::DrawnFrame()[sy * host::kFrameWidth + sx] & 0xFFFFFFu;
}

int ParticleDrawTest::CountDrawn() const {
    const uint32_t* frame = host::DrawnFrame();
    // The top left pixel stands for the background, so a drawing that covers that corner would
    // distort the count.
    const uint32_t background = frame[0] & 0xFFFFFFu;
    int n = 0;
    for (int i = 0; i < host::kFrameWidth * host::kFrameHeight; ++i) {
        n += (frame[i] & 0xFFFFFFu) != background;
    }
    return n;
}
