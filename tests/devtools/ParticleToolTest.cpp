// tests/devtools/ParticleToolTest.cpp: the particles menu's entries, the test system that runs the
// definition under edit, and the domain indicators.
#include <cstring>
#include <string>
#include <vector>

#include "devtools/TestMode.h"
#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "game/world/Actors.h"
#include "particles/ParticleManager.h"
#include "tests/devtools/ToolFixture.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/particles/ParticleFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Tests the particles menu from loading a definition to running it. The enumerators are indices
// into ParticlesMenu, so their order must match that table. OpenDefinitions builds an archive with
// test definitions and pictures, EnterParticles loads the first definition into
// testOptions.definition, and the entries then edit that copy. Start creates a system from it and
// hands it to the particle manager, which the fixture creates around each test. The domain and
// control point indicators are pairs of actors that follow the same definition when UpdateActors
// runs.
enum ParticlesEntry {
    kStart,
    kSystem,
    kProperties,
    kMovement,
    kControlPoints,
    kNumParticles,
    kGenType,
    kGenCoords,
    kContType,
    kContCoords,
    kBlendMode,
    kBlendR,
    kBlendG,
    kBlendB,
    kKill,
};

// The global LabelOf has to be qualified, since this overload hides it inside the namespace.
std::string LabelOf(int entry) {
    return ::LabelOf(ParticlesMenu[entry]);
}

// a test definition of the given particle count and size
std::vector<uint8_t> DefinitionBytes(int particles, float size) {
    // Zero initialisation matters, because the fields not set below go into the archive as well.
    ParticleSystemDefinition d{};
    d.particles = particles;
    d.size = size;
    // A value that loading must replace: the first test expects the id of the first picture in its
    // place.
    d.bitmap = 77;
    d.life[0] = 5;
    d.life[1] = 9;
    d.generatorType = kParticleDomainSphere;
    d.generatorCoords[3] = 1.0f;
    d.containerType = kParticleDomainBox;
    for (int i = 0; i < 6; ++i) {
        // Even positions get -50 and odd ones 50, which gives the box a lower and an upper bound
        // on each axis.
        d.containerCoords[i] = i % 2 ? 50.0f : -50.0f;
    }
    std::vector<uint8_t> bytes(sizeof d);
    // The struct is stored as its raw bytes, so a change to its layout changes these resources
    // with it.
    std::memcpy(bytes.data(), &d, sizeof d);
    return bytes;
}

// Adds a particle system manager to the tool fixture. It is created after the base SetUp and
// destroyed before the base TearDown, so it lives entirely within the base fixture's lifetime.
class ParticleTool : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    }
    void TearDown() override {
        ParticleSystemManagerDestroy();
        ToolTest::TearDown();
    }

    // groups 2318 (definitions of these particle counts, sizes 1, 2, ...) and 2319 (pictures)
    void OpenDefinitions(const std::vector<int>& counts, int pictures = 2) {
        std::vector<rez::ResourceData> definitions, bitmaps;
        for (size_t i = 0; i < counts.size(); ++i) {
            // The sizes 1, 2 and so on tell the definitions apart even when their particle counts
            // are equal.
            definitions.push_back({0x00, DefinitionBytes(counts[i], float(i + 1)), false});
        }
        for (int i = 0; i < pictures; ++i) {
            bitmaps.push_back({0x00, std::vector<uint8_t>(32, 3), false});
        }
        rez::ArchiveWriter w(2300);
        // An empty list leaves the group out of the archive altogether instead of writing a group
        // with no members.
        if (!definitions.empty()) {
            w.AddGroup(RSID_TEST_PARTICLE_DEFINITIONS, definitions);
        }
        if (!bitmaps.empty()) {
            w.AddGroup(RSID_TEST_PARTICLE_BITMAPS, bitmaps);
        }
        OpenArchive(w.Build());
        // Only a group that was written can be loaded. A failed ASSERT returns from this helper
        // but not from the test that called it.
        if (!definitions.empty()) {
            ASSERT_EQ(LoadResourceGroup(RSID_TEST_PARTICLE_DEFINITIONS), 1);
        }
        if (!bitmaps.empty()) {
            ASSERT_EQ(LoadResourceGroup(RSID_TEST_PARTICLE_BITMAPS), 1);
        }
    }
    // the root menu's PARTICLES entry
    int EnterParticles() { return RootMenu[8](MENU_SELECT, nullptr); }
    // Returns a reference, so tests can change the definition under edit directly.
    ParticleSystemDefinition& Edited() { return testOptions.definition; }
};

TEST_F(ParticleTool, EnteringLoadsTheFirstTestDefinition) {
    OpenDefinitions({20, 30, 40});
    EXPECT_EQ(EnterParticles(), 1);
    EXPECT_EQ(testOptions.currentMenu, ParticlesMenu);
    EXPECT_EQ(testOptions.testBitmapCount, 2);
    EXPECT_EQ(testOptions.testDefinitionCount, 3);
    EXPECT_EQ(int(Edited().particles), 20);
    // Index 0 adds nothing to the lower 16 bits, so the shifted group number is the whole id. It
    // has replaced the 77 stored in the definition.
    EXPECT_EQ(int(Edited().bitmap), RSID_TEST_PARTICLE_BITMAPS << 16) << "the first picture of group 2319";
    EXPECT_EQ(LabelOf(kSystem), "PARTICLE SYSTEM NUM : 1");
    EXPECT_EQ(LabelOf(kBlendMode), "ALPHA BLEND MODE : NORMAL");
}

TEST_F(ParticleTool, WithoutTestDefinitionsNothingLoads) {
    OpenDefinitions({}, 2);
    // Having no definitions is not an error: the menu is still entered, and the definition keeps
    // its default count of 1.
    EXPECT_EQ(EnterParticles(), 1);
    EXPECT_EQ(int(Edited().particles), 1) << "the defaults stay";
    EXPECT_EQ(LabelOf(kSystem), "NO PARTICLE SYSTEMS DEFINED IN RESOURCE GROUP");
    EXPECT_EQ(LabelOf(kBlendR), "") << "the colour entries show nothing";
}

TEST_F(ParticleTool, WithoutPicturesTheLoadFails) {
    OpenDefinitions({20}, 0);
    // Missing pictures do count as a failure. The archive has a definition with 20 particles, but
    // the count stays at 1, so nothing of it was taken over.
    EXPECT_EQ(EnterParticles(), 0);
    EXPECT_EQ(int(Edited().particles), 1);
}

TEST_F(ParticleTool, TheSystemEntryClampsAndLoadsWhenItMoves) {
    OpenDefinitions({20, 30, 40});
    EnterParticles();
    MenuItem chooser = ParticlesMenu[kSystem];
    struct Step {
        int action;
        int chosen;
        int particles;
    };
    // Each step starts where the last one ended. The first press down holds at 0, the third press
    // up holds at 2, and select keeps the choice.
    const Step steps[] = {{MENU_PREVIOUS, 0, 20}, {MENU_NEXT, 1, 30},     {MENU_NEXT, 2, 40},
                          {MENU_NEXT, 2, 40},     {MENU_PREVIOUS, 1, 30}, {MENU_SELECT, 1, 30}};
    for (const Step& s : steps) {
        EXPECT_EQ(chooser(s.action, nullptr), 1);
        EXPECT_EQ(testOptions.testDefinition, s.chosen);
        EXPECT_EQ(int(Edited().particles), s.particles);
    }
    // the same value does not load again: edits stay
    Edited().particles = 99;
    // From definition 1 the first press moves to 0 and loads it, which replaces the edited 99 with
    // 20. The second press is held at 0.
    chooser(MENU_PREVIOUS, nullptr);
    chooser(MENU_PREVIOUS, nullptr);
    EXPECT_EQ(int(Edited().particles), 20);
    Edited().particles = 99;
    // The choice is already 0, so this press moves nothing and the edit survives.
    chooser(MENU_PREVIOUS, nullptr);
    EXPECT_EQ(int(Edited().particles), 99);
}

TEST_F(ParticleTool, ValueEntriesStepClampAndWrap) {
    // A definition has to be present, since the colour entries show an empty label without one.
    OpenDefinitions({20});
    EnterParticles();
    struct Case {
        const char* name;
        int entry;
        bes32* field;
        int start;
        int action;
        int expected;
    };
    ParticleSystemDefinition& d = Edited();
    // The particle count clamps to 1 to 500, while the blend mode wraps within 0 to 4 and the
    // colours within 0 to 255. Select leaves a value alone.
    const Case cases[] = {
        {"particles up", kNumParticles, &d.particles, 7, MENU_NEXT, 8},
        {"particles at 500", kNumParticles, &d.particles, 500, MENU_NEXT, 500},
        {"particles down", kNumParticles, &d.particles, 7, MENU_PREVIOUS, 6},
        {"particles at 1", kNumParticles, &d.particles, 1, MENU_PREVIOUS, 1},
        {"blend mode up", kBlendMode, &d.blendMode, 2, MENU_NEXT, 3},
        {"blend mode wraps up", kBlendMode, &d.blendMode, 4, MENU_NEXT, 0},
        {"blend mode wraps down", kBlendMode, &d.blendMode, 0, MENU_PREVIOUS, 4},
        {"red up", kBlendR, &d.blendColor[0], 10, MENU_NEXT, 11},
        {"red wraps up", kBlendR, &d.blendColor[0], 255, MENU_NEXT, 0},
        {"green wraps down", kBlendG, &d.blendColor[1], 0, MENU_PREVIOUS, 255},
        {"blue down", kBlendB, &d.blendColor[2], 9, MENU_PREVIOUS, 8},
        {"blue on select", kBlendB, &d.blendColor[2], 9, MENU_SELECT, 9},
    };
    for (const Case& c : cases) {
        *c.field = c.start;
        EXPECT_EQ(ParticlesMenu[c.entry](c.action, nullptr), 1) << c.name;
        EXPECT_EQ(int(*c.field), c.expected) << c.name;
    }
    d.particles = 12;
    d.blendMode = 3;
    d.blendColor[1] = 77;
    EXPECT_EQ(LabelOf(kNumParticles), "NUM PARTICLES: 12");
    EXPECT_EQ(LabelOf(kBlendMode), "ALPHA BLEND MODE : BRIGHTEN");
    EXPECT_EQ(LabelOf(kBlendG), "BLEND COLOR G: 77");
}

TEST_F(ParticleTool, DomainTypesSkipTheShapelessOnesAndClearTheCoordinates) {
    struct Case {
        int start;
        int action;
        int expected;
    };
    // The presses go round 0, 1, 4, 5 and skip 2 and 3, which have no coordinates menu. A
    // definition may still hold a skipped type: going up from 2 lands on 0, and select leaves 3 in
    // place.
    const Case cases[] = {{0, MENU_NEXT, 1},     {1, MENU_NEXT, 4},     {4, MENU_NEXT, 5},
                          {5, MENU_NEXT, 0},     {0, MENU_PREVIOUS, 5}, {5, MENU_PREVIOUS, 4},
                          {4, MENU_PREVIOUS, 1}, {1, MENU_PREVIOUS, 0}, {2, MENU_NEXT, 0},
                          {3, MENU_SELECT, 3}};
    ParticleSystemDefinition& d = Edited();
    for (int entry : {kGenType, kContType}) {
        bes32& type = entry == kGenType ? d.generatorType : d.containerType;
        befloat* coords = entry == kGenType ? d.generatorCoords : d.containerCoords;
        for (const Case& c : cases) {
            type = c.start;
            // A marker that shows whether the coordinates were cleared. The old numbers would mean
            // something else for a new shape, so a change of type sets them to 0, and select keeps
            // them.
            coords[2] = 5.0f;
            ParticlesMenu[entry](c.action, nullptr);
            EXPECT_EQ(int(type), c.expected) << entry << ": from " << c.start;
            EXPECT_EQ(float(coords[2]), c.action == MENU_SELECT ? 5.0f : 0.0f);
        }
    }
    d.generatorType = 5;
    d.containerType = 4;
    EXPECT_EQ(LabelOf(kGenType), "GENERATOR DOMAIN TYPE: CYLINDER");
    EXPECT_EQ(LabelOf(kContType), "CONTAINER DOMAIN TYPE: RECT");
}

TEST_F(ParticleTool, SubmenuEntriesEnterTheirTables) {
    struct Case {
        int entry;
        int type;  // the domain type, for the coordinates entries
        MenuItem* menu;
        int containerFlag;
    };
    // The last column is the flag expected afterwards: 0 for the generator, 1 for the container,
    // and -1 for entries that must not touch it.
    const Case cases[] = {
        {kProperties, 0, ParticlePropertiesMenu, -1},
        {kMovement, 0, ParticleMovementMenu, -1},
        {kControlPoints, 0, ParticleControlPointMenu, -1},
        {kGenCoords, kParticleDomainBox, BoxDomainCoordsMenu, 0},
        {kGenCoords, kParticleDomainSphere, SphereDomainCoordsMenu, 0},
        {kContCoords, kParticleDomainRectangle, RectDomainCoordsMenu, 1},
        {kContCoords, kParticleDomainCylinder, CylinderDomainCoordsMenu, 1},
    };
    for (const Case& c : cases) {
        EnterMenu(RootMenu, nullptr);
        testOptions.containerFlag = -1;
        // Both domains get the type, so one column serves whichever coordinates entry the case
        // selects.
        Edited().generatorType = Edited().containerType = c.type;
        EXPECT_EQ(ParticlesMenu[c.entry](MENU_SELECT, nullptr), 1) << c.entry;
        EXPECT_EQ(testOptions.currentMenu, c.menu) << c.entry;
        EXPECT_EQ(testOptions.parentMenu, ParticlesMenu);
        EXPECT_EQ(testOptions.containerFlag, c.containerFlag);
    }
    Edited().generatorType = 2;
    // Starting from the root menu shows that the refused entry leaves the current menu alone.
    EnterMenu(RootMenu, nullptr);
    EXPECT_EQ(ParticlesMenu[kGenCoords](MENU_SELECT, nullptr), 0) << "a disc has no coordinates menu";
    EXPECT_EQ(testOptions.currentMenu, RootMenu);
}

TEST_F(ParticleTool, DomainCentresHoldForReversedBounds) {
    struct Case {
        const char* name;
        int type;
        std::vector<float> coords;
        float centre[3];
    };
    // A box holds two bounds per axis and a rectangle two for x and y plus a single z. Their
    // centre is the mean of the bounds, so the order does not matter: 4 and -2 give 1, as -2 and 4
    // do. A cylinder's centre lies half its height above the base, so z is 3 + 10 / 2 = 8. The
    // sphere's radius of 9 plays no part.
    const Case cases[] = {
        {"box", kParticleDomainBox, {-2, 4, 0, 10, 8, 2}, {1, 5, 5}},
        {"box reversed", kParticleDomainBox, {4, -2, 10, 0, 2, 8}, {1, 5, 5}},
        {"sphere", kParticleDomainSphere, {3, 4, 5, 9}, {3, 4, 5}},
        {"rect reversed", kParticleDomainRectangle, {6, 2, -1, -3, 7}, {4, -2, 7}},
        {"cylinder", kParticleDomainCylinder, {1, 2, 3, 10, 4}, {1, 2, 8}},
    };
    for (const Case& c : cases) {
        float centre[3] = {};
        ASSERT_EQ(ParticleDomainCentre(c.type, c.coords.data(), centre), 1) << c.name;
        for (int k = 0; k < 3; ++k) {
            // The inputs and centres are small whole numbers that a float holds exactly, so no
            // tolerance is needed.
            EXPECT_EQ(centre[k], c.centre[k]) << c.name << " " << k;
        }
    }
    float centre[3];
    const float coords[6] = {};
    // Types 2 and 3 have no centre here, and the result 0 tells the caller so.
    EXPECT_EQ(ParticleDomainCentre(2, coords, centre), 0);
    EXPECT_EQ(ParticleDomainCentre(3, coords, centre), 0);
}

TEST_F(ParticleTool, StartAndKillRunTestSystemsThroughTheManager) {
    OpenDefinitions({6});
    EnterParticles();
    EXPECT_EQ(ParticlesMenu[kStart](MENU_SELECT, nullptr), 1);
    // A second start adds another system and does not replace the first, so the manager counts
    // two.
    EXPECT_EQ(ParticlesMenu[kStart](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(theParticleSystemManager->count, 2);
    PARTICLESYSTEMTAG* s = GetParticleSystem(kParticleTest);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->liveCount, 6);
    EXPECT_EQ(ParticleSystemManagerUpdate(), 1);
    // One kill removes both running test systems, not just the one that a lookup finds.
    EXPECT_EQ(ParticlesMenu[kKill](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(theParticleSystemManager->count, 0);
    EXPECT_EQ(GetParticleSystem(kParticleTest), nullptr);
}

TEST_F(ParticleTool, AFullManagerDoesNotKeepTheRefusedSystem) {
    OpenDefinitions({6});
    EnterParticles();
    const PARTICLEDOMAINTAG none = particletest::Region(kParticleDomainSphere, {0, 0, 0, 1});
    // Fills every place in the manager, so the start below is refused when it tries to add its
    // system.
    for (int i = 0; i < kMaxParticleSystems; ++i) {
        ASSERT_EQ(ParticleSystemManagerAddSystem(MakeSystem(1, &none, &none, 0)), 1);
    }
    // Taken once the manager is full, so that the comparison covers just what the refused start
    // allocates and frees.
    const fixtures::HeapState before = fixtures::SnapshotHeap(*theHeap);
    EXPECT_EQ(ParticlesMenu[kStart](MENU_SELECT, nullptr), 0);
    EXPECT_EQ(fixtures::SnapshotHeap(*theHeap), before) << "the refused system is freed";
}

TEST_F(ParticleTool, GenerationRaisesTheLifeMaximumAndGrowsToTheSize) {
    ParticleSystemDefinition& d = Edited();
    d.particles = 4;
    d.size = 8.0f;
    // The minimum life is above the maximum. Generation has to lift the maximum from 3 to 20,
    // which leaves 20 as the one possible life and makes the check on the particle exact.
    d.life[0] = 20;
    d.life[1] = 3;
    d.growFrames = 4;
    d.shrinkFrames = 0;
    d.blendColor[0] = 10;
    d.blendColor[1] = 20;
    d.blendColor[2] = 30;
    d.generatorType = kParticleDomainSphere;
    d.containerType = kParticleDomainSphere;
    // A radius this large keeps the particles inside the container while they are updated.
    d.containerCoords[3] = 1000.0f;
    // The system is created directly and not given to the manager, so the test owns it and must
    // destroy it at the end.
    PARTICLESYSTEMTAG* s = TestParticleSystemCreate(d.particles, d.generatorCoords, d.generatorType,
                                                    d.containerCoords, d.containerType);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(int(d.life[1]), 20) << "the maximum is raised in the definition itself";
    PARTICLETAG* p = s->live;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->life, 20u);
    EXPECT_EQ(p->quad.halfWidth, 0.0f) << "a growing particle starts at nothing";
    // The size of 8 spread over 4 growing frames gives 2 a frame.
    EXPECT_EQ(p->growRate, 2);
    EXPECT_EQ(p->quad.color[0], 10);
    EXPECT_EQ(p->quad.color[2], 30);
    // Full size is reached after 4 frames, and the other 6 show that growth stops there. Ten
    // frames are well below the life of 20, so p still points at a live particle when it is read
    // afterwards.
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_EQ(TestParticleSystemOnUpdate(s), 1);
    }
    EXPECT_EQ(p->quad.halfWidth, 8.0f) << "grown to the size and kept there";
    EXPECT_EQ(p->quad.halfHeight, 8.0f);
    ParticleSystemDestroy(s);
}

TEST_F(ParticleTool, IndicatorsFollowTheirDomainAndGoWithATypeChange) {
    ParticleSystemDefinition& d = Edited();
    d.generatorType = kParticleDomainBox;
    // The bounds are reversed in x and y, so the indicator has to cope with a first bound above
    // the second.
    const float box[6] = {4, -2, 10, 0, 2, 8};
    for (int i = 0; i < 6; ++i) {
        d.generatorCoords[i] = box[i];
    }
    const int before = numActors;
    EXPECT_EQ(ParticlesMenu[kGenCoords](MENU_SELECT, nullptr), 1);
    ASSERT_EQ(testOptions.generatorPresent, 1);
    EXPECT_EQ(numActors, before + 2) << "a carrier and its model";
    // The carrier is the actor that testOptions keeps; its owner pointer leads to the actor that
    // shows the domain.
    actor* carrier = testOptions.generatorActor;
    actor* shown = static_cast<actor*>(carrier->owner);
    EXPECT_EQ(ParticlesMenu[kGenCoords](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(numActors, before + 2) << "one indicator per domain";

    // The x bounds are now 6 and -2, which gives a centre of 2 and a half width of 4. The z bounds
    // of 2 and 8 give 5 and 3. The indicator takes these over when the actors are updated, not
    // when the field is written.
    d.generatorCoords[0] = 6.0f;
    ASSERT_EQ(UpdateActors(), 1);
    EXPECT_EQ(shown->position[0], 2.0f);
    EXPECT_EQ(shown->position[2], 5.0f);
    EXPECT_EQ(shown->scale[0], 4.0f);
    EXPECT_EQ(shown->scale[2], 3.0f);
    EXPECT_EQ(carrier->scale[1], 15.0f);
    EXPECT_EQ(carrier->draw(carrier), 1) << "an indicator without a loaded model is not drawn";

    // Changing the type also clears the coordinates, so the old indicator no longer matches a
    // domain and must go.
    ParticlesMenu[kGenType](MENU_NEXT, nullptr);
    EXPECT_EQ(testOptions.generatorPresent, 0);
    EXPECT_EQ(testOptions.generatorActor, nullptr);
    EXPECT_EQ(numActors, before) << "both actors go";
}

TEST_F(ParticleTool, ControlPointIndicatorsTakeThePointsRadius) {
    DI_particleControlPoint& c = Edited().controlPoints[7];
    c.x = 1.0f;
    c.y = 2.0f;
    c.z = 3.0f;
    c.radius = 6.0f;
    // The points are numbered 0 to 9, so 10 is refused.
    EXPECT_EQ(AddParticleControlPointActor(10), 0);
    ASSERT_EQ(AddParticleControlPointActor(7), 1);
    ASSERT_EQ(testOptions.controlPointPresent[7], 1);
    actor* carrier = testOptions.controlPointActor[7];
    // Moved after the indicator was added: both actors must read the point again on update and not
    // keep the 1 they were created with.
    c.x = 9.0f;
    ASSERT_EQ(UpdateActors(), 1);
    for (actor* a : {carrier, static_cast<actor*>(carrier->owner)}) {
        EXPECT_EQ(a->position[0], 9.0f);
        EXPECT_EQ(a->position[2], 3.0f);
        EXPECT_EQ(a->scale[1], 6.0f);
    }
    // Counted while both actors exist. Disposing of the carrier takes its partner along and clears
    // the present flag, so the count drops by 2.
    const int before = numActors;
    ASSERT_EQ(DisposeActor(carrier), 1);
    EXPECT_EQ(testOptions.controlPointPresent[7], 0);
    EXPECT_EQ(numActors, before - 2);
}

}  // namespace
