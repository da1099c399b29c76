// tests/game/world/ActorFixture.h: a small actor pool on fresh heaps, and the sample disc's character
// groups (with a few test resources of exact frame rates) on a disc of their own.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"
#include "tools/model/SampleModels.h"

struct actor;
namespace rez {
class ArchiveWriter;
}

namespace actortest {

constexpr int kPool = 6;
// the sample disc's animations, as the game names them
constexpr int kDogWalk = int(modelwriter::kSampleDogAnimations << 16 | 0);
constexpr int kDogIdle = int(modelwriter::kSampleDogAnimations << 16 | 1);
constexpr int kHumanIdle = int(modelwriter::kSampleHumanAnimations << 16 | 0);
constexpr int kHumanWalk = int(modelwriter::kSampleHumanAnimations << 16 | 13);
// a dog animation of kStepFrames frames that moves one frame per update at updateRatio 1
constexpr int kStepAnimation = 100;
constexpr int kStepFrames = 4;
// a collision model of two triangles: the unit square in the plane z = 0, facing up
constexpr int kSquareCollision = 101;
constexpr int kNotCollision = 102;    // an animation where a collision model is asked for
constexpr int kShortCollision = 103;  // a header claiming 50 triangles over the square's two

// The sample groups into the archive being written, each member packed when it has bytes.
void AddSampleGroups(rez::ArchiveWriter* writer, const std::vector<modelwriter::SampleGroup>& groups);
// One whole frame as the game loop runs it: the actors' callbacks, the 3D pass, the frame's end,
// frames 1/30 s long. The picture is kept before the frame ends; the 3D pass's result.
int DrawGameFrame(std::vector<uint32_t>* picture);

}  // namespace actortest

class ActorTest : public HeapTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The archive of the character groups and the test resources, opened; the animation groups and
    // the test resources loaded; updateRatio 1 again.
    void LoadResources();
    // The bodies' groups loaded too.
    void LoadBodies();

    // count actors of the type at x = 0, 10, 20, ... (asserting each is added)
    std::vector<actor*> Add(int count, int type = 0);

    std::unique_ptr<fixtures::TestDisc> disc;
};
