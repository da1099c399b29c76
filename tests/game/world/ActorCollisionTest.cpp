// Collision models: read from their resource with a grown radius, refused when missing, of another
// kind or cut short, moved with their actor, placed once for a static object, and freed with it.
#include <cmath>
#include <string>

#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/world/Actors.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/world/ActorFixture.h"

namespace {

using namespace actortest;

// One object actor without a collision model; each test attaches the model it needs, and the base
// fixture's resources supply both the good ones and the bad ones.
class ActorCollision : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        LoadResources();
        a = Add(1, kActorObject)[0];
    }
    actor* a = nullptr;
};

// Only its address matters: it fills the update slot so that the test can see whether placing the
// model clears the slot.
int Placed(actor*) {
    return 1;
}

void ExpectNear3(const float* got, const float (&want)[3], const char* what) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], want[k], 1e-4) << what << " " << k;
    }
}

// The square's corners lie sqrt(0.5), about 0.707, from its centre, and the 3 passed in is added
// to that, giving about 3.707. The triangles keep the order and the corners they were written
// with.
TEST_F(ActorCollision, TheModelIsReadWithItsRadiusGrown) {
    ASSERT_EQ(AddActorCollisionModel(a, kSquareCollision, 3), 1);
    const CollisionModelInfo_tag* m = a->collision;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->triangleCount, 2);
    ExpectNear3(m->centre, {0.5f, 0.5f, 0.0f}, "centre");
    EXPECT_NEAR(m->radius, std::sqrt(0.5f) + 3.0f, 1e-5);
    ExpectNear3(m->triangles[0].model[1], {0, 1, 0}, "model corner");
    ExpectNear3(m->triangles[1].model[0], {1, 1, 0}, "model corner");
    ExpectNear3(m->triangles[0].normal, {0, 0, 1}, "normal");
}

// A refusal returns 0, is reported and leaves the actor without a model, so no half-read one can
// be moved or freed later.
TEST_F(ActorCollision, AMissingOrWrongModelIsRefused) {
    const struct {
        const char* what;
        int rsid;
    } cases[] = {
        {"missing", 999},
        {"an animation", kNotCollision},
        {"more triangles than it holds", kShortCollision},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::StartReportCapture();
        EXPECT_EQ(AddActorCollisionModel(a, c.rsid, 0), 0);
        EXPECT_NE(host::StopReportCapture(), "") << "the refusal is reported";
        EXPECT_EQ(a->collision, nullptr);
    }
}

TEST_F(ActorCollision, MovingTheModelPlacesEveryTriangle) {
    ASSERT_EQ(AddActorCollisionModel(a, kSquareCollision, 0), 1);
    // turned a quarter about z (x goes to y), then moved to (10, 20, 5)
    float m[4][4];
    setIdentityMatrix(m);
    // Row 0 is where x goes and row 1 where y goes. Corner 1, (0, 1, 0), turns to (-1, 0, 0) and
    // moves to (9, 20, 5); corner 2, (1, 0, 0), turns to (0, 1, 0) and moves to (10, 21, 5).
    m[0][0] = 0.0f;
    m[0][1] = 1.0f;
    m[1][0] = -1.0f;
    m[1][1] = 0.0f;
    addTranslationMatrix(m, 10.0f, 20.0f, 5.0f);
    ASSERT_EQ(MoveCollisionModel(a->collision, m), 1);
    const CollisionTriangle& t = a->collision->triangles[0];
    ExpectNear3(t.world[0], {10, 20, 5}, "corner 0");
    ExpectNear3(t.world[1], {9, 20, 5}, "corner 1");
    ExpectNear3(t.world[2], {10, 21, 5}, "corner 2");
    ExpectNear3(t.centre, {29.0f / 3.0f, 61.0f / 3.0f, 5}, "triangle centre");
    // The squared distance from the triangle's centre to its farthest corner: corner 1 is off by
    // (-2/3, -1/3), and 4/9 + 1/9 = 5/9.
    EXPECT_NEAR(t.radiusSquared, 5.0f / 9.0f, 1e-4);
    ExpectNear3(t.normal, {0, 0, 1}, "normal");
    // The distance is the negated dot product of the normal and a point on the plane, so a plane
    // at z = 5 facing up has -5.
    EXPECT_NEAR(t.planeDistance, -5.0f, 1e-4);
    ExpectNear3(a->collision->centre, {9.5f, 20.5f, 5}, "model centre");
    EXPECT_NEAR(a->collision->radius, std::sqrt(0.5f), 1e-5);

    // far from its first place, the radius grows to reach every corner from the new centre
    a->collision->radius = 0.1f;
    MoveCollisionModel(a->collision, m);
    EXPECT_NEAR(a->collision->radius, std::sqrt(0.5f), 1e-5);
}

// Unless the game is paused, the object is invisible or its matrix is not there yet, the model is
// moved. With keep at 0 the update callback is then removed, so a static object is placed once. A
// skipped call still returns 1 and keeps the callback, so it is tried again later.
TEST_F(ActorCollision, AStaticObjectIsPlacedOnceByItsWorldMatrix) {
    ASSERT_EQ(AddActorCollisionModel(a, kSquareCollision, 0), 1);
    const struct {
        const char* what;
        bool paused;
        bool visible;
        bool placed;  // a world matrix computed
        int keep;
        bool moved;
        bool updateKept;
    } cases[] = {
        {"not while paused", true, true, true, 0, false, true},
        {"not while invisible", false, false, true, 0, false, true},
        {"not before its matrix", false, true, false, 0, false, true},
        {"kept moving", false, true, true, 1, true, true},
        {"placed once", false, true, true, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setIdentityMatrix(a->worldXform);
        addTranslationMatrix(a->worldXform, 0, 0, 7.0f);
        // A zero in this element marks a world matrix that has not been computed; the identity set
        // above has 1 there.
        if (!c.placed) {
            a->worldXform[0][0] = 0.0f;
        }
        // A value that placing cannot give: corner 0 has z = 0 in the model, so the matrix takes
        // it to 7. It is set for each case because an earlier one may have left 7.
        a->collision->triangles[0].world[0][2] = -1.0f;
        a->update = Placed;
        a->visible = c.visible;
        gGamePaused = c.paused;
        EXPECT_EQ(MoveActorCollisionModel(a, c.keep), 1);
        gGamePaused = 0;
        EXPECT_FLOAT_EQ(a->collision->triangles[0].world[0][2], c.moved ? 7.0f : -1.0f);
        EXPECT_EQ(a->update != nullptr, c.updateKept);
    }
}

TEST_F(ActorCollision, TheModelGoesWithItsActor) {
    // Taken once the actor exists and before it has a model, so the two models are what the later
    // comparison covers.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(AddActorCollisionModel(a, kSquareCollision, 0), 1);
    ASSERT_EQ(AddActorCollisionModel(a, kSquareCollision, 1), 1) << "a second model replaces the first";
    // The radius grown by 1 shows that the second model is the one in place.
    EXPECT_NEAR(a->collision->radius, std::sqrt(0.5f) + 1.0f, 1e-5);
    ASSERT_EQ(DisposeActor(a), 1);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "both models went back to the heap";
}

}  // namespace
