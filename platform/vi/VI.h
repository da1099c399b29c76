// platform/vi/VI.h: the console's video interface: frame presentation and the retrace wait.
#pragma once
#include "platform/gx/GX.h"
#include "platform/types/Types.h"

enum VITVFormat { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_DEBUG = 3, VI_DEBUG_PAL = 4, VI_EURGB60 = 5 };
enum VIXFBMode { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };

using VIRetraceCallback = void (*)(u32 retraceCount);

void VIInit();
// Takes the video mode; the host shows every mode's frame as it is drawn.
void VIConfigure(const GXRenderModeObj* mode);
// The display buffer shown from the next VIFlush on (a buffer GXCopyDisp copied into).
void VISetNextFrameBuffer(void* frameBuffer);
void VIFlush();
// Black screen on or off, from the next VIFlush on.
void VISetBlack(BOOL black);
// Gamma of what is presented (never of what is drawn): code 10 is neutral, higher is brighter
// (code / 10 as the exponent's inverse).
void VISetGamma(int gamma);

// Waits for the next field of 20 ms: presents the current buffer, advances the virtual clock by
// exactly one field headless (a window waits for the real tick); then the host's deferred interrupt
// work runs in its fixed order, the post-retrace callback last.
void VIWaitForRetrace();

// The number of retrace waits since start-up.
u32 VIGetRetraceCount();
u32 VIGetTvFormat();   // VI_PAL
u32 VIGetNextField();  // 0 lower, 1 upper: the field the next retrace shows
// Runs at every retrace wait after the other deferred work; returns the callback it replaces.
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);

// The display buffer width rounded up to the 16 pixels the video hardware fetches.
constexpr u16 VIPadFrameBufferWidth(u16 width) {
    return u16((width + 15u) & ~15u);
}
// Bytes of one display buffer of a mode (2 bytes a pixel).
constexpr u32 VIFrameBufferBytes(const GXRenderModeObj& mode) {
    return u32(VIPadFrameBufferWidth(mode.fbWidth)) * mode.xfbHeight * 2u;
}
