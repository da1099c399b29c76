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

// Pixels that reached the per-pixel stage since start-up (the benchmark's fill rate).
uint64_t ShadedPixelCount();

// How many decoded textures the renderer holds (tests of the cache).
int CachedTextureCount();

}  // namespace host
