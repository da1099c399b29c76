// Areas: the environment text, the layer group's members, the drawing order, the switch between areas
// with the groups it loads and gives back, and a mode replaced while the old one ends.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_archive.h"
#include "engine/memory/Heap.h"
#include "game/areas/Area.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"
#include "tools/model/LevelWriter.h"
#include "tools/model/ModelWriter.h"
#include "tools/model/SampleModels.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// The resource type that marks the environment text among a layer group's members, so that it is
// told apart from the other text members beside it.
constexpr int16_t kTypeEnvironment = 0x5F;

// Turns a string into the bytes of a text resource. The closing zero is added because the text is
// handed on as a C string and its reader needs an end; an empty string therefore still gives a
// resource of one byte.
rez::ResourceData Text(const std::string& s, int16_t type = kResourceTypeText) {
    std::vector<uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return {type, bytes, false};
}

// Each section exercises one rule. A light set is 21 numbers: three lights of colour and direction
// (3 x 6), then the ambient colour (3). A camera is 12 numbers: eight go to position and four to
// limits, so 800 lands in position[7] and -10 in limits[0]. Layer 2 may name light set 200 because
// its lighting is off. The out-of-range set 30 stands last, after everything the test wants kept.
const char* const kEnvironment =
    "ZarnEnv_v1.0\n"
    "// the test hotel\n"
    "lightset 3 \"A very long light set name\" {\n"
    "  255 128 0  0.5 -1 0\n  1 2 3  0 0 1\n  4 5 6  1 0 0\n  10 20 30\n}\n"
    "camera 19 \"front\" { 1, 2, 3, 4, 5, 6, 7.5, 800, -10, 10, 0, 0 }\n"
    "layers {\n"
    "  1, ORDER = 7, ZBUFFER = NOWRITE, LIGHTING = ON, LIGHTSET = 3, BLEND = ADDITIVE\n"
    "  2, ORDER = 2, ZBUFFER = OFF, LIGHTING = OFF, LIGHTSET = 200, BLEND = DARKEN\n"
    "}\n"
    "lightset 30 \"out of range\" { 1 1 1 0 0 0 1 1 1 0 0 0 1 1 1 0 0 0 1 1 1 }\n";

// Light sets and cameras are stored under the number the text gives them, while layers are stored
// under that number less one: "lightset 3" is lightSets[3], but layer 1 is layers[0].
TEST(Environments, TheTextKeepsItsSetsAndLayers) {
    Environment env;
    // ParseAreaResource gets a writable copy, so nothing it does to the buffer can reach the
    // constant that the archive fixture also uses.
    std::string text = kEnvironment;
    EXPECT_EQ(env.ParseAreaResource(text.data()), 1);
    const Environment::LightSet& set = env.lightSets[3];
    EXPECT_EQ(set.defined, 1);
    EXPECT_STREQ(set.name, "A very long lig") << "the name keeps 15 characters";
    EXPECT_EQ(set.colors[0].r, 255);
    EXPECT_EQ(set.colors[0].g, 128);
    EXPECT_EQ(set.colors[0].b, 0);
    // The text gives only red, green and blue; the alpha of 255 is filled in by the parser.
    EXPECT_EQ(set.colors[0].a, 255);
    EXPECT_EQ(set.lights.color[0][0], 255) << "the light set holds red first";
    EXPECT_EQ(set.lights.ambient[2], 30);
    // The same numbers are kept in two forms, as colours and directions and as the arrays in
    // lights. The checks pick different lights from each: here the first light's "0.5 -1 0", next
    // the third light's "1 0 0".
    EXPECT_EQ(set.directions[0].y, -1.0f);
    EXPECT_EQ(set.lights.direction[2][0], 1.0f);
    const Environment::CameraSet& cam = env.cameraSets[19];
    EXPECT_EQ(cam.defined, 1);
    EXPECT_EQ(cam.position[6], 7.5f);
    EXPECT_EQ(cam.position[7], 800.0f);
    EXPECT_EQ(cam.limits[0], -10.0f);
    EXPECT_EQ(env.layers[0].order, 7);
    // The words of the text become numbers: ZBUFFER = NOWRITE is 2 and OFF is 0, BLEND = ADDITIVE
    // is 1 and DARKEN is 4.
    EXPECT_EQ(env.layers[0].zMode, 2);
    EXPECT_EQ(env.layers[0].lighting, 1);
    EXPECT_EQ(env.layers[0].lightSet, 3);
    EXPECT_EQ(env.layers[0].blend, 1);
    EXPECT_EQ(env.layers[1].zMode, 0);
    EXPECT_EQ(env.layers[1].lighting, 0);
    EXPECT_EQ(env.layers[1].blend, 4);
    EXPECT_EQ(env.layers[2].order, 5) << "an untouched layer keeps its defaults";
    // Index 29 is the nearest valid neighbour of the refused set, so a set 30 squeezed into the
    // last place would show here.
    EXPECT_EQ(env.lightSets[29].defined, 0) << "light set 30 does not exist";
}

// Each row gives the state expected after the parser gave up: lightSet3 is the defined flag of set
// 3, and layer1Order is 5, the default, when the layer was not taken. In the row with layer 51,
// layer 1 was complete before the error and so keeps its order of 9.
TEST(Environments, DamagedTextsKeepWhatWasRead) {
    const struct {
        const char* what;
        const char* text;
        int lightSet3, layer1Order;
    } cases[] = {
        {"a wrong first word", "ZarnEnv_v0.9 lightset 3 \"a\" { 1 1 1 0 0 0 1 1 1 0 0 0 1 1 1 0 0 0 1 1 1 }",
         0, 5},
        {"a colour above 255",
         "ZarnEnv_v1.0 lightset 3 \"a\" { 256 1 1 0 0 0 1 1 1 0 0 0 1 1 1 0 0 0 1 1 1 }", 0, 5},
        {"a lit layer naming an undefined set",
         "ZarnEnv_v1.0 layers { 1, ORDER = 9, ZBUFFER = ON, LIGHTING = ON, LIGHTSET = 4, BLEND = NORMAL }", 0,
         5},
        {"a layer beyond 50 ends the section",
         "ZarnEnv_v1.0 layers { 1, ORDER = 9, ZBUFFER = ON, LIGHTING = OFF, LIGHTSET = 0, BLEND = NORMAL\n"
         " 51, ORDER = 1, ZBUFFER = ON, LIGHTING = OFF, LIGHTSET = 0, BLEND = NORMAL }",
         0, 9},
        {"an order too large for an int ends the section",
         "ZarnEnv_v1.0 layers { 1, ORDER = 2147483647, ZBUFFER = ON, LIGHTING = OFF, LIGHTSET = 0, BLEND = "
         "NORMAL }",
         0, 5},
        {"a colour too large for an int",
         "ZarnEnv_v1.0 lightset 3 \"a\" { 2147483647 1 1 0 0 0 1 1 1 0 0 0 1 1 1 0 0 0 1 1 1 }", 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Environment env;
        std::string text = c.text;
        // The result is not compared; a case is judged only by what the environment holds
        // afterwards. A fresh Environment per case keeps one row's leftovers out of the next.
        env.ParseAreaResource(text.data());
        EXPECT_EQ(env.lightSets[3].defined, c.lightSet3);
        EXPECT_EQ(env.layers[0].order, c.layer1Order);
    }
}

// The sort must be stable. Of the 50 layers, 3 and 5 have order 1 and fill places 0 and 1; the 46
// untouched ones keep order 5 and fill places 2 to 47, starting with layer 1 because layer 0 was
// moved; layers 0 and 7 with order 9 take places 48 and 49.
TEST(Environments, EqualOrdersDrawInLayerOrder) {
    Environment env;
    env.layers[0].order = 9;
    env.layers[3].order = 1;
    env.layers[5].order = 1;
    env.layers[7].order = 9;
    env.UpdateDrawOrder();
    EXPECT_EQ(env.drawOrder[0], 3);
    EXPECT_EQ(env.drawOrder[1], 5);
    EXPECT_EQ(env.drawOrder[2], 1);
    EXPECT_EQ(env.drawOrder[48], 0);
    EXPECT_EQ(env.drawOrder[49], 7);
}

// A group number of 0 stands for an area that has no such group. Areas may share groups: 9 and 26
// have the same textures but different layers, while 27 uses both groups of area 5 and differs
// from it by its starting camera.
TEST(AreaTable, GroupsAndModes) {
    const struct {
        int n, layers, textures, mode;
    } cases[] = {
        {0, 0, 0, AREAMODE_NONE},
        {1, 0, 0, AREAMODE_ROOM_INTERIOR},
        {2, 102, 101, AREAMODE_HOTEL},
        {3, 112, 111, AREAMODE_LOST_DOG},
        {4, 0, 0, AREAMODE_ROOM_INTERIOR},
        {5, 132, 131, AREAMODE_GADGET_SEARCHING},
        {6, 134, 133, AREAMODE_POUND},
        {7, 136, 135, AREAMODE_PET_SHOP},
        {8, 139, 137, AREAMODE_ROOM_INTERIOR},
        {9, 152, 151, AREAMODE_GADGET_SEARCHING},
        {26, 169, 151, AREAMODE_GADGET_SEARCHING},
        {27, 132, 131, AREAMODE_GADGET_SEARCHING},
        {28, 0, 0, AREAMODE_ROOM_INTERIOR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(GetAreaLayerGroupRSID(c.n), c.layers);
        EXPECT_EQ(GetAreaTextureGroupRSID(c.n), c.textures);
        EXPECT_EQ(GetAreaGameMode(c.n), c.mode);
        EXPECT_EQ(GetAreaStartingCamera(c.n), c.n == 27 ? 1 : 0);
    }
}

// Builds a small archive in which some areas are complete and others fail at a chosen point of the
// load. Areas 9, 10 and 11 share texture group 151 and have layer groups 152, 153 and 154. Area 12
// gets no layer group and the close-up room has its groups 137 and 138 but not 139, so both fail
// only after other groups are in.
class Areas : public HeapTest {
protected:
    // The base class goes first because the heaps must exist before anything is loaded. The resets
    // clear global tables that an earlier test may have filled, and the archive has to be written
    // to the disc before it can be opened.
    void SetUp() override {
        HeapTest::SetUp();
        MakeRamHeap2(64 * 1024);
        disc = std::make_unique<fixtures::TestDisc>();
        ResetResources();
        ResetObjectDefinitions();
        ASSERT_EQ(InitResources(200), 1);
        // Only the two models of kResourceTypeModel become layers, in member order: the box room
        // is layer 1 and the gadget layer 2, although other members lie between them. The level
        // names an object that has no definition, so it places nothing.
        std::vector<rez::ResourceData> layers{
            {kResourceTypeModel, modelwriter::SampleBoxRoomModel(0), false},
            Text("", 100),
            {kResourceTypeLevel, modelwriter::WriteLevel({{"nothing", {{1, 2, 3}}}}), false},
            Text(kEnvironment, kTypeEnvironment),
            {kResourceTypeModel, modelwriter::SampleGadgetModel(0), false},
            {0x10, std::vector<uint8_t>(32, 0), false},  // a collision model
        };
        std::vector<rez::ResourceData> tooMany;
        // One model more than the 50 layers an environment has room for.
        for (int i = 0; i < 51; ++i) {
            tooMany.push_back({kResourceTypeModel, modelwriter::SampleGadgetModel(0), false});
        }
        std::vector<rez::ResourceData> textures{Text("texture")};
        // a layer group whose model is empty: it loads, but the scenery cannot be resolved
        std::vector<rez::ResourceData> hollow = layers;
        // The member stays in the group with its type, only without data, so the failure comes
        // when the scenery is resolved and not when the group is loaded.
        hollow[0].bytes.clear();
        rez::ArchiveWriter w(100);
        w.AddGroup(101, textures).AddGroup(102, layers).AddGroup(151, textures).AddGroup(152, layers);
        w.AddGroup(153, layers).AddGroup(111, textures).AddGroup(112, tooMany).AddGroup(154, hollow);
        w.AddGroup(137, textures).AddGroup(138, textures);
        disc->Write("ResrcPAL.rez", w.Build());
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    }
    // Leaving the current area comes first, while the resources it gives back are still managed.
    // The hotel area survives a switch to another area, so it is deleted separately, and its
    // pointer is cleared for the next test. The archive is dropped before the disc it lies on.
    void TearDown() override {
        SetArea(AREA_NONE);
        delete gAreaFacade;
        gAreaFacade = nullptr;
        ResetResources();
        disc.reset();
        HeapTest::TearDown();
    }
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(Areas, ASwitchLoadsTheGroupsAndARoundTripGivesEverythingBack) {
    // Taken before the first area exists, so that the comparison at the end covers both the switch
    // from 9 to 10 and the final leaving.
    const fixtures::HeapState mem1 = fixtures::SnapshotHeap(mem1Heap);
    const fixtures::HeapState mem2 = fixtures::SnapshotHeap(mem2Heap);
    ASSERT_EQ(SetArea(9), 1);
    ASSERT_NE(gArea, nullptr);
    EXPECT_EQ(gArea->GetAreaNum(), 9);
    EXPECT_EQ(ResourceLoaded(151), 1);
    EXPECT_EQ(ResourceLoaded(152), 1);
    // Nobody had loaded group 152 before, so the area loaded it itself and has to give it back.
    EXPECT_EQ(gArea->ownsLayerGroup, 1);
    Environment* env = gArea->GetEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_NE(env->layers[0].model, nullptr);
    EXPECT_NE(env->layers[1].model, nullptr) << "the second model is the second layer";
    EXPECT_EQ(env->layers[2].model, nullptr) << "a collision model is no scenery";
    EXPECT_EQ(env->lightSets[3].defined, 1);
    // The environment text sets orders 7 and 2 for the first two layers and the rest stay at 5, so
    // layer 2, index 1, is drawn first.
    EXPECT_EQ(env->drawOrder[0], 1) << "layer 2 has order 2";

    ASSERT_EQ(SetArea(10), 1) << "area 9 goes first, its texture group with it";
    EXPECT_EQ(gArea->GetAreaNum(), 10);
    EXPECT_EQ(ResourceLoaded(152), 0);
    EXPECT_EQ(ResourceLoaded(153), 1);
    // Areas 9 and 10 share this group. Giving back area 9's hold on it must not leave area 10
    // without its textures.
    EXPECT_EQ(ResourceLoaded(151), 1);

    ASSERT_EQ(SetArea(AREA_NONE), 1);
    EXPECT_EQ(gArea, nullptr);
    EXPECT_EQ(ResourceLoaded(151), 0);
    EXPECT_EQ(ResourceLoaded(153), 0);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), mem1) << "the first heap must get every piece back";
    EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), mem2) << "the second heap must get every piece back";
}

// a mode that counts its wakings and its sleeps
class CountingMode : public GameMode {
public:
    int Activate() override {
        ++activations;
        return 1;
    }
    int Deactivate() override {
        ++deactivations;
        return 1;
    }
    int activations = 0;
    int deactivations = 0;
};

// The cases fail at successively later points, from nothing loaded to both texture groups of the
// close-up held. The heaps are compared after each case, so a leak is blamed on the case that
// caused it.
TEST_F(Areas, AFailedLoadGivesBackWhatItTookAndLeavesNoArea) {
    const struct {
        const char* what;
        int area;
        std::vector<int> groups;  // those the load takes before it fails
    } cases[] = {
        {"no texture group on the disc", AREA_PETSHOP, {}},
        {"no layer group on the disc", 12, {151}},
        {"a layer group whose scenery cannot be resolved", 11, {151, 154}},
        {"the close-up without its layer group", AREA_ROOM_CLOSE_UP, {137, 138}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::HeapState mem1 = fixtures::SnapshotHeap(mem1Heap);
        const fixtures::HeapState mem2 = fixtures::SnapshotHeap(mem2Heap);
        EXPECT_EQ(SetArea(c.area), 0);
        EXPECT_EQ(gArea, nullptr) << "without a hotel to go back to, no area is current";
        for (const int g : c.groups) {
            EXPECT_EQ(ResourceLoaded(RSID(g)), 0) << "group " << g << " must go back at once";
        }
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), mem1) << "the first heap must get every piece back";
        EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), mem2) << "the second heap must get every piece back";
        // The area number is part of the text searched for and differs in each case, so a report
        // left by an earlier case cannot satisfy a later one.
        EXPECT_NE(host::ReportCaptured().find("Areas: area " + std::to_string(c.area) + " cannot be entered"),
                  std::string::npos);
    }
}

// The hotel area is the fallback: SetArea still returns 0 for the area that was asked for, but
// gArea points to the hotel afterwards instead of being null.
TEST_F(Areas, AFailedLoadGoesBackToTheHotelAndItsMode) {
    gAreaFacade = new Area;
    ASSERT_EQ(gAreaFacade->Set(AREA_HOTEL, 1, -1), 1);
    // The area takes over the mode handed to it, which is why the test never deletes it.
    auto* hotel = new CountingMode;
    gAreaFacade->SetGameMode(hotel);
    ASSERT_EQ(SetArea(AREA_HOTEL), 1);
    // Entering the hotel may already have woken the mode, so the counts are read here and only
    // their growth is checked: one sleep on leaving for area 11 and one waking on the way back.
    const int woken = hotel->activations, slept = hotel->deactivations;
    ASSERT_EQ(SetArea(11), 0);
    EXPECT_EQ(gArea, gAreaFacade);
    EXPECT_EQ(gArea->GetGameMode(), hotel) << "the hotel's mode stays installed";
    EXPECT_EQ(hotel->deactivations, slept + 1);
    EXPECT_EQ(hotel->activations, woken + 1) << "and is woken again as on any return to the hotel";
}

TEST_F(Areas, AnAreaWithoutGroupsStillTakesItsNumberAndEnvironment) {
    // A local area is destroyed at the end of the test body, before TearDown resets the resources
    // and heaps it may still use.
    Area area;
    EXPECT_EQ(area.Set(AREA_TEST, 1, -1), 1);
    EXPECT_EQ(area.GetAreaNum(), AREA_TEST);
    EXPECT_NE(area.GetEnv(), nullptr);
    EXPECT_EQ(area.Set(AREA_TEST, 1, -1), 1) << "held groups: nothing to load";
}

// Ownership of a group is decided by who loaded it. Here the test loads both hotel groups, each
// with its own default heap, so the area finds them present, leaves ownsLayerGroup at 0 and must
// not unload them even when it is destroyed. Each SetDefaultHeap needs its RestoreDefaultHeap, or
// later allocations would go to the wrong heap.
TEST_F(Areas, GroupsLoadedBeforeAreLeftLoaded) {
    SetDefaultHeap(&mem2Heap);
    ASSERT_EQ(LoadResourceGroup(101), 1);
    RestoreDefaultHeap();
    SetDefaultHeap(&mem1Heap);
    ASSERT_EQ(LoadResourceGroup(102), 1);
    RestoreDefaultHeap();
    gAreaFacade = new Area;
    ASSERT_EQ(gAreaFacade->Set(AREA_HOTEL, 1, -1), 1);
    EXPECT_EQ(gAreaFacade->ownsLayerGroup, 0);
    ASSERT_EQ(SetArea(AREA_HOTEL), 1);
    EXPECT_EQ(gArea, gAreaFacade);
    ASSERT_EQ(SetArea(9), 1);
    EXPECT_EQ(ResourceLoaded(102), 1) << "the hotel area is kept while another is visited";
    ASSERT_EQ(SetArea(AREA_HOTEL), 1);
    delete gAreaFacade;
    // The deleted area was also the current one. Both pointers are cleared, since TearDown goes
    // through SetArea and deletes gAreaFacade again.
    gArea = gAreaFacade = nullptr;
    EXPECT_EQ(ResourceLoaded(102), 1) << "a group the area did not load stays";
}

TEST_F(Areas, ALayerGroupOfFiftyOneMembersFails) {
    Area area;
    EXPECT_EQ(area.Set(AREA_ALLEY, 1, -1), 1);
    Environment env;
    // Asks a separate environment for the oversized group directly, so the result is that of
    // SetAreaLayers alone.
    EXPECT_EQ(env.SetAreaLayers(112), 0);
}

// a mode that, as the boot splash does, installs the next mode as it ends
class HandsOver : public GameMode {
public:
    explicit HandsOver(GameMode* next) : next(next) {}
    // Runs while the area is replacing this mode, so it calls SetGameMode from within SetGameMode.
    // It goes through the global gArea, which must therefore be set before such a mode ends. With
    // a null next it installs nothing.
    ~HandsOver() override {
        if (next) {
            gArea->SetGameMode(next);
        }
    }
    GameMode* next;
};

// The outer SetGameMode ends HandsOver, whose destructor installs title through a nested call.
// When control returns to the outer call it must notice that a mode is already in place and not
// overwrite it with its own argument; it still returns 1.
TEST_F(Areas, AModeInstalledWhileTheOldOneEndsIsKept) {
    gArea = new Area;
    GameMode* title = new GameMode;
    gArea->SetGameMode(new HandsOver(title));
    EXPECT_EQ(gArea->SetGameMode(new GameMode), 1);
    EXPECT_EQ(gArea->GetGameMode(), title) << "the mode the ending one installed stays";
    EXPECT_EQ(title->active, 1);
    // This overload takes a mode number instead of a pointer. The 0 says that nothing was
    // installed.
    EXPECT_EQ(gArea->SetGameMode(AREAMODE_HOTEL), 0) << "the hotel's own mode stays";
    EXPECT_EQ(gArea->GetGameMode(), title);
    // The cast selects the overload that takes a pointer. Title is ended here, while gArea still
    // points to a live area, and only then is the area deleted.
    gArea->SetGameMode(static_cast<GameMode*>(nullptr));
    delete gArea;
    gArea = nullptr;
}

// An archive with objects to place and the effects of the close-up room: the definitions (16), object
// models (69) and their collision models (70), the hotel's groups and those of area 8.
class AreaContents : public HeapTest {
protected:
    // The definition text has to be loaded before ParseObjectDefinitions can read it, and actors
    // and the particle manager must be ready before a test enters an area that places objects or
    // starts effects.
    void SetUp() override {
        HeapTest::SetUp();
        MakeRamHeap2(64 * 1024);
        disc = std::make_unique<fixtures::TestDisc>();
        ResetResources();
        ResetObjectDefinitions();
        ASSERT_EQ(InitResources(200), 1);
        // Object 1 names the model "lens" and object 2 names none, which gives the placements
        // below one object that can be shown and one that cannot.
        const std::string definitions =
            "MODELS\n{\n  \"lens\"\n}\n"
            "OBJECTS\n{\n"
            "  1 \"Lens\" 3 \"LENS\" 0, 0, 0, 0 \"\", 0, 0, 0\n"
            "  2 \"Hammer\" 93 0, 0, 0, 0 \"\", 0, 0, 0\n"
            "}\n";
        // A quarter turn in radians; the actors are expected to hold the same turn as 90 degrees.
        const float kQuarter = 1.5707964f;
        const std::vector<modelwriter::LevelEntry> placements{
            {"Hammer", {{5, 5, 5}}},  // no model: not placed
            {"nothing", {{6, 6, 6}}},
            {"lens", {{10, 20, 30, {kQuarter, kQuarter, 0}}, {-40, 50, 0, {0, 0, kQuarter}}}},
        };
        std::vector<rez::ResourceData> layers{
            {kResourceTypeModel, modelwriter::SampleBoxRoomModel(0), false},
            {kResourceTypeLevel, modelwriter::WriteLevel(placements), false},
        };
        std::vector<rez::ResourceData> textures{Text("texture")};
        const auto collision =
            modelwriter::WriteCollisionModel(modelwriter::Triangles(modelwriter::SampleGadget(0)));
        // Groups 69 and 70 have one member each, matching the single entry under MODELS, and both
        // are built from the same gadget.
        rez::ArchiveWriter w(10);
        w.Add(16, Text(definitions));
        w.AddGroup(69, {{kResourceTypeModel, modelwriter::SampleGadgetModel(0), false}});
        w.AddGroup(70, {{0x10, collision, false}});
        w.AddGroup(101, textures).AddGroup(102, layers);
        w.AddGroup(137, textures).AddGroup(138, textures).AddGroup(139, {Text("")});
        disc->Write("ResrcPAL.rez", w.Build());
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
        ASSERT_EQ(LoadResourceRange(16, 16), 1);
        ASSERT_EQ(LoadResourceGroup(69), 1);
        ASSERT_EQ(LoadResourceGroup(70), 1);
        ASSERT_EQ(ParseObjectDefinitions(), 1);
        ASSERT_EQ(InitializeActors(20), 1);
        ASSERT_EQ(ParticleSystemManagerCreate(), 1);
        // The table is global, so it is cleared first; after that only the entries filled in below
        // describe an effect, each with just four particles to keep the heap use small.
        std::memset(static_cast<void*>(gameParticleSystemInfo), 0, sizeof gameParticleSystemInfo);
        for (int n : {6, 8, 9, 10, 11}) {
            ParticleSystemDefinition& d = gameParticleSystemInfo[n];
            d.particles = 4;
            d.generatorType = kParticleDomainSphere;
            d.containerType = kParticleDomainSphere;
            d.containerCoords[3] = 1000.0f;
            d.life[0] = d.life[1] = 100;
        }
    }
    // The areas go before the particle manager and the actors, because leaving an area removes its
    // effects and placed objects through them.
    void TearDown() override {
        SetArea(AREA_NONE);
        delete gAreaFacade;
        gAreaFacade = nullptr;
        ParticleSystemManagerDestroy();
        DestroyActors();
        ResetActors();
        ResetObjectDefinitions();
        ResetResources();
        disc.reset();
        HeapTest::TearDown();
    }
    // Collects the object actors by walking on from the last one found; a null start means from
    // the beginning. The tests rely on this order matching the order of placement.
    static std::vector<actor*> Objects() {
        std::vector<actor*> found;
        for (actor* a = FindNextActor(kActorObject, nullptr); a; a = FindNextActor(kActorObject, a)) {
            found.push_back(a);
        }
        return found;
    }
    std::unique_ptr<fixtures::TestDisc> disc;
};

// The level holds four placements, and only the two of "lens" have both a definition and a model.
TEST_F(AreaContents, PlacedObjectsWithAModelBecomeActorsThatLeaveWithTheScenery) {
    gAreaFacade = new Area;
    ASSERT_EQ(gAreaFacade->Set(AREA_HOTEL, 1, -1), 1);
    const std::vector<actor*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u) << "an object without a model and a name without a definition are skipped";
    const ObjectInfo_tag* lens = FindObjectInfo("Lens");
    // The heading is not the placement's angle itself: without any turn about the first two axes
    // it is 180, as in the second row, and with a quarter turn about both it is 90. The
    // placement's third angle ends up in rotation[1].
    const struct {
        float x, y, z, heading, aboutX, aboutY;
    } kWant[] = {{10, 20, 30, 90, 90, 0}, {-40, 50, 0, 180, 0, 90}};
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        const actor* a = objects[i];
        EXPECT_FLOAT_EQ(a->position[0], kWant[i].x);
        EXPECT_FLOAT_EQ(a->position[1], kWant[i].y);
        EXPECT_FLOAT_EQ(a->position[2], kWant[i].z);
        EXPECT_NEAR(a->rotation[2], kWant[i].heading, 1e-3);
        EXPECT_NEAR(a->rotation[0], kWant[i].aboutX, 1e-3);
        EXPECT_NEAR(a->rotation[1], kWant[i].aboutY, 1e-3);
        EXPECT_FLOAT_EQ(a->scale[0], 1.0f);
        EXPECT_EQ(a->objectInfo, lens);
        EXPECT_EQ(a->model, lens->modelHandle);
        EXPECT_NE(a->model, nullptr);
        EXPECT_EQ(a->draw, &DrawActorModel);
        // The two lenses are numbered 0 and 1 although the skipped Hammer and "nothing" come
        // before them in the level.
        EXPECT_EQ(a->placementIndex, i);
        ASSERT_NE(a->collision, nullptr);
        // A matrix left all zero would have a diagonal sum of zero.
        EXPECT_NE(a->worldXform[0][0] + a->worldXform[1][1] + a->worldXform[2][2], 0.0f)
            << "matrices computed";
    }
    // Calls the build a second time on the same environment. If the actors of the first build were
    // not removed, four would be found.
    EXPECT_EQ(gAreaFacade->GetEnv()->SetAreaLayers(102), 1);
    EXPECT_EQ(Objects().size(), 2u) << "building the scenery again places the objects once";
    delete gAreaFacade;
    gAreaFacade = nullptr;
    EXPECT_TRUE(Objects().empty()) << "the area's objects go with it";
    EXPECT_EQ(numActors, 0);
}

TEST_F(AreaContents, AmbientEffectsAreHeldWhileTheManagerHasThemAndNeverLeak) {
    const fixtures::HeapState mem1 = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(SetArea(AREA_ROOM_CLOSE_UP), 1);
    for (int i = 0; i < kAreaParticleSystems; ++i) {
        EXPECT_NE(gArea->particleSystems[i], nullptr) << i;
    }
    EXPECT_EQ(theParticleSystemManager->count, kAreaParticleSystems);
    ASSERT_EQ(ParticleSystemManagerRemoveSystem(gArea->particleSystems[2]), 1);
    // The manager must clear the area's own slot when it removes an effect. Otherwise leaving the
    // area would remove the same system a second time.
    EXPECT_EQ(gArea->particleSystems[2], nullptr) << "a removed effect leaves no pointer behind";
    ASSERT_EQ(SetArea(AREA_NONE), 1);
    EXPECT_EQ(theParticleSystemManager->count, 0) << "the area takes its effects with it";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), mem1);

    // a manager with room for three: the fourth is refused and destroyed, and the start reports it
    PARTICLESYSTEMTAG* fillers[kMaxParticleSystems - 3];
    for (PARTICLESYSTEMTAG*& f : fillers) {
        f = PredefinedParticleSystemCreate(6, Vector(0, 0, 0), nullptr, 0);
        ASSERT_EQ(ParticleSystemManagerAddSystem(f), 1);
    }
    // Taken with the fillers in place; they stay until TearDown destroys the manager, so only the
    // area's own effects can make a difference.
    const fixtures::HeapState full = fixtures::SnapshotHeap(mem1Heap);
    Area area;
    // The number is set by hand instead of through Set, so that StartAreaParticles picks the
    // close-up room's effects without loading its groups.
    area.areaNumber = AREA_ROOM_CLOSE_UP;
    EXPECT_EQ(area.StartAreaParticles(), 0);
    EXPECT_NE(area.particleSystems[2], nullptr);
    EXPECT_EQ(area.particleSystems[3], nullptr);
    EXPECT_EQ(area.particleSystems[4], nullptr);
    // The second start first gives up the three effects it held, which frees three places, and
    // fills them again. The manager ends exactly full, and the result is again 0 because the
    // fourth finds no room.
    EXPECT_EQ(area.StartAreaParticles(), 0) << "a new start replaces the effects it held";
    EXPECT_EQ(theParticleSystemManager->count, kMaxParticleSystems);
    // The local area still lives at the comparison, so its three effects have to be removed
    // explicitly.
    area.RemoveAreaParticles();
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), full) << "the refused effects were destroyed";
}

}  // namespace
