// game/ui/Fade.cpp: the screen fade.
#include "game/ui/Fade.h"

#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/screen/Screen.h"
#include "game/SetupFile.h"
#include "game/base/Callback.h"

namespace {

// DrawTransition sets kBlack and kClear when the amount reaches its end, and UpdateTransition acts
// on them, so a fade needs both called to finish.
enum ScreenState { kInBetween = 0, kBlack = 1, kClear = 2 };

struct Fade {
    int active;
    // 0 is a clear screen, 1 a black one.
    float amount;
    int brightening;
    int screen;
    int blackUpdates;
    int hold;
    float rate;
    Callback<void>* callback;
    unsigned started;  // counts the fades started, so a callback can be seen to start one
};
Fade fade;

void StartBrightening() {
    // Leaving kBlack takes UpdateTransition out of its black branch; the hold then keeps the
    // screen black a little longer.
    fade.brightening = 1;
    fade.screen = kInBetween;
    fade.hold = kFadeHoldMs;
}

void DropCallback() {
    delete fade.callback;
    fade.callback = nullptr;
}

}  // namespace

int FadeTransition(Callback<void>* callback) {
    // A fade started during another keeps the current amount, so the screen darkens on from where
    // it is without a jump.
    if (!fade.active) {
        fade.amount = 0.0f;
    }
    fade.rate = globalFadeTransitionRate;
    DropCallback();
    fade.active = 1;
    fade.brightening = 0;
    fade.callback = callback;
    ++fade.started;
    return 1;
}

int FadeIn() {
    DropCallback();
    // the title screen's fade is the program's first: it takes the rate as every fade does
    fade.rate = globalFadeTransitionRate;
    // Starts fully black and goes straight to brightening, with no callback in between.
    fade.amount = 1.0f;
    StartBrightening();
    fade.active = 1;
    ++fade.started;
    return 1;
}

int IsTransitionActive() {
    return fade.active;
}

int IsFadeOutActive() {
    return fade.active && !fade.brightening;
}

int IsFadeInActive() {
    return fade.active && fade.brightening;
}

int UpdateTransition() {
    if (!fade.active) {
        return 1;
    }
    if (fade.screen == kBlack) {
        // The counter is not reset while the screen is black, so a callback that answers 0 runs
        // again on each following update.
        if (fade.blackUpdates++ < kFadeBlackUpdates) {
            return 1;
        }
        Callback<void>* callback = fade.callback;
        if (!callback) {
            StartBrightening();
            return 1;
        }
        // the callback is held here while it runs, so a fade it starts cannot delete it under it
        fade.callback = nullptr;
        const unsigned before = fade.started;
        const int finished = callback->execute();
        // The count tells whether the callback started a fade. If so, the new fade's state must be
        // left alone, with no brightening started over it.
        if (fade.started != before) {
            delete callback;  // the new fade has taken over
        } else if (finished) {
            delete callback;
            StartBrightening();
        } else {
            fade.callback = callback;
        }
        return 1;
    }
    if (fade.screen == kClear) {
        fade.active = 0;
        fade.screen = kInBetween;
        return 1;
    }
    fade.blackUpdates = 0;
    return 1;
}

int DrawTransition() {
    if (!fade.active) {
        return 1;
    }
    if (fade.hold > 0) {
        fade.hold -= updateRate;
    }
    if (!fade.brightening) {
        // The test is strict: at rate 0.25 and ratio 1 the fourth draw reaches 1.0 and the fifth
        // sets kBlack. Brightening goes twice as fast.
        fade.amount += fade.rate * updateRatio;
        if (fade.amount > 1.0f) {
            fade.amount = 1.0f;
            fade.screen = kBlack;
        }
    } else if (fade.hold <= 0) {
        fade.amount -= 2.0f * fade.rate * updateRatio;
        if (fade.amount < 0.0f) {
            fade.amount = 0.0f;
            fade.screen = kClear;
        }
    }
    RenderSetPenColor(0, 0, 0);
    RenderSetAlphaLevel(int(255.0f * fade.amount) & 0xFF);
    RenderRect(0, 0, screenBuffer->width, screenBuffer->height);
    // Later drawing would otherwise inherit the fade's alpha.
    RenderSetAlphaLevel(255);
    return 1;
}

float TransitionAmount() {
    return fade.amount;
}

void ResetTransition() {
    // Must come before the assignment, which would overwrite the only pointer to the callback.
    DropCallback();
    fade = Fade{};
}
