// tools/convert/SampleFonts.h: the sample disc's four fonts and their font information.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace convert {

struct SampleResource {
    uint32_t id;
    int16_t type;
    std::vector<uint8_t> bytes;
};

// The folder of the machine's DejaVu fonts.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// Fonts 42, 44, 46 and 48 (type 0x26) with their information at 41, 43, 45 and 47 (type 0x18), in id
// order, rendered from DejaVu in fontFolder. Throws std::runtime_error when a font cannot be read.
std::vector<SampleResource> SampleFontResources(const std::string& fontFolder = kDejaVuFolder);

}  // namespace convert
