// engine/models/Model.cpp: the model fix-up.
#include "engine/models/Model.h"

#include "engine/archive/ResourceArchive.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"

namespace {

// Turns a loaded model resource into a linked tree in place, checking counts and offsets before
// they are used. One cursor moves through the whole resource in file order: each sub-model claims
// its header, arrays, skeleton and filler, then its children continue from where it stopped.
// GC_InitializeModel runs that layout pass first, then looks up bitmaps through the links it made,
// and flushes the data cache last. A failure returns 0 and leaves the data partly rewritten, so it
// must not be drawn.
constexpr int kMaxModelDepth = 32;  // sub-model trees deeper than this are refused

// A single cursor is shared by the whole recursion, so its position after a call tells the caller
// where the next piece starts. It must start with at no later than end, and Take keeps it so.
struct Cursor {
    uint8_t* at;
    const uint8_t* end;

    // takes bytes from the cursor: null when they run past the end
    uint8_t* Take(uint64_t bytes) {
        // Compares against the bytes left instead of forming at + bytes, which could pass the end.
        // With 10 bytes left, a request for 12 returns null and moves nothing; a request for 0
        // returns the current position, not null.
        if (uint64_t(end - at) < bytes) {
            return nullptr;
        }
        uint8_t* p = at;
        at += bytes;
        return p;
    }
};

int Fail(const char* what) {
    OSReport("Model: %s\n", what);
    return 0;
}

// One indexed attribute of a sub-model's vertices as the model draw describes them.
struct VertexIndex {
    const char* what;
    uint32_t bytes;  // 1 or 2
    uint32_t count;  // entries in its array
};

// The vertex layout the model draw sets for a sub-model: position, then normal and colour when the
// flags say so, then texture coordinate, each an index into its array, in vertex format 0.
struct VertexLayout {
    // Four slots are enough for the attributes LayoutOf can add. The order of the Add calls is the
    // order in which CheckDisplayList reads the indices.
    VertexIndex attr[4];
    int attrCount = 0;
    uint32_t bytes = 0;

    void Add(const char* what, bool eightBit, uint32_t count) {
        attr[attrCount++] = {what, eightBit ? 1u : 2u, count};
        bytes += eightBit ? 1 : 2;
    }
};

// Must pick the same attributes and index widths as DrawModelMaterials, or the lists are checked
// against one layout and drawn with another. Position, normal and texture coordinate with only the
// normal in 8 bits take 2 + 1 + 2 = 5 bytes a vertex.
VertexLayout LayoutOf(const GC_model_tag* model) {
    uint32_t flags = model->flags;
    VertexLayout layout;
    layout.Add("position", flags & kModelPosIndex8, model->positionCount);
    if (flags & kModelNormals) {
        layout.Add("normal", flags & kModelNrmIndex8, model->normalCount);
    }
    if (flags & kModelColors) {
        layout.Add("colour", flags & kModelClrIndex8, model->colorCount);
    }
    layout.Add("texture-coordinate", flags & kModelTexIndex8, model->texCoordCount);
    return layout;
}

// Walks one material's display list as the graphics processor would take it: no-op padding and
// draws in vertex format 0, every index within its array. The arrays are handed over without a
// size, so an index past one would read beyond the model.
int CheckDisplayList(const uint8_t* p, uint32_t size, const VertexLayout& layout) {
    const uint8_t* end = p + size;
    while (p < end) {
        uint8_t op = *p++;
        if (op == 0x00) {
            continue;
        }
        // The low three bits of a draw command hold the vertex format: 0x98, a triangle strip in
        // format 0, passes, while 0x99 asks for format 1 and is refused.
        if (op < GX_QUADS || op > GX_POINTS || (op & 7) != GX_VTXFMT0) {
            OSReport("Model: display-list command 0x%02x not drawn by models\n", unsigned(op));
            return 0;
        }
        if (end - p < 2) {
            return Fail("a draw's vertex count runs past its display list");
        }
        // The count is big-endian: bytes 0x01 0x2C mean 300 vertices.
        uint32_t vertices = uint32_t(p[0]) << 8 | p[1];
        p += 2;
        // Tests the whole draw at once, so the index loop below can read without checking the end.
        // The product is taken in 64 bits so it cannot wrap.
        if (uint64_t(vertices) * layout.bytes > uint64_t(end - p)) {
            return Fail("a draw's vertices run past its display list");
        }
        for (uint32_t v = 0; v < vertices; ++v) {
            for (int a = 0; a < layout.attrCount; ++a) {
                const VertexIndex& attr = layout.attr[a];
                uint32_t index = attr.bytes == 1 ? p[0] : uint32_t(p[0]) << 8 | p[1];
                p += attr.bytes;
                if (index >= attr.count) {
                    OSReport("Model: a display list's %s index %u is past the %u in its array\n", attr.what,
                             unsigned(index), unsigned(attr.count));
                    return 0;
                }
            }
        }
    }
    return 1;
}

// a bone and its subtree, in depth-first order from bones[*next]
int LinkBone(GC_bone_tag* bones, uint32_t count, uint32_t* next) {
    // Claims this bone's slot and moves on, so *next must be below count on entry. The caller
    // ensures that for the root, and the loop below for each child.
    GC_bone_tag* bone = &bones[(*next)++];
    uint32_t children = bone->childCount;
    bone->firstChild.Set(nullptr);
    bone->nextSibling.Set(nullptr);
    GC_bone_tag* previous = nullptr;
    for (uint32_t c = 0; c < children; ++c) {
        if (*next >= count) {
            return Fail("a bone's children run past the bone count");
        }
        GC_bone_tag* child = &bones[*next];
        if (previous) {
            previous->nextSibling.Set(child);
        } else {
            bone->firstChild.Set(child);
        }
        previous = child;
        // The recursion moves *next past the child's whole subtree, so the next sibling starts
        // there. For a root with two children, the first having one child, the order is root 0,
        // child 1, grandchild 2, second child 3.
        if (!LinkBone(bones, count, next)) {
            return 0;
        }
    }
    return 1;
}

// model must be at the cursor's position. The root has depth 0, so a sub-model at depth 32 is
// still accepted and one at 33 is refused.
int InitializeModelBuffer(GC_model_tag* model, Cursor* c, int depth) {
    if (depth > kMaxModelDepth) {
        return Fail("sub-model tree too deep");
    }
    // The header is claimed before any of its fields is read, which also covers a child pointer
    // formed at the very end of the data.
    uint8_t* header = c->Take(sizeof(GC_model_tag));
    if (!header) {
        return Fail("sub-model header runs past the resource");
    }
    uint32_t flags = model->flags;
    // the arrays after the display lists hold words
    if (uint32_t(model->displayListSize) % 4 != 0) {
        return Fail("display-list block not a whole number of words");
    }
    // a face takes at least a byte of its display list; the count feeds the draw's statistics
    if (uint32_t(model->faceCount) > uint32_t(model->displayListSize)) {
        return Fail("more faces than the display lists can hold");
    }
    uint64_t positions = model->positionCount;
    uint64_t normals = model->normalCount;
    // The order of these calls is the order of the arrays in the resource and must not change.
    // Sizes are multiplied in 64 bits so that a large count cannot wrap to a small one.
    uint8_t* dl = c->Take(uint32_t(model->displayListSize));
    uint8_t* pos = c->Take(positions * sizeof(GC_position));
    uint8_t* clr = c->Take(uint64_t(model->colorCount) * sizeof(GC_color));
    uint8_t* nrm = c->Take(normals * sizeof(GC_position));
    // Without skin data the current position stands in, so that the shared null test below does
    // not mistake an absent array for one that does not fit.
    uint8_t* skin = (flags & kModelSkin) ? c->Take(positions * sizeof(GC_skin_tag)) : c->at;
    uint8_t* tex = c->Take(uint64_t(model->texCoordCount) * sizeof(GC_texCoord));
    uint8_t* mat = c->Take(uint64_t(model->materialCount) * sizeof(GC_material_tag));
    // Each pointer is tested, because a failed Take leaves the cursor in place and a smaller array
    // after it may still succeed.
    if (!dl || !pos || !clr || !nrm || !skin || !tex || !mat) {
        return Fail("sub-model arrays run past the resource");
    }
    model->displayList.Set(dl);
    model->positions.Set(reinterpret_cast<GC_position*>(pos));
    model->colors.Set(reinterpret_cast<GC_color*>(clr));
    model->normals.Set(reinterpret_cast<GC_position*>(nrm));
    model->skin.Set((flags & kModelSkin) ? reinterpret_cast<GC_skin_tag*>(skin) : nullptr);
    model->texCoords.Set(reinterpret_cast<GC_texCoord*>(tex));
    model->materials.Set(reinterpret_cast<GC_material_tag*>(mat));

    auto* materials = reinterpret_cast<GC_material_tag*>(mat);
    const VertexLayout layout = LayoutOf(model);
    for (uint32_t i = 0; i < model->materialCount; ++i) {
        GC_material_tag& m = materials[i];
        // The file word is an offset from the start of this sub-model's display-list block, and is
        // read before Set replaces it. In a block of 96 bytes, offset 64 with size 32 fits, while
        // size 36 is refused.
        uint64_t offset = m.displayList.FileWord();
        if (offset + uint32_t(m.displayListSize) > uint32_t(model->displayListSize)) {
            return Fail("a material's display list runs past its block");
        }
        if (!CheckDisplayList(dl + offset, m.displayListSize, layout)) {
            return 0;
        }
        m.displayList.Set(dl + offset);
        // Stays null until ResolveBitmaps runs, and for good when the material's bitmap id is 0;
        // DrawModelMaterials then draws the colour alone.
        m.bitmap.Set(nullptr);
    }

    uint32_t boneCount = 0;
    // The stored offset just tells whether there is a skeleton; the block itself is taken from the
    // cursor.
    if (model->bones.offset != 0) {
        auto* block = reinterpret_cast<GC_boneBlock_tag*>(c->Take(sizeof(GC_boneBlock_tag)));
        if (!block) {
            return Fail("bone block runs past the resource");
        }
        boneCount = block->count;
        if (boneCount == 0 || boneCount > uint32_t(kMaxBones)) {
            OSReport("Model: skeleton of %u bones, 1 to %d allowed\n", unsigned(boneCount), kMaxBones);
            return 0;
        }
        // Each bone needs two 4-byte index entries, plain and mirrored, besides its record.
        // GC_InitializeBone has no end pointer, so this room has to be claimed before it is
        // called.
        if (!c->Take(uint64_t(boneCount) * (8 + sizeof(GC_bone_tag)))) {
            return Fail("bones run past the resource");
        }
        model->bones.Set(block);
        if (!GC_InitializeBone(block)) {
            return 0;
        }
    }
    if (flags & kModelSkin) {
        if ((flags & kModelNormals) && normals != positions) {
            return Fail("a skinned sub-model needs one normal per position");
        }
        const auto* records = reinterpret_cast<const GC_skin_tag*>(skin);
        // A skinned sub-model with no skeleton of its own is held to kMaxBones, the size of the
        // actor's matrix arrays.
        uint32_t limit = boneCount ? boneCount : uint32_t(kMaxBones);
        for (uint64_t i = 0; i < positions; ++i) {
            const GC_skin_tag& r = records[i];
            // boneC is looked at only when boneB is in use; a record without boneB passes whatever
            // its boneC holds.
            if (r.boneA >= limit || (r.boneB != kNoBone && r.boneB >= limit) ||
                (r.boneB != kNoBone && r.boneC != kNoBone && r.boneC >= limit)) {
                return Fail("a skin record names a bone outside the skeleton");
            }
        }
    }

    // Filler depends on this sub-model's own size, header to bones, so it is measured before the
    // children move the cursor. A filler of 0 bytes passes.
    uint32_t used = uint32_t(c->at - header);
    if (!c->Take(SubModelFiller(used))) {
        return Fail("sub-model filler runs past the resource");
    }

    GC_model_tag* previous = nullptr;
    model->firstChild.Set(nullptr);
    model->nextSibling.Set(nullptr);
    for (uint32_t i = 0; i < model->childCount; ++i) {
        auto* child = reinterpret_cast<GC_model_tag*>(c->at);
        // Returns with the cursor past the child and all its descendants, which is where the next
        // sibling's header lies.
        if (!InitializeModelBuffer(child, c, depth + 1)) {
            return 0;
        }
        if (previous) {
            previous->nextSibling.Set(child);
        } else {
            model->firstChild.Set(child);
        }
        previous = child;
    }
    return 1;
}

// every material's bitmap from the resource table, through the tree
int ResolveBitmaps(GC_model_tag* model) {
    // Siblings are followed by the loop and children by recursion, so the links and material
    // arrays must already be set.
    for (; model; model = model->nextSibling.Get()) {
        GC_material_tag* materials = model->materials.Get();
        for (uint32_t i = 0; i < model->materialCount; ++i) {
            // The high half is the resource group and the low half the member: 0x00050002 is 5/2.
            int id = int(uint32_t(materials[i].bitmapId));
            void* bitmap = nullptr;
            if (id == 0) {
                continue;
            }
            if (!GetResourceHandle(id, &bitmap)) {
                OSReport("Model: material bitmap %d/%d not loaded\n", id >> 16, id & 0xFFFF);
                return 0;
            }
            materials[i].bitmap.Set(static_cast<GC_bitmap*>(bitmap));
        }
        if (!ResolveBitmaps(model->firstChild.Get())) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int GC_InitializeModel(void* data, uint32_t size) {
    if (!data) {
        return 0;
    }
    auto* model = static_cast<GC_model_tag*>(data);
    if (!GC_InitializeModelBuffer(model, static_cast<uint8_t*>(data) + size) || !ResolveBitmaps(model)) {
        return 0;
    }
    // The graphics processor reads main memory, not the processor's cache, so the flush has to
    // follow the last write of the fix-up.
    DCFlushRange(data, size);
    return 1;
}

int GC_InitializeBone(GC_boneBlock_tag* block) {
    uint32_t count = block->count;
    if (count == 0 || count > uint32_t(kMaxBones)) {
        return Fail("bone count out of range");
    }
    uint8_t* base = reinterpret_cast<uint8_t*>(block);
    // Both index tables and the bones lie straight after the block header. For 20 bones the
    // mirrored table starts 80 bytes after the plain one, and the bones 80 bytes after that.
    auto* plain = reinterpret_cast<be32*>(base + sizeof *block);
    auto* mirror = plain + count;
    auto* bones = reinterpret_cast<GC_bone_tag*>(mirror + count);
    // index entries count 2-byte units: four per key slot
    for (uint32_t i = 0; i < 2 * count; ++i) {
        uint32_t entry = plain[i];
        if (entry % kIndexUnitsPerKey != 0 || entry / kIndexUnitsPerKey >= uint32_t(kMaxBones)) {
            return Fail("a bone's key index is not a key slot");
        }
    }
    block->plainIndex.Set(plain);
    block->mirrorIndex.Set(mirror);
    block->root.Set(bones);
    uint32_t next = 0;
    if (!LinkBone(bones, count, &next)) {
        return 0;
    }
    // The walk must use up every bone. If the child counts reach 4 of 5 bones, the last one was
    // never linked and still holds its file words.
    if (next != count) {
        return Fail("bones left outside the root's tree");
    }
    return 1;
}

int GC_InitializeModelBuffer(GC_model_tag* model, const uint8_t* end) {
    Cursor c{reinterpret_cast<uint8_t*>(model), end};
    return InitializeModelBuffer(model, &c, 0);
}
