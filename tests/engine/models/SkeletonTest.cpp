// Skeletal animation: the table interpolation, frame selection, mirroring, blending, bone matrices,
// skinning into the frame's buffer, and object animation.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "tests/engine/models/ModelFixture.h"
#include "tools/model/ModelWriter.h"
#include "tools/model/SampleModels.h"

namespace {

using namespace modelwriter;

// the exact spherical interpolation along the shorter arc
void Slerp(const float a[4], const float b[4], float t, float out[4]) {
    // A negative dot product means b lies on the far side, so its sign is turned: a dot of -0.5 is
    // treated as 0.5 with b negated, which is the same rotation reached by the shorter way.
    double c = 0;
    for (int i = 0; i < 4; ++i) {
        c += double(a[i]) * b[i];
    }
    double sign = c < 0 ? -1 : 1;
    c *= sign;
    // Rounding can push the dot product of equal quaternions just above 1, where acos gives NaN,
    // hence the cap.
    double theta = std::acos(std::fmin(c, 1.0));
    for (int i = 0; i < 4; ++i) {
        // For nearly equal inputs sin(theta) goes to 0 and the quotient to 0/0, so the weights
        // fall back to plain 1 - t and t.
        double w0 = theta < 1e-9 ? 1 - t : std::sin((1 - t) * theta) / std::sin(theta);
        double w1 = theta < 1e-9 ? t : std::sin(t * theta) / std::sin(theta);
        out[i] = float(w0 * a[i] + w1 * sign * b[i]);
    }
}

TEST_F(ModelTest, TableInterpolationFollowsTheExactArc) {
    const struct {
        const char* what;
        Quat q0, q1;
        float t;
    } cases[] = {
        {"a small turn", AxisAngle({0, 0, 1}, 0), AxisAngle({0, 0, 1}, 20), 0.3f},
        {"a wide turn", AxisAngle({1, 0, 0}, 10), AxisAngle({0, 1, 0}, 150), 0.5f},
        {"a half turn apart: the dot product is 0 and pi/2 is reached", {0, 0, 0, 1}, {1, 0, 0, 0}, 0.5f},
        {"the same rotation stays", AxisAngle({0, 1, 0}, 40), AxisAngle({0, 1, 0}, 40), 0.7f},
        {"the far sign of the same turn goes the short way",
         AxisAngle({0, 0, 1}, 30),
         {0, 0, -0.42261826f, -0.90630779f},
         0.5f},
        {"the end points", AxisAngle({0, 0, 1}, 10), AxisAngle({1, 0, 0}, 80), 1.0f},
    };
    // In the far-sign case the second quaternion is a 50-degree turn with all signs flipped. Its
    // dot product with the 30-degree turn is about -0.985, so the result at 0.5 has to be the
    // 40-degree turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float q0[4], q1[4], out[4], exact[4];
        // The inputs are copied into plain arrays because the interpolation may write to its
        // second one.
        std::copy(c.q0.begin(), c.q0.end(), q0);
        std::copy(c.q1.begin(), c.q1.end(), q1);
        Slerp(q0, q1, c.t, exact);
        InterpolateQuaternions(q0, q1, out, c.t);
        for (int i = 0; i < 4; ++i) {
            // The tolerance leaves room for the table lookups, which are coarser than the
            // library's sine and arc cosine.
            EXPECT_NEAR(out[i], exact[i], 2e-3f) << "component " << i;
        }
    }
    // The two inputs are the same rotation with opposite signs, a dot product of -1. Callers must
    // not pass key data they want to keep unchanged.
    float q0[4] = {0, 0, 0, 1}, q1[4] = {0, 0, 0, -1}, out[4];
    InterpolateQuaternions(q0, q1, out, 0.5f);
    EXPECT_EQ(q1[3], 1.0f) << "the caller's second quaternion is turned to the near sign";
}

// a bar of two bones along x: the root at the origin, the second bone at (10, 0, 0); the left vertex
// on the root, the right one on the second bone, the middle one shared
SubModel Bar() {
    SubModel m;
    m.normals = true;
    // Weights add up to 1 for each vertex. The last vertex sits at the same place as the third but
    // is split over three bones, so the two part once bone 1 turns.
    const struct {
        float x;
        std::vector<Influence> skin;
    } vertices[] = {{0, {{0, 1}}},
                    {10, {{0, 0.5f}, {1, 0.5f}}},
                    {20, {{1, 1}}},
                    {20, {{1, 0.5f}, {0, 0.25f}, {2, 0.25f}}}};
    for (const auto& v : vertices) {
        Vertex vertex;
        vertex.position = {v.x, 0, 5};
        vertex.normal = {0, 0, 1};
        vertex.skin = v.skin;
        m.vertices.push_back(vertex);
    }
    m.materials.push_back({0, {{0, 1, 2}, {1, 3, 2}}});
    // bone 2 is a second child of the root, mirrored with bone 1
    m.bones = {{-1, {0, 0, 5}, 0}, {0, {10, 0, 5}, 2}, {0, {-10, 0, 5}, 1}};
    return m;
}

// Repeats one pose for the given number of frames. A frame holds the root's translation and one
// quaternion per bone, in bone order.
Animation Pose(const Vec3& root, const std::vector<Quat>& keys, int frames = 1) {
    Animation a;
    for (int f = 0; f < frames; ++f) {
        a.frames.push_back({root, keys});
    }
    return a;
}

class Skeletons : public ModelTest {
protected:
    void SetUp() override {
        // The base set-up must come first, since it creates the heap that Load allocates from.
        ModelTest::SetUp();
        std::vector<uint8_t> bytes = WriteModel(Bar());
        model = Load<GC_model_tag>(bytes);
        ASSERT_EQ(GC_InitializeModelBuffer(model, reinterpret_cast<uint8_t*>(model) + bytes.size()), 1);
        a.model = model;
        a.boneScale[0] = a.boneScale[1] = a.boneScale[2] = 1;
        // A non-zero animation number with blendFromAnimation still 0 makes this a plain,
        // unblended pose until a test says otherwise.
        a.anim.animation = 1;
    }
    // The byte vector ends with this call, but Load has copied it, so the returned animation stays
    // valid until TearDown disposes of the heap.
    GC_animation_tag* Animate(const Animation& animation) {
        std::vector<uint8_t> bytes = WriteAnimation(animation);
        auto* anim = Load<GC_animation_tag>(bytes);
        EXPECT_EQ(InitializeSkeletalAnimation(anim, uint32_t(bytes.size())), 1);
        return anim;
    }
    // Runs the last two steps of a frame: bone matrices from the selected frames, then the
    // vertices through those matrices. SelectSkeletonFrames must have succeeded before. The
    // returned arrays lie in the shared skinning buffer and are valid only until it is rewound and
    // written again.
    void Skin(GC_position** p, GC_position** n) {
        ASSERT_EQ(ComputeSkeletonXforms(&a), 1) << host::ReportCaptured();
        ASSERT_EQ(SkinModel(&a, model, p, n), 1);
    }
    // Compares component by component, so a quaternion with all signs flipped fails although it is
    // the same rotation. Call it after ComputeSkeletonXforms.
    void ExpectQuaternion(int bone, const Quat& q, const char* what) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a.boneQuaternions[bone][i], q[i], 2e-3f)
                << what << ": bone " << bone << " component " << i;
        }
    }

    GC_model_tag* model = nullptr;
    // Zeroed, so a test starts at frame 0, unmirrored and without a blend.
    actor a{};
    const Quat kStill{0, 0, 0, 1};
};

TEST_F(Skeletons, TheBindPoseSkinsToTheBindPositions) {
    // The root key repeats the root's bind position and no bone turns, so skinning has to give
    // back the model's own vertices.
    const GC_animation_tag* anim = Animate(Pose({0, 0, 5}, {kStill, kStill, kStill}));
    ASSERT_EQ(SelectSkeletonFrames(&a, anim, nullptr), 1);
    EXPECT_EQ(a.rootTranslation[2], 5.0f);
    GC_position *p, *n;
    Skin(&p, &n);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // skinned positions are measured from the root, which the actor matrix then puts back
        EXPECT_NEAR(float(p[i].x) + a.rootTranslation[0], float(model->positions[i].x), 1e-4f);
        EXPECT_NEAR(float(p[i].z) + a.rootTranslation[2], 5.0f, 1e-4f);
        EXPECT_NEAR(float(n[i].z), 1.0f, 1e-4f);
    }
    EXPECT_EQ(reinterpret_cast<uint8_t*>(n), reinterpret_cast<uint8_t*>(p) + 4 * 12)
        << "normals follow positions";
    // Four positions and four normals of 12 bytes each move the buffer position on by 96 bytes.
    EXPECT_EQ(bufferPos, skinningBuffer + 2 * 4 * 12) << "one position and one normal per vertex";
}

TEST_F(Skeletons, BonesBendTheirSubtreeAndWeightsShareIt) {
    // the second bone turns a quarter about z: the end of the bar swings to +y
    const GC_animation_tag* anim = Animate(Pose({0, 0, 5}, {kStill, AxisAngle({0, 0, 1}, 90), kStill}));
    ASSERT_EQ(SelectSkeletonFrames(&a, anim, nullptr), 1);
    GC_position *p, *n;
    Skin(&p, &n);
    // Relative to the joint at x 10 the far vertex is (10, 0); a quarter turn makes that (0, 10),
    // so it ends at (10, 10).
    EXPECT_NEAR(float(p[2].x), 10.0f, 1e-3f);
    EXPECT_NEAR(float(p[2].y), 10.0f, 1e-3f) << "the far end turns about the joint";
    EXPECT_NEAR(float(p[1].x), 10.0f, 1e-3f) << "the joint itself stays";
    // Bone 1 takes this vertex to (10, 10), while the root and bone 2 leave it at (20, 0).
    // Weighted by 0.5, 0.25 and 0.25 the sum is (15, 5).
    EXPECT_NEAR(float(p[3].x), 0.5f * 10 + 0.25f * 20 + 0.25f * 20, 1e-3f) << "three weights are summed";
    EXPECT_NEAR(float(p[3].y), 0.5f * 10, 1e-3f);
}

TEST_F(Skeletons, AMirroredAnimationSwapsSidesAndFlipsX) {
    const Quat turn = AxisAngle({0, 0, 1}, 30);
    const GC_animation_tag* anim = Animate(Pose({3, 4, 5}, {AxisAngle({0, 1, 0}, 20), turn, kStill}));
    // The flag has to be set before the frames are selected, because the root translation is
    // already negated there.
    a.flags = kActorMirrored;
    ASSERT_EQ(SelectSkeletonFrames(&a, anim, nullptr), 1);
    EXPECT_FLOAT_EQ(a.rootTranslation[0], -3.0f) << "x of the root translation is negated";
    EXPECT_FLOAT_EQ(a.rootTranslation[1], 4.0f);
    ASSERT_EQ(ComputeSkeletonXforms(&a), 1);
    // Mirroring across x keeps the x and w components and negates y and z, so turns about y and z
    // run the other way.
    ExpectQuaternion(0, AxisAngle({0, 1, 0}, -20), "y and z negated");
    // Bones 1 and 2 are each other's mirror, so bone 1 gets the still key of bone 2 and bone 2
    // gets the 30-degree turn, negated.
    ExpectQuaternion(1, kStill, "the left bone reads the right one's key");
    ExpectQuaternion(2, AxisAngle({0, 0, 1}, -30), "the right bone reads the left one's key, mirrored");
}

TEST_F(Skeletons, ABlendRunsFromTheOtherPoseAtOneToThisPoseAtZero) {
    const GC_animation_tag* playing = Animate(Pose({0, 0, 5}, {kStill, kStill, kStill}));
    const GC_animation_tag* from = Animate(Pose({8, 0, 5}, {AxisAngle({0, 0, 1}, 60), kStill, kStill}));
    // A non-zero number here switches the blend on; the animation itself is handed to
    // SelectSkeletonFrames as its third argument.
    a.anim.blendFromAnimation = 2;
    const struct {
        float ratio;
        float x;
        float degrees;
    } cases[] = {{1.0f, 8.0f, 60.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 4.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        a.anim.tweenRatio = c.ratio;
        ASSERT_EQ(SelectSkeletonFrames(&a, playing, from), 1);
        EXPECT_NEAR(a.rootTranslation[0], c.x, 1e-5f);
        ASSERT_EQ(ComputeSkeletonXforms(&a), 1);
        ExpectQuaternion(0, AxisAngle({0, 0, 1}, c.degrees), "the root");
    }
}

TEST_F(Skeletons, FramesBetweenKeysInterpolateAndTheLastRunsBackToTheFirst) {
    Animation anim;
    for (int f = 0; f < 3; ++f) {
        // Frame f stands at x = 10f and is turned by 20f degrees, so a frame number can be read
        // back from either value.
        anim.frames.push_back({{float(10 * f), 0, 5}, {AxisAngle({0, 0, 1}, float(20 * f)), kStill, kStill}});
    }
    const GC_animation_tag* track = Animate(anim);
    const struct {
        float frame;
        float x;
        float degrees;
    } cases[] = {
        {1.0f, 10, 20},                  // on a key: no interpolation
        {0.5f, 5, 10},  {2.5f, 10, 20},  // halfway from the last frame back to the first
        {7.0f, 20, 40},                  // past the end: the last frame
        {-1.0f, 0, 0},                   // before the start: the first
    };
    // Frame 2.5 lies between frame 2 (x 20, 40 degrees) and frame 0 (x 0, 0 degrees), which gives
    // 10 and 20. Whole numbers outside the track are held at its ends instead of wrapping round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        a.anim.frame = c.frame;
        ASSERT_EQ(SelectSkeletonFrames(&a, track, nullptr), 1);
        EXPECT_NEAR(a.rootTranslation[0], c.x, 1e-4f);
        ASSERT_EQ(ComputeSkeletonXforms(&a), 1);
        ExpectQuaternion(0, AxisAngle({0, 0, 1}, c.degrees), "the root");
    }
    a.anim.frame = 1.0f;
    SelectSkeletonFrames(&a, track, nullptr);
    // On a key the fraction must be exactly 0, not merely small.
    EXPECT_EQ(a.anim.fraction, 0.0f);
}

TEST_F(Skeletons, RefusesAnimationsAndSkeletonsBeyondTheirLimits) {
    const GC_animation_tag* good = Animate(Pose({0, 0, 5}, {kStill, kStill, kStill}));
    std::vector<Quat> many(kMaxBones + 1, kStill);
    std::vector<uint8_t> bytes = WriteAnimation(Pose({0, 0, 0}, std::vector<Quat>(kMaxBones, kStill)));
    auto* tooMany = Load<GC_animation_tag>(bytes);
    ASSERT_EQ(InitializeSkeletalAnimation(tooMany, uint32_t(bytes.size())), 1);
    // The count is raised only after the fix-up has accepted the animation, so the refusals below
    // come from the frame selection and not from loading.
    tooMany->boneCount = kMaxBones + 1;
    const GC_animation_tag* twoBones = Animate(Pose({0, 0, 5}, {kStill, kStill}));

    EXPECT_EQ(SelectSkeletonFrames(&a, tooMany, nullptr), 0) << "the playing animation is checked";
    a.anim.blendFromAnimation = 2;
    // Here the playing animation is within the limit, so only the check on the blend source can
    // refuse.
    EXPECT_EQ(SelectSkeletonFrames(&a, good, tooMany), 0) << "and the blend-from one";
    EXPECT_EQ(SelectSkeletonFrames(&a, tooMany, good), 0) << "also when it is not the last read";
    EXPECT_EQ(SelectSkeletonFrames(&a, good, nullptr), 0) << "a missing blend-from animation";
    // With the blend switched off, a null third argument is accepted again.
    a.anim.blendFromAnimation = 0;
    // Selection looks at the animation alone and accepts two keys. The mismatch shows only when
    // the matrices are built for the model's three bones.
    ASSERT_EQ(SelectSkeletonFrames(&a, twoBones, nullptr), 1);
    EXPECT_EQ(ComputeSkeletonXforms(&a), 0) << "the third bone's key lies past a two-key frame";

    std::vector<uint8_t> shortBytes = WriteAnimation(Pose({0, 0, 0}, {kStill}, 3));
    auto* shortAnim = Load<GC_animation_tag>(shortBytes);
    // The copy is complete; only the stated size is one byte too small for the last of its three
    // frames.
    EXPECT_EQ(InitializeSkeletalAnimation(shortAnim, uint32_t(shortBytes.size() - 1)), 0)
        << "frames past the end";
}

TEST_F(Skeletons, ASubModelThatDoesNotFitTheFrameBufferIsNotSkinned) {
    const GC_animation_tag* anim = Animate(Pose({0, 0, 5}, {kStill, kStill, kStill}));
    ASSERT_EQ(SelectSkeletonFrames(&a, anim, nullptr), 1);
    ASSERT_EQ(ComputeSkeletonXforms(&a), 1);
    // Four vertices need 12 bytes for a position and 12 for a normal, 96 bytes in all.
    const uint32_t need = 4 * 12 * 2;
    GC_position *p, *n;
    // The position is moved by hand to leave exactly that room. One set of bone matrices serves
    // both calls, so the space left is the only difference between them.
    bufferPos = skinningBuffer + skinningBufferSize - need;
    EXPECT_EQ(SkinModel(&a, model, &p, &n), 1) << "exactly the room it needs";
    EXPECT_EQ(bufferPos, skinningBuffer + skinningBufferSize);
    EXPECT_EQ(SkinModel(&a, model, &p, &n), 0) << "the buffer is full";
    EXPECT_EQ(bufferPos, skinningBuffer + skinningBufferSize) << "a refused sub-model takes nothing";
    // A new frame rewinds to the start of the buffer, so arrays handed out in the frame before may
    // be overwritten.
    SkinningStartFrame();
    EXPECT_EQ(bufferPos, skinningBuffer);
}

// object animation: a three-key track of a node without children
std::vector<uint8_t> ThreeKeys() {
    ObjectNode node;
    for (int k = 0; k < 3; ++k) {
        // Key k moves k along x and turns 30k degrees about z at scale 1, so position and turn can
        // be checked separately.
        node.keys.push_back({{float(k), 0, 0}, AxisAngle({0, 0, 1}, float(30 * k)), {1, 1, 1}});
    }
    return WriteObjectAnimation(node);
}

TEST_F(ModelTest, ObjectAnimationFixUpLinksKeysAndChildren) {
    ObjectNode root;
    root.keys.resize(2, {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
    root.children.resize(2);
    // Only the first child has a key; the second keeps neither keys nor children, the smallest
    // node there is.
    root.children[0].keys.resize(1, {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
    std::vector<uint8_t> bytes = WriteObjectAnimation(root);
    auto* node = Load<DI_objectAnimation_tag>(bytes);
    ASSERT_EQ(InitializeObjectAnimation(node, uint32_t(bytes.size())), 1);
    auto at = [node](const void* p) {
        return reinterpret_cast<const uint8_t*>(p) - reinterpret_cast<const uint8_t*>(node);
    };
    // A node head takes 24 bytes and a key 40 (three floats of position, four of rotation, three
    // of scale). Two keys and two 4-byte child addresses put the first child at 112, and its head
    // and single key put the second at 176.
    EXPECT_EQ(at(node->keys.Get()), 24);
    EXPECT_EQ(at(node->children.Get()), 24 + 80);
    EXPECT_EQ(at(node->children[0].Get()), 24 + 80 + 8);
    EXPECT_EQ(at(node->children[1].Get()), 24 + 80 + 8 + 24 + 40) << "after the first child's key";
    EXPECT_EQ(node->children[1]->children.Get(), nullptr);
    // The last child's 24-byte head ends at 200, so a size of 199 cuts it. The call runs on the
    // copy that is already linked.
    EXPECT_EQ(InitializeObjectAnimation(node, uint32_t(bytes.size() - 1)), 0)
        << "the last child runs past the end";
}

TEST_F(ModelTest, ObjectAnimationInterpolatesKeysAndTurnsAboutThePivot) {
    std::vector<uint8_t> bytes = ThreeKeys();
    auto* node = Load<DI_objectAnimation_tag>(bytes);
    ASSERT_EQ(InitializeObjectAnimation(node, uint32_t(bytes.size())), 1);
    GC_model_tag model{};
    // The rest rotation needs w = 1 to be the identity; the zeroed model would leave it without
    // any rotation at all. The rest scale likewise has to be 1 for the keys to count as they are.
    model.restRotation[3] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        model.restScale[i] = 1.0f;
    }
    model.pivot[0] = 1.0f;
    const struct {
        float frame;
        float x;
        float degrees;
    } cases[] = {{1.0f, 1, 30}, {1.5f, 1.5f, 45}, {2.5f, 1.0f, 30}, {0.0f, 0, 0}};
    // Frame 2.5 runs from the last key (x 2, 60 degrees) back to the first (0, 0), giving x 1 and
    // 30 degrees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        float m[4][4];
        ASSERT_EQ(ComputeObjectAnimationXform(node, c.frame, &model, m), 1);
        // the pivot itself only moves by the key's position
        float p[4] = {1, 0, 0, 1};
        // The point is transformed in place, and its fourth component of 1 lets the translation
        // take part.
        composePoint(p, m);
        EXPECT_NEAR(p[0], 1 + c.x, 1e-3f);
        EXPECT_NEAR(p[1], 0, 1e-3f);
        // a point one step beyond the pivot turns about it
        float q[4] = {2, 0, 0, 1};
        composePoint(q, m);
        float r = c.degrees * 3.14159265f / 180;
        // The point lies 1 beyond the pivot, so it ends at pivot + (cos, sin) + key position. At
        // frame 1 that is 1 + 0.866 + 1 = 2.866 in x and 0.5 in y.
        EXPECT_NEAR(q[0], 1 + std::cos(r) + c.x, 2e-3f);
        EXPECT_NEAR(q[1], std::sin(r), 2e-3f);
    }
    model.restScale[0] = 2.0f;
    float m[4][4];
    ASSERT_EQ(ComputeObjectAnimationXform(node, 0.0f, &model, m), 1);
    // The key's scale of 1 divided by a rest scale of 2 gives 0.5 at frame 0, where no rotation is
    // mixed into the matrix.
    EXPECT_NEAR(m[0][0], 0.5f, 1e-6f) << "scale is measured against the rest scale";
}

}  // namespace

namespace {

// the sample disc's models load, and their animations pose and skin them in every frame
TEST_F(ModelTest, SampleContentLoadsAndPoses) {
    const struct {
        const char* what;
        std::vector<uint8_t> model;
        std::vector<uint8_t> animation;
    } skinned[] = {
        {"dog", SampleDogModel(0), SampleDogWalkAnimation()},
        {"person", SamplePersonModel(0), SamplePersonWalkAnimation()},
    };
    for (const auto& c : skinned) {
        SCOPED_TRACE(c.what);
        auto* model = Load<GC_model_tag>(c.model);
        auto* anim = Load<GC_animation_tag>(c.animation);
        ASSERT_EQ(GC_InitializeModel(model, uint32_t(c.model.size())), 1) << host::ReportCaptured();
        ASSERT_EQ(InitializeSkeletalAnimation(anim, uint32_t(c.animation.size())), 1);
        EXPECT_EQ(uint32_t(anim->boneCount), uint32_t(model->bones->count)) << "one key per bone";
        actor a{};
        a.model = model;
        a.boneScale[0] = a.boneScale[1] = a.boneScale[2] = 1;
        // Steps of 0.75 land both on keys and between them, and can pass the last key into the run
        // back to the first.
        for (float frame = 0; frame < float(uint32_t(anim->frameCount)); frame += 0.75f) {
            a.anim.frame = frame;
            // The whole part of the frame picks the side: 0.75 is plain, 1.5 mirrored, 2.25 plain,
            // 3.0 mirrored.
            a.flags = int(frame) % 2 ? kActorMirrored : 0;
            // Each round skins the whole model again, so without the rewind the buffer would keep
            // filling up across the frames.
            SkinningStartFrame();
            ASSERT_EQ(SelectSkeletonFrames(&a, anim, nullptr), 1);
            ASSERT_EQ(ComputeSkeletonXforms(&a), 1) << "frame " << frame;
            GC_position *p, *n;
            ASSERT_EQ(SkinModel(&a, model, &p, &n), 1);
            for (uint32_t i = 0; i < model->positionCount; ++i) {
                // the feet stay near the floor and nothing flies off
                ASSERT_GT(float(p[i].z) + a.rootTranslation[2], -5.0f)
                    << "vertex " << i << " at frame " << frame;
                // Measured from the root without its translation, so walking forward does not
                // count towards the limit.
                ASSERT_LT(std::fabs(float(p[i].x)), 200.0f);
            }
        }
    }

    std::vector<uint8_t> room = SampleBoxRoomModel(0);
    EXPECT_EQ(GC_InitializeModel(Load(room), uint32_t(room.size())), 1);

    GC_model_tag* gadget = nullptr;
    DI_objectAnimation_tag* spin = nullptr;
    LoadGadget(&gadget, &spin);
    // A failed assertion inside LoadGadget only leaves that helper, so the test has to stop here
    // before it follows the pointers.
    ASSERT_FALSE(HasFatalFailure());
    const GC_model_tag* arm = gadget->firstChild.Get();
    const DI_objectAnimation_tag* armNode = spin->children[0].Get();
    ASSERT_EQ(uint32_t(arm->childCount), uint32_t(armNode->childCount)) << "the trees match";
    // at a quarter turn the wheel's centre has swung round with the arm
    float m[4][4];
    // Only the wheel's own matrix is used, without its parent's, so the wheel's track must itself
    // contain the swing of the arm: (35, 0) turned by 90 degrees is (0, 35).
    ASSERT_EQ(ComputeObjectAnimationXform(armNode->children[0].Get(), 3.0f, arm->firstChild.Get(), m), 1);
    float centre[4] = {35, 0, 52, 1};
    composePoint(centre, m);
    EXPECT_NEAR(centre[0], 0.0f, 1e-2f);
    EXPECT_NEAR(centre[1], 35.0f, 1e-2f);
}

}  // namespace

namespace {

TEST_F(ModelTest, SkinningBuffersAndTablesNeedTheirMemory) {
    // The fixture's buffers are released first, while the heap they came from is still the current
    // one.
    DisposeSkinningBuffers();
    // The small heap lives in static memory, so the full-size buffer cannot fit while 16 KB and
    // the two tables can.
    alignas(32) static uint8_t bytes[64 * 1024];
    memHeap small{};
    ASSERT_EQ(InitMemoryHeap(&small, bytes, bytes + sizeof bytes, 8, 32, 0, 1), 1);
    memHeap* previous = theHeap;
    theHeap = &small;
    EXPECT_EQ(InitSkinningBuffers(kSkinningBufferSize), 0) << "a megabyte does not fit";
    // After a failed start the pointer is null, so the next call begins from an empty state.
    EXPECT_EQ(skinningBuffer, nullptr);
    ASSERT_EQ(InitSkinningBuffers(16 * 1024), 1);
    EXPECT_EQ(skinningBufferSize, 16u * 1024);
    ASSERT_NE(sinTab, nullptr);
    EXPECT_NEAR(sinTab[kSinEntries - 1], std::sin(1.571f), 1e-4f) << "the extra entry past pi/2";
    // Index 500 stands for a cosine of 0.5, whose angle is about 1.0472.
    EXPECT_NEAR(acosTable[500], std::acos(0.5f), 1e-4f);
    DisposeSkinningBuffers();
    // The small heap serves nothing else, so any byte still in use would be a buffer or table that
    // was not freed.
    EXPECT_EQ(small.bytesInUse, 0u) << "the buffer and both tables are given back";
    // The old heap has to be current again before TearDown, which disposes of the skinning buffers
    // a second time and then of the heap.
    theHeap = previous;
    DisposeMemoryHeap(&small);
}

}  // namespace
