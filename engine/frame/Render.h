// engine/frame/Render.h: the frame loop: video set-up, the start and end of every frame, the fixed frame
// step, the retrace wait with its background services, the reset and power buttons, the render-state
// switches and lights the drawers use, and the loading-screen mode.
#pragma once
#include "platform/types/Types.h"

struct GC_bitmap;

// A light set: three directional lights and an ambient colour, colours as R, G, B, A. A light whose
// fourth colour byte is 0 is off.
struct GC_lights {
    float direction[3][3];
    u8 color[3][4];
    u8 ambient[4];
};

// The render-state cache the drawers share. Anyone who changes graphics state behind the screen
// layer's back sets renderMode or renderMaterial to 0 so that the next draw loads its own.
extern int renderMode;  // the drawing set-up loaded: 0 none, 1 screen quads, 2 screen rectangles, 3 to 6
                        // models and particles
extern GC_bitmap* renderMaterial;    // the bitmap bound as texture 0; null forces a new bind
extern int renderTextureWrapMode_s;  // the console's wrap codes: 0 clamp, 1 repeat
extern int renderTextureWrapMode_t;
extern int renderZCompareEnable;  // 0 or 1
extern int renderZWriteEnable;    // 0 or 1
extern int renderZCompareFunc;    // the console's compare code: 3 less-or-equal
extern float renderMipmapBias;
extern int vlModelAlphaSource;
extern u32 renderLightMask;    // bit k: light k is loaded
extern u8 colorModulation[4];  // the material colour, R G B A
extern u8 renderAlphaLevel;

// The buttons: a press is latched and acted on at the first retrace wait at which its button is
// enabled. Both buttons are enabled at start.
extern int resetEnabled, powerEnabled;
extern int resetPressed, powerPressed;      // set by the console's callbacks
extern int resetTriggered, powerTriggered;  // latched presses
// 1 once ResetSystem or ShutdownSystem has taken the services down. The console never comes back
// from either; the host comes back to the game's exit hook, and every loop that waits on its own
// (a movie) then leaves in order so that the game can end.
extern int servicesShutDown;

// Installed by the game: the HOME-unavailable sign the loading screen shows while HOME is held. Each
// may be null, which does nothing (the load then succeeds).
struct LoadingBarHomeSign {
    int (*load)();              // 1 / 0: the sign's picture is loaded
    int (*show)(int x, int y);  // 1 / 0: shows it with its corner at x, y
    int (*draw)();              // 1 / 0: draws it when shown
    void (*hide)();
};
extern LoadingBarHomeSign loadingBarHomeSign;

// Video and graphics set-up, once at start-up after the heaps: two display buffers and the command
// FIFO from the current heap, the display black until the first frame end. 1 / 0 (out of memory).
int RenderInit();
// Re-applies the copy filter, pixel format, dither, clear colour, alpha update and light mask 1. 1.
int RenderReset();

// The start of a frame: the default state every drawer starts from. 1 / 0.
int RenderStartFrame();
// Copies and shows the frame, then one fixed step and retrace wait (or a loading-screen update);
// a 0 from the services is returned.
int RenderEndFrame();
// One fixed step (frameTicks + 20, updateRate 20, updateRatio 0.6) and one retrace wait with the
// background services, or a loading-screen update while that mode is on. 0 when a service fails.
int RenderWaitVblank();
int CalculateUpdateRate();  // the fixed step alone; 1
// Streaming, sound retirement, the disc layer, the save layer, then the reset and power presses;
// the first 0 is returned.
int UpdateBackgroundServices();

// Registered with OSSetResetCallback and OSSetPowerCallback at start-up.
void ResetCallback();
void PowerCallback();
int ResetButtonEnable();
int ResetButtonDisable();
int GetResetButtonEnable();
int PowerButtonEnable();
int PowerButtonDisable();
int GetPowerButtonEnable();

// Shut the services down and restart (toMenu 0) or return to the system menu; power off. On the
// main thread neither returns (on the host they return only to a test's exit hook); elsewhere they
// do nothing.
void ResetSystem(int toMenu);
void ShutdownSystem();

int SetXform(const float m[4][4]);       // loads the transpose of m as position matrix 0; 1
int SetLightXform(const float m[4][4]);  // loads the transpose of m as normal matrix 0; 1
int SetLights(const GC_lights* lights);  // 1
int RenderEnableZBuffer();
int RenderDisableZBuffer();
int RenderEnableZWrite();
int RenderDisableZWrite();
int RenderEnableBackfaceCulling();
int RenderDisableBackfaceCulling();
int RenderEnableBilinearFilter();                               // no effect; 1
int RenderDisableBilinearFilter();                              // no effect; 1
int RenderSetScissorRect(int x, int width, int y, int height);  // note the argument order; 1
// 0 normal transparency, 1 additive, 2 subtractive, 3 multiply-add, 4 darken by alpha; any other mode
// returns 0 and leaves the blend state as it was.
int RenderSetBlendMode(int mode);

// The loading-screen mode: while it is on, every retrace wait and frame end draws one frame of the
// callback's screen. Start loads the HOME sign (its 0 is returned) and switches the mode on only when
// a callback is set; Stop hides the sign and ends the mode. Update returns the first 0 of the screen
// start, the sign, the callback or the frame end.
int LoadingBarSetCallback(int (*callback)());
int LoadingBarStart();
int LoadingBarUpdate();
int LoadingBarStop();

// Tests and a restart: the buttons, their latches, the loading screen and the frame step as at power-on.
void ResetFrameLoop();
