// The goals that touch the hotel's gadgets and effects: a particle effect started or dropped without
// a trace when the manager is full, and a gadget's wear, breaking, mending and sparks.
#include <cstring>

#include <gtest/gtest.h>

#include "ai/actions/ActionGoals.h"
#include "engine/memory/Heap.h"
#include "game/base/Vector.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "tests/ai/HotelFixture.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

// Runs the effect and gadget goals by calling UpdateGoal on them directly, without an owner,
// against parsed object definitions and a live particle manager. What a goal did is read from the
// number of systems in the manager, the gadget's fields and a player that stands in for the
// current one. Because these outlive a single goal, cases reset them before they begin.
constexpr int kDust = 6;

class GadgetEffectGoals : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        MakeDisc(DefinitionsText());
        LoadAll();
        ASSERT_EQ(ParseObjectDefinitions(), 1);
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        // With the whole table zeroed and only two effects defined, any other number, such as the
        // 9 used below, yields no particle system.
        std::memset(static_cast<void*>(gameParticleSystemInfo), 0, sizeof gameParticleSystemInfo);
        Define(kGadgetSparksDefinition);
        Define(kDust);
        saved = gCurrPlayer;
        gCurrPlayer = &player;
    }
    void TearDown() override {
        // The player is a member of the fixture, so the global must stop pointing at it before the
        // fixture is gone.
        gCurrPlayer = saved;
        ParticleSystemManagerDestroy();
        ObjectsTest::TearDown();
    }
    static void Define(int n) { aitest::DefineTestEffect(n); }
    static int Systems() { return GetParticleSystemManager()->count; }
    // The x position decides whose sparks these are: a gadget's goal removes the ones at its own
    // place and leaves those further off. A result of 1 means the manager took the system.
    static void AddSparks(float x) {
        ASSERT_EQ(ParticleSystemManagerAddOrDestroy(
                      PredefinedParticleSystemCreate(kGadgetSparksDefinition, Vector(x, 0, 0), nullptr, 0)),
                  1);
    }

    TITLE_PlayerInfoStruct player{};
    TITLE_PlayerInfoStruct* saved = nullptr;
};

TEST_F(GadgetEffectGoals, AnEffectStartsOrIsDroppedWithoutFailingItsJob) {
    GoalParticleSystem dust(nullptr, kDust, Vector(1, 2, 3), nullptr, 0);
    EXPECT_EQ(dust.UpdateGoal(), GOAL_COMPLETED);
    ASSERT_EQ(Systems(), 1);
    // Row 3 of the transform holds the position, so its entry 1 is the y of the offset (1, 2, 3).
    EXPECT_EQ(GetParticleSystemManager()->systems[0]->transform[3][1], 2.0f) << "placed at the offset";

    GoalParticleSystem undefined(nullptr, 9, Vector(0, 0, 0), nullptr, 0);
    EXPECT_EQ(undefined.UpdateGoal(), GOAL_COMPLETED) << "no system to hand on";
    EXPECT_EQ(Systems(), 1);

    while (Systems() < kMaxParticleSystems) {
        AddSparks(500.0f);
    }
    // Taken once the manager is full, so the refused effect is the only thing left that could
    // change the heap. An equal snapshot shows that it was given back.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    GoalParticleSystem refused(nullptr, kDust, Vector(0, 0, 0), nullptr, 0);
    EXPECT_EQ(refused.UpdateGoal(), GOAL_COMPLETED) << "the cleaning goes on without its dust";
    EXPECT_EQ(Systems(), kMaxParticleSystems);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "the refused effect was kept";
}

TEST_F(GadgetEffectGoals, AUseWearsBreaksOrMendsTheGadgetFromStageFive) {
    struct Case {
        const char* why;
        int stage, wear, broken, setValue, delta;
        int wearAfter, brokenAfter, mendGoalDone, systemsAfter;
    };
    // As with moods, a setValue of -1 means only delta counts, and 0 or more replaces the wear
    // first. A gadget breaks at a wear of 7: 6 + 1 = 7 does it, and so does a set to 8. At 0 its
    // own sparks go, leaving one system of the two: 1 - 5 is held at 0 and clears them, just as a
    // set to 0 does. Only a gadget that was broken completes the chapter goal.
    const Case cases[] = {
        {"before stage 5 nothing changes", 4, 3, 0, 0, 1, 3, 0, 0, 2},
        {"a use wears it", 5, 0, 0, -1, 1, 1, 0, 0, 2},
        {"the seventh use breaks it", 5, 6, 0, -1, 1, 7, 1, 0, 2},
        {"wear never goes below 0", 5, 1, 0, -1, -5, 0, 0, 0, 1},
        {"set to 0 unbroken: sparks go, no goal", 5, 3, 0, 0, 0, 0, 0, 0, 1},
        {"a repair mends it and completes the goal", 5, 7, 1, 0, 0, 0, 0, 1, 1},
        {"set to 8 breaks it at once", 6, 0, 0, 8, 0, 8, 1, 0, 2},
    };
    GadgetInfo_tag* gadget = GetGadgetInfo(1);
    ASSERT_NE(gadget, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One gadget, one player and one manager serve all cases, so each is reset here. Left
        // alone, the goal completed by the repair would still be set in the case after it.
        ASSERT_EQ(ParticleSystemManagerRemoveAll(), 1);
        player = TITLE_PlayerInfoStruct{};
        player.stage = c.stage;
        gadget->x = 50.0f;
        gadget->y = gadget->z = 0.0f;
        gadget->wear = c.wear;
        gadget->broken = c.broken;
        AddSparks(50.0f);
        AddSparks(200.0f);  // another gadget's
        GoalAdjustGadget use(nullptr, gadget, c.setValue, c.delta);
        EXPECT_EQ(use.UpdateGoal(), GOAL_COMPLETED);
        EXPECT_EQ(gadget->wear, c.wearAfter);
        EXPECT_EQ(gadget->broken, c.brokenAfter);
        EXPECT_EQ(player.goalDone[1], c.mendGoalDone) << "chapter goal 16";
        EXPECT_EQ(Systems(), c.systemsAfter);
    }
    GoalAdjustGadget none(nullptr, nullptr, 0, 1);
    EXPECT_EQ(none.UpdateGoal(), GOAL_COMPLETED) << "without a gadget";
}

}  // namespace
