// engine/save/FileMgr.h: save storage on the console's flash memory: one open file at a time, the space
// questions, and the save banner the console's data screen shows beside the game's saves.
#pragma once

// One save slot. Two exist; the game only ever selects slot 0.
struct FileMgrMemoryCard {
    int slotNumber;     // 0 or 1
    int present;        // set to 1 by FileMgrRefreshStatus
    int usable;         // set to 1 by FileMgrRefreshStatus
    int lastResult;     // the last NAND result on this slot: 0, or a negative NAND_RESULT_* code
    int resultChanged;  // 1 when the last error report changed present, usable or the last result
};

struct FileMgrStatus {
    FileMgrMemoryCard cardArray[2];
};

// The banner's pictures, 2 bytes per pixel, in the bitmap resource's own pixel layout: the banner
// picture is 192 x 64, each of the three icons 48 x 48.
struct FileMgrBannerPicture {
    const void* pixels;
    int width;
    int height;
};

// Finds the banner picture (bitmap resource bannerBitmap) and the icons (members 0, 1 and 2 of the
// resource group iconGroup). Returns 1 when all four were had; the pixels must stay valid until the
// banner is written.
using FileMgrBannerSource = int (*)(int bannerBitmap, int iconGroup, FileMgrBannerPicture* banner,
                                    FileMgrBannerPicture icons[3]);
// Installs the function that finds the banner's pictures; null puts back the archive's own: the
// bitmap resource and members 0, 1 and 2 of the group, loaded from the current heap unless they are.
void FileMgrSetBannerSource(FileMgrBannerSource source);

// Every call returns 1 for success and 0 for failure unless said otherwise. Every failed flash call
// is reported on the debug output.

// Once per run: opens the flash store and records the title's directory. A second call returns 1
// at once. 0 when the store cannot be opened; when the directory cannot be had the layer stays
// uninitialised and every file call fails.
int FileMgrInit();
int FileMgrUpdate();  // the retrace wait's hook: nothing to do, 1
int FileMgrGetStatus(FileMgrStatus** out);
int FileMgrRefreshStatus(FileMgrStatus** out);  // both slots present and usable, changes cleared
int FileMgrSelectMemoryCard(int slot);          // 0 or 1
int CheckBannerFile();                          // 1 when "banner.bin" is in the title's home directory

// Registers the banner's UTF-16 title and comment; the pointers are kept, not copied.
int FileMgrSaveBannerInfo(const unsigned short* title, const unsigned short* comment);

// Writes the banner under "/tmp/banner.bin", ready to be moved into the home directory. On failure
// nothing is left in "/tmp".
int CreateBannerFile(int bannerBitmap, int iconGroup);

// Creates the named file in the title's directory and opens it for writing, first making the banner
// when the home directory has none. The size is not used: the file takes the length of what is
// written. A file that exists is not replaced (NAND_RESULT_EXISTS). *handle, when given, receives a
// token of the one open file.
int FileMgrCreateFile(const char* name, unsigned size, int bannerBitmap, int iconGroup, unsigned* handle);
// Opens an existing file for reading (mode 0) or writing (mode 1).
int FileMgrOpenFile(const char* name, int mode, unsigned* handle);

// Transfer size bytes at the open file's position, which then advances; size must be a multiple of
// 32. Only a transfer of exactly size bytes succeeds, and then *done receives size. The handle is not
// consulted: the one open file is used. Written bytes reach the file whole at the close.
int FileMgrReadFile(unsigned handle, void* buffer, unsigned size, unsigned* done);
int FileMgrWriteFile(unsigned handle, void* buffer, unsigned size, unsigned* done);

// Closes the open file; the layer is closed afterwards whatever the result.
int FileMgrCloseFile(unsigned handle);
int FileMgrFlush(unsigned handle);  // nothing to write on this console: 1
int FileMgrDeleteFile(const char* name);

// Whether *blocks blocks of 16 KiB and one file entry, or *files file entries (asked with 32 blocks),
// can still be created.
int FileMgrGetSpaceAvailable(unsigned* blocks);
int FileMgrGetFilesAvailable(unsigned* files);

// Records a failed result on the slot and reports its name. Returns 1.
int HandleCardError(FileMgrMemoryCard* slot, int result);

// Tests and a restart: back to the state of a fresh boot (uninitialised, nothing registered).
void FileMgrReset();
