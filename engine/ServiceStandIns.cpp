// engine/ServiceStandIns.cpp: stand-ins for the calls into engine blocks that are not in yet; each does
// nothing and succeeds, and goes when its owner's code comes in.
#include "engine/ServiceStandIns.h"

int SkinningStartFrame() {
    return 1;
}
