// platform/thp/THPAudio.cpp: one audio track of a movie frame into interleaved 16-bit PCM.
#include "platform/thp/THP.h"

namespace {

// one channel into every second sample of out; its history comes from the track, so each frame's
// sound decodes on its own
void DecodeChannel(s16* out, u32 samples, const u8* data, const bes16* coefs, const bes16* history) {
    s32 h1 = history[0];
    s32 h2 = history[1];
    for (u32 i = 0; i < samples; ++i) {
        const u8* frame = data + (i / kDspAdpcmFrameSamples) * kDspAdpcmFrameBytes;
        const u32 n = i % kDspAdpcmFrameSamples;
        // The mask keeps the predictor in 0..7, so the highest coefficient read is index 15 even
        // from a damaged frame byte.
        const u32 predictor = (frame[0] >> 4) & 7;
        const u8 pair = frame[1 + n / 2];
        // The first sample of a pair is in the high nibble. The xor and subtraction extend the
        // 4-bit sign: 7 stays 7, 8 becomes -8 and 15 becomes -1.
        const s32 code = ((n % 2 == 0 ? pair >> 4 : pair & 15) ^ 8) - 8;
        const s16 s = DspAdpcmSample(AdpcmPrediction::Truncated, code, frame[0] & 15, coefs[predictor * 2],
                                     coefs[predictor * 2 + 1], h1, h2);
        // The older sample must move down before h1 is overwritten, or both history values would
        // be the new one.
        h2 = h1;
        h1 = s;
        out[i * 2] = s;
    }
}

}  // namespace

// Returns the samples per channel, or -1 with out untouched. The output is stereo even for a mono
// track, so out needs room for 2 * maxSamples values.
s32 THPAudioDecode(s16* out, u32 maxSamples, const void* track, u32 size, u32 channels) {
    if (!track || (channels != 1 && channels != 2) || size < THPAudioTrackHeaderBytes(channels)) {
        return -1;
    }
    const auto* header = static_cast<const THPAudioTrackHeader*>(track);
    const u32 samples = header->sampleCount;
    const u32 channelSize = header->channelSize;
    // The size check above keeps the subtraction from wrapping, and the 64-bit product keeps a
    // huge channelSize times two from passing as a small one.
    if (samples > maxSamples || u64(DspAdpcmBytesForSamples(samples)) > channelSize ||
        u64(channelSize) * channels > size - THPAudioTrackHeaderBytes(channels)) {
        return -1;
    }
    const auto* coefs = reinterpret_cast<const bes16*>(header + 1);
    // The coefficients of all channels come first, then two history values per channel, then the
    // channels' data one after the other.
    const bes16* history = coefs + channels * kThpAdpcmCoefs;
    const u8* data = static_cast<const u8*>(track) + THPAudioTrackHeaderBytes(channels);
    for (u32 c = 0; c < channels; ++c) {
        DecodeChannel(out + c, samples, data + c * channelSize, coefs + c * kThpAdpcmCoefs, history + c * 2);
    }
    if (channels == 1) {
        for (u32 i = 0; i < samples; ++i) {
            out[i * 2 + 1] = out[i * 2];
        }
    }
    return s32(samples);
}
