// platform/dvd/DVD.h: the console's disc drive calls the game makes; the disc is a folder on the host.
#pragma once
#include "platform/types/Types.h"

struct DVDFileInfo;

// Runs once per finished drive read: result is the number of bytes read, or DVD_RESULT_FATAL_ERROR.
using DVDCallback = void (*)(s32 result, DVDFileInfo* fileInfo);

// An open disc file. The game keeps it in its own slots; the drive owns the fields.
struct DVDFileInfo {
    s32 hostFile;  // the drive's file number, -1 when closed
    u32 length;    // the file's length in bytes
    DVDCallback callback;
};

// Drive statuses.
constexpr s32 DVD_STATE_FATAL_ERROR = -1;
constexpr s32 DVD_STATE_END = 0;  // idle
constexpr s32 DVD_STATE_BUSY = 1;
constexpr s32 DVD_STATE_NO_DISK = 4;
constexpr s32 DVD_STATE_COVER_OPEN = 5;
constexpr s32 DVD_STATE_WRONG_DISK = 6;
constexpr s32 DVD_STATE_RETRY = 11;

constexpr s32 DVD_RESULT_FATAL_ERROR = -1;

void DVDInit();

// Opens path (relative to the disc root, '/' separated, a leading '/' allowed). TRUE and the file's
// length in info on success; FALSE when the file does not exist.
BOOL DVDOpen(const char* path, DVDFileInfo* info);
BOOL DVDClose(DVDFileInfo* info);

// Queues a read of length bytes (whole 32-byte units) at offset (a multiple of 4) into addr (32-byte
// aligned). Units that reach past the end of the file read as zeros. The callback runs later, exactly
// once, on the main thread inside the retrace wait, never inside this call; reads complete in the
// order they were queued. FALSE, with nothing queued, for a misaligned or closed request.
BOOL DVDReadAsyncPrio(DVDFileInfo* info, void* addr, s32 length, s32 offset, DVDCallback callback,
                      s32 priority);

s32 DVDGetDriveStatus();

// The console's own fatal-error message on the drive: accepted; the game shows its own screen.
void DVDSetAutoFatalMessaging(BOOL enable);
