// platform/nand/NAND.cpp: the flash store kept in a host folder, with the console's quotas and checks.
#include "platform/nand/NAND.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/Options.h"
#include "platform/host/Retrace.h"
#include "platform/host/RunToken.h"
#include "platform/nand/FlashStore.h"
#include "platform/os/OS.h"

namespace {

// Serves the console's flash file calls from a host folder: console paths are checked, made
// absolute and mapped under root, and quotas and permission bits are worked out from the host
// files. Opening takes a slot in files and puts its index into the caller's NANDFileInfo; the
// first write copies the file into the staging folder, and close renames that copy over the kept
// file. Synchronous calls run the Do functions at once, while the Async ones put the caller's
// command block into pending for RunCompletions at a later retrace. NANDInit has to succeed first,
// as Ready refuses the file calls until then.
constexpr char kHomeDir[] = "/title/00010000/52424d45/data";
constexpr char kTmpDir[] = "/tmp";
// written bytes wait here until their file is closed; not part of the console's tree
constexpr char kStagingDir[] = "/.staging";

// the title's share and the whole store's free room, in blocks and entries
constexpr u32 kTitleBlocks = 1024;
constexpr u32 kTitleInodes = 32;
constexpr u32 kSystemBlocks = 16384;
constexpr u32 kSystemInodes = 6000;

// Also the range of the handles given out, 0 to 7; a ninth open gets NAND_RESULT_MAXFD.
constexpr int kMaxOpenFiles = 8;
// Requests that can wait for one retrace; the next one is refused with NAND_RESULT_BUSY.
constexpr int kMaxPending = 16;

// Numbered from 1 because RunCompletions puts 0 into a block's op once its request has run.
enum Op { kOpCreate = 1, kOpOpen, kOpRead, kOpWrite, kOpClose, kOpDelete };

// One slot per open handle. Before the first write it holds no host descriptor, and each read
// opens hostPath anew; after it, the slot owns stageFd and the file at stagePath until the close.
struct OpenFile {
    bool used;
    u8 access;
    std::string consolePath;
    std::string hostPath;
    int stageFd;  // -1 until the first write
    std::string stagePath;
    // Bytes in the staged copy: the copied size at first, raised when a write ends beyond it. The
    // quota sums use it in place of the kept file's size.
    u32 stagedSize;
};

bool initialised = false;
// Set by the power cut at a close. Ready and NANDInit both fail while it is set, and
// ResetFlashStore alone clears it.
bool dead = false;
host::FlashFaults faults;
// Empty until NANDInit has made the folders. Console paths begin with a slash, so HostPath simply
// appends them.
std::string root;
OpenFile files[kMaxOpenFiles];
// Only pointers are kept: each block belongs to its caller and must stay alive and unchanged until
// its request has run.
NANDCommandBlock* pending[kMaxPending];
int pendingCount = 0;
// Counts up for the whole run, even across ResetFlashStore, so that no staging name is used twice
// by one process.
unsigned stageSerial = 0;
bool optionFaultMet = false;  // the fault of --flash-fault is on

// Rounds up: 0 bytes take no block, 1 byte takes one, and one byte more than a full block takes
// two.
u32 Blocks(u64 bytes) {
    return u32((bytes + NAND_FSBLOCK_SIZE - 1) / NAND_FSBLOCK_SIZE);
}

bool ValidName(const std::string& name) {
    // Refusing a leading dot shuts out "." and ".." and also keeps the staging folder out of the
    // game's reach. An empty name comes from a doubled or trailing slash.
    if (name.empty() || name.size() > NAND_MAX_NAME || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// A console path made absolute and checked name by name, so that no path leaves the store's folder.
s32 Resolve(const char* path, std::string* out) {
    if (!path || !*path) {
        return NAND_RESULT_INVALID;
    }
    if (std::strlen(path) >= NAND_MAX_PATH) {
        return NAND_RESULT_INVALID;
    }
    std::string full = path[0] == '/' ? std::string(path) : std::string(kHomeDir) + "/" + path;
    // The length is checked again because a relative path has just grown by the home directory:
    // "a.bin" became "/title/00010000/52424d45/data/a.bin".
    if (full.size() >= NAND_MAX_PATH) {
        return NAND_RESULT_INVALID;
    }
    // The root has no name to check; the loop below would refuse it for its empty one.
    if (full == "/") {
        *out = full;
        return NAND_RESULT_OK;
    }
    size_t at = 1;
    // The test is <= so that a trailing slash is caught: for "/tmp/" the name "tmp" moves at to 5,
    // equal to the size, and the empty name found there is refused. For "/tmp" the size is 4 and
    // the loop ends.
    while (at <= full.size()) {
        size_t slash = full.find('/', at);
        if (slash == std::string::npos) {
            slash = full.size();
        }
        if (!ValidName(full.substr(at, slash - at))) {
            return NAND_RESULT_INVALID;
        }
        at = slash + 1;
    }
    *out = full;
    return NAND_RESULT_OK;
}

bool Under(const std::string& path, const char* dir, bool orItself) {
    size_t n = std::strlen(dir);
    if (path.compare(0, n, dir) != 0) {
        return false;
    }
    // The character after the prefix must be a slash, so "/tmpx" does not count as lying under
    // "/tmp".
    return path.size() == n ? orItself : path[n] == '/';
}

// the title may change only what lies in its home directory and the temporary directory
bool Writable(const std::string& path, bool orItself = false) {
    // With orItself left false the two directories cannot themselves be created, deleted or moved;
    // NANDMove passes true for its destination, since moving a file straight into "/tmp" is
    // allowed.
    return Under(path, kHomeDir, orItself) || Under(path, kTmpDir, orItself);
}

std::string HostPath(const std::string& consolePath) {
    return root + consolePath;
}

// Expects a path from Resolve, absolute and without a trailing slash: "/tmp/a" gives "/tmp", and
// "/tmp" gives "/".
std::string Parent(const std::string& consolePath) {
    size_t slash = consolePath.rfind('/');
    return slash == 0 ? std::string("/") : consolePath.substr(0, slash);
}

// the console's permission bits kept as the host file's own mode bits
constexpr struct {
    u8 perm;
    mode_t mode;
} kPermModes[] = {
    {NAND_PERM_OWNER_READ, S_IRUSR},  {NAND_PERM_OWNER_WRITE, S_IWUSR}, {NAND_PERM_GROUP_READ, S_IRGRP},
    {NAND_PERM_GROUP_WRITE, S_IWGRP}, {NAND_PERM_OTHER_READ, S_IROTH},  {NAND_PERM_OTHER_WRITE, S_IWOTH},
};

mode_t HostMode(u8 perm) {
    mode_t m = 0;
    for (const auto& pm : kPermModes) {
        m |= (perm & pm.perm) ? pm.mode : 0;
    }
    return m;
}

// The reverse of HostMode. Mode bits outside the table are dropped, so a folder made with 0700
// shows owner read and write only.
u8 ConsolePerm(mode_t m) {
    u8 p = 0;
    for (const auto& pm : kPermModes) {
        p |= (m & pm.mode) ? pm.perm : 0;
    }
    return p;
}

bool MakeDirs(const std::string& hostPath) {
    // Makes each prefix in turn, "/a" and then "/a/b" for "/a/b". Starting at 1 passes over the
    // empty prefix before the first slash.
    for (size_t at = 1; at <= hostPath.size(); ++at) {
        if (at == hostPath.size() || hostPath[at] == '/') {
            std::string part = hostPath.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // mkdir also answers EEXIST when a plain file has the name, so the end result is looked at
    // once more. errno is set by hand because NANDInit prints it.
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Creating, renaming or deleting changes the directory, which an fsync of the file itself need not
// cover. A failure here is ignored and does not alter the caller's result.
void SyncDir(const std::string& hostDir) {
    int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// blocks and entries under a host directory, not counting the directory itself
void Usage(const std::string& hostDir, u64* blocks, u64* inodes) {
    // Adds to the counters without clearing them, which is the caller's task and lets the
    // recursion share one sum. A directory that cannot be opened adds nothing.
    DIR* d = opendir(hostDir.c_str());
    if (!d) {
        return;
    }
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string p = hostDir + "/" + name;
        // Staged copies take no entry of the console's tree, and CurrentUse adds their blocks
        // itself; walking them here would count them twice.
        if (p == root + kStagingDir) {
            continue;
        }
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) {
            continue;
        }
        ++*inodes;
        if (S_ISDIR(st.st_mode)) {
            Usage(p, blocks, inodes);
        } else {
            *blocks += Blocks(u64(st.st_size));
        }
    }
    closedir(d);
}

// A kept file that has vanished counts as 0, so its whole staged copy is then taken as growth.
u64 CommittedSize(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0 ? u64(st.st_size) : 0;
}

// what the title and the store would use, counting the open files' written bytes as kept
void CurrentUse(u64* titleBlocks, u64* titleInodes, u64* systemBlocks, u64* systemInodes) {
    *titleBlocks = *titleInodes = *systemBlocks = *systemInodes = 0;
    Usage(root + kHomeDir, titleBlocks, titleInodes);
    // The home directory lies under root, so what the title uses is counted in both sums.
    Usage(root, systemBlocks, systemInodes);
    for (const OpenFile& f : files) {
        if (f.used && f.stageFd >= 0) {
            u32 committed = Blocks(CommittedSize(f.hostPath));
            u32 staged = Blocks(f.stagedSize);
            // Only the growth is added, because the walk has already counted the kept file: 3
            // blocks kept and 5 staged add 2. The test also keeps the unsigned difference from
            // wrapping.
            if (staged > committed) {
                *systemBlocks += staged - committed;
                if (Under(f.consolePath, kHomeDir, false)) {
                    *titleBlocks += staged - committed;
                }
            }
        }
    }
}

// Gives 0 when the request fits, else one bit for each limit it would pass. Filling a limit
// exactly is allowed: with 1000 title blocks used, 24 more fit and 25 do not. The fault switches
// count only when the request asks for the thing they deny.
u32 Answer(u32 fsBlock, u32 inode) {
    u64 tb, ti, sb, si;
    CurrentUse(&tb, &ti, &sb, &si);
    u32 answer = 0;
    if (tb + fsBlock > kTitleBlocks) {
        answer |= NAND_CHECK_HOME_NOSPACE;
    }
    if (ti + inode > kTitleInodes) {
        answer |= NAND_CHECK_HOME_NOINODE;
    }
    if (sb + fsBlock > kSystemBlocks || (faults.storeFull && fsBlock > 0)) {
        answer |= NAND_CHECK_SYS_NOSPACE;
    }
    if (si + inode > kSystemInodes || (faults.tooManyFiles && inode > 0)) {
        answer |= NAND_CHECK_SYS_NOINODE;
    }
    return answer;
}

// Gives nullptr for a null info, a handle out of range or a free slot. Release sets the caller's
// fd to -1, so a second close through the same info ends here.
OpenFile* FileOf(NANDFileInfo* info) {
    if (!info || info->fd < 0 || info->fd >= kMaxOpenFiles || !files[info->fd].used) {
        return nullptr;
    }
    return &files[info->fd];
}

// Compares resolved paths, so a relative and an absolute spelling of one file match.
bool IsOpen(const std::string& consolePath) {
    for (const OpenFile& f : files) {
        if (f.used && f.consolePath == consolePath) {
            return true;
        }
    }
    return false;
}

// Throws the written bytes away; the kept file has not been touched by them.
void DropStage(OpenFile* f) {
    if (f->stageFd >= 0) {
        close(f->stageFd);
        unlink(f->stagePath.c_str());
    }
    f->stageFd = -1;
}

void Release(OpenFile* f, NANDFileInfo* info) {
    *f = OpenFile{};
    // OpenFile{} leaves 0 here, which is a real descriptor, so -1 has to be set by hand. The
    // caller must have closed the staged copy before this, or its descriptor would be lost.
    f->stageFd = -1;
    info->fd = -1;
}

bool Exists(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0;
}

// the first write copies the kept contents aside; later writes and reads use the copy
s32 Stage(OpenFile* f) {
    if (f->stageFd >= 0) {
        return NAND_RESULT_OK;
    }
    f->stagePath = root + kStagingDir + "/" + std::to_string(getpid()) + "-" + std::to_string(++stageSerial);
    int out = open(f->stagePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (out < 0) {
        return NAND_RESULT_FATAL_ERROR;
    }
    int in = open(f->hostPath.c_str(), O_RDONLY | O_NOFOLLOW);
    if (in < 0) {
        close(out);
        unlink(f->stagePath.c_str());
        return errno == ENOENT ? NAND_RESULT_NOEXISTS : NAND_RESULT_ACCESS;
    }
    char chunk[4096];
    u32 size = 0;
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n == 0) {
            break;
        }
        // A short write counts as a failure too, since a copy with a piece missing would later
        // replace the whole file.
        if (n < 0 || write(out, chunk, size_t(n)) != n) {
            close(in);
            close(out);
            unlink(f->stagePath.c_str());
            return NAND_RESULT_ECC_CRIT;
        }
        size += u32(n);
    }
    close(in);
    // The slot takes the copy over only when it is complete. After a failure stageFd is still -1,
    // and the next write starts a new copy.
    f->stageFd = out;
    f->stagedSize = size;
    return NAND_RESULT_OK;
}

// The fault of --flash-fault comes on at the first call from its field on.
void MeetOptionFault() {
    const host::FlashFault& o = host::GetOptions().flashFault;
    // A negative field means no fault was asked for. With field 300 the first call at field 300 or
    // later switches it on, and optionFaultMet keeps later calls from overwriting what
    // SetFlashFaults sets afterwards.
    if (o.field < 0 || optionFaultMet || host::FieldCount() < unsigned(o.field)) {
        return;
    }
    optionFaultMet = true;
    faults.writeError = o.kind == host::FlashFaultKind::kWriteError;
    faults.shortTransfer = o.kind == host::FlashFaultKind::kShortTransfer;
    faults.powerCutAtClose = o.kind == host::FlashFaultKind::kPowerCut;
    OSReport("NAND: the store's fault is on from field %u\n", host::FieldCount());
}

// A queued request passes here twice, when it is queued and when it runs, so a fault or power cut
// that comes between the two still reaches it.
s32 Ready() {
    MeetOptionFault();
    if (dead) {
        return NAND_RESULT_FATAL_ERROR;
    }
    return initialised ? NAND_RESULT_OK : NAND_RESULT_FATAL_ERROR;
}

s32 DoCreate(const char* path, u8 perm) {
    std::string p;
    if (s32 r = Resolve(path, &p)) {
        return r;
    }
    if (!Writable(p)) {
        return NAND_RESULT_ACCESS;
    }
    struct stat st;
    // Missing parents are not created; the parent has to be a directory already.
    if (lstat(HostPath(Parent(p)).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return NAND_RESULT_NOEXISTS;
    }
    if (Exists(HostPath(p))) {
        return NAND_RESULT_EXISTS;
    }
    // Asks for one entry and no blocks, as the new file is empty; DoWrite checks blocks when bytes
    // arrive.
    if (Answer(0, 1) != 0) {
        return NAND_RESULT_MAXFILES;
    }
    int fd = open(HostPath(p).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, HostMode(perm));
    if (fd < 0) {
        return errno == EEXIST ? NAND_RESULT_EXISTS : NAND_RESULT_ACCESS;
    }
    // the host's umask must not change the console's permission bits
    fchmod(fd, HostMode(perm));
    // The file and then its directory are synced, so that success means the empty file is on the
    // disk. No handle stays open; the caller opens the file separately.
    fsync(fd);
    close(fd);
    SyncDir(HostPath(Parent(p)));
    return NAND_RESULT_OK;
}

s32 DoOpen(const char* path, NANDFileInfo* info, u8 access) {
    std::string p;
    if (s32 r = Resolve(path, &p)) {
        return r;
    }
    if (!info || access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) {
        return NAND_RESULT_INVALID;
    }
    struct stat st;
    if (lstat(HostPath(p).c_str(), &st) != 0) {
        return NAND_RESULT_NOEXISTS;
    }
    // lstat does not follow links, so a symbolic link is turned away here just as a directory is.
    if (!S_ISREG(st.st_mode)) {
        return NAND_RESULT_ACCESS;
    }
    u8 perm = ConsolePerm(st.st_mode);
    if ((access & NAND_ACCESS_READ) && !(perm & NAND_PERM_OWNER_READ)) {
        return NAND_RESULT_ACCESS;
    }
    // Writing needs both the owner's write bit and a path in the home or temporary directory;
    // reading is allowed anywhere in the store.
    if ((access & NAND_ACCESS_WRITE) && (!(perm & NAND_PERM_OWNER_WRITE) || !Writable(p))) {
        return NAND_RESULT_ACCESS;
    }
    // Takes the lowest free slot. The host file is not opened yet, so it can still vanish before
    // the first read or write, which then report NAND_RESULT_NOEXISTS.
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        if (!files[i].used) {
            files[i] = OpenFile{true, access, p, HostPath(p), -1, std::string(), 0};
            info->fd = i;
            info->access = access;
            info->position = 0;
            return NAND_RESULT_OK;
        }
    }
    return NAND_RESULT_MAXFD;
}

s32 DoRead(NANDFileInfo* info, void* buffer, u32 length) {
    OpenFile* f = FileOf(info);
    if (!f || (!buffer && length)) {
        return NAND_RESULT_INVALID;
    }
    if (!(f->access & NAND_ACCESS_READ)) {
        return NAND_RESULT_ACCESS;
    }
    // Once something has been written the staged copy is read, so a handle sees its own writes
    // before they are kept.
    int fd = f->stageFd;
    if (fd < 0) {
        fd = open(f->hostPath.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) {
            return NAND_RESULT_NOEXISTS;
        }
    } else if (!Exists(f->hostPath)) {
        return NAND_RESULT_NOEXISTS;
    }
    // Half the length, rounded down: 100 bytes become 50, and 1 becomes 0.
    if (faults.shortTransfer) {
        length /= 2;
    }
    ssize_t n = pread(fd, buffer, length, off_t(info->position));
    // Closes only the descriptor opened for this one read; the staged one must last until the
    // close.
    if (fd != f->stageFd) {
        close(fd);
    }
    if (n < 0) {
        return NAND_RESULT_ECC_CRIT;
    }
    // Advances by what was really read. At the end of the file that is 0, which is returned as a
    // count and not as an error.
    info->position += u32(n);
    return s32(n);
}

s32 DoWrite(NANDFileInfo* info, const void* buffer, u32 length) {
    OpenFile* f = FileOf(info);
    if (!f || (!buffer && length)) {
        return NAND_RESULT_INVALID;
    }
    if (!(f->access & NAND_ACCESS_WRITE)) {
        return NAND_RESULT_ACCESS;
    }
    // Comes before Stage, so a failed write makes no copy and leaves the position alone.
    if (faults.writeError) {
        return NAND_RESULT_ECC_CRIT;
    }
    if (!Exists(f->hostPath)) {
        return NAND_RESULT_NOEXISTS;
    }
    if (s32 r = Stage(f)) {
        return r;
    }
    if (faults.shortTransfer) {
        length /= 2;
    }
    // Added in 64 bits so that the sum cannot wrap. The limit also keeps the byte count returned
    // below within s32, where negative values are error codes.
    u64 end = u64(info->position) + length;
    if (end > 0x7FFFFFFFu) {
        return NAND_RESULT_INVALID;
    }
    // Counts only blocks the staged copy does not have yet: going from two and a half blocks to
    // three and a quarter is 4 - 3 = 1. Overwriting gives 0 and spares the walk through the whole
    // store.
    u32 growth = end > f->stagedSize ? Blocks(end) - Blocks(f->stagedSize) : 0;
    if (growth > 0 && (Answer(growth, 0) & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE))) {
        return NAND_RESULT_MAXBLOCKS;
    }
    ssize_t n = pwrite(f->stageFd, buffer, length, off_t(info->position));
    if (n < 0) {
        return NAND_RESULT_ECC_CRIT;
    }
    info->position += u32(n);
    // Overwriting in the middle keeps the size: 50 bytes written at 100 in a copy of 400 leave it
    // at 400.
    if (info->position > f->stagedSize) {
        f->stagedSize = info->position;
    }
    return s32(n);
}

// the file is closed whatever the result; written bytes are kept only when it is 0
s32 DoClose(NANDFileInfo* info) {
    OpenFile* f = FileOf(info);
    if (!f) {
        return NAND_RESULT_INVALID;
    }
    // Nothing was written, so there is nothing to keep, and the faults of a close do not apply.
    if (f->stageFd < 0) {
        Release(f, info);
        return NAND_RESULT_OK;
    }
    s32 result = NAND_RESULT_OK;
    if (faults.writeError) {
        result = NAND_RESULT_ECC_CRIT;
    } else if (!Exists(f->hostPath)) {
        result = NAND_RESULT_NOEXISTS;
    } else if (fsync(f->stageFd) != 0) {
        result = NAND_RESULT_ECC_CRIT;
    }
    // The old contents stay as they were, and the handle is freed all the same.
    if (result != NAND_RESULT_OK) {
        DropStage(f);
        Release(f, info);
        return result;
    }
    if (faults.powerCutAtClose) {
        // the new contents are safely on the disk, but the power goes before they replace the old
        close(f->stageFd);
        f->stageFd = -1;
        Release(f, info);
        dead = true;
        return NAND_RESULT_FATAL_ERROR;
    }
    // the rename swaps the whole file at once: a reader sees the old contents or the new
    struct stat kept;
    // The copy was made with mode 0600, so without this the rename would replace the file's
    // permission bits with owner read and write.
    if (lstat(f->hostPath.c_str(), &kept) == 0) {
        fchmod(f->stageFd, kept.st_mode & 0777);
    }
    close(f->stageFd);
    f->stageFd = -1;
    if (rename(f->stagePath.c_str(), f->hostPath.c_str()) != 0) {
        unlink(f->stagePath.c_str());
        result = NAND_RESULT_ECC_CRIT;
    } else {
        SyncDir(HostPath(Parent(f->consolePath)));
    }
    Release(f, info);
    return result;
}

s32 DoDelete(const char* path) {
    std::string p;
    if (s32 r = Resolve(path, &p)) {
        return r;
    }
    if (!Writable(p)) {
        return NAND_RESULT_ACCESS;
    }
    struct stat st;
    // Looked up before IsOpen, so a file that vanished while open reports NAND_RESULT_NOEXISTS.
    if (lstat(HostPath(p).c_str(), &st) != 0) {
        return NAND_RESULT_NOEXISTS;
    }
    if (IsOpen(p)) {
        return NAND_RESULT_OPENFD;
    }
    if (S_ISDIR(st.st_mode)) {
        // rmdir removes only an empty directory, so nothing is deleted recursively.
        if (rmdir(HostPath(p).c_str()) != 0) {
            return errno == ENOTEMPTY || errno == EEXIST ? NAND_RESULT_NOTEMPTY : NAND_RESULT_ACCESS;
        }
    } else if (unlink(HostPath(p).c_str()) != 0) {
        return NAND_RESULT_ACCESS;
    }
    SyncDir(HostPath(Parent(p)));
    return NAND_RESULT_OK;
}

// The block's arguments are read only now, at the retrace, and the result has the same form as
// that of the synchronous call.
s32 Run(NANDCommandBlock* b) {
    if (s32 r = Ready()) {
        return r;
    }
    switch (b->op) {
        case kOpCreate:
            return DoCreate(b->path, b->perm);
        case kOpOpen:
            return DoOpen(b->path, b->info, b->access);
        case kOpRead:
            return DoRead(b->info, b->buffer, b->length);
        case kOpWrite:
            return DoWrite(b->info, b->buffer, b->length);
        case kOpClose:
            return DoClose(b->info);
        case kOpDelete:
            return DoDelete(b->path);
        default:
            return NAND_RESULT_FATAL_ERROR;
    }
}

// the completions of the requests taken before this retrace, in the order they were made; a
// request made by a callback waits for the next retrace
void RunCompletions() {
    int n = pendingCount;
    NANDCommandBlock* batch[kMaxPending];
    // Works from a copy with pending already emptied, so a callback can queue into the array
    // without disturbing this loop.
    std::memcpy(batch, pending, sizeof(NANDCommandBlock*) * size_t(n));
    pendingCount = 0;
    for (int i = 0; i < n; ++i) {
        NANDCommandBlock* b = batch[i];
        // If a close in the batch cuts the power, the later requests still get their callbacks,
        // each with NAND_RESULT_FATAL_ERROR from Ready.
        s32 result = Run(b);
        b->op = 0;
        // Without a callback the request has still run, but its result is dropped.
        if (b->callback) {
            b->callback(result, b);
        }
    }
}

// The result tells only whether the request was taken; that of the operation itself goes to the
// callback.
s32 Queue(NANDCommandBlock* block, int op, const char* path, NANDCallback callback) {
    if (s32 r = Ready()) {
        return r;
    }
    if (!block) {
        return NAND_RESULT_INVALID;
    }
    // A block holds one request, so queuing it again while it waits would overwrite the first
    // one's arguments.
    for (int i = 0; i < pendingCount; ++i) {
        if (pending[i] == block) {
            return NAND_RESULT_BUSY;
        }
    }
    if (pendingCount == kMaxPending) {
        return NAND_RESULT_BUSY;
    }
    block->path[0] = '\0';
    if (path) {
        if (std::strlen(path) >= NAND_MAX_PATH) {
            return NAND_RESULT_INVALID;
        }
        // The path is copied, so the caller's string may go away at once. Buffers and NANDFileInfo
        // are passed by pointer and have to last until the callback.
        std::strcpy(block->path, path);
    }
    block->op = op;
    block->callback = callback;
    pending[pendingCount++] = block;
    return NAND_RESULT_OK;
}

}  // namespace

namespace host {

std::string FlashStoreDir() {
    const std::string& option = GetOptions().nandDir;
    if (!option.empty()) {
        return option;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, so the store does not depend on the directory the program
    // was started in.
    if (xdg && xdg[0] == '/') {
        return std::string(xdg) + "/brindlemoor";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.local/share/brindlemoor";
    }
    // An empty answer means no place was found, and NANDInit then fails.
    return std::string();
}

void SetFlashFaults(const FlashFaults& f) {
    // Replaces all the switches together; one left at its default is thereby switched off.
    faults = f;
}

int VanishFlashFile(const char* path) {
    std::string p;
    if (Resolve(path, &p) != NAND_RESULT_OK) {
        return 0;
    }
    // Before NANDInit root is empty, so the folder is worked out here and a test can remove a file
    // ahead of the start.
    std::string base = root.empty() ? FlashStoreDir() : root;
    return unlink((base + p).c_str()) == 0 ? 1 : 0;
}

bool FlashPowerCut() {
    return dead;
}

void ResetFlashStore() {
    for (OpenFile& f : files) {
        if (f.stageFd >= 0) {
            close(f.stageFd);
        }
        f = OpenFile{};
        f.stageFd = -1;
    }
    // The waiting requests are dropped without calling their callbacks.
    pendingCount = 0;
    faults = FlashFaults{};
    optionFaultMet = false;
    dead = false;
    initialised = false;
    // The next NANDInit asks FlashStoreDir again, so a changed option or environment takes effect.
    root.clear();
    SetRetraceHandler(RetraceStage::FlashCompletions, nullptr);
}

}  // namespace host

s32 NANDInit() {
    if (dead) {
        return NAND_RESULT_FATAL_ERROR;
    }
    // A repeated call changes nothing: open files and waiting requests go on.
    if (initialised) {
        return NAND_RESULT_OK;
    }
    std::string dir = host::FlashStoreDir();
    // "/data/store//" becomes "/data/store"; a lone "/" is left as it is.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    if (dir.empty()) {
        OSReport("NAND: no folder for the flash store\n");
        return NAND_RESULT_FATAL_ERROR;
    }
    if (!MakeDirs(dir + kHomeDir) || !MakeDirs(dir + kTmpDir) || !MakeDirs(dir + kStagingDir)) {
        OSReport("NAND: cannot make the flash store in %s: %s\n", dir.c_str(), std::strerror(errno));
        return NAND_RESULT_FATAL_ERROR;
    }
    // bytes left waiting by a run that died before its close never reached a file: drop them
    if (DIR* d = opendir((dir + kStagingDir).c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                unlink((dir + kStagingDir + "/" + e->d_name).c_str());
            }
        }
        closedir(d);
    }
    // Set only after the folders exist, so a failed start leaves the store closed and can be tried
    // again.
    root = dir;
    for (OpenFile& f : files) {
        f = OpenFile{};
        f.stageFd = -1;
    }
    pendingCount = 0;
    initialised = true;
    host::SetRetraceHandler(host::RetraceStage::FlashCompletions, RunCompletions);
    return NAND_RESULT_OK;
}

s32 NANDGetCurrentDir(char path[NAND_MAX_PATH]) {
    // The current directory is the home directory, the same one Resolve puts before relative
    // paths.
    return NANDGetHomeDir(path);
}

s32 NANDGetHomeDir(char path[NAND_MAX_PATH]) {
    if (s32 r = Ready()) {
        return r;
    }
    if (!path) {
        return NAND_RESULT_INVALID;
    }
    std::strcpy(path, kHomeDir);
    return NAND_RESULT_OK;
}

s32 NANDGetStatus(const char* path, NANDStatus* stat) {
    if (s32 r = Ready()) {
        return r;
    }
    std::string p;
    if (s32 r = Resolve(path, &p)) {
        return r;
    }
    if (!stat) {
        return NAND_RESULT_INVALID;
    }
    struct stat st;
    if (lstat(HostPath(p).c_str(), &st) != 0) {
        return NAND_RESULT_NOEXISTS;
    }
    // Only the permission comes from the host file; the owner, group and attribute are the same
    // for every path.
    stat->ownerId = 0x52424d45;
    stat->groupId = 0x3031;
    stat->attribute = 0;
    stat->permission = ConsolePerm(st.st_mode);
    return NAND_RESULT_OK;
}

s32 NANDCheck(u32 fsBlock, u32 inode, u32* answer) {
    if (s32 r = Ready()) {
        return r;
    }
    if (!answer) {
        return NAND_RESULT_INVALID;
    }
    *answer = Answer(fsBlock, inode);
    return NAND_RESULT_OK;
}

// The last argument is not used, and NANDGetStatus reports the attribute as 0 for every file.
s32 NANDCreate(const char* path, u8 perm, u8) {
    if (s32 r = Ready()) {
        return r;
    }
    return DoCreate(path, perm);
}

s32 NANDOpen(const char* path, NANDFileInfo* info, u8 access) {
    if (s32 r = Ready()) {
        return r;
    }
    return DoOpen(path, info, access);
}

s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length) {
    if (s32 r = Ready()) {
        return r;
    }
    return DoWrite(info, buffer, length);
}

s32 NANDClose(NANDFileInfo* info) {
    if (s32 r = Ready()) {
        return r;
    }
    return DoClose(info);
}

s32 NANDDelete(const char* path) {
    if (s32 r = Ready()) {
        return r;
    }
    return DoDelete(path);
}

s32 NANDMove(const char* path, const char* destDir) {
    if (s32 r = Ready()) {
        return r;
    }
    std::string from, to;
    if (s32 r = Resolve(path, &from)) {
        return r;
    }
    if (s32 r = Resolve(destDir, &to)) {
        return r;
    }
    if (!Writable(from) || !Writable(to, true)) {
        return NAND_RESULT_ACCESS;
    }
    struct stat st;
    if (lstat(HostPath(from).c_str(), &st) != 0) {
        return NAND_RESULT_NOEXISTS;
    }
    if (lstat(HostPath(to).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return NAND_RESULT_NOEXISTS;
    }
    // Keeps the last name and changes only the directory: "/tmp/a.bin" moved to the home directory
    // ends in "data/a.bin".
    std::string dest = to + from.substr(from.rfind('/'));
    if (dest.size() >= NAND_MAX_PATH) {
        return NAND_RESULT_INVALID;
    }
    if (Exists(HostPath(dest))) {
        return NAND_RESULT_EXISTS;
    }
    // An open handle remembers the old path, so after a move its reads and its close would find
    // nothing there.
    if (IsOpen(from)) {
        return NAND_RESULT_OPENFD;
    }
    if (rename(HostPath(from).c_str(), HostPath(dest).c_str()) != 0) {
        return NAND_RESULT_ACCESS;
    }
    // Both directories change, one gaining the entry and the other losing it, so both are synced.
    SyncDir(HostPath(to));
    SyncDir(HostPath(Parent(from)));
    return NAND_RESULT_OK;
}

void NANDInitBanner(NANDBanner* banner, u32 flag, const u16* title, const u16* comment) {
    std::memset(static_cast<void*>(banner), 0, sizeof *banner);
    banner->signature = NAND_BANNER_SIGNATURE;
    banner->flag = flag;
    const u16* texts[2] = {title, comment};
    for (int t = 0; t < 2; ++t) {
        // A null text stays all zeros, and a long one is cut at NAND_BANNER_TITLE_MAX units
        // without a terminator being added.
        for (u32 i = 0; texts[t] && i < NAND_BANNER_TITLE_MAX && texts[t][i]; ++i) {
            banner->comment[t][i] = texts[t][i];
        }
    }
}

s32 NANDCreateAsync(const char* path, u8 perm, u8 attr, NANDCallback callback, NANDCommandBlock* block) {
    s32 r = Queue(block, kOpCreate, path, callback);
    // Filling the block after Queue is in time, since requests run only at a retrace. A refused
    // block is left alone because it may still be waiting with an earlier request's arguments.
    if (r == NAND_RESULT_OK) {
        block->perm = perm;
        block->attr = attr;
    }
    return r;
}

s32 NANDOpenAsync(const char* path, NANDFileInfo* info, u8 access, NANDCallback callback,
                  NANDCommandBlock* block) {
    s32 r = Queue(block, kOpOpen, path, callback);
    if (r == NAND_RESULT_OK) {
        block->info = info;
        block->access = access;
    }
    return r;
}

s32 NANDReadAsync(NANDFileInfo* info, void* buffer, u32 length, NANDCallback callback,
                  NANDCommandBlock* block) {
    s32 r = Queue(block, kOpRead, nullptr, callback);
    if (r == NAND_RESULT_OK) {
        block->info = info;
        block->buffer = buffer;
        block->length = length;
    }
    return r;
}

s32 NANDWriteAsync(NANDFileInfo* info, const void* buffer, u32 length, NANDCallback callback,
                   NANDCommandBlock* block) {
    s32 r = Queue(block, kOpWrite, nullptr, callback);
    if (r == NAND_RESULT_OK) {
        block->info = info;
        // The cast only fits the shared field; DoWrite takes the buffer as const again and does
        // not change it.
        block->buffer = const_cast<void*>(buffer);
        block->length = length;
    }
    return r;
}

s32 NANDCloseAsync(NANDFileInfo* info, NANDCallback callback, NANDCommandBlock* block) {
    s32 r = Queue(block, kOpClose, nullptr, callback);
    if (r == NAND_RESULT_OK) {
        block->info = info;
    }
    return r;
}

s32 NANDDeleteAsync(const char* path, NANDCallback callback, NANDCommandBlock* block) {
    // The path is all this request needs, and Queue has already copied it into the block.
    return Queue(block, kOpDelete, path, callback);
}
