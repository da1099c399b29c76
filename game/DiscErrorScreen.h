// game/DiscErrorScreen.h: the disc-error screen: the drive's message in the console's font, in the
// game's language, while the drive needs the player; the disc layer runs it from its status check.
#pragma once
#include "platform/types/Types.h"

// Hands the screen to the disc layer (once the console font and the disc layer are up). 1.
int InstallDiscErrorScreen();

// The screen's three steps, as the disc layer calls them: begin and frame 1 / 0.
int DiscErrorScreenBegin();
int DiscErrorScreenFrame(s32 status);
void DiscErrorScreenEnd();

// The y of line i of a status's message.
int DiscErrorLineY(s32 status, int i);
