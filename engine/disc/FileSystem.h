// engine/disc/FileSystem.h: disc files: up to 32 open files, queued split reads retired once per frame, a
// blocking read that waits frame by frame, and the drive-status handling behind the disc-error screen.
#pragma once
#include "platform/dvd/DVD.h"
#include "platform/types/Types.h"

constexpr int kMaxOpenFiles = 32;
constexpr int kMaxFileRequests = 32;
// A blocking read whose wait failed waits this many frames of drive work at most for the transfer the
// drive is serving; frames in which the drive needs the player do not count.
constexpr int kAbandonedReadWaitFrames = 500;

// One open-file slot; a file handle is a pointer to one.
struct GC_file_tag {
    DVDFileInfo info;  // the drive's record, with the file's length
    int inUse;
};

struct GC_fileRequest_tag;
// Runs on the main thread after the request has completed, in request order; 0 fails the retrace
// wait that ran it. The request stays valid for the call and is reused after it.
using FileRequestCallback = int (*)(GC_fileRequest_tag* request);

// One queued read.
struct GC_fileRequest_tag {
    GC_file_tag* file;
    u8* destination;  // a multiple of 4
    u32 offset;       // a multiple of 4
    u32 length;
    u8 started;
    u8 done;
    u8 step;       // 0 to 5: head into the bounce buffer, head copy, body, tail read, tail copy, done
    u8 failed;     // the drive reported an error: the destination is incomplete
    u8 abandoned;  // its blocking reader gave up: no further drive reads or copies; while the reader
                   // waits out the drive's transfer it retires the request itself
    u8 pad[3];
    GC_fileRequest_tag* next;
    FileRequestCallback callback;  // may be null
    void* userData;
};

// Once only (a second call returns 1): drive, request pool, file slots, error display on. 1.
int FileSystemInit(const char* applicationName);

// Opens path into the first free slot; *handle gets it when not null. The shared offset becomes 0.
// 0 when 32 files are open or the disc has no such file.
int FileOpen(const char* path, GC_file_tag** handle);
// 0 when the handle is not open or reads of the file are still pending (wait with
// FileSystemWaitIdle first). Reads that their blocking readers gave up do not hold the file open: it
// closes, and its slot comes back once the drive has finished with them.
int FileClose(GC_file_tag* handle);
int FileSeek(GC_file_tag* handle, u32 offset);  // 0 when the offset is not a multiple of 4
int FileGetSize(GC_file_tag* handle, u32* size);

// Queues a read of length bytes at offset into destination (both multiples of 4). 1; 0 when
// misaligned, when the file is not open, or when 32 reads are already queued.
int FileReadAsync(GC_file_tag* handle, void* destination, u32 offset, u32 length,
                  FileRequestCallback callback, void* userData);

// Reads length bytes at the shared offset, waiting frame by frame, then advances the offset. 1; 0 when
// the read cannot be queued, the drive reports a read error, or a frame's wait fails. After a failed
// wait the read is taken back, or the drive's transfer is waited out (kAbandonedReadWaitFrames at most,
// with the disc-error screen while the drive needs the player) and the request retired, so nothing is
// written to destination afterwards and the file can close at once.
int FileRead(GC_file_tag* handle, void* destination, u32 length);

// The frame's disc work (run during every retrace wait): the disc-error check, then the finished
// requests are retired and their callbacks run in request order. 0 when either fails.
int FileSystemUpdate();

// Waits frame by frame until no request is pending. 1; 0 when a frame's wait fails.
int FileSystemWaitIdle();

int FileExists(const char* directory, const char* name);  // always 1: callers treat files as present

int FileEnableErrorDisplay();   // 1
int FileDisableErrorDisplay();  // 1

// While the drive needs the player (cover open, no disc, wrong disc, retry, fatal), holds the game in
// the disc-error screen until the drive is idle again. 1; 0 when the screen's drawing or input fails.
int FileHandleErrors();

// The disc-error screen, filled in by the screen code; with no screen the game just waits frame by
// frame for the drive. begin: black background, sound paused, power and reset enabled, rumble
// stopped; frame: one frame showing the lines of status (input, drawing, the frame end with its
// retrace wait); end: everything begin changed put back. begin and frame return 1 or 0.
struct FileErrorScreen {
    int (*begin)();
    int (*frame)(s32 status);
    void (*end)();
};
void SetFileErrorScreen(const FileErrorScreen* screen);  // null removes it

// The disc-error messages: one row per language (gLanguage; rows 5 and 6 empty) of 14 lines in the
// ROM font's 8-bit encoding. FileErrorMessageLines gives the first line and the line count of a drive
// status's message; 0 when the status shows no text.
extern const char* const gcErrorStrings[7][14];
int FileErrorMessageLines(s32 status, int* first, int* count);

// The wait of one frame used by blocking reads: RenderWaitVblank (whose background services run the
// frame's disc work), then the controller read, which the movie's reader thread leaves to the main
// thread. 1; 0 when either fails.
int FileWaitFrame();

// Forgets every file and request, as at power-on; the drive is reset beside it (tests and fuzzing).
void ResetFileSystem();
