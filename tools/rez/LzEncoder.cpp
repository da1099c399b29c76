// tools/rez/LzEncoder.cpp: greedy LZ packing over a hash chain.
#include "tools/rez/LzEncoder.h"

#include <stdexcept>

namespace rez {

namespace {

// Packs data greedily into a 4-byte big-endian size followed by tokens. At each position the hash
// chain, newest entry first, offers earlier places with the same hash, and the longest match of at
// least kMinMatch bytes becomes a copy token. Bytes without a match wait as literals until the
// next copy or the end flushes them.
constexpr size_t kMinMatch = 4;  // a copy token costs 3 bytes
// Seven bits of length, as the top bit of a token's first byte tells literals from copies.
constexpr size_t kMaxRun = 0x7F;
constexpr size_t kWindow = 0xFFFF;
constexpr int kHashBits = 16;
constexpr int kChainDepth = 48;

uint32_t Hash(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Long runs are split: 300 bytes go out as 127, 127 and 46, the last under control byte 0xAE.
void FlushLiterals(std::vector<uint8_t>& out, const uint8_t* data, size_t from, size_t to) {
    while (from < to) {
        size_t n = to - from < kMaxRun ? to - from : kMaxRun;
        out.push_back(uint8_t(0x80 | n));
        out.insert(out.end(), data + from, data + from + n);
        from += n;
    }
}

}  // namespace

std::vector<uint8_t> LzCompress(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) {
        throw std::runtime_error("data too large to pack");
    }
    std::vector<uint8_t> out;
    out.reserve(size / 2 + 16);
    out.push_back(uint8_t(size >> 24));
    out.push_back(uint8_t(size >> 16));
    out.push_back(uint8_t(size >> 8));
    out.push_back(uint8_t(size));

    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(size, -1);
    auto insert = [&](size_t pos) {
        // Hash reads four bytes, so the last three positions are never entered.
        if (pos + kMinMatch <= size) {
            uint32_t h = Hash(data + pos);
            prev[pos] = head[h];
            head[h] = int32_t(pos);
        }
    };

    size_t literalStart = 0;
    size_t pos = 0;
    while (pos < size) {
        size_t best = 0;
        size_t bestDistance = 0;
        if (pos + kMinMatch <= size) {
            size_t limit = size - pos < kMaxRun ? size - pos : kMaxRun;
            int32_t cand = head[Hash(data + pos)];
            for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth) {
                size_t distance = pos - size_t(cand);
                // Links lead to ever older positions, so all the remaining ones are too far as
                // well.
                if (distance > kWindow) {
                    break;
                }
                size_t len = 0;
                // A match may run past pos into the bytes being coded. Eight equal bytes become
                // one literal and a copy of 7 at distance 1.
                while (len < limit && data[size_t(cand) + len] == data[pos + len]) {
                    ++len;
                }
                if (len > best) {
                    best = len;
                    bestDistance = distance;
                    if (len == limit) {
                        break;
                    }
                }
                cand = prev[size_t(cand)];
            }
        }
        if (best >= kMinMatch) {
            FlushLiterals(out, data, literalStart, pos);
            out.push_back(uint8_t(best));
            out.push_back(uint8_t(bestDistance >> 8));
            out.push_back(uint8_t(bestDistance));
            // Positions inside the match are entered too, so later matches can start there.
            for (size_t i = 0; i < best; ++i) {
                insert(pos + i);
            }
            pos += best;
            literalStart = pos;
        } else {
            insert(pos);
            ++pos;
        }
    }
    FlushLiterals(out, data, literalStart, size);
    return out;
}

}  // namespace rez
