// The hotel's soak: 10,000 fields of the whole game played by the seeded random player after the front
// end's road; every return to the hotel finds its heaps at their level and no pool dry or refusing. The
// level leaves out the particle systems the manager holds, and no other block.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/memory/Heap.h"
#include "game/Startup.h"
#include "particles/Flies.h"
#include "particles/ParticleManager.h"
#include "particles/ParticleSystem.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/game/HotelSoak.h"
#include "tests/game/ProgramRun.h"

namespace {

constexpr uint32_t kSeed = 1;  // a failure names its seed and field: play it again with them
constexpr int kFields = 10000;

TEST(HotelSoak, TenThousandFieldsOfPlayLeaveTheHeapsAndPoolsAsTheyWere) {
    const std::filesystem::path dir = programtest::MakeRunFolder("brindlemoor-soak");
    ASSERT_FALSE(dir.empty()) << "no folder for the run";
    HotelSoak soak(BRINDLEMOOR_SAMPLE_DISC, BRINDLEMOOR_REPLAYS, dir);
    const HotelSoak::Outcome out = soak.Play(kSeed, kFields);
    programtest::RemoveRunFolder(dir);
    ASSERT_EQ(out.failure, "") << soak.debugOutput;
    EXPECT_GE(out.field, kFields) << "the soak must run to its last field";
    // the stream of this seed does each kind of play at least once
    EXPECT_GT(out.returns, 1);
    EXPECT_GT(out.visits, 0);
    EXPECT_GT(out.commands, 0);
    EXPECT_GT(out.saves, 1) << "a new profile's save and the pause menu's";
    EXPECT_GT(out.loads, 0);
}

class HotelSoakLevels : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    }
    void TearDown() override {
        ParticleSystemManagerDestroy();
        ResetStartup();
        Wii_DisposeHeap();
    }
};

TEST_F(HotelSoakLevels, TheParticleSystemsTheManagerHoldsAreLeftOutAndNoOther) {
    const uint32_t level = HotelSoak::BytesLessParticleSystems(mem1Heap);
    ASSERT_EQ(level, mem1Heap.bytesInUse) << "the manager's own record counts";
    ASSERT_NE(FliesSystemCreate(Vector(0, 0, 0)), nullptr);
    EXPECT_GT(mem1Heap.bytesInUse, level);
    EXPECT_EQ(HotelSoak::BytesLessParticleSystems(mem1Heap), level) << "a held swarm's record and flies";

    // a system no manager holds is a leak the soak must see, record and particles
    const uint32_t before = mem1Heap.bytesInUse;
    auto* lost = static_cast<PARTICLESYSTEMTAG*>(ParticleAllocate(sizeof(PARTICLESYSTEMTAG)));
    ASSERT_NE(lost, nullptr);
    lost->particles = static_cast<PARTICLETAG*>(ParticleAllocate(4 * sizeof(PARTICLETAG)));
    ASSERT_NE(lost->particles, nullptr);
    EXPECT_EQ(HotelSoak::BytesLessParticleSystems(mem1Heap), level + (mem1Heap.bytesInUse - before));
    ParticleSystemDestroy(lost);
}

}  // namespace
