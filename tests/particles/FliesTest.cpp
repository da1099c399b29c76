// Fly swarms: ten flies at first, seven more and a taller cylinder every 5,000 updates up to a height
// of 100, flies turned back at the cylinder's walls, and a refused swarm left nowhere.
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "particles/Flies.h"
#include "particles/ParticleManager.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/particles/ParticleFixture.h"

namespace {

using particletest::CountLists;

// Fly swarms are created through FliesSystemCreate, which also registers them with the particle
// manager, so a manager must exist for the whole of each test. Growth is tested by calling the
// swarm's own update directly, and turning back by calling its container's Within and OnExit on a
// particle made by hand. The generator, where flies are born, and the container, where they are
// kept, are separate domains, and only the container grows.
class Flies : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    }
    void TearDown() override {
        ParticleSystemManagerDestroy();
        ParticleTest::TearDown();
    }
};

TEST_F(Flies, ANewSwarmBuzzesWithTenFliesInsideItsCylinder) {
    PARTICLESYSTEMTAG* s = FliesSystemCreate(Vector(100, 20, 150));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetParticleSystem(kParticleFlies), s) << "the swarm hands itself to the manager";
    EXPECT_EQ(s->liveCount, 10);
    // Ten live and 240 free make up the fixed pool of 250 that later growth draws from.
    EXPECT_EQ(s->freeCount, 240);
    const auto lists = CountLists(s);
    EXPECT_TRUE(lists.linked);
    EXPECT_EQ(lists.live, 10);
    EXPECT_EQ(lists.free, 240);
    EXPECT_EQ(s->transform[3][0], 100.0f);
    EXPECT_EQ(s->transform[3][2], 150.0f) << "the swarm's position is its translation";
    // The birth place is checked against the generator, not the container, since the two are only
    // alike at first.
    for (PARTICLETAG* p = s->live; p; p = p->next) {
        EXPECT_EQ(s->generator.Within(&s->generator, p), 1) << "born in the swarm's own space";
        EXPECT_EQ(p->life, 0u) << "flies are immortal";
        EXPECT_EQ(p->quad.halfWidth, 2.0f);
        for (float v : p->velocity) {
            EXPECT_GE(v, -1.5f);
            EXPECT_LE(v, 1.5f);
        }
    }
}

TEST_F(Flies, EveryFiveThousandUpdatesTheSwarmGrowsUntilItIsAHundredTall) {
    PARTICLESYSTEMTAG* s = FliesSystemCreate(Vector(0, 0, 0));
    ASSERT_NE(s, nullptr);
    const struct {
        int updates;
        int flies;
        float height, base;
    } steps[] = {
        {4999, 10, 30, 10},      {5000, 17, 55, 12.5f},   {10000, 24, 80, 15},
        {15000, 31, 105, 17.5f}, {20000, 38, 105, 17.5f},
    };
    // The count of updates carries over from step to step, so every row is a total since creation:
    // the second step runs just one update more.
    int done = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.updates);
        for (; done < step.updates; ++done) {
            ASSERT_EQ(FliesSystemOnUpdate(s), 1);
        }
        EXPECT_EQ(s->liveCount, step.flies) << "no fly is lost at the walls";
        EXPECT_EQ(s->liveCount + s->freeCount, 250);
        EXPECT_FLOAT_EQ(s->container.coords[3], step.height);
        EXPECT_FLOAT_EQ(s->container.coords[2], step.base);
    }
    EXPECT_FLOAT_EQ(s->generator.coords[3], 30.0f) << "new flies are still born in the first cylinder";
    int inside = 0;
    for (PARTICLETAG* p = s->live; p; p = p->next) {
        // Within answers 1 or 0, so the sum is the number of flies inside.
        inside += s->container.Within(&s->container, p);
    }
    // A fly may be briefly outside before it is turned back, so a majority is asked for rather
    // than all of them.
    EXPECT_GT(inside, s->liveCount / 2) << "the flies stay around the cylinder";
}

TEST_F(Flies, AFlyThatLeavesIsTurnedBackTowardsTheCylinder) {
    PARTICLESYSTEMTAG* s = FliesSystemCreate(Vector(0, 0, 0));
    ASSERT_NE(s, nullptr);
    PARTICLEDOMAINTAG* c = &s->container;
    const struct {
        const char* what;
        float x, y, z;
        // Equal bounds, such as 0.7 to 0.7, demand that the component is left exactly as it was.
        float vx[2], vy[2], vz[2];  // the ranges the velocity must lie in afterwards
    } cases[] = {
        {"out on the +x side: back in x, y drawn again, vertical kept",
         40,
         0,
         25,
         {-1.5f, 0.1f},
         {-1.5f, 0.1f},
         {0.7f, 0.7f}},
        {"out on the -x, -y side", -30, -30, 25, {0.1f, 1.5f}, {0.1f, 1.5f}, {0.7f, 0.7f}},
        {"below the base: up again, across kept", 0, 0, 5, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.1f, 1.5f}},
        {"above the top: down again", 0, 0, 45, {1.0f, 1.0f}, {0.5f, 0.5f}, {-1.5f, 0.1f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PARTICLETAG p{};
        p.quad.x = k.x;
        p.quad.y = k.y;
        p.quad.z = k.z;
        p.velocity[0] = 1.0f;
        p.velocity[1] = 0.5f;
        p.velocity[2] = 0.7f;
        // The particle must really be outside first, or the exit response would be tested on a fly
        // that never left.
        ASSERT_EQ(c->Within(c, &p), 0);
        ASSERT_EQ(c->OnExit(c, &p), 1);
        EXPECT_GE(p.velocity[0], k.vx[0]);
        EXPECT_LE(p.velocity[0], k.vx[1]);
        EXPECT_GE(p.velocity[1], k.vy[0]);
        EXPECT_LE(p.velocity[1], k.vy[1]);
        EXPECT_GE(p.velocity[2], k.vz[0]);
        EXPECT_LE(p.velocity[2], k.vz[1]);
    }
}

TEST_F(Flies, ASwarmTheManagerRefusesIsNotKept) {
    for (int i = 0; i < kMaxParticleSystems; ++i) {
        ASSERT_NE(FliesSystemCreate(Vector(float(i), 0, 0)), nullptr);
    }
    // Taken after the manager is filled, so that any difference comes from the refused swarm
    // alone.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    EXPECT_EQ(FliesSystemCreate(Vector(0, 0, 0)), nullptr);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "the refused swarm's memory is given back";
}

}  // namespace
