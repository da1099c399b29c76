// platform/backend/window/WindowAudio.cpp: SDL2 audio fed through a ring from the main thread's mix.
#include "platform/backend/window/WindowAudio.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "platform/host/AudioOut.h"

namespace {

// about 200 ms of stereo frames; the main thread mixes a 20 ms field at a time
constexpr uint32_t kRingFrames = 8192;
constexpr uint32_t kStartFrames = 1920;  // 60 ms queued before the device starts to take them

SDL_AudioDeviceID device = 0;
int16_t ring[kRingFrames * 2];
uint32_t readPos = 0;   // frame counts; the device's thread moves readPos, the main thread writePos,
uint32_t writePos = 0;  // both under the device lock
bool started = false;

void Pull(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    uint32_t frames = uint32_t(len) / 4;
    uint32_t have = writePos - readPos;
    uint32_t n = have < frames ? have : frames;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = (readPos + i) % kRingFrames;
        out[i * 2] = ring[at * 2];
        out[i * 2 + 1] = ring[at * 2 + 1];
    }
    readPos += n;
    // an empty ring plays silence rather than stale sound
    std::memset(out + n * 2, 0, (frames - n) * 4);
}

void Push(const int16_t* interleaved, int frames) {
    SDL_LockAudioDevice(device);
    for (int i = 0; i < frames; ++i) {
        uint32_t at = writePos % kRingFrames;
        ring[at * 2] = interleaved[i * 2];
        ring[at * 2 + 1] = interleaved[i * 2 + 1];
        ++writePos;
    }
    if (writePos - readPos > kRingFrames) {
        readPos = writePos - kRingFrames;  // the device fell behind: drop the oldest
    }
    bool start = !started && writePos - readPos >= kStartFrames;
    SDL_UnlockAudioDevice(device);
    if (start) {
        started = true;
        SDL_PauseAudioDevice(device, 0);
    }
}

}  // namespace

namespace host {

bool StartWindowAudio() {
    if (device) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "brindlemoor: no audio device (%s); running silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = Pull;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        std::fprintf(stderr, "brindlemoor: no audio device (%s); running silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    readPos = writePos = 0;
    started = false;
    SetAudioSink(Push);
    return true;
}

void StopWindowAudio() {
    if (!device) {
        return;
    }
    SetAudioSink(nullptr);
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host
