// The particle manager: its 64 slots, systems removed while it walks them, emptied systems removed or
// restarted, the hotel's own effects kept by identity, pointers to removed systems cleared, and the
// definition tables read from their groups and released again.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "particles/ParticleManager.h"
#include "particles/ParticleSystem.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/particles/ParticleFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using particletest::Region;

// what the manager did to the systems of a test
struct Log {
    // Each list is in call order. The pointers outlive their systems, so entries of destroyed ones
    // serve only for comparing addresses.
    std::vector<PARTICLESYSTEMTAG*> updated, drawn, destroyed;
    PARTICLESYSTEMTAG* removeInUpdate = nullptr;  // removed by the next update of any system
    // Stays -1 until a system has been drawn, which no real alpha level can be mistaken for.
    int alphaWhileDrawing = -1;
};
// The callbacks are plain functions that receive nothing but the system, so what they record has
// to be global; the fixture's setup empties it for each test.
Log logged;

int LoggedUpdate(PARTICLESYSTEMTAG* s) {
    // Recorded before the removal below, so a system that removes itself still appears in the
    // list. The particles are not moved or aged here, which leaves the live count to the test and
    // the manager.
    logged.updated.push_back(s);
    if (PARTICLESYSTEMTAG* victim = logged.removeInUpdate) {
        // Cleared before the call so that one request removes one system, although later systems
        // in the same walk run this function too.
        logged.removeInUpdate = nullptr;
        EXPECT_EQ(ParticleSystemManagerRemoveSystem(victim), 1);
        // the system goes on with its own update after removing itself
        s->friction[0] += 1.0f;
    }
    return 1;
}
int LoggedRender(PARTICLESYSTEMTAG* s) {
    logged.drawn.push_back(s);
    logged.alphaWhileDrawing = renderAlphaLevel;
    return 1;
}
int LoggedDestroy(PARTICLESYSTEMTAG* s) {
    logged.destroyed.push_back(s);
    // Logged first, since the record is gone after the real destroy.
    return ParticleSystemDestroy(s);
}

// Counts by address, so a new system that lands in a destroyed one's memory would inherit its
// count; a test that allocates after a removal has to clear the list first.
int Destroyed(PARTICLESYSTEMTAG* s) {
    int n = 0;
    for (PARTICLESYSTEMTAG* d : logged.destroyed) {
        n += d == s;
    }
    return n;
}

class ParticleManager : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // A fresh log drops pointers and any pending removal left by the previous test.
        logged = Log{};
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    }
    void TearDown() override {
        // Also runs after tests that destroyed the manager themselves, which works because
        // destroying a missing manager still returns 1. It comes before the heaps go, as the held
        // systems live there.
        ParticleSystemManagerDestroy();
        gGamePaused = 0;
        ParticleTest::TearDown();
    }
    // a system of four particles that logs what is done to it
    PARTICLESYSTEMTAG* Logged(int type = kParticleTest) {
        PARTICLEDOMAINTAG g = Region(kParticleDomainSphere, {0, 0, 0, 1});
        PARTICLESYSTEMTAG* s = MakeSystem(4, &g, nullptr, 1);
        s->type = type;
        // With this off, and removeWhenEmpty not set, an emptied system just stays in its slot;
        // tests switch on the one behaviour they examine.
        s->restartWhenEmpty = 0;
        // The callbacks are replaced after MakeSystem has initialised the record, so that the
        // logging versions are the ones the manager calls.
        s->update = LoggedUpdate;
        s->render = LoggedRender;
        s->destroy = LoggedDestroy;
        return s;
    }
};

TEST_F(ParticleManager, HoldsSixtyFourSystemsAndLeavesARefusedOneWithItsCreator) {
    // The size comes from the manager's own limit, while the checks below spell out 64, so a
    // change of the limit fails the test.
    PARTICLESYSTEMTAG* held[kMaxParticleSystems];
    for (PARTICLESYSTEMTAG*& s : held) {
        s = Logged();
        ASSERT_EQ(ParticleSystemManagerAddSystem(s), 1);
    }
    EXPECT_EQ(GetParticleSystemManager()->count, 64);
    PARTICLESYSTEMTAG* extra = Logged();
    EXPECT_EQ(ParticleSystemManagerAddSystem(extra), 0) << "the 65th is refused";
    EXPECT_EQ(Destroyed(extra), 0) << "a refused system is still its creator's";
    EXPECT_EQ(GetParticleSystemManager()->count, 64);

    PARTICLESYSTEMTAG* kept = Logged();
    PARTICLESYSTEMTAG* holder = kept;
    // The holder's address goes along with the system, so the refusal can set the caller's pointer
    // to null instead of leaving it on destroyed memory.
    EXPECT_EQ(ParticleSystemManagerAddOrDestroy(kept, &holder), 0);
    EXPECT_EQ(Destroyed(kept), 1) << "add-or-destroy leaves nothing behind";
    EXPECT_EQ(holder, nullptr);

    // a freed slot takes the next system, in place
    ASSERT_EQ(ParticleSystemManagerRemoveSystem(held[17]), 1);
    EXPECT_EQ(Destroyed(held[17]), 1);
    EXPECT_EQ(ParticleSystemManagerAddSystem(extra), 1);
    // Slot 17 is the only gap, so the newcomer landing there shows that the other systems were not
    // moved up to close it.
    EXPECT_EQ(GetParticleSystemManager()->systems[17], extra);
    ParticleSystemManagerRemoveAll();
    EXPECT_EQ(GetParticleSystemManager()->count, 0);
    // The sum is 64 first systems, slot 17's among them, plus kept and extra. Removing everything
    // accounts for the last 64 of these: 63 originals and extra.
    EXPECT_EQ(logged.destroyed.size(), 66u) << "every held system destroyed once";
}

TEST_F(ParticleManager, RefusesWhatItCannotHold) {
    EXPECT_EQ(ParticleSystemManagerAddSystem(nullptr), 0);
    EXPECT_EQ(ParticleSystemManagerAddOrDestroy(nullptr), 0);
    PARTICLESYSTEMTAG* s = Logged();
    ASSERT_EQ(ParticleSystemManagerAddSystem(s), 1);
    EXPECT_EQ(ParticleSystemManagerAddSystem(s), 0) << "a system takes one slot only";
    // Unlike the plain add, which returns 0 for a system already held, this returns 1; treating
    // the repeat as a refusal would destroy a system that still has a slot.
    EXPECT_EQ(ParticleSystemManagerAddOrDestroy(s), 1) << "a held system is not destroyed";
    EXPECT_EQ(Destroyed(s), 0);
    EXPECT_EQ(GetParticleSystemManager()->count, 1);

    ParticleSystemManagerDestroy();
    EXPECT_EQ(Destroyed(s), 1) << "the manager's end destroys its systems";
    // From here there is no manager: a plain add leaves the orphan with its creator, while
    // add-or-destroy disposes of it.
    PARTICLESYSTEMTAG* orphan = Logged();
    EXPECT_EQ(ParticleSystemManagerAddSystem(orphan), 0) << "no manager";
    EXPECT_EQ(ParticleSystemManagerAddOrDestroy(orphan), 0);
    EXPECT_EQ(Destroyed(orphan), 1);
    EXPECT_EQ(ParticleSystemManagerRemoveSystem(orphan), 0);
    EXPECT_EQ(ParticleSystemManagerRemoveAll(), 0);
    EXPECT_EQ(ParticleSystemManagerUpdate(), 0);
    EXPECT_EQ(ParticleSystemManagerRender(), 0);
    // Destroying is the one call here that succeeds without a manager, and the fixture's teardown
    // relies on it.
    EXPECT_EQ(ParticleSystemManagerDestroy(), 1);
}

TEST_F(ParticleManager, RemovingTwiceIsHarmless) {
    PARTICLESYSTEMTAG* s = Logged();
    ASSERT_EQ(ParticleSystemManagerAddSystem(s), 1);
    EXPECT_EQ(ParticleSystemManagerRemoveSystem(s), 1);
    // The system is already destroyed at this point, so its pointer is good only for comparing
    // with the slots and must not be followed.
    EXPECT_EQ(ParticleSystemManagerRemoveSystem(s), 1) << "the second call finds nothing";
    EXPECT_EQ(ParticleSystemManagerRemoveSystem(nullptr), 1);
    EXPECT_EQ(logged.destroyed.size(), 1u);
}

TEST_F(ParticleManager, EmptiedSystemsAreRestartedOrRemovedInTheSameFrame) {
    PARTICLESYSTEMTAG* restarting = Logged();
    restarting->restartWhenEmpty = 1;
    PARTICLESYSTEMTAG* removing = Logged();
    removing->removeWhenEmpty = 1;
    PARTICLESYSTEMTAG* neither = Logged();
    PARTICLESYSTEMTAG* area = nullptr;
    ASSERT_EQ(ParticleSystemManagerAddSystem(restarting), 1);
    // Hands over the address of area as well, which is how a removal that the manager decides on
    // later can still clear the test's pointer.
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(removing, &area), 1);
    EXPECT_EQ(area, removing);
    ASSERT_EQ(ParticleSystemManagerAddSystem(neither), 1);
    for (PARTICLESYSTEMTAG* s : {restarting, removing, neither}) {
        // Puts all four records on the free list, so the next update meets three empty systems
        // that differ only in their two flags.
        ParticleSystemReset(s, 0);
    }
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    // From 0 back to 4, the full count, within the same update that found it empty.
    EXPECT_EQ(restarting->liveCount, 4) << "respawned whole";
    EXPECT_EQ(Destroyed(removing), 1) << "gone before drawing";
    EXPECT_EQ(area, nullptr) << "the kept pointer is cleared with the removal";
    EXPECT_EQ(neither->liveCount, 0);
    ASSERT_EQ(ParticleSystemManagerRender(), 1);
    // The log keeps slot order, so this also shows that the gap left in the middle does not stop
    // the drawing walk.
    EXPECT_EQ(logged.drawn, (std::vector<PARTICLESYSTEMTAG*>{restarting, neither}));
}

TEST_F(ParticleManager, ASystemRemovedDuringTheWalkLeavesAtOnceAndIsDestroyedAfterIt) {
    PARTICLESYSTEMTAG* a = Logged();
    PARTICLESYSTEMTAG* b = Logged();
    PARTICLESYSTEMTAG* c = Logged();
    for (PARTICLESYSTEMTAG* s : {a, b, c}) {
        ASSERT_EQ(ParticleSystemManagerAddSystem(s), 1);
    }
    // The cases run on one manager and build on each other: after the first, a is gone, so b is
    // the first system updated and removes c.
    const struct {
        const char* what;
        PARTICLESYSTEMTAG* victim;
        std::vector<PARTICLESYSTEMTAG*> updated;
    } cases[] = {
        {"the first removes itself: the walk goes on with the next slot", a, {a, b, c}},
        {"the first removes a later one: that one is not updated", c, {b}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Only the update list is emptied between cases.
        logged.updated.clear();
        // The request is taken by whichever system is updated first: a in the first case, b in the
        // second.
        logged.removeInUpdate = k.victim;
        const float before = k.updated.front()->friction[0];
        ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
        EXPECT_EQ(logged.updated, k.updated);
        EXPECT_EQ(k.updated.front()->friction[0], before + 1.0f) << "the remover ran to its end";
        EXPECT_EQ(Destroyed(k.victim), 1) << "destroyed once the walk was over";
    }
    // Three were added and each case removed one, which leaves b.
    EXPECT_EQ(GetParticleSystemManager()->count, 1);
    EXPECT_EQ(GetParticleSystem(kParticleTest), b);
}

TEST_F(ParticleManager, PausedOrInactiveSystemsStandStill) {
    PARTICLESYSTEMTAG* on = Logged();
    PARTICLESYSTEMTAG* off = Logged();
    off->active = 0;
    // Empty and marked for removal, this system would be taken out by the update if it were
    // active, so its survival shows that the active flag is tested first.
    ParticleSystemReset(off, 0);
    off->removeWhenEmpty = 1;
    ASSERT_EQ(ParticleSystemManagerAddSystem(on), 1);
    ASSERT_EQ(ParticleSystemManagerAddSystem(off), 1);
    gGamePaused = 1;
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    EXPECT_TRUE(logged.updated.empty()) << "nothing moves while the game is paused";
    gGamePaused = 0;
    ASSERT_EQ(ParticleSystemManagerUpdate(), 1);
    // One entry only: the paused call before added none.
    EXPECT_EQ(logged.updated, std::vector<PARTICLESYSTEMTAG*>{on});
    EXPECT_EQ(Destroyed(off), 0) << "an inactive empty system is not looked at";
    // Any level other than 255 serves here: it shows both that drawing switches to full alpha and
    // that the old level returns afterwards.
    renderAlphaLevel = 90;
    ASSERT_EQ(ParticleSystemManagerRender(), 1);
    EXPECT_EQ(logged.drawn, std::vector<PARTICLESYSTEMTAG*>{on});
    EXPECT_EQ(logged.alphaWhileDrawing, 255);
    EXPECT_EQ(renderAlphaLevel, 90) << "the screen alpha is given back";
}

TEST_F(ParticleManager, FindsAndRemovesByKind) {
    // The two fly systems sit in slots 0 and 2 with another kind between them, so removal by kind
    // has to go on past both the first match and a mismatch.
    PARTICLESYSTEMTAG* a = Logged(kParticleFlies);
    PARTICLESYSTEMTAG* b = Logged(kParticleTest);
    PARTICLESYSTEMTAG* c = Logged(kParticleFlies);
    for (PARTICLESYSTEMTAG* s : {a, b, c}) {
        ASSERT_EQ(ParticleSystemManagerAddSystem(s), 1);
    }
    EXPECT_EQ(GetParticleSystem(kParticleFlies), a) << "the first in slot order";
    EXPECT_EQ(GetParticleSystem(kParticleMood), nullptr);
    ASSERT_EQ(ParticleSystemManagerRemoveSystems(kParticleFlies), 1);
    // Destroyed in slot order, with b left alone.
    EXPECT_EQ(logged.destroyed, (std::vector<PARTICLESYSTEMTAG*>{a, c}));
    EXPECT_EQ(GetParticleSystem(kParticleTest), b);
}

TEST_F(ParticleManager, TheHotelKeepsItsOwnEffectsWhereverTheirSlots) {
    PARTICLESYSTEMTAG* leftover = Logged();  // running when the hotel is built: takes slot 0
    PARTICLESYSTEMTAG* ambience = Logged(kParticlePredefined);
    PARTICLESYSTEMTAG* mood = Logged(kParticleMood);
    // With slot 0 taken by a system that is not the hotel's, keeping the first slots instead of
    // the marked systems would save the wrong one.
    ASSERT_EQ(ParticleSystemManagerAddSystem(leftover), 1);
    ASSERT_EQ(ParticleSystemManagerAddHotelSystem(ambience), 1);
    ASSERT_EQ(ParticleSystemManagerAddHotelSystem(mood), 1);
    ASSERT_EQ(ParticleSystemManagerMoveToHotel(), 1);
    EXPECT_EQ(Destroyed(leftover), 1) << "a running system that is not the hotel's goes";
    EXPECT_EQ(Destroyed(ambience) + Destroyed(mood), 0);
    logged.destroyed.clear();  // a later record may take the freed one's place

    // Has the same type as ambience and as alley below, so the type cannot decide which of them
    // stays. This one is added plainly while the hotel is current, and that is enough for it to
    // survive the trip.
    PARTICLESYSTEMTAG* sparks = Logged(kParticlePredefined);
    ASSERT_EQ(ParticleSystemManagerAddSystem(sparks), 1);
    // Leaving pauses the systems but destroys none of these three; they keep their slots until the
    // return.
    ASSERT_EQ(ParticleSystemManagerMoveToRoom(nullptr), 1);
    for (PARTICLESYSTEMTAG* s : {ambience, mood, sparks}) {
        EXPECT_EQ(s->active, 0) << "every effect pauses away from the hotel";
    }
    // Added after the move to the room, so the return to the hotel destroys it although sparks was
    // added by the same call.
    PARTICLESYSTEMTAG* alley = Logged(kParticlePredefined);
    ASSERT_EQ(ParticleSystemManagerAddSystem(alley), 1);
    ASSERT_EQ(ParticleSystemManagerMoveToHotel(), 1);
    EXPECT_EQ(Destroyed(alley), 1) << "started away from the hotel";
    for (PARTICLESYSTEMTAG* s : {ambience, mood, sparks}) {
        EXPECT_EQ(s->active, 1) << "the hotel's effects run again";
        EXPECT_EQ(Destroyed(s), 0);
    }
}

// group 2302 and 2301 members of the given particle counts (-1: a member without data)
std::vector<uint8_t> DefinitionArchive(const std::vector<int>& counts, const std::vector<int>& fx2Counts,
                                       size_t shortBy = 0) {
    std::vector<rez::ResourceData> members, fx2;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] < 0) {
            // Keeps its place in the group with no bytes behind it, unlike a count of 0, which
            // still gives a whole record.
            members.push_back({0x00, {}, false});
            continue;
        }
        ParticleSystemDefinition d{};
        d.particles = counts[i];
        // Each member gets its own size, 1.5 for member 0 and 4.5 for member 3, so a test can tell
        // which member a table slot was filled from.
        d.size = 1.5f + float(i);
        d.bitmap = 2308;
        // Only member 1 names a flip-book, so an archive with fewer than two members refers to
        // none.
        d.randomBitmapGroup = i == 1 ? 2313 : 0;
        std::vector<uint8_t> bytes(sizeof d);
        std::memcpy(bytes.data(), &d, sizeof d);
        // Only member 0 is cut short; the others keep their full record, so a refusal can be
        // traced to the length.
        bytes.resize(bytes.size() - (i == 0 ? shortBy : 0));
        members.push_back({0x0E, bytes, false});
    }
    for (int n : fx2Counts) {
        ParticleFX2Definition d{};
        d.particles = n;
        d.emissionRate = 0.5f;
        std::vector<uint8_t> bytes(sizeof d);
        std::memcpy(bytes.data(), &d, sizeof d);
        fx2.push_back({0x0F, bytes, false});
    }
    std::vector<rez::ResourceData> flipBook(3, {0x00, std::vector<uint8_t>(64, 7), false});
    return rez::ArchiveWriter(2300)
        .AddGroup(2301, fx2)
        .AddGroup(2302, members)
        .AddGroup(2313, flipBook)
        .Build();
}

// Builds on ParticleTest directly and creates no manager: the definition tables are loaded and
// released without one.
class ParticleDefinitions : public ParticleTest {
protected:
    void Open(const std::vector<uint8_t>& archive) { OpenArchive(archive); }
};

TEST_F(ParticleDefinitions, AnEmptyMemberShiftsTheLaterOnesDown) {
    // Zero counts stand in different places: second among the definitions, first among the
    // frame-timed ones.
    Open(DefinitionArchive({30, 0, 50, 60}, {0, 10, 20}));
    ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1);
    EXPECT_EQ(gameParticleSystemInfo[0].particles, 30);
    EXPECT_EQ(gameParticleSystemInfo[1].particles, 50) << "member 2 takes the slot member 1 left free";
    EXPECT_EQ(gameParticleSystemInfo[2].particles, 60);
    EXPECT_FLOAT_EQ(gameParticleSystemInfo[2].size, 4.5f) << "member 3's own fields, big-endian";
    // Four members with one empty fill slots 0 to 2, and the slot after them stays at 0.
    EXPECT_EQ(gameParticleSystemInfo[3].particles, 0);
    EXPECT_EQ(particleFX2SystemInfo[0].particles, 10) << "emptiness by the count at 0x14";
    EXPECT_FLOAT_EQ(particleFX2SystemInfo[0].emissionRate, 0.5f);
    EXPECT_EQ(particleFX2SystemInfo[1].particles, 20);
}

TEST_F(ParticleDefinitions, RefusesGroupsThatDoNotFit) {
    const struct {
        const char* what;
        std::vector<uint8_t> archive;
    } cases[] = {
        {"33 definitions", DefinitionArchive(std::vector<int>(33, 5), {1})},
        {"11 frame-timed definitions", DefinitionArchive({5}, std::vector<int>(11, 1))},
        {"a member without data", DefinitionArchive({5, -1, 5}, {1})},
        {"a member shorter than its record", DefinitionArchive({5, 5}, {1}, 32)},
        {"no groups at all", rez::ArchiveWriter(2300).Add(2303, 0x00, std::vector<uint8_t>(32)).Build()},
    };
    // Each case opens its archive on a fresh resource table, so one refusal does not affect the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.archive);
        EXPECT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 0);
        // Called after a refused load too, since a group may have been read before the refusal and
        // the tables are used again by the next case.
        ParticleSystemManagerUnloadParticleSystemDefines();
    }
    // The largest groups that fit, 32 and 10, one below the refused counts in each table.
    Open(DefinitionArchive(std::vector<int>(32, 5), std::vector<int>(10, 1)));
    EXPECT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1) << "full tables fit";
}

TEST_F(ParticleDefinitions, TheReleaseGivesBackTheGroupsAndTheirFlipBooks) {
    Open(DefinitionArchive({30, 40, 50}, {10}));
    // Taken after the archive is open, so the resource table's own memory is in both snapshots and
    // only what the load and release do can differ.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1);
    // Loading the definitions does not bring in the flip-book they name, so the test loads it the
    // way an effect would. Definition 1 refers to it, and that is how the release finds it.
    ASSERT_EQ(LoadResourceGroup(2313), 1) << "the flip-book a predefined effect loaded";
    ASSERT_EQ(ParticleSystemManagerUnloadParticleSystemDefines(), 1);
    for (int group : {2301, 2302, 2313}) {
        EXPECT_EQ(ResourceLoaded(group), 0) << "group " << group;
    }
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "every piece back";
    ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1) << "loaded again after the release";
}

TEST_F(ParticleDefinitions, AFlipBookNeverLoadedDoesNotHoldUpTheRelease) {
    const struct {
        const char* what;
        int group;  // of definition 0; definition 1's flip-book 2313 is loaded
    } cases[] = {
        {"a group the disc lacks", 2399},
        {"an id past the resource table", 0x7FFF0000},
        {"the flip-book of definition 1 again", 2313},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(DefinitionArchive({30, 40, 50}, {10}));
        const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
        ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1);
        ASSERT_EQ(LoadResourceGroup(2313), 1);
        // Changed in the loaded table rather than in the archive, because the release takes the
        // group ids from the table. Definition 1 still names 2313, so giving up at definition 0
        // would leave that group loaded.
        gameParticleSystemInfo[0].randomBitmapGroup = c.group;
        // In the last case two definitions name 2313, so the group is already gone when the second
        // one is reached, and that must not count as a failure.
        EXPECT_EQ(ParticleSystemManagerUnloadParticleSystemDefines(), 1);
        for (int group : {2301, 2302, 2313}) {
            EXPECT_EQ(ResourceLoaded(group), 0) << "group " << group;
        }
        // A flip-book missed by the release would show here as memory still taken.
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "every piece back";
    }
}

}  // namespace
