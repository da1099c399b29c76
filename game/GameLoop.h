// game/GameLoop.h: the game's screen loop and frame loop: the pre-game resources and pools, the frame
// order, the measured frame time, the game clock, the pause counter and the fixed game resources.
#pragma once
#include "platform/types/Types.h"

extern int gGameTimer;        // game time in milliseconds; stands still while paused
extern int gGamePaused;       // the pause counter
extern int done;              // set by the pause menu's quit: the loop ends after the frame
extern int gAborted;          // the intro movie was skipped, or the HOME menu just closed
extern int gTestModeRunning;  // never set: the game camera follows every frame
extern int gPowerOff;         // the power button was pressed: the loop ends after the frame

// The whole game between the intro movie and shut-down. 1 when the loop and its releases succeeded.
int RunScreenLoop();
int LoadPreGameResources();
int DisposePreGameResources();

// Set-up, frames until the run flag drops, done is set or the power button is pressed, tear-down.
// 0 at once, without tear-down, when a frame's update or drawing fails.
int GameLoop();
int UpdateGameLogic();
int DrawGameScreen();
int DrawGameViewport();
int HandleControls();

// The player's remote: missing for 30 probes in a row (one a frame) it asks for the removal message;
// until the modal dialogs exist a stand-in reports the loss and ends when the remote answers again.
int CheckControllerRemoval();
// 1 while the channel answers or has failed fewer than 30 probes in a row; 0 from the 30th.
int CheckControllerConnection(int channel, int* connected, int* present);

int AfterWiiHomeMenu();     // the options' brightness again; 1
int ChangeLightSet(int n);  // render mode 0 and light set n of the setup file; 1 / 0
int PauseGame(int on);      // +1, or -1 down to 0; 1

// The fixed game resources of the boot splash. LoadFixedResources gives LoadFixedResourcesA's
// result; the release takes back exactly what the load took, each piece from the heap it came from.
int LoadFixedResources();
int LoadFixedResourcesA();
int DisposeFixedResources();

// The frame time after a drawn game frame: milliseconds (at most 100) and the ratio to a 30 Hz frame
// (at most 3.0); the first measurement only stores the time. Called by DrawGameScreen.
void MeasureFrameTime();

// Tests: the measurement, the clock, the pause counter, the flags, the probe counts and the actors as at
// power-on.
void ResetGameLoop();
