// tests/engine/models/ModelFixture.h: the heaps, the skinning buffer and loaded copies of written resources.
#pragma once
#include <cstring>
#include <vector>

#include "engine/memory/Heap.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tools/model/SampleModels.h"

class ModelTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        ASSERT_EQ(InitSkinningBuffers(kSkinningBufferSize), 1);
    }
    void TearDown() override {
        DisposeSkinningBuffers();
        Wii_DisposeHeap();
    }
    // a copy of the bytes in the current heap, as the archive would load them
    template <typename T = void>
    T* Load(const std::vector<uint8_t>& bytes) {
        void* p = nullptr;
        EXPECT_FALSE(bytes.empty()) << "the writer refused the resource";
        EXPECT_EQ(AllocateMemory(&p, int(bytes.size())), 1);
        if (p) {
            std::memcpy(p, bytes.data(), bytes.size());
        }
        return static_cast<T*>(p);
    }
    // the sample gadget and its animation, fixed up
    void LoadGadget(GC_model_tag** model, DI_objectAnimation_tag** spin) {
        std::vector<uint8_t> modelBytes = modelwriter::SampleGadgetModel(0);
        std::vector<uint8_t> spinBytes = modelwriter::SampleGadgetAnimation();
        *model = Load<GC_model_tag>(modelBytes);
        *spin = Load<DI_objectAnimation_tag>(spinBytes);
        ASSERT_EQ(GC_InitializeModel(*model, uint32_t(modelBytes.size())), 1);
        ASSERT_EQ(InitializeObjectAnimation(*spin, uint32_t(spinBytes.size())), 1);
    }
};
