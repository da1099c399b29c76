// engine/archive/ResourceArchive.cpp: opening archives, the loaders and the releases.
#include "engine/archive/ResourceArchive.h"

#include <cstdio>
#include <cstring>

#include "engine/archive/Decompress.h"
#include "engine/archive/ResourceFixups.h"
#include "engine/disc/FileSystem.h"
#include "engine/formats/GC_sound.h"
#include "engine/memory/Heap.h"
#include "platform/os/OS.h"

// Keeps one table of resource headers indexed by id, fills it from archives as they are opened,
// and loads, fixes up and releases the data behind each header. InitResources comes first, then
// OpenResourceFile; after that a load resolves its id to a header, reads through the archive's
// file, unpacks where needed and hands the bytes to InitializeResourceData. An id with a nonzero
// upper half names a group member, whose header exists only while the group's table is in memory.
// A header's data pointer marks it as loaded: loads set it, releases clear it, and no uses are
// counted.
resourceHeader* resourceHeaders = nullptr;
int maxResources = 0;
DI_resourceFile_tag* resourceFiles = nullptr;

namespace {

constexpr uint32_t kPiece = kArchivePieceAlign;

// the archives' open files; an archive record keeps its number here plus one
GC_file_tag* archiveFiles[kMaxOpenFiles];

// why the last open failed; start-up retries the open every retrace, so a cause is reported once
char refusal[160];

// Only the cause is compared, not the name, so another archive failing for the same reason stays
// silent. The text is cut to the buffer's length before the comparison so that a long cause still
// matches its stored copy.
DI_resourceFile_tag* Refuse(const char* name, const char* why) {
    char now[sizeof refusal];
    std::snprintf(now, sizeof now, "%s", why);
    if (std::strcmp(now, refusal) != 0) {
        std::memcpy(refusal, now, sizeof refusal);
        OSReport("OpenResourceFile: '%s' not opened: %s\n", name, refusal);
    }
    return nullptr;
}

bool IsGroup(const resourceHeader* h) {
    return h->type == kResourceTypeGroup;
}
// A group keeps its table's byte size in flags, so the packed bit means something only for the
// other types; testing it on a group would read part of a size.
bool IsPacked(const resourceHeader* h) {
    return !IsGroup(h) && (h->flags & kResourcePacked);
}
uint32_t TableSizeOf(const resourceHeader* h) {
    return h->flags;
}
DI_resourceGroup_tag* TableOf(const resourceHeader* h) {
    return reinterpret_cast<DI_resourceGroup_tag*>(h->data.Get());
}
resourceHeader* MembersOf(DI_resourceGroup_tag* table) {
    return reinterpret_cast<resourceHeader*>(reinterpret_cast<uint8_t*>(table) +
                                             sizeof(DI_resourceGroup_tag));
}

resourceHeader* GlobalHeader(int id) {
    if (!resourceHeaders || id < 0 || id >= maxResources) {
        return nullptr;
    }
    return &resourceHeaders[id];
}

// Id 0x00030002 has upper half 3 and lower half 2: global header 3 must be a group with its table
// in memory, and the result is entry 2 of that table. Id 5 has upper half 0 and is global header
// 5. A member's header dies with its group's table, so the pointer must not be kept past the
// group's release.
resourceHeader* HeaderOf(RSID id) {
    if (id < 0) {
        return nullptr;
    }
    int group = id >> 16;
    if (group == 0) {
        return GlobalHeader(id);
    }
    resourceHeader* g = GlobalHeader(group);
    if (!g || !IsGroup(g) || !g->data) {
        return nullptr;
    }
    DI_resourceGroup_tag* table = TableOf(g);
    int member = id & 0xFFFF;
    if (member >= int32_t(table->count)) {
        return nullptr;
    }
    return &MembersOf(table)[member];
}

// the group header for a group id or a member id
resourceHeader* GroupHeaderOf(RSID id) {
    if (id < 0) {
        return nullptr;
    }
    resourceHeader* g = GlobalHeader(id >> 16 ? id >> 16 : id);
    return g && IsGroup(g) ? g : nullptr;
}

GC_file_tag* FileOf(const resourceHeader* h) {
    DI_resourceFile_tag* archive = h->file.Get();
    if (!archive || archive->fileSlot == 0 || archive->fileSlot > kMaxOpenFiles) {
        return nullptr;
    }
    return archiveFiles[archive->fileSlot - 1];
}

// the stored data lies inside the archive's data region
bool StoredInArchive(const resourceHeader* h, const DI_resourceFile_tag* archive) {
    // Added in 64 bits: offset 0xFFFFFFE0 with size 0x40 would wrap to 0x20 in 32 bits and pass.
    return uint64_t(h->offset) + h->storedSize <= archive->dataEnd;
}

// a plain resource keeps one size; a packed one's packed bytes hold its unpacked size
bool SizesConsistent(const resourceHeader* h) {
    return IsGroup(h) || IsPacked(h) || h->storedSize == h->unpackedSize;
}

// only a stream that holds a header can have anything playing from it
bool HoldsStreamHeader(const resourceHeader* h) {
    return h->type == kResourceTypeStream && h->unpackedSize >= kSoundHeaderBytes;
}

bool FitsAllocation(uint64_t size) {
    return size <= 0x7FFFFFE0u;
}

int Allocate(void** out, uint64_t size, bool temporary) {
    if (!FitsAllocation(size)) {
        return 0;
    }
    int ok = temporary ? AllocateTempMemory(out, int(size)) : AllocateMemory(out, int(size));
    if (!ok) {
        OSReport("Resources: cannot allocate %u bytes\n", uint32_t(size));
    }
    return ok;
}

int ReadAt(const resourceHeader* h, uint32_t offset, void* destination, uint32_t size) {
    GC_file_tag* file = FileOf(h);
    return file && FileSeek(file, offset) && FileRead(file, destination, size);
}

int Unpack(int type, const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize) {
    if (type == kResourceTypeStream) {
        return DecompressSoundResource(in, inSize, out, outSize);
    }
    return Decompress(in, inSize, out, outSize);
}

// a loaded resource's data is dropped again after a failed load: what its fix-up started is stopped
void Forget(resourceHeader* h) {
    if (h->data && HoldsStreamHeader(h)) {
        DisposeSoundResource(h->data.Get());
    }
    h->data = nullptr;
}

// Members not reached yet have null data from StartTable, so this works however far the load got.
// The table lies inside the block, so this must run before the block is freed.
void ForgetGroup(resourceHeader* g) {
    if (!g->data) {
        return;
    }
    DI_resourceGroup_tag* table = TableOf(g);
    resourceHeader* members = MembersOf(table);
    for (int32_t i = 0; i < int32_t(table->count); ++i) {
        Forget(&members[i]);
    }
    g->data = nullptr;
}

// checks a group's member table against the group's sizes; the member sizes must add up to exactly the
// group's, each a multiple of 32 since the block is freed member by member
DI_resourceGroup_tag* CheckedTable(const resourceHeader* g, uint8_t* tableBytes, uint32_t storedSize,
                                   uint32_t unpackedSize) {
    uint32_t tableSize = TableSizeOf(g);
    auto* table = reinterpret_cast<DI_resourceGroup_tag*>(tableBytes);
    int32_t count = table->count;
    if (count < 0 || sizeof(DI_resourceGroup_tag) + uint64_t(count) * sizeof(resourceHeader) > tableSize) {
        OSReport("Resources: group member count %d does not fit its table\n", count);
        return nullptr;
    }
    // With a 64-byte table and two members of 32 and 64 stored bytes that unpack to 96 and 64, the
    // group must say 160 stored and 224 unpacked. The table counts in both sums, and they are 64
    // bits wide so that large member sizes cannot wrap to a match.
    uint64_t stored = tableSize;
    uint64_t unpacked = tableSize;
    resourceHeader* members = MembersOf(table);
    for (int32_t i = 0; i < count; ++i) {
        const resourceHeader& m = members[i];
        // The loaders skip a member with no stored bytes, so one that claimed unpacked bytes
        // anyway would leave a piece of the block unfilled.
        if (IsGroup(&m) || !SizesConsistent(&m) || m.unpackedSize % kPiece != 0 ||
            m.storedSize % kPiece != 0 || (m.storedSize == 0) != (m.unpackedSize == 0)) {
            OSReport("Resources: group member %d has inconsistent sizes\n", i);
            return nullptr;
        }
        stored += m.storedSize;
        unpacked += m.unpackedSize;
    }
    if (stored != storedSize || unpacked != unpackedSize) {
        OSReport("Resources: group member sizes do not add up to the group's\n");
        return nullptr;
    }
    return table;
}

bool GroupSizesValid(const resourceHeader* g) {
    uint32_t tableSize = TableSizeOf(g);
    return tableSize >= sizeof(DI_resourceGroup_tag) && tableSize % kPiece == 0 &&
           tableSize <= g->storedSize && tableSize <= g->unpackedSize;
}

// Replaces the pointers read from disc before they are followed. Each member gets the group's
// archive, so a member of an opened group can be read later on its own, and the opened mark is
// kept in the table so that ReleaseGroup knows how the table was allocated.
void StartTable(resourceHeader* g, DI_resourceGroup_tag* table, uint32_t opened) {
    table->members.Set(MembersOf(table));
    table->unused = opened;
    table->reserved = 0;
    DI_resourceFile_tag* archive = g->file.Get();
    resourceHeader* members = MembersOf(table);
    for (int32_t i = 0; i < int32_t(table->count); ++i) {
        members[i].data = nullptr;
        members[i].file = archive;
    }
}

// a group read whole and not packed: the members lie in place from the block's start, the table last
int InitializeResourceGroup(resourceHeader* g, uint8_t* block) {
    uint32_t size = g->storedSize;
    // A group of 160 bytes with a 64-byte table has its table at block + 96, and g->data points
    // there rather than at the block's start. The members lie from offset 0 in table order.
    DI_resourceGroup_tag* table = CheckedTable(g, block + size - TableSizeOf(g), size, size);
    if (!table) {
        return 0;
    }
    StartTable(g, table, 0);
    g->data = reinterpret_cast<uint8_t*>(table);
    resourceHeader* members = MembersOf(table);
    uint32_t at = 0;
    for (int32_t i = 0; i < int32_t(table->count); ++i) {
        resourceHeader& m = members[i];
        // Equal totals do not prove that nothing is packed: one member may shrink by what another
        // grows, or a packed member's two sizes may match.
        if (IsPacked(&m)) {
            OSReport("Resources: packed member %d in a group stored in place\n", i);
            ForgetGroup(g);
            return 0;
        }
        if (m.storedSize > 0) {
            m.data = block + at;
            if (!InitializeResourceData(block + at, m.type, m.unpackedSize)) {
                OSReport("Resources: group member %d of type 0x%x refused\n", i, unsigned(m.type.Get()));
                ForgetGroup(g);
                return 0;
            }
        }
        at += m.storedSize;
    }
    return 1;
}

// a packed group: the table goes first in the new block, then each member unpacked or copied
int DecompressResourceGroup(resourceHeader* g, const uint8_t* stored, uint8_t* block) {
    uint32_t tableSize = TableSizeOf(g);
    std::memcpy(block, stored + g->storedSize - tableSize, tableSize);
    DI_resourceGroup_tag* table = CheckedTable(g, block, g->storedSize, g->unpackedSize);
    if (!table) {
        return 0;
    }
    StartTable(g, table, 0);
    g->data = block;
    resourceHeader* members = MembersOf(table);
    const uint8_t* in = stored;
    // The stored order is members then table, the unpacked order is table then members: with a
    // 64-byte table the first member lands at block + 64. Both layouts leave g->data on the table,
    // which is what TableOf relies on.
    uint8_t* out = block + tableSize;
    for (int32_t i = 0; i < int32_t(table->count); ++i) {
        resourceHeader& m = members[i];
        if (m.storedSize > 0) {
            int ok = IsPacked(&m) ? Unpack(m.type, in, m.storedSize, out, m.unpackedSize)
                                  : (std::memcpy(out, in, m.storedSize), 1);
            if (!ok) {
                OSReport("Resources: group member %d does not unpack\n", i);
                ForgetGroup(g);
                return 0;
            }
            m.data = out;
            if (!InitializeResourceData(out, m.type, m.unpackedSize)) {
                OSReport("Resources: group member %d of type 0x%x refused\n", i, unsigned(m.type.Get()));
                ForgetGroup(g);
                return 0;
            }
        }
        in += m.storedSize;
        out += m.unpackedSize;
    }
    return 1;
}

// A resource already in memory is returned as it is, before the packed check and without counting
// the caller, so one release ends it for everyone who holds the pointer.
int LoadOne(RSID id, bool unpack, void** out) {
    *out = nullptr;
    resourceHeader* h = HeaderOf(id);
    if (!h) {
        return 0;
    }
    if (h->data) {
        *out = h->data.Get();
        return 1;
    }
    if (!h->file || IsGroup(h) || h->storedSize == 0 || !SizesConsistent(h) ||
        !StoredInArchive(h, h->file.Get())) {
        return 0;
    }
    bool packed = IsPacked(h);
    if (packed && !unpack) {
        OSReport("GetResource: resource 0x%x is packed\n", unsigned(id));
        return 0;
    }
    void* data = nullptr;
    if (packed) {
        void* temp = nullptr;
        if (!Allocate(&temp, h->storedSize, true)) {
            return 0;
        }
        // The lasting block is allocated only once the read has succeeded, so a failure in this
        // test leaves just temp to free.
        if (!ReadAt(h, h->offset, temp, h->storedSize) || !Allocate(&data, h->unpackedSize, false)) {
            FreeManagedMemory(temp, 0);
            return 0;
        }
        int ok = Unpack(h->type, static_cast<uint8_t*>(temp), h->storedSize, static_cast<uint8_t*>(data),
                        h->unpackedSize);
        FreeManagedMemory(temp, 0);
        if (!ok) {
            OSReport("Resources: resource 0x%x does not unpack\n", unsigned(id));
            FreeManagedMemory(data, 0);
            return 0;
        }
    } else {
        if (!Allocate(&data, h->storedSize, false)) {
            return 0;
        }
        if (!ReadAt(h, h->offset, data, h->storedSize)) {
            FreeManagedMemory(data, 0);
            return 0;
        }
    }
    // The header must point at the data before the fix-up, since Forget works through h->data. On
    // refusal Forget comes first and the free second, because it may still hand the bytes to
    // DisposeSoundResource.
    h->data = static_cast<uint8_t*>(data);
    if (!InitializeResourceData(data, h->type, h->unpackedSize)) {
        OSReport("Resources: resource 0x%x of type 0x%x refused\n", unsigned(id), unsigned(h->type.Get()));
        Forget(h);
        FreeManagedMemory(data, 0);
        return 0;
    }
    *out = data;
    return 1;
}

int FreePiece(resourceHeader* h) {
    if (!h->data) {
        return 1;
    }
    // a loaded sound may still be playing: its voices stop before its samples go
    if (HoldsStreamHeader(h) || h->type == kResourceTypeSound) {
        DisposeSoundResource(h->data.Get());
    }
    int ok = FreeManagedMemory(h->data.Get(), h->unpackedSize);
    h->data = nullptr;
    return ok;
}

bool IsOpened(const resourceHeader* g) {
    return g->data && TableOf(g)->unused == kGroupOpened;
}

// a group is released the way it was loaded: the members piece by piece, then the table, which is a
// block of its own when the group was opened and the last piece of the group's block when it was
// loaded whole
int ReleaseGroup(resourceHeader* g) {
    if (!g->data) {
        return 1;
    }
    DI_resourceGroup_tag* table = TableOf(g);
    // Worked out before the table is freed, because the opened mark lives in it. An opened group's
    // table passes 0, as the loaders do for whole blocks; otherwise the table's own size is
    // passed, so that just its piece goes.
    uint32_t tableFree = IsOpened(g) ? 0 : TableSizeOf(g);
    resourceHeader* members = MembersOf(table);
    int ok = 1;
    for (int32_t i = 0; i < int32_t(table->count); ++i) {
        ok &= FreePiece(&members[i]);
    }
    ok &= FreeManagedMemory(table, tableFree);
    g->data = nullptr;
    return ok;
}

}  // namespace

int InitResources(int count) {
    // Up to 0x10000 entries use indices 0 to 0xFFFF, which leave an id's upper half zero; one more
    // would have an id that reads as member 0 of group 1.
    if (count <= 0 || count > 0x10000) {
        return 0;
    }
    void* table = nullptr;
    if (!Allocate(&table, uint64_t(count) * sizeof(resourceHeader), false)) {
        return 0;
    }
    std::memset(table, 0, size_t(count) * sizeof(resourceHeader));
    resourceHeaders = static_cast<resourceHeader*>(table);
    maxResources = count;
    return 1;
}

// Only the files are closed; the table, the archive records and loaded data are dropped without
// being freed. With the table pointer null, each lookup fails until InitResources runs again.
void ResetResources() {
    for (GC_file_tag*& f : archiveFiles) {
        if (f) {
            FileClose(f);
            f = nullptr;
        }
    }
    resourceHeaders = nullptr;
    maxResources = 0;
    resourceFiles = nullptr;
    refusal[0] = '\0';
}

const char* ResourceFileRefusal() {
    return refusal;
}

// The trailer is read first because it gives the id range and the header count; the block it is
// read into then becomes the archive record and stays allocated, since the headers point to it.
// The archive joins the open list only when every check has passed, and a failure after the file
// is open closes it again.
DI_resourceFile_tag* OpenResourceFile(const char* name) {
    if (!resourceHeaders) {
        return Refuse(name, "there is no resource table");
    }
    GC_file_tag* file = nullptr;
    if (!FileOpen(name, &file)) {
        return Refuse(name, "it is not on the disc");
    }
    int slot = 0;
    while (slot < kMaxOpenFiles && archiveFiles[slot]) {
        ++slot;
    }
    uint32_t size = 0;
    void* block = nullptr;
    int mode = SelectMemory(kHeapModeNormal);
    // The tests run in order and stop at the first fault, so the seek subtracts from a size
    // already known to be large enough. A full slot table is caught here, before
    // archiveFiles[slot] could be written past its end.
    const char* fault = slot == kMaxOpenFiles                           ? "every archive slot is in use"
                        : !FileGetSize(file, &size)                     ? "its size cannot be read"
                        : size < kArchiveTrailerSize                    ? "it is shorter than its trailer"
                        : !FileSeek(file, size - kArchiveTrailerSize)   ? "its trailer cannot be read"
                        : !Allocate(&block, kArchiveTrailerSize, false) ? "there is no memory for its trailer"
                                                                        : nullptr;
    SelectMemory(mode);
    if (!fault && !FileRead(file, block, kArchiveTrailerSize)) {
        fault = "its trailer cannot be read";
    }
    if (fault) {
        if (block) {
            FreeManagedMemory(block, 0);
        }
        FileClose(file);
        return Refuse(name, fault);
    }
    auto* archive = static_cast<DI_resourceFile_tag*>(block);
    uint32_t first = archive->first;
    uint32_t count = archive->count;
    uint64_t tableBytes = ArchiveTablePadded(count);
    auto refuse = [&](const char* why) -> DI_resourceFile_tag* {
        FreeManagedMemory(block, 0);
        FileClose(file);
        return Refuse(name, why);
    };
    if (uint64_t(first) + count > uint64_t(maxResources)) {
        return refuse("its ids run past the resource table");
    }
    if (tableBytes + kArchiveTrailerSize > size) {
        return refuse("its header table runs past the start of the file");
    }
    for (DI_resourceFile_tag* open = resourceFiles; open; open = open->next) {
        uint32_t openFirst = open->first;
        // With ids 100 to 149 open, a new archive at 140 with 20 ids is refused (140 < 150 and 100
        // < 160), while one starting at 150 passes this test. It has to come before the headers
        // are read, as the read lands in the shared table and would overwrite live entries.
        if (count > 0 && first < openFirst + uint32_t(open->count) && openFirst < first + count) {
            return refuse("its ids overlap an open archive");
        }
    }
    // From the start the file holds resource data, the padded header table and the trailer, so the
    // table's position is counted back from the end. It also marks where data must stop, which is
    // what StoredInArchive compares against.
    uint32_t tableAt = uint32_t(size - kArchiveTrailerSize - tableBytes);
    resourceHeader* headers = resourceHeaders + first;
    if (count > 0 && (!FileSeek(file, tableAt) || !FileRead(file, headers, count * sizeof(resourceHeader)))) {
        std::memset(headers, 0, count * sizeof(resourceHeader));
        return refuse("its header table cannot be read");
    }
    archive->dataEnd = tableAt;
    for (uint32_t i = 0; i < count; ++i) {
        resourceHeader& h = headers[i];
        h.data = nullptr;
        h.file = nullptr;
        if (!StoredInArchive(&h, archive) || !SizesConsistent(&h) || (IsGroup(&h) && !GroupSizesValid(&h))) {
            std::memset(headers, 0, count * sizeof(resourceHeader));
            char why[sizeof refusal];
            std::snprintf(why, sizeof why, "a header does not fit the file (resource %u)", first + i);
            return refuse(why);
        }
    }
    // Linked in a second pass, when no header can be refused any more and the record will not be
    // freed by refuse.
    for (uint32_t i = 0; i < count; ++i) {
        headers[i].file = archive;
    }
    archiveFiles[slot] = file;
    archive->fileSlot = uint32_t(slot + 1);
    archive->next = resourceFiles;
    resourceFiles = archive;
    refusal[0] = '\0';
    return archive;
}

void* ReadResource(RSID id) {
    void* data;
    return LoadOne(id, true, &data) ? data : nullptr;
}

// Fails for a packed resource unless it is already loaded, for example by ReadResource.
void* GetResource(RSID id) {
    void* data;
    return LoadOne(id, false, &data) ? data : nullptr;
}

int DisposeResource(RSID id) {
    resourceHeader* h = HeaderOf(id);
    if (!h) {
        return 0;
    }
    if (IsGroup(h)) {
        return ReleaseGroup(h);
    }
    return FreePiece(h);
}

// Reads the table alone, taking tableSize bytes from the end of the group's stored data. The
// members can then be loaded one by one through their own ids. A group already in memory counts as
// success here, whereas LoadResourceGroup fails for it.
int OpenResourceGroup(RSID id) {
    resourceHeader* g = GroupHeaderOf(id);
    if (!g) {
        return 0;
    }
    if (g->data) {
        return 1;
    }
    DI_resourceFile_tag* archive = g->file.Get();
    if (!archive) {
        return 0;
    }
    uint32_t tableSize = TableSizeOf(g);
    void* block = nullptr;
    if (!Allocate(&block, tableSize, false)) {
        return 0;
    }
    if (!ReadAt(g, g->offset + g->storedSize - tableSize, block, tableSize)) {
        FreeManagedMemory(block, 0);
        return 0;
    }
    auto* table = static_cast<DI_resourceGroup_tag*>(block);
    int32_t count = table->count;
    if (count < 0 || sizeof(DI_resourceGroup_tag) + uint64_t(count) * sizeof(resourceHeader) > tableSize) {
        OSReport("OpenResourceGroup: member count %d does not fit the table\n", count);
        FreeManagedMemory(block, 0);
        return 0;
    }
    resourceHeader* members = MembersOf(table);
    for (int32_t i = 0; i < count; ++i) {
        // Each member will be read at its own offset from the start of the file, so each is
        // checked against the data region; loading the group whole ignores these offsets and walks
        // the stored sizes instead.
        if (IsGroup(&members[i]) || !SizesConsistent(&members[i]) || !StoredInArchive(&members[i], archive)) {
            OSReport("OpenResourceGroup: member %d does not fit the file\n", i);
            FreeManagedMemory(block, 0);
            return 0;
        }
    }
    StartTable(g, table, kGroupOpened);
    g->data = static_cast<uint8_t*>(block);
    return 1;
}

int CloseResourceGroup(RSID id) {
    resourceHeader* g = GroupHeaderOf(id);
    return g ? ReleaseGroup(g) : 0;
}

int LoadResourceGroup(RSID id) {
    resourceHeader* g = GroupHeaderOf(id);
    if (!g || g->data || !g->file) {
        return 0;
    }
    // Equal sizes let the stored bytes serve as the final block, with no temporary copy; a packed
    // member found inside makes the load fail.
    if (g->storedSize == g->unpackedSize) {
        void* block = nullptr;
        if (!Allocate(&block, g->storedSize, false)) {
            return 0;
        }
        if (!ReadAt(g, g->offset, block, g->storedSize) ||
            !InitializeResourceGroup(g, static_cast<uint8_t*>(block))) {
            FreeManagedMemory(block, 0);
            return 0;
        }
        return 1;
    }
    void* temp = nullptr;
    if (!Allocate(&temp, g->storedSize, true)) {
        return 0;
    }
    void* block = nullptr;
    if (!ReadAt(g, g->offset, temp, g->storedSize) || !Allocate(&block, g->unpackedSize, false)) {
        FreeManagedMemory(temp, 0);
        return 0;
    }
    int ok = DecompressResourceGroup(g, static_cast<uint8_t*>(temp), static_cast<uint8_t*>(block));
    FreeManagedMemory(temp, 0);
    if (!ok) {
        FreeManagedMemory(block, 0);
    }
    return ok;
}

int UnloadResourceGroup(RSID id) {
    resourceHeader* g = GroupHeaderOf(id);
    return g ? ReleaseGroup(g) : 0;
}

// Loads a run of ids with a single read into a single block. Each entry must start where the
// previous one ended: with the first at 0x1000 and 0x40 bytes stored, the next must have offset
// 0x1040. The whole range is checked before anything is allocated, so these refusals change
// nothing.
int LoadResourceRange(RSID first, RSID last) {
    resourceHeader* head = GlobalHeader(first);
    if (!head || !GlobalHeader(last) || last < first) {
        return 0;
    }
    if (!head->file) {
        OSReport("LoadResourceRange: resource %d is in no open archive\n", first);
        return 0;
    }
    DI_resourceFile_tag* archive = head->file.Get();
    uint64_t storedSum = 0;
    uint64_t unpackedSum = 0;
    for (RSID id = first; id <= last; ++id) {
        const resourceHeader& h = resourceHeaders[id];
        if (h.file.Get() != archive || h.offset != head->offset + storedSum) {
            OSReport("LoadResourceRange: %d..%d is not stored back to back in one archive\n", first, last);
            return 0;
        }
        if (h.data) {
            OSReport("LoadResourceRange: resource %d of %d..%d is loaded already\n", id, first, last);
            return 0;
        }
        if (h.storedSize % kPiece != 0 || h.unpackedSize % kPiece != 0 ||
            (h.storedSize == 0) != (h.unpackedSize == 0)) {
            OSReport("LoadResourceRange: resource %d cannot share a block\n", id);
            return 0;
        }
        storedSum += h.storedSize;
        unpackedSum += h.unpackedSize;
    }
    if (!FitsAllocation(storedSum) || !FitsAllocation(unpackedSum)) {
        return 0;
    }
    // a range of empty ids has nothing to read
    if (unpackedSum == 0) {
        return 1;
    }
    // Equal sums can hide packed entries, say one of 0x40 stored and 0x60 unpacked beside one of
    // 0x60 stored and 0x40 unpacked, so the loop below still tests each entry.
    bool inPlace = storedSum == unpackedSum;
    void* temp = nullptr;
    void* block = nullptr;
    if (inPlace) {
        if (!Allocate(&block, storedSum, false)) {
            return 0;
        }
        if (!ReadAt(head, head->offset, block, uint32_t(storedSum))) {
            FreeManagedMemory(block, 0);
            return 0;
        }
    } else {
        if (!Allocate(&temp, storedSum, true)) {
            return 0;
        }
        if (!ReadAt(head, head->offset, temp, uint32_t(storedSum)) || !Allocate(&block, unpackedSum, false)) {
            FreeManagedMemory(temp, 0);
            return 0;
        }
    }
    const uint8_t* in = static_cast<const uint8_t*>(inPlace ? block : temp);
    uint8_t* out = static_cast<uint8_t*>(block);
    RSID id = first;
    int ok = 1;
    for (; ok && id <= last; ++id) {
        resourceHeader& h = resourceHeaders[id];
        if (IsGroup(&h)) {
            ok = inPlace ? (h.storedSize == h.unpackedSize && InitializeResourceGroup(&h, out))
                         : DecompressResourceGroup(&h, in, out);
        } else if (h.storedSize > 0) {
            if (inPlace) {
                ok = !IsPacked(&h);
            } else if (IsPacked(&h)) {
                ok = Unpack(h.type, in, h.storedSize, out, h.unpackedSize);
            } else {
                std::memcpy(out, in, h.storedSize);
            }
            if (ok) {
                h.data = out;
                ok = InitializeResourceData(out, h.type, h.unpackedSize);
            }
        }
        if (!ok) {
            OSReport("LoadResourceRange: resource %d does not load\n", id);
            break;
        }
        in += h.storedSize;
        out += h.unpackedSize;
    }
    if (temp) {
        FreeManagedMemory(temp, 0);
    }
    if (!ok) {
        // Covers the failing entry too, since its data may have been set before its fix-up was
        // refused. Entries after it were not touched. The block is freed whole afterwards.
        for (RSID undo = first; undo <= id && undo <= last; ++undo) {
            resourceHeader& h = resourceHeaders[undo];
            IsGroup(&h) ? ForgetGroup(&h) : Forget(&h);
        }
        FreeManagedMemory(block, 0);
    }
    return ok;
}

int DisposeResourceRange(RSID first, RSID last) {
    if (!GlobalHeader(first) || !GlobalHeader(last) || last < first) {
        return 0;
    }
    int ok = 1;
    for (RSID id = first; id <= last; ++id) {
        // Goes on after a failure so that the rest is still released; ids that are not loaded
        // count as success.
        ok &= DisposeResource(id);
    }
    return ok;
}

// An empty loaded group gives 0, so -1 is left for an id that is no group or whose table is not in
// memory.
int NumResourcesInGroup(RSID id) {
    resourceHeader* g = GroupHeaderOf(id);
    return g && g->data ? int32_t(TableOf(g)->count) : -1;
}

void* ResourceHandle(RSID id) {
    resourceHeader* h = HeaderOf(id);
    return h ? h->data.Get() : nullptr;
}

int GetResourceHandle(RSID id, void** out) {
    resourceHeader* h = HeaderOf(id);
    if (!h || !h->data) {
        return 0;
    }
    *out = h->data.Get();
    return 1;
}

int ResourceType(RSID id) {
    resourceHeader* h = HeaderOf(id);
    return h ? h->type : 0;
}

int ResourceLoaded(RSID id) {
    resourceHeader* h = HeaderOf(id);
    return h && h->data ? 1 : 0;
}

// The size on disc: a resource of 0x400 packed bytes that unpacks to 0x1000 gives 0x400.
int ResourceSize(RSID id) {
    resourceHeader* h = HeaderOf(id);
    return h ? int(h->storedSize) : -1;
}

// A null out turns this into a test that the id exists. The copy does not follow later loads or
// releases, so its data pointer may go stale.
int GetResourceHeader(RSID id, resourceHeader* out) {
    resourceHeader* h = HeaderOf(id);
    if (!h) {
        return 0;
    }
    if (out) {
        *out = *h;
    }
    return 1;
}

// The archive keeps the file open for its own loads, which move the file position with each read.
GC_file_tag* ResourceFileHandle(RSID id) {
    resourceHeader* h = HeaderOf(id);
    return h ? FileOf(h) : nullptr;
}
