// platform/wpad/KPAD.h: the remote's processed input: one filtered sample per field.
#pragma once
#include "platform/types/Types.h"

// Buttons of KPADStatus::hold, trig and release. They use the engine's own bit layout; the Nunchuk's
// C and Z are reported as its buttons whether or not the game counts them.
constexpr u32 KPAD_BUTTON_1 = 0x0001;
constexpr u32 KPAD_BUTTON_2 = 0x0002;
constexpr u32 KPAD_BUTTON_A = 0x0004;
constexpr u32 KPAD_BUTTON_MINUS = 0x0008;
constexpr u32 KPAD_BUTTON_C = 0x0010;
constexpr u32 KPAD_BUTTON_HOME = 0x0020;
constexpr u32 KPAD_BUTTON_Z = 0x0040;
constexpr u32 KPAD_BUTTON_B = 0x0080;
constexpr u32 KPAD_BUTTON_PLUS = 0x0100;
constexpr u32 KPAD_BUTTON_LEFT = 0x0800;
constexpr u32 KPAD_BUTTON_RIGHT = 0x1000;
constexpr u32 KPAD_BUTTON_UP = 0x2000;
constexpr u32 KPAD_BUTTON_DOWN = 0x4000;

struct KPADVec2 {
    f32 x, y;
};
struct KPADVec3 {
    f32 x, y, z;
};

// One processed sample.
//
// Acceleration is in g in the remote's frame: x to its right, y out of its face (the buttons' side),
// z along the pointing axis toward the screen. Lying still face up it reads (0, -1, 0). accValue is
// how far the acceleration's length is from 1 g, so it is near 0 whenever the remote is held still in
// any attitude and rises with a swing; accSpeed is the length of the change since the last sample.
//
// The pointer is valid (dpdValid above 0) while the pointer camera is on and sees the sensor bar;
// pos then runs -1..1 across the screen, x to the right and y downward, and stays where it was last
// seen while invalid. The horizon is the remote's roll as a unit vector, (1, 0) when level.
struct KPADStatus {
    u32 hold;     // buttons down
    u32 trig;     // went down since the last sample
    u32 release;  // went up since the last sample
    KPADVec3 acc;
    f32 accValue;
    f32 accSpeed;
    KPADVec2 pos;
    KPADVec2 vec;  // the change of pos since the last sample
    f32 speed;     // the length of vec
    KPADVec2 horizon;
    KPADVec2 horizonVec;
    f32 horizonSpeed;
    f32 dist;  // metres from the sensor bar
    f32 distVec;
    f32 distSpeed;
    KPADVec2 accVertical;  // the pitch as a unit vector, (1, 0) when level
    u8 devType;            // as WPADProbe reports it
    s8 wpadErr;
    s8 dpdValid;  // 0 no pointer, 2 both points of the sensor bar seen
    struct {
        KPADVec2 stick;  // -1..1, x to the right, y up
        KPADVec3 acc;
        f32 accValue;
        f32 accSpeed;
    } nunchuk;  // zero without a Nunchuk
};

void KPADInit();

// Reads up to length samples of the channel into samples; returns the number read. Each field brings
// one new sample, which one read takes: a second read in the same field returns 0, and so does a read
// of a channel without a remote or while it is busy.
s32 KPADRead(s32 chan, KPADStatus* samples, u32 length);

// The pointer camera. The switch takes effect at the next field, which then reports its completion
// to the channel's callback: 0 done, WPAD_ERR_NO_CONTROLLER when the remote was gone.
using KPADControlDpdCallback = void (*)(s32 chan, s32 result);
void KPADSetControlDpdCallback(s32 chan, KPADControlDpdCallback callback);
void KPADEnableDPD(s32 chan);
void KPADDisableDPD(s32 chan);

// Filters of the pointer position, the distance and the acceleration. A change of the reading smaller
// than the play radius is taken whole; a bigger one is followed by the sensitivity's share of it per
// sample (1.0 follows at once). KPADInit sets (0, 1) for all three.
void KPADSetPosParam(s32 chan, f32 playRadius, f32 sensitivity);
void KPADSetDistParam(s32 chan, f32 playRadius, f32 sensitivity);
void KPADSetAccParam(s32 chan, f32 playRadius, f32 sensitivity);
