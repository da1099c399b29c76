// The object and gadget definitions: every field of the entries, the name lists, the lookups, the
// effects a gadget takes from its recipe, and damaged texts that fail the whole read.
#include <array>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_objectAnimation.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "particles/FrameTimedParticles.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

// a recipe line: step, kind, object, prerequisites, weight, rotations, camera, searchable, player
// tool, second object, effect flag, definition, bitmap, text
std::string Step(int n, const char* object, int effect, int definition = 0, int bitmap = 0) {
    // The object name goes between the quotes unchanged, while the fixed middle part gives no
    // prerequisites, weight 10, rotations -1 and no second object, so that a test varies just the
    // effect fields. Step(1, "Lens", 1, 3, 2307) gives: 1 PLACE "Lens" 0 10 -1 0 0 0 "" 1 3 2307
    // "a step".
    return std::to_string(n) + " PLACE \"" + object + "\" 0 10 -1 0 0 0 \"\" " + std::to_string(effect) +
           " " + std::to_string(definition) + " " + std::to_string(bitmap) + " \"a step\"\n";
}

// Each step already ends in a newline, so steps can be joined with + and the closing brace still
// gets a line of its own.
std::string Recipe(const std::string& steps) {
    return "SCRIPT\n{\n" + steps + "}\n";
}

// The expected numbers come from DefinitionsText, so a change to its entries has to be carried
// over here. LoadAll must come before the parse, because the entry's model handle is checked
// against the loaded resource.
TEST_F(ObjectsTest, ObjectEntriesKeepEveryField) {
    MakeDisc(DefinitionsText());
    LoadAll();
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    ASSERT_EQ(GetObjectCount(), 3);

    const ObjectInfo_tag* lens = FindObjectInfo("lens");
    ASSERT_NE(lens, nullptr) << "names are found without regard to case";
    EXPECT_STREQ(lens->name, "Lens");
    EXPECT_EQ(lens->id, 1);
    EXPECT_EQ(lens->index, 0);
    // The number straight after the quoted name in the entry, not a position in the table.
    EXPECT_EQ(lens->nameIndex, 3);
    // A resource id holds the group in its high half and the member in its low half. The entry
    // says "LENS" and the MODELS list says "lens" at position 0, which gives member 0 of group 69.
    EXPECT_EQ(lens->model, (69 << 16) + 0) << "the model is looked up in lower case";
    // The collision id has the same member number as the model, one group higher.
    EXPECT_EQ(lens->collision, (70 << 16) + 0);
    // "tripod_icon" in the entry matches "Tripod_Icon", the second name of the MATERIALS list,
    // hence member 1.
    EXPECT_EQ(lens->material, (61 << 16) + 1);
    EXPECT_EQ(lens->modelHandle, ResourceHandle(RSID((69 << 16) + 0)));
    EXPECT_NE(lens->modelHandle, nullptr);
    EXPECT_EQ(lens->MaterialHandle(), nullptr) << "group 61 is not loaded";
    EXPECT_EQ(lens->a, 1);
    EXPECT_EQ(lens->d, 4);
    // The third and fourth of the entry's four integers, 1, 2, 3, 4, are read here as the work
    // values; the fourth is also seen above as d.
    EXPECT_EQ(lens->workC, 3);
    EXPECT_EQ(lens->workD, 4);
    EXPECT_STREQ(lens->roomName, "Lobby");
    EXPECT_EQ(lens->x, 10.0f);
    EXPECT_EQ(lens->z, 30.0f);

    // The table index starts at 0 and follows the order of the entries, so index 1 is the Tripod,
    // whose written id is 2.
    const ObjectInfo_tag* tripod = GetObjectInfo(1);
    ASSERT_NE(tripod, nullptr);
    EXPECT_EQ(tripod->model, (69 << 16) + 1);
    // A single name after the number is taken as the model, and the missing material leaves id 0.
    EXPECT_EQ(tripod->material, 0) << "an entry without a material name";

    const ObjectInfo_tag* hammer = FindObjectInfo("HAMMER");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->model, 0) << "an entry without a model name has no model";
    EXPECT_EQ(hammer->collision, 0);
    EXPECT_EQ(hammer->modelHandle, nullptr);
    EXPECT_EQ(hammer->workC, 5);
    EXPECT_EQ(hammer->y, -2.0f);
    // Three entries fill indices 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(GetObjectInfo(3), nullptr);
    EXPECT_EQ(GetObjectInfo(-1), nullptr);
    // The whole name has to match; a name that merely begins with a known one is not found.
    EXPECT_EQ(FindObjectInfo("Lensx"), nullptr);
}

// The first recipe and the first placement list belong to gadget 1, because MakeDisc puts an
// unused member 0 in front of them. Steps 1 and 3 carry the effect flag and step 2 does not, which
// tells apart the number of a step and the number of an effect.
TEST_F(ObjectsTest, GadgetEntriesTakeTheirGoalCameraAndEffects) {
    MakeDisc(DefinitionsText(),
             {Recipe(Step(1, "Lens", 1, 3, 2307) + Step(2, "Tripod", 0) + Step(3, "Lens", 1, 4, 9))},
             {{{"Lens", {{1, 2, 3}, {4, 5, 6}}}}});
    LoadAll();
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    ASSERT_EQ(GetGadgetCount(), 3);
    const GadgetInfo_tag* g = FindGadgetInfo("LENS viewing gadget");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->index, 1);
    EXPECT_EQ(g->number, 1);
    EXPECT_STREQ(g->roomName, "Lobby");
    EXPECT_STREQ(g->objectName, "01_LensGadget");
    // Both expected ids fit (chapter - 1) * 3 + goal - 1: 0 + 2 - 1 = 1 for this gadget and 3 + 3
    // - 1 = 5 for the next.
    EXPECT_EQ(g->goalId, 1) << "chapter 1, goal 2";
    EXPECT_EQ(GetGadgetInfo(2)->goalId, 5) << "chapter 2, goal 3";
    // The eight camera numbers of gadget 1 are separated by commas and those of the other gadgets
    // by spaces, so this read covers both forms. The first and the last number show that none was
    // skipped.
    EXPECT_EQ(g->completionCamera[0], 1.5f);
    EXPECT_EQ(g->completionCamera[7], 8.25f);
    EXPECT_EQ(g->wear, 0);
    EXPECT_EQ(g->broken, 0);
    ASSERT_EQ(g->effectCount, 2) << "one effect per step with its flag set";
    EXPECT_EQ(g->effects[0].definition, 3);
    EXPECT_EQ(g->effects[0].bitmap, 2307);
    EXPECT_EQ(g->effects[0].offset.x, 1.0f) << "the step's target is the offset";
    // Placements are counted per object name: the Tripod step in between does not use one up, so
    // the second Lens step gets {4, 5, 6}.
    EXPECT_EQ(g->effects[1].offset.z, 6.0f) << "the second Lens step takes the second placement";
    EXPECT_EQ(GetGadgetIndex(g), 1);
    // An entry of the same type that lies outside the table has no index, whatever it contains.
    GadgetInfo_tag stray{};
    EXPECT_EQ(GetGadgetIndex(&stray), -1);
}

// Gadget 1 has a recipe with an effect and gadget 2 one without, so both ways through the effect
// reading have to give back their temporary blocks.
TEST_F(ObjectsTest, ReadingTheDefinitionsGivesBackEveryBlockItTook) {
    MakeDisc(DefinitionsText(), {Recipe(Step(1, "Lens", 1)), Recipe(Step(1, "Tripod", 0))});
    LoadAll();
    // Taken after LoadAll, so the loaded resources belong to the baseline and a difference can
    // come from the parse alone.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem2Heap);
    const fixtures::HeapState before1 = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), before) << "the recipes read for their effects stay behind";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before1) << "the recipes read for their effects stay behind";
}

// Each case spoils one thing and expects the whole read to return 0 with the MEM2 heap as it was
// before. The texts are kept otherwise well formed, so that a new case fails for the reason its
// label gives.
TEST_F(ObjectsTest, DamagedDefinitionsFailTheRead) {
    std::string many;
    // 401 well-formed entries with different names, o0 to o400, so that their number is the one
    // thing wrong with them.
    for (int i = 0; i < 401; ++i) {
        many += "  " + std::to_string(i) + " \"o" + std::to_string(i) + "\" 0 0, 0, 0, 0 \"\", 0, 0, 0\n";
    }
    std::string gadgets;
    // Indices 3 to 15 add 13 gadgets to the three that DefinitionsText already has, which makes
    // 16.
    for (int i = 3; i < 16; ++i) {
        gadgets +=
            "  " + std::to_string(i) + " \"g" + std::to_string(i) + "\" \"r\" \"o\" 1 1 0 0 0 0 0 0 0 0\n";
    }
    // Nine steps, all with the effect flag set, are meant to be more than the effects array of one
    // gadget takes.
    std::string nineEffects;
    for (int i = 1; i <= 9; ++i) {
        nineEffects += Step(i, "Lens", 1);
    }
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> recipes;
    } cases[] = {
        {"OBJECTS without its brace", "OBJECTS\n  1 \"Lens\" 3 1, 2, 3, 4 \"Lobby\", 1, 2, 3\n}\n", {}},
        {"GADGETS without its brace",
         "OBJECTS\n{\n}\nGADGETS\n 0 \"P\" \"r\" \"o\" 1 1 0 0 0 0 0 0 0 0\n}\n",
         {}},
        {"a comma missing between the integers",
         "OBJECTS\n{\n  1 \"Lens\" 3 1 2, 3, 4 \"Lobby\", 1, 2, 3\n}\n",
         {}},
        {"an unquoted name", "OBJECTS\n{\n  1 Lens 3 1, 2, 3, 4 \"Lobby\", 1, 2, 3\n}\n", {}},
        {"a gadget camera short of numbers", "GADGETS\n{\n 0 \"P\" \"r\" \"o\" 1 1 0 0 0\n}\n", {}},
        {"the text ending inside a section",
         "OBJECTS\n{\n  1 \"Lens\" 3 1, 2, 3, 4 \"Lobby\", 1, 2, 3\n",
         {}},
        {"a word that begins no section", "OBJECTS\n{\n}\nPLACES\n{\n}\n", {}},
        // a name list that cannot be counted ends the read, with or without its sections after it
        {"a model name without quotes", "MODELS\n{\n  lens\n}\nOBJECTS\n{\n}\n", {}},
        {"a material list without its brace", "MATERIALS\n  \"lens_icon\"\n}\n", {}},
        {"a second model list cut short", "MODELS\n{\n  \"lens\"\n}\nMODELS\n{\n  \"tripod\n", {}},
        {"401 objects", "OBJECTS\n{\n" + many + "}\n", {}},
        {"16 gadgets", DefinitionsText(gadgets), {}},
        {"a recipe with nine effect steps", DefinitionsText(), {Recipe(nineEffects)}},
    };
    // SetUp prepared the resources for one archive, so every case starts again: both resets first,
    // then InitResources, then a new disc. Without the resets, entries and loaded members of the
    // case before would still be there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetResources();
        ResetObjectDefinitions();
        ASSERT_EQ(InitResources(200), 1);
        MakeDisc(c.text, c.recipes);
        LoadAll();
        // Taken anew in each case, since the loaded texts differ in size from case to case.
        const fixtures::HeapState before = fixtures::SnapshotHeap(mem2Heap);
        EXPECT_EQ(ParseObjectDefinitions(), 0);
        EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), before) << "a failed read gives its blocks back";
        // The label is a plain character pointer; making a string of one side compares the text
        // instead of the addresses.
        if (c.what == std::string("a recipe with nine effect steps")) {
            // Even in a failed read the count must stay within the array, because code that walks
            // the effects trusts it.
            EXPECT_LE(GetGadgetInfo(1)->effectCount, kMaxGadgetEffects);
        }
    }
}

TEST_F(ObjectsTest, GadgetNamesAndTheNextGadget) {
    MakeDisc(DefinitionsText());
    LoadAll();
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    EXPECT_STREQ(GetGadgetDesc(GetGadgetInfo(0)), "") << "the placeholder has no display name";
    EXPECT_STREQ(GetGadgetDesc(nullptr), "");
    // The display names have no entry for the placeholder, so the list is shifted by one: gadget 1
    // has name 0 and gadget 2 has name 1.
    EXPECT_STREQ(GetGadgetDesc(GetGadgetInfo(1)), gadgetNames.Get(0));
    EXPECT_STREQ(GetGadgetDesc(GetGadgetInfo(2)), gadgetNames.Get(1));

    InitOptions();
    // With 2 as the player's next gadget the walk goes 1, 2, 1, and a null gadget starts it at 1.
    gCurrPlayer->nextGadget = 2;
    EXPECT_EQ(GetNextGadget(nullptr), GetGadgetInfo(1));
    EXPECT_EQ(GetNextGadget(GetGadgetInfo(1)), GetGadgetInfo(2));
    EXPECT_EQ(GetNextGadget(GetGadgetInfo(2)), GetGadgetInfo(1)) << "past the player's gadget: back to 1";
    // Here the player's value lies beyond the table, whose last index is 2, so the end of the
    // table turns the walk back to 1.
    gCurrPlayer->nextGadget = 5;
    EXPECT_EQ(GetNextGadget(GetGadgetInfo(2)), GetGadgetInfo(1)) << "the last gadget never leads to gadget 0";
    // Index -1 plus one is 0, so a stray entry leads to the placeholder, unlike a null pointer,
    // which leads to gadget 1.
    GadgetInfo_tag stray{};
    EXPECT_EQ(GetNextGadget(&stray), GetGadgetInfo(0)) << "a gadget not in the table counts as index -1";

    EXPECT_EQ(BreakGadget(2), 1);
    EXPECT_EQ(GetGadgetInfo(2)->broken, 1);
    // The definitions hold gadgets 0 to 2, so index 3 is refused.
    EXPECT_EQ(BreakGadget(3), 0);
}

// The gadgets' effects and the pointer's choice: a particle manager with the spark and puff
// definitions, actors, and gadget 1 with two effect steps.
class GadgetEffects : public ObjectsTest {
protected:
    // The order matters: the base class sets up heaps and resources, the archive is opened and
    // loaded, and only then are the definitions parsed and the actors and the particle manager
    // made. The two recipe steps name effect definitions 3 and 5, which are filled in below.
    void SetUp() override {
        ObjectsTest::SetUp();
        MakeDisc(DefinitionsText(),
                 {Recipe(Step(1, "Lens", 1, 3, kEffectBitmap) + Step(2, "Tripod", 1, 5, kEffectBitmap))},
                 {{{"Lens", {{1, 2, 3}}}, {"Tripod", {{4, 5, 6}}}}}, true);
        LoadAll();
        // LoadAll leaves out the effect picture, so it is read separately here.
        ASSERT_NE(ReadResource(kEffectBitmap), nullptr);
        ASSERT_EQ(ParseObjectDefinitions(), 1);
        ASSERT_EQ(InitializeActors(10), 1);
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        // Both tables are global, so they are cleared before the few fields the tests need are
        // set; every field not named below is zero.
        std::memset(static_cast<void*>(gameParticleSystemInfo), 0, sizeof gameParticleSystemInfo);
        std::memset(static_cast<void*>(particleFX2SystemInfo), 0, sizeof particleFX2SystemInfo);
        ParticleSystemDefinition& sparks = gameParticleSystemInfo[kGadgetSparksDefinition];
        sparks.particles = 4;
        sparks.generatorType = sparks.containerType = kParticleDomainSphere;
        sparks.containerCoords[3] = 1000.0f;
        sparks.life[0] = sparks.life[1] = 100;
        // These are the definition numbers in the two recipe steps; a step with another number
        // would find a definition of zeros.
        for (int n : {3, 5}) {
            ParticleFX2Definition& d = particleFX2SystemInfo[n];
            d.particles = 4;
            d.emissionRate = 1.0f;
            // The first window runs from 0, left by the clearing above, to 1000, and the other two
            // are set to -1 at both ends.
            d.windowEnd[0] = 1000;
            d.windowStart[1] = d.windowStart[2] = d.windowEnd[1] = d.windowEnd[2] = -1;
            d.life = 50;
            d.generatorType = kParticleDomainSphere;
        }
        animation.keyCount = 12;
    }
    // Runs against the order of SetUp: particle systems go before the actors they may follow, and
    // the base class comes last because it resets the resources and takes down the heaps.
    void TearDown() override {
        // Deleting a null pointer does nothing, so tests that never call InTheHotel need no
        // special case. The global is cleared so that the next test starts without an area.
        delete gArea;
        gArea = nullptr;
        ParticleSystemManagerDestroy();
        DestroyActors();
        ResetActors();
        ObjectsTest::TearDown();
    }
    // The index is stored without a check, which lets tests make actors with -1 or kMaxGadgets.
    // The actor points at the fixture's own animation, so it must not be used after the fixture is
    // gone.
    actor* Gadget(int index) {
        actor* a = nullptr;
        // A fatal ASSERT needs a function that returns void, so a helper that returns the actor
        // has to use EXPECT.
        EXPECT_EQ(AddActor(0, 0, 0, kActorObject, &a), 1);
        a->gadgetIndex = index;
        a->objectAnimation = &animation;
        return a;
    }
    void InTheHotel() {
        gArea = new Area;
        gArea->areaNumber = AREA_HOTEL;
    }
    DI_objectAnimation_tag animation{};
};

TEST_F(GadgetEffects, AGadgetStartsOneFrameTimedEffectPerEntryOnItsActor) {
    actor* lens = Gadget(1);
    actor* plain = Gadget(-1);
    // Having nothing to start counts as success: the call returns 1 and the manager stays empty.
    EXPECT_EQ(StartParticlesForGadget(plain), 1);
    EXPECT_EQ(StartParticlesForGadget(Gadget(kMaxGadgets)), 1) << "an index outside the table has no effects";
    EXPECT_EQ(theParticleSystemManager->count, 0);
    EXPECT_EQ(StartParticlesForGadget(lens), 1);
    ASSERT_EQ(theParticleSystemManager->count, 2);
    const struct {
        int definition;
        float offset[3];
    } kWant[] = {{3, {1, 2, 3}}, {5, {4, 5, 6}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The manager's list has a common type for all kinds of system. The cast is valid here
        // because the two systems in it were both started as frame-timed effects.
        const auto* s = reinterpret_cast<const PARTICLEFX2SYSTEMTAG*>(theParticleSystemManager->systems[i]);
        EXPECT_EQ(s->follows, lens);
        EXPECT_EQ(s->definition, kWant[i].definition);
        EXPECT_EQ(s->bitmapId, kEffectBitmap);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s->offset[k], kWant[i].offset[k]);
        }
    }
}

TEST_F(GadgetEffects, ABrokenGadgetSparksOnlyInTheHotelAndARefusedSparkIsNotKept) {
    GadgetInfo_tag* g = GetGadgetInfo(2);
    g->x = 100;
    g->y = 200;
    g->z = 10;
    // The area is not set yet, so breaking marks the gadget and returns 1 without adding a system.
    EXPECT_EQ(BreakGadget(2), 1);
    EXPECT_EQ(g->broken, 1);
    EXPECT_EQ(theParticleSystemManager->count, 0) << "no sparks away from the hotel";
    EXPECT_EQ(BreakGadget(kMaxGadgets), 0);

    InTheHotel();
    // The gadget is already broken; breaking it again still succeeds and now adds the sparks.
    EXPECT_EQ(BreakGadget(2), 1);
    ASSERT_EQ(theParticleSystemManager->count, 1);
    const auto* sparks =
        reinterpret_cast<const PREDEFINEDPARTICLESYSTEMTAG*>(theParticleSystemManager->systems[0]);
    EXPECT_EQ(sparks->definition, kGadgetSparksDefinition);
    EXPECT_EQ(sparks->bitmapId, 2307);  // the sparks picture
    EXPECT_EQ(sparks->follows, nullptr);
    EXPECT_EQ(sparks->head.transform[3][0], 100.0f) << "the sparks stand at the gadget";

    // The sparks hold the first place, so starting at 1 fills exactly the remaining
    // kMaxParticleSystems - 1.
    for (int i = 1; i < kMaxParticleSystems; ++i) {
        ASSERT_EQ(
            ParticleSystemManagerAddOrDestroy(PredefinedParticleSystemCreate(4, Vector(0, 0, 0), nullptr, 0)),
            1);
    }
    // Taken once the manager is full, so that the refused sparks are the only thing that could
    // change the heap.
    const fixtures::HeapState full = fixtures::SnapshotHeap(mem1Heap);
    EXPECT_EQ(BreakGadget(1), 0) << "a full manager refuses the sparks";
    // The broken flag is set even though the call reports failure, so a result of 0 does not mean
    // that the gadget is whole.
    EXPECT_EQ(GetGadgetInfo(1)->broken, 1);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), full) << "the refused sparks are destroyed";
}

// Every actor is created at 0, 0, 0, yet the cases give different answers, because the choice goes
// by the position in the gadget's entry. An entry without an actor does not take part: in the
// third case gadget 2 lies closer to the ray but has none.
TEST_F(GadgetEffects, ThePointerChoosesTheNearestGadgetItsRayMeets) {
    // the ray looks down the y axis from y = -1000 at height 15
    ptr.rayStart[0] = 0;
    ptr.rayStart[1] = -1000;
    ptr.rayStart[2] = 15;
    ptr.rayDirection[0] = 0;
    ptr.rayDirection[1] = 1;
    ptr.rayDirection[2] = 0;
    // In the second case the ray starts at y = -1000, so gadget 2 at y = -200 is 800 along it and
    // gadget 1 at y = 300 is 1300, and gadget 2 wins. In the tie both stand at one spot and the
    // actor made first decides.
    const struct {
        const char* name;
        std::vector<std::array<float, 3>> gadgets;  // gadgets 1, 2, ...: x, y, z
        std::vector<int> actors;                    // the actors' gadget indices in creation order
        int want;                                   // gadget index, -1 for none
    } kCases[] = {
        {"nothing in the way", {{500, 0, 0}, {0, 0, 500}}, {1, 2}, -1},
        {"the nearer of two", {{0, 300, 0}, {0, -200, 0}}, {1, 2}, 2},
        {"just inside the sphere", {{59, 0, 0}, {0, 0, 0}}, {1}, 1},
        {"a tie goes to the first actor", {{0, 0, 0}, {0, 0, 0}}, {2, 1}, 2},
        {"actors without a gadget count for nothing", {{0, 0, 0}, {0, 0, 0}}, {-1, kMaxGadgets}, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Removes the actors of the case before, which would otherwise still be candidates.
        DisposeActors(0);
        for (size_t i = 0; i < c.gadgets.size(); ++i) {
            // Gadget 0 is the placeholder, so the first position of a case goes to gadget 1.
            GadgetInfo_tag* g = GetGadgetInfo(int(i) + 1);
            g->x = c.gadgets[i][0];
            g->y = c.gadgets[i][1];
            g->z = c.gadgets[i][2];
        }
        for (int index : c.actors) {
            Gadget(index);
        }
        EXPECT_EQ(GetGadgetSelect(), c.want < 0 ? nullptr : GetGadgetInfo(c.want));
    }
}

}  // namespace
