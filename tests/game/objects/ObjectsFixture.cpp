// tests/game/objects/ObjectsFixture.cpp: the small archive of the object tests.
#include "tests/game/objects/ObjectsFixture.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_archive.h"
#include "game/objects/ObjectDefs.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/model/SampleModels.h"
#include "tools/rez/ArchiveWriter.h"

// The heaps come first, since everything after them may allocate. The resource and definition
// tables are global, so they are reset before InitResources instead of being taken as empty.
void ObjectsTest::SetUp() {
    HeapTest::SetUp();
    disc = std::make_unique<fixtures::TestDisc>();
    ResetResources();
    ResetObjectDefinitions();
    ASSERT_EQ(InitResources(200), 1);
}

// Undoes SetUp backwards: definitions and resources are dropped while the disc and the heaps still
// exist.
void ObjectsTest::TearDown() {
    ResetObjectDefinitions();
    ResetResources();
    disc.reset();
    HeapTest::TearDown();
}

void ObjectsTest::MakeDisc(const std::string& definitions, const std::vector<std::string>& recipes,
                           const std::vector<std::vector<modelwriter::LevelEntry>>& placements,
                           bool effectPicture) {
    // The added zero byte ends the text for a reader that takes it as a C string, so text("") is
    // one byte long and not an empty member.
    auto text = [](const std::string& s) {
        std::vector<uint8_t> bytes(s.begin(), s.end());
        bytes.push_back(0);
        return rez::ResourceData{kResourceTypeText, bytes, false};
    };
    // Member 0 belongs to the placeholder gadget, which puts recipes[0] at member 1, the index of
    // its gadget.
    std::vector<rez::ResourceData> recipeMembers{text("")};
    for (const std::string& r : recipes) {
        // An empty string becomes a member without any bytes, unlike text(""), which would still
        // hold the zero byte.
        recipeMembers.push_back(r.empty() ? rez::ResourceData{kResourceTypeText, {}, false} : text(r));
    }
    // The same shift as for the recipes. It also gives group 71 a member when a test passes no
    // placements.
    std::vector<rez::ResourceData> placementMembers{{kResourceTypeText, {}, false}};
    for (const auto& p : placements) {
        placementMembers.push_back({kResourceTypeLevel, modelwriter::WriteLevel(p), false});
    }
    std::vector<rez::ResourceData> models;
    // One model for each name in the MODELS list of DefinitionsText: member 0 is "lens" and member
    // 1 is "tripod".
    for (int i = 0; i < 2; ++i) {
        models.push_back({kResourceTypeModel, modelwriter::SampleGadgetModel(0), false});
    }
    rez::ArchiveWriter w(10);
    w.Add(16, text(definitions))
        .AddGroup(19, recipeMembers)
        .AddGroup(69, models)
        .AddGroup(71, placementMembers);
    if (effectPicture) {
        convert::Picture effect;
        effect.width = effect.height = 8;
        // 8 by 8 pixels make 64, all of one colour.
        effect.rgba.assign(64, 0xFF40C0FFu);
        w.Add(kEffectBitmap, kResourceTypeBitmap, convert::BitmapResource(effect, convert::BitmapOptions{}));
    }
    disc->Write("ResrcPAL.rez", w.Build());
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
}

// A failed ASSERT in here returns from this helper alone; the calling test goes on with its next
// line.
void ObjectsTest::LoadAll() {
    ASSERT_EQ(LoadResourceRange(16, 16), 1);
    ASSERT_EQ(LoadResourceGroup(19), 1);
    ASSERT_EQ(LoadResourceGroup(69), 1);
    ASSERT_EQ(LoadResourceGroup(71), 1);
}

// The added gadgets go in before the closing brace, so they must be complete lines of the GADGETS
// section with indices from 3 on. Some names differ in case from the lists on purpose, and the
// tests count on the order of the lists for the member numbers.
std::string DefinitionsText(const std::string& moreGadgets) {
    return "// the test objects\n"
           "MATERIALS\n{\n  \"lens_icon\"\n  \"Tripod_Icon\"\n}\n"
           "MODELS\n{\n  \"lens\"\n  \"tripod\"\n}\n"
           "OBJECTS\n{\n"
           "  1 \"Lens\" 3 \"LENS\" \"tripod_icon\" 1, 2, 3, 4 \"Lobby\", 10, 20, 30\n"
           "  2 \"Tripod\" 92 \"tripod\" 0, 0, 0, 0 \"Nowhere\", 0, 0, 0\n"
           "  3 \"Hammer\" 93 0, 0, 5, 6 \"\", -1, -2, -3\n"
           "}\n"
           "GADGETS\n{\n"
           "  0 \"Placeholder\" \"Lobby\" \"None\" 1 1 0 0 0 0 0 0 0 0\n"
           "  1 \"Lens Viewing Gadget\" \"Lobby\" \"01_LensGadget\" 1 2 1.5, 2, 3, 4, 5, 6, 7, 8.25\n"
           "  2 \"Chewing Gadget\" \"Check In\" \"02_ChewGadget\" 2 3 0 0 0 0 0 0 0 0\n" +
           moreGadgets + "}\n";
}
