// engine/frame/FrameLoop.cpp: the fixed frame step, the retrace wait with its background services, the reset
// and power buttons, and the loading-screen mode.
#include "engine/disc/FileSystem.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/frame/RenderLocal.h"
#include "engine/input/Input.h"
#include "engine/save/FileMgr.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Streaming.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"

// Advances the clock by a fixed 20 ms step, keeps streaming, sound, file and save services running
// across retrace waits, and carries out the console's reset and power requests. RenderWaitVblank
// steps the clock, then either runs the services and waits, or in loading mode lets
// LoadingBarUpdate draw a frame. The button callbacks only set flags; UpdateBackgroundServices
// acts on them later, where the services can be taken down in order. LoadingBarSetCallback has to
// come before LoadingBarStart, which otherwise leaves the mode off.
int resetEnabled = 1;
int powerEnabled = 1;
int resetPressed = 0;
int powerPressed = 0;
int resetTriggered = 0;
int powerTriggered = 0;
int servicesShutDown = 0;
LoadingBarHomeSign loadingBarHomeSign = {};

namespace {

constexpr int kFixedStepMs = 20;
constexpr float kFixedStepRatio = 0.6f;  // 20 ms against a 30 Hz frame
constexpr int kNeutralGamma = 10;
constexpr int kHomeSignInset = 56;  // from the safe area's right and bottom edges

// Has to stay non-null while the loading mode is on: DrawLoadingFrame calls it unchecked.
int (*loadCallback)() = nullptr;
int loadingBarDrawing = 0;  // LoadingBarUpdate is drawing its frame

void StopRumble() {
    for (s32 channel = 0; channel < kControllerChannels; ++channel) {
        WPADControlMotor(channel, WPAD_MOTOR_STOP);
    }
}

// the last picture before the console leaves the game: neutral gamma, black
void BlankScreen() {
    // VI settings only take effect at the retrace after a flush, so the wait makes sure the screen
    // is black before the caller goes on.
    VISetGamma(kNeutralGamma);
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
}

int DrawLoadingFrame() {
    ReadControls();
    if ((allInput.held & kButtonHome) && loadingBarHomeSign.show &&
        !loadingBarHomeSign.show(displaySafeArea.right - kHomeSignInset,
                                 displaySafeArea.bottom - kHomeSignInset)) {
        return 0;
    }
    // The callback draws only once the screen has started, and the sign is drawn after it so that
    // it lies on top.
    if (!RenderStartScreen() || !loadCallback()) {
        return 0;
    }
    if (loadingBarHomeSign.draw && !loadingBarHomeSign.draw()) {
        return 0;
    }
    return RenderDoneScreen();
}

}  // namespace

// Nothing is measured here: 20 ms is one field of the 50 Hz video mode that RenderInit selects.
int CalculateUpdateRate() {
    frameTicks += kFixedStepMs;
    updateRate = kFixedStepMs;
    updateRatio = kFixedStepRatio;
    return 1;
}

int RenderWaitVblank() {
    CalculateUpdateRate();
    if (render::loadingBarActive) {
        return LoadingBarUpdate();
    }
    if (!UpdateBackgroundServices()) {
        return 0;
    }
    VIWaitForRetrace();
    return 1;
}

int UpdateBackgroundServices() {
    // The first failure skips the services after it, and the button checks as well.
    if (!UpdateStreaming() || !UpdateSoundServices() || !FileSystemUpdate() || !FileMgrUpdate()) {
        return 0;
    }
    // a press made while its button is disabled stays latched until the button is enabled again
    if (resetPressed) {
        resetTriggered = 1;
    }
    // Away from the main thread ResetSystem returns with its flags still set, so a later pass on
    // the main thread carries out the reset.
    if (resetEnabled && resetTriggered) {
        ResetSystem(0);
    }
    if (powerPressed) {
        powerTriggered = 1;
    }
    if (powerEnabled && powerTriggered) {
        ShutdownSystem();
    }
    OSYieldThread();
    return 1;
}

void ResetCallback() {
    resetPressed = 1;
}

void PowerCallback() {
    powerPressed = 1;
}

int ResetButtonEnable() {
    resetEnabled = 1;
    return 1;
}

int ResetButtonDisable() {
    resetEnabled = 0;
    return 1;
}

int GetResetButtonEnable() {
    return resetEnabled;
}

int PowerButtonEnable() {
    powerEnabled = 1;
    return 1;
}

int PowerButtonDisable() {
    powerEnabled = 0;
    return 1;
}

int GetPowerButtonEnable() {
    return powerEnabled;
}

void ResetSystem(int toMenu) {
    if (!render::OnMainThread()) {
        return;
    }
    StopRumble();
    // Cleared before the teardown, so that a service pass made meanwhile does not act on the same
    // press again.
    resetPressed = 0;
    resetTriggered = 0;
    CancelAllStreamFileRequests();
    DisposeStreaming();
    DisposeControllerSpeakerOutput();
    DisposeSoundServices();
    FileMgrFlush(0);
    servicesShutDown = 1;
    OSReport("Reset: the services are shut down\n");
    BlankScreen();
    if (toMenu) {
        OSReturnToMenu();
    } else {
        OSRestart(0);
    }
}

void ShutdownSystem() {
    if (!render::OnMainThread()) {
        return;
    }
    // unlike the reset, the sound channels go and the remote speaker is left alone
    powerPressed = 0;
    powerTriggered = 0;
    StopRumble();
    CancelAllStreamFileRequests();
    DeleteAllSoundChannels();
    DisposeStreaming();
    DisposeSoundServices();
    FileMgrFlush(0);
    servicesShutDown = 1;
    OSReport("Power off: the services are shut down\n");
    BlankScreen();
    OSShutdownSystem();
}

int LoadingBarSetCallback(int (*callback)()) {
    loadCallback = callback;
    return 1;
}

int LoadingBarStart() {
    if (loadingBarHomeSign.load && !loadingBarHomeSign.load()) {
        return 0;
    }
    // Without a callback the start still succeeds, and RenderWaitVblank goes on with plain waits.
    if (loadCallback) {
        render::loadingBarActive = 1;
    }
    return 1;
}

int LoadingBarUpdate() {
    if (loadingBarDrawing) {
        // the frame end of our own frame: only its retrace wait
        if (!UpdateBackgroundServices()) {
            return 0;
        }
        VIWaitForRetrace();
        return 1;
    }
    loadingBarDrawing = 1;
    const int drawn = DrawLoadingFrame();
    // Cleared before the result is tested, so that a failed frame does not leave later updates in
    // the nested branch above.
    loadingBarDrawing = 0;
    if (!drawn) {
        return 0;
    }
    // Adds a step for the drawn frame, on top of the one RenderWaitVblank made before calling
    // here.
    return CalculateUpdateRate();
}

int LoadingBarStop() {
    if (loadingBarHomeSign.hide) {
        loadingBarHomeSign.hide();
    }
    // The callback stays set, so LoadingBarStart can switch the mode on again without a new one.
    render::loadingBarActive = 0;
    return 1;
}

void ResetFrameLoop() {
    resetEnabled = powerEnabled = 1;
    resetPressed = powerPressed = 0;
    resetTriggered = powerTriggered = 0;
    servicesShutDown = 0;
    loadingBarHomeSign = {};
    loadCallback = nullptr;
    loadingBarDrawing = 0;
    render::loadingBarActive = 0;
    frameTicks = 0;
    updateRate = kFixedStepMs;
    updateRatio = kFixedStepRatio;
}
