// The save file: its bytes field by field with the checksum and the filler, the load's verdict on
// each kind of file, the checks of a loaded file's values, the hotel's snapshot, and saves cut short
// by every fault of the store after which the old save still loads whole.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/frame/Render.h"
#include "engine/save/FileMgr.h"
#include "frontend/SaveFile.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/flow/GameFlow.h"
#include "platform/host/Retrace.h"
#include "platform/nand/FlashStore.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using frontendtest::Be32;
using frontendtest::FilledSave;
using frontendtest::kBannerPath;
using frontendtest::kGamePath;

// The two sets share no name, so the records show at once whether the old save or the new one is
// in the globals or in the store.
const char* const kOldNames[3] = {"Hazel", "Rowan", "Juniper"};
const char* const kNewNames[3] = {"Bramble", "Sorrel", "Tansy"};

// Two complete saves serve the tests: old is usually what lies in the store, fresh what the game
// holds in memory. Each carries its expected file image, so that results are compared as whole
// files and a single wrong byte counts. Save and Load go through the store, while WriteSaveFile
// and ReadSaveFile work on a buffer alone.
class SaveFileTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        old = frontendtest::MakeFilledSave(kOldNames);
        fresh = frontendtest::MakeFilledSave(kNewNames);
    }
    int Save() {
        // The save gets a buffer for the whole file from its caller, and needs it only during the
        // call.
        std::vector<uint8_t> buffer(kSaveFileBytes);
        return SaveGameFile(buffer.data(), nullptr);
    }
    int Load() {
        std::vector<uint8_t> buffer(kSaveFileBytes);
        return LoadGameFile(buffer.data());
    }
    FilledSave old, fresh;
};

TEST_F(SaveFileTest, TheFileHoldsEveryFieldTheChecksumAndZeros) {
    frontendtest::Install(old);
    // Filled with 0x77, so that a byte the writer leaves out shows up as a difference, even where
    // the file should hold 0.
    std::vector<uint8_t> file(kSaveFileBytes, 0x77);
    uint32_t checksum = 0;
    WriteSaveFile(file.data(), &checksum);
    for (size_t i = 0; i < file.size(); ++i) {
        ASSERT_EQ(file[i], old.file[i]) << "byte " << i << " of the save file";
    }
    // The inner call with Z_NULL returns Adler-32's starting value, 1, which the later check
    // passes directly.
    const uLong zlibSum = adler32(adler32(0L, Z_NULL, 0), file.data(), kSaveChecksumOffset);
    EXPECT_EQ(checksum, uint32_t(zlibSum)) << "the checksum is zlib's Adler-32 of the first 3,756 bytes";
    EXPECT_EQ(Be32(file, kSaveChecksumOffset), uint32_t(zlibSum)) << "stored big-endian at 3,756";
    for (int i = 0; i < kSavedPlayers; ++i) {
        // Writing the file also sets the marker in the records in memory, not just in the buffer.
        EXPECT_EQ(uint32_t(gPlayerInfo[i].SaveRecordMarker), kSaveRecordMarker)
            << "record " << i << " marked";
    }
    // a long run, so that the reduction every 5,552 bytes counts
    std::vector<uint8_t> ones(20000, 0xFF);
    EXPECT_EQ(SaveFileChecksum(ones.data(), ones.size()),
              uint32_t(adler32(1L, ones.data(), uInt(ones.size()))));

    ASSERT_EQ(Save(), kSaveOk);
    EXPECT_EQ(store.Read(kGamePath), old.file) << "the stored file is the same, byte for byte";
    EXPECT_TRUE(store.Read(kBannerPath).has_value()) << "the first save makes the banner";
}

TEST_F(SaveFileTest, EachKindOfFileLoadsAsItShould) {
    std::vector<uint8_t> unmarked = old.file;
    for (int i = 0; i < kSavedPlayers; ++i) {
        // Clears the four marker bytes in each of the records.
        std::fill_n(unmarked.begin() + kSaveRecordsOffset + i * kPlayerInfoBytes + kSaveMarkerOffset, 4, 0);
    }
    std::vector<uint8_t> damaged = old.file;
    // One flipped bit makes the checksum fail. The unmarked copy gets the same flip, so the marker
    // alone decides between a damaged save and no save.
    damaged[100] ^= 0x01;
    unmarked[100] ^= 0x01;
    const struct {
        const char* what;
        bool present;
        std::vector<uint8_t> bytes;
        bool unreadable;
        int result;
    } cases[] = {
        {"no file", false, {}, false, kLoadNoSave},
        {"a whole save", true, old.file, false, kLoadOk},
        {"a failing checksum with the marker", true, damaged, false, kLoadDamaged},
        {"a failing checksum without the marker", true, unmarked, false, kLoadNoSave},
        {"a file cut short", true, std::vector<uint8_t>(old.file.begin(), old.file.begin() + 1000), false,
         kLoadFailed},
        {"a file that cannot be opened", true, old.file, true, kLoadFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a file that is not there is no error, so the first case needs no special
        // treatment.
        std::filesystem::remove(store.Dir() + kGamePath);
        if (c.present) {
            store.Write(kGamePath, c.bytes);
        }
        if (c.unreadable) {
            // The file is still there but may not be read. This works only where the file system
            // enforces the permission bits for the user running the test.
            std::filesystem::permissions(store.Dir() + kGamePath, std::filesystem::perms::owner_write);
        }
        // The game holds other data than the file, so a load that changes something, even in part,
        // shows against the copy taken here.
        frontendtest::Install(fresh);
        const std::vector<uint8_t> before = frontendtest::GlobalsAsFile();
        EXPECT_EQ(Load(), c.result);
        if (c.result == kLoadOk) {
            EXPECT_EQ(frontendtest::GlobalsAsFile(), c.bytes)
                << "the options and the three records are the file's";
            // The round trip also catches a field that is loaded wrongly but compares equal in
            // memory, since the file is written again from the globals.
            ASSERT_EQ(Save(), kSaveOk);
            EXPECT_EQ(store.Read(kGamePath), c.bytes) << "loaded and saved again, the file is the same";
        } else {
            EXPECT_EQ(frontendtest::GlobalsAsFile(), before) << "a file that does not load changes nothing";
        }
        if (c.unreadable) {
            std::filesystem::permissions(store.Dir() + kGamePath, std::filesystem::perms::owner_all);
        }
    }
}

TEST_F(SaveFileTest, AFileWithValuesTheGameCannotHoldIsDamaged) {
    auto record = [](int i, int offset) {
        return size_t(kSaveRecordsOffset + i * kPlayerInfoBytes + offset);
    };
    // The character slots begin 184 bytes into a record and take 28 bytes each. Byte 18 of slot 3
    // is at 184 + 84 + 18 = 286 of its record.
    auto slot = [&](int i, int k, int offset) { return record(i, 184 + 28 * k + offset); };
    const struct {
        const char* what;
        size_t at;
        // Written over the file at that offset, numbers being big-endian: {0, 0, 0, 101} is 101
        // and {0xFF, 0xFF, 0xFF, 0xFE} is -2.
        std::vector<uint8_t> bytes;
        int result;
    } cases[] = {
        {"brightness 101", 4, {0, 0, 0, 101}, kLoadDamaged},
        {"brightness below 0", 4, {0xFF, 0xFF, 0xFF, 0xFF}, kLoadDamaged},
        {"effects volume 101", 9, {101}, kLoadDamaged},
        {"music volume 255", 10, {255}, kLoadDamaged},
        {"stage 10", record(1, 40), {0, 0, 0, 10}, kLoadDamaged},
        {"stage -2", record(2, 40), {0xFF, 0xFF, 0xFF, 0xFE}, kLoadDamaged},
        {"a placed dog in mood 9", slot(0, 3, 18), {9}, kLoadDamaged},
        {"a name without its end", record(0, 0), std::vector<uint8_t>(32, 'A'), kLoadDamaged},
        {"an away name without its end", record(2, 148), std::vector<uint8_t>(24, 'B'), kLoadDamaged},
        {"a free slot's mood is never read", slot(1, 29, 18), {200}, kLoadOk},
        {"volumes and brightness of 100, stage 9", 4, {0, 0, 0, 100, 1, 100, 100}, kLoadOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy of a good save, so the one value is all that can be
        // refused.
        std::vector<uint8_t> file = old.file;
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + long(c.at));
        // The checksum is made to fit the changed bytes. Without this the load would stop at the
        // checksum, and the checks of the values would never run.
        frontendtest::Reseal(file);
        frontendtest::Install(fresh);
        const std::vector<uint8_t> before = frontendtest::GlobalsAsFile();
        EXPECT_EQ(ReadSaveFile(file.data(), file.size()), c.result);
        if (c.result != kLoadOk) {
            EXPECT_EQ(frontendtest::GlobalsAsFile(), before) << "nothing of a damaged file reaches the game";
        }
    }
}

TEST_F(SaveFileTest, OnlyAMissingFileIsNoSave) {
    store.Write(kGamePath, old.file);
    std::filesystem::permissions(store.Dir() + kGamePath, std::filesystem::perms::none);
    EXPECT_EQ(Load(), kLoadFailed) << "a file that is there but cannot be opened is no empty console";
    std::filesystem::permissions(store.Dir() + kGamePath, std::filesystem::perms::owner_all);
    // The same file loads once it may be opened again, so the failure above came from the opening
    // and not from the contents.
    EXPECT_EQ(Load(), kLoadOk);
}

TEST(SavedMoods, EveryByteLoadsToALevelThatSavesAsTheSameByte) {
    // An int counts here, because a byte could never pass 255 and the loop would not end.
    for (int b = 0; b <= 255; ++b) {
        // The load has to round up for this to hold. Byte 1 stands for 1000000 / 255 = 3921.57;
        // loaded as 3921 it would be saved as 0, so it must come back as at least 3922.
        const int level = SavedByteToMoodLevel(b);
        EXPECT_EQ(MoodLevelToSavedByte(level), b) << "byte " << b << " loaded as " << level;
        EXPECT_TRUE(level >= 0 && level <= 1000000);
    }
    // The levels within the range fit level * 255 / 1000000 rounded down: 3921 gives 0.9999 and so
    // 0, 3922 gives 1.0001 and so 1. Levels outside are held to 0 or 255, and the largest int must
    // not overflow on the way.
    const struct {
        int level, byte;
    } cases[] = {
        {1000000, 255}, {999999, 254},  {3921, 0}, {3922, 1},
        {0, 0},         {2000000, 255}, {-5, 0},   {0x7FFFFFFF, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoodLevelToSavedByte(c.level), c.byte) << "level " << c.level;
    }
}

// the store's faults and the banner's, each switched on for one save over an old one
enum class Fault { kStoreFull, kTooManyFiles, kWriteError, kShortTransfer, kPowerCut, kWrongBanner };

int WrongPictures(int, int, FileMgrBannerPicture* banner, FileMgrBannerPicture icons[3]) {
    // Static, because just the pointers are handed out and the pixels must outlive the call. The
    // buffer has room for 192 by 64 pixels of two bytes, more than the sizes given below claim.
    static const std::vector<uint8_t> pixels(192 * 64 * 2, 0);
    *banner = {pixels.data(), 100, 64};
    for (int k = 0; k < 3; ++k) {
        icons[k] = {pixels.data(), 48, 48};
    }
    // Reports success, so it is the wrong width of 100 that has to stop the save, not a missing
    // picture.
    return 1;
}

TEST_F(SaveFileTest, ASaveCutShortByAnyFaultLeavesTheOldSaveWhole) {
    const struct {
        const char* what;
        Fault fault;
        int result;
    } cases[] = {
        {"the store full", Fault::kStoreFull, kSaveNoBlocks},
        {"no file entry left", Fault::kTooManyFiles, kSaveNoFiles},
        {"a write error", Fault::kWriteError, kSaveFailed},
        {"a short transfer", Fault::kShortTransfer, kSaveFailed},
        {"the power cut at the close", Fault::kPowerCut, kSaveFailed},
        {"a banner picture of the wrong size", Fault::kWrongBanner, kSaveFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the whole directory, so that a part-written copy or a banner from the case before
        // cannot affect this one.
        std::filesystem::remove_all(store.Dir() + fixtures::kFlashHome);
        std::filesystem::create_directories(store.Dir() + fixtures::kFlashHome);
        store.Write(kGamePath, old.file);
        // With a banner in place, the store's faults hit the save file itself. The picture case
        // leaves it out, since the pictures are asked for only when a banner has to be made.
        if (c.fault != Fault::kWrongBanner) {
            store.Write(kBannerPath, std::vector<uint8_t>(0x96A0, 0xEE));
        }
        host::FlashFaults f;
        // At most one fault is on. The picture case sets none of them and uses the banner source
        // instead.
        f.storeFull = c.fault == Fault::kStoreFull;
        f.tooManyFiles = c.fault == Fault::kTooManyFiles;
        f.writeError = c.fault == Fault::kWriteError;
        f.shortTransfer = c.fault == Fault::kShortTransfer;
        f.powerCutAtClose = c.fault == Fault::kPowerCut;
        host::SetFlashFaults(f);
        FileMgrSetBannerSource(c.fault == Fault::kWrongBanner ? WrongPictures : nullptr);
        frontendtest::Install(fresh);
        EXPECT_EQ(Save(), c.result);
        // The faults end before the checks, which have to read the store as it really is.
        host::SetFlashFaults({});
        FileMgrSetBannerSource(nullptr);

        // The old save is looked for after a restart, because a power cut may leave a new copy
        // behind that the start has to deal with.
        Reboot();
        EXPECT_EQ(store.Read(kGamePath), old.file) << "the old save must be there whole";
        EXPECT_EQ(Load(), kLoadOk);
        EXPECT_EQ(frontendtest::GlobalsAsFile(), old.file) << "and load as it was saved";
        // The load has just put the old save into the globals, so the new data is installed again
        // before saving.
        frontendtest::Install(fresh);
        ASSERT_EQ(Save(), kSaveOk) << "the next save goes through";
        EXPECT_EQ(store.Read(kGamePath), fresh.file);
        EXPECT_FALSE(store.Read(kGamePath + ".NEW").has_value()) << "no copy is left beside the save";
    }
}

TEST_F(SaveFileTest, AFailedFirstSaveLeavesNoFile) {
    // There is no old save to fall back on here, so the failed save has to remove what it wrote.
    host::FlashFaults f;
    f.shortTransfer = true;
    host::SetFlashFaults(f);
    frontendtest::Install(fresh);
    EXPECT_EQ(Save(), kSaveFailed);
    host::SetFlashFaults({});
    EXPECT_FALSE(store.Read(kGamePath).has_value()) << "half a first save would load as a damaged one";
    EXPECT_EQ(Load(), kLoadNoSave);
}

// Globals, because the retrace handler is a plain function without a place for data of its own.
int powerPresses = 0;
int powerHeldOff = 1;
void PressPower() {
    // Presses the button at the first retrace only, but counts each one, so the count tells how
    // many frames the save waited.
    if (powerPresses++ == 0) {
        PowerCallback();
    }
    // Once a retrace finds the button enabled, this drops to 0 and later ones cannot raise it
    // again.
    powerHeldOff &= GetPowerButtonEnable() == 0 ? 1 : 0;
}

// the first save also reads the banner's pictures from the disc, frame by frame: the buttons must be
// held off from the first step to the last, not only while the store works
TEST_F(SaveFileTest, APowerPressDuringASaveWaitsForTheWholeFile) {
    store.Write(kGamePath, old.file);
    frontendtest::Install(fresh);
    powerPresses = 0;
    powerHeldOff = 1;
    auto* overlay = new SaveLoadOverlay(0);
    // Installed just around StartSave, so that only retraces within the save are sampled.
    // StartSave returns when the save is over, having waited through its frames itself.
    host::SetRetraceHandler(host::RetraceStage::ResetPower, PressPower);
    overlay->StartSave();
    host::SetRetraceHandler(host::RetraceStage::ResetPower, nullptr);
    EXPECT_EQ(overlay->result, kSaveOk);
    EXPECT_GT(powerPresses, 1) << "the save waited frame by frame";
    EXPECT_EQ(powerHeldOff, 1) << "the press is held off for the whole save";
    EXPECT_TRUE(exits.empty()) << "the console did not go off in the middle of the save";
    EXPECT_EQ(powerTriggered, 1) << "the press is kept for when the save is over";
    EXPECT_EQ(store.Read(kGamePath), fresh.file);
    // Clears the press that was kept, so that it does not switch the console off once the buttons
    // work again.
    powerPressed = powerTriggered = 0;
    delete overlay;
    // The buttons stay held off after StartSave returns; deleting the overlay is what gives them
    // back.
    EXPECT_EQ(GetPowerButtonEnable(), 1) << "the buttons come back with the overlay's end";
    EXPECT_EQ(GetResetButtonEnable(), 1);
}

}  // namespace
