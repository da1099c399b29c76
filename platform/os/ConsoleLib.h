// platform/os/ConsoleLib.h: the console C library's random numbers, apart from the host's own rand.
#pragma once

constexpr int CONSOLE_RAND_MAX = 32767;

// The console's rand: 0..32767, the same sequence for the same seed on every machine.
int ConsoleRand();
void ConsoleSrand(unsigned int seed);
