// platform/gx/GXLocal.h: the renderer's state shared by its files.
#pragma once
#include <cstdint>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"

namespace gx {

constexpr int kMaxTexCoords = 4;  // interpolated texture coordinates
constexpr int kMaxStages = 4;     // combiner stages
constexpr int kMaxMtxRows = 64;   // matrix memory in rows of four floats (ids count rows)
constexpr int kMaxLevels = 11;

struct VtxAttrFmt {
    u8 count = 0, type = 0, frac = 0;
};

struct TexObjData {
    const u8* image;
    u16 width, height;
    u8 format, wrapS, wrapT, mipmap;
    u8 minFilter, magFilter, isCI, tlutName;
    u8 minLod, maxLod;  // in sixteenths
    s16 lodBias;        // in hundredths
    u8 pad[8];
};
static_assert(sizeof(TexObjData) <= sizeof(GXTexObj));

struct TlutObjData {
    const u8* lut;
    u16 entries;
    u8 format;
    u8 pad[5];
};
static_assert(sizeof(TlutObjData) <= sizeof(GXTlutObj));

struct LightData {
    float pos[3];
    float dir[3];
    GXColor color;
};
static_assert(sizeof(LightData) <= sizeof(GXLightObj));

struct DecodedTexture {
    int levels = 0;
    int width[kMaxLevels] = {}, height[kMaxLevels] = {};
    const uint32_t* texels[kMaxLevels] = {};
};

struct TexMap {
    bool loaded = false;
    TexObjData obj{};
};

struct TevStage {
    u8 colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    u8 alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    u8 colorOp = 0, colorBias = 0, colorScale = 0, colorClamp = 1, colorOut = 0;
    u8 alphaOp = 0, alphaBias = 0, alphaScale = 0, alphaClamp = 1, alphaOut = 0;
    u8 kcsel = GX_TEV_KCSEL_1, kasel = GX_TEV_KASEL_1;
    u8 texCoord = GX_TEXCOORD0, texMap = GX_TEXMAP0, channel = GX_COLOR0A0;
};

struct Channel {
    bool enable = false;
    u8 ambSrc = GX_SRC_REG, matSrc = GX_SRC_REG;
    u8 lightMask = 0;
    u8 diffuse = GX_DF_NONE, atten = GX_AF_NONE;
};

struct TexGen {
    u8 func = GX_TG_MTX2x4, src = GX_TG_TEX0;
    u8 mtx = GX_IDENTITY;
};

struct State {
    // transform
    float viewport[6] = {0, 0, 640, 528, 0, 1};
    int scissor[4] = {0, 0, 640, 528};  // left, top, right, bottom (exclusive)
    float proj[6] = {};
    bool ortho = false;
    float posMtx[kMaxMtxRows][4] = {};
    float nrmMtx[10][3][3] = {};
    u32 currentMtx = 0;
    // raster
    u8 cullMode = GX_CULL_BACK;
    bool zCompare = true, zUpdate = true, zBeforeTex = true;
    u8 zFunc = GX_LEQUAL;
    u8 alphaComp[2] = {GX_ALWAYS, GX_ALWAYS}, alphaRef[2] = {0, 0}, alphaOp = GX_AOP_AND;
    u8 blendMode = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    bool colorUpdate = true, alphaUpdate = true;
    u8 pixelFmt = GX_PF_RGB8_Z24;
    GXColor clearColor = {0, 0, 0, 255};
    u32 clearDepth = 0xFFFFFF;
    u8 lineWidth = 6, pointSize = 6;
    // vertices
    u8 vtxDesc[GX_VA_MAX_ATTR] = {};
    VtxAttrFmt attrFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    const u8* arrayBase[GX_VA_MAX_ATTR] = {};
    u8 arrayStride[GX_VA_MAX_ATTR] = {};
    // lighting
    u8 numChans = 0;
    Channel chans[4];  // colour 0, alpha 0, colour 1, alpha 1
    GXColor matColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    GXColor ambColor[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    LightData lights[8] = {};
    // textures
    u8 numTexGens = 1;
    TexGen texGens[8];
    TexMap texMaps[GX_MAX_TEXMAP];
    TlutObjData tluts[20] = {};
    // combiner
    u8 numStages = 1;
    TevStage stages[kMaxStages];
    int tevRegs[4][4] = {};  // prev, reg0..2 (signed, 10 bits)
    GXColor kColors[4] = {};
};

State& St();

// the frame
extern uint32_t* colorBuffer;
extern uint32_t* depthBuffer;

// a vertex after transform, lighting and texture generation
struct ClipVertex {
    float clip[4];   // x, y, z, w
    float color[4];  // 0..255
    float tex[kMaxTexCoords][2];
};

// decode and draw the vertices of one primitive from data in command format
// (returns the bytes consumed, or 0 when the data ends early)
u32 DrawPrimitive(u8 primitive, u8 fmt, u32 count, const u8* data, u32 bytes);
u32 VertexBytes(u8 fmt);

// raster: the draw state taken once per primitive, then the primitives in clip space
void PrepareRaster();
uint64_t ShadedPixels();
// draws the triangles kept in bins; before anything reads the frame or a texture they use goes
void FlushRaster();
// after a flush, the frame copied to to (when not null), then cleared to these when clear
void CopyFrame(uint32_t* to, bool clear, u32 clearColor, u32 clearDepth);
// the threads that draw (1: the game's own only; 0: the machine's cores, up to 8), after a flush
void StartRasterThreads(int threads);
int RasterThreads();
// job(arg, i) for every i below count, shared by the drawing threads and the caller once what they
// were drawing is drawn; done when this returns (each i must touch only what is its own)
void RunOnRasterThreads(void (*job)(void*, int), void* arg, int count);
void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
// between these, triangles over v[0..count) reuse each vertex's screen position instead of taking
// it to the screen again for every triangle that shares it (v stays unchanged meanwhile)
void BeginTriangles(const ClipVertex* v, u32 count);
void EndTriangles();
// The triangles of a run of draws that share one state, taken to the screen and binned by the drawing
// threads (a display list's draws, their vertices transformed by the threads too): BeginTriangleRun
// after PrepareRaster keeps room for the run's vertices; ScreenRun takes v[0..count) to the screen as
// the run's vertices from first on (on any thread, each vertex once); EndTriangleRun bins the draws'
// triangles over the run's vertices v as DrawTriangle would, one after the other.
struct TriangleDraw {
    u8 primitive;      // quads, triangles, strip or fan
    u32 first, count;  // the draw's vertices in the run
};
void BeginTriangleRun(u32 vertices);
void ScreenRun(const ClipVertex* v, u32 count, u32 first);
void EndTriangleRun(const TriangleDraw* draws, u32 count, const ClipVertex* v);

// the triangles a primitive of count vertices makes, and the vertices of its t-th, in drawing order
inline u32 TriangleCount(u8 primitive, u32 count) {
    switch (primitive) {
        case GX_QUADS:
            return count / 4 * 2;
        case GX_TRIANGLES:
            return count / 3;
        case GX_TRIANGLESTRIP:
        case GX_TRIANGLEFAN:
            return count > 2 ? count - 2 : 0;
        default:
            return 0;
    }
}
inline void TriangleCorners(u8 primitive, u32 t, u32 (&c)[3]) {
    switch (primitive) {
        case GX_QUADS: {
            const u32 q = t / 2 * 4;
            c[0] = q;
            c[1] = t & 1 ? q + 2 : q + 1;
            c[2] = t & 1 ? q + 3 : q + 2;
            break;
        }
        case GX_TRIANGLES:
            c[0] = 3 * t;
            c[1] = 3 * t + 1;
            c[2] = 3 * t + 2;
            break;
        case GX_TRIANGLESTRIP:
            // every other triangle of a strip turned back to the strip's winding
            c[0] = t & 1 ? t + 1 : t;
            c[1] = t & 1 ? t : t + 1;
            c[2] = t + 2;
            break;
        default:
            c[0] = 0;
            c[1] = t + 1;
            c[2] = t + 2;
            break;
    }
}

void DrawLine(const ClipVertex& a, const ClipVertex& b);
void DrawPoint(const ClipVertex& a);

// textures
const DecodedTexture* TextureForMap(int map);
void DropTextures();

void ReportOnce(int key, const char* what);

// the widest vector lanes the pixel stage takes now (host::SetRenderLanes)
extern int pixelLanes;

}  // namespace gx
