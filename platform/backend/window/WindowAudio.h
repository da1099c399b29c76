// platform/backend/window/WindowAudio.h: the window's audio device, fed with the mixer's frames.
#pragma once

namespace host {

// Opens the default audio device at 32 kHz stereo and makes it the audio sink. false (with a line on
// stderr) when there is no device; the run then goes on silent.
bool StartWindowAudio();
void StopWindowAudio();

}  // namespace host
