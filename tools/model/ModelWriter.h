// tools/model/ModelWriter.h: writes models, skeletal animations and object animations as the engine
// loads them (engine/formats/GC_model.h, DI_objectAnimation.h), with display lists in the graphics
// processor's command format.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace modelwriter {

using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>;  // x, y, z, w

// One weight of a vertex: up to three per vertex, the first the strongest.
struct Influence {
    uint8_t bone;
    float weight;
};

// A vertex: its position, normal, colour and texture coordinate share one index in the lists.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    std::array<uint8_t, 4> color{255, 255, 255, 255};
    std::array<float, 2> uv{0.0f, 0.0f};
    std::vector<Influence> skin;  // empty for a model without a skeleton
};

struct Material {
    uint32_t bitmapId = 0;                           // 0 none; a global id or group << 16 | member
    std::vector<std::array<uint32_t, 3>> triangles;  // vertex indices, clockwise seen from the front
};

// A bone in depth-first order: its parent comes before it (-1 for the root, which must be first),
// and each bone's subtree follows it without a gap.
struct Bone {
    int parent;
    Vec3 position;  // absolute bind-pose position in model space
    int mirror;     // the bone whose keys this one reads in the mirrored pose (itself when central)
};

struct SubModel {
    uint32_t flags = 0;  // the cull and repeat bits; the data bits are set from what is present
    bool normals = true;
    bool colors = false;  // drawn vertex-lit with the vertex colours
    std::vector<Vertex> vertices;
    std::vector<Material> materials;
    std::vector<Bone> bones;  // a skeleton, with skin on every vertex
    Vec3 restPosition{0, 0, 0};
    Quat restRotation{0, 0, 0, 1};
    Vec3 restScale{1, 1, 1};
    Vec3 pivot{0, 0, 0};
    std::vector<SubModel> children;
};

// The model resource: the sub-model tree with its data, filler and children. Empty when the model
// cannot be written (a count beyond 16-bit indices, a skeleton beyond 60 bones or out of order).
std::vector<uint8_t> WriteModel(const SubModel& model);

struct AnimationFrame {
    Vec3 root;               // the root translation
    std::vector<Quat> keys;  // one per bone, in depth-first order
};
struct Animation {
    float frameRate = 30.0f;  // frames a second
    std::vector<AnimationFrame> frames;
};
// The skeletal animation resource: key slot k at frame + 12 + 8 k, the rate in frames per 1/30 s (the
// game's update unit); empty when frames disagree.
std::vector<uint8_t> WriteAnimation(const Animation& animation);

struct ObjectKey {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
struct ObjectNode {
    std::vector<ObjectKey> keys;
    std::vector<ObjectNode> children;
};
std::vector<uint8_t> WriteObjectAnimation(const ObjectNode& root);

// A triangle in model space, its corners clockwise seen from its front.
using Triangle = std::array<Vec3, 3>;
// The collision model resource (engine/formats/GC_collision.h): the header's centre is the mean of the
// corners and its radius reaches the farthest; each triangle's centre, radius, normal, plane and
// world corners are those of the model placed at the origin.
std::vector<uint8_t> WriteCollisionModel(const std::vector<Triangle>& triangles);
// The triangles of a sub-model's materials, its children left out.
std::vector<Triangle> Triangles(const SubModel& model);

// helpers for content
Quat AxisAngle(const Vec3& axis, float degrees);
// a box of 24 vertices (flat faces) and 12 triangles in material 0, bound wholly to bone; with
// blendParent >= 0 the face nearest the bone's joint is shared half and half with that bone
void AddBox(SubModel& model, const Vec3& centre, const Vec3& half, std::array<uint8_t, 4> color,
            int bone = -1, int blendParent = -1, const Vec3& joint = {0, 0, 0});

}  // namespace modelwriter
