// engine/FrameWait.h: the retrace wait and the button switches now come with the frame loop.
#pragma once
#include "engine/Render.h"
