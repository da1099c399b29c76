// tools/model/SampleModels.cpp: simple sample content built from boxes.
#include "tools/model/SampleModels.h"

#include <cmath>

#include "engine/formats/DI_archive.h"
#include "engine/formats/GC_model.h"

namespace modelwriter {

namespace {

// Builds box models and the keyframe animations that move them, then hands both to the writers for
// resource bytes. A table of limbs becomes a skinned sub-model through Skeleton, and the matching
// animation gives one rotation per limb in the same order, so a change to a limb table has to be
// followed in its walk and idle. Animations are sines of a phase that runs once round per cycle,
// which lets them loop. SampleCharacterGroups turns bodies and animations round together before
// writing; the single-resource functions near the end write them unturned.
constexpr float kPi = 3.14159265f;

// Quaternions are stored x, y, z, w. This is the Hamilton product b * a, so swapping the arguments
// changes the result whenever the two axes differ.
Quat Multiply(const Quat& a, const Quat& b) {
    // the rotation a, then b (as the engine's row-vector matrices compose)
    return {b[3] * a[0] + b[0] * a[3] + b[1] * a[2] - b[2] * a[1],
            b[3] * a[1] + b[1] * a[3] + b[2] * a[0] - b[0] * a[2],
            b[3] * a[2] + b[2] * a[3] + b[0] * a[1] - b[1] * a[0],
            b[3] * a[3] - b[0] * a[0] - b[1] * a[1] - b[2] * a[2]};
}

// Reaches the materials present at the time of the call and does not go down into children, so it
// runs after the boxes are added and once per part in SampleGadget.
void SetMaterial(SubModel& m, uint32_t bitmapId) {
    for (Material& mat : m.materials) {
        mat.bitmapId = bitmapId;
    }
}

// bones of a skeleton; boxes are bound to them
struct Limb {
    // Index of the parent limb, -1 for the root; in both tables a parent stands before its
    // children.
    int parent;
    Vec3 joint;
    // Index of the partner on the other side, or the limb's own index when it has none. Partners
    // name each other: the dog's 3 and 4, or 5 and 6.
    int mirror;
    Vec3 centre;
    Vec3 half;
};

SubModel Skeleton(const std::vector<Limb>& limbs, std::array<uint8_t, 4> color, uint32_t bitmapId) {
    SubModel m;
    m.flags = kModelCullBack;
    for (size_t i = 0; i < limbs.size(); ++i) {
        m.bones.push_back({limbs[i].parent, limbs[i].joint, limbs[i].mirror});
    }
    for (size_t i = 0; i < limbs.size(); ++i) {
        const Limb& l = limbs[i];
        // The limb's place in the table is its bone index, which is also the place of its key in
        // each animation frame.
        AddBox(m, l.centre, l.half, color, int(i), l.parent, l.joint);
    }
    SetMaterial(m, bitmapId);
    return m;
}

// a cycle of frames a second over frames frames, each made from its phase (0 to 2 pi)
template <typename Pose>
Animation Cycle(float frameRate, int frames, Pose pose) {
    Animation a;
    a.frameRate = frameRate;
    for (int f = 0; f < frames; ++f) {
        // Dividing by frames, not frames - 1, stops the last frame one step short of the first:
        // with 24 frames it sits at 345 degrees, so the loop shows no pose twice.
        a.frames.push_back(pose(2.0f * kPi * float(f) / float(frames)));
    }
    return a;
}

// The identity rotation: w is 1, and the bone keeps its built pose.
const Quat kRest{0, 0, 0, 1};

// The game turns a model by 180 - heading about z, so a model it places faces -y: the sample bodies,
// built facing +y, and their animations are turned round.
void TurnRound(Vec3& v) {
    // A half turn about z, so (0, 28, 44) becomes (0, -28, 44). Two axes flip, not one, so
    // triangles keep their winding.
    v[0] = -v[0];
    v[1] = -v[1];
}

// Works on its own copy and leaves children and pivots alone; the bodies it is given come from
// Skeleton, which sets neither.
SubModel TurnedRound(SubModel m) {
    for (Vertex& v : m.vertices) {
        TurnRound(v.position);
        TurnRound(v.normal);
    }
    for (Bone& b : m.bones) {
        TurnRound(b.position);
    }
    return m;
}

// a key seen from the turned model: the half turn about z taken before and undone after
Animation TurnedRound(Animation a) {
    for (AnimationFrame& f : a.frames) {
        TurnRound(f.root);
        for (Quat& q : f.keys) {
            // Conjugating by a half turn about z flips the x and y parts of the axis and keeps z
            // and w: a swing about x reverses its sense, while a twist about z is unchanged.
            q[0] = -q[0];
            q[1] = -q[1];
        }
    }
    return a;
}

}  // namespace

SubModel SampleBoxRoom(uint32_t bitmapId) {
    SubModel m;
    m.flags = kModelRepeat;
    AddBox(m, {0, 0, 100}, {200, 200, 100}, {255, 255, 255, 255});
    // seen from inside: the faces turn inwards
    for (auto& tri : m.materials[0].triangles) {
        // Swapping two corners reverses the winding; the normals are negated below to match, and
        // one without the other would leave faces and lighting disagreeing.
        std::swap(tri[1], tri[2]);
    }
    for (Vertex& v : m.vertices) {
        for (float& n : v.normal) {
            n = -n;
        }
        // Four times the texture repeats along each side, which relies on the repeat flag set
        // above.
        v.uv = {v.uv[0] * 4.0f, v.uv[1] * 4.0f};
    }
    SetMaterial(m, bitmapId);
    return m;
}

// The dog stands on the floor (z up), facing +y.
SubModel SampleDog(uint32_t bitmapId) {
    // Each leg is centred at height 13 with half height 13, so it reaches from the floor to its
    // joint at 26. The row order is the key order of SampleDogWalk and SampleDogIdle.
    const std::vector<Limb> limbs = {
        {-1, {0, 0, 30}, 0, {0, 0, 32}, {9, 22, 8}},       // 0 body
        {0, {0, 20, 38}, 1, {0, 28, 44}, {7, 8, 7}},       // 1 head
        {0, {0, -22, 36}, 2, {0, -32, 40}, {2, 10, 2}},    // 2 tail
        {0, {-6, 16, 26}, 4, {-6, 16, 13}, {3, 3, 13}},    // 3 front left leg
        {0, {6, 16, 26}, 3, {6, 16, 13}, {3, 3, 13}},      // 4 front right leg
        {0, {-6, -16, 26}, 6, {-6, -16, 13}, {3, 3, 13}},  // 5 back left leg
        {0, {6, -16, 26}, 5, {6, -16, 13}, {3, 3, 13}},    // 6 back right leg
    };
    return Skeleton(limbs, {200, 150, 90, 255}, bitmapId);
}

Animation SampleDogWalk() {
    Animation a;
    a.frameRate = 16.0f;
    const int frames = 16;
    for (int f = 0; f < frames; ++f) {
        float phase = 2.0f * kPi * float(f) / float(frames);
        // Keys 3 and 6 take the swing and 4 and 5 its opposite, so diagonal legs move together. At
        // frame 4 the phase is a quarter turn and the swing is the full 25 degrees.
        float swing = 25.0f * std::sin(phase);
        AnimationFrame frame;
        // The base height is the body joint's 30. The absolute sine lifts it twice per cycle, to
        // 31.5 at frames 4 and 12, and never below 30.
        frame.root = {0, 0, 30.0f + 1.5f * std::fabs(std::sin(phase))};
        frame.keys = {
            AxisAngle({0, 0, 1}, 4.0f * std::sin(phase)),
            AxisAngle({1, 0, 0}, 6.0f * std::sin(2 * phase)),
            AxisAngle({0, 0, 1}, 30.0f * std::sin(2 * phase)),
            AxisAngle({1, 0, 0}, swing),
            AxisAngle({1, 0, 0}, -swing),
            AxisAngle({1, 0, 0}, -swing),
            AxisAngle({1, 0, 0}, swing),
        };
        a.frames.push_back(frame);
    }
    return a;
}

// The person stands on the floor (z up), facing +y.
SubModel SamplePerson(uint32_t bitmapId) {
    // A shin hangs from its thigh, with its joint at 48 where the thigh's box ends, so it inherits
    // the thigh's swing and its own key adds just the knee bend.
    const std::vector<Limb> limbs = {
        {-1, {0, 0, 90}, 0, {0, 0, 96}, {14, 8, 8}},       // 0 pelvis
        {0, {0, 0, 104}, 1, {0, 0, 124}, {16, 9, 20}},     // 1 chest
        {1, {0, 0, 144}, 2, {0, 0, 156}, {9, 9, 11}},      // 2 head
        {2, {0, 8, 156}, 3, {0, 11, 154}, {2, 3, 2}},      // 3 nose
        {1, {-20, 0, 140}, 5, {-22, 0, 122}, {4, 4, 18}},  // 4 left arm
        {1, {20, 0, 140}, 4, {22, 0, 122}, {4, 4, 18}},    // 5 right arm
        {0, {-8, 0, 88}, 8, {-8, 0, 68}, {6, 6, 20}},      // 6 left thigh
        {6, {-8, 0, 48}, 9, {-8, 0, 26}, {5, 5, 22}},      // 7 left shin
        {0, {8, 0, 88}, 6, {8, 0, 68}, {6, 6, 20}},        // 8 right thigh
        {8, {8, 0, 48}, 7, {8, 0, 26}, {5, 5, 22}},        // 9 right shin
    };
    // mirrored bones read each other's keys: the arms, the thighs and the shins
    return Skeleton(limbs, {90, 120, 200, 255}, bitmapId);
}

Animation SamplePersonWalk() {
    Animation a;
    a.frameRate = 24.0f;
    const int frames = 24;
    for (int f = 0; f < frames; ++f) {
        float phase = 2.0f * kPi * float(f) / float(frames);
        float swing = 28.0f * std::sin(phase);
        // The clamp at zero lets a knee bend one way only. The two are half a cycle apart: at
        // frame 0 the left is at 30 and the right at 0, at frame 12 the reverse.
        float kneeL = 30.0f * std::fmax(0.0f, std::sin(phase + kPi * 0.5f));
        float kneeR = 30.0f * std::fmax(0.0f, std::sin(phase - kPi * 0.5f));
        AnimationFrame frame;
        frame.root = {0, 0, 90.0f + 2.0f * std::cos(2 * phase)};
        // The chest twists against the pelvis: at frame 6 the pelvis key is at -4 degrees and this
        // one at 5. Each arm likewise takes the opposite swing to the thigh on its side.
        Quat twist = AxisAngle({0, 0, 1}, 5.0f * std::sin(phase));
        frame.keys = {
            AxisAngle({0, 0, 1}, -4.0f * std::sin(phase)),
            Multiply(twist, AxisAngle({1, 0, 0}, 3.0f)),
            AxisAngle({1, 0, 0}, -3.0f),
            AxisAngle({0, 0, 1}, 0.0f),
            AxisAngle({1, 0, 0}, -swing),
            AxisAngle({1, 0, 0}, swing),
            AxisAngle({1, 0, 0}, swing),
            AxisAngle({1, 0, 0}, -kneeL),
            AxisAngle({1, 0, 0}, -swing),
            AxisAngle({1, 0, 0}, -kneeR),
        };
        a.frames.push_back(frame);
    }
    return a;
}

SubModel SampleGadget(uint32_t bitmapId) {
    SubModel base;
    base.flags = kModelCullBack;
    AddBox(base, {0, 0, 10}, {20, 20, 10}, {160, 160, 170, 255});
    AddBox(base, {0, 0, 35}, {4, 4, 15}, {160, 160, 170, 255});
    SubModel arm;
    arm.flags = kModelCullBack;
    AddBox(arm, {15, 0, 52}, {20, 3, 3}, {220, 80, 60, 255});
    arm.restPosition = {0, 0, 0};
    // Geometry is given in the model's space, so the pivot is too: the arm turns about the top of
    // the post, and the wheel below about the arm's end at x = 35.
    arm.pivot = {0, 0, 52};
    SubModel wheel;
    wheel.flags = kModelCullBack;
    AddBox(wheel, {35, 0, 52}, {2, 9, 9}, {240, 210, 60, 255});
    wheel.pivot = {35, 0, 52};
    SetMaterial(base, bitmapId);
    SetMaterial(arm, bitmapId);
    SetMaterial(wheel, bitmapId);
    // push_back stores a copy, so the wheel goes into the arm before the arm goes into the base,
    // and materials are set before either.
    arm.children.push_back(wheel);
    base.children.push_back(arm);
    return base;
}

// Each node's key places its sub-model in the model's space, not its parent's: the wheel's keys carry
// the arm's turn as well as its own spin.
ObjectNode SampleGadgetSpin() {
    const int keys = 12;
    const Vec3 armPivot{0, 0, 52};
    const Vec3 wheelPivot{35, 0, 52};
    ObjectNode base, arm, wheel;
    for (int k = 0; k < keys; ++k) {
        // 30 degrees a key; the last is 330, leaving the step back to 0 to the loop.
        float turn = 360.0f * float(k) / float(keys);
        Quat armTurn = AxisAngle({0, 0, 1}, turn);
        base.keys.push_back({{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
        arm.keys.push_back({{0, 0, 0}, armTurn, {1, 1, 1}});
        // the wheel's pivot swings round the arm's
        float r = turn * kPi / 180.0f;
        Vec3 offset{wheelPivot[0] - armPivot[0], wheelPivot[1] - armPivot[1], 0};
        Vec3 swung{offset[0] * std::cos(r) - offset[1] * std::sin(r),
                   offset[0] * std::sin(r) + offset[1] * std::cos(r), 0};
        // How far the pivot has moved from rest. At key 3 the turn is 90 degrees, the offset (35,
        // 0) swings to (0, 35) and the move is (-35, 35).
        Vec3 move{swung[0] - offset[0], swung[1] - offset[1], 0};
        float pulse = 1.0f + 0.15f * std::sin(2.0f * kPi * float(k) / float(keys));
        wheel.keys.push_back(
            {move, Multiply(AxisAngle({1, 0, 0}, 2.0f * turn), armTurn), {pulse, pulse, pulse}});
    }
    // The nesting base, arm, wheel mirrors the sub-models of SampleGadget.
    arm.children.push_back(wheel);
    base.children.push_back(arm);
    return base;
}

Animation SampleDogIdle() {
    // 24 frames at 12 a second make a two-second loop. The tail is pitched first and then swung
    // about z, so it wags round the vertical, twice per loop.
    return Cycle(12.0f, 24, [](float phase) {
        AnimationFrame frame;
        frame.root = {0, 0, 30.0f + 0.6f * std::sin(phase)};
        frame.keys = {
            kRest,
            AxisAngle({1, 0, 0}, -4.0f + 3.0f * std::sin(phase)),
            Multiply(AxisAngle({1, 0, 0}, -20.0f), AxisAngle({0, 0, 1}, 35.0f * std::sin(2 * phase))),
            kRest,
            kRest,
            kRest,
            kRest,
        };
        return frame;
    });
}

Animation SamplePersonIdle() {
    return Cycle(10.0f, 30, [](float phase) {
        // The pelvis leans by -sway and both thighs by +sway; as its children they cancel the
        // lean, and the legs stay upright while the body shifts.
        float sway = 2.0f * std::sin(phase);
        AnimationFrame frame;
        frame.root = {sway * 0.5f, 0, 90.0f + 0.4f * std::sin(2 * phase)};
        frame.keys = {
            AxisAngle({0, 1, 0}, -sway),
            AxisAngle({0, 1, 0}, sway * 1.5f),
            AxisAngle({0, 0, 1}, 8.0f * std::sin(phase)),
            kRest,
            AxisAngle({0, 1, 0}, -4.0f - sway),
            AxisAngle({0, 1, 0}, 4.0f - sway),
            AxisAngle({0, 1, 0}, sway),
            kRest,
            AxisAngle({0, 1, 0}, sway),
            kRest,
        };
        return frame;
    });
}

std::vector<SampleGroup> SampleCharacterGroups() {
    auto body = [](SubModel m) {
        m.colors = true;
        return SampleMember{kResourceTypeModel, WriteModel(TurnedRound(m))};
    };
    auto animation = [](const Animation& a) {
        return SampleMember{kResourceTypeSkeletalAnimation, WriteAnimation(TurnedRound(a))};
    };
    const SampleMember none{kResourceTypeText, {}};
    // Empty members fill the gaps because the index is the animation number: 14 entries are needed
    // for the walk to sit at 13.
    std::vector<SampleMember> human(14, none);
    human[0] = animation(SamplePersonIdle());
    human[13] = animation(SamplePersonWalk());
    return {
        {kSampleDogAnimations, {animation(SampleDogWalk()), animation(SampleDogIdle())}},
        {kSampleHumanAnimations, human},
        {kSampleHumanBody, {body(SamplePerson(0))}},
        {kSampleDogBody, {body(SampleDog(0))}},
    };
}

std::vector<uint8_t> SampleBoxRoomModel(uint32_t bitmapId) {
    return WriteModel(SampleBoxRoom(bitmapId));
}
std::vector<uint8_t> SampleDogModel(uint32_t bitmapId) {
    return WriteModel(SampleDog(bitmapId));
}
std::vector<uint8_t> SampleDogWalkAnimation() {
    return WriteAnimation(SampleDogWalk());
}
std::vector<uint8_t> SamplePersonModel(uint32_t bitmapId) {
    return WriteModel(SamplePerson(bitmapId));
}
std::vector<uint8_t> SamplePersonWalkAnimation() {
    return WriteAnimation(SamplePersonWalk());
}
std::vector<uint8_t> SampleGadgetModel(uint32_t bitmapId) {
    return WriteModel(SampleGadget(bitmapId));
}
std::vector<uint8_t> SampleGadgetAnimation() {
    return WriteObjectAnimation(SampleGadgetSpin());
}

std::vector<SubModel> SampleAxisModels() {
    std::vector<SubModel> m(5);
    for (SubModel& s : m) {
        s.colors = true;
    }
    AddBox(m[0], {-90, 0, 0}, {90, 4, 4}, {230, 40, 40, 255});
    AddBox(m[0], {0, -90, 0}, {4, 90, 4}, {40, 200, 40, 255});
    AddBox(m[0], {0, 0, 90}, {4, 4, 90}, {40, 60, 230, 255});
    // Boxes of half length 92 and half width 8 round arms of 90 and 4 leave a black rim, 2 long at
    // the ends and 4 wide at the sides.
    AddBox(m[1], {-90, 0, 0}, {92, 8, 8}, {0, 0, 0, 255});
    AddBox(m[1], {0, -90, 0}, {8, 92, 8}, {0, 0, 0, 255});
    AddBox(m[1], {0, 0, 90}, {8, 8, 92}, {0, 0, 0, 255});
    AddBox(m[2], {0, 0, 0}, {14, 14, 14}, {250, 150, 150, 255});
    AddBox(m[3], {0, 0, 0}, {14, 14, 14}, {150, 250, 150, 255});
    AddBox(m[4], {0, 0, 0}, {6, 6, 30}, {150, 150, 250, 255});
    return m;
}

std::vector<SubModel> SampleNavigationModels() {
    std::vector<SubModel> m(2);
    for (SubModel& s : m) {
        s.colors = true;
    }
    // sixteen short pieces round the ring, flat on the floor
    constexpr int kPieces = 16;
    for (int i = 0; i < kPieces; ++i) {
        const float a = 2.0f * kPi * float(i) / kPieces;
        // Piece centres lie on the unit circle 22.5 degrees apart, piece 4 at (0, 1). Each is 0.24
        // wide, so gaps show between them, and it stands from z = 0 to 1.
        AddBox(m[0], {std::cos(a), std::sin(a), 0.5f}, {0.12f, 0.12f, 0.5f}, {250, 220, 60, 255});
    }
    // Runs from -0.5 to 0.5 along x, so scaling x by a length gives a bar of just that length
    // about its centre.
    AddBox(m[1], {0, 0, 0.5f}, {0.5f, 1.5f, 0.5f}, {60, 220, 250, 255});
    return m;
}

}  // namespace modelwriter
