// platform/host/AudioOut.cpp: the one sink that finished audio frames go to.
#include "platform/host/AudioOut.h"

namespace {
host::AudioSink sink = nullptr;
}

namespace host {

void SetAudioSink(AudioSink s) {
    sink = s;
}

void PushAudio(const int16_t* interleaved, int frames) {
    if (sink) {
        sink(interleaved, frames);
    }
}

}  // namespace host
