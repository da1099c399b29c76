// engine/input/Input.cpp: the Wii Remote's input.
#include "engine/input/Input.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "platform/vi/VI.h"
#include "platform/wpad/KPAD.h"
#include "platform/wpad/WPAD.h"

// Turns the Wii Remote's samples into the engine's button and stick state, and drives its rumble
// and pointer mode. InitJoysticks prepares the records and starts the library, and
// WiiControllerEnableKpad then installs the reader. ReadControls runs that reader for channel 0,
// clears the other channels and merges them into allInput, which CheckHomeButtonPressed reads.
// Buttons and sticks live in controllers, the remote's own readings, rumble time and pointer mode
// in controllerList, and each input record points at its remote's record.
joystickState controllers[kControllerRecords];
Wii_controller controllerList[kControllerRecords];
joystickState allInput;
int kpadEnabled = 0;
// While this is null ReadControls reports no input from the remote.
int (*ReadWiiController)(int channel, joystickState* js) = nullptr;
int waitForRelease = 0;
void (*homeMenuRequest)() = nullptr;

namespace {

constexpr float kDeadZone = 0.33333f;

struct ButtonBit {
    u32 kpad;
    u16 engine;
};
// the remote's own buttons; the Nunchuk's C and Z count only while it is attached
const ButtonBit kRemoteButtons[] = {
    {KPAD_BUTTON_PLUS, kButtonPlus}, {KPAD_BUTTON_A, kButtonA}, {KPAD_BUTTON_MINUS, kButtonMinus},
    {KPAD_BUTTON_B, kButtonB},       {KPAD_BUTTON_1, kButton1}, {KPAD_BUTTON_2, kButton2},
    {KPAD_BUTTON_HOME, kButtonHome},
};
const ButtonBit kNunchukButtons[] = {{KPAD_BUTTON_Z, kButtonZ}, {KPAD_BUTTON_C, kButtonC}};

// the field of each channel's last read: a second read within it keeps the change it brought
u32 readField[kControllerChannels];

bool ValidChannel(int channel) {
    return channel >= 0 && channel < kControllerChannels;
}

// Only the readings go; flags, dead zones and the link to the remote's record are settings and
// stay.
void ClearInput(joystickState* js) {
    js->held = 0;
    js->changed = 0;
    js->analogX1 = js->analogY1 = 0;
    js->analogX2 = js->analogY2 = 0;
}

// no new sample for js: in a later field what is held stays held, but the press or release already
// reported is not reported again
void KeepInput(int channel, joystickState* js) {
    u32 field = VIGetRetraceCount();
    // A press read in field 100 is still reported as changed by a second read in field 100, but no
    // longer by one in field 101.
    if (field != readField[channel]) {
        js->changed = 0;
    }
    readField[channel] = field;
}

// With a zone of 0.33333 the stick (0.2, 0.9) becomes (0, 0.9) per axis but is left alone in the
// both-axes mode, where only a stick inside on both axes is centred. Values outside are not
// rescaled, and other modes change nothing.
void ApplyDeadZone(float* x, float* y, float zone, u8 mode) {
    bool xInside = std::fabs(*x) < zone;
    bool yInside = std::fabs(*y) < zone;
    if (mode == kDeadZonePerAxis) {
        if (xInside) {
            *x = 0;
        }
        if (yInside) {
            *y = 0;
        }
    } else if (mode == kDeadZoneBoth && xInside && yInside) {
        *x = 0;
        *y = 0;
    }
}

void CopyReadings(const KPADStatus& s, Wii_controller* wc) {
    wc->accX = s.acc.x;
    wc->accY = s.acc.y;
    wc->accZ = s.acc.z;
    wc->accValue = s.accValue;
    wc->accSpeed = s.accSpeed;
    wc->accVerticalX = s.accVertical.x;
    wc->accVerticalY = s.accVertical.y;
    // Has to be taken before the next line overwrites the previous sample's state.
    wc->pointerWasValid = wc->pointerValid > 0;
    wc->pointerValid = s.dpdValid;
    wc->pointerX = s.pos.x;
    wc->pointerY = s.pos.y;
    wc->pointerVecX = s.vec.x;
    wc->pointerVecY = s.vec.y;
    wc->pointerSpeed = s.speed;
    wc->horizonX = s.horizon.x;
    wc->horizonY = s.horizon.y;
    wc->horizonVecX = s.horizonVec.x;
    wc->horizonVecY = s.horizonVec.y;
    wc->horizonSpeed = s.horizonSpeed;
    wc->dist = s.dist;
    wc->distVec = s.distVec;
    wc->distSpeed = s.distSpeed;
    // SetForceFeedback refuses to start the motor until a first sample has set this.
    wc->connected = 1;
}

}  // namespace

int InitJoysticks() {
    std::memset(controllers, 0, sizeof controllers);
    std::memset(controllerList, 0, sizeof controllerList);
    std::memset(&allInput, 0, sizeof allInput);
    for (int k = 0; k < kControllerRecords; ++k) {
        joystickState& js = controllers[k];
        js.flags = kJoystickRumble | kJoystickStickButtons;
        js.deadZone1 = js.deadZone2 = kDeadZone;
        js.deadZoneMode1 = js.deadZoneMode2 = kDeadZonePerAxis;
        js.controller = &controllerList[k];
        // There may be more records than channels; the extra ones wrap round to the channels from
        // 0 again.
        controllerList[k].channel = k % kControllerChannels;
        controllerList[k].pointerModeReset = 1;
        controllerList[k].deviceType = u8(WPAD_DEV_NOT_FOUND);
    }
    for (u32& field : readField) {
        field = VIGetRetraceCount();
    }
    waitForRelease = 0;
    // Registered before WPADInit, because the library takes its memory through these two
    // functions.
    WPADRegisterAllocator(ControllerAllocator, ControllerFree);
    WPADInit();
    // Set-up goes on in the background after WPADInit returns, so this waits for it to finish.
    while (WPADGetStatus() != WPAD_STATE_SETUP) {
    }
    return 1;
}

int WiiControllerEnableKpad(int on) {
    kpadEnabled = on;
    ReadWiiController = on ? ReadWiiControllerKpad : nullptr;
    if (on) {
        KPADInit();
    }
    for (int channel = 0; channel < kControllerChannels; ++channel) {
        KPADSetControlDpdCallback(channel, ControllerPointerModeCallback);
        // Sends the stored mode to the library again, which also clears pointerModeReset.
        ControllerSetPointerMode(channel, controllerList[channel].pointerMode);
    }
    return 1;
}

void* ControllerAllocator(u32 size) {
    void* memory = nullptr;
    // A size above INT_MAX would turn negative in the cast, so it is refused first.
    if (size > u32(INT_MAX) || !AllocateHeapMemory(int(size), &mem2Heap, &memory)) {
        return nullptr;
    }
    return memory;
}

u8 ControllerFree(void* memory) {
    return FreeHeapMemory(memory, &mem2Heap) ? 1 : 0;
}

// Returns 0 only for a bad channel or a missing remote, and ReadControls then clears the input, so
// that nothing stays held after a disconnect. A remote that is present but has no new sample
// returns 1 with its last state kept.
int ReadWiiControllerKpad(int channel, joystickState* js) {
    if (!ValidChannel(channel)) {
        return 0;
    }
    Wii_controller* wc = &controllerList[channel];
    u32 type = WPAD_DEV_NOT_FOUND;
    s32 probe = WPADProbe(channel, &type);
    wc->deviceType = u8(type);
    if (probe == WPAD_ERR_NO_CONTROLLER) {
        // Marks that the pointer mode has to be set again once a remote is back.
        wc->pointerModeReset = 1;
        return 0;
    }
    js->controller = wc;
    KPADStatus s;
    if (probe != WPAD_ERR_NONE || KPADRead(channel, &s, 1) == 0) {
        KeepInput(channel, js);
        return 1;
    }
    readField[channel] = VIGetRetraceCount();
    CopyReadings(s, wc);

    bool nunchuk = type == WPAD_DEV_NUNCHUK;
    if (nunchuk) {
        js->analogX1 = s.nunchuk.stick.x;
        // KPAD counts stick up as positive, the engine as negative; the button tests and the pad
        // table below rely on this sign.
        js->analogY1 = -s.nunchuk.stick.y;
        bool second = (js->flags & kJoystickSecondStick) != 0;
        js->analogX2 = second ? js->analogX1 : 0;
        js->analogY2 = second ? js->analogY1 : 0;
        wc->nunchukAccX = s.nunchuk.acc.x;
        wc->nunchukAccY = s.nunchuk.acc.y;
        wc->nunchukAccZ = s.nunchuk.acc.z;
        wc->nunchukAccValue = s.nunchuk.accValue;
        wc->nunchukAccSpeed = s.nunchuk.accSpeed;
    } else {
        // Without this the last deflection would remain after the Nunchuk is unplugged.
        js->analogX1 = js->analogY1 = js->analogX2 = js->analogY2 = 0;
        wc->nunchukAccX = wc->nunchukAccY = wc->nunchukAccZ = 0;
        wc->nunchukAccValue = wc->nunchukAccSpeed = 0;
    }
    ApplyDeadZone(&js->analogX1, &js->analogY1, js->deadZone1, js->deadZoneMode1);
    ApplyDeadZone(&js->analogX2, &js->analogY2, js->deadZone2, js->deadZoneMode2);

    u16 held = 0;
    bool stickButtons = (js->flags & kJoystickStickButtons) != 0;
    if (stickButtons) {
        // Tested against the zone again because the both-axes mode can leave a small value: (0.2,
        // 0.9) gives Down but not Right.
        if (js->analogX1 < -js->deadZone1) {
            held |= kButtonLeft;
        } else if (js->analogX1 > js->deadZone1) {
            held |= kButtonRight;
        }
        if (js->analogY1 < -js->deadZone1) {
            held |= kButtonUp;
        } else if (js->analogY1 > js->deadZone1) {
            held |= kButtonDown;
        }
    }
    // The pad is applied after the dead zone and replaces the stick's value with a full
    // deflection. The second stick was copied earlier and does not follow the pad.
    const struct {
        u32 kpad;
        u16 engine;
        float* axis;
        float full;
    } pad[] = {
        {KPAD_BUTTON_UP, kButtonUp, &js->analogY1, -1},
        {KPAD_BUTTON_DOWN, kButtonDown, &js->analogY1, 1},
        {KPAD_BUTTON_LEFT, kButtonLeft, &js->analogX1, -1},
        {KPAD_BUTTON_RIGHT, kButtonRight, &js->analogX1, 1},
    };
    for (const auto& p : pad) {
        if (s.hold & p.kpad) {
            held |= p.engine;
            if (stickButtons) {
                *p.axis = p.full;
            }
        }
    }
    for (const ButtonBit& b : kRemoteButtons) {
        if (s.hold & b.kpad) {
            held |= b.engine;
        }
    }
    if (nunchuk) {
        for (const ButtonBit& b : kNunchukButtons) {
            if (s.hold & b.kpad) {
                held |= b.engine;
            }
        }
    }
    // A bit set in both changed and held is a press, one set only in changed a release. If A was
    // held and now A and B are, changed holds just B.
    js->changed = held ^ js->held;
    js->held = held;

    if (wc->rumbleTimeLeft != 0) {
        // Counts down by the frame step on reads that bring a sample: 50 ms at 20 ms a step goes
        // to 30, then 10, and the third read stops the motor.
        if (updateRate >= wc->rumbleTimeLeft) {
            WPADControlMotor(channel, WPAD_MOTOR_STOP);
            wc->rumbleTimeLeft = 0;
        } else {
            wc->rumbleTimeLeft -= updateRate;
        }
    }
    return 1;
}

int ReadControls(void (*callback)()) {
    if (!ReadWiiController || !ReadWiiController(0, &controllers[0])) {
        ClearInput(&controllers[0]);
    }
    // the game is for one player
    for (int channel = 1; channel < kControllerChannels; ++channel) {
        WPADDisconnect(channel);
        ClearInput(&controllers[channel]);
    }
    // Runs before the merge, so whatever it changes in the controller records still reaches
    // allInput.
    if (callback) {
        callback();
    }
    ClearInput(&allInput);
    for (int k = 0; k < kControllerChannels; ++k) {
        CombineInput(&allInput, &controllers[k]);
    }
    return 1;
}

int CombineInput(joystickState* destination, joystickState* source) {
    if ((source->flags & kJoystickNotCombined) ||
        (source->controller && source->controller->deviceType == WPAD_DEV_NOT_SUPPORTED)) {
        return 1;
    }
    destination->held |= source->held;
    destination->changed |= source->changed;
    float* to[] = {&destination->analogX1, &destination->analogY1, &destination->analogX2,
                   &destination->analogY2};
    const float from[] = {source->analogX1, source->analogY1, source->analogX2, source->analogY2};
    for (int i = 0; i < 4; ++i) {
        // Buttons add up, but on each axis the first non-zero value wins, so lower channels take
        // precedence: 0.5 followed by -1 stays 0.5.
        if (*to[i] == 0) {
            *to[i] = from[i];
        }
    }
    return 1;
}

// Leaves allInput as it is; the next ReadControls rebuilds it.
void ClearInputs() {
    for (joystickState& js : controllers) {
        ClearInput(&js);
    }
}

void SetForceFeedback(joystickState* js, int on, int on2, int duration) {
    Wii_controller* wc = js->controller;
    if (!(js->flags & kJoystickRumble) || !wc || !wc->connected) {
        return;
    }
    if (on || on2) {
        WPADControlMotor(wc->channel, WPAD_MOTOR_RUMBLE);
        // A duration of 0 sets no countdown, so the motor then runs until it is told to stop.
        wc->rumbleTimeLeft = duration;
    } else {
        WPADControlMotor(wc->channel, WPAD_MOTOR_STOP);
    }
}

int ControllerSetPointerMode(int channel, int mode) {
    if (!ValidChannel(channel)) {
        return 1;
    }
    Wii_controller* wc = &controllerList[channel];
    wc->pointerMode = s16(mode);
    wc->pointerModeReset = 0;
    // A mode other than 0, 1 or 2 is stored but sends nothing to the library.
    if (mode == 0) {
        KPADDisableDPD(channel);
    } else if (mode == 1 || mode == 2) {
        KPADEnableDPD(channel);
    }
    return 1;
}

int ControllerChangePointerMode(int channel, int mode) {
    // Skips the library call when the mode is already set or no remote answers; in the latter case
    // the stored mode stays unchanged.
    if (ValidChannel(channel) && mode != controllerList[channel].pointerMode &&
        WPADProbe(channel, nullptr) != WPAD_ERR_NO_CONTROLLER) {
        ControllerSetPointerMode(channel, mode);
    }
    return 1;
}

void ControllerPointerModeCallback(s32 channel, s32 result) {
    if (result != 0 && ValidChannel(channel)) {
        controllerList[channel].pointerModeReset = 1;
        // No real mode equals -1, so after a failed change the next ControllerChangePointerMode
        // sees a difference and tries again.
        controllerList[channel].pointerMode = -1;
    }
}

// Returns 1 once per press: the read that brings the press gives 1, further calls while HOME is
// held give 0, and the release gives 0 and rearms the check.
int CheckHomeButtonPressed() {
    if (!waitForRelease) {
        if (allInput.held & allInput.changed & kButtonHome) {
            if (homeMenuRequest) {
                homeMenuRequest();
            }
            waitForRelease = 1;
            return 1;
        }
        return 0;
    }
    // a release ends the wait at once, so that a press right after it is not lost
    if (!(allInput.held & kButtonHome)) {
        waitForRelease = 0;
    }
    return 0;
}
