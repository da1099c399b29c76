// platform/backend/window/WindowLocal.h: what the window backend's files share.
#pragma once

namespace host {

// The backend's one SDL start-up and shut-down: every SDL part of the backend (the window, the
// audio device) starts here.
bool StartSdl();
void StopSdl();

}  // namespace host
