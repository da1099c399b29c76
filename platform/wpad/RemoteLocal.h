// platform/wpad/RemoteLocal.h: the remotes' state shared by the WPAD and KPAD files.
#pragma once
#include "platform/wpad/KPAD.h"
#include "platform/wpad/WPAD.h"

namespace remote {

// One field's reading of a remote before any processing.
struct RawSample {
    u32 buttons = 0;
    bool pointerOn = false;
    float pointerX = 0, pointerY = 0;  // screen pixels
    float acc[3] = {0, -1, 0};
    bool nunchuk = false;
    float stickX = 0, stickY = 0;
};

struct Channel {
    bool connected = false;
    bool busy = false;
    bool nunchuk = false;
    bool motorOn = false;
    int motorStarts = 0;
    WPADSamplingCallback samplingCallback = nullptr;
};

bool ValidChannel(s32 chan);
Channel& GetChannel(s32 chan);

// KPAD: forgets everything (tests and start-up).
void ResetKpad();
// KPAD, at each field before the new samples: completes pending pointer-camera switches.
void CompleteDpdSwitches();
// KPAD, at each field: processes the channel's new reading into its next sample.
void TakeSample(s32 chan, const RawSample& raw);
// KPAD: the channel has no new sample this field.
void DropSample(s32 chan);

}  // namespace remote
