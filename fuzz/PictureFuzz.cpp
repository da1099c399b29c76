// fuzz/PictureFuzz.cpp: the bitmap, palette and font information fix-ups over loaded bytes of any
// content and size; no fix-up may read or write outside the resource.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "platform/os/OS.h"

namespace {

void SetUpOnce() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    OSInit();
    if (!Wii_AllocateHeap(1024, 1024) || !InitResources(100)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size > 1 << 20) {
        return 0;
    }
    // each fix-up gets its own copy in a block of exactly the resource's size
    int (*const fixups[])(void*, uint32_t) = {GC_InitializeBitmap, GC_InitializePalette,
                                              InitializeFontInfoResource};
    for (auto fixup : fixups) {
        void* block = nullptr;
        if (!AllocateMemory(&block, static_cast<int>(size > 0 ? size : 1))) {
            std::abort();
        }
        if (size > 0) {
            std::memcpy(block, data, size);
        }
        fixup(block, static_cast<uint32_t>(size));
        FreeManagedMemory(block, 0);
    }
    return 0;
}
