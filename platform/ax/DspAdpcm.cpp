// platform/ax/DspAdpcm.cpp: block decoding of DSP ADPCM data.
#include "platform/ax/DspAdpcm.h"

// Finds each sample's frame and nibble from its index: sample 15 is k = 1 of the second frame, the
// low nibble of byte 9, as byte 8 is that frame's header.
void DspAdpcmDecode(const u8* data, u32 count, const s16 (*coefs)[2], s32* hist1, s32* hist2, s16* out) {
    for (u32 i = 0; i < count; ++i) {
        const u8* frame = data + (i / kDspAdpcmFrameSamples) * kDspAdpcmFrameBytes;
        u32 k = i % kDspAdpcmFrameSamples;
        u8 byte = frame[1 + k / 2];
        out[i] = DspAdpcmDecodeSample(coefs, frame[0], (k & 1) ? (byte & 0xF) : (byte >> 4), hist1, hist2);
    }
}
