// tools/rez/LzEncoder.h: the archive's LZ packing (greedy, with a hash chain).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rez {

// The LZ stream of data as the engine's Decompress reads it: the big-endian size, then tokens.
std::vector<uint8_t> LzCompress(const uint8_t* data, size_t size);
inline std::vector<uint8_t> LzCompress(const std::vector<uint8_t>& data) {
    return LzCompress(data.data(), data.size());
}

}  // namespace rez
