// tools/rez/ArchiveReader.h: reads and checks a whole archive file for listing and extraction.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rez {

struct ResourceInfo {
    uint32_t id;  // global id, or group << 16 | member
    int16_t type;
    uint32_t offset;
    uint32_t storedSize;
    uint32_t unpackedSize;
    uint16_t flags;
    bool packed;
    std::vector<ResourceInfo> members;  // for a group
};

// The archive's headers; throws std::runtime_error with a one-line reason when the file is truncated
// or inconsistent (sizes past the data, a member table that does not fit, sizes that do not add up).
class ArchiveReader {
public:
    explicit ArchiveReader(std::vector<uint8_t> file);

    uint32_t First() const { return first_; }
    const std::vector<ResourceInfo>& Resources() const { return resources_; }

    // The unpacked bytes of a global id or of a group member (group << 16 | member); throws
    // std::runtime_error for an unknown id or damaged data.
    std::vector<uint8_t> Extract(uint32_t id) const;

private:
    const ResourceInfo& Find(uint32_t id) const;
    std::vector<uint8_t> file_;
    uint32_t first_ = 0;
    uint64_t tableStart_ = 0;
    std::vector<ResourceInfo> resources_;
};

}  // namespace rez
