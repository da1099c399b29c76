// Disc files: the split read, the request queue, read errors and the drive's error statuses.
#include <cstring>
#include <vector>

#include "engine/disc/FileSystem.h"
#include "engine/frame/RenderLocal.h"
#include "engine/input/Input.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Report.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"

namespace {

using fixtures::Bytes;
using fixtures::CountingBytes;

// Gives each test an open file of 1000 counting bytes and a buffer filled with 0xEE. Requests
// finish only while frames run, so a test queues its reads, lets frames pass and then looks at the
// buffer or at what the callbacks recorded.
class FileSystemTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        disc = std::make_unique<fixtures::TestDisc>();
        disc->Write("data.bin", CountingBytes(1000));
        ASSERT_EQ(FileOpen("data.bin", &file), 1);
        std::memset(buffer, 0xEE, sizeof buffer);
    }
    void TearDown() override { disc.reset(); }

    // runs frames until nothing is pending; fails the test when that takes more than limit frames
    void WaitIdle(int limit = 50) {
        for (int i = 0; i < limit; ++i) {
            FileWaitFrame();
        }
        ASSERT_EQ(FileSystemWaitIdle(), 1);
    }

    std::unique_ptr<fixtures::TestDisc> disc;
    GC_file_tag* file = nullptr;
    // The alignment makes the offset into the buffer decide how a read is split: buffer itself
    // needs no head, while buffer + 4 needs one of 28 bytes.
    alignas(32) u8 buffer[512];
};

// Holds one entry per completed request in each vector, so the same index in all three belongs to
// the same completion.
struct Log {
    std::vector<int> order;
    std::vector<int> failed;
    std::vector<u32> retrace;
};
// Callbacks are plain functions and reach the test's own Log through this pointer. It points to a
// local variable, so it has to be set before a read can complete, and the reads must be done
// before that variable goes away.
Log* log = nullptr;

// The user data carries a small number cast to a pointer, and null counts as 0. The returned 1
// lets the wait that ran the callback go on.
int Record(GC_fileRequest_tag* r) {
    log->order.push_back(int(reinterpret_cast<intptr_t>(r->userData)));
    log->failed.push_back(r->failed);
    log->retrace.push_back(VIGetRetraceCount());
    return 1;
}

// The drive is given only multiples of 32 bytes and aligned memory. In the first case the
// destination is 4 past an aligned address, so the head is 28 bytes, fetched by a read of 32 at
// offset 8. The body follows at 8 + 28 = 36 with 64 bytes, and the last 8 come from a read of 32
// at offset 100.
TEST_F(FileSystemTest, SplitsAReadIntoHeadBodyAndTailDriveReads) {
    const struct {
        const char* what;
        u32 destination;  // offset into the 32-byte aligned buffer
        u32 offset;
        u32 length;
        std::vector<std::pair<u32, u32>> driveReads;  // file offset and length of each drive read
    } cases[] = {
        {"head 28, body 64, tail 8", 4, 8, 100, {{8, 32}, {36, 64}, {100, 32}}},
        {"aligned whole units: one read", 0, 12, 96, {{12, 96}}},
        {"shorter than its head: one bounce read", 4, 8, 8, {{8, 32}}},
        {"only a tail", 0, 40, 20, {{40, 32}}},
        {"head and tail, no body", 24, 0, 16, {{0, 32}, {8, 32}}},
        {"past the end of the file reads zeros", 0, 992, 32, {{992, 32}}},
        {"nothing to read", 4, 0, 0, {}},
    };
    Bytes file1000 = CountingBytes(1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored for each case, because the bytes around the destination are checked as well.
        std::memset(buffer, 0xEE, sizeof buffer);
        Log l;
        log = &l;
        // Has to come before the request, since the first drive read starts inside FileReadAsync
        // when the drive is free.
        host::StartDiscReadRecording();
        ASSERT_EQ(FileReadAsync(file, buffer + c.destination, c.offset, c.length, Record, nullptr), 1);
        WaitIdle(5);
        ASSERT_EQ(l.order.size(), 1u) << "the callback runs exactly once";
        EXPECT_EQ(l.failed[0], 0);
        const auto& reads = host::RecordedDiscReads();
        ASSERT_EQ(reads.size(), c.driveReads.size());
        for (size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(reads[i].offset, c.driveReads[i].first) << "drive read " << i;
            EXPECT_EQ(reads[i].length, c.driveReads[i].second) << "drive read " << i;
            EXPECT_EQ(reads[i].address % 32, 0u) << "drive read " << i << " into unaligned memory";
        }
        // Checks the whole buffer and not just the destination, so a head or tail read of 32 bytes
        // that spills over its part is found. Past the end of the file zeros are wanted: a read of
        // 32 at 992 gives 8 bytes of data and 24 zeros.
        for (u32 i = 0; i < sizeof buffer; ++i) {
            u8 want = 0xEE;
            if (i >= c.destination && i < c.destination + c.length) {
                u32 at = c.offset + i - c.destination;
                want = at < file1000.size() ? file1000[at] : 0;
            }
            ASSERT_EQ(buffer[i], want) << "byte " << i << " of the destination";
        }
    }
}

TEST_F(FileSystemTest, RefusesMisalignedReads) {
    // The destination and the file offset must both be multiples of four. Each is broken on its
    // own here, and FileSeek keeps the same rule for the offset.
    EXPECT_EQ(FileReadAsync(file, buffer + 2, 0, 8, nullptr, nullptr), 0);
    EXPECT_EQ(FileReadAsync(file, buffer, 6, 8, nullptr, nullptr), 0);
    EXPECT_EQ(FileSeek(file, 6), 0);
}

TEST_F(FileSystemTest, CompletesReadsInRequestOrderDuringRetraceWaits) {
    host::SetDiscReadLatency(2);
    Log l;
    log = &l;
    host::StartDiscReadRecording();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(FileReadAsync(file, buffer + 64 * i, 64 * u32(i), 64, Record,
                                reinterpret_cast<void*>(intptr_t(i))),
                  1);
    }
    EXPECT_TRUE(l.order.empty()) << "a completion never runs inside the call that queued it";
    EXPECT_EQ(host::RecordedDiscReads().size(), 1u) << "the second read starts only when the first is done";
    // Taken after the reads are queued, so the first read is already in the drive when the
    // counting begins.
    u32 start = VIGetRetraceCount();
    WaitIdle(20);
    EXPECT_EQ(l.order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(l.retrace.size(), 3u);
    EXPECT_EQ(l.retrace[0], start + 3) << "a latency of 2 completes at the third retrace";
    // The next read starts when the one before it completes, so the later ones follow at intervals
    // of two retraces, the latency set above.
    EXPECT_EQ(l.retrace[1], start + 5);
    EXPECT_EQ(l.retrace[2], start + 7);
    EXPECT_EQ(Bytes(buffer, buffer + 192), CountingBytes(192));
}

// FileRead starts at the current offset and moves it by the length read. The seek to 16 and two
// reads of 8 leave it at 32, which is where the read of the other file then begins.
TEST_F(FileSystemTest, FileReadWaitsAndAdvancesTheSharedOffset) {
    disc->Write("other.bin", CountingBytes(64, 100));
    GC_file_tag* other = nullptr;
    ASSERT_EQ(FileOpen("other.bin", &other), 1);
    ASSERT_EQ(FileSeek(file, 16), 1);
    ASSERT_EQ(FileRead(file, buffer, 8), 1);
    ASSERT_EQ(FileRead(file, buffer + 8, 8), 1);
    EXPECT_EQ(Bytes(buffer, buffer + 16), CountingBytes(16, 16));
    // the offset is shared by every file: a read of another file goes on from it unless seeked
    ASSERT_EQ(FileRead(other, buffer, 4), 1);
    EXPECT_EQ(buffer[0], CountingBytes(64, 100)[32]);
    ASSERT_EQ(FileSeek(other, 0), 1);
    ASSERT_EQ(FileRead(other, buffer, 4), 1);
    EXPECT_EQ(buffer[0], 100);
}

TEST_F(FileSystemTest, ADriveReadErrorFailsTheReadButStillRunsItsCallback) {
    host::FailNextDiscReads(1);
    EXPECT_EQ(FileRead(file, buffer, 64), 0) << "a failed drive read is not a successful FileRead";
    // Reading again without a seek must give the bytes from 0, which the comparison below proves.
    EXPECT_EQ(FileRead(file, buffer, 64), 1) << "the offset did not move and the next read works";
    EXPECT_EQ(Bytes(buffer, buffer + 64), CountingBytes(64));

    Log l;
    log = &l;
    host::FailNextDiscReads(1);
    // The destination makes this a request of several drive reads, of which the first fails. The
    // request as a whole is marked failed and its callback runs once, while the one queued behind
    // it is not affected.
    ASSERT_EQ(FileReadAsync(file, buffer + 4, 0, 100, Record, nullptr), 1);
    ASSERT_EQ(FileReadAsync(file, buffer + 256, 0, 32, Record, reinterpret_cast<void*>(intptr_t(1))), 1);
    WaitIdle(5);
    EXPECT_EQ(l.order, (std::vector<int>{0, 1}));
    EXPECT_EQ(l.failed, (std::vector<int>{1, 0}));
}

// Passes the file and the destination of the second read to the callbacks, and takes back the sign
// that this read was done.
struct Chain {
    GC_file_tag* file;
    u8* destination;
    int second;
};
Chain* chain = nullptr;

int SecondDone(GC_fileRequest_tag*) {
    chain->second = 1;
    return 1;
}

int QueueAnother(GC_fileRequest_tag* r) {
    // the record of the request that just finished must not be handed out again during its callback
    u32 length = r->length;
    int ok = FileReadAsync(chain->file, chain->destination, 64, 32, SecondDone, nullptr);
    EXPECT_EQ(r->length, length) << "the finished request was reused while its callback ran";
    // Returning the result makes the wait fail if the second read could not be queued.
    return ok;
}

TEST_F(FileSystemTest, ACallbackCanQueueTheNextRead) {
    Chain c{file, buffer + 256, 0};
    chain = &c;
    ASSERT_EQ(FileReadAsync(file, buffer, 0, 32, QueueAnother, nullptr), 1);
    WaitIdle(5);
    EXPECT_EQ(c.second, 1);
    EXPECT_EQ(Bytes(buffer + 256, buffer + 288), CountingBytes(32, 64));
}

// Used to make a wait fail while the drive itself works without error.
int Refuse(GC_fileRequest_tag*) {
    return 0;
}

// The refusing read completes first and fails the wait inside FileRead, while the read into mine
// is still queued behind another one. That request must be given up, or it would later write into
// memory the caller may have left.
TEST_F(FileSystemTest, AFailedWaitLeavesNoReadIntoTheCallersBuffer) {
    host::SetDiscReadLatency(1);
    ASSERT_EQ(FileReadAsync(file, buffer + 256, 0, 32, Refuse, nullptr), 1);
    ASSERT_EQ(FileReadAsync(file, buffer + 384, 0, 96, nullptr, nullptr), 1);
    alignas(32) u8 mine[64];
    std::memset(mine, 0xEE, sizeof mine);
    EXPECT_EQ(FileRead(file, mine, 64), 0) << "the refusing callback fails the wait";
    // A new pattern is set after the return, so a write that comes later can be told from one made
    // before it.
    std::memset(mine, 0x55, sizeof mine);
    WaitIdle(20);
    for (u8 b : mine) {
        ASSERT_EQ(b, 0x55) << "the abandoned read wrote into the buffer after FileRead returned";
    }
    // every request record came back
    for (int i = 0; i < kMaxFileRequests; ++i) {
        // No frame runs in this loop, so each request keeps its record, and it succeeds only if
        // the earlier ones have all been returned.
        ASSERT_EQ(FileReadAsync(file, buffer, 0, 4, nullptr, nullptr), 1) << "request " << i;
    }
    EXPECT_EQ(FileReadAsync(file, buffer, 0, 4, nullptr, nullptr), 0) << "the 33rd request is refused";
}

// Here nothing stands between the two reads, so the blocking one has already started when the wait
// fails. It cannot be dropped from the queue then, and has to be waited out and its record freed.
TEST_F(FileSystemTest, AFailedWaitRetiresTheReadItWaitedOutSoItsFileCloses) {
    // the refusing read finishes first; the blocking read is then in the drive
    host::SetDiscReadLatency(1);
    ASSERT_EQ(FileReadAsync(file, buffer + 256, 0, 32, Refuse, nullptr), 1);
    alignas(32) u8 mine[64];
    EXPECT_EQ(FileRead(file, mine, 64), 0);
    EXPECT_EQ(FileClose(file), 1) << "the finished read still held its file open";
    GC_file_tag* handles[kMaxOpenFiles];
    // The fixture's file is closed by now, so all slots should be free. Filling them, and then all
    // the request records, finds a single one that was lost.
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        ASSERT_EQ(FileOpen("data.bin", &handles[i]), 1) << "file slot " << i << " was lost";
    }
    for (int i = 0; i < kMaxFileRequests; ++i) {
        ASSERT_EQ(FileReadAsync(handles[0], buffer, 0, 4, nullptr, nullptr), 1)
            << "request " << i << " was lost";
    }
}

TEST_F(FileSystemTest, AnAbandonedReadIsWaitedOutForABoundedTime) {
    host::SetDiscReadLatency(1);
    ASSERT_EQ(FileReadAsync(file, buffer + 256, 0, 32, Refuse, nullptr), 1);
    // the blocking read's transfer starts when the refusing one is done, and takes far longer
    host::SetDiscReadLatency(3 * kAbandonedReadWaitFrames);
    alignas(32) u8 mine[64];
    const u32 start = VIGetRetraceCount();
    EXPECT_EQ(FileRead(file, mine, 64), 0);
    // The transfer takes three times the allowed wait, so a wait without a limit would go far
    // beyond this bound. The extra 5 covers the frames of the first read.
    EXPECT_LE(VIGetRetraceCount() - start, u32(kAbandonedReadWaitFrames + 5))
        << "the failed read waited for the drive without bound";
    EXPECT_NE(host::ReportCaptured().find("has not finished an abandoned read"), std::string::npos)
        << host::ReportCaptured();
    // The transfer is still running, yet the caller can close the file. The handle is refused from
    // then on, while its slot becomes free only when the drive has finished.
    EXPECT_EQ(FileClose(file), 1) << "a read its reader gave up keeps the file from closing";
    GC_file_tag* other = nullptr;
    EXPECT_EQ(FileReadAsync(file, buffer, 0, 4, nullptr, nullptr), 0) << "a closed file was read";

    // once the drive is done the request is retired, and the slot comes back
    host::SetDiscReadLatency(0);
    WaitIdle(3 * kAbandonedReadWaitFrames);
    GC_file_tag* handles[kMaxOpenFiles];
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        ASSERT_EQ(FileOpen("data.bin", &handles[i]), 1) << "file slot " << i << " was lost";
    }
    // With all slots in use one more open must fail, which shows that the abandoned slot came back
    // once and not twice.
    EXPECT_EQ(FileOpen("data.bin", &other), 0);
    for (int i = 0; i < kMaxFileRequests; ++i) {
        ASSERT_EQ(FileReadAsync(handles[0], buffer, 0, 4, nullptr, nullptr), 1)
            << "request " << i << " was lost";
    }
}

int controllerReads = 0;

// Stands in for the controller reader and only counts its calls; the 1 reports success.
int CountingReader(int, joystickState*) {
    ++controllerReads;
    return 1;
}

TEST_F(FileSystemTest, ABlockingReadReadsTheControllersInEveryFrameItWaits) {
    // The reader is a global function pointer, so the old one is kept and put back before the
    // results are checked.
    auto* saved = ReadWiiController;
    ReadWiiController = CountingReader;
    controllerReads = 0;
    host::SetDiscReadLatency(3);
    const u32 start = VIGetRetraceCount();
    EXPECT_EQ(FileRead(file, buffer, 64), 1);
    ReadWiiController = saved;
    EXPECT_GT(VIGetRetraceCount(), start);
    // Expects equality, as a frame without a reading would miss a press and a second reading in
    // the same frame could swallow one.
    EXPECT_EQ(controllerReads, int(VIGetRetraceCount() - start)) << "one controller read per frame waited";
}

TEST_F(FileSystemTest, OpensAtMost32FilesAndClosesOnlyIdleOnes) {
    GC_file_tag* handles[kMaxOpenFiles];
    // The file opened by the fixture takes up a slot as well, so the loop opens one fewer than the
    // maximum.
    handles[0] = file;
    for (int i = 1; i < kMaxOpenFiles; ++i) {
        ASSERT_EQ(FileOpen("data.bin", &handles[i]), 1) << "file " << i;
    }
    GC_file_tag* extra = nullptr;
    EXPECT_EQ(FileOpen("data.bin", &extra), 0) << "the 33rd file must not open";
    EXPECT_EQ(FileOpen("missing.bin", nullptr), 0);

    ASSERT_EQ(FileReadAsync(handles[5], buffer, 0, 32, nullptr, nullptr), 1);
    // The pending read still needs its file, so closing is refused and the handle stays valid;
    // once the queue is idle, the same call succeeds.
    EXPECT_EQ(FileClose(handles[5]), 0) << "a file with a pending read stays open";
    ASSERT_EQ(FileSystemWaitIdle(), 1);
    EXPECT_EQ(FileClose(handles[5]), 1);
    EXPECT_EQ(FileOpen("data.bin", &extra), 1) << "closing frees the slot";
    u32 size = 0;
    EXPECT_EQ(FileGetSize(extra, &size), 1);
    // The size is that of the file as written, not rounded up to the drive's units of 32 bytes.
    EXPECT_EQ(size, 1000u);
}

// Counts how often the error screen is opened and closed, and keeps the status passed for each
// frame shown in between.
struct ScreenLog {
    int begins = 0;
    int ends = 0;
    std::vector<s32> shown;
};
ScreenLog* screenLog = nullptr;

int ScreenBegin() {
    ++screenLog->begins;
    return 1;
}
// Waits for one retrace itself, so each recorded status stands for one frame on the screen.
int ScreenFrame(s32 status) {
    screenLog->shown.push_back(status);
    VIWaitForRetrace();
    return 1;
}
void ScreenEnd() {
    ++screenLog->ends;
}
const FileErrorScreen kScreen = {ScreenBegin, ScreenFrame, ScreenEnd};

TEST_F(FileSystemTest, HoldsTheGameInTheErrorScreenUntilTheDriveIsIdle) {
    ScreenLog s;
    screenLog = &s;
    SetFileErrorScreen(&kScreen);
    // The script is used up status by status as frames pass. The open cover brings up the screen,
    // the busy drive keeps it there, and the end state takes it down, so three statuses are shown
    // and the fourth is not.
    host::ScriptDriveStatus({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_BUSY, DVD_STATE_END});
    ASSERT_EQ(FileRead(file, buffer, 64), 1) << "drive trouble holds a read, it never fails it";
    EXPECT_EQ(Bytes(buffer, buffer + 64), CountingBytes(64));
    EXPECT_EQ(s.begins, 1);
    EXPECT_EQ(s.ends, 1);
    // the services run before each retrace, so the screen sees both fields of the open cover
    EXPECT_EQ(s.shown, (std::vector<s32>{DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_BUSY}))
        << "the message follows the drive's status frame by frame";

    int first = -1, count = 0;
    // Gives the position of the first line and the number of lines of a message in the string
    // table. A status that is no error has none, and the call returns 0.
    ASSERT_EQ(FileErrorMessageLines(DVD_STATE_COVER_OPEN, &first, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(gcErrorStrings[0][first], "THE DISC COVER IS OPEN.");
    EXPECT_EQ(FileErrorMessageLines(DVD_STATE_END, &first, &count), 0);
}

// Changes the drive's status from within the callback that fails the wait. The open cover is
// therefore met only afterwards, while the abandoned read is being waited out, and not during the
// normal wait.
int RefuseWithTheCoverOpen(GC_fileRequest_tag*) {
    host::ScriptDriveStatus({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END});
    return 0;
}

TEST_F(FileSystemTest, AnAbandonedReadWaitsOutTheDriveBehindTheErrorScreen) {
    ScreenLog s;
    screenLog = &s;
    SetFileErrorScreen(&kScreen);
    host::SetDiscReadLatency(1);
    ASSERT_EQ(FileReadAsync(file, buffer + 256, 0, 32, RefuseWithTheCoverOpen, nullptr), 1);
    alignas(32) u8 mine[64];
    EXPECT_EQ(FileRead(file, mine, 64), 0);
    EXPECT_EQ(s.begins, 1) << "the cover opened while the failed read was waited out, and nothing showed it";
    EXPECT_EQ(s.ends, 1);
    ASSERT_FALSE(s.shown.empty());
    EXPECT_EQ(s.shown[0], DVD_STATE_COVER_OPEN);
    // The close succeeds only if the read was retired after the cover trouble had passed.
    EXPECT_EQ(FileClose(file), 1) << "the read was not waited out to its end";
}

TEST_F(FileSystemTest, ShowsNoScreenWhileTheDisplayIsDisabled) {
    ScreenLog s;
    screenLog = &s;
    SetFileErrorScreen(&kScreen);
    // Turns off only the screen: the read below still waits until the drive has recovered, and
    // then succeeds.
    FileDisableErrorDisplay();
    host::ScriptDriveStatus({DVD_STATE_NO_DISK, DVD_STATE_NO_DISK, DVD_STATE_END});
    ASSERT_EQ(FileRead(file, buffer, 32), 1);
    EXPECT_EQ(s.begins, 0);
    FileEnableErrorDisplay();
    host::ScriptDriveStatus({DVD_STATE_FATAL_ERROR, DVD_STATE_END});
    // With the display on again, a single update with no read pending is enough to show the error,
    // so the screen does not depend on a request.
    ASSERT_EQ(FileSystemUpdate(), 1);
    EXPECT_EQ(s.shown, (std::vector<s32>{DVD_STATE_FATAL_ERROR}));
}

// a movie's reader reads the disc on a thread of its own: the screen stays the main thread's
int threadReadOk = 0;
// Lives outside any stack, so the read has a valid, aligned destination for as long as it runs.
alignas(32) u8 threadBuffer[64];

void* ReadOnAThread(void* f) {
    threadReadOk = FileRead(static_cast<GC_file_tag*>(f), threadBuffer, 64);
    return nullptr;
}

TEST_F(FileSystemTest, OnlyTheMainThreadShowsTheErrorScreen) {
    ScreenLog s;
    screenLog = &s;
    SetFileErrorScreen(&kScreen);
    // The file layer compares the running thread with this one to decide who may draw, so it must
    // be set before the reader starts.
    render::mainThread = OSGetCurrentThread();
    host::ScriptDriveStatus({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END});
    OSThread reader;
    ASSERT_TRUE(OSCreateThread(&reader, ReadOnAThread, file, nullptr, 4096, 8, 0));
    // A new thread is created suspended and does nothing until it is resumed. The join then waits
    // for it to end, so its result can be read without further locking.
    OSResumeThread(&reader);
    ASSERT_TRUE(OSJoinThread(&reader, nullptr));
    EXPECT_EQ(threadReadOk, 1) << "the read waits out the open cover";
    EXPECT_EQ(s.begins, 0) << "the reader thread drew the error screen over the main thread's frames";
    // The reader has waited out the first script, so the main thread needs a new one to find the
    // cover open.
    host::ScriptDriveStatus({DVD_STATE_COVER_OPEN, DVD_STATE_END});
    ASSERT_EQ(FileSystemUpdate(), 1);
    EXPECT_EQ(s.begins, 1) << "the main thread shows it at its own retrace wait";
    // The pointer is a global and would still name this thread in the tests that follow.
    render::mainThread = nullptr;
}

// the playback screen reads a press before its frame ends and looks at it after: the reader's waits
// in between must not read the controllers again
TEST_F(FileSystemTest, AReadOnAnotherThreadLeavesTheControllersAlone) {
    auto* saved = ReadWiiController;
    ReadWiiController = CountingReader;
    controllerReads = 0;
    host::SetDiscReadLatency(3);
    render::mainThread = OSGetCurrentThread();
    OSThread reader;
    ASSERT_TRUE(OSCreateThread(&reader, ReadOnAThread, file, nullptr, 4096, 8, 0));
    OSResumeThread(&reader);
    ASSERT_TRUE(OSJoinThread(&reader, nullptr));
    render::mainThread = nullptr;
    ReadWiiController = saved;
    EXPECT_EQ(threadReadOk, 1);
    // The read takes several frames at this latency, so a wait that read the controllers for any
    // thread would have counted here.
    EXPECT_EQ(controllerReads, 0) << "the reader thread's wait read the controllers";
}

}  // namespace

// Starts at -1, which is neither success nor failure, so a thread that never ran shows in the
// check.
struct ThreadCheck {
    int result = -1;
};
// Calls the error check directly, with no read in progress, so only the choice of thread decides
// the outcome.
void* HandleErrorsOnAnotherThread(void* arg) {
    static_cast<ThreadCheck*>(arg)->result = FileHandleErrors();
    return arg;
}

TEST_F(FileSystemTest, ShowsTheScreenOnlyOnTheMainThread) {
    ScreenLog s;
    screenLog = &s;
    SetFileErrorScreen(&kScreen);
    render::mainThread = OSGetCurrentThread();
    host::ScriptDriveStatus({DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END});
    ThreadCheck check;
    OSThread reader;
    ASSERT_TRUE(OSCreateThread(&reader, HandleErrorsOnAnotherThread, &check, nullptr, 4096, 8, 0));
    OSResumeThread(&reader);
    // Lets the other thread have its turn while the script still reports the open cover.
    OSYieldThread();
    EXPECT_TRUE(OSJoinThread(&reader, nullptr));
    EXPECT_EQ(check.result, 1) << "another thread goes on without the screen";
    EXPECT_EQ(s.begins, 0) << "the disc-error screen opened on a thread other than the main one";
    // No new script is set here, so the check on the other thread must have left the open cover
    // for this call to find.
    ASSERT_EQ(FileHandleErrors(), 1);
    EXPECT_EQ(s.begins, 1) << "the main thread shows the screen";
    render::mainThread = nullptr;
}
