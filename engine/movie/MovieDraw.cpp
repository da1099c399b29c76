// engine/movie/MovieDraw.cpp: a movie picture drawn from its Y, U and V planes, converted to RGB in the
// texture combiner.
#include "engine/movie/MovieDraw.h"

#include "platform/gx/GX.h"
#include "platform/mtx/MTX.h"

namespace {

// YCbCr to RGB for full-range JPEG pictures, at half scale in the first two stages:
//   stage 0, from U: lerp(C0, C1, U) - 128  (R 38, G 105 - 0.172 U, B 15 + 0.886 U, less 128)
//   stage 1, from V: lerp(C2, K0, V)        (R 0.702 V, G 91 - 0.357 V, B 0)
//   stage 2, from Y: 2 * (prev + Y / 2)
// so that R = Y + 1.402 (V - 128), G = Y - 0.344 (U - 128) - 0.714 (V - 128), B = Y + 1.772 (U - 128)
constexpr GXColorS10 kUFrom = {38, 105, 15, 0};
// Reached at U = 255: green falls from 105 to 61 (255 x 0.172 is 44) and blue climbs from 15 to
// 241. A neutral U of 128 gives green about 83, less 128 is -45, which stage 1 cancels with its
// +45 at V = 128.
constexpr GXColorS10 kUTo = {38, 61, 241, 0};
constexpr GXColorS10 kVFrom = {0, 91, 0, 0};
// Held in a konst register since C0 to C2 are taken and the previous-stage register carries the
// running sum; 179 is 255 x 0.702.
constexpr GXColor kVTo = {179, 0, 0, 255};

// Only the D input, konst 1, is non-zero, so the stage puts out full alpha. I8 texels deliver
// their intensity as alpha too, and this keeps it out of the result.
void AlphaOne(GXTevStageID stage) {
    GXSetTevKAlphaSel(stage, GX_TEV_KASEL_1);
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

}  // namespace

void THPGXYuv2RgbSetup(const GXRenderModeObj* mode) {
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    Mtx44 projection;
    // Top 0 and bottom efbHeight make y grow downwards, so the corners given to the draw call are
    // pixels counted from the top left.
    C_MTXOrtho(projection, 0.0f, float(mode->efbHeight), 0.0f, float(mode->fbWidth), 0.0f, -1.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
    Mtx identity;
    C_MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_FALSE);
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetNumChans(0);

    // GX scales a texture coordinate to one texture size, so the Y plane needs its own; U and V
    // are equally large and share the second.
    GXSetNumTexGens(2);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);

    GXSetNumTevStages(3);
    GXSetTevColorS10(GX_TEVREG0, kUFrom);
    GXSetTevColorS10(GX_TEVREG1, kUTo);
    GXSetTevColorS10(GX_TEVREG2, kVFrom);
    GXSetTevKColor(GX_KCOLOR0, kVTo);

    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_TEXC, GX_CC_ZERO);
    // Unclamped, because red is 38 - 128 = -90 for every U and has to stay negative until stage 1
    // adds the V part.
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    AlphaOne(GX_TEVSTAGE0);

    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_C2, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    AlphaOne(GX_TEVSTAGE1);

    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_HALF, GX_CC_CPREV);
    // Doubling undoes the half scale, and only here is the colour clamped. With Y and U at 128 and
    // V at 255, red is 2 * (-90 + 179 + 64) = 306 and ends as 255.
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    AlphaOne(GX_TEVSTAGE2);

    GXClearVtxDesc();
    // Every vertex in the draw call must follow this order: position, Y coordinate, chroma
    // coordinate.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
}

void THPGXYuv2RgbDraw(const u8* yTexture, const u8* uTexture, const u8* vTexture, s16 x, s16 y,
                      s16 textureWidth, s16 textureHeight, s16 width, s16 height) {
    // These objects may live on the stack because loading copies their settings into GX. The
    // planes are not copied: they must stay unchanged until the GPU has drawn the quad.
    GXTexObj planes[3];
    GXInitTexObj(&planes[0], yTexture, u16(textureWidth), u16(textureHeight), GX_TF_I8, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObj(&planes[1], uTexture, u16(textureWidth / 2), u16(textureHeight / 2), GX_TF_I8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObj(&planes[2], vTexture, u16(textureWidth / 2), u16(textureHeight / 2), GX_TF_I8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    for (int i = 0; i < 3; ++i) {
        GXInitTexObjLOD(&planes[i], GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&planes[i], GXTexMapID(GX_TEXMAP0 + i));
    }
    const float left = x, top = y, right = float(x + width), bottom = float(y + height);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(left, top, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(right, top, 0.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(right, bottom, 0.0f);
    GXTexCoord2f32(1.0f, 1.0f);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(left, bottom, 0.0f);
    GXTexCoord2f32(0.0f, 1.0f);
    GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
}

// Cuts the pipeline back to one texture passed straight through and turns depth writes on again.
// Projection, scissor, vertex layout and the disabled alpha update stay as the setup left them.
void THPGXRestore() {
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumChans(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
}
