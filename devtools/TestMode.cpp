// devtools/TestMode.cpp: the test-mode state and the world axis.
#include "devtools/TestMode.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"

TestOptions testOptions;

namespace {

int worldAxis = 0;

int ItemExit(int action, char* text) {
    if (action == MENU_LABEL && text) {
        std::strcpy(text, "EXIT");
    }
    return 1;
}

}  // namespace

// the tools' entries come with their menus; the table ends with a null entry
MenuItem RootMenu[] = {ItemExit, nullptr};

int InitTestMode() {
    testOptions.keepRunning = 1;
    testOptions.currentMenu = RootMenu;
    testOptions.parentMenu = nullptr;
    testOptions.cursor = 0;
    return 1;
}

int DisposeTestMode() {
    testOptions.testActor = nullptr;
    testOptions.keepRunning = 0;
    return WorldAxisTurnOff();
}

int DrawWorldAxis() {
    return 1;
}

int WorldAxisTurnOff() {
    if (!worldAxis) {
        return 1;
    }
    if (!DisposeResourceRange(2324, 2325)) {
        return 0;
    }
    worldAxis = 0;
    return 1;
}

int WorldAxisIsOn() {
    return worldAxis;
}
