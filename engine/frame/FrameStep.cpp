// engine/frame/FrameStep.cpp: the frame step, at the fixed step of 20 ms until the game loop measures frames.
#include "engine/frame/FrameStep.h"

int frameTicks = 0;
int updateRate = 20;
float updateRatio = 0.6f;
