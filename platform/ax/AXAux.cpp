// platform/ax/AXAux.cpp: the auxiliary buses' return volumes.
#include "platform/ax/AXAux.h"

namespace {
// Keeps the three return volumes in one array, indexed 0 for bus A, 1 for B and 2 for C. The
// setters store the value without clamping it, so a getter returns exactly what was last set.
u16 returnVolume[3] = {AX_MAX_VOLUME, AX_MAX_VOLUME, AX_MAX_VOLUME};
}

u16 AXGetAuxAReturnVolume() {
    return returnVolume[0];
}
u16 AXGetAuxBReturnVolume() {
    return returnVolume[1];
}
u16 AXGetAuxCReturnVolume() {
    return returnVolume[2];
}
void AXSetAuxAReturnVolume(u16 volume) {
    returnVolume[0] = volume;
}
void AXSetAuxBReturnVolume(u16 volume) {
    returnVolume[1] = volume;
}
void AXSetAuxCReturnVolume(u16 volume) {
    returnVolume[2] = volume;
}

namespace host {
void ResetAuxReturnVolumes() {
    returnVolume[0] = returnVolume[1] = returnVolume[2] = AX_MAX_VOLUME;
}
}  // namespace host
