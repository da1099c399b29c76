// The model fix-up: addresses, filler, bones and what it refuses.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/models/Model.h"
#include "platform/types/BigEndian.h"
#include "tests/engine/models/ModelFixture.h"
#include "tools/model/ModelWriter.h"

namespace {

using namespace modelwriter;

// a triangle on two bones with normals, and two empty children
SubModel SmallModel() {
    // Both children are left without vertices, so each is written as a bare header plus filler;
    // that is enough to check how siblings are chained and aligned.
    SubModel m;
    for (int i = 0; i < 3; ++i) {
        Vertex v;
        v.position = {float(i), 0, 0};
        v.normal = {0, 0, 1};
        // The first two vertices hang on bone 0 and the third on bone 1, each at full weight, so
        // the skin records name both bones.
        v.skin = {{uint8_t(i == 2 ? 1 : 0), 1.0f}};
        m.vertices.push_back(v);
    }
    m.materials.push_back({0, {{0, 1, 2}}});
    // A bone gives its parent, its position and the bone it mirrors. A parent of -1 marks the
    // root, and here both bones mirror themselves.
    m.bones = {{-1, {0, 0, 0}, 0}, {0, {1, 0, 0}, 1}};
    m.normals = true;
    SubModel empty;
    empty.normals = false;
    m.children = {empty, empty};
    return m;
}

// a copy of the bytes with the word at at replaced
std::vector<uint8_t> Poke32(std::vector<uint8_t> b, size_t at, uint32_t v) {
    // The vector arrives by value, so the caller's good model stays intact for the next case. The
    // write is big-endian and unchecked: at + 4 must not pass the end.
    WriteBE32(b.data() + at, v);
    return b;
}

TEST_F(ModelTest, FixUpSetsEveryAddressAtItsOffset) {
    std::vector<uint8_t> bytes = WriteModel(SmallModel());
    // The offsets below hold only for this exact layout, so a changed size stops the test here
    // instead of failing at every address.
    ASSERT_EQ(bytes.size(), 0x420u) << "the writer's layout changed";
    auto* m = Load<GC_model_tag>(bytes);
    // The second argument is the address one past the last byte of the resource, not a size.
    ASSERT_EQ(GC_InitializeModelBuffer(m, reinterpret_cast<uint8_t*>(m) + bytes.size()), 1)
        << host::ReportCaptured();
    // Turns a fixed-up pointer back into its distance from the header, which makes the checks
    // independent of where the heap placed the copy.
    auto at = [m](const void* p) {
        return reinterpret_cast<const uint8_t*>(p) - reinterpret_cast<const uint8_t*>(m);
    };
    // a 12-byte display list padded to 32, three positions, no colours, three normals, three skin
    // records, three texture coordinates, one material, then the bone block of two bones
    EXPECT_EQ(at(m->displayList.Get()), 0xE0);
    EXPECT_EQ(at(m->positions.Get()), 0x100);
    // The model has no colours, yet the pointer is set rather than null: an empty array takes no
    // room and shares its address with the normals that follow.
    EXPECT_EQ(at(m->colors.Get()), 0x124);
    EXPECT_EQ(at(m->normals.Get()), 0x124);
    EXPECT_EQ(at(m->skin.Get()), 0x148);
    EXPECT_EQ(at(m->texCoords.Get()), 0x178);
    EXPECT_EQ(at(m->materials.Get()), 0x190);
    EXPECT_EQ(at(m->materials[0].displayList.Get()), 0xE0);
    EXPECT_EQ(m->materials[0].bitmap.Get(), nullptr);
    const GC_boneBlock_tag* block = m->bones.Get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(at(block), 0x1A4);
    // The block's 16-byte head comes first, then two index tables of 4 bytes per bone, then
    // 32-byte bones: 0x1B4 + 8 = 0x1BC, + 8 = 0x1C4, + 32 = 0x1E4.
    EXPECT_EQ(at(block->plainIndex.Get()), 0x1B4);
    EXPECT_EQ(at(block->mirrorIndex.Get()), 0x1BC);
    EXPECT_EQ(at(block->root.Get()), 0x1C4);
    EXPECT_EQ(at(block->root->firstChild.Get()), 0x1E4) << "the second bone is the root's child";
    EXPECT_EQ(block->root->nextSibling.Get(), nullptr);
    // A bone's key is four 2-byte components, so bone 1 starts at unit 4, which is byte 8 of a
    // frame's keys.
    EXPECT_EQ(uint32_t(block->plainIndex[1]), 4u) << "index entries count 2-byte units";
    // the data ends at 0x204: filler to 0x220; an empty child's header is already aligned, so a
    // full 32 bytes follow it
    ASSERT_NE(m->firstChild.Get(), nullptr);
    // A child header takes 0xE0 bytes: 0x220 + 0xE0 + 32 of filler gives the sibling at 0x320, and
    // the same step again ends at 0x420, the size checked at the top.
    EXPECT_EQ(at(m->firstChild.Get()), 0x220);
    EXPECT_EQ(at(m->firstChild->nextSibling.Get()), 0x320);
    EXPECT_EQ(m->firstChild->nextSibling->nextSibling.Get(), nullptr) << "the last child ends the chain";
    EXPECT_EQ(m->nextSibling.Get(), nullptr);
}

// a bone block of three bones where the root has two children
TEST_F(ModelTest, BonesLinkInDepthFirstOrder) {
    SubModel m = SmallModel();
    m.children.clear();
    // Bones 1 and 2 are both children of bone 0 and name each other as mirror, unlike the
    // self-mirrored pair in SmallModel.
    m.bones = {{-1, {0, 0, 0}, 0}, {0, {1, 0, 0}, 2}, {0, {-1, 0, 0}, 1}};
    std::vector<uint8_t> bytes = WriteModel(m);
    auto* model = Load<GC_model_tag>(bytes);
    ASSERT_EQ(GC_InitializeModelBuffer(model, reinterpret_cast<uint8_t*>(model) + bytes.size()), 1);
    const GC_bone_tag* root = model->bones->root.Get();
    // Bone records lie next to each other in written order, so the links can be checked by pointer
    // arithmetic from the root.
    ASSERT_EQ(root->firstChild.Get(), root + 1);
    EXPECT_EQ(root->firstChild->nextSibling.Get(), root + 2);
    EXPECT_EQ(root[2].nextSibling.Get(), nullptr);
    // Bone 1 mirrors bone 2, whose key begins at 2 * 4 = 8 units.
    EXPECT_EQ(uint32_t(model->bones->mirrorIndex[1]), 8u) << "the left bone reads the right one's keys";
}

TEST_F(ModelTest, RefusesModelsThatDoNotFitTheirResource) {
    const std::vector<uint8_t> good = WriteModel(SmallModel());
    // The size stands apart from the bytes so that a case can claim a shorter resource than was
    // copied; the first two cases do this with unchanged contents.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t size;
    } cases[] = {
        {"one byte short", good, good.size() - 1},
        {"shorter than a header", good, 100},
        {"a position count past the end", Poke32(good, 0x10, 0x10000000), good.size()},
        {"a material's list past its block", Poke32(good, 0x190 + 8, 16), good.size()},
        {"sixty-one bones", Poke32(good, 0x1A4, 61), good.size()},
        {"a bone with more children than bones", Poke32(good, 0x1C4 + 16, 2), good.size()},
        {"a bone left outside the tree", Poke32(good, 0x1C4 + 16, 0), good.size()},
        {"a key index between key slots", Poke32(good, 0x1B4 + 4, 2), good.size()},
        {"a key index past sixty keys", Poke32(good, 0x1B4 + 4, 4 * 60), good.size()},
        {"a skin record naming a third bone", Poke32(good, 0x148 + 16, 0x02FFFF00), good.size()},
        {"normals fewer than positions", Poke32(good, 0x20, 2), good.size()},
        {"a child count past the end", Poke32(good, 0x38, 3), good.size()},
        {"a display-list block that leaves the arrays unaligned", Poke32(good, 0x08, 30), good.size()},
        {"a face count beyond its display lists", Poke32(good, 0x04, 33), good.size()},
    };
    // Most cases change a single word of a model that is otherwise accepted. The root really has
    // one child, so a count of 2 asks for a missing bone and 0 leaves bone 1 unreached. Key
    // indices step by 4, so 2 falls inside a slot, and 4 * 60 = 240 is the first one past slot 59.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = Load<GC_model_tag>(c.bytes);
        EXPECT_EQ(GC_InitializeModelBuffer(m, reinterpret_cast<uint8_t*>(m) + c.size), 0);
        // Each copy is given back before the next case, whether or not the fix-up accepted it.
        FreeManagedMemory(m, 0);
    }
}

// a lit, vertex-coloured triangle: each vertex of its list carries four 8-bit indices (position,
// normal, colour, texture coordinate), or 16-bit ones once the vertices pass 256
SubModel ColouredTriangle(uint32_t vertices) {
    SubModel m;
    m.normals = true;
    m.colors = true;
    for (uint32_t i = 0; i < vertices; ++i) {
        Vertex v;
        v.position = {float(i), float(i % 2), 0};
        v.normal = {0, 0, 1};
        m.vertices.push_back(v);
    }
    // The face uses the last vertex, so with 300 vertices it needs index 299, which no longer fits
    // in 8 bits.
    m.materials.push_back({0, {{0, 1, vertices - 1}}});
    return m;
}

// the display lists' commands and indices, walked against the arrays the draw hands over
TEST_F(ModelTest, RefusesDisplayListsThatReachOutsideTheirArrays) {
    const std::vector<uint8_t> small = WriteModel(ColouredTriangle(3));
    const std::vector<uint8_t> large = WriteModel(ColouredTriangle(300));
    SubModel plain = ColouredTriangle(3);
    // Without normals and colours a list vertex shrinks to two indices, position and texture
    // coordinate, so the walk must take its stride from the arrays present.
    plain.normals = false;
    plain.colors = false;
    const std::vector<uint8_t> bare = WriteModel(plain);
    // the list at 0xE0: the draw command, its vertex count, then the vertices' indices; the material
    // follows the arrays (positions, colours, normals, texture coordinates)
    constexpr size_t kList = 0xE0;
    // One command byte and a two-byte count precede the vertices. The third vertex then starts 8
    // bytes in for the small model (4 indices of 1 byte), 16 for the large one (4 of 2 bytes) and
    // 4 for the bare one (2 of 1 byte).
    constexpr size_t kVertices = kList + 3;
    // The header and the 32-byte list block come first, then 36 bytes of arrays for each of the
    // three vertices, which puts the material at 364.
    const size_t smallMaterial = 0xE0 + 32 + 3 * (12 + 4 + 12 + 8);
    auto poke8 = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
        b.at(at) = v;
        return b;
    };
    auto poke16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
        WriteBE16(b.data() + at, v);
        return b;
    };
    // Indices within a vertex run position, normal, colour, while the arrays are stored with
    // colours before normals. Raising the draw to 8 vertices needs 3 + 8 * 4 = 35 bytes of a
    // 32-byte list, and cutting the list to 2 bytes leaves half of the count.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
        const char* report;  // the one line said on refusal
    } cases[] = {
        {"the written models", small, 1, nullptr},
        {"the last of 300 vertices, 16-bit indices", large, 1, nullptr},
        {"a model without normals or colours", bare, 1, nullptr},
        {"a position index one past the end", poke8(small, kVertices + 8 + 0, 3), 0, "position index 3"},
        {"a normal index one past the end", poke8(small, kVertices + 8 + 1, 3), 0, "normal index 3"},
        {"a colour index one past the end", poke8(small, kVertices + 8 + 2, 3), 0, "colour index 3"},
        {"a texture-coordinate index one past the end", poke8(small, kVertices + 8 + 3, 3), 0,
         "texture-coordinate index 3"},
        {"a 16-bit position index one past the end", poke16(large, kVertices + 16, 300), 0,
         "position index 300"},
        {"a 16-bit texture-coordinate index one past the end", poke16(large, kVertices + 16 + 6, 300), 0,
         "texture-coordinate index 300"},
        {"a texture-coordinate index past the end without normals or colours",
         poke8(bare, kVertices + 4 + 1, 3), 0, "texture-coordinate index 3"},
        {"a draw of more vertices than its list holds", poke16(small, kList + 1, 8), 0, "vertices run past"},
        {"a draw whose vertex count is cut off", Poke32(small, smallMaterial + 12, 2), 0,
         "vertex count runs past"},
        {"an unknown command", poke8(small, kList, 0x61), 0, "command 0x61"},
        {"a vertex-cache command", poke8(small, kList, 0x48), 0, "command 0x48"},
        {"a draw in another vertex format", poke8(small, kList, 0x91), 0, "command 0x91"},
        {"a stray byte in the padding", poke8(small, kList + 31, 0x01), 0, "command 0x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = Load<GC_model_tag>(c.bytes);
        // Capture is restarted for each case so that the text checked below belongs to this model
        // alone.
        host::StopReportCapture();
        host::StartReportCapture();
        EXPECT_EQ(GC_InitializeModelBuffer(m, reinterpret_cast<uint8_t*>(m) + c.bytes.size()), c.expected)
            << host::ReportCaptured();
        const std::string& said = host::ReportCaptured();
        if (c.report) {
            EXPECT_NE(said.find(c.report), std::string::npos) << "said: " << said;
            // Counting line ends catches a refusal that is reported a second time on the way out.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line on refusal: " << said;
        } else {
            EXPECT_EQ(said, "") << "nothing said on a good model";
        }
        FreeManagedMemory(m, 0);
    }
}

TEST_F(ModelTest, SampleModelsPassTheFixUp) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"room", SampleBoxRoomModel(0)},
        {"dog", SampleDogModel(0)},
        {"person", SamplePersonModel(0)},
        {"gadget", SampleGadgetModel(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = Load<GC_model_tag>(c.bytes);
        EXPECT_EQ(GC_InitializeModel(m, uint32_t(c.bytes.size())), 1) << host::ReportCaptured();
        FreeManagedMemory(m, 0);
    }
}

}  // namespace

namespace {

TEST_F(ModelTest, MaterialBitmapsComeFromTheResourceTable) {
    // The table must reach past index 5, the bitmap id used below.
    ASSERT_EQ(InitResources(16), 1);
    SubModel m = SmallModel();
    m.children.resize(1);
    // The child's material has id 0 and no faces, which covers the accepted case without a bitmap
    // in the same model.
    m.children[0].materials.push_back({0, {}});
    m.materials[0].bitmapId = 5;
    std::vector<uint8_t> bytes = WriteModel(m);
    auto* missing = Load<GC_model_tag>(bytes);
    EXPECT_EQ(GC_InitializeModel(missing, uint32_t(bytes.size())), 0) << "bitmap 5 is not loaded";
    EXPECT_NE(host::ReportCaptured().find("material bitmap 0/5 not loaded"), std::string::npos);

    void* bitmap = nullptr;
    ASSERT_EQ(AllocateMemory(&bitmap, 96), 1);
    // The header is filled by hand, so the lookup can succeed without opening an archive.
    resourceHeaders[5].data.Set(static_cast<uint8_t*>(bitmap));
    // A fresh copy is loaded, so this result does not depend on what the refused attempt left in
    // the first one.
    auto* model = Load<GC_model_tag>(bytes);
    ASSERT_EQ(GC_InitializeModel(model, uint32_t(bytes.size())), 1);
    EXPECT_EQ(static_cast<void*>(model->materials[0].bitmap.Get()), bitmap);
    EXPECT_EQ(model->firstChild->materials[0].bitmap.Get(), nullptr) << "id 0 has no bitmap and is accepted";
    // The table is reset while the heap holding the bitmap still exists; TearDown disposes of that
    // heap afterwards.
    ResetResources();
}

}  // namespace
