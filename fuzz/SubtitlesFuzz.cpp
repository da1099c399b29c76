// fuzz/SubtitlesFuzz.cpp: any bytes as a movie's subtitle table, set up for each language at the
// movie frame rates the player meets, then stepped through the frames as a movie plays: every text
// handed out must end inside the table, and rows come in order, at most one a frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/memory/Heap.h"
#include "engine/movie/MovieSubtitles.h"
#include "fuzz/FuzzDisc.h"

namespace {

constexpr int kFrames = 600;
const float kFrameRates[] = {0.0f, 25.0f, 29.97f, 50.0f, 59.94f};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    // the table lies in the arena, as a loaded resource does: its pointer slots hold arena offsets
    void* block = nullptr;
    if (!AllocateMemory(&block, int(size) + 1)) {
        return 0;
    }
    const char* end = static_cast<const char*>(block) + size;
    for (int language = -1; language <= 7; ++language) {
        for (float fps : kFrameRates) {
            if (size) {
                std::memcpy(block, data, size);
            }
            MovieSubtitles s;
            if (!SetUpSubtitles(&s, block, u32(size), language, fps)) {
                if (SubtitleForFrame(&s, 0)) {
                    __builtin_trap();
                }
                continue;
            }
            s32 row = -1;
            for (s32 frame = 0; frame < kFrames; ++frame) {
                const char* text = SubtitleForFrame(&s, frame);
                if (s.currentRow < row || s.currentRow > row + 1 || s.nextRow > s.table->rowCount) {
                    __builtin_trap();
                }
                row = s.currentRow;
                if (text && (text < s.table->texts.Get() || text >= end ||
                             !std::memchr(text, 0, size_t(end - text)))) {
                    __builtin_trap();
                }
            }
        }
    }
    FreeManagedMemory(block, 0);
    return 0;
}
