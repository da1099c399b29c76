// engine/FrameWait.h: the retrace wait and the reset and power switches the save layer needs; the
// frame loop takes them over with its own background services.
#pragma once

// One retrace wait without drawing: the deferred console work (disc and flash completions, presses)
// runs inside it. Returns 1.
int RenderWaitVblank();

// The reset and power buttons: a disabled button's press waits until the button is enabled again.
// Both are enabled at start. The setters return 1, the getters the flag.
int ResetButtonEnable();
int ResetButtonDisable();
int GetResetButtonEnable();
int PowerButtonEnable();
int PowerButtonDisable();
int GetPowerButtonEnable();
