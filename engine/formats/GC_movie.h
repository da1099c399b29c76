// engine/formats/GC_movie.h: the movie container (the console's THP files) and the subtitle tables,
// as the movie player reads them and the movie writer writes them.
#pragma once
#include <cstddef>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"
#include "platform/types/Types.h"

constexpr char kMovieMagic[4] = {'T', 'H', 'P', '\0'};
constexpr u32 kMovieVersion = 0x11000;

// The file starts with this header. Offsets count from the start of the movie.
struct GC_movieHeader {
    char magic[4];
    be32 version;
    be32 largestFrameSize;    // every frame fits a buffer of this size
    be32 largestSampleCount;  // audio samples of the longest frame, per channel
    befloat frameRate;
    be32 frameCount;
    be32 firstFrameSize;
    be32 allFramesSize;
    be32 componentTableOffset;
    be32 frameOffsetTableOffset;  // 0 when the movie has none
    be32 firstFrameOffset;
    be32 lastFrameOffset;
};
static_assert(sizeof(GC_movieHeader) == 48);
static_assert(offsetof(GC_movieHeader, frameRate) == 16);
static_assert(offsetof(GC_movieHeader, componentTableOffset) == 32);
static_assert(offsetof(GC_movieHeader, lastFrameOffset) == 44);

// The component kinds, one byte each; unused entries hold kMovieComponentNone.
constexpr u8 kMovieComponentVideo = 0;
constexpr u8 kMovieComponentAudio = 1;
constexpr u8 kMovieComponentNone = 0xFF;
constexpr u32 kMovieMaxComponents = 16;

// At componentTableOffset; each component's info record follows it, in table order.
struct GC_movieComponents {
    be32 count;
    u8 kinds[kMovieMaxComponents];
};
static_assert(sizeof(GC_movieComponents) == 20);

struct GC_movieVideoInfo {
    be32 width;
    be32 height;
    be32 fieldCoding;  // 0 for whole frames; else the field the first picture belongs to
};
static_assert(sizeof(GC_movieVideoInfo) == 12);

struct GC_movieAudioInfo {
    be32 channels;
    be32 sampleRate;
    be32 sampleCount;  // per channel, over the whole movie
    be32 trackCount;   // the audio component holds this many tracks of equal size
};
static_assert(sizeof(GC_movieAudioInfo) == 16);

// Each frame starts with the size of the next frame and of the previous one, then one size per
// component in table order; the components' data follows in the same order, and only the frame's end
// is padded, to a multiple of 32 bytes. The video component is a 4:2:0 baseline JPEG picture whose
// scan is not byte-stuffed (THPVideoDecode), padded to a multiple of 4 bytes after its EOI. The audio
// component holds its tracks end to end, each exactly THPAudioTrackBytes: a THPAudioTrackHeader, each
// channel's table and history, then whole ADPCM frames per channel (14 samples to 8 bytes, the
// predictions truncated). A frame's sample count is a multiple of 14 and the same in every track.
struct GC_movieFrameHeader {
    be32 nextFrameSize;
    be32 previousFrameSize;
    // be32 componentSizes[count];
};
static_assert(sizeof(GC_movieFrameHeader) == 8);

// Subtitle tables: a resource of their own per chapter movie (20 + n), kept as stored. The rows and
// the texts follow the header; the two pointer slots are set when the table is used.
constexpr u32 kSubtitleMaxLanguages = 7;
constexpr s32 kSubtitleNoText = -1;

struct GC_subtitleTable {
    be32 languageCount;
    be32 languages[kSubtitleMaxLanguages];  // values of LanguageIndex; only languageCount are read
    be32 rowCount;
    ArenaPtr<be32> rows;   // the table + 44
    ArenaPtr<char> texts;  // the rows + rowCount * (languageCount + 1) * 4
};
static_assert(sizeof(GC_subtitleTable) == 44);
static_assert(offsetof(GC_subtitleTable, rowCount) == 32);
static_assert(offsetof(GC_subtitleTable, texts) == 40);

// Each row: the start (milliseconds, or a frame number when no frame rate is given), then one text
// offset per language (from the start of the texts, or kSubtitleNoText). Rows are in start order.
