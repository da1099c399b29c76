// fuzz/DecompressFuzz.cpp: LZ unpacking of any bytes: it must fail cleanly or fill exactly its output.
#include <cstdint>
#include <vector>

#include "engine/archive/Decompress.h"
#include "platform/types/BigEndian.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        Decompress(data, uint32_t(size), nullptr, 0);
        return 0;
    }
    std::vector<uint8_t> in(data, data + size);  // exact size, so an overread shows
    uint32_t unpacked = ReadBE32(data);
    if (unpacked > (1u << 16)) {
        // a smaller output, written back into the stream so that its tokens are still tried
        unpacked &= 0xFFFF;
        WriteBE32(in.data(), unpacked);
    }
    std::vector<uint8_t> out(unpacked);
    Decompress(in.data(), uint32_t(in.size()), out.data(), unpacked);
    return 0;
}
