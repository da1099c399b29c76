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

// A 4:2:0 baseline JPEG of the picture as movies hold it (width and height multiples of 16): no JFIF
// marker and no restart markers, the scan not byte-stuffed (see THPVideoDecode); empty on failure.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality);

// How a movie's sound is cut into frames, from the sample count each frame was given: a frame ends at
// the last whole ADPCM frame (14 samples) inside its own samples, so its count differs from the given
// one by less than 14 and the sound stays in step with the pictures; the last frame takes the rest,
// rounded up to a whole ADPCM frame of silence.
std::vector<uint32_t> AudioFrameCounts(const std::vector<uint32_t>& given);

// One audio track of a whole movie from interleaved samples of every channel (at most the counts'
// sum; the rest is silence): one block per frame of counts[f] samples each, a whole number of ADPCM
// frames. Each block is a THPAudioTrackHeader with each channel's coefficient table and the history
// the decoder holds at the block's start, then each channel's ADPCM, coded for the movie decoder.
std::vector<std::vector<uint8_t>> EncodeAudioTrack(const std::vector<int16_t>& pcm, uint32_t channels,
                                                   const std::vector<uint32_t>& counts);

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
    // per track, interleaved samples of every channel; the writer cuts the sound anew at whole ADPCM
    // frames (AudioFrameCounts)
    std::vector<std::vector<int16_t>> tracks;
};

// The whole movie file; empty (and a message in *error) when a frame does not fit the layout.
std::vector<uint8_t> WriteMovie(const MovieLayout& layout, const std::vector<MovieFrame>& frames,
                                std::string* error);

// A test movie: a picture that moves from frame to frame (a grey ramp scrolling under a colour that
// changes with the frame number) and, per track, a tone of its own (440 Hz times the track number).
std::vector<MovieFrame> GenerateFrames(const MovieLayout& layout, uint32_t frameCount);

// The picture GenerateFrames makes for a frame, for comparing what a decoder gives back.
Picture GeneratePicture(const MovieLayout& layout, uint32_t frame);

// A picture of fine grain in every plane, different for every seed: its compressed scan is full of
// 0xFF bytes, for testing how decoders read them.
Picture GenerateGrainPicture(uint32_t width, uint32_t height, uint32_t seed);

}  // namespace movie
