// platform/host/Desktop.h: what the desktop window hands the host layer; never called by the game.
#pragma once
#include <cstdint>

namespace host {

// The mouse and keyboard as the window saw them at its last poll. The window backend fills it once
// per retrace; the host remote reads it when it takes its input from the window.
struct DesktopInput {
    bool active = false;          // a window is open and feeds input
    bool pointerInside = false;   // the mouse is over the presented frame
    float pointerX = 0;           // in frame pixels, 0..640 to the right
    float pointerY = 0;           // in frame pixels, 0..528 downward
    uint32_t buttons = 0;         // held buttons in the engine's bit layout (A 0x0004, B 0x0080, ...)
    bool shake = false;           // the shake key is held
    bool twist = false;           // the twist key is held
    float stickX = 0, stickY = 0;  // the Nunchuk stick from its keys, -1..1, y up
};
DesktopInput& GetDesktopInput();

}  // namespace host
