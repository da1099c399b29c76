// tools/model/LevelWriter.h: writes level resources (object placements, engine/formats/DI_level.h).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modelwriter {

struct LevelItem {
    float x, y, z;
    std::array<float, 3> angles{0, 0, 0};  // radians
};
struct LevelEntry {
    std::string name;  // at most 31 characters
    std::vector<LevelItem> items;
};

// The level resource with its pointer slots zero (the archive's fix-up sets them).
std::vector<uint8_t> WriteLevel(const std::vector<LevelEntry>& entries);

}  // namespace modelwriter
