// tools/audio/DspAdpcmEncoder.h: the DSP ADPCM encoder of sounds, streams and movie sound, and sound
// and streamed-sound resources built from 16-bit PCM, for the sample disc and the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ax/DspAdpcm.h"

namespace audiotools {

struct DspAdpcm {
    std::vector<uint8_t> bytes;  // whole 8-byte frames
    int16_t coefs[16];           // eight pairs, 5.11
    uint32_t samples = 0;
    std::vector<int16_t> decoded;  // what the decoder will play, sample for sample
};

// Encodes count samples; each frame takes the predictor pair and scale that fit it best. Sounds and
// streams are coded for the mixer, which rounds its predictions; movie sound for the movie decoder,
// which truncates them. Seven fixed pairs serve every signal, the eighth is fitted to this one.
DspAdpcm EncodeDspAdpcm(const int16_t* pcm, size_t count,
                        AdpcmPrediction prediction = AdpcmPrediction::Rounded);

// A whole sound resource (type 0x4C): one header per channel, each followed by its samples (the
// header + samples padded to 32 bytes, so a stereo sound's second header stays aligned). right may be
// null for mono.
std::vector<uint8_t> BuildSoundResource(const std::vector<int16_t>& left, const std::vector<int16_t>* right,
                                        uint32_t sampleRate);

// A streamed sound resource (type 0x29): one header (mono) or two (stereo), then the data: mono the
// samples, stereo alternating 32 KiB blocks of left and right, the final pair of equal length. The
// caller marks a stereo one with the archive flag 0x40.
std::vector<uint8_t> BuildStreamResource(const std::vector<int16_t>& left, const std::vector<int16_t>* right,
                                         uint32_t sampleRate);

// Generated material: a sine tone, and a WAV file's samples (16-bit PCM, mono or stereo).
std::vector<int16_t> Tone(double hz, double seconds, uint32_t rate, double amplitude);
bool ReadWav(const std::string& path, std::vector<int16_t>* left, std::vector<int16_t>* right, uint32_t* rate,
             std::string* error);

}  // namespace audiotools
