// platform/backend/headless/WavOutput.h: the headless audio sink: a 32 kHz stereo 16-bit WAV file.
#pragma once

namespace host {

// Opens path and makes it the audio sink; false (with a line on stderr) when it cannot be written.
// The file is complete after each frame, so a run that stops anywhere leaves a valid file.
bool StartWavOutput(const char* path);
// Closes the file and removes the sink.
void FinishWavOutput();

}  // namespace host
