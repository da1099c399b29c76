// fuzz/DecompressFuzz.cpp: LZ unpacking of any bytes: it must fail cleanly or fill exactly its output.
#include <cstdint>
#include <vector>

#include "engine/Decompress.h"
#include "platform/types/BigEndian.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return Decompress(data, uint32_t(size), nullptr, 0) == 0 ? 0 : 0;
    }
    uint32_t unpacked = ReadBE32(data);
    if (unpacked > (1u << 20)) {
        unpacked &= 0xFFFFF;  // also tries a size that disagrees with the stream's
    }
    std::vector<uint8_t> in(data, data + size);  // exact size, so an overread shows
    std::vector<uint8_t> out(unpacked);
    Decompress(in.data(), uint32_t(in.size()), out.data(), unpacked);
    return 0;
}
