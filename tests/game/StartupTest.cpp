// Start-up in process: the heap it carves for the modes and goals, on a disc without the archive,
// and what it brings up before it stops at the game's first resources, on an archive without them.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Skeleton.h"
#include "engine/save/FileMgr.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Streaming.h"
#include "engine/text/RomFont.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/Startup.h"
#include "platform/host/Options.h"
#include "platform/host/Remote.h"
#include "platform/host/Report.h"
#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TempFlashStore.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/GameFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Stands in for the console's exit: a shutdown sets the flag that ends the program's waiting, and
// the test process lives on. Other kinds of exit are ignored.
void PowerOff(host::SystemExit kind, uint32_t) {
    if (kind == host::SystemExit::Shutdown) {
        gPowerOff = 1;
    }
}

// start-up on a disc without the archive: it waits for it until the power button, pressed after a
// few fields, ends the wait
class StartupWithoutArchive : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        store = std::make_unique<fixtures::TempFlashStore>();
        disc = std::make_unique<fixtures::TestDisc>();
        host::ResetRemotes();
        host::SetSystemExitHook(PowerOff);
        // The modules keep their state in globals, which an earlier test in the same process may
        // have left filled, so each is reset before GameMain runs.
        ResetResources();
        ResetFrameLoop();
        TextOutputReset();
        ResetHomeMenu();
        ResetGameLoop();
        ResetStartup();
        FileMgrReset();
        // The run is limited to 10 fields, after which the power button is pressed; without a
        // limit the wait for the archive would have no end here.
        host::GetOptions().frames = 10;
    }
    void TearDown() override {
        // The options are shared by the whole process, so the limit is lifted again for the tests
        // that follow.
        host::GetOptions().frames = -1;
        host::SetSystemExitHook(nullptr);
        OSSetPowerCallback(nullptr);
        OSSetResetCallback(nullptr);
        SetFileErrorScreen(nullptr);
        // What start-up brought up is disposed of by hand, and the heap goes last, after
        // everything that may still have blocks in it.
        DisposeSkinningBuffers();
        DisposeTrigTables();
        DisposeControllerSpeakerOutput();
        DisposeSoundServices();
        RomFontDispose();
        FileMgrReset();
        ResetGameLoop();
        ResetFrameLoop();
        TextOutputReset();
        ResetResources();
        ResetStartup();
        host::ResetRemotes();
        disc.reset();
        store.reset();
        Wii_DisposeHeap();
    }

    std::unique_ptr<fixtures::TempFlashStore> store;
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(StartupWithoutArchive, CarvesTheModeHeapWithItsOwnDescriptorTable) {
    ASSERT_EQ(GameMain(), 0);
    // Proves that GameMain came back from the wait for the archive, by which time the heap has
    // been carved; an earlier stop would make the checks below meaningless.
    ASSERT_EQ(ArchiveWaitAbandoned(), 1) << "start-up did not reach the wait for the archive";

    // 0x47000 is 290816 bytes, multiplied by the host's pointer scale.
    const uint32_t blocks = 0x47000 * kHostPointerScale;
    uint8_t* start = ramHeap2.rangeStart;
    EXPECT_EQ(ramHeap2.tableInRange, 1) << "the descriptor table was borrowed from another heap";
    EXPECT_EQ(reinterpret_cast<uint8_t*>(ramHeap2.table), start + blocks)
        << "the table is not the top of the heap's own block";
    ASSERT_NE(ramHeap2.freeHead, nullptr);
    // Head and tail being the same chunk means that the free space is in one piece and nothing has
    // been allocated from it yet.
    EXPECT_EQ(ramHeap2.freeHead, ramHeap2.freeTail);
    EXPECT_EQ(ramHeap2.freeHead->size, blocks) << "what remains for blocks, scaled for the host";
    int spare = 0;
    for (const memChunk_tag* d = ramHeap2.spare; d; d = d->next) {
        ++spare;
    }
    EXPECT_EQ(spare, 511) << "512 descriptors, one of them the free chunk";
    EXPECT_EQ(ramHeap2.alignment, 32);

    // the heap's block is one block of mem1Heap holding both the blocks and the table
    const memChunk_tag* home = nullptr;
    // Looks through the used blocks of mem1Heap for the one that starts where ramHeap2 does.
    for (const memChunk_tag* c = mem1Heap.usedHead; c; c = c->next) {
        if (c->start == start) {
            home = c;
        }
    }
    ASSERT_NE(home, nullptr) << "the heap does not lie over a block of mem1Heap";
    EXPECT_EQ(home->size, uint32_t(kRamHeap2Bytes));
    // The table adds 512 descriptors of 32 bytes, 16384 in all. With a pointer scale of 2 the sum
    // would be 581632 + 16384 = 598016.
    EXPECT_EQ(uint32_t(kRamHeap2Bytes), blocks + 512 * 32);
}

// Start-up on a disc that has the archive but none of the resources it asks for first, so it gets
// past the wait and stops at the first load.
class StartupWithoutFirstResources : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        host::ResetRemotes();
        gametest::ResetGameState();
        FileMgrReset();
        disc = std::make_unique<fixtures::TestDisc>();
        // The archive holds nothing but resource 200, well outside the range 10 to 32 that
        // start-up loads.
        disc->Write("ResrcPAL.rez",
                    rez::ArchiveWriter(200).Add(200, 0x10, std::vector<uint8_t>(32, 7)).Build());
    }
    void TearDown() override {
        DisposeStreaming();
        DisposeControllerSpeakerOutput();
        DisposeSoundServices();
        RomFontDispose();
        SetFileErrorScreen(nullptr);
        OSSetPowerCallback(nullptr);
        OSSetResetCallback(nullptr);
        FileMgrReset();
        ResetHomeMenu();
        ResetGameLoop();
        ResetFrameLoop();
        TextOutputReset();
        ResetResources();
        ResetStartup();
        disc.reset();
        Wii_DisposeHeap();
    }

    // Held by value, so the flash store exists before SetUp and is removed after TearDown, without
    // being made or reset by hand.
    fixtures::TempFlashStore store;
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(StartupWithoutFirstResources, TheCameraIsSetUpBeforeTheDiscsResources) {
    // Cleared beforehand, so the values checked below must have been set by this GameMain and not
    // by an earlier test.
    cameraZ = 0.0f;
    cameraZoom = 0.0f;
    std::memset(projectionXform, 0, sizeof projectionXform);
    std::memset(viewFrustrum, 0, sizeof viewFrustrum);
    host::StartReportCapture();
    EXPECT_EQ(GameMain(), 0);
    const std::string log = host::StopReportCapture();
    // The failed load is the expected end of this run and GameMain still returns 0; the message
    // pins down where start-up stopped, so the camera values were set before that point.
    EXPECT_NE(log.find("Start-up: LoadResourceRange(10, 32) failed"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(cameraZ, 1.458f) << "the camera's start-up position";
    EXPECT_FLOAT_EQ(cameraZoom, 100.25f);
    EXPECT_NE(projectionXform[0][0], 0.0f) << "the projection is built";
    EXPECT_FLOAT_EQ(viewFrustrum[1], 1.0f);
}

}  // namespace
