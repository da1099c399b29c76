// The drive's fault of --disc-fault: the read it meets, the status it reports, and the read served once
// the status has run out.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Options.h"
#include "platform/host/RunToken.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

namespace fs = std::filesystem;

// Sends asynchronous reads of a small temporary file to the drive and watches its status field by
// field. The Served callback counts completions and keeps the last result in two globals, which
// the tests look at while VIWaitForRetrace moves the fields on. The fault itself sits in the
// global options, so the fixture clears it and puts the old disc folder back after each test.
int served = 0;
s32 servedResult = 0;
void Served(s32 result, DVDFileInfo*) {
    ++served;
    servedResult = result;
}

class DriveFault : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The process id keeps test processes running at the same time out of one another's
        // folder.
        folder = fs::temp_directory_path() / ("brindlemoor-drive-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Data");
        std::FILE* f = std::fopen((folder / "Data" / "a.rez").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Byte i holds the value i, so the first byte read tells where a read began: a read at 64
        // must start with 64.
        for (int i = 0; i < 256; ++i) {
            std::fputc(i, f);
        }
        std::fclose(f);
        oldDisc = host::GetOptions().discDir;
        host::GetOptions().discDir = folder.string();
        host::ResetDrive();
        served = 0;
    }
    void TearDown() override {
        host::GetOptions().discFault = {};
        host::GetOptions().discDir = oldDisc;
        host::ResetDrive();
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string oldDisc;
};

TEST_F(DriveFault, MeetsTheFirstReadOfItsBytesFromItsFieldOn) {
    const struct {
        const char* what;
        int fromField;  // fields from now
        const char* file;
        long long from, to;
        // The range takes in its first byte and leaves out its end. A read at 64 covers 64 to 95,
        // so a range from 95 or up to 65 touches it, while one from 96 or up to 64 does not; an
        // end of -1 sets no limit.
        u32 offset;  // of a 32-byte read
        bool meets;
    } cases[] = {
        {"any read of the file", 0, "a.rez", 0, -1, 64, true},
        {"the file by the end of its path", 0, "Data/a.rez", 0, -1, 0, true},
        {"another file", 0, "b.rez", 0, -1, 0, false},
        {"a read touching the range's first byte", 0, "a.rez", 95, 200, 64, true},
        {"a read touching the range's last byte", 0, "a.rez", 0, 65, 64, true},
        {"a read that ends where the range begins", 0, "a.rez", 96, 200, 64, false},
        {"a read that begins where the range ends", 0, "a.rez", 0, 64, 64, false},
        {"a read before the fault's field", 2, "a.rez", 0, -1, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::ResetDrive();
        served = 0;
        // The fault's field is absolute, so the present count is added to the case's offset. The
        // closing 3 is how long the status lasts, which the loop's limit of four retraces leaves
        // room for.
        host::GetOptions().discFault = {
            int(host::FieldCount()) + c.fromField, c.file, c.from, c.to, DVD_STATE_COVER_OPEN, 3};
        DVDFileInfo info;
        ASSERT_TRUE(DVDOpen("Data/a.rez", &info));
        alignas(32) u8 buffer[32] = {};
        ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, s32(c.offset), Served, 2));
        EXPECT_EQ(DVDGetDriveStatus(), c.meets ? DVD_STATE_COVER_OPEN : DVD_STATE_BUSY);
        // The loop ends as soon as the callback has run, so one loop serves both kinds of case: an
        // unmet read shows a busy drive until it is served, a met one the open cover.
        for (int field = 0; field < 4 && !served; ++field) {
            EXPECT_EQ(DVDGetDriveStatus(), c.meets ? DVD_STATE_COVER_OPEN : DVD_STATE_BUSY)
                << "field " << field;
            VIWaitForRetrace();
        }
        EXPECT_EQ(served, 1) << "the read is served once the status has run out";
        EXPECT_EQ(servedResult, 32);
        EXPECT_EQ(buffer[0], u8(c.offset)) << "whole, from its own offset";
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
        EXPECT_TRUE(DVDClose(&info));
    }
}

TEST_F(DriveFault, MeetsOnlyOneRead) {
    host::GetOptions().discFault = {0, "a.rez", 0, -1, DVD_STATE_RETRY, 1};
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("Data/a.rez", &info));
    alignas(32) u8 buffer[32];
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Served, 2));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_RETRY);
    // One retrace uses up the status's single field and the next serves the read.
    VIWaitForRetrace();
    VIWaitForRetrace();
    ASSERT_EQ(served, 1);
    // The fault is still in the options and its range covers this read too; having been met once
    // is what keeps it away, so one retrace is enough here.
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Served, 2));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY) << "the second read finds the drive working";
    VIWaitForRetrace();
    EXPECT_EQ(served, 2);
    EXPECT_TRUE(DVDClose(&info));
}

}  // namespace
