// engine/frame/Render.cpp: video set-up, the start and end of a frame, and the render-state switches.
#include "engine/frame/Render.h"

#include "engine/frame/FrameStep.h"
#include "engine/frame/RenderLocal.h"
#include "engine/memory/Heap.h"
#include "engine/models/Skeleton.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"

// Sets up video output and the graphics pipe, opens and closes frames, and holds the render state
// the drawers share. RenderInit must run first; after that RenderStartFrame loads the default
// state, and RenderEndFrame copies the finished picture to the hidden display buffer, queues it,
// waits and swaps buffers. The Z variables mirror what GX was last given, and the Z switches read
// them back to rebuild the whole setting. SetLights loads the lights and leaves their mask in
// renderLightMask, which RenderStartFrame puts into the colour channel.
int renderMode = 0;
GC_bitmap* renderMaterial = nullptr;
int renderTextureWrapMode_s = GX_REPEAT;
int renderTextureWrapMode_t = GX_REPEAT;
int renderZCompareEnable = 0;
int renderZWriteEnable = 1;
int renderZCompareFunc = GX_LEQUAL;
float renderMipmapBias = 0.0f;
int vlModelAlphaSource = 1;
u32 renderLightMask = 1;
u8 colorModulation[4] = {255, 255, 255, 255};
u8 renderAlphaLevel = 255;

namespace {

constexpr u32 kFifoBytes = 0x40000;
constexpr u32 kClearDepth = 0xFFFFFF;
constexpr float kLightBrightness = 1.15f;
constexpr float kLightDistance = 1e10f;  // a directional light as a far point

// Null until RenderInit; the frame start and RenderReset read through it unchecked.
GXRenderModeObj* rmode = nullptr;
void* frameBuffer1 = nullptr;
void* frameBuffer2 = nullptr;
void* frameBuffer = nullptr;  // drawn into next
void* fifo = nullptr;
int firstFrame = 1;

void ApplyCopySetup() {
    GXSetCopyFilter(rmode->aa, rmode->sample_pattern, GX_TRUE, rmode->vfilter);
    GXSetPixelFmt(rmode->aa ? GX_PF_RGB565_Z16 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetDither(GX_ENABLE);
    // A copy that clears leaves the frame black at the farthest 24-bit depth, so that the first
    // surface drawn passes a less-or-equal test.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, kClearDepth);
    GXSetAlphaUpdate(GX_ENABLE);
    renderLightMask = 1;
}

u8 Brighten(u8 c) {
    const float v = static_cast<float>(c) * kLightBrightness;
    return v >= 255.0f ? 255 : static_cast<u8>(v);
}

// The engine keeps the translation in the fourth row, GX in the fourth column: m[3][0] lands in
// out[0][3]. The fourth column of m is dropped, as a Mtx has only three rows.
void Transpose(const float m[4][4], Mtx out) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r][c] = m[c][r];
        }
    }
}

}  // namespace

namespace render {
OSThread* mainThread = nullptr;
int loadingBarActive = 0;

bool OnMainThread() {
    // False for every thread until RenderInit has recorded one, so ResetSystem and ShutdownSystem
    // do nothing before then.
    return mainThread != nullptr && OSGetCurrentThread() == mainThread;
}
}  // namespace render

int RenderInit() {
    rmode = &GXPal528IntDf;
    const u32 bufferBytes = VIFrameBufferBytes(*rmode);
    if (!AllocateMemory(&frameBuffer1, static_cast<int>(bufferBytes)) ||
        !AllocateMemory(&frameBuffer2, static_cast<int>(bufferBytes))) {
        OSReport("Render: no memory for the display buffers\n");
        return 0;
    }
    VIConfigure(rmode);
    if (!AllocateMemory(&fifo, static_cast<int>(kFifoBytes))) {
        OSReport("Render: no memory for the graphics FIFO\n");
        return 0;
    }
    GXInit(fifo, kFifoBytes);

    GXSetViewport(0.0f, 0.0f, rmode->fbWidth, rmode->efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, rmode->fbWidth, rmode->efbHeight);
    const float yScale = GXGetYScaleFactor(rmode->efbHeight, rmode->xfbHeight);
    // The line count that results from the scale sizes the copy's destination, so the two have to
    // agree.
    const u32 lines = GXSetDispCopyYScale(yScale);
    GXSetDispCopySrc(0, 0, rmode->fbWidth, rmode->efbHeight);
    GXSetDispCopyDst(rmode->fbWidth, static_cast<u16>(lines));
    ApplyCopySetup();

    // the display stays black until the first frame end
    GXCopyDisp(frameBuffer1, GX_TRUE);
    GXSetDispCopyGamma(GX_GM_1_0);
    VISetNextFrameBuffer(frameBuffer1);
    // Buffer 1 is on display, so the first frame is drawn for buffer 2.
    frameBuffer = frameBuffer2;
    VIFlush();
    // Two retraces make up one full interlaced picture.
    VIWaitForRetrace();
    VIWaitForRetrace();

    render::mainThread = OSGetCurrentThread();
    firstFrame = 1;
    return 1;
}

int RenderReset() {
    ApplyCopySetup();
    return 1;
}

int RenderStartFrame() {
    GXSetViewport(0.0f, 0.0f, rmode->fbWidth, rmode->efbHeight, 0.0f, 1.0f);
    // GX may still hold vertex and texture data from memory that has since been rewritten.
    GXInvVtxCache();
    GXInvalidateTexAll();

    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    // Pixels with alpha 0 are dropped.
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetAlphaUpdate(GX_ENABLE);
    // Depth is tested after texturing, since otherwise pixels dropped by the alpha test would
    // still write their depth.
    GXSetZCompLoc(GX_FALSE);
    GXSetCullMode(GX_CULL_BACK);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0, GX_ENABLE, GX_SRC_REG, GX_SRC_REG, renderLightMask, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, GX_DISABLE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    RenderSetBlendMode(0);

    // Zero makes the next drawer load its own set-up over the defaults set here.
    renderMode = 0;
    renderTextureWrapMode_s = GX_REPEAT;
    renderTextureWrapMode_t = GX_REPEAT;
    renderZCompareEnable = 0;
    renderZWriteEnable = 1;
    renderZCompareFunc = GX_LEQUAL;
    renderMipmapBias = 0.0f;
    vlModelAlphaSource = 1;
    // With the comparison off GX writes no depth either, although the write flag is 1.
    GXSetZMode(GX_FALSE, GX_LEQUAL, GX_TRUE);

    return SkinningStartFrame();
}

int RenderEndFrame() {
    // The clear that goes with the copy only reaches the planes whose updates are enabled, so
    // depth, colour and alpha are all switched on. The cached Z variables are not touched; the
    // next RenderStartFrame sets both again.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetColorUpdate(GX_ENABLE);
    GXSetAlphaUpdate(GX_ENABLE);
    GXCopyDisp(frameBuffer, GX_TRUE);
    // Waits until the copy has landed, so that the display never shows a half-written buffer.
    GXDrawDone();
    VISetNextFrameBuffer(frameBuffer);
    if (firstFrame) {
        VISetBlack(FALSE);
        firstFrame = 0;
    }
    VIFlush();
    if (!RenderWaitVblank()) {
        return 0;
    }
    // Swapped only after the retrace wait, when the display has moved to the buffer just filled
    // and the other one is free.
    frameBuffer = frameBuffer == frameBuffer1 ? frameBuffer2 : frameBuffer1;
    return 1;
}

int SetXform(const float m[4][4]) {
    Mtx t;
    Transpose(m, t);
    GXLoadPosMtxImm(t, GX_PNMTX0);
    return 1;
}

int SetLightXform(const float m[4][4]) {
    Mtx t;
    Transpose(m, t);
    // GX takes only the 3x3 part of a normal matrix, so the translation in m has no effect.
    GXLoadNrmMtxImm(t, GX_PNMTX0);
    return 1;
}

int SetLights(const GC_lights* lights) {
    GXSetChanMatColor(
        GX_COLOR0A0, GXColor{colorModulation[0], colorModulation[1], colorModulation[2], colorModulation[3]});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{Brighten(lights->ambient[0]), Brighten(lights->ambient[1]),
                                           Brighten(lights->ambient[2]), lights->ambient[3]});
    renderLightMask = 0;
    for (int k = 0; k < 3; ++k) {
        const u8* c = lights->color[k];
        // With fourth bytes 255, 0, 255 the middle light is skipped and the mask becomes 1 | 4 =
        // 5.
        if (c[3] == 0) {
            continue;
        }
        GXLightObj light;
        const float* d = lights->direction[k];
        // The direction points from the scene towards the light; at this distance its rays are
        // practically parallel.
        GXInitLightPos(&light, d[0] * kLightDistance, d[1] * kLightDistance, d[2] * kLightDistance);
        GXInitLightColor(&light, GXColor{Brighten(c[0]), Brighten(c[1]), Brighten(c[2]), c[3]});
        GXLoadLightObjImm(&light, static_cast<GXLightID>(1u << k));
        renderLightMask |= 1u << k;
    }
    return 1;
}

int RenderEnableZBuffer() {
    renderZCompareEnable = 1;
    // GXSetZMode takes all three Z settings at once, so each switch changes its own and passes the
    // other two from the cache.
    GXSetZMode(GX_TRUE, static_cast<GXCompare>(renderZCompareFunc), static_cast<GXBool>(renderZWriteEnable));
    return 1;
}

int RenderDisableZBuffer() {
    renderZCompareEnable = 0;
    GXSetZMode(GX_FALSE, static_cast<GXCompare>(renderZCompareFunc), static_cast<GXBool>(renderZWriteEnable));
    return 1;
}

int RenderEnableZWrite() {
    renderZWriteEnable = 1;
    GXSetZMode(static_cast<GXBool>(renderZCompareEnable), static_cast<GXCompare>(renderZCompareFunc),
               GX_TRUE);
    return 1;
}

int RenderDisableZWrite() {
    renderZWriteEnable = 0;
    GXSetZMode(static_cast<GXBool>(renderZCompareEnable), static_cast<GXCompare>(renderZCompareFunc),
               GX_FALSE);
    return 1;
}

int RenderEnableBackfaceCulling() {
    GXSetCullMode(GX_CULL_BACK);
    return 1;
}

int RenderDisableBackfaceCulling() {
    GXSetCullMode(GX_CULL_NONE);
    return 1;
}

int RenderEnableBilinearFilter() {
    return 1;
}

int RenderDisableBilinearFilter() {
    return 1;
}

int RenderSetScissorRect(int x, int width, int y, int height) {
    GXSetScissor(static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(width), static_cast<u32>(height));
    return 1;
}

int RenderSetBlendMode(int mode) {
    struct Blend {
        GXBlendMode type;
        GXBlendFactor source;
        GXBlendFactor destination;
    };
    // The mode is the row index. Mode 3 gives destination * (1 + source), so 0.4 under a source of
    // 0.5 becomes 0.6; mode 4 with alpha 0.25 keeps 75% of the destination.
    static const Blend kBlends[] = {
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA},  // normal transparency
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE},          // additive
        {GX_BM_SUBTRACT, GX_BL_SRCALPHA, GX_BL_ONE},       // subtractive
        {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ONE},            // multiply-add
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCALPHA},      // darken by alpha
    };
    if (mode < 0 || mode >= static_cast<int>(sizeof(kBlends) / sizeof(kBlends[0]))) {
        return 0;
    }
    GXSetBlendMode(kBlends[mode].type, kBlends[mode].source, kBlends[mode].destination, GX_LO_CLEAR);
    return 1;
}
