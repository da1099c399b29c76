// The sample disc's character animations: one member per id, each fitting its kind's skeleton, and
// the posture moves starting in one posture and ending in the other.
#include <cmath>

#include <gtest/gtest.h>

#include "tools/model/SampleCharacters.h"
#include "tools/model/SampleModels.h"

namespace {

using modelwriter::Animation;

TEST(SampleCharacters, EveryIdHasFramesForItsSkeleton) {
    const size_t personBones = modelwriter::SamplePerson(0).bones.size();
    const size_t dogBones = modelwriter::SampleDog(0).bones.size();
    EXPECT_EQ(modelwriter::SamplePersonAnimations().size(), 67u);
    EXPECT_EQ(modelwriter::SampleDogAnimations().size(), 86u);
    for (int id = 0; id <= 152; ++id) {
        SCOPED_TRACE(id);
        const Animation a =
            id < 67 ? modelwriter::SamplePersonAnimation(id) : modelwriter::SampleDogAnimation(id);
        ASSERT_GE(a.frames.size(), 2u) << "a once-only animation must have an end to reach";
        for (const auto& f : a.frames) {
            ASSERT_EQ(f.keys.size(), id < 67 ? personBones : dogBones);
        }
    }
}

TEST(SampleCharacters, TheDiscGroupsHoldEveryAnimationId) {
    int seen = 0;
    for (const modelwriter::SampleGroup& g : modelwriter::SampleCharacterGroupsWithEveryAnimation()) {
        if (g.id == modelwriter::kSampleDogAnimations) {
            EXPECT_EQ(g.members.size(), 86u);
            ++seen;
        } else if (g.id == modelwriter::kSampleHumanAnimations) {
            EXPECT_EQ(g.members.size(), 67u);
            ++seen;
        }
        for (const auto& m : g.members) {
            EXPECT_FALSE(m.bytes.empty()) << "group " << g.id;
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST(SampleCharacters, PostureMovesGoFromOnePostureToTheOther) {
    const struct {
        int id;
        float fromHeight, toHeight;
    } cases[] = {
        {37, 90, 58},   // the person kneels
        {34, 58, 90},   // and stands up
        {105, 30, 22},  // the dog sits
        {94, 22, 30},   // stands from sitting
        {116, 30, 14},  // lies down
        {95, 14, 30},   // stands from lying
        {106, 14, 22},  // sits up from lying
        {114, 22, 14},  // lies down from sitting
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Animation a =
            c.id < 67 ? modelwriter::SamplePersonAnimation(c.id) : modelwriter::SampleDogAnimation(c.id);
        EXPECT_FLOAT_EQ(a.frames.front().root[2], c.fromHeight);
        EXPECT_FLOAT_EQ(a.frames.back().root[2], c.toHeight);
    }
}

}  // namespace
