// engine/movie/MovieSubtitles.cpp: the subtitle rows and texts of a movie.
#include "engine/movie/MovieSubtitles.h"

#include <cstring>

#include "platform/os/OS.h"

namespace {

// Checks a loaded subtitle table once, then steps through its rows as the movie's frames go by. A
// row is languageCount + 1 big-endian words: its start, then one text offset per language, so word
// 0 is never a text and a column of 0 can mean no language. SetUpSubtitles must have succeeded
// before rows are looked up, since the later calls trust the offsets it checked. SubtitleForFrame
// keeps its place in nextRow and currentRow and expects to be called once per drawn frame.
const be32* Row(const MovieSubtitles* s, u32 row) {
    return s->table->rows.Get() + row * (s->table->languageCount + 1);
}

}  // namespace

int SetUpSubtitles(MovieSubtitles* s, void* data, u32 size, int language, float fps) {
    std::memset(s, 0, sizeof *s);
    s->currentRow = -1;
    auto* table = static_cast<GC_subtitleTable*>(data);
    if (!table || size < sizeof(GC_subtitleTable)) {
        OSReport("Subtitles: the table is cut short\n");
        return 0;
    }
    u32 languages = table->languageCount;
    u32 rows = table->rowCount;
    if (languages > kSubtitleMaxLanguages) {
        OSReport("Subtitles: %u languages\n", languages);
        return 0;
    }
    // Counted in 64 bits, so a huge row count cannot wrap and pass the check. Ten rows in three
    // languages take 10 * 4 * 4 = 160 bytes.
    u64 rowBytes = u64(rows) * (languages + 1) * 4;
    if (rowBytes > size - sizeof(GC_subtitleTable)) {
        OSReport("Subtitles: %u rows run past the table\n", rows);
        return 0;
    }
    auto* bytes = static_cast<u8*>(data);
    table->rows.Set(reinterpret_cast<be32*>(bytes + sizeof(GC_subtitleTable)));
    table->texts.Set(reinterpret_cast<char*>(bytes + sizeof(GC_subtitleTable) + rowBytes));
    s->table = table;
    s->textsSize = u32(size - sizeof(GC_subtitleTable) - rowBytes);
    // every text a row names must end inside the table
    const char* texts = table->texts.Get();
    for (u32 r = 0; r < rows; ++r) {
        for (u32 l = 1; l <= languages; ++l) {
            s32 offset = s32(u32(Row(s, r)[l]));
            if (offset == kSubtitleNoText) {
                continue;
            }
            if (offset < 0 || u32(offset) >= s->textsSize ||
                !std::memchr(texts + offset, 0, s->textsSize - u32(offset))) {
                OSReport("Subtitles: row %u names a text outside the table\n", r);
                // Without a table, SubtitleForFrame answers null.
                s->table = nullptr;
                return 0;
            }
        }
    }
    for (u32 l = 0; l < languages; ++l) {
        if (s32(u32(table->languages[l])) == language) {
            s->column = int(l + 1);
            break;
        }
    }
    // 25 frames per second give 40 ms per frame, so a row at 1000 ms starts at frame 25.
    s->msPerFrame = fps > 0.0f ? 1000.0f / fps : 0.0f;
    return 1;
}

s32 SubtitleStartFrame(const MovieSubtitles* s, u32 row) {
    s32 start = s32(u32(Row(s, row)[0]));
    return s->msPerFrame > 0.0f ? s32(float(start) / s->msPerFrame) : start;
}

const char* SubtitleForFrame(MovieSubtitles* s, s32 frame) {
    if (!s->table) {
        return nullptr;
    }
    // One row per call: after a jump in frames the rows catch up over the following calls.
    if (s->nextRow < s->table->rowCount && frame >= SubtitleStartFrame(s, s->nextRow)) {
        s->currentRow = s32(s->nextRow++);
    }
    // Covers a frame number that has gone back before the current row's start.
    if (s->column == 0 || s->currentRow < 0 || frame < SubtitleStartFrame(s, u32(s->currentRow))) {
        return nullptr;
    }
    s32 offset = s32(u32(Row(s, u32(s->currentRow))[s->column]));
    return offset == kSubtitleNoText ? nullptr : s->table->texts.Get() + offset;
}
