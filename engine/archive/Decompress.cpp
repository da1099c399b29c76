// engine/archive/Decompress.cpp: LZ unpacking, with every token checked against both buffers.
#include "engine/archive/Decompress.h"

#include <cstring>

namespace {

// longest run one token can emit, and the slack that lets a run be copied in whole steps
constexpr uint32_t kMaxRun = 0x7F;
constexpr uint32_t kSlack = kMaxRun + 32;

inline void Copy16(uint8_t* dst, const uint8_t* src) {
    std::memcpy(dst, src, 16);
}
inline void Copy32(uint8_t* dst, const uint8_t* src) {
    std::memcpy(dst, src, 32);
}

}  // namespace

int Decompress(const void* in, uint32_t inSize, void* out, uint32_t outSize) {
    if (inSize < 4) {
        return 0;
    }
    const uint8_t* src = static_cast<const uint8_t*>(in);
    const uint8_t* const srcEnd = src + inSize;
    uint32_t size = uint32_t(src[0]) << 24 | uint32_t(src[1]) << 16 | uint32_t(src[2]) << 8 | src[3];
    if (size != outSize) {
        return 0;
    }
    src += 4;
    uint8_t* const start = static_cast<uint8_t*>(out);
    uint8_t* dst = start;
    uint8_t* const end = start + outSize;

    while (dst < end) {
        if (src >= srcEnd) {
            return 0;
        }
        uint32_t c = *src++;
        if (c >= 0x80) {
            uint32_t n = c & 0x7F;
            if (n > uint32_t(srcEnd - src) || n > uint32_t(end - dst)) {
                return 0;
            }
            if (uint32_t(srcEnd - src) >= kSlack && uint32_t(end - dst) >= kSlack) {
                // whole steps may copy a little past the run: both buffers have room and the
                // next tokens overwrite or ignore the extra bytes
                for (uint32_t i = 0; i < n; i += 32) {
                    Copy32(dst + i, src + i);
                }
            } else {
                std::memcpy(dst, src, n);
            }
            src += n;
            dst += n;
            continue;
        }
        if (uint32_t(srcEnd - src) < 2) {
            return 0;
        }
        uint32_t d = uint32_t(src[0]) << 8 | src[1];
        src += 2;
        if (c == 0) {
            continue;
        }
        if (d == 0 || d > uint32_t(dst - start) || c > uint32_t(end - dst)) {
            return 0;
        }
        const uint8_t* from = dst - d;
        if (uint32_t(end - dst) >= kSlack) {
            if (d >= 16) {
                // each step reads only bytes that earlier steps have written
                for (uint32_t i = 0; i < c; i += 16) {
                    Copy16(dst + i, from + i);
                }
            } else if (c <= 16) {
                for (uint32_t i = 0; i < c; ++i) {
                    dst[i] = from[i];
                }
            } else if ((d & (d - 1)) == 0 && d <= 8) {
                // a pattern of 1, 2, 4 or 8 bytes, repeated in a register
                uint64_t pattern = 0;
                std::memcpy(&pattern, from, d);
                for (uint32_t w = d; w < 8; w *= 2) {
                    pattern |= pattern << (8 * w);
                }
                for (uint32_t i = 0; i < c; i += 16) {
                    std::memcpy(dst + i, &pattern, 8);
                    std::memcpy(dst + i + 8, &pattern, 8);
                }
            } else {
                // any other short pattern, laid out once and written 16 bytes at a time
                uint8_t pattern[64];
                std::memcpy(pattern, from, d);
                for (uint32_t length = d; length < 32; length *= 2) {
                    std::memcpy(pattern + length, pattern, length);
                }
                uint32_t phase = 0;
                const uint32_t advance = 16 % d;
                for (uint32_t i = 0; i < c; i += 16) {
                    Copy16(dst + i, pattern + phase);
                    phase += advance;
                    if (phase >= d) {
                        phase -= d;
                    }
                }
            }
        } else {
            // near the end of the output: a distance shorter than the count repeats the pattern,
            // byte by byte
            for (uint32_t i = 0; i < c; ++i) {
                dst[i] = from[i];
            }
        }
        dst += c;
    }
    return 1;
}
