// platform/wenc/WENC.cpp: a 4-bit adaptive step ADPCM, the kind the remote's speaker takes.
#include "platform/wenc/WENC.h"

#include <cstring>

namespace {

constexpr s32 kStepMin = 127;
constexpr s32 kStepMax = 24576;
// the step grows for large codes and shrinks for small ones (scaled by 256)
const s32 kStepScale[8] = {230, 230, 230, 230, 307, 409, 512, 614};

s32 Clamp(s32 v, s32 lo, s32 hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// one code: the predictor and step move on exactly as the decoder's do
void Apply(WENCInfo* info, u32 code) {
    s32 magnitude = s32(code & 7) * 2 + 1;
    s32 diff = info->step * magnitude / 8;
    info->predictor = Clamp(info->predictor + ((code & 8) ? -diff : diff), -32768, 32767);
    info->step = Clamp((info->step * kStepScale[code & 7]) >> 8, kStepMin, kStepMax);
}

void Reset(WENCInfo* info) {
    std::memset(info, 0, sizeof *info);
    info->step = kStepMin;
}

}  // namespace

s32 WENCGetEncodeData(WENCInfo* info, u32 flag, const s16* pcm, s32 samples, u8* out) {
    if (!(flag & WENC_FLAG_CONT) || info->step < kStepMin || info->step > kStepMax) {
        Reset(info);
    }
    for (s32 i = 0; i < samples; ++i) {
        s32 delta = pcm[i] - info->predictor;
        u32 code = 0;
        if (delta < 0) {
            code = 8;
            delta = -delta;
        }
        s32 q = delta * 4 / info->step;
        code |= u32(q > 7 ? 7 : q);
        Apply(info, code);
        if (i & 1) {
            out[i / 2] |= u8(code);
        } else {
            out[i / 2] = u8(code << 4);
        }
    }
    return samples / 2;
}

namespace host {

void WENCDecode(WENCInfo* info, const u8* data, s32 bytes, s16* out) {
    if (info->step < kStepMin || info->step > kStepMax) {
        Reset(info);
    }
    for (s32 i = 0; i < bytes * 2; ++i) {
        u32 code = (i & 1) ? (data[i / 2] & 0xF) : (data[i / 2] >> 4);
        Apply(info, code);
        out[i] = s16(info->predictor);
    }
}

}  // namespace host
