// The flash store kept in a host folder: paths, whole-file writes, quotas, faults and completions.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/Options.h"
#include "platform/host/RunToken.h"
#include "platform/nand/FlashStore.h"
#include "platform/nand/NAND.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TempFlashStore.h"

namespace {

using fixtures::kFlashHome;

// Makes NAND calls against a store in a temporary folder and compares their answers with the files
// found there. The synchronous tests open, write and close, and set faults between those steps to
// fail a chosen one; a write becomes visible in the file at the close. The asynchronous tests
// queue requests with a command block, let VIWaitForRetrace carry them out, and have Record note
// the order and the result. NANDInit must have succeeded before other calls, and again after
// ResetFlashStore.
std::string Home(const char* name) {
    return std::string(kFlashHome) + "/" + name;
}

std::vector<uint8_t> Bytes(size_t n, uint8_t fill) {
    return std::vector<uint8_t>(n, fill);
}

class FlashStore : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    }

    // a whole rewrite of a file through the synchronous calls, up to (not including) the close
    void OpenAndWrite(const std::string& path, const std::vector<uint8_t>& bytes, NANDFileInfo* info) {
        // A failed assertion here returns from this helper and not from the test that called it.
        // The file is opened without being emptied and the write starts at its beginning.
        ASSERT_EQ(NANDOpen(path.c_str(), info, NAND_ACCESS_RW), NAND_RESULT_OK);
        ASSERT_EQ(NANDWrite(info, bytes.data(), u32(bytes.size())), s32(bytes.size()));
    }

    // A member, so it is built before SetUp calls NANDInit and destroyed after TearDown; the
    // store's folder has to be there for the whole of a test.
    fixtures::TempFlashStore store;
};

// The name too long has thirteen characters, while the path too long is made of names of twelve or
// fewer, so there it is the length of the whole path that must be refused.
TEST_F(FlashStore, KeepsEveryPathInsideItsFolder) {
    // a file of the host that a path might try to reach
    const struct {
        const char* what;
        const char* path;
    } cases[] = {
        {"parent of the root", "/../outside"},
        {"parent inside a path", "/tmp/../../outside"},
        {"relative parent", "../../../../outside"},
        {"a dot name", "/tmp/./x"},
        {"an empty name", "/tmp//x"},
        {"a hidden name", "/.staging/x"},
        {"a name too long", "/tmp/thirteenchars"},
        {"a path too long", "/tmp/aaaaaaaaaaaa/aaaaaaaaaaaa/aaaaaaaaaaaa/aaaaaaaaaaaa/aaaaaaaaaa"},
        {"a backslash", "/tmp/a\\b"},
        {"the host's own files", "/etc/passwd"},
        {"outside the title's directories", "/shared2/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Just the sign is checked, because errors are negative and the paths here are refused for
        // different reasons.
        EXPECT_LT(NANDCreate(c.path, NAND_PERM_OWNER_MASK, 0), 0) << "a path outside the store was created";
        NANDFileInfo info;
        EXPECT_LT(NANDOpen(c.path, &info, NAND_ACCESS_READ), 0) << "a path outside the store was opened";
        EXPECT_LT(NANDDelete(c.path), 0);
    }
    EXPECT_EQ(store.Files(), std::vector<std::string>{}) << "nothing may appear in the store";
    NANDStatus st;
    EXPECT_EQ(NANDGetStatus("/etc/passwd", &st), NAND_RESULT_NOEXISTS)
        << "the host's /etc is not the console's";
}

TEST_F(FlashStore, WrittenBytesAppearWholeAtTheClose) {
    std::string path = Home("GAME");
    store.Write(path, Bytes(64, 'o'));
    NANDFileInfo info;
    // The new contents differ from the old in length as well as in letter, so a cut or mixed file
    // would match neither.
    OpenAndWrite(path, Bytes(96, 'n'), &info);
    EXPECT_EQ(store.Read(path), Bytes(64, 'o')) << "the old contents must stay until the close";
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(store.Read(path), Bytes(96, 'n'));
    EXPECT_EQ(store.Files(), std::vector<std::string>{path}) << "no waiting copy may be left";
}

TEST_F(FlashStore, PartWrittenFileKeepsItsTail) {
    std::string path = Home("GAME");
    store.Write(path, Bytes(64, 'o'));
    NANDFileInfo info;
    // The file keeps its length: 32 new bytes over 64 old ones give 32 of 'n' followed by 32 of
    // 'o'.
    OpenAndWrite(path, Bytes(32, 'n'), &info);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    std::vector<uint8_t> expected = Bytes(32, 'n');
    expected.resize(64, 'o');
    EXPECT_EQ(store.Read(path), expected) << "a write over the start leaves the rest of the file";
}

TEST_F(FlashStore, DeathBeforeTheRenameLeavesTheOldFile) {
    const struct {
        const char* what;
        bool cutAtClose;  // else the process dies before the close is even asked
    } cases[] = {{"power cut inside the close", true}, {"process dies before the close", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Home("GAME");
        store.Write(path, Bytes(64, 'o'));
        NANDFileInfo info;
        OpenAndWrite(path, Bytes(128, 'n'), &info);
        if (c.cutAtClose) {
            // The fault is set after the write has succeeded, so it strikes inside the close and
            // nowhere earlier.
            host::FlashFaults f;
            f.powerCutAtClose = true;
            host::SetFlashFaults(f);
            EXPECT_EQ(NANDClose(&info), NAND_RESULT_FATAL_ERROR);
            EXPECT_TRUE(host::FlashPowerCut());
            EXPECT_EQ(NANDCheck(1, 1, nullptr), NAND_RESULT_FATAL_ERROR) << "a dead store answers nothing";
        }
        // Resetting plays the part of the process starting again. In the second case the file is
        // still open at this point and its close is never asked for.
        host::ResetFlashStore();
        // The old file is read before NANDInit, to show that it needs no repair. The list of files
        // is checked after it, because a waiting copy may lie in the store until that call clears
        // it away.
        EXPECT_EQ(store.Read(path), Bytes(64, 'o')) << "the old save must survive whole";
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
        EXPECT_EQ(store.Files(), std::vector<std::string>{path}) << "the next start drops the waiting copy";
    }
}

TEST_F(FlashStore, AnswersTheSpaceQuestionBitByBit) {
    // The bits add up: 20000 blocks exceed both the title's share and the store, so both bits are
    // set. A full store matters just when blocks are asked for, which is why asking for 0 blocks
    // and 1 entry still answers 0.
    const struct {
        const char* what;
        host::FlashFaults faults;
        u32 blocks, inodes, answer;
    } cases[] = {
        {"room for a save", {}, 4, 2, 0},
        {"more than the title's share of blocks", {}, 1025, 1, NAND_CHECK_HOME_NOSPACE},
        {"more than the title's share of entries", {}, 1, 33, NAND_CHECK_HOME_NOINODE},
        {"more blocks than the store has", {}, 20000, 0, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE},
        {"store full", {.storeFull = true}, 1, 1, NAND_CHECK_SYS_NOSPACE},
        {"store full, no blocks asked", {.storeFull = true}, 0, 1, 0},
        {"too many files", {.tooManyFiles = true}, 1, 1, NAND_CHECK_SYS_NOINODE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::SetFlashFaults(c.faults);
        // The starting value matches no expected answer, so a call that left it untouched would
        // fail the case.
        u32 answer = 0xFFFF;
        ASSERT_EQ(NANDCheck(c.blocks, c.inodes, &answer), NAND_RESULT_OK);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(FlashStore, CountsWhatTheTitleAlreadyHolds) {
    // 31 files of the title leave room for one more entry
    for (int i = 0; i < 31; ++i) {
        // These files count although NANDCreate did not make them. With 31 held, one more makes 32
        // and fits, two more would make 33 and do not; the creates below then reach that limit and
        // run into it.
        store.Write(Home(("F" + std::to_string(i)).c_str()), Bytes(1, 'x'));
    }
    u32 answer = 0;
    ASSERT_EQ(NANDCheck(0, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u);
    ASSERT_EQ(NANDCheck(0, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NOINODE);
    ASSERT_EQ(NANDCreate(Home("LAST").c_str(), NAND_PERM_OWNER_MASK, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate(Home("ONEMORE").c_str(), NAND_PERM_OWNER_MASK, 0), NAND_RESULT_MAXFILES);
}

TEST_F(FlashStore, FaultsFailTheirCallAndKeepTheFile) {
    std::string path = Home("GAME");
    const struct {
        const char* what;
        host::FlashFaults faults;
        s32 create, write, close;
    } cases[] = {
        {"store full", {.storeFull = true}, NAND_RESULT_OK, NAND_RESULT_MAXBLOCKS, NAND_RESULT_OK},
        {"too many files", {.tooManyFiles = true}, NAND_RESULT_MAXFILES, 64, NAND_RESULT_OK},
        {"write error", {.writeError = true}, NAND_RESULT_OK, NAND_RESULT_ECC_CRIT, NAND_RESULT_OK},
        {"short completion", {.shortTransfer = true}, NAND_RESULT_OK, 32, NAND_RESULT_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // a file of one whole block, so that the bytes written after it need a second
        std::vector<uint8_t> old = Bytes(NAND_FSBLOCK_SIZE, 'o');
        store.Write(path, old);
        host::SetFlashFaults(c.faults);
        EXPECT_EQ(NANDCreate(Home("NEW").c_str(), NAND_PERM_OWNER_MASK, 0), c.create);
        // Removes the file again so that the next case's create does not find the name taken. The
        // result is not checked, since in the case of too many files there is nothing to delete.
        NANDDelete(Home("NEW").c_str());
        NANDFileInfo info;
        ASSERT_EQ(NANDOpen(path.c_str(), &info, NAND_ACCESS_RW), NAND_RESULT_OK);
        // Moves the write to the end of the one full block, so the 64 bytes need a new block and
        // the old ones stay untouched.
        info.position = NAND_FSBLOCK_SIZE;
        std::vector<uint8_t> fresh = Bytes(64, 'n');
        EXPECT_EQ(NANDWrite(&info, fresh.data(), 64), c.write);
        EXPECT_EQ(NANDClose(&info), c.close);
        host::SetFlashFaults({});
        std::vector<uint8_t> expected = old;
        // The expected result doubles as the number of bytes kept: 32 lengthens the file by 32, 64
        // by 64, and a negative error code by none.
        expected.resize(old.size() + size_t(c.write > 0 ? c.write : 0), 'n');
        EXPECT_EQ(store.Read(path), expected)
            << "the file must hold its old bytes and exactly what was taken";
    }
}

TEST_F(FlashStore, TheOptionsFaultComesOnAtItsField) {
    const std::string path = Home("GAME");
    const struct {
        host::FlashFaultKind kind;
        s32 write, close;
        size_t kept;  // of the second write's bytes
    } cases[] = {
        {host::FlashFaultKind::kWriteError, NAND_RESULT_ECC_CRIT, NAND_RESULT_OK, 0},
        {host::FlashFaultKind::kShortTransfer, 32, NAND_RESULT_OK, 32},
        {host::FlashFaultKind::kPowerCut, 64, NAND_RESULT_FATAL_ERROR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // A power cut leaves the store dead, so each case starts it afresh; the reset after the
        // loop does the same for what follows.
        host::ResetFlashStore();
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
        store.Write(path, Bytes(64, 'o'));
        // The fault is due one field from now. The first open, write and close happen before it
        // and must work; the retrace after them brings it on for the second round.
        host::GetOptions().flashFault = {int(host::FieldCount()) + 1, c.kind};
        NANDFileInfo info;
        OpenAndWrite(path, Bytes(64, 'a'), &info);
        EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK) << "before its field the store works";
        VIWaitForRetrace();
        ASSERT_EQ(NANDOpen(path.c_str(), &info, NAND_ACCESS_RW), NAND_RESULT_OK);
        // The temporary vector lives until the end of the whole expression, so its data stays
        // valid during the call.
        EXPECT_EQ(NANDWrite(&info, Bytes(64, 'b').data(), 64), c.write);
        EXPECT_EQ(NANDClose(&info), c.close);
        host::GetOptions().flashFault = {};
        std::vector<uint8_t> expected = Bytes(64, 'a');
        // Lays the kept bytes over the first round's: a short transfer gives 32 of 'b' and then 32
        // of 'a'. With the power cut the write reports 64 bytes taken, yet none are kept, because
        // the close fails.
        std::fill_n(expected.begin(), c.kept, 'b');
        EXPECT_EQ(store.Read(path), expected) << "the file keeps what the last good close kept";
    }
    host::ResetFlashStore();
}

TEST_F(FlashStore, AFailedCommitKeepsTheOldContents) {
    std::string path = Home("GAME");
    store.Write(path, Bytes(64, 'o'));
    NANDFileInfo info;
    OpenAndWrite(path, Bytes(64, 'n'), &info);
    // Set between write and close, so the commit itself fails. A write error met during the write
    // is reported there instead, and the close after it answers OK.
    host::FlashFaults f;
    f.writeError = true;
    host::SetFlashFaults(f);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(info.fd, -1) << "the file is closed even when the close fails";
    EXPECT_EQ(store.Read(path), Bytes(64, 'o'));
    EXPECT_EQ(store.Files(), std::vector<std::string>{path});
}

TEST_F(FlashStore, AVanishedFileIsNotBroughtBack) {
    std::string path = Home("GAME");
    store.Write(path, Bytes(64, 'o'));
    NANDFileInfo info;
    OpenAndWrite(path, Bytes(64, 'n'), &info);
    // The file goes while it is open and has bytes waiting. From here the handle must answer that
    // it does not exist, both for a further write and for the close that would have put those
    // bytes in place.
    EXPECT_EQ(host::VanishFlashFile(path.c_str()), 1);
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(NANDWrite(&info, buffer.data(), 64), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_NOEXISTS);
    EXPECT_FALSE(store.Read(path).has_value()) << "the close must not recreate a vanished file";
    EXPECT_EQ(store.Files(), std::vector<std::string>{});
}

// Follows one file through its states. Its permission is checked at the open, the way it was
// opened at the write, and a delete is refused until the handle is closed; after that the first
// delete succeeds and a second finds nothing.
TEST_F(FlashStore, KeepsPermissionsAndTheTitlesBounds) {
    std::string readOnly = Home("RO");
    ASSERT_EQ(NANDCreate(readOnly.c_str(), NAND_PERM_OWNER_READ, 0), NAND_RESULT_OK);
    NANDStatus st;
    ASSERT_EQ(NANDGetStatus(readOnly.c_str(), &st), NAND_RESULT_OK);
    EXPECT_EQ(st.permission, NAND_PERM_OWNER_READ);
    NANDFileInfo info;
    EXPECT_EQ(NANDOpen(readOnly.c_str(), &info, NAND_ACCESS_WRITE), NAND_RESULT_ACCESS);
    ASSERT_EQ(NANDOpen(readOnly.c_str(), &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&info, "x", 1), NAND_RESULT_ACCESS) << "a file opened for reading takes no bytes";
    EXPECT_EQ(NANDDelete(readOnly.c_str()), NAND_RESULT_OPENFD);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate(readOnly.c_str(), NAND_PERM_OWNER_MASK, 0), NAND_RESULT_EXISTS);
    EXPECT_EQ(NANDDelete(readOnly.c_str()), NAND_RESULT_OK);
    EXPECT_EQ(NANDDelete(readOnly.c_str()), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDCreate("/title/00010000/52424d45/other", NAND_PERM_OWNER_MASK, 0), NAND_RESULT_ACCESS)
        << "only the data directory belongs to the title";
}

TEST_F(FlashStore, MovesAFileIntoADirectoryOnce) {
    ASSERT_EQ(NANDCreate("/tmp/banner.bin", NAND_PERM_OWNER_MASK, 0), NAND_RESULT_OK);
    ASSERT_EQ(NANDMove("/tmp/banner.bin", kFlashHome), NAND_RESULT_OK);
    EXPECT_TRUE(store.Read(Home("banner.bin")).has_value());
    EXPECT_FALSE(store.Read("/tmp/banner.bin").has_value());
    // Made again so that the second move finds the name already taken in the target directory.
    // NANDMove is given a directory, and the file keeps its own name in it.
    ASSERT_EQ(NANDCreate("/tmp/banner.bin", NAND_PERM_OWNER_MASK, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDMove("/tmp/banner.bin", kFlashHome), NAND_RESULT_EXISTS) << "a move never replaces";
    EXPECT_EQ(NANDMove("/tmp/nothing", kFlashHome), NAND_RESULT_NOEXISTS);
}

// What Record notes for one request. The starting values, order 0 and result 1, are ones the tests
// do not expect, so a completion that never ran shows up.
struct Completion {
    int order = 0;
    s32 result = 1;
};
Completion completions[4];
int completionCount = 0;
NANDCommandBlock chainBlock;

// Needs userData to point at a live Completion before the request is made. The counter is raised
// first, so the first completion gets order 1; a test that checks the order sets the counter to 0
// beforehand.
void Record(s32 result, NANDCommandBlock* block) {
    Completion* c = static_cast<Completion*>(block->userData);
    c->order = ++completionCount;
    c->result = result;
}

TEST_F(FlashStore, CompletesRequestsAtTheRetraceInOrder) {
    completionCount = 0;
    for (Completion& c : completions) {
        c = Completion{};
    }
    std::string path = Home("GAME");
    NANDCommandBlock blocks[4];
    for (int i = 0; i < 4; ++i) {
        blocks[i].userData = &completions[i];
    }
    NANDFileInfo info;
    alignas(32) uint8_t out[96];
    alignas(32) uint8_t in[96] = {};
    for (int i = 0; i < 96; ++i) {
        out[i] = uint8_t(i);
    }
    ASSERT_EQ(NANDCreateAsync(path.c_str(), NAND_PERM_OWNER_MASK, 0, Record, &blocks[0]), NAND_RESULT_OK);
    // The file does not exist yet, because the create is still waiting. OK here means that the
    // request was taken; what became of it reaches Record at the retrace, after the create has
    // run. The write and close below rely on the same order, since info is not open until then.
    ASSERT_EQ(NANDOpenAsync(path.c_str(), &info, NAND_ACCESS_RW, Record, &blocks[1]), NAND_RESULT_OK);
    // The refused request must leave no completion behind: the count after the retrace is 4, not
    // 5.
    EXPECT_EQ(NANDOpenAsync(path.c_str(), &info, NAND_ACCESS_RW, Record, &blocks[1]), NAND_RESULT_BUSY)
        << "a block already waiting cannot be used again";
    ASSERT_EQ(NANDWriteAsync(&info, out, 96, Record, &blocks[2]), NAND_RESULT_OK);
    ASSERT_EQ(NANDCloseAsync(&info, Record, &blocks[3]), NAND_RESULT_OK);
    EXPECT_EQ(completionCount, 0) << "no completion may run inside the call";
    EXPECT_FALSE(store.Read(path).has_value()) << "nothing happens before the retrace";
    VIWaitForRetrace();
    ASSERT_EQ(completionCount, 4);
    const s32 expected[4] = {NAND_RESULT_OK, NAND_RESULT_OK, 96, NAND_RESULT_OK};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(completions[i].order, i + 1);
        EXPECT_EQ(completions[i].result, expected[i]) << "request " << i;
    }
    EXPECT_EQ(store.Read(path), std::vector<uint8_t>(out, out + 96));

    // a read asked from inside a completion waits for the next retrace
    completionCount = 0;
    chainBlock.userData = &completions[1];
    blocks[0].userData = &completions[0];
    // The callback is a plain function pointer, so the lambda can capture nothing. The file, the
    // buffer pointer and the second block therefore live in static storage.
    static NANDFileInfo readInfo;
    static uint8_t* readInto;
    readInto = in;
    ASSERT_EQ(NANDOpenAsync(
                  path.c_str(), &readInfo, NAND_ACCESS_READ,
                  [](s32 result, NANDCommandBlock* block) {
                      Record(result, block);
                      NANDReadAsync(&readInfo, readInto, 96, Record, &chainBlock);
                  },
                  &blocks[0]),
              NAND_RESULT_OK);
    // This retrace completes the open, whose callback asks for the read. The read must not run in
    // the same retrace, so the count stays at 1 until the next.
    VIWaitForRetrace();
    EXPECT_EQ(completionCount, 1);
    VIWaitForRetrace();
    ASSERT_EQ(completionCount, 2);
    EXPECT_EQ(completions[1].result, 96);
    EXPECT_EQ(std::vector<uint8_t>(in, in + 96), std::vector<uint8_t>(out, out + 96));
    EXPECT_EQ(NANDClose(&readInfo), NAND_RESULT_OK);
}

// A short count is a success and not an error: 64 bytes asked for give 32 under the short transfer
// and 0 from the empty file.
TEST_F(FlashStore, ShortReadsAndEmptyFilesCompleteWithTheirByteCount) {
    std::string path = Home("GAME");
    store.Write(path, Bytes(64, 'o'));
    ASSERT_EQ(NANDCreate(Home("EMPTY").c_str(), NAND_PERM_OWNER_MASK, 0), NAND_RESULT_OK);
    const struct {
        const char* what;
        std::string path;
        bool shortTransfer;
        s32 count;
    } cases[] = {
        {"whole read", path, false, 64},
        {"short completion", path, true, 32},
        {"empty file", Home("EMPTY"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::FlashFaults f;
        f.shortTransfer = c.shortTransfer;
        host::SetFlashFaults(f);
        NANDFileInfo info;
        ASSERT_EQ(NANDOpen(c.path.c_str(), &info, NAND_ACCESS_READ), NAND_RESULT_OK);
        Completion done;
        NANDCommandBlock block;
        block.userData = &done;
        alignas(32) uint8_t buffer[64];
        // The block, the buffer and the completion are locals of this pass, so the retrace that
        // uses them has to come before the pass ends.
        ASSERT_EQ(NANDReadAsync(&info, buffer, 64, Record, &block), NAND_RESULT_OK);
        VIWaitForRetrace();
        EXPECT_EQ(done.result, c.count);
        EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
    }
}

// Checks the order of choice: the option first, then XDG_DATA_HOME, then the home folder. No
// fixture is needed, as just the folder's name is asked for.
TEST(FlashStoreFolder, DefaultsToTheUsersDataFolder) {
    std::string saved = host::GetOptions().nandDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv and unsetenv may invalidate the text that getenv returned.
    std::string savedXdg = xdg ? xdg : "";
    host::GetOptions().nandDir = "/given";
    EXPECT_EQ(host::FlashStoreDir(), "/given");
    host::GetOptions().nandDir.clear();
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(host::FlashStoreDir(), "/data/brindlemoor");
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The last choice is checked just when the home folder is an absolute path. The variable is
    // put back below if it was set at the start, and otherwise stays unset.
    if (home && home[0] == '/') {
        EXPECT_EQ(host::FlashStoreDir(), std::string(home) + "/.local/share/brindlemoor");
    }
    if (xdg) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    }
    host::GetOptions().nandDir = saved;
}

}  // namespace
