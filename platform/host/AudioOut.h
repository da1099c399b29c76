// platform/host/AudioOut.h: where finished audio goes; never called by the game.
#pragma once
#include <cstdint>

namespace host {

constexpr int kAudioRate = 32000;  // stereo, 16-bit, interleaved left then right

// The mixer pushes each finished 5 ms audio frame; the sink (the WAV writer, the window's audio
// device, or none) takes it. A sink must copy what it keeps.
using AudioSink = void (*)(const int16_t* interleaved, int frames);
void SetAudioSink(AudioSink sink);
void PushAudio(const int16_t* interleaved, int frames);

}  // namespace host
