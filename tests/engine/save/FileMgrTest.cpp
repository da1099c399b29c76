// Save storage: the save and load sequences over a flash store in a temporary folder.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/save/FileMgr.h"
#include "engine/text/TextOutput.h"
#include "platform/host/Options.h"
#include "platform/host/Report.h"
#include "platform/host/Retrace.h"
#include "platform/nand/FlashStore.h"
#include "platform/nand/NAND.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TempFlashStore.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using fixtures::kFlashHome;

// Runs the game's save and load sequences through the FileMgr layer against a flash store in a
// temporary folder, then compares the files left there byte by byte. SaveStorage starts the layer,
// hands it the banner texts and a picture source, and selects slot 0, without which file calls are
// refused. Save and Load return the name of the failing step, so a test can tell where a fault
// stopped the sequence. The layer, the fault settings and the picture globals are shared state
// that has to be put back between tests. BannerFromArchive repeats the banner checks with pictures
// read from a resource archive.
constexpr unsigned kSaveSize = 3776;
const std::string kGame = std::string(kFlashHome) + "/GAME";
const std::string kBanner = std::string(kFlashHome) + "/banner.bin";
const std::string kBannerTemp = "/tmp/banner.bin";

// The closing zero is compared too: the title is 11 letters and a zero, which makes the 12 units
// checked in the banner, and the comment makes 10.
const unsigned short kTitle[] = {'B', 'r', 'i', 'n', 'd', 'l', 'e', 'm', 'o', 'o', 'r', 0};
const unsigned short kComment[] = {'S', 'a', 'v', 'e', ' ', 'D', 'a', 't', 'a', 0};

// pictures made here, one byte value per picture so that each lands where it belongs
std::vector<uint8_t> bannerPixels(192 * 64 * 2, 0xB0);
// An icon is 48 * 48 * 2 = 0x1200 bytes and the picture 192 * 64 * 2 = 0x6000, the strides used
// when the banner file is taken apart.
std::vector<uint8_t> iconPixels[3] = {std::vector<uint8_t>(48 * 48 * 2, 0xC0),
                                      std::vector<uint8_t>(48 * 48 * 2, 0xC1),
                                      std::vector<uint8_t>(48 * 48 * 2, 0xC2)};
// A test changes this to have the picture refused; SetUp puts 192 back.
int bannerWidth = 192;
int sourceCalls = 0;

// Answers only for the ids 201 and 202, so a save succeeds only if the ids given to
// FileMgrCreateFile arrive here unchanged. The pixels stay owned by the vectors above. Calls are
// counted before the check, refused ones included.
int TestPictures(int bannerBitmap, int iconGroup, FileMgrBannerPicture* banner,
                 FileMgrBannerPicture icons[3]) {
    ++sourceCalls;
    if (bannerBitmap != 201 || iconGroup != 202) {
        return 0;
    }
    *banner = {bannerPixels.data(), bannerWidth, 64};
    for (int k = 0; k < 3; ++k) {
        icons[k] = {iconPixels[k].data(), 48, 48};
    }
    return 1;
}

std::vector<uint8_t> SaveBytes(uint8_t fill) {
    return std::vector<uint8_t>(kSaveSize, fill);
}

class SaveStorage : public ConsoleTest {
protected:
    // The reset comes first because the layer keeps its state between tests. The slot is selected
    // last, on a layer that is already started.
    void SetUp() override {
        ConsoleTest::SetUp();
        FileMgrReset();
        bannerWidth = 192;
        sourceCalls = 0;
        ASSERT_EQ(FileMgrInit(), 1);
        FileMgrSaveBannerInfo(kTitle, kComment);
        FileMgrSetBannerSource(TestPictures);
        ASSERT_EQ(FileMgrSelectMemoryCard(0), 1);
    }
    void TearDown() override { FileMgrReset(); }

    // the game's save: delete the old file, ask for room, create, write, close; the name of the
    // step that failed, or "" when the save went through
    std::string Save(const std::vector<uint8_t>& bytes) {
        // The result is ignored, since a first save has no file to delete. An old file has to go,
        // because FileMgrCreateFile refuses a name that exists.
        FileMgrDeleteFile("GAME");
        // Without a banner the create step writes a second file, so 4 blocks and 2 files are asked
        // for instead of 1 and 1.
        unsigned blocks = CheckBannerFile() ? 1 : 4;
        unsigned files = CheckBannerFile() ? 1 : 2;
        FileMgrRefreshStatus(nullptr);
        if (!FileMgrGetSpaceAvailable(&blocks)) {
            return "space";
        }
        if (!FileMgrGetFilesAvailable(&files)) {
            return "files";
        }
        unsigned handle = 0;
        if (!FileMgrCreateFile("GAME", kSaveSize, 201, 202, &handle)) {
            return "create";
        }
        // FileMgrWriteFile is given a pointer to writable bytes, so the caller's const data is
        // copied first.
        std::vector<uint8_t> buffer = bytes;
        unsigned done = 0;
        bool wrote = FileMgrWriteFile(handle, buffer.data(), unsigned(buffer.size()), &done);
        // The close runs even after a failed write; a file left open would make the next open or
        // create fail. A write failure is still the one reported.
        bool closed = FileMgrCloseFile(handle);
        return !wrote ? "write" : !closed ? "close" : "";
    }

    // the game's load: open for reading, read, close
    std::string Load(std::vector<uint8_t>* out) {
        unsigned handle = 0;
        if (!FileMgrOpenFile("GAME", 0, &handle)) {
            return "open";
        }
        // Clearing the buffer keeps bytes of an earlier load from passing for bytes read now.
        out->assign(kSaveSize, 0);
        unsigned done = 0;
        bool read = FileMgrReadFile(handle, out->data(), kSaveSize, &done);
        bool closed = FileMgrCloseFile(handle);
        return !read ? "read" : !closed ? "close" : "";
    }

    // Reads slot 0, the one SetUp selects.
    int LastResult() {
        FileMgrStatus* status = nullptr;
        FileMgrGetStatus(&status);
        return status->cardArray[0].lastResult;
    }

    // As a member it exists before SetUp starts the layer and outlives the reset in TearDown.
    fixtures::TempFlashStore store;
};

TEST_F(SaveStorage, SavesAgainstEachStoreStateAndFault) {
    // kStaleTemp leaves a 100-byte banner in /tmp, as if an earlier save had stopped halfway.
    // kEmpty means that the file exists with no bytes, which is not the same as kAbsent.
    enum Before { kFresh, kOldSave, kStaleTemp };
    enum After { kAbsent, kEmpty, kNew };
    const struct {
        const char* what;
        Before before;
        host::FlashFaults faults;
        // The step name that Save returns. A write error shows up in "create" while the banner is
        // still to be made, because the banner is written there, and in "write" once a banner
        // exists.
        const char* failsAt;
        After game;
        bool banner;
    } cases[] = {
        {"first save on a fresh store", kFresh, {}, "", kNew, true},
        {"save over an old one", kOldSave, {}, "", kNew, true},
        {"a stale temporary banner", kStaleTemp, {}, "", kNew, true},
        {"store full", kFresh, {.storeFull = true}, "space", kAbsent, false},
        {"too many files", kFresh, {.tooManyFiles = true}, "files", kAbsent, false},
        {"write error before a banner exists", kFresh, {.writeError = true}, "create", kAbsent, false},
        {"write error", kOldSave, {.writeError = true}, "write", kEmpty, true},
        {"short completion before a banner exists",
         kFresh,
         {.shortTransfer = true},
         "create",
         kAbsent,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on its own store instead of the fixture's, so the layer is reset and
        // started again to leave nothing of the case before.
        fixtures::TempFlashStore fresh;
        FileMgrReset();
        ASSERT_EQ(FileMgrInit(), 1);
        FileMgrSaveBannerInfo(kTitle, kComment);
        FileMgrSetBannerSource(TestPictures);
        FileMgrSelectMemoryCard(0);
        // It has the size of a real banner but a filler content, so a rewrite of the file would
        // show in the comparison.
        std::vector<uint8_t> oldBanner(0x96A0, 0xEE);
        if (c.before == kOldSave) {
            fresh.Write(kGame, SaveBytes('o'));
            fresh.Write(kBanner, oldBanner);
        }
        if (c.before == kStaleTemp) {
            fresh.Write(kBannerTemp, std::vector<uint8_t>(100, 0xDD));
        }
        // The faults cover the save alone; the files before it and the checks after it need a
        // working store.
        host::SetFlashFaults(c.faults);
        EXPECT_EQ(Save(SaveBytes('n')), c.failsAt);
        host::SetFlashFaults({});

        auto game = fresh.Read(kGame);
        // With an old save, the file is deleted and created again before the write fails, so an
        // empty file remains and the old bytes are gone. When the create step itself fails there
        // is no file at all.
        switch (c.game) {
            case kAbsent:
                EXPECT_FALSE(game.has_value()) << "no save file expected";
                break;
            case kEmpty:
                EXPECT_EQ(game, std::vector<uint8_t>{}) << "a failed write must not leave bytes in the file";
                break;
            case kNew:
                EXPECT_EQ(game, SaveBytes('n')) << "the new save must be there whole";
                break;
        }
        auto banner = fresh.Read(kBanner);
        EXPECT_EQ(banner.has_value(), c.banner);
        if (c.before == kOldSave) {
            EXPECT_EQ(banner, oldBanner) << "an existing banner is never touched";
        } else if (banner) {
            EXPECT_EQ(banner->size(), 0x96A0u);
        }
        EXPECT_FALSE(fresh.Read(kBannerTemp).has_value()) << "nothing may stay in /tmp";
        // A missing file must fail to open and must not leave the layer busy. The create that
        // follows would be refused if the save had left its file open. Both calls pass no place
        // for a handle.
        EXPECT_EQ(FileMgrOpenFile("OTHER", 0, nullptr), 0);
        EXPECT_EQ(FileMgrCreateFile("OTHER", 32, 201, 202, nullptr), 1)
            << "the layer must be closed again after the save, whatever happened";
        FileMgrCloseFile(0);
    }
}

TEST_F(SaveStorage, WritesTheBannerOnceAndNotAgain) {
    ASSERT_EQ(Save(SaveBytes('a')), "");
    ASSERT_EQ(Save(SaveBytes('b')), "");
    EXPECT_EQ(sourceCalls, 1) << "the banner is made for the first save only";
    auto banner = store.Read(kBanner);
    ASSERT_TRUE(banner.has_value());
    ASSERT_EQ(banner->size(), 0x96A0u) << "the header, the picture and exactly three icons";
    const std::vector<uint8_t>& b = *banner;
    // The banner's fields are big-endian, so they are put together from bytes and the test gives
    // the same result on any host.
    auto be32 = [&](size_t at) {
        return u32(b[at]) << 24 | u32(b[at + 1]) << 16 | u32(b[at + 2]) << 8 | b[at + 3];
    };
    auto be16 = [&](size_t at) { return u16(b[at] << 8 | b[at + 1]); };
    EXPECT_EQ(be32(0x000), NAND_BANNER_SIGNATURE);
    EXPECT_EQ(be32(0x004), 0x10u);
    // Each icon takes two bits from the bottom up: 3 + (3 << 2) + (3 << 4) = 0x3F, and the zero in
    // the next two bits stops the sequence.
    EXPECT_EQ(be16(0x008), 0x003F) << "three icons at speed 3, the fourth ends the animation";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(be16(0x020 + 2 * i), kTitle[i]) << "title unit " << i;
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(be16(0x060 + 2 * i), kComment[i]) << "comment unit " << i;
    }
    // The picture runs from 0xA0 to 0x60A0. The icons follow at 0x60A0, 0x72A0 and 0x84A0, and the
    // last ends at 0x96A0, the size of the file.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0xA0, b.begin() + 0x60A0), bannerPixels);
    for (int k = 0; k < 3; ++k) {
        auto at = b.begin() + 0x60A0 + k * 0x1200;
        EXPECT_EQ(std::vector<uint8_t>(at, at + 0x1200), iconPixels[k]) << "icon " << k;
    }
    EXPECT_EQ(store.Read(kGame), SaveBytes('b'));
}

TEST_F(SaveStorage, AWrongBannerPictureFailsTheSaveWithoutBlockingTheNext) {
    // The banner is made inside the create step, so a bad width fails there, before a game file
    // exists.
    bannerWidth = 100;
    EXPECT_EQ(Save(SaveBytes('a')), "create");
    EXPECT_NE(host::ReportCaptured().find("Failed to create file."), std::string::npos);
    EXPECT_EQ(store.Files(), std::vector<std::string>{}) << "a refused banner leaves nothing behind";
    bannerWidth = 192;
    // No reset comes between the two saves, so this one passes only if the refused create left the
    // layer closed.
    EXPECT_EQ(Save(SaveBytes('b')), "");
    EXPECT_EQ(store.Read(kGame), SaveBytes('b'));
    EXPECT_TRUE(store.Read(kBanner).has_value());
}

TEST_F(SaveStorage, LoadsOnlyAWholeFile) {
    ASSERT_EQ(Save(SaveBytes('s')), "");
    std::vector<uint8_t> loaded;
    EXPECT_EQ(Load(&loaded), "");
    EXPECT_EQ(loaded, SaveBytes('s'));

    host::FlashFaults f;
    // The file on the store is still whole; only the transfer is cut short, so the failure has to
    // come from comparing the byte counts.
    f.shortTransfer = true;
    host::SetFlashFaults(f);
    EXPECT_EQ(Load(&loaded), "read") << "fewer bytes than asked is a failed read";
    host::SetFlashFaults({});

    // This makes the game file empty but leaves it in place, so the open works and the read is the
    // step that fails.
    store.Write(kGame, {});
    EXPECT_EQ(Load(&loaded), "read") << "a read that completes with no bytes is a failed read";

    ASSERT_EQ(FileMgrDeleteFile("GAME"), 1);
    EXPECT_EQ(Load(&loaded), "open");
    EXPECT_NE(host::ReportCaptured().find("NAND_RESULT_NOEXISTS\n"), std::string::npos);
    // Load does not close anything after a failed open, so the result of that open is still the
    // last one for the slot.
    EXPECT_EQ(LastResult(), NAND_RESULT_NOEXISTS);
}

TEST_F(SaveStorage, AFileVanishingUnderASaveFailsIt) {
    ASSERT_EQ(Save(SaveBytes('o')), "");
    unsigned handle = 0;
    // Mode 1 opens for writing and mode 0 for reading.
    ASSERT_EQ(FileMgrOpenFile("GAME", 1, &handle), 1);
    // The file goes while its handle is open, so the write has to notice the loss by itself.
    host::VanishFlashFile(kGame.c_str());
    std::vector<uint8_t> buffer = SaveBytes('n');
    unsigned done = 0;
    EXPECT_EQ(FileMgrWriteFile(handle, buffer.data(), kSaveSize, &done), 0);
    EXPECT_EQ(FileMgrCloseFile(handle), 1) << "nothing was kept, so the close has nothing to lose";
    EXPECT_FALSE(store.Read(kGame).has_value());
    EXPECT_EQ(FileMgrOpenFile("GAME", 0, &handle), 0);
}

TEST_F(SaveStorage, APowerCutOrDeathDuringASaveLeavesTheOldOrTheNew) {
    const struct {
        const char* what;
        // With a cut, the close is called and must fail. With a death, the close is never called
        // and the handle is simply forgotten.
        bool cutAtClose;  // else the process dies after the write, before the close
        bool rewrite;     // an old save written over in place, else a new file
    } cases[] = {
        {"power cut while an old save is replaced", true, true},
        {"death while an old save is replaced", false, true},
        {"power cut while a first save is written", true, false},
        {"death while a first save is written", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempFlashStore fresh;
        FileMgrReset();
        // With a banner in place the create step makes only the game file, so the list at the end
        // holds exactly two names. It also spares this test the banner texts.
        fresh.Write(kBanner, std::vector<uint8_t>(0x96A0, 0xEE));
        if (c.rewrite) {
            fresh.Write(kGame, SaveBytes('o'));
        }
        ASSERT_EQ(FileMgrInit(), 1);
        FileMgrSelectMemoryCard(0);
        unsigned handle = 0;
        ASSERT_EQ(c.rewrite ? FileMgrOpenFile("GAME", 1, &handle)
                            : FileMgrCreateFile("GAME", kSaveSize, 201, 202, &handle),
                  1);
        std::vector<uint8_t> buffer = SaveBytes('n');
        unsigned done = 0;
        // The write succeeds in all four cases, yet the new bytes count only after a completed
        // close. Hence a rewrite falls back to the old save, and a new file to the empty one made
        // by the create.
        ASSERT_EQ(FileMgrWriteFile(handle, buffer.data(), kSaveSize, &done), 1);
        if (c.cutAtClose) {
            host::FlashFaults f;
            f.powerCutAtClose = true;
            host::SetFlashFaults(f);
            EXPECT_EQ(FileMgrCloseFile(handle), 0);
        }
        // the next start of the console
        host::ResetFlashStore();
        // Both the store and the layer drop their state in memory, so what is read below comes
        // from the folder after FileMgrInit has run over it.
        FileMgrReset();
        ASSERT_EQ(FileMgrInit(), 1);
        if (c.rewrite) {
            EXPECT_EQ(fresh.Read(kGame), SaveBytes('o')) << "the old save must be there whole";
        } else {
            EXPECT_EQ(fresh.Read(kGame), std::vector<uint8_t>{}) << "a first save is whole or holds nothing";
        }
        EXPECT_EQ(fresh.Files(), (std::vector<std::string>{kGame, kBanner}))
            << "no waiting copy may outlive a start";
    }
}

// -1 marks that the handler has not run, so a save without a single retrace fails the checks for 0
// instead of passing them.
int resetSeen = -1;
int powerSeen = -1;
// Runs from the retrace handler, in the middle of the save's waiting, and keeps the values of the
// latest retrace.
void WatchButtons() {
    resetSeen = GetResetButtonEnable();
    powerSeen = GetPowerButtonEnable();
}

TEST_F(SaveStorage, HoldsResetAndPowerOffWhileItWaits) {
    host::SetRetraceHandler(host::RetraceStage::ResetPower, WatchButtons);
    u32 retraces = VIGetRetraceCount();
    EXPECT_EQ(Save(SaveBytes('s')), "");
    // The difference of unsigned counts stays right even if the counter wraps.
    EXPECT_GE(VIGetRetraceCount() - retraces, 4u) << "every step waits at least one retrace";
    EXPECT_EQ(resetSeen, 0) << "a reset press during the save must wait";
    EXPECT_EQ(powerSeen, 0) << "a power press during the save must wait";
    EXPECT_EQ(GetResetButtonEnable(), 1);
    EXPECT_EQ(GetPowerButtonEnable(), 1);

    // buttons the caller held off stay held off
    ResetButtonDisable();
    // The save has to put back the state it found; enabling both buttons at its end without
    // looking would fail here.
    PowerButtonDisable();
    EXPECT_EQ(Save(SaveBytes('t')), "");
    EXPECT_EQ(GetResetButtonEnable(), 0);
    EXPECT_EQ(GetPowerButtonEnable(), 0);
    ResetButtonEnable();
    PowerButtonEnable();
    // The handler belongs to the host layer, not to the fixture, so it is taken out here.
    host::SetRetraceHandler(host::RetraceStage::ResetPower, nullptr);
}

TEST_F(SaveStorage, RefusesCallsOutOfTurnWithoutTouchingTheFile) {
    ASSERT_EQ(Save(SaveBytes('s')), "");
    std::vector<uint8_t> buffer(kSaveSize + 32);
    unsigned done = 0;
    unsigned handle = 0;

    ASSERT_EQ(FileMgrOpenFile("GAME", 0, &handle), 1);
    // Sizes must be multiples of 32: 100 lies between 96 and 128, while kSaveSize is 118 * 32.
    EXPECT_EQ(FileMgrReadFile(handle, buffer.data(), 100, &done), 0) << "a size not a multiple of 32";
    EXPECT_EQ(FileMgrWriteFile(handle, buffer.data(), kSaveSize, &done), 0)
        << "a write to a file opened for reading";
    EXPECT_EQ(FileMgrOpenFile("GAME", 0, &handle), 0) << "a second open";
    EXPECT_EQ(FileMgrCreateFile("OTHER", 32, 201, 202, &handle), 0) << "a create while a file is open";
    // The close still succeeds, so the refused calls did not disturb the open file. The one after
    // it fails because nothing is open any more.
    ASSERT_EQ(FileMgrCloseFile(handle), 1);
    EXPECT_EQ(FileMgrCloseFile(handle), 0) << "a close with no file open";

    // Opening for writing and closing without a write must leave the bytes alone, as the later
    // comparison shows.
    ASSERT_EQ(FileMgrOpenFile("GAME", 1, &handle), 1);
    EXPECT_EQ(FileMgrReadFile(handle, buffer.data(), kSaveSize, &done), 0)
        << "a read from a file opened for writing";
    ASSERT_EQ(FileMgrCloseFile(handle), 1);

    EXPECT_EQ(FileMgrCreateFile("GAME", kSaveSize, 201, 202, &handle), 0) << "a file that exists";
    EXPECT_NE(host::ReportCaptured().find("NAND_RESULT_EXISTS\n"), std::string::npos);
    EXPECT_EQ(store.Read(kGame), SaveBytes('s')) << "no refused call may change the file";

    // The reset forgets the selected slot and FileMgrInit selects none, so the file calls below
    // are refused until one is chosen. Flush and update succeed even so.
    FileMgrReset();
    ASSERT_EQ(FileMgrInit(), 1);
    unsigned blocks = 1;
    EXPECT_EQ(FileMgrCreateFile("GAME2", 32, 201, 202, &handle), 0) << "no slot selected";
    EXPECT_EQ(FileMgrOpenFile("GAME", 0, &handle), 0) << "no slot selected";
    EXPECT_EQ(FileMgrDeleteFile("GAME"), 0) << "no slot selected";
    EXPECT_EQ(FileMgrGetSpaceAvailable(&blocks), 0) << "no slot selected";
    EXPECT_EQ(FileMgrGetFilesAvailable(&blocks), 0) << "no slot selected";
    EXPECT_EQ(store.Read(kGame), SaveBytes('s'));
    EXPECT_EQ(FileMgrFlush(0), 1);
    EXPECT_EQ(FileMgrUpdate(), 1);
}

TEST_F(SaveStorage, AStoreThatCannotOpenStopsStartUpAndEverySave) {
    FileMgrReset();
    // The store is reset as well as the layer, so that the next FileMgrInit opens it with the
    // changed folder option.
    host::ResetFlashStore();
    store.Write("/blocker", {});
    std::string saved = host::GetOptions().nandDir;
    host::GetOptions().nandDir = store.Dir() + "/blocker";  // a file where the folder should be
    EXPECT_EQ(FileMgrInit(), 0);
    EXPECT_NE(host::ReportCaptured().find("NANDInit failed: -128\nCannot continue\n"), std::string::npos);
    FileMgrSelectMemoryCard(0);
    // Save ignores the failed delete, so the space query is the first step to report the dead
    // store. The create is therefore called directly below.
    EXPECT_EQ(Save(SaveBytes('s')), "space");
    EXPECT_EQ(FileMgrCreateFile("GAME", kSaveSize, 201, 202, nullptr), 0);
    EXPECT_NE(host::ReportCaptured().find("FileMgr: not initialised\n"), std::string::npos);
    // The options are global, so the folder is put back for later tests. The checks above use
    // EXPECT, which goes on after a failure, so this line is still reached.
    host::GetOptions().nandDir = saved;
}

TEST_F(SaveStorage, ReportsEveryResultByName) {
    const struct {
        int code;
        const char* report;
    } cases[] = {
        {NAND_RESULT_ACCESS, "NAND_RESULT_ACCESS\n"},
        {NAND_RESULT_MAXBLOCKS, "NAND_RESULT_MAXBLOCKS\n"},
        {NAND_RESULT_FATAL_ERROR, "NAND_RESULT_FATAL_ERROR\n"},
        {-7, "Result: -7\n"},
    };
    FileMgrStatus* status = nullptr;
    FileMgrGetStatus(&status);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // A new capture for each code makes the comparison cover exactly one report. A code
        // without a name, such as -7, is reported by its number.
        host::StartReportCapture();
        // Clearing the field first proves that the code found below was stored by this call.
        status->cardArray[0].lastResult = 0;
        EXPECT_EQ(HandleCardError(&status->cardArray[0], c.code), 1);
        EXPECT_EQ(host::StopReportCapture(), c.report);
        EXPECT_EQ(status->cardArray[0].lastResult, c.code);
        EXPECT_EQ(status->cardArray[0].resultChanged, 1);
    }
}

}  // namespace

namespace {

// a bitmap resource of 2 bytes per pixel (RGB5A3), every pixel byte fill
std::vector<uint8_t> BitmapBytes(int width, int height, uint8_t fill, uint16_t format = 5) {
    // The header is 96 bytes with big-endian fields: width at 0, height at 2, bytes per row at 4
    // and format at 6. The pixels follow it.
    std::vector<uint8_t> b(96, 0);
    auto put16 = [&](size_t at, int v) {
        b[at] = uint8_t(v >> 8);
        b[at + 1] = uint8_t(v);
    };
    const int bytesPerPixel = format == 5 ? 2 : 1;
    put16(0, width);
    put16(2, height);
    put16(4, width * bytesPerPixel);
    put16(6, format);
    // Only the bytes added by the resize take the fill value, so the header stays as written. A
    // 192 by 64 picture in format 5 gives 96 + 24,576 bytes.
    b.resize(96 + size_t(width) * height * bytesPerPixel, fill);
    return b;
}

// Runs the same save with no picture source set, so the layer has to find 201 and 202 in an opened
// archive. It needs a heap, a disc and the resource table on top of the save fixture.
class BannerFromArchive : public SaveStorage {
protected:
    void SetUp() override {
        SaveStorage::SetUp();
        theHeap = nullptr;
        oldHeap = nullptr;
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        disc = std::make_unique<fixtures::TestDisc>();
        ResetResources();
        ASSERT_EQ(InitResources(1000), 1);
        // This has to follow SaveStorage::SetUp, which installs TestPictures.
        FileMgrSetBannerSource(nullptr);
    }
    // Takes things down in the reverse order: resources first, then the disc and the heap they
    // were loaded from and into, and the save layer last.
    void TearDown() override {
        ResetResources();
        disc.reset();
        Wii_DisposeHeap();
        theHeap = nullptr;
        oldHeap = nullptr;
        SaveStorage::TearDown();
    }
    // Only the picture and the third icon vary; the first two icons are valid, so a refusal in a
    // test comes from the data it passed in.
    void OpenArchive(std::vector<uint8_t> picture, std::vector<uint8_t> lastIcon) {
        disc->Write("ResrcPAL.rez", rez::ArchiveWriter(200)
                                        .Add(201, kResourceTypeBitmap, std::move(picture))
                                        .AddGroup(202, {{kResourceTypeBitmap, BitmapBytes(48, 48, 0xC0)},
                                                        {kResourceTypeBitmap, BitmapBytes(48, 48, 0xC1)},
                                                        {kResourceTypeBitmap, std::move(lastIcon)}})
                                        .Build());
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    }
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(BannerFromArchive, TakesThePictureAndTheIconsFromTheArchive) {
    OpenArchive(BitmapBytes(192, 64, 0xB0), BitmapBytes(48, 48, 0xC2));
    ASSERT_EQ(Save(SaveBytes('a')), "") << "without a source of its own the banner comes from 201 and 202";
    auto banner = store.Read(kBanner);
    ASSERT_TRUE(banner.has_value());
    ASSERT_EQ(banner->size(), 0x96A0u);
    // The fill values match those of TestPictures, so the same global vectors serve as the
    // expected bytes.
    EXPECT_EQ(std::vector<uint8_t>(banner->begin() + 0xA0, banner->begin() + 0x60A0), bannerPixels);
    for (int k = 0; k < 3; ++k) {
        auto at = banner->begin() + 0x60A0 + k * 0x1200;
        EXPECT_EQ(std::vector<uint8_t>(at, at + 0x1200), iconPixels[k]) << "icon " << k;
    }
}

TEST_F(BannerFromArchive, RefusesPicturesOfTheWrongSizeOrFormat) {
    // Each case spoils one thing and keeps the rest valid. The last icon has the right sides but
    // 48 * 48 = 2,304 bytes of pixels instead of 4,608.
    const struct {
        const char* what;
        std::vector<uint8_t> picture;
        std::vector<uint8_t> lastIcon;
    } cases[] = {
        {"a picture of the wrong size", BitmapBytes(128, 64, 0xB0), BitmapBytes(48, 48, 0xC2)},
        {"an icon of the wrong size", BitmapBytes(192, 64, 0xB0), BitmapBytes(48, 32, 0xC2)},
        {"an icon of 1 byte per pixel", BitmapBytes(192, 64, 0xB0), BitmapBytes(48, 48, 0xC2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The archive is written under the same name each time, so the resources of the case
        // before are dropped before the new one is opened.
        ResetResources();
        ASSERT_EQ(InitResources(1000), 1);
        OpenArchive(c.picture, c.lastIcon);
        EXPECT_EQ(Save(SaveBytes('a')), "create");
        EXPECT_FALSE(store.Read(kBanner).has_value()) << "no banner may be made of a wrong picture";
    }
}

TEST_F(BannerFromArchive, AnInvalidResultIsShownOnTheScreen) {
    // The text output has to be running before the error is handled, since the test reads the
    // drawn text from its buffer.
    ASSERT_EQ(TextOutputInitialize(64), 1);
    FileMgrStatus* status = nullptr;
    FileMgrGetStatus(&status);
    host::StartReportCapture();
    EXPECT_EQ(HandleCardError(&status->cardArray[0], NAND_RESULT_INVALID), 1);
    EXPECT_EQ(host::StopReportCapture(), "NAND_RESULT_INVALID\n");
    EXPECT_STREQ(TextOutputBuffer(), "No valid") << "the invalid result draws its debug text";
    TextOutputReset();
}

}  // namespace
