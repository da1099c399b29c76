// platform/gx/GXState.cpp: render state, matrix loads, the frame and its copy to the display.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gx/GX.h"
#include "platform/gx/GXLocal.h"
#include "platform/host/Options.h"
#include "platform/os/OS.h"

// Holds the render state in one shared object and owns the colour and depth frame with its display
// copies. The set calls mostly store a value that the vertex and texture code later reads through
// St(), so a setting has to be made before the draw it is meant for. The frame is allocated on
// first use, and pending triangles are flushed before the host reads it or a reset clears it.
// GXCopyDisp files a copy of the frame under the display buffer's address, and the host fetches
// that picture by the same address. GXInit resets all of this and then starts the raster threads.
GXRenderModeObj GXPal528IntDf = {
    4,  // PAL interlaced
    640,
    528,
    528,
    40,
    23,
    640,
    528,
    1,  // double-field display buffer
    0,
    0,
    {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
    {8, 8, 10, 12, 10, 8, 8},
};

namespace gx {

// Rows from the top, pixel x, y at y * kFrameWidth + x; null until EnsureFrame runs.
uint32_t* colorBuffer = nullptr;
// Laid out like colorBuffer and allocated with it; a clear fills it with a depth of at most 24
// bits.
uint32_t* depthBuffer = nullptr;

namespace {

State state;
// Gives GXInit an address to return; vertex data gathers in the separate byte vector of the vertex
// code.
GXFifoObj fifo;

constexpr int kPixels = host::kFrameWidth * host::kFrameHeight;
constexpr int kMaxCopies = 4;
// xfb serves as a key to compare and is not read through here. pixels is a whole frame owned by
// the slot and reused for whichever address takes the slot over.
struct DisplayCopy {
    const void* xfb;
    uint32_t* pixels;
};
DisplayCopy copies[kMaxCopies];
// The slot the next unknown address takes, going round 0, 1, 2, 3, 0.
int nextCopy = 0;
// One bit for each ReportOnce key, so keys run from 0 to 63.
u64 reported = 0;
int renderThreads = 0;  // set by the host, else the run's option

void ClearFrame() {
    uint32_t c;
    // The four colour bytes are taken as they lie in memory, so a cleared pixel has the same byte
    // order as GXColor on any host.
    std::memcpy(&c, &state.clearColor, 4);
    for (int i = 0; i < kPixels; ++i) {
        colorBuffer[i] = c;
        depthBuffer[i] = state.clearDepth;
    }
}

// Tests colorBuffer alone, so all the buffers must be allocated together here. ClearFrame comes
// last because malloc leaves the memory unfilled, and it uses the clear colour and depth the state
// holds at that moment.
void EnsureFrame() {
    if (!colorBuffer) {
        colorBuffer = static_cast<uint32_t*>(std::malloc(kPixels * 4));
        depthBuffer = static_cast<uint32_t*>(std::malloc(kPixels * 4));
        for (DisplayCopy& d : copies) {
            d.pixels = static_cast<uint32_t*>(std::malloc(kPixels * 4));
            d.xfb = nullptr;
        }
        ClearFrame();
    }
}

// The fresh State has to be assigned first, since the GX calls below write into that same object
// and would otherwise be wiped.
void ResetState() {
    state = State();
    // position matrix 0 and normal matrix 0 start as identity, as do the texture matrices
    for (int id = 0; id < kMaxMtxRows; id += 3) {
        // Rows are shared by position and texture matrices, three to a matrix: id 3 fills rows 3,
        // 4 and 5. The second test stops the last group at the end of the table if the row count
        // is not a multiple of three.
        for (int r = 0; r < 3 && id + r < kMaxMtxRows; ++r) {
            for (int c = 0; c < 4; ++c) {
                state.posMtx[id + r][c] = r == c ? 1.0f : 0.0f;
            }
        }
    }
    for (auto& m : state.nrmMtx) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[r][c] = r == c ? 1.0f : 0.0f;
            }
        }
    }
    Mtx44 p;
    // Top is 0 and bottom 528, so until a game sets its own projection y grows downwards in pixels
    // of a 640 by 528 picture.
    C_MTXOrtho(p, 0, 528, 0, 640, 0, 1);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    for (int s = 0; s < kMaxStages; ++s) {
        GXSetTevOrder(GXTevStageID(s), GXTexCoordID(s), GXTexMapID(s), GX_COLOR0A0);
    }
    // Stage 0 starts by passing the lit colour through, so untextured drawing works before any
    // combiner setup.
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    for (int i = 0; i < 8; ++i) {
        // Generated coordinate i starts from the vertex's own texture coordinate i.
        state.texGens[i].src = u8(GX_TG_TEX0 + i);
    }
    for (auto& f : state.attrFmt) {
        f[GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
        f[GX_VA_NRM] = {GX_NRM_XYZ, GX_F32, 0};
        f[GX_VA_CLR0] = {GX_CLR_RGBA, GX_RGBA8, 0};
        f[GX_VA_CLR1] = {GX_CLR_RGBA, GX_RGBA8, 0};
        for (int t = 0; t < 8; ++t) {
            f[GX_VA_TEX0 + t] = {GX_TEX_ST, GX_F32, 0};
        }
    }
}

}  // namespace

State& St() {
    return state;
}

// Keys are shared by all the GX sources, so two messages with one key would hide each other. Key
// 5, for example, tests and sets bit 0x20; a key outside 0 to 63 prints nothing.
void ReportOnce(int key, const char* what) {
    if (key < 0 || key >= 64 || (reported & (u64(1) << key))) {
        return;
    }
    reported |= u64(1) << key;
    OSReport("GX: %s\n", what);
}

}  // namespace gx

using gx::St;

namespace host {

// The order matters: pending triangles are finished while their state and textures still exist,
// and only then are the state, the frame and the textures replaced. Clearing the reported bits
// lets each message appear once more after a reset, and clearing the xfb keys keeps old pictures
// from being found.
void ResetGraphics() {
    gx::EnsureFrame();
    gx::FlushRaster();
    gx::reported = 0;
    gx::ResetState();
    gx::ClearFrame();
    for (auto& d : gx::copies) {
        d.xfb = nullptr;
    }
    gx::DropTextures();
}

// The pointer is to the live frame, so later drawing changes what the caller sees through it.
const uint32_t* DrawnFrame() {
    gx::EnsureFrame();
    gx::FlushRaster();
    return gx::colorBuffer;
}

// A point outside the frame gives 0, which a stored depth may also be.
uint32_t DrawnDepth(int x, int y) {
    gx::EnsureFrame();
    gx::FlushRaster();
    if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) {
        return 0;
    }
    return gx::depthBuffer[y * kFrameWidth + x];
}

namespace {

// the rows of one job of an opaque copy
constexpr int kOpaqueRows = 16;

struct OpaqueCopy {
    uint32_t* to;
    const uint32_t* from;
};

// four pixels a step where SSE2 is
void CopyOpaqueRows(void* arg, int i) {
    const OpaqueCopy& c = *static_cast<const OpaqueCopy*>(arg);
    // Job i starts at row i * 16, so job 2 starts at row 32; the jobs write separate rows and need
    // no lock.
    const int first = i * kOpaqueRows * kFrameWidth;
    // The last job is cut short when the frame height is not a multiple of 16.
    const int end = std::min(first + kOpaqueRows * kFrameWidth, kFrameWidth * kFrameHeight);
    int k = first;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; k + 4 <= end; k += 4) {
        // Unaligned loads and stores, since neither pointer is required to lie on a 16-byte
        // boundary.
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.from + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c.to + k), _mm_or_si128(p, alpha));
    }
#endif
    // Finishes the up to three pixels left by the vector loop, or does the whole job where there
    // is no SSE2.
    for (; k < end; ++k)
        c.to[k] = c.from[k] | 0xFF000000u;
}

}  // namespace

void CopyOpaque(uint32_t* to, const uint32_t* from) {
    OpaqueCopy c = {to, from};
    // The job count is rounded up so that a last partial group of rows is copied too. c lives on
    // this stack, so the jobs must be done by the time the call returns.
    gx::RunOnRasterThreads(CopyOpaqueRows, &c, (kFrameHeight + kOpaqueRows - 1) / kOpaqueRows);
}

const uint32_t* DisplayCopy(const void* xfb) {
    for (auto& d : gx::copies) {
        // Empty slots hold a null key, so the test on xfb keeps a null address from matching one
        // of them. An address whose slot has been taken over gives null like one never copied.
        if (xfb && d.xfb == xfb) {
            return d.pixels;
        }
    }
    return nullptr;
}

void SetRenderThreads(int threads) {
    // The host's choice is kept outside State, so it survives a reset and GXInit can apply it
    // again; zero or less falls back to the option.
    gx::renderThreads = threads;
    gx::StartRasterThreads(threads > 0 ? threads : GetOptions().renderThreads);
}

int RenderThreads() {
    return gx::RasterThreads();
}

}  // namespace host

GXFifoObj* GXInit(void*, u32) {
    host::ResetGraphics();
    host::SetRenderThreads(gx::renderThreads);
    return &gx::fifo;
}

void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ) {
    float* v = St().viewport;
    v[0] = left;
    v[1] = top;
    v[2] = width;
    v[3] = height;
    v[4] = nearZ;
    v[5] = farZ;
}

// The field argument is dropped, so both fields draw with the same viewport.
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ, u32) {
    GXSetViewport(left, top, width, height, nearZ, farZ);
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
    // Compared as unsigned before the cast, so a huge value becomes hi and not a negative int.
    auto clampTo = [](u32 v, int hi) { return int(v > u32(hi) ? u32(hi) : v); };
    int* s = St().scissor;
    s[0] = clampTo(left, host::kFrameWidth);
    s[1] = clampTo(top, host::kFrameHeight);
    // The scissor is kept as edges, not as a size: left 10 and width 100 are stored as 10 and 110.
    s[2] = clampTo(left + width, host::kFrameWidth);
    s[3] = clampTo(top + height, host::kFrameHeight);
}

void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16) {
    St().pixelFmt = u8(pixelFormat);
}

void GXSetCopyClear(GXColor color, u32 depth) {
    St().clearColor = color;
    // Depth is kept to 24 bits, so 0xFFFFFF is the largest value a clear can write.
    St().clearDepth = depth & 0xFFFFFF;
}

// GXCopyDisp passes no rectangle on, so the source and destination sizes have no effect.
void GXSetDispCopySrc(u16, u16, u16, u16) {}
void GXSetDispCopyDst(u16, u16) {}
// 480 drawn lines shown on 528 give 1.1; a height of zero gives 1 and avoids the division.
float GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
    return efbHeight ? float(xfbHeight) / efbHeight : 1.0f;
}
u16 GXGetNumXfbLines(u16 efbHeight, float yScale) {
    // Adding a half before the cut rounds to the nearest line: 480 at 1.1 gives 528.
    return u16(efbHeight * yScale + 0.5f);
}
// The scale is not stored; the caller just gets the number of lines the full frame height would
// become.
u32 GXSetDispCopyYScale(float yScale) {
    return GXGetNumXfbLines(host::kFrameHeight, yScale);
}
// the copy filter only softens interlace flicker on a television; the host shows frames as drawn
void GXSetCopyFilter(GXBool, const u8[12][2], GXBool, const u8[7]) {}

void GXSetDispCopyGamma(GXGamma gamma) {
    if (gamma != GX_GM_1_0) {
        gx::ReportOnce(0, "display copy gamma other than 1.0 is not applied");
    }
}

// An address copied before gets its old slot back, so a game swapping two buffers keeps using the
// same two pictures. A new address takes the next slot in turn: after four different addresses a
// fifth takes slot 0, and the picture kept there is no longer found under its old address.
void GXCopyDisp(void* dest, GXBool clear) {
    gx::EnsureFrame();
    gx::DisplayCopy* slot = nullptr;
    for (auto& d : gx::copies) {
        if (d.xfb == dest) {
            slot = &d;
        }
    }
    if (!slot) {
        slot = &gx::copies[gx::nextCopy];
        gx::nextCopy = (gx::nextCopy + 1) % gx::kMaxCopies;
        slot->xfb = dest;
    }
    uint32_t color;
    std::memcpy(&color, &St().clearColor, 4);
    // The clear values in force at the copy are handed over with it, so GXSetCopyClear has to come
    // before the copy it is meant for.
    gx::CopyFrame(slot->pixels, clear, color, St().clearDepth);
}

void GXDrawDone() {
    gx::FlushRaster();
}
void GXFlush() {}
void GXInvVtxCache() {}
// decoded textures follow the data-cache flushes, not the texture-memory invalidation
void GXInvalidateTexAll() {}

// Keeps the six entries TransformVertex uses: a scale and an offset each for x, y and z.
void GXSetProjection(const Mtx44 m, GXProjectionType type) {
    float* p = St().proj;
    St().ortho = type == GX_ORTHOGRAPHIC;
    p[0] = m[0][0];
    p[2] = m[1][1];
    p[4] = m[2][2];
    p[5] = m[2][3];
    if (type == GX_ORTHOGRAPHIC) {
        // An orthographic offset is a plain translation from the last column; a perspective one,
        // below, comes from column 2 because it is multiplied by the view-space z.
        p[1] = m[0][3];
        p[3] = m[1][3];
    } else {
        p[1] = m[0][2];
        p[3] = m[1][2];
    }
}

void GXLoadPosMtxImm(const Mtx m, u32 id) {
    // id counts rows, not matrices, so the second matrix is id 3 and the three rows from id must
    // fit in the table.
    if (id + 3 > u32(gx::kMaxMtxRows)) {
        gx::ReportOnce(1, "position matrix slot out of range");
        return;
    }
    std::memcpy(St().posMtx[id], m, sizeof(Mtx));
}

// id counts rows as for positions, and a third of it picks one of ten slots: 27 is the last matrix
// and 30 is refused. The translation column is dropped, as a direction has none.
void GXLoadNrmMtxImm(const Mtx m, u32 id) {
    if (id / 3 >= 10) {
        gx::ReportOnce(2, "normal matrix slot out of range");
        return;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            St().nrmMtx[id / 3][r][c] = m[r][c];
        }
    }
}

void GXSetCurrentMtx(u32 id) {
    // Used for vertices that carry no matrix index of their own; an id past the ten position
    // matrices falls back to matrix 0.
    St().currentMtx = id < 30 ? id : 0;
}

void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type) {
    int rows = type == GX_MTX2x4 ? 2 : 3;
    // Texture matrices lie in the same rows as position matrices, so ids below GX_TEXMTX0 are
    // refused to keep the latter intact.
    if (id < GX_TEXMTX0 || id + rows > u32(gx::kMaxMtxRows)) {
        gx::ReportOnce(3, "texture matrix slot out of range (post-transform matrices are not kept)");
        return;
    }
    // A 2x4 load leaves the third row as it was; that row matters only to a coordinate generated
    // with GX_TG_MTX3x4.
    std::memcpy(St().posMtx[id], m, sizeof(float) * 4 * rows);
}

void GXSetCullMode(GXCullMode mode) {
    St().cullMode = u8(mode);
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    St().zCompare = compareEnable;
    St().zFunc = u8(func);
    St().zUpdate = updateEnable;
}

void GXSetZCompLoc(GXBool beforeTexture) {
    St().zBeforeTex = beforeTexture;
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
    St().alphaComp[0] = u8(comp0);
    St().alphaRef[0] = ref0;
    St().alphaOp = u8(op);
    St().alphaComp[1] = u8(comp1);
    St().alphaRef[1] = ref1;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    St().blendMode = u8(type);
    St().blendSrc = u8(src);
    St().blendDst = u8(dst);
    St().logicOp = u8(op);
    // The operation is stored as given in either case; this only tells the log that it will look
    // different.
    if (type == GX_BM_LOGIC && op != GX_LO_COPY && op != GX_LO_CLEAR && op != GX_LO_SET && op != GX_LO_NOOP) {
        gx::ReportOnce(4, "logic blend operations other than copy, clear, set and no-op draw as copy");
    }
}

void GXSetColorUpdate(GXBool enable) {
    St().colorUpdate = enable;
}
void GXSetAlphaUpdate(GXBool enable) {
    St().alphaUpdate = enable;
}
// frames are kept at 8 bits a channel, so there is nothing to dither
void GXSetDither(GXBool) {}
void GXSetLineWidth(u8 width, u32) {
    St().lineWidth = width;
}
void GXSetPointSize(u8 size, u32) {
    St().pointSize = size;
}

void GXSetNumChans(u8 count) {
    St().numChans = count > 2 ? 2 : count;
}

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
    gx::Channel c;
    c.enable = enable;
    c.ambSrc = u8(ambSrc);
    c.matSrc = u8(matSrc);
    // There are eight lights, so the low eight bits of the mask are all that count.
    c.lightMask = u8(lightMask);
    c.diffuse = u8(diffFn);
    c.atten = u8(attnFn);
    if (enable && attnFn == GX_AF_SPOT) {
        gx::ReportOnce(5, "light attenuation is not applied");
    }
    switch (chan) {
        case GX_COLOR0A0:
            // Each colour entry is followed by its alpha entry, the layout TakeLighting reads as
            // chan * 2 + part.
            St().chans[0] = St().chans[1] = c;
            break;
        case GX_COLOR1A1:
            St().chans[2] = St().chans[3] = c;
            break;
        default:
            if (chan <= GX_ALPHA1) {
                St().chans[chan] = c;
            }
            break;
    }
}

// A colour id leaves the stored alpha alone and an alpha id leaves the colour alone: {10, 20, 30,
// 40} set on GX_COLOR0 over an alpha of 255 gives {10, 20, 30, 255}.
static void SetChanColor(GXColor* target, GXChannelID chan, GXColor color) {
    switch (chan) {
        case GX_COLOR0:
            target[0] = {color.r, color.g, color.b, target[0].a};
            break;
        case GX_ALPHA0:
            target[0].a = color.a;
            break;
        case GX_COLOR1:
            target[1] = {color.r, color.g, color.b, target[1].a};
            break;
        case GX_ALPHA1:
            target[1].a = color.a;
            break;
        case GX_COLOR0A0:
            target[0] = color;
            break;
        case GX_COLOR1A1:
            target[1] = color;
            break;
        default:
            break;
    }
}

void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    SetChanColor(St().matColor, chan, color);
}
void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
    SetChanColor(St().ambColor, chan, color);
}

// The caller's light object is used as raw storage for LightData. Each of the light init calls
// fills its own fields and leaves the rest, so a light has to be given all of them before it is
// loaded.
void GXInitLightPos(GXLightObj* light, float x, float y, float z) {
    auto* l = reinterpret_cast<gx::LightData*>(light);
    l->pos[0] = x;
    l->pos[1] = y;
    l->pos[2] = z;
}

void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz) {
    auto* l = reinterpret_cast<gx::LightData*>(light);
    l->dir[0] = nx;
    l->dir[1] = ny;
    l->dir[2] = nz;
}

void GXInitLightColor(GXLightObj* light, GXColor color) {
    reinterpret_cast<gx::LightData*>(light)->color = color;
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
    for (int k = 0; k < 8; ++k) {
        // A light id is a single bit, so id 4 is light 2. The data is copied, so changing the
        // object later needs another load to show.
        if (u32(id) == (1u << k)) {
            std::memcpy(&St().lights[k], light, sizeof(gx::LightData));
            return;
        }
    }
    gx::ReportOnce(6, "light load without a single light id ignored");
}

void GXSetNumTexGens(u8 count) {
    if (count > gx::kMaxTexCoords) {
        gx::ReportOnce(7, "more texture coordinates than the renderer keeps");
        count = gx::kMaxTexCoords;
    }
    St().numTexGens = count;
}

// The normalise flag is ignored, and a destination of 8 or more is dropped without a message.
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool, u32 postMtx) {
    if (dst >= 8) {
        return;
    }
    if (postMtx != GX_PTIDENTITY) {
        gx::ReportOnce(8, "post-transform texture matrices are not applied");
    }
    St().texGens[dst] = {u8(func), u8(src), u8(mtx)};
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

void GXSetNumTevStages(u8 count) {
    if (count > gx::kMaxStages) {
        gx::ReportOnce(9, "more combiner stages than the renderer keeps");
        count = gx::kMaxStages;
    }
    // At least one stage is kept, so a count of 0 still runs stage 0.
    St().numStages = count < 1 ? 1 : count;
}

// The combiner gives d + (1 - c) * a + c * b before bias and scale; GXSetTevOp builds its modes
// from that.
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    if (stage >= gx::kMaxStages)
        return;
    u8* in = St().stages[stage].colorIn;
    in[0] = u8(a);
    in[1] = u8(b);
    in[2] = u8(c);
    in[3] = u8(d);
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    if (stage >= gx::kMaxStages)
        return;
    u8* in = St().stages[stage].alphaIn;
    in[0] = u8(a);
    in[1] = u8(b);
    in[2] = u8(c);
    in[3] = u8(d);
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    if (stage >= gx::kMaxStages)
        return;
    gx::TevStage& s = St().stages[stage];
    s.colorOp = u8(op);
    s.colorBias = u8(bias);
    s.colorScale = u8(scale);
    s.colorClamp = clamp;
    s.colorOut = u8(out);
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    if (stage >= gx::kMaxStages)
        return;
    gx::TevStage& s = St().stages[stage];
    s.alphaOp = u8(op);
    s.alphaBias = u8(bias);
    s.alphaScale = u8(scale);
    s.alphaClamp = clamp;
    s.alphaOut = u8(out);
}

void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    // later stages take the previous stage's result where the first takes the lit colour
    GXTevColorArg c = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    GXTevAlphaArg a = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode) {
        case GX_MODULATE:
            // Multiplies texture and incoming colour: with a and d zero the formula leaves c * b.
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, c, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO);
            break;
        case GX_DECAL:
            // Texture alpha mixes from the incoming colour to the texture colour, while the
            // incoming alpha passes through.
            GXSetTevColorIn(stage, c, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a);
            break;
        case GX_BLEND:
            // The texture colour moves each channel from the incoming colour towards white.
            GXSetTevColorIn(stage, c, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO);
            break;
        case GX_REPLACE:
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
            break;
        default:
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a);
            break;
    }
    // Each mode clamps its result and writes it to the register that the next stage reads as its
    // previous colour.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color) {
    if (stage >= gx::kMaxStages)
        return;
    gx::TevStage& s = St().stages[stage];
    s.texCoord = u8(coord);
    s.texMap = u8(map);
    s.channel = u8(color);
}

void GXSetTevColor(GXTevRegID reg, GXColor color) {
    // The mask keeps the index within four registers. They hold ints because GXSetTevColorS10 also
    // stores values below 0 and above 255.
    int* r = St().tevRegs[reg & 3];
    r[0] = color.r;
    r[1] = color.g;
    r[2] = color.b;
    r[3] = color.a;
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
    // Limits a value to the signed range a register keeps: 2000 becomes 1023 and -2000 becomes
    // -1024.
    auto c10 = [](int v) { return v < -1024 ? -1024 : v > 1023 ? 1023 : v; };
    int* r = St().tevRegs[reg & 3];
    r[0] = c10(color.r);
    r[1] = c10(color.g);
    r[2] = c10(color.b);
    r[3] = c10(color.a);
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
    St().kColors[id & 3] = color;
}
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
    if (stage < gx::kMaxStages)
        St().stages[stage].kcsel = u8(sel);
}
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
    if (stage < gx::kMaxStages)
        St().stages[stage].kasel = u8(sel);
}

// The choice of table is not kept; the table call below reports a table that would have changed
// the picture.
void GXSetTevSwapMode(GXTevStageID, GXTevSwapSel, GXTevSwapSel) {}

void GXSetTevSwapModeTable(GXTevSwapSel, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha) {
    if (red != GX_CH_RED || green != GX_CH_GREEN || blue != GX_CH_BLUE || alpha != GX_CH_ALPHA) {
        gx::ReportOnce(14, "combiner channel swaps other than the identity are not applied");
    }
}
