// game/Startup.cpp: start-up and shut-down.
#include "game/Startup.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/models/Camera.h"
#include "engine/models/Skeleton.h"
#include "engine/movie/MoviePlayer.h"
#include "engine/save/FileMgr.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Streaming.h"
#include "engine/text/RomFont.h"
#include "engine/text/TextOutput.h"
#include "game/DiscErrorScreen.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/SetupFile.h"
#include "game/flow/GameFlow.h"
#include "platform/os/OS.h"
#include "platform/sc/SC.h"
#include "platform/vi/VI.h"

// Takes the console from power-on through start-up, the screen loop and shut-down in one fixed
// sequence. GameMain passes the result of nearly every step through a small lambda that records
// the first failure in failedStep, and it then returns at once. The order matters: heaps come
// before anything that allocates, the language before the save banner, and the archive before the
// settings that are read from it. StrapScreen runs its own frame loops inside that sequence, timed
// by updateRate and cut short by gPowerOff. The remaining functions report or reset the state that
// GameMain and StrapScreen leave behind.
memHeap ramHeap2;

namespace {

constexpr int kHealthAndSafetyGroup = 206;
// 0.51 a millisecond covers the full alpha range of 255 in 500 ms. At 20 ms a frame that is 10.2 a
// step. The fade-out's 534 ms gives 27 frames, so it reaches 255 on the 26th and repeats it on the
// 27th.
constexpr float kFadePerMs = 0.51f;
constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 534;
constexpr int kPressAfterMs = 1000;

int archiveWaitAbandoned = 0;
const char* failedStep = nullptr;
void (*stepHook)() = nullptr;
StrapScreenFrames strapFrames;

// the banner's title and comment by language
const char16_t* const kBannerStrings[5][2] = {
    {u"Brindlemoor", u"Save Data"}, {u"Brindlemoor", u"Meilleurs scores"},   {u"Brindlemoor", u"Record"},
    {u"Brindlemoor", u"Rekorde"},   {u"Brindlemoor", u"Puntuaciones altas"},
};

const unsigned short* Utf16(const char16_t* s) {
    return reinterpret_cast<const unsigned short*>(s);
}

// one frame of the picture under a black rectangle of alpha a
int FadeFrame(GC_bitmap* picture, float alpha) {
    // The picture must already be the selected background, because only the black cover is drawn
    // here. The alpha level is restored before the rectangle's result is tested, so a failed draw
    // does not leave it changed.
    if (!RenderStartScreen()) {
        return 0;
    }
    RenderSetAlphaLevel(int(alpha));
    RenderSetPenColor(0, 0, 0);
    const int drawn = RenderRect(0, 0, picture->width, picture->height);
    RenderRestoreAlphaLevel();
    return drawn && RenderDoneScreen();
}

}  // namespace

// GameMain later uses gLanguage as the row of kBannerStrings, which has five rows, so any console
// language without a case falls back to English instead of leaving the value unset.
int GameSetDisplayedLanguage() {
    switch (SCGetLanguage()) {
        case SC_LANG_GERMAN:
            gLanguage = LANGUAGE_GERMAN;
            break;
        case SC_LANG_FRENCH:
            gLanguage = LANGUAGE_FRENCH;
            break;
        case SC_LANG_SPANISH:
            gLanguage = LANGUAGE_SPANISH;
            break;
        case SC_LANG_ITALIAN:
            gLanguage = LANGUAGE_ITALIAN;
            break;
        default:
            gLanguage = LANGUAGE_ENGLISH;
            break;
    }
    return 1;
}

// Works from the console's code and not from gLanguage, so a Dutch console gets its own picture,
// member 6, although GameSetDisplayedLanguage gives it English.
int HealthAndSafetyMember(int consoleLanguage) {
    switch (consoleLanguage) {
        case SC_LANG_FRENCH:
            return 1;
        case SC_LANG_ITALIAN:
            return 2;
        case SC_LANG_GERMAN:
            return 3;
        case SC_LANG_SPANISH:
            return 4;
        case SC_LANG_DUTCH:
            return 6;
        default:
            return 0;
    }
}

int StrapScreen(int duration, int) {
    // The group sits in the upper 16 bits and the member in the lower ones: for German, 206 *
    // 65536 + 3 = 13500419.
    const RSID id = kHealthAndSafetyGroup << 16 | HealthAndSafetyMember(SCGetLanguage());
    if (!OpenResourceGroup(kHealthAndSafetyGroup)) {
        return 0;
    }
    GC_bitmap* picture = static_cast<GC_bitmap*>(ReadResource(id));
    if (!picture || !RenderSelectBackground(picture)) {
        return 0;
    }
    strapFrames = {};
    float alpha = 255.0f;
    for (int counted = 0; counted < kFadeInMs && !gPowerOff; counted += updateRate, ++strapFrames.fadeIn) {
        if (!FadeFrame(picture, alpha)) {
            return 0;
        }
        alpha -= kFadePerMs * float(updateRate);
        alpha = alpha < 0.0f ? 0.0f : alpha;
    }
    // Loaded before the hold because that is where HOME can ask for it; the matching dispose
    // follows the fade-out.
    if (!LoadNoHomeAvailable()) {
        return 0;
    }
    strapFrames.holdStart = VIGetRetraceCount();
    // Two clocks run here: left counts the duration down, while counted measures how long the
    // picture has been up. A duration of 0 gives no hold frame at all.
    for (int left = duration, counted = 0; left > 0 && !gPowerOff;) {
        ++strapFrames.hold;
        ReadControls();
        // A bit set in both held and changed went down in this frame; a button just released is in
        // changed alone and drops out.
        const u16 pressed = allInput.held & allInput.changed;
        if (pressed & kButtonHome) {
            ShowNoHomeAvailable();
        }
        if (!RenderStartScreen() || !DrawNoHomeAvailable() || !RenderDoneScreen()) {
            return 0;
        }
        left -= updateRate;
        counted += updateRate;
        // counted already includes this frame, so at 20 ms a frame the 50th is the first to pass.
        // The exclusion tests changed and not pressed, so a HOME, C or Z that changes state in the
        // same frame keeps the hold going even when another button was pressed.
        if (counted >= kPressAfterMs && pressed &&
            !(allInput.changed & (kButtonHome | kButtonC | kButtonZ))) {
            break;
        }
    }
    alpha = 0.0f;
    for (int counted = 0; counted < kFadeOutMs && !gPowerOff; counted += updateRate, ++strapFrames.fadeOut) {
        renderAlphaLevel = u8(alpha);
        if (!FadeFrame(picture, alpha)) {
            return 0;
        }
        alpha += kFadePerMs * float(updateRate);
        alpha = alpha > 255.0f ? 255.0f : alpha;
    }
    // The fade-out wrote renderAlphaLevel directly, so it is put back to opaque for whatever draws
    // next.
    renderAlphaLevel = 255;
    RenderSelectBackground(nullptr);
    // One frame without the picture is shown, and a retrace waited for, before the picture's
    // memory is given back below.
    if (!RenderStartScreen() || !RenderDoneScreen() || !RenderWaitVblank()) {
        return 0;
    }
    DisposeNoHomeAvailable();
    DisposeResource(id);
    return CloseResourceGroup(kHealthAndSafetyGroup);
}

StrapScreenFrames LastStrapScreenFrames() {
    return strapFrames;
}

int ArchiveWaitAbandoned() {
    return archiveWaitAbandoned;
}

const char* StartupFailedStep() {
    return failedStep;
}

void SetStartupStepHook(void (*hook)()) {
    stepHook = hook;
}

void ResetForRestart() {
    ResetResources();
    ResetFileSystem();
    FileMgrReset();
    ResetFrameLoop();
    ResetSkinningBuffers();
    TextOutputReset();
    ResetHomeMenu();
    ResetGameLoop();
    ResetSetupFile();
    ResetStartup();
}

// The step hook stays installed. ramHeap2 is only blanked, not freed: its block came from the
// heaps that GameMain disposes of at shut-down.
void ResetStartup() {
    archiveWaitAbandoned = 0;
    failedStep = nullptr;
    strapFrames = {};
    ramHeap2 = memHeap{};
}

int GameMain() {
    // each tested step: the first that fails ends start-up at once, without clean-up
    auto step = [](const char* what, int ok) {
        // The calls below are chained with ||, so the first 0 keeps the later calls of its chain
        // from running, and failedStep names exactly the one that failed.
        if (!ok) {
            failedStep = what;
            OSReport("Start-up: %s failed\n", what);
        } else if (stepHook) {
            stepHook();
        }
        return ok;
    };
    archiveWaitAbandoned = 0;
    failedStep = nullptr;
    OSInit();
    VIInit();
    if (!step("Wii_AllocateHeap", Wii_AllocateHeap(1024, 1024))) {
        return 0;
    }
    void* block = nullptr;
    // The block comes from the heaps set up just above. Its end is passed as an address, not a
    // size: 0x47000 (290816) bytes times the host scale, plus the space for 512 descriptors.
    AllocateMemory(&block, kRamHeap2Bytes);
    InitMemoryHeap(&ramHeap2, block, static_cast<u8*>(block) + kRamHeap2Bytes, kRamHeap2Descriptors, 32, 0,
                   1);

    if (!step("RomFontInit", RomFontInit()) || !step("FileSystemInit", FileSystemInit("Brindlemoor")) ||
        !step("InitResources", InitResources(10000)) || !step("InitJoysticks", InitJoysticks()) ||
        !step("WiiControllerEnableKpad", WiiControllerEnableKpad(1))) {
        return 0;
    }
    InstallDiscErrorScreen();
    for (joystickState& js : controllers) {
        // Clears two bits and leaves the other flags as the controller set-up above made them.
        js.flags &= ~(kJoystickStickButtons | kJoystickSecondStick);
    }
    if (!step("InitializeSoundServices", InitializeSoundServices()) ||
        !step("InitStreaming", InitStreaming()) ||
        !step("InitControllerSpeakerOutput", InitControllerSpeakerOutput()) ||
        !step("RenderInit", RenderInit()) || !step("RenderInitScreen", RenderInitScreen()) ||
        !step("InitCamera", InitCamera(kCameraNear, kCameraFar))) {
        return 0;
    }
    GameSetDisplayedLanguage();
    if (!step("FileMgrInit", FileMgrInit())) {
        return 0;
    }
    // Needs both calls before it: gLanguage picks the row, and the file manager must be running to
    // take the strings.
    FileMgrSaveBannerInfo(Utf16(kBannerStrings[gLanguage][0]), Utf16(kBannerStrings[gLanguage][1]));
    if (!step("TextOutputInitialize", TextOutputInitialize(640))) {
        return 0;
    }
    OSSetPowerCallback(PowerCallback);
    OSSetResetCallback(ResetCallback);
    OSReport("test\n");
    OSReport("test2\n");
    if (!step("InitTrigTables", InitTrigTables()) || !step("InitRandomNumbers", InitRandomNumbers()) ||
        !step("InitSkinningBuffers", InitSkinningBuffers(0x100000))) {
        return 0;
    }

    // the disc is waited for as long as it takes; only the power button ends the wait
    while (!OpenResourceFile("ResrcPAL.rez")) {
        // The archive is tried again once per retrace. Giving up sets archiveWaitAbandoned and
        // leaves failedStep null, which lets a caller tell this 0 from a failed step.
        RenderWaitVblank();
        if (gPowerOff) {
            archiveWaitAbandoned = 1;
            return 0;
        }
    }
    if (!step("ScreenInitializeAPI", ScreenInitializeAPI())) {
        return 0;
    }
    SetDefaultHeap(&mem2Heap);
    const int loaded = LoadResourceRange(10, 32);
    // Restored before the result is tested, so a failed load does not leave mem2Heap as the
    // default. ParseSetupFile below depends on this range, since the setup file is resource 11.
    RestoreDefaultHeap();
    if (!step("LoadResourceRange(10, 32)", loaded)) {
        return 0;
    }
    if (!step("InitGameSettings", InitGameSettings()) || !step("ParseSetupFile", ParseSetupFile()) ||
        !step("ScreenChangeDisplayMode", ScreenChangeDisplayMode()) ||
        !step("LoadNoHomeAvailable", LoadNoHomeAvailable()) || !step("SetupHomeMenu", SetupHomeMenu())) {
        return 0;
    }
    InstallNoHomeAvailableHooks();
    if (!step("StrapScreen", StrapScreen(20000, 0))) {
        return 0;
    }
    // the intro movie's result is not tested: a movie that cannot play is simply not seen
    if (!gPowerOff) {
        PlayVideo(81, &gAborted);
    }
    if (!step("RunScreenLoop", RunScreenLoop())) {
        return 0;
    }

    // The range is disposed of under the same default heap it was loaded with. The heaps
    // themselves go last, after the services that were started on top of them.
    SetDefaultHeap(&mem2Heap);
    const int released = DisposeResourceRange(10, 32);
    RestoreDefaultHeap();
    if (!step("DisposeResourceRange(10, 32)", released) || !step("DisposeTrigTables", DisposeTrigTables()) ||
        !step("DisposeControllerSpeakerOutput", DisposeControllerSpeakerOutput()) ||
        !step("DisposeSoundServices", DisposeSoundServices()) || !step("RomFontDispose", RomFontDispose())) {
        return 0;
    }
    if (!step("Wii_DisposeHeap", Wii_DisposeHeap())) {
        return 0;
    }
    OSReport("Shut-down: complete\n");
    return 1;
}
