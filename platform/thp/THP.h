// platform/thp/THP.h: the movie decoders: baseline-JPEG pictures into texture planes, ADPCM audio
// tracks into 16-bit PCM.
#pragma once
#include <cstddef>

#include "platform/ax/DspAdpcm.h"
#include "platform/types/BigEndian.h"
#include "platform/types/Types.h"

BOOL THPInit();

// Video decode results.
constexpr s32 THP_VIDEO_OK = 0;
constexpr s32 THP_VIDEO_BAD_STREAM = 1;  // not a picture the decoder can read
constexpr s32 THP_VIDEO_BAD_SIZE = 2;    // a picture of another size than the movie's
constexpr s32 THP_VIDEO_BAD_LAYOUT = 3;  // a width or height that is not a multiple of 16

// A movie's picture is a baseline JPEG (SOI, tables, frame header, one scan, EOI, then padding)
// whose scan is not byte-stuffed: a 0xFF in the entropy-coded data stands alone, since the scan runs
// to the picture's closing EOI, the last one in the data. It uses no restart markers.
//
// Decodes one frame's picture (size bytes at jpeg) into three 8-bit planes: Y of width x height, U
// and V of (width / 2) x (height / 2), each in the console's I8 texture layout (blocks of 8 x 4
// texels, left to right, then top to bottom) so that they draw as textures as they stand. The
// planes are left unchanged on failure, also when the picture decodes only with damage.
s32 THPVideoDecode(const void* jpeg, u32 size, u8* y, u8* u, u8* v, u32 width, u32 height);

// Where a movie picture's scan lies: from the end of its scan header to its closing EOI. 0 when the
// markers before the scan, or the EOI, are not there.
int THPFindScan(const u8* jpeg, u32 size, u32* scanStart, u32* scanEnd);

// Index of texel (x, y) in an I8 texture of the given width (a multiple of 8).
constexpr u32 THPI8Index(u32 x, u32 y, u32 width) {
    return ((y / 4) * (width / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8;
}

// One audio track inside a frame's audio component: the two words below, then each channel's
// coefficient table (eight predictor pairs, 11 fraction bits), then each channel's two history
// samples (the two before the first, newest first), then channelSize bytes of ADPCM per channel. Its
// size is exactly THPAudioTrackBytes, so the tracks of a frame lie end to end.
struct THPAudioTrackHeader {
    be32 channelSize;  // whole ADPCM frames
    be32 sampleCount;  // per channel
    // bes16 coefs[channels][16];
    // bes16 history[channels][2];
};
static_assert(sizeof(THPAudioTrackHeader) == 8);

constexpr u32 kThpAdpcmCoefs = 16;
constexpr u32 THPAudioTrackHeaderBytes(u32 channels) {
    return sizeof(THPAudioTrackHeader) + channels * (kThpAdpcmCoefs + 2) * 2;
}
// The track's size for a sample count: its header and whole ADPCM frames for every channel.
constexpr u32 THPAudioTrackBytes(u32 channels, u32 samples) {
    return THPAudioTrackHeaderBytes(channels) + channels * DspAdpcmBytesForSamples(samples);
}

// Decodes one track of size bytes into interleaved stereo 16-bit samples (a mono track goes to both
// sides). Returns the sample count per channel; -1 when the track is damaged or holds more than
// maxSamples samples, with nothing written. The movie's ADPCM truncates its predictions.
s32 THPAudioDecode(s16* out, u32 maxSamples, const void* track, u32 size, u32 channels);
