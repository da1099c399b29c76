// engine/Model.h: the in-place fix-up of model resources and the drawing of sub-models lit,
// vertex-lit and unlit, their animated textures, and the camera-facing particle quads.
#pragma once
#include <cstdint>

#include "engine/formats/GC_model.h"

// The fix-up of a model resource (types 0x28 and 0x4B) of size bytes: every sub-model, material and
// bone linked, every count and offset checked against size, material bitmaps looked up, then the
// data cache flushed over it. 0 when the data does not fit or a material's bitmap is not loaded.
int GC_InitializeModel(void* data, uint32_t size);
// The layout part for one sub-model and its children, from model to at most end: run-time addresses,
// materials' display lists, bones and children. Bitmaps are left alone. 1 / 0.
int GC_InitializeModelBuffer(GC_model_tag* model, const uint8_t* end);
// Links every bone's first child and next sibling, walking the depth-first order. 1 / 0.
int GC_InitializeBone(GC_boneBlock_tag* block);
