// tools/model/ModelWriter.cpp: the model, animation and object-animation writers.
#include "tools/model/ModelWriter.h"

#include <cmath>
#include <cstring>

#include "engine/formats/DI_objectAnimation.h"
#include "engine/formats/GC_collision.h"
#include "engine/formats/GC_model.h"

namespace modelwriter {

namespace {

// Serialises models, skeletal animations, object animations and collision models into big-endian
// byte buffers, and offers helpers that build content for them. The writers append to a Bytes
// buffer in a fixed block order, so the order of the calls is the layout. A model is written
// recursively into one buffer, each sub-model followed by its children, and a failure at any depth
// makes WriteModel return an empty result. AddBox and AxisAngle prepare input, and Triangles turns
// a sub-model's faces into what WriteCollisionModel takes.
constexpr uint8_t kDrawTriangles = 0x90;  // GX_TRIANGLES with vertex format 0
constexpr uint32_t kDisplayListAlign = 32;
constexpr float kUpdatesPerSecond = 30.0f;  // the unit of the game's frame advance

// A growing big-endian buffer. The U and F calls append; Put32 and PutF overwrite bytes that must
// already exist, which is how headers reserved with Zeros are filled in.
struct Bytes {
    std::vector<uint8_t> data;

    size_t Size() const { return data.size(); }
    void U8(uint8_t v) { data.push_back(v); }
    void U16(uint16_t v) {
        U8(uint8_t(v >> 8));
        U8(uint8_t(v));
    }
    void U32(uint32_t v) {
        U16(uint16_t(v >> 16));
        U16(uint16_t(v));
    }
    void F32(float f) {
        // The float's bits are copied unchanged, so U32 can put them in big-endian order.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Zeros(size_t n) { data.insert(data.end(), n, 0); }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data[at + i] = uint8_t(v >> (24 - 8 * i));
        }
    }
    void PutF(size_t at, float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(at, v);
    }
};

// The width has to agree with the index flags that WriteSubModel sets from the same test, or the
// list would be read out of step.
void Index(Bytes& out, uint32_t index, bool eightBit) {
    if (eightBit) {
        out.U8(uint8_t(index));
    } else {
        out.U16(uint16_t(index));
    }
}

// Checks the depth-first order with a stack of open ancestors. For parents -1, 0, 1, 0 the stack
// is 0 1 2 before the last bone, which pops 2 and 1 to find 0. A further bone with parent 1 would
// then fail, since 1 is closed. A second root fails the same way, and an empty skeleton passes.
bool SkeletonInOrder(const std::vector<Bone>& bones) {
    if (bones.size() > size_t(kMaxBones) || (!bones.empty() && bones[0].parent != -1)) {
        return false;
    }
    // depth-first: each bone's parent is on the chain of open ancestors of the bone before it
    std::vector<int> chain;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (i > 0) {
            while (!chain.empty() && chain.back() != bones[i].parent) {
                chain.pop_back();
            }
            if (chain.empty()) {
                return false;
            }
        }
        if (bones[i].mirror < 0 || size_t(bones[i].mirror) >= bones.size()) {
            return false;
        }
        chain.push_back(int(i));
    }
    return true;
}

// Appends one sub-model and then its children. On false the buffer holds a partial model, so the
// caller must discard it.
bool WriteSubModel(const SubModel& m, Bytes& out) {
    size_t vertexCount = m.vertices.size();
    bool skinned = !m.bones.empty();
    // 256 vertices have indices 0 to 255, which just fit one byte.
    bool small = vertexCount <= 256;
    if (vertexCount > 65536 || !SkeletonInOrder(m.bones)) {
        return false;
    }
    // Only the cull and repeat bits are taken from the caller; the data bits follow from what is
    // actually written below.
    uint32_t flags = m.flags & (kModelCullBack | kModelRepeat);
    flags |= m.normals ? kModelNormals : 0;
    flags |= m.colors ? kModelColors : 0;
    flags |= skinned ? kModelSkin : 0;
    flags |= small ? (kModelPosIndex8 | kModelTexIndex8 | kModelNrmIndex8 | kModelClrIndex8) : 0;

    // the display lists, one per material, each padded with no-ops to 32 bytes
    Bytes lists;
    std::vector<std::array<uint32_t, 2>> ranges;
    uint32_t faces = 0;
    for (const Material& mat : m.materials) {
        size_t start = lists.Size();
        size_t count = mat.triangles.size() * 3;
        // The draw command holds its vertex count in 16 bits, so one material can have at most
        // 21845 triangles.
        if (count > 0xFFFF) {
            return false;
        }
        if (count) {
            lists.U8(kDrawTriangles);
            lists.U16(uint16_t(count));
            for (const auto& tri : mat.triangles) {
                for (uint32_t v : tri) {
                    if (v >= vertexCount) {
                        return false;
                    }
                    // Each vertex repeats one index for position, normal, colour and texture
                    // coordinate, in that order. Absent attributes are skipped, matching the
                    // flags.
                    Index(lists, v, small);
                    if (m.normals) {
                        Index(lists, v, small);
                    }
                    if (m.colors) {
                        Index(lists, v, small);
                    }
                    Index(lists, v, small);
                }
            }
        }
        // One triangle with normals and 8-bit indices takes 3 + 9 = 12 bytes and gets 20 zeros.
        // The outer remainder keeps an already aligned list from gaining 32 more.
        lists.Zeros((kDisplayListAlign - lists.Size() % kDisplayListAlign) % kDisplayListAlign);
        // A material without triangles still gets a range, of size 0, so that ranges and materials
        // share an index. The starts count from the beginning of the lists.
        ranges.push_back({uint32_t(start), uint32_t(lists.Size() - start)});
        faces += uint32_t(mat.triangles.size());
    }

    // The buffer may already hold parents and siblings, so header fields are addressed from here
    // and not from 0.
    size_t header = out.Size();
    out.Zeros(sizeof(GC_model_tag));
    out.Put32(header + offsetof(GC_model_tag, flags), flags);
    out.Put32(header + offsetof(GC_model_tag, faceCount), faces);
    out.Put32(header + offsetof(GC_model_tag, displayListSize), uint32_t(lists.Size()));
    out.Put32(header + offsetof(GC_model_tag, positionCount), uint32_t(vertexCount));
    out.Put32(header + offsetof(GC_model_tag, colorCount), m.colors ? uint32_t(vertexCount) : 0);
    out.Put32(header + offsetof(GC_model_tag, normalCount), m.normals ? uint32_t(vertexCount) : 0);
    out.Put32(header + offsetof(GC_model_tag, texCoordCount), uint32_t(vertexCount));
    out.Put32(header + offsetof(GC_model_tag, materialCount), uint32_t(m.materials.size()));
    out.Put32(header + offsetof(GC_model_tag, childCount), uint32_t(m.children.size()));
    out.Put32(header + offsetof(GC_model_tag, bones), skinned ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
        out.PutF(header + offsetof(GC_model_tag, restPosition) + 4 * i, m.restPosition[i]);
        out.PutF(header + offsetof(GC_model_tag, restScale) + 4 * i, m.restScale[i]);
        out.PutF(header + offsetof(GC_model_tag, pivot) + 4 * i, m.pivot[i]);
    }
    for (int i = 0; i < 4; ++i) {
        out.PutF(header + offsetof(GC_model_tag, restRotation) + 4 * i, m.restRotation[i]);
    }

    // No offsets to the following blocks are written, so their order is part of the format: lists,
    // positions, colours, normals, skin, texture coordinates, materials, skeleton.
    out.data.insert(out.data.end(), lists.data.begin(), lists.data.end());
    for (const Vertex& v : m.vertices) {
        for (float f : v.position) {
            out.F32(f);
        }
    }
    if (m.colors) {
        for (const Vertex& v : m.vertices) {
            for (uint8_t c : v.color) {
                out.U8(c);
            }
        }
    }
    if (m.normals) {
        for (const Vertex& v : m.vertices) {
            for (float f : v.normal) {
                out.F32(f);
            }
        }
    }
    if (skinned) {
        for (const Vertex& v : m.vertices) {
            // Once there are bones, every vertex needs one to three influences; an unskinned
            // vertex fails the whole model.
            if (v.skin.empty() || v.skin.size() > 3) {
                return false;
            }
            // Unused slots keep kNoBone and weight 0, so each skin record is 16 bytes whatever the
            // number of influences.
            uint8_t ids[3] = {kNoBone, kNoBone, kNoBone};
            float weights[3] = {0, 0, 0};
            for (size_t k = 0; k < v.skin.size(); ++k) {
                if (v.skin[k].bone >= m.bones.size()) {
                    return false;
                }
                ids[k] = v.skin[k].bone;
                weights[k] = v.skin[k].weight;
            }
            out.U8(ids[0]);
            out.U8(ids[1]);
            out.U8(ids[2]);
            out.U8(0);
            for (float w : weights) {
                out.F32(w);
            }
        }
    }
    for (const Vertex& v : m.vertices) {
        out.F32(v.uv[0]);
        out.F32(v.uv[1]);
    }
    for (size_t i = 0; i < m.materials.size(); ++i) {
        out.U32(m.materials[i].bitmapId);
        out.U32(0);
        out.U32(ranges[i][0]);
        out.U32(ranges[i][1]);
        out.U32(0);
    }
    if (skinned) {
        uint32_t n = uint32_t(m.bones.size());
        // The skeleton is the bone count, 12 zero bytes, a key index per bone, a mirrored key
        // index per bone, and then 32 bytes for each bone.
        out.U32(n);
        out.Zeros(12);
        for (uint32_t i = 0; i < n; ++i) {
            out.U32(kIndexUnitsPerKey * i);
        }
        for (uint32_t i = 0; i < n; ++i) {
            out.U32(kIndexUnitsPerKey * uint32_t(m.bones[i].mirror));
        }
        for (uint32_t i = 0; i < n; ++i) {
            const Bone& b = m.bones[i];
            // Bones carry absolute positions, but the record wants the offset from the parent: a
            // bone at y 14 under a parent at y 10 is stored as 4. The root is measured from the
            // origin.
            Vec3 parent = b.parent < 0 ? Vec3{0, 0, 0} : m.bones[b.parent].position;
            for (int k = 0; k < 3; ++k) {
                out.F32(b.position[k] - parent[k]);
            }
            uint32_t children = 0;
            // Only direct children are counted; together with the depth-first order that is enough
            // to rebuild the tree.
            for (const Bone& c : m.bones) {
                children += c.parent == int(i) ? 1 : 0;
            }
            out.U32(0);
            out.U32(children);
            out.Zeros(12);
        }
    }
    // The filler depends on this sub-model's own size, so it has to be added before any child is
    // appended.
    out.Zeros(SubModelFiller(uint32_t(out.Size() - header)));
    for (const SubModel& child : m.children) {
        if (!WriteSubModel(child, out)) {
            return false;
        }
    }
    return true;
}

// Writes a 24-byte head, 40 bytes per key, one zero slot per child, and then the children
// depth-first.
void WriteNode(const ObjectNode& node, Bytes& out) {
    out.U32(0);
    out.U32(uint32_t(node.keys.size()));
    out.U32(0);
    out.U32(0);
    out.U32(uint32_t(node.children.size()));
    out.U32(0);
    for (const ObjectKey& k : node.keys) {
        for (float f : k.position) {
            out.F32(f);
        }
        for (float f : k.rotation) {
            out.F32(f);
        }
        for (float f : k.scale) {
            out.F32(f);
        }
    }
    out.Zeros(4 * node.children.size());
    for (const ObjectNode& child : node.children) {
        WriteNode(child, out);
    }
}

// Maps -1..1 to -32767..32767, so 0.5 becomes 16384. The clamp matters for components that
// rounding has pushed slightly past 1, which would otherwise overflow and change sign.
int16_t KeyComponent(float v) {
    float s = std::round(v * 32767.0f);
    s = s > 32767.0f ? 32767.0f : (s < -32767.0f ? -32767.0f : s);
    return int16_t(s);
}

}  // namespace

std::vector<uint8_t> WriteModel(const SubModel& model) {
    Bytes out;
    if (!WriteSubModel(model, out)) {
        return {};
    }
    return std::move(out.data);
}

std::vector<uint8_t> WriteAnimation(const Animation& animation) {
    if (animation.frames.empty()) {
        return {};
    }
    // The first frame sets the bone count, and the later ones must match it, because a single
    // frame size is stored for all of them.
    size_t bones = animation.frames[0].keys.size();
    if (bones > size_t(kMaxBones)) {
        return {};
    }
    Bytes out;
    out.U32(uint32_t(animation.frames.size()));
    out.U32(uint32_t(bones));
    // 60 frames a second gives 2 frames per update, 15 gives 0.5.
    out.F32(animation.frameRate / kUpdatesPerSecond);
    out.U32(uint32_t(kAnimationKeysAt + kAnimationKeySize * bones));
    out.U32(0);
    for (const AnimationFrame& f : animation.frames) {
        if (f.keys.size() != bones) {
            return {};
        }
        for (float v : f.root) {
            out.F32(v);
        }
        for (const Quat& q : f.keys) {
            for (float v : q) {
                out.U16(uint16_t(KeyComponent(v)));
            }
        }
    }
    return std::move(out.data);
}

std::vector<uint8_t> WriteObjectAnimation(const ObjectNode& root) {
    Bytes out;
    WriteNode(root, out);
    return std::move(out.data);
}

// With no triangles the loops are skipped, so nothing is divided by zero and the result is a
// header with centre, radius and count all 0.
std::vector<uint8_t> WriteCollisionModel(const std::vector<Triangle>& triangles) {
    Vec3 centre{0, 0, 0};
    for (const Triangle& t : triangles) {
        for (const Vec3& c : t) {
            for (int i = 0; i < 3; ++i) {
                // A corner shared by several triangles counts once for each of them, which pulls
                // the centre towards finely divided areas.
                centre[i] += c[i] / float(3 * triangles.size());
            }
        }
    }
    auto distance2 = [](const Vec3& a, const Vec3& b) {
        float d = 0;
        for (int i = 0; i < 3; ++i) {
            d += (a[i] - b[i]) * (a[i] - b[i]);
        }
        return d;
    };
    float radius2 = 0;
    for (const Triangle& t : triangles) {
        for (const Vec3& c : t) {
            // Squared distances are enough for finding the farthest corner; the root is taken
            // once, for the header.
            radius2 = std::fmax(radius2, distance2(centre, c));
        }
    }
    Bytes out;
    for (float f : centre) {
        out.F32(f);
    }
    out.F32(std::sqrt(radius2));
    out.U32(uint32_t(triangles.size()));
    out.Zeros(sizeof(GC_collisionModel_tag) - out.Size());
    for (const Triangle& t : triangles) {
        const size_t start = out.Size();
        Vec3 mid{0, 0, 0};
        for (const Vec3& c : t) {
            for (int i = 0; i < 3; ++i) {
                mid[i] += c[i] / 3.0f;
            }
        }
        float r2 = 0;
        for (const Vec3& c : t) {
            r2 = std::fmax(r2, distance2(mid, c));
        }
        // the front normal: (c2 - c0) x (c1 - c0), as the engine computes it
        const Vec3 u{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
        const Vec3 v{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
        // Corners (0,0,0), (0,1,0), (1,0,0) run clockwise seen from +z and give the normal
        // (0,0,1). Swapping two corners would turn the face round.
        Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& f : n) {
            // A triangle without area gets a zero normal instead of a division by zero.
            f = length > 0 ? f / length : 0.0f;
        }
        for (float f : mid) {
            out.F32(f);
        }
        // The triangle's radius is stored squared, unlike the one in the header.
        out.F32(r2);
        for (float f : n) {
            out.F32(f);
        }
        // The plane constant makes n . p + d zero on the triangle: at z = 2 with normal (0,0,1) it
        // is -2.
        out.F32(-(n[0] * t[0][0] + n[1] * t[0][1] + n[2] * t[0][2]));
        // The corners are written twice, in model space and in world space, and the two agree
        // while the model stands at the origin.
        for (int copy = 0; copy < 2; ++copy) {
            for (const Vec3& c : t) {
                for (float f : c) {
                    out.F32(f);
                }
            }
        }
        out.Zeros(sizeof(GC_collisionTriangle_tag) - (out.Size() - start));
    }
    return std::move(out.data);
}

// The corner order is kept, so the winding that WriteCollisionModel relies on survives. A vertex
// index out of range throws std::out_of_range.
std::vector<Triangle> Triangles(const SubModel& model) {
    std::vector<Triangle> out;
    for (const Material& m : model.materials) {
        for (const auto& tri : m.triangles) {
            out.push_back({model.vertices.at(tri[0]).position, model.vertices.at(tri[1]).position,
                           model.vertices.at(tri[2]).position});
        }
    }
    return out;
}

// The divisor 360 halves the angle while converting to radians. The axis need not have unit
// length: 90 degrees about (0,2,0) gives y and w of about 0.707.
Quat AxisAngle(const Vec3& axis, float degrees) {
    float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    float h = degrees * 3.14159265f / 360.0f;
    float s = length > 0 ? std::sin(h) / length : 0.0f;
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(h)};
}

void AddBox(SubModel& model, const Vec3& centre, const Vec3& half, std::array<uint8_t, 4> color, int bone,
            int blendParent, const Vec3& joint) {
    if (model.materials.empty()) {
        model.materials.push_back({});
    }
    // each face: its normal axis and sign, and the two axes spanning it
    static const struct {
        int axis;
        float sign;
        int u, v;
    } faces[6] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
    // Negative faces list their two spanning axes swapped, so u x v points outward on all six (z x
    // y is -x) and one corner order serves them all. Vertices are not shared between faces, since
    // each needs its own normal.
    for (const auto& f : faces) {
        uint32_t base = uint32_t(model.vertices.size());
        for (int corner = 0; corner < 4; ++corner) {
            float cu = (corner & 1) ? 1.0f : -1.0f;
            float cv = (corner & 2) ? 1.0f : -1.0f;
            Vertex v;
            v.position = centre;
            v.position[f.axis] += f.sign * half[f.axis];
            v.position[f.u] += cu * half[f.u];
            v.position[f.v] += cv * half[f.v];
            v.normal = {0, 0, 0};
            v.normal[f.axis] = f.sign;
            v.color = color;
            // The second texture coordinate runs against v: the -v edge gets 1 and the +v edge 0.
            v.uv = {(cu + 1.0f) * 0.5f, (1.0f - cv) * 0.5f};
            // Without a bone the skin stays empty, which WriteSubModel accepts only in a model
            // that has no skeleton.
            if (bone >= 0) {
                // the corners touching the joint bend with the parent as well
                float toJoint = 0;
                float reach = 0;
                for (int k = 0; k < 3; ++k) {
                    toJoint += (v.position[k] - joint[k]) * (v.position[k] - joint[k]);
                    reach += half[k] * half[k];
                }
                // Both sides are squared, so a corner is shared when it lies nearer to the joint
                // than half the box's diagonal. With half (1,2,1), centre (0,2,0) and the joint at
                // the origin, the lower corners give 2 < 6 and are shared; the upper ones give 18
                // and are not.
                if (blendParent >= 0 && toJoint < reach) {
                    v.skin = {{uint8_t(bone), 0.5f}, {uint8_t(blendParent), 0.5f}};
                } else {
                    v.skin = {{uint8_t(bone), 1.0f}};
                }
            }
            model.vertices.push_back(v);
        }
        // corners 0 (-u -v), 1 (+u -v), 2 (-u +v), 3 (+u +v); u x v is the outward normal, and front
        // faces turn clockwise seen from outside
        model.materials[0].triangles.push_back({base, base + 3, base + 1});
        // Both triangles of a face keep the same winding, so WriteCollisionModel also finds the
        // outward normal for each.
        model.materials[0].triangles.push_back({base, base + 2, base + 3});
    }
}

}  // namespace modelwriter
