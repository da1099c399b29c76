// Drawing through the engine calls: a lit, textured, skinned dog in mid-walk against a golden
// picture, an object-animated gadget, the particle quads, and texture animation.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "engine/screen/Screen.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Png.h"
#include "tests/engine/models/ModelFixture.h"
#include "tests/fixtures/Golden.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/model/SampleModels.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using namespace modelwriter;

// Draws sample models, a gadget and a particle into the host's frame through the engine's own
// calls, then checks pixels, counters and the render mode. The ModelDraw fixture resets graphics,
// camera and resource table for each test; StartFrame then sets the lights and matrices that the
// draw calls rely on. Bitmaps and animations reach models and actors by id through
// resourceHeaders, which tests fill by hand or, in ModelArchive, by loading an archive built in
// SetUp. Pixels are read from host::DrawnFrame before RenderEndFrame is called.
constexpr int kW = host::kFrameWidth;
constexpr int kH = host::kFrameHeight;

// A bitmap of w x h RGBA8 texels (4 x 4 tiles, alpha-red then green-blue) from a colour function.
template <typename F>
std::vector<uint8_t> Bitmap(int w, int h, F colour, uint16_t frameTime = 0, uint8_t mode = 0) {
    // Sized for the header plus four bytes a texel. The loops below write whole 4 x 4 tiles of 64
    // bytes, so w and h must be multiples of 4: a width of 6 would write past the end of the
    // buffer.
    std::vector<uint8_t> b(sizeof(GC_bitmap) + size_t(w) * h * 4);
    auto* header = reinterpret_cast<GC_bitmap*>(b.data());
    header->width = uint16_t(w);
    header->height = uint16_t(h);
    header->bytesPerRow = uint16_t(w * 4);
    header->format = uint16_t(GX_TF_RGBA8);
    header->frameTime = frameTime;
    header->animationMode = mode;
    header->invWidth = 1.0f / float(w);
    header->invHeight = 1.0f / float(h);
    uint8_t* out = b.data() + sizeof(GC_bitmap);
    for (int ty = 0; ty < h; ty += 4) {
        for (int tx = 0; tx < w; tx += 4) {
            for (int i = 0; i < 16; ++i) {
                // i runs along the rows of a tile: i = 6 is column 2, row 1. Its alpha and red go
                // to bytes 12 and 13, its green and blue to bytes 44 and 45, in the tile's second
                // half.
                uint32_t c = colour(tx + i % 4, ty + i / 4);  // R | G << 8 | B << 16
                out[2 * i] = 255;
                out[2 * i + 1] = uint8_t(c);
                out[32 + 2 * i] = uint8_t(c >> 8);
                out[32 + 2 * i + 1] = uint8_t(c >> 16);
            }
            out += 64;
        }
    }
    return b;
}

std::vector<uint8_t> Checker() {
    // Squares of 4 texels: texel (5, 2) gives 1 + 0, which is odd, so it takes the pale colour.
    // Red is the low byte, so 0x305890 is a brown with red 0x90. The dog's golden picture is drawn
    // with this pattern, so changing it changes that picture.
    return Bitmap(16, 16, [](int x, int y) { return ((x / 4 + y / 4) % 2) ? 0xE8F0F0u : 0x305890u; });
}

// Holds one actor, which Character fills and DrawCharacter draws. Tests that need no character
// load and draw their models directly after StartFrame.
class ModelDraw : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        host::ResetGraphics();
        ASSERT_EQ(RenderInit(), 1);
        InitCamera(kCameraNear, kCameraFar);
        frameTicks = 0;
        ResetResources();
        ASSERT_EQ(InitResources(64), 1);
        // the render cache must not name a bitmap of an earlier test at the same address
        renderMaterial = nullptr;
        renderStats = {};
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the resource table is emptied before the base
        // fixture is torn down.
        ResetResources();
        ModelTest::TearDown();
    }
    GC_bitmap* LoadBitmap(const std::vector<uint8_t>& bytes) {
        auto* b = Load<GC_bitmap>(bytes);
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void;
        // the pointer is returned even when the check fails.
        EXPECT_EQ(GC_InitializeBitmap(b, uint32_t(bytes.size())), 1);
        return b;
    }
    // the frame's start as the 3D pass has it: default state, lights, depth, the camera
    void StartFrame() {
        ASSERT_EQ(RenderStartFrame(), 1);
        RenderEnableZBuffer();
        // Full modulation leaves colours unchanged. A test that wants a tint must set it after
        // StartFrame, which overwrites it here.
        colorModulation[0] = colorModulation[1] = colorModulation[2] = colorModulation[3] = 255;
        GC_lights lights{};
        const float key[3] = {0.5f, -0.6f, 0.62f};
        const float fill[3] = {-0.7f, 0.3f, 0.2f};
        for (int k = 0; k < 3; ++k) {
            lights.direction[0][k] = key[k];
            lights.direction[1][k] = fill[k];
        }
        const uint8_t warm[4] = {230, 220, 200, 255}, cool[4] = {60, 70, 100, 255},
                      ambient[4] = {70, 70, 80, 255};
        std::copy(warm, warm + 4, lights.color[0]);
        std::copy(cool, cool + 4, lights.color[1]);
        std::copy(ambient, ambient + 4, lights.ambient);
        SetLights(&lights);
        // The projection is set before ComposeCameraXform, because clipXform is the camera matrix
        // followed by the projection. Only height and zoom change here; the angles stay as
        // InitCamera left them.
        SetCameraParameters(0, 0, kCameraNear, kCameraFar);
        cameraZ = 25.0f;
        cameraZoom = 150.0f;
        ComposeCameraXform();
    }
    // a skinned model and its animation, the actor playing it at a frame
    void Character(const std::vector<uint8_t>& model, const std::vector<uint8_t>& animation, int id) {
        GC_model_tag* m = Load<GC_model_tag>(model);
        ASSERT_EQ(GC_InitializeModel(m, uint32_t(model.size())), 1) << host::ReportCaptured();
        void* anim = Load(animation);
        ASSERT_EQ(InitializeSkeletalAnimation(anim, uint32_t(animation.size())), 1);
        // Puts the animation in the table by hand, as if it had been loaded. The type must be set
        // too: ComputeActorXform fails for an actor whose animation id names a resource of another
        // type.
        resourceHeaders[id].data.Set(static_cast<uint8_t*>(anim));
        resourceHeaders[id].type = kResourceTypeSkeletalAnimation;
        // Starts from a zeroed actor so nothing is left of an earlier one. The scales and the
        // position's w must then be set to 1, as zero scales would collapse the model to a point.
        a = actor{};
        a.visible = 1;
        a.model = m;
        a.scale[0] = a.scale[1] = a.scale[2] = 1;
        a.boneScale[0] = a.boneScale[1] = a.boneScale[2] = 1;
        a.position[3] = 1;
        a.anim.animation = id;
        // Half sizes about the model's origin, as ClipActor reads them: 50 to each side in x and
        // y, 80 up and down.
        a.clipBox[0] = a.clipBox[1] = 50;
        a.clipBox[2] = 80;
    }
    // as the game draws a character: matrices, clip test, bones, then the skinned draw
    int DrawCharacter() {
        // The order matters: ComputeActorXform fills the clip, view and light matrices used below,
        // and the bones must be posed before DrawSkeleton. An actor out of view also returns 0, so
        // a test expecting 1 fails if its character is off screen; one partly in view is still
        // drawn.
        if (!ComputeActorXform(&a)) {
            return 0;
        }
        a.clipResult = ClipActor(&a, a.clipXform);
        if (a.clipResult == kClipOutside || !ComputeSkeletonXforms(&a)) {
            return 0;
        }
        SetXform(a.viewXform);
        SetLightXform(a.lightXform);
        return DrawSkeleton(&a, a.model);
    }

    actor a{};
};

// Compares the drawn frame's region with tests/engine/golden/NAME.png within a tolerance; with
// BRINDLEMOOR_UPDATE_GOLDEN=1 the golden is written instead. Edges may move by a pixel with the
// rasteriser's rounding: one channel value in a hundred may differ.
void ExpectGolden(const std::string& name, int x0, int y0, int w, int h, int tolerance) {
    // The last argument is the number of channel values allowed to differ: three per pixel,
    // divided by 100. For the dog's region of 320 x 368 that is 353280 / 100, or 3532 values.
    fixtures::ExpectMatchesGolden(std::string(BRINDLEMOOR_ENGINE_GOLDEN_DIR) + "/" + name + ".png",
                                  fixtures::FrameRegion(host::DrawnFrame(), kW, x0, y0, w, h), w, h,
                                  tolerance, w * h * 3 / 100);
}

// with BRINDLEMOOR_SCREENSHOTS=folder the whole frame is kept there as NAME.png
void Screenshot(const std::string& name) {
    const char* folder = std::getenv("BRINDLEMOOR_SCREENSHOTS");
    if (folder && *folder) {
        host::WritePng(std::string(folder) + "/" + name + ".png", host::DrawnFrame(), kW, kH, kW, false);
    }
}

int CountNotBackground(int x0, int y0, int w, int h) {
    const uint32_t* frame = host::DrawnFrame();
    // The frame's top left pixel stands for the background, whatever region is counted, so a scene
    // must leave that corner uncovered. The mask drops the top byte, so only colour is compared.
    const uint32_t background = frame[0] & 0xFFFFFFu;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            n += (frame[y * kW + x] & 0xFFFFFFu) != background;
        }
    }
    return n;
}

TEST_F(ModelDraw, ASkinnedDogMidWalkMatchesItsPicture) {
    GC_bitmap* texture = LoadBitmap(Checker());
    // The texture is in slot 9 before the model that names id 9 is initialised.
    resourceHeaders[9].data.Set(reinterpret_cast<uint8_t*>(texture));
    Character(SampleDogModel(9), SampleDogWalkAnimation(), 20);
    a.rotation[2] = 150.0f;
    // Half way between frames 5 and 6, so the picture shows an in-between moment of the walk.
    a.anim.frame = 5.5f;
    StartFrame();
    ASSERT_EQ(DrawCharacter(), 1) << host::ReportCaptured();
    Screenshot("dog_walk");
    EXPECT_NE(a.clipResult, kClipOutside);
    EXPECT_EQ(renderStats.skeletalFaces, int(uint32_t(a.model->faceCount)));
    EXPECT_EQ(renderStats.skeletalModels, 1);
    EXPECT_GT(CountNotBackground(0, 0, kW, kH), 2000) << "the dog covers part of the screen";
    ExpectGolden("dog_walk", 160, 80, 320, 368, 6);
}

// a person walks across the textured room, frame by frame, as the 3D pass draws them
TEST_F(ModelDraw, APersonWalksThroughTheRoom) {
    GC_bitmap* floor = LoadBitmap(
        Bitmap(16, 16, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 0x90B0C0u : 0x6080A0u; }));
    GC_bitmap* cloth = LoadBitmap(Checker());
    resourceHeaders[9].data.Set(reinterpret_cast<uint8_t*>(floor));
    resourceHeaders[10].data.Set(reinterpret_cast<uint8_t*>(cloth));
    std::vector<uint8_t> roomBytes = SampleBoxRoomModel(9);
    auto* room = Load<GC_model_tag>(roomBytes);
    ASSERT_EQ(GC_InitializeModel(room, uint32_t(roomBytes.size())), 1);
    Character(SamplePersonModel(10), SamplePersonWalkAnimation(), 20);
    float identity[4][4];
    setIdentityMatrix(identity);

    std::vector<uint32_t> previous;
    for (int shot = 0; shot < 4; ++shot) {
        SCOPED_TRACE(shot);
        StartFrame();
        // StartFrame has already composed a nearer view, so the matrices must be composed again
        // after these two changes.
        cameraZ = 80.0f;
        cameraZoom = 330.0f;
        ComposeCameraXform();
        // The room has no actor: its points are already in world space, so the camera matrix alone
        // is its view matrix and the light matrix is the identity.
        SetXform(cameraXform);
        SetLightXform(identity);
        // Taken before the draw so that only the room's own faces are compared: six sides of two
        // triangles make 12.
        int faces = renderStats.staticFaces;
        ASSERT_EQ(DrawModel(room), 1);
        EXPECT_EQ(renderStats.staticFaces - faces, 12) << "the room's faces are counted";
        // The four shots use frames 0.5, 6.5, 12.5 and 18.5 while x goes 60, 30, 0, -30. Heading
        // 90 becomes a turn of 180 - 90 = 90 degrees about z, which takes +y to -x.
        a.anim.frame = float(6 * shot) + 0.5f;
        a.position[0] = 60.0f - 30.0f * float(shot);  // facing -x, seen from the side
        a.rotation[2] = 90.0f;
        ASSERT_EQ(DrawCharacter(), 1) << host::ReportCaptured();
        Screenshot("person_walk_" + std::to_string(shot));
        std::vector<uint32_t> frame(host::DrawnFrame(), host::DrawnFrame() + kW * kH);
        if (!previous.empty()) {
            int changed = 0;
            // Room, camera and lights are the same in each shot, so the pixels that differ come
            // from the person.
            for (size_t i = 0; i < frame.size(); ++i) {
                changed += frame[i] != previous[i];
            }
            EXPECT_GT(changed, 1000) << "the person moved";
        }
        previous = frame;
        ASSERT_EQ(RenderEndFrame(), 1);
    }
}

TEST_F(ModelDraw, AnObjectAnimatedGadgetDrawsEverySubModelPosed) {
    // Used here to fill in the actor; the dog is replaced by the gadget below. Its animation stays
    // in slot 0, because ComputeActorXform fails when the actor's animation is not loaded.
    Character(SampleDogModel(0), SampleDogWalkAnimation(), 0);
    GC_model_tag* gadget = nullptr;
    DI_objectAnimation_tag* spin = nullptr;
    LoadGadget(&gadget, &spin);
    // An ASSERT that fails inside a helper leaves only that helper, so the test has to stop here
    // itself before it uses the two pointers.
    ASSERT_FALSE(HasFatalFailure());
    a.model = gadget;
    StartFrame();
    ASSERT_EQ(ComputeActorXform(&a), 1);
    ASSERT_EQ(DrawActorObjectAnimation(&a, spin, 4.5f), 1) << host::ReportCaptured();
    Screenshot("gadget");
    EXPECT_EQ(renderStats.staticFaces, 48) << "base, arm and wheel";
    EXPECT_GT(CountNotBackground(0, 0, kW, kH), 1000);

    // Being invisible is not an error: the call still returns 1, and the face count stays at 48.
    a.visible = 0;
    EXPECT_EQ(DrawActorObjectAnimation(&a, spin, 1.0f), 1);
    EXPECT_EQ(renderStats.staticFaces, 48) << "an invisible actor draws nothing";
    a.visible = 1;
    ObjectNode twoArms;
    twoArms.keys.resize(1, {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
    // The list copies twoArms while it still has no children, so the result is a root with two
    // leaves. The animation is valid and initialises; only drawing it with a gadget of a different
    // shape is refused.
    twoArms.children = {twoArms, twoArms};
    std::vector<uint8_t> wrongBytes = WriteObjectAnimation(twoArms);
    auto* wrong = Load<DI_objectAnimation_tag>(wrongBytes);
    ASSERT_EQ(InitializeObjectAnimation(wrong, uint32_t(wrongBytes.size())), 1);
    EXPECT_EQ(DrawObjectAnimationModel(gadget, wrong, 0.0f, &a), 0) << "two nodes for one arm";
}

// the colour at the screen place of a world point
uint32_t PixelAt(float x, float y, float z) {
    // Uses clipXform as last composed, divides by w, and maps -1..1 to the frame: x = 0.5 lands at
    // three quarters of the width, y = 0.5 at one quarter of the height, since rows count
    // downwards. There is no bounds check, so the point must be in front of the camera and on
    // screen.
    float c[4] = {x, y, z, 1};
    composePoint(c, clipXform);
    int sx = int((c[0] / c[3] + 1.0f) * 0.5f * kW);
    int sy = int((1.0f - c[1] / c[3]) * 0.5f * kH);
    return host::DrawnFrame()[sy * kW + sx] & 0xFFFFFFu;
}

TEST_F(ModelDraw, VertexColoursLightAndUnlitModelsTakeTheModulation) {
    GC_bitmap* white = LoadBitmap(Bitmap(8, 8, [](int, int) { return 0xFFFFFFu; }));
    resourceHeaders[9].data.Set(reinterpret_cast<uint8_t*>(white));
    SubModel painted;
    painted.colors = true;
    AddBox(painted, {0, 0, 25}, {15, 15, 15}, {255, 0, 0, 255});
    SubModel plain;
    AddBox(plain, {0, 0, 25}, {15, 15, 15}, {255, 255, 255, 255});
    plain.materials[0].bitmapId = 9;
    std::vector<uint8_t> paintedBytes = WriteModel(painted);
    std::vector<uint8_t> plainBytes = WriteModel(plain);
    auto* vl = Load<GC_model_tag>(paintedBytes);
    auto* unlit = Load<GC_model_tag>(plainBytes);
    ASSERT_EQ(GC_InitializeModel(vl, uint32_t(paintedBytes.size())), 1);
    ASSERT_EQ(GC_InitializeModel(unlit, uint32_t(plainBytes.size())), 1);
    float identity[4][4];
    setIdentityMatrix(identity);

    StartFrame();
    SetXform(cameraXform);
    SetLightXform(identity);
    ASSERT_EQ(DrawModel(vl), 1);
    EXPECT_EQ(renderMode, kRenderModeModelVL);
    EXPECT_EQ(renderStats.staticVLFaces, 12);
    // The point is at 25 + 15 = 40, the middle of the box's top face.
    uint32_t lit = PixelAt(0, 0, 40);
    Screenshot("vertex_lit");
    EXPECT_GT(lit & 0xFF, 100u) << "red from the vertex colours";
    // The light scales the vertex colour, and its green is 0, so even a bright light leaves green
    // at exactly 0. Red may be dimmed, hence only a lower bound for it.
    EXPECT_EQ((lit >> 8) & 0xFF, 0u);

    ASSERT_EQ(RenderEndFrame(), 1);
    StartFrame();
    SetXform(cameraXform);
    int models = renderStats.staticModels;
    // Set after StartFrame, which would put them back to 255. With red and blue at 0 and green at
    // 255, a white texel must come out as exactly 0x00FF00; shading by the lights would change
    // that value.
    colorModulation[0] = 0;
    colorModulation[2] = 0;
    ASSERT_EQ(DrawUnlitModel(unlit), 1);
    EXPECT_EQ(renderMode, kRenderModeUnlitModel);
    EXPECT_EQ(renderStats.staticModels - models, 1);
    EXPECT_EQ(PixelAt(0, 0, 40), 0x00FF00u) << "texture times the modulation, no light";
}

TEST_F(ModelDraw, AParticleQuadFacesTheCameraInItsColour) {
    std::vector<uint8_t> white = Bitmap(8, 8, [](int, int) { return 0xFFFFFFu; });
    GC_bitmap* b = LoadBitmap(white);
    StartFrame();
    // The buffers are set up before the system starts; the transforms and the material follow, and
    // the particle is drawn last.
    InitParticleBuffers(16);
    ASSERT_EQ(StartParticleSystem(), 1);
    EXPECT_EQ(renderMode, kRenderModeParticles);
    SetParticleXforms(cameraXform, billboardXform);
    ASSERT_EQ(SetParticleMaterial(b), 1);
    EXPECT_EQ(renderMaterial, b);
    EXPECT_EQ(SetParticleMaterial(b), 1) << "bound already";
    GC_particle p{0, 0, 25, 10, 10, {255, 40, 20, 255}};
    const GC_particleMapping whole{{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
    ASSERT_EQ(DrawParticleStruct(&p, &whole), 1);
    EXPECT_EQ(EndParticleSystem(), 1);
    // One quad is two triangles.
    EXPECT_EQ(renderStats.particleFaces, 2);
    Screenshot("particle");
    // the quad's centre lands where the clip matrix puts the particle
    float c[4] = {0, 0, 25, 1};
    composePoint(c, clipXform);
    int x = int((c[0] / c[3] + 1.0f) * 0.5f * kW);
    int y = int((1.0f - c[1] / c[3]) * 0.5f * kH);
    uint32_t pixel = host::DrawnFrame()[y * kW + x];
    EXPECT_EQ(pixel & 0xFF, 255u) << "red at " << x << ", " << y;
    // The texture is white, so the pixel is the particle's own colour: red 255 exactly, and green
    // 40 give or take 2 for rounding.
    EXPECT_NEAR(int((pixel >> 8) & 0xFF), 40, 2);
    EXPECT_GT(CountNotBackground(0, 0, kW, kH), 200) << "a quad of some size, not a sliver";
}

// texture animation and the fix-ups through the archive: a model whose material names a group of
// three 100 ms frames played back and forth, one whose group has a single such frame, an animation
// and an object animation
class ModelArchive : public ModelDraw {
protected:
    void SetUp() override {
        ModelDraw::SetUp();
        // The base SetUp has already filled an empty table; it is emptied and set up again before
        // the archive is opened.
        ResetResources();
        ASSERT_EQ(InitResources(64), 1);
        auto frame = [](uint32_t colour, uint8_t mode) {
            return rez::ResourceData{0x26, Bitmap(
                                               8, 8, [colour](int, int) { return colour; }, 100, mode)};
        };
        SubModel box;
        AddBox(box, {0, 0, 0}, {5, 5, 5}, {255, 255, 255, 255});
        // A bitmap id carries the group in its high half and the member in its low half: 3 << 16
        // is member 0 of group 3, and 3 << 16 | 1 is the next frame.
        box.materials[0].bitmapId = 3 << 16;
        SubModel single = box;
        single.materials[0].bitmapId = 4 << 16;
        std::vector<uint8_t> archive =
            rez::ArchiveWriter(1)
                .AddGroup(3, {frame(0x0000FF, 0), frame(0x00FF00, 0), frame(0xFF0000, 2)})
                .AddGroup(4, {frame(0x00FFFF, 2)})
                .Add(5, 0x28, WriteModel(box))
                .Add(6, 0x28, WriteModel(single))
                .Add(7, 0x07, SampleDogWalkAnimation())
                .Add(8, 0x56, SampleGadgetAnimation())
                .Build();
        disc.Write("models.rez", archive);
        ASSERT_NE(OpenResourceFile("models.rez"), nullptr);
        // Both groups are loaded before a test reads model 5 or 6, whose materials point at the
        // groups' bitmaps.
        ASSERT_EQ(LoadResourceGroup(3), 1);
        ASSERT_EQ(LoadResourceGroup(4), 1);
    }
    fixtures::TestDisc disc;
};

TEST_F(ModelArchive, BackAndForthTexturesRunThereAndBack) {
    auto* model = static_cast<GC_model_tag*>(ReadResource(5));
    ASSERT_NE(model, nullptr) << host::ReportCaptured();
    ASSERT_EQ(static_cast<void*>(model->materials[0].bitmap.Get()), ResourceHandle(3 << 16));
    const struct {
        int ticks;
        int member;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {300, 1}, {399, 1}, {400, 0}, {1150, 1}};
    // Three frames there and back make four steps, 0 1 2 1, or 400 ms. Tick 300 is step 3, so
    // member 1 again; 1150 leaves 350 after two full rounds, which is also step 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        frameTicks = c.ticks;
        ASSERT_EQ(UpdateModelTextureAnimation(model), 1);
        EXPECT_EQ(static_cast<void*>(model->materials[0].bitmap.Get()), ResourceHandle(3 << 16 | c.member));
    }

    auto* single = static_cast<GC_model_tag*>(ReadResource(6));
    ASSERT_NE(single, nullptr);
    // With one frame the there-and-back length, 2 x 1 - 2, is 0 steps, so this case cannot be
    // worked out by a remainder over the cycle.
    for (int ticks : {0, 50, 150, 1000}) {
        frameTicks = ticks;
        ASSERT_EQ(UpdateModelTextureAnimation(single), 1);
        EXPECT_EQ(static_cast<void*>(single->materials[0].bitmap.Get()), ResourceHandle(4 << 16))
            << "a single back-and-forth frame stays at " << ticks;
    }
}

TEST_F(ModelArchive, AnimationsLoadThroughTheirFixUps) {
    auto* anim = static_cast<GC_animation_tag*>(ReadResource(7));
    ASSERT_NE(anim, nullptr);
    // After loading, frames is a usable pointer, 20 bytes into the same resource.
    EXPECT_EQ(static_cast<void*>(anim->frames.Get()), reinterpret_cast<uint8_t*>(anim) + 20);
    auto* spin = static_cast<DI_objectAnimation_tag*>(ReadResource(8));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(uint32_t(spin->children[0]->childCount), 1u);

    // an actor's frames come from the resource table by id
    Character(SampleDogModel(0), SampleDogWalkAnimation(), 9);
    a.anim.animation = 7;
    EXPECT_EQ(ComputeActorXform(&a), 1);
    // The character's own animation is in slot 9, so this match shows that the id is looked up
    // again on each call. The actor's frame is 0, so the keys expected are those of the first
    // frame.
    EXPECT_EQ(a.anim.currentFrame, anim->frames.Get() + kAnimationKeysAt);
    a.anim.animation = 12;
    EXPECT_EQ(ComputeActorXform(&a), 0) << "animation 12 is not loaded";
    // Resource 5 is loaded first so that the failure below comes from its type and not from its
    // absence, which the line for animation 12 covers.
    ASSERT_NE(ReadResource(5), nullptr);
    a.anim.animation = 5;
    EXPECT_EQ(ComputeActorXform(&a), 0) << "resource 5 is a model, not an animation";
    EXPECT_NE(host::ReportCaptured().find("resource 0/5 is not an animation"), std::string::npos);
}

}  // namespace
