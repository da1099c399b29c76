// tools/audio/main.cpp: soundtool: turns WAV files or generated tones into sound resources (0x4C) and
// streamed-sound resources (0x29) for the archive.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/audio/DspAdpcmEncoder.h"

namespace {

// Takes PCM samples from a WAV file or a generated tone, encodes them as a whole or a streamed
// sound, and writes the bytes to one output file. main picks the form from the leading words, and
// both forms end in the same two builders, where a null second channel means mono. The exit code
// is 0 on success, 1 when reading or writing fails, and 64 for a command line it does not accept.
int Usage() {
    std::fputs(
        "usage: soundtool sound|stream IN.wav OUT [--mono]\n"
        "       soundtool tone sound|stream HZ SECONDS RATE OUT [--stereo]\n"
        "  sound   a whole sound (type 0x4C): one ADPCM header per channel, each before its samples\n"
        "  stream  a streamed sound (type 0x29): the headers, then the data; a stereo one alternates\n"
        "          32 KiB blocks of left and right and takes the archive flag 0x40\n",
        stderr);
    return 64;
}

// A failed open and a short write share one message, so the handle is closed there only if it was
// opened.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "soundtool: cannot write %s\n", path.c_str());
        if (f) {
            std::fclose(f);
        }
        return false;
    }
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 3 && (a[0] == "sound" || a[0] == "stream")) {
        std::vector<int16_t> left, right;
        uint32_t rate = 0;
        std::string error;
        if (!audiotools::ReadWav(a[1], &left, &right, &rate, &error)) {
            std::fprintf(stderr, "soundtool: %s\n", error.c_str());
            return 1;
        }
        // With --mono the right channel is dropped, not mixed into the left.
        bool stereo = !right.empty() && !(a.size() > 3 && a[3] == "--mono");
        std::vector<uint8_t> out = a[0] == "sound"
                                       ? audiotools::BuildSoundResource(left, stereo ? &right : nullptr, rate)
                                       : audiotools::BuildStreamResource(left, stereo ? &right : nullptr, rate);
        return Write(a[2], out) ? 0 : 1;
    }
    if (a.size() >= 6 && a[0] == "tone" && (a[1] == "sound" || a[1] == "stream")) {
        double hz = std::atof(a[2].c_str()), seconds = std::atof(a[3].c_str());
        uint32_t rate = uint32_t(std::atoi(a[4].c_str()));
        // atof and atoi give 0 for words that are not numbers, so those end here too. A negative
        // rate wraps when made unsigned, -1 becoming 4294967295, and fails the upper limit.
        if (hz <= 0 || seconds <= 0 || rate < 1000 || rate > 96000) {
            return Usage();
        }
        std::vector<int16_t> pcm = audiotools::Tone(hz, seconds, rate, 0.5);
        // Both channels of a stereo tone are the same samples.
        bool stereo = a.size() > 6 && a[6] == "--stereo";
        std::vector<uint8_t> out = a[1] == "sound"
                                       ? audiotools::BuildSoundResource(pcm, stereo ? &pcm : nullptr, rate)
                                       : audiotools::BuildStreamResource(pcm, stereo ? &pcm : nullptr, rate);
        return Write(a[5], out) ? 0 : 1;
    }
    return Usage();
}
