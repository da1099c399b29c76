// engine/formats/GC_model.h: models (a tree of sub-models with materials, bones and skin) and
// skeletal animations, as loaded; shared by the engine and the model writer in tools/.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

struct GC_bitmap;

// model flags
constexpr uint32_t kModelCullBack = 0x1;      // back faces culled
constexpr uint32_t kModelRepeat = 0x2;        // textures repeat in both directions, else clamp
constexpr uint32_t kModelNormals = 0x40;      // normals present: the model is drawn lit
constexpr uint32_t kModelSkin = 0x100;        // per-position skin records present
constexpr uint32_t kModelColors = 0x400;      // vertex colours present: the model is drawn vertex-lit
constexpr uint32_t kModelPosIndex8 = 0x800;   // 8-bit position indices in the display lists
constexpr uint32_t kModelTexIndex8 = 0x1000;  // 8-bit texture-coordinate indices
constexpr uint32_t kModelNrmIndex8 = 0x2000;  // 8-bit normal indices
constexpr uint32_t kModelClrIndex8 = 0x4000;  // 8-bit colour indices

constexpr int kMaxBones = 60;       // bones of a skeleton and of an animation
constexpr uint8_t kNoBone = 0xFF;   // a skin record's unused bone
constexpr int kSubModelAlign = 32;  // sub-models start at multiples of 32 from their parent's header

struct GC_position {
    befloat x, y, z;
};
static_assert(sizeof(GC_position) == 12);

struct GC_texCoord {
    befloat s, t;
};
static_assert(sizeof(GC_texCoord) == 8);

struct GC_color {
    uint8_t r, g, b, a;
};
static_assert(sizeof(GC_color) == 4);

struct GC_material_tag {
    be32 bitmapId;                  // 0 none; a global id or group << 16 | member
    ArenaPtr<GC_bitmap> bitmap;     // run time: the bitmap now shown (texture animation changes it)
    ArenaPtr<uint8_t> displayList;  // in the file the offset from the display-list block
    be32 displayListSize;           // bytes
    be32 unused;
};
static_assert(sizeof(GC_material_tag) == 20);
static_assert(offsetof(GC_material_tag, bitmap) == 4);
static_assert(offsetof(GC_material_tag, displayList) == 8);
static_assert(offsetof(GC_material_tag, displayListSize) == 12);

// One bone of a skeleton, inside the bone block, in depth-first order.
struct GC_bone_tag {
    befloat position[3];  // offset from the parent in the bind pose; for the root from the model origin
    be32 unused0;
    be32 childCount;
    ArenaPtr<GC_bone_tag> firstChild;   // run time
    ArenaPtr<GC_bone_tag> nextSibling;  // run time; null for the last child
    be32 unused1;
};
static_assert(sizeof(GC_bone_tag) == 32);
static_assert(offsetof(GC_bone_tag, childCount) == 16);
static_assert(offsetof(GC_bone_tag, firstChild) == 20);
static_assert(offsetof(GC_bone_tag, nextSibling) == 24);

// The bone block: this header, two index arrays of count words, then count bones. An index entry
// counts 2-byte units from a frame's keys: a bone's key lies at frame + 12 + 2 * entry, so entries
// are four times the key slot. The second array serves the mirrored pose (left bones read right keys).
struct GC_boneBlock_tag {
    be32 count;
    ArenaPtr<be32> plainIndex;   // run time: the block + 16
    ArenaPtr<be32> mirrorIndex;  // run time: after the first array
    ArenaPtr<GC_bone_tag> root;  // run time: after the second array
};
static_assert(sizeof(GC_boneBlock_tag) == 16);

// how a position is bound to the skeleton
struct GC_skin_tag {
    uint8_t boneA;
    uint8_t boneB;  // kNoBone: bone A alone, weights unused
    uint8_t boneC;  // kNoBone: none
    uint8_t unused;
    befloat weight[3];
};
static_assert(sizeof(GC_skin_tag) == 16);

// One sub-model: this header, its data, filler to the next multiple of 32 from the header (at least
// one byte), then its children, each a complete sub-model. Counts are in the file; the pointer slots
// are set by the fix-up.
struct GC_model_tag {
    be32 flags;
    be32 faceCount;
    be32 displayListSize;
    ArenaPtr<uint8_t> displayList;  // the header + 0xE0
    be32 positionCount;
    ArenaPtr<GC_position> positions;
    be32 colorCount;
    ArenaPtr<GC_color> colors;
    be32 normalCount;
    ArenaPtr<GC_position> normals;
    be32 texCoordCount;
    ArenaPtr<GC_texCoord> texCoords;
    be32 materialCount;
    ArenaPtr<GC_material_tag> materials;
    be32 childCount;
    ArenaPtr<GC_model_tag> firstChild;
    ArenaPtr<GC_model_tag> nextSibling;  // null for the last child
    ArenaPtr<GC_boneBlock_tag> bones;    // non-zero in the file when a bone block is present
    // the rest pose object animation measures its keys against
    befloat restPosition[3];
    befloat restRotation[4];
    befloat restScale[3];
    befloat pivot[3];
    uint8_t unused[0x60];
    ArenaPtr<GC_skin_tag> skin;  // with kModelSkin: one record per position
};
static_assert(sizeof(GC_model_tag) == 0xE0);
static_assert(offsetof(GC_model_tag, displayList) == 0x0C);
static_assert(offsetof(GC_model_tag, positionCount) == 0x10);
static_assert(offsetof(GC_model_tag, colorCount) == 0x18);
static_assert(offsetof(GC_model_tag, normalCount) == 0x20);
static_assert(offsetof(GC_model_tag, texCoordCount) == 0x28);
static_assert(offsetof(GC_model_tag, materialCount) == 0x30);
static_assert(offsetof(GC_model_tag, childCount) == 0x38);
static_assert(offsetof(GC_model_tag, firstChild) == 0x3C);
static_assert(offsetof(GC_model_tag, nextSibling) == 0x40);
static_assert(offsetof(GC_model_tag, bones) == 0x44);
static_assert(offsetof(GC_model_tag, restPosition) == 0x48);
static_assert(offsetof(GC_model_tag, restRotation) == 0x54);
static_assert(offsetof(GC_model_tag, restScale) == 0x64);
static_assert(offsetof(GC_model_tag, pivot) == 0x70);
static_assert(offsetof(GC_model_tag, skin) == 0xDC);

// The filler after a sub-model's data of used bytes (counted from its header): to the next multiple
// of 32, a full 32 when already aligned.
constexpr uint32_t SubModelFiller(uint32_t used) {
    return kSubModelAlign - used % kSubModelAlign;
}

// A skeletal animation (resource type 0x07): this header, then frameCount frames of bytesPerFrame.
// A frame is the root translation (three floats), then a key per bone slot: four s16, a quaternion
// x, y, z, w times 32767.
struct GC_animation_tag {
    be32 frameCount;
    be32 boneCount;     // at most kMaxBones
    befloat frameRate;  // frames per 1/30 s: a frame handler advances by speed x rate x updateRatio
    be32 bytesPerFrame;
    ArenaPtr<uint8_t> frames;  // run time: the header + 20
};
static_assert(sizeof(GC_animation_tag) == 20);
static_assert(offsetof(GC_animation_tag, bytesPerFrame) == 12);
static_assert(offsetof(GC_animation_tag, frames) == 16);

constexpr uint32_t kAnimationKeysAt = 12;  // the keys follow the root translation in a frame
constexpr uint32_t kAnimationKeySize = 8;
constexpr uint32_t kIndexUnitsPerKey = 4;  // index-array entries count 2-byte units
constexpr float kKeyScale = 1.0f / 32767.0f;
