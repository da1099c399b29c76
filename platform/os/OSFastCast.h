// platform/os/OSFastCast.h: the processor's graphics quantisation registers, which say how its
// quantised loads and stores turn small integers into floats and back, and the fast casts that go
// through them. The registers start at 0 (float, unscaled): a cast through a register that is not
// set for its type converts nothing.
#pragma once
#include "platform/types/Types.h"

// A register's type field.
constexpr u32 OS_GQR_F32 = 0;
constexpr u32 OS_GQR_U8 = 4;
constexpr u32 OS_GQR_U16 = 5;
constexpr u32 OS_GQR_S8 = 6;
constexpr u32 OS_GQR_S16 = 7;

// The registers OSInitFastCast sets and the fast casts use.
constexpr int OS_FASTCAST_U8 = 2;
constexpr int OS_FASTCAST_U16 = 3;
constexpr int OS_FASTCAST_S8 = 4;
constexpr int OS_FASTCAST_S16 = 5;
constexpr int OS_GQR_COUNT = 8;

// A register's value: the load's scale and type in the high half, the store's in the low half
// (scale: a signed 6-bit power of two, the load multiplies by 2^-scale, the store by 2^scale).
constexpr u32 OSMakeGQR(u32 type, int scale) {
    const u32 s = u32(scale) & 0x3F;
    return s << 24 | type << 16 | s << 8 | type;
}

void OSSetGQR(int index, u32 value);  // registers 0 and 1 are the compiler's and stay 0
u32 OSGetGQR(int index);              // 0 outside 0 to 7
// Registers 2 to 5 for unscaled u8, u16, s8 and s16 both ways.
void OSInitFastCast();

// The casts. A register not set for the cast's type gives 0 (and says so once on the debug output):
// on the console a stale register reads the value as something else.
f32 OSu8tof32(u8 in);
f32 OSu16tof32(u16 in);
f32 OSs8tof32(s8 in);
f32 OSs16tof32(s16 in);
// Float to integer: truncated toward zero and held to the type's range.
u8 OSf32tou8(f32 in);
u16 OSf32tou16(f32 in);
s8 OSf32tos8(f32 in);
s16 OSf32tos16(f32 in);

namespace host {
// Tests and a restart: every register back to 0, the reports armed again.
void ResetQuantisationRegisters();
}  // namespace host
