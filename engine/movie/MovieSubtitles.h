// engine/movie/MovieSubtitles.h: the subtitle tables of the chapter movies: which text shows at which frame.
#pragma once
#include "engine/formats/GC_movie.h"
#include "platform/types/Types.h"

// One table in use. The table's data stays the caller's (a loaded resource).
struct MovieSubtitles {
    GC_subtitleTable* table;
    int column;        // 1 + the language's place among the table's codes; 0 shows no subtitles
    float msPerFrame;  // 0 when the rows already count frames
    u32 textsSize;     // bytes from the texts to the end of the resource
    u32 nextRow;
    s32 currentRow;  // -1 before the first
};

// Checks the table of size bytes and sets its two run-time addresses. A language that is not among
// its codes gives column 0 (no subtitles). 1; 0 when the table does not hold what it claims.
int SetUpSubtitles(MovieSubtitles* subtitles, void* table, u32 size, int language, float fps);

// The frame number a row starts at.
s32 SubtitleStartFrame(const MovieSubtitles* subtitles, u32 row);

// The subtitle step for the frame just drawn: the next row becomes current when the frame reaches its
// start (at most one row per frame). The current row's text for the language, or null when none shows.
const char* SubtitleForFrame(MovieSubtitles* subtitles, s32 frame);
