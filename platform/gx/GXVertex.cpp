// platform/gx/GXVertex.cpp: vertex formats, immediate vertex data, display lists, transform, lighting
// and primitive assembly.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXLocal.h"
#include "platform/os/OS.h"

namespace gx {
namespace {

// immediate vertex data is gathered as the graphics FIFO would carry it, then decoded like a
// display list
std::vector<u8> fifo;
// Set between GXBegin and GXEnd, so a GXEnd without a GXBegin does not read an empty or finished
// fifo.
bool inBegin = false;

// Vertex data is big-endian on every host: the bytes 0x12 0x34 give 0x1234.
inline u16 Be16(const u8* p) {
    return u16(p[0] << 8 | p[1]);
}
inline u32 Be32(const u8* p) {
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}
inline float BeF(const u8* p) {
    u32 v = Be32(p);
    float f;
    // Copies the bits, as a cast of the value would convert the number instead.
    std::memcpy(&f, &v, 4);
    return f;
}

int CompBytes(u8 type) {
    return type == GX_U8 || type == GX_S8 ? 1 : type == GX_F32 ? 4 : 2;
}

int ColorBytes(u8 type) {
    switch (type) {
        case GX_RGB565:
        case GX_RGBA4:
            return 2;
        case GX_RGB8:
        case GX_RGBA6:
            return 3;
        // Covers GX_RGBA8 and GX_RGBX8, which take a fourth byte even where it is not used.
        default:
            return 4;
    }
}

// size of one attribute's direct data
int AttrBytes(int attr, const VtxAttrFmt& f) {
    if (attr == GX_VA_POS)
        return (f.count == GX_POS_XY ? 2 : 3) * CompBytes(f.type);
    // A normal with binormal and tangent takes nine components, 36 bytes as floats. All nine must
    // be counted to reach the next attribute although three are read.
    if (attr == GX_VA_NRM)
        return (f.count == GX_NRM_XYZ ? 3 : 9) * CompBytes(f.type);
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1)
        return ColorBytes(f.type);
    return (f.count == GX_TEX_S ? 1 : 2) * CompBytes(f.type);
}

inline float ReadComp(const u8* p, u8 type, float scale) {
    switch (type) {
        case GX_U8:
            return p[0] * scale;
        case GX_S8:
            return s8(p[0]) * scale;
        case GX_U16:
            return Be16(p) * scale;
        case GX_S16:
            return s16(Be16(p)) * scale;
        default:
            // Floats carry no fixed point, so scale is ignored for them.
            return BeF(p);
    }
}

void ReadColor(const u8* p, u8 type, float out[4]) {
    switch (type) {
        case GX_RGB565: {
            u16 v = Be16(p);
            // The top bits are repeated below so that full scale stays full: red 31 becomes 248 |
            // 7 = 255 and red 16 becomes 128 | 4 = 132.
            out[0] = float((v >> 11) << 3 | (v >> 13));
            out[1] = float(((v >> 5) & 63) << 2 | ((v >> 9) & 3));
            out[2] = float((v & 31) << 3 | ((v >> 2) & 7));
            out[3] = 255;
            break;
        }
        case GX_RGB8:
        case GX_RGBX8:
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = 255;
            break;
        case GX_RGBA4:
            // 15 * 17 is 255, so four bits spread evenly over 0 to 255.
            out[0] = float((p[0] >> 4) * 17);
            out[1] = float((p[0] & 15) * 17);
            out[2] = float((p[1] >> 4) * 17);
            out[3] = float((p[1] & 15) * 17);
            break;
        case GX_RGBA6: {
            u32 v = u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
            for (int i = 0; i < 4; ++i) {
                // Four 6-bit channels from the top of 24 bits, at shifts 18, 12, 6 and 0; 63
                // widens to 252 | 3 = 255.
                u32 c = (v >> (18 - 6 * i)) & 63;
                out[i] = float(c << 2 | c >> 4);
            }
            break;
        }
        default:
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = p[3];
            break;
    }
}

// One vertex as decoded, before any matrix: posMtx is a row number in the matrix table, and
// colours run from 0 to 255.
struct RawVertex {
    u32 posMtx;
    float pos[3];
    float nrm[3];
    float color[2][4];
    float tex[8][2];
};

inline float Clamp255(float v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// a channel pair's lighting as the state sets it, taken once for a primitive's vertices
struct ChannelLighting {
    struct Part {
        bool enable = false, matVtx = false, ambVtx = false;
        u8 diffuse = GX_DF_NONE;
        int lights = 0;  // the lights on, in order
        // These point into the state, so the struct is good only while the state and its lights
        // stay unchanged, as within one draw.
        const LightData* light[8] = {};
        float color[8][4] = {};
    } part[2];  // colour, alpha
    float mat[4] = {}, amb[4] = {};
    bool inLanes = false;  // the colour part lit, the alpha part unlit or lit as the colour is
};

// Converts the colours to float and gathers the lights once, so that the work for each vertex has
// no mask to test and no bytes to convert.
void TakeLighting(const State& s, int chan, ChannelLighting& out) {
    const GXColor& mr = s.matColor[chan];
    const GXColor& ar = s.ambColor[chan];
    const float mat[4] = {float(mr.r), float(mr.g), float(mr.b), float(mr.a)};
    const float amb[4] = {float(ar.r), float(ar.g), float(ar.b), float(ar.a)};
    std::memcpy(out.mat, mat, sizeof mat);
    std::memcpy(out.amb, amb, sizeof amb);
    for (int part = 0; part < 2; ++part) {
        const Channel& c = s.chans[chan * 2 + part];
        ChannelLighting::Part& p = out.part[part];
        p.enable = c.enable;
        p.matVtx = c.matSrc == GX_SRC_VTX;
        p.ambVtx = c.ambSrc == GX_SRC_VTX;
        p.diffuse = c.diffuse;
        p.lights = 0;
        for (int k = 0; k < 8; ++k) {
            // The lights are packed in bit order: mask 0x05 gives lights 0 and 2 as entries 0 and
            // 1. LightMemo is indexed by these entries, not by light numbers.
            if (!(c.lightMask & (1 << k)))
                continue;
            const LightData& l = s.lights[k];
            const float lc[4] = {float(l.color.r), float(l.color.g), float(l.color.b), float(l.color.a)};
            p.light[p.lights] = &l;
            std::memcpy(p.color[p.lights], lc, sizeof lc);
            ++p.lights;
        }
    }
    const ChannelLighting::Part &c = out.part[0], &a = out.part[1];
    // The lanes share one dot product between colour and alpha, so this holds only when alpha has
    // the same diffuse rule and the same light list, or is not lit at all.
    out.inLanes = c.enable && (!a.enable || (a.diffuse == c.diffuse && a.lights == c.lights &&
                                             std::equal(c.light, c.light + c.lights, a.light)));
}

// the last distance squared to each light and its inverse root: a far light (the game's directional
// ones) is at the same distance from every vertex of a model, so the root is taken once
struct LightMemo {
    float len2[2][8], inv[2][8];
    // A squared distance is not negative, so -1 makes the first comparison for each light miss.
    // There is a row for each part because entry k may be a different light in each.
    LightMemo() { std::fill_n(&len2[0][0], 16, -1.0f); }
};

// one part of a channel pair, its channels First to Last (unrolled: the loops over them are most of
// a lit vertex's work)
template <int First, int Last>
void LightPart(const ChannelLighting& cl, const ChannelLighting::Part& c, float* memoLen2, float* memoInv,
               const float vc[4], const float viewPos[3], const float n[3], float out[4]) {
    const float* m = c.matVtx ? vc : cl.mat;
    if (!c.enable) {
        // An unlit part shows its material colour unchanged; ambient and lights do not enter.
        for (int i = First; i < Last; ++i)
            out[i] = m[i];
        return;
    }
    const float* a = c.ambVtx ? vc : cl.amb;
    // Light adds up from the ambient colour and is clamped once at the end, so a light that
    // subtracts can cancel one that went past 255.
    float sum[4] = {a[0], a[1], a[2], a[3]};
    for (int k = 0; k < c.lights; ++k) {
        const LightData& l = *c.light[k];
        float d[3] = {l.pos[0] - viewPos[0], l.pos[1] - viewPos[1], l.pos[2] - viewPos[2]};
        float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        float inv;
        if (len2 == memoLen2[k]) {
            inv = memoInv[k];
        } else {
            // A light exactly at the vertex has no direction; 0 makes its dot product 0 instead of
            // dividing by zero.
            inv = len2 > 0 ? 1.0f / std::sqrt(len2) : 0.0f;
            memoLen2[k] = len2;
            memoInv[k] = inv;
        }
        float dot = (d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) * inv;
        // Without this clamp, in the signed mode, a light behind the surface darkens it.
        if (c.diffuse == GX_DF_CLAMP && dot < 0)
            dot = 0;
        // Replaces the dot product, so the light counts in full whatever the angle.
        if (c.diffuse == GX_DF_NONE)
            dot = 1;
        const float* lc = c.color[k];
        for (int i = First; i < Last; ++i)
            sum[i] += lc[i] * dot;
    }
    // Material times light as a fraction of 255: material 200 under a sum of 127.5 gives 100, and
    // a sum of 300 counts as 255 and leaves 200.
    for (int i = First; i < Last; ++i)
        out[i] = m[i] * Clamp255(sum[i]) * (1.0f / 255.0f);
}

#if defined(__SSE2__)
// The colour part lit in vector lanes, the alpha part beside it in the fourth lane when it is lit by
// the same lights the same way (as it mostly is): each lane in the same steps as LightPart, and the
// sums across a vector in the same order as there.
inline float SumOfThree(__m128 v) {
    // Adds x and y, then z, and leaves the fourth lane out. Another order could round differently
    // from LightPart.
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(v, _mm_shuffle_ps(v, v, 1)), _mm_shuffle_ps(v, v, 2)));
}

// Valid only when inLanes is set, since the colour part's lights and diffuse rule are applied to
// alpha as well. It uses the first memo row alone.
void LightLanes(const ChannelLighting& cl, LightMemo& memo, const float vc[4], const float viewPos[3],
                const float n[3], float out[4]) {
    const ChannelLighting::Part& c = cl.part[0];
    const ChannelLighting::Part& alpha = cl.part[1];
    const float* m = c.matVtx ? vc : cl.mat;
    const float* a = c.ambVtx ? vc : cl.amb;
    const float* am = alpha.matVtx ? vc : cl.mat;
    const float* aa = alpha.ambVtx ? vc : cl.amb;
    const __m128 vp = _mm_setr_ps(viewPos[0], viewPos[1], viewPos[2], 0.0f);
    const __m128 nv = _mm_setr_ps(n[0], n[1], n[2], 0.0f);
    // The fourth lane starts from the alpha part's own ambient, which may come from another source
    // than the colour's.
    __m128 sum = _mm_setr_ps(a[0], a[1], a[2], aa[3]);
    for (int k = 0; k < c.lights; ++k) {
        const LightData& l = *c.light[k];
        const __m128 d = _mm_sub_ps(_mm_setr_ps(l.pos[0], l.pos[1], l.pos[2], 0.0f), vp);
        const float len2 = SumOfThree(_mm_mul_ps(d, d));
        float inv;
        if (len2 == memo.len2[0][k]) {
            inv = memo.inv[0][k];
        } else {
            inv = len2 > 0 ? 1.0f / std::sqrt(len2) : 0.0f;
            memo.len2[0][k] = len2;
            memo.inv[0][k] = inv;
        }
        float dot = SumOfThree(_mm_mul_ps(d, nv)) * inv;
        if (c.diffuse == GX_DF_CLAMP && dot < 0)
            dot = 0;
        if (c.diffuse == GX_DF_NONE)
            dot = 1;
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(c.color[k]), _mm_set1_ps(dot)));
    }
    const __m128 clamped = _mm_min_ps(_mm_set1_ps(255.0f), _mm_max_ps(_mm_setzero_ps(), sum));
    alignas(16) float lit[4];
    _mm_store_ps(lit, _mm_mul_ps(_mm_mul_ps(_mm_setr_ps(m[0], m[1], m[2], am[3]), clamped),
                                 _mm_set1_ps(1.0f / 255.0f)));
    out[0] = lit[0];
    out[1] = lit[1];
    out[2] = lit[2];
    // An unlit alpha is its plain material value, so whatever the light sum left in the fourth
    // lane is dropped.
    out[3] = alpha.enable ? lit[3] : am[3];
}
#endif

// the colour part then the alpha part of the channel pair
void LightChannel(const ChannelLighting& cl, LightMemo& memo, const float vc[4], const float viewPos[3],
                  const float n[3], float out[4]) {
#if defined(__SSE2__)
    // Otherwise each part goes through LightPart with its own light list and memo row, as it does
    // for every vertex without SSE2.
    if (cl.inLanes) {
        LightLanes(cl, memo, vc, viewPos, n, out);
        return;
    }
#endif
    LightPart<0, 3>(cl, cl.part[0], memo.len2[0], memo.inv[0], vc, viewPos, n, out);
    LightPart<3, 4>(cl, cl.part[1], memo.len2[1], memo.inv[1], vc, viewPos, n, out);
}

// A position matrix and its normal matrix by columns, a row of each in a lane, found once for the
// vertices that use them: a vertex's rows are then worked out side by side in the same steps as one
// row at a time.
struct MatrixLanes {
    // No matrix row has this value, so the first vertex loads the lanes.
    u32 id = ~0u;
#if defined(__SSE2__)
    __m128 pos[4], nrm[3];
#endif
};

// the vertex's position in view space, and its normal there when normal
void ToView(const State& s, MatrixLanes& ml, bool normal, const RawVertex& v, float p[3], float n[3]) {
#if defined(__SSE2__)
    // Keyed by the row number and not by the contents, so a MatrixLanes must not outlive a change
    // of the matrices; TransformVertices makes a new one for each call.
    if (ml.id != v.posMtx) {
        ml.id = v.posMtx;
        const float(*m)[4] = s.posMtx + v.posMtx;
        // A position matrix has its normal matrix at a third of its row number, so row 6 goes with
        // slot 2; past the ten slots the first is used.
        const float(*nm)[3] = s.nrmMtx[v.posMtx / 3 < 10 ? v.posMtx / 3 : 0];
        for (int c = 0; c < 4; ++c)
            ml.pos[c] = _mm_setr_ps(m[0][c], m[1][c], m[2][c], 0.0f);
        for (int c = 0; c < 3; ++c)
            ml.nrm[c] = _mm_setr_ps(nm[0][c], nm[1][c], nm[2][c], 0.0f);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(ml.pos[0], _mm_set1_ps(v.pos[0])),
                                                         _mm_mul_ps(ml.pos[1], _mm_set1_ps(v.pos[1]))),
                                              _mm_mul_ps(ml.pos[2], _mm_set1_ps(v.pos[2]))),
                                   ml.pos[3]));
    // The fourth lane is padding, and p has room for three values.
    std::copy_n(lanes, 3, p);
    // The normal is not brought back to length 1 afterwards, so a scaling normal matrix also
    // scales the diffuse light.
    if (normal) {
        _mm_store_ps(lanes, _mm_add_ps(_mm_add_ps(_mm_mul_ps(ml.nrm[0], _mm_set1_ps(v.nrm[0])),
                                                  _mm_mul_ps(ml.nrm[1], _mm_set1_ps(v.nrm[1]))),
                                       _mm_mul_ps(ml.nrm[2], _mm_set1_ps(v.nrm[2]))));
        std::copy_n(lanes, 3, n);
    }
#else
    (void)ml;
    const float(*m)[4] = s.posMtx + v.posMtx;
    for (int r = 0; r < 3; ++r) {
        p[r] = m[r][0] * v.pos[0] + m[r][1] * v.pos[1] + m[r][2] * v.pos[2] + m[r][3];
    }
    if (normal) {
        const float(*nm)[3] = s.nrmMtx[v.posMtx / 3 < 10 ? v.posMtx / 3 : 0];
        for (int r = 0; r < 3; ++r) {
            n[r] = nm[r][0] * v.nrm[0] + nm[r][1] * v.nrm[1] + nm[r][2] * v.nrm[2];
        }
    }
#endif
}

// (normal: a channel lights the vertex, so its normal is transformed)
void TransformVertex(const State& s, const ChannelLighting& lighting, LightMemo& memo, MatrixLanes& ml,
                     bool normal, const RawVertex& v, ClipVertex& out) {
    float p[3], n[3] = {0, 0, 0};
    ToView(s, ml, normal, v, p, n);
    const float* pr = s.proj;
    if (s.ortho) {
        out.clip[0] = pr[0] * p[0] + pr[1];
        out.clip[1] = pr[2] * p[1] + pr[3];
        out.clip[3] = 1.0f;
    } else {
        // In perspective the offsets are multiplied by z, and w is -z because the view looks along
        // negative z: a point at z = -10 gets w = 10.
        out.clip[0] = pr[0] * p[0] + pr[1] * p[2];
        out.clip[1] = pr[2] * p[1] + pr[3] * p[2];
        out.clip[3] = -p[2];
    }
    out.clip[2] = pr[4] * p[2] + pr[5];
    // The first channel pair gives the vertex its colour; with no channels on, the colour is zero.
    if (s.numChans > 0) {
        LightChannel(lighting, memo, v.color[0], p, n, out.color);
    } else {
        out.color[0] = out.color[1] = out.color[2] = out.color[3] = 0;
    }
    for (int t = 0; t < s.numTexGens && t < kMaxTexCoords; ++t) {
        const TexGen& g = s.texGens[t];
        float in[3];
        if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
            in[0] = v.tex[g.src - GX_TG_TEX0][0];
            in[1] = v.tex[g.src - GX_TG_TEX0][1];
            // The third input is 1, so column 2 of the matrix acts as an offset on top of column
            // 3.
            in[2] = 1.0f;
        } else if (g.src == GX_TG_POS) {
            // Position and normal sources are taken as the vertex gave them, before the position
            // matrix.
            in[0] = v.pos[0];
            in[1] = v.pos[1];
            in[2] = v.pos[2];
        } else if (g.src == GX_TG_NRM) {
            in[0] = v.nrm[0];
            in[1] = v.nrm[1];
            in[2] = v.nrm[2];
        } else {
            in[0] = in[1] = 0;
            in[2] = 1;
        }
        float st[2] = {in[0], in[1]};
        // Without a usable matrix the first two inputs pass straight through as the coordinate.
        if (g.mtx != GX_IDENTITY && g.mtx + 3 <= kMaxMtxRows) {
            const float(*tm)[4] = s.posMtx + g.mtx;
            for (int r = 0; r < 2; ++r) {
                st[r] = tm[r][0] * in[0] + tm[r][1] * in[1] + tm[r][2] * in[2] + tm[r][3];
            }
            if (g.func == GX_TG_MTX3x4) {
                float q = tm[2][0] * in[0] + tm[2][1] * in[1] + tm[2][2] * in[2] + tm[2][3];
                // A projected coordinate is divided by the third row's result; a zero there leaves
                // it undivided.
                if (q != 0) {
                    st[0] /= q;
                    st[1] /= q;
                }
            }
        }
        out.tex[t][0] = st[0];
        out.tex[t][1] = st[1];
    }
}

// primitive assembly over transformed vertices
void Assemble(u8 primitive, const ClipVertex* v, u32 n) {
    switch (primitive) {
        case GX_QUADS:
        case GX_TRIANGLES:
        case GX_TRIANGLESTRIP:
        case GX_TRIANGLEFAN:
            for (u32 t = 0, end = TriangleCount(primitive, n); t < end; ++t) {
                u32 c[3];
                TriangleCorners(primitive, t, c);
                DrawTriangle(v[c[0]], v[c[1]], v[c[2]]);
            }
            break;
        case GX_LINES:
            // Vertices pair up and an odd last one is dropped: five give two lines. Written as i +
            // 1 < n so that n = 0 does not wrap round.
            for (u32 i = 0; i + 1 < n; i += 2)
                DrawLine(v[i], v[i + 1]);
            break;
        case GX_LINESTRIP:
            for (u32 i = 0; i + 1 < n; ++i)
                DrawLine(v[i], v[i + 1]);
            break;
        case GX_POINTS:
            for (u32 i = 0; i < n; ++i)
                DrawPoint(v[i]);
            break;
        default:
            break;
    }
}

// Kept from draw to draw so that its memory is reused.
std::vector<ClipVertex> clipVerts;

}  // namespace

// The bytes one vertex takes in the stream, which must agree with how far TransformVertices steps.
// Each matrix index takes one byte. A 16-bit position index, an 8-bit normal index and a direct
// float s, t pair make 2 + 1 + 8 = 11.
u32 VertexBytes(u8 fmt) {
    const State& s = St();
    u32 size = 0;
    for (int a = GX_VA_PNMTXIDX; a <= GX_VA_TEX7MTXIDX; ++a) {
        if (s.vtxDesc[a] != GX_NONE)
            size += 1;
    }
    for (int a = GX_VA_POS; a <= GX_VA_TEX7; ++a) {
        switch (s.vtxDesc[a]) {
            case GX_DIRECT:
                size += AttrBytes(a, s.attrFmt[fmt][a]);
                break;
            case GX_INDEX8:
                size += 1;
                break;
            case GX_INDEX16:
                size += 2;
                break;
            default:
                break;
        }
    }
    return size;
}

namespace {

// the attributes a format's vertices carry and what they need, found once for a primitive
struct VertexLayout {
    struct Present {
        int attr;
        u8 type;
    } present[GX_VA_TEX7 - GX_VA_POS + 1];
    int numPresent = 0, texMtxBytes = 0;
    bool arrays = true;  // every indexed attribute has its array
    ChannelLighting lighting;
};

// Goes through the attributes in ascending order, the order in which their data lies in a vertex.
// The matrix indices come before them and are just counted for skipping.
void TakeLayout(const State& s, VertexLayout& layout) {
    for (int a = GX_VA_TEX0MTXIDX; a <= GX_VA_TEX7MTXIDX; ++a)
        layout.texMtxBytes += s.vtxDesc[a] != GX_NONE;
    for (int a = GX_VA_POS; a <= GX_VA_TEX7; ++a) {
        if (s.vtxDesc[a] == GX_NONE)
            continue;
        layout.present[layout.numPresent++] = {a, s.vtxDesc[a]};
        // A missing array does not stop DrawPrimitive, which falls back to default values, but
        // DrawListRun refuses to share such draws.
        if (s.vtxDesc[a] != GX_DIRECT && !s.arrayBase[a])
            layout.arrays = false;
    }
    if (s.numChans > 0)
        TakeLighting(s, 0, layout.lighting);
}

// how an attribute is read: three or two big-endian floats (as the models' positions, normals and
// texture coordinates are), or any format component by component
enum Read : u8 { kReadAny, kReadFloat3, kReadFloat2 };

// the attribute a of v back to what a vertex without it has
void TakeDefault(int a, const RawVertex& defaults, RawVertex& v) {
    if (a == GX_VA_POS)
        std::copy_n(defaults.pos, 3, v.pos);
    else if (a == GX_VA_NRM)
        std::copy_n(defaults.nrm, 3, v.nrm);
    else if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
        std::copy_n(defaults.color[a - GX_VA_CLR0], 4, v.color[a - GX_VA_CLR0]);
    else
        std::copy_n(defaults.tex[a - GX_VA_TEX0], 2, v.tex[a - GX_VA_TEX0]);
}

// the count vertices whose data starts at data, decoded and transformed into out
void TransformVertices(const State& s, const VertexLayout& layout, u8 fmt, u32 count, const u8* data,
                       ClipVertex* out) {
    const VtxAttrFmt* af = s.attrFmt[fmt];
    const u8* p = data;
    // The memo and the matrix lanes belong to this call, so pieces running on different threads do
    // not share them.
    LightMemo memo;
    MatrixLanes matrix;
    // each attribute's fixed-point scale and direct size, found once for all the vertices
    float scales[GX_VA_TEX7 - GX_VA_POS + 1];
    int sizes[GX_VA_TEX7 - GX_VA_POS + 1];
    Read reads[GX_VA_TEX7 - GX_VA_POS + 1];
    for (int k = 0; k < layout.numPresent; ++k) {
        const int a = layout.present[k].attr;
        const VtxAttrFmt& f = af[a];
        // Fixed point with frac fraction bits: at 8 bits the value 384 becomes 1.5. The mask keeps
        // the shift below 32.
        scales[k] = f.type == GX_F32 ? 1.0f : 1.0f / float(1u << (f.frac & 31));
        sizes[k] = AttrBytes(a, f);
        // A normal with binormal and tangent also takes the fast path, as its first three floats
        // are the normal. Flat positions and single texture coordinates go the general way because
        // they fill in a zero.
        reads[k] = f.type != GX_F32                                              ? kReadAny
                   : (a == GX_VA_POS && f.count == GX_POS_XYZ) || a == GX_VA_NRM ? kReadFloat3
                   : a >= GX_VA_TEX0 && f.count == GX_TEX_ST                     ? kReadFloat2
                                                                                 : kReadAny;
    }
    // what every vertex needs of the state, found once
    const bool pnMtx = s.vtxDesc[GX_VA_PNMTXIDX] != GX_NONE;
    // Lighting is the one use of the transformed normal, so the work is skipped when no channel in
    // use is lit.
    const bool normal = (s.numChans > 0 && (s.chans[0].enable || s.chans[1].enable)) ||
                        (s.numChans > 1 && (s.chans[2].enable || s.chans[3].enable));
    // the attributes a vertex leaves out keep these
    RawVertex defaults;
    // Vertices without an index of their own use the matrix set by GXSetCurrentMtx; missing
    // colours are white and the rest is zero.
    defaults.posMtx = s.currentMtx;
    std::fill_n(defaults.pos, 3, 0.0f);
    std::fill_n(defaults.nrm, 3, 0.0f);
    std::fill_n(&defaults.color[0][0], 8, 255.0f);
    std::fill_n(&defaults.tex[0][0], 16, 0.0f);
    RawVertex v = defaults;
    for (u32 i = 0; i < count; ++i) {
        if (pnMtx)
            v.posMtx = *p++ < 30 ? p[-1] : 0;
        // Texture matrix indices in the vertex are stepped over; the matrix set with each texture
        // generator is used instead.
        p += layout.texMtxBytes;
        for (int k = 0; k < layout.numPresent; ++k) {
            int a = layout.present[k].attr;
            u8 type = layout.present[k].type;
            const u8* src;
            if (type == GX_DIRECT) {
                src = p;
                p += sizes[k];
            } else {
                u32 index = type == GX_INDEX8 ? *p : Be16(p);
                // The index is stepped over before the array is tested, so the attributes after it
                // are still read from the right place.
                p += type == GX_INDEX8 ? 1 : 2;
                if (!s.arrayBase[a]) {
                    ReportOnce(11, "indexed attribute without an array");
                    TakeDefault(a, defaults, v);
                    continue;
                }
                src = s.arrayBase[a] + size_t(index) * s.arrayStride[a];
            }
            // the models' floats read straight
            switch (reads[k]) {
                case kReadFloat3:
                    (a == GX_VA_POS ? v.pos : v.nrm)[0] = BeF(src);
                    (a == GX_VA_POS ? v.pos : v.nrm)[1] = BeF(src + 4);
                    (a == GX_VA_POS ? v.pos : v.nrm)[2] = BeF(src + 8);
                    continue;
                case kReadFloat2:
                    v.tex[a - GX_VA_TEX0][0] = BeF(src);
                    v.tex[a - GX_VA_TEX0][1] = BeF(src + 4);
                    continue;
                default:
                    break;
            }
            const VtxAttrFmt& f = af[a];
            const float scale = scales[k];
            int cb = CompBytes(f.type);
            if (a == GX_VA_POS) {
                v.pos[0] = ReadComp(src, f.type, scale);
                v.pos[1] = ReadComp(src + cb, f.type, scale);
                v.pos[2] = f.count == GX_POS_XY ? 0.0f : ReadComp(src + 2 * cb, f.type, scale);
            } else if (a == GX_VA_NRM) {
                // normals of 8 and 16 bits have a fixed fraction: 6 and 14 bits
                float ns = f.type == GX_F32                     ? 1.0f
                           : f.type == GX_S8 || f.type == GX_U8 ? 1.0f / 64
                                                                : 1.0f / 16384;
                // In these units a signed byte of 64 or a 16-bit value of 16384 is a length of 1;
                // the format's frac does not count.
                for (int k = 0; k < 3; ++k)
                    v.nrm[k] = ReadComp(src + k * cb, f.type, ns);
            } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
                ReadColor(src, f.type, v.color[a - GX_VA_CLR0]);
            } else {
                int t = a - GX_VA_TEX0;
                v.tex[t][0] = ReadComp(src, f.type, scale);
                v.tex[t][1] = f.count == GX_TEX_S ? 0.0f : ReadComp(src + cb, f.type, scale);
            }
        }
        TransformVertex(s, layout.lighting, memo, matrix, normal, v, out[i]);
    }
}

bool IsTriangles(u8 primitive) {
    return primitive == GX_QUADS || primitive == GX_TRIANGLES || primitive == GX_TRIANGLESTRIP ||
           primitive == GX_TRIANGLEFAN;
}

// transformed vertices drawn as the primitive
void DrawTransformed(u8 primitive, const ClipVertex* v, u32 count) {
    // Triangles get their vertices announced before assembly and are closed after it, while lines
    // and points are drawn without that bracket.
    PrepareRaster();
    const bool triangles = IsTriangles(primitive);
    if (triangles)
        BeginTriangles(v, count);
    Assemble(primitive, v, count);
    if (triangles)
        EndTriangles();
}

// With drawing threads, the draws that follow each other in a display list (nothing between them
// changes the state) have their vertices transformed by all the threads at once, in pieces of
// kPieceVertices, then are drawn in order as one by one.
constexpr u32 kPieceVertices = 256;
constexpr u32 kListVertices = 1024;  // fewer are not worth waking the threads for

// data points into the display list, which must stay in place until the batch has been drawn.
struct ListDraw {
    u8 primitive, fmt;
    u32 count, first;  // the vertices, from first in listVerts
    const u8* data;
};

struct ListPiece {
    u32 draw, from, count;  // vertices from..from + count of the draw
};

// state and layout are borrowed: layout lives on DrawListRun's stack, so both pointers are good
// only while that call runs. The vectors are cleared, not freed, between runs.
struct ListBatch {
    const State* state;
    const VertexLayout* layout;
    bool screen;  // the threads take the vertices to the screen too (the draws are all of triangles)
    std::vector<ListDraw> draws;
    std::vector<ListPiece> pieces;
    std::vector<TriangleDraw> triangles;
};

std::vector<ClipVertex> listVerts;
ListBatch listBatch;

// Runs on the drawing threads. Each piece writes its own range of listVerts and reads shared data
// that does not change, so no lock is needed.
void TransformPiece(void* arg, int i) {
    const ListBatch& b = *static_cast<const ListBatch*>(arg);
    const ListPiece& piece = b.pieces[size_t(i)];
    const ListDraw& d = b.draws[piece.draw];
    // Vertices of one format have equal size, so a piece can start in the middle of a draw without
    // reading what comes before.
    const u8* data = d.data + size_t(piece.from) * VertexBytes(d.fmt);
    ClipVertex* out = listVerts.data() + d.first + piece.from;
    TransformVertices(*b.state, *b.layout, d.fmt, piece.count, data, out);
    if (b.screen)
        ScreenRun(out, piece.count, d.first + piece.from);
}

// the draws from p on, up to the first command that is not one or cannot be drawn so: transformed
// together and drawn, returning where they end (p when there are too few to share); scanned is
// where the look ahead stopped
const u8* DrawListRun(const u8* p, const u8* end, const u8*& scanned) {
    // The refusals just below hold for the whole list, as nothing in a list changes the state;
    // setting scanned to its end keeps the caller from asking again.
    scanned = end;
    const State& s = St();
    if (RasterThreads() < 2 || s.vtxDesc[GX_VA_POS] == GX_NONE)
        return p;
    VertexLayout layout;
    TakeLayout(s, layout);
    // This also keeps the missing-array message, and the bits it sets, off the drawing threads.
    if (!layout.arrays)
        return p;
    ListBatch& b = listBatch;
    b.draws.clear();
    b.pieces.clear();
    u32 vertices = 0;
    const u8* q = p;
    while (q < end) {
        const u8 op = *q;
        if (op == 0x00 || op == 0x48) {
            ++q;
            continue;
        }
        // Stops at anything that is not a draw with its full three-byte header and leaves it to
        // the caller to handle or report.
        if (op < 0x80 || op >= 0xC0 || end - q < 3)
            break;
        const u32 count = u32(q[1]) << 8 | q[2];
        const u64 bytes = u64(VertexBytes(op & 7)) * count;
        // A draw running past the end is left out too, so that the caller finds it and reports it.
        if (bytes > u64(end - q - 3))
            break;
        b.draws.push_back({u8(op & 0xF8), u8(op & 7), count, vertices, q + 3});
        // Each draw starts where the last one ended: draws of 300 and 500 vertices start at 0 and
        // 300.
        vertices += count;
        q += 3 + bytes;
    }
    // When the run proves too small, the caller draws it one by one up to here before looking
    // ahead again, so the same commands are not scanned over and over.
    scanned = q;
    if (vertices < kListVertices)
        return p;
    for (u32 d = 0; d < b.draws.size(); ++d) {
        // A draw of 600 vertices becomes pieces of 256, 256 and 88; an empty draw makes none.
        for (u32 from = 0; from < b.draws[d].count; from += kPieceVertices)
            b.pieces.push_back({d, from, std::min(kPieceVertices, b.draws[d].count - from)});
    }
    // Sized before the threads start, since they write through pointers into it and a later growth
    // could move it.
    listVerts.resize(vertices);
    b.state = &s;
    b.layout = &layout;
    // One draw of lines or points among them makes the threads stop at the transform, and the
    // drawing then goes through DrawTransformed.
    b.screen = std::all_of(b.draws.begin(), b.draws.end(),
                           [](const ListDraw& d) { return IsTriangles(d.primitive); });
    if (b.screen) {
        PrepareRaster();
        BeginTriangleRun(vertices);
    }
    // The vertices must be complete when this returns, since the triangles are built from them
    // next.
    RunOnRasterThreads(TransformPiece, &b, int(b.pieces.size()));
    if (b.screen) {
        b.triangles.clear();
        for (const ListDraw& d : b.draws)
            b.triangles.push_back({d.primitive, d.first, d.count});
        EndTriangleRun(b.triangles.data(), u32(b.triangles.size()), listVerts.data());
        return q;
    }
    for (const ListDraw& d : b.draws)
        DrawTransformed(d.primitive, listVerts.data() + d.first, d.count);
    return q;
}

}  // namespace

// Returns the bytes consumed, or 0 when the data is too short. An empty draw also gives 0, so a
// caller has to look at count to tell the two apart.
u32 DrawPrimitive(u8 primitive, u8 fmt, u32 count, const u8* data, u32 bytes) {
    const State& s = St();
    u32 vsize = VertexBytes(fmt);
    if (u64(vsize) * count > bytes) {
        return 0;
    }
    if (s.vtxDesc[GX_VA_POS] == GX_NONE) {
        ReportOnce(10, "vertices without positions are not drawn");
        // Nothing is drawn, but the size is returned so that a display list can go on to its next
        // command.
        return vsize * count;
    }
    clipVerts.resize(count);
    VertexLayout layout;
    TakeLayout(s, layout);
    TransformVertices(s, layout, fmt, count, data, clipVerts.data());
    DrawTransformed(primitive, clipVerts.data(), count);
    return vsize * count;
}

}  // namespace gx

using gx::St;

void GXClearVtxDesc() {
    // Works because GX_NONE is 0, so zeroed entries mean absent attributes.
    std::memset(St().vtxDesc, 0, sizeof St().vtxDesc);
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    if (attr < GX_VA_MAX_ATTR) {
        if (attr == GX_VA_NBT) {
            gx::ReportOnce(12, "normal, binormal and tangent vertices are read as normals only");
            // The count in the format still says nine components, so the binormal and tangent are
            // stepped over.
            attr = GX_VA_NRM;
        }
        St().vtxDesc[attr] = u8(type);
    }
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt count, GXCompType type, u8 frac) {
    if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR)
        return;
    St().attrFmt[fmt][attr] = {u8(count), u8(type), frac};
}

// Just the address is kept; the array is read when a draw uses it, so it must hold its data until
// then.
void GXSetArray(GXAttr attr, const void* base, u8 stride) {
    if (attr < GX_VA_MAX_ATTR) {
        St().arrayBase[attr] = static_cast<const u8*>(base);
        St().arrayStride[attr] = stride;
    }
}

// Writes the same three header bytes a display list draw has: the primitive with the format in its
// low three bits, then the count, high byte first. Anything left from an unfinished GXBegin is
// thrown away.
void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 vertexCount) {
    gx::fifo.clear();
    gx::fifo.push_back(u8(type | (fmt & 7)));
    gx::fifo.push_back(u8(vertexCount >> 8));
    gx::fifo.push_back(u8(vertexCount));
    gx::inBegin = true;
}

void GXEnd() {
    if (!gx::inBegin)
        return;
    gx::inBegin = false;
    u32 count = u32(gx::fifo[1]) << 8 | gx::fifo[2];
    u8 fmt = gx::fifo[0] & 7;
    u32 need = gx::VertexBytes(fmt) * count;
    // Less the three header bytes, the data must match the vertex description exactly. The total
    // is compared and not the single attributes, so calls in the wrong order but with the right
    // size pass.
    if (gx::fifo.size() - 3 != need) {
        OSReport("GX: GXEnd with %u bytes of vertex data where %u were due; nothing drawn\n",
                 unsigned(gx::fifo.size() - 3), unsigned(need));
        return;
    }
    gx::DrawPrimitive(gx::fifo[0] & 0xF8, fmt, count, gx::fifo.data() + 3, u32(gx::fifo.size() - 3));
}

static inline void Put8(u8 v) {
    gx::fifo.push_back(v);
}
// High byte first, the order Be16 reads back.
static inline void Put16(u16 v) {
    gx::fifo.push_back(u8(v >> 8));
    gx::fifo.push_back(u8(v));
}
static inline void Put32(u32 v) {
    Put16(u16(v >> 16));
    Put16(u16(v));
}
// Stores the float's bits, which BeF puts together again.
static inline void PutF(float f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    Put32(v);
}

void GXMatrixIndex1x8(u8 index) {
    Put8(index);
}
void GXPosition3f32(float x, float y, float z) {
    PutF(x);
    PutF(y);
    PutF(z);
}
void GXPosition2f32(float x, float y) {
    PutF(x);
    PutF(y);
}
// The cast to unsigned keeps the bits, so the sign is still there when the reader casts back.
void GXPosition3s16(s16 x, s16 y, s16 z) {
    Put16(u16(x));
    Put16(u16(y));
    Put16(u16(z));
}
void GXPosition2s16(s16 x, s16 y) {
    Put16(u16(x));
    Put16(u16(y));
}
void GXPosition3s8(s8 x, s8 y, s8 z) {
    Put8(u8(x));
    Put8(u8(y));
    Put8(u8(z));
}
void GXPosition3u16(u16 x, u16 y, u16 z) {
    Put16(x);
    Put16(y);
    Put16(z);
}
// An index goes into the stream as plain bytes; the vertex description decides at GXEnd that it is
// looked up in an array.
void GXPosition1x16(u16 index) {
    Put16(index);
}
void GXPosition1x8(u8 index) {
    Put8(index);
}
// The stream has no tags, so a normal is written exactly like a position, and its place among the
// calls says what it is.
void GXNormal3f32(float x, float y, float z) {
    GXPosition3f32(x, y, z);
}
void GXNormal3s16(s16 x, s16 y, s16 z) {
    GXPosition3s16(x, y, z);
}
void GXNormal3s8(s8 x, s8 y, s8 z) {
    GXPosition3s8(x, y, z);
}
void GXNormal1x16(u16 index) {
    Put16(index);
}
void GXNormal1x8(u8 index) {
    Put8(index);
}
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) {
    Put8(r);
    Put8(g);
    Put8(b);
    Put8(a);
}
void GXColor3u8(u8 r, u8 g, u8 b) {
    Put8(r);
    Put8(g);
    Put8(b);
}
// The top byte goes first, so 0x11223344 is red 0x11, green 0x22, blue 0x33 and alpha 0x44 in
// GX_RGBA8.
void GXColor1u32(u32 rgba) {
    Put32(rgba);
}
void GXColor1x16(u16 index) {
    Put16(index);
}
void GXColor1x8(u8 index) {
    Put8(index);
}
void GXTexCoord2f32(float s, float t) {
    GXPosition2f32(s, t);
}
void GXTexCoord2s16(s16 s, s16 t) {
    GXPosition2s16(s, t);
}
void GXTexCoord2u16(u16 s, u16 t) {
    Put16(s);
    Put16(t);
}
void GXTexCoord2s8(s8 s, s8 t) {
    Put8(u8(s));
    Put8(u8(t));
}
void GXTexCoord2u8(u8 s, u8 t) {
    Put8(s);
    Put8(t);
}
void GXTexCoord1x16(u16 index) {
    Put16(index);
}
void GXTexCoord1x8(u8 index) {
    Put8(index);
}

// Walks the list command by command, giving runs of draws to DrawListRun first and taking singly
// whatever that leaves.
void GXCallDisplayList(const void* list, u32 bytes) {
    const u8* p = static_cast<const u8*>(list);
    const u8* end = p + bytes;
    // where the draws that follow are next looked at for drawing together
    const u8* lookAhead = p;
    while (p < end) {
        // Until p has passed the part already scanned, the draws are known to be too few to share
        // and are handled one at a time.
        if (p >= lookAhead) {
            p = gx::DrawListRun(p, end, lookAhead);
            if (p == end)
                break;
        }
        u8 op = *p++;
        if (op == 0x00 || op == 0x48) {  // no-op padding, vertex cache invalidation
            continue;
        }
        if (op >= 0x80 && op < 0xC0) {
            // Too short for the count that follows the opcode, so the list ends here.
            if (end - p < 2)
                break;
            u32 count = u32(p[0]) << 8 | p[1];
            p += 2;
            u32 used = gx::DrawPrimitive(op & 0xF8, op & 7, count, p, u32(end - p));
            // A draw of no vertices also uses no bytes, so only a count above zero means that the
            // data ran out.
            if (used == 0 && count > 0) {
                OSReport("GX: display list draw runs past the end of the list\n");
                return;
            }
            p += used;
            continue;
        }
        // Stays -1 for an unknown opcode or a header cut short; its length is then unknown and
        // nothing after it can be read reliably.
        int skip = -1;
        switch (op) {
            case 0x08:
                // One byte of register number and four of value.
                skip = 5;
                break;  // command processor register
            case 0x10:  // transform unit registers
                // The low four bits of the first half hold the number of words less one: a value
                // of 2 means three words, so 4 + 12 = 16 bytes follow the opcode.
                if (end - p >= 4)
                    skip = 4 + 4 * (((p[0] << 8 | p[1]) & 0xF) + 1);
                break;
            case 0x20:
            case 0x28:
            case 0x30:
            case 0x38:
                skip = 4;
                break;  // indexed matrix loads
            case 0x61:
                skip = 4;
                break;  // pixel engine register
            default:
                break;
        }
        if (skip < 0 || end - p < skip) {
            OSReport("GX: display list command 0x%02x not understood; rest of the list skipped\n", op);
            return;
        }
        // The values are not applied, so the state set through the GX calls stays in force for the
        // draws that follow.
        gx::ReportOnce(13, "register loads inside display lists are skipped");
        p += skip;
    }
}
