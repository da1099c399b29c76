// platform/os/ConsoleLib.cpp: the console C library's random-number generator.
#include "platform/os/ConsoleLib.h"

namespace {
unsigned int next = 1;
}

int ConsoleRand() {
    next = next * 1103515245u + 12345u;
    return int((next >> 16) & 0x7FFF);
}

void ConsoleSrand(unsigned int seed) { next = seed; }
