// engine/models/ModelDraw.cpp: drawing sub-models lit, vertex-lit and unlit, texture animation, and the
// particle quads.
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/models/Model.h"
#include "engine/screen/Screen.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"

// Sends sub-models and particle quads to the graphics processor. Each drawer loads its own texture
// and lighting state and records it in renderMode, so that runs of the same kind skip the reload.
// Sub-models set their vertex description and arrays on every draw, then call one display list per
// material. Particles set theirs once in StartParticleSystem and then send vertices directly, so
// code that changes the vertex description between quads must also change renderMode.
float particleCameraXform[4][4];
float particleBillboardXform[4][4];
float particleXform[4][4];

namespace {

GXColor Color(const u8 c[4]) {
    return GXColor{c[0], c[1], c[2], c[3]};
}

// one texture stage: texture times the channel's colour, coordinates passed unchanged
void TextureTimesColour() {
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetNumChans(1);
}

void SendModelState(GXColorSrc colorSource, GXColorSrc alphaSource) {
    TextureTimesColour();
    // Colour is lit by the lights in renderLightMask; alpha is passed through unlit. The mask and
    // colorModulation are read only when this state is sent, so after changing either while the
    // mode is already loaded, a caller must use the SetRenderMode functions directly.
    GXSetChanCtrl(GX_COLOR0, GX_ENABLE, GX_SRC_REG, colorSource, renderLightMask, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, GX_DISABLE, GX_SRC_REG, alphaSource, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, Color(colorModulation));
}

// The width chosen here has to agree with the byte count LayoutOf uses for the same flag.
GXAttrType IndexType(uint32_t flags, uint32_t eightBit) {
    return (flags & eightBit) ? GX_INDEX8 : GX_INDEX16;
}

}  // namespace

int LoadModelRenderState(const GC_model_tag* model) {
    // Done for each sub-model, even when the state is already loaded, because renderMode does not
    // record the wrap modes.
    HandleModelFlags(model);
    if (model->flags & kModelColors) {
        if (renderMode != kRenderModeModelVL) {
            SetRenderMode_ModelVL();
        }
    } else if (renderMode != kRenderModeModel) {
        SetRenderMode_Model();
    }
    return 1;
}

int HandleModelFlags(const GC_model_tag* model) {
    int wrap = (model->flags & kModelRepeat) ? GX_REPEAT : GX_CLAMP;
    renderTextureWrapMode_s = wrap;
    renderTextureWrapMode_t = wrap;
    return 1;
}

int SetRenderMode_Model() {
    SendModelState(GX_SRC_REG, GX_SRC_REG);
    renderMode = kRenderModeModel;
    return 1;
}

int SetRenderMode_ModelVL() {
    // Colour comes from the vertices, while vlModelAlphaSource decides where alpha comes from at
    // the moment the state is sent.
    SendModelState(GX_SRC_VTX, static_cast<GXColorSrc>(vlModelAlphaSource));
    renderMode = kRenderModeModelVL;
    return 1;
}

// Expects the render state to be loaded already and does not touch renderMode. normals is read
// only with kModelNormals, so it does not matter otherwise.
int DrawModelMaterials(const GC_model_tag* model, const GC_position* positions, const GC_position* normals) {
    uint32_t flags = model->flags;
    // Attributes stay described until cleared, so a normal or colour left from the last sub-model
    // would make the display list be read with the wrong vertex size.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, IndexType(flags, kModelPosIndex8));
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetArray(GX_VA_POS, positions, sizeof(GC_position));
    if (flags & kModelNormals) {
        GXSetVtxDesc(GX_VA_NRM, IndexType(flags, kModelNrmIndex8));
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetArray(GX_VA_NRM, normals, sizeof(GC_position));
    }
    if (flags & kModelColors) {
        GXSetVtxDesc(GX_VA_CLR0, IndexType(flags, kModelClrIndex8));
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetArray(GX_VA_CLR0, model->colors.Get(), sizeof(GC_color));
    }
    GXSetVtxDesc(GX_VA_TEX0, IndexType(flags, kModelTexIndex8));
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetArray(GX_VA_TEX0, model->texCoords.Get(), sizeof(GC_texCoord));

    const GC_material_tag* materials = model->materials.Get();
    for (uint32_t i = 0; i < model->materialCount; ++i) {
        const GC_material_tag& m = materials[i];
        GC_bitmap* bitmap = m.bitmap.Get();
        // a material without a bitmap shows its colour alone
        if (bitmap) {
            // A failed bind stops here, with the earlier materials already drawn.
            if (!GC_CacheTexture(bitmap)) {
                return 0;
            }
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        } else {
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        }
        GXCallDisplayList(m.displayList.Get(), m.displayListSize);
        if (!bitmap) {
            // Puts the stage back as TextureTimesColour set it, since a later draw in the same
            // mode does not send that state again.
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        }
    }
    return 1;
}

int DrawModel(GC_model_tag* model) {
    LoadModelRenderState(model);
    if (!DrawModelMaterials(model, model->positions.Get(), model->normals.Get())) {
        return 0;
    }
    // Faces are counted once all materials have been drawn. Unlike DrawUnlitModel, this leaves
    // staticModels alone.
    if (model->flags & kModelColors) {
        renderStats.staticVLFaces += int(uint32_t(model->faceCount));
    } else {
        renderStats.staticFaces += int(uint32_t(model->faceCount));
    }
    return 1;
}

int DrawUnlitModel(GC_model_tag* model) {
    HandleModelFlags(model);
    if (renderMode != kRenderModeUnlitModel) {
        TextureTimesColour();
        GXSetChanCtrl(GX_COLOR0A0, GX_DISABLE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        renderMode = kRenderModeUnlitModel;
    }
    // Sent on every call, outside the mode test, so that a new colorModulation takes effect
    // between two unlit models.
    GXSetChanMatColor(GX_COLOR0A0, Color(colorModulation));
    if (!DrawModelMaterials(model, model->positions.Get(), model->normals.Get())) {
        return 0;
    }
    renderStats.staticFaces += int(uint32_t(model->faceCount));
    renderStats.staticModels += 1;
    return 1;
}

// Works out the frame from frameTicks alone and stores no progress, so materials that share a
// texture group stay in step. Three frames of 5 ticks, back and forth, last 2 * 15 - 5 - 5 = 20
// ticks and show members 0, 1, 2, 1; tick 17 falls in the second showing of member 1.
int UpdateModelTextureAnimation(GC_model_tag* model) {
    GC_material_tag* materials = model->materials.Get();
    for (uint32_t i = 0; i < model->materialCount; ++i) {
        GC_material_tag& m = materials[i];
        GC_bitmap* current = m.bitmap.Get();
        if (!current || current->frameTime == 0) {
            continue;
        }
        // The group comes from the material's bitmapId, which stays unchanged while the bitmap
        // pointer moves through the group.
        int group = int(uint32_t(m.bitmapId)) >> 16;
        int count = NumResourcesInGroup(group << 16);
        if (count <= 0) {
            OSReport("Model: texture group %d not loaded\n", group);
            return 0;
        }
        // first and last are not dereferenced until the loop below has found every member present.
        GC_bitmap* first = static_cast<GC_bitmap*>(ResourceHandle(group << 16));
        GC_bitmap* last = static_cast<GC_bitmap*>(ResourceHandle((group << 16) | (count - 1)));
        int total = 0;
        for (int f = 0; f < count; ++f) {
            auto* frame = static_cast<GC_bitmap*>(ResourceHandle((group << 16) | f));
            if (!frame) {
                OSReport("Model: texture group %d has no member %d\n", group, f);
                return 0;
            }
            total += frame->frameTime;
        }
        // back and forth runs the inner frames again in reverse; a single frame has none
        bool backAndForth = last->animationMode == kBitmapAnimationBackAndForth && count > 1;
        if (backAndForth) {
            total = 2 * total - last->frameTime - first->frameTime;
        }
        // frames of no time at all never come due: the bitmap stays
        if (total <= 0) {
            continue;
        }
        // The remainder takes the sign of frameTicks: with a total of 20, -3 becomes 17.
        int t = frameTicks % total;
        if (t < 0) {
            t += total;
        }
        int chosen = -1;
        for (int f = 0; f < count && chosen < 0; ++f) {
            // t falls by each frame's time, and the frame that takes it below zero is the one due.
            // A member with no time cannot do that, so it is passed over.
            t -= static_cast<GC_bitmap*>(ResourceHandle((group << 16) | f))->frameTime;
            chosen = t < 0 ? f : -1;
        }
        // The way back covers members count - 2 down to 1; the two ends are shown once per cycle.
        // With two members there is nothing to repeat.
        for (int f = count - 2; backAndForth && chosen < 0 && f > 0; --f) {
            t -= static_cast<GC_bitmap*>(ResourceHandle((group << 16) | f))->frameTime;
            chosen = t < 0 ? f : -1;
        }
        m.bitmap.Set(static_cast<GC_bitmap*>(ResourceHandle((group << 16) | (chosen < 0 ? 0 : chosen))));
    }
    return 1;
}

int InitParticleBuffers(int) {
    return 1;
}

int EndParticleSystem() {
    // renderMode is left alone, so a batch that follows directly finds the particle state still
    // loaded.
    return 1;
}

int SetParticleXforms(const float camera[4][4], const float billboard[4][4]) {
    std::memcpy(particleCameraXform, camera, sizeof particleCameraXform);
    // Applies the billboard turn first and the camera second. The transpose gives the layout
    // GXLoadPosMtxImm takes, with the translation in the last column, which DrawParticleStruct
    // overwrites for each quad.
    composeMatrix(camera, billboard, particleBillboardXform);
    transposeMatrix(particleBillboardXform, particleXform);
    return 1;
}

int SetParticleMaterial(GC_bitmap* bitmap) {
    if (bitmap == renderMaterial) {
        return 1;
    }
    return GC_CacheTexture(bitmap);
}

int StartParticleSystem() {
    if (renderMode == kRenderModeParticles) {
        return 1;
    }
    TextureTimesColour();
    // Lighting is off and both colour and alpha come from the vertices, so each quad carries its
    // own tint.
    GXSetChanCtrl(GX_COLOR0A0, GX_DISABLE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    renderMode = kRenderModeParticles;
    return 1;
}

int DrawParticleStruct(const GC_particle* particle, const GC_particleMapping* mapping) {
    float centre[4] = {particle->x, particle->y, particle->z, 1.0f};
    // The centre is moved by the camera matrix alone, so the billboard turn affects the quad's
    // corners but not its place. SetParticleXforms must have run for this camera.
    composePoint(centre, particleCameraXform);
    particleXform[0][3] = centre[0];
    particleXform[1][3] = centre[1];
    particleXform[2][3] = centre[2];
    // Replaces whatever position matrix this slot held, so a model drawn afterwards needs its own
    // loaded again.
    GXLoadPosMtxImm(particleXform, GX_PNMTX0);

    const float w = particle->halfWidth;
    const float h = particle->halfHeight;
    const u8* c = particle->color;
    // one strip: the top pair, then the bottom pair, in the quad's own x-z plane
    const struct {
        float x, z;
        // Index into mapping->uv, whose order differs from the strip's. With half-sizes 2 and 1,
        // the first vertex is (-2, 1) and takes uv[2], the entry for (-w, +h).
        int corner;
    } strip[4] = {{-w, h, 2}, {w, h, 3}, {-w, -h, 0}, {w, -h, 1}};
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    for (const auto& v : strip) {
        // Position, colour and texture coordinate must go in this order, once for each of the 4
        // vertices announced to GXBegin.
        GXPosition3f32(v.x, 0.0f, v.z);
        GXColor4u8(c[0], c[1], c[2], c[3]);
        GXTexCoord2f32(mapping->uv[v.corner][0], mapping->uv[v.corner][1]);
    }
    GXEnd();
    // Four strip vertices make two triangles.
    renderStats.particleFaces += 2;
    return 1;
}
