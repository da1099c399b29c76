// platform/wenc/WENC.h: the remote speaker's sample encoder: 16-bit PCM to 4-bit ADPCM, two samples a
// byte, the first in the high nibble.
#pragma once
#include "platform/types/Types.h"

// The encoder's state between packets; 32 bytes as the console keeps it.
struct WENCInfo {
    s32 predictor;
    s32 step;
    u8 pad[24];
};
static_assert(sizeof(WENCInfo) == 32);

constexpr u32 WENC_FLAG_FIRST = 0x0;  // starts afresh
constexpr u32 WENC_FLAG_CONT = 0x1;   // continues from info

// Encodes samples (an even count) into samples / 2 bytes; returns the bytes written.
s32 WENCGetEncodeData(WENCInfo* info, u32 flag, const s16* pcm, s32 samples, u8* out);

namespace host {
// The speaker's side: decodes bytes * 2 samples, continuing from info (cleared by the caller to start).
void WENCDecode(WENCInfo* info, const u8* data, s32 bytes, s16* out);
}  // namespace host
