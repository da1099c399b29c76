// game/ui/Fade.h: the one screen fade of the program: darkening, the caller's callback run while the
// screen is black (it builds the next area or screen), a black hold, and brightening again.
#pragma once

template <typename Arg>
class Callback;

constexpr int kFadeHoldMs = 200;      // black held after the callback before brightening
constexpr int kFadeBlackUpdates = 3;  // the callback runs from the update after these black ones

// Starts darkening from the current amount (0 when no fade runs) at globalFadeTransitionRate. The
// fade owns callback (it may be null) and deletes it once it has returned non-zero; a pending callback
// of an earlier fade is deleted unrun. A fade started while the screen is black runs its callback at
// the next update without darkening again. 1.
int FadeTransition(Callback<void>* callback);
// Brightens from full black after the hold, without a callback; a pending callback is deleted. 1.
int FadeIn();

int IsTransitionActive();
int IsFadeOutActive();  // active and darkening
int IsFadeInActive();   // active and brightening

// Once a frame before the mode tree's update: the black updates are counted and the callback run from
// the fourth on, again each update until it returns non-zero; a fully clear screen ends the fade. 1.
int UpdateTransition();
// Once a frame after the rest of the 2D pass: the amount moves and the black cover is drawn. 1.
int DrawTransition();

// The cover's amount, 0 clear to 1 black.
float TransitionAmount();

// No fade, as at power-on; a pending callback is deleted (tests, and the pools' release).
void ResetTransition();
