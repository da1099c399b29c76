// fuzz/ModelFuzz.cpp: model, object-animation and skeletal-animation fix-ups over damaged data, then
// posing and skinning the sample dog with a damaged animation; nothing may be read or written outside
// the resource.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Actor.h"
#include "engine/Heap.h"
#include "engine/Model.h"
#include "engine/Skeleton.h"
#include "platform/os/OS.h"
#include "tools/model/SampleModels.h"

namespace {

GC_model_tag* dog = nullptr;
std::vector<uint8_t> dogBytes;
std::vector<uint8_t> walkBytes;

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
    int kind = data[0] % 4;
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
    if (kind <= 1) {
        GC_InitializeModelBuffer(static_cast<GC_model_tag*>(p), static_cast<uint8_t*>(p) + n);
    } else if (kind == 2) {
        InitializeObjectAnimation(p, n);
    } else if (InitializeSkeletalAnimation(p, n)) {
        PoseWith(static_cast<GC_animation_tag*>(p), data, size);
    }
    FreeManagedMemory(p, 0);
    return 0;
}
