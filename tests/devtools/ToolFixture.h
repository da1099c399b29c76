// tests/devtools/ToolFixture.h: the particle tests' console with an actor pool and the tools' defaults.
#pragma once
#include <string>

#include "devtools/TestMode.h"
#include "game/world/Actors.h"
#include "tests/particles/ParticleFixture.h"

class ToolTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ASSERT_EQ(InitializeActors(32), 1);
        ASSERT_EQ(InitTestMode(), 1);
    }
    void TearDown() override {
        DisposeTestMode();
        DestroyActors();
        ParticleTest::TearDown();
    }
};

// the entry's label, or what the buffer held when it writes none
inline std::string LabelOf(MenuItem item) {
    char text[kMenuLabelSize] = "";
    item(MENU_LABEL, text);
    return text;
}

// One step of a menu table: an action repeated on an entry, then the label it must show.
struct MenuStep {
    int entry;
    int action;
    int times;
    const char* label;
};
template <size_t N>
void RunMenuSteps(MenuItem* menu, const MenuStep (&steps)[N]) {
    for (const MenuStep& s : steps) {
        for (int i = 0; i < s.times; ++i) {
            ASSERT_EQ(menu[s.entry](s.action, nullptr), 1) << s.label;
        }
        EXPECT_EQ(LabelOf(menu[s.entry]), s.label);
    }
}
