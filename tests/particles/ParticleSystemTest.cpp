// The common particle system: its regions at their faces and rims, particles placed, aged, moved and
// killed, the two lists that hold the block between them, and the generic drawing.
#include <climits>

#include <gtest/gtest.h>

#include "engine/formats/DI_particleDefinition.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/models/Camera.h"
#include "game/base/Vector.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticlesLocal.h"
#include "platform/os/ConsoleLib.h"
#include "tests/particles/ParticleFixture.h"

namespace {

using particletest::CountLists;
using particletest::Region;

// Checks the particle regions and the generic system core against values worked out by hand.
// Region tests build a shape with Region and call its Within and Generate pointers directly.
// System tests get a small block from MakeSystem, set fields on particles reached through the live
// list, run ParticleSystemUpdate and read back positions, counts and list heads. The counters
// refusals and exits are shared with the callbacks that raise them, so a test zeroes them just
// before use. The drawing test needs its order kept: start the frame, set the matrices, render,
// then read pixels.
PARTICLETAG At(float x, float y, float z) {
    PARTICLETAG p{};
    p.quad.x = x;
    p.quad.y = y;
    p.quad.z = z;
    return p;
}

TEST(ParticleDomain, TellsInsideFromOutsideAtFacesAndRims) {
    // box x -2..4, y 1..3, z 0..5 (given as top 5, bottom 0)
    PARTICLEDOMAINTAG box = Region(kParticleDomainBox, {-2, 4, 1, 3, 5, 0});
    // Centre (1, 2, 3) and radius 4, so the surface lies at x = 5 and at z = -1. The point (4, 5,
    // 3) is off by 3 on two axes, less than the radius on each, but 9 + 9 = 18 is more than 4² =
    // 16.
    PARTICLEDOMAINTAG sphere = Region(kParticleDomainSphere, {1, 2, 3, 4});
    // The values are the x range, the y range and the height. Within looks at x and y alone, which
    // is why heights of 900 and -900 still count as inside.
    PARTICLEDOMAINTAG rect = Region(kParticleDomainRectangle, {0, 10, -5, 5, 7});
    // The values are the centre of the base, the height and the radius, so z runs from 10 to 10 +
    // 30 = 40. The point (3, 4) is exactly on the rim, since 9 + 16 = 25 = 5².
    PARTICLEDOMAINTAG cylinder = Region(kParticleDomainCylinder, {0, 0, 10, 30, 5});
    const struct {
        const char* what;
        PARTICLEDOMAINTAG* region;
        PARTICLETAG p;
        int inside;
    } cases[] = {
        {"box: left face", &box, At(-2, 2, 2), 1},
        {"box: right face", &box, At(4, 2, 2), 1},
        {"box: front face", &box, At(0, 1, 2), 1},
        {"box: back face", &box, At(0, 3, 2), 1},
        {"box: top face", &box, At(0, 2, 5), 1},
        {"box: bottom face", &box, At(0, 2, 0), 1},
        {"box: a corner", &box, At(4, 3, 0), 1},
        {"box: past the left face", &box, At(-2.01f, 2, 2), 0},
        {"box: past the back face", &box, At(0, 3.01f, 2), 0},
        {"box: above the top", &box, At(0, 2, 5.01f), 0},
        {"box: below the bottom", &box, At(0, 2, -0.01f), 0},
        {"sphere: the centre", &sphere, At(1, 2, 3), 1},
        {"sphere: on the surface along x", &sphere, At(5, 2, 3), 1},
        {"sphere: on the surface below", &sphere, At(1, 2, -1), 1},
        {"sphere: just past the surface", &sphere, At(5.01f, 2, 3), 0},
        {"sphere: inside its box, outside the ball", &sphere, At(4, 5, 3), 0},
        {"rectangle: on its left edge, far above", &rect, At(0, 0, 900), 1},
        {"rectangle: on its back edge, far below", &rect, At(5, 5, -900), 1},
        {"rectangle: past the right edge", &rect, At(10.01f, 0, 7), 0},
        {"rectangle: before the front edge", &rect, At(5, -5.01f, 7), 0},
        {"cylinder: on the base", &cylinder, At(0, 0, 10), 1},
        {"cylinder: on the top", &cylinder, At(0, 0, 40), 1},
        {"cylinder: on the rim of the base", &cylinder, At(3, 4, 10), 1},
        {"cylinder: on the side half way up", &cylinder, At(0, -5, 25), 1},
        {"cylinder: just below the base", &cylinder, At(0, 0, 9.99f), 0},
        {"cylinder: just above the top", &cylinder, At(0, 0, 40.01f), 0},
        {"cylinder: just outside the side", &cylinder, At(5.01f, 0, 25), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Within takes a pointer to a particle it could change, while the table is const, so each
        // case works on a copy.
        PARTICLETAG p = c.p;
        EXPECT_EQ(c.region->Within(c.region, &p), c.inside);
    }
}

TEST(ParticleDomain, RegionsWithoutAShapeAreRefused) {
    float coords[18] = {};
    PARTICLEDOMAINTAG d{};
    // These type numbers have no shape behind them. The initialiser has to answer 0, because a
    // caller that went on would use a region whose function pointers were not set for it.
    for (int type : {2, 3, 6, -1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ParticleDomainInit(&d, type, coords, nullptr, nullptr), 0);
    }
    // The initialisers of the single shapes also have to refuse a null region with 0 instead of
    // writing through it.
    EXPECT_EQ(BoxParticleDomainInit(nullptr, coords, nullptr, nullptr), 0);
    EXPECT_EQ(CylinderParticleDomainInit(nullptr, coords, nullptr, nullptr), 0);
}

TEST(ParticleRandom, DrawsWhatGetRandomFloatDraws) {
    const struct {
        float lo, hi;
    } ranges[] = {{-1.5f, 1.5f}, {0.0f, 0.0f}, {0.1f, 255.0f}, {-0.02f, 0.02f}, {3.0f, 1.0f}};
    // The ranges include an empty one, 0 to 0, and one with its bounds reversed, 3 to 1, so both
    // functions must agree there too.
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.lo);
        for (unsigned seed = 1; seed < 200; seed += 7) {
            // Seeding again with the same value before the second call starts both from the same
            // state. Without it the second call would use a later draw. The comparison is exact,
            // so the two must also round alike.
            ConsoleSrand(seed);
            const float expected = GetRandomFloat(r.lo, r.hi);
            ConsoleSrand(seed);
            EXPECT_EQ(ParticleRandom(r.lo, r.hi), expected) << "seed " << seed;
        }
    }
}

class ParticleDomainPlacing : public ParticleTest {};

TEST_F(ParticleDomainPlacing, EveryShapePlacesInsideItself) {
    const struct {
        const char* what;
        PARTICLEDOMAINTAG region;
    } cases[] = {
        {"box", Region(kParticleDomainBox, {-2, 4, 1, 3, 5, 0})},
        {"sphere", Region(kParticleDomainSphere, {1, 2, 3, 4})},
        {"rectangle", Region(kParticleDomainRectangle, {0, 10, -5, 5, 7})},
        {"cylinder", Region(kParticleDomainCylinder, {0, 0, 10, 30, 5})},
    };
    // Each case is taken by value because Generate and Within want a region they may write to.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 300; ++i) {
            PARTICLETAG p{};
            // Placement is random, so 300 tries are made for each shape. A refused placement stops
            // the test, as there would be no position to judge.
            ASSERT_EQ(c.region.Generate(&c.region, &p), 1);
            // rounding of sin and cos may put a particle a hair past a curved surface
            PARTICLETAG in = p;
            // Only x and y are pulled in, by a thousandth, so 5 becomes 4.995; z keeps its value.
            // A particle fails only if both the placed and the pulled-in position are outside.
            in.quad.x *= 0.999f;
            in.quad.y *= 0.999f;
            EXPECT_TRUE(c.region.Within(&c.region, &p) || c.region.Within(&c.region, &in))
                << p.quad.x << ", " << p.quad.y << ", " << p.quad.z;
        }
    }
    PARTICLEDOMAINTAG rect = Region(kParticleDomainRectangle, {0, 10, -5, 5, 7});
    PARTICLETAG p{};
    // Within ignores the height of a rectangle, so the loop above could not notice a wrong z; it
    // is checked here.
    rect.Generate(&rect, &p);
    EXPECT_EQ(p.quad.z, 7.0f) << "a rectangle places at its own height";
}

// Counts the calls of Refuse, so a refused placement can be told from a callback that never ran.
int refusals = 0;
int Refuse(PARTICLEDOMAINTAG*, PARTICLETAG*) {
    ++refusals;
    return 0;
}
// Leaves a mark in life that the test can find after Generate returns, which shows that the
// particle handed to the callback is the caller's own.
int Accept(PARTICLEDOMAINTAG*, PARTICLETAG* p) {
    p->life = 77;
    return 1;
}

TEST_F(ParticleDomainPlacing, PlacingPassesOnTheKindsAnswer) {
    // One set of values serves all four shapes: the sphere reads centre (0, 1, 0) and radius 1,
    // the cylinder the same centre with height 1 and radius 1, and the box and rectangle read
    // ranges of 0 to 1.
    float coords[18] = {0, 1, 0, 1, 1, 0};
    for (int type :
         {kParticleDomainBox, kParticleDomainSphere, kParticleDomainRectangle, kParticleDomainCylinder}) {
        SCOPED_TRACE(type);
        PARTICLEDOMAINTAG d{};
        ASSERT_EQ(ParticleDomainInit(&d, type, coords, Refuse, nullptr), 1);
        PARTICLETAG p{};
        // Zeroed for each shape, so that a count of 1 means one call for this one placement.
        refusals = 0;
        EXPECT_EQ(d.Generate(&d, &p), 0) << "the kind refused the place";
        EXPECT_EQ(refusals, 1);
        // The same region is initialised again, which must replace the callback: if Refuse stayed
        // in place, the next Generate would answer 0.
        ASSERT_EQ(ParticleDomainInit(&d, type, coords, Accept, nullptr), 1);
        EXPECT_EQ(d.Generate(&d, &p), 1);
        EXPECT_EQ(p.life, 77u) << "the kind's callback runs after the place";
    }
}

class ParticleSystemCore : public ParticleTest {};

TEST_F(ParticleSystemCore, ARecordIsAParticleAndInitGivesTheDocumentedHead) {
    PARTICLEDOMAINTAG g = Region(kParticleDomainBox, {0, 1, 0, 1, 1, 0});
    PARTICLEDOMAINTAG c = Region(kParticleDomainSphere, {0, 0, 0, 50});
    // The last argument picks the reset: 0 leaves the particles on the free list, while 1, used by
    // other tests, starts them live.
    PARTICLESYSTEMTAG* s = MakeSystem(12, &g, &c, 0);
    EXPECT_EQ(s->recordSize, int(sizeof(PARTICLETAG)));
    EXPECT_EQ(s->restartWhenEmpty, 1);
    EXPECT_EQ(s->removeWhenEmpty, 0);
    EXPECT_EQ(s->active, 1);
    EXPECT_EQ(s->update, nullptr);
    EXPECT_EQ(s->render, nullptr);
    EXPECT_EQ(s->destroy, ParticleSystemDestroy);
    // A callback gets only the region and the particle, so owner is its way back to the system. It
    // must point at this system, or a kill from a callback would work on the wrong lists.
    EXPECT_EQ(s->generator.owner, s) << "the system owns its copies of the regions";
    EXPECT_EQ(s->container.owner, s);
    EXPECT_EQ(s->transform[0][0], 1.0f);
    EXPECT_EQ(s->transform[3][2], 0.0f) << "the identity without a matrix";
    EXPECT_EQ(s->liveCount, 0) << "reset with 0 leaves no live particles";
    EXPECT_EQ(s->freeCount, 12);
    EXPECT_EQ(s->live, nullptr);
    EXPECT_EQ(s->free, ParticleRecord(s, 0)) << "linked in record order";
    EXPECT_EQ(s->free->next, ParticleRecord(s, 1));
    for (int i = 0; i < 12; ++i) {
        const PARTICLETAG* p = ParticleRecord(s, i);
        // The AND of the four channels is 255 only if each of them is 255, so one comparison
        // covers the whole colour.
        EXPECT_EQ(p->quad.color[0] & p->quad.color[1] & p->quad.color[2] & p->quad.color[3], 255)
            << "white and opaque";
        EXPECT_EQ(p->previous[2], p->quad.z) << "the previous position starts at the position";
    }
    ParticleSystemDestroy(s);
}

TEST_F(ParticleSystemCore, LiveAndFreeHoldTheWholeBlock) {
    PARTICLEDOMAINTAG g = Region(kParticleDomainSphere, {0, 0, 0, 5});
    PARTICLESYSTEMTAG* s = MakeSystem(20, &g, nullptr, 0);
    // CountLists walks the real links, and its result is held against the counters kept in the
    // system. A particle lost, or linked into both lists, shows up as a difference or as a sum
    // other than 20.
    auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto n = CountLists(s);
        EXPECT_TRUE(n.linked);
        EXPECT_EQ(n.live, s->liveCount);
        EXPECT_EQ(n.free, s->freeCount);
        EXPECT_EQ(s->liveCount + s->freeCount, 20);
    };
    ParticleSystemRespawnParticles(s, 7);
    expectWhole("seven respawned");
    EXPECT_EQ(s->liveCount, 7);
    // The third particle goes first and the head second, so unlinking is tried both in the middle
    // of the list and at its start. That leaves 7 - 2 = 5 live and 15 free.
    ParticleSystemKillParticle(s, s->live->next->next);
    ParticleSystemKillParticle(s, s->live);
    expectWhole("two killed, one at the head");
    // With 15 free, a request for 100 must take those 15 and stop when the free list runs out.
    ParticleSystemRespawnParticles(s, 100);
    expectWhole("more asked for than free");
    EXPECT_EQ(s->freeCount, 0);
    ParticleSystemReset(s, 0);
    expectWhole("reset to free");
    EXPECT_EQ(s->liveCount, 0);
    ParticleSystemReset(s, 1);
    expectWhole("reset to live");
    EXPECT_EQ(s->liveCount, 20);
    // a particle with a life of 1 dies in its second update, whichever list position it has
    int n = 0;
    for (PARTICLETAG* p = s->live; p; p = p->next) {
        // Positions 0, 3, 6 and so on to 18 get a life of 1, seven particles in all, and 20 - 7 =
        // 13 remain. The others have life 0, which means they do not age. Position 0 makes the
        // head of the list die during the walk.
        p->life = (n++ % 3 == 0) ? 1 : 0;
    }
    ParticleSystemUpdate(s);
    ParticleSystemUpdate(s);
    expectWhole("a third died");
    EXPECT_EQ(s->liveCount, 13);
    ParticleSystemDestroy(s);
}

TEST_F(ParticleSystemCore, AMortalParticleDiesInTheUpdateAfterItsLife) {
    PARTICLEDOMAINTAG g = Region(kParticleDomainBox, {0, 0, 0, 0, 0, 0});
    PARTICLESYSTEMTAG* s = MakeSystem(1, &g, nullptr, 1);
    // Age goes up by one in an update, and the particle dies once age is greater than life. After
    // the fifth update 5 is not greater than 5; the sixth makes it 6.
    s->live->life = 5;
    for (int update = 1; update <= 5; ++update) {
        ParticleSystemUpdate(s);
        EXPECT_EQ(s->liveCount, 1) << "alive after update " << update;
    }
    ParticleSystemUpdate(s);
    EXPECT_EQ(s->liveCount, 0) << "killed in the sixth update";
    // With a block of one, the killed particle is the head of the free list, and the kill leaves
    // its age readable.
    EXPECT_EQ(s->free->age, 6u);
    ParticleSystemDestroy(s);
}

// A definition with a huge negative size over one frame gives rates at the int limits.
TEST(ParticleGrowAndShrink, RatesAtTheIntLimitsKeepTheSizeBetweenZeroAndTheCap) {
    // INT_MIN has no positive counterpart in an int, so negating it to shrink would overflow. A
    // negative shrink rate has to act as growth and stop at the cap of 8.
    for (int rate : {INT_MIN, INT_MAX}) {
        PARTICLETAG p = {};
        p.quad.halfWidth = p.quad.halfHeight = 4.0f;
        // The particle is at age 0, so one grow frame is enough to put it in its growing phase.
        p.growFrames = 1;
        p.growRate = rate;
        ParticleGrowAndShrink(&p, 8.0f);
        EXPECT_EQ(p.quad.halfWidth, rate < 0 ? 0.0f : 8.0f) << "growing by " << rate;
        p.quad.halfWidth = 4.0f;
        // With no grow frames and a shrink start of 0, the same particle at age 0 is now in its
        // shrinking phase.
        p.growFrames = 0;
        p.shrinkStart = 0;
        p.shrinkRate = rate;
        ParticleGrowAndShrink(&p, 8.0f);
        EXPECT_EQ(p.quad.halfWidth, rate < 0 ? 8.0f : 0.0f) << "shrinking by " << rate;
    }
}

TEST_F(ParticleSystemCore, ParticlesMoveByTheFrameTimeAndSlowByFriction) {
    PARTICLEDOMAINTAG g = Region(kParticleDomainBox, {0, 0, 0, 0, 0, 0});
    PARTICLESYSTEMTAG* s = MakeSystem(1, &g, nullptr, 1);
    PARTICLETAG* p = s->live;
    p->quad.x = 1.0f;
    p->velocity[0] = 4.0f;
    p->velocity[2] = -2.0f;
    p->acceleration[1] = 0.5f;
    s->friction[0] = 0.25f;
    // Half a frame passes. The x velocity of 4 moves the particle by 2, from 1 to 3, and the z
    // velocity of -2 moves it by -1. Velocity changes after the move; the other order would give x
    // = 2.75.
    updateRatio = 0.5f;
    ParticleSystemUpdate(s);
    EXPECT_FLOAT_EQ(p->previous[0], 1.0f);
    EXPECT_FLOAT_EQ(p->quad.x, 3.0f) << "moved by the velocity before it changed";
    EXPECT_FLOAT_EQ(p->quad.z, -1.0f);
    EXPECT_FLOAT_EQ(p->velocity[0], 3.5f) << "4 less 4 x 0.25 x 0.5";
    EXPECT_FLOAT_EQ(p->velocity[1], 0.25f) << "the acceleration scaled by the frame time";
    EXPECT_EQ(p->age, 0u) << "an immortal particle does not age";
    ParticleSystemDestroy(s);
}

int exits = 0;
// Kills the particle from inside the container check, so the update must cope with a particle
// being unlinked while it walks the live list.
int CountExit(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    ++exits;
    return ParticleSystemKillParticle(d->owner, p);
}

TEST_F(ParticleSystemCore, OnlyImmortalParticlesAreHeldToTheContainer) {
    PARTICLEDOMAINTAG g = Region(kParticleDomainBox, {0, 0, 0, 0, 0, 0});
    PARTICLEDOMAINTAG c = Region(kParticleDomainSphere, {0, 0, 0, 10});
    // The callback is set before MakeSystem because the system keeps its own copy of the region; a
    // later change to this local would not reach it.
    c.OnExit = CountExit;
    PARTICLESYSTEMTAG* s = MakeSystem(3, &g, &c, 1);
    PARTICLETAG* mortal = s->live;
    PARTICLETAG* leaving = mortal->next;
    PARTICLETAG* staying = leaving->next;
    // A life other than 0 makes this particle mortal, so it may leave the radius of 10 without a
    // call. Of the two immortal ones, the velocity of 50 carries one out and the velocity of 9
    // keeps the other in.
    mortal->life = 100;
    mortal->velocity[0] = 50.0f;
    leaving->velocity[1] = 50.0f;
    staying->velocity[2] = 9.0f;
    exits = 0;
    ParticleSystemUpdate(s);
    EXPECT_EQ(exits, 1) << "only the immortal particle outside";
    EXPECT_EQ(s->liveCount, 2);
    EXPECT_EQ(s->free, leaving);
    ParticleSystemDestroy(s);
}

class ParticleSystemDrawing : public ParticleDrawTest {};

TEST_F(ParticleSystemDrawing, EachParticleDrawsWithItsOwnBitmapOrTheSystems) {
    GC_bitmap* red = LoadBitmap(0xFF0000FFu);
    GC_bitmap* green = LoadBitmap(0xFF00FF00u);
    PARTICLEDOMAINTAG g = Region(kParticleDomainBox, {0, 0, 0, 0, 0, 0});
    PARTICLESYSTEMTAG* s = MakeSystem(3, &g, nullptr, 1);
    s->bitmap = red;
    // the system sits 25 up; its particles are placed in its own space
    s->transform[3][2] = 25.0f;
    const float xs[3] = {-30.0f, 0.0f, 30.0f};
    int i = 0;
    for (PARTICLETAG* p = s->live; p; p = p->next, ++i) {
        p->quad.x = xs[i];
        // Quads reach 6 to each side and their centres are 30 apart, so they do not overlap and
        // each pixel read belongs to one particle.
        p->quad.halfWidth = p->quad.halfHeight = 6.0f;
    }
    // The middle particle gets its own bitmap so that the third one shows whether drawing goes
    // back to the system's bitmap.
    s->live->next->frameBitmap = green;
    StartFrame();
    SetParticleXforms(viewXform, billboardXform);
    ASSERT_EQ(ParticleSystemRender(s), 1);
    EXPECT_EQ(PixelAt(-30, 0, 25), 0x0000FFu) << "the system's bitmap";
    EXPECT_EQ(PixelAt(0, 0, 25), 0x00FF00u) << "its own frame bitmap";
    EXPECT_EQ(PixelAt(30, 0, 25), 0x0000FFu) << "the system's bitmap again after a frame bitmap";
    EXPECT_EQ(s->live->quad.z, 0.0f) << "the particle stays in the system's space";

    // without any bitmap a particle is left out, the others still draw
    s->bitmap = nullptr;
    // The first frame is closed before another starts, so that the later pixels come from the
    // second drawing alone.
    ASSERT_EQ(RenderEndFrame(), 1);
    StartFrame();
    SetParticleXforms(viewXform, billboardXform);
    ASSERT_EQ(ParticleSystemRender(s), 1);
    EXPECT_EQ(PixelAt(0, 0, 25), 0x00FF00u);
    EXPECT_NE(PixelAt(30, 0, 25), 0x0000FFu);
    ParticleSystemDestroy(s);
}

}  // namespace
