// platform/ax/AXAux.h: the return volumes of the mixer's three auxiliary buses, which the HOME menu
// lowers while it is open. The host mixer has no effects on its auxiliary buses, so a return volume
// is kept and reported but changes nothing that is heard.
#pragma once
#include "platform/types/Types.h"

constexpr u16 AX_MAX_VOLUME = 32768;

u16 AXGetAuxAReturnVolume();
u16 AXGetAuxBReturnVolume();
u16 AXGetAuxCReturnVolume();
void AXSetAuxAReturnVolume(u16 volume);
void AXSetAuxBReturnVolume(u16 volume);
void AXSetAuxCReturnVolume(u16 volume);

namespace host {
void ResetAuxReturnVolumes();  // all three back to AX_MAX_VOLUME (tests)
}
