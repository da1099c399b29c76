// tests/game/ui/UiFixture.cpp: the sample disc's pre-game state for the mode-tree tests.
#include "tests/game/ui/UiFixture.h"

#include <fstream>
#include <iterator>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Streaming.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "particles/ParticleManager.h"
#include "platform/host/Presenter.h"
#include "tests/fixtures/Golden.h"

// Brings up enough of the engine for a test to run whole game frames, feeds them scripted input
// and compares what was presented with a stored picture. SetUp adds to GameTest, and TearDown
// takes it apart again while checking that no callback or pause is left. Pictures come from the
// last presented frame, so Frames or Click has to run first.
std::vector<uint8_t> UiTest::DiscArchive() {
    std::ifstream in(BRINDLEMOOR_SAMPLE_DISC "/ResrcPAL.rez", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void UiTest::SetUp() {
    GameTest::SetUp();
    void* block = nullptr;
    ASSERT_EQ(AllocateMemory(&block, kRamHeap2Bytes), 1);
    ASSERT_EQ(InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes, 512, 32, 0, 0), 1);
    ASSERT_EQ(InitStreaming(), 1);
    ASSERT_EQ(TextOutputInitialize(640), 1);
    // The fade's state is global and would otherwise carry over from an earlier test.
    ResetTransition();
    ASSERT_EQ(LoadPreGameResources(), 1);
    ASSERT_EQ(ParticleSystemManagerCreate(), 1);  // the frame updates and draws the particles too
    SetActiveController(0);
    ptr.Init(GetActiveJoystickState());
}

void UiTest::TearDown() {
    // the area goes with its tree: it lives in a heap the next test makes anew
    SetArea(AREA_NONE);
    // Counted after the tree has gone, since the buttons of a living mode still hold their
    // callbacks.
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0) << "every callback must be deleted once";
    EXPECT_EQ(gGamePaused, 0) << "every pause must be taken back";
    ParticleSystemManagerDestroy();
    EXPECT_EQ(DisposePreGameResources(), 1);
    DisposeMemoryHeap(&ramHeap2);
    ResetStartup();
    GameTest::TearDown();
}

void UiTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The controls are read before the pointer and the logic use them, so a replayed frame
        // acts in the same game frame.
        ReadControls();
        ptr.Update();
        HandleControls();
        ASSERT_EQ(UpdateGameLogic(), 1);
        ASSERT_EQ(DrawGameScreen(), 1);
        if (gGamePaused == 0) {
            gGameTimer += updateRate;
        }
    }
}

void UiTest::Click(int x, int y) {
    const std::string aim = "pointer " + std::to_string(x) + " " + std::to_string(y);
    // Three frames of aiming put the pointer in place before the press, then one holds A and one
    // lets it go: 3 + 1 + 1 are the five frames run.
    Replay("x3 " + aim + "\nA " + aim + "\n" + aim + "\n");
    Frames(5);
}

std::vector<uint32_t> UiTest::Screenshot() const {
    return fixtures::FrameRegion(host::LastPresentedFrame(), kScreenWidth, 0, 0, kScreenWidth, kScreenHeight);
}

void UiTest::ExpectScreen(const std::string& golden) const {
    fixtures::ExpectMatchesGolden(BRINDLEMOOR_GAME_GOLDEN_DIR "/" + golden + ".png", Screenshot(),
                                  kScreenWidth, kScreenHeight, 2, 64);
}
