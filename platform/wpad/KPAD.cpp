// platform/wpad/KPAD.cpp: the remotes' processed input: filters, pointer, horizon and distance.
#include "platform/wpad/KPAD.h"

#include <cmath>

#include "platform/wpad/RemoteLocal.h"

namespace {

constexpr float kScreenWidth = 640;
constexpr float kScreenHeight = 528;
constexpr float kSensorDistance = 2.0f;  // metres: the player sits where the console expects

struct Filter {
    float playRadius = 0;
    float sensitivity = 1;
};

enum class DpdSwitch { kNone, kOn, kOff };

// State of one channel. TakeSample replaces the latest sample and marks it fresh, and KPADRead
// hands it out once.
struct Processing {
    Filter pos, dist, acc;
    KPADStatus last{};     // the latest sample
    bool fresh = false;    // not read yet
    bool started = false;  // a sample was made since the last reset
    bool pointerSeen = false;
    bool dpdOn = true;
    // A requested switch waits here until CompleteDpdSwitches applies it; dpdOn keeps its old
    // value meanwhile.
    DpdSwitch dpdSwitch = DpdSwitch::kNone;
    KPADControlDpdCallback dpdCallback = nullptr;
};

Processing processing[WPAD_MAX_CONTROLLERS];

// follows a reading of n values by the filter: small changes whole, big ones by the sensitivity
void Follow(const Filter& f, const float* in, float* out, int n) {
    float d2 = 0;
    for (int i = 0; i < n; ++i) {
        d2 += (in[i] - out[i]) * (in[i] - out[i]);
    }
    // The values are judged as one vector, so the radius limits the total change, not each axis.
    // With radius 0.1 and sensitivity 0.25, a step from 0 to 0.4 moves out only to 0.1.
    bool whole = std::sqrt(d2) <= f.playRadius || f.sensitivity >= 1;
    for (int i = 0; i < n; ++i) {
        out[i] = whole ? in[i] : out[i] + (in[i] - out[i]) * f.sensitivity;
    }
}

float Length2(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// a unit vector from (x, y), or keep when it has no direction
void Direction(float x, float y, KPADVec2* inout) {
    float len = Length2(x, y);
    // A vector this short has no dependable direction, and at zero the division would fail, so the
    // last direction stands.
    if (len > 0.01f) {
        inout->x = x / len;
        inout->y = y / len;
    }
}

Processing* Get(s32 chan) {
    return remote::ValidChannel(chan) ? &processing[chan] : nullptr;
}

}  // namespace

namespace remote {

// Clears everything, callbacks and pending switches included, while KPADInit resets only the
// filters.
void ResetKpad() {
    for (Processing& p : processing) {
        p = Processing{};
    }
}

void CompleteDpdSwitches() {
    for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
        Processing& p = processing[chan];
        if (p.dpdSwitch == DpdSwitch::kNone) {
            continue;
        }
        s32 result = WPAD_ERR_NO_CONTROLLER;
        if (GetChannel(chan).connected) {
            p.dpdOn = p.dpdSwitch == DpdSwitch::kOn;
            result = WPAD_ERR_NONE;
        }
        // Cleared before the callback runs, so a switch the callback requests for this channel
        // survives until the next pass.
        p.dpdSwitch = DpdSwitch::kNone;
        if (p.dpdCallback) {
            p.dpdCallback(chan, result);
        }
    }
}

void DropSample(s32 chan) {
    if (Processing* p = Get(chan)) {
        // Only the unread mark goes; the sample stays as the base for the next one's trig, release
        // and speeds.
        p->fresh = false;
    }
}

void TakeSample(s32 chan, const RawSample& raw) {
    // The channel is not checked here, so the caller must pass a valid one.
    Processing& p = processing[chan];
    KPADStatus s = p.last;
    if (!p.started) {
        s = KPADStatus{};
        s.acc = {raw.acc[0], raw.acc[1], raw.acc[2]};
        s.horizon = {1, 0};
        s.accVertical = {1, 0};
        s.dist = kSensorDistance;
    }
    // Refers to the stored sample, which must stay unchanged until the end, since every change
    // below is measured against it.
    const KPADStatus& prev = p.last;

    s.hold = raw.buttons;
    // Edges are taken against the previous sample whether or not it was read. Going from hold 0x04
    // to 0x84 gives trig 0x80; going on to 0x80 gives release 0x04.
    s.trig = p.started ? raw.buttons & ~prev.hold : raw.buttons;
    s.release = p.started ? prev.hold & ~raw.buttons : 0;

    float acc[3] = {s.acc.x, s.acc.y, s.acc.z};
    Follow(p.acc, raw.acc, acc, 3);
    s.acc = {acc[0], acc[1], acc[2]};
    float length = std::sqrt(acc[0] * acc[0] + acc[1] * acc[1] + acc[2] * acc[2]);
    s.accValue = std::fabs(length - 1.0f);
    float dx = acc[0] - prev.acc.x, dy = acc[1] - prev.acc.y, dz = acc[2] - prev.acc.z;
    s.accSpeed = p.started ? std::sqrt(dx * dx + dy * dy + dz * dz) : 0;
    // Lying level, acc is (0, -1, 0) and this gives (1, 0); with x at 1 g it gives (0, 1). When x
    // and y are both near zero the roll is undefined and the old one is kept.
    Direction(-acc[1], acc[0], &s.horizon);
    s.horizonVec = {s.horizon.x - prev.horizon.x, s.horizon.y - prev.horizon.y};
    if (!p.started) {
        s.horizonVec = {0, 0};
    }
    s.horizonSpeed = Length2(s.horizonVec.x, s.horizonVec.y);
    Direction(-acc[1], acc[2], &s.accVertical);

    bool valid = p.dpdOn && raw.pointerOn;
    s.dpdValid = valid ? 2 : 0;
    // Motion is zeroed first, so a field without a pointer reports none, while pos keeps the value
    // copied from the last sample.
    s.vec = {0, 0};
    s.distVec = 0;
    if (valid) {
        // the pixel's centre, so that the game's mapping back to pixels lands on it
        float pos[2] = {(2 * std::floor(raw.pointerX) + 1) / kScreenWidth - 1,
                        (2 * std::floor(raw.pointerY) + 1) / kScreenHeight - 1};
        // The distance reading is constant and s.dist starts at the same value, so distVec comes
        // out as 0 under any filter setting.
        float dist = kSensorDistance;
        float old[2] = {s.pos.x, s.pos.y};
        float oldDist = s.dist;
        // The first reading after a gap is taken whole with vec left at 0, so a pointer that
        // reappears elsewhere neither glides there nor reports a burst of speed.
        if (p.pointerSeen) {
            Follow(p.pos, pos, old, 2);
            Follow(p.dist, &dist, &s.dist, 1);
            s.vec = {old[0] - prev.pos.x, old[1] - prev.pos.y};
            s.distVec = s.dist - oldDist;
        } else {
            old[0] = pos[0];
            old[1] = pos[1];
            s.dist = dist;
        }
        s.pos = {old[0], old[1]};
    }
    p.pointerSeen = valid;
    s.speed = Length2(s.vec.x, s.vec.y);
    s.distSpeed = std::fabs(s.distVec);

    s.devType = u8(raw.nunchuk ? WPAD_DEV_NUNCHUK : WPAD_DEV_CORE);
    s.wpadErr = 0;
    s.nunchuk = {};
    if (raw.nunchuk) {
        s.nunchuk.stick = {raw.stickX, raw.stickY};
        // The attachment's acceleration is a fixed level rest value; its accValue and accSpeed
        // stay 0 from the clearing above.
        s.nunchuk.acc = {0, -1, 0};
    }
    p.last = s;
    p.fresh = true;
    p.started = true;
}

}  // namespace remote

void KPADInit() {
    for (Processing& p : processing) {
        // Pointer state, callbacks and the last sample survive this call.
        p.pos = p.dist = p.acc = Filter{};
    }
    WPADInit();
}

s32 KPADRead(s32 chan, KPADStatus* samples, u32 length) {
    Processing* p = Get(chan);
    // A sample refused because the remote is not connected stays fresh, as only a successful read
    // or DropSample clears the mark.
    if (!p || !samples || length == 0 || !p->fresh || !remote::GetChannel(chan).connected) {
        return 0;
    }
    samples[0] = p->last;
    p->fresh = false;
    return 1;
}

void KPADSetControlDpdCallback(s32 chan, KPADControlDpdCallback callback) {
    if (Processing* p = Get(chan)) {
        p->dpdCallback = callback;
    }
}

void KPADEnableDPD(s32 chan) {
    if (Processing* p = Get(chan)) {
        // Requests do not queue: a later enable or disable before the switch completes replaces
        // this one, and the callback then runs once.
        p->dpdSwitch = DpdSwitch::kOn;
    }
}

void KPADDisableDPD(s32 chan) {
    if (Processing* p = Get(chan)) {
        p->dpdSwitch = DpdSwitch::kOff;
    }
}

void KPADSetPosParam(s32 chan, f32 playRadius, f32 sensitivity) {
    if (Processing* p = Get(chan)) {
        // The radius is in screen units of -1..1, so 0.1 spans 32 of the 640 pixels across. A
        // sensitivity of 1 or more makes the radius irrelevant.
        p->pos = {playRadius, sensitivity};
    }
}

void KPADSetDistParam(s32 chan, f32 playRadius, f32 sensitivity) {
    if (Processing* p = Get(chan)) {
        p->dist = {playRadius, sensitivity};
    }
}

void KPADSetAccParam(s32 chan, f32 playRadius, f32 sensitivity) {
    if (Processing* p = Get(chan)) {
        // The radius is in g over all three axes together, and accValue, accSpeed and both
        // direction vectors are derived from the filtered result.
        p->acc = {playRadius, sensitivity};
    }
}
