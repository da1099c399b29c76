// platform/host/ResetPower.h: the console's reset and power buttons as the host presses them;
// never called by the game.
#pragma once

namespace host {

// A press is delivered to the game's callback at the next retrace wait (OSSetResetCallback,
// OSSetPowerCallback). Safe to call from any thread.
void PressResetButton();
void PressPowerButton();

// How often the power button was pressed since the program started: the program tells by it whether
// power was pressed while a reset shut the game down, whether or not the game saw the press.
unsigned PowerPresses();

}  // namespace host
