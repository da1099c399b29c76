// engine/ServiceStandIns.h: the calls the frame loop makes into engine blocks that are not in yet
// (streaming, skinning). Each owner's own header declares the same call; its stand-in in
// ServiceStandIns.cpp goes when the owner's code comes in.
#pragma once

#include "engine/Streaming.h"  // the streamed sounds are in; their stand-ins went
int SkinningStartFrame();      // empties the skinning buffer; 1 / 0
