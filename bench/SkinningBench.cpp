// Skeletal animation of a crowd: 30 characters of 600 vertices and 20 bones, each frame its frames
// selected, its bones posed (half of them blending two animations) and its vertices skinned; beside
// it the same vertices moved by one matrix each, the floor any skinning stands on.
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "platform/host/Arena.h"
#include "tools/model/ModelWriter.h"

namespace {

using namespace modelwriter;

constexpr int kCharacters = 30;
constexpr int kBones = 20;
// The 24 is repeated as a literal in the baseline's vertex count, so a change in box shape has to
// be made there too.
constexpr int kBoxes = 25;  // 24 vertices each: 600

// a spine of bones with a branch every fourth bone, boxes along it shared with the parents at joints
SubModel Character() {
    SubModel m;
    for (int i = 0; i < kBones; ++i) {
        // A parent always has a lower index than its child. Bone 4 hangs from bone 1 and bone 8
        // from bone 5, while bone 5 simply follows bone 4.
        int parent = i == 0 ? -1 : (i % 4 == 0 ? i - 3 : i - 1);
        // The division i / 4 is meant to be whole: bone 6 sits at x = 2 * 10 = 20 and z = 1 * 20 =
        // 20.
        m.bones.push_back({parent, {float(i % 4) * 10, 0, float(i / 4) * 20}, i});
    }
    for (int b = 0; b < kBoxes; ++b) {
        // With 25 boxes on 20 bones the last five wrap round, so bones 0 to 4 carry two boxes
        // each.
        int bone = b % kBones;
        const Vec3& joint = m.bones[bone].position;
        AddBox(m, {joint[0] + 5, joint[1], joint[2] + 5}, {5, 3, 5}, {200, 200, 200, 255}, bone,
               m.bones[bone].parent, joint);
    }
    return m;
}

// Makes a 30-frame loop: the sine completes one turn over the frames, so a frame 30 would equal
// frame 0. Each bone runs one radian ahead of the one before it, which keeps the poses of
// neighbours different.
Animation Swing(float amount) {
    Animation a;
    for (int f = 0; f < 30; ++f) {
        AnimationFrame frame;
        frame.root = {0, 0, 50};
        for (int b = 0; b < kBones; ++b) {
            float phase = 6.2831853f * float(f) / 30.0f + float(b);
            // One key for each bone, pushed in bone order, so the key count matches the skeleton
            // built by Character().
            frame.keys.push_back(AxisAngle({1, 0.5f, 0}, amount * std::sin(phase)));
        }
        a.frames.push_back(frame);
    }
    return a;
}

// Copies a written resource into the game heap and views it as T. The bytes are still raw: each
// caller runs the matching initialize function before use.
template <typename T>
T* Load(const std::vector<uint8_t>& bytes) {
    void* p = nullptr;
    AllocateMemory(&p, int(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return static_cast<T*>(p);
}

// One model and two animations are shared by all the actors; only frame, blend state and flags
// differ between them.
struct Crowd {
    GC_model_tag* model;
    GC_animation_tag* walk;
    GC_animation_tag* run;
    std::vector<actor> actors;

    Crowd() : actors(kCharacters) {
        host::ResetArenas();
        Wii_AllocateHeap(1024, 1024);
        InitSkinningBuffers(kSkinningBufferSize);
        std::vector<uint8_t> bytes = WriteModel(Character());
        model = Load<GC_model_tag>(bytes);
        GC_InitializeModelBuffer(model, reinterpret_cast<uint8_t*>(model) + bytes.size());
        std::vector<uint8_t> w = WriteAnimation(Swing(30));
        std::vector<uint8_t> r = WriteAnimation(Swing(50));
        walk = Load<GC_animation_tag>(w);
        run = Load<GC_animation_tag>(r);
        InitializeSkeletalAnimation(walk, uint32_t(w.size()));
        InitializeSkeletalAnimation(run, uint32_t(r.size()));
        for (int i = 0; i < kCharacters; ++i) {
            actor& a = actors[i];
            a.model = model;
            a.boneScale[0] = a.boneScale[1] = a.boneScale[2] = 1;
            a.anim.animation = 1;
            // Spreads the starting frames so the actors do not share a pose; the last one starts
            // at 29 * 0.7 = 20.3, still inside the animation.
            a.anim.frame = float(i) * 0.7f;
            // Every third actor is mirrored and every odd one blends, so the two mix: actors 3, 9,
            // 15, 21 and 27 do both.
            a.flags = i % 3 == 0 ? kActorMirrored : 0;
            if (i % 2) {
                a.anim.blendFromAnimation = 2;
                a.anim.blendFromFrame = float(i) * 0.3f;
                a.anim.tweenRatio = 0.4f;
            }
        }
    }
    ~Crowd() {
        // The skinning buffers were set up after the heap, so they are released before it.
        DisposeSkinningBuffers();
        Wii_DisposeHeap();
    }
};

void BM_SkinCrowdFrame(benchmark::State& state) {
    Crowd crowd;
    float step = 0.6f;
    for (auto _ : state) {
        SkinningStartFrame();
        for (actor& a : crowd.actors) {
            // Wrapping at 29 keeps the frame after the current one within the 30 stored: 28.7 +
            // 0.6 becomes 0.3.
            a.anim.frame = std::fmod(a.anim.frame + step, 29.0f);
            a.anim.blendFromFrame = std::fmod(a.anim.blendFromFrame + step, 29.0f);
            // The second animation is passed only for actors that blend. Selection comes before
            // posing, and posing before skinning, as each step works from the one before.
            SelectSkeletonFrames(&a, crowd.walk, a.anim.blendFromAnimation ? crowd.run : nullptr);
            ComputeSkeletonXforms(&a);
            GC_position *p, *n;
            SkinModel(&a, crowd.model, &p, &n);
            benchmark::DoNotOptimize(p);
        }
    }
    state.counters["vertices"] = double(kCharacters * crowd.model->positionCount);
}
BENCHMARK(BM_SkinCrowdFrame)->Unit(benchmark::kMicrosecond);

// the baseline: every vertex of the crowd moved by one matrix, in host floats
void BM_OneMatrixCrowdFrame(benchmark::State& state) {
    const int count = kCharacters * kBoxes * 24;
    std::vector<float> in(3 * count, 1.0f), out(6 * count);
    // Vectors multiply from the left, so the last row is the translation: the point (1, 1, 1)
    // becomes (2, 3, 4).
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const float* p = &in[3 * i];
            for (int j = 0; j < 3; ++j) {
                out[6 * i + j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
                // Leaves out the translation, as a normal needs. The same input triple serves as
                // both position and normal, giving six output floats per vertex.
                out[6 * i + 3 + j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OneMatrixCrowdFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
