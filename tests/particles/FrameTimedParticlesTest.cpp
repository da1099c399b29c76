// Frame-timed effects: particles emitted only in their windows of the gadget's animation frames, at
// fractional rates, ended by the animation starting over or by their end frame, a failed creation
// leaving nothing, and the effects of an actor removed with it.
#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_objectAnimation.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "particles/FrameTimedParticles.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/particles/ParticleFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Frame-timed particle effects are run against an animation frame that the tests set by hand.
// Define fills a row of the effect table, Start creates the effect on an actor, and Frame sets the
// animation frame, updates the manager once and counts births by the drop in unbornCount. Emission
// depends on the frame advancing between updates, so tests pass frame 0 first and count from frame
// 1. The table and the manager are global: SetUp clears the one and creates the other, and loops
// over cases empty the manager between rows.
constexpr int kPuff = 2308;
// Frames count from 0, so the last one is 99, the cap that the end frame tests expect.
constexpr int kAnimationFrames = 100;

class FrameTimedParticles : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        OpenArchive(
            rez::ArchiveWriter(2300).Add(kPuff, 0x26, particletest::BitmapBytes(0xFFFFFFFFu)).Build());
        ASSERT_NE(ReadResource(kPuff), nullptr);
        updateRatio = 1.0f;
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        // Clearing the table leaves every row without particles until Define fills it; the empty
        // definition case depends on that.
        std::memset(static_cast<void*>(particleFX2SystemInfo), 0, sizeof particleFX2SystemInfo);
        animation.keyCount = kAnimationFrames;
        // Both actors share one animation but keep their own current frame, and only the gadget's
        // is moved by Frame.
        gadget.objectAnimation = &animation;
        other.objectAnimation = &animation;
    }
    void TearDown() override {
        ParticleSystemManagerDestroy();
        ParticleTest::TearDown();
    }
    // definition n: count particles at the rate, emitted in frames 0 to 1000, living 50 frames
    ParticleFX2Definition& Define(int n, int count, float rate) {
        ParticleFX2Definition& d = particleFX2SystemInfo[n];
        // The whole row is reset first, so fields a test does not set, such as lifeSpread, are
        // zero even when the row is used again.
        d = ParticleFX2Definition{};
        d.particles = count;
        d.emissionRate = rate;
        d.windowStart[0] = 0;
        d.windowEnd[0] = 1000;
        // A start and end of -1 mark the second and third windows as unused.
        d.windowStart[1] = d.windowStart[2] = -1;
        d.windowEnd[1] = d.windowEnd[2] = -1;
        d.life = 50;
        d.size = 2.0f;
        d.generatorType = kParticleDomainSphere;
        return d;
    }
    PARTICLEFX2SYSTEMTAG* Start(int n, actor* a) {
        EXPECT_EQ(ParticleFX2SystemCreate(n, nullptr, a, offset, kPuff), 1);
        // The effect is taken from slot 0, so Start needs an empty manager. The cast relies on the
        // general system being the first member, head, of the frame-timed one.
        return reinterpret_cast<PARTICLEFX2SYSTEMTAG*>(GetParticleSystemManager()->systems[0]);
    }
    // the gadget's animation on frame f, then one frame of the manager; the particles born in it
    int Frame(PARTICLEFX2SYSTEMTAG* s, float f) {
        // Births are counted from the unborn side because liveCount also falls when particles die.
        const int before = s->unbornCount;
        gadget.objectAnimationFrame = f;
        EXPECT_EQ(ParticleSystemManagerUpdate(), 1);
        return before - s->unbornCount;
    }

    DI_objectAnimation_tag animation{};
    actor gadget{}, other{};
    float offset[3] = {0, 0, 0};
};

TEST_F(FrameTimedParticles, FractionalRatesEmitWhenTheCountPassesOne) {
    const struct {
        // Each advancing frame adds the rate to a running count, and a particle is born for each
        // whole one while the count is above 1, not equal to it. At 0.5 the count goes 0.5, 1.0,
        // 1.5, so the first birth is on the third frame and 0.5 is left. At 2.5 it goes 2.5 (two
        // born, 0.5 left), 3.0 (two born, 1.0 left), 3.5 (three born).
        float rate;
        std::vector<int> born;  // in each advancing frame
    } cases[] = {
        {0.5f, {0, 0, 1, 0, 1, 0, 1}},
        {2.5f, {2, 2, 3, 2, 3, 2, 3}},
        {1.0f, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Define(0, 200, c.rate);
        PARTICLEFX2SYSTEMTAG* s = Start(0, &gadget);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->unbornCount, 200);
        EXPECT_EQ(s->head.liveCount, 0);
        // The first update only gives the effect a frame to measure later ones from.
        EXPECT_EQ(Frame(s, 0), 0) << "a frame that does not advance emits nothing";
        for (size_t i = 0; i < c.born.size(); ++i) {
            EXPECT_EQ(Frame(s, float(i + 1)), c.born[i]) << "advancing frame " << i + 1;
        }
        ParticleSystemManagerRemoveAll();
    }
}

TEST_F(FrameTimedParticles, ParticlesAreBornOnlyInTheirWindows) {
    // The rate of 1.5 gives at least one birth in each frame of a running window, so a silent
    // frame inside one would be noticed.
    ParticleFX2Definition& d = Define(1, 200, 1.5f);
    d.windowEnd[0] = 10;
    d.windowStart[1] = 20;
    d.windowEnd[1] = 30;
    PARTICLEFX2SYSTEMTAG* s = Start(1, &gadget);
    ASSERT_NE(s, nullptr);
    for (int f = 0; f <= 45; ++f) {
        const int born = Frame(s, float(f));
        // Frame 0 lies in the first window but does not advance, so it counts as closed.
        const bool open = (f >= 1 && f <= 10) || (f >= 20 && f <= 30);
        if (!open) {
            // The first frame of each window, 1 and 20, may or may not give birth; only the upper
            // limit is checked there.
            EXPECT_EQ(born, 0) << "frame " << f;
        } else if (f > 1 && f != 20) {
            EXPECT_GT(born, 0) << "frame " << f;
        }
        // At most 1 is carried over, and 1 + 1.5 = 2.5 gives two births, so three would mean the
        // count had grown while the window was closed.
        EXPECT_LE(born, 2) << "frame " << f << ": no burst after a closed stretch";
    }
}

TEST_F(FrameTimedParticles, TheCountStartsAgainAfterAClosedStretch) {
    ParticleFX2Definition& d = Define(2, 200, 0.5f);
    d.windowEnd[0] = 5;
    d.windowStart[1] = 40;
    d.windowEnd[1] = 60;
    PARTICLEFX2SYSTEMTAG* s = Start(2, &gadget);
    ASSERT_NE(s, nullptr);
    for (int f = 0; f < 40; ++f) {
        Frame(s, float(f));
    }
    // Frames 6 to 39 are closed; were their 34 additions of 0.5 kept, 17 places would be waiting
    // when the window opens at 40.
    EXPECT_LE(s->emissionAccumulator, 1.0f) << "refused places do not pile up";
    std::vector<int> born;
    for (int f = 40; f < 46; ++f) {
        born.push_back(Frame(s, float(f)));
    }
    int total = 0;
    for (int b : born) {
        EXPECT_LE(b, 1);
        total += b;
    }
    // Six advancing frames at 0.5 are worth 3 particles, wherever in the two-frame rhythm the
    // window happens to open.
    EXPECT_EQ(total, 3) << "one every second advancing frame from the window's start";
}

TEST_F(FrameTimedParticles, TheEffectEndsWhenTheAnimationStartsOver) {
    Define(3, 50, 1.5f);
    PARTICLEFX2SYSTEMTAG* s = Start(3, &gadget);
    ASSERT_NE(s, nullptr);
    for (int f = 0; f < 8; ++f) {
        Frame(s, float(f));
    }
    // Live particles at this point show that the effect is ended by the restart and not for being
    // empty.
    ASSERT_GT(s->head.liveCount, 0);
    // The frame falls from 7 to 0, and a frame lower than the last one seen is the sign of a new
    // run.
    gadget.objectAnimationFrame = 0.0f;
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 0) << "the run of the effect is over";
}

TEST_F(FrameTimedParticles, AnEffectEndsByTheAnimationsLastFrameAtTheLatest) {
    const struct {
        const char* what;
        int lastEnd;
        int life, spread;
        int window;  // the last window defined
        int endFrame;
    } cases[] = {
        {"its last particle's life after the window", 40, 20, 5, 0, 65},
        {"capped at the animation's last frame", 90, 20, 5, 0, 99},
        {"a last window that never closes lasts the animation", -1, 20, 5, 2, 99},
        {"the third window's end counts", 70, 10, 0, 2, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleFX2Definition& d = Define(4, 10, 1.0f);
        d.life = c.life;
        d.lifeSpread = c.spread;
        d.windowStart[c.window] = 0;
        d.windowEnd[c.window] = c.lastEnd;
        PARTICLEFX2SYSTEMTAG* s = Start(4, &gadget);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->endFrame, c.endFrame);
        ParticleSystemManagerRemoveAll();
    }
    // Here the end is 3 + 50 + 0 = 53, from Define's life of 50 and no spread, well short of the
    // animation's own end.
    Define(4, 10, 1.0f).windowEnd[0] = 3;
    PARTICLEFX2SYSTEMTAG* s = Start(4, &gadget);
    ASSERT_NE(s, nullptr);
    // The end frame itself still belongs to the effect: it must be there at 53 and gone at 54.
    for (int f = 0; f <= s->endFrame; ++f) {
        Frame(s, float(f));
        ASSERT_EQ(GetParticleSystemManager()->count, 1) << "frame " << f;
    }
    Frame(s, float(s->endFrame + 1));
    EXPECT_EQ(GetParticleSystemManager()->count, 0) << "past the end frame";
}

TEST_F(FrameTimedParticles, EveryLifeDrawnIsMortalAndWithinItsSpread) {
    const struct {
        const char* what;
        int life, spread;
        uint32_t least, most;
    } cases[] = {
        {"a draw of 0 or below is not immortal", 1, 4, 1, 5},
        {"a spread past an int's range stops at its end", INT_MAX - 1, 10, uint32_t(INT_MAX - 11),
         uint32_t(INT_MAX)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleFX2Definition& d = Define(5, 200, 5.0f);
        d.life = c.life;
        d.lifeSpread = c.spread;
        PARTICLEFX2SYSTEMTAG* s = Start(5, &gadget);
        ASSERT_NE(s, nullptr);
        // Two frames are needed for any births, as the first does not advance.
        Frame(s, 0);
        Frame(s, 1);
        // Without this check an empty live list would pass the loop below without testing a single
        // life.
        ASSERT_GT(s->head.liveCount, 0) << "the effect lasts as long as its particles' lives";
        for (PARTICLETAG* p = s->head.live; p; p = p->next) {
            EXPECT_GE(p->life, c.least);
            EXPECT_LE(p->life, c.most);
        }
        ParticleSystemManagerRemoveAll();
    }
}

TEST_F(FrameTimedParticles, AFailedCreationKeepsNothing) {
    Define(6, 20, 1.0f);
    actor still{};  // a gadget without an object animation
    // One snapshot serves all the rows, since each refused creation must bring the heap back to
    // exactly this state.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    const float at[3] = {0, 0, 0};
    const struct {
        const char* what;
        int n;
        const float* position;
        actor* a;
        const float* offset;
        int bitmap;
        int type;
    } cases[] = {
        {"no position and no actor", 6, nullptr, nullptr, nullptr, kPuff, kParticleDomainSphere},
        {"an actor without an offset", 6, nullptr, &gadget, nullptr, kPuff, kParticleDomainSphere},
        {"an actor without an object animation", 6, nullptr, &still, at, kPuff, kParticleDomainSphere},
        {"no bitmap", 6, nullptr, &gadget, at, 0, kParticleDomainSphere},
        {"a bitmap that is not there", 6, nullptr, &gadget, at, 2309, kParticleDomainSphere},
        {"a rectangle", 6, nullptr, &gadget, at, kPuff, kParticleDomainRectangle},
        {"an empty definition", 7, nullptr, &gadget, at, kPuff, kParticleDomainSphere},
        {"a definition past the table", 10, nullptr, &gadget, at, kPuff, kParticleDomainSphere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The type is written for each row, so the rectangle of one case does not spoil the cases
        // after it.
        particleFX2SystemInfo[6].generatorType = c.type;
        EXPECT_EQ(ParticleFX2SystemCreate(c.n, c.position, c.a, c.offset, c.bitmap), 0);
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "memory given back";
    }
    // From here on row 6 must be valid but for the one thing under test, so the type and later the
    // particle count are put back.
    particleFX2SystemInfo[6].generatorType = kParticleDomainSphere;
    particleFX2SystemInfo[6].particles = particletest::kParticlesPastAnInt;
    EXPECT_EQ(ParticleFX2SystemCreate(6, nullptr, &gadget, at, kPuff), 0)
        << "more particles than an int counts the bytes of";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "memory given back";
    particleFX2SystemInfo[6].particles = 20;
    // Filling by the manager's own count also proves that the definition works, so the refusal
    // that follows can only be for lack of room.
    while (GetParticleSystemManager()->count < kMaxParticleSystems) {
        ASSERT_EQ(ParticleFX2SystemCreate(6, nullptr, &gadget, at, kPuff), 1);
    }
    // The accepted systems hold memory of their own, so the earlier snapshot no longer fits and a
    // new one is taken.
    const fixtures::HeapState full = fixtures::SnapshotHeap(mem1Heap);
    EXPECT_EQ(ParticleFX2SystemCreate(6, nullptr, &gadget, at, kPuff), 0) << "the manager is full";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), full) << "the refused system is not kept";
}

TEST_F(FrameTimedParticles, ParticlesAreBornAtTheActorLessTheOffset) {
    ParticleFX2Definition& d = Define(7, 20, 1.5f);
    // With no radius there is no random spread, which lets the birth place be compared exactly.
    d.generatorCoords[3] = 0.0f;  // a sphere of radius 0 at the origin
    gadget.position[0] = 100.0f;
    gadget.position[1] = 50.0f;
    gadget.position[2] = 10.0f;
    offset[0] = 5.0f;
    offset[1] = 6.0f;
    offset[2] = 7.0f;
    PARTICLEFX2SYSTEMTAG* s = Start(7, &gadget);
    ASSERT_NE(s, nullptr);
    Frame(s, 0);
    Frame(s, 1);
    ASSERT_GT(s->head.liveCount, 0);
    // The offset is subtracted across and added in height: 100 - 5 = 95, 50 - 6 = 44, 10 + 7 = 17.
    EXPECT_FLOAT_EQ(s->head.live->previous[0], 95.0f);
    EXPECT_FLOAT_EQ(s->head.live->previous[1], 44.0f);
    EXPECT_FLOAT_EQ(s->head.live->previous[2], 17.0f) << "the height offset is added";
}

TEST_F(FrameTimedParticles, WithoutAnActorTheEffectEndsWhenItsFirstWindowOpens) {
    // The window opens at frame 3, so the first update finds no particle alive.
    Define(8, 20, 1.5f).windowStart[0] = 3;
    const float at[3] = {10, 0, 0};
    ASSERT_EQ(ParticleFX2SystemCreate(8, at, nullptr, nullptr, kPuff), 1);
    PARTICLESYSTEMTAG* s = GetParticleSystemManager()->systems[0];
    EXPECT_EQ(s->removeWhenEmpty, 1) << "no respawn and no word to keep it";
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 0) << "empty before its window: gone at once";
}

TEST_F(FrameTimedParticles, AnActorsEndTakesItsFrameTimedEffectsOnly) {
    Define(9, 20, 1.0f);
    // SetUp clears only the frame-timed table, so this row of the predefined one is reset here
    // before use.
    gameParticleSystemInfo[13] = ParticleSystemDefinition{};
    gameParticleSystemInfo[13].particles = 3;
    gameParticleSystemInfo[13].generatorType = kParticleDomainSphere;
    gameParticleSystemInfo[13].containerType = kParticleDomainSphere;
    ASSERT_EQ(ParticleFX2SystemCreate(9, nullptr, &gadget, offset, kPuff), 1);
    ASSERT_EQ(ParticleFX2SystemCreate(9, nullptr, &other, offset, kPuff), 1);
    // A predefined system is returned to the caller and must be handed to the manager, whereas
    // ParticleFX2SystemCreate registers its own and returns only success. The three end up in
    // slots 0, 1 and 2.
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(
                  PredefinedParticleSystemCreate(13, Vector(0, 0, 0), &gadget, kPuff)),
              1);
    ASSERT_EQ(ParticleFX2SystemManagerRemoveAllActor(&gadget), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 2);
    // Removal empties the slot without moving the others up, which is why the predefined system is
    // still found in slot 2.
    EXPECT_EQ(GetParticleSystemManager()->systems[0], nullptr);
    EXPECT_EQ(GetParticleSystem(kParticlePredefined), GetParticleSystemManager()->systems[2])
        << "a predefined effect on the same actor stays";
    ASSERT_EQ(ParticleFX2SystemManagerRemoveAllActor(&gadget), 1) << "an actor without any is unaffected";
    EXPECT_EQ(GetParticleSystemManager()->count, 2);
    // This wider call also takes the predefined effect; the one left belongs to the other actor.
    ASSERT_EQ(ParticleSystemManagerRemoveActorSystems(&gadget), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 1) << "the actor's end takes every effect on it";
    // The manager is destroyed early to reach the answer 0, which differs from the 1 given when
    // there is simply nothing to remove.
    ParticleSystemManagerDestroy();
    EXPECT_EQ(ParticleFX2SystemManagerRemoveAllActor(&gadget), 0) << "no manager";
}

}  // namespace
