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
