// platform/dvd/PAD.h: the controller-port rumble stop the disc-error screen makes; no port rumbles here.
#pragma once
#include "platform/types/Types.h"

constexpr u32 PAD_MOTOR_STOP = 0;
constexpr u32 PAD_MOTOR_RUMBLE = 1;
constexpr u32 PAD_MOTOR_STOP_HARD = 2;

void PADControlMotor(s32 channel, u32 command);
