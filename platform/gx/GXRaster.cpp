// platform/gx/GXRaster.cpp: clipping, triangle, line and point rasterisation, texture sampling, the
// combiner, alpha and depth tests and blending.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXLocal.h"

namespace gx {

namespace {
int WidestLanes() {
#if defined(__x86_64__) && defined(__SSE2__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? 8 : 4;
#elif defined(__SSE2__)
    return 4;
#else
    return 1;
#endif
}
}  // namespace

int pixelLanes = WidestLanes();

}  // namespace gx

void host::SetRenderLanes(int lanes) {
    gx::FlushRaster();
    const int widest = gx::WidestLanes();
    gx::pixelLanes = lanes < 1 || lanes > widest ? widest : lanes >= 8 ? 8 : lanes >= 4 ? 4 : 1;
}

int host::RenderLanes() {
    return gx::pixelLanes;
}

namespace gx {
namespace {

constexpr int kW = host::kFrameWidth;
constexpr int kColorAttrs = 4;
constexpr int kAttrs = kColorAttrs + 2 * kMaxTexCoords;
constexpr float kGuard = 16.0f;  // clip-space guard band, in viewport widths

struct ScreenVertex {
    float x, y, z, invW;
    float a[kAttrs];  // colour, then texture coordinates (divided by w when perspective)
};

struct Sampler {
    const DecodedTexture* tex = nullptr;
    u8 wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0;
    bool needsLod = false;
    float bias = 0, minLod = 0, maxLod = 0;
};

enum Kind { kGeneral, kModulate, kReplace, kPassColor };
enum BlendKind { kBlendNone, kBlendAlpha, kBlendFactors, kBlendSubtract, kBlendLogic };

struct Context {
    int numTex = 0;
    bool persp = false;
    Kind kind = kGeneral;
    Sampler samplers[kMaxStages];
    BlendKind blend = kBlendNone;
    bool alphaAlways = true;
    bool dstAlpha = false;
    bool writeAlpha = false;
    int clip[4] = {};
    // the per-pixel state, copied here so that the pixel loop reads one place
    bool zCompare = false, zUpdate = false, zEarly = false;
    u8 zFunc = GX_LEQUAL;  // as the bits: passes when less (1), equal (2), greater (4)
    u32 writeMask = 0xFFFFFFFFu;
    bool alphaPass[256] = {};
    int alphaAbove = -1;  // the test passes exactly the alphas above this, or kNotAbove
    u8 cullMode = GX_CULL_BACK;
    u8 blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    // the combiner
    int numStages = 1;
    TevStage stages[kMaxStages];
    int tevRegs[4][4] = {};
    GXColor kColors[4] = {};
};
// the state being taken for the primitives now submitted; the rasteriser reads its own copy
Context prepared;
constexpr int kNotAbove = 256;

u64 shadedPixels = 0;  // counted on the game's thread, after each pass over the bins

inline int Mul8(int a, int b) {
    return (a * (b + (b >> 7))) >> 8;
}
inline int Clamp8(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
// a colour attribute as a byte, also when extrapolated past a thin triangle's edge or undefined
inline int ColorOf(float f) {
    if (!(f > 0.0f))
        return 0;
    return f >= 255.0f ? 255 : int(f);
}
inline u32 Pack(int r, int g, int b, int a) {
    return u32(r) | u32(g) << 8 | u32(b) << 16 | u32(a) << 24;
}

#if defined(__SSE2__)
// colours in 16.16 fixed point as 16-bit lanes, each clamped to 0..255 as Clamp8 does
inline __m128i ColorLanes(__m128i c) {
    __m128i v = _mm_srai_epi32(c, 16);
    v = _mm_packs_epi32(v, v);
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// a texel times a colour (16-bit lanes), channel by channel in the same steps as Mul8
// (the texel as 16-bit lanes, channels in the low four)
inline u32 ModulateLanes(__m128i tv, __m128i color) {
    __m128i f = _mm_add_epi16(color, _mm_srli_epi16(color, 7));
    __m128i m = _mm_srli_epi16(_mm_mullo_epi16(tv, f), 8);
    return u32(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
}
inline u32 Modulate(u32 t, __m128i color) {
    return ModulateLanes(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t)), _mm_setzero_si128()), color);
}
#endif

inline int FloorI(float f) {
    // out-of-range and undefined coordinates land on the far edge instead of overflowing
    if (!(f > -1e9f))
        f = -1e9f;
    else if (f > 1e9f)
        f = 1e9f;
    int i = int(f);
    return i - (f < float(i));
}

__attribute__((always_inline)) inline int Wrap(int i, int n, u8 mode) {
    if (unsigned(i) < unsigned(n))
        return i;
    if (mode == GX_CLAMP)
        return i < 0 ? 0 : n - 1;
    if (mode == GX_REPEAT && (n & (n - 1)) == 0)
        return i & (n - 1);
    if (mode == GX_REPEAT) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    int p = 2 * n;
    i %= p;
    if (i < 0)
        i += p;
    return i < n ? i : p - 1 - i;
}

__attribute__((always_inline)) inline u32 Lerp4(u32 a, u32 b, u32 f) {
    u32 rb = (((a & 0xFF00FFu) * (256 - f) + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    u32 ag = (((a >> 8) & 0xFF00FFu) * (256 - f) + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// the four texels around a sample, weighted by fu across and fv down (0..255): down first, then
// across, in the same integer steps with and without vector instructions
#if defined(__SSE2__)
// (as 16-bit lanes, channels in the low four)
__attribute__((always_inline)) inline __m128i BilerpLanes(u32 tl, u32 tr, u32 bl, u32 br, u32 fu, u32 fv) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(s64(u64(tr) << 32 | tl)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_cvtsi64_si128(s64(u64(br) << 32 | bl)), zero);
    // the weights as broadcasts and differences: cheaper than building them lane by lane
    const __m128i k256 = _mm_set1_epi16(256);
    __m128i wv = _mm_set1_epi16(short(fv)), wu = _mm_set1_epi16(short(fu));
    __m128i down = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(k256, wv)), _mm_mullo_epi16(bottom, wv)), 8);
    __m128i weights = _mm_unpacklo_epi64(_mm_sub_epi16(k256, wu), wu);
    __m128i m = _mm_mullo_epi16(down, weights);
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
}
#endif

__attribute__((always_inline)) inline u32 Bilerp(u32 tl, u32 tr, u32 bl, u32 br, u32 fu, u32 fv) {
#if defined(__SSE2__)
    __m128i sum = BilerpLanes(tl, tr, bl, br, fu, fv);
    return u32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    return Lerp4(Lerp4(tl, bl, fv), Lerp4(tr, br, fv), fu);
#endif
}

__attribute__((always_inline)) inline u32 FetchNearest(const DecodedTexture& t, int l, float s, float tc,
                                                       u8 ws, u8 wt) {
    int w = t.width[l], h = t.height[l];
    int x = Wrap(FloorI(s * w), w, ws), y = Wrap(FloorI(tc * h), h, wt);
    return t.texels[l][y * w + x];
}

__attribute__((always_inline)) inline u32 FetchBilinear(const DecodedTexture& t, int l, float s, float tc,
                                                        u8 ws, u8 wt) {
    int w = t.width[l], h = t.height[l];
    int u = FloorI(s * w * 256.0f - 128.0f), v = FloorI(tc * h * 256.0f - 128.0f);
    u32 fu = u32(u & 255), fv = u32(v & 255);
    int x0 = Wrap(u >> 8, w, ws), x1 = Wrap((u >> 8) + 1, w, ws);
    int y0 = Wrap(v >> 8, h, wt), y1 = Wrap((v >> 8) + 1, h, wt);
    const u32* r0 = t.texels[l] + y0 * w;
    const u32* r1 = t.texels[l] + y1 * w;
    return Bilerp(r0[x0], r0[x1], r1[x0], r1[x1], fu, fv);
}

inline u32 FetchLevel(const Sampler& sm, int l, float s, float t, bool linear) {
    return linear ? FetchBilinear(*sm.tex, l, s, t, sm.wrapS, sm.wrapT)
                  : FetchNearest(*sm.tex, l, s, t, sm.wrapS, sm.wrapT);
}

u32 Sample(const Sampler& sm, float s, float t, float lod) {
    if (!sm.tex)
        return 0;
    if (!sm.needsLod || lod <= 0.0f) {
        return FetchLevel(sm, 0, s, t, sm.magFilter == GX_LINEAR);
    }
    u8 f = sm.minFilter;
    bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR || f == GX_LINEAR || sm.tex->levels == 1) {
        return FetchLevel(sm, 0, s, t, linear);
    }
    float top = float(sm.tex->levels - 1);
    if (lod > top)
        lod = top;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        return FetchLevel(sm, int(lod + 0.5f), s, t, linear);
    }
    int l0 = int(lod);
    int l1 = l0 + 1 > int(top) ? int(top) : l0 + 1;
    u32 frac = u32((lod - float(l0)) * 256.0f);
    return Lerp4(FetchLevel(sm, l0, s, t, linear), FetchLevel(sm, l1, s, t, linear), frac);
}

inline bool Compare(u8 func, u32 a, u32 b) {
    switch (func) {
        case GX_NEVER:
            return false;
        case GX_LESS:
            return a < b;
        case GX_EQUAL:
            return a == b;
        case GX_LEQUAL:
            return a <= b;
        case GX_GREATER:
            return a > b;
        case GX_NEQUAL:
            return a != b;
        case GX_GEQUAL:
            return a >= b;
        default:
            return true;
    }
}

// the compare's bits pick the outcome without a branch per function
inline bool DepthPass(u8 func, u32 z, u32 d) {
    return (func >> ((z > d) + (z >= d))) & 1;
}

bool AlphaPass(int a) {
    const State& s = St();
    bool p0 = Compare(s.alphaComp[0], u32(a), s.alphaRef[0]);
    bool p1 = Compare(s.alphaComp[1], u32(a), s.alphaRef[1]);
    switch (s.alphaOp) {
        case GX_AOP_AND:
            return p0 && p1;
        case GX_AOP_OR:
            return p0 || p1;
        case GX_AOP_XOR:
            return p0 != p1;
        default:
            return p0 == p1;
    }
}

inline int Factor(u8 f, bool src, const int* s, const int* d, int ch) {
    switch (f) {
        case GX_BL_ZERO:
            return 0;
        case GX_BL_ONE:
            return 255;
        case GX_BL_SRCCLR:
            return src ? d[ch] : s[ch];  // a source factor reads the destination colour
        case GX_BL_INVSRCCLR:
            return 255 - (src ? d[ch] : s[ch]);
        case GX_BL_SRCALPHA:
            return s[3];
        case GX_BL_INVSRCALPHA:
            return 255 - s[3];
        case GX_BL_DSTALPHA:
            return d[3];
        default:
            return 255 - d[3];
    }
}

u32 BlendOther(const Context& ctx, u32 dst, u32 src) {
    const Context& s = ctx;
    switch (ctx.blend) {
        case kBlendSubtract: {
            int r = Clamp8(int(dst & 255) - int(src & 255));
            int g = Clamp8(int((dst >> 8) & 255) - int((src >> 8) & 255));
            int b = Clamp8(int((dst >> 16) & 255) - int((src >> 16) & 255));
            int a = Clamp8(int(dst >> 24) - int(src >> 24));
            return Pack(r, g, b, a);
        }
        case kBlendLogic:
            switch (s.logicOp) {
                case GX_LO_CLEAR:
                    return 0;
                case GX_LO_SET:
                    return 0xFFFFFFFFu;
                case GX_LO_NOOP:
                    return dst;
                default:
                    return src;
            }
        default: {
            int sc[4] = {int(src & 255), int((src >> 8) & 255), int((src >> 16) & 255), int(src >> 24)};
            int dc[4] = {int(dst & 255), int((dst >> 8) & 255), int((dst >> 16) & 255),
                         ctx.dstAlpha ? int(dst >> 24) : 255};
            int o[4];
            for (int ch = 0; ch < 4; ++ch) {
                o[ch] = Clamp8(Mul8(sc[ch], Factor(s.blendSrc, true, sc, dc, ch)) +
                               Mul8(dc[ch], Factor(s.blendDst, false, sc, dc, ch)));
            }
            return Pack(o[0], o[1], o[2], o[3]);
        }
    }
}

// alpha test, depth test and write, blending and the colour write of one pixel
__attribute__((always_inline)) inline void Output(const Context& ctx, int idx, u32 z, u32 src) {
    if (ctx.zCompare) {
        u32* dp = depthBuffer + idx;
        if (ctx.zEarly) {
            if (!DepthPass(ctx.zFunc, z, *dp))
                return;
            if (ctx.zUpdate)
                *dp = z;
            if (!ctx.alphaPass[src >> 24])
                return;
        } else {
            if (!ctx.alphaPass[src >> 24])
                return;
            if (!DepthPass(ctx.zFunc, z, *dp))
                return;
            if (ctx.zUpdate)
                *dp = z;
        }
    } else if (!ctx.alphaPass[src >> 24]) {
        return;
    }
    u32* cp = colorBuffer + idx;
    u32 dst = *cp;
    u32 out;
    switch (ctx.blend) {
        case kBlendNone:
            out = src;
            break;
        case kBlendAlpha:
            out = src >= 0xFF000000u ? src : Lerp4(dst, src, (src >> 24) + (src >> 31));
            break;
        default:
            out = BlendOther(ctx, dst, src);
            break;
    }
    *cp = (dst & ~ctx.writeMask) | (out & ctx.writeMask);
}

#if defined(__SSE2__)
// four pixels blended by the source's alpha as Lerp4 does, the factor alpha + alpha / 128 (256 for
// an opaque texel gives the source itself)
inline __m128i BlendAlphaLanes(__m128i dv, __m128i sv) {
    const __m128i opaque = _mm_cmpeq_epi32(_mm_or_si128(sv, _mm_set1_epi32(0xFFFFFF)), _mm_set1_epi32(-1));
    if (_mm_movemask_epi8(opaque) == 0xFFFF)
        return sv;
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    // two pixels' channels blended: (d * (256 - f) + s * f) >> 8, f repeated per pixel
    auto lerp = [&](__m128i d, __m128i s, __m128i f) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(k256, f)), _mm_mullo_epi16(s, f)), 8);
    };
    __m128i a = _mm_srli_epi32(sv, 24);
    __m128i f = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
    f = _mm_packs_epi32(f, f);
    f = _mm_unpacklo_epi16(f, f);  // f0 f0 f1 f1 f2 f2 f3 f3
    __m128i lo = lerp(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi32(f, f));
    __m128i hi = lerp(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi32(f, f));
    return _mm_packus_epi16(lo, hi);
}

// the alpha test of four pixels as lanes of all ones where it passes
// (above and pass as in the draw state)
inline __m128i AlphaLanes(int above, const bool* pass, __m128i sv) {
    if (above != kNotAbove)
        return _mm_cmpgt_epi32(_mm_srli_epi32(sv, 24), _mm_set1_epi32(above));
    alignas(16) u32 s[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), sv);
    return _mm_setr_epi32(-int(pass[s[0] >> 24]), -int(pass[s[1] >> 24]), -int(pass[s[2] >> 24]),
                          -int(pass[s[3] >> 24]));
}

// the depths of four pixels as DepthOf finds them
inline __m128i DepthLanes(__m128 z) {
    const __m128 top = _mm_set1_ps(16777215.0f);
    const __m128 d = _mm_add_ps(_mm_mul_ps(z, top), _mm_set1_ps(0.5f));
    const __m128i v = _mm_and_si128(_mm_cvttps_epi32(d), _mm_castps_si128(_mm_cmpgt_ps(d, _mm_setzero_ps())));
    const __m128i big = _mm_castps_si128(_mm_cmpge_ps(d, top));
    return _mm_or_si128(_mm_andnot_si128(big, v), _mm_and_si128(big, _mm_set1_epi32(0xFFFFFF)));
}

inline __m128i Select(__m128i m, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

#endif

// what the pixel stage in vector lanes reads from the draw state, found once for a row in locals of
// its own (where the frame's stores cannot change it): the depth compare's outcomes (less, equal,
// greater) as masks
struct PixelLanes {
#if defined(__SSE2__)
    __m128i zLess, zEqual, zGreater, writeMask;
    bool zCompare, zEarly, zUpdate, blendAlpha;
    int alphaAbove;
    const bool* alphaPass;
    explicit PixelLanes(const Context& ctx)
        : zLess(_mm_set1_epi32(-int(ctx.zFunc & 1))),
          zEqual(_mm_set1_epi32(-int((ctx.zFunc >> 1) & 1))),
          zGreater(_mm_set1_epi32(-int((ctx.zFunc >> 2) & 1))),
          writeMask(_mm_set1_epi32(int(ctx.writeMask))),
          zCompare(ctx.zCompare),
          zEarly(ctx.zEarly),
          zUpdate(ctx.zUpdate),
          blendAlpha(ctx.blend == kBlendAlpha),
          alphaAbove(ctx.alphaAbove),
          alphaPass(ctx.alphaPass) {}
#else
    explicit PixelLanes(const Context&) {}
#endif
};

inline u32 DepthOf(float z) {
    float d = z * 16777215.0f + 0.5f;
    return !(d > 0) ? 0u : d >= 16777215.0f ? 0xFFFFFFu : u32(d);
}

#if defined(__SSE2__)
// Output for count (1 to 4) neighbouring pixels of a row from idx on (column x), their depths before DepthOf
// in z, for the blends that take the source or weigh it by its alpha; in vector lanes when the four pixels
// lie in the row (what lies past the count is read and written back unchanged: it is the same band's, drawn
// by the same thread)
__attribute__((always_inline)) inline void OutputLanes(const Context& ctx, const PixelLanes& pl, int x,
                                                       int idx, int count, __m128 z, __m128i sv) {
    if (x + 4 > kW) {
        alignas(16) float zs[4];
        alignas(16) u32 src[4];
        _mm_store_ps(zs, z);
        _mm_store_si128(reinterpret_cast<__m128i*>(src), sv);
        for (int k = 0; k < count; ++k)
            Output(ctx, idx + k, ctx.zCompare ? DepthOf(zs[k]) : 0, src[k]);
        return;
    }
    const __m128i lane = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
    __m128i color = _mm_and_si128(lane, AlphaLanes(pl.alphaAbove, pl.alphaPass, sv));
    if (pl.zCompare) {
        // depths keep to 24 bits, so the signed compares order them
        u32* dp = depthBuffer + idx;
        const __m128i zv = DepthLanes(z);
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
        const __m128i pass = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpgt_epi32(dv, zv), pl.zLess),
                                                       _mm_and_si128(_mm_cmpeq_epi32(dv, zv), pl.zEqual)),
                                          _mm_and_si128(_mm_cmpgt_epi32(zv, dv), pl.zGreater));
        // an early test writes the depth whatever the alpha test then says
        const __m128i depth = _mm_and_si128(pass, pl.zEarly ? lane : color);
        color = _mm_and_si128(color, pass);
        if (pl.zUpdate && _mm_movemask_epi8(depth))
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), Select(depth, zv, dv));
    }
    if (!_mm_movemask_epi8(color))
        return;
    u32* cp = colorBuffer + idx;
    const __m128i cv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp));
    const __m128i out = pl.blendAlpha ? BlendAlphaLanes(cv, sv) : sv;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), Select(_mm_and_si128(color, pl.writeMask), out, cv));
}

// the depths at four pixels from z on, each one step of dz after the one before, as the pixels one
// at a time take them; and the same four lanes four steps on
inline __m128 DepthSteps(float z, float dz) {
    float z1 = z + dz, z2 = z1 + dz;
    return _mm_setr_ps(z, z1, z2, z2 + dz);
}
inline __m128 StepFour(__m128 z, __m128 dz) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(z, dz), dz), dz), dz);
}

// four pixels of the vertices' colours from the channels in 16.16 fixed point in cv, stepped by dcv
// (wrapping as the pixels one at a time step them), cv then four steps on
inline __m128i GradeFour(__m128i& cv, __m128i dcv) {
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255);
    const __m128i c1 = _mm_add_epi32(cv, dcv), c2 = _mm_add_epi32(c1, dcv), c3 = _mm_add_epi32(c2, dcv);
    __m128i lo = _mm_packs_epi32(_mm_srai_epi32(cv, 16), _mm_srai_epi32(c1, 16));
    __m128i hi = _mm_packs_epi32(_mm_srai_epi32(c2, 16), _mm_srai_epi32(c3, 16));
    lo = _mm_min_epi16(_mm_max_epi16(lo, zero), k255);
    hi = _mm_min_epi16(_mm_max_epi16(hi, zero), k255);
    cv = _mm_add_epi32(c3, dcv);
    return _mm_packus_epi16(lo, hi);
}

// a row of the vertices' colours, four pixels a step: a flat colour as bytes in cv, else the
// channels in 16.16 fixed point stepped by dcv (wrapping as the pixels one at a time step them); the
// row's depths before DepthOf in z (null without a depth test)
template <bool Flat>
void ColorRow(const Context& ctx, int idx, int n, const float* z, __m128i cv, __m128i dcv) {
    const PixelLanes pl(ctx);
    const int x0 = idx % kW;
    const __m128i flat = _mm_shuffle_epi32(_mm_packus_epi16(cv, cv), 0);
    for (int x = 0; x < n; x += 4, idx += 4) {
        const __m128i sv = Flat ? flat : GradeFour(cv, dcv);
        OutputLanes(ctx, pl, x0 + x, idx, n - x < 4 ? n - x : 4, z ? _mm_load_ps(z + x) : _mm_setzero_ps(),
                    sv);
    }
}

// The depths along up to four rows (from the first pixel at start), each row's one step of dz after
// the one before as the pixels one at a time take them: every step depends on the one before, so
// the rows are stepped side by side in vector lanes instead, and the depths stored row by row.
void RowDepths(const float* start, int m, int len, float dz, float (*out)[kW + 8]) {
    __m128 z = _mm_loadu_ps(start);
    const __m128 d = _mm_set1_ps(dz);
    // (on to a multiple of eight, as far as the widest lanes read)
    for (int k = 0; k < len || k % 8; k += 4) {
        __m128 a = z, b = _mm_add_ps(a, d), c = _mm_add_ps(b, d), e = _mm_add_ps(c, d);
        z = _mm_add_ps(e, d);
        _MM_TRANSPOSE4_PS(a, b, c, e);
        _mm_store_ps(out[0] + k, a);
        if (m > 1)
            _mm_store_ps(out[1] + k, b);
        if (m > 2)
            _mm_store_ps(out[2] + k, c);
        if (m > 3)
            _mm_store_ps(out[3] + k, e);
    }
}

#if defined(__x86_64__) && defined(__SSE2__)
// The same pixel stage and rows of colours eight pixels at a time, on machines with the wider lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i LerpLanes8(__m256i d, __m256i s, __m256i f) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), f)),
                         _mm256_mullo_epi16(s, f)),
        8);
}

__attribute__((target("avx2"), always_inline)) inline __m256i BlendAlphaLanes8(__m256i dv, __m256i sv) {
    const __m256i opaque =
        _mm256_cmpeq_epi32(_mm256_or_si256(sv, _mm256_set1_epi32(0xFFFFFF)), _mm256_set1_epi32(-1));
    if (_mm256_movemask_epi8(opaque) == -1)
        return sv;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_srli_epi32(sv, 24);
    __m256i f = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
    f = _mm256_packs_epi32(f, f);
    f = _mm256_unpacklo_epi16(f, f);  // in each half: f0 f0 f1 f1 f2 f2 f3 f3
    const __m256i lo = LerpLanes8(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero),
                                  _mm256_unpacklo_epi32(f, f));
    const __m256i hi = LerpLanes8(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero),
                                  _mm256_unpackhi_epi32(f, f));
    return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"), always_inline)) inline __m256i DepthLanes8(__m256 z) {
    const __m256 top = _mm256_set1_ps(16777215.0f);
    const __m256 d = _mm256_add_ps(_mm256_mul_ps(z, top), _mm256_set1_ps(0.5f));
    const __m256i v = _mm256_and_si256(
        _mm256_cvttps_epi32(d), _mm256_castps_si256(_mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_GT_OQ)));
    const __m256i big = _mm256_castps_si256(_mm256_cmp_ps(d, top, _CMP_GE_OQ));
    return _mm256_blendv_epi8(v, _mm256_set1_epi32(0xFFFFFF), big);
}

__attribute__((target("avx2"), always_inline)) inline __m256i AlphaLanes8(int above, const bool* pass,
                                                                          __m256i sv) {
    if (above != kNotAbove)
        return _mm256_cmpgt_epi32(_mm256_srli_epi32(sv, 24), _mm256_set1_epi32(above));
    alignas(32) u32 s[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(s), sv);
    return _mm256_setr_epi32(-int(pass[s[0] >> 24]), -int(pass[s[1] >> 24]), -int(pass[s[2] >> 24]),
                             -int(pass[s[3] >> 24]), -int(pass[s[4] >> 24]), -int(pass[s[5] >> 24]),
                             -int(pass[s[6] >> 24]), -int(pass[s[7] >> 24]));
}

// BlendRow's whole steps of eight pixels; the pixels done
__attribute__((target("avx2"))) int BlendRow8(const Context& ctx, u32* dst, const u32* src, int n) {
    const __m256i writeMask = _mm256_set1_epi32(int(ctx.writeMask));
    const bool blendAlpha = ctx.blend == kBlendAlpha;
    const int above = ctx.alphaAbove;
    const bool* pass = ctx.alphaPass;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i out = blendAlpha ? BlendAlphaLanes8(dv, sv) : sv;
        const __m256i m = _mm256_and_si256(AlphaLanes8(above, pass, sv), writeMask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(dv, out, m));
    }
    return i;
}

// OutputLanes for count (1 to 8) pixels; the masks are the draw state's, each in both halves
struct PixelLanes8 {
    __m256i zLess, zEqual, zGreater, writeMask;
};

__attribute__((target("avx2"), always_inline)) inline void OutputLanes8(const Context& ctx,
                                                                        const PixelLanes& pl,
                                                                        const PixelLanes8& pl8, int x,
                                                                        int idx, int count, __m256 z,
                                                                        __m256i sv) {
    if (x + 8 > kW) {
        alignas(32) float zs[8];
        alignas(32) u32 src[8];
        _mm256_store_ps(zs, z);
        _mm256_store_si256(reinterpret_cast<__m256i*>(src), sv);
        for (int k = 0; k < count; ++k)
            Output(ctx, idx + k, pl.zCompare ? DepthOf(zs[k]) : 0, src[k]);
        return;
    }
    const __m256i lane =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i color = _mm256_and_si256(lane, AlphaLanes8(pl.alphaAbove, pl.alphaPass, sv));
    if (pl.zCompare) {
        u32* dp = depthBuffer + idx;
        const __m256i zv = DepthLanes8(z);
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
        const __m256i pass =
            _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(dv, zv), pl8.zLess),
                                            _mm256_and_si256(_mm256_cmpeq_epi32(dv, zv), pl8.zEqual)),
                            _mm256_and_si256(_mm256_cmpgt_epi32(zv, dv), pl8.zGreater));
        const __m256i depth = _mm256_and_si256(pass, pl.zEarly ? lane : color);
        color = _mm256_and_si256(color, pass);
        if (pl.zUpdate && _mm256_movemask_epi8(depth))
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(dv, zv, depth));
    }
    if (!_mm256_movemask_epi8(color))
        return;
    u32* cp = colorBuffer + idx;
    const __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp));
    const __m256i out = pl.blendAlpha ? BlendAlphaLanes8(cv, sv) : sv;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp),
                        _mm256_blendv_epi8(cv, out, _mm256_and_si256(color, pl8.writeMask)));
}

// A depth-tested row of one opaque (or unblended) colour, as the walls are, in the whole steps of eight
// that lie in the frame's row (from column x0): OutputLanes8 with what a flat colour makes of it found
// once (the alpha test passes or fails the whole row, the blend gives the colour itself), and the usual
// depth compares in fewer steps. The pixels done.
template <u8 Func>
__attribute__((target("avx2"), always_inline)) inline int FlatDepthRow8(const PixelLanes& pl,
                                                                        const PixelLanes8& pl8,
                                                                        bool alphaPasses, int x0, int idx,
                                                                        int n, const float* z, __m256i sv) {
    const bool depthWritten = pl.zUpdate && (alphaPasses || pl.zEarly);
    if (!alphaPasses && !depthWritten)
        return n;
    int x = 0;
    for (; x + 8 <= n && x0 + x + 8 <= kW; x += 8) {
        u32* dp = depthBuffer + idx + x;
        const __m256i zv = DepthLanes8(_mm256_loadu_ps(z + x));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
        // depths keep to 24 bits, so the signed compares order them
        const __m256i pass = Func == GX_LESS
                                 ? _mm256_cmpgt_epi32(dv, zv)
                                 : _mm256_andnot_si256(_mm256_cmpgt_epi32(zv, dv), _mm256_set1_epi32(-1));
        if (!_mm256_movemask_epi8(pass))
            continue;
        if (depthWritten)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(dv, zv, pass));
        if (alphaPasses) {
            u32* cp = colorBuffer + idx + x;
            const __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp),
                                _mm256_blendv_epi8(cv, sv, _mm256_and_si256(pass, pl8.writeMask)));
        }
    }
    return x;
}

template <bool Flat>
__attribute__((target("avx2"))) void ColorRow8(const Context& ctx, int idx, int n, const float* z, __m128i cv,
                                               __m128i dcv) {
    const PixelLanes pl(ctx);
    const PixelLanes8 pl8 = {_mm256_broadcastsi128_si256(pl.zLess), _mm256_broadcastsi128_si256(pl.zEqual),
                             _mm256_broadcastsi128_si256(pl.zGreater),
                             _mm256_broadcastsi128_si256(pl.writeMask)};
    const int x0 = idx % kW;
    const u32 color = u32(_mm_cvtsi128_si32(_mm_packus_epi16(cv, cv)));
    const __m256i flat = _mm256_set1_epi32(int(color));
    int x = 0;
    if (Flat && z && (!pl.blendAlpha || color >= 0xFF000000u)) {
        const bool alphaPasses = pl.alphaPass[color >> 24];
        if (ctx.zFunc == GX_LEQUAL)
            x = FlatDepthRow8<GX_LEQUAL>(pl, pl8, alphaPasses, x0, idx, n, z, flat);
        else if (ctx.zFunc == GX_LESS)
            x = FlatDepthRow8<GX_LESS>(pl, pl8, alphaPasses, x0, idx, n, z, flat);
    }
    for (; x < n; x += 8) {
        __m256i sv = flat;
        if constexpr (!Flat) {
            const __m128i lo = GradeFour(cv, dcv);
            sv = _mm256_set_m128i(GradeFour(cv, dcv), lo);
        }
        OutputLanes8(ctx, pl, pl8, x0 + x, idx + x, n - x < 8 ? n - x : 8,
                     z ? _mm256_loadu_ps(z + x) : _mm256_setzero_ps(), sv);
    }
}
#endif
#endif

// fixed-point steps wrap (as C++20 defines it) past the span's last pixel instead of overflowing
inline int AddWrap(int a, int b) {
    return int(u32(a) + u32(b));
}

#if defined(__SSE2__)
// n bilinear samples between the texel rows row0 and row1 (weighed by fv down), the position u
// stepping by du in 16.16, the texels across wrapped by mask (all ones when none is outside the
// rows): four pixels a step in the same integer steps as BilerpLanes, times a flat colour's 16-bit
// lanes as ModulateLanes takes them when modulated
template <bool Modulated>
void BilinearRow(u32* out, int n, const u32* row0, const u32* row1, int u, int du, int mask, u32 fv,
                 __m128i color) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k255 = _mm_set1_epi32(255);
    const __m128i wv = _mm_set1_epi16(short(fv)), wv1 = _mm_sub_epi16(k256, wv);
    const __m128i f = _mm_unpacklo_epi64(_mm_add_epi16(color, _mm_srli_epi16(color, 7)),
                                         _mm_add_epi16(color, _mm_srli_epi16(color, 7)));
    auto down = [&](__m128i t, __m128i b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, wv1), _mm_mullo_epi16(b, wv)), 8);
    };
    auto across = [&](__m128i l, __m128i r, __m128i w) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(l, _mm_sub_epi16(k256, w)), _mm_mullo_epi16(r, w)), 8);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int u0 = u, u1 = AddWrap(u0, du), u2 = AddWrap(u1, du), u3 = AddWrap(u2, du);
        u = AddWrap(u3, du);
        const int x0 = (u0 >> 16) & mask, x1 = (u1 >> 16) & mask, x2 = (u2 >> 16) & mask,
                  x3 = (u3 >> 16) & mask;
        const int y0 = ((u0 >> 16) + 1) & mask, y1 = ((u1 >> 16) + 1) & mask, y2 = ((u2 >> 16) + 1) & mask,
                  y3 = ((u3 >> 16) + 1) & mask;
        const __m128i tl = _mm_setr_epi32(int(row0[x0]), int(row0[x1]), int(row0[x2]), int(row0[x3]));
        const __m128i tr = _mm_setr_epi32(int(row0[y0]), int(row0[y1]), int(row0[y2]), int(row0[y3]));
        const __m128i bl = _mm_setr_epi32(int(row1[x0]), int(row1[x1]), int(row1[x2]), int(row1[x3]));
        const __m128i br = _mm_setr_epi32(int(row1[y0]), int(row1[y1]), int(row1[y2]), int(row1[y3]));
        // the weights across, each pixel's repeated over its four channels
        __m128i fu = _mm_and_si128(_mm_srli_epi32(_mm_setr_epi32(u0, u1, u2, u3), 8), k255);
        fu = _mm_packs_epi32(fu, fu);
        fu = _mm_unpacklo_epi16(fu, fu);
        __m128i lo = across(down(_mm_unpacklo_epi8(tl, zero), _mm_unpacklo_epi8(bl, zero)),
                            down(_mm_unpacklo_epi8(tr, zero), _mm_unpacklo_epi8(br, zero)),
                            _mm_unpacklo_epi32(fu, fu));
        __m128i hi = across(down(_mm_unpackhi_epi8(tl, zero), _mm_unpackhi_epi8(bl, zero)),
                            down(_mm_unpackhi_epi8(tr, zero), _mm_unpackhi_epi8(br, zero)),
                            _mm_unpackhi_epi32(fu, fu));
        if constexpr (Modulated) {
            lo = _mm_srli_epi16(_mm_mullo_epi16(lo, f), 8);
            hi = _mm_srli_epi16(_mm_mullo_epi16(hi, f), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i, u = AddWrap(u, du)) {
        const int x = (u >> 16) & mask, x1 = ((u >> 16) + 1) & mask;
        const __m128i t = BilerpLanes(row0[x], row0[x1], row1[x], row1[x1], u32(u >> 8) & 255, fv);
        out[i] = Modulated ? ModulateLanes(t, color) : u32(_mm_cvtsi128_si32(_mm_packus_epi16(t, t)));
    }
}
#endif

// the pixel stage of a row taken four pixels at a time
struct InLanes {};

// n texels with their alpha times alpha (as Mul8 does), four a step in vector lanes
void WeighAlpha(u32* dst, const u32* src, int n, int alpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i f = _mm_set1_epi32(alpha + (alpha >> 7));
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
    for (; pixelLanes > 1 && i + 4 <= n; i += 4) {
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // alpha * f stays below 65536, so the 16-bit product is exact
        __m128i a = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(t, 24), f), 8);
        t = _mm_or_si128(_mm_and_si128(t, rgb), _mm_slli_epi32(a, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), t);
    }
#endif
    for (; i < n; ++i)
        dst[i] = (src[i] & 0xFFFFFFu) | u32(Mul8(int(src[i] >> 24), alpha)) << 24;
}

// the alpha test, blending (none or by source alpha) and the colour write of a row of n pixels
// without a depth test; four pixels a step in vector lanes, with the same integer steps as Lerp4
void BlendRow(const Context& ctx, u32* dst, const u32* src, int n) {
    const bool* pass = ctx.alphaPass;
    const u32 mask = ctx.writeMask;
    const bool blendAlpha = ctx.blend == kBlendAlpha;
    int i = 0;
#if defined(__x86_64__) && defined(__SSE2__)
    if (pixelLanes == 8)
        i = BlendRow8(ctx, dst, src, n);
#endif
#if defined(__SSE2__)
    const __m128i writeMask = _mm_set1_epi32(int(mask));
    const int above = ctx.alphaAbove;
    for (; pixelLanes > 1 && i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i out = blendAlpha ? BlendAlphaLanes(dv, sv) : sv;
        __m128i m = _mm_and_si128(AlphaLanes(above, pass, sv), writeMask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Select(m, out, dv));
    }
#endif
    for (; i < n; ++i) {
        u32 sc = src[i];
        if (!pass[sc >> 24])
            continue;
        u32 d = dst[i];
        u32 o = blendAlpha && sc < 0xFF000000u ? Lerp4(d, sc, (sc >> 24) + (sc >> 31)) : sc;
        dst[i] = (d & ~mask) | (o & mask);
    }
}

// the combiner for any set of stages
struct TevInputs {
    u32 tex[kMaxStages];
    int ras[4];
};

inline void Unpack(u32 c, int* o) {
    o[0] = int(c & 255);
    o[1] = int((c >> 8) & 255);
    o[2] = int((c >> 16) & 255);
    o[3] = int(c >> 24);
}

int Konst(const GXColor* k, u8 sel, int ch) {
    if (sel <= 7)
        return sel == 0 ? 255 : (8 - sel) * 32;
    if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) {
        const GXColor& c = k[sel - GX_TEV_KCSEL_K0];
        return ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a;
    }
    if (sel >= 0x10 && sel <= 0x1F) {
        const GXColor& c = k[(sel - 0x10) & 3];
        int which = (sel - 0x10) >> 2;
        return which == 0 ? c.r : which == 1 ? c.g : which == 2 ? c.b : c.a;
    }
    return 0;
}

int TevScale(int v, u8 scale) {
    switch (scale) {
        case GX_CS_SCALE_2:
            return v * 2;
        case GX_CS_SCALE_4:
            return v * 4;
        case GX_CS_DIVIDE_2:
            return v / 2;
        default:
            return v;
    }
}

u32 RunTev(const Context& s, const TevInputs& in) {
    int regs[4][4];
    std::memcpy(regs, s.tevRegs, sizeof regs);
    for (int i = 0; i < s.numStages; ++i) {
        const TevStage& st = s.stages[i];
        int tex[4], ras[4] = {0, 0, 0, 0};
        Unpack(in.tex[i], tex);
        if (st.channel == GX_COLOR0A0 || st.channel == GX_COLOR0 || st.channel == GX_ALPHA0) {
            std::memcpy(ras, in.ras, sizeof ras);
        }
        auto colorArg = [&](u8 arg, int ch) -> int {
            switch (arg) {
                case GX_CC_CPREV:
                    return regs[0][ch];
                case GX_CC_APREV:
                    return regs[0][3];
                case GX_CC_C0:
                    return regs[1][ch];
                case GX_CC_A0:
                    return regs[1][3];
                case GX_CC_C1:
                    return regs[2][ch];
                case GX_CC_A1:
                    return regs[2][3];
                case GX_CC_C2:
                    return regs[3][ch];
                case GX_CC_A2:
                    return regs[3][3];
                case GX_CC_TEXC:
                    return tex[ch];
                case GX_CC_TEXA:
                    return tex[3];
                case GX_CC_RASC:
                    return ras[ch];
                case GX_CC_RASA:
                    return ras[3];
                case GX_CC_ONE:
                    return 255;
                case GX_CC_HALF:
                    return 128;
                case GX_CC_KONST:
                    return Konst(s.kColors, st.kcsel, ch);
                default:
                    return 0;
            }
        };
        auto alphaArg = [&](u8 arg) -> int {
            switch (arg) {
                case GX_CA_APREV:
                    return regs[0][3];
                case GX_CA_A0:
                    return regs[1][3];
                case GX_CA_A1:
                    return regs[2][3];
                case GX_CA_A2:
                    return regs[3][3];
                case GX_CA_TEXA:
                    return tex[3];
                case GX_CA_RASA:
                    return ras[3];
                case GX_CA_KONST:
                    return Konst(s.kColors, st.kasel, 3);
                default:
                    return 0;
            }
        };
        auto combine = [](int a, int b, int c, int d, u8 op, u8 bias, u8 scale, u8 clamp) {
            a &= 255;
            b &= 255;
            c &= 255;
            int c1 = c + (c >> 7);
            int lerp = (a * (256 - c1) + b * c1) >> 8;
            int v = op == GX_TEV_SUB ? d - lerp : d + lerp;
            v += bias == GX_TB_ADDHALF ? 128 : bias == GX_TB_SUBHALF ? -128 : 0;
            v = TevScale(v, scale);
            return clamp ? Clamp8(v) : (v < -1024 ? -1024 : v > 1023 ? 1023 : v);
        };
        int out[4];
        for (int ch = 0; ch < 3; ++ch) {
            out[ch] =
                combine(colorArg(st.colorIn[0], ch), colorArg(st.colorIn[1], ch), colorArg(st.colorIn[2], ch),
                        colorArg(st.colorIn[3], ch), st.colorOp, st.colorBias, st.colorScale, st.colorClamp);
        }
        out[3] = combine(alphaArg(st.alphaIn[0]), alphaArg(st.alphaIn[1]), alphaArg(st.alphaIn[2]),
                         alphaArg(st.alphaIn[3]), st.alphaOp, st.alphaBias, st.alphaScale, st.alphaClamp);
        for (int ch = 0; ch < 3; ++ch)
            regs[st.colorOut & 3][ch] = out[ch];
        regs[st.alphaOut & 3][3] = out[3];
    }
    return Pack(Clamp8(regs[0][0]), Clamp8(regs[0][1]), Clamp8(regs[0][2]), Clamp8(regs[0][3]));
}

bool StageIs(const TevStage& st, const u8 (&c)[4], const u8 (&a)[4]) {
    return std::memcmp(st.colorIn, c, 4) == 0 && std::memcmp(st.alphaIn, a, 4) == 0 &&
           st.colorOp == GX_TEV_ADD && st.alphaOp == GX_TEV_ADD && st.colorBias == 0 && st.alphaBias == 0 &&
           st.colorScale == 0 && st.alphaScale == 0 && st.colorClamp && st.alphaClamp &&
           st.colorOut == GX_TEVPREV && st.alphaOut == GX_TEVPREV && st.channel == GX_COLOR0A0;
}

// plane equations of one triangle
struct Setup {
    float x0, y0;
    float dzdx, dzdy, z0;
    float dwdx, dwdy, w0;
    float a0[kAttrs], dadx[kAttrs], dady[kAttrs];
    int attrs;
    const Context* ctx;
};

// the texture LOD of one coordinate at a pixel, from the plane gradients
float LodAt(const Setup& su, int t, float invW, const Sampler& sm, float s, float tc) {
    float w = invW != 0 ? 1.0f / invW : 0.0f;
    int i = kColorAttrs + 2 * t;
    float dsdx = (su.dadx[i] - s * su.dwdx) * w, dsdy = (su.dady[i] - s * su.dwdy) * w;
    float dtdx = (su.dadx[i + 1] - tc * su.dwdx) * w, dtdy = (su.dady[i + 1] - tc * su.dwdy) * w;
    float tw = float(sm.tex->width[0]), th = float(sm.tex->height[0]);
    float rx = dsdx * dsdx * tw * tw + dtdx * dtdx * th * th;
    float ry = dsdy * dsdy * tw * tw + dtdy * dtdy * th * th;
    float r = rx > ry ? rx : ry;
    if (!(r > 0))
        return -100.0f;
    float lod = 0.5f * std::log2(r) + sm.bias;
    if (lod < sm.minLod)
        lod = sm.minLod;
    if (lod > sm.maxLod)
        lod = sm.maxLod;
    return lod;
}

template <bool Persp, Kind K, bool Bilinear>
void Span(const Setup& su, int y, int xl, int xr) {
    const Context& ctx = *su.ctx;
    const Context& s = ctx;
    float cx = float(xl) + 0.5f - su.x0, cy = float(y) + 0.5f - su.y0;
    float z = su.z0 + su.dzdx * cx + su.dzdy * cy;
    float w = su.w0 + su.dwdx * cx + su.dwdy * cy;
    float a[kAttrs];
    for (int i = 0; i < su.attrs; ++i)
        a[i] = su.a0[i] + su.dadx[i] * cx + su.dady[i] * cy;
    int idx = y * kW + xl;
    const Sampler& sm = ctx.samplers[0];
    for (int x = xl; x <= xr; ++x, ++idx) {
        u32 src;
        if constexpr (K == kPassColor) {
            src = Pack(ColorOf(a[0]), ColorOf(a[1]), ColorOf(a[2]), ColorOf(a[3]));
        } else if constexpr (K == kModulate || K == kReplace) {
            float sc = a[4], tc = a[5];
            if constexpr (Persp) {
                float inv = 1.0f / w;
                sc *= inv;
                tc *= inv;
            }
            u32 t = Bilinear ? FetchBilinear(*sm.tex, 0, sc, tc, sm.wrapS, sm.wrapT)
                             : FetchNearest(*sm.tex, 0, sc, tc, sm.wrapS, sm.wrapT);
            if constexpr (K == kReplace) {
                src = t;
            } else {
                int r = ColorOf(a[0]), g = ColorOf(a[1]), b = ColorOf(a[2]), al = ColorOf(a[3]);
                src = Pack(Mul8(int(t & 255), r), Mul8(int((t >> 8) & 255), g), Mul8(int((t >> 16) & 255), b),
                           Mul8(int(t >> 24), al));
            }
        } else {
            TevInputs in;
            for (int i = 0; i < 4; ++i)
                in.ras[i] = ColorOf(a[i]);
            float inv = Persp ? 1.0f / w : 1.0f;
            for (int st = 0; st < s.numStages; ++st) {
                const TevStage& stage = s.stages[st];
                const Sampler& smp = ctx.samplers[st];
                in.tex[st] = 0;
                if (smp.tex && stage.texCoord < ctx.numTex) {
                    int c = stage.texCoord;
                    float sc = a[kColorAttrs + 2 * c] * inv, tc = a[kColorAttrs + 2 * c + 1] * inv;
                    float lod = smp.needsLod ? LodAt(su, c, Persp ? w : 1.0f, smp, sc, tc) : 0.0f;
                    in.tex[st] = Sample(smp, sc, tc, lod);
                }
            }
            src = RunTev(s, in);
        }
        Output(ctx, idx, DepthOf(z), src);
        z += su.dzdx;
        if constexpr (Persp)
            w += su.dwdx;
        for (int i = 0; i < su.attrs; ++i)
            a[i] += su.dadx[i];
    }
}

using SpanFn = void (*)(const Setup&, int, int, int);

// the pixels of one row a triangle covers, xl to xr
struct SpanRow {
    int y, xl, xr;
};
// a triangle's rows in order, drawn by one kind of span
using RowsFn = void (*)(const Setup&, const SpanRow*, int);

// the 2D spans: texel positions and colours stepped in 16.16 fixed point
inline int StepOf(float f) {
    return !(f > -2.0e9f) ? -2000000000 : f > 2.0e9f ? 2000000000 : int(f);
}

// Texel positions and colours stepped in 16.16 fixed point. A perspective span takes the exact
// texel position every kChunk pixels and steps evenly in between. The rows of one triangle are drawn
// in one call, so what they share is found once; each row's start is worked out from the triangle's
// planes alone.
constexpr int kChunk = 16;

template <Kind K, bool Bilinear, bool Flat, bool Persp>
void SpanAffine(const Setup& su, const SpanRow* spans, int count) {
    const Context& ctx = *su.ctx;
    const Sampler& sm = ctx.samplers[0];
    int tw = 1, th = 1;
    const u32* texels = nullptr;
    int maskS = -1, maskT = -1;
    if constexpr (K != kPassColor) {
        tw = sm.tex->width[0];
        th = sm.tex->height[0];
        texels = sm.tex->texels[0];
        if (sm.wrapS == GX_REPEAT && (tw & (tw - 1)) == 0)
            maskS = tw - 1;
        if (sm.wrapT == GX_REPEAT && (th & (th - 1)) == 0)
            maskT = th - 1;
    }
    // the row being drawn, and where it stands: declared once, so that the steps below that use
    // them are set up once for the triangle's rows
    int xl = 0, xr = -1, first = 0, n = 0;
    float z = 0;
    int u = 0, v = 0, du = 0, dv = 0;
    // the perspective coordinates (divided by w) at the current pixel
    float ps = 0, pt = 0, pw = 1;
    int c[4] = {}, dc[4] = {};
    bool white = false;
#if defined(__SSE2__)
    __m128i cv = _mm_setzero_si128(), dcv = _mm_setzero_si128();
#endif
    int chunkEnd = 0;  // where the next perspective chunk starts
    const float lim = 2.0e9f;
    auto fixedAt = [&](float sv, float tv, float& uf, float& vf) {
        uf = sv * float(tw) * 65536.0f - (Bilinear ? 32768.0f : 0.0f);
        vf = tv * float(th) * 65536.0f - (Bilinear ? 32768.0f : 0.0f);
        uf = !(uf > -lim) ? -lim : uf > lim ? lim : uf;
        vf = !(vf > -lim) ? -lim : vf > lim ? lim : vf;
    };
#if defined(__SSE2__)
    // the texture's size and the bilinear half-texel, for the chunk's two ends in lanes
    const __m128 texSize = _mm_setr_ps(float(tw), float(th), float(tw), float(th));
    const __m128 texBias = _mm_set1_ps(Bilinear ? 32768.0f : 0.0f);
    // the planes each row starts from, in lanes: depth, the coordinates and 1/w; the colours
    const __m128 startAt =
        _mm_setr_ps(su.z0, K != kPassColor ? su.a0[4] : 0, K != kPassColor ? su.a0[5] : 0, su.w0);
    const __m128 startDx =
        _mm_setr_ps(su.dzdx, K != kPassColor ? su.dadx[4] : 0, K != kPassColor ? su.dadx[5] : 0, su.dwdx);
    const __m128 startDy =
        _mm_setr_ps(su.dzdy, K != kPassColor ? su.dady[4] : 0, K != kPassColor ? su.dady[5] : 0, su.dwdy);
    const __m128 colorAt = _mm_loadu_ps(su.a0), colorDx = _mm_loadu_ps(su.dadx),
                 colorDy = _mm_loadu_ps(su.dady);
    // a colour's step along the row, in 16.16
    const __m128 colorSteps = _mm_mul_ps(colorDx, _mm_set1_ps(65536.0f));
    // the perspective lanes at the current pixel: depth (unused), s and t divided by w, 1/w
    __m128 pv = _mm_setzero_ps();
#endif
    // the exact position at the start of a chunk of len pixels and the even step across it
    auto chunk = [&](int len) __attribute__((always_inline)) {
#if defined(__SSE2__)
        {
            // both ends of the chunk at once: the same steps as below, lane by lane
            const float fl = float(len);
            const __m128 ends = _mm_add_ps(pv, _mm_mul_ps(startDx, _mm_set1_ps(fl)));
            const __m128 inv =
                _mm_div_ps(_mm_set1_ps(1.0f), _mm_shuffle_ps(pv, ends, _MM_SHUFFLE(3, 3, 3, 3)));
            __m128 f = _mm_mul_ps(_mm_shuffle_ps(pv, ends, _MM_SHUFFLE(2, 1, 2, 1)), inv);
            f = _mm_mul_ps(_mm_mul_ps(f, texSize), _mm_set1_ps(65536.0f));
            f = _mm_min_ps(_mm_max_ps(_mm_sub_ps(f, texBias), _mm_set1_ps(-lim)), _mm_set1_ps(lim));
            const __m128i at = _mm_cvttps_epi32(f);
            u = _mm_cvtsi128_si32(at);
            v = _mm_cvtsi128_si32(_mm_srli_si128(at, 4));
            // (a span's last single pixel takes no step: what is found for it is left unused, sooner
            // than branching for it)
            __m128 step = _mm_div_ps(_mm_sub_ps(_mm_movehl_ps(f, f), f), _mm_set1_ps(fl));
            step = _mm_min_ps(_mm_max_ps(step, _mm_set1_ps(-2.0e9f)), _mm_set1_ps(2.0e9f));
            const __m128i steps = _mm_cvttps_epi32(step);
            du = _mm_cvtsi128_si32(steps);
            dv = _mm_cvtsi128_si32(_mm_srli_si128(steps, 4));
            pv = ends;
            return;
        }
#endif
        if (len == 1) {
            // a span's last single pixel takes no step
            float inv0 = 1.0f / pw;
            float u0, v0;
            fixedAt(ps * inv0, pt * inv0, u0, v0);
            u = int(u0);
            v = int(v0);
            return;
        }
        float inv0 = 1.0f / pw;
        float we = pw + su.dwdx * float(len);
        float inv1 = 1.0f / we;
        float u0, v0, u1, v1;
        fixedAt(ps * inv0, pt * inv0, u0, v0);
        fixedAt((ps + su.dadx[4] * float(len)) * inv1, (pt + su.dadx[5] * float(len)) * inv1, u1, v1);
        u = int(u0);
        v = int(v0);
        du = StepOf((u1 - u0) / float(len));
        dv = StepOf((v1 - v0) / float(len));
        ps += su.dadx[4] * float(len);
        pt += su.dadx[5] * float(len);
        pw = we;
    };
    auto wrapS = [&](int i) { return maskS >= 0 ? (i & maskS) : Wrap(i, tw, sm.wrapS); };
    auto wrapT = [&](int i) { return maskT >= 0 ? (i & maskT) : Wrap(i, th, sm.wrapT); };
    auto inside = [](int i) { return i; };
    // the pixel stage: any state, one pixel at a time
    auto output = [&](int i, float zv, u32 src) { Output(ctx, i, ctx.zCompare ? DepthOf(zv) : 0, src); };
#if defined(__SSE2__)
    // the depths along rows of the vertices' colours, four rows at a time
    alignas(16) float rowDepths[K == kPassColor ? 4 : 1][kW + 8];
#endif
    // without a depth test (2D): the row's colours are gathered, then blended together
    u32 row[kW];
    auto output2D = [&](int i, float, u32 src) { row[i - first] = src; };
    // a bilinear sample, modulated in the same vector lanes when the stage modulates
#if defined(__SSE2__)
    constexpr bool modulated = K == kModulate && Bilinear;
#else
    constexpr bool modulated = false;
#endif
    auto bilerp = [&](u32 tl, u32 tr, u32 bl, u32 br, u32 fu, u32 fv) __attribute__((always_inline)) {
#if defined(__SSE2__)
        if constexpr (modulated)
            return ModulateLanes(BilerpLanes(tl, tr, bl, br, fu, fv), Flat ? cv : ColorLanes(cv));
#endif
        return Bilerp(tl, tr, bl, br, fu, fv);
    };
    // a row that stays on one texel row (dv 0, as on screen-aligned quads) finds that row once
    auto run = [&](auto wrapU, auto wrapV, auto out, auto oneRow) __attribute__((always_inline)) {
        const u32 *row0 = texels, *row1 = texels;
        u32 fv0 = 0;
        if constexpr (K != kPassColor && decltype(oneRow)::value) {
            row0 = texels + wrapV(v >> 16) * tw;
            row1 = texels + wrapV((v >> 16) + 1) * tw;
            fv0 = u32(v >> 8) & 255;
        }
        // the colour at pixel x, the texel position and the colours stepped on after it
        auto shade = [&](int x) __attribute__((always_inline)) {
            u32 src;
            if constexpr (K == kPassColor) {
                src = Flat ? Pack(c[0], c[1], c[2], c[3])
                           : Pack(Clamp8(c[0] >> 16), Clamp8(c[1] >> 16), Clamp8(c[2] >> 16),
                                  Clamp8(c[3] >> 16));
            } else {
                if constexpr (Persp) {
                    if (x == chunkEnd) {
                        chunk(xr - x + 1 < kChunk ? xr - x + 1 : kChunk);
                        chunkEnd = x + kChunk;
                    }
                }
                u32 t;
                if constexpr (decltype(oneRow)::value) {
                    int x0 = wrapU(u >> 16);
                    if constexpr (Bilinear) {
                        int x1 = wrapU((u >> 16) + 1);
                        t = bilerp(row0[x0], row0[x1], row1[x0], row1[x1], u32(u >> 8) & 255, fv0);
                    } else {
                        t = row0[x0];
                    }
                } else if constexpr (Bilinear) {
                    int x0 = wrapU(u >> 16), x1 = wrapU((u >> 16) + 1);
                    int y0 = wrapV(v >> 16), y1 = wrapV((v >> 16) + 1);
                    const u32* r0 = texels + y0 * tw;
                    const u32* r1 = texels + y1 * tw;
                    u32 fu = u32(u >> 8) & 255, fv = u32(v >> 8) & 255;
                    t = bilerp(r0[x0], r0[x1], r1[x0], r1[x1], fu, fv);
                } else {
                    t = texels[wrapV(v >> 16) * tw + wrapU(u >> 16)];
                }
                u = AddWrap(u, du);
                v = AddWrap(v, dv);
                if constexpr (K == kReplace || modulated) {
                    src = t;
                } else if (Flat && white) {
                    src = (t & 0xFFFFFFu) | u32(Mul8(int(t >> 24), c[3])) << 24;
                } else {
#if defined(__SSE2__)
                    src = Modulate(t, Flat ? cv : ColorLanes(cv));
#else
                    int r = Flat ? c[0] : Clamp8(c[0] >> 16), g = Flat ? c[1] : Clamp8(c[1] >> 16);
                    int b = Flat ? c[2] : Clamp8(c[2] >> 16), al = Flat ? c[3] : Clamp8(c[3] >> 16);
                    src = Pack(Mul8(int(t & 255), r), Mul8(int((t >> 8) & 255), g),
                               Mul8(int((t >> 16) & 255), b), Mul8(int(t >> 24), al));
#endif
                }
            }
            if constexpr (!Flat) {
#if defined(__SSE2__)
                // a texel is modulated by the colour's lanes alone
                cv = _mm_add_epi32(cv, dcv);
                if constexpr (K == kPassColor)
#endif
                    for (int i = 0; i < 4; ++i)
                        c[i] = AddWrap(c[i], dc[i]);
            }
            return src;
        };
#if defined(__SSE2__)
        if constexpr (std::is_same_v<decltype(out), InLanes>) {
            // the pixel stage four pixels at a time, the depths stepped in lanes
            const PixelLanes lanes(ctx);
            __m128 zv = DepthSteps(z, su.dzdx);
            const __m128 dzv = _mm_set1_ps(su.dzdx);
            for (int x = xl, idx = first; x <= xr; x += 4, idx += 4) {
                const int count = xr - x + 1 < 4 ? xr - x + 1 : 4;
                alignas(16) u32 src[4] = {};
                for (int k = 0; k < count; ++k)
                    src[k] = shade(x + k);
                OutputLanes(ctx, lanes, x, idx, count, zv,
                            _mm_load_si128(reinterpret_cast<const __m128i*>(src)));
                zv = StepFour(zv, dzv);
            }
            return;
        }
#endif
        if constexpr (!std::is_same_v<decltype(out), InLanes>) {
            for (int x = xl, idx = first; x <= xr; ++x, ++idx) {
                out(idx, z, shade(x));
                z += su.dzdx;
            }
        }
    };
#if defined(__SSE2__)
    if constexpr (Flat) {
        // a flat colour is every row's: its planes add nothing to it at any pixel
        __m128 a = _mm_min_ps(_mm_max_ps(colorAt, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        const __m128i ci = _mm_cvttps_epi32(a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c), ci);
        cv = _mm_packs_epi32(ci, _mm_setzero_si128());
        white = c[0] == 255 && c[1] == 255 && c[2] == 255;
    }
#endif
    const bool simpleBlend = ctx.blend == kBlendNone || ctx.blend == kBlendAlpha;
    const bool plain = !ctx.zCompare && simpleBlend;
    // the blends the vector lanes take
    const bool inLanes = simpleBlend && pixelLanes > 1;
    const std::false_type rows;
    const std::true_type oneRow;
    for (const SpanRow* r = spans; r != spans + count; ++r) {
        const int y = r->y;
        xl = r->xl;
        xr = r->xr;
        first = y * kW + xl;
        n = xr - xl;
        const float cx = float(xl) + 0.5f - su.x0, cy = float(y) + 0.5f - su.y0;
#if defined(__SSE2__)
        const __m128 cxv = _mm_set1_ps(cx), cyv = _mm_set1_ps(cy);
        alignas(16) float start[4];
        pv = _mm_add_ps(_mm_add_ps(startAt, _mm_mul_ps(startDx, cxv)), _mm_mul_ps(startDy, cyv));
        _mm_store_ps(start, pv);
        z = start[0];
        const float s0 = start[1], t0 = start[2], w0 = start[3];
#else
        z = su.z0 + su.dzdx * cx + su.dzdy * cy;
        const float s0 = K != kPassColor ? su.a0[4] + su.dadx[4] * cx + su.dady[4] * cy : 0;
        const float t0 = K != kPassColor ? su.a0[5] + su.dadx[5] * cx + su.dady[5] * cy : 0;
        const float w0 = su.w0 + su.dwdx * cx + su.dwdy * cy;
#endif
        u = v = du = dv = 0;
        if constexpr (K != kPassColor) {
            if constexpr (Persp) {
                ps = s0;
                pt = t0;
                pw = w0;
            } else {
                float uf = s0 * float(tw) * 65536.0f;
                float vf = t0 * float(th) * 65536.0f;
                float duf = su.dadx[4] * float(tw) * 65536.0f, dvf = su.dadx[5] * float(th) * 65536.0f;
                if (Bilinear) {
                    uf -= 32768.0f;
                    vf -= 32768.0f;
                }
                if (!(std::fabs(uf) < lim && std::fabs(vf) < lim && std::fabs(uf + duf * float(n)) < lim &&
                      std::fabs(vf + dvf * float(n)) < lim)) {
                    Span<false, K, Bilinear>(su, y, xl, xr);
                    continue;
                }
                u = int(uf);
                v = int(vf);
                du = n > 0 ? StepOf(duf) : 0;
                dv = n > 0 ? StepOf(dvf) : 0;
            }
        }
#if defined(__SSE2__)
        if constexpr (!Flat) {
            // the colours as below, lane by lane
            __m128 a = _mm_add_ps(_mm_add_ps(colorAt, _mm_mul_ps(colorDx, cxv)), _mm_mul_ps(colorDy, cyv));
            a = _mm_min_ps(_mm_max_ps(a, _mm_setzero_ps()), _mm_set1_ps(255.0f));
            cv = _mm_cvttps_epi32(_mm_mul_ps(a, _mm_set1_ps(65536.0f)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c), cv);
            const float limit = 16777216.0f / float(n + 1);
            const __m128 d = _mm_min_ps(_mm_max_ps(colorSteps, _mm_set1_ps(-limit)), _mm_set1_ps(limit));
            dcv = _mm_cvttps_epi32(d);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dc), dcv);
        }
#else
        for (int i = 0; i < 4; ++i) {
            float a = su.a0[i] + su.dadx[i] * cx + su.dady[i] * cy;
            a = !(a > 0) ? 0 : a > 255 ? 255 : a;
            c[i] = Flat ? int(a) : int(a * 65536.0f);
            // a step that would leave the colour range within the span is a sliver's; it is cut short
            float limit = 16777216.0f / float(n + 1);
            float d = su.dadx[i] * 65536.0f;
            dc[i] = Flat ? 0 : int(!(d > -limit) ? -limit : d > limit ? limit : d);
        }
#endif
#if !defined(__SSE2__)
        // modulating by flat white leaves the colour as it is and only weighs the alpha
        white = Flat && c[0] == 255 && c[1] == 255 && c[2] == 255;
#endif
        chunkEnd = xl;
        if constexpr (Persp && K != kPassColor) {
            // the first chunk is taken here, so that a short row's pixels ask for no other
            chunk(n + 1 < kChunk ? n + 1 : kChunk);
            chunkEnd = xl + kChunk;
        }
#if defined(__SSE2__)
        if constexpr (K == kPassColor) {
            if (inLanes) {
                const int j = int(r - spans) % 4;
                if (ctx.zCompare && j == 0) {
                    // the depths of this row and the three after it, found together
                    alignas(16) float starts[4] = {z, z, z, z};
                    int len = n + 1;
                    for (int k = 1; k < 4 && r + k != spans + count; ++k) {
                        const SpanRow& next = r[k];
                        starts[k] = su.z0 + su.dzdx * (float(next.xl) + 0.5f - su.x0) +
                                    su.dzdy * (float(next.y) + 0.5f - su.y0);
                        len = std::max(len, next.xr - next.xl + 1);
                    }
                    RowDepths(starts, int(std::min<ptrdiff_t>(4, spans + count - r)), len, su.dzdx,
                              rowDepths);
                }
                const float* depths = ctx.zCompare ? rowDepths[j] : nullptr;
#if defined(__x86_64__) && defined(__SSE2__)
                if (pixelLanes == 8) {
                    ColorRow8<Flat>(ctx, first, n + 1, depths, cv, dcv);
                    continue;
                }
#endif
                ColorRow<Flat>(ctx, first, n + 1, depths, cv, dcv);
                continue;
            }
        }
#endif
        // an affine span whose texels all lie inside the texture needs no wrapping
        bool inRange = false;
        if constexpr (K != kPassColor && !Persp) {
            long long ue = u + (long long)du * n, ve = v + (long long)dv * n;
            int extra = Bilinear ? 1 : 0;
            inRange = std::min<long long>(u, ue) >= 0 && std::min<long long>(v, ve) >= 0 &&
                      (std::max<long long>(u, ue) >> 16) + extra < tw &&
                      (std::max<long long>(v, ve) >> 16) + extra < th;
        }
        // a picture drawn at its own size on screen: its texels are the row's colours, the alpha
        // weighed by the flat colour's
        if constexpr (!Persp && !Bilinear && (K == kReplace || (K == kModulate && Flat))) {
            if (plain && inRange && dv == 0 && du == 65536 && (K == kReplace || white)) {
                const u32* from = texels + (v >> 16) * tw + (u >> 16);
                if (K == kReplace || c[3] == 255) {
                    BlendRow(ctx, colorBuffer + first, from, n + 1);
                } else {
                    WeighAlpha(row, from, n + 1, c[3]);
                    BlendRow(ctx, colorBuffer + first, row, n + 1);
                }
                continue;
            }
        }
        // (perspective spans keep one loop: more copies of it cost them more than they save)
        const bool flatRow = K != kPassColor && dv == 0;
#if defined(__SSE2__)
        // a picture scaled on screen, its texels found four pixels at a time
        bool bilinearRow = false;
        if constexpr (!Persp && Bilinear && (K == kReplace || (K == kModulate && Flat)))
            bilinearRow = inLanes && plain && flatRow && (inRange || maskS >= 0);
#endif
        // (rows of a few pixels, as of small triangles, go faster one pixel at a time)
        const bool longRow = inLanes && n >= 7;
        if (Persp && longRow) {
            run(wrapS, wrapT, InLanes(), rows);
        } else if (Persp) {
            run(wrapS, wrapT, output, rows);
#if defined(__SSE2__)
        } else if (bilinearRow) {
            BilinearRow<K == kModulate>(row, n + 1, texels + wrapT(v >> 16) * tw,
                                        texels + wrapT((v >> 16) + 1) * tw, u, du, inRange ? -1 : maskS,
                                        u32(v >> 8) & 255, cv);
            BlendRow(ctx, colorBuffer + first, row, n + 1);
#endif
        } else if (plain && inRange && flatRow) {
            run(inside, inside, output2D, oneRow);
            BlendRow(ctx, colorBuffer + first, row, n + 1);
        } else if (plain && inRange) {
            run(inside, inside, output2D, rows);
            BlendRow(ctx, colorBuffer + first, row, n + 1);
        } else if (plain && flatRow) {
            run(wrapS, wrapT, output2D, oneRow);
            BlendRow(ctx, colorBuffer + first, row, n + 1);
        } else if (plain) {
            run(wrapS, wrapT, output2D, rows);
            BlendRow(ctx, colorBuffer + first, row, n + 1);
        } else if (longRow) {
            run(wrapS, wrapT, InLanes(), rows);
        } else {
            run(wrapS, wrapT, output, rows);
        }
    }
}

template <bool Flat, bool Persp>
RowsFn PickAffine(Kind k, bool bilinear) {
    switch (k) {
        case kPassColor:
            return SpanAffine<kPassColor, false, Flat, Persp>;
        case kModulate:
            return bilinear ? SpanAffine<kModulate, true, Flat, Persp>
                            : SpanAffine<kModulate, false, Flat, Persp>;
        default:
            return bilinear ? SpanAffine<kReplace, true, Flat, Persp>
                            : SpanAffine<kReplace, false, Flat, Persp>;
    }
}

SpanFn PickSpan(Kind kind, bool persp, bool bilinear) {
    switch (kind) {
        case kPassColor:
            return persp ? Span<true, kPassColor, false> : Span<false, kPassColor, false>;
        case kModulate:
            if (persp)
                return bilinear ? Span<true, kModulate, true> : Span<true, kModulate, false>;
            return bilinear ? Span<false, kModulate, true> : Span<false, kModulate, false>;
        case kReplace:
            if (persp)
                return bilinear ? Span<true, kReplace, true> : Span<true, kReplace, false>;
            return bilinear ? Span<false, kReplace, true> : Span<false, kReplace, false>;
        default:
            return persp ? Span<true, kGeneral, false> : Span<false, kGeneral, false>;
    }
}

// a bilinear fetch that lands on texel centres at every pixel equals a nearest fetch
bool TexelAligned(const Setup& su, const ScreenVertex* const* v) {
    const Sampler& sm = su.ctx->samplers[0];
    float tw = float(sm.tex->width[0]), th = float(sm.tex->height[0]);
    float minX = v[0]->x, maxX = v[0]->x, minY = v[0]->y, maxY = v[0]->y;
    for (int i = 1; i < 3; ++i) {
        minX = v[i]->x < minX ? v[i]->x : minX;
        maxX = v[i]->x > maxX ? v[i]->x : maxX;
        minY = v[i]->y < minY ? v[i]->y : minY;
        maxY = v[i]->y > maxY ? v[i]->y : maxY;
    }
    float ext = (maxX - minX) + (maxY - minY) + 2.0f;
    const float eps = 1.0f / 1024.0f;
    auto integral = [&](float d) { return std::fabs(d - std::round(d)) * ext < eps; };
    float dudx = su.dadx[4] * tw, dudy = su.dady[4] * tw, dvdx = su.dadx[5] * th, dvdy = su.dady[5] * th;
    if (!integral(dudx) || !integral(dudy) || !integral(dvdx) || !integral(dvdy))
        return false;
    float cx = std::floor(minX) + 0.5f - su.x0, cy = std::floor(minY) + 0.5f - su.y0;
    float u = (su.a0[4] + su.dadx[4] * cx + su.dady[4] * cy) * tw - 0.5f;
    float vv = (su.a0[5] + su.dadx[5] * cx + su.dady[5] * cy) * th - 0.5f;
    return std::fabs(u - std::round(u)) < eps && std::fabs(vv - std::round(vv)) < eps;
}

// a screen position in sixteenths of a pixel, rounded half away from zero (the guard band keeps it
// far inside the range)
inline long long Round16(float v) {
    double d = double(v) * 16.0;
    return (long long)(d + (d >= 0 ? 0.5 : -0.5));
}

// n / a rounded down and its remainder (a > 0, inv about 1 / a): the reciprocal's estimate is off by
// one at the most over the screen's range, and the steps after it make the quotient exact
inline void FloorDivMod(long long n, long long a, double inv, long long& q, long long& r) {
    const double estimate = double(n) * inv;
    long long k = (long long)estimate;
    k -= double(k) > estimate;  // rounded down, not toward zero
    while (k * a > n)
        --k;
    while ((k + 1) * a <= n)
        ++k;
    q = k;
    r = n - k * a;
}

// An edge's bound on the pixels of a row, stepped exactly from row to row: the edge's distance from
// the row's first pixel in pixel steps, as a quotient rounded down and a remainder, and what a row
// adds to them. A left edge keeps the pixels from the quotient rounded up on, a right edge those up
// to the quotient.
struct EdgeStep {
    long long q, r, dq, dr, a;
    void Step() {
        // without a branch: a sliver's edge carries at no steady rhythm
        r += dr;
        const long long carry = r >= a;
        q += dq + carry;
        r -= a & -carry;
    }
};
// a triangle that is drawn: its corners turned clockwise, in sixteenths of a pixel, and the
// pixels they bound within the clip rectangle
struct Corners {
    const ScreenVertex* p[3];
    long long X[3], Y[3];
    int x0, x1, y0, y1;
};

// false when the triangle is culled or covers no pixel
bool TakeCorners(const Context& ctx, const ScreenVertex& va, const ScreenVertex& vb, const ScreenVertex& vc,
                 Corners& k) {
    const ScreenVertex* v[3] = {&va, &vb, &vc};
    float area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
    if (area == 0.0f || !std::isfinite(area))
        return false;
    // front faces turn clockwise on screen
    if (ctx.cullMode == GX_CULL_ALL)
        return false;
    if (ctx.cullMode == GX_CULL_BACK && area < 0)
        return false;
    if (ctx.cullMode == GX_CULL_FRONT && area > 0)
        return false;
    const ScreenVertex** p = k.p;
    p[0] = v[0];
    p[1] = area < 0 ? v[2] : v[1];
    p[2] = area < 0 ? v[1] : v[2];
    long long* X = k.X;
    long long* Y = k.Y;
    for (int i = 0; i < 3; ++i) {
        X[i] = Round16(p[i]->x);
        Y[i] = Round16(p[i]->y);
    }
    long long minX = X[0], maxX = X[0], minY = Y[0], maxY = Y[0];
    for (int i = 1; i < 3; ++i) {
        minX = X[i] < minX ? X[i] : minX;
        maxX = X[i] > maxX ? X[i] : maxX;
        minY = Y[i] < minY ? Y[i] : minY;
        maxY = Y[i] > maxY ? Y[i] : maxY;
    }
    // the pixels whose centres (at 16 * i + 8) lie within the corners' bounds: no other can be
    // covered (shifts divide rounding down, also below zero)
    k.x0 = int(std::max<long long>(ctx.clip[0], (minX - 8 + 15) >> 4));
    k.x1 = int(std::min<long long>(ctx.clip[2] - 1, (maxX - 8) >> 4));
    k.y0 = int(std::max<long long>(ctx.clip[1], (minY - 8 + 15) >> 4));
    k.y1 = int(std::min<long long>(ctx.clip[3] - 1, (maxY - 8) >> 4));
    return k.x0 <= k.x1 && k.y0 <= k.y1;
}

// the triangle's rows from top to bottom (the rows of one band of the screen, or all), counting
// the pixels reached in shaded; every row is drawn the same whichever rows are asked for
void RasterTriangle(const Context& ctx, const ScreenVertex& va, const ScreenVertex& vb,
                    const ScreenVertex& vc, int top, int bottom, u64& shaded) {
    Corners corners;
    if (!TakeCorners(ctx, va, vb, vc, corners))
        return;
    const ScreenVertex* const* p = corners.p;
    const ScreenVertex* v[3] = {&va, &vb, &vc};
    const long long* X = corners.X;
    const long long* Y = corners.Y;
    const int x0 = corners.x0, x1 = corners.x1, y0 = corners.y0;
    const int first = std::max(y0, top), last = std::min(corners.y1, bottom);
    if (first > last)
        return;

    Setup su;
    su.ctx = &ctx;
    su.x0 = p[0]->x;
    su.y0 = p[0]->y;
    float ex1 = p[1]->x - p[0]->x, ey1 = p[1]->y - p[0]->y, ex2 = p[2]->x - p[0]->x, ey2 = p[2]->y - p[0]->y;
    float sarea = ex1 * ey2 - ex2 * ey1;
    float inv = 1.0f / sarea;
    auto plane = [&](float a0, float a1, float a2, float& ddx, float& ddy) {
        float d1 = a1 - a0, d2 = a2 - a0;
        ddx = (d1 * ey2 - d2 * ey1) * inv;
        ddy = (d2 * ex1 - d1 * ex2) * inv;
    };
    su.attrs = kColorAttrs + 2 * ctx.numTex;
    int planed = 0;          // the attributes whose planes are found
    bool flatColor = false;  // the colours have the same value at every pixel
#if defined(__SSE2__)
    {
        // the planes of the colours, then of depth, 1/w and the first coordinates, four in lanes: the
        // same steps as plane's, lane by lane
        const __m128 vey1 = _mm_set1_ps(ey1), vey2 = _mm_set1_ps(ey2), vex1 = _mm_set1_ps(ex1),
                     vex2 = _mm_set1_ps(ex2), vinv = _mm_set1_ps(inv);
        auto planes = [&](__m128 a0, __m128 a1, __m128 a2, __m128& ddx, __m128& ddy) {
            const __m128 d1 = _mm_sub_ps(a1, a0), d2 = _mm_sub_ps(a2, a0);
            ddx = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d1, vey2), _mm_mul_ps(d2, vey1)), vinv);
            ddy = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d2, vex1), _mm_mul_ps(d1, vex2)), vinv);
        };
        __m128 ddx, ddy;
        const __m128 c0 = _mm_loadu_ps(p[0]->a);
        planes(c0, _mm_loadu_ps(p[1]->a), _mm_loadu_ps(p[2]->a), ddx, ddy);
        _mm_storeu_ps(su.a0, c0);
        _mm_storeu_ps(su.dadx, ddx);
        _mm_storeu_ps(su.dady, ddy);
        const __m128 zero = _mm_setzero_ps();
        flatColor = _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(ddx, zero), _mm_cmpeq_ps(ddy, zero))) == 15;
        const bool tex = su.attrs >= kColorAttrs + 2;
        auto rest = [&](const ScreenVertex* q) {
            return tex ? _mm_setr_ps(q->z, q->invW, q->a[4], q->a[5]) : _mm_setr_ps(q->z, q->invW, 0, 0);
        };
        const __m128 r0 = rest(p[0]);
        planes(r0, rest(p[1]), rest(p[2]), ddx, ddy);
        alignas(16) float at[4], dx[4], dy[4];
        _mm_store_ps(at, r0);
        _mm_store_ps(dx, ddx);
        _mm_store_ps(dy, ddy);
        su.z0 = at[0];
        su.dzdx = dx[0];
        su.dzdy = dy[0];
        su.w0 = at[1];
        su.dwdx = dx[1];
        su.dwdy = dy[1];
        planed = kColorAttrs;
        if (tex) {
            for (int i = 0; i < 2; ++i) {
                su.a0[kColorAttrs + i] = at[2 + i];
                su.dadx[kColorAttrs + i] = dx[2 + i];
                su.dady[kColorAttrs + i] = dy[2 + i];
            }
            planed = kColorAttrs + 2;
        }
    }
#else
    su.z0 = p[0]->z;
    plane(p[0]->z, p[1]->z, p[2]->z, su.dzdx, su.dzdy);
    su.w0 = p[0]->invW;
    plane(p[0]->invW, p[1]->invW, p[2]->invW, su.dwdx, su.dwdy);
#endif
    for (int i = planed; i < su.attrs; ++i) {
        su.a0[i] = p[0]->a[i];
        plane(p[0]->a[i], p[1]->a[i], p[2]->a[i], su.dadx[i], su.dady[i]);
    }
#if !defined(__SSE2__)
    flatColor = true;
    for (int i = 0; i < kColorAttrs; ++i)
        flatColor = flatColor && su.dadx[i] == 0 && su.dady[i] == 0;
#endif
    bool persp = ctx.persp && !(su.dwdx == 0 && su.dwdy == 0);
    if (!persp && ctx.persp) {
        // a perspective triangle at one depth: its coordinates carry the same 1/w throughout
        float w = 1.0f / su.w0;
        for (int i = kColorAttrs; i < su.attrs; ++i) {
            su.a0[i] *= w;
            su.dadx[i] *= w;
            su.dady[i] *= w;
        }
    }
    bool bilinear = false;
    if (ctx.kind == kModulate || ctx.kind == kReplace) {
        bilinear = ctx.samplers[0].magFilter == GX_LINEAR;
        if (bilinear && !persp) {
            bilinear = !TexelAligned(su, v);
        }
    }
    RowsFn spans = nullptr;
    if (ctx.kind == kModulate || ctx.kind == kReplace || ctx.kind == kPassColor) {
        const bool flat = flatColor;
        Kind k = ctx.kind;
        // modulating by flat white is the picture itself
        if (flat && k == kModulate && su.a0[0] >= 255 && su.a0[1] >= 255 && su.a0[2] >= 255 &&
            su.a0[3] >= 255) {
            k = kReplace;
        }
        if (persp) {
            spans = flat ? PickAffine<true, true>(k, bilinear) : PickAffine<false, true>(k, bilinear);
        } else {
            spans = flat ? PickAffine<true, false>(k, bilinear) : PickAffine<false, false>(k, bilinear);
        }
    }
    const SpanFn span = spans ? nullptr : PickSpan(ctx.kind, persp, bilinear);

    // edge functions at pixel centres, in sixteenths; top and left edges own their pixels: a pixel k
    // steps right of x0 on row y is inside an edge when C + B * (y - y0) + A * k >= 0
    long long A[3], B[3], C[3];
    for (int e = 0; e < 3; ++e) {
        int a = e, b = (e + 1) % 3;
        long long dx = X[b] - X[a], dy = Y[b] - Y[a];
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        A[e] = -dy * 16;  // per pixel step in x
        B[e] = dx * 16;   // per pixel step in y
        C[e] = dx * (y0 * 16 + 8 - Y[a]) - dy * (x0 * 16 + 8 - X[a]) - (topLeft ? 0 : 1);
    }
    // a level edge bounds the rows instead of the pixels of a row
    int from = first, to = last;
    for (int e = 0; e < 3; ++e) {
        if (A[e] != 0)
            continue;
        const long long ev = C[e] + B[e] * (first - y0);
        long long q, r;
        if (B[e] > 0 && ev < 0) {
            FloorDivMod(-ev, B[e], 1.0 / double(B[e]), q, r);
            from = int(std::min<long long>(last + 1, first + q + (r != 0)));
        } else if (B[e] < 0) {
            if (ev < 0)
                return;
            FloorDivMod(ev, -B[e], 1.0 / double(-B[e]), q, r);
            to = int(std::min<long long>(last, first + q));
        } else if (B[e] == 0 && ev < 0) {
            return;
        }
    }
    EdgeStep left[2], right[2];
    int lefts = 0, rights = 0;
    for (int e = 0; e < 3; ++e) {
        if (A[e] == 0)
            continue;
        const long long ev = C[e] + B[e] * (from - y0);
        EdgeStep& s = A[e] > 0 ? left[lefts++] : right[rights++];
        s.a = A[e] > 0 ? A[e] : -A[e];
        const double inv = 1.0 / double(s.a);
        FloorDivMod(A[e] > 0 ? -ev : ev, s.a, inv, s.q, s.r);
        FloorDivMod(A[e] > 0 ? -B[e] : B[e], s.a, inv, s.dq, s.dr);
    }
    // the rows' spans are drawn a batch at a time, their set-up shared
    constexpr int kBatchRows = 32;
    SpanRow batch[kBatchRows];
    int batched = 0;
    u64 reached = 0;  // counted here, so that the count stays out of memory across the rows
    // a triangle has one edge on one side and one or two on the other (unless its corners, in
    // sixteenths, lie on one line)
    auto rows = [&](auto numLeft, auto numRight) {
        for (int y = from; y <= to; ++y) {
            long long lo = x0, hi = x1;
            for (int i = 0; i < numLeft; ++i) {
                lo = std::max(lo, x0 + left[i].q + (left[i].r != 0));
                left[i].Step();
            }
            for (int i = 0; i < numRight; ++i) {
                hi = std::min(hi, x0 + right[i].q);
                right[i].Step();
            }
            if (lo > hi)
                continue;
            reached += u64(hi - lo + 1);
            if (!spans) {
                span(su, y, int(lo), int(hi));
                continue;
            }
            batch[batched++] = {y, int(lo), int(hi)};
            if (batched == kBatchRows) {
                spans(su, batch, batched);
                batched = 0;
            }
        }
    };
    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;
    if (lefts == 2 && rights == 1)
        rows(Two(), One());
    else if (lefts == 1 && rights == 2)
        rows(One(), Two());
    else if (lefts == 1 && rights == 1)
        rows(One(), One());
    else
        rows(lefts, rights);
    if (batched)
        spans(su, batch, batched);
    shaded += reached;
}

// the viewport's scales and offsets and what the prepared state takes of a vertex, found once in
// PrepareRaster for the primitive's vertices
struct ScreenMap {
    float x0, halfWidth, y0, halfHeight, z0, depth;
    bool persp;
    int numTex;
} screenMap;

void ToScreen(const ScreenMap& m, const ClipVertex& c, ScreenVertex& s) {
    float invW = 1.0f / c.clip[3];
    s.x = m.x0 + m.halfWidth * (1.0f + c.clip[0] * invW);
    s.y = m.y0 + m.halfHeight * (1.0f - c.clip[1] * invW);
    s.z = m.z0 + m.depth * (1.0f + c.clip[2] * invW);
    s.invW = m.persp ? invW : 1.0f;
    for (int i = 0; i < 4; ++i)
        s.a[i] = c.color[i];
    for (int t = 0; t < m.numTex; ++t) {
        s.a[kColorAttrs + 2 * t] = c.tex[t][0] * s.invW;
        s.a[kColorAttrs + 2 * t + 1] = c.tex[t][1] * s.invW;
    }
}

void ToScreen(const ClipVertex& c, ScreenVertex& s) {
    ToScreen(screenMap, c, s);
}

// plane distances: near, far, left, right, bottom, top, tiny w
inline float PlaneDist(const ClipVertex& v, int p) {
    const float* c = v.clip;
    switch (p) {
        case 0:
            return c[2] + c[3];
        case 1:
            return -c[2];
        case 2:
            return c[0] + kGuard * c[3];
        case 3:
            return kGuard * c[3] - c[0];
        case 4:
            return c[1] + kGuard * c[3];
        case 5:
            return kGuard * c[3] - c[1];
        default:
            return c[3] - 1e-6f;
    }
}
constexpr int kPlanes = 7;

ClipVertex LerpVertex(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    for (int i = 0; i < 4; ++i) {
        r.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
        r.color[i] = a.color[i] + (b.color[i] - a.color[i]) * t;
    }
    for (int k = 0; k < kMaxTexCoords; ++k) {
        r.tex[k][0] = a.tex[k][0] + (b.tex[k][0] - a.tex[k][0]) * t;
        r.tex[k][1] = a.tex[k][1] + (b.tex[k][1] - a.tex[k][1]) * t;
    }
    return r;
}

int ClipPolygon(ClipVertex* poly, int n, ClipVertex* scratch) {
    for (int p = 0; p < kPlanes && n > 0; ++p) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % n];
            float da = PlaneDist(a, p), db = PlaneDist(b, p);
            if (da >= 0)
                scratch[m++] = a;
            // the crossing is measured from the end inside the plane: from a far end the float
            // error alone would put it far off the screen
            if ((da >= 0) != (db >= 0))
                scratch[m++] = da >= 0 ? LerpVertex(a, b, da / (da - db)) : LerpVertex(b, a, db / (db - da));
        }
        for (int i = 0; i < m; ++i)
            poly[i] = scratch[i];
        n = m;
    }
    return n;
}

// the seven plane tests at once, without a branch per plane
bool Inside(const ClipVertex& v) {
    const float* c = v.clip;
    float g = kGuard * c[3];
    return !(c[2] + c[3] < 0) & !(-c[2] < 0) & !(c[0] + g < 0) & !(g - c[0] < 0) & !(c[1] + g < 0) &
           !(g - c[1] < 0) & !(c[3] - 1e-6f < 0);
}

bool Finite(const ClipVertex& v) {
    return std::isfinite(v.clip[0]) && std::isfinite(v.clip[1]) && std::isfinite(v.clip[2]) &&
           std::isfinite(v.clip[3]);
}

// The field's triangles after vertex processing, kept in bands of rows across the screen. A full set
// of bins is drawn by the workers while the game's thread fills the other; when the frame is read (a
// display copy, a texture's memory changing, the host looking) the game's thread waits for that and
// draws what is left with them. Each band is drawn by one thread, its triangles in the order they
// came, and a row's pixels are worked out from that row alone: the picture is the same however many
// threads draw it.
constexpr int kBandRows = 16;
constexpr int kBands = (host::kFrameHeight + kBandRows - 1) / kBandRows;
// a set this full goes to the workers at the next primitive: large enough that a field's models,
// drawn strip after strip, reach many bands at once instead of keeping a few threads busy
constexpr size_t kSetTriangles = 16384;
// a set this full goes to workers that have nothing left to draw, so that they draw the field's
// first models while the game's thread is still sending the rest
constexpr size_t kEarlySetTriangles = 1024;

struct BinnedTriangle {
    u32 v[3];     // in the field's screen vertices
    u32 context;  // in the field's draw states
};

struct Bins {
    std::vector<ScreenVertex> vertices;
    std::vector<Context> contexts;
    bool contextTaken = false;  // the prepared state is the last of contexts
    std::vector<BinnedTriangle> triangles;
    std::vector<u32> band[kBands];
    u64 shaded[kBands] = {};
    // a display copy taken, and the frame cleared, after the pass: band by band too
    uint32_t* copyTo = nullptr;
    bool clear = false;
    u32 clearColor = 0, clearDepth = 0;
};
Bins sets[2];
Bins* fill = &sets[0];  // the set the game's thread bins into

// n words set to value, four a step where SSE2 is (the clear after a copy fills the whole frame)
void FillWords(u32* to, size_t n, u32 value) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
#endif
    for (; i < n; ++i)
        to[i] = value;
}

void DrawBand(Bins& set, int b) {
    const int top = b * kBandRows, bottom = std::min(top + kBandRows, host::kFrameHeight) - 1;
    u64 shaded = 0;
    for (u32 t : set.band[b]) {
        const BinnedTriangle& tri = set.triangles[t];
        const ScreenVertex* v = set.vertices.data();
        RasterTriangle(set.contexts[tri.context], v[tri.v[0]], v[tri.v[1]], v[tri.v[2]], top, bottom, shaded);
    }
    set.shaded[b] = shaded;
    const size_t from = size_t(top) * kW, pixels = size_t(bottom + 1 - top) * kW;
    if (set.copyTo)
        std::memcpy(set.copyTo + from, colorBuffer + from, pixels * 4);
    if (set.clear) {
        FillWords(colorBuffer + from, pixels, set.clearColor);
        FillWords(depthBuffer + from, pixels, set.clearDepth);
    }
}

// A short wait for what comes soon (the next pass, the last index of this one) without sleeping: waking
// a sleeping thread costs the waker more than a small pass's own work.
constexpr int kSpins = 1000;

template <typename Ready>
void SpinFor(Ready ready) {
    for (int i = 0; i < kSpins && !ready(); ++i) {
#if defined(__SSE2__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }
}

// the threads that draw the bands beside the game's own, which takes bands too; between two sets
// they may run another job over a range of indices the same way
class Workers {
public:
    ~Workers() { Stop(); }

    int Threads() const { return threads_.load(); }

    void Start(int threads) {
        Stop();
        stop_ = false;
        threads_.store(threads);
        for (int i = 1; i < threads; ++i)
            serving_.emplace_back([this, seen = generation_, i] { Serve(seen, i); });
    }

    void Stop() {
        Join(false);
        {
            std::lock_guard<std::mutex> lk(mutex_);
            stop_ = true;
        }
        go_.notify_all();
        for (std::thread& t : serving_)
            t.join();
        serving_.clear();
        threads_.store(1);
    }

    // the workers start on every band of set; the set is theirs until Join
    void Begin(Bins* set) { Begin({set, nullptr, nullptr, kBands}); }

    // job(arg, i) for every i below count, on the workers and the caller, done when this returns
    void Run(void (*job)(void*, int), void* arg, int count) {
        Begin({nullptr, job, arg, count});
        Join(true);
    }

    // nothing begun, or every index of it done: a join would not wait
    bool Idle() const { return !busy_ || left_.load() == 0; }

    // the set begun, every band of it drawn (with take, the caller draws bands too); null when none
    Bins* Join(bool take) {
        if (!busy_)
            return nullptr;
        if (take)
            Take(pass_, generation_, 0);
        SpinFor([&] { return left_.load() == 0; });
        std::unique_lock<std::mutex> lk(mutex_);
        done_.wait(lk, [&] { return left_.load() == 0; });
        busy_ = false;
        return pass_.set;
    }

private:
    // what one pass works on: the bands of a set, or a job's indices
    struct Pass {
        Bins* set;
        void (*job)(void*, int);
        void* arg;
        int count;
    };

    void Begin(const Pass& pass) {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            pass_ = pass;
            busy_ = true;
            ++generation_;
            left_.store(pass.count);
            claim_.store(generation_ << 32);
        }
        // one sleeping worker woken here, the others by the workers (see Serve): each wake costs
        // the waker more than a small pass's own work
        go_.notify_one();
    }

    // indices of pass claimed one at a time; a thread late for a pass finds nothing left of it (and
    // never an index of the next one), so the game's thread waits for indices, not for threads
    // (self: the thread's number, the game's thread 0)
    void Take(const Pass& work, u64 pass, int self) {
        if (work.count <= kOwnedIndices) {
            TakeOwned(work, pass, self);
            return;
        }
        for (;;) {
            u64 c = claim_.load();
            do {
                if (c >> 32 != pass || u32(c) >= u32(work.count))
                    return;
            } while (!claim_.compare_exchange_weak(c, c + 1));
            Do(work, int(u32(c)));
        }
    }

    // A pass of a few indices (the bands, the rows of a copy) is claimed index by index: each thread
    // takes its own first (every Threads()-th from its number on), then any left, so that a band's
    // rows are mostly drawn, cleared and copied in the cache of the thread that had them before.
    static constexpr int kOwnedIndices = 64;
    static_assert(kBands <= kOwnedIndices);

    // index i taken for pass (the last pass that took it is kept: passes only count up)
    bool Claim(int i, u64 pass) {
        u64 last = owner_[i].load();
        return last < pass && owner_[i].compare_exchange_strong(last, pass);
    }

    void TakeOwned(const Pass& work, u64 pass, int self) {
        const int n = Threads();
        for (int i = self; i < work.count; i += n) {
            if (Claim(i, pass))
                Do(work, i);
        }
        for (int i = 0; i < work.count; ++i) {
            if (Claim(i, pass))
                Do(work, i);
        }
    }

    void Do(const Pass& work, int i) {
        if (work.job)
            work.job(work.arg, i);
        else if (!work.set->band[i].empty() || work.set->copyTo || work.set->clear)
            DrawBand(*work.set, i);
        if (left_.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lk(mutex_);
            done_.notify_one();
        }
    }

    // seen: the pass before the thread started; it takes part from the next one on
    void Serve(u64 seen, int self) {
        std::unique_lock<std::mutex> lk(mutex_);
        for (;;) {
            if (!stop_ && generation_ == seen) {
                lk.unlock();
                SpinFor([&] { return claim_.load() >> 32 != (seen & 0xFFFFFFFFu); });
                lk.lock();
            }
            go_.wait(lk, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            const Pass work = pass_;
            lk.unlock();
            go_.notify_one();
            go_.notify_one();
            Take(work, seen, self);
            lk.lock();
        }
    }

    std::vector<std::thread> serving_;
    std::atomic<int> threads_{1};  // the workers and the game's thread
    std::mutex mutex_;
    std::condition_variable go_, done_;
    Pass pass_ = {};      // what is being worked on
    bool busy_ = false;   // a pass begun and not yet joined (the game's thread's own)
    u64 generation_ = 0;  // the pass, counted up
    bool stop_ = false;
    std::atomic<u64> claim_{0};  // the pass in the high half, its next index in the low
    std::atomic<int> left_{0};   // the pass's indices not yet done
    std::atomic<u64> owner_[kOwnedIndices] = {};
} workers;

bool Binning() {
    return workers.Threads() > 1;
}

// a vertex kept for the field's bins
u32 Keep(const ScreenVertex& v) {
    fill->vertices.push_back(v);
    return u32(fill->vertices.size() - 1);
}

// the bands holding the rows a triangle's corners bound, found as the drawing finds them (which culls
// it, or finds no pixel, in the band itself); false when there are none
bool BandsOf(const ScreenVertex* v, u32 ia, u32 ib, u32 ic, int& first, int& last) {
    const long long minY = Round16(std::min(v[ia].y, std::min(v[ib].y, v[ic].y)));
    const long long maxY = Round16(std::max(v[ia].y, std::max(v[ib].y, v[ic].y)));
    const int top = int(std::max<long long>(prepared.clip[1], (minY - 8 + 15) >> 4));
    const int bottom = int(std::min<long long>(prepared.clip[3] - 1, (maxY - 8) >> 4));
    first = top / kBandRows;
    last = bottom / kBandRows;
    return top <= bottom;
}

// the prepared state kept with fill's, once for all the triangles that use it
u32 TakeContext() {
    if (!fill->contextTaken) {
        fill->contexts.push_back(prepared);
        fill->contextTaken = true;
    }
    return u32(fill->contexts.size() - 1);
}

// A run of triangles binned by the threads: each piece of a draw's triangles lists its own triangles
// band by band, then each band takes the pieces' lists in their order. The triangles that need
// clipping are clipped on the game's thread meanwhile; each stands in every band's list of its piece,
// its parts kept aside for the bands that they reach.
struct RunTriangle {
    u32 part, parts;  // a clipped triangle's parts
};
struct RunPart {
    u32 triangle;  // in fill's
    u8 first, last;
};
struct RunPiece {
    u32 draw, from, count;  // triangles from..from + count of the draw
    u32 at;                 // the first of them in the run
};
constexpr u32 kRunPieceTriangles = 512;
constexpr u32 kClipped = 0x80000000u;  // a band's entry that stands for a clipped triangle

struct TriangleRun {
    bool collecting = false;  // the parts of clipped triangles are being kept
    u32 base = 0;             // the run's first vertex in fill's
    u32 first = 0;            // the run's first triangle in fill's
    u32 context = 0;
    const TriangleDraw* draws = nullptr;
    std::vector<u8> inside;  // a vertex taken to the screen
    std::vector<RunPiece> pieces;
    std::vector<std::vector<u32>> bands;  // piece by piece, band by band: the run's triangles
    std::vector<RunTriangle> triangles;
    std::vector<RunPart> parts;
} run;

// the triangle goes into every band holding the rows its corners bound
void Bin(u32 ia, u32 ib, u32 ic) {
    int first, last;
    if (!BandsOf(fill->vertices.data(), ia, ib, ic, first, last))
        return;
    const u32 context = TakeContext();
    const u32 t = u32(fill->triangles.size());
    fill->triangles.push_back({{ia, ib, ic}, context});
    if (run.collecting) {
        run.parts.push_back({t, u8(first), u8(last)});
        return;
    }
    for (int b = first; b <= last; ++b)
        fill->band[b].push_back(t);
}

void BinRunPiece(void*, int i) {
    const RunPiece& piece = run.pieces[size_t(i)];
    const TriangleDraw& d = run.draws[piece.draw];
    const ScreenVertex* v = fill->vertices.data();
    std::vector<u32>* bands = &run.bands[size_t(i) * kBands];
    for (int b = 0; b < kBands; ++b)
        bands[b].clear();
    for (u32 k = 0; k < piece.count; ++k) {
        u32 c[3];
        TriangleCorners(d.primitive, piece.from + k, c);
        const u32 at = piece.at + k, ia = d.first + c[0], ib = d.first + c[1], ic = d.first + c[2];
        if (!(run.inside[ia] && run.inside[ib] && run.inside[ic])) {
            for (int b = 0; b < kBands; ++b)
                bands[b].push_back(at | kClipped);
            continue;
        }
        BinnedTriangle& t = fill->triangles[run.first + at];
        t = {{run.base + ia, run.base + ib, run.base + ic}, run.context};
        int first, last;
        if (BandsOf(v, t.v[0], t.v[1], t.v[2], first, last)) {
            for (int b = first; b <= last; ++b)
                bands[b].push_back(at);
        }
    }
}

void BandTakesRun(void*, int b) {
    std::vector<u32>& band = fill->band[b];
    for (size_t p = 0; p < run.pieces.size(); ++p) {
        for (u32 at : run.bands[p * kBands + size_t(b)]) {
            if (!(at & kClipped)) {
                band.push_back(run.first + at);
                continue;
            }
            const RunTriangle& r = run.triangles[at & ~kClipped];
            for (u32 k = r.part; k < r.part + r.parts; ++k) {
                if (run.parts[k].first <= b && b <= run.parts[k].last)
                    band.push_back(run.parts[k].triangle);
            }
        }
    }
}

// a triangle with its vertices on the screen: drawn now with one thread, else binned
void Emit(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    if (!Binning()) {
        RasterTriangle(prepared, a, b, c, 0, host::kFrameHeight - 1, shadedPixels);
        return;
    }
    u32 ia = Keep(a), ib = Keep(b);
    Bin(ia, ib, Keep(c));
}

// the vertices of the primitive being drawn, taken to the screen once for all the triangles that
// share them (kept with the bins' vertices from first on); those outside the guard band or undefined
// are clipped triangle by triangle
struct ScreenCache {
    const ClipVertex* clipped = nullptr;
    u32 count = 0;
    u32 first = 0;
    std::vector<u8> inside;
} cache;

void PrepareTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    if (cache.count) {
        size_t ia = size_t(&a - cache.clipped), ib = size_t(&b - cache.clipped),
               ic = size_t(&c - cache.clipped);
        if (ia < cache.count && ib < cache.count && ic < cache.count && cache.inside[ia] &&
            cache.inside[ib] && cache.inside[ic]) {
            if (Binning()) {
                Bin(cache.first + u32(ia), cache.first + u32(ib), cache.first + u32(ic));
            } else {
                const ScreenVertex* v = fill->vertices.data() + cache.first;
                RasterTriangle(prepared, v[ia], v[ib], v[ic], 0, host::kFrameHeight - 1, shadedPixels);
            }
            return;
        }
    }
    if (!Finite(a) || !Finite(b) || !Finite(c))
        return;
    if (Inside(a) && Inside(b) && Inside(c)) {
        ScreenVertex s[3];
        ToScreen(a, s[0]);
        ToScreen(b, s[1]);
        ToScreen(c, s[2]);
        Emit(s[0], s[1], s[2]);
        return;
    }
    ClipVertex poly[3 + kPlanes + 2], scratch[3 + kPlanes + 2];
    poly[0] = a;
    poly[1] = b;
    poly[2] = c;
    int n = ClipPolygon(poly, 3, scratch);
    if (n < 3)
        return;
    ScreenVertex s[3 + kPlanes + 2];
    for (int i = 0; i < n; ++i)
        ToScreen(poly[i], s[i]);
    for (int i = 1; i + 1 < n; ++i)
        Emit(s[0], s[i], s[i + 1]);
}

// one shaded pixel of a line or point, attributes given directly (drawn at once, after the bins)
void ShadeAt(int x, int y, const ScreenVertex& v) {
    const Context& ctx = prepared;
    if (x < ctx.clip[0] || y < ctx.clip[1] || x >= ctx.clip[2] || y >= ctx.clip[3])
        return;
    Setup su{};
    su.ctx = &ctx;
    su.x0 = float(x) + 0.5f;
    su.y0 = float(y) + 0.5f;
    su.z0 = v.z;
    su.w0 = v.invW;
    su.attrs = kColorAttrs + 2 * ctx.numTex;
    for (int i = 0; i < su.attrs; ++i)
        su.a0[i] = v.a[i];
    bool persp = ctx.persp;
    PickSpan(ctx.kind, persp, ctx.samplers[0].tex && ctx.samplers[0].magFilter == GX_LINEAR)(su, y, x, x);
}

// the set the workers were drawing, once drawn (by this thread too, rather than waiting): its pixels
// counted and its bins emptied
void Finish() {
    Bins* set = workers.Join(true);
    if (!set)
        return;
    for (int b = 0; b < kBands; ++b) {
        shadedPixels += set->shaded[b];
        set->shaded[b] = 0;
        set->band[b].clear();
    }
    set->vertices.clear();
    set->contexts.clear();
    set->contextTaken = false;
    set->triangles.clear();
    set->copyTo = nullptr;
    set->clear = false;
}

// the filled set handed to the workers, the game's thread binning into the other meanwhile
void Hand() {
    Finish();
    workers.Begin(fill);
    fill = fill == &sets[0] ? &sets[1] : &sets[0];
}

// fill is full, or full enough for workers that have nothing left to draw
bool SetReady() {
    return fill->triangles.size() >= kSetTriangles ||
           (fill->triangles.size() >= kEarlySetTriangles && workers.Idle());
}

// every triangle binned drawn, with a copy and a clear after them when fill asks
void DrawAll() {
    Hand();
    Finish();
}

}  // namespace

void FlushRaster() {
    if (fill->triangles.empty()) {
        Finish();
        fill->vertices.clear();
        return;
    }
    DrawAll();
}

void CopyFrame(uint32_t* to, bool clear, u32 clearColor, u32 clearDepth) {
    fill->copyTo = to;
    fill->clear = clear;
    fill->clearColor = clearColor;
    fill->clearDepth = clearDepth;
    if (Binning()) {
        DrawAll();
    } else {
        for (int b = 0; b < kBands; ++b)
            DrawBand(*fill, b);
        fill->copyTo = nullptr;
        fill->clear = false;
    }
}

void StartRasterThreads(int threads) {
    FlushRaster();
    if (threads < 1) {
        unsigned cores = std::thread::hardware_concurrency();
        threads = cores < 1 ? 1 : cores > 8 ? 8 : int(cores);
    }
    if (threads != workers.Threads())
        workers.Start(threads);
}

int RasterThreads() {
    return workers.Threads();
}

void RunOnRasterThreads(void (*job)(void*, int), void* arg, int count) {
    if (!Binning()) {
        for (int i = 0; i < count; ++i)
            job(arg, i);
        return;
    }
    Finish();
    workers.Run(job, arg, count);
}

uint64_t ShadedPixels() {
    FlushRaster();
    return shadedPixels;
}

void PrepareRaster() {
    const State& s = St();
    Context& ctx = prepared;
    fill->contextTaken = false;
    ctx.persp = !s.ortho;
    ctx.numTex = s.numTexGens < kMaxTexCoords ? s.numTexGens : kMaxTexCoords;
    const float* vp = s.viewport;
    screenMap = {vp[0], vp[2] * 0.5f, vp[1], vp[3] * 0.5f, vp[4], vp[5] - vp[4], ctx.persp, ctx.numTex};
    ctx.clip[0] = s.scissor[0];
    ctx.clip[1] = s.scissor[1];
    ctx.clip[2] = s.scissor[2];
    ctx.clip[3] = s.scissor[3];
    for (int i = 0; i < kMaxStages; ++i) {
        Sampler& sm = ctx.samplers[i];
        sm = Sampler();
        if (i >= s.numStages)
            continue;
        u8 map = s.stages[i].texMap;
        if (map == GX_TEXMAP_NULL || map >= GX_MAX_TEXMAP)
            continue;
        sm.tex = TextureForMap(map);
        if (!sm.tex)
            continue;
        const TexObjData& o = s.texMaps[map].obj;
        sm.wrapS = o.wrapS;
        sm.wrapT = o.wrapT;
        sm.minFilter = o.minFilter;
        sm.magFilter = o.magFilter == GX_LINEAR ? GX_LINEAR : GX_NEAR;
        bool minLinear =
            o.minFilter == GX_LINEAR || o.minFilter == GX_LIN_MIP_NEAR || o.minFilter == GX_LIN_MIP_LIN;
        sm.needsLod = sm.tex->levels > 1 || minLinear != (sm.magFilter == GX_LINEAR);
        sm.bias = o.lodBias / 100.0f;
        sm.minLod = o.minLod / 16.0f;
        sm.maxLod = o.maxLod / 16.0f;
    }
    static const u8 kModC[4] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO};
    static const u8 kModA[4] = {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO};
    static const u8 kRepC[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC};
    static const u8 kRepA[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA};
    static const u8 kPasC[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    static const u8 kPasA[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    ctx.kind = kGeneral;
    const TevStage& st0 = s.stages[0];
    const Sampler& sm0 = ctx.samplers[0];
    bool simpleTex = sm0.tex && !sm0.needsLod && st0.texCoord == 0 && ctx.numTex > 0;
    if (s.numStages == 1) {
        if (StageIs(st0, kPasC, kPasA)) {
            ctx.kind = kPassColor;
        } else if (simpleTex && StageIs(st0, kModC, kModA)) {
            ctx.kind = kModulate;
        } else if (simpleTex && StageIs(st0, kRepC, kRepA)) {
            ctx.kind = kReplace;
        }
    }
    if (s.numChans == 0 && (ctx.kind == kPassColor || ctx.kind == kModulate)) {
        ctx.kind = kGeneral;
    }
    ctx.alphaAlways =
        (s.alphaComp[0] == GX_ALWAYS && s.alphaComp[1] == GX_ALWAYS && s.alphaOp != GX_AOP_XOR) ||
        (s.alphaOp == GX_AOP_OR && (s.alphaComp[0] == GX_ALWAYS || s.alphaComp[1] == GX_ALWAYS));
    // the alpha test as a table over the 256 alphas, rebuilt when the test changes
    static u8 alphaKey[5] = {0xFF, 0, 0, 0, 0};
    const u8 key[5] = {s.alphaComp[0], s.alphaRef[0], s.alphaOp, s.alphaComp[1], s.alphaRef[1]};
    if (std::memcmp(key, alphaKey, 5) != 0) {
        std::memcpy(alphaKey, key, 5);
        for (int a = 0; a < 256; ++a)
            ctx.alphaPass[a] = ctx.alphaAlways || AlphaPass(a);
        // the usual tests pass the alphas above some value: rows test four at once then
        int fails = 0;
        while (fails < 256 && !ctx.alphaPass[fails])
            ++fails;
        ctx.alphaAbove = std::find(ctx.alphaPass + fails, ctx.alphaPass + 256, false) == ctx.alphaPass + 256
                             ? fails - 1
                             : kNotAbove;
    }
    ctx.zCompare = s.zCompare;
    ctx.zUpdate = s.zUpdate;
    ctx.zEarly = s.zBeforeTex;
    ctx.zFunc = s.zFunc <= GX_ALWAYS ? s.zFunc : u8(GX_ALWAYS);
    ctx.dstAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
    ctx.writeAlpha = s.alphaUpdate && ctx.dstAlpha;
    ctx.writeMask = (s.colorUpdate ? 0x00FFFFFFu : 0u) | (ctx.writeAlpha ? 0xFF000000u : 0u);
    switch (s.blendMode) {
        case GX_BM_BLEND:
            ctx.blend = s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA ? kBlendAlpha
                        : s.blendSrc == GX_BL_ONE && s.blendDst == GX_BL_ZERO           ? kBlendNone
                                                                                        : kBlendFactors;
            break;
        case GX_BM_SUBTRACT:
            ctx.blend = kBlendSubtract;
            break;
        case GX_BM_LOGIC:
            ctx.blend = kBlendLogic;
            break;
        default:
            ctx.blend = kBlendNone;
            break;
    }
    ctx.cullMode = s.cullMode;
    ctx.blendSrc = s.blendSrc;
    ctx.blendDst = s.blendDst;
    ctx.logicOp = s.logicOp;
    ctx.numStages = s.numStages;
    std::memcpy(ctx.stages, s.stages, sizeof ctx.stages);
    std::memcpy(ctx.tevRegs, s.tevRegs, sizeof ctx.tevRegs);
    std::memcpy(ctx.kColors, s.kColors, sizeof ctx.kColors);
}

void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    PrepareTriangle(a, b, c);
}

void BeginTriangles(const ClipVertex* v, u32 count) {
    if (!Binning())
        fill->vertices.clear();
    else if (SetReady())
        Hand();
    cache.clipped = v;
    cache.count = count;
    cache.first = u32(fill->vertices.size());
    fill->vertices.resize(fill->vertices.size() + count);
    cache.inside.resize(count);
    ScreenVertex* screen = fill->vertices.data() + cache.first;
    const ScreenMap m = screenMap;
    for (u32 i = 0; i < count; ++i) {
        cache.inside[i] = Finite(v[i]) && Inside(v[i]);
        if (cache.inside[i])
            ToScreen(m, v[i], screen[i]);
    }
}

void EndTriangles() {
    cache.clipped = nullptr;
    cache.count = 0;
}

void BeginTriangleRun(u32 vertices) {
    run.base = u32(fill->vertices.size());
    fill->vertices.resize(fill->vertices.size() + vertices);
    run.inside.resize(vertices);
}

void ScreenRun(const ClipVertex* v, u32 count, u32 first) {
    ScreenVertex* screen = fill->vertices.data() + run.base + first;
    u8* inside = run.inside.data() + first;
    const ScreenMap m = screenMap;
    for (u32 i = 0; i < count; ++i) {
        inside[i] = Finite(v[i]) && Inside(v[i]);
        if (inside[i])
            ToScreen(m, v[i], screen[i]);
    }
}

void EndTriangleRun(const TriangleDraw* draws, u32 count, const ClipVertex* v) {
    run.draws = draws;
    run.pieces.clear();
    u32 triangles = 0;
    for (u32 d = 0; d < count; ++d) {
        const u32 n = TriangleCount(draws[d].primitive, draws[d].count);
        for (u32 from = 0; from < n; from += kRunPieceTriangles)
            run.pieces.push_back({d, from, std::min(kRunPieceTriangles, n - from), triangles + from});
        triangles += n;
    }
    run.context = TakeContext();
    run.first = u32(fill->triangles.size());
    fill->triangles.resize(run.first + triangles);
    run.triangles.resize(triangles);
    if (run.bands.size() < run.pieces.size() * kBands)
        run.bands.resize(run.pieces.size() * kBands);
    RunOnRasterThreads(BinRunPiece, nullptr, int(run.pieces.size()));
    // the triangles that need clipping, in their order, on this thread
    run.parts.clear();
    run.collecting = true;
    for (size_t p = 0; p < run.pieces.size(); ++p) {
        const RunPiece& piece = run.pieces[p];
        const TriangleDraw& d = draws[piece.draw];
        for (u32 at : run.bands[p * kBands]) {
            if (!(at & kClipped))
                continue;
            at &= ~kClipped;
            RunTriangle& r = run.triangles[at];
            u32 c[3];
            TriangleCorners(d.primitive, piece.from + (at - piece.at), c);
            r.part = u32(run.parts.size());
            PrepareTriangle(v[d.first + c[0]], v[d.first + c[1]], v[d.first + c[2]]);
            r.parts = u32(run.parts.size()) - r.part;
        }
    }
    run.collecting = false;
    RunOnRasterThreads(BandTakesRun, nullptr, kBands);
    if (SetReady())
        Hand();
}

// the part of a line within the frame and a margin, so that stepping along it stays on the screen
// however far off it its ends lie; false when none of it is there
bool BoundToFrame(ScreenVertex& s0, ScreenVertex& s1, float margin) {
    const double lo[2] = {-margin, -margin}, hi[2] = {kW + margin, host::kFrameHeight + margin};
    const double from[2] = {s0.x, s0.y}, to[2] = {s1.x, s1.y};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 2; ++k) {
        if (!std::isfinite(from[k]) || !std::isfinite(to[k]))
            return false;
        double d = to[k] - from[k];
        if (d == 0) {
            if (from[k] < lo[k] || from[k] > hi[k])
                return false;
            continue;
        }
        double ta = (lo[k] - from[k]) / d, tb = (hi[k] - from[k]) / d;
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    if (t0 > t1)
        return false;
    auto at = [&](double t) {
        ScreenVertex v;
        v.x = float(std::clamp(from[0] + (to[0] - from[0]) * t, lo[0], hi[0]));
        v.y = float(std::clamp(from[1] + (to[1] - from[1]) * t, lo[1], hi[1]));
        v.z = float(s0.z + (double(s1.z) - s0.z) * t);
        v.invW = float(s0.invW + (double(s1.invW) - s0.invW) * t);
        for (int k = 0; k < kAttrs; ++k)
            v.a[k] = float(s0.a[k] + (double(s1.a[k]) - s0.a[k]) * t);
        return v;
    };
    // an end on the screen is kept exactly
    ScreenVertex e0 = t0 > 0 ? at(t0) : s0, e1 = t1 < 1 ? at(t1) : s1;
    s0 = e0;
    s1 = e1;
    return true;
}

void DrawLine(const ClipVertex& a, const ClipVertex& b) {
    if (!Finite(a) || !Finite(b))
        return;
    FlushRaster();
    ClipVertex end[2] = {a, b};
    for (int p = 0; p < kPlanes; ++p) {
        float d0 = PlaneDist(end[0], p), d1 = PlaneDist(end[1], p);
        if (d0 < 0 && d1 < 0)
            return;
        // a new end is found from the end inside the plane: from a far one outside it, the huge
        // coordinate leaves nothing of the line's precision
        if (d0 < 0)
            end[0] = LerpVertex(end[1], end[0], d1 / (d1 - d0));
        else if (d1 < 0)
            end[1] = LerpVertex(end[0], end[1], d0 / (d0 - d1));
    }
    int width = St().lineWidth / 6 > 1 ? St().lineWidth / 6 : 1;
    ScreenVertex s0, s1;
    ToScreen(end[0], s0);
    ToScreen(end[1], s1);
    if (!BoundToFrame(s0, s1, float(width + 1)))
        return;
    float dx = s1.x - s0.x, dy = s1.y - s0.y;
    int steps = int(std::ceil(std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy)));
    if (steps < 1)
        steps = 1;
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    for (int i = 0; i < steps; ++i) {
        float t = (float(i) + 0.5f) / float(steps);
        ScreenVertex v;
        v.x = s0.x + dx * t;
        v.y = s0.y + dy * t;
        v.z = s0.z + (s1.z - s0.z) * t;
        v.invW = s0.invW + (s1.invW - s0.invW) * t;
        for (int k = 0; k < kAttrs; ++k)
            v.a[k] = s0.a[k] + (s1.a[k] - s0.a[k]) * t;
        int px = FloorI(v.x), py = FloorI(v.y);
        for (int k = 0; k < width; ++k) {
            int o = k - width / 2;
            ShadeAt(xMajor ? px : px + o, xMajor ? py + o : py, v);
        }
    }
}

void DrawPoint(const ClipVertex& a) {
    if (!Finite(a) || !Inside(a))
        return;
    FlushRaster();
    ScreenVertex s;
    ToScreen(a, s);
    int size = St().pointSize / 6 > 1 ? St().pointSize / 6 : 1;
    int x0 = FloorI(s.x - size * 0.5f + 0.5f), y0 = FloorI(s.y - size * 0.5f + 0.5f);
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x)
            ShadeAt(x, y, s);
    }
}

}  // namespace gx

uint64_t host::ShadedPixelCount() {
    return gx::ShadedPixels();
}
