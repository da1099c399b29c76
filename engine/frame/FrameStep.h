// engine/frame/FrameStep.h: the length of the last frame, which every timer and movement of the game scales
// by.
#pragma once

extern int frameTicks;     // milliseconds: +20 at every frame end or retrace wait
extern int updateRate;     // milliseconds of the last frame; 20 outside the game loop's own frames
extern float updateRatio;  // the last frame relative to a 30 Hz frame; 0.6 for the fixed step
