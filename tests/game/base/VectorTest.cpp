// The game's vector: lengths, headings and the angle between them; random ranges from the console's rand.
#include <cmath>

#include <gtest/gtest.h>

#include "game/base/Vector.h"
#include "platform/os/ConsoleLib.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Checks vector results against values worked out by hand, then checks the random helpers against
// the console generator they draw from. Angles are in degrees and pass through trigonometry, so
// they are compared with a tolerance. The RandomRange tests run on the console fixture and reseed
// wherever a draw has to be predicted.
TEST(Vector, HeadingsRunClockwiseFromPlusY) {
    const struct {
        float x, y;
        float heading;
    } cases[] = {{1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {1, 1, 45}, {-1, -1, 225}, {1, -1, 135}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The z of 7 shows that height has no part in the heading.
        EXPECT_NEAR(Vector(c.x, c.y, 7).Heading(), c.heading, 1e-4);
    }
    // North is where the circle closes, so rounding may give 0 or just under 360.
    const float north = Vector(0, 1, 0).Heading();
    EXPECT_TRUE(std::fabs(north) < 1e-4 || std::fabs(north - 360.0f) < 1e-4) << north;
}

TEST(Vector, AngleBetweenTakesTheShorterWayRound) {
    auto along = [](float heading) {
        // Turns a heading back into a direction: 90 gives r = 0, which is +x.
        const float r = (90.0f - heading) * 3.14159265f / 180.0f;
        return Vector(std::cos(r), std::sin(r), 0);
    };
    // The plain difference is 340, so the short way is 360 - 340 = 20, in either order.
    EXPECT_NEAR(along(350).AngleBetween(along(10)), 20.0f, 1e-3);
    EXPECT_NEAR(along(10).AngleBetween(along(350)), 20.0f, 1e-3);
    EXPECT_NEAR(along(90).AngleBetween(along(270)), 180.0f, 1e-3);
    EXPECT_NEAR(along(45).AngleBetween(along(45)), 0.0f, 1e-3);
}

TEST(Vector, NormalizeLeavesAZeroVectorAlone) {
    Vector zero(0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    Vector v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    EXPECT_FLOAT_EQ(v.LengthSq(), 25.0f);
    // Normalize changes v itself, so the length checks come first and x is then 3 / 5.
    EXPECT_FLOAT_EQ(v.Normalize().Length(), 1.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
}

using RandomRange = ConsoleTest;

TEST_F(RandomRange, ACoinIsDecidedByTheHalfOfRand) {
    for (unsigned seed : {1u, 2u, 77u, 1234u}) {
        ConsoleSrand(seed);
        int draws[64];
        for (int& r : draws) {
            r = ConsoleRand();
        }
        ConsoleSrand(seed);
        for (int r : draws) {
            // Holds only if one call uses up one draw; 16384 is half of the 32768 possible values.
            EXPECT_EQ(GetRandomInt(0, 1), r < 16384 ? 0 : 1) << "rand " << r;
        }
    }
}

TEST_F(RandomRange, EveryValueOfTheRangeComesBothEndsIncluded) {
    int seen[5] = {};
    for (int i = 0; i < 20000; ++i) {
        const int v = GetRandomInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        // Adding 2 maps -2..2 to indexes 0..4; an even spread gives about 4000 each.
        ++seen[v + 2];
    }
    for (int n : seen) {
        EXPECT_GT(n, 3000);
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(GetRandomInt(3, 3), 3);
    }
}

TEST_F(RandomRange, FloatsFollowRandAndAReversedRangeGivesZero) {
    ConsoleSrand(9);
    const int r = ConsoleRand();
    ConsoleSrand(9);
    EXPECT_FLOAT_EQ(GetRandomFloat(1.0f, 3.0f), 1.0f + float(r) * 2.0f / 32767.0f);
    EXPECT_EQ(GetRandomFloat(2.0f, 1.0f), 0.0f);
    for (int i = 0; i < 1000; ++i) {
        const float f = GetRandomFloat(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

}  // namespace
