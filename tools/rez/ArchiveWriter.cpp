// tools/rez/ArchiveWriter.cpp: the archive layout: data, header table, trailer.
#include "tools/rez/ArchiveWriter.h"

#include <stdexcept>
#include <string>

#include "engine/formats/DI_archive.h"
#include "tools/rez/LzEncoder.h"

namespace rez {

namespace {

// Builds an archive in memory: Add and AddGroup file entries in a map ordered by id, and nothing
// is packed or laid out until Build. Build walks the ids from first_ to the highest, appends each
// stored piece to the data and records the offset it had in the header table. The table and the
// trailer come last, so a reader can find them from the end of the file. Bad sizes, options and
// ids are reported by exceptions derived from std::logic_error.
size_t Padded(size_t n) {
    return (n + kArchivePieceAlign - 1) / kArchivePieceAlign * kArchivePieceAlign;
}

void PutHeader(uint8_t* at, uint32_t offset, uint32_t stored, uint32_t unpacked, int16_t type,
               uint16_t flags) {
    WriteBE32(at + 0, offset);
    WriteBE32(at + 4, stored);
    WriteBE32(at + 8, unpacked);
    WriteBE16(at + 12, uint16_t(type));
    WriteBE16(at + 14, flags);
    WriteBE32(at + 16, 0);
    WriteBE32(at + 20, 0);
}

// The limit is 31 bits, so a value that passes also fits a signed 32-bit field.
uint32_t Checked32(size_t n, const char* what) {
    if (n > 0x7FFFFFFFu) {
        throw std::length_error(std::string(what) + " too large for an archive");
    }
    return uint32_t(n);
}

}  // namespace

std::vector<uint8_t> StoreResource(const ResourceData& resource, uint32_t* unpackedSize, uint16_t* flags) {
    // Whether the flag is set depends on the outcome below, so a caller may not ask for it through
    // flags.
    if (resource.flags & kResourcePacked) {
        throw std::invalid_argument("the packed flag is set by the writer");
    }
    std::vector<uint8_t> plain = resource.bytes;
    // Padding comes before packing, so the unpacked size counts it: 33 bytes become 64, and 64 is
    // what unpacking yields.
    plain.resize(Padded(plain.size()), 0);
    *unpackedSize = Checked32(plain.size(), "resource");
    *flags = resource.flags;
    // This branch returns before the packing step, so pack has no effect on a stream with separate
    // headers. The packed flag here marks a partial load, with the unpacked size giving the length
    // of the headers.
    if (resource.streamHeaders > 0) {
        if (resource.type != kResourceTypeStream || resource.streamHeaders % kArchivePieceAlign != 0 ||
            resource.streamHeaders > plain.size()) {
            throw std::invalid_argument("stream headers must be whole 32-byte units of a type 0x29 stream");
        }
        *unpackedSize = resource.streamHeaders;
        *flags |= kResourcePacked;
        return plain;
    }
    if (resource.pack && !plain.empty()) {
        std::vector<uint8_t> lz = LzCompress(plain);
        lz.resize(Padded(lz.size()), 0);
        // Padded sizes are compared because those are what the file would hold. With 64 plain
        // bytes, a 40-byte LZ stream pads to 64 and gains nothing, so the plain bytes are kept.
        if (lz.size() < plain.size()) {
            *flags |= kResourcePacked;
            return lz;
        }
    }
    return plain;
}

void ArchiveWriter::Insert(uint32_t id, Entry entry) {
    if (id < first_ || id > 0xFFFF) {
        throw std::invalid_argument("resource id " + std::to_string(id) + " outside the archive's ids");
    }
    // emplace leaves an existing entry alone and reports false, so a duplicate id can't replace
    // the first resource.
    if (!entries_.emplace(id, std::move(entry)).second) {
        throw std::invalid_argument("resource id " + std::to_string(id) + " added twice");
    }
}

ArchiveWriter& ArchiveWriter::Add(uint32_t id, ResourceData resource) {
    // Refusing the type here keeps it in step with Entry::group, which is what Build tests.
    if (resource.type == kResourceTypeGroup) {
        throw std::invalid_argument("resource " + std::to_string(id) + ": groups are added with AddGroup");
    }
    Entry e;
    e.resource = std::move(resource);
    Insert(id, std::move(e));
    return *this;
}

ArchiveWriter& ArchiveWriter::Add(uint32_t id, int16_t type, std::vector<uint8_t> bytes, bool pack) {
    return Add(id, ResourceData{type, std::move(bytes), pack});
}

ArchiveWriter& ArchiveWriter::AddGroup(uint32_t id, std::vector<ResourceData> members) {
    if (members.size() > 0xFFFF) {
        throw std::invalid_argument("group " + std::to_string(id) + " has too many members");
    }
    Entry e;
    e.group = true;
    e.members = std::move(members);
    Insert(id, std::move(e));
    return *this;
}

std::vector<uint8_t> ArchiveWriter::Build() const {
    // The map is sorted, so its last key is the highest id. With first_ 10 and ids 10 and 12 the
    // count is 3, and id 11 gets an empty header.
    uint32_t count = entries_.empty() ? 0 : entries_.rbegin()->first - first_ + 1;
    std::vector<uint8_t> data;
    std::vector<uint8_t> table(size_t(ArchiveTablePadded(count)), 0);

    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* header = table.data() + size_t(i) * sizeof(resourceHeader);
        // Taken before anything is appended, so it is where this resource starts. For an unused id
        // it equals the start of the next one, which keeps the offsets in ascending order.
        uint32_t offset = Checked32(data.size(), "archive");
        auto it = entries_.find(first_ + i);
        if (it == entries_.end()) {
            PutHeader(header, offset, 0, 0, kResourceTypeText, 0);
            continue;
        }
        const Entry& e = it->second;
        if (!e.group) {
            uint32_t unpacked;
            uint16_t flags;
            std::vector<uint8_t> stored = StoreResource(e.resource, &unpacked, &flags);
            PutHeader(header, offset, Checked32(stored.size(), "resource"), unpacked, e.resource.type, flags);
            data.insert(data.end(), stored.begin(), stored.end());
            continue;
        }
        // a group: members back to back, then the member table padded to 32 bytes
        size_t tableSize = Padded(sizeof(DI_resourceGroup_tag) + e.members.size() * sizeof(resourceHeader));
        // The table size has to fit the header's 16-bit flags field. As it is a multiple of 32,
        // the largest that passes is 65504.
        if (tableSize > 0xFFFF) {
            throw std::length_error("group " + std::to_string(first_ + i) + ": member table too large");
        }
        // The table is filled in on the side while the members go into data, because it must
        // follow them.
        std::vector<uint8_t> members(tableSize, 0);
        WriteBE32(members.data(), uint32_t(e.members.size()));
        size_t storedSum = 0;
        size_t unpackedSum = 0;
        for (size_t m = 0; m < e.members.size(); ++m) {
            const ResourceData& member = e.members[m];
            if (member.type == kResourceTypeGroup) {
                throw std::invalid_argument("group " + std::to_string(first_ + i) + ": a member is a group");
            }
            uint32_t unpacked;
            uint16_t flags;
            std::vector<uint8_t> stored = StoreResource(member, &unpacked, &flags);
            // The member's offset is the current end of data, so its header must be written before
            // its bytes are inserted.
            PutHeader(members.data() + sizeof(DI_resourceGroup_tag) + m * sizeof(resourceHeader),
                      Checked32(data.size(), "archive"), Checked32(stored.size(), "member"), unpacked,
                      member.type, flags);
            data.insert(data.end(), stored.begin(), stored.end());
            storedSum += stored.size();
            unpackedSum += unpacked;
        }
        data.insert(data.end(), members.begin(), members.end());
        // The flags field carries the table size; a reader subtracts it from the end of the group
        // to find the table. The offset is the one saved before the first member.
        PutHeader(header, offset, Checked32(storedSum + tableSize, "group"),
                  Checked32(unpackedSum + tableSize, "group"), kResourceTypeGroup, uint16_t(tableSize));
    }

    // the header table starts on a 2048-byte boundary after the data, the trailer follows it
    data.resize((data.size() + kArchiveTableAlign - 1) / kArchiveTableAlign * kArchiveTableAlign, 0);
    data.insert(data.end(), table.begin(), table.end());
    std::vector<uint8_t> trailer(kArchiveTrailerSize, 0);
    WriteBE32(trailer.data() + offsetof(DI_resourceFile_tag, first), first_);
    WriteBE32(trailer.data() + offsetof(DI_resourceFile_tag, count), count);
    data.insert(data.end(), trailer.begin(), trailer.end());
    // The checks above see the size before each piece is added, so the finished file needs one of
    // its own.
    Checked32(data.size(), "archive");
    return data;
}

}  // namespace rez
