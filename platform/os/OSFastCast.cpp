// platform/os/OSFastCast.cpp: the quantisation registers and the casts through them.
#include "platform/os/OSFastCast.h"

#include <cmath>

#include "platform/os/OS.h"

namespace {

// Does the fast casts in software: integer to float goes through Load, float to integer through
// Store, and both ask HalfScale whether the register is set for the type and at which scale.
// OSInitFastCast has to run first, or OSSetGQR for the register in question: a zeroed register
// holds type 0, which none of the casts use, so they give 0 until then.
u32 gqr[OS_GQR_COUNT];
// One flag serves both halves: after a failed load, a failed store through the same register stays
// silent until the register is set again or reset.
bool reported[OS_GQR_COUNT];

// Sign-extends the 6-bit field: 31 stays 31, 32 becomes -32 and 63 becomes -1. The mask also drops
// the load half, which still sits above a store's field.
int Scale(u32 field) {
    const int s = int(field & 0x3F);
    return s >= 32 ? s - 64 : s;
}

// the scale of the register's load half (high) or store half (low), when that half is set for the type
bool HalfScale(int index, u32 type, bool load, int* scale) {
    const u32 value = gqr[index];
    const u32 half = load ? value >> 16 : value;
    if ((half & 7) != type) {
        if (!reported[index]) {
            reported[index] = true;
            OSReport("OS: GQR%d (0x%08x) is not set for this cast\n", index, value);
        }
        return false;
    }
    *scale = Scale(half >> 8);
    return true;
}

f32 Load(int index, u32 type, f32 value) {
    int scale = 0;
    return HalfScale(index, type, true, &scale) ? std::ldexp(value, -scale) : 0.0f;
}

// Clamps before converting, since a float outside T's range has no defined conversion. For u8 at
// scale 8, 0.5 becomes 128, while 1.5 becomes 384 and is held to 255.
template <typename T>
T Store(int index, u32 type, f32 in, f32 lo, f32 hi) {
    int scale = 0;
    if (!HalfScale(index, type, false, &scale)) {
        return 0;
    }
    f32 v = std::trunc(std::ldexp(in, scale));
    if (!(v >= lo)) {  // NaN goes to the bottom
        v = lo;
    }
    if (v > hi) {
        v = hi;
    }
    return T(v);
}

}  // namespace

void OSSetGQR(int index, u32 value) {
    if (index < 2 || index >= OS_GQR_COUNT) {
        return;
    }
    gqr[index] = value;
    reported[index] = false;
}

u32 OSGetGQR(int index) {
    return index >= 0 && index < OS_GQR_COUNT ? gqr[index] : 0;
}

void OSInitFastCast() {
    OSSetGQR(OS_FASTCAST_U8, OSMakeGQR(OS_GQR_U8, 0));
    OSSetGQR(OS_FASTCAST_U16, OSMakeGQR(OS_GQR_U16, 0));
    OSSetGQR(OS_FASTCAST_S8, OSMakeGQR(OS_GQR_S8, 0));
    OSSetGQR(OS_FASTCAST_S16, OSMakeGQR(OS_GQR_S16, 0));
}

f32 OSu8tof32(u8 in) {
    return Load(OS_FASTCAST_U8, OS_GQR_U8, f32(in));
}
f32 OSu16tof32(u16 in) {
    return Load(OS_FASTCAST_U16, OS_GQR_U16, f32(in));
}
f32 OSs8tof32(s8 in) {
    return Load(OS_FASTCAST_S8, OS_GQR_S8, f32(in));
}
f32 OSs16tof32(s16 in) {
    return Load(OS_FASTCAST_S16, OS_GQR_S16, f32(in));
}

u8 OSf32tou8(f32 in) {
    return Store<u8>(OS_FASTCAST_U8, OS_GQR_U8, in, 0.0f, 255.0f);
}
u16 OSf32tou16(f32 in) {
    return Store<u16>(OS_FASTCAST_U16, OS_GQR_U16, in, 0.0f, 65535.0f);
}
s8 OSf32tos8(f32 in) {
    return Store<s8>(OS_FASTCAST_S8, OS_GQR_S8, in, -128.0f, 127.0f);
}
s16 OSf32tos16(f32 in) {
    return Store<s16>(OS_FASTCAST_S16, OS_GQR_S16, in, -32768.0f, 32767.0f);
}

namespace host {

void ResetQuantisationRegisters() {
    for (int i = 0; i < OS_GQR_COUNT; ++i) {
        gqr[i] = 0;
        reported[i] = false;
    }
}

}  // namespace host
