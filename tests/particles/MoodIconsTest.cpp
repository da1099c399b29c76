// Mood icons: launched above a dog, rising by the frame time, free again in their 61st update, 64 in
// flight at most, drawn with the up and down pictures.
#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "particles/MoodIcons.h"
#include "particles/ParticleManager.h"
#include "tests/particles/ParticleFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// The tests launch icons with EmitMoodChangedParticleAbove, step them through the manager's update
// and read the mood system's up, down and free lists directly. Setup needs an order: heaps, then
// the manager, then the mood system, which is handed over as a hotel system and goes when the
// manager is destroyed. The drawing test uses a fixture of its own, because the two pictures have
// to be in the resource table before icons are drawn and pixels read back. The global updateRatio
// sets how far an icon rises in one update.
MOODSYSTEMTAG* Mood(PARTICLESYSTEMTAG* s) {
    return reinterpret_cast<MOODSYSTEMTAG*>(s);
}

class MoodIcons : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        system = MoodSystemCreate();
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(ParticleSystemManagerAddHotelSystem(system), 1);
        // Different x and z values show up an icon placed on the wrong axis; the launch adds 40 to
        // z only, 150 to 190.
        dog.position[0] = 10.0f;
        dog.position[2] = 150.0f;
    }
    void TearDown() override {
        ParticleSystemManagerDestroy();
        ParticleTest::TearDown();
    }
    PARTICLESYSTEMTAG* system = nullptr;
    actor dog{};
};

TEST_F(MoodIcons, AnIconRisesAboveTheDogAndIsFreeAgainInItsSixtyFirstUpdate) {
    MOODSYSTEMTAG* s = Mood(system);
    EXPECT_EQ(s->freeCount, 64);
    EXPECT_EQ(system->type, kParticleMood);
    ASSERT_EQ(EmitMoodChangedParticleAbove(&dog, 1), 1);
    ASSERT_EQ(s->upCount, 1);
    PARTICLETAG* icon = s->up;
    EXPECT_EQ(icon->quad.x, 10.0f);
    EXPECT_EQ(icon->quad.z, 190.0f) << "40 above the dog";
    EXPECT_EQ(icon->quad.halfWidth, 7.0f);
    // Half a frame per update separates the two clocks: the rise follows the ratio, 60 * 0.5 = 30
    // from 190 to 220, while the lifetime counts updates and still ends in the 61st.
    updateRatio = 0.5f;
    for (int update = 1; update <= 60; ++update) {
        ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
        ASSERT_EQ(s->upCount, 1) << "still rising after update " << update;
    }
    EXPECT_FLOAT_EQ(icon->quad.z, 220.0f) << "updateRatio a frame";
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    EXPECT_EQ(s->upCount, 0) << "gone in the 61st update";
    EXPECT_EQ(s->freeCount, 64);
    EXPECT_EQ(GetParticleSystem(kParticleMood), system) << "the system itself stays";
}

TEST_F(MoodIcons, SixtyFourIconsFlyAtMostAndEachReturnsFromItsOwnList) {
    MOODSYSTEMTAG* s = Mood(system);
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(EmitMoodChangedParticleAbove(&dog, 1), 1);
    }
    // Ten updates put an age gap between the two batches, so that one can run out while the other
    // still flies.
    for (int i = 0; i < 10; ++i) {
        ParticleSystemManagerUpdate();
    }
    for (int i = 0; i < 32; ++i) {
        // Odd i launches an up icon and even i a down one, 16 of each, so the totals are 32 + 16 =
        // 48 up and 16 down, with all 64 records used.
        ASSERT_EQ(EmitMoodChangedParticleAbove(&dog, i % 2), 1);
    }
    EXPECT_EQ(s->upCount, 48);
    EXPECT_EQ(s->downCount, 16);
    EXPECT_EQ(s->freeCount, 0);
    EXPECT_EQ(EmitMoodChangedParticleAbove(&dog, 1), 0) << "every icon in flight";
    // the first 32 up icons, at the up list's end, go first; the list stays whole around them
    for (int i = 0; i < 51; ++i) {
        // The first batch reaches its 61st update here, 10 + 51, while the second has had only 51.
        ParticleSystemManagerUpdate();
    }
    EXPECT_EQ(s->upCount, 16);
    EXPECT_EQ(s->downCount, 16);
    int up = 0, down = 0;
    for (PARTICLETAG* p = s->up; p; p = p->next) {
        // The comparison adds 1 for a matching age, so a leftover of the first batch would leave
        // the sum below the list's count.
        up += p->age == 51u;
    }
    for (PARTICLETAG* p = s->down; p; p = p->next) {
        down += p->age == 51u;
    }
    EXPECT_EQ(up, 16) << "only the later up icons are left";
    EXPECT_EQ(down, 16);
    EXPECT_EQ(s->freeCount, 32);
    // The records given back by the expired icons can be launched again, here into the other list.
    EXPECT_EQ(EmitMoodChangedParticleAbove(&dog, 0), 1);
}

TEST_F(MoodIcons, NoIconWithoutAMoodSystemOrAnActor) {
    // The mood system is still held here, so the 0 comes from the missing actor alone; the last
    // call has the actor but no system.
    EXPECT_EQ(EmitMoodChangedParticleAbove(nullptr, 1), 0);
    ASSERT_EQ(ParticleSystemManagerRemoveSystem(system), 1);
    EXPECT_EQ(EmitMoodChangedParticleAbove(&dog, 1), 0);
}

class MoodIconDrawing : public ParticleDrawTest {};

TEST_F(MoodIconDrawing, UpIconsShowTheUpPictureAndDownIconsTheDownOne) {
    // Colours are R | G << 8 | B << 16 | A << 24, so the up picture is green and the down picture
    // red.
    OpenArchive(rez::ArchiveWriter(2311)
                    .Add(RSID_MOOD_UP_ICON, 0x26, particletest::BitmapBytes(0xFF00FF00u))
                    .Add(RSID_MOOD_DOWN_ICON, 0x26, particletest::BitmapBytes(0xFF0000FFu))
                    .Build());
    ASSERT_NE(ReadResource(RSID_MOOD_UP_ICON), nullptr);
    ASSERT_NE(ReadResource(RSID_MOOD_DOWN_ICON), nullptr);
    ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    PARTICLESYSTEMTAG* s = MoodSystemCreate();
    ASSERT_EQ(ParticleSystemManagerAddHotelSystem(s), 1);
    actor happy{}, sad{};
    happy.position[0] = -30.0f;
    sad.position[0] = 30.0f;
    // The launch adds 40, so both icons sit at z = 25, the height at which the pixels are read
    // below.
    happy.position[2] = sad.position[2] = -15.0f;
    ASSERT_EQ(EmitMoodChangedParticleAbove(&happy, 1), 1);
    ASSERT_EQ(EmitMoodChangedParticleAbove(&sad, 0), 1);
    StartFrame();
    ASSERT_EQ(ParticleSystemManagerRender(), 1);
    EXPECT_EQ(PixelAt(-30, 0, 25), 0x00FF00u);
    EXPECT_EQ(PixelAt(30, 0, 25), 0x0000FFu);
    ParticleSystemManagerDestroy();
}

}  // namespace
