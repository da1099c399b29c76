// platform/host/Desktop.cpp: the window's input and the audio sink.
#include "platform/host/AudioOut.h"
#include "platform/host/Desktop.h"

namespace {
host::DesktopInput desktopInput;
host::AudioSink audioSink = nullptr;
}  // namespace

namespace host {
DesktopInput& GetDesktopInput() { return desktopInput; }
void SetAudioSink(AudioSink sink) { audioSink = sink; }
void PushAudio(const int16_t* interleaved, int frames) {
    if (audioSink) {
        audioSink(interleaved, frames);
    }
}
}  // namespace host
