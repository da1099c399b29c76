// The object and gadget definitions: every field of the entries, the name lists, the lookups, the
// effects a gadget takes from its recipe, and damaged texts that fail the whole read.
#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

// a recipe line: step, kind, object, prerequisites, weight, rotations, camera, searchable, player
// tool, second object, effect flag, definition, bitmap, text
std::string Step(int n, const char* object, int effect, int definition = 0, int bitmap = 0) {
    return std::to_string(n) + " PLACE \"" + object + "\" 0 10 -1 0 0 0 \"\" " + std::to_string(effect) +
           " " + std::to_string(definition) + " " + std::to_string(bitmap) + " \"a step\"\n";
}

std::string Recipe(const std::string& steps) {
    return "SCRIPT\n{\n" + steps + "}\n";
}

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
    EXPECT_EQ(lens->nameIndex, 3);
    EXPECT_EQ(lens->model, (69 << 16) + 0) << "the model is looked up in lower case";
    EXPECT_EQ(lens->collision, (70 << 16) + 0);
    EXPECT_EQ(lens->material, (61 << 16) + 1);
    EXPECT_EQ(lens->modelHandle, ResourceHandle(RSID((69 << 16) + 0)));
    EXPECT_NE(lens->modelHandle, nullptr);
    EXPECT_EQ(lens->MaterialHandle(), nullptr) << "group 61 is not loaded";
    EXPECT_EQ(lens->a, 1);
    EXPECT_EQ(lens->d, 4);
    EXPECT_EQ(lens->workC, 3);
    EXPECT_EQ(lens->workD, 4);
    EXPECT_STREQ(lens->roomName, "Lobby");
    EXPECT_EQ(lens->x, 10.0f);
    EXPECT_EQ(lens->z, 30.0f);

    const ObjectInfo_tag* tripod = GetObjectInfo(1);
    ASSERT_NE(tripod, nullptr);
    EXPECT_EQ(tripod->model, (69 << 16) + 1);
    EXPECT_EQ(tripod->material, 0) << "an entry without a material name";

    const ObjectInfo_tag* hammer = FindObjectInfo("HAMMER");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->model, 0) << "an entry without a model name has no model";
    EXPECT_EQ(hammer->collision, 0);
    EXPECT_EQ(hammer->modelHandle, nullptr);
    EXPECT_EQ(hammer->workC, 5);
    EXPECT_EQ(hammer->y, -2.0f);
    EXPECT_EQ(GetObjectInfo(3), nullptr);
    EXPECT_EQ(GetObjectInfo(-1), nullptr);
    EXPECT_EQ(FindObjectInfo("Lensx"), nullptr);
}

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
    EXPECT_EQ(g->goalId, 1) << "chapter 1, goal 2";
    EXPECT_EQ(GetGadgetInfo(2)->goalId, 5) << "chapter 2, goal 3";
    EXPECT_EQ(g->completionCamera[0], 1.5f);
    EXPECT_EQ(g->completionCamera[7], 8.25f);
    EXPECT_EQ(g->wear, 0);
    EXPECT_EQ(g->broken, 0);
    ASSERT_EQ(g->effectCount, 2) << "one effect per step with its flag set";
    EXPECT_EQ(g->effects[0].definition, 3);
    EXPECT_EQ(g->effects[0].bitmap, 2307);
    EXPECT_EQ(g->effects[0].offset.x, 1.0f) << "the step's target is the offset";
    EXPECT_EQ(g->effects[1].offset.z, 6.0f) << "the second Lens step takes the second placement";
    EXPECT_EQ(GetGadgetIndex(g), 1);
    GadgetInfo_tag stray{};
    EXPECT_EQ(GetGadgetIndex(&stray), -1);
}

TEST_F(ObjectsTest, ReadingTheDefinitionsGivesBackEveryBlockItTook) {
    MakeDisc(DefinitionsText(), {Recipe(Step(1, "Lens", 1)), Recipe(Step(1, "Tripod", 0))});
    LoadAll();
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem2Heap);
    const fixtures::HeapState before1 = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), before) << "the recipes read for their effects stay behind";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before1) << "the recipes read for their effects stay behind";
}

TEST_F(ObjectsTest, DamagedDefinitionsFailTheRead) {
    std::string many;
    for (int i = 0; i < 401; ++i) {
        many += "  " + std::to_string(i) + " \"o" + std::to_string(i) + "\" 0 0, 0, 0, 0 \"\", 0, 0, 0\n";
    }
    std::string gadgets;
    for (int i = 3; i < 16; ++i) {
        gadgets +=
            "  " + std::to_string(i) + " \"g" + std::to_string(i) + "\" \"r\" \"o\" 1 1 0 0 0 0 0 0 0 0\n";
    }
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
        {"401 objects", "OBJECTS\n{\n" + many + "}\n", {}},
        {"16 gadgets", DefinitionsText(gadgets), {}},
        {"a recipe with nine effect steps", DefinitionsText(), {Recipe(nineEffects)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetResources();
        ResetObjectDefinitions();
        ASSERT_EQ(InitResources(200), 1);
        MakeDisc(c.text, c.recipes);
        LoadAll();
        const fixtures::HeapState before = fixtures::SnapshotHeap(mem2Heap);
        EXPECT_EQ(ParseObjectDefinitions(), 0);
        EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), before) << "a failed read gives its blocks back";
        if (c.what == std::string("a recipe with nine effect steps")) {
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
    EXPECT_STREQ(GetGadgetDesc(GetGadgetInfo(1)), gadgetNames.Get(0));
    EXPECT_STREQ(GetGadgetDesc(GetGadgetInfo(2)), gadgetNames.Get(1));

    InitOptions();
    gCurrPlayer->nextGadget = 2;
    EXPECT_EQ(GetNextGadget(nullptr), GetGadgetInfo(1));
    EXPECT_EQ(GetNextGadget(GetGadgetInfo(1)), GetGadgetInfo(2));
    EXPECT_EQ(GetNextGadget(GetGadgetInfo(2)), GetGadgetInfo(1)) << "past the player's gadget: back to 1";
    gCurrPlayer->nextGadget = 5;
    EXPECT_EQ(GetNextGadget(GetGadgetInfo(2)), GetGadgetInfo(1)) << "the last gadget never leads to gadget 0";
    GadgetInfo_tag stray{};
    EXPECT_EQ(GetNextGadget(&stray), GetGadgetInfo(0)) << "a gadget not in the table counts as index -1";

    EXPECT_EQ(BreakGadget(2), 1);
    EXPECT_EQ(GetGadgetInfo(2)->broken, 1);
    EXPECT_EQ(BreakGadget(3), 0);
}

}  // namespace
