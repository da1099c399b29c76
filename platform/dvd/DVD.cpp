// platform/dvd/DVD.cpp: a folder read as the disc, with reads completed inside the retrace wait.
#include "platform/dvd/DVD.h"

#include <cstdio>
#include <cstring>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/PAD.h"
#include "platform/host/Options.h"
#include "platform/host/Retrace.h"
#include "platform/host/RunToken.h"
#include "platform/os/OS.h"

#ifndef BRINDLEMOOR_DEFAULT_DISC
// A build may define its own folder; this fallback is relative to the working directory.
#define BRINDLEMOOR_DEFAULT_DISC "disc"
#endif

namespace {

constexpr int kMaxHostFiles = 64;
constexpr int kMaxQueuedReads = 64;
constexpr u32 kUnit = 32;

// A slot is free when file is null. DVDFileInfo::hostFile is the index into hostFiles, and path is
// kept without its leading slashes.
struct HostFile {
    FILE* file;
    std::string path;
};
HostFile hostFiles[kMaxHostFiles];

// One queued read. It keeps the caller's info pointer, so that object has to stay in place until
// the read completes.
struct DriveRead {
    DVDFileInfo* info;
    u8* address;
    u32 length;
    u32 offset;
    DVDCallback callback;
    int waits;  // retraces still to wait before it completes
};
DriveRead queue[kMaxQueuedReads];
// The queue is a ring: with head 62 and count 3 the reads sit in slots 62, 63 and 0, and the next
// one goes into slot 1.
int queueHead = 0;
int queueCount = 0;

std::vector<s32> statusScript;
size_t statusIndex = 0;
// Counted down as transfers run, not as reads are queued, so a read already waiting can be the one
// that fails.
int failingReads = 0;
int latency = 0;
bool recording = false;
std::vector<host::DiscRead> recorded;
bool initialised = false;
bool optionFaultMet = false;  // the fault of --disc-fault has found its read

bool ScriptActive() {
    return statusIndex < statusScript.size();
}

// A scripted idle or busy status changes what is reported but does not stop reads from completing.
bool DriveHeld() {
    if (!ScriptActive()) {
        return false;
    }
    s32 s = statusScript[statusIndex];
    return s != DVD_STATE_END && s != DVD_STATE_BUSY;
}

// The fault of --disc-fault starts at the first read of its file from its field on.
void MeetOptionFault(const std::string& path, u32 offset, u32 length) {
    // A negative field means no fault was asked for. The file matches by the end of its path. With
    // a non-negative to, the read must overlap from up to but not including to: 32 bytes at 64 end
    // at 96, so they miss a range that starts at 96.
    const host::DiscFault& f = host::GetOptions().discFault;
    if (f.field < 0 || optionFaultMet || host::FieldCount() < unsigned(f.field) ||
        path.size() < f.file.size() ||
        path.compare(path.size() - f.file.size(), f.file.size(), f.file) != 0 ||
        (f.to >= 0 && (offset + length <= f.from || offset >= f.to))) {
        return;
    }
    // Set once so that later reads of the same file do not start the fault again.
    optionFaultMet = true;
    OSReport(
        "DVD: the drive reports status %d for %d fields from field %u, at a read of %u bytes at %u of '%s'\n",
        f.status, f.fields, host::FieldCount(), length, offset, path.c_str());
    // The list repeats one status for each field. With 3 fields and no latency, the read that met
    // the fault is held through two retraces and completes in the third.
    host::ScriptDriveStatus(std::vector<s32>(size_t(f.fields), s32(f.status)));
}

// the transfer itself: whole units, zeros past the end of the file
s32 Transfer(const DriveRead& r) {
    if (failingReads > 0) {
        --failingReads;
        return DVD_RESULT_FATAL_ERROR;
    }
    HostFile& hf = hostFiles[r.info->hostFile];
    u32 have = 0;
    // For a 100-byte file, 32 bytes at offset 96 take 4 from the file and 28 zeros. A read that
    // starts past the end is all zeros and still succeeds with its full length.
    if (r.offset < r.info->length) {
        u32 want = r.info->length - r.offset < r.length ? r.info->length - r.offset : r.length;
        if (std::fseek(hf.file, long(r.offset), SEEK_SET) != 0) {
            return DVD_RESULT_FATAL_ERROR;
        }
        have = u32(std::fread(r.address, 1, want, hf.file));
        if (have != want) {
            return DVD_RESULT_FATAL_ERROR;
        }
    }
    std::memset(r.address + have, 0, r.length - have);
    return s32(r.length);
}

// the drive's interrupts: reads finish in queue order, one after another; a read queued by a
// completion callback with no latency finishes in the same retrace
void DeliverCompletions() {
    // Steps the script before delivering, so the retrace that uses up the last status already
    // completes reads again.
    if (ScriptActive() && ++statusIndex == statusScript.size()) {
        statusScript.clear();
        statusIndex = 0;
    }
    // Only the head is tested, so a read whose wait is over still stays behind a slower one in
    // front of it.
    while (queueCount > 0 && !DriveHeld() && queue[queueHead].waits == 0) {
        // Copied out and removed before the callback runs: the callback may queue a new read into
        // this slot, or close the file without DVDClose finding the read still queued.
        DriveRead r = queue[queueHead];
        queueHead = (queueHead + 1) % kMaxQueuedReads;
        --queueCount;
        s32 result = Transfer(r);
        if (r.callback) {
            r.callback(result, r.info);
        }
    }
    // the reads still in the drive wait one retrace less
    for (int i = 0; i < queueCount; ++i) {
        DriveRead& r = queue[(queueHead + i) % kMaxQueuedReads];
        if (r.waits > 0) {
            --r.waits;
        }
    }
}

// Registers the retrace handler once. Completions run from that handler, so without it queued
// reads would stay queued.
void Install() {
    if (!initialised) {
        host::SetRetraceHandler(host::RetraceStage::DiscCompletions, DeliverCompletions);
        initialised = true;
    }
}

}  // namespace

namespace host {

std::string DiscRoot() {
    const std::string& dir = GetOptions().discDir;
    return dir.empty() ? std::string(BRINDLEMOOR_DEFAULT_DISC) : dir;
}

// Forgotten reads never run their callbacks. The retrace handler stays registered, and the
// --disc-fault option can strike again.
void ResetDrive() {
    for (HostFile& hf : hostFiles) {
        if (hf.file) {
            std::fclose(hf.file);
        }
        hf = HostFile{};
    }
    queueHead = queueCount = 0;
    statusScript.clear();
    statusIndex = 0;
    failingReads = 0;
    latency = 0;
    recording = false;
    recorded.clear();
    optionFaultMet = false;
    Install();
}

// Replaces a script still in progress; an empty list ends it.
void ScriptDriveStatus(const std::vector<s32>& statuses) {
    statusScript = statuses;
    statusIndex = 0;
}

void FailNextDiscReads(int count) {
    failingReads = count;
}

void SetDiscReadLatency(int retraces) {
    latency = retraces < 0 ? 0 : retraces;
}

void StartDiscReadRecording() {
    recorded.clear();
    recording = true;
}

const std::vector<DiscRead>& RecordedDiscReads() {
    return recorded;
}

}  // namespace host

void DVDInit() {
    Install();
}

BOOL DVDOpen(const char* path, DVDFileInfo* info) {
    // Marked closed first, so each failure below leaves info in the closed state.
    info->hostFile = -1;
    info->length = 0;
    info->callback = nullptr;
    while (*path == '/') {
        ++path;
    }
    // Refuses an empty path and one with two dots in a row anywhere, even inside a name such as
    // a..b.
    if (!*path || std::strstr(path, "..")) {
        return FALSE;
    }
    int slot = 0;
    while (slot < kMaxHostFiles && hostFiles[slot].file) {
        ++slot;
    }
    if (slot == kMaxHostFiles) {
        OSReport("DVDOpen: too many open files, '%s' not opened\n", path);
        return FALSE;
    }
    std::string full = host::DiscRoot() + "/" + path;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
        return FALSE;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f);
    }
    // Offsets are passed as s32, so a file longer than 0x7FFFFFFF bytes could not be addressed and
    // is refused.
    if (size < 0 || size > long(0x7FFFFFFF)) {
        std::fclose(f);
        return FALSE;
    }
    hostFiles[slot].file = f;
    hostFiles[slot].path = path;
    info->hostFile = slot;
    info->length = u32(size);
    return TRUE;
}

BOOL DVDClose(DVDFileInfo* info) {
    if (info->hostFile < 0 || info->hostFile >= kMaxHostFiles || !hostFiles[info->hostFile].file) {
        return FALSE;
    }
    // Transfer looks the file up by its slot when the read completes, so the slot must not be
    // emptied while a read of this info is queued.
    for (int i = 0; i < queueCount; ++i) {
        if (queue[(queueHead + i) % kMaxQueuedReads].info == info) {
            OSReport("DVDClose: reads of '%s' still queued\n", hostFiles[info->hostFile].path.c_str());
            return FALSE;
        }
    }
    std::fclose(hostFiles[info->hostFile].file);
    hostFiles[info->hostFile] = HostFile{};
    info->hostFile = -1;
    return TRUE;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* info, void* addr, s32 length, s32 offset, DVDCallback callback,
                      s32 /*priority*/) {
    if (!info || info->hostFile < 0 || info->hostFile >= kMaxHostFiles || !hostFiles[info->hostFile].file) {
        OSReport("DVDReadAsyncPrio: file not open\n");
        return FALSE;
    }
    // 96 bytes at offset 4 pass, 100 bytes at offset 0 do not, because the length must be a
    // multiple of 32.
    if (length <= 0 || length % kUnit != 0 || offset < 0 || offset % 4 != 0 ||
        reinterpret_cast<uintptr_t>(addr) % kUnit != 0) {
        OSReport("DVDReadAsyncPrio: misaligned read (%d bytes at %d)\n", length, offset);
        return FALSE;
    }
    if (queueCount == kMaxQueuedReads) {
        OSReport("DVDReadAsyncPrio: drive queue full\n");
        return FALSE;
    }
    if (recording) {
        recorded.push_back(
            {hostFiles[info->hostFile].path, u32(offset), u32(length), reinterpret_cast<uintptr_t>(addr)});
    }
    // Runs before the read is queued, so the fault already holds this read.
    MeetOptionFault(hostFiles[info->hostFile].path, u32(offset), u32(length));
    info->callback = callback;
    // The latency is fixed here; a later SetDiscReadLatency does not change reads already queued.
    // The priority plays no part in the order.
    queue[(queueHead + queueCount) % kMaxQueuedReads] =
        DriveRead{info, static_cast<u8*>(addr), u32(length), u32(offset), callback, latency};
    ++queueCount;
    return TRUE;
}

// A scripted status wins over the real one, so the drive can report idle with reads in the queue.
s32 DVDGetDriveStatus() {
    if (ScriptActive()) {
        return statusScript[statusIndex];
    }
    return queueCount > 0 ? DVD_STATE_BUSY : DVD_STATE_END;
}

void DVDSetAutoFatalMessaging(BOOL) {}

void PADControlMotor(s32, u32) {}
