// platform/thp/THPAudio.cpp: one audio track of a movie frame into interleaved 16-bit PCM.
#include "platform/thp/THP.h"

namespace {

void DecodeChannel(s16* out, u32 samples, const u8* data, const bes16* coefs, const bes16* history) {
    int h1 = history[0];
    int h2 = history[1];
    for (u32 i = 0; i < samples; ++i) {
        const u8* frame = data + (i / kThpAdpcmFrameSamples) * kThpAdpcmFrameBytes;
        u32 n = i % kThpAdpcmFrameSamples;
        int predictor = (frame[0] >> 4) & 7;
        int scale = frame[0] & 15;
        u8 pair = frame[1 + n / 2];
        int code = n % 2 == 0 ? pair >> 4 : pair & 15;
        s16 s = THPAdpcmSample(code, scale, coefs[predictor * 2], coefs[predictor * 2 + 1], h1, h2);
        h2 = h1;
        h1 = s;
        out[i * 2] = s;
    }
}

}  // namespace

s32 THPAudioDecode(s16* out, u32 maxSamples, const void* track, u32 size, u32 channels) {
    if (!track || size < sizeof(THPAudioTrackHeader) || (channels != 1 && channels != 2)) {
        return -1;
    }
    const auto* header = static_cast<const THPAudioTrackHeader*>(track);
    u32 samples = header->sampleCount;
    u32 channelSize = header->channelSize;
    u32 frames = (samples + kThpAdpcmFrameSamples - 1) / kThpAdpcmFrameSamples;
    if (samples > maxSamples || u64(frames) * kThpAdpcmFrameBytes > channelSize ||
        u64(channelSize) * channels > size - sizeof(THPAudioTrackHeader)) {
        return -1;
    }
    const u8* left = static_cast<const u8*>(track) + sizeof(THPAudioTrackHeader);
    DecodeChannel(out, samples, left, header->coefLeft, header->historyLeft);
    if (channels == 2) {
        DecodeChannel(out + 1, samples, left + channelSize, header->coefRight, header->historyRight);
    } else {
        for (u32 i = 0; i < samples; ++i) {
            out[i * 2 + 1] = out[i * 2];
        }
    }
    return s32(samples);
}
