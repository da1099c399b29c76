// platform/backend/window/Window.h: the desktop window backend (SDL2 stays inside its .cpp files);
// linked only into the program.
#pragma once

namespace host {

// Opens the window (640 x 528, resizable, the frame scaled with its aspect kept), installs it as
// the presenter and switches to the real clock. Returns false, with the reason on stderr, when no
// window can be opened; the run then stays headless.
bool OpenWindow();
void CloseWindow();

}  // namespace host
