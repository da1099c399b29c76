// fuzz/FuzzDisc.cpp: the temporary disc of the resource-reading targets.
#include "fuzz/FuzzDisc.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/formats/DI_archive.h"
#include "engine/memory/Heap.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/os/OS.h"
#include "tools/rez/ArchiveWriter.h"

namespace fuzzdisc {

namespace {

// Empty until SetUpOnce has made the folder, so it doubles as the flag that the set-up is done;
// WriteFile puts it before every path, so SetUpOnce must come first.
std::string discRoot;
DI_resourceFile_tag* openFile = nullptr;
// Held with the file, ranges and groups from OpenArchive until CloseArchive, so one archive is
// open at a time: a second OpenArchive without a close would overwrite these pointers and lose the
// blocks.
resourceHeader* table = nullptr;
std::vector<std::pair<int, int>> ranges;
std::vector<int> groups;

// every disc read waits for a retrace: its frame is shown to no one
class NoPresenter final : public host::Presenter {
public:
    void WaitRetrace() override {}
    void Present(const uint32_t*, uint32_t) override {}
} noPresenter;

}  // namespace

void SetUpOnce() {
    if (!discRoot.empty()) {
        return;
    }
    OSInit();
    if (!Wii_AllocateHeap(1024, 1024)) {
        std::abort();
    }
    // in memory where the system has a folder for it
    std::error_code error;
    std::string pattern = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
    pattern += "/brindlemoor-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name only after this
    // call.
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    discRoot = pattern;
    host::GetOptions().discDir = discRoot;
    host::SetPresenter(&noPresenter);
    host::ResetDrive();
    ResetFileSystem();
    FileSystemInit("fuzz");
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(discRoot + "/" + path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int OpenArchive(const std::vector<uint8_t>& archive, int tableSize) {
    // The new bytes go to disc before the drive and file layer are reset and started again, so the
    // open below meets the archive of this input.
    WriteFile("ResrcPAL.rez", archive);
    host::ResetDrive();
    ResetFileSystem();
    FileSystemInit("fuzz");
    if (!InitResources(tableSize)) {
        std::abort();
    }
    // Taken before the open, so that CloseArchive can free the table even when the open fails and
    // 0 is returned.
    table = resourceHeaders;
    openFile = OpenResourceFile("ResrcPAL.rez");
    return openFile != nullptr;
}

int LoadRange(int first, int last) {
    if (!LoadResourceRange(RSID(first), RSID(last))) {
        return 0;
    }
    // Noted only after a successful load, so CloseArchive disposes of nothing that failed to load.
    ranges.emplace_back(first, last);
    return 1;
}

int LoadGroup(int id) {
    if (!LoadResourceGroup(RSID(id))) {
        return 0;
    }
    groups.push_back(id);
    return 1;
}

void OpenTextGroup(int group, const std::vector<std::vector<uint8_t>>& texts) {
    std::vector<rez::ResourceData> members;
    for (const std::vector<uint8_t>& text : texts) {
        members.push_back({kResourceTypeText, text, false});
    }
    if (members.empty()) {
        members.push_back({kResourceTypeText, {0}, false});
    }
    rez::ArchiveWriter writer(10);
    writer.AddGroup(uint32_t(group), members);
    if (!OpenArchive(writer.Build(), 40) || !LoadGroup(group)) {
        __builtin_trap();
    }
}

// Groups and ranges are released while the resource table and file still stand, and the table's
// memory goes last. Lists are emptied and pointers nulled, so a second call releases nothing
// twice.
void CloseArchive() {
    for (int id : groups) {
        UnloadResourceGroup(RSID(id));
    }
    groups.clear();
    for (const auto& [first, last] : ranges) {
        DisposeResourceRange(RSID(first), RSID(last));
    }
    ranges.clear();
    if (openFile) {
        FreeManagedMemory(openFile, 0);
        openFile = nullptr;
    }
    ResetResources();
    if (table) {
        FreeManagedMemory(table, 0);
        table = nullptr;
    }
}

std::vector<uint8_t> TextBytes(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    bytes.push_back(0);
    return bytes;
}

std::vector<std::vector<uint8_t>> SplitTexts(const uint8_t* data, size_t size, size_t max) {
    std::vector<std::vector<uint8_t>> texts(1);
    for (size_t i = 0; i < size; ++i) {
        // Once max texts exist, further zeros stay inside the last one: a 0 b 0 c with max 2 gives
        // "a 0" and "b 0 c 0". A closing zero below max starts one more, empty text, and empty
        // input gives a single zero byte.
        if (data[i] == 0 && texts.size() < max) {
            texts.back().push_back(0);
            texts.emplace_back();
        } else {
            texts.back().push_back(data[i]);
        }
    }
    texts.back().push_back(0);
    return texts;
}

}  // namespace fuzzdisc
