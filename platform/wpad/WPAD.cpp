// platform/wpad/WPAD.cpp: the remotes: their input sources, sampling at the retrace, probe and rumble.
#include "platform/wpad/WPAD.h"

#include <cmath>
#include <string>

#include "platform/host/Desktop.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Remote.h"
#include "platform/host/Retrace.h"
#include "platform/os/OS.h"
#include "platform/wpad/RemoteLocal.h"

namespace {

constexpr u32 kWorkAreaSize = 0x1000;
constexpr u8 kSpeakerVolume = 127;

// channel 0 holds the game's remote from power-on
remote::Channel channels[WPAD_MAX_CONTROLLERS] = {{.connected = true}};
WPADAlloc allocFunction = nullptr;
WPADFree freeFunction = nullptr;  // kept for the library's buffers; the work area lives until power-off
void* workArea = nullptr;
bool started = false;

// fields since the shake or twist began, on channel 0
int shakeField = 0;
int twistField = 0;
// the replay's last pointer, kept once it runs out
remote::RawSample replayRest;

void ApplyMotion(bool shake, bool twist, remote::RawSample* raw) {
    shakeField = shake ? shakeField + 1 : 0;
    twistField = twist ? twistField + 1 : 0;
    if (shake) {
        host::ShakeAcceleration(shakeField - 1, raw->acc);
    } else if (twist) {
        host::TwistAcceleration(twistField - 1, raw->acc);
    }
}

// channel 0's reading for this field from its source; false when it has none (busy)
bool ReadSource(remote::Channel& c, remote::RawSample* raw) {
    host::RemoteFrame f;
    if (host::NextReplayFrame(&f)) {
        if (f.event == host::RemoteFrame::kConnect) {
            c.connected = true;
        } else if (f.event == host::RemoteFrame::kDisconnect) {
            c.connected = false;
        }
        c.busy = f.busy;
        c.nunchuk = f.nunchuk;
        raw->buttons = f.buttons;
        raw->pointerOn = f.pointerOn;
        raw->pointerX = f.pointerX;
        raw->pointerY = f.pointerY;
        for (int i = 0; i < 3; ++i) {
            raw->acc[i] = f.acc[i];
        }
        raw->stickX = f.stickX;
        raw->stickY = f.stickY;
        ApplyMotion(f.shake, f.twist, raw);
        replayRest = remote::RawSample{};
        replayRest.pointerOn = f.pointerOn;
        replayRest.pointerX = f.pointerX;
        replayRest.pointerY = f.pointerY;
        raw->nunchuk = c.nunchuk;
        return !c.busy;
    }
    c.busy = false;
    if (host::InputReplayActive()) {
        // the replay has run out: the remote lies still where it was left
        *raw = replayRest;
        raw->nunchuk = c.nunchuk;
        ApplyMotion(false, false, raw);
        return true;
    }
    const host::DesktopInput& d = host::GetDesktopInput();
    if (d.active) {
        // a press wakes a dropped remote, as on the console
        if (d.buttons != 0) {
            c.connected = true;
        }
        c.nunchuk = true;
        raw->buttons = d.buttons;
        raw->pointerOn = d.pointerInside;
        raw->pointerX = d.pointerX;
        raw->pointerY = d.pointerY;
        raw->stickX = std::fmax(-1.0f, std::fmin(1.0f, d.stickX));
        raw->stickY = std::fmax(-1.0f, std::fmin(1.0f, d.stickY));
        raw->nunchuk = true;
        ApplyMotion(d.shake, d.twist, raw);
        return true;
    }
    ApplyMotion(false, false, raw);
    return true;
}

// the retrace's input stage: one new sample per connected remote
void SampleRemotes() {
    remote::CompleteDpdSwitches();
    for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
        remote::Channel& c = channels[chan];
        remote::RawSample raw;
        bool have = true;
        if (chan == 0) {
            have = ReadSource(c, &raw);
        }
        raw.nunchuk = c.nunchuk;
        if (!c.connected || !have) {
            c.motorOn = c.motorOn && c.connected;
            remote::DropSample(chan);
            continue;
        }
        remote::TakeSample(chan, raw);
        if (c.samplingCallback) {
            c.samplingCallback(chan);
        }
    }
}

void ResetChannels() {
    for (remote::Channel& c : channels) {
        c = remote::Channel{};
    }
    channels[0].connected = true;
    shakeField = 0;
    twistField = 0;
    replayRest = remote::RawSample{};
}

}  // namespace

namespace remote {

bool ValidChannel(s32 chan) {
    return chan >= 0 && chan < WPAD_MAX_CONTROLLERS;
}
Channel& GetChannel(s32 chan) {
    return channels[chan];
}

}  // namespace remote

namespace host {

void RestartRemoteLibrary() {
    SetRetraceHandler(RetraceStage::Input, nullptr);
    remote::ResetKpad();
    for (remote::Channel& c : channels) {
        c.motorOn = false;
        c.samplingCallback = nullptr;
    }
    // the work area lived in an arena the reset gives back; it is not freed
    allocFunction = nullptr;
    freeFunction = nullptr;
    workArea = nullptr;
    started = false;
}

void ResetRemotes() {
    RestartRemoteLibrary();
    ClearInputReplay();
    ResetChannels();
}

void SetRemoteConnected(int chan, bool connected) {
    if (remote::ValidChannel(chan)) {
        channels[chan].connected = connected;
    }
}

bool RemoteMotorOn(int chan) {
    return remote::ValidChannel(chan) && channels[chan].motorOn;
}
int RemoteMotorStarts(int chan) {
    return remote::ValidChannel(chan) ? channels[chan].motorStarts : 0;
}

void ShakeAcceleration(int field, float out[3]) {
    // a swing toward the screen and its stop, then rest, 16 fields in all
    int phase = ((field % 16) + 16) % 16;
    out[0] = 0;
    out[1] = -1;
    out[2] = phase < 4 ? 4.0f : phase < 6 ? -2.0f : 0.0f;
}

void TwistAcceleration(int field, float out[3]) {
    // the wrist rolls forward 15 degrees a field up to 90, then back 30 a field, 9 fields in all
    constexpr float kDegrees = 3.14159265f / 180;
    int phase = ((field % 9) + 9) % 9;
    float roll = phase <= 6 ? 15.0f * phase : 30.0f * (9 - phase);
    out[0] = -std::sin(roll * kDegrees);
    out[1] = -std::cos(roll * kDegrees);
    out[2] = 0;
}

}  // namespace host

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free) {
    allocFunction = alloc;
    freeFunction = free;
}

void WPADInit() {
    if (started) {
        return;
    }
    started = true;
    if (allocFunction && !workArea) {
        workArea = allocFunction(kWorkAreaSize);
        if (!workArea) {
            OSReport("WPAD: no memory for the work area (%u bytes)\n", unsigned(kWorkAreaSize));
        }
    }
    const std::string& file = host::GetOptions().inputFile;
    if (!file.empty() && !(host::InputReplayActive() && host::InputReplayName() == file)) {
        std::string error;
        if (!host::LoadInputReplay(file, &error)) {
            OSReport("WPAD: %s\n", error.c_str());
        }
    }
    host::SetRetraceHandler(host::RetraceStage::Input, SampleRemotes);
}

s32 WPADGetStatus() {
    return started ? WPAD_STATE_SETUP : WPAD_STATE_DISABLED;
}

s32 WPADProbe(s32 chan, u32* type) {
    if (!remote::ValidChannel(chan) || !channels[chan].connected) {
        if (type) {
            *type = WPAD_DEV_NOT_FOUND;
        }
        return WPAD_ERR_NO_CONTROLLER;
    }
    const remote::Channel& c = channels[chan];
    if (type) {
        *type = c.nunchuk ? WPAD_DEV_NUNCHUK : WPAD_DEV_CORE;
    }
    return c.busy ? WPAD_ERR_BUSY : WPAD_ERR_NONE;
}

void WPADDisconnect(s32 chan) {
    if (remote::ValidChannel(chan)) {
        channels[chan].connected = false;
        channels[chan].motorOn = false;
        remote::DropSample(chan);
    }
}

void WPADControlMotor(s32 chan, u32 command) {
    if (!remote::ValidChannel(chan) || !channels[chan].connected) {
        return;
    }
    remote::Channel& c = channels[chan];
    bool on = command == WPAD_MOTOR_RUMBLE;
    if (on && !c.motorOn) {
        ++c.motorStarts;
    }
    c.motorOn = on;
}

void WPADSetSamplingCallback(s32 chan, WPADSamplingCallback callback) {
    if (remote::ValidChannel(chan)) {
        channels[chan].samplingCallback = callback;
    }
}

u8 WPADGetSpeakerVolume() {
    return kSpeakerVolume;
}
