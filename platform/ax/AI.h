// platform/ax/AI.h: the console's audio interface: the 32 kHz stereo output the mixer feeds.
#pragma once
#include "platform/types/Types.h"

// Starts the audio output; the stack argument is the console's and is not used here.
void AIInit(u8* stack);
BOOL AIIsInit();
u32 AIGetDSPSampleRate();  // 32000
