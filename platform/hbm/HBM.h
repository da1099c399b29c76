// platform/hbm/HBM.h: the console's HOME menu: a panel offering to close it, go back to the system
// menu or reset, worked with the remote's pointer and A; drawn with the renderer in the game's frame.
#pragma once
#include "platform/types/Types.h"
#include "platform/wpad/KPAD.h"

// The menu's sound events reach the game here; the result is ignored.
using HBMSoundCallback = int (*)(int event, int number);

// What the game hands the menu: its files as read from the disc, its work area and its screen fit.
// The host menu keeps the pointers and sizes but needs none of the files' contents.
struct HBMDataInfo {
    void* layoutBuf;  // the layout archive of the console language
    void* spkSeBuf;   // remote speaker sounds
    void* msgBuf;     // message table
    void* configBuf;  // configuration text
    void* mem;        // work area
    HBMSoundCallback soundCallback;
    int region;  // the console language code the layout was chosen for (0 for the default)
    u32 configBufSize;
    u32 memSize;
    f32 scaleX;   // 1.0
    f32 scaleY;   // 1.0
    f32 adjustX;  // horizontal stretch: 1.0 for NTSC, 1.2 for PAL
    int flags;    // 0
};

// One remote as the game read it this frame: its samples (null when it is not there), and the
// pointer and device-use words the menu keeps.
struct HBMKPadData {
    KPADStatus* kpad;
    f32 x;
    f32 y;
    int useDevType;
};
struct HBMControllerData {
    HBMKPadData wiiCon[4];
};

// The buttons HBMGetSelectBtnNum reports once the menu has closed.
constexpr int HBM_SELECT_NULL = -1;  // HBMCalc: still open
constexpr int HBM_SELECT_CLOSE = 0;  // back to the game
constexpr int HBM_SELECT_MENU = 1;   // the console's system menu
constexpr int HBM_SELECT_RESET = 2;  // restart the console

// Takes the record; the menu is closed until HBMInit. The menu's layout goes through the processor's
// fast casts: the caller sets the quantisation registers first (OSInitFastCast).
void HBMCreate(const HBMDataInfo* info);
void HBMDelete();
void HBMInit();  // opens the menu with the pointer on "close"
void HBMSetAdjustFlag(BOOL flag);

// One frame of the menu: moves the pointer of channel 0 and takes its presses: A on a button selects
// it, HOME or B closes. HBM_SELECT_NULL while open, else the button chosen (HBM_SELECT_CLOSE ...).
int HBMCalc(const HBMControllerData* controllers);
// Draws the panel in the game's frame, in the projection of -304..304 across and -228..228 up, with
// vertex format 4 taking float positions and direct colours.
void HBMDraw();
int HBMGetSelectBtnNum();           // the last choice; HBM_SELECT_NULL while none
BOOL HBMIsReassignedControllers();  // FALSE: the host never reassigns remotes

// The menu's sounds: the host menu is silent; the buffers are kept until HBMDeleteSound.
void HBMCreateSound(void* soundData, void* memBuf, u32 memSize);
void HBMUpdateSound();
void HBMDeleteSound();

namespace host {
// Tests: whether the menu is open, and where its pointer is in panel units.
bool HomeMenuOpen();
void HomeMenuPointer(float* x, float* y);
// The panel position of each button's centre (HBM_SELECT_CLOSE ... HBM_SELECT_RESET), for tests that
// aim at it; as a screen pixel of the 640 x 528 frame.
void HomeMenuButtonPixel(int button, int* x, int* y);
}  // namespace host
