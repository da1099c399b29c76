// engine/disc/FileSystem.cpp: disc files, the split read through the bounce buffer, and the request queue.
#include "engine/disc/FileSystem.h"

#include <cstring>

#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/frame/RenderLocal.h"
#include "engine/input/Input.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"

namespace {

constexpr u32 kUnit = 32;  // the drive transfers whole 32-byte units
constexpr s32 kReadPriority = 2;

// an abandoned request: its reader waits for the drive and retires it itself, or has stopped waiting
// and leaves it to the frame's update
constexpr u8 kAbandonedWaiting = 1;
constexpr u8 kAbandonedLeft = 2;

// a slot's in-use word: open, or closed while abandoned reads of it were still out, until the last of
// them is retired
constexpr int kFileOpen = 1;
constexpr int kFileClosing = 2;

int initialised = 0;
GC_file_tag files[kMaxOpenFiles];
GC_fileRequest_tag requests[kMaxFileRequests];
GC_fileRequest_tag* freeRequests = nullptr;
GC_fileRequest_tag* pendingRequests = nullptr;
GC_fileRequest_tag* pendingTail = nullptr;
GC_fileRequest_tag* currentRequest = nullptr;
u32 fileOffset = 0;
alignas(32) u8 fileBuffer[kUnit];

int fileErrorDisplayEnabled = 0;
int inFileHandleErrors = 0;
int fileErrorDisplayTime = 0;  // the least time a message stays before it follows the drive
const FileErrorScreen* errorScreen = nullptr;

void ResetRequests() {
    std::memset(requests, 0, sizeof requests);
    freeRequests = nullptr;
    for (int i = kMaxFileRequests - 1; i >= 0; --i) {
        requests[i].next = freeRequests;
        freeRequests = &requests[i];
    }
    pendingRequests = pendingTail = currentRequest = nullptr;
}

// the split of a read: head through the bounce buffer up to the next 32-byte boundary of the
// destination, whole units straight into place, the rest through the bounce buffer
u32 HeadOf(const GC_fileRequest_tag* r) {
    u32 misalign = u32(reinterpret_cast<uintptr_t>(r->destination) % kUnit);
    u32 head = misalign ? kUnit - misalign : 0;
    // a read shorter than its head goes through the bounce buffer whole
    return head < r->length ? head : r->length;
}
u32 BodyOf(const GC_fileRequest_tag* r) {
    return (r->length - HeadOf(r)) / kUnit * kUnit;
}
u32 TailOf(const GC_fileRequest_tag* r) {
    return r->length - HeadOf(r) - BodyOf(r);
}

void DriveDone(s32 result, DVDFileInfo* info);

// 1 when the drive took the read; otherwise the request fails and ends
int Issue(GC_fileRequest_tag* r, void* address, u32 length, u32 offset) {
    if (DVDReadAsyncPrio(&r->file->info, address, s32(length), s32(offset), DriveDone, kReadPriority)) {
        return 1;
    }
    r->failed = 1;
    r->step = 5;
    return 0;
}

// advances the current request until it waits for the drive; a finished request hands the drive to
// the next pending one at once
void ServiceRequests(GC_fileRequest_tag* r) {
    while (r) {
        if (r->abandoned && r->step > 0 && r->step < 5) {
            r->step = 5;
        }
        switch (r->step) {
            case 0:
                r->started = 1;
                r->step = 1;
                if (HeadOf(r) > 0 && Issue(r, fileBuffer, kUnit, r->offset)) {
                    return;
                }
                break;
            case 1:
                if (HeadOf(r) > 0) {
                    std::memcpy(r->destination, fileBuffer, HeadOf(r));
                }
                r->step = 2;
                break;
            case 2:
                r->step = 3;
                if (BodyOf(r) > 0 && Issue(r, r->destination + HeadOf(r), BodyOf(r), r->offset + HeadOf(r))) {
                    return;
                }
                break;
            case 3:
                r->step = 4;
                if (TailOf(r) > 0 && Issue(r, fileBuffer, kUnit, r->offset + HeadOf(r) + BodyOf(r))) {
                    return;
                }
                break;
            case 4:
                if (TailOf(r) > 0) {
                    std::memcpy(r->destination + HeadOf(r) + BodyOf(r), fileBuffer, TailOf(r));
                }
                r->step = 5;
                break;
            default:
                r->done = 1;
                currentRequest = r->next;
                r = currentRequest;
                break;
        }
    }
}

// the drive's completion, in interrupt context: a failed read ends its request, whose callback
// still runs and sees the failure
void DriveDone(s32 result, DVDFileInfo*) {
    GC_fileRequest_tag* r = currentRequest;
    if (!r) {
        return;
    }
    if (result < 0) {
        r->failed = 1;
        r->step = 5;
    }
    ServiceRequests(r);
}

int FileOpenSlot(GC_file_tag* handle) {
    return handle >= files && handle < files + kMaxOpenFiles && handle->inUse == kFileOpen;
}

bool HasPendingReads(const GC_file_tag* handle) {
    for (const GC_fileRequest_tag* r = pendingRequests; r; r = r->next) {
        if (r->file == handle) {
            return true;
        }
    }
    return false;
}

void CloseSlot(GC_file_tag* handle) {
    DVDClose(&handle->info);
    std::memset(handle, 0, sizeof *handle);
}

// a request that has left the pending list goes back to the pool; a file closed while it was out is
// closed with the last of its reads (interrupts disabled)
void FreeRequest(GC_fileRequest_tag* r) {
    GC_file_tag* file = r->file;
    r->next = freeRequests;
    freeRequests = r;
    if (file && file->inUse == kFileClosing && !HasPendingReads(file)) {
        CloseSlot(file);
    }
}

void UnlinkPending(GC_fileRequest_tag* r) {
    GC_fileRequest_tag* previous = nullptr;
    for (GC_fileRequest_tag* p = pendingRequests; p; previous = p, p = p->next) {
        if (p == r) {
            (previous ? previous->next : pendingRequests) = r->next;
            if (pendingTail == r) {
                pendingTail = previous;
            }
            return;
        }
    }
}

// the movie's reader waits in its own reads; the screen and the input stay the main thread's
bool OnOtherThread() {
    return render::mainThread != nullptr && !render::OnMainThread();
}

bool DriveNeedsPlayer(s32 status) {
    return status == DVD_STATE_COVER_OPEN || status == DVD_STATE_NO_DISK || status == DVD_STATE_WRONG_DISK ||
           status == DVD_STATE_RETRY || status == DVD_STATE_FATAL_ERROR;
}

GC_fileRequest_tag* QueueRead(GC_file_tag* handle, void* destination, u32 offset, u32 length,
                              FileRequestCallback callback, void* userData) {
    if (reinterpret_cast<uintptr_t>(destination) % 4 != 0 || offset % 4 != 0 || !FileOpenSlot(handle)) {
        return nullptr;
    }
    BOOL level = OSDisableInterrupts();
    GC_fileRequest_tag* r = freeRequests;
    if (!r) {
        OSRestoreInterrupts(level);
        OSReport("FileReadAsync: all %d requests in use\n", kMaxFileRequests);
        return nullptr;
    }
    freeRequests = r->next;
    std::memset(r, 0, sizeof *r);
    r->file = handle;
    r->destination = static_cast<u8*>(destination);
    r->offset = offset;
    r->length = length;
    r->callback = callback;
    r->userData = userData;
    if (pendingTail) {
        pendingTail->next = r;
    } else {
        pendingRequests = r;
    }
    pendingTail = r;
    if (!currentRequest) {
        currentRequest = r;
        ServiceRequests(r);
    }
    OSRestoreInterrupts(level);
    return r;
}

struct BlockingRead {
    int done;
    int failed;
};

int WaitComplete(GC_fileRequest_tag* r) {
    auto* wait = static_cast<BlockingRead*>(r->userData);
    wait->done = 1;
    wait->failed = r->failed;
    return 1;
}

// a blocking read whose wait failed: a request the drive has not reached is taken back; the one it
// is serving ends after its current transfer, which is waited out, so nothing lands in the caller's
// buffer later, and is retired at once, so its file can close
void AbandonRead(GC_fileRequest_tag* r) {
    BOOL level = OSDisableInterrupts();
    r->callback = nullptr;
    r->userData = nullptr;
    if (!r->started) {
        UnlinkPending(r);
        FreeRequest(r);
        OSRestoreInterrupts(level);
        return;
    }
    r->abandoned = kAbandonedWaiting;
    OSRestoreInterrupts(level);
    // drive trouble shows the disc-error screen as in any wait; only the frames of drive work count
    int frames = 0;
    while (!r->done && frames < kAbandonedReadWaitFrames) {
        frames += DriveNeedsPlayer(DVDGetDriveStatus()) ? 0 : 1;
        FileHandleErrors();
        if (!r->done) {
            VIWaitForRetrace();
        }
    }
    level = OSDisableInterrupts();
    const bool done = r->done;
    if (done) {
        UnlinkPending(r);
        FreeRequest(r);
    } else {
        r->abandoned = kAbandonedLeft;
    }
    OSRestoreInterrupts(level);
    if (!done) {
        OSReport("FileRead: the drive has not finished an abandoned read in %d frames; left to it\n",
                 kAbandonedReadWaitFrames);
    }
}

}  // namespace

int FileSystemInit(const char*) {
    if (initialised) {
        return 1;
    }
    DVDInit();
    ResetRequests();
    std::memset(files, 0, sizeof files);
    fileOffset = 0;
    DVDSetAutoFatalMessaging(TRUE);
    fileErrorDisplayEnabled = 1;
    initialised = 1;
    return 1;
}

void ResetFileSystem() {
    std::memset(files, 0, sizeof files);
    ResetRequests();
    fileOffset = 0;
    fileErrorDisplayEnabled = 0;
    inFileHandleErrors = 0;
    errorScreen = nullptr;
    initialised = 0;
}

int FileOpen(const char* path, GC_file_tag** handle) {
    for (GC_file_tag& f : files) {
        if (!f.inUse) {
            if (!DVDOpen(path, &f.info)) {
                return 0;
            }
            f.inUse = kFileOpen;
            fileOffset = 0;
            if (handle) {
                *handle = &f;
            }
            return 1;
        }
    }
    OSReport("FileOpen: all %d files open, '%s' not opened\n", kMaxOpenFiles, path);
    return 0;
}

int FileClose(GC_file_tag* handle) {
    if (!FileOpenSlot(handle)) {
        return 0;
    }
    bool abandonedOut = false;
    for (GC_fileRequest_tag* r = pendingRequests; r; r = r->next) {
        if (r->file == handle && !r->abandoned) {
            OSReport("FileClose: reads of the file still pending\n");
            return 0;
        }
        abandonedOut |= r->file == handle;
    }
    // the drive may still be busy with a read its reader gave up: the slot comes back after it
    if (abandonedOut) {
        handle->inUse = kFileClosing;
        return 1;
    }
    CloseSlot(handle);
    return 1;
}

int FileSeek(GC_file_tag*, u32 offset) {
    if (offset % 4 != 0) {
        return 0;
    }
    fileOffset = offset;
    return 1;
}

int FileGetSize(GC_file_tag* handle, u32* size) {
    if (!FileOpenSlot(handle)) {
        return 0;
    }
    *size = handle->info.length;
    return 1;
}

int FileReadAsync(GC_file_tag* handle, void* destination, u32 offset, u32 length,
                  FileRequestCallback callback, void* userData) {
    return QueueRead(handle, destination, offset, length, callback, userData) != nullptr;
}

int FileRead(GC_file_tag* handle, void* destination, u32 length) {
    BlockingRead wait{};
    GC_fileRequest_tag* r = QueueRead(handle, destination, fileOffset, length, WaitComplete, &wait);
    if (!r) {
        return 0;
    }
    while (!wait.done) {
        if (!FileWaitFrame()) {
            if (!wait.done) {
                AbandonRead(r);
            }
            return 0;
        }
    }
    if (wait.failed) {
        OSReport("FileRead: the drive could not read %u bytes at %u\n", length, fileOffset);
        return 0;
    }
    fileOffset += length;
    return 1;
}

int FileSystemUpdate() {
    if (!FileHandleErrors()) {
        return 0;
    }
    for (;;) {
        BOOL level = OSDisableInterrupts();
        GC_fileRequest_tag* r = pendingRequests;
        // an abandoned request whose reader still waits is retired by that reader
        if (!r || !r->done || r->abandoned == kAbandonedWaiting) {
            OSRestoreInterrupts(level);
            return 1;
        }
        pendingRequests = r->next;
        if (!pendingRequests) {
            pendingTail = nullptr;
        }
        OSRestoreInterrupts(level);
        // the record goes back to the pool only after its callback, so a read the callback queues
        // gets another one
        int ok = r->callback ? r->callback(r) : 1;
        level = OSDisableInterrupts();
        FreeRequest(r);
        OSRestoreInterrupts(level);
        if (!ok) {
            return 0;
        }
    }
}

int FileSystemWaitIdle() {
    while (pendingRequests) {
        if (!FileWaitFrame()) {
            return 0;
        }
    }
    return 1;
}

// the retrace wait's background services run the disc layer's update; a read on the movie's reader
// leaves the controllers alone, so that a press the playback screen has read stays until it looks
int FileWaitFrame() {
    return RenderWaitVblank() && (OnOtherThread() || ReadControls());
}

int FileExists(const char*, const char*) {
    return 1;
}

int FileEnableErrorDisplay() {
    fileErrorDisplayEnabled = 1;
    return 1;
}

int FileDisableErrorDisplay() {
    fileErrorDisplayEnabled = 0;
    return 1;
}

void SetFileErrorScreen(const FileErrorScreen* screen) {
    errorScreen = screen;
}

int FileHandleErrors() {
    s32 status = DVDGetDriveStatus();
    if (!DriveNeedsPlayer(status)) {
        return 1;
    }
    if (!fileErrorDisplayEnabled || inFileHandleErrors || OnOtherThread()) {
        return 1;
    }
    inFileHandleErrors = 1;
    OSReport("FileHandleErrors: drive status %d, waiting for the drive\n", status);
    const FileErrorScreen* screen = errorScreen;
    if (screen && screen->begin && !screen->begin()) {
        inFileHandleErrors = 0;
        return 0;
    }
    s32 shown = status;
    int hold = fileErrorDisplayTime;
    int result = 1;
    while (status != DVD_STATE_END) {
        if (screen && screen->frame) {
            if (!screen->frame(shown)) {
                result = 0;
                break;
            }
        } else {
            VIWaitForRetrace();
        }
        status = DVDGetDriveStatus();
        if (hold > 0) {
            hold -= updateRate;
        } else if (status != shown) {
            shown = status;
            hold = fileErrorDisplayTime;
        }
    }
    if (screen && screen->end) {
        screen->end();
    }
    inFileHandleErrors = 0;
    return result;
}
