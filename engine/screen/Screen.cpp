// engine/screen/Screen.cpp: the bitmap and palette fix-ups, texture binding and the 2D screen layer.
#include "engine/screen/Screen.h"

#include <cmath>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/text/TextOutput.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"

// Turns loaded bitmap and palette data into textures the graphics chip can use, and draws flat
// rectangles and textured quads in screen pixels. The fix-ups run once a resource is in memory and
// replace ids and offsets in its header with pointers. A frame then runs from RenderStartScreen,
// through the draw calls, to RenderDoneScreen. Draw calls switch the chip between a rectangle
// state and a quad state as needed; renderMode records the current one and renderMaterial the
// bound bitmap, so repeated draws skip the setup. Pen colour, modulation, alpha, z level and clip
// edges are globals shared by these calls.
SafeArea displaySafeArea = {};
GC_bitmap screenBitmap = {};
GC_bitmap* screenBuffer = nullptr;
GC_bitmap* backgroundBitmap = nullptr;
u8 penColor[4] = {0, 0, 0, 255};
int penWidth = 1;
int penHeight = 1;
// The level RenderRestoreAlphaLevel goes back to. There is one such slot, not a stack.
u8 oldAlphaLevel = 255;
// The z given to each vertex of the rectangles and quads drawn here.
float renderZLevel = 0.0f;
// Left and top are inside the clip area, right and bottom just outside it. ClipScreenRegion
// applies these edges; RenderRect and the unclipped quad calls ignore them.
int clipLeft = 0;
int clipTop = 0;
int clipRight = kScreenWidth;
int clipBottom = kScreenHeight;
int showScreenFrameRate = 0;
// Counts for the frame being drawn. RenderDoneScreen copies them to lastRenderStats and clears
// them, so the on-screen figures are those of the frame before.
Wii_renderStats renderStats = {};
Wii_renderStats lastRenderStats = {};

namespace {

// Levels beyond the full-size image, so up to 11 images in all: a side of 1024 texels halves to 1
// in ten steps.
constexpr int kMaxMipLevels = 10;
// As many entries as a 14-bit palette index can reach; at 2 bytes each, 32768 bytes.
constexpr int kMaxPaletteEntries = 16384;
constexpr float kSafeAreaScale = 0.89f;
constexpr int kSafeFrameWidth = 2;
// Values of renderMode. With any other value in it, the next rectangle or quad sets up its whole
// state first.
constexpr int kModeQuads = 1;
constexpr int kModeRects = 2;

// a resource id at a slot resolved to that resource's data; 0 when it is not loaded
int ResolveSlot(ArenaPtr<void>* slot, const char* what) {
    // The id is read before Set puts the data pointer in the same slot. When the resource is not
    // loaded, the slot keeps its id.
    const int id = static_cast<int>(slot->FileWord());
    void* data = nullptr;
    if (!GetResourceHandle(id, &data) || data == nullptr) {
        OSReport("Bitmap: %s resource %d is not loaded\n", what, id);
        return 0;
    }
    slot->Set(data);
    return 1;
}

// bytes of the palette header and its entries that lie in size; 0 when they do not fit
int FixPalette(GC_palette* p, uint32_t size) {
    // Tested first because the later size - sizeof(GC_palette) is unsigned and would wrap for a
    // shorter block.
    if (size < sizeof(GC_palette)) {
        OSReport("Palette: %u bytes hold no palette header\n", size);
        return 0;
    }
    const uint32_t count = p->count;
    const uint32_t format = p->format;
    // Entries take 2 bytes each and follow the header directly: 256 entries need 512 bytes after
    // it. The cap on count is tested before the doubling, so 2 * count cannot overflow.
    if (count == 0 || count > kMaxPaletteEntries || 2 * count > size - sizeof(GC_palette) ||
        format > GX_TL_RGB5A3) {
        OSReport("Palette: %u entries of format %u do not fit %u bytes\n", count, format, size);
        return 0;
    }
    uint8_t* entries = reinterpret_cast<uint8_t*>(p) + sizeof(GC_palette);
    p->entries.Set(entries);
    // The graphics chip reads main memory, not the processor's cache, so the entries must be
    // written back before a texture uses them.
    DCFlushRange(entries, 2 * count);
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, entries, static_cast<GXTlutFmt>(format), static_cast<u16>(count));
    // The finished lookup-table object is kept in the palette header, where GC_CacheTexture picks
    // it up at each bind.
    std::memcpy(p->paletteObject, &tlut, sizeof(tlut));
    return 1;
}

// Pen and modulation share one hardware register, GX_COLOR0A0's material colour. Writing the pen
// while quads are being drawn would tint them, so callers check renderMode or are switching modes.
void ApplyPenColor() {
    GXSetChanMatColor(GX_COLOR0A0, GXColor{penColor[0], penColor[1], penColor[2], penColor[3]});
}

void ApplyModulation() {
    GXSetChanMatColor(
        GX_COLOR0A0, GXColor{colorModulation[0], colorModulation[1], colorModulation[2], colorModulation[3]});
}

// Sets what both modes share: one unit is one pixel, with the origin at the top left and y growing
// downwards. Lighting is off and colour comes from the material register, so vertices carry no
// colour. Clearing the vertex description also drops texture coordinates, which the quad mode must
// add again afterwards.
void LoadScreenProjection() {
    Mtx44 projection;
    MTXOrtho(projection, 0.0f, static_cast<float>(kScreenHeight), 0.0f, static_cast<float>(kScreenWidth),
             0.0f, 100.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_DISABLE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
}

// Corners must come as top left, top right, bottom left, bottom right, so that the strip's two
// triangles fill the quad. Quad mode must already be set, since each vertex sends a position and a
// texel pair. Texel coordinates lose any fraction in the cast.
void DrawCorners(const ScreenVertex v[4]) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(v[i].x, v[i].y, renderZLevel);
        GXTexCoord2s16(static_cast<s16>(v[i].s), static_cast<s16>(v[i].t));
    }
    GXEnd();
    renderStats.overlayFaces += 2;
}

// Swaps texel coordinates and leaves positions alone, so the quad stays in place. With s running
// from 0 to 32, a mirror in x gives the left corners 32 and the right ones 0. Both flags together
// turn the picture by 180 degrees.
void MirrorTexels(int flags, ScreenVertex v[4]) {
    if (flags & kScreenPolyMirrorX) {
        std::swap(v[0].s, v[1].s);
        std::swap(v[2].s, v[3].s);
    }
    if (flags & kScreenPolyMirrorY) {
        std::swap(v[0].t, v[2].t);
        std::swap(v[1].t, v[3].t);
    }
}

void SourceTexels(const ScreenPolyData* q, ScreenVertex v[4]) {
    v[0].s = q->sx;
    v[0].t = q->sy;
    v[1].s = q->sx + q->sw;
    v[1].t = q->sy;
    v[2].s = q->sx;
    v[2].t = q->sy + q->sh;
    v[3].s = q->sx + q->sw;
    v[3].t = q->sy + q->sh;
    MirrorTexels(q->flags, v);
}

// Halves and rounds down for negative values too, where plain division rounds towards zero: -3
// gives -((1 + 3) / 2) = -2, and -4 gives -(5 / 2) = -2.
int FloorHalf(int v) {
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

void DrawRenderStatistics() {
    static const char* const kLines[] = {
        "TOTAL FACES=%d", "STATIC=%d",   "STATIC VL=%d", "ENV=%d",           "SKELETAL=%d",
        "SKELETAL VL=%d", "PARTICLE=%d", "OVERLAY=%d",   "STATIC MODELS=%d", "SKELETAL MODELS=%d"};
    // Must stay in the order of kLines, since the two arrays are paired by index.
    const int values[] = {lastRenderStats.totalFaces,    lastRenderStats.staticFaces,
                          lastRenderStats.staticVLFaces, lastRenderStats.envFaces,
                          lastRenderStats.skeletalFaces, lastRenderStats.skeletalVLFaces,
                          lastRenderStats.particleFaces, lastRenderStats.overlayFaces,
                          lastRenderStats.staticModels,  lastRenderStats.skeletalModels};
    if (!TextOutputSelectFont(RSID_FONT_DEFAULT)) {
        return;
    }
    for (int i = 0; i < 10; ++i) {
        TextOutputDrawDirect(360, 20 + 20 * i, kLines[i], values[i]);
    }
}

void DrawSafeAreaFrame() {
    // The frame is drawn in red through the shared pen, so the caller's colour is put back
    // afterwards. Alpha is left alone and applies to the frame as well.
    const u8 saved[3] = {penColor[0], penColor[1], penColor[2]};
    const SafeArea& a = displaySafeArea;
    RenderSetPenColor(255, 0, 0);
    RenderRect(a.left, a.top, a.width, kSafeFrameWidth);
    RenderRect(a.left, a.bottom - kSafeFrameWidth, a.width, kSafeFrameWidth);
    RenderRect(a.left, a.top, kSafeFrameWidth, a.height);
    RenderRect(a.right - kSafeFrameWidth, a.top, kSafeFrameWidth, a.height);
    RenderSetPenColor(saved[0], saved[1], saved[2]);
}

}  // namespace

// Works in the order pixels, palette, link, because an inline palette's place depends on the size
// of the inline pixels. The first step that fails ends the call with 0, and slots resolved before
// it stay resolved.
int GC_InitializeBitmap(void* data, uint32_t size) {
    if (data == nullptr || size < sizeof(GC_bitmap)) {
        OSReport("Bitmap: %u bytes hold no bitmap header\n", size);
        return 0;
    }
    GC_bitmap* b = static_cast<GC_bitmap*>(data);
    uint8_t* base = static_cast<uint8_t*>(data);
    const uint32_t flags = b->flags;
    const uint32_t format = b->format;
    const int width = b->width;
    const int height = b->height;
    const int levels = b->mipLevels;
    if (BitmapTileOf(format).bitsPerTexel == 0 || width == 0 || height == 0 || levels > kMaxMipLevels) {
        OSReport("Bitmap: format %u at %d x %d with %d extra levels is not a texture\n", format, width,
                 height, levels);
        return 0;
    }

    uint64_t inlineBytes = 0;
    if (flags & kBitmapExternalPixels) {
        // the pixels live in another resource, loaded before this one
        ArenaPtr<void>* slot = reinterpret_cast<ArenaPtr<void>*>(&b->pixels);
        if (!ResolveSlot(slot, "pixel")) {
            return 0;
        }
    } else {
        // Runs to levels inclusive: level 0 is the full-size image and mipLevels counts the
        // smaller ones after it. The sum is 64-bit so that large dimensions cannot wrap it past
        // the size test.
        for (int k = 0; k <= levels; ++k) {
            inlineBytes += BitmapLevelBytes(format, width, height, k);
        }
        if (inlineBytes > size - sizeof(GC_bitmap)) {
            OSReport("Bitmap: %llu bytes of pixels do not fit %u bytes\n",
                     static_cast<unsigned long long>(inlineBytes), size);
            return 0;
        }
        b->pixels.Set(base + sizeof(GC_bitmap));
    }
    // With external pixels inlineBytes is still 0, so this covers the header alone.
    DCFlushRange(base, sizeof(GC_bitmap) + inlineBytes);

    // An inline palette follows the inline pixels, or the header directly when the pixels are
    // external.
    const uint32_t paletteAt = static_cast<uint32_t>(sizeof(GC_bitmap) + inlineBytes);
    if (flags & kBitmapInlinePalette) {
        GC_palette* p = reinterpret_cast<GC_palette*>(base + paletteAt);
        if (paletteAt > size || !FixPalette(p, size - paletteAt)) {
            return 0;
        }
        // Without the inline flag, a nonzero word in the palette slot is a resource id, and 0
        // means the bitmap has no palette.
        b->palette.Set(p);
    } else if (b->palette.FileWord() != 0) {
        if (!ResolveSlot(reinterpret_cast<ArenaPtr<void>*>(&b->palette), "palette")) {
            return 0;
        }
    }
    if ((flags & kBitmapLinked) && !ResolveSlot(&b->link, "linked")) {
        return 0;
    }
    return 1;
}

int GC_InitializePalette(void* data, uint32_t size) {
    if (data == nullptr) {
        return 0;
    }
    return FixPalette(static_cast<GC_palette*>(data), size);
}

// Builds a texture object from the header and the current wrap modes and mipmap bias, loads it as
// GX_TEXMAP0 and records the bitmap in renderMaterial. Because wrap modes are read here, changing
// them has no effect on a bitmap that is already bound until renderMaterial is cleared.
int GC_CacheTexture(GC_bitmap* b) {
    uint8_t* pixels = b->pixels.Get();
    if (pixels == nullptr) {
        OSReport("Bitmap: no pixels to bind\n");
        return 0;
    }
    const GXTexWrapMode wrapS = static_cast<GXTexWrapMode>(renderTextureWrapMode_s);
    const GXTexWrapMode wrapT = static_cast<GXTexWrapMode>(renderTextureWrapMode_t);
    const int levels = b->mipLevels;
    const GXBool mipmap = levels > 0 ? GX_TRUE : GX_FALSE;
    GXTexObj texture;
    GC_palette* palette = b->palette.Get();
    if (palette != nullptr && IsPaletteTextureFormat(b->format)) {
        GXInitTexObjCI(&texture, pixels, b->width, b->height,
                       static_cast<GXCITexFmt>(static_cast<u32>(b->format)), wrapS, wrapT, mipmap, GX_TLUT0);
        GXTlutObj tlut;
        std::memcpy(&tlut, palette->paletteObject, sizeof(tlut));
        // The texture object names GX_TLUT0 rather than holding the colours, so this bitmap's
        // palette has to be loaded there with each bind.
        GXLoadTlut(&tlut, GX_TLUT0);
    } else {
        GXInitTexObj(&texture, pixels, b->width, b->height,
                     static_cast<GXTexFmt>(static_cast<u32>(b->format)), wrapS, wrapT, mipmap);
    }
    if (mipmap) {
        // The level range ends at the last stored image: with 3 extra levels it is 0 to 3.
        GXInitTexObjLOD(&texture, GX_LIN_MIP_LIN, GX_LINEAR, 0.0f, static_cast<float>(levels),
                        renderMipmapBias, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    std::memcpy(b->textureObject, &texture, sizeof(texture));
    GXLoadTexObj(&texture, GX_TEXMAP0);
    renderMaterial = b;
    return 1;
}

int RenderInitScreen() {
    penColor[0] = penColor[1] = penColor[2] = 0;
    penWidth = penHeight = 1;
    backgroundBitmap = nullptr;
    screenBitmap.width = kScreenWidth;
    screenBitmap.height = kScreenHeight;
    screenBitmap.format = GX_TF_RGBA8;
    screenBuffer = &screenBitmap;
    return 1;
}

int RenderStartScreen() {
    if (!RenderStartFrame()) {
        return 0;
    }
    RenderDisableZBuffer();
    clipLeft = clipTop = 0;
    clipRight = kScreenWidth;
    clipBottom = kScreenHeight;
    // kept as the game does: the background takes the z level, modulation and alpha the last frame
    // left, and the frame's own start after it; it is bound anew so that its clamping holds
    if (backgroundBitmap != nullptr) {
        // Clamping is for the background alone. The caller's wrap modes are put back before the
        // result is tested, so they survive a failed draw too.
        const int wrapS = renderTextureWrapMode_s;
        const int wrapT = renderTextureWrapMode_t;
        renderTextureWrapMode_s = renderTextureWrapMode_t = GX_CLAMP;
        // Without this, a background that was also the last bitmap bound would pass as already
        // bound and keep its old wrap modes.
        renderMaterial = nullptr;
        const int drawn =
            DrawScreenPoly(backgroundBitmap, 0, 0, 0, 0, backgroundBitmap->width, backgroundBitmap->height);
        renderTextureWrapMode_s = wrapS;
        renderTextureWrapMode_t = wrapT;
        if (!drawn) {
            return 0;
        }
    }
    renderZLevel = 0.0f;
    renderMaterial = nullptr;  // the background was bound with clamping: the next draw binds again
    penColor[0] = penColor[1] = penColor[2] = 0;
    penColor[3] = 255;
    colorModulation[0] = colorModulation[1] = colorModulation[2] = colorModulation[3] = 255;
    renderAlphaLevel = oldAlphaLevel = 255;
    return 1;
}

int RenderDoneScreen() {
    // Both overlays must be drawn before RenderEndFrame closes the frame. The faces of the
    // safe-area frame count towards this frame's overlay figure.
    if (showScreenFrameRate) {
        DrawRenderStatistics();
    }
    if (displaySafeArea.showFrame) {
        DrawSafeAreaFrame();
    }
    if (!RenderEndFrame()) {
        return 0;
    }
    Wii_renderStats& s = renderStats;
    // The model counts stay out of the total, which adds up faces.
    s.totalFaces = s.staticFaces + s.staticVLFaces + s.envFaces + s.skeletalFaces + s.skeletalVLFaces +
                   s.particleFaces + s.overlayFaces;
    lastRenderStats = s;
    s = {};
    return 1;
}

// Keeps the pointer, and RenderStartScreen draws it each frame until another is selected, so the
// bitmap must stay loaded. Null turns the background off.
int RenderSelectBackground(GC_bitmap* b) {
    backgroundBitmap = b;
    return 1;
}

int RenderSetPenColor(int r, int g, int b) {
    penColor[0] = static_cast<u8>(r);
    penColor[1] = static_cast<u8>(g);
    penColor[2] = static_cast<u8>(b);
    // In any other mode the colour just waits in penColor, and SetScreenRectRenderMode loads it on
    // the switch.
    if (renderMode == kModeRects) {
        ApplyPenColor();
    }
    return 1;
}

namespace {
// Alpha is held in three places: the level itself, the pen and the modulation. All are updated
// together so that either mode shows the same alpha after a switch; the register gets the colour
// of the current mode.
void ApplyAlphaLevel(int a) {
    renderAlphaLevel = static_cast<u8>(a);
    penColor[3] = static_cast<u8>(a);
    colorModulation[3] = static_cast<u8>(a);
    if (renderMode == kModeRects) {
        ApplyPenColor();
    } else if (renderMode == kModeQuads) {
        ApplyModulation();
    }
}
}  // namespace

int RenderSetAlphaLevel(int a) {
    // Remembers one level back. From 255, setting 128 and then 64 leaves 128 here, so a restore
    // gives 128, and a second restore gives 128 again.
    oldAlphaLevel = renderAlphaLevel;
    ApplyAlphaLevel(a);
    return 1;
}

int RenderRestoreAlphaLevel() {
    ApplyAlphaLevel(oldAlphaLevel);
    return 1;
}

int RenderSetColorModulation(int r, int g, int b) {
    colorModulation[0] = static_cast<u8>(r);
    colorModulation[1] = static_cast<u8>(g);
    colorModulation[2] = static_cast<u8>(b);
    if (renderMode == kModeQuads) {
        ApplyModulation();
    }
    return 1;
}

int SetScreenRectRenderMode() {
    LoadScreenProjection();
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    ApplyPenColor();
    renderMode = kModeRects;
    return 1;
}

int SetScreenPolyRenderMode() {
    LoadScreenProjection();
    // Has to follow LoadScreenProjection, which clears the vertex description. Zero fraction bits
    // make the 16-bit coordinates whole texels.
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // Multiplies the texel by the material colour, so a modulation of 255 in all parts leaves the
    // picture unchanged.
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    ApplyModulation();
    renderMode = kModeQuads;
    // Makes the next ConfirmScreenPolyRenderMode load texture and matrix afresh instead of relying
    // on an earlier bind.
    renderMaterial = nullptr;
    return 1;
}

int ConfirmScreenPolyRenderMode(GC_bitmap* b) {
    if (b == nullptr) {
        return 0;
    }
    if (renderMode != kModeQuads && !SetScreenPolyRenderMode()) {
        return 0;
    }
    // Compares pointers only. Code that alters how a bitmap is bound must clear renderMaterial
    // first, as RenderStartScreen does.
    if (b == renderMaterial) {
        return 1;
    }
    // texel coordinates become texture coordinates through the texture matrix
    Mtx scale = {};
    // With invWidth at 1/64, texel 32 becomes 0.5. The matrix belongs to one bitmap's size, so it
    // is loaded together with the texture.
    scale[0][0] = b->invWidth;
    scale[1][1] = b->invHeight;
    scale[2][2] = 1.0f;
    GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
    return GC_CacheTexture(b);
}

int RenderRect(int x, int y, int w, int h) {
    if (renderMode != kModeRects) {
        SetScreenRectRenderMode();
    }
    const float l = static_cast<float>(x), t = static_cast<float>(y);
    const float r = static_cast<float>(x + w), b = static_cast<float>(y + h);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition3f32(l, t, renderZLevel);
    GXPosition3f32(r, t, renderZLevel);
    GXPosition3f32(l, b, renderZLevel);
    GXPosition3f32(r, b, renderZLevel);
    GXEnd();
    renderStats.overlayFaces += 2;
    return 1;
}

void ScreenPolyCorners(const ScreenPolyData* q, ScreenVertex out[4]) {
    const float l = static_cast<float>(q->dx), t = static_cast<float>(q->dy);
    const float r = static_cast<float>(q->dx + q->dw), b = static_cast<float>(q->dy + q->dh);
    out[0].x = l;
    out[0].y = t;
    out[1].x = r;
    out[1].y = t;
    out[2].x = l;
    out[2].y = b;
    out[3].x = r;
    out[3].y = b;
    SourceTexels(q, out);
}

// Here dx and dy give the centre of the quad, not its top left corner as in ScreenPolyCorners.
// Texels stay tied to their corners, so the picture turns with the quad.
void ScreenPolyRotCorners(const ScreenPolyData* q, float degrees, ScreenVertex out[4]) {
    // Whole-pixel halves: a dw of 33 gives 16, so the quad comes out 32 wide.
    const int hw = FloorHalf(q->dw);
    const int hh = FloorHalf(q->dh);
    float m[4][4];
    setZRotationMatrix(m, degrees);
    const float corners[4][2] = {{static_cast<float>(-hw), static_cast<float>(-hh)},
                                 {static_cast<float>(hw), static_cast<float>(-hh)},
                                 {static_cast<float>(-hw), static_cast<float>(hh)},
                                 {static_cast<float>(hw), static_cast<float>(hh)}};
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        // The corner is multiplied as a row vector, hence m[1][0] and not m[0][1] beside y.
        out[i].x = static_cast<float>(q->dx) + m[0][0] * x + m[1][0] * y;
        out[i].y = static_cast<float>(q->dy) + m[0][1] * x + m[1][1] * y;
    }
    SourceTexels(q, out);
}

int DrawScreenPoly(GC_bitmap* b, int sx, int sy, int dx, int dy, int w, int h) {
    const ScreenPolyData q = {b, sx, sy, w, h, dx, dy, w, h, 0};
    return DrawScreenPolyEx(&q);
}

int DrawScreenPolyEx(const ScreenPolyData* q) {
    if (!ConfirmScreenPolyRenderMode(q->bitmap)) {
        return 0;
    }
    ScreenVertex v[4];
    ScreenPolyCorners(q, v);
    DrawCorners(v);
    return 1;
}

int DrawScreenPolyRotEx(const ScreenPolyData* q, float degrees) {
    if (!ConfirmScreenPolyRenderMode(q->bitmap)) {
        return 0;
    }
    ScreenVertex v[4];
    ScreenPolyRotCorners(q, degrees, v);
    DrawCorners(v);
    return 1;
}

// Trims a region to the clip edges and moves the source start by what was cut, one texel per
// pixel, so it suits unscaled draws. With edges 0 and 100, dx -10, w 120 and sx 0 become dx 0, w
// 110 and sx 10; the right edge, 110, then cuts w to 100. Returns 0, with the arguments untouched,
// when the region lies wholly outside.
int ClipScreenRegion(int* sx, int* sy, int* dx, int* dy, int* w, int* h) {
    if (*dx >= clipRight || *dy >= clipBottom || *dx + *w <= clipLeft || *dy + *h <= clipTop) {
        return 0;
    }
    const int right = *dx + *w;
    const int bottom = *dy + *h;
    if (*dx < clipLeft) {
        const int d = clipLeft - *dx;
        *dx = clipLeft;
        *w -= d;
        *sx += d;
    }
    if (right > clipRight) {
        *w -= right - clipRight;
    }
    if (*dy < clipTop) {
        const int d = clipTop - *dy;
        *dy = clipTop;
        *h -= d;
        *sy += d;
    }
    if (bottom > clipBottom) {
        *h -= bottom - clipBottom;
    }
    return 1;
}

int ClipScreenPoly(GC_bitmap* b, int sx, int sy, int dx, int dy, int w, int h) {
    if (!ClipScreenRegion(&sx, &sy, &dx, &dy, &w, &h)) {
        // A quad wholly outside the clip area counts as success, not as a failed draw.
        return 1;
    }
    return DrawScreenPoly(b, sx, sy, dx, dy, w, h);
}

// A negative argument leaves that edge as it is. The values are not limited to the screen, and
// RenderStartScreen resets them each frame.
int ScreenSetClipping(int l, int t, int r, int b) {
    if (l >= 0) {
        clipLeft = l;
    }
    if (t >= 0) {
        clipTop = t;
    }
    if (r >= 0) {
        clipRight = r;
    }
    if (b >= 0) {
        clipBottom = b;
    }
    return 1;
}

// Changes nothing but the clip edges, which become the bitmap's own size. The bitmap must not be
// null.
int ScreenSetDrawingDestination(GC_bitmap* b) {
    clipLeft = clipTop = 0;
    clipRight = b->width;
    clipBottom = b->height;
    return 1;
}

int ScreenChangeDisplayMode() {
    SafeArea& a = displaySafeArea;
    a.scaleX = a.scaleY = kSafeAreaScale;
    // Truncates to whole pixels, and the rest is split into margins with the odd pixel on the far
    // side. For a screen 640 wide: width 569, left 35, right 604, centre 319.
    a.width = static_cast<int>(static_cast<float>(kScreenWidth) * a.scaleX);
    a.height = static_cast<int>(static_cast<float>(kScreenHeight) * a.scaleY);
    a.left = FloorHalf(kScreenWidth - a.width);
    a.right = a.left + a.width;
    a.top = FloorHalf(kScreenHeight - a.height);
    a.bottom = a.top + a.height;
    a.centerX = FloorHalf(a.left + a.right);
    a.centerY = FloorHalf(a.top + a.bottom);
    clipLeft = clipTop = 0;
    clipRight = kScreenWidth;
    clipBottom = kScreenHeight;
    return 1;
}

int ScreenInitializeAPI() {
    return 1;
}

// Frees the block and clears the caller's pointer, so a repeated call finds null and returns 1.
// When the free fails, the pointer is kept.
int DestroyMemory(void** pp) {
    if (pp == nullptr) {
        return 0;
    }
    if (*pp == nullptr) {
        return 1;
    }
    if (!FreeManagedMemory(*pp, 0)) {
        return 0;
    }
    *pp = nullptr;
    return 1;
}
