// tests/devtools/TestModeTest.cpp: the tools' defaults, the root menu's entries and the world axis.
#include <cstring>
#include <string>
#include <vector>

#include "devtools/TestMode.h"
#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "game/world/Actors.h"
#include "tests/devtools/ToolFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

class TestMode : public ToolTest {
protected:
    // group 2325 of the five axis models (raw bytes are enough to be had), in range 2324 to 2325
    void OpenAxisArchive(int members = 5) {
        std::vector<rez::ResourceData> models(size_t(members), {0x00, std::vector<uint8_t>(32, 1), false});
        OpenArchive(rez::ArchiveWriter(2300)
                        .Add(RSID_WORLD_AXIS_FIRST, 0x00, std::vector<uint8_t>(16, 2))
                        .AddGroup(RSID_WORLD_AXIS_MODELS, models)
                        .Build());
    }

    actor* Actor(float x, float y, float z) {
        actor* a = nullptr;
        EXPECT_EQ(AddActor(x, y, 0.0f, kActorModel, &a), 1);
        a->worldXform[3][0] = x;
        a->worldXform[3][1] = y;
        a->worldXform[3][2] = z;
        return a;
    }
};

TEST_F(TestMode, InitFillsTheDefaultsAndRaisesTheRunFlag) {
    testOptions.keepRunning = 0;
    testOptions.definition.size = 3.0f;
    testOptions.definition.gravity = 4.0f;
    ASSERT_EQ(InitTestMode(), 1);
    const ParticleSystemDefinition& d = testOptions.definition;
    EXPECT_EQ(testOptions.keepRunning, 1);
    EXPECT_EQ(testOptions.currentMenu, RootMenu);
    EXPECT_EQ(testOptions.parentMenu, nullptr);
    EXPECT_EQ(testOptions.cursor, 0);
    EXPECT_EQ(int(d.particles), 1);
    EXPECT_EQ(int(d.bitmap), RSID_TEST_PARTICLE_BITMAPS << 16);
    EXPECT_EQ(float(d.alpha), 160.0f);
    EXPECT_EQ(float(d.size), 10.0f) << "the particle updates' size clamp";
    EXPECT_EQ(int(d.life[0]), 3);
    EXPECT_EQ(float(d.gravity), 0.0f) << "the rest is zero";
    EXPECT_EQ(WorldAxisIsOn(), 0);
    EXPECT_EQ(DrawWorldAxis(), 1) << "nothing is drawn while the axis is off";

    EXPECT_EQ(DisposeTestMode(), 1);
    EXPECT_EQ(testOptions.keepRunning, 0);
    EXPECT_EQ(testOptions.testActor, nullptr);
}

TEST_F(TestMode, RootMenuLabelsInOrder) {
    const char* labels[] = {"WORLD AXIS: OFF",
                            "CHARACTERS",
                            "SNAP ACTOR",
                            "GADGET BUILDING",
                            "MODEL",
                            "CONTROL",
                            "LIGHTING",
                            "AUDIO",
                            "PARTICLES",
                            "PATHFINDING",
                            "OBJECT ANIM TEST",
                            "Dog Mood Update Values",
                            "EXIT"};
    int n = 0;
    for (; RootMenu[n]; ++n) {
        ASSERT_LT(n, 13);
        EXPECT_EQ(LabelOf(RootMenu[n]), labels[n]) << "entry " << n;
    }
    EXPECT_EQ(n, 13);
}

TEST_F(TestMode, RootEntriesEnterTheirMenus) {
    struct Case {
        int entry;
        MenuItem* menu;
    };
    const Case cases[] = {{1, CharacterMenu}, {4, ModelMenu},       {5, ControlTestMenu}, {6, LightingMenu},
                          {7, AudioMenu},     {9, PathfindingMenu}, {11, DogMoodMenu}};
    for (const Case& c : cases) {
        EnterMenu(RootMenu, nullptr);
        testOptions.cursor = 4;
        EXPECT_EQ(RootMenu[c.entry](MENU_SELECT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, c.menu) << "entry " << c.entry;
        EXPECT_EQ(testOptions.parentMenu, RootMenu);
        EXPECT_EQ(testOptions.cursor, 0);
        // next and previous do nothing on them
        EXPECT_EQ(RootMenu[c.entry](MENU_NEXT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, c.menu);
    }
    for (int entry : {3, 12}) {
        EnterMenu(RootMenu, nullptr);
        EXPECT_EQ(RootMenu[entry](MENU_SELECT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, RootMenu) << "entry " << entry << " stays";
    }
}

TEST(MenuSteps, NextAndPreviousWrapFromEitherEnd) {
    EXPECT_EQ(StepOf(MENU_NEXT), 1);
    EXPECT_EQ(StepOf(MENU_PREVIOUS), -1);
    EXPECT_EQ(StepOf(MENU_SELECT), 0);
    EXPECT_EQ(StepOf(MENU_LABEL), 0);
    const struct {
        int index, step, count, expected;
        const char* what;
    } cases[] = {
        {3, 1, 5, 4, "a step inside the range"},
        {4, 1, 5, 0, "past the last back to the first"},
        {0, -1, 5, 4, "before the first to the last"},
        {-1, 0, 5, 4, "a negative index comes into range"},
        {-7, -1, 5, 2, "far below the range"},
        {12, 1, 5, 3, "far above the range"},
        {2, 0, 5, 2, "no step keeps it"},
        {0, 1, 1, 0, "one choice stays"},
        {3, 1, 0, 3, "nothing to wrap over keeps the index"},
        {-1, -1, 0, -1, "nothing to wrap over keeps a negative index too"},
        {2, 1, -4, 2, "a negative count is nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wrap(c.index, c.step, c.count), c.expected) << c.what;
    }
}

TEST_F(TestMode, TheCharacterEntrySetsTheCamera) {
    cameraViewingDistance = 3.0f;
    RootMenu[1](MENU_SELECT, nullptr);
    const float expected[] = {0.0f, 0.0f, 30.0f, 110.0f, 0.0f, 45.0f, 200.0f, 1.0f};
    const float got[] = {cameraX,      cameraY,      cameraZ,    cameraXangle,
                         cameraYangle, cameraZangle, cameraZoom, cameraViewingDistance};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(got[i], expected[i]) << i;
    }
}

TEST_F(TestMode, SnapActorWalksTheActorListBothWaysAndMovesTheCamera) {
    actor* a = Actor(1, 2, 3);
    actor* b = Actor(4, 5, 6);
    actor* c = Actor(7, 8, 9);
    actor* character = Actor(0, 0, 0);
    testOptions.testActor = character;
    MenuItem snap = RootMenu[2];
    struct Step {
        int action;
        actor* expected;
    };
    const Step steps[] = {
        {MENU_NEXT, a},         {MENU_NEXT, b}, {MENU_SELECT, b},           {MENU_NEXT, c},
        {MENU_NEXT, character}, {MENU_NEXT, a}, {MENU_PREVIOUS, character}, {MENU_PREVIOUS, c}};
    for (const Step& s : steps) {
        snap(s.action, nullptr);
        ASSERT_EQ(testOptions.snappedActor, s.expected);
        EXPECT_EQ(cameraX, s.expected->worldXform[3][0]);
        EXPECT_EQ(cameraY, s.expected->worldXform[3][1]);
        EXPECT_EQ(cameraZ, s.expected->worldXform[3][2]);
    }
    EXPECT_EQ(testOptions.testActor, character) << "snapping never makes another actor the test character";

    // a snapped actor that has gone counts as none: next starts at the head, previous at the end
    ASSERT_EQ(DisposeActor(c), 1);
    snap(MENU_NEXT, nullptr);
    EXPECT_EQ(testOptions.snappedActor, a);
    snap(MENU_PREVIOUS, nullptr);
    EXPECT_EQ(testOptions.snappedActor, character);
    ASSERT_EQ(DisposeActor(character), 1);
    snap(MENU_SELECT, nullptr);
    EXPECT_EQ(testOptions.snappedActor, nullptr);
}

TEST_F(TestMode, SnapActorWithNoActorsDoesNothing) {
    cameraX = 5.0f;
    EXPECT_EQ(RootMenu[2](MENU_NEXT, nullptr), 1);
    EXPECT_EQ(RootMenu[2](MENU_PREVIOUS, nullptr), 1);
    EXPECT_EQ(testOptions.snappedActor, nullptr);
    EXPECT_EQ(cameraX, 5.0f);
}

TEST_F(TestMode, WorldAxisLoadsOnceAndTurnsOffOnce) {
    OpenAxisArchive();
    MenuItem axis = RootMenu[0];
    EXPECT_EQ(WorldAxisTurnOff(), 1) << "off when off";
    EXPECT_EQ(axis(MENU_NEXT, nullptr), 1);
    EXPECT_EQ(WorldAxisScale(), 0.004f) << "the scale moves only while on";

    EXPECT_EQ(axis(MENU_SELECT, nullptr), 1);
    EXPECT_EQ(WorldAxisIsOn(), 1);
    EXPECT_EQ(LabelOf(axis), "WORLD AXIS: ON");
    EXPECT_EQ(ResourceLoaded(RSID_WORLD_AXIS_MODELS), 1);
    EXPECT_EQ(WorldAxisTurnOn(), 1) << "on twice loads once";

    cameraViewingDistance = 2.0f;
    axis(MENU_NEXT, nullptr);
    axis(MENU_NEXT, nullptr);
    axis(MENU_PREVIOUS, nullptr);
    EXPECT_FLOAT_EQ(WorldAxisScale(), 0.004f + 0.0001f / 2.0f);

    EXPECT_EQ(axis(MENU_SELECT, nullptr), 1);
    EXPECT_EQ(WorldAxisIsOn(), 0);
    EXPECT_EQ(ResourceLoaded(RSID_WORLD_AXIS_MODELS), 0) << "the range is released";
}

TEST_F(TestMode, WorldAxisStaysOffWithoutItsModels) {
    OpenAxisArchive(4);  // no Z letter
    EXPECT_EQ(WorldAxisTurnOn(), 0);
    EXPECT_EQ(WorldAxisIsOn(), 0);
    EXPECT_EQ(ResourceLoaded(RSID_WORLD_AXIS_MODELS), 0) << "what was loaded is given back";
    EXPECT_EQ(DrawWorldAxis(), 1);
}

TEST_F(TestMode, TheObjectAnimationTestAddsAModelActorAtTheOrigin) {
    OpenArchive(rez::ArchiveWriter(70).Add(80, 0x00, std::vector<uint8_t>(8)).Build());
    const int before = numActors;
    EXPECT_EQ(RootMenu[10](MENU_SELECT, nullptr), 1);
    ASSERT_EQ(numActors, before + 1);
    EXPECT_EQ(lastActor->type, kActorModel);
    EXPECT_EQ(lastActor->position[0], 0.0f);
    EXPECT_EQ(lastActor->draw, DrawActorModel);
    EXPECT_EQ(lastActor->model, nullptr) << "the models of groups 72 and 73 are not loaded";
}

}  // namespace
