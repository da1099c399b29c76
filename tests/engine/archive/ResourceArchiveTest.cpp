// The resource archive: every load and release path, the queries, and damaged archives.
#include <cstring>
#include <memory>
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/archive/ResourceFixups.h"
#include "engine/disc/FileSystem.h"
#include "engine/formats/DI_level.h"
#include "engine/formats/GC_sound.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/sound/Sound.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using fixtures::Bytes;
constexpr const char* kArchive = "ResrcPAL.rez";

// Rounds the length up to a multiple of 32 with zero bytes, the form in which the tests expect
// stored data to come back. The 441 bytes of Contents::text become 448, while an empty input stays
// empty.
Bytes Padded(Bytes b) {
    b.resize((b.size() + 31) / 32 * 32, 0);
    return b;
}

// Joins the copies without a separator and ends the whole with a single zero byte, so the result
// has repeat times the length of s, plus one.
Bytes Text(const char* s, int repeat) {
    Bytes b;
    for (int i = 0; i < repeat; ++i) {
        b.insert(b.end(), s, s + std::strlen(s));
    }
    b.push_back(0);
    return b;
}

// Gives each test its own heap, disc and empty resource table. Open puts an archive on that disc
// and opens it, and the test then works through the global resource functions, which share the one
// table.
class ResourceArchive : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The heap pointers are globals that outlive a test, so they are cleared before the new
        // heaps are allocated.
        theHeap = nullptr;
        oldHeap = nullptr;
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        disc = std::make_unique<fixtures::TestDisc>();
        ResetResources();
        // The table has room for ids 0 to 9999. The tests of invalid ids and of ids past the table
        // rely on this number.
        ASSERT_EQ(InitResources(10000), 1);
    }
    void TearDown() override {
        // Resources are let go first, while the disc and the heap they came from still exist.
        ResetResources();
        disc.reset();
        Wii_DisposeHeap();
        theHeap = nullptr;
        oldHeap = nullptr;
    }

    // Returns null when the archive is refused, which some tests want, so the caller has to check.
    // A test that needs two archives open at once must pass a different name for the second.
    DI_resourceFile_tag* Open(const Bytes& archive, const char* name = kArchive) {
        disc->Write(name, archive);
        return OpenResourceFile(name);
    }

    std::unique_ptr<fixtures::TestDisc> disc;
};

// ids 10 to 15 of the round trip: text, level, animation, a group, an empty id, text
struct Contents {
    Bytes text = Text("Welcome to the hotel! ", 20);
    // The level has entries with and without items, so the walk in ExpectLevel must cope with an
    // entry that takes up its header only.
    Bytes level = fixtures::LevelBytes({2, 0, 3});
    Bytes animation = fixtures::AnimationBytes(200);
    Bytes memberText = Text("Biscuits for the pound dogs. ", 9);
    Bytes memberLevel = fixtures::LevelBytes({1});
    Bytes last = Text("the end ", 30);
};

// The archive covers ids 10 to 15, six headers. Id 14 is not added and so becomes the empty id,
// and the third member of group 13 is empty as well. The pack flag goes to the filled resources
// and is false for the empty member in both forms.
Bytes BuildArchive(const Contents& c, bool pack) {
    return rez::ArchiveWriter(10)
        .Add(10, kResourceTypeText, c.text, pack)
        .Add(11, kResourceTypeLevel, c.level, pack)
        .Add(12, kResourceTypeSkeletalAnimation, c.animation, pack)
        .AddGroup(13, {{kResourceTypeText, c.memberText, pack},
                       {kResourceTypeLevel, c.memberLevel, pack},
                       {kResourceTypeText, {}, false}})
        .Add(15, kResourceTypeText, c.last, pack)
        .Build();
}

// the loaded bytes equal the stored ones outside the pointer slots, which point into the data itself
void ExpectLevel(RSID id, const Bytes& stored) {
    SCOPED_TRACE("level " + std::to_string(id));
    auto* data = static_cast<uint8_t*>(ResourceHandle(id));
    ASSERT_NE(data, nullptr);
    Bytes want = Padded(stored);
    // Works on a copy, so that clearing the pointer slots for the comparison leaves the loaded
    // resource usable.
    Bytes got(data, data + want.size());
    auto* level = reinterpret_cast<DI_level_tag*>(data);
    ASSERT_EQ(static_cast<void*>(level->index.Get()), data + 296) << "index pointer";
    // The stored bytes are compared as they are, so this works only because their pointer slots
    // hold zero.
    std::memset(got.data() + 292, 0, 4);
    // The entries start after the index, which has one four-byte pointer for each entry. With
    // three entries the first one lies at 296 + 12 = 308.
    uint32_t at = 296 + 4 * uint32_t(level->count);
    for (int32_t e = 0; e < int32_t(level->count); ++e) {
        auto* entry = reinterpret_cast<DI_levelEntry_tag*>(data + at);
        EXPECT_EQ(level->index.Get()[e].Get(), entry) << "entry " << e;
        EXPECT_EQ(static_cast<void*>(entry->items.Get()), data + at + 44) << "items of entry " << e;
        std::memset(got.data() + 296 + 4 * e, 0, 4);
        std::memset(got.data() + at + 40, 0, 4);
        // An entry is 44 bytes, then 36 for each of its items. For entries with 2, 0 and 3 items
        // the offsets are 308, 424 and 468.
        at += 44 + 36 * uint32_t(entry->count);
    }
    EXPECT_TRUE(got == want) << "level bytes differ";
}

void ExpectPlain(RSID id, const Bytes& stored) {
    // An id above 0xFFFF names a group member: the group number is in the upper bits and the
    // member's index in the lower 16.
    SCOPED_TRACE("resource " + std::to_string(id >> 16) + ":" + std::to_string(id & 0xFFFF));
    auto* data = static_cast<uint8_t*>(ResourceHandle(id));
    ASSERT_NE(data, nullptr);
    Bytes want = Padded(stored);
    EXPECT_TRUE(Bytes(data, data + want.size()) == want) << "bytes differ";
    resourceHeader h;
    ASSERT_EQ(GetResourceHeader(id, &h), 1);
    // The header counts the padding too, so the text of 441 bytes is reported as 448.
    EXPECT_EQ(h.unpackedSize, want.size());
}

void ExpectAnimation(RSID id, const Bytes& stored) {
    auto* data = static_cast<uint8_t*>(ResourceHandle(id));
    ASSERT_NE(data, nullptr);
    ArenaPtr<uint8_t> slot;
    // The slot is four bytes in the resource, not a host pointer, so it is copied into an
    // ArenaPtr, whose Get gives the address to compare.
    std::memcpy(&slot, data + 16, 4);
    EXPECT_EQ(slot.Get(), data + 20) << "the animation's word at 16 points at its byte 20";
    // Only the first 20 bytes are compared. The word at 16 is cleared first, because loading
    // replaced the stored zero with a pointer.
    Bytes got(data, data + 20);
    std::memset(got.data() + 16, 0, 4);
    EXPECT_TRUE(got == Bytes(stored.begin(), stored.begin() + 20));
}

void ExpectGroupMembers(const Contents& c) {
    // The count includes the empty third member, which has a header but no data.
    EXPECT_EQ(NumResourcesInGroup(13), 3);
    ExpectPlain(13 << 16 | 0, c.memberText);
    ExpectLevel(13 << 16 | 1, c.memberLevel);
}

// Runs five ways of loading, each with its matching release, over a plain and a packed archive.
// The heap snapshot taken before a load must equal the one after the release, so a block that is
// kept or split differently fails the path that caused it.
TEST_F(ResourceArchive, EveryLoadPathRoundTripsAndGivesTheHeapBack) {
    enum Path { Single, GroupWhole, GroupOpened, Range, RangePiecewise };
    const char* names[] = {"single", "group loaded whole", "group opened", "range", "range freed piecewise"};
    Contents c;
    for (bool pack : {false, true}) {
        // Both archives use the same ids, and an archive that overlaps an open one is refused, so
        // the table is emptied before the second is opened.
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
        Bytes archive = BuildArchive(c, pack);
        ASSERT_NE(Open(archive), nullptr);
        if (pack) {
            resourceHeader h;
            ASSERT_EQ(GetResourceHeader(10, &h), 1);
            // Without this check, a packer that stored everything plain would let the packed round
            // pass without unpacking anything.
            ASSERT_NE(h.flags & kResourcePacked, 0) << "the packed archive must hold packed resources";
        }
        for (Path path : {Single, GroupWhole, GroupOpened, Range, RangePiecewise}) {
            SCOPED_TRACE(std::string(names[path]) + (pack ? ", packed" : ", in place"));
            // Taken after the archive is open, so that memory held for the open archive itself is
            // not counted against the load.
            fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
            switch (path) {
                case Single:
                    ASSERT_NE(ReadResource(10), nullptr);
                    ASSERT_NE(ReadResource(11), nullptr);
                    ASSERT_NE(ReadResource(12), nullptr);
                    ASSERT_NE(ReadResource(15), nullptr);
                    EXPECT_EQ(ReadResource(10), ResourceHandle(10)) << "a loaded resource is not read again";
                    EXPECT_EQ(ReadResource(13), nullptr) << "a group is not a single resource";
                    break;
                case GroupWhole:
                    ASSERT_EQ(LoadResourceGroup(13), 1);
                    // The id of any member stands for its group here, as it does in the unload
                    // call further down.
                    EXPECT_EQ(LoadResourceGroup(13 << 16 | 1), 0) << "a loaded group is not loaded again";
                    EXPECT_EQ(OpenResourceGroup(13), 1) << "opening a loaded group succeeds";
                    break;
                case GroupOpened:
                    ASSERT_EQ(OpenResourceGroup(13), 1);
                    // Opening a group makes its members known without loading them; each is then
                    // read by its own id.
                    EXPECT_EQ(ResourceLoaded(13 << 16 | 0), 0);
                    ASSERT_NE(ReadResource(13 << 16 | 0), nullptr);
                    ASSERT_NE(ReadResource(13 << 16 | 1), nullptr);
                    EXPECT_EQ(ReadResource(13 << 16 | 2), nullptr) << "an empty member has no data";
                    break;
                case Range:
                case RangePiecewise:
                    ASSERT_EQ(LoadResourceRange(10, 15), 1);
                    // Id 11 must start right behind the padded bytes of id 10, 448 bytes on.
                    EXPECT_EQ(static_cast<uint8_t*>(ResourceHandle(11)),
                              static_cast<uint8_t*>(ResourceHandle(10)) + Padded(c.text).size())
                        << "a range is one block";
                    EXPECT_EQ(ResourceLoaded(14), 0) << "an empty id gets no data";
                    break;
            }
            // The two group paths touch only id 13, so the other resources can be checked only
            // after the single and range loads.
            if (path == Single || path == Range || path == RangePiecewise) {
                ExpectPlain(10, c.text);
                ExpectLevel(11, c.level);
                ExpectAnimation(12, c.animation);
                ExpectPlain(15, c.last);
            }
            if (path != Single) {
                ExpectGroupMembers(c);
                EXPECT_EQ(ResourceLoaded(13 << 16 | 2), 0);
            }
            switch (path) {
                case Single:
                    // The order differs from the loading order 10, 11, 12, 15, so the release must
                    // not depend on last in, first out.
                    for (RSID id : {12, 10, 15, 11}) {
                        EXPECT_EQ(DisposeResource(id), 1);
                    }
                    break;
                case GroupWhole:
                    EXPECT_EQ(UnloadResourceGroup(13 << 16 | 1), 1);
                    break;
                case GroupOpened:
                    EXPECT_EQ(CloseResourceGroup(13), 1);
                    break;
                case Range:
                    EXPECT_EQ(DisposeResourceRange(10, 15), 1);
                    break;
                case RangePiecewise:
                    // Releases a resource from the middle of the block, then one member of the
                    // group, then the rest of the group. Ids 10, 11 and 15 still use the block at
                    // that point, so its memory must stay.
                    EXPECT_EQ(DisposeResource(12), 1);
                    EXPECT_EQ(DisposeResource(13 << 16 | 0), 1) << "one member of the group";
                    EXPECT_EQ(DisposeResource(13), 1) << "a group id releases the rest of the group";
                    EXPECT_NE(fixtures::SnapshotHeap(mem1Heap), before)
                        << "the block lives while pieces remain";
                    // The range call has to pass over the ids already released and free the block
                    // with the last of the others.
                    EXPECT_EQ(DisposeResourceRange(10, 15), 1);
                    break;
            }
            for (RSID id : {10, 11, 12, 13, 15}) {
                EXPECT_EQ(ResourceLoaded(id), 0) << "resource " << id << " still loaded";
            }
            EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "the heap is not back to its start";
            EXPECT_EQ(DisposeResource(10), 1) << "disposing what is not loaded succeeds";
        }
    }
}

TEST_F(ResourceArchive, RangeInPlaceReadsOnceAndPackedGoesThroughTheTemporaryBlock) {
    Contents c;
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "packed" : "in place");
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
        ASSERT_NE(Open(BuildArchive(c, pack)), nullptr);
        // Started after the archive is open, so the reads of its trailer and headers are not
        // counted.
        host::StartDiscReadRecording();
        // The heap use before the load; the difference after it must be the size of the finished
        // block.
        uint32_t peak = mem1Heap.bytesInUse;
        ASSERT_EQ(LoadResourceRange(10, 15), 1);
        uint32_t total = 0;
        for (RSID id = 10; id <= 15; ++id) {
            resourceHeader h;
            GetResourceHeader(id, &h);
            // A plain range stays in memory as it is stored, while a packed one ends up at its
            // unpacked sizes. The packed bytes and their temporary block must be gone by the time
            // the sum is compared.
            total += pack ? h.unpackedSize : h.storedSize;
        }
        EXPECT_EQ(mem1Heap.bytesInUse - peak, total) << "only the final block stays";
        size_t body = 0;
        for (const auto& r : host::RecordedDiscReads()) {
            // The file layer fetches an unaligned head or tail by a drive read of 32 bytes. The
            // limit of 64 leaves these out, so that only the large read is counted.
            body += r.length >= 64 ? 1 : 0;
        }
        EXPECT_EQ(body, 1u) << "one read fetches the range";
        EXPECT_EQ(DisposeResourceRange(10, 15), 1);
    }
}

TEST_F(ResourceArchive, StreamedSoundsLoadOnlyTheirHeaders) {
    Bytes song = fixtures::CountingBytes(5000);
    // The 256 is the part of the stream that is loaded, two headers of 128 bytes each.
    rez::ResourceData stream{kResourceTypeStream, song, false, 0x40, 256};
    ASSERT_NE(Open(rez::ArchiveWriter(10).Add(10, 0, Text("x", 40)).Add(11, stream).Build()), nullptr);
    // the stream's two headers as stored, less the pointer slots the sound layer sets
    auto masked = [](const uint8_t* p) {
        Bytes b(p, p + 256);
        // Clears three four-byte slots in each of the two headers. The same is done to the stored
        // bytes, which hold counting values there, so the slots drop out of the comparison on both
        // sides.
        for (size_t h : {0u, 128u}) {
            for (size_t slot : {offsetof(GC_sound_tag, samples), offsetof(GC_sound_tag, channel),
                                offsetof(GC_sound_tag, partner)}) {
                std::memset(b.data() + h + slot, 0, 4);
            }
        }
        return b;
    };
    fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    for (bool range : {false, true}) {
        SCOPED_TRACE(range ? "in a range" : "alone");
        // The same stream is loaded by two routes, and each must be undone by its own release call
        // below. Id 10 lies in front of it, so the range is more than the stream alone.
        ASSERT_TRUE(range ? LoadResourceRange(10, 11) == 1 : ReadResource(11) != nullptr);
        auto* data = static_cast<uint8_t*>(ResourceHandle(11));
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(masked(data) == masked(song.data())) << "the stream's headers";
        // The size reported is that of the whole stream padded to 32, 5000 becoming 5024, and not
        // the 256 bytes of headers.
        EXPECT_EQ(ResourceSize(11), 5024);
        EXPECT_EQ(range ? DisposeResourceRange(10, 11) : DisposeResource(11), 1);
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before);
    }
}

TEST_F(ResourceArchive, AStreamStoredWholeIsFreedWhateverItsRunTimeSlotsHold) {
    // The sound layer must be running, so that releasing the stream meets it in its working state.
    ASSERT_EQ(InitializeSoundServices(), 1);
    // a stereo stream stored as it is: its run-time slots hold whatever the file had there
    Bytes song = fixtures::CountingBytes(512);
    std::memset(song.data(), 0, 4);
    song[3] = 0x1;  // a second header follows
    // Eight bytes of 0xFF fill two four-byte slots. A release that took them for live pointers
    // would follow 0xFFFFFFFF instead of stopping at null.
    std::memset(song.data() + offsetof(GC_sound_tag, channel), 0xFF, 8);
    ASSERT_NE(Open(rez::ArchiveWriter(10).Add(10, kResourceTypeStream, song).Build()), nullptr);
    ASSERT_NE(ReadResource(10), nullptr);
    EXPECT_EQ(DisposeResource(10), 1) << "the stream's stored slots must not be followed";
    DisposeSoundServices();
}

// Checks that an invalid id gets the refusal value of each query, and that the same member id
// becomes valid once its group is open.
TEST_F(ResourceArchive, QueriesRefuseInvalidIds) {
    ASSERT_NE(Open(BuildArchive(Contents{}, false)), nullptr);
    const struct {
        const char* what;
        RSID id;
    } cases[] = {
        {"the table's size", 10000},
        {"negative", -1},
        {"a member of a group that is neither loaded nor open", 13 << 16 | 0},
        {"a member of something that is no group", 10 << 16 | 0},
        {"a group number past the table", 20000 << 16 | 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null header pointer is allowed and turns the call into a plain test of whether the id
        // is valid.
        EXPECT_EQ(GetResourceHeader(c.id, nullptr), 0);
        // An invalid id gives -1, which keeps it apart from a valid but empty id, whose size is 0,
        // as for id 14 below.
        EXPECT_EQ(ResourceSize(c.id), -1);
        EXPECT_EQ(ResourceType(c.id), 0);
        EXPECT_EQ(ResourceHandle(c.id), nullptr);
        EXPECT_EQ(ReadResource(c.id), nullptr);
    }
    ASSERT_EQ(OpenResourceGroup(13), 1);
    // The third member is empty but counts as valid. The group has indices 0 to 2, so 3 is the
    // first one refused.
    EXPECT_EQ(GetResourceHeader(13 << 16 | 2, nullptr), 1);
    EXPECT_EQ(GetResourceHeader(13 << 16 | 3, nullptr), 0) << "a member index equal to the count";
    EXPECT_EQ(NumResourcesInGroup(10), -1);
    EXPECT_EQ(ResourceType(11), kResourceTypeLevel);
    EXPECT_EQ(ResourceSize(14), 0);
    void* data = nullptr;
    // The id is valid and its header is known, but nothing was loaded, so there is no handle to
    // give.
    EXPECT_EQ(GetResourceHandle(11, &data), 0);
    EXPECT_EQ(CloseResourceGroup(13), 1);
}

// Takes the archive by value, so the caller's copy stays intact for the next case. The range
// written must lie inside the archive, since nothing checks it.
Bytes Corrupt(Bytes archive, uint32_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), archive.begin() + at);
    return archive;
}

// Finds the header table from the end of the file, where the padded table is followed by the
// trailer. Each header takes 24 bytes, so the one for id 13 in an archive starting at 10 lies 3 *
// 24 = 72 bytes into the table. The count must be that of the archive, because it sets the padded
// size.
uint32_t TableAt(const Bytes& archive, uint32_t count) {
    return uint32_t(archive.size() - kArchiveTrailerSize - ArchiveTablePadded(count));
}

TEST_F(ResourceArchive, RefusesDamagedArchives) {
    Bytes good = BuildArchive(Contents{}, false);
    uint32_t table = TableAt(good, 6);
    // This archive covers ids 9995 to 10004, while the table ends at 9999, so only a part of it
    // would fit.
    Bytes far = rez::ArchiveWriter(9995).Add(9999, 0, {1}).Add(10004, 0, {2}).Build();
    const struct {
        const char* what;
        Bytes bytes;
        // A piece of text that must occur in the refusal. It shows that the archive failed for the
        // reason the case is about and not at some earlier check.
        const char* cause;
    } cases[] = {
        {"empty file", {}, "shorter than its trailer"},
        {"shorter than its trailer", Bytes(good.begin(), good.begin() + 1000), "shorter than its trailer"},
        {"header table runs past the start",
         Corrupt(good, uint32_t(good.size() - 2048 + 8), {0, 0, 0x0F, 0xFF}),
         "header table runs past the start"},
        {"ids run past the resource table", far, "ids run past the resource table"},
        {"stored data past the data region", Corrupt(good, table + 4, {0x7F, 0, 0, 0}),
         "a header does not fit the file (resource 10)"},
        {"plain sizes that differ", Corrupt(good, table + 8, {0, 0, 0x10, 0}),
         "a header does not fit the file (resource 10)"},
        {"a group table larger than the group", Corrupt(good, table + 3 * 24 + 14, {0xFF, 0xE0}),
         "a header does not fit the file (resource 13)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open(c.bytes, "damaged.rez"), nullptr);
        EXPECT_NE(std::string(ResourceFileRefusal()).find(c.cause), std::string::npos)
            << ResourceFileRefusal();
        // The id itself is within the table, so an emptied header gives 0, where an invalid id
        // would give -1.
        EXPECT_EQ(ResourceSize(10), 0) << "a refused archive leaves no headers behind";
        // The list of open archives must be empty too, or a refused file would still be searched
        // for resources.
        EXPECT_EQ(resourceFiles, nullptr);
    }
    ASSERT_NE(Open(good), nullptr);
    EXPECT_STREQ(ResourceFileRefusal(), "") << "an archive that opens leaves no cause behind";
    // The open archive ends at id 15, so one that starts at 15 shares that id. The next one starts
    // at 16 and only adjoins it, which is allowed.
    EXPECT_EQ(Open(rez::ArchiveWriter(15).Add(16, 0, {1}).Build(), "overlap.rez"), nullptr)
        << "an archive overlapping an open one is refused";
    EXPECT_NE(std::string(ResourceFileRefusal()).find("overlap"), std::string::npos);
    EXPECT_NE(Open(rez::ArchiveWriter(16).Add(16, 0, {1}).Build(), "next.rez"), nullptr);
}

// A completion callback that returns 0 fails the wait during which it runs, whatever that wait is
// for.
int RefuseTheFrame(GC_fileRequest_tag*) {
    return 0;
}

TEST_F(ResourceArchive, EveryFailedOpenGivesItsFileBack) {
    disc->Write(kArchive, BuildArchive(Contents{}, false));
    disc->Write("other.bin", Bytes(64, 7));
    GC_file_tag* other = nullptr;
    ASSERT_EQ(FileOpen("other.bin", &other), 1);
    alignas(32) static uint8_t buffer[32];
    // start-up tries again every frame: a frame that fails while the trailer is read fails the open
    for (int attempt = 0; attempt < 2 * kMaxOpenFiles; ++attempt) {
        // Queued ahead of the archive's own reads, so its callback runs while the open waits for
        // the trailer.
        ASSERT_EQ(FileReadAsync(other, buffer, 0, 32, RefuseTheFrame, nullptr), 1);
        ASSERT_EQ(OpenResourceFile(kArchive), nullptr) << "attempt " << attempt;
        // an open that could not even try leaves the refusing read to fail this frame
        ASSERT_EQ(RenderWaitVblank(), 1) << "attempt " << attempt << " found no free file slot";
    }
    EXPECT_NE(OpenResourceFile(kArchive), nullptr) << "the failed opens used up the file slots";
}

TEST_F(ResourceArchive, AnOpenRetriedOnTheSameFaultReportsItOnce) {
    // start-up retries the open every retrace: its cause is named once, and again only when it changes
    host::StartReportCapture();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(OpenResourceFile("missing.rez"), nullptr);
    }
    // A different cause follows the repeated one, so it has to be reported, but its own repetition
    // must not be.
    Open(Bytes(100, 0), "short.rez");
    Open(Bytes(100, 0), "short.rez");
    const std::string log = host::StopReportCapture();
    EXPECT_STREQ(ResourceFileRefusal(), "it is shorter than its trailer");
    for (const char* line : {"'missing.rez' not opened: it is not on the disc",
                             "'short.rez' not opened: it is shorter than its trailer"}) {
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // Searches again from just behind the first match; a second match means the line was
        // written twice.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "reported once: " << log;
    }
}

// Each case opens an archive that passes the checks made on opening and fails only when something
// is loaded. Afterwards the heap must be as it was, and no id may count as loaded, not even one
// that a range handled before it reached the fault.
TEST_F(ResourceArchive, FailedLoadsLeaveNothingBehind) {
    Contents c;
    Bytes packed = BuildArchive(c, true);
    uint32_t table = TableAt(packed, 6);
    // The first word of a header is the offset of the stored data in the file. Adding 4 to it
    // skips the size word of the packed stream and reaches its first token, where no output exists
    // yet for a copy to read.
    uint32_t textAt = ReadBE32(packed.data() + table);
    uint32_t groupAt = ReadBE32(packed.data() + table + 3 * 24);
    uint32_t groupStored = ReadBE32(packed.data() + table + 3 * 24 + 4);
    uint32_t groupTable = ReadBE16(packed.data() + table + 3 * 24 + 14);
    // The member table is the last part of the group's stored data, so its start is the end of
    // that data less the table's size.
    uint32_t memberTable = groupAt + groupStored - groupTable;
    Bytes plain = BuildArchive(c, false);
    uint32_t plainTable = TableAt(plain, 6);
    // The same calculation for the plain archive, whose offsets and stored sizes are its own.
    uint32_t plainMembers = ReadBE32(plain.data() + plainTable + 3 * 24) +
                            ReadBE32(plain.data() + plainTable + 3 * 24 + 4) -
                            ReadBE16(plain.data() + plainTable + 3 * 24 + 14);
    const struct {
        const char* what;
        Bytes bytes;
        // A plain function pointer that returns 1 for success; lambdas without captures convert to
        // it. ReadResource gives a pointer, so its cases turn the result into 1 or 0.
        int (*load)();
    } cases[] = {
        {"an LZ copy from before the output", Corrupt(packed, textAt + 4, {0x05, 0xFF, 0xFF}),
         [] { return ReadResource(10) != nullptr ? 1 : 0; }},
        {"an LZ copy in a range", Corrupt(packed, textAt + 4, {0x05, 0, 0}),
         [] { return LoadResourceRange(10, 15); }},
        {"a member count past the member table", Corrupt(packed, memberTable, {0, 0, 1, 0}),
         [] { return LoadResourceGroup(13); }},
        {"member sizes that do not add up", Corrupt(plain, plainMembers + 16 + 4, {0, 0, 0, 0x20}),
         [] { return LoadResourceGroup(13); }},
        {"a refused type", Corrupt(plain, plainTable + 12, {0, 0x02}),
         [] { return ReadResource(10) != nullptr ? 1 : 0; }},
        {"a refused type in a range", Corrupt(plain, plainTable + 12, {0, 0x02}),
         [] { return LoadResourceRange(10, 15); }},
        {"a level count past its data",
         Corrupt(plain, ReadBE32(plain.data() + plainTable + 24) + 288, {0, 1, 0, 0}),
         [] { return ReadResource(11) != nullptr ? 1 : 0; }},
        {"a read error", plain,
         [] {
             // Set inside the load function, after the archive has been opened, so the failure
             // hits a read of the range and not one made by the open.
             host::FailNextDiscReads(1);
             return LoadResourceRange(10, 15);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetResources();
        ASSERT_EQ(InitResources(10000), 1);
        ASSERT_NE(Open(c.bytes), nullptr);
        // The open archive may hold memory of its own, so the state to return to is the one after
        // a successful open.
        fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
        EXPECT_EQ(c.load(), 0);
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "the failed load kept memory";
        for (RSID id : {10, 11, 12, 13, 15}) {
            EXPECT_EQ(ResourceLoaded(id), 0) << "resource " << id;
        }
    }
}

// Ids 11 and 12 are empty and lie between two filled ones. They belong to the archive, so the
// range is valid, but it has no bytes to allocate or read, and success must not depend on getting
// a block.
TEST_F(ResourceArchive, ARangeOfOnlyEmptyIdsLoadsNothingAndSucceeds) {
    ASSERT_NE(
        Open(rez::ArchiveWriter(10).Add(10, 0, {1}).Add(11, 0, {}).Add(12, 0, {}).Add(13, 0, {2}).Build()),
        nullptr);
    const struct {
        const char* what;
        RSID first;
        RSID last;
    } cases[] = {
        {"one empty id", 11, 11},
        {"two empty ids", 11, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::StartDiscReadRecording();
        fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
        EXPECT_EQ(LoadResourceRange(c.first, c.last), 1);
        EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before) << "an empty range took memory";
        EXPECT_TRUE(host::RecordedDiscReads().empty()) << "an empty range read the disc";
        for (RSID id = c.first; id <= c.last; ++id) {
            EXPECT_EQ(ResourceLoaded(id), 0) << "resource " << id;
        }
        // Releasing such a range succeeds as well, so a caller can pair the two calls without
        // asking whether anything was loaded.
        EXPECT_EQ(DisposeResourceRange(c.first, c.last), 1);
    }
}

TEST_F(ResourceArchive, RangeLoadsRefuseLoadedIdsAndIdsOfTwoArchives) {
    ASSERT_NE(Open(rez::ArchiveWriter(10).Add(10, 0, {1}).Add(11, 0, {2}).Add(12, 0, {3}).Build()), nullptr);
    ASSERT_NE(Open(rez::ArchiveWriter(13).Add(13, 0, {4}).Add(14, 0, {5}).Build(), "second.rez"), nullptr);
    // Ids 11 and 12 are in the first archive and 13 in the second. One read fetches a range, so it
    // cannot span two files.
    EXPECT_EQ(LoadResourceRange(11, 13), 0) << "a range across two archives";
    ASSERT_NE(ReadResource(11), nullptr);
    fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    // Id 11 lies in the middle of the range, so all the ids have to be looked at, and the refusal
    // must come without taking memory.
    EXPECT_EQ(LoadResourceRange(10, 12), 0) << "a range with a loaded id would load it twice";
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before);
    // The refusals must not affect the other archive, whose range is still free to load.
    EXPECT_EQ(LoadResourceRange(13, 14), 1);
    // The first id is above the last; such a range is refused and not treated as empty.
    EXPECT_EQ(LoadResourceRange(12, 11), 0);
}

// Calls the fix-up step directly, without an archive. An unknown type gives 0, which is what makes
// a load of that type fail; the damaged archives above use type 0x02 for this.
TEST(ResourceFixups, AcceptsAndRefusesByType) {
    alignas(32) static uint8_t data[512];
    const struct {
        int type;
        int result;
    } cases[] = {{0x00, 1}, {0x01, 1}, {0x02, 0}, {0x06, 0}, {0x07, 1}, {0x0B, 0}, {0x0C, 1},
                 {0x11, 1}, {0x12, 0}, {0x13, 0}, {0x18, 1}, {0x25, 0}, {0x26, 1}, {0x29, 1},
                 {0x2F, 0}, {0x34, 1}, {0x39, 0}, {0x3A, 1}, {0x48, 1}, {0x4C, 1}, {0x55, 1},
                 {0x56, 1}, {0x5A, 1}, {0x5B, 0}, {0x5F, 1}, {0x63, 0}, {0x64, 1}, {0x67, 0},
                 {0x68, 1}, {0x6B, 0}, {0x6C, 1}, {0x6D, 0}, {-1, 0}};
    for (const auto& c : cases) {
        // A handler may write pointers into the data, so it is cleared again for each type.
        std::memset(data, 0, sizeof data);
        // the handlers that read a header refuse a resource with no room for it
        const bool readsHeader =
            c.type == 0x07 || c.type == 0x18 || c.type == 0x26 || c.type == 0x4C || c.type == 0x56;
        EXPECT_EQ(InitializeResourceData(data, c.type, 0), readsHeader ? 0 : c.result)
            << "type 0x" << std::hex << c.type << " with no room";
    }
    // Type 0 is accepted above, so here it is the null pointer that is refused.
    EXPECT_EQ(InitializeResourceData(nullptr, 0, 32), 0);
}

}  // namespace
