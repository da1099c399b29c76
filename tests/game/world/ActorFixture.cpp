// tests/game/world/ActorFixture.cpp: the actor pool and the characters' resources for the actor tests.
#include "tests/game/world/ActorFixture.h"

#include <cstddef>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_collision.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/models/Camera.h"
#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/world/Actors.h"
#include "platform/gx/GXHost.h"
#include "tests/fixtures/Golden.h"
#include "tools/model/ModelWriter.h"
#include "tools/rez/ArchiveWriter.h"

using namespace actortest;

namespace {

// Only the frame count and the rate matter to the tests, so each frame holds the same root and
// keys without rotation. At 30 frames a second, an update with updateRatio 1 and speed 1 moves one
// frame.
std::vector<uint8_t> StepAnimation() {
    modelwriter::Animation a;
    a.frameRate = 30.0f;  // one frame per 1/30 s
    for (int f = 0; f < kStepFrames; ++f) {
        modelwriter::AnimationFrame frame;
        frame.root = {0, 0, 30};
        frame.keys.assign(7, modelwriter::AxisAngle({0, 0, 1}, 0.0f));
        a.frames.push_back(frame);
    }
    return modelwriter::WriteAnimation(a);
}

// A unit square in the plane z = 0, cut along the diagonal from (0, 1) to (1, 0). Its corners run
// clockwise seen from +z, and the collision tests expect the normals to point to +z.
std::vector<modelwriter::Triangle> Square() {
    return {{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, {{{1, 1, 0}, {1, 0, 0}, {0, 1, 0}}}};
}

}  // namespace

// The heaps come first because the pool needs them, and actors left by an earlier test are dropped
// before the new pool is made. An updateRatio of 1 is a step of 1/30 s.
void ActorTest::SetUp() {
    HeapTest::SetUp();
    ResetActors();
    ASSERT_EQ(InitializeActors(kPool), 1);
    updateRatio = 1.0f;
    gGamePaused = 0;
}

// Undoes the set-up from the top down: actors, then resources, then the disc they were read from,
// and the heaps last. updateRatio goes back to 0.6, one 20 ms field.
void ActorTest::TearDown() {
    ResetActors();
    ResetResources();
    disc.reset();
    updateRatio = 0.6f;
    gGamePaused = 0;
    HeapTest::TearDown();
}

// Writes an archive to a temporary disc and opens it through the game's own loader, so the tests
// use resources that were really read. Any failed step stops here, before a test can use a
// resource that is not there.
void ActorTest::LoadResources() {
    rez::ArchiveWriter writer(kStepAnimation);
    writer.Add(kStepAnimation, kResourceTypeSkeletalAnimation, StepAnimation());
    writer.Add(kSquareCollision, kResourceTypeCollision, modelwriter::WriteCollisionModel(Square()));
    writer.Add(kNotCollision, kResourceTypeSkeletalAnimation, StepAnimation());
    std::vector<uint8_t> shortModel = modelwriter::WriteCollisionModel(Square());
    // The count is a four-byte big-endian number, so the byte at offset 3 is its lowest. It
    // becomes 50 while the data still holds two triangles, which makes a model that is cut short.
    shortModel[offsetof(GC_collisionModel_tag, triangleCount) + 3] = 50;
    writer.Add(kShortCollision, kResourceTypeCollision, shortModel);
    actortest::AddSampleGroups(&writer, modelwriter::SampleCharacterGroups());
    disc = std::make_unique<fixtures::TestDisc>();
    disc->Write("ResrcPAL.rez", writer.Build());
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    // Loads by number from the first to the last, so the ids of the single resources must all lie
    // between these two.
    ASSERT_EQ(LoadResourceRange(kStepAnimation, kShortCollision), 1);
    ASSERT_EQ(LoadResourceGroup(modelwriter::kSampleDogAnimations), 1);
    ASSERT_EQ(LoadResourceGroup(modelwriter::kSampleHumanAnimations), 1);
    updateRatio = 1.0f;  // the reads waited out fields of the fixed step
}

// Needs the archive that LoadResources opened. It is separate because only the drawing tests use
// the bodies.
void ActorTest::LoadBodies() {
    ASSERT_EQ(LoadResourceGroup(modelwriter::kSampleHumanBody), 1);
    ASSERT_EQ(LoadResourceGroup(modelwriter::kSampleDogBody), 1);
    updateRatio = 1.0f;
}

// Places the actors 10 apart along x with y = 0. The checks are EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::vector<actor*> ActorTest::Add(int count, int type) {
    std::vector<actor*> out;
    for (int i = 0; i < count; ++i) {
        actor* a = nullptr;
        EXPECT_EQ(AddActor(10.0f * float(i), 0.0f, 0.0f, type, &a), 1);
        out.push_back(a);
    }
    return out;
}

void actortest::AddSampleGroups(rez::ArchiveWriter* writer,
                                const std::vector<modelwriter::SampleGroup>& groups) {
    for (const modelwriter::SampleGroup& g : groups) {
        std::vector<rez::ResourceData> members;
        for (const modelwriter::SampleMember& m : g.members) {
            // The last field says whether the member has bytes of its own; one without any is
            // still added, so the others keep their places in the group.
            members.push_back({m.type, m.bytes, !m.bytes.empty()});
        }
        writer->AddGroup(g.id, std::move(members));
    }
}

// Returns 0 early if the frame cannot be started or the camera set, leaving the picture as it was.
// Once drawing has begun the frame is always ended, even when an actor failed, and the result of
// the draw is returned afterwards. Statistics are cleared first, so they cover this frame alone.
int actortest::DrawGameFrame(std::vector<uint32_t>* picture) {
    UpdateActors();
    renderStats = {};
    if (!RenderStartFrame() || !SetCameraParameters(1.0f, 1.0f, kCameraNear, kCameraFar)) {
        return 0;
    }
    ChangeLightSet(1);
    const int ok = DrawGameViewport();
    *picture = fixtures::FrameRegion(host::DrawnFrame(), host::kFrameWidth, 0, 0, host::kFrameWidth,
                                     host::kFrameHeight);
    EXPECT_EQ(RenderEndFrame(), 1);
    // Fixes the next update at 1/30 s whatever the end of the frame left here, so the animation
    // does not depend on how long the test takes.
    updateRatio = 1.0f;
    return ok;
}
