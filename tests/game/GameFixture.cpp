// tests/game/GameFixture.cpp: the small disc and the console for the game tests.
#include "tests/game/GameFixture.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/text/RomFont.h"
#include "engine/text/TextOutput.h"
#include "game/DiscErrorScreen.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/SetupFile.h"
#include "game/Startup.h"
#include "game/flow/GameFlow.h"
#include "platform/ax/AX.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Remote.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/rez/ArchiveWriter.h"

namespace gametest {

// Packs one channel per byte, lowest first, under a full top byte: member 3 gives 130, 140 and
// 120, so 0xFF788C82. Members 0 to 6 keep each channel within its byte (the lowest reaches 250);
// member 7 would give 290 and spill into the next one.
uint32_t PictureColor(int member) {
    return uint32_t(40 * member + 10) | uint32_t(200 - 20 * member) << 8 | uint32_t(30 + 30 * member) << 16 |
           0xFF000000u;
}

namespace {

// A square of one flat colour, so a test can check any pixel well inside it against the same
// value.
std::vector<uint8_t> Picture(uint32_t color) {
    convert::Picture p;
    p.width = p.height = kPictureSize;
    p.rgba.assign(size_t(kPictureSize) * kPictureSize, color);
    convert::BitmapOptions options;
    return convert::BitmapResource(p, options);
}

std::vector<uint8_t> SmallArchive() {
    std::vector<rez::ResourceData> pictures;
    for (int m = 0; m < 7; ++m) {
        // Member 5 is an entry with type 0 and no data. Pushing it instead of skipping it keeps
        // member 6 at its own index and gives tests a gap inside a group.
        if (m == 5) {
            pictures.push_back({0x00, {}, false});
        } else {
            pictures.push_back({0x26, Picture(PictureColor(m)), true});
        }
    }
    return rez::ArchiveWriter(200)
        .Add(kSignId, 0x26, Picture(0xFF2020E0u), true)
        .AddGroup(206, pictures)
        .Build();
}

// The exit hook is a plain function with no fixture argument, so it finds the running test here.
// SetUp sets it and TearDown clears it after removing the hook.
GameTest* current = nullptr;

// as the program's own hook: the power button ends the game loop
void RecordExit(host::SystemExit kind, uint32_t) {
    if (current) {
        current->exits.push_back(kind);
    }
    // Other kinds of exit are only recorded; they leave gPowerOff as it was.
    if (kind == host::SystemExit::Shutdown) {
        gPowerOff = 1;
    }
}

}  // namespace

// Clears state that outlives a single test in the same process. TearDown repeats only part of
// this, so the start-up and setup-file state is reset by the next SetUp.
void ResetGameState() {
    ResetResources();
    ResetFrameLoop();
    TextOutputReset();
    ResetHomeMenu();
    ResetGameLoop();
    ResetStartup();
    ResetSetupFile();
}

}  // namespace gametest

// The order matters: the heap and the disc's files come before the services and the archive opened
// from them. A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still
// runs TearDown.
void GameTest::SetUp() {
    ConsoleTest::SetUp();
    gametest::current = this;
    exits.clear();
    host::ResetRemotes();
    AXSetAuxAReturnVolume(0x8000);
    AXSetAuxBReturnVolume(0x8000);
    AXSetAuxCReturnVolume(0x8000);
    host::SetSystemExitHook(gametest::RecordExit);
    ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    disc = std::make_unique<fixtures::TestDisc>();
    disc->Write("ResrcPAL.rez", DiscArchive());
    for (const char* name : {"homeBtn.arc", "homeBtn_ENG.arc", "homeBtn_GER.arc", "homeBtn_FRA.arc",
                             "homeBtn_SPA.arc", "homeBtn_ITA.arc", "homeBtn_NED.arc", "SpeakerSe.arc",
                             "home.csv", "config.txt", "HomeButtonSe.arc"}) {
        disc->Write(std::string("HomeButton2/") + name, std::vector<uint8_t>(40, 1));
    }
    disc->Write("HomeButton2/homeBtnIcon.tpl", {0x00, 0x20, 0xAF, 0x30});
    gametest::ResetGameState();
    VIInit();
    ASSERT_EQ(RomFontInit(), 1);
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_EQ(InitJoysticks(), 1);
    ASSERT_EQ(WiiControllerEnableKpad(1), 1);
    InstallDiscErrorScreen();
    ASSERT_EQ(InitializeSoundServices(), 1);
    ASSERT_EQ(RenderInit(), 1);
    ASSERT_EQ(RenderInitScreen(), 1);
    ASSERT_EQ(ScreenChangeDisplayMode(), 1);
    GameSetDisplayedLanguage();
    OSSetPowerCallback(PowerCallback);
    OSSetResetCallback(ResetCallback);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    // the particle definitions, loaded already, so the game loop's set-up reads nothing: the disc's
    // own (the sample disc's), else none
    if (ResourceType(2302) == 0) {
        // Two empty groups are enough for both group loads below to find their ids.
        disc->Write("Particles.rez", rez::ArchiveWriter(2301).AddGroup(2301, {}).AddGroup(2302, {}).Build());
        ASSERT_NE(OpenResourceFile("Particles.rez"), nullptr);
    }
    ASSERT_EQ(LoadResourceGroup(2301), 1);
    ASSERT_EQ(LoadResourceGroup(2302), 1);
}

std::vector<uint8_t> GameTest::DiscArchive() {
    return gametest::SmallArchive();
}

void GameTest::TearDown() {
    DisposeSoundServices();
    RomFontDispose();
    SetFileErrorScreen(nullptr);
    host::SetSystemExitHook(nullptr);
    host::ResetRemotes();
    // Tests may change these host options, which are shared by the process, so they are put back
    // for the next test.
    host::GetOptions().language = 1;
    host::GetOptions().frames = -1;
    OSSetPowerCallback(nullptr);
    OSSetResetCallback(nullptr);
    ResetHomeMenu();
    ResetGameLoop();
    ResetFrameLoop();
    TextOutputReset();
    ResetResources();
    disc.reset();
    // The heap goes only after the sound, font and resources that were set up after it.
    Wii_DisposeHeap();
    gametest::current = nullptr;
}

void GameTest::Replay(const std::string& text) {
    host::InputReplay replay;
    std::string error;
    // On a parse error this leaves Replay alone: no replay is installed, and the calling test
    // carries on unless it checks for the failure.
    ASSERT_TRUE(host::ParseInputReplay(text, "test", &replay, &error)) << error;
    host::UseInputReplay(replay);
}

// Rows are 640 pixels wide, so (10, 2) reads index 1290 and x must stay below 640. Before any
// frame is presented the result is 0, which no PictureColor value equals because their top byte is
// 0xFF.
uint32_t GameTest::Presented(int x, int y) const {
    const uint32_t* frame = host::LastPresentedFrame();
    return frame ? frame[y * 640 + x] : 0;
}
