// platform/os/OSPanic.h: the console's halt with a message.
#pragma once

// Prints "OSPanic: file:line: message" on stderr, whether or not the debug output is on, and ends the
// program with exit status 70. Never returns.
[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
