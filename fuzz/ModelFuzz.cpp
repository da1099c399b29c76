// fuzz/ModelFuzz.cpp: model, object-animation and skeletal-animation fix-ups over damaged data, then
// drawing what the model fix-up accepts and posing and skinning the sample dog with a damaged
// animation; nothing may be read or written outside the resource.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "tools/model/SampleModels.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MODEL_FUZZ_POISON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MODEL_FUZZ_POISON 1
#endif
#ifdef MODEL_FUZZ_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

GC_model_tag* dog = nullptr;
std::vector<uint8_t> dogBytes;
std::vector<uint8_t> walkBytes;
std::vector<uint8_t> paintedBytes;  // vertex colours and 16-bit indices

// the dog with vertex colours and enough extra boxes to need 16-bit indices
std::vector<uint8_t> PaintedModel() {
    modelwriter::SubModel m = modelwriter::SampleDog(0);
    m.colors = true;
    for (int i = 0; m.vertices.size() <= 256; ++i) {
        modelwriter::AddBox(m, {float(i), 1, 0}, {0.2f, 0.2f, 0.2f}, {200, 120, uint8_t(40 * i), 255}, 0);
    }
    return modelwriter::WriteModel(m);
}

void SetUpOnce() {
    if (dog) {
        return;
    }
    OSInit();
    if (!Wii_AllocateHeap(1024, 1024) || !InitSkinningBuffers(kSkinningBufferSize)) {
        std::abort();
    }
    dogBytes = modelwriter::SampleDogModel(0);
    walkBytes = modelwriter::SampleDogWalkAnimation();
    paintedBytes = PaintedModel();
    if (paintedBytes.empty()) {
        std::abort();
    }
    GXInit(nullptr, 0);
    void* p = nullptr;
    if (!AllocateMemory(&p, int(dogBytes.size()))) {
        std::abort();
    }
    std::memcpy(p, dogBytes.data(), dogBytes.size());
    dog = static_cast<GC_model_tag*>(p);
    if (!GC_InitializeModelBuffer(dog, static_cast<uint8_t*>(p) + dogBytes.size())) {
        std::abort();
    }
}

// a sample resource with the input's (offset, byte) pairs written over it
std::vector<uint8_t> Patched(const std::vector<uint8_t>& base, const uint8_t* data, size_t size) {
    std::vector<uint8_t> out = base;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        size_t at = (size_t(data[i]) << 8 | data[i + 1]) % out.size();
        out[at] = data[i + 2];
    }
    return out;
}

// every sub-model drawn unlit, as the game would once the fix-up accepted the model; the arena past
// the resource is poisoned meanwhile, so an index beyond an array is caught where it reads
void DrawTree(GC_model_tag* model, int depth) {
    for (; model && depth < 64; model = model->nextSibling.Get()) {
        DrawUnlitModel(model);
        DrawTree(model->firstChild.Get(), depth + 1);
    }
}

void DrawGuarded(GC_model_tag* model, uint32_t size) {
#ifdef MODEL_FUZZ_POISON
    // the furthest a 16-bit index reaches past an array start, and then some
    constexpr uint32_t kReach = 65536 * sizeof(GC_position) + 64;
    uint8_t* after = reinterpret_cast<uint8_t*>(model) + size;
    uint8_t* arenaEnd = host::ArenaRangeStart() + host::ArenaRangeSize();
    size_t guard = std::min<size_t>(kReach, size_t(arenaEnd - after));
    ASAN_POISON_MEMORY_REGION(after, guard);
    DrawTree(model, 0);
    ASAN_UNPOISON_MEMORY_REGION(after, guard);
#else
    (void)size;
    DrawTree(model, 0);
#endif
}

void PoseWith(GC_animation_tag* anim, const uint8_t* data, size_t size) {
    actor a{};
    a.model = dog;
    a.boneScale[0] = a.boneScale[1] = a.boneScale[2] = 1;
    a.anim.frame = size ? float(data[0]) * 0.37f - 10.0f : 0.0f;
    a.flags = size > 1 ? data[1] & kActorMirrored : 0;
    a.anim.blendFromAnimation = size > 2 && (data[2] & 1) ? 1 : 0;
    a.anim.blendFromFrame = size > 3 ? float(data[3]) * 0.21f : 0.0f;
    a.anim.tweenRatio = 0.5f;
    SkinningStartFrame();
    if (SelectSkeletonFrames(&a, anim, anim) && ComputeSkeletonXforms(&a)) {
        GC_position *p, *n;
        SkinModel(&a, dog, &p, &n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size == 0) {
        return 0;
    }
    int kind = data[0] % 5;
    ++data;
    --size;
    std::vector<uint8_t> bytes;
    switch (kind) {
        case 0:
            bytes.assign(data, data + size);
            break;
        case 1:
            bytes = Patched(dogBytes, data, size);
            break;
        case 2:
            bytes.assign(data, data + size);
            break;
        case 4:
            bytes = Patched(paintedBytes, data, size);
            break;
        default:
            bytes = Patched(walkBytes, data, size);
            break;
    }
    if (bytes.empty()) {
        return 0;
    }
    void* p = nullptr;
    if (!AllocateMemory(&p, int(bytes.size()))) {
        return 0;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    uint32_t n = uint32_t(bytes.size());
    if (kind <= 1 || kind == 4) {
        auto* model = static_cast<GC_model_tag*>(p);
        if (GC_InitializeModelBuffer(model, static_cast<uint8_t*>(p) + n)) {
            DrawGuarded(model, n);
        }
    } else if (kind == 2) {
        InitializeObjectAnimation(p, n);
    } else if (InitializeSkeletalAnimation(p, n)) {
        PoseWith(static_cast<GC_animation_tag*>(p), data, size);
    }
    FreeManagedMemory(p, 0);
    return 0;
}
