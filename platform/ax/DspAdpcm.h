// platform/ax/DspAdpcm.h: the DSP ADPCM sample format: 8-byte frames of a predictor/scale byte and
// fourteen 4-bit samples, predicted from the two previous samples by one of eight coefficient pairs.
#pragma once
#include "platform/types/Types.h"

constexpr int kDspAdpcmFrameBytes = 8;
constexpr int kDspAdpcmFrameSamples = 14;
constexpr int kDspAdpcmFrameNibbles = 16;

// The prediction from the two previous samples has 11 fraction bits. The mixer rounds it (sounds and
// streams); the movie decoder truncates it. Frames, codes and coefficient tables are the same.
enum class AdpcmPrediction { Rounded, Truncated };

// One sample from its sign-extended code (-8 to 7), scale exponent, predictor pair and the two
// previous samples, newest first.
inline s16 DspAdpcmSample(AdpcmPrediction prediction, s32 code, s32 scale, s32 c1, s32 c2, s32 h1, s32 h2) {
    const s64 predicted = s64(c1) * h1 + s64(c2) * h2;
    const s64 step = s64(code) * (s64(1) << scale);
    s64 v = prediction == AdpcmPrediction::Rounded ? (step * 2048 + predicted + 1024) >> 11
                                                   : (predicted >> 11) + step;
    return s16(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

// One sample as the mixer decodes it from its 4-bit code: predictor/scale byte ps (predictor index in
// the high nibble, scale exponent in the low), the coefficient table (eight pairs), and the two
// history samples, which move on.
inline s16 DspAdpcmDecodeSample(const s16 (*coefs)[2], u32 ps, u32 nibble, s32* hist1, s32* hist2) {
    const s16* c = coefs[(ps >> 4) & 7];
    s16 v = DspAdpcmSample(AdpcmPrediction::Rounded, (s32(nibble & 0xF) ^ 8) - 8, s32(ps & 0xF), c[0], c[1],
                           *hist1, *hist2);
    *hist2 = *hist1;
    *hist1 = v;
    return v;
}

// Decodes count samples from the start of frame-aligned data; the history runs on in *hist1/*hist2.
void DspAdpcmDecode(const u8* data, u32 count, const s16 (*coefs)[2], s32* hist1, s32* hist2, s16* out);

// Nibble addresses: the first sample of the data that starts at byte offset b is at 2b + 2; sample i
// of the data is at 2b + 2 + i + 2 * (i / 14).
constexpr u32 DspAdpcmNibbleOfSample(u32 byteStart, u32 sample) {
    return byteStart * 2 + 2 + sample + 2 * (sample / kDspAdpcmFrameSamples);
}
// Bytes that hold count samples.
constexpr u32 DspAdpcmBytesForSamples(u32 count) {
    return (count + kDspAdpcmFrameSamples - 1) / kDspAdpcmFrameSamples * kDspAdpcmFrameBytes;
}
