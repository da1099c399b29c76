// The gadget recipes: every field of a step line, the lines that do not read, the targets from the
// finished gadget's placement, and the memory a recipe takes and gives back.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

// Each test writes its recipe as text, has Read put it on a test disc, and loads it into script.
// The fixture owns that pointer, so a test may stop at a failed ASSERT without leaking the recipe.
class Recipes : public ObjectsTest {
protected:
    // the definitions, then gadget 1's recipe and placement
    void Read(const std::string& recipe, const std::vector<modelwriter::LevelEntry>& placement = {}) {
        // Without a placement the disc gets an empty list of placements, not a list holding one
        // empty placement, so gadget 1 has none at all.
        MakeDisc(DefinitionsText(), {recipe},
                 placement.empty() ? std::vector<std::vector<modelwriter::LevelEntry>>{}
                                   : std::vector<std::vector<modelwriter::LevelEntry>>{placement});
        LoadAll();
        // A failed ASSERT here leaves just this helper; the calling test goes on and fails at its
        // own load.
        ASSERT_EQ(ParseObjectDefinitions(), 1);
    }
    // The recipe goes before the base fixture takes its heap down. Some tests end with script
    // already null, so disposing has to accept that.
    void TearDown() override {
        DisposeGadgetBuildingScript(&script);
        ObjectsTest::TearDown();
    }
    GadgetBuildingScript* script = nullptr;
};

// A comma continues a list and its absence ends it. In "1, 2 35" the prerequisites are 1 and 2,
// and 35 is already the weight; in "0, 90, 270 4" the 4 is the camera.
TEST_F(Recipes, AStepLineKeepsEveryField) {
    Read(
        "SCRIPT\n{\n"
        "  7 tool_used \"Lens\" 1, 2 35 0, 90, 270 4 1 1 \"Hammer\" 1 3 2307 \"hit it\"\n"
        "}\n");
    ASSERT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 1);
    ASSERT_EQ(script->count, 1);
    const GadgetBuildingScriptEntry& s = script->steps[0];
    EXPECT_EQ(s.step, 7);
    EXPECT_EQ(s.kind, STEP_TOOL_USED) << "the kind is compared in upper case";
    EXPECT_EQ(s.state, STEP_FREE);
    EXPECT_EQ(s.object, FindObjectInfo("Lens"));
    EXPECT_EQ(s.prerequisites[0], 1);
    EXPECT_EQ(s.prerequisites[1], 2);
    // Unused prerequisite places are zero, the same value a line writes when it has no
    // prerequisite.
    EXPECT_EQ(s.prerequisites[2], 0);
    EXPECT_EQ(s.weight, 35);
    // One bit for each 45 degrees: 90 / 45 is bit 2 and 270 / 45 is bit 6, so 1 + 4 + 64 = 69,
    // which is 0x45.
    EXPECT_EQ(s.rotations, 0x45) << "0, 90 and 270 allow bits 0, 2 and 6";
    EXPECT_EQ(s.camera, 4);
    EXPECT_EQ(s.searchable, 1);
    EXPECT_EQ(s.playerTool, 1);
    EXPECT_EQ(s.secondObject, FindObjectInfo("Hammer"));
    EXPECT_EQ(s.effect, 1);
    EXPECT_EQ(s.effectDefinition, 3);
    EXPECT_EQ(s.effectBitmap, 2307);
    EXPECT_STREQ(s.partName, GadgetPartStrings.Get(3));
    EXPECT_STREQ(s.shortPartName, GadgetPartStringsShort.Get(3));
    EXPECT_EQ(s.target.x, 0.0f) << "without a placement the targets stay zero";
}

// A bad line costs just that step, and the load still returns 1. Dropped are step 1 (30 is no
// multiple of 45), 3 (kind), 4 (360 is past 315), 6 (one number short) and 7 (no closing text).
// Steps 2, 5 and 8 remain.
TEST_F(Recipes, LinesThatDoNotReadAreSkipped) {
    Read(
        "// a recipe\n"
        "SCRIPT\n{\n"
        "  1 PLACE \"Lens\" 0 10 30 0 0 0 \"\" 0 0 0 \"rotation of 30\"\n"
        "  2 PLACE \"Lens\" 1, 2, 3, 4, 5, 6 10 -1 0 0 0 \"\" 0 0 0 \"six prerequisites\"\n"
        "  3 BOLT \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"an unknown kind\"\n"
        "  4 PLACE \"Nothing\" 0 10 360 0 0 0 \"\" 0 0 0 \"rotation of 360\"\n"
        "  5 AUTO \"Nothing\" 0 10 45 0 0 0 \"Nothing\" 0 0 0 \"no such object\"\n"
        "  6 SEARCH \"Tripod\" 0 10 0 0 0 0 \"\" 0 0 \"the bitmap missing\"\n"
        "  7 SEARCH \"Hammer\" 0 10 315 0 0 0 \"\" 0 0 0\n"
        "}\n"
        "SCRIPT\n{\n"
        "  8 TOOL \"Tripod\" 0 10 0 0 0 0 \"\" 0 0 0 \"a second block\"\n"
        "}\n");
    ASSERT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 1);
    ASSERT_EQ(script->count, 3);
    EXPECT_EQ(script->steps[0].step, 2);
    EXPECT_EQ(script->steps[0].prerequisites[4], 5) << "the first five prerequisites are kept";
    EXPECT_EQ(script->steps[0].rotations, 0xFF) << "-1 allows every rotation";
    EXPECT_EQ(script->steps[1].step, 5);
    EXPECT_EQ(script->steps[1].kind, STEP_AUTO);
    // An unknown object does not drop the step, so code that uses a step has to expect a null
    // object. It also shows that step 4 fell to its rotation and not to the same unknown name.
    EXPECT_EQ(script->steps[1].object, nullptr) << "no object has the name";
    EXPECT_EQ(script->steps[1].secondObject, nullptr);
    EXPECT_STREQ(script->steps[1].partName, "") << "a step without its object has no part name";
    EXPECT_EQ(script->steps[1].rotations, 0x02);
    EXPECT_EQ(script->steps[2].step, 8) << "steps of every block, in order";
    EXPECT_EQ(script->steps[2].kind, STEP_TOOL);
}

// The name index comes from the object. Tripod's is 92, the last of 0 to 92; Hammer's lies past it
// and must give an empty name, not a read beyond the table.
TEST_F(Recipes, PartNamesStayInsideTheirFields) {
    Read(
        "SCRIPT\n{\n"
        "  1 PLACE \"Tripod\" 0 10 0 0 0 0 \"\" 0 0 0 \"the last name\"\n"
        "  2 PLACE \"Hammer\" 0 10 0 0 0 0 \"\" 0 0 0 \"beyond the names\"\n"
        "}\n");
    ASSERT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 1);
    ASSERT_EQ(script->count, 2);
    EXPECT_STREQ(script->steps[0].partName, GadgetPartStrings.Get(92));
    // Strictly less, so the terminating zero fits inside the field as well.
    EXPECT_LT(std::strlen(script->steps[0].partName), size_t(kPartNameSize));
    EXPECT_STREQ(script->steps[1].partName, "") << "a name index past the 93 names gives no name";
    EXPECT_STREQ(script->steps[1].shortPartName, "");
}

// Placements are matched by object name in any letter case, and each object keeps its own count.
// The tripod between the two lens steps therefore does not use up a lens placement, and "Unknown"
// fits no step and is passed over.
TEST_F(Recipes, TargetsComeFromTheFinishedGadgetInStepOrder) {
    const float pi = 3.14159265f;
    Read(
        "SCRIPT\n{\n"
        "  1 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"first lens\"\n"
        "  2 PLACE \"Tripod\" 0 10 0 0 0 0 \"\" 0 0 0 \"tripod\"\n"
        "  3 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"second lens\"\n"
        "  4 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"a lens the gadget does not hold\"\n"
        "}\n",
        {{"Unknown", {{9, 9, 9}}},
         {"LENS", {{1, 2, 3, {pi / 2, pi / 4, pi}}, {4, 5, 6}}},
         {"Tripod", {{7, 8, 9}}}});
    ASSERT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 1);
    ASSERT_EQ(script->count, 4);
    const GadgetBuildingScriptEntry* s = script->steps;
    EXPECT_EQ(s[0].target.x, 1.0f);
    EXPECT_EQ(s[0].target.z, 3.0f);
    EXPECT_NEAR(s[0].targetRotation[0], 90.0f, 1e-3) << "x from the first angle";
    EXPECT_NEAR(s[0].targetRotation[1], 180.0f, 1e-3) << "y from the third angle";
    // The second angle is pi / 4, or 45 degrees, and 180 - 45 = 135. The angles come from a float
    // pi, hence the small tolerance.
    EXPECT_NEAR(s[0].targetRotation[2], 135.0f, 1e-3) << "z is 180 minus the second angle";
    EXPECT_EQ(s[1].target.x, 7.0f);
    EXPECT_EQ(s[2].target.x, 4.0f) << "the second step with the part takes its second placement";
    EXPECT_EQ(s[3].target.x, 0.0f) << "no third placement";
}

TEST_F(Recipes, LoadingAndDisposingGiveTheHeapBack) {
    Read("SCRIPT\n{\n  1 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"x\"\n}\n");
    // Taken after Read, so the disc and the definitions are already in the count and just the
    // recipe's own memory is compared.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 1);
    ASSERT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 1) << "the recipe held is freed first";
    EXPECT_EQ(DisposeGadgetBuildingScript(&script), 1);
    EXPECT_EQ(script, nullptr);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before);
}

TEST_F(Recipes, BrokenRecipesFail) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"a SCRIPT without its brace", "SCRIPT\n  1 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"x\"\n"},
        {"an empty member", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a new disc, so the resources and definitions of the one before are
        // dropped first.
        ResetResources();
        ResetObjectDefinitions();
        ASSERT_EQ(InitResources(200), 1);
        Read(c.text);
        const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
        EXPECT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(1), &script), 0);
        EXPECT_EQ(script, nullptr);
        // A load that fails midway has to give back what it took by then, since the caller gets a
        // null script and has nothing to dispose of.
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before);
    }
    EXPECT_EQ(LoadGadgetBuildingScript(GetGadgetInfo(2), &script), 0) << "gadget 2 has no recipe member";
}

// With a null step the reader just checks the line, which needs neither heap nor object
// definitions, so this is a plain TEST. The cursor moves on after a bad line too; if it stayed, a
// loop over the lines would not get past it.
TEST(GadgetStepLine, IsCheckedWithoutAStepAndMovesToTheNextLine) {
    char text[] =
        "1 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 \"x\"\n2 PLACE\n3 PLACE \"Lens\" 0 10 0 0 0 0 \"\" 0 0 0 "
        "\"y\"";
    char* cursor = text;
    EXPECT_EQ(ReadGadgetBuildingScriptEntry(nullptr, &cursor), 1);
    EXPECT_EQ(std::string(cursor).substr(0, 7), "2 PLACE");
    EXPECT_EQ(ReadGadgetBuildingScriptEntry(nullptr, &cursor), 0) << "a short line does not take the next";
    EXPECT_EQ(cursor[0], '3');
    // The last line has no newline behind it and still counts as complete.
    EXPECT_EQ(ReadGadgetBuildingScriptEntry(nullptr, &cursor), 1);
    EXPECT_EQ(ReadGadgetBuildingScriptEntry(nullptr, &cursor), 0) << "the end of the text";
    // A zero byte written behind a word would end the string early, and its last two characters
    // would no longer be y and the quote.
    EXPECT_STREQ(text + std::strlen(text) - 2, "y\"") << "checking leaves the text as it was";
}

}  // namespace
