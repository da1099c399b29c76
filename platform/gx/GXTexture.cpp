// platform/gx/GXTexture.cpp: texture and palette objects, and the decoded pictures kept by address.
#include <cstdlib>
#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXLocal.h"
#include "platform/gx/TextureCodec.h"
#include "platform/host/Retrace.h"
#include "platform/os/OS.h"

namespace gx {
namespace {

// Decodes textures to 32-bit texels on first use and keeps up to 256 of them, found again by
// address, size, format, level count and palette. The init calls fill the game's objects, the load
// calls copy these into the render state, and TextureForMap turns what a map holds into a decoded
// picture. The key holds addresses and not contents, so a change in memory shows only once a flush
// listener has dropped the entries it overlaps.
constexpr int kMaxCached = 256;

// image and lut point into the game's memory and are not freed here. pixels is owned: one block
// for all levels, into which tex.texels points.
struct CacheEntry {
    bool used = false;
    const u8* image = nullptr;
    u32 imageBytes = 0;
    const u8* lut = nullptr;
    u32 lutBytes = 0;
    u16 width = 0, height = 0;
    u8 format = 0, lutFormat = 0, levels = 0;
    u16 lutEntries = 0;
    u64 lastUse = 0;
    uint32_t* pixels = nullptr;
    DecodedTexture tex;
};

CacheEntry cache[kMaxCached];
u64 useClock = 0;
// These point into the fixed cache array, so they stay usable after an entry is dropped; matches
// then fails on its used flag.
CacheEntry* lastHit[GX_MAX_TEXMAP] = {};
bool listening = false;

bool Overlaps(const u8* a, u32 aBytes, const u8* b, u32 bBytes) {
    // The ranges exclude their ends: 32 bytes at 100 do not overlap a flush starting at 132 but do
    // overlap one starting at 131.
    return a && b && a < b + bBytes && b < a + aBytes;
}

void Drop(CacheEntry& e) {
    // the triangles still in the bins may sample it
    FlushRaster();
    std::free(e.pixels);
    // Also clears used and pixels, so the slot counts as free and the block cannot be freed twice.
    e = CacheEntry();
}

void OnFlush(const void* start, unsigned bytes) {
    const u8* p = static_cast<const u8*>(start);
    for (CacheEntry& e : cache) {
        if (e.used && (Overlaps(e.image, e.imageBytes, p, bytes) || Overlaps(e.lut, e.lutBytes, p, bytes))) {
            Drop(e);
        }
    }
}

int LevelCount(const TexObjData& o) {
    if (!o.mipmap) {
        return 1;
    }
    int levels = 1, w = o.width, h = o.height;
    // maxLod is in sixteenths of a level. A 64x64 texture with maxLod 32 has maxLevel 2 and so
    // three levels, 64, 32 and 16, as far as kMaxLevels allows.
    int maxLevel = o.maxLod / 16;
    while ((w > 1 || h > 1) && levels <= maxLevel && levels < kMaxLevels) {
        // A side that has reached 1 stays there while the other goes on: 8x2, 4x1, 2x1, 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++levels;
    }
    return levels;
}

}  // namespace

void DropTextures() {
    for (CacheEntry& e : cache) {
        if (e.used)
            Drop(e);
    }
}

// Gives null for a bad or empty map, an empty picture or failed memory, so callers must test it. A
// pointer it returns is good until its entry is dropped by a flush, a reset or the need for room.
const DecodedTexture* TextureForMap(int map) {
    if (!listening) {
        host::AddFlushListener(OnFlush);
        listening = true;
    }
    if (map < 0 || map >= GX_MAX_TEXMAP || !St().texMaps[map].loaded) {
        return nullptr;
    }
    const TexObjData& o = St().texMaps[map].obj;
    if (!o.image || o.width == 0 || o.height == 0) {
        return nullptr;
    }
    const TlutObjData* t = o.isCI ? &St().tluts[o.tlutName < 20 ? o.tlutName : 0] : nullptr;
    int levels = LevelCount(o);
    GXTexFmt fmt = GXTexFmt(o.format);
    ++useClock;
    // the entry this map used last, else a hit, else the first free entry, else the one used longest ago
    auto matches = [&](const CacheEntry& e) {
        return e.used && e.image == o.image && e.width == o.width && e.height == o.height &&
               e.format == o.format && e.levels == levels &&
               (!t || (e.lut == t->lut && e.lutFormat == t->format && e.lutEntries == t->entries));
    };
    if (lastHit[map] && matches(*lastHit[map])) {
        lastHit[map]->lastUse = useClock;
        return &lastHit[map]->tex;
    }
    CacheEntry* victim = nullptr;
    for (CacheEntry& e : cache) {
        if (matches(e)) {
            e.lastUse = useClock;
            lastHit[map] = &e;
            return &e.tex;
        }
        // A free entry beats a used one, and between used ones the older wins. The loop still runs
        // to the end after finding a free entry, as a match may lie further on.
        if (!victim || (victim->used && (!e.used || e.lastUse < victim->lastUse))) {
            victim = &e;
        }
    }
    if (victim->used) {
        Drop(*victim);
    }
    CacheEntry& e = *victim;
    lastHit[map] = &e;
    // Texels of all levels together: 8x4 with three levels needs 32 + 8 + 2 = 42, or 168 bytes.
    size_t texels = 0;
    {
        int w = o.width, h = o.height;
        for (int l = 0; l < levels; ++l) {
            texels += size_t(w) * h;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }
    e.pixels = static_cast<uint32_t*>(std::malloc(texels * 4));
    // used is still false here, so the slot stays free and the next lookup tries again.
    if (!e.pixels) {
        OSReport("GX: no host memory for a %dx%d texture\n", o.width, o.height);
        return nullptr;
    }
    e.used = true;
    e.image = o.image;
    // The size of the encoded data, which is what a flush of the game's memory is compared with.
    e.imageBytes = host::TextureBytes(fmt, o.width, o.height, levels);
    e.width = o.width;
    e.height = o.height;
    e.format = o.format;
    e.levels = u8(levels);
    e.lastUse = useClock;
    if (t) {
        e.lut = t->lut;
        // A palette entry takes two bytes, so 256 entries cover 512.
        e.lutBytes = u32(t->entries) * 2;
        e.lutFormat = t->format;
        e.lutEntries = t->entries;
    }
    e.tex.levels = levels;
    int w = o.width, h = o.height;
    const u8* src = o.image;
    uint32_t* dst = e.pixels;
    for (int l = 0; l < levels; ++l) {
        host::DecodeTexture(src, w, h, fmt, reinterpret_cast<uint8_t*>(dst), t ? t->lut : nullptr,
                            GXTlutFmt(t ? t->format : 0), t ? t->entries : 0);
        e.tex.width[l] = w;
        e.tex.height[l] = h;
        e.tex.texels[l] = dst;
        // The source moves by the encoded size of the level, the destination by its plain texel
        // count; the two differ with the format.
        src += host::TextureLevelBytes(fmt, w, h);
        dst += size_t(w) * h;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return &e.tex;
}

}  // namespace gx

int host::CachedTextureCount() {
    int n = 0;
    for (const auto& e : gx::cache)
        n += e.used;
    return n;
}

using gx::St;

static gx::TexObjData& Obj(GXTexObj* obj) {
    return *reinterpret_cast<gx::TexObjData*>(obj);
}

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
    // Clears the palette fields and the level bias too, so an object reused for a plain texture
    // does not stay colour-indexed.
    std::memset(obj, 0, sizeof *obj);
    gx::TexObjData& o = Obj(obj);
    if (!host::IsKnownTextureFormat(format)) {
        OSReport("GX: unknown texture format %d\n", int(format));
    }
    o.image = static_cast<const u8*>(image);
    o.width = width;
    o.height = height;
    o.format = u8(format);
    o.wrapS = u8(wrapS);
    o.wrapT = u8(wrapT);
    o.mipmap = mipmap;
    o.minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    o.magFilter = GX_LINEAR;
    o.minLod = 0;
    // Level 10 in sixteenths, so in practice the picture's size limits the levels until
    // GXInitTexObjLOD says otherwise.
    o.maxLod = mipmap ? 10 * 16 : 0;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName) {
    GXInitTexObj(obj, image, width, height, format, wrapS, wrapT, mipmap);
    // Must follow GXInitTexObj, which zeroes the object.
    Obj(obj).isCI = 1;
    Obj(obj).tlutName = u8(tlutName);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool, GXBool, GXAnisotropy) {
    gx::TexObjData& o = Obj(obj);
    // Limits a level to 0 to 10 and stores sixteenths: 2.5 becomes 40 and anything above 10
    // becomes 160.
    auto lod16 = [](float v) { return u8(v < 0 ? 0 : v > 10 ? 160 : v * 16); };
    o.minFilter = u8(minFilter);
    o.magFilter = u8(magFilter);
    o.minLod = lod16(minLod);
    o.maxLod = lod16(maxLod);
    // The bias is kept in hundredths, unlike the two limits: 0.5 is stored as 50.
    o.lodBias = s16(lodBias * 100);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
    Obj(obj).wrapS = u8(wrapS);
    Obj(obj).wrapT = u8(wrapT);
}

void GXInitTlutObj(GXTlutObj* tlut, const void* lut, GXTlutFmt format, u16 entries) {
    std::memset(tlut, 0, sizeof *tlut);
    auto& t = *reinterpret_cast<gx::TlutObjData*>(tlut);
    t.lut = static_cast<const u8*>(lut);
    t.format = u8(format);
    t.entries = entries;
}

void GXLoadTlut(const GXTlutObj* tlut, u32 tlutName) {
    if (tlutName >= 20) {
        gx::ReportOnce(20, "palette slot out of range");
        return;
    }
    // Copies the description alone; the palette entries stay in the game's memory and are read
    // when a texture is decoded.
    std::memcpy(&St().tluts[tlutName], tlut, sizeof(gx::TlutObjData));
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id) {
    if (id >= GX_MAX_TEXMAP)
        return;
    St().texMaps[id].loaded = true;
    // The object is copied, so changing it afterwards has no effect on this map until it is loaded
    // again.
    std::memcpy(&St().texMaps[id].obj, obj, sizeof(gx::TexObjData));
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    if (!host::IsKnownTextureFormat(format))
        return 0;
    int levels = 1;
    if (mipmap) {
        int w = width, h = height;
        // Here maxLod is a number of levels: 3 gives at most three, and 0 or 1 gives the base
        // level.
        while ((w > 1 || h > 1) && levels < maxLod) {
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
            ++levels;
        }
    }
    return host::TextureBytes(GXTexFmt(format), width, height, levels);
}
