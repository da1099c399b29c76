// devtools/ControlTool.cpp: the control menu, the remote's pointer mode and a filtered read-out of
// its acceleration and pointer.
#include <algorithm>

#include "devtools/ToolMenus.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "engine/text/PrintString.h"
#include "engine/text/TextOutput.h"

namespace {

// Reads the first controller, smooths its acceleration, and draws the numbers and a pointer mark
// from within a menu label. Asking the pointer entry for its label runs UpdateControlData, which
// refreshes the shared controller pointer that the label then reads. The filter entry changes the
// factor used by the next such update, so the two entries meet through the file's static
// variables.
const char* const modeNames[3] = {"OFF", "NORMAL", "RANGED"};

Wii_controller* controller = nullptr;
int mode = 0;
float accX = 0.0f, accY = 0.0f, accZ = 0.0f;
float filter = 0.1f;
int filterActive = 1;

// one read-out line from the safe area's left edge: the name, then values at 80, 150 and 220
void DrawRow(int y, const char* name, const char (&values)[3][32]) {
    TextOutputSetMode(0);
    TextOutputDrawDirect(displaySafeArea.left, y, "%s", name);
    TextOutputSetMode(1);
    for (int i = 0; i < 3; ++i) {
        TextOutputDrawDirect(displaySafeArea.left + 80 + 70 * i, y, "%s", values[i]);
    }
}

}  // namespace

// The filtered acceleration follows the remote (towards 0 without one); the read-out and the pointer's
// "+" are drawn straight onto the screen.
int UpdateControlData() {
    // Fetched anew on each call, so a remote that comes or goes is noticed and the pointer may be
    // null afterwards.
    controller = controllers[0].controller;
    const float target[3] = {controller ? controller->accX : 0.0f, controller ? controller->accY : 0.0f,
                             controller ? controller->accZ : 0.0f};
    float* acc[3] = {&accX, &accY, &accZ};
    // Each call closes the fraction filter of the remaining gap: with 0.1 and a target of 1, a
    // value at 0 goes to 0.1 and then 0.19. The speed therefore depends on how often this is
    // called.
    for (int i = 0; i < 3; ++i) {
        *acc[i] += filter * (target[i] - *acc[i]);
    }
    int px = 0, py = 0;
    if (controller) {
        // The pointer value is scaled by half the safe area, so 0.5 in an area 600 wide lands 150
        // right of the centre. Without a remote px and py stay 0 and no mark is drawn.
        px = displaySafeArea.centerX + int(controller->pointerX * float(displaySafeArea.width) * 0.5f);
        py = displaySafeArea.centerY + int(controller->pointerY * float(displaySafeArea.height) * 0.5f);
        TextOutputSetMode(1);
        TextOutputDrawDirect(px, py, "+");
    }
    char a[3][32];
    for (int i = 0; i < 3; ++i) {
        PrintString(a[i], sizeof a[i], "%.1f", double(*acc[i]));
    }
    DrawRow(displaySafeArea.bottom - 22, "A", a);
    char p[3][32];
    PrintString(p[0], sizeof p[0], "%d", px);
    PrintString(p[1], sizeof p[1], "%d", py);
    PrintString(p[2], sizeof p[2], "%.2f", controller ? double(controller->dist) : 0.0);
    DrawRow(displaySafeArea.bottom - 44, "P", p);
    return 1;
}

namespace {

int ItemPointerMode(int action, char* text) {
    if (action == MENU_LABEL) {
        // Must come before the label is built, because it sets controller; it runs even when text
        // is null.
        UpdateControlData();
        if (text) {
            // The label shows the mode the remote reports, not the one last asked for in mode. A
            // value outside the name table gives an empty name.
            const int m = controller ? controller->pointerMode : -1;
            PrintString(text, kMenuLabelSize, controller ? "POINTER %s" : "NO DEVICE",
                        m >= 0 && m < 3 ? modeNames[m] : "");
        }
        return 1;
    }
    if (action == MENU_NEXT || action == MENU_PREVIOUS) {
        mode = Wrap(mode, StepOf(action), 3);
        ControllerChangePointerMode(0, mode);
    }
    return 1;
}

int ItemFilter(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            if (filterActive) {
                PrintString(text, kMenuLabelSize, "FILTER %.2f", double(filter));
            } else {
                PrintString(text, kMenuLabelSize, "FILTER OFF");
            }
        }
        return 1;
    }
    if (action == MENU_SELECT) {
        filterActive = !filterActive;
    } else if (action == MENU_NEXT) {
        // At 1 the read-out reaches its target in one call; the lower limit of 0.01 keeps it from
        // standing still.
        filter = std::min(1.0f, filter + 0.01f);
    } else if (action == MENU_PREVIOUS) {
        filter = std::max(0.01f, filter - 0.01f);
    }
    return 1;
}

}  // namespace

MenuItem ControlTestMenu[] = {ItemPointerMode, ItemFilter, nullptr};
