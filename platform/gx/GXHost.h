// platform/gx/GXHost.h: what the host sees of the renderer: the drawn frame and the display copies;
// never called by the game.
#pragma once
#include <cstdint>

namespace host {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 528;

// Back to the state after GXInit: default render state, cleared frame, no display copies, no cached
// textures (tests start from here).
void ResetGraphics();

// The frame being drawn: kFrameWidth x kFrameHeight pixels R | G << 8 | B << 16 | A << 24, rows top
// down. Valid until the next ResetGraphics.
const uint32_t* DrawnFrame();
uint32_t DrawnDepth(int x, int y);  // 0 .. 0xFFFFFF

// The picture GXCopyDisp last copied into the display buffer at xfb; null when none was copied there.
const uint32_t* DisplayCopy(const void* xfb);

// A frame (kFrameWidth x kFrameHeight pixels) copied with every pixel opaque, as the television shows
// a display copy; the renderer's threads share the copy.
void CopyOpaque(uint32_t* to, const uint32_t* from);

// The threads that draw the frame: n (1: none beside the caller's), or with 0 what --render-threads
// says (the machine's cores, up to 8, by default); GXInit takes this again. The frame is the same
// with any number.
void SetRenderThreads(int threads);
int RenderThreads();

// The widest vector lanes the per-pixel stage takes: 1 (one pixel at a time, as a machine without
// vector instructions draws), 4, 8 (where the machine has them), or with 0 the widest the machine
// has (the default). The frame is the same with any.
void SetRenderLanes(int lanes);
int RenderLanes();

// Pixels that reached the per-pixel stage since start-up (the benchmark's fill rate).
uint64_t ShadedPixelCount();

// How many decoded textures the renderer holds (tests of the cache).
int CachedTextureCount();

}  // namespace host
