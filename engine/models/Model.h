// engine/models/Model.h: the in-place fix-up of model resources and the drawing of sub-models lit,
// vertex-lit and unlit, their animated textures, and the camera-facing particle quads.
#pragma once
#include <cstdint>

#include "engine/formats/GC_model.h"

// The fix-up of a model resource (types 0x28 and 0x4B) of size bytes: every sub-model, material and
// bone linked, every count and offset checked against size, material bitmaps looked up, then the
// data cache flushed over it. 0 when the data does not fit or a material's bitmap is not loaded.
int GC_InitializeModel(void* data, uint32_t size);
// The layout part for one sub-model and its children, from model to at most end: run-time addresses,
// materials' display lists (each walked: only no-ops and draws, every vertex index within its array),
// bones and children. Bitmaps are left alone. 1 / 0.
int GC_InitializeModelBuffer(GC_model_tag* model, const uint8_t* end);
// Links every bone's first child and next sibling, walking the depth-first order. 1 / 0.
int GC_InitializeBone(GC_boneBlock_tag* block);

// Render modes of the model and particle drawers (renderMode, engine/frame/Render.h).
constexpr int kRenderModeModel = 3;
constexpr int kRenderModeModelVL = 4;
constexpr int kRenderModeUnlitModel = 5;
constexpr int kRenderModeParticles = 6;

// Draw one sub-model, not its children (callers walk the tree), with the position and light matrices
// already loaded: lit (or vertex-lit with kModelColors), or unlit. 0 when a texture cannot be bound.
int DrawModel(GC_model_tag* model);
int DrawUnlitModel(GC_model_tag* model);
// The lit and vertex-lit state, sent unconditionally; both wrap modes from kModelRepeat. 1.
int SetRenderMode_Model();
int SetRenderMode_ModelVL();
int HandleModelFlags(const GC_model_tag* model);
// The wrap modes, then the lit or vertex-lit state by kModelColors unless already loaded. 1.
int LoadModelRenderState(const GC_model_tag* model);
// The vertex description and arrays of a sub-model, positions and normals from the given arrays (the
// model's own or a skinned copy), then each material's texture and display list. 0 when a texture
// cannot be bound.
int DrawModelMaterials(const GC_model_tag* model, const GC_position* positions, const GC_position* normals);
// Advances the animated textures of one sub-model's materials by frameTicks: a material whose bitmap
// has a frame time shows the member of its texture group due now. 0 when a group member is missing.
int UpdateModelTextureAnimation(GC_model_tag* model);

// One camera-facing quad: its centre, half-sizes and colour.
struct GC_particle {
    float x, y, z;
    float halfWidth, halfHeight;
    uint8_t color[4];
};
// the texture coordinates of the quad's corners: (-w, -h), (+w, -h), (-w, +h), (+w, +h)
struct GC_particleMapping {
    float uv[4][2];
};

extern float particleCameraXform[4][4];
extern float particleBillboardXform[4][4];
extern float particleXform[4][4];

// A batch: StartParticleSystem, SetParticleXforms, then per quad SetParticleMaterial and
// DrawParticleStruct, then EndParticleSystem.
int InitParticleBuffers(int count);                                            // 1
int EndParticleSystem();                                                       // 1
int SetParticleXforms(const float camera[4][4], const float billboard[4][4]);  // 1
int SetParticleMaterial(GC_bitmap* bitmap);  // 1 when bound already; else the bind's result
int StartParticleSystem();                   // the particle state unless loaded; 1
int DrawParticleStruct(const GC_particle* particle, const GC_particleMapping* mapping);  // 1
