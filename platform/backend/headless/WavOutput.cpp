// platform/backend/headless/WavOutput.cpp: the WAV writer sink.
#include "platform/backend/headless/WavOutput.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/host/AudioOut.h"

namespace {

// Writes the stereo samples pushed to the audio sink into a 16-bit WAV file. StartWavOutput opens
// the file and installs Sink, which appends the samples and then rewrites the header with the new
// sizes; FinishWavOutput removes the sink and closes the file.
std::FILE* file = nullptr;
uint32_t dataBytes = 0;

void PutLE(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        p[i] = uint8_t(v >> (8 * i));
    }
}

void WriteHeader() {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The RIFF size leaves out the first 8 bytes of the file, so it is the other 36 header bytes
    // plus the data.
    PutLE(h + 4, 36 + dataBytes, 4);
    PutLE(h + 16, 16, 4);
    PutLE(h + 20, 1, 2);  // PCM
    PutLE(h + 22, 2, 2);
    PutLE(h + 24, host::kAudioRate, 4);
    PutLE(h + 28, host::kAudioRate * 4, 4);
    PutLE(h + 32, 4, 2);
    PutLE(h + 34, 16, 2);
    h[36] = 'd';
    h[37] = 'a';
    h[38] = 't';
    h[39] = 'a';
    PutLE(h + 40, dataBytes, 4);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file);
    // Without this the next samples would overwrite the data from byte 44 on.
    std::fseek(file, 0, SEEK_END);
}

void Sink(const int16_t* interleaved, int frames) {
    uint8_t bytes[4 * 512];
    while (frames > 0) {
        int n = frames > 512 ? 512 : frames;
        for (int i = 0; i < n * 2; ++i) {
            PutLE(bytes + i * 2, uint16_t(interleaved[i]), 2);
        }
        std::fwrite(bytes, 4, size_t(n), file);
        dataBytes += uint32_t(n) * 4;
        interleaved += n * 2;
        frames -= n;
    }
    WriteHeader();
}

}  // namespace

namespace host {

bool StartWavOutput(const char* path) {
    // Ends a recording that is still open before its handle is replaced.
    FinishWavOutput();
    file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "brindlemoor: cannot write the sound to %s: %s\n", path, std::strerror(errno));
        return false;
    }
    dataBytes = 0;
    WriteHeader();
    SetAudioSink(Sink);
    return true;
}

void FinishWavOutput() {
    if (!file) {
        return;
    }
    // The sink is removed before the file closes, as Sink writes to file without checking it.
    SetAudioSink(nullptr);
    WriteHeader();
    std::fclose(file);
    file = nullptr;
}

}  // namespace host
