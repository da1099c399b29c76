// engine/save/FileMgr.cpp: save storage over the console's flash calls, waited out one retrace at a time.
#include "engine/save/FileMgr.h"

#include <cstdio>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/Render.h"
#include "engine/text/TextOutput.h"
#include "platform/nand/NAND.h"
#include "platform/os/OS.h"

namespace {

// Gives the game simple blocking calls for one open save file at a time. A file call clears
// fileProcessComplete, issues an asynchronous NAND call and waits until callback sets the flag;
// the outcome is kept in the selected card's lastResult, and failures go through HandleCardError.
// FileMgrInit must come first, then FileMgrSelectMemoryCard, since Ready refuses everything until
// both are done. Creating a file also makes the banner when the home directory has none, which
// needs the texts from FileMgrSaveBannerInfo. The banner is written under /tmp and then moved, so
// a half-written one never appears in the home directory.
constexpr char kBannerName[] = "banner.bin";
constexpr char kBannerTemp[] = "/tmp/banner.bin";
constexpr u8 kOwnerReadWrite = 0x30;
constexpr u32 kBannerFlag = 0x10;
constexpr u32 kBannerBytes = 0x96A0;  // the header, the picture and three icons
constexpr u32 kBannerBlocks = 3;
constexpr int kBannerWidth = 192, kBannerHeight = 64, kIconSize = 48, kIconCount = 3;
// Only one file is open at a time, so each handle is this same value and the calls that take one
// ignore it.
constexpr unsigned kOpenFileToken = 1;
static_assert(kBannerBytes == offsetof(NANDBanner, iconTexture) + kIconCount * NAND_BANNER_ICON_SIZE);

int fileMgrInitialized = 0;
FileMgrStatus status;
// Null until a slot is selected; FinishStep and Transfer use it unchecked and rely on Ready having
// been asked.
FileMgrMemoryCard* curCard = nullptr;
char pathName[NAND_MAX_PATH];
int fileOpen = 0;
int fileMode = 0;
// Set by callback and polled by WaitForCompletion, hence volatile. It must be cleared before a
// call is issued: cleared later, it could wipe out a completion that has already come, and left
// set, it would end the next wait at once.
volatile int fileProcessComplete = 0;
// One block serves all asynchronous calls, so a call must be finished before the next is issued.
NANDCommandBlock s_block;
NANDFileInfo s_info;
// Only the pointers are kept, so the caller's texts must live until the banner is built.
const unsigned short* bannerGameTitle = nullptr;
const unsigned short* bannerComment = nullptr;
alignas(32) NANDBanner s_bnr;

// a loaded bitmap resource as a banner picture; the banner's pictures take 2 bytes per pixel, so a
// picture of another format could not fill its place
bool BitmapPicture(RSID id, FileMgrBannerPicture* out) {
    int type = ResourceType(id);
    void* data = ResourceHandle(id);
    if ((type != kResourceTypeBitmap && type != kResourceTypeBitmapAlt) || !data) {
        return false;
    }
    const auto* b = static_cast<const GC_bitmap*>(data);
    if (BitmapTileOf(b->format).bitsPerTexel != 16) {
        OSReport("FileMgr: picture 0x%x is not of 2 bytes per pixel\n", unsigned(id));
        return false;
    }
    *out = {b->pixels.Get(), b->width, b->height};
    return true;
}

// the archive's pictures: the bitmap resource, loaded unless it is, and members 0, 1 and 2 of the
// icon group, loaded whole unless it is; they stay loaded like any other load
int ArchivePictures(int bannerBitmap, int iconGroup, FileMgrBannerPicture* banner,
                    FileMgrBannerPicture icons[3]) {
    if (!ResourceLoaded(bannerBitmap) && !ReadResource(bannerBitmap)) {
        return 0;
    }
    if (!BitmapPicture(bannerBitmap, banner)) {
        return 0;
    }
    if (!ResourceLoaded(iconGroup) && !LoadResourceGroup(iconGroup)) {
        return 0;
    }
    for (int k = 0; k < kIconCount; ++k) {
        // The group number takes the upper 16 bits and the member the lower: member 2 of group 5
        // is 0x50002.
        if (!BitmapPicture(iconGroup << 16 | k, &icons[k])) {
            return 0;
        }
    }
    return 1;
}

FileMgrBannerSource bannerSource = ArchivePictures;

void callback(s32 result, NANDCommandBlock*) {
    if (curCard) {
        // The result is stored before the flag is set, so the waiting side never reads an old one.
        curCard->lastResult = result;
    }
    fileProcessComplete = 1;
}

// the save cannot be cut short by reset or power: a press made now acts once the call is done
void WaitForCompletion() {
    int reset = GetResetButtonEnable();
    int power = GetPowerButtonEnable();
    ResetButtonDisable();
    PowerButtonDisable();
    while (!fileProcessComplete) {
        // Gives up one retrace per look at the flag. There is no time limit: the wait ends only
        // when the callback has run.
        RenderWaitVblank();
    }
    if (reset) {
        ResetButtonEnable();
    }
    if (power) {
        PowerButtonEnable();
    }
}

// an asynchronous call already issued with s_block and callback: 1 when it was taken and completed
// with 0
int FinishStep(s32 immediate) {
    curCard->lastResult = immediate;
    // A call that was refused never runs its callback, so waiting for it would not end.
    if (immediate != NAND_RESULT_OK) {
        HandleCardError(curCard, immediate);
        return 0;
    }
    WaitForCompletion();
    if (curCard->lastResult != NAND_RESULT_OK) {
        HandleCardError(curCard, curCard->lastResult);
        return 0;
    }
    return 1;
}

// the layer is usable only once its directory is known, so that no save lands anywhere else
bool Ready() {
    if (!fileMgrInitialized) {
        OSReport("FileMgr: not initialised\n");
        return false;
    }
    return curCard != nullptr;
}

bool FilePath(const char* name, char (&path)[NAND_MAX_PATH]) {
    // snprintf returns the length the whole path would need, so a value of the buffer's size or
    // more means that it was cut. A null name takes the same way out through -1.
    int n = name ? std::snprintf(path, sizeof path, "%s/%s", pathName, name) : -1;
    if (n < 0 || n >= int(sizeof path)) {
        OSReport("FileMgr: file name too long\n");
        return false;
    }
    return true;
}

// Builds on the home directory, where the banner belongs, and not on pathName, which holds the
// saves.
bool HomePath(const char* name, char (&path)[NAND_MAX_PATH]) {
    char home[NAND_MAX_PATH];
    if (NANDGetHomeDir(home) != NAND_RESULT_OK) {
        return false;
    }
    int n = std::snprintf(path, sizeof path, "%s/%s", home, name);
    return n > 0 && n < int(sizeof path);
}

bool PictureFits(const FileMgrBannerPicture& p, int width, int height, const char* what) {
    // The size must match exactly, because the copies into the banner take a fixed number of bytes
    // whatever the picture's own size.
    if (!p.pixels || p.width != width || p.height != height) {
        OSReport("FileMgr: %s is %d x %d, not %d x %d\n", what, p.width, p.height, width, height);
        return false;
    }
    return true;
}

// the banner image in s_bnr from the registered texts and the source's pictures
bool BuildBanner(int bannerBitmap, int iconGroup) {
    // FileMgrInit clears both texts, so they have to be registered after it.
    if (!bannerGameTitle || !bannerComment) {
        OSReport("FileMgr: no banner title registered\n");
        return false;
    }
    FileMgrBannerPicture banner{};
    FileMgrBannerPicture icons[kIconCount]{};
    if (!bannerSource(bannerBitmap, iconGroup, &banner, icons)) {
        OSReport("FileMgr: banner pictures %d and %d not found\n", bannerBitmap, iconGroup);
        return false;
    }
    if (!PictureFits(banner, kBannerWidth, kBannerHeight, "the banner picture")) {
        return false;
    }
    for (const FileMgrBannerPicture& icon : icons) {
        if (!PictureFits(icon, kIconSize, kIconSize, "a banner icon")) {
            return false;
        }
    }
    NANDInitBanner(&s_bnr, kBannerFlag, bannerGameTitle, bannerComment);
    std::memcpy(s_bnr.bannerTexture, banner.pixels, NAND_BANNER_TEXTURE_SIZE);
    u16 speed = s_bnr.iconSpeed;
    for (int k = 0; k < kIconCount; ++k) {
        std::memcpy(s_bnr.iconTexture[k], icons[k].pixels, NAND_BANNER_ICON_SIZE);
        // Each icon has two bits of speed: the three give 0x03, 0x0C and 0x30, together 0x3F. The
        // fourth pair, 0xC0, is cleared after the loop.
        speed |= u16(3u << (2 * k));
    }
    // the animation has three frames: icon 3 ends it
    speed &= u16(~(3u << (2 * kIconCount)));
    s_bnr.iconSpeed = speed;
    return true;
}

}  // namespace

// Null brings back the archive's pictures.
void FileMgrSetBannerSource(FileMgrBannerSource source) {
    bannerSource = source ? source : ArchivePictures;
}

int FileMgrInit() {
    if (fileMgrInitialized) {
        return 1;
    }
    s32 r = NANDInit();
    if (r != NAND_RESULT_OK) {
        OSReport("NANDInit failed: %d\n", r);
        OSReport("Cannot continue\n");
        return 0;
    }
    // Without a directory this still returns 1 but leaves fileMgrInitialized at 0, so Ready
    // refuses the file calls and a later FileMgrInit tries again.
    if (NANDGetCurrentDir(pathName) != NAND_RESULT_OK) {
        OSReport("NANDGetCurrentDir() failed.\n");
        return 1;
    }
    OSReport("Current directory: %s\n", pathName);
    // Starts from a clean state: the slot must be selected and the banner texts registered again
    // after this.
    status = FileMgrStatus{};
    status.cardArray[1].slotNumber = 1;
    curCard = nullptr;
    fileOpen = 0;
    bannerGameTitle = nullptr;
    bannerComment = nullptr;
    fileMgrInitialized = 1;
    return 1;
}

int FileMgrUpdate() {
    return 1;
}

int FileMgrGetStatus(FileMgrStatus** out) {
    if (out) {
        *out = &status;
    }
    return 1;
}

int FileMgrRefreshStatus(FileMgrStatus** out) {
    for (FileMgrMemoryCard& card : status.cardArray) {
        // Both slots are simply marked present and usable; the storage is not asked.
        card.present = 1;
        card.usable = 1;
        card.resultChanged = 0;
    }
    return FileMgrGetStatus(out);
}

int FileMgrSelectMemoryCard(int slot) {
    if (slot < 0 || slot > 1) {
        OSReport("FileMgr: no slot %d\n", slot);
        return 0;
    }
    // The slot decides only where results are recorded. Both slots share pathName, so the same
    // name means the same file in either.
    curCard = &status.cardArray[slot];
    return 1;
}

int CheckBannerFile() {
    char path[NAND_MAX_PATH];
    NANDStatus st;
    return HomePath(kBannerName, path) && NANDGetStatus(path, &st) == NAND_RESULT_OK ? 1 : 0;
}

int FileMgrSaveBannerInfo(const unsigned short* title, const unsigned short* comment) {
    bannerGameTitle = title;
    bannerComment = comment;
    return 1;
}

// Leaves the finished banner at kBannerTemp; moving it home is up to FileMgrCreateFile. After a
// failed open, write or close the temporary file is deleted again.
int CreateBannerFile(int bannerBitmap, int iconGroup) {
    // everything is checked before the store is touched, so a wrong picture leaves nothing behind
    if (!BuildBanner(bannerBitmap, iconGroup)) {
        return 0;
    }
    // a banner left half made by an earlier failure would block every later one
    NANDStatus st;
    if (NANDGetStatus(kBannerTemp, &st) == NAND_RESULT_OK) {
        s32 r = NANDDelete(kBannerTemp);
        if (r != NAND_RESULT_OK) {
            OSReport("NANDDelete() failed.  Result code: %d\n", r);
            return 0;
        }
    }
    if (NANDCreate(kBannerTemp, kOwnerReadWrite, 0) != NAND_RESULT_OK) {
        OSReport("NANDCreate() failed.\n");
        return 0;
    }
    NANDFileInfo info;
    s32 r = NANDOpen(kBannerTemp, &info, NAND_ACCESS_WRITE);
    if (r != NAND_RESULT_OK) {
        OSReport("NANDOpen() failed.  Result code: %d\n", r);
        NANDDelete(kBannerTemp);
        return 0;
    }
    r = NANDWrite(&info, &s_bnr, kBannerBytes);
    // A write returns the number of bytes written, so a short one is caught here as well as an
    // error code.
    if (r != s32(kBannerBytes)) {
        OSReport("NANDWrite() failed.  Result code: %d\n", r);
        // Closed before it is deleted, since an open file cannot be removed.
        NANDClose(&info);
        NANDDelete(kBannerTemp);
        return 0;
    }
    r = NANDClose(&info);
    if (r != NAND_RESULT_OK) {
        OSReport("NANDClose() failed.  Result code: %d\n", r);
        NANDDelete(kBannerTemp);
        return 0;
    }
    return 1;
}

// The unnamed size is ignored. The banner comes before the save file, so a lack of room for it
// fails the call with no save file made.
int FileMgrCreateFile(const char* name, unsigned, int bannerBitmap, int iconGroup, unsigned* handle) {
    if (!Ready() || fileOpen) {
        return 0;
    }
    char path[NAND_MAX_PATH];
    if (!FilePath(name, path)) {
        return 0;
    }
    if (!CheckBannerFile()) {
        u32 answer = 0;
        // Asks for room for the banner alone, 3 blocks and 1 file; an answer of 0 means that no
        // limit is hit.
        s32 r = NANDCheck(kBannerBlocks, 1, &answer);
        if (r != NAND_RESULT_OK) {
            OSReport("NANDCheck() failed.  Result code: %d\n", r);
        }
        if (r != NAND_RESULT_OK || answer != 0) {
            OSReport("NANDCheck() rejected your request.\n");
            return 0;
        }
        if (!CreateBannerFile(bannerBitmap, iconGroup)) {
            OSReport("Failed to create file.\n");
            return 0;
        }
        char home[NAND_MAX_PATH];
        r = NANDGetHomeDir(home);
        if (r == NAND_RESULT_OK) {
            // The target of a move is a directory; the file keeps its name and becomes banner.bin
            // in the home directory.
            r = NANDMove(kBannerTemp, home);
        }
        if (r != NAND_RESULT_OK) {
            OSReport("Failed to move file.\n");
            HandleCardError(curCard, r);
            NANDDelete(kBannerTemp);
            return 0;
        }
    }
    fileProcessComplete = 0;
    if (!FinishStep(NANDCreateAsync(path, kOwnerReadWrite, 0, callback, &s_block))) {
        return 0;
    }
    fileProcessComplete = 0;
    if (!FinishStep(NANDOpenAsync(path, &s_info, NAND_ACCESS_RW, callback, &s_block))) {
        // a failed create leaves no empty file that a later load would take for a damaged save
        int failure = curCard->lastResult;
        fileProcessComplete = 0;
        // Waited for only when it was taken. Its outcome is not looked at, as the create has
        // failed in any case.
        if (NANDDeleteAsync(path, callback, &s_block) == NAND_RESULT_OK) {
            WaitForCompletion();
        }
        curCard->lastResult = failure;
        return 0;
    }
    fileOpen = 1;
    // Mode 1 is writing and 0 reading; Transfer holds each call to it, so a file just created can
    // be written but not read.
    fileMode = 1;
    if (handle) {
        *handle = kOpenFileToken;
    }
    return 1;
}

int FileMgrOpenFile(const char* name, int mode, unsigned* handle) {
    if (!Ready() || fileOpen) {
        return 0;
    }
    char path[NAND_MAX_PATH];
    if (!FilePath(name, path)) {
        return 0;
    }
    fileProcessComplete = 0;
    // Opened for both reading and writing whatever mode says; the mode is enforced in Transfer.
    if (!FinishStep(NANDOpenAsync(path, &s_info, NAND_ACCESS_RW, callback, &s_block))) {
        return 0;
    }
    fileOpen = 1;
    fileMode = mode;
    if (handle) {
        *handle = kOpenFileToken;
    }
    return 1;
}

namespace {

// Shared by reading and writing. The size must be a multiple of 32, so 100 is refused and 128 goes
// through. done is written only on success.
int Transfer(bool write, void* buffer, unsigned size, unsigned* done) {
    if (!Ready() || !fileOpen || fileMode != (write ? 1 : 0) || size % 32 != 0) {
        return 0;
    }
    fileProcessComplete = 0;
    s32 r = write ? NANDWriteAsync(&s_info, buffer, size, callback, &s_block)
                  : NANDReadAsync(&s_info, buffer, size, callback, &s_block);
    curCard->lastResult = r;
    // Either 0 or the full size counts as a call that was taken; anything else is reported without
    // waiting for a callback.
    if (r != NAND_RESULT_OK && r != s32(size)) {
        HandleCardError(curCard, r);
        return 0;
    }
    WaitForCompletion();
    // a short transfer is a failure too: only the whole size counts
    if (curCard->lastResult != s32(size)) {
        HandleCardError(curCard, curCard->lastResult);
        return 0;
    }
    // Turns the byte count back into 0, so that lastResult reads as a success like after the other
    // calls.
    curCard->lastResult = 0;
    if (done) {
        *done = size;
    }
    return 1;
}

}  // namespace

int FileMgrReadFile(unsigned, void* buffer, unsigned size, unsigned* done) {
    return Transfer(false, buffer, size, done);
}

int FileMgrWriteFile(unsigned, void* buffer, unsigned size, unsigned* done) {
    return Transfer(true, buffer, size, done);
}

int FileMgrCloseFile(unsigned) {
    if (!Ready() || !fileOpen) {
        return 0;
    }
    fileProcessComplete = 0;
    // The result is kept until the file is marked closed, which happens on failure too.
    int ok = FinishStep(NANDCloseAsync(&s_info, callback, &s_block));
    // the store lets go of the file either way; a failed close must not block every later save
    fileOpen = 0;
    return ok;
}

int FileMgrFlush(unsigned) {
    return 1;
}

int FileMgrDeleteFile(const char* name) {
    if (!Ready()) {
        return 0;
    }
    char path[NAND_MAX_PATH];
    if (!FilePath(name, path)) {
        return 0;
    }
    fileProcessComplete = 0;
    return FinishStep(NANDDeleteAsync(path, callback, &s_block));
}

namespace {

// Asks whether so many blocks and files would fit. Only the bits in refusing count against it, so
// each caller hears about its own limit and not the other's. NANDCheck answers directly, so no
// completion flag is needed.
int Check(u32 blocks, u32 files, u32 refusing) {
    if (!Ready()) {
        return 0;
    }
    u32 answer = 0;
    s32 r = NANDCheck(blocks, files, &answer);
    curCard->lastResult = r;
    if (r != NAND_RESULT_OK) {
        HandleCardError(curCard, r);
        return 0;
    }
    return (answer & refusing) ? 0 : 1;
}

}  // namespace

// The number pointed to is the amount wanted and is only read; the answer is the return value, 1
// when it fits.
int FileMgrGetSpaceAvailable(unsigned* blocks) {
    return blocks ? Check(*blocks, 1, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE) : 0;
}

int FileMgrGetFilesAvailable(unsigned* files) {
    // Asks with a fixed 32 blocks, but a lack of blocks does not matter here, as only the file
    // limits are tested.
    return files ? Check(32, *files, NAND_CHECK_HOME_NOINODE | NAND_CHECK_SYS_NOINODE) : 0;
}

// Prints the code by name, or as a number when the table does not have it, and records it in slot,
// which may be null. It returns 1 whatever the code, so callers return their own failure.
int HandleCardError(FileMgrMemoryCard* slot, int result) {
    static const struct {
        int code;
        const char* name;
    } kNames[] = {
        {NAND_RESULT_ACCESS, "NAND_RESULT_ACCESS"},
        {NAND_RESULT_ALLOC_FAILED, "NAND_RESULT_ALLOC_FAILED"},
        {NAND_RESULT_BUSY, "NAND_RESULT_BUSY"},
        {NAND_RESULT_CORRUPT, "NAND_RESULT_CORRUPT"},
        {NAND_RESULT_ECC_CRIT, "NAND_RESULT_ECC_CRIT"},
        {NAND_RESULT_EXISTS, "NAND_RESULT_EXISTS"},
        {NAND_RESULT_INVALID, "NAND_RESULT_INVALID"},
        {NAND_RESULT_MAXBLOCKS, "NAND_RESULT_MAXBLOCKS"},
        {NAND_RESULT_MAXFD, "NAND_RESULT_MAXFD"},
        {NAND_RESULT_MAXFILES, "NAND_RESULT_MAXFILES"},
        {NAND_RESULT_NOEXISTS, "NAND_RESULT_NOEXISTS"},
        {NAND_RESULT_NOTEMPTY, "NAND_RESULT_NOTEMPTY"},
        {NAND_RESULT_OPENFD, "NAND_RESULT_OPENFD"},
        {NAND_RESULT_AUTHENTICATION, "NAND_RESULT_AUTHENTICATION"},
        {NAND_RESULT_UNKNOWN, "NAND_RESULT_UNKNOWN"},
        {NAND_RESULT_FATAL_ERROR, "NAND_RESULT_FATAL_ERROR"},
    };
    const char* name = nullptr;
    for (const auto& n : kNames) {
        if (n.code == result) {
            name = n.name;
        }
    }
    if (name) {
        OSReport("%s\n", name);
    } else {
        OSReport("Result: %d\n", result);
    }
    if (result == NAND_RESULT_INVALID) {
        TextOutputDrawDirect(0, 0, "%s", "No valid");
    }
    if (slot) {
        // Compared before lastResult is overwritten; the other way round the two would be equal
        // every time.
        slot->resultChanged = slot->lastResult != result ? 1 : 0;
        slot->lastResult = result;
    }
    return 1;
}

// Forgets all state without touching the storage: an open file is not closed here.
void FileMgrReset() {
    fileMgrInitialized = 0;
    status = FileMgrStatus{};
    curCard = nullptr;
    pathName[0] = '\0';
    fileOpen = 0;
    fileMode = 0;
    fileProcessComplete = 0;
    bannerGameTitle = nullptr;
    bannerComment = nullptr;
    // FileMgrInit leaves the banner source alone, so this is where a source set by the game is
    // dropped.
    bannerSource = ArchivePictures;
}
