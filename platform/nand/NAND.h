// platform/nand/NAND.h: the console's flash file store: the title's directories, quotas, files and banner.
#pragma once
#include <cstddef>

#include "platform/types/BigEndian.h"
#include "platform/types/Types.h"

// Results: 0 for success, a negative code for a failure; transfers return their byte count instead.
constexpr s32 NAND_RESULT_OK = 0;
constexpr s32 NAND_RESULT_ACCESS = -1;
constexpr s32 NAND_RESULT_ALLOC_FAILED = -2;
constexpr s32 NAND_RESULT_BUSY = -3;
constexpr s32 NAND_RESULT_CORRUPT = -4;
constexpr s32 NAND_RESULT_ECC_CRIT = -5;
constexpr s32 NAND_RESULT_EXISTS = -6;
constexpr s32 NAND_RESULT_INVALID = -8;
constexpr s32 NAND_RESULT_MAXBLOCKS = -9;
constexpr s32 NAND_RESULT_MAXFD = -10;
constexpr s32 NAND_RESULT_MAXFILES = -11;
constexpr s32 NAND_RESULT_NOEXISTS = -12;
constexpr s32 NAND_RESULT_NOTEMPTY = -13;
constexpr s32 NAND_RESULT_OPENFD = -14;
constexpr s32 NAND_RESULT_AUTHENTICATION = -15;
constexpr s32 NAND_RESULT_UNKNOWN = -64;
constexpr s32 NAND_RESULT_FATAL_ERROR = -128;

// A path holds at most 63 characters and its terminator; a file or directory name at most 12.
constexpr u32 NAND_MAX_PATH = 64;
constexpr u32 NAND_MAX_NAME = 12;

// The store counts space in file-system blocks of 16 KiB.
constexpr u32 NAND_FSBLOCK_SIZE = 16 * 1024;

// File permissions: read and write bits for the owner, the group and the others.
constexpr u8 NAND_PERM_OTHER_READ = 0x01;
constexpr u8 NAND_PERM_OTHER_WRITE = 0x02;
constexpr u8 NAND_PERM_GROUP_READ = 0x04;
constexpr u8 NAND_PERM_GROUP_WRITE = 0x08;
constexpr u8 NAND_PERM_OWNER_READ = 0x10;
constexpr u8 NAND_PERM_OWNER_WRITE = 0x20;
constexpr u8 NAND_PERM_OWNER_MASK = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;

// Open modes.
constexpr u8 NAND_ACCESS_READ = 1;
constexpr u8 NAND_ACCESS_WRITE = 2;
constexpr u8 NAND_ACCESS_RW = 3;

// The answer bits of NANDCheck: which limit the asked blocks and entries would exceed.
constexpr u32 NAND_CHECK_HOME_NOSPACE = 0x1;
constexpr u32 NAND_CHECK_HOME_NOINODE = 0x2;
constexpr u32 NAND_CHECK_SYS_NOSPACE = 0x4;
constexpr u32 NAND_CHECK_SYS_NOINODE = 0x8;

// One open file. Filled by NANDOpen or NANDOpenAsync, released by the close.
struct NANDFileInfo {
    s32 fd;     // the store's descriptor; -1 when closed
    u8 access;  // NAND_ACCESS_*
    u8 reserved[3];
    u32 position;  // where the next transfer starts
};

struct NANDCommandBlock;
using NANDCallback = void (*)(s32 result, NANDCommandBlock* block);

// One asynchronous request. The caller keeps it alive until its callback has run; the callback runs
// inside a later VIWaitForRetrace, never inside the call that issued it.
struct NANDCommandBlock {
    void* userData;
    // the store's own fields
    NANDCallback callback;
    s32 op;
    NANDFileInfo* info;
    void* buffer;
    u32 length;
    u8 perm;
    u8 attr;
    u8 access;
    u8 reserved;
    char path[NAND_MAX_PATH];
};

struct NANDStatus {
    u32 ownerId;
    u16 groupId;
    u8 attribute;
    u8 permission;
};

// The console's banner record, as written to "banner.bin" (big-endian, UTF-16 texts).
constexpr u32 NAND_BANNER_SIGNATURE = 0x5749424E;  // "WIBN"
constexpr u32 NAND_BANNER_TITLE_MAX = 32;
constexpr u32 NAND_BANNER_ICON_MAX = 8;
constexpr u32 NAND_BANNER_TEXTURE_SIZE = 192 * 64 * 2;
constexpr u32 NAND_BANNER_ICON_SIZE = 48 * 48 * 2;
struct NANDBanner {
    be32 signature;
    be32 flag;
    be16 iconSpeed;  // two bits per icon from the low bits up
    u8 reserved[22];
    be16 comment[2][NAND_BANNER_TITLE_MAX];  // the title, then the comment
    u8 bannerTexture[NAND_BANNER_TEXTURE_SIZE];
    u8 iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};
static_assert(sizeof(NANDBanner) == 0xF0A0);
static_assert(offsetof(NANDBanner, flag) == 0x004);
static_assert(offsetof(NANDBanner, iconSpeed) == 0x008);
static_assert(offsetof(NANDBanner, comment) == 0x020);
static_assert(offsetof(NANDBanner, bannerTexture) == 0x0A0);
static_assert(offsetof(NANDBanner, iconTexture) == 0x60A0);

// Opens the store (the host's flash folder) and makes the title's directories. 0 or a failure.
s32 NANDInit();

// The title's current and home directories (both the title's data directory at start-up).
s32 NANDGetCurrentDir(char path[NAND_MAX_PATH]);
s32 NANDGetHomeDir(char path[NAND_MAX_PATH]);

// Whether a file or directory exists (0) or not (NAND_RESULT_NOEXISTS), with its permissions.
s32 NANDGetStatus(const char* path, NANDStatus* stat);

// Whether fsBlock more blocks and inode more entries still fit: *answer gets NAND_CHECK_* bits, 0
// when both fit. The result is 0 when the question could be answered.
s32 NANDCheck(u32 fsBlock, u32 inode, u32* answer);

// Paths are absolute or relative to the current directory. The title may change only its home
// directory and "/tmp".
s32 NANDCreate(const char* path, u8 perm, u8 attr);  // an empty file; NAND_RESULT_EXISTS when taken
s32 NANDOpen(const char* path, NANDFileInfo* info, u8 access);
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length);  // bytes written, or a failure
// Written bytes become visible when the file is closed, all together: a file is never seen half
// written, whatever happens before the close.
s32 NANDClose(NANDFileInfo* info);
s32 NANDDelete(const char* path);                     // a file, or a directory that is empty
s32 NANDMove(const char* path, const char* destDir);  // into another directory, under the same name

// The banner record zeroed, signed, flagged, with the title and comment (UTF-16, at most 32 units each,
// up to their terminators).
void NANDInitBanner(NANDBanner* banner, u32 flag, const u16* title, const u16* comment);

// Asynchronous twins: the immediate result is 0 when the request is taken, and the callback receives
// the final result (for transfers the byte count) at a later retrace wait.
s32 NANDCreateAsync(const char* path, u8 perm, u8 attr, NANDCallback callback, NANDCommandBlock* block);
s32 NANDOpenAsync(const char* path, NANDFileInfo* info, u8 access, NANDCallback callback,
                  NANDCommandBlock* block);
s32 NANDReadAsync(NANDFileInfo* info, void* buffer, u32 length, NANDCallback callback,
                  NANDCommandBlock* block);
s32 NANDWriteAsync(NANDFileInfo* info, const void* buffer, u32 length, NANDCallback callback,
                   NANDCommandBlock* block);
s32 NANDCloseAsync(NANDFileInfo* info, NANDCallback callback, NANDCommandBlock* block);
s32 NANDDeleteAsync(const char* path, NANDCallback callback, NANDCommandBlock* block);
