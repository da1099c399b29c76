// tools/movie/MovieWriter.h: writes movies in the console's container: baseline-JPEG pictures and
// ADPCM audio tracks, from generated pictures and samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace movie {

// A picture as three linear planes: Y of width x height, U and V of half that size each way.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> y, u, v;
};

// A 4:2:0 baseline JPEG of the picture (width and height multiples of 16); empty on failure.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality);

// ADPCM state carried from one frame's audio to the next, per channel.
struct AdpcmHistory {
    int h1 = 0;
    int h2 = 0;
};

// One channel of samples (taking every stride-th sample) as ADPCM frames; history is updated with
// what the decoder will have decoded.
std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, uint32_t count, uint32_t stride,
                                 AdpcmHistory& history);

// One audio track (THPAudioTrackHeader, then each channel's ADPCM) from interleaved samples of
// every channel; history holds one entry per channel.
std::vector<uint8_t> EncodeAudioTrack(const std::vector<int16_t>& pcm, uint32_t channels,
                                      AdpcmHistory* history);

// The predictor pairs every track is encoded with (eight pairs, 11 fraction bits).
extern const int16_t kAdpcmCoefs[16];

struct MovieLayout {
    uint32_t width = 64;
    uint32_t height = 48;
    float frameRate = 25.0f;
    uint32_t channels = 2;  // 0 for a movie without sound
    uint32_t sampleRate = 32000;
    uint32_t trackCount = 1;
    int quality = 85;
};

struct MovieFrame {
    Picture picture;
    std::vector<std::vector<int16_t>> tracks;  // per track, interleaved samples of every channel
};

// The whole movie file; empty (and a message in *error) when a frame does not fit the layout.
std::vector<uint8_t> WriteMovie(const MovieLayout& layout, const std::vector<MovieFrame>& frames,
                                std::string* error);

// A test movie: a picture that moves from frame to frame (a grey ramp scrolling under a colour that
// changes with the frame number) and, per track, a tone of its own (440 Hz times the track number).
std::vector<MovieFrame> GenerateFrames(const MovieLayout& layout, uint32_t frameCount);

// The picture GenerateFrames makes for a frame, for comparing what a decoder gives back.
Picture GeneratePicture(const MovieLayout& layout, uint32_t frame);

}  // namespace movie
