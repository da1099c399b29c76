// platform/os/OSPanic.cpp: the halt: the console stops with its message on the screen; the host ends.
#include "platform/os/OSPanic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/host/Png.h"
#include "platform/host/SystemExit.h"

void OSPanic(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "OSPanic: %s:%d: ", file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
    // the screenshots of the fields before the halt are kept
    host::FinishPngWrites();
    std::_Exit(host::kExitHalt);
}
