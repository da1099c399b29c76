// game/Startup.h: the console program's start-up and shut-down.
#pragma once

// Runs the game from start-up to shut-down, as the console's main: 1 after an orderly shut-down,
// 0 when a start-up step failed.
int GameMain();
