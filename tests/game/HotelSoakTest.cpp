// The hotel's soak: 10,000 fields of the whole game played by the seeded random player after the front
// end's road; every return to the hotel finds its heaps at their level and no pool dry or refusing.
#include <cstdint>

#include <gtest/gtest.h>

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

}  // namespace
