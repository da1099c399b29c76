// engine/Decompress.cpp: LZ unpacking, with every token checked against both buffers.
#include "engine/Decompress.h"

#include <cstring>

namespace {

// longest run one token can emit, and the slack that lets a run be copied in whole 16-byte steps
constexpr uint32_t kMaxRun = 0x7F;
constexpr uint32_t kSlack = kMaxRun + 16;

inline void Copy16(uint8_t* dst, const uint8_t* src) {
    std::memcpy(dst, src, 16);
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
                for (uint32_t i = 0; i < n; i += 16) {
                    Copy16(dst + i, src + i);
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
        if (d >= 16 && uint32_t(end - dst) >= kSlack) {
            // each step reads only bytes that earlier steps have written
            for (uint32_t i = 0; i < c; i += 16) {
                Copy16(dst + i, from + i);
            }
        } else if (d == 1) {
            std::memset(dst, *from, c);
        } else {
            // a distance shorter than the count repeats the pattern, byte by byte
            for (uint32_t i = 0; i < c; ++i) {
                dst[i] = from[i];
            }
        }
        dst += c;
    }
    return 1;
}
