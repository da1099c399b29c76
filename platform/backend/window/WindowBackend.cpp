// platform/backend/window/WindowBackend.cpp: SDL start-up and shut-down for the window backend.
#include <cstdio>

#include <SDL.h>

#include "platform/backend/window/WindowLocal.h"

namespace host {

bool StartSdl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void StopSdl() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace host
