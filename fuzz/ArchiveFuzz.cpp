// fuzz/ArchiveFuzz.cpp: opens an archive made from the input and loads and frees every resource of it
// by every path; the heap must be exactly as before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "platform/dvd/DVDHost.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// a small archive keeps each input cheap: a few dozen ids, and only the first packed resources are
// packed (the writer's packer sets up a table of its own for each)
constexpr int kTableSize = 40;
constexpr int kMaxPacked = 2;
const int16_t kTypes[] = {0x00, 0x07, 0x0E, 0x2A, 0x29, 0x02, 0x10, 0x5F};

// an archive from the writer, described by the input: records of kind, length and bytes, then a
// few bytes overwritten at the end
std::vector<uint8_t> BuildFromInput(const uint8_t* data, size_t size) {
    rez::ArchiveWriter writer(10);
    uint32_t id = 10;
    std::vector<rez::ResourceData> group;
    bool inGroup = false;
    int packed = 0;
    size_t at = 0;
    while (at + 2 <= size && id < kTableSize - 1) {
        uint8_t kind = data[at];
        size_t length = data[at + 1] * 4u;
        at += 2;
        size_t take = length < size - at ? length : size - at;
        bool pack = (kind & 1) && packed < kMaxPacked;
        packed += pack;
        rez::ResourceData r{kTypes[(kind >> 2) % 8], std::vector<uint8_t>(data + at, data + at + take), pack};
        at += take;
        if (kind & 2) {
            group.push_back(std::move(r));
            inGroup = true;
            if ((kind & 0x80) && inGroup) {
                writer.AddGroup(id++, std::move(group));
                group.clear();
                inGroup = false;
            }
        } else {
            writer.Add(id++, std::move(r));
        }
    }
    if (inGroup) {
        writer.AddGroup(id++, std::move(group));
    }
    std::vector<uint8_t> archive = writer.Build();
    if (size >= 3 && data[size - 1] & 1) {
        archive[(size_t(data[size - 3]) << 8 | data[size - 2]) % archive.size()] = data[size - 1];
    }
    return archive;
}

void LoadEverything(int first, int last) {
    for (int id = first; id <= last; ++id) {
        ReadResource(id);
        GetResource(id);
    }
    DisposeResourceRange(first, last);
    for (int id = first; id <= last; ++id) {
        if (LoadResourceGroup(id)) {
            for (int m = 0; m < NumResourcesInGroup(id) && m < 64; ++m) {
                ReadResource(id << 16 | m);
            }
            DisposeResource(id << 16);
            UnloadResourceGroup(id);
        }
        if (OpenResourceGroup(id)) {
            for (int m = 0; m < NumResourcesInGroup(id) && m < 64; ++m) {
                ReadResource(id << 16 | m);
            }
            CloseResourceGroup(id);
        }
    }
    if (LoadResourceRange(first, last)) {
        DisposeResource(first);
        DisposeResourceRange(first, last);
    }
    for (int split = first + 1; split < last; split += 3) {
        if (LoadResourceRange(split, last)) {
            DisposeResourceRange(split, last);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    std::vector<uint8_t> archive;
    if (size > 0 && data[0] == 'R') {
        archive.assign(data + 1, data + size);
    } else {
        archive = BuildFromInput(data, size);
    }
    fuzzdisc::WriteFile("ResrcPAL.rez", archive);
    host::ResetDrive();
    ResetFileSystem();
    FileSystemInit("fuzz");

    uint32_t before = mem1Heap.bytesInUse;
    if (!InitResources(kTableSize)) {
        std::abort();
    }
    resourceHeader* table = resourceHeaders;
    DI_resourceFile_tag* file = OpenResourceFile("ResrcPAL.rez");
    if (file) {
        int first = int(uint32_t(file->first));
        int last = first + int(uint32_t(file->count)) - 1;
        if (last >= first) {
            LoadEverything(first, last);
        }
        FreeManagedMemory(file, 0);
    }
    ResetResources();
    FreeManagedMemory(table, 0);
    if (mem1Heap.bytesInUse != before) {
        std::fprintf(stderr, "archive fuzz: %u bytes left in the heap\n", mem1Heap.bytesInUse - before);
        std::abort();
    }
    return 0;
}
