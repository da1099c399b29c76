// platform/hbm/TPL.h: the console's texture-palette files, as the HOME menu's icon comes.
#pragma once
#include "platform/types/Types.h"

constexpr u32 TPL_VERSION_NUMBER = 0x0020AF30;  // the first word of a texture-palette file

// Binds a texture-palette file read whole into memory, so that its textures can be used. The host's
// HOME menu draws no icon, so only the file's first word is checked; FALSE when it is not the mark.
BOOL TPLBind(void* file);
