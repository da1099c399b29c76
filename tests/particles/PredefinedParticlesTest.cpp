// Predefined particle systems: built from their definition, respawning a tenth of their free
// particles, alpha, control points, growth and flip-books as the definition says, nothing left behind
// by a failed creation, and gadget sparks and actor-bound effects removed when asked.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "game/world/Actors.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/particles/ParticleFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using particletest::BitmapBytes;

// Builds predefined systems from definitions written into the global table and checks how they are
// born, change and go away. An archive made in memory supplies the bitmap and the flip-books;
// Define fills one slot of the table, and Create turns it into a system. A test then either drives
// the system directly with PredefinedParticleSystemOnUpdate and destroys it itself, or hands it to
// the manager and leaves its removal to that. Setup must open the archive and load the sparks
// bitmap before systems are created, because an update looks a bitmap up without loading it.
constexpr int kSparks = 2307;
constexpr int kBackAndForth = 2313;  // four frames played there and back
constexpr int kOver = 2314;          // four frames played over from the first
constexpr int kSingle = 2315;        // one frame, back and forth
constexpr int kMissing = 2316;       // no group here

rez::ResourceData Bitmap(uint32_t color, uint8_t mode = 0) {
    return {0x26, BitmapBytes(color, 8, 8, 0, mode), false};
}

std::vector<uint8_t> Archive() {
    auto frames = [](int n, uint8_t mode) {
        std::vector<rez::ResourceData> members;
        for (int i = 0; i < n; ++i) {
            // The low byte of the colour differs for each member, 0, 40, 80 and 120 for four
            // frames, so the pictures are not the same.
            members.push_back(Bitmap(0xFF000000u | uint32_t(40 * i), mode));
        }
        return members;
    };
    return rez::ArchiveWriter(2300)
        .Add(kSparks, Bitmap(0xFF40C0FFu))
        .AddGroup(kBackAndForth, frames(4, kBitmapAnimationBackAndForth))
        .AddGroup(kOver, frames(4, 0))
        .AddGroup(kSingle, frames(1, kBitmapAnimationBackAndForth))
        .Build();
}

void SetSphere(befloat* coords, float x, float y, float z, float r) {
    coords[0] = x;
    coords[1] = y;
    coords[2] = z;
    coords[3] = r;
}

class PredefinedParticles : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        OpenArchive(Archive());
        // the particle pictures are loaded with the fixed resources
        ASSERT_NE(ReadResource(kSparks), nullptr);
        // One whole frame for each update, which lets the tests expect plain numbers such as a
        // velocity change of 200 / 100 = 2.
        updateRatio = 1.0f;
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        // The table is global and outlives a test, so definitions from an earlier one would still
        // be there without this.
        std::memset(static_cast<void*>(gameParticleSystemInfo), 0, sizeof gameParticleSystemInfo);
    }
    void TearDown() override {
        // The manager goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        ParticleSystemManagerDestroy();
        ParticleTest::TearDown();
    }
    // definition n: count particles born at the origin, held in a sphere of 1000, alive 100 frames
    ParticleSystemDefinition& Define(int n, int count) {
        ParticleSystemDefinition& d = gameParticleSystemInfo[n];
        // The whole slot is reset first, so a loop that defines the same number again does not
        // inherit fields from the case before.
        d = ParticleSystemDefinition{};
        d.particles = count;
        d.generatorType = kParticleDomainSphere;
        // A radius of 0 makes every birth land on the origin, which takes chance out of the
        // positions.
        SetSphere(d.generatorCoords, 0, 0, 0, 0);
        d.containerType = kParticleDomainSphere;
        SetSphere(d.containerCoords, 0, 0, 0, 1000);
        d.bitmap = kSparks;
        d.alpha = 200.0f;
        d.size = 10.0f;
        // Equal bounds leave the random pick a single value. The tests use the same trick for
        // alpha rates, rotation and frame indices.
        d.life[0] = d.life[1] = 100;
        return d;
    }
    // Places the effect at the origin, bound to an actor if one is given. The result is null when
    // creation fails, so callers check it before use.
    PARTICLESYSTEMTAG* Create(int n, actor* a = nullptr) {
        return PredefinedParticleSystemCreate(n, Vector(0, 0, 0), a, kSparks);
    }
    PREDEFINEDPARTICLESYSTEMTAG* Kind(PARTICLESYSTEMTAG* s) {
        return reinterpret_cast<PREDEFINEDPARTICLESYSTEMTAG*>(s);
    }
};

TEST_F(PredefinedParticles, WithoutRespawnTheWholeEffectShowsAtOnceAndGoesWithItsLastParticle) {
    ParticleSystemDefinition& d = Define(6, 12);
    d.removeWhenEmpty = 1;
    // Lives are drawn from 2 to 3. A particle with a life of 3 has age 3 after the third update
    // and is still alive; the fourth takes it past its life, which empties the system.
    d.life[0] = 2;
    d.life[1] = 3;
    d.friction[1] = 0.5f;
    PARTICLESYSTEMTAG* s = Create(6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kParticlePredefined);
    EXPECT_EQ(s->liveCount, 12) << "every particle alive in the first frame";
    EXPECT_EQ(s->bitmap, ResourceHandle(kSparks));
    EXPECT_EQ(s->friction[1], 0.5f);
    EXPECT_EQ(s->removeWhenEmpty, 1);
    EXPECT_EQ(s->restartWhenEmpty, 0);
    // The manager keeps the address of this pointer and sets it to null when it removes the
    // system. After that s must not be used, so the last check reads holder instead.
    PARTICLESYSTEMTAG* holder = nullptr;
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(s, &holder), 1);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
        ASSERT_EQ(holder, s) << "still running in frame " << frame;
    }
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    EXPECT_EQ(holder, nullptr) << "removed with its last particle";
    EXPECT_EQ(GetParticleSystemManager()->count, 0);
}

TEST_F(PredefinedParticles, RespawnBringsInATenthOfTheFreeParticles) {
    const struct {
        int particles;
        // The system starts empty, so all its particles are free and the tenth is a whole-number
        // division: 25 / 10 = 2 and 10 / 10 = 1. With 9 free the result is 0 and nothing is born.
        int afterOneUpdate;
    } cases[] = {{25, 2}, {9, 0}, {10, 1}, {100, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particles);
        Define(7, c.particles).respawn = 1;
        PARTICLESYSTEMTAG* s = Create(7);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->liveCount, 0) << "an effect with respawn starts empty";
        // The update is called directly, without the manager, so exactly one round of respawning
        // is seen.
        ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
        EXPECT_EQ(s->liveCount, c.afterOneUpdate);
        EXPECT_EQ(s->liveCount + s->freeCount, c.particles);
        s->destroy(s);
    }
}

TEST_F(PredefinedParticles, AlphaStaysWithinAByteAndAlphaDeathKillsAtZero) {
    const struct {
        const char* what;
        // Alpha is changed as a float and clamped before it becomes a byte: 10 - 20 = -10 ends at
        // 0, and 250 + 20 = 270 at 255. Converting a NaN or a float outside the range of an int is
        // undefined in C++, so both must be caught before any conversion.
        float alpha, rate;
        int death;
        // The -1 in the alpha death case is never compared, because no particle is left to read it
        // from.
        int alphaAfter, live;
    } cases[] = {
        {"falling below 0 stops at 0", 10, -20, 0, 0, 1},
        {"and dies there with alpha death", 10, -20, 1, -1, 0},
        {"rising past 255 stops at 255", 250, 20, 0, 255, 1},
        {"a fraction is truncated", 100, 0.75f, 0, 100, 1},
        {"an alpha that is no number starts at 0", std::nanf(""), 0, 0, 0, 1},
        {"a rise past an int's range stops at 255", 100, 3e38f, 0, 255, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemDefinition& d = Define(8, 1);
        d.alpha = c.alpha;
        d.alphaRate[0] = d.alphaRate[1] = c.rate;
        d.alphaDeath = c.death;
        PARTICLESYSTEMTAG* s = Create(8);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
        EXPECT_EQ(s->liveCount, c.live);
        // The system holds a single particle, so once it has died the live list is null and must
        // not be followed.
        if (c.live) {
            EXPECT_EQ(s->live->quad.color[3], c.alphaAfter);
        }
        s->destroy(s);
    }
}

TEST_F(PredefinedParticles, AControlPointPushesApartAcrossAndDrawsTogetherUpAndDown) {
    ParticleSystemDefinition& d = Define(9, 3);
    d.controlPoints[0].radius = 50.0f;
    // The push is strength over the squared distance. At distance 10, well within the radius of
    // 50, that is 200 / 100 = 2.
    d.controlPoints[0].strength = 200.0f;
    PARTICLESYSTEMTAG* s = Create(9);
    ASSERT_NE(s, nullptr);
    PARTICLETAG* beside = s->live;
    PARTICLETAG* above = beside->next;
    PARTICLETAG* onIt = above->next;
    // The point stays at the origin, where all three particles are born. One is moved along x and
    // one along z; the third stays at distance 0, where the division must not happen.
    beside->quad.x = 10.0f;
    above->quad.z = 10.0f;
    ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
    EXPECT_FLOAT_EQ(beside->velocity[0], 2.0f) << "200 / 10² away from the point";
    EXPECT_FLOAT_EQ(above->velocity[2], -2.0f) << "drawn down towards the point";
    EXPECT_EQ(onIt->velocity[0], 0.0f) << "a particle on the point is not pushed";
    EXPECT_EQ(onIt->velocity[2], 0.0f);
    s->destroy(s);
}

TEST_F(PredefinedParticles, GrowingAndShrinkingFollowTheDefinitionsFrames) {
    const struct {
        const char* what;
        float size;
        // Rates are size over frames in whole units. 10 over 4 frames gives 2, so growth ends at 8
        // and does not reach 10. For shrinking, life 6 less 4 frames starts it at age 2: two
        // updates leave 10, then come 8, 6, 4 and 2.
        int grow, shrink, life;
        std::vector<float> sizes;  // after each update
    } cases[] = {
        {"the grow rate is truncated to whole units, as the game has it", 10, 4, 0, 100, {2, 4, 6, 8, 8}},
        {"growing stops at the definition's own size", 30, 2, 0, 100, {15, 30, 30}},
        {"no frames: the size stays, nothing is divided by 0", 10, 0, 0, 100, {10, 10, 10}},
        {"shrinking from the age life - shrink frames, truncated too", 10, 0, 4, 6, {10, 10, 8, 6, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemDefinition& d = Define(10, 1);
        d.size = c.size;
        d.growFrames = c.grow;
        d.shrinkFrames = c.shrink;
        d.life[0] = d.life[1] = c.life;
        PARTICLESYSTEMTAG* s = Create(10);
        ASSERT_NE(s, nullptr);
        // The pointer is kept across the updates, which works because no case runs long enough to
        // kill the particle: the shortest life is 6, with six updates.
        PARTICLETAG* p = s->live;
        EXPECT_EQ(p->quad.halfWidth, c.grow > 0 ? 0.0f : c.size) << "a growing particle starts at 0";
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
            EXPECT_EQ(p->quad.halfWidth, c.sizes[i]) << "after update " << i + 1;
            EXPECT_EQ(p->quad.halfHeight, c.sizes[i]);
        }
        s->destroy(s);
    }
}

TEST_F(PredefinedParticles, FlipBooksPlayOverOrThereAndBack) {
    const struct {
        const char* what;
        int group;
        // The particle starts on frame 0, so the first update already shows frame 1. Going back
        // and forth, the end frames 3 and 0 appear once at each turn; playing over, frame 3 is
        // followed by 0. A single frame has nowhere to turn and must not step to -1 or 1.
        std::vector<int> frames;  // after each update
    } cases[] = {
        {"back and forth", kBackAndForth, {1, 2, 3, 2, 1, 0, 1, 2}},
        {"over from the first", kOver, {1, 2, 3, 0, 1}},
        {"a single back-and-forth frame stays", kSingle, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemDefinition& d = Define(11, 1);
        d.randomBitmapGroup = c.group;
        d.randomBitmapIndex[0] = d.randomBitmapIndex[1] = 0;
        PARTICLESYSTEMTAG* s = Create(11);
        ASSERT_NE(s, nullptr);
        PARTICLETAG* p = s->live;
        EXPECT_EQ(p->bitmapFrame, 0);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
            EXPECT_EQ(p->bitmapFrame, c.frames[i]) << "after update " << i + 1;
            // A group member's id has the group in the upper 16 bits and the member's index in the
            // lower ones, so the bitmap must change together with the frame number.
            EXPECT_EQ(p->frameBitmap, ResourceHandle(c.group << 16 | c.frames[i]));
        }
        s->destroy(s);
    }
    ParticleSystemDefinition& d = Define(11, 1);
    d.randomBitmapGroup = kOver;
    // The group has four members, 0 to 3, so an index of 9 must not be used to look up a picture.
    d.randomBitmapIndex[0] = d.randomBitmapIndex[1] = 9;
    PARTICLESYSTEMTAG* s = Create(11);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->live->bitmapFrame, 0) << "an index past the group's last member starts at 0";
    s->destroy(s);
}

TEST_F(PredefinedParticles, AFailedCreationKeepsNothing) {
    Define(12, 5);
    // The group is loaded before the snapshot. If the first creation loaded it instead, its memory
    // would look like something left behind.
    ASSERT_EQ(LoadResourceGroup(kOver), 1);
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    const struct {
        const char* what;
        int n;
        // Damages a good definition in one place. For the numbers 32 and -1 there is nothing to
        // damage, as the number itself has to be refused before the table is read.
        void (*spoil)(ParticleSystemDefinition&);
    } cases[] = {
        {"a generator without a shape", 12, [](ParticleSystemDefinition& d) { d.generatorType = 2; }},
        {"a container without a shape", 12, [](ParticleSystemDefinition& d) { d.containerType = 3; }},
        {"a flip-book that is not there", 12,
         [](ParticleSystemDefinition& d) { d.randomBitmapGroup = kMissing; }},
        {"an empty definition", 12, [](ParticleSystemDefinition& d) { d.particles = 0; }},
        {"a definition past the table", 32, [](ParticleSystemDefinition&) {}},
        {"a negative definition", -1, [](ParticleSystemDefinition&) {}},
        {"more particles than an int counts the bytes of", 12,
         [](ParticleSystemDefinition& d) { d.particles = particletest::kParticlesPastAnInt; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 12 is filled afresh each time, so only the damage of the current case is present.
        ParticleSystemDefinition& d = Define(12, 5);
        // A valid flip-book goes in first, so cases that break another field fail with the rest of
        // the definition in order; the missing flip-book case overwrites it.
        d.randomBitmapGroup = kOver;
        c.spoil(d);
        EXPECT_EQ(Create(c.n), nullptr);
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "memory given back";
    }
}

TEST_F(PredefinedParticles, AReleasedBitmapIsOnlyLookedUpAgain) {
    Define(13, 2);
    PARTICLESYSTEMTAG* s = Create(13);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->bitmap, nullptr);
    // The system still holds the old bitmap pointer after this, so the update has to look the id
    // up again instead of trusting what it stored.
    ASSERT_EQ(DisposeResource(kSparks), 1);
    // Taken after the release, so the comparison covers the update alone: it may neither load the
    // bitmap nor allocate anything else.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
    EXPECT_EQ(s->bitmap, nullptr);
    EXPECT_EQ(ResourceLoaded(kSparks), 0) << "nothing loaded into whatever heap is current";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before);
    ASSERT_NE(ReadResource(kSparks), nullptr);
    ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
    EXPECT_EQ(s->bitmap, ResourceHandle(kSparks)) << "its owner loaded it again";
    s->destroy(s);
}

TEST_F(PredefinedParticles, RotationIsRandomWithoutBoundsAndTurnsWithinACircle) {
    Define(14, 20);
    PARTICLESYSTEMTAG* s = Create(14);
    ASSERT_NE(s, nullptr);
    // Define leaves both rotation bounds at 0, which asks for a random start angle of up to a full
    // turn either way, while the change for each frame stays 0.
    for (PARTICLETAG* p = s->live; p; p = p->next) {
        EXPECT_GE(p->rotation, -360.0f);
        EXPECT_LE(p->rotation, 360.0f);
        EXPECT_EQ(p->rotationChange, 0.0f);
    }
    s->destroy(s);
    ParticleSystemDefinition& d = Define(14, 1);
    // 350 + 20 = 370, which is past a full circle and comes back as 370 - 360 = 10.
    d.initialRotation[0] = d.initialRotation[1] = 350.0f;
    d.rotationChange[0] = d.rotationChange[1] = 20.0f;
    s = Create(14);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(PredefinedParticleSystemOnUpdate(s), 1);
    EXPECT_FLOAT_EQ(s->live->rotation, 10.0f) << "normalised, and not scaled by the frame time";
    s->destroy(s);
}

TEST_F(PredefinedParticles, AnEffectOnAnActorPlacesByItsMatrixAndGoesWithIt) {
    Define(13, 4);
    // Zeroed actors outside any pool are enough here, since only the matrix and the address of the
    // actor matter.
    actor dog{}, cleaner{};
    setTranslationMatrix(dog.worldXform, 100, 50, 0);
    setIdentityMatrix(cleaner.worldXform);
    PARTICLESYSTEMTAG* onDog = Create(13, &dog);
    PARTICLESYSTEMTAG* onCleaner = Create(13, &cleaner);
    PARTICLESYSTEMTAG* free = Create(13);
    ASSERT_NE(onDog, nullptr);
    // The dog's matrix has already gone into the birth position. If it were in the transform as
    // well, the offset of 100 would count twice.
    EXPECT_EQ(onDog->transform[3][0], 0.0f) << "a following system keeps the identity";
    EXPECT_FLOAT_EQ(onDog->live->quad.x, 100.0f) << "born where the dog is";
    EXPECT_FLOAT_EQ(onDog->live->quad.y, 50.0f);
    // Adding in this order puts the effects in slots 0, 1 and 2. The checks below rely on that,
    // and on removal leaving the other slots where they are.
    for (PARTICLESYSTEMTAG* s : {onDog, onCleaner, free}) {
        ASSERT_EQ(ParticleSystemManagerAddOrDestroy(s), 1);
    }
    ASSERT_EQ(ParticleSystemManagerRemoveActorSystems(&dog), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 2);
    EXPECT_NE(GetParticleSystemManager()->systems[1], nullptr) << "the cleaner's effect stays";
    EXPECT_NE(GetParticleSystemManager()->systems[2], nullptr) << "an unattached effect stays";
    // An unattached effect has no actor, so a null argument must not be taken as a match for it;
    // the call succeeds and removes nothing.
    EXPECT_EQ(ParticleSystemManagerRemoveActorSystems(nullptr), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 2);
}

TEST_F(PredefinedParticles, APooledActorsDisposalTakesItsEffectsWithIt) {
    Define(13, 4);
    ASSERT_EQ(InitializeActors(4), 1);
    actor* dog = nullptr;
    ASSERT_EQ(AddActor(0, 0, 0, kActorDog, &dog), 1);
    // Two ties to the dog are tried: this effect follows the actor, while the next is unattached
    // and known only through the actor's own pointer. Disposal has to remove both.
    PARTICLESYSTEMTAG* onDog = Create(13, dog);
    PARTICLESYSTEMTAG* own = Create(13);
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(onDog), 1);
    // The manager now holds an address inside the actor and writes to it on removal, so the effect
    // must be gone before the actor's place is used again.
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(own, &dog->particleSystem), 1);
    ASSERT_EQ(DisposeActor(dog), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 0) << "an effect outlived the actor it follows";
    EXPECT_EQ(DestroyActors(), 1);
}

TEST_F(PredefinedParticles, GadgetSparksGoWhenAskedNearThemOrAll) {
    Define(kGadgetSparksDefinition, 3);
    Define(5, 3);
    // Hands the system to the manager at once and returns the pointer for later comparison, so the
    // tests must not destroy it themselves.
    auto add = [&](int n, float x) {
        PARTICLESYSTEMTAG* s = PredefinedParticleSystemCreate(n, Vector(x, 0, 0), nullptr, kSparks);
        EXPECT_EQ(ParticleSystemManagerAddOrDestroy(s), 1);
        return s;
    };
    add(kGadgetSparksDefinition, 50);
    // Exactly 10 units from the point asked about, which tests the limit: the distance must be
    // less than 10, not equal to it.
    PARTICLESYSTEMTAG* farSparks = add(kGadgetSparksDefinition, 60);
    // Only 2 units away but from another definition, so it shows that nearness alone does not
    // remove an effect.
    PARTICLESYSTEMTAG* ambience = add(5, 52);
    EXPECT_EQ(farSparks->transform[3][0], 60.0f) << "placed at its position";
    ASSERT_EQ(ParticleSystemManagerRemoveGadgetSparks(Vector(50, 0, 0)), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 2) << "only the sparks within 10 units";
    EXPECT_EQ(GetParticleSystemManager()->systems[1], farSparks) << "10 units away is not within";
    ASSERT_EQ(ParticleSystemManagerRemoveAllGadgetSparks(), 1);
    EXPECT_EQ(GetParticleSystemManager()->count, 1);
    EXPECT_EQ(GetParticleSystemManager()->systems[2], ambience) << "other effects stay";
}

}  // namespace
