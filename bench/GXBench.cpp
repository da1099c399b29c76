// A realistic frame of the software renderer at 640 x 528: a full-screen background, 200
// alpha-blended textured screen quads and 10,000 lit textured triangles from a display list.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/TextureCodec.h"
#include "platform/mtx/MTX.h"

namespace {

struct Texture {
    std::vector<uint8_t> data;
    GXTexObj obj;
    void Make(int w, int h, GXTexFmt fmt, int seed) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(x * 7 + seed);
                p[1] = uint8_t(y * 5 + seed * 3);
                p[2] = uint8_t((x ^ y) * 3);
                p[3] = uint8_t(((x / 8 + y / 8) & 1) ? 255 : 96);
            }
        }
        data.resize(host::TextureLevelBytes(fmt, w, h));
        host::EncodeTexture(rgba.data(), w, h, fmt, data.data());
        GXInitTexObj(&obj, data.data(), uint16_t(w), uint16_t(h), fmt, GX_REPEAT, GX_REPEAT, GX_FALSE);
    }
};

struct Scene {
    Texture background, icon, skin;
    std::vector<uint8_t> positions, normals, uvs, list;
    int triangles = 0;

    Scene() {
        background.Make(640, 528, GX_TF_RGB565, 1);
        icon.Make(32, 32, GX_TF_RGB5A3, 2);
        skin.Make(64, 64, GX_TF_CMPR, 3);
        // a 100 x 50 grid of quads (10,000 triangles) bent into a wave, as big-endian float arrays
        const int gx = 101, gy = 51;
        auto putF = [](std::vector<uint8_t>& v, float f) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            for (int s = 24; s >= 0; s -= 8)
                v.push_back(uint8_t(u >> s));
        };
        for (int y = 0; y < gy; ++y) {
            for (int x = 0; x < gx; ++x) {
                float fx = x / 50.0f - 1.0f, fy = y / 50.0f - 0.5f;
                float z = 0.15f * std::sin(fx * 6) * std::cos(fy * 5);
                putF(positions, fx * 2.2f);
                putF(positions, fy * 2.2f);
                putF(positions, z);
                float nx = -0.9f * std::cos(fx * 6) * std::cos(fy * 5),
                      ny = 0.75f * std::sin(fx * 6) * std::sin(fy * 5);
                float len = std::sqrt(nx * nx + ny * ny + 1);
                putF(normals, nx / len);
                putF(normals, ny / len);
                putF(normals, 1 / len);
                putF(uvs, x / 12.0f);
                putF(uvs, y / 12.0f);
            }
        }
        for (int y = 0; y + 1 < gy; ++y) {
            // one strip per row, 16-bit indices for position, normal and texture coordinate
            int n = gx * 2;
            list.push_back(uint8_t(GX_TRIANGLESTRIP | 1));
            list.push_back(uint8_t(n >> 8));
            list.push_back(uint8_t(n));
            for (int x = 0; x < gx; ++x) {
                for (int row : {y + 1, y}) {
                    uint16_t i = uint16_t(row * gx + x);
                    for (int k = 0; k < 3; ++k) {
                        list.push_back(uint8_t(i >> 8));
                        list.push_back(uint8_t(i));
                    }
                }
            }
            triangles += n - 2;
        }
        while (list.size() % 32)
            list.push_back(0);
    }

    void Screen2D() {
        Mtx44 p;
        C_MTXOrtho(p, 0, 528, 0, 640, 0, -100);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        Mtx id;
        C_MTXIdentity(id);
        GXLoadPosMtxImm(id, GX_PNMTX0);
        GXSetZMode(GX_FALSE, GX_LEQUAL, GX_TRUE);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    static void Quad(float x, float y, float w, float h, u8 alpha) {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
        const float c[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x, y + h, 0, 1}, {x + w, y + h, 1, 1}};
        for (const auto& v : c) {
            GXPosition3f32(v[0], v[1], 0);
            GXColor4u8(255, 255, 255, alpha);
            GXTexCoord2f32(v[2], v[3]);
        }
        GXEnd();
    }

    void Models() {
        Mtx44 p;
        C_MTXPerspective(p, 50, 640.0f / 528, 1, 100);
        GXSetProjection(p, GX_PERSPECTIVE);
        Mtx m;
        C_MTXIdentity(m);
        m[1][1] = std::cos(0.5f);
        m[1][2] = -std::sin(0.5f);
        m[2][1] = std::sin(0.5f);
        m[2][2] = std::cos(0.5f);
        m[2][3] = -4.0f;
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXLoadNrmMtxImm(m, GX_PNMTX0);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        GXSetCullMode(GX_CULL_NONE);
        const float dirs[3][3] = {{0.5f, 0.7f, 0.5f}, {-0.8f, 0.2f, 0.3f}, {0, -0.6f, 0.8f}};
        for (int k = 0; k < 3; ++k) {
            GXLightObj l;
            GXInitLightPos(&l, dirs[k][0] * 1e10f, dirs[k][1] * 1e10f, dirs[k][2] * 1e10f);
            GXInitLightColor(&l, {200, 190, 170, 255});
            GXLoadLightObjImm(&l, GXLightID(1 << k));
        }
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2,
                      GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, {50, 50, 60, 255});
        GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
        GXSetNumChans(1);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXLoadTexObj(&skin.obj, GX_TEXMAP0);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
        GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetArray(GX_VA_POS, positions.data(), 12);
        GXSetArray(GX_VA_NRM, normals.data(), 12);
        GXSetArray(GX_VA_TEX0, uvs.data(), 8);
        GXCallDisplayList(list.data(), uint32_t(list.size()));
    }

    void Background() {
        Screen2D();
        GXSetCullMode(GX_CULL_BACK);
        GXLoadTexObj(&background.obj, GX_TEXMAP0);
        // an opaque picture behind everything, drawn first
        Quad(0, 0, 640, 528, 255);
    }

    void Icons() {
        Screen2D();
        GXLoadTexObj(&icon.obj, GX_TEXMAP0);
        for (int i = 0; i < 200; ++i) {
            float x = float((i * 97) % 600), y = float((i * 61) % 480);
            // half unscaled icons, half scaled up to 48 x 48
            float size = (i & 1) ? 32 : 48;
            Quad(x, y, size, size, u8(160 + i % 90));
        }
    }

    void Frame() {
        Background();
        Models();
        Icons();
        GXCopyDisp(nullptr, GX_TRUE);
        GXDrawDone();
    }
};

void BM_RealisticFrame(benchmark::State& state) {
    GXInit(nullptr, 0);
    Scene scene;
    scene.Frame();  // decodes and caches the textures
    uint64_t pixels0 = host::ShadedPixelCount();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame();
        ++frames;
    }
    double pixels = double(host::ShadedPixelCount() - pixels0);
    state.counters["pixels/frame"] = pixels / double(frames);
    state.counters["fill"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
    state.counters["triangles"] =
        benchmark::Counter(double(frames) * (scene.triangles + 2 + 400), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealisticFrame)->Unit(benchmark::kMillisecond);

// the frame's three parts alone
template <void (Scene::*Part)()>
void BM_FramePart(benchmark::State& state) {
    GXInit(nullptr, 0);
    Scene scene;
    (scene.*Part)();
    uint64_t pixels0 = host::ShadedPixelCount();
    for (auto _ : state) {
        (scene.*Part)();
        GXCopyDisp(nullptr, GX_TRUE);
    }
    state.counters["fill"] =
        benchmark::Counter(double(host::ShadedPixelCount() - pixels0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FramePart<&Scene::Background>)->Name("Background")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePart<&Scene::Icons>)->Name("Icons")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePart<&Scene::Models>)->Name("LitTriangles")->Unit(benchmark::kMillisecond);

}  // namespace
