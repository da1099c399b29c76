// tools/model/SampleCharacters.cpp: walks from the sample walk cycles; idles, postures and the moves
// between them as gentle cycles about a pose.
#include "tools/model/SampleCharacters.h"

#include <cmath>

#include "engine/formats/DI_archive.h"

namespace modelwriter {

namespace {

constexpr float kPi = 3.14159265f;

// A pose: the root's height and one rotation about x per bone, in degrees.
struct Pose {
    float height;
    std::vector<float> pitch;
};

const Pose kDogStand{30.0f, {0, 0, 0, 0, 0, 0, 0}};
const Pose kDogSit{22.0f, {-20, 10, 0, 0, 0, 70, 70}};
const Pose kDogLie{14.0f, {0, 5, 0, -80, -80, 80, 80}};
const Pose kPersonStand{90.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const Pose kPersonKneel{58.0f, {0, 8, 5, 0, -20, -20, -80, 90, -80, 90}};

Pose Blend(const Pose& a, const Pose& b, float t) {
    Pose p{a.height + (b.height - a.height) * t, a.pitch};
    for (size_t i = 0; i < p.pitch.size(); ++i) {
        p.pitch[i] += (b.pitch[i] - a.pitch[i]) * t;
    }
    return p;
}

// frames about a pose (sway degrees of swing on the head and tail), or from one pose to another
Animation Cycle(const Pose& from, const Pose& to, int frames, float sway, float rate) {
    Animation a;
    a.frameRate = rate;
    for (int f = 0; f < frames; ++f) {
        const float t = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        const Pose p = Blend(from, to, t);
        const float s = sway * std::sin(2.0f * kPi * float(f) / float(frames));
        AnimationFrame frame;
        frame.root = {0, 0, p.height};
        for (size_t b = 0; b < p.pitch.size(); ++b) {
            // the second and third bones (head, tail or chest, head) carry the sway
            const float turn = b == 1 || b == 2 ? s : 0.0f;
            Quat q = AxisAngle({1, 0, 0}, p.pitch[b]);
            if (turn != 0.0f) {
                q = AxisAngle({0, 0, 1}, turn);
                Quat pitch = AxisAngle({1, 0, 0}, p.pitch[b]);
                // turn, then pitch
                q = {pitch[3] * q[0] + pitch[0] * q[3] + pitch[1] * q[2] - pitch[2] * q[1],
                     pitch[3] * q[1] + pitch[1] * q[3] + pitch[2] * q[0] - pitch[0] * q[2],
                     pitch[3] * q[2] + pitch[2] * q[3] + pitch[0] * q[1] - pitch[1] * q[0],
                     pitch[3] * q[3] - pitch[0] * q[0] - pitch[1] * q[1] - pitch[2] * q[2]};
            }
            frame.keys.push_back(q);
        }
        a.frames.push_back(frame);
    }
    return a;
}

// The bodies on the disc face -y (the game turns a model by 180 - heading): so do their animations.
std::vector<uint8_t> TurnedRound(Animation a) {
    for (AnimationFrame& f : a.frames) {
        f.root[0] = -f.root[0];
        f.root[1] = -f.root[1];
        for (Quat& q : f.keys) {
            q[0] = -q[0];
            q[1] = -q[1];
        }
    }
    return WriteAnimation(a);
}

}  // namespace

Animation SamplePersonAnimation(int id) {
    if (id >= 13 && id <= 18) {
        Animation walk = SamplePersonWalk();
        walk.frameRate = id >= 16 ? 36.0f : 24.0f;
        return walk;
    }
    switch (id) {
        case 34:  // kneeling to standing
            return Cycle(kPersonKneel, kPersonStand, 16, 0.0f, 24.0f);
        case 37:  // standing to kneeling
            return Cycle(kPersonStand, kPersonKneel, 16, 0.0f, 24.0f);
        case 35:
        case 36:
            return Cycle(kPersonKneel, kPersonKneel, 24, id == 36 ? 12.0f : 3.0f, 24.0f);
        default:
            // the busy gestures sway more than the idles
            return Cycle(kPersonStand, kPersonStand, 24, id == 0 ? 3.0f : 10.0f, 24.0f);
    }
}

Animation SampleDogAnimation(int id) {
    switch (id) {
        case 67:
        case 72:
        case 118:
        case 119:
            return SampleDogWalk();
        case 68:
            return SampleDogIdle();
        case 73: {
            Animation trot = SampleDogWalk();
            trot.frameRate = 28.0f;
            return trot;
        }
        case 94:  // sitting to standing
        case 96:
            return Cycle(kDogSit, kDogStand, 12, 0.0f, 16.0f);
        case 95:  // lying to standing
        case 97:
            return Cycle(kDogLie, kDogStand, 12, 0.0f, 16.0f);
        case 105:  // standing to sitting
            return Cycle(kDogStand, kDogSit, 12, 0.0f, 16.0f);
        case 106:  // lying to sitting
            return Cycle(kDogLie, kDogSit, 12, 0.0f, 16.0f);
        case 114:  // sitting to lying
        case 117:
            return Cycle(kDogSit, kDogLie, 12, 0.0f, 16.0f);
        case 115:
        case 116:  // standing to lying
            return Cycle(kDogStand, kDogLie, 12, 0.0f, 16.0f);
        default:
            break;
    }
    if (id >= 101 && id <= 104) {
        return Cycle(kDogSit, kDogSit, 16, 8.0f, 16.0f);
    }
    if (id >= 107 && id <= 113) {
        return Cycle(kDogLie, kDogLie, 16, 6.0f, 16.0f);
    }
    // barks, tricks and idles: a wag of head and tail
    return Cycle(kDogStand, kDogStand, 16, id == 68 ? 6.0f : 18.0f, 16.0f);
}

std::vector<std::vector<uint8_t>> SamplePersonAnimations() {
    std::vector<std::vector<uint8_t>> members;
    for (int id = 0; id <= 66; ++id) {
        members.push_back(TurnedRound(SamplePersonAnimation(id)));
    }
    return members;
}

std::vector<std::vector<uint8_t>> SampleDogAnimations() {
    std::vector<std::vector<uint8_t>> members;
    for (int id = 67; id <= 152; ++id) {
        members.push_back(TurnedRound(SampleDogAnimation(id)));
    }
    return members;
}

std::vector<SampleGroup> SampleCharacterGroupsWithEveryAnimation() {
    std::vector<SampleGroup> groups = SampleCharacterGroups();
    for (SampleGroup& g : groups) {
        if (g.id == kSampleDogAnimations || g.id == kSampleHumanAnimations) {
            g.members.clear();
            for (std::vector<uint8_t>& bytes :
                 g.id == kSampleDogAnimations ? SampleDogAnimations() : SamplePersonAnimations()) {
                g.members.push_back({kResourceTypeSkeletalAnimation, std::move(bytes)});
            }
        }
    }
    return groups;
}

}  // namespace modelwriter
