// platform/wpad/WPAD.h: the Wii Remote's own calls: start-up, probe, disconnect, rumble, sampling.
#pragma once
#include "platform/types/Types.h"

constexpr s32 WPAD_MAX_CONTROLLERS = 4;

// probe and call results
constexpr s32 WPAD_ERR_NONE = 0;
constexpr s32 WPAD_ERR_NO_CONTROLLER = -1;
constexpr s32 WPAD_ERR_BUSY = -2;
constexpr s32 WPAD_ERR_TRANSFER = -3;

// device types reported by WPADProbe
constexpr u32 WPAD_DEV_CORE = 0;             // the remote alone
constexpr u32 WPAD_DEV_NUNCHUK = 1;          // with a Nunchuk
constexpr u32 WPAD_DEV_CLASSIC = 2;          // with a Classic Controller
constexpr u32 WPAD_DEV_NOT_SUPPORTED = 252;  // an attachment the remote cannot use
constexpr u32 WPAD_DEV_NOT_FOUND = 253;      // nothing on the channel

// WPADGetStatus
constexpr s32 WPAD_STATE_DISABLED = 0;
constexpr s32 WPAD_STATE_SETUP = 3;  // ready

// WPADControlMotor
constexpr u32 WPAD_MOTOR_STOP = 0;
constexpr u32 WPAD_MOTOR_RUMBLE = 1;

// The library's own buffers come from the game through these. The allocator returns null when full;
// the free returns 1 on success.
using WPADAlloc = void* (*)(u32 size);
using WPADFree = u8 (*)(void* memory);
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);

// Starts the remote library; it is ready (WPAD_STATE_SETUP) when the call returns. Loads the input
// replay of the host options unless the host has loaded it already.
void WPADInit();
s32 WPADGetStatus();

// WPAD_ERR_NONE and the device type in *type (when type is not null) for a connected remote,
// WPAD_ERR_BUSY while it cannot answer, WPAD_ERR_NO_CONTROLLER (type WPAD_DEV_NOT_FOUND) for none.
s32 WPADProbe(s32 chan, u32* type);

// Drops the remote on the channel; it comes back only when it is connected again.
void WPADDisconnect(s32 chan);

void WPADControlMotor(s32 chan, u32 command);

// Called with the channel each time a new sample of that remote arrives (at the retrace); null removes.
using WPADSamplingCallback = void (*)(s32 chan);
void WPADSetSamplingCallback(s32 chan, WPADSamplingCallback callback);

// The speaker volume of the console's settings, 0..127.
u8 WPADGetSpeakerVolume();
