// platform/ax/MIX.h: the console's mixer channel layer: input level, pan and fader of a voice in
// tenths of a decibel, turned into the voice's volume and sends.
#pragma once
#include "platform/ax/AX.h"

constexpr int MIX_DB_OFF = -904;  // at or below this a level is silent

constexpr u32 MIX_MODE_AUXA_PREFADE = 0x1;
constexpr u32 MIX_MODE_AUXB_PREFADE = 0x2;
constexpr u32 MIX_MODE_AUXC_PREFADE = 0x4;

void MIXInit();
void MIXQuit();

// Levels in 0.1 dB (0 unity); pan 0 hard left, 64 centre, 127 hard right; span is the surround
// position and is not used on a stereo output.
void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int auxC, int pan, int span,
                    int fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXSetInput(AXVPB* voice, int dB);
void MIXSetFader(AXVPB* voice, int dB);
void MIXSetPan(AXVPB* voice, int pan);
void MIXSetAuxA(AXVPB* voice, int dB);
void MIXSetAuxB(AXVPB* voice, int dB);
void MIXSetAuxC(AXVPB* voice, int dB);
int MIXGetInput(AXVPB* voice);
int MIXGetFader(AXVPB* voice);
int MIXGetPan(AXVPB* voice);

// Writes every changed channel to its voice; the console calls it from the audio frame.
void MIXUpdateSettings();
