// tests/devtools/LightingToolTest.cpp: the lighting menu over an area whose environment defines two
// light sets.
#include <cstring>

#include "devtools/ToolMenus.h"
#include "game/SetupFile.h"
#include "game/areas/Area.h"
#include "tests/devtools/ToolFixture.h"

namespace {

// Drives the lighting menu against an area built for the test. SetUp installs the area and its
// environment in gArea, a test fills light sets through Set, and InitLightingMenu then picks a
// defined set before the menu steps run. TearDown clears gArea before it deletes the area, so the
// global does not point at freed memory.
class LightingTool : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        area = new Area;
        area->environment = new Environment;
        gArea = area;
    }
    void TearDown() override {
        gArea = nullptr;
        delete area->environment;
        area->environment = nullptr;
        delete area;
        ToolTest::TearDown();
    }
    // Sets defined as well as the name, and returns the slot itself, so later writes to the
    // reference reach the area.
    Environment::LightSet& Set(int i, const char* name) {
        Environment::LightSet& s = area->environment->lightSets[i];
        std::strcpy(s.name, name);
        s.defined = 1;
        return s;
    }
    Area* area = nullptr;
};

TEST_F(LightingTool, WithoutADefinedSetNothingChangesAndColoursShowZero) {
    EXPECT_EQ(InitLightingMenu(), 0);
    const MenuStep steps[] = {
        {0, MENU_NEXT, 1, "LIGHT SET: UNDEFINED"},
        {2, MENU_NEXT, 3, "LIGHT RED: 0"},
        {1, MENU_LABEL, 1, "LIGHT 1: OFF"},
    };
    RunMenuSteps(LightingMenu, steps);
}

TEST_F(LightingTool, SetsSkipUndefinedSlotsAndColourBytesWrap) {
    Set(4, "Day").lights.color[1][3] = 255;
    Environment::LightSet& night = Set(20, "Night");
    night.lights.ambient[2] = 0;
    night.lights.direction[2][1] = 0.5f;
    EXPECT_EQ(InitLightingMenu(), 1);
    EXPECT_EQ(LabelOf(LightingMenu[0]), "LIGHT SET: Day");
    // The chosen light outlives a change of set: light 2 is picked in Day, and two presses in
    // Night pass light 3 to reach ambient. Ambient blue then wraps from 0 to 255, and two presses
    // up give 0 and 1.
    const MenuStep steps[] = {
        {1, MENU_NEXT, 1, "LIGHT 2: ON"},       {0, MENU_NEXT, 1, "LIGHT SET: Night"},
        {0, MENU_NEXT, 1, "LIGHT SET: Day"},    {0, MENU_PREVIOUS, 1, "LIGHT SET: Night"},
        {1, MENU_NEXT, 2, "AMBIENT LIGHT"},     {4, MENU_PREVIOUS, 1, "LIGHT BLUE: 255"},
        {4, MENU_NEXT, 2, "LIGHT BLUE: 1"},     {5, MENU_LABEL, 1, ""},
        {1, MENU_PREVIOUS, 1, "LIGHT 3: OFF"},  {6, MENU_LABEL, 1, "LIGHT Y: 0.50"},
        {1, MENU_PREVIOUS, 3, "AMBIENT LIGHT"},
    };
    RunMenuSteps(LightingMenu, steps);
    EXPECT_EQ(night.lights.ambient[2], 1);
}

}  // namespace
