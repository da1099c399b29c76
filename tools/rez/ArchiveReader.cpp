// tools/rez/ArchiveReader.cpp: the archive's headers, checked against the file.
#include "tools/rez/ArchiveReader.h"

#include <stdexcept>

#include "engine/archive/Decompress.h"
#include "engine/formats/DI_archive.h"

namespace rez {

namespace {

// Reads an archive from the end backwards: the trailer gives the first id and the count, which
// place the header table, and everything before the table is the data region. The constructor
// checks each resource header, and each member header of a group, against that region before
// keeping it. Find turns an id into one of the kept entries, and Extract copies or unpacks its
// bytes, relying on the offsets checked earlier. Each failure is thrown as a std::runtime_error.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// For a group the flags field holds the byte size of its member table, so the packed bit means
// nothing there and packed stays false.
ResourceInfo ReadHeader(const uint8_t* p, uint32_t id) {
    ResourceInfo r;
    r.id = id;
    r.offset = ReadBE32(p + 0);
    r.storedSize = ReadBE32(p + 4);
    r.unpackedSize = ReadBE32(p + 8);
    r.type = int16_t(ReadBE16(p + 12));
    r.flags = ReadBE16(p + 14);
    r.packed = r.type != kResourceTypeGroup && (r.flags & kResourcePacked);
    return r;
}

// Id 0x00030002 gives "3:2", id 5 gives "5".
std::string IdText(uint32_t id) {
    return id >> 16 ? std::to_string(id >> 16) + ":" + std::to_string(id & 0xFFFF) : std::to_string(id);
}

}  // namespace

ArchiveReader::ArchiveReader(std::vector<uint8_t> file) : file_(std::move(file)) {
    if (file_.size() < kArchiveTrailerSize) {
        Fail("too short to be a resource archive (" + std::to_string(file_.size()) + " bytes)");
    }
    const uint8_t* trailer = file_.data() + file_.size() - kArchiveTrailerSize;
    first_ = ReadBE32(trailer + offsetof(DI_resourceFile_tag, first));
    uint32_t count = ReadBE32(trailer + offsetof(DI_resourceFile_tag, count));
    uint64_t tableBytes = ArchiveTablePadded(count);
    if (tableBytes + kArchiveTrailerSize > file_.size()) {
        Fail("not a resource archive, or cut short: it counts " + std::to_string(count) +
             " resources, more than the file holds");
    }
    // A larger id would spill into the upper 16 bits, which mark group members. First 65535 with
    // count 1 passes, with count 2 it fails.
    if (uint64_t(first_) + count > 0x10000) {
        Fail("resource ids run past 65535");
    }
    tableStart_ = file_.size() - kArchiveTrailerSize - tableBytes;
    for (uint32_t i = 0; i < count; ++i) {
        ResourceInfo r = ReadHeader(file_.data() + tableStart_ + i * sizeof(resourceHeader), first_ + i);
        std::string name = "resource " + IdText(r.id);
        // The sum is made in 64 bits, since two large 32-bit fields could wrap round and pass.
        if (uint64_t(r.offset) + r.storedSize > tableStart_) {
            Fail(name + ": stored data runs past the data region");
        }
        if (!r.packed && r.type != kResourceTypeGroup && r.storedSize != r.unpackedSize) {
            Fail(name + ": sizes differ but it is not packed");
        }
        if (r.type == kResourceTypeGroup) {
            uint32_t tableSize = r.flags;
            // Bounding the table by the stored size keeps t inside the group's data, and the
            // minimum size makes the member count readable.
            if (tableSize < sizeof(DI_resourceGroup_tag) || tableSize > r.storedSize ||
                tableSize > r.unpackedSize) {
                Fail(name + ": member table does not fit the group");
            }
            // The member table is the last piece of the group, so it is found by counting back
            // from the end of the stored data.
            const uint8_t* t = file_.data() + r.offset + r.storedSize - tableSize;
            int32_t members = int32_t(ReadBE32(t));
            if (members < 0 ||
                sizeof(DI_resourceGroup_tag) + uint64_t(members) * sizeof(resourceHeader) > tableSize) {
                Fail(name + ": member count does not fit the member table");
            }
            // A group's sizes include its member table, so both sums start from it. Members may
            // add up to less than the group's sizes but not to more.
            uint64_t storedSum = tableSize;
            uint64_t unpackedSum = tableSize;
            for (int32_t m = 0; m < members; ++m) {
                ResourceInfo member = ReadHeader(
                    t + sizeof(DI_resourceGroup_tag) + m * sizeof(resourceHeader), r.id << 16 | uint32_t(m));
                // Member offsets count from the start of the file, as those of resources do, so
                // the same limit applies.
                if (uint64_t(member.offset) + member.storedSize > tableStart_) {
                    Fail("resource " + IdText(member.id) + ": stored data runs past the data region");
                }
                if (member.type == kResourceTypeGroup) {
                    Fail("resource " + IdText(member.id) + ": a group inside a group");
                }
                storedSum += member.storedSize;
                unpackedSum += member.unpackedSize;
                r.members.push_back(member);
            }
            if (storedSum > r.storedSize || unpackedSum > r.unpackedSize) {
                Fail(name + ": member sizes exceed the group's sizes");
            }
        }
        // Entries are added in id order, gaps included, so the index is the id minus first_. Find
        // depends on this.
        resources_.push_back(std::move(r));
    }
}

const ResourceInfo& ArchiveReader::Find(uint32_t id) const {
    uint32_t global = id >> 16 ? id >> 16 : id;
    // Testing the lower bound first keeps the subtraction from wrapping.
    if (global < first_ || global - first_ >= resources_.size()) {
        Fail("no resource " + IdText(id) + " in the archive");
    }
    const ResourceInfo& r = resources_[global - first_];
    if (!(id >> 16)) {
        return r;
    }
    if (r.type != kResourceTypeGroup || (id & 0xFFFF) >= r.members.size()) {
        Fail("no resource " + IdText(id) + " in the archive");
    }
    return r.members[id & 0xFFFF];
}

// A group comes back as stored: its members, packed or not, followed by the member table. Zero
// padding added when the archive was written is part of the result.
std::vector<uint8_t> ArchiveReader::Extract(uint32_t id) const {
    const ResourceInfo& r = Find(id);
    const uint8_t* stored = file_.data() + r.offset;
    if (!r.packed) {
        return std::vector<uint8_t>(stored, stored + r.storedSize);
    }
    if (r.type == kResourceTypeStream) {
        // a streamed sound keeps its headers unpacked; only they are loaded
        if (r.unpackedSize > r.storedSize) {
            Fail("resource " + IdText(id) + ": headers larger than the stored data");
        }
        return std::vector<uint8_t>(stored, stored + r.unpackedSize);
    }
    std::vector<uint8_t> out(r.unpackedSize);
    if (!Decompress(stored, r.storedSize, out.data(), r.unpackedSize)) {
        Fail("resource " + IdText(id) + ": damaged packed data");
    }
    return out;
}

}  // namespace rez
