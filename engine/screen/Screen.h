// engine/screen/Screen.h: bitmaps and the 2D screen layer: the bitmap and palette fix-ups, texture binding,
// the screen modes, rectangles and textured quads, the clip rectangle, pen, modulation and alpha
// level, and the title-safe area all screen layout rests on.
#pragma once
#include <cstdint>

#include "platform/types/Types.h"

struct GC_bitmap;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 528;

// ScreenPolyData::flags
constexpr int kScreenPolyMirrorX = 0x1;  // left-right
constexpr int kScreenPolyMirrorY = 0x2;  // top-bottom

// One textured screen quad: the source rectangle in texels, the destination in screen pixels (for the
// rotated draw dx, dy is the quad's centre).
struct ScreenPolyData {
    GC_bitmap* bitmap;
    int sx, sy, sw, sh;
    int dx, dy, dw, dh;
    int flags;
};

// One corner of a screen quad: its screen position and its texel.
struct ScreenVertex {
    float x, y;
    int s, t;
};

struct SafeArea {
    int left, top, right, bottom;
    int centerX, centerY;
    int width, height;
    float scaleX, scaleY;
    int showFrame;  // draws a red frame along its inside (0 in this game)
};

struct Wii_renderStats {
    int totalFaces;
    int staticFaces, staticVLFaces, envFaces, skeletalFaces, skeletalVLFaces, particleFaces, overlayFaces;
    int staticModels, skeletalModels;
};

extern SafeArea displaySafeArea;
extern GC_bitmap screenBitmap;  // describes the screen: 640 x 528, format 6
extern GC_bitmap* screenBuffer;
extern GC_bitmap* backgroundBitmap;  // null, or a full-screen picture drawn first in every 2D frame
extern u8 penColor[4];
extern int penWidth, penHeight;
extern u8 oldAlphaLevel;
extern float renderZLevel;
extern int clipLeft, clipTop, clipRight, clipBottom;  // right and bottom exclusive
extern int showScreenFrameRate;
extern Wii_renderStats renderStats, lastRenderStats;

// Fix-ups of the bitmap (0x26, 0x49) and palette (0x27, 0x4A) resources, size bytes at data. 0 when
// the record does not fit its size, its format is unknown, or a resource it names is not loaded.
int GC_InitializeBitmap(void* data, uint32_t size);
int GC_InitializePalette(void* data, uint32_t size);
// Builds b's texture object with the current wrap modes and loads it as texture 0; 0 when b has no
// pixels.
int GC_CacheTexture(GC_bitmap* b);

int RenderInitScreen();                      // 1
int RenderStartScreen();                     // starts a 2D frame; 1 / 0
int RenderDoneScreen();                      // ends it with the frame end; 1 / 0
int RenderSelectBackground(GC_bitmap* b);    // 1
int RenderSetPenColor(int r, int g, int b);  // alpha kept; 1
int RenderSetAlphaLevel(int a);  // remembers the level before (one deep); pen and modulation alpha; 1
int RenderRestoreAlphaLevel();   // 1
int RenderSetColorModulation(int r, int g, int b);  // alpha kept; 1
int SetScreenRectRenderMode();                      // renderMode 2; 1
int SetScreenPolyRenderMode();                      // renderMode 1; 1
int ConfirmScreenPolyRenderMode(GC_bitmap* b);      // quad mode loaded and b bound; 1 / 0

int RenderRect(int x, int y, int w, int h);  // filled with the pen colour; 1
int DrawScreenPoly(GC_bitmap* b, int sx, int sy, int dx, int dy, int w, int h);  // unscaled; 1 / 0
int DrawScreenPolyEx(const ScreenPolyData* q);                    // stretched and mirrored; 1 / 0
int DrawScreenPolyRotEx(const ScreenPolyData* q, float degrees);  // rotated about the centre; 1 / 0
// DrawScreenPoly clipped to the clip rectangle; a region wholly outside draws nothing and returns 1.
int ClipScreenPoly(GC_bitmap* b, int sx, int sy, int dx, int dy, int w, int h);

// The corners of a quad in drawing order: left top, right top, left bottom, right bottom, with the
// texels exchanged by the mirror flags; rotated by degrees about (dx, dy) for the rotated draw.
void ScreenPolyCorners(const ScreenPolyData* q, ScreenVertex out[4]);
void ScreenPolyRotCorners(const ScreenPolyData* q, float degrees, ScreenVertex out[4]);
// Clips a region to the clip rectangle in place, moving its source with its left and top edges.
// 0 when nothing of it is left.
int ClipScreenRegion(int* sx, int* sy, int* dx, int* dy, int* w, int* h);

int ScreenSetClipping(int l, int t, int r, int b);  // sets each edge that is 0 or more; 1
int ScreenSetDrawingDestination(GC_bitmap* b);      // clip to (0, 0, its width, its height); 1
int ScreenChangeDisplayMode();                      // computes displaySafeArea, clip to the whole screen; 1
int ScreenInitializeAPI();                          // 1

// Frees *pp with FreeManagedMemory and nulls it: 0 for a null pp or a failed free, else 1 (also when
// *pp is already null).
int DestroyMemory(void** pp);
