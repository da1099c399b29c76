// Start-up in process, on a disc whose archive holds none of the game's first resources: what it
// brings up before it stops at them.
#include <cstring>
#include <memory>
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/save/FileMgr.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Streaming.h"
#include "engine/text/RomFont.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/Startup.h"
#include "platform/host/Remote.h"
#include "platform/host/Report.h"
#include "platform/os/OS.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TempFlashStore.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/GameFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

class StartupTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        host::ResetRemotes();
        gametest::ResetGameState();
        FileMgrReset();
        disc = std::make_unique<fixtures::TestDisc>();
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

    fixtures::TempFlashStore store;
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(StartupTest, TheCameraIsSetUpBeforeTheDiscsResources) {
    cameraZ = 0.0f;
    cameraZoom = 0.0f;
    std::memset(projectionXform, 0, sizeof projectionXform);
    std::memset(viewFrustrum, 0, sizeof viewFrustrum);
    host::StartReportCapture();
    EXPECT_EQ(GameMain(), 0);
    const std::string log = host::StopReportCapture();
    EXPECT_NE(log.find("Start-up: LoadResourceRange(10, 32) failed"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(cameraZ, 1.458f) << "the camera's start-up position";
    EXPECT_FLOAT_EQ(cameraZoom, 100.25f);
    EXPECT_NE(projectionXform[0][0], 0.0f) << "the projection is built";
    EXPECT_FLOAT_EQ(viewFrustrum[1], 1.0f);
}

}  // namespace
