// engine/movie/MovieDraw.h: drawing a movie picture from its Y, U and V texture planes.
#pragma once
#include "platform/types/Types.h"

struct GXRenderModeObj;

// The render state for movie pictures: a plain orthographic view over the whole frame, no depth
// writes, no blending, colour writes only, and the combiner stages that turn Y, U and V into RGB.
void THPGXYuv2RgbSetup(const GXRenderModeObj* mode);
// One picture: the I8 planes (Y of textureWidth x textureHeight, U and V of half that each way) as a
// quad from (x, y) to (x + width, y + height).
void THPGXYuv2RgbDraw(const u8* yTexture, const u8* uTexture, const u8* vTexture, s16 x, s16 y,
                      s16 textureWidth, s16 textureHeight, s16 width, s16 height);
// Back to the state the rest of the engine draws with.
void THPGXRestore();
