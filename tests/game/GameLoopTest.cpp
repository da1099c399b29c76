// The frame loop: the measured frame time, the pause counter and the game clock, the loop's end by
// the power button, the controller-removal count, and the fixed resources given back whole.
#include <fstream>
#include <iterator>
#include <string>

#include "devtools/TestMode.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/characters/Character.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "particles/ParticleManager.h"
#include "platform/host/Clock.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/GameFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// The frames option holds an absolute field number, so PowerAfter adds the fields already
// presented; calling it again later in a test starts a new span from that moment.
class GameLoopTest : public GameTest {
protected:
    // the power button is pressed after frames more fields
    void PowerAfter(int frames) { host::GetOptions().frames = int(host::FieldsPresented()) + frames; }

    // the debug output of the game loop played with the replay until the power button, frames on
    std::string LoopOutput(const std::string& replay, int frames) {
        Replay(replay);
        PowerAfter(frames);
        // Capture begins after the replay is in place and just before the loop, so the returned
        // text holds what was reported from the loop's set-up to its tear-down.
        host::StartReportCapture();
        // EXPECT rather than ASSERT: the fatal form needs a void function, and the capture must be
        // stopped even when the loop fails.
        EXPECT_EQ(GameLoop(), 1);
        return host::StopReportCapture();
    }
};

TEST_F(GameLoopTest, TheFrameTimeIsMeasuredAndCapped) {
    // Both values are planted beforehand so that the first call can be seen to leave them alone;
    // it has no earlier time to measure from.
    updateRate = 20;
    updateRatio = 0.6f;
    MeasureFrameTime();
    EXPECT_EQ(updateRate, 20) << "the first frame only starts the measurement";
    EXPECT_FLOAT_EQ(updateRatio, 0.6f);
    // The rate is the frame time in whole milliseconds and the ratio is that time over a 30 Hz
    // frame, both held to 100 ms: 250 ms gives 100 and 3.0. The ratio comes from the unrounded
    // time: 11.5 ms gives a rate of 11 but a ratio of 11.5 * 0.03 = 0.345, where 11 would give
    // 0.33.
    const struct {
        const char* what;
        OSTime ticks;
        int rate;
        float ratio;
    } cases[] = {
        {"a field", OSMillisecondsToTicks(20), 20, 0.6f},
        {"a slow frame", OSMillisecondsToTicks(250), 100, 3.0f},
        {"just over the cap", OSMillisecondsToTicks(101), 100, 3.0f},
        {"at the cap", OSMillisecondsToTicks(100), 100, 3.0f},
        {"half a millisecond", OSMicrosecondsToTicks(500), 0, 0.015f},
        {"a third of a 30 Hz frame and a bit", OSMicrosecondsToTicks(11500), 11, 0.345f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each measurement runs from the previous call, so the clock moves by exactly one case's
        // ticks between two calls.
        host::AdvanceClock(c.ticks);
        MeasureFrameTime();
        EXPECT_EQ(updateRate, c.rate);
        EXPECT_NEAR(updateRatio, c.ratio, 1e-5);
    }
}

TEST_F(GameLoopTest, PauseCountsDownToZeroOnly) {
    // Releasing a game that is not paused still succeeds and must not take the counter below zero,
    // or the next pause would be swallowed.
    EXPECT_EQ(PauseGame(0), 1);
    EXPECT_EQ(gGamePaused, 0);
    PauseGame(1);
    PauseGame(1);
    // Pauses nest: two requests and one release leave the counter at 1, so the game stays held
    // until the second release. The release after that finds 0 and changes nothing.
    PauseGame(0);
    EXPECT_EQ(gGamePaused, 1);
    PauseGame(0);
    PauseGame(0);
    EXPECT_EQ(gGamePaused, 0);
}

TEST_F(GameLoopTest, RunsUntilThePowerButtonAndTearsDown) {
    PowerAfter(30);
    const unsigned before = VIGetRetraceCount();
    ASSERT_EQ(GameLoop(), 1);
    const int frames = int(VIGetRetraceCount() - before);
    EXPECT_GE(frames, 30);
    // The small margin above 30 leaves room for the field in which the press is noticed and the
    // frame then in progress.
    EXPECT_LE(frames, 32) << "the loop must end at the frame after the press";
    // The count of retraces stands for the count of frames, so this also checks that the loop
    // takes one field a frame: 31 fields must give 620 ms.
    EXPECT_EQ(gGameTimer, 20 * frames) << "20 ms of game time a frame";
    EXPECT_EQ(testOptions.keepRunning, 0) << "the tear-down lowers the run flag";
    EXPECT_EQ(done, 0);
}

TEST_F(GameLoopTest, TheGameClockStandsStillWhilePaused) {
    // The pause is taken before the loop starts, so the zero below also shows that the loop's
    // set-up leaves the pause counter as it was.
    PauseGame(1);
    PowerAfter(10);
    ASSERT_EQ(GameLoop(), 1);
    EXPECT_EQ(gGameTimer, 0);
}

TEST_F(GameLoopTest, DoneEndsTheLoopAfterTheFrame) {
    // Raised before the loop is entered: no retrace may pass, yet the set-up and the tear-down
    // still run, which is why the flag is down again afterwards.
    done = 1;
    const unsigned before = VIGetRetraceCount();
    ASSERT_EQ(GameLoop(), 1);
    EXPECT_EQ(VIGetRetraceCount(), before) << "the condition is tested before each frame";
    EXPECT_EQ(done, 0) << "the tear-down clears done";
}

TEST_F(GameLoopTest, TheRemoteIsMissedFromTheThirtiethProbe) {
    Replay("disconnect\nx100 wait\n");
    // One field has to pass for the replay's disconnect line to reach the remote before the
    // probing starts.
    VIWaitForRetrace();
    // Probes 1 to 29 still answer 1; the call after this loop is the thirtieth. The null pointers
    // show that a caller may leave out both results.
    for (int probe = 1; probe < 30; ++probe) {
        EXPECT_EQ(CheckControllerConnection(0, nullptr, nullptr), 1) << "probe " << probe;
    }
    // Both start at the opposite of the expected answer, so a probe that writes neither cannot
    // pass.
    int connected = 1, present = 0;
    EXPECT_EQ(CheckControllerConnection(0, &connected, &present), 0);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(CheckControllerConnection(4, nullptr, nullptr), 1) << "channels past 3 are never missed";
}

TEST_F(GameLoopTest, TheRemovalIsReportedOnceWhileItLasts) {
    // The remote goes at the sixth field, leaving over 70 for the misses to add up and for a
    // repeated report to show itself.
    const std::string log = LoopOutput("x5 wait\ndisconnect\nx200 wait\n", 80);
    const size_t first = log.find("Controller removal");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Controller removal", first + 1), std::string::npos) << log;
}

TEST_F(GameLoopTest, ARemoteFoundAgainIsCheckedAgain) {
    // The 50 fields away are long enough for the thirty misses of the first loss. The second
    // disconnect is field 78 of the replay, so a run of 160 leaves about 80 fields for the second
    // loss and for an unwanted third.
    const std::string log =
        LoopOutput("x5 wait\ndisconnect\nx50 wait\nconnect\nx20 wait\ndisconnect\nx200 wait\n", 160);
    const size_t first = log.find("has been lost");
    ASSERT_NE(first, std::string::npos) << log;
    const size_t second = log.find("has been lost", first + 1);
    EXPECT_NE(second, std::string::npos) << "the second loss must be seen\n" << log;
    EXPECT_EQ(log.find("has been lost", second + 1), std::string::npos) << log;
}

TEST_F(GameLoopTest, ARequestWhileTheMenuIsHeldOffShowsTheSign) {
    ASSERT_EQ(LoadNoHomeAvailable(), 1);
    ASSERT_EQ(SetupHomeMenu(), 1);
    // 40 outlasts the 20 fields played below, so the menu is still held off when the loop ends, as
    // the last check confirms.
    gHomeMenuDisable = 40;
    gHomeMenuActive = 1;
    // The retrace callback is a plain function pointer, so the lambda can capture nothing and the
    // sample must be static. It is cleared apart from its declaration because a static is
    // initialised only once, even if the test is repeated.
    static uint32_t signPixel;
    signPixel = 0;
    VISetPostRetraceCallback([](u32) {
        // the sign's centre: 56 pixels inside the safe area's right and bottom edges, 56 x 56
        const uint32_t p = host::LastPresentedFrame()[(442 + 28) * 640 + 548 + 28];
        // The low byte is red. Keeping the sample with the most red means that a field without the
        // sign, or with a fainter one, cannot wipe out a field that showed it.
        signPixel = (p & 0xFF) > (signPixel & 0xFF) ? p : signPixel;
    });
    PowerAfter(20);
    ASSERT_EQ(GameLoop(), 1);
    VISetPostRetraceCallback(nullptr);
    EXPECT_EQ(gHomeMenuActive, 0) << "the request is dropped";
    EXPECT_EQ(NoHomeAvailableShowing(), 1);
    EXPECT_GT(signPixel & 0xFF, 0x80u) << "the sign must be drawn over the frame loop's picture";
    EXPECT_GT(gHomeMenuDisable, 0);
}

// The release is judged by heap snapshots taken before the load and after the disposal. The test
// uses no fixture, so it makes and disposes of the console's heaps, disc and resource table
// itself.
TEST(FixedResources, TheReleaseGivesEveryPieceBack) {
    fixtures::ResetConsole();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    // Only the sizes matter here: n gives 32 * n bytes, so each group below holds a piece of 32
    // bytes and one of 64.
    const auto text = [](int n) { return rez::ResourceData{0x00, std::vector<uint8_t>(32 * n, 'a'), false}; };
    rez::ArchiveWriter w(10);
    w.Add(15, 0x00,
          {'C', 'H', 'A', 'R', 'A', 'C', 'T', 'E', 'R', 'S', ' ', '{', ' ', '}', 0});  // the characters
    w.Add(16, 0x00, {'O', 'B', 'J', 'E', 'C', 'T', 'S', ' ', '{', ' ', '}', 0});  // the object definitions
    w.Add(17, 0x00, {'R', 'O', 'O', 'M', 'S', ' ', '{', ' ', '}', 0});            // the hotel's rooms
    for (int id :
         {63, 64, 69, 70, 71, 72, 73, 74, 101, 102, 535, 537, 1101, 1103, 1104, 1107, 2320, 2321, 2326}) {
        w.AddGroup(uint32_t(id), {text(1), text(2)});
    }
    for (int id : {450, 500, 2303, 2310}) {
        w.Add(uint32_t(id), text(3));
    }
    fixtures::TestDisc disc({{"ResrcPAL.rez", w.Build()}});
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    ResetGameLoop();
    // Loaded ahead of the snapshots, so resources 15 to 17 count on both sides of the comparison
    // and are not taken for a leak.
    ASSERT_EQ(LoadResourceRange(15, 17), 1);
    const fixtures::HeapState mem1 = fixtures::SnapshotHeap(mem1Heap);
    const fixtures::HeapState mem2 = fixtures::SnapshotHeap(mem2Heap);
    ASSERT_EQ(LoadFixedResources(), 1);
    EXPECT_EQ(ResourceLoaded(70), 1);
    EXPECT_EQ(ResourceLoaded(2321), 1);
    EXPECT_EQ(NumResourcesInGroup(535), 2) << "the voice groups are opened";
    // Without a visible change here, the equal snapshots at the end would prove nothing.
    EXPECT_NE(fixtures::SnapshotHeap(mem2Heap), mem2);
    // the game loop's tear-down lets the characters go before the fixed resources
    ASSERT_EQ(Character::Dispose(), 1);
    ASSERT_EQ(DisposeFixedResources(), 1);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), mem1) << "the first heap must get every piece back";
    EXPECT_EQ(fixtures::SnapshotHeap(mem2Heap), mem2) << "the second heap must get every piece back";
    for (int id : {70, 2320, 2321, 2326, 101, 102}) {
        EXPECT_EQ(ResourceLoaded(id), 0) << "group " << id << " is left loaded";
    }
    EXPECT_EQ(DisposeFixedResources(), 1) << "nothing loaded: nothing to give back";
    ResetResources();
    Wii_DisposeHeap();
}

TEST(FixedResources, TheSampleDiscHoldsThemAll) {
    fixtures::ResetConsole();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    std::ifstream in(std::string(BRINDLEMOOR_SAMPLE_DISC) + "/ResrcPAL.rez", std::ios::binary);
    ASSERT_TRUE(in) << "the sample disc is built with the tests";
    fixtures::TestDisc disc(
        {{"ResrcPAL.rez", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}}});
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    ResetGameLoop();
    // The default heap is switched for this one range only and put back before the pathfinding and
    // the fixed resources take their memory.
    SetDefaultHeap(&mem2Heap);
    ASSERT_EQ(LoadResourceRange(10, 32), 1);
    RestoreDefaultHeap();
    ASSERT_EQ(PathfindingSystem::InitAPI(), 1) << "the rooms' navigation lives in its heap";
    ASSERT_EQ(LoadFixedResources(), 1);
    EXPECT_EQ(ResourceLoaded(102), 1) << "the hotel's scenery comes with the fixed resources";
    EXPECT_NE(FindHotelRoomInfo("Lobby"), nullptr) << "the hotel's rooms are read with the fixed resources";
    // The lookup goes from a gadget to its object's name and on to the definition, so it needs
    // both tables filled from the archive's real text.
    const ObjectInfo_tag* gadget = FindObjectInfo(GetGadgetInfo(1)->objectName);
    ASSERT_NE(gadget, nullptr);
    EXPECT_NE(gadget->modelHandle, nullptr) << "the object models are loaded before the definitions are read";
    ASSERT_EQ(Character::Dispose(), 1);
    ASSERT_EQ(DisposeFixedResources(), 1);
    PathfindingSystem::FreeAPI();
    // The lookups above read tables outside this test, so the rooms and definitions are reset
    // before their heaps go and the next test starts without them.
    ResetHotelRooms();
    ResetObjectDefinitions();
    ResetResources();
    Wii_DisposeHeap();
}

TEST(FixedResources, AFailedLoadStopsAtOnce) {
    fixtures::ResetConsole();
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    fixtures::TestDisc disc(
        {{"ResrcPAL.rez", rez::ArchiveWriter(60).Add(63, 0x00, std::vector<uint8_t>(32)).Build()}});
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    ResetGameLoop();
    // Group 63 is in the archive, so the load gets under way before it fails; the disposal that
    // follows must cope with such a partial load and still return 1.
    EXPECT_EQ(LoadFixedResources(), 0) << "a missing group 1101 must fail the load";
    EXPECT_EQ(DisposeFixedResources(), 1);
    ResetResources();
    Wii_DisposeHeap();
}

// The actor's hooks are plain function pointers, so the counts are kept at namespace scope and
// must be zeroed by the test that uses them.
int actorUpdates = 0;
int actorDraws = 0;
int CountUpdate(actor*) {
    ++actorUpdates;
    return 1;
}
int CountDraw(actor*) {
    ++actorDraws;
    return 1;
}
int FailDraw(actor*) {
    return 0;
}

TEST_F(GameLoopTest, EachFrameUpdatesTheActorsAndDrawsThemInThe3DPass) {
    ASSERT_EQ(InitializeActors(kGameActors), 1);
    ASSERT_EQ(ParticleSystemManagerCreate(), 1) << "the frame's particles follow the actors";
    actor* a = nullptr;
    ASSERT_EQ(AddActor(0, 0, 0, kActorModel, &a), 1);
    a->update = CountUpdate;
    a->draw = CountDraw;
    actorUpdates = actorDraws = 0;
    // Of the two updates only the first may reach the actor, since the second runs with the pause
    // counter at 1.
    ASSERT_EQ(UpdateGameLogic(), 1);
    PauseGame(1);
    ASSERT_EQ(UpdateGameLogic(), 1);
    PauseGame(0);
    EXPECT_EQ(actorUpdates, 1) << "a paused game holds its actors";
    ASSERT_EQ(RenderStartFrame(), 1);
    ASSERT_EQ(DrawGameViewport(), 1);
    EXPECT_EQ(actorDraws, 1);
    a->draw = FailDraw;
    // The capture only keeps the expected failure's report out of the test output; its text is
    // dropped.
    host::StartReportCapture();
    EXPECT_EQ(DrawGameViewport(), 0) << "an actor that cannot be drawn fails the frame";
    host::StopReportCapture();
    EXPECT_EQ(DestroyActors(), 1);
    EXPECT_EQ(ParticleSystemManagerDestroy(), 1);
}

TEST_F(GameLoopTest, TheActorPoolLivesFromTheSetUpToTheTearDown) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The first run ends by the power button and leaves this flag raised; still up, it would
        // end the second loop before it had played its fields.
        gPowerOff = 0;
        PowerAfter(5);
        ASSERT_EQ(GameLoop(), 1) << "a pool left by the last loop would refuse the next";
        EXPECT_EQ(actorPool, nullptr);
    }
}

}  // namespace
