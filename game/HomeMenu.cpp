// game/HomeMenu.cpp: the HOME menu glue.
#include "game/HomeMenu.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/movie/MoviePlayer.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "game/GameLoop.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/GX.h"
#include "platform/hbm/HBM.h"
#include "platform/hbm/SYN.h"
#include "platform/hbm/TPL.h"
#include "platform/mtx/MTX.h"
#include "platform/os/OS.h"
#include "platform/os/OSFastCast.h"
#include "platform/os/OSPanic.h"
#include "platform/sc/SC.h"
#include "platform/vi/VI.h"
#include "platform/wpad/KPAD.h"
#include "platform/wpad/WPAD.h"

// Reads the console menu's files once at start-up, then takes over the frame loop while the menu
// is requested and hands back sound, input and screen when it closes. SetupHomeMenu fills hbmInfo
// and registers RequestHomeMenu, which just raises gHomeMenuActive; HomeMenuControlHandler sees
// the flag, goes through EnterMenu, steps and draws the menu, and LeaveMenu drops the flag again.
// EnterMenu builds the menu from hbmInfo, so set-up has to succeed first. A separate small state
// machine fades a sign in and out where the menu may not open; starting it cancels the request
// through the same flag.
int gHomeMenuActive = 0;
int gHomeMenuDisable = 0;

namespace {

constexpr int kHomeWorkArea = 0x80000;
constexpr int kHomeSoundArea = 100096;
constexpr int kSignId = 204;
constexpr int kSignSize = 56;
// Equal to the sign's size, so the sign ends exactly on the safe area's edges: with a right edge
// of 600 it starts at 544 and covers 56 pixels up to 600.
constexpr int kSignInset = 56;
constexpr int kMenuDelayMs = 200;
// About 5 seconds at 60 Hz, 6 at 50 Hz.
constexpr int kSettingsWaitFrames = 300;
constexpr int kKpadSamples = 16;

HBMDataInfo hbmInfo;
HBMControllerData conData;
// Static because conData keeps pointers into these samples after ReadMenuControllers has returned,
// and HBMCalc reads through them.
KPADStatus kpadSamples[4][kKpadSamples];
// 0 for NTSC, 1 for PAL; picks the horizontal adjustment in SetupHomeMenu.
int sTvmode = 1;
void* sIconTpl = nullptr;
void* permSoundBuf = nullptr;
// Lives for one opening of the menu: EnterMenu allocates it and LeaveMenu destroys it, while the
// file blocks and workArea are kept between openings.
void* soundBuf = nullptr;
void* workArea = nullptr;
int menuDelay = 0;

// the channels' volumes as the menu found them: its fade to silence is undone when the game resumes
struct SavedVolume {
    int volume;
    int targetVolume;
    int volumeStep;
};
SavedVolume savedVolumes[kSoundChannels];
// Set once EnterMenu is through, cleared at the end of LeaveMenu. gHomeMenuActive says the menu is
// wanted, this says it is set up; the pair keeps EnterMenu from running twice for one opening.
bool menuRunning = false;
u16 savedAuxReturn[3];

// the sign
GC_bitmap* homeTex = nullptr;
int homeActive = 0;
int homeState = 0;  // 0 fading in, 1 holding, 2 fading out
// The opacity while fading, but a plain timer from 0 to 1 while the sign holds.
float homeAmount = 0.0f;
// Change of homeAmount per frame at an updateRatio of 1; negative while fading out.
float homeStep = 0.1f;
int homeX = 0;
int homeY = 0;

int SoundCallback(int event, int number) {
    OSReport("SoundCallback: %d, %d\n", event, number);
    return 0;
}

// the layout archive of a console language; other languages take the default one with code 0
const char* LayoutFile(u8 language, int* code) {
    // The order must follow the SC_LANG constants, since the language minus SC_LANG_ENGLISH is the
    // index: German is one past English and takes entry 1, "/homeBtn_GER.arc".
    static const char* const kLayouts[] = {"/homeBtn_ENG.arc", "/homeBtn_GER.arc", "/homeBtn_FRA.arc",
                                           "/homeBtn_SPA.arc", "/homeBtn_ITA.arc", "/homeBtn_NED.arc"};
    if (language >= SC_LANG_ENGLISH && language <= SC_LANG_DUTCH) {
        *code = language;
        return kLayouts[language - SC_LANG_ENGLISH];
    }
    *code = 0;
    return "/homeBtn.arc";
}

// The settings must be ready before InitHomeButtonInfo asks for the language, so this waits for
// them, one retrace a pass. It gives 0 after 300 waits or as soon as a wait fails.
int Init() {
    const u32 format = VIGetTvFormat();
    if (format == VI_NTSC) {
        sTvmode = 0;
    } else if (format == VI_PAL) {
        sTvmode = 1;
    } else {
        OSPanic(__FILE__, __LINE__, "invalid TV format\n");
    }
    SCInit();
    // the host's settings are ready at once; a console that never answers would hold start-up here
    for (int frame = 0; SCCheckStatus() != SC_STATUS_READY; ++frame) {
        if (frame >= kSettingsWaitFrames || !RenderWaitVblank()) {
            OSReport("HOME menu: the console settings did not become ready\n");
            return 0;
        }
    }
    // the menu's drawing converts its layout through the processor's fast casts
    OSInitFastCast();
    KPADInit();
    MIXInit();
    SYNInit();
    SEQInit();
    return 1;
}

// The name brings its own leading slash. With the 11 characters of the folder and the terminator,
// path has room for names of up to 52 characters.
int ReadHomeFile(const char* name, void** out, unsigned* size) {
    char path[64];
    std::strcpy(path, "HomeButton2");
    std::strcat(path, name);
    *out = ReadDvdFile(path, size);
    return *out != nullptr;
}

// Stops at the first file that cannot be read. The sound and icon blocks go to the statics because
// the menu gets them outside hbmInfo.
int InitHomeButtonInfo(HBMDataInfo* info) {
    int code = 0;
    const char* layout = LayoutFile(SCGetLanguage(), &code);
    info->region = code;
    unsigned configSize = 0;
    if (!ReadHomeFile(layout, &info->layoutBuf, nullptr) ||
        !ReadHomeFile("/SpeakerSe.arc", &info->spkSeBuf, nullptr) ||
        !ReadHomeFile("/home.csv", &info->msgBuf, nullptr) ||
        !ReadHomeFile("/config.txt", &info->configBuf, &configSize) ||
        !ReadHomeFile("/homeBtnIcon.tpl", &sIconTpl, nullptr) ||
        !ReadHomeFile("/HomeButtonSe.arc", &permSoundBuf, nullptr)) {
        return 0;
    }
    // The file's true length, not the size rounded up to 32 that the block was allocated with.
    info->configBufSize = configSize;
    info->soundCallback = SoundCallback;
    // Turns the offsets in the file into pointers into the loaded block, so the block has to stay
    // where it is.
    TPLBind(sIconTpl);
    return 1;
}

// the controller records the menu reads: the latest samples of each remote that answers
void ReadMenuControllers() {
    for (int channel = 0; channel < 4; ++channel) {
        HBMKPadData& pad = conData.wiiCon[channel];
        u32 type = 0;
        const s32 probe = WPADProbe(channel, &type);
        const s32 read = KPADRead(channel, kpadSamples[channel], kKpadSamples);
        // Busy and transfer errors pass by themselves, so a remote reporting them still counts as
        // connected and does not flicker out of the menu.
        const bool answers = probe == WPAD_ERR_NONE || probe == WPAD_ERR_BUSY || probe == WPAD_ERR_TRANSFER;
        // A null pointer tells the menu that the channel has no remote; this also covers a remote
        // that answers but delivered no samples.
        pad.kpad = answers && read > 0 ? kpadSamples[channel] : nullptr;
        // Sample 0 is the newest. If it no longer reports the device type in use, the choice falls
        // back to 0 instead of naming an extension that is gone.
        if (pad.kpad && pad.useDevType == 2 && pad.kpad[0].devType != 2) {
            pad.useDevType = 0;
        }
    }
}

// the graphics state the menu draws in
void SetMenuDrawState() {
    // Position and colour come straight from the vertices, and one stage passes the colour through
    // without texture, lighting or blending. This has to be set again for each menu frame, after
    // RenderStartFrame and before HBMDraw.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    // EnterMenu loaded the identity into this matrix, so positions go through unchanged.
    GXSetCurrentMtx(GX_PNMTX1);
    renderMode = 0;
    renderMaterial = nullptr;
}

// Target and step are saved beside the volume so that a fade under way when the menu opened
// carries on afterwards. Without channels the records are zeroed.
void SaveChannelVolumes() {
    for (int i = 0; i < kSoundChannels; ++i) {
        const GC_soundChannel_tag* c = soundChannels ? &soundChannels[i] : nullptr;
        savedVolumes[i] = c ? SavedVolume{c->volume, c->targetVolume, c->volumeStep} : SavedVolume{};
    }
}

void RestoreChannelVolumes() {
    for (int i = 0; soundChannels && i < kSoundChannels; ++i) {
        GC_soundChannel_tag* c = &soundChannels[i];
        c->volume = savedVolumes[i].volume;
        c->targetVolume = savedVolumes[i].targetVolume;
        c->volumeStep = savedVolumes[i].volumeStep;
    }
}

void EnterMenu() {
    menuDelay = kMenuDelayMs;
    // Has to come before the handler's first fade to 0, or the silenced volumes would be the ones
    // saved.
    SaveChannelVolumes();
    PauseSoundServices();
    PowerDownControllerSpeaker();
    DisposeControllerSpeakerOutput();
    savedAuxReturn[0] = AXGetAuxAReturnVolume();
    savedAuxReturn[1] = AXGetAuxBReturnVolume();
    savedAuxReturn[2] = AXGetAuxCReturnVolume();
    AXSetAuxAReturnVolume(0);
    AXSetAuxBReturnVolume(0);
    AXSetAuxCReturnVolume(0);
    for (int channel = 0; channel < 4; ++channel) {
        // The game does not run while the menu is open and could not end a rumble itself.
        WPADControlMotor(channel, WPAD_MOTOR_STOP);
        ControllerChangePointerMode(channel, 0);
    }
    Mtx identity;
    MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX1);
    Mtx44 projection;
    // A 608 x 456 area with the origin in the middle and y pointing up.
    MTXOrtho(projection, 228.0f, -228.0f, -304.0f, 304.0f, 0.0f, 500.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    HBMCreate(&hbmInfo);
    HBMInit();
    HBMSetAdjustFlag(TRUE);
    soundBuf = nullptr;
    if (AllocateMemory(&soundBuf, kHomeSoundArea)) {
        std::memset(soundBuf, 0, kHomeSoundArea);
    }
    HBMCreateSound(permSoundBuf, soundBuf, kHomeSoundArea);
    for (int channel = 0; channel < 4; ++channel) {
        KPADEnableDPD(channel);
    }
    FileDisableErrorDisplay();
    // The menu is shown at neutral gamma; AfterWiiHomeMenu brings the player's brightness back.
    // The new value takes effect with the flush.
    VISetGamma(10);
    VIFlush();
    menuRunning = true;
}

// closing: choice 1 the system menu, 2 reset, anything else back to the game
void LeaveMenu(int choice) {
    // The menu's sound works in soundBuf, so it ends before that block is destroyed below.
    HBMDeleteSound();
    if (choice == HBM_SELECT_MENU) {
        DeleteAllSoundChannels();
        OSReturnToMenu();
    } else if (choice == HBM_SELECT_RESET) {
        DeleteAllSoundChannels();
        OSRestart(0);
    } else {
        // Returns the effect levels that EnterMenu had set to 0. The other two choices leave the
        // program, so they delete the channels instead of restoring them.
        AXSetAuxAReturnVolume(savedAuxReturn[0]);
        AXSetAuxBReturnVolume(savedAuxReturn[1]);
        AXSetAuxCReturnVolume(savedAuxReturn[2]);
        RestoreChannelVolumes();
    }
    OSReport("Select Btn:%d\n", choice);
    OSReport("Reassigned:%d\n", int(HBMIsReassignedControllers()));
    // Ends the loop in HomeMenuControlHandler.
    gHomeMenuActive = 0;
    FileEnableErrorDisplay();
    for (int channel = 0; channel < 4; ++channel) {
        KPADDisableDPD(channel);
        WPADSetSamplingCallback(channel, nullptr);
    }
    DestroyMemory(&soundBuf);
    // Drops the presses made in the menu, so that the button that closed it does not act in the
    // game as well.
    ClearInputs();
    HBMDelete();
    ResumeSoundServices();
    InitControllerSpeakerOutput();
    AfterWiiHomeMenu();
    // Holds off a new request for 15 frames, so the same HOME press cannot reopen the menu at
    // once.
    gHomeMenuDisable = 15;
    gAborted = 1;
    menuRunning = false;
}

// Called from the engine's input; the menu itself opens later, when the game loop reaches
// HomeMenuControlHandler.
void RequestHomeMenu() {
    gHomeMenuActive = 1;
}

}  // namespace

void* ReadDvdFile(const char* path, unsigned* size) {
    // On the stack and used by the drive during the read, so the function must not return while a
    // read is in flight.
    DVDFileInfo info;
    // the host drive opens at once or never: the open is retried a bounded number of frames
    int frame = 0;
    while (!DVDOpen(path, &info)) {
        if (++frame >= kHomeFileOpenFrames || !RenderWaitVblank()) {
            OSReport("HOME menu: cannot open %s\n", path);
            return nullptr;
        }
    }
    const u32 length = info.length;
    // The drive transfers whole 32-byte units: a length of 100 becomes 128, 64 stays 64 and 0
    // stays 0.
    const u32 rounded = (length + 31) & ~31u;
    void* block = nullptr;
    if (!AllocateMemory(&block, int(rounded))) {
        DVDClose(&info);
        return nullptr;
    }
    struct Read {
        // Volatile because the callback sets it while the loops below poll it.
        volatile int done;
        s32 result;
    };
    // Static so that the lambda can reach it without a capture, which a plain callback pointer
    // requires. It follows that two reads cannot overlap.
    static Read read;
    read = {0, 0};
    if (rounded > 0) {
        info.callback = nullptr;
        const BOOL queued = DVDReadAsyncPrio(
            &info, block, s32(rounded), 0,
            [](s32 result, DVDFileInfo*) {
                // Stored before done is raised, since the waiting code reads the result as soon as
                // it sees done.
                read.result = result;
                read.done = 1;
            },
            2);
        bool waited = true;
        while (queued && !read.done && waited) {
            waited = RenderWaitVblank() != 0;
        }
        // a failed wait gives up the file, but the drive still lands the read in the block: it is
        // let finish before the block goes back (the completions come in the retrace itself)
        while (queued && !read.done) {
            VIWaitForRetrace();
        }
        // A read that was not queued, a failed frame wait and a drive error share one clean-up.
        // The drive is finished with the block by now in each case.
        if (!queued || !waited || read.result < 0) {
            DVDClose(&info);
            FreeManagedMemory(block, 0);
            OSReport("HOME menu: cannot read %s\n", path);
            return nullptr;
        }
    }
    if (size) {
        *size = length;
    }
    DVDClose(&info);
    return block;
}

int SetupHomeMenu() {
    homeMenuRequest = RequestHomeMenu;
    if (!Init()) {
        return 0;
    }
    std::memset(&conData, 0, sizeof conData);
    std::memset(&hbmInfo, 0, sizeof hbmInfo);
    if (!InitHomeButtonInfo(&hbmInfo)) {
        return 0;
    }
    if (!AllocateMemory(&workArea, kHomeWorkArea)) {
        return 0;
    }
    std::memset(workArea, 0, kHomeWorkArea);
    hbmInfo.mem = workArea;
    hbmInfo.memSize = kHomeWorkArea;
    hbmInfo.scaleX = 1.0f;
    hbmInfo.scaleY = 1.0f;
    hbmInfo.adjustX = sTvmode == 0 ? 1.0f : 1.2f;
    hbmInfo.flags = 0;
    // Creating and deleting once leaves the menu closed; EnterMenu creates it anew from the same
    // hbmInfo at each opening.
    HBMCreate(&hbmInfo);
    HBMSetAdjustFlag(TRUE);
    HBMDelete();
    return 1;
}

int HomeMenuControlHandler() {
    if (gHomeMenuActive && !menuRunning) {
        EnterMenu();
    }
    while (gHomeMenuActive) {
        if (gPowerOff) {
            // the power button closes the menu so that the game can shut down
            LeaveMenu(HBM_SELECT_CLOSE);
            break;
        }
        // Asked for on each pass and waited out before the menu is stepped; LeaveMenu undoes it
        // from savedVolumes.
        SetChannelVolumeFade(nullptr, 0, 100);
        if (!WaitVolumeFadeComplete(nullptr)) {
            // a failed frame closes the menu as if the player had, so nothing is entered twice
            LeaveMenu(HBM_SELECT_CLOSE);
            return 0;
        }
        ReadMenuControllers();
        // Negative while the menu stays open, so a frame is drawn. Otherwise the player has
        // chosen, and the pass closes the menu without drawing.
        const int result = HBMCalc(&conData);
        if (result < 0) {
            HBMUpdateSound();
            if (!RenderStartFrame()) {
                LeaveMenu(HBM_SELECT_CLOSE);
                return 0;
            }
            SetMenuDrawState();
            HBMDraw();
            if (!RenderEndFrame()) {
                LeaveMenu(HBM_SELECT_CLOSE);
                return 0;
            }
        } else {
            LeaveMenu(HBMGetSelectBtnNum());
        }
    }
    // Counted only after the loop, so time spent in the menu does not use it up. With an
    // updateRate of 33 the closing call returns 167, and the seventh call brings it to 0.
    if (menuDelay > 0) {
        menuDelay -= updateRate;
        if (menuDelay < 0) {
            menuDelay = 0;
        }
    }
    return menuDelay;
}

int LoadNoHomeAvailable() {
    if (!homeTex) {
        homeTex = static_cast<GC_bitmap*>(ReadResource(kSignId));
    }
    return homeTex != nullptr;
}

int InitNoHomeAvailable(int x, int y) {
    // Comes before the early return, so a HOME press is dropped even when the sign already shows
    // or has no picture.
    gHomeMenuActive = 0;
    // A sign already showing keeps its fade and position; repeated presses do not restart it.
    if (homeActive || !homeTex) {
        return 1;
    }
    homeX = x;
    homeY = y;
    homeAmount = 0.0f;
    homeStep = 0.1f;
    homeState = 0;
    homeActive = 1;
    return 1;
}

int InstallNoHomeAvailableHooks() {
    // Both hook sets drive the one sign, so its state carries over between screens. The lambda
    // drops the int result.
    loadingBarHomeSign = {LoadNoHomeAvailable, InitNoHomeAvailable, DrawNoHomeAvailable,
                          [] { DisposeNoHomeAvailable(); }};
    movieHomeSign = {LoadNoHomeAvailable, InitNoHomeAvailable, DrawNoHomeAvailable,
                     [] { DisposeNoHomeAvailable(); }};
    return 1;
}

int ShowNoHomeAvailable() {
    return InitNoHomeAvailable(displaySafeArea.right - kSignInset, displaySafeArea.bottom - kSignInset);
}

int DrawNoHomeAvailable() {
    if (!homeActive) {
        return 1;
    }
    // At a ratio of 1 the sign fades in over about 10 frames, holds for about 20 and fades out
    // over about 10.
    homeAmount += homeStep * updateRatio;
    // Clamping to exactly 1.0 is what lets the state changes below compare with ==.
    if (homeAmount > 1.0f) {
        homeAmount = 1.0f;
    }
    if (homeState == 2 && homeAmount < 0.0f) {
        homeAmount = 0.0f;
    }
    renderMode = 0;
    renderMaterial = nullptr;
    if (!ConfirmScreenPolyRenderMode(homeTex)) {
        return 0;
    }
    // While holding, homeAmount is just the timer, so the opacity is fixed; in a fade 0.5 gives
    // 127.
    RenderSetAlphaLevel(homeState == 1 ? 255 : int(255.0f * homeAmount));
    const ScreenPolyData quad = {homeTex, 0,     0,         homeTex->width, homeTex->height,
                                 homeX,   homeY, kSignSize, kSignSize,      0};
    const int drawn = DrawScreenPolyEx(&quad);
    RenderRestoreAlphaLevel();
    RenderSetAlphaLevel(255);
    RenderRestoreAlphaLevel();
    // States change after drawing, so the last step of each is still shown. Holding restarts the
    // amount at 0 to time itself; fading out needs no reset because holding ends at 1.0, where the
    // fade begins.
    if (homeState == 0 && homeAmount == 1.0f) {
        homeState = 1;
        homeAmount = 0.0f;
        homeStep = 0.05f;
    } else if (homeState == 1 && homeAmount == 1.0f) {
        homeState = 2;
        homeStep = -0.1f;
    } else if (homeState == 2 && homeAmount <= 0.0f) {
        homeActive = 0;
    }
    return drawn;
}

int DisposeNoHomeAvailable() {
    // Hides the sign in mid-fade too. The other fields can stay, because InitNoHomeAvailable sets
    // them all again.
    homeActive = 0;
    return 1;
}

int NoHomeAvailableShowing() {
    return homeActive;
}

// hbmInfo is emptied as well, so SetupHomeMenu has to run again before the menu can open.
void ResetHomeMenu() {
    gHomeMenuActive = 0;
    gHomeMenuDisable = 0;
    menuRunning = false;
    menuDelay = 0;
    homeTex = nullptr;
    homeActive = 0;
    sIconTpl = permSoundBuf = soundBuf = workArea = nullptr;
    std::memset(&hbmInfo, 0, sizeof hbmInfo);
    std::memset(&conData, 0, sizeof conData);
}
