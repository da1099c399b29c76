// tools/rez/ArchiveWriter.h: writes resource archives in the layout the engine reads.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace rez {

// One resource or group member to store. Its bytes are padded with zeros to a multiple of 32; with
// pack set it is LZ-packed when that is smaller once padded.
struct ResourceData {
    int16_t type = 0;
    std::vector<uint8_t> bytes;
    bool pack = false;
    uint16_t flags = 0;          // further header flags, stored as they are (0x40: a stereo stream)
    uint32_t streamHeaders = 0;  // a streamed sound: stored whole and flagged packed, only its first
                                 // streamHeaders bytes (a multiple of 32) are loaded
};

// Builds an archive of the ids first .. the highest id added. Ids without a resource get an empty
// header (size 0, type 0). The data of all resources lies back to back in id order, so any run of
// consecutive ids can be loaded as a range; a group's members lie back to back, then its member
// table. Every stored piece is a multiple of 32 bytes.
class ArchiveWriter {
public:
    explicit ArchiveWriter(uint32_t first = 0) : first_(first) {}

    // Each id may be added once; an id below first or above 0xFFFF throws std::invalid_argument.
    ArchiveWriter& Add(uint32_t id, ResourceData resource);
    ArchiveWriter& Add(uint32_t id, int16_t type, std::vector<uint8_t> bytes, bool pack = false);
    ArchiveWriter& AddGroup(uint32_t id, std::vector<ResourceData> members);

    // The whole archive file.
    std::vector<uint8_t> Build() const;

private:
    struct Entry {
        bool group = false;
        ResourceData resource;
        std::vector<ResourceData> members;
    };
    void Insert(uint32_t id, Entry entry);

    uint32_t first_;
    std::map<uint32_t, Entry> entries_;
};

// A resource's bytes as stored: padded, and packed when asked and smaller; *flags gets its header flags.
std::vector<uint8_t> StoreResource(const ResourceData& resource, uint32_t* unpackedSize, uint16_t* flags);

}  // namespace rez
