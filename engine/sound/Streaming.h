// engine/sound/Streaming.h: sounds streamed from the disc through a ring that is refilled half by half.
#pragma once
#include "engine/formats/GC_sound.h"
#include "platform/types/Types.h"

struct GC_file_tag;
struct GC_soundChannel_tag;

constexpr u32 kStreamRecordBytes = 448;  // the ring follows the record in its block
constexpr u32 kStreamRingPerChannel = 0x10000;
constexpr u32 kStreamHalf = 0x8000;  // one refill per audio channel

constexpr int kStreamStereo = 0x1;

// Cue states.
constexpr u8 kCueIdle = 0;
constexpr u8 kCueHeaders = 1;
constexpr u8 kCueFirstHalf = 2;
constexpr u8 kCueSecondHalf = 3;
constexpr u8 kCueReady = 4;
constexpr u8 kCueStarted = 5;

// End states.
constexpr u8 kStreamDataFlowing = 0;
constexpr u8 kStreamDataEnded = 1;
constexpr u8 kStreamEndSet = 2;

// One stream; plain memory at the start of its block.
struct GC_stream_tag {
    int flags;          // kStreamStereo
    GC_file_tag* file;  // the archive's open file
    u32 fileOffset;     // of the next read
    u32 bytesLeft;      // of the current resource, per audio channel
    u32 ringBytes;      // 0x10000 for a mono resource, 0x20000 for a stereo one
    u32 fill;           // bytes still to fill in the current half
    u8* writeAddress;
    u8 halfToggle;  // 0 while the first half is played into, 1 the second
    u8 playing;
    u8 stopRequested;
    u8 cueState;
    u8 endState;
    u8 volumePercent;  // 100 at creation
    u8 readInFlight;
    u8 readsQueued;  // the stream's reads the disc layer has not retired yet, also after a cancel
    u8* ringStart;   // the record + 448
    GC_soundChannel_tag* left;
    GC_soundChannel_tag* right;
    u32 rightRingOffset;       // 0x10000 for a stereo resource, 0x8000 for mono
    int repeatCount;           // 0 forever, n times
    GC_stream_tag* next;       // streamList
    u32 endPosition;           // nibble address in the left ring
    u32 endPlayPosition;       // the play position when the data ended
    const unsigned* playList;  // zero-terminated resource ids
    const unsigned* playCursor;
    unsigned oneEntryList[2];             // (id, 0)
    alignas(32) GC_sound_tag leftHeader;  // aligned as the drive reads, so the header read is one read
    GC_sound_tag rightHeader;
};
static_assert(sizeof(GC_stream_tag) <= kStreamRecordBytes, "the record must fit before its ring");

extern GC_stream_tag* streamList;

int InitStreaming();
int CreateStream(int stereo, GC_stream_tag** out);
// Null, or a stream already disposed, gives 1 and a null pointer. The block is freed only once every
// read into it has been retired.
int DeleteStream(GC_stream_tag** stream);
int DisposeStreaming();
// StopStream and CueStream wait frame by frame for reads still out. A stream disposed during the wait
// (the power and reset buttons dispose every stream) is not touched again: the stop gives 1, the cue 0.
int StopStream(GC_stream_tag* stream);
int SoundStreamNextResource(GC_stream_tag* stream, unsigned id);
int CueStream(GC_stream_tag* stream);
int SetStreamVolume(GC_stream_tag* stream, unsigned char percent);
int SetStreamVolumeFade(GC_stream_tag* stream, int percent, int ms);
int UpdateStreaming();  // once a frame from the background services
int CancelAllStreamFileRequests();
int ServiceStream(GC_stream_tag* stream);
