// engine/movie/MovieLocal.h: the movie player's record, buffers and threads, shared by its files.
#pragma once
#include "engine/disc/FileSystem.h"
#include "engine/movie/MoviePlayer.h"
#include "platform/os/OSThread.h"

struct AXVPB;

constexpr int kReadBufferCount = 10;
constexpr int kTextureSetCount = 3;
constexpr int kAudioBufferCount = 6;
constexpr int kReadyQueueDepth = 3;

constexpr OSPriority kReaderPriority = 8;
constexpr OSPriority kAudioDecoderPriority = 12;
constexpr OSPriority kVideoDecoderPriority = 20;
constexpr u32 kMovieThreadStack = 4096;

struct THPReadBuffer {
    u8* ptr;          // room for the movie's largest frame
    u32 size;         // the bytes of the frame read into it
    s32 frameNumber;  // counted from the first frame played
};

struct THPTextureSet {
    u8* yTexture;
    u8* uTexture;
    u8* vTexture;
    s32 frameNumber;
};

struct THPAudioBuffer {
    s16* buffer;  // interleaved stereo, room for the largest frame's samples
    s16* curPtr;
    u32 validSample;  // samples not yet played
};

struct THPPlayer {
    GC_file_tag* file;
    u32 movieOffset;
    u32 movieSize;
    GC_movieHeader header;
    GC_movieComponents components;
    GC_movieVideoInfo videoInfo;
    GC_movieAudioInfo audioInfo;
    int open;
    int audioExist;
    int bufferSet;
    s32 state;
    s32 internalState;    // non-zero once the stop asks the reader to park
    s32 readsInProgress;  // the reader is inside a disc read
    int loop;
    s32 error;
    int onMemory;
    u32 readPosition;  // of the next frame, from the movie's start
    u32 readSize;
    s32 initReadFrame;
    s32 retraceCount;  // since THPPlayerPlay, -1 before the first retrace
    s32 prevDueFrame;
    s32 dueFrames;          // frames the display has asked for
    s32 decodedFrames;      // frames the video decoder has passed (decoded or skipped)
    s32 playedAudioFrames;  // decoded audio buffers used up by the sound
    THPTextureSet* dispTextureSet;
    THPAudioBuffer* playAudioBuffer;
    u32 curAudioTrack;
    bes16* ring[2];  // per channel, the samples the movie voices loop over (big-endian, as read)
    u32 ringSamples;
    u32 ringFilled;  // the ring is refilled up to here
    AXVPB* voice[2];
    int voicesRunning;
    THPReadBuffer readBuffer[kReadBufferCount];
    THPTextureSet textureSet[kTextureSetCount];
    THPAudioBuffer audioBuffer[kAudioBufferCount];
};

extern THPPlayer ActivePlayer;

// The threads (MovieThreads.cpp). Create: the thread and its queues; 0 when the thread cannot be
// made. Start resumes a created thread; Cancel ends it when it exists.
int CreateReadThread(OSPriority priority);
int CreateAudioDecodeThread(OSPriority priority, void* onMemory);
int CreateVideoDecodeThread(OSPriority priority, void* onMemory);
void ReadThreadStart();
void AudioDecodeThreadStart();
void VideoDecodeThreadStart();
void ReadThreadCancel();
void AudioDecodeThreadCancel();
void VideoDecodeThreadCancel();

void PushFreeReadBuffer(THPReadBuffer* buffer);  // does not block
THPReadBuffer* PopReadedBuffer();
void PushReadedBuffer2(THPReadBuffer* buffer);
THPReadBuffer* PopReadedBuffer2();
void PushFreeAudioBuffer(THPAudioBuffer* buffer);  // does not block
THPAudioBuffer* PopDecodedAudioBuffer(int block);  // null when empty and block is 0
void PushFreeTextureSet(THPTextureSet* set);       // does not block
THPTextureSet* PopDecodedTextureSet(int block);    // null when empty and block is 0

// The decoders' ready reports, read by THPPlayerPrepare: 1 ready, 0 failed.
void InitReadyQueue();
void PostReady(int ready);
int WaitReady();

// 1 when the frame of this number (counted from the first frame played) is the movie's last.
int IsLastMovieFrame(s32 frameNumber);
// Decoded audio buffers not yet taken by the sound.
int DecodedAudioPending();

// The movie sound (MovieSound.cpp): StreamInit takes the voices and fills the rings (1 / 0 with
// nothing kept); StreamStart runs them; StreamQuit releases them.
int StreamInit();
void StreamStart();
void StreamQuit();

// The component sizes of a read frame, checked against the frame: 1 and the offset and size of the
// component of the given kind; 0 when the frame does not hold it.
int FindComponent(const THPReadBuffer* buffer, u8 kind, u32* offset, u32* size);
