// Display lists and texture data as they come from loaded resources: the renderer must stay inside
// the bytes it is given whatever they hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/TextureCodec.h"
#include "platform/mtx/MTX.h"
#include "platform/os/OS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        GXInit(nullptr, 0);
        started = true;
    }
    if (size < 4) {
        return 0;
    }
    // byte 0: which direct attributes; bytes 1-2: their component types; byte 3: projection
    uint8_t desc = data[0], types = data[1], frac = data[2];
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    if (desc & 1)
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    if (desc & 2)
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    if (desc & 4)
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    if (desc & 8)
        GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXCompType compTypes[] = {GX_U8, GX_S8, GX_U16, GX_S16, GX_F32};
    for (int f = 0; f < 8; ++f) {
        GXSetVtxAttrFmt(GXVtxFmt(f), GX_VA_POS, (types & 1) ? GX_POS_XYZ : GX_POS_XY,
                        compTypes[(types >> 1) % 5], uint8_t(frac & 31));
        GXSetVtxAttrFmt(GXVtxFmt(f), GX_VA_NRM, GX_NRM_XYZ, compTypes[(types >> 4) % 5], 0);
        GXSetVtxAttrFmt(GXVtxFmt(f), GX_VA_CLR0, GX_CLR_RGBA, GXCompType(f % 6), 0);
        GXSetVtxAttrFmt(GXVtxFmt(f), GX_VA_TEX0, GX_TEX_ST, compTypes[f % 5], uint8_t(frac >> 3));
    }
    Mtx44 p;
    if (data[3] & 1) {
        C_MTXPerspective(p, 60, 1.2f, 0.5f, 1000);
        GXSetProjection(p, GX_PERSPECTIVE);
    } else {
        C_MTXOrtho(p, 0, 528, 0, 640, 0, -100);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
    }
    GXSetCullMode(GXCullMode((data[3] >> 1) & 3));
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, (data[3] >> 3) & 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP,
                  GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTevOp(GX_TEVSTAGE0, GXTevMode((data[3] >> 4) % 5));
    // the same bytes as a small texture of each format, when they hold enough of it
    static std::vector<uint8_t> rgba(64 * 64 * 4);
    GXTexFmt fmt = GXTexFmt(data[3] & 15);
    if (host::IsKnownTextureFormat(fmt) && !host::IsPaletteFormat(fmt)) {
        int w = 8 << ((data[2] >> 5) & 3), h = 8 << ((data[1] >> 6) & 3);
        if (host::TextureLevelBytes(fmt, w, h) <= size) {
            host::DecodeTexture(data, w, h, fmt, rgba.data());
            GXTexObj tex;
            GXInitTexObj(&tex, data, uint16_t(w), uint16_t(h), fmt, GX_REPEAT, GX_CLAMP, GX_FALSE);
            GXLoadTexObj(&tex, GX_TEXMAP0);
        }
    }
    GXCallDisplayList(data + 4, uint32_t(size - 4));
    // the input is gone after this call: leave a picture of our own bound
    static const uint8_t kGrey[32] = {};
    GXTexObj grey;
    GXInitTexObj(&grey, kGrey, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&grey, GX_TEXMAP0);
    DCFlushRange(const_cast<uint8_t*>(data), uint32_t(size));
    return 0;
}
