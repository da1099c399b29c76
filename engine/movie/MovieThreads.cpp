// engine/movie/MovieThreads.cpp: the movie's reader and its two decoders, chained by message queues.
#include "engine/movie/MovieLocal.h"
#include "platform/os/OS.h"
#include "platform/thp/THP.h"

namespace {

// The reader fills read buffers from the file and sends them to the audio decoder, which passes
// them on to the video decoder; without sound they go straight to the video decoder. The video
// decoder returns each buffer to the free queue, which closes the circle. Decoded sound and
// pictures leave through their own queues, and their consumers send the empty buffers back, so a
// full stage makes the one before it wait. Create must come before Start for each thread, and the
// free queues must be filled before anything can flow. Failures are left in ActivePlayer.error,
// and the ready queue tells the waiting side whether playback can begin.
OSThread readThread, audioThread, videoThread;
bool readCreated, audioCreated, videoCreated;
alignas(32) u8 readStack[kMovieThreadStack];
alignas(32) u8 audioStack[kMovieThreadStack];
alignas(32) u8 videoStack[kMovieThreadStack];

OSMessageQueue freeReadQueue, readedQueue, readedQueue2;
OSMessage freeReadMessages[kReadBufferCount], readedMessages[kReadBufferCount],
    readedMessages2[kReadBufferCount];
OSMessageQueue freeTextureQueue, decodedTextureQueue;
OSMessage freeTextureMessages[kTextureSetCount], decodedTextureMessages[kTextureSetCount];
OSMessageQueue freeAudioQueue, decodedAudioQueue;
OSMessage freeAudioMessages[kAudioBufferCount], decodedAudioMessages[kAudioBufferCount];
OSMessageQueue readyQueue;
OSMessage readyMessages[kReadyQueueDepth];

// The loop matters: a thread that is resumed suspends itself again and never runs on into the
// caller's code.
[[noreturn]] void SuspendSelf() {
    for (;;) {
        OSSuspendThread(OSGetCurrentThread());
    }
}

// the prepare may still wait for the decoders' reports, which need the frames that are now missing
void ReadFailed() {
    // The error is set before the report, so that whoever the report wakes finds the cause.
    ActivePlayer.error = kMovieReadError;
    PostReady(0);
    SuspendSelf();
}

void* Reader(void*) {
    THPPlayer& p = ActivePlayer;
    // The start is copied once, when the thread first runs, so readPosition and readSize must be
    // set before ReadThreadStart.
    u32 position = p.readPosition;
    u32 size = p.readSize;
    // The smallest possible frame: its header and one 4-byte size per component.
    const u32 headerSize = sizeof(GC_movieFrameHeader) + 4 * p.components.count;
    for (s32 frame = 0;; ++frame) {
        OSMessage m;
        OSReceiveMessage(&freeReadQueue, &m, OS_MESSAGE_BLOCK);
        if (p.internalState) {
            // stopping: the read state lives on this thread, so it parks between reads only
            SuspendSelf();
        }
        auto* buffer = static_cast<THPReadBuffer*>(m);
        // a frame's size comes from the frame before it: it must fit the buffer and the movie
        if (size < headerSize || size > p.header.largestFrameSize || position > p.movieSize ||
            size > p.movieSize - position) {
            OSReport("Movie: frame %d has a damaged size (%u at %u)\n", int(frame), size, position);
            PushFreeReadBuffer(buffer);
            ReadFailed();
        }
        // Raised only around the file access, so a nonzero value means that a read is under way.
        ++p.readsInProgress;
        int ok = FileSeek(p.file, p.movieOffset + position) && FileRead(p.file, buffer->ptr, size);
        --p.readsInProgress;
        if (!ok) {
            PushFreeReadBuffer(buffer);
            ReadFailed();
        }
        buffer->size = size;
        buffer->frameNumber = frame;
        OSSendMessage(&readedQueue, buffer, OS_MESSAGE_BLOCK);
        u32 next = ReadBE32(buffer->ptr);
        // position moves by the old size before size takes the new one: a 50-byte frame at 100
        // that announces 70 puts the next frame at 150 with 70 bytes.
        position += size;
        size = next;
        // A looping movie goes back to its first frame while frame counts on, which is why
        // IsLastMovieFrame works with a remainder.
        if (IsLastMovieFrame(frame)) {
            if (!p.loop) {
                SuspendSelf();
            }
            position = p.header.firstFrameOffset;
            size = p.header.firstFrameSize;
        }
    }
}

int AudioDecode(THPReadBuffer* buffer) {
    THPPlayer& p = ActivePlayer;
    u32 offset, size;
    if (!FindComponent(buffer, kMovieComponentAudio, &offset, &size)) {
        return 0;
    }
    // The tracks lie one after another in equal parts: 3000 bytes in 3 tracks put track 1 at 1000.
    u32 trackSize = size / p.audioInfo.trackCount;
    THPAudioBuffer* audio = nullptr;
    // Waits here while all audio buffers hold sound not yet played, which keeps the decoder from
    // running ahead.
    OSReceiveMessage(&freeAudioQueue, reinterpret_cast<OSMessage*>(&audio), OS_MESSAGE_BLOCK);
    s32 samples =
        THPAudioDecode(audio->buffer, p.header.largestSampleCount,
                       buffer->ptr + offset + p.curAudioTrack * trackSize, trackSize, p.audioInfo.channels);
    // A negative count is the decoder's failure; the buffer goes back unused.
    if (samples < 0) {
        PushFreeAudioBuffer(audio);
        return 0;
    }
    audio->validSample = u32(samples);
    audio->curPtr = audio->buffer;
    OSSendMessage(&decodedAudioQueue, audio, OS_MESSAGE_BLOCK);
    return 1;
}

void* AudioDecoder(void*) {
    THPPlayer& p = ActivePlayer;
    bool reported = false;
    for (;;) {
        THPReadBuffer* buffer = PopReadedBuffer();
        if (!AudioDecode(buffer)) {
            OSReport("Movie: the audio of frame %d is damaged\n", int(buffer->frameNumber));
            p.error = kMovieAudioError;
            // Only the first report is waited for, so later damage shows through p.error alone.
            if (!reported) {
                PostReady(0);
            }
            SuspendSelf();
        }
        // ready once three frames are ahead, or at the end of a shorter movie
        if (!reported && (buffer->frameNumber == 2 || (!p.loop && IsLastMovieFrame(buffer->frameNumber)))) {
            PostReady(1);
            reported = true;
        }
        // From here on the buffer belongs to the video decoder, so this must be the last use of
        // it.
        PushReadedBuffer2(buffer);
    }
}

// 1 when decoded into a free texture set, which goes to the decoded queue; else the decoder's code
s32 VideoDecode(THPReadBuffer* buffer) {
    THPPlayer& p = ActivePlayer;
    THPTextureSet* set = nullptr;
    // Waits for the display to give a set back when all are decoded ahead.
    OSReceiveMessage(&freeTextureQueue, reinterpret_cast<OSMessage*>(&set), OS_MESSAGE_BLOCK);
    u32 offset, size;
    // Stays the result when the frame has no picture component that can be found.
    s32 result = THP_VIDEO_BAD_STREAM;
    if (FindComponent(buffer, kMovieComponentVideo, &offset, &size)) {
        result = THPVideoDecode(buffer->ptr + offset, size, set->yTexture, set->uTexture, set->vTexture,
                                p.videoInfo.width, p.videoInfo.height);
    }
    if (result != THP_VIDEO_OK) {
        PushFreeTextureSet(set);
        return result;
    }
    // the renderer keeps decoded textures until their memory is flushed
    const u32 w = p.videoInfo.width, h = p.videoInfo.height;
    DCFlushRange(set->yTexture, w * h);
    // The two colour planes are half as wide and half as high: 640 x 480 has 307200 bytes of
    // brightness and 76800 in each of them.
    DCFlushRange(set->uTexture, (w / 2) * (h / 2));
    DCFlushRange(set->vTexture, (w / 2) * (h / 2));
    set->frameNumber = buffer->frameNumber;
    OSSendMessage(&decodedTextureQueue, set, OS_MESSAGE_BLOCK);
    ++p.decodedFrames;
    return THP_VIDEO_OK;
}

void* VideoDecoder(void*) {
    THPPlayer& p = ActivePlayer;
    bool reported = false;
    // Shared by the normal path and the catch-up below, so both report, count and return the
    // buffer alike. On damage the thread parks for good, after giving the buffer back.
    auto decode = [&](THPReadBuffer* buffer) {
        s32 result = VideoDecode(buffer);
        if (result != THP_VIDEO_OK) {
            OSReport("Movie: the picture of frame %d is damaged (%d)\n", int(buffer->frameNumber),
                     int(result));
            p.error = result;
            if (!reported) {
                PostReady(0);
            }
            PushFreeReadBuffer(buffer);
            SuspendSelf();
        }
        if (!reported) {
            PostReady(1);
            reported = true;
        }
        PushFreeReadBuffer(buffer);
    };
    for (;;) {
        // With sound, a buffer reaches this thread only after the audio decoder is done with it.
        decode(p.audioExist ? PopReadedBuffer2() : PopReadedBuffer());
        if (!p.audioExist) {
            continue;
        }
        // the display is ahead of the pictures: drop frames to catch up with the sound, but never the
        // last one of a movie that ends
        for (s32 k = p.dueFrames + 1 - p.decodedFrames; k > 0; --k) {
            THPReadBuffer* buffer = PopReadedBuffer2();
            if (!p.loop && IsLastMovieFrame(buffer->frameNumber)) {
                decode(buffer);
                break;
            }
            // A dropped picture counts as decoded; otherwise the same lag would be found again on
            // the next pass.
            ++p.decodedFrames;
            PushFreeReadBuffer(buffer);
        }
    }
}

}  // namespace

// Frame numbers count from where reading began: with 100 frames and initReadFrame 10, frame 89 is
// the last, and so is 189 in a loop. frameCount must not be 0.
int IsLastMovieFrame(s32 frameNumber) {
    const THPPlayer& p = ActivePlayer;
    return (u32(p.initReadFrame) + u32(frameNumber)) % p.header.frameCount == p.header.frameCount - 1;
}

int DecodedAudioPending() {
    return decodedAudioQueue.usedCount;
}

// The components follow the size table in the order of p.components.kinds, so an offset is the sum
// of the sizes before it. With components of 5000 and 800 bytes, the second starts 5000 after the
// table. The first of the wanted kind is taken.
int FindComponent(const THPReadBuffer* buffer, u8 kind, u32* offset, u32* size) {
    const THPPlayer& p = ActivePlayer;
    u32 count = p.components.count;
    u32 at = sizeof(GC_movieFrameHeader) + 4 * count;
    if (buffer->size < at) {
        return 0;
    }
    for (u32 i = 0; i < count; ++i) {
        u32 componentSize = ReadBE32(buffer->ptr + sizeof(GC_movieFrameHeader) + 4 * i);
        // at never exceeds the buffer's size, so the subtraction cannot wrap, and a damaged size
        // cannot lead outside the buffer.
        if (componentSize > buffer->size - at) {
            return 0;
        }
        if (p.components.kinds[i] == kind) {
            *offset = at;
            *size = componentSize;
            return 1;
        }
        at += componentSize;
    }
    return 0;
}

int CreateReadThread(OSPriority priority) {
    OSInitMessageQueue(&freeReadQueue, freeReadMessages, kReadBufferCount);
    OSInitMessageQueue(&readedQueue, readedMessages, kReadBufferCount);
    // The stack is passed by its upper end because it grows downwards. The queues are set up
    // before the thread exists, as it waits on them first.
    readCreated = OSCreateThread(&readThread, Reader, nullptr, readStack + sizeof readStack, sizeof readStack,
                                 priority, 1);
    return readCreated;
}

int CreateAudioDecodeThread(OSPriority priority, void*) {
    OSInitMessageQueue(&freeAudioQueue, freeAudioMessages, kAudioBufferCount);
    OSInitMessageQueue(&decodedAudioQueue, decodedAudioMessages, kAudioBufferCount);
    // The second queue is made here because only a movie with sound uses it.
    OSInitMessageQueue(&readedQueue2, readedMessages2, kReadBufferCount);
    audioCreated = OSCreateThread(&audioThread, AudioDecoder, nullptr, audioStack + sizeof audioStack,
                                  sizeof audioStack, priority, 1);
    return audioCreated;
}

int CreateVideoDecodeThread(OSPriority priority, void*) {
    OSInitMessageQueue(&freeTextureQueue, freeTextureMessages, kTextureSetCount);
    OSInitMessageQueue(&decodedTextureQueue, decodedTextureMessages, kTextureSetCount);
    videoCreated = OSCreateThread(&videoThread, VideoDecoder, nullptr, videoStack + sizeof videoStack,
                                  sizeof videoStack, priority, 1);
    return videoCreated;
}

void ReadThreadStart() {
    if (readCreated) {
        OSResumeThread(&readThread);
    }
}

void AudioDecodeThreadStart() {
    if (audioCreated) {
        OSResumeThread(&audioThread);
    }
}

void VideoDecodeThreadStart() {
    if (videoCreated) {
        OSResumeThread(&videoThread);
    }
}

void ReadThreadCancel() {
    // Clearing the flag makes a second cancel, or a start after it, do nothing.
    if (readCreated) {
        OSCancelThread(&readThread);
        readCreated = false;
    }
}

void AudioDecodeThreadCancel() {
    if (audioCreated) {
        OSCancelThread(&audioThread);
        audioCreated = false;
    }
}

void VideoDecodeThreadCancel() {
    if (videoCreated) {
        OSCancelThread(&videoThread);
        videoCreated = false;
    }
}

void PushFreeReadBuffer(THPReadBuffer* buffer) {
    // Does not wait: the queue has kReadBufferCount slots, so there is room as long as each buffer
    // is returned once.
    OSSendMessage(&freeReadQueue, buffer, OS_MESSAGE_NOBLOCK);
}

THPReadBuffer* PopReadedBuffer() {
    OSMessage m;
    OSReceiveMessage(&readedQueue, &m, OS_MESSAGE_BLOCK);
    return static_cast<THPReadBuffer*>(m);
}

void PushReadedBuffer2(THPReadBuffer* buffer) {
    OSSendMessage(&readedQueue2, buffer, OS_MESSAGE_BLOCK);
}

THPReadBuffer* PopReadedBuffer2() {
    OSMessage m;
    OSReceiveMessage(&readedQueue2, &m, OS_MESSAGE_BLOCK);
    return static_cast<THPReadBuffer*>(m);
}

void PushFreeAudioBuffer(THPAudioBuffer* buffer) {
    OSSendMessage(&freeAudioQueue, buffer, OS_MESSAGE_NOBLOCK);
}

// The audio callback asks with block 0, as it must not wait; null then means that nothing is
// decoded yet.
THPAudioBuffer* PopDecodedAudioBuffer(int block) {
    OSMessage m;
    if (!OSReceiveMessage(&decodedAudioQueue, &m, block ? OS_MESSAGE_BLOCK : OS_MESSAGE_NOBLOCK)) {
        return nullptr;
    }
    return static_cast<THPAudioBuffer*>(m);
}

void PushFreeTextureSet(THPTextureSet* set) {
    OSSendMessage(&freeTextureQueue, set, OS_MESSAGE_NOBLOCK);
}

THPTextureSet* PopDecodedTextureSet(int block) {
    OSMessage m;
    if (!OSReceiveMessage(&decodedTextureQueue, &m, block ? OS_MESSAGE_BLOCK : OS_MESSAGE_NOBLOCK)) {
        return nullptr;
    }
    return static_cast<THPTextureSet*>(m);
}

void InitReadyQueue() {
    OSInitMessageQueue(&readyQueue, readyMessages, kReadyQueueDepth);
}

void PostReady(int ready) {
    // The number itself travels in the message pointer, so there is no memory to own or free.
    OSSendMessage(&readyQueue, reinterpret_cast<OSMessage>(intptr_t(ready)), OS_MESSAGE_NOBLOCK);
}

// Takes one report per call and waits for it: 1 for ready, 0 for a failure.
int WaitReady() {
    OSMessage m;
    OSReceiveMessage(&readyQueue, &m, OS_MESSAGE_BLOCK);
    return int(reinterpret_cast<intptr_t>(m));
}
