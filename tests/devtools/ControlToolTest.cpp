// tests/devtools/ControlToolTest.cpp: the control menu without a remote and its filter's limits.
#include "devtools/ToolMenus.h"
#include "engine/input/Input.h"
#include "tests/devtools/ToolFixture.h"

namespace {

using ControlTool = ToolTest;

TEST_F(ControlTool, WithoutARemoteTheFilterStaysWithinItsLimits) {
    controllers[0].controller = nullptr;
    const MenuStep steps[] = {
        {0, MENU_PREVIOUS, 1, "NO DEVICE"}, {1, MENU_LABEL, 1, "FILTER 0.10"},
        {1, MENU_NEXT, 120, "FILTER 1.00"}, {1, MENU_SELECT, 1, "FILTER OFF"},
        {1, MENU_SELECT, 1, "FILTER 1.00"},
    };
    RunMenuSteps(ControlTestMenu, steps);
}

}  // namespace
