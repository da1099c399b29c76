// platform/gx/GX.h: the console's graphics calls the game makes, over a fixed-function software renderer.
#pragma once
#include "platform/mtx/MTX.h"
#include "platform/types/Types.h"

using GXBool = u8;
constexpr GXBool GX_FALSE = 0;
constexpr GXBool GX_TRUE = 1;
// The same two values under other names, for switches rather than truth values.
constexpr GXBool GX_DISABLE = 0;
constexpr GXBool GX_ENABLE = 1;

struct GXColor {
    u8 r, g, b, a;
};
// Signed 16-bit components, so a combiner register can be given values below 0 or above 255, which
// GXColor cannot hold.
struct GXColorS10 {
    s16 r, g, b, a;
};

// the render mode object: frame and display sizes of a video mode
struct GXRenderModeObj {
    // Passed around by field name: efbHeight is the number of lines drawn and xfbHeight the number
    // in the display buffer. When both are 528 the copy needs no vertical stretch.
    u32 viTVmode;
    u16 fbWidth;
    u16 efbHeight;
    u16 xfbHeight;
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    u32 xFBmode;
    u8 field_rendering;
    u8 aa;
    // Twelve pairs and seven filter weights, the same shapes GXSetCopyFilter takes, so both can be
    // handed over as they stand.
    u8 sample_pattern[12][2];
    u8 vfilter[7];
};
// One shared object that is not const: a change made to it is seen by all its users.
extern GXRenderModeObj GXPal528IntDf;  // PAL interlaced, 640 x 528 frame and display

struct GXFifoObj {
    u8 pad[128];
};

// the texture object and palette object live inside loaded records (32 and 16 bytes)
struct GXTexObj {
    // Opaque words: fill them through the GXInitTexObj calls, not by hand.
    u32 dummy[8];
};
struct GXTlutObj {
    u32 dummy[4];
};
struct GXLightObj {
    u32 dummy[16];
};
// These pin the layout the loaded records depend on: 8 words of 4 bytes make 32, 4 words make 16.
// A field added to either object would shift what follows it in a record.
static_assert(sizeof(GXTexObj) == 32);
static_assert(sizeof(GXTlutObj) == 16);

// The values are command bytes of a display list. Their low three bits are zero because the vertex
// format goes there: GX_TRIANGLES with GX_VTXFMT2 is 0x90 | 2 = 0x92.
enum GXPrimitive : u8 {
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8,
};

enum GXVtxFmt {
    GX_VTXFMT0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    // Equals 8, the number of formats, and is not a format itself; an index of 0 to 7 just fits
    // three bits.
    GX_MAX_VTXFMT
};

// The numbering follows the order of the data within a vertex: matrix indices, position, normal,
// colours, texture coordinates. A coordinate set is GX_VA_TEX0 + n, so set 3 is 13 + 3 = 16.
enum GXAttr {
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX,
    GX_VA_TEX1MTXIDX,
    GX_VA_TEX2MTXIDX,
    GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX,
    GX_VA_TEX5MTXIDX,
    GX_VA_TEX6MTXIDX,
    GX_VA_TEX7MTXIDX,
    GX_VA_POS = 9,
    GX_VA_NRM,
    GX_VA_CLR0,
    GX_VA_CLR1,
    GX_VA_TEX0,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    // From here on the entries name arrays for indexed matrix and light loads, not data carried in
    // a vertex.
    GX_POS_MTX_ARRAY,
    GX_NRM_MTX_ARRAY,
    GX_TEX_MTX_ARRAY,
    GX_LIGHT_ARRAY,
    // The normal with its binormal and tangent; it stands in for GX_VA_NRM rather than adding to
    // it.
    GX_VA_NBT,
    GX_VA_MAX_ATTR,
    GX_VA_NULL = 0xFF,
};

// NONE leaves the attribute out of the vertex, DIRECT puts the value itself in the stream, and the
// INDEX types put an 8- or 16-bit index into the array given to GXSetArray.
enum GXAttrType { GX_NONE = 0, GX_DIRECT, GX_INDEX8, GX_INDEX16 };

// Names share numbers, so a value has a meaning only together with its attribute: 1 is XYZ for a
// position, RGBA for a colour and ST for a texture coordinate.
enum GXCompCnt {
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_NRM_NBT = 1,
    GX_NRM_NBT3 = 2,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1,
};

// Two lists over the same numbers: 3 means signed 16-bit for a position but RGBA4 for a colour.
// The attribute decides which list applies.
enum GXCompType {
    GX_U8 = 0,
    GX_S8 = 1,
    GX_U16 = 2,
    GX_S16 = 3,
    GX_F32 = 4,
    GX_RGB565 = 0,
    GX_RGB8 = 1,
    GX_RGBX8 = 2,
    GX_RGBA4 = 3,
    GX_RGBA6 = 4,
    GX_RGBA8 = 5,
};

enum GXCullMode { GX_CULL_NONE, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL };

// The numbers are bit sets: 1 for less, 2 for equal, 4 for greater. LEQUAL is 1 | 2 = 3, NEQUAL is
// 1 | 4 = 5 and ALWAYS is 7, so reordering the names would change the tests.
enum GXCompare { GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };

enum GXAlphaOp { GX_AOP_AND, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };

enum GXBlendMode { GX_BM_NONE, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT };

enum GXBlendFactor {
    GX_BL_ZERO,
    GX_BL_ONE,
    GX_BL_SRCCLR,
    GX_BL_INVSRCCLR,
    GX_BL_SRCALPHA,
    GX_BL_INVSRCALPHA,
    GX_BL_DSTALPHA,
    GX_BL_INVDSTALPHA,
    // The same number as the source colour, because the side decides: as a source factor it means
    // the colour already in the frame, as a destination factor the incoming colour.
    GX_BL_DSTCLR = GX_BL_SRCCLR,
    GX_BL_INVDSTCLR = GX_BL_INVSRCCLR,
};

// Each value is its own truth table: bit 0 is the result for source 1 and destination 1, bit 1 for
// 1 and 0, bit 2 for 0 and 1, bit 3 for 0 and 0. COPY is 1 + 2 = 3, XOR is 2 + 4 = 6.
enum GXLogicOp {
    GX_LO_CLEAR,
    GX_LO_AND,
    GX_LO_REVAND,
    GX_LO_COPY,
    GX_LO_INVAND,
    GX_LO_NOOP,
    GX_LO_XOR,
    GX_LO_OR,
    GX_LO_NOR,
    GX_LO_EQUIV,
    GX_LO_INV,
    GX_LO_REVOR,
    GX_LO_INVCOPY,
    GX_LO_INVOR,
    GX_LO_NAND,
    GX_LO_SET,
};

enum GXProjectionType { GX_PERSPECTIVE, GX_ORTHOGRAPHIC };

enum GXPixelFmt {
    GX_PF_RGB8_Z24,
    GX_PF_RGBA6_Z24,
    GX_PF_RGB565_Z16,
    GX_PF_Z24,
    GX_PF_Y8,
    GX_PF_U8,
    GX_PF_V8,
    GX_PF_YUV420,
};
enum GXZFmt16 { GX_ZC_LINEAR, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };

// matrix slots: position/normal matrices in steps of 3, texture matrices from 30
enum GXPosNrmMtx {
    // A slot number counts matrix rows and a 3x4 matrix has three, so matrix n is at 3 * n. Pass
    // GX_PNMTX2 or 6, not 2.
    GX_PNMTX0 = 0,
    GX_PNMTX1 = 3,
    GX_PNMTX2 = 6,
    GX_PNMTX3 = 9,
    GX_PNMTX4 = 12,
    GX_PNMTX5 = 15,
    GX_PNMTX6 = 18,
    GX_PNMTX7 = 21,
    GX_PNMTX8 = 24,
    GX_PNMTX9 = 27,
};
// Matrix n is at 30 + 3 * n, so GX_TEXMTX9 is 57 and GX_IDENTITY takes the next step, 60.
enum GXTexMtx {
    GX_TEXMTX0 = 30,
    GX_TEXMTX1 = 33,
    GX_TEXMTX2 = 36,
    GX_TEXMTX3 = 39,
    GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45,
    GX_TEXMTX6 = 48,
    GX_TEXMTX7 = 51,
    GX_TEXMTX8 = 54,
    GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};
// Slots of the second, post-transform matrix that GXSetTexCoordGen2 takes; they are numbered apart
// from GXTexMtx, and each has its own identity.
enum GXPTTexMtx { GX_PTTEXMTX0 = 64, GX_PTIDENTITY = 125 };
// Three rows give s, t and a divisor q, as projected textures need; two rows give s and t alone.
enum GXTexMtxType { GX_MTX3x4, GX_MTX2x4 };

enum GXTexCoordID {
    GX_TEXCOORD0,
    GX_TEXCOORD1,
    GX_TEXCOORD2,
    GX_TEXCOORD3,
    GX_TEXCOORD4,
    GX_TEXCOORD5,
    GX_TEXCOORD6,
    GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF,
};
// SRTG makes coordinates from a colour's red and green, so it goes with the GX_TG_COLOR sources
// below.
enum GXTexGenType { GX_TG_MTX3x4, GX_TG_MTX2x4, GX_TG_BUMP0, GX_TG_SRTG = 10 };
enum GXTexGenSrc {
    GX_TG_POS,
    GX_TG_NRM,
    GX_TG_BINRM,
    GX_TG_TANGENT,
    GX_TG_TEX0,
    GX_TG_TEX1,
    GX_TG_TEX2,
    GX_TG_TEX3,
    GX_TG_TEX4,
    GX_TG_TEX5,
    GX_TG_TEX6,
    GX_TG_TEX7,
    GX_TG_COLOR0 = 19,
    GX_TG_COLOR1,
};

enum GXChannelID {
    GX_COLOR0,
    GX_ALPHA0,
    GX_COLOR1,
    GX_ALPHA1,
    // COLOR0A0 and COLOR1A1 address the colour and alpha halves of a channel together; the first
    // four entries address one half each.
    GX_COLOR0A0,
    GX_COLOR1A1,
    GX_COLOR_ZERO,
    GX_ALPHA_BUMP,
    GX_ALPHA_BUMPN,
    GX_COLOR_NULL = 0xFF,
};
enum GXColorSrc { GX_SRC_REG, GX_SRC_VTX };
// One bit per light, so that several can be ORed into the lightMask of GXSetChanCtrl: lights 0 and
// 2 give 0x01 | 0x04 = 0x05.
enum GXLightID {
    GX_LIGHT_NULL = 0,
    GX_LIGHT0 = 0x01,
    GX_LIGHT1 = 0x02,
    GX_LIGHT2 = 0x04,
    GX_LIGHT3 = 0x08,
    GX_LIGHT4 = 0x10,
    GX_LIGHT5 = 0x20,
    GX_LIGHT6 = 0x40,
    GX_LIGHT7 = 0x80,
};
enum GXDiffuseFn { GX_DF_NONE, GX_DF_SIGN, GX_DF_CLAMP };
enum GXAttnFn { GX_AF_SPEC, GX_AF_SPOT, GX_AF_NONE };

// The CI formats hold palette indices and need a loaded palette; the others carry their colours in
// the image. The values have gaps at 0x7 and 0xB to 0xD, so they cannot index a dense table.
enum GXTexFmt {
    GX_TF_I4 = 0x0,
    GX_TF_I8 = 0x1,
    GX_TF_IA4 = 0x2,
    GX_TF_IA8 = 0x3,
    GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5,
    GX_TF_RGBA8 = 0x6,
    GX_TF_CI4 = 0x8,
    GX_TF_CI8 = 0x9,
    GX_TF_CI14 = 0xA,
    GX_TF_CMPR = 0xE,
};
using GXCITexFmt = GXTexFmt;
enum GXTlutFmt { GX_TL_IA8, GX_TL_RGB565, GX_TL_RGB5A3 };
enum GXTexWrapMode { GX_CLAMP, GX_REPEAT, GX_MIRROR };
// In the four MIP names the first part is the filter inside a mipmap level and the last part the
// filter between levels.
enum GXTexFilter { GX_NEAR, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN };
enum GXAnisotropy { GX_ANISO_1, GX_ANISO_2, GX_ANISO_4 };
enum GXTlut { GX_TLUT0, GX_TLUT1, GX_TLUT2, GX_TLUT3, GX_TLUT4, GX_TLUT5, GX_TLUT6, GX_TLUT7 };
enum GXTexMapID {
    GX_TEXMAP0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
};

enum GXTevStageID {
    GX_TEVSTAGE0,
    GX_TEVSTAGE1,
    GX_TEVSTAGE2,
    GX_TEVSTAGE3,
    GX_TEVSTAGE4,
    GX_TEVSTAGE5,
    GX_TEVSTAGE6,
    GX_TEVSTAGE7,
    // The limit is 16 although names stop at stage 7; later stages have to be cast from their
    // number.
    GX_MAX_TEVSTAGE = 16,
};
enum GXTevMode { GX_MODULATE, GX_DECAL, GX_BLEND, GX_REPLACE, GX_PASSCLR };
enum GXTevColorArg {
    GX_CC_CPREV,
    GX_CC_APREV,
    GX_CC_C0,
    GX_CC_A0,
    GX_CC_C1,
    GX_CC_A1,
    GX_CC_C2,
    GX_CC_A2,
    GX_CC_TEXC,
    GX_CC_TEXA,
    GX_CC_RASC,
    GX_CC_RASA,
    GX_CC_ONE,
    GX_CC_HALF,
    GX_CC_KONST,
    GX_CC_ZERO,
};
enum GXTevAlphaArg {
    GX_CA_APREV,
    GX_CA_A0,
    GX_CA_A1,
    GX_CA_A2,
    GX_CA_TEXA,
    GX_CA_RASA,
    GX_CA_KONST,
    GX_CA_ZERO,
};
enum GXTevOp { GX_TEV_ADD, GX_TEV_SUB };
enum GXTevBias { GX_TB_ZERO, GX_TB_ADDHALF, GX_TB_SUBHALF };
enum GXTevScale { GX_CS_SCALE_1, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2 };
enum GXTevRegID { GX_TEVPREV, GX_TEVREG0, GX_TEVREG1, GX_TEVREG2 };
enum GXTevKColorID { GX_KCOLOR0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
// Values 0 to 7 are constant eighths, (8 - value) / 8, so 0x02 is 6/8 and shares its number with
// GX_TEV_KCSEL_3_4. From 0x0C come the four whole colours, from 0x10 single components spread over
// red, green and blue.
enum GXTevKColorSel {
    GX_TEV_KCSEL_8_8 = 0x00,
    GX_TEV_KCSEL_7_8,
    GX_TEV_KCSEL_6_8,
    GX_TEV_KCSEL_5_8,
    GX_TEV_KCSEL_4_8,
    GX_TEV_KCSEL_3_8,
    GX_TEV_KCSEL_2_8,
    GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_1 = 0x00,
    GX_TEV_KCSEL_3_4 = 0x02,
    GX_TEV_KCSEL_1_2 = 0x04,
    GX_TEV_KCSEL_1_4 = 0x06,
    GX_TEV_KCSEL_K0 = 0x0C,
    GX_TEV_KCSEL_K1,
    GX_TEV_KCSEL_K2,
    GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R,
    GX_TEV_KCSEL_K1_R,
    GX_TEV_KCSEL_K2_R,
    GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G,
    GX_TEV_KCSEL_K1_G,
    GX_TEV_KCSEL_K2_G,
    GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B,
    GX_TEV_KCSEL_K1_B,
    GX_TEV_KCSEL_K2_B,
    GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A,
    GX_TEV_KCSEL_K1_A,
    GX_TEV_KCSEL_K2_A,
    GX_TEV_KCSEL_K3_A,
};
// The component selectors use the same numbers as in GXTevKColorSel, but there is no 0x0C to 0x0F
// group, since a whole colour means nothing to alpha.
enum GXTevKAlphaSel {
    GX_TEV_KASEL_8_8 = 0x00,
    GX_TEV_KASEL_7_8,
    GX_TEV_KASEL_6_8,
    GX_TEV_KASEL_5_8,
    GX_TEV_KASEL_4_8,
    GX_TEV_KASEL_3_8,
    GX_TEV_KASEL_2_8,
    GX_TEV_KASEL_1_8,
    GX_TEV_KASEL_1 = 0x00,
    GX_TEV_KASEL_K0_R = 0x10,
    GX_TEV_KASEL_K1_R,
    GX_TEV_KASEL_K2_R,
    GX_TEV_KASEL_K3_R,
    GX_TEV_KASEL_K0_G,
    GX_TEV_KASEL_K1_G,
    GX_TEV_KASEL_K2_G,
    GX_TEV_KASEL_K3_G,
    GX_TEV_KASEL_K0_B,
    GX_TEV_KASEL_K1_B,
    GX_TEV_KASEL_K2_B,
    GX_TEV_KASEL_K3_B,
    GX_TEV_KASEL_K0_A,
    GX_TEV_KASEL_K1_A,
    GX_TEV_KASEL_K2_A,
    GX_TEV_KASEL_K3_A,
};
enum GXTevSwapSel { GX_TEV_SWAP0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan { GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };
enum GXGamma { GX_GM_1_0, GX_GM_1_7, GX_GM_2_2 };

// start-up; the FIFO memory is the caller's and only records where commands would go
GXFifoObj* GXInit(void* base, u32 size);

// frame and copy
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ);
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ,
                         u32 field);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat);
// The depth limit is the largest 24-bit value, which is the farthest depth.
void GXSetCopyClear(GXColor color, u32 depth);  // depth 0 .. 0xFFFFFF
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
float GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
u32 GXSetDispCopyYScale(float yScale);  // the number of display lines the copy writes
u16 GXGetNumXfbLines(u16 efbHeight, float yScale);
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]);
void GXSetDispCopyGamma(GXGamma gamma);
// Copies the drawn frame to the display buffer dest (640 x 528 at 2 bytes a pixel) and, with clear,
// clears colour and depth to the copy clear values. The picture is kept by the host for VI.
void GXCopyDisp(void* dest, GXBool clear);
void GXDrawDone();  // drawing is synchronous: returns at once
void GXFlush();
void GXInvVtxCache();
void GXInvalidateTexAll();

// transform
void GXSetProjection(const Mtx44 m, GXProjectionType type);
void GXLoadPosMtxImm(const Mtx m, u32 id);
void GXLoadNrmMtxImm(const Mtx m, u32 id);
// Applies to vertices that carry no GX_VA_PNMTXIDX of their own. The id is a slot such as
// GX_PNMTX1 = 3.
void GXSetCurrentMtx(u32 id);
void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type);

// raster state
void GXSetCullMode(GXCullMode mode);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
// With the depth test before texturing, a pixel the alpha compare later rejects can already have
// written its depth, so cut-out textures need GX_FALSE.
void GXSetZCompLoc(GXBool beforeTexture);
// Each comparison has the pixel's alpha on its left side: GX_GREATER with 0, GX_AOP_AND, GX_ALWAYS
// with 0 keeps pixels whose alpha is above 0.
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDither(GXBool enable);
// A width of 6 is one pixel and 12 is two.
void GXSetLineWidth(u8 width, u32 texOffsets);  // width in sixths of a pixel
void GXSetPointSize(u8 size, u32 texOffsets);

// vertices
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
// frac is the number of fraction bits in an integer component: with frac 8 a stored 384 reads as
// 384 / 256 = 1.5. Floats do not use it.
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt count, GXCompType type, u8 frac);
// Indexed data is read big-endian from base + index * stride.
void GXSetArray(GXAttr attr, const void* base, u8 stride);
// vertexCount is a promise: that many vertices, each with all enabled attributes, have to follow
// before GXEnd.
void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 vertexCount);
void GXEnd();
// Runs a display list in the graphics processor's command format (draws with the current
// descriptors, NOP padding).
void GXCallDisplayList(const void* list, u32 bytes);

// vertex data written straight after GXBegin, in descriptor order
void GXMatrixIndex1x8(u8 index);
// The suffix gives the component count and type, and it has to match the descriptor and format set
// for the attribute.
void GXPosition3f32(float x, float y, float z);
void GXPosition2f32(float x, float y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition2s16(s16 x, s16 y);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition3u16(u16 x, u16 y, u16 z);
// The 1x16 and 1x8 forms send an array index instead of a value, for attributes set to GX_INDEX16
// and GX_INDEX8.
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(float x, float y, float z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x16(u16 index);
void GXNormal1x8(u8 index);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor3u8(u8 r, u8 g, u8 b);
// Red is in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF.
void GXColor1u32(u32 rgba);
void GXColor1x16(u16 index);
void GXColor1x8(u8 index);
void GXTexCoord2f32(float s, float t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord2s8(s8 s, s8 t);
void GXTexCoord2u8(u8 s, u8 t);
void GXTexCoord1x16(u16 index);
void GXTexCoord1x8(u8 index);

// lighting
void GXSetNumChans(u8 count);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
// A light placed in world space has to be taken through the view matrix before this call, and
// again when the camera moves.
void GXInitLightPos(GXLightObj* light, float x, float y, float z);  // in view space
void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// texture coordinates
void GXSetNumTexGens(u8 count);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx);
// The coordinate goes through mtx, is normalised if asked, then goes through postMtx;
// GX_PTIDENTITY leaves that last step without effect.
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx);

// textures: the image and palette stay the caller's and are read at draw time (decoded pictures are
// kept until DCFlushRange covers them)
void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
// tlutName ties the texture to a palette slot; it has to be the name the palette is loaded under
// with GXLoadTlut.
void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
void GXInitTlutObj(GXTlutObj* tlut, const void* lut, GXTlutFmt format, u16 entries);
void GXLoadTlut(const GXTlutObj* tlut, u32 tlutName);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id);
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);

// texture combiner
void GXSetNumTevStages(u8 count);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color);
// Blends a to b by c, then adds d or subtracts the blend from it. With a and d ZERO, b TEXC and c
// RASC the result is texture times lit colour.
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
// Picks what GX_CC_KONST means in this stage, so two stages can read different constants.
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
// Channel swaps: only the identity tables are kept (what the drawing code restores).
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);
