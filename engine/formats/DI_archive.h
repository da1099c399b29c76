// engine/formats/DI_archive.h: the resource archive's layout, shared by the engine and tools/rez.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

// A resource id: below 0x10000 a global id; otherwise group << 16 | member index.
using RSID = int;

struct DI_resourceFile_tag;

// One resource's header, in the archive's header table and in memory.
struct resourceHeader {
    be32 offset;        // absolute file offset of the stored data, also for group members
    be32 storedSize;    // bytes on the disc
    be32 unpackedSize;  // bytes once unpacked; equal to storedSize when not packed
    bes16 type;
    be16 flags;              // bit 0: LZ-packed; for a group, the size in bytes of its member table
    ArenaPtr<uint8_t> data;  // null until loaded; written as 0
    ArenaPtr<DI_resourceFile_tag> file;  // the owning archive; written as 0
};
static_assert(sizeof(resourceHeader) == 24);
static_assert(offsetof(resourceHeader, offset) == 0);
static_assert(offsetof(resourceHeader, storedSize) == 4);
static_assert(offsetof(resourceHeader, unpackedSize) == 8);
static_assert(offsetof(resourceHeader, type) == 12);
static_assert(offsetof(resourceHeader, flags) == 14);
static_assert(offsetof(resourceHeader, data) == 16);
static_assert(offsetof(resourceHeader, file) == 20);

constexpr uint16_t kResourcePacked = 0x0001;

// A group's member table: the last table-size bytes of the group's stored data.
struct DI_resourceGroup_tag {
    bes32 count;
    ArenaPtr<resourceHeader> members;  // set at load to the table's byte 16
    be32 unused;    // in memory: kGroupOpened when only the table was read (the stored word is ignored)
    be32 reserved;  // set to 0 at load
};
static_assert(sizeof(DI_resourceGroup_tag) == 16);
constexpr uint32_t kGroupOpened = 1;
static_assert(offsetof(DI_resourceGroup_tag, members) == 4);
static_assert(offsetof(DI_resourceGroup_tag, reserved) == 12);

// The archive's trailer, the last 2048 bytes of the file; in memory it is the archive record.
struct DI_resourceFile_tag {
    uint32_t fileSlot;  // in memory: the open file's slot number (the stored word is ignored)
    be32 first;         // first global id
    be32 count;         // number of headers
    uint32_t dataEnd;   // in memory: the header table's file offset, where the stored data ends
    uint8_t unused0[20];
    ArenaPtr<DI_resourceFile_tag> next;  // in memory: the next open archive (the stored word is ignored)
    uint8_t unused1[2008];
};
static_assert(sizeof(DI_resourceFile_tag) == 2048);
static_assert(offsetof(DI_resourceFile_tag, first) == 4);
static_assert(offsetof(DI_resourceFile_tag, count) == 8);
static_assert(offsetof(DI_resourceFile_tag, dataEnd) == 12);
static_assert(offsetof(DI_resourceFile_tag, next) == 36);

constexpr uint32_t kArchiveTrailerSize = 2048;
constexpr uint32_t kArchiveTableAlign = 2048;  // the header table is padded to this
constexpr uint32_t kArchivePieceAlign = 32;    // every size in a shared block is a multiple of this

// The header table's file offset for an archive of fileSize bytes and count headers; the table takes
// count * 24 bytes rounded up to kArchiveTableAlign.
constexpr uint64_t ArchiveTablePadded(uint32_t count) {
    return (uint64_t(count) * sizeof(resourceHeader) + kArchiveTableAlign - 1) / kArchiveTableAlign *
           kArchiveTableAlign;
}

// Resource types the engine knows by name.
constexpr int16_t kResourceTypeText = 0x00;
constexpr int16_t kResourceTypeSkeletalAnimation = 0x07;
constexpr int16_t kResourceTypeGroup = 0x13;
constexpr int16_t kResourceTypeFontInfo = 0x18;
constexpr int16_t kResourceTypeBitmap = 0x26;
constexpr int16_t kResourceTypePalette = 0x27;
constexpr int16_t kResourceTypeModel = 0x28;
constexpr int16_t kResourceTypeStream = 0x29;
constexpr int16_t kResourceTypeLevel = 0x2A;
constexpr int16_t kResourceTypeBitmapAlt = 0x49;
constexpr int16_t kResourceTypePaletteAlt = 0x4A;
constexpr int16_t kResourceTypeModelAlt = 0x4B;
constexpr int16_t kResourceTypeSound = 0x4C;
constexpr int16_t kResourceTypeObjectAnimation = 0x56;
constexpr int16_t kResourceTypeLast = 0x6C;
