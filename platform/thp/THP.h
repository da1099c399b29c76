// platform/thp/THP.h: the movie decoders: baseline-JPEG pictures into texture planes, ADPCM audio
// tracks into 16-bit PCM.
#pragma once
#include <cstddef>

#include "platform/types/BigEndian.h"
#include "platform/types/Types.h"

BOOL THPInit();

// Video decode results.
constexpr s32 THP_VIDEO_OK = 0;
constexpr s32 THP_VIDEO_BAD_STREAM = 1;  // not a picture the decoder can read
constexpr s32 THP_VIDEO_BAD_SIZE = 2;    // a picture of another size than the movie's
constexpr s32 THP_VIDEO_BAD_LAYOUT = 3;  // a width or height that is not a multiple of 16

// Decodes one frame's picture (size bytes at jpeg) into three 8-bit planes: Y of width x height, U
// and V of (width / 2) x (height / 2), each in the console's I8 texture layout (blocks of 8 x 4
// texels, left to right, then top to bottom) so that they draw as textures as they stand. The
// planes are left unchanged on failure.
s32 THPVideoDecode(const void* jpeg, u32 size, u8* y, u8* u, u8* v, u32 width, u32 height);

// Index of texel (x, y) in an I8 texture of the given width (a multiple of 8).
constexpr u32 THPI8Index(u32 x, u32 y, u32 width) {
    return ((y / 4) * (width / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8;
}

// One audio track inside a frame's audio component: this header, then channelSize bytes of ADPCM
// for the left channel and, in stereo, as many for the right.
struct THPAudioTrackHeader {
    be32 channelSize;
    be32 sampleCount;
    bes16 coefLeft[16];  // eight predictor pairs, 11 fraction bits
    bes16 coefRight[16];
    bes16 historyLeft[2];  // the two samples before the first, newest first
    bes16 historyRight[2];
};
static_assert(sizeof(THPAudioTrackHeader) == 80);
static_assert(offsetof(THPAudioTrackHeader, coefRight) == 40);
static_assert(offsetof(THPAudioTrackHeader, historyLeft) == 72);

// ADPCM frames: one header byte (predictor << 4 | scale), then 14 four-bit samples.
constexpr u32 kThpAdpcmFrameBytes = 8;
constexpr u32 kThpAdpcmFrameSamples = 14;

// Decodes one track of size bytes into interleaved stereo 16-bit samples (a mono track goes to both
// sides). Returns the sample count per channel; -1 when the track is damaged or holds more than
// maxSamples samples, with nothing written.
s32 THPAudioDecode(s16* out, u32 maxSamples, const void* track, u32 size, u32 channels);

// One ADPCM sample from its four-bit code, as the decoder computes it.
inline s16 THPAdpcmSample(int code, int scale, int c1, int c2, int h1, int h2) {
    int signedCode = code >= 8 ? code - 16 : code;
    int v = ((signedCode * (1 << scale)) * 2048 + 1024 + c1 * h1 + c2 * h2) >> 11;
    return s16(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}
