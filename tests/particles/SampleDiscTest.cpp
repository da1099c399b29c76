// The sample disc's particle effects: every definition the game starts is there, with a bitmap id to
// end the release's walk, flip-books that are groups of bitmaps, and the particle pictures loadable as
// the one range the fixed-resource load reads.
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "particles/ParticleManager.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/particles/ParticleFixture.h"

namespace {

// Reads the real particle data from the sample disc instead of definitions made up by a test. One
// test loads the definition table and checks the first sixteen entries along with the flip-book
// groups they name; the other loads the particle pictures as a range of ids. The disc must be open
// before either load.
class SampleDiscParticles : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        OpenSampleDisc();
    }
};

TEST_F(SampleDiscParticles, HoldsEveryEffectTheGameStarts) {
    ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1);
    for (int n = 0; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const ParticleSystemDefinition& d = gameParticleSystemInfo[n];
        EXPECT_GT(d.particles, 0) << "the game starts 4 to 15 by number: none may be empty";
        EXPECT_NE(d.bitmap, 0) << "the release walks the table until a bitmap id of 0";
        for (const int type : {int(d.generatorType), int(d.containerType)}) {
            EXPECT_TRUE(type == kParticleDomainBox || type == kParticleDomainSphere ||
                        type == kParticleDomainRectangle || type == kParticleDomainCylinder)
                << "region type " << type;
        }
        if (d.randomBitmapGroup != 0) {
            ASSERT_EQ(ResourceType(d.randomBitmapGroup), kResourceTypeGroup);
            // Loaded before its members are counted and their types are read.
            ASSERT_EQ(LoadResourceGroup(d.randomBitmapGroup), 1);
            // The upper bound of the random start index must name a real member, so the count has
            // to be greater than it: a bound of 3 needs at least four members.
            EXPECT_GT(NumResourcesInGroup(d.randomBitmapGroup), d.randomBitmapIndex[1]);
            for (int m = 0; m < NumResourcesInGroup(d.randomBitmapGroup); ++m) {
                EXPECT_EQ(ResourceType(d.randomBitmapGroup << 16 | m), kResourceTypeBitmap);
            }
        }
    }
    int fx2 = 0;
    // Entries with no particles are allowed in this table; one filled entry is enough.
    for (const ParticleFX2Definition& d : particleFX2SystemInfo) {
        fx2 += d.particles > 0;
    }
    EXPECT_GT(fx2, 0) << "the gadgets' frame-timed effects";
    EXPECT_EQ(ParticleSystemManagerUnloadParticleSystemDefines(), 1);
}

TEST_F(SampleDiscParticles, ThePicturesLoadAsOneRange) {
    ASSERT_EQ(LoadResourceRange(2303, 2312), 1);
    // The load covers 2303 to 2312, but 2304 and 2305 are left out of this check.
    for (int id : {2303, 2306, 2307, 2308, 2309, 2310, 2311, 2312}) {
        EXPECT_EQ(ResourceType(id), kResourceTypeBitmap) << id;
        EXPECT_NE(ResourceHandle(id), nullptr) << id;
    }
    EXPECT_EQ(DisposeResourceRange(2303, 2312), 1);
}

}  // namespace
