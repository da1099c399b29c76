// tools/model/LevelWriter.cpp: the level resource writer.
#include "tools/model/LevelWriter.h"

#include <algorithm>
#include <cstring>

namespace modelwriter {
namespace {

// Builds the level resource in one growing buffer, big-endian: a 296-byte header with the entry
// count at 288, a zeroed 4-byte slot per entry, then each entry's 44-byte head followed by its
// 36-byte items.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
}

void PutFloat(std::vector<uint8_t>& b, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, at, v);
}

}  // namespace

std::vector<uint8_t> WriteLevel(const std::vector<LevelEntry>& entries) {
    std::vector<uint8_t> b(296 + 4 * entries.size(), 0);
    Put32(b, 288, uint32_t(entries.size()));
    for (const LevelEntry& e : entries) {
        const size_t at = b.size();
        // Two items take 44 + 72 = 116 bytes. Growing can move the buffer, so positions are kept
        // as offsets.
        b.resize(at + 44 + 36 * e.items.size(), 0);
        // Stopping at 31 bytes leaves a zero terminator in the 32-byte name field.
        std::memcpy(b.data() + at, e.name.data(), std::min<size_t>(e.name.size(), 31));
        Put32(b, at + 32, uint32_t(e.items.size()));
        for (size_t i = 0; i < e.items.size(); ++i) {
            const size_t item = at + 44 + 36 * i;
            const LevelItem& it = e.items[i];
            PutFloat(b, item, it.x);
            PutFloat(b, item + 4, it.y);
            PutFloat(b, item + 8, it.z);
            for (size_t k = 0; k < 3; ++k) {
                PutFloat(b, item + 12 + 4 * k, it.angles[k]);
            }
        }
    }
    return b;
}

}  // namespace modelwriter
