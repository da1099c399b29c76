// engine/models/Skeleton.h: skeletal animation (frame selection, mirroring, blending, bone matrices),
// skinning into the per-frame buffer, the table-driven quaternion interpolation and object animation.
#pragma once
#include <cstdint>

#include "engine/formats/DI_objectAnimation.h"
#include "engine/formats/GC_model.h"

struct actor;

// The skinning buffer: one block from the current heap for the whole run, emptied at every frame
// start; each skinned sub-model drawn takes its positions and normals from it.
extern uint8_t* skinningBuffer;
extern uint32_t skinningBufferSize;
extern uint8_t* bufferPos;
constexpr uint32_t kSkinningBufferSize = 1u << 20;

// acosTable[i] = acos(0.001 i), 1000 entries; sinTab[i] = sin(0.001 i), 1571 entries and one more so
// that an angle reaching pi/2 still has its upper neighbour.
constexpr int kAcosEntries = 1000;
constexpr int kSinEntries = 1572;
extern float* acosTable;
extern float* sinTab;

int InitSkinningBuffers(uint32_t size);  // the buffer and the two tables; 0 when memory is short
int InitRadianTables();                  // the two tables alone; 0 when memory is short
int SkinningStartFrame();                // empties the buffer; 1
void DisposeSkinningBuffers();           // gives the buffer and tables back (tests and shut-down)
// Forgets the buffer and tables without giving them back: at a restart their memory went with the
// console's heaps, and the next start-up must take them anew.
void ResetSkinningBuffers();

// Spherical interpolation by table, out = w0 q0 + w1 q1 (not renormalised). Takes the shorter arc:
// when the dot product is negative q1 is negated in the caller's array. out may be q0 or q1.
void InterpolateQuaternions(const float q0[4], float q1[4], float out[4], float t);

// Selects the current and next frames of the actor's animation and of its blend-from animation and
// computes the root translation. 0 when an animation resource is missing, has no frames, more than
// kMaxBones bones, or keys that do not fit its frames, or when the actor's model has more than
// kMaxBones bones; else 1.
int ComputeSkeletonTranslation(actor* a);
// The same with the two animation records given (blend may be null when the actor does not blend).
int SelectSkeletonFrames(actor* a, const GC_animation_tag* playing, const GC_animation_tag* blend);

// Every bone's skinning, rotation and quaternion from the frames selected above, in depth-first
// order, for the actor's model. 0 when the model has no skeleton or a bone's key lies outside the
// selected frames; else 1.
int ComputeSkeletonXforms(actor* a);

// Skins a sub-model with the actor's bone matrices into the frame's buffer: big-endian positions,
// then (with normals) one normal per position. 0, with nothing taken, when the buffer lacks the room,
// the sub-model has no skin or its bones are not computed.
int SkinModel(const actor* a, const GC_model_tag* model, GC_position** positions, GC_position** normals);

// Skins and draws one sub-model; 0 when skinning or a texture fails.
int DrawSkeleton(actor* a, GC_model_tag* model);

// The resource fix-ups (types 0x07 and 0x56): pointer slots set, every count checked against size.
int InitializeSkeletalAnimation(void* data, uint32_t size);
int InitializeObjectAnimation(void* data, uint32_t size);

// One node's matrix at a frame, measured against the sub-model's rest pose; 0 when the node has no
// keys.
int ComputeObjectAnimationXform(const DI_objectAnimation_tag* node, float frame, const GC_model_tag* model,
                                float out[4][4]);
// Draws a sub-model and its children posed by the matching nodes; 0 when a level does not match.
int DrawObjectAnimationModel(GC_model_tag* model, DI_objectAnimation_tag* node, float frame, actor* a);
// 1 without drawing when the actor is not visible; else draws its model posed at the frame.
int DrawActorObjectAnimation(actor* a, DI_objectAnimation_tag* node, float frame);
