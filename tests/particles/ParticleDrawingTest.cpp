// The effects as the player sees them, from the sample disc's definitions and pictures, against
// golden pictures in tests/particles/golden (BRINDLEMOOR_UPDATE_GOLDEN=1 writes them anew).
#include <string>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/models/Camera.h"
#include "particles/Flies.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/gx/GXHost.h"
#include "platform/os/ConsoleLib.h"
#include "tests/fixtures/Golden.h"
#include "tests/particles/ParticleFixture.h"

namespace {

constexpr int kW = host::kFrameWidth;

class ParticleDrawing : public ParticleDrawTest {
protected:
    void SetUp() override {
        ParticleDrawTest::SetUp();
        OpenSampleDisc();
        ASSERT_EQ(LoadResourceRange(2303, 2312), 1);
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1);
        ConsoleSrand(1);
        updateRatio = 1.0f;
    }
    void TearDown() override {
        ParticleSystemManagerDestroy();
        ParticleSystemManagerUnloadParticleSystemDefines();
        ParticleDrawTest::TearDown();
    }
    // frames of updates, then one frame drawn as the game's 3D pass draws its particles, over a pale
    // wall when one is given
    void Run(int frames, GC_bitmap* wall = nullptr) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
        }
        StartFrame();
        if (wall) {
            ASSERT_EQ(StartParticleSystem(), 1);
            SetParticleXforms(viewXform, billboardXform);
            ASSERT_EQ(SetParticleMaterial(wall), 1);
            const GC_particle quad{0, 60, 25, 120, 120, {255, 255, 255, 255}};
            DrawParticleStruct(&quad, &uvMapDefault);
        }
        ASSERT_EQ(RenderDisableZWrite(), 1);
        ASSERT_EQ(ParticleSystemManagerRender(), 1);
        ASSERT_EQ(RenderEnableZWrite(), 1);
    }
    // the region of the drawn frame around the screen point of (0, 0, z), against NAME.png
    void ExpectGolden(const std::string& name, int x0, int y0, int w, int h) {
        fixtures::ExpectMatchesGolden(std::string(BRINDLEMOOR_PARTICLES_GOLDEN_DIR) + "/" + name + ".png",
                                      fixtures::FrameRegion(host::DrawnFrame(), kW, x0, y0, w, h), w, h, 8,
                                      w * h * 3 / 100);
    }
};

TEST_F(ParticleDrawing, GadgetSparksFlyUpAndFall) {
    PARTICLESYSTEMTAG* sparks =
        PredefinedParticleSystemCreate(kGadgetSparksDefinition, Vector(0, 0, 0), nullptr, 2307);
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(sparks), 1);
    Run(30);
    EXPECT_GT(sparks->liveCount, 20) << "a shower of sparks, not a few";
    EXPECT_GT(CountDrawn(), 300);
    ExpectGolden("sparks", 160, 64, 320, 400);
}

TEST_F(ParticleDrawing, AFlySwarmBuzzesInItsCylinder) {
    PARTICLESYSTEMTAG* flies = FliesSystemCreate(Vector(0, 0, 0));
    ASSERT_NE(flies, nullptr);
    for (int i = 0; i < 3; ++i) {
        ParticleSystemRespawnParticles(flies, 10);
    }
    Run(120, LoadBitmap(0xFFD8E4ECu));
    EXPECT_EQ(flies->liveCount, 40);
    ExpectGolden("flies", 180, 100, 280, 320);
}

}  // namespace
