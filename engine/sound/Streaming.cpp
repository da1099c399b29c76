// engine/sound/Streaming.cpp: streams from the disc through a ring refilled half by half while the mixer
// plays the other half.
#include "engine/sound/Streaming.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/memory/Heap.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLocal.h"
#include "platform/ax/AX.h"
#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"

GC_stream_tag* streamList = nullptr;

namespace {

constexpr u32 kMonoRightOffset = 0x8000;
constexpr u32 kStereoRightOffset = 0x10000;
constexpr u32 kZeroBufferBytes = 256;

u32 Nibble(const void* p) {
    return host::ArenaOffsetOf(p) * 2;
}

bool StereoResource(const GC_stream_tag* s) {
    return s->rightRingOffset == kStereoRightOffset;
}

bool InZeroBuffer(u32 position) {
    u32 zero = Nibble(zeroBuffer);
    return position >= zero && position < zero + 2 * kZeroBufferBytes;
}

// the stream is still on the list: a wait may have seen it deleted
bool Listed(const GC_stream_tag* stream) {
    for (const GC_stream_tag* s = streamList; s; s = s->next) {
        if (s == stream) {
            return true;
        }
    }
    return false;
}

int QueueRead(GC_stream_tag* s, void* destination, u32 offset, u32 length, FileRequestCallback callback) {
    if (!FileReadAsync(s->file, destination, offset, length, callback, s)) {
        return 0;
    }
    ++s->readsQueued;
    return 1;
}

int FileRequestCacheFlush(GC_fileRequest_tag* request) {
    auto* s = static_cast<GC_stream_tag*>(request->userData);
    --s->readsQueued;
    DCFlushRange(request->destination, request->length);
    return 1;
}

int ServiceStreamCallback(GC_fileRequest_tag* request) {
    auto* s = static_cast<GC_stream_tag*>(request->userData);
    --s->readsQueued;
    s->readInFlight = 0;
    if (s->stopRequested) {
        s->cueState = kCueIdle;
        return 1;
    }
    DCFlushRange(request->destination, request->length);
    if (s->cueState == kCueFirstHalf) {
        if (s->bytesLeft > 0) {
            s->cueState = kCueSecondHalf;
            s->fill = kStreamHalf;
        } else {
            s->cueState = kCueReady;
        }
    } else if (s->cueState == kCueSecondHalf) {
        s->cueState = kCueReady;
    }
    return ServiceStream(s);
}

int CueStreamCallback(GC_fileRequest_tag* request) {
    auto* s = static_cast<GC_stream_tag*>(request->userData);
    --s->readsQueued;
    s->readInFlight = 0;
    if (s->stopRequested) {
        s->cueState = kCueIdle;
        return 1;
    }
    GC_sound_tag* left = &s->leftHeader;
    GC_sound_tag* right = &s->rightHeader;
    left->samples = nullptr;
    left->channel = nullptr;
    left->partner = nullptr;
    if (left->flags & kSoundHasSecondHeader) {
        if (!(s->flags & kStreamStereo)) {
            // refused here, and the cue ends so that nobody waits on it
            OSReport("Stream: a stereo sound cannot play on a mono stream\n");
            s->cueState = kCueIdle;
            return 1;
        }
        s->rightRingOffset = kStereoRightOffset;
        right->samples = nullptr;
        right->channel = nullptr;
        right->partner = left;
        left->partner = right;
    } else {
        s->rightRingOffset = kMonoRightOffset;
    }
    // the header's count, within what the resource holds (kept in bytesLeft while the header is read),
    // and in whole words, since the drive reads a stereo half's right block at a word's offset only
    u32 count = u32(left->sampleBytes);
    if (count > s->bytesLeft) {
        OSReport("Stream: the header counts %u sample bytes, the resource holds %u\n", count, s->bytesLeft);
    } else {
        s->bytesLeft = (count + 3) / 4 * 4 <= s->bytesLeft ? (count + 3) / 4 * 4 : s->bytesLeft;
    }
    s->ringBytes = 2 * s->rightRingOffset;
    s->writeAddress = s->ringStart;
    s->fill = kStreamHalf;
    s->cueState = kCueFirstHalf;
    return ServiceStream(s);
}

// Continues into the next id of the play list: 1 with the stream moved to it, 0 when the data ends.
bool NextResource(GC_stream_tag* s) {
    unsigned id = s->playCursor ? *s->playCursor : 0;
    if (id == 0) {
        return false;
    }
    ++s->playCursor;
    resourceHeader h;
    GC_file_tag* file = ResourceFileHandle(RSID(id));
    if (!GetResourceHeader(RSID(id), &h) || !file) {
        OSReport("ServiceStream: invalid resource ID %04d : %04d\n", int(id >> 16), int(id & 0xFFFF));
        return false;
    }
    bool stereo = (h.flags & kStreamResourceStereo) != 0;
    u32 headers = stereo ? 2 * kSoundHeaderBytes : kSoundHeaderBytes;
    if (stereo != StereoResource(s) || h.storedSize < headers) {
        // the ring is laid out for the sound that started it; a differently laid out one ends the data
        OSReport("ServiceStream: resource %04d : %04d does not continue the stream\n", int(id >> 16),
                 int(id & 0xFFFF));
        return false;
    }
    s->file = file;
    s->fileOffset = h.offset + headers;
    s->bytesLeft = stereo ? (h.storedSize - headers) / 2 : h.storedSize - headers;
    return true;
}

// The voice of one audio channel on its part of the ring.
int StartStream(GC_stream_tag* s, GC_soundChannel_tag* channel, GC_sound_tag* header) {
    if (!channel || !channel->voice) {
        return 0;
    }
    AXVPB* voice = channel->voice;
    // a stream voice keeps its decoder history when it wraps, since the data runs on across the wrap
    AXSetVoiceType(voice, AX_PB_TYPE_STREAM);
    u32 ring = Nibble(s->ringStart);
    AXPBADDR addr = {};
    addr.loopFlag = AX_PB_LOOP_ON;
    addr.format = header->format;
    if (!StereoResource(s)) {
        addr.currentAddress = ring + 2;
        addr.endAddress = ring + 2 * s->ringBytes - 1;
    } else if (header->flags & kSoundLeft) {
        addr.currentAddress = ring + 2;
        addr.endAddress = ring + 2 * s->rightRingOffset - 1;
    } else {
        addr.currentAddress = ring + 2 * s->rightRingOffset + 2;
        addr.endAddress = ring + 2 * s->ringBytes - 1;
    }
    addr.loopAddress = addr.currentAddress;
    AXSetVoiceAddr(voice, &addr);
    unsigned ratio = SetVoiceDecoding(voice, header);
    int volume = VolumeFromPercent(s->volumePercent);
    AXPBVE ve = {u16(volume), 0};
    AXSetVoiceVe(voice, &ve);
    channel->volume = channel->targetVolume = volume;
    channel->volumeStep = 0;
    channel->playCount = 0;
    channel->pitchRatio = ratio;
    channel->finished = 0;
    channel->state = kChannelReady;
    channel->lastPosition = addr.currentAddress;
    channel->sound = header;
    header->channel = channel;
    s->playing = 1;
    return 1;
}

// The data has ended: where it ends in the left ring, and where playback stood.
void DataEnded(GC_stream_tag* s) {
    s->endState = kStreamDataEnded;
    u32 written = u32(s->writeAddress - s->ringStart);
    // data that ends just as a fill starts at the ring's start ends at the ring's end
    if (written == 0) {
        written = kStreamRingPerChannel;
    }
    s->endPosition = Nibble(s->ringStart) + 2 * written;
    s->endPlayPosition = s->playing && s->left ? s->left->lastPosition : 0;
    s->fill = 0;
}

}  // namespace

int InitStreaming() {
    streamList = nullptr;
    return 1;
}

int CreateStream(int stereo, GC_stream_tag** out) {
    u32 bytes = kStreamRecordBytes + (stereo ? 2 : 1) * kStreamRingPerChannel;
    void* block = nullptr;
    if (!AllocateMemory(&block, int(bytes))) {
        OSReport("Stream: no memory for a stream of %u bytes\n", bytes);
        return 0;
    }
    std::memset(block, 0, bytes);
    auto* s = static_cast<GC_stream_tag*>(block);
    GC_soundChannel_tag* left = nullptr;
    if (!(stereo ? SoundAllocateStereoChannel(&left) : SoundAllocateMonoChannel(&left))) {
        FreeManagedMemory(block, 0);
        return 0;
    }
    s->flags = stereo ? kStreamStereo : 0;
    s->left = left;
    s->right = left->partner;
    s->left->stream = s;
    if (s->right) {
        s->right->stream = s;
    }
    s->stopRequested = 1;
    s->volumePercent = 100;
    s->ringStart = static_cast<u8*>(block) + kStreamRecordBytes;
    s->next = streamList;
    streamList = s;
    *out = s;
    return 1;
}

int DeleteStream(GC_stream_tag** stream) {
    if (!stream || !*stream) {
        return 1;
    }
    GC_stream_tag* s = *stream;
    // one the buttons disposed already is only forgotten
    if (!Listed(s)) {
        *stream = nullptr;
        return 1;
    }
    if ((s->playing || s->cueState != kCueIdle || s->readInFlight) && !StopStream(s)) {
        return 0;
    }
    // a cancel only forgets the reads: the drive still lands them in the ring and their callbacks
    // still come, so the block stays until the last one has been retired
    s->stopRequested = 1;
    while (s->readsQueued) {
        if (!FileWaitFrame()) {
            return 0;
        }
    }
    // the voices stop and are freed at once, so nothing plays from the ring once it is gone
    DeleteSoundChannel(&s->left);
    s->right = nullptr;
    for (GC_stream_tag** p = &streamList; *p; p = &(*p)->next) {
        if (*p == s) {
            *p = s->next;
            break;
        }
    }
    if (!FreeManagedMemory(s, 0)) {
        return 0;
    }
    *stream = nullptr;
    return 1;
}

int DisposeStreaming() {
    int ok = 1;
    while (streamList) {
        GC_stream_tag* s = streamList;
        if (!DeleteStream(&s)) {
            // taken off the list all the same, so that disposing ends
            if (streamList == s) {
                streamList = s->next;
            }
            ok = 0;
        }
    }
    return ok;
}

int StopStream(GC_stream_tag* stream) {
    if (!stream) {
        return 0;
    }
    stream->stopRequested = 1;
    stream->playing = 0;
    // every completion that arrives now ends the cue; only reads still out are waited for, so neither
    // a refused header, an empty resource nor a pause keeps the wait going
    while (stream->readInFlight) {
        if (!FileWaitFrame()) {
            return 0;
        }
        if (!Listed(stream)) {
            return 1;  // disposed during the wait: stopped for good
        }
    }
    stream->endState = kStreamDataFlowing;
    stream->cueState = kCueIdle;
    return SoundCancel(stream->left);
}

int SoundStreamNextResource(GC_stream_tag* stream, unsigned id) {
    if (!stream || !SoundCancel(stream->left)) {
        return 0;
    }
    stream->oneEntryList[0] = id;
    stream->oneEntryList[1] = 0;
    stream->playList = stream->oneEntryList;
    return CueStream(stream);
}

int CueStream(GC_stream_tag* s) {
    if (!s || !s->playList) {
        return 0;
    }
    // a read still out from the last cue is drained first, so that it cannot land in the new one
    if (s->readInFlight) {
        s->stopRequested = 1;
        while (s->readInFlight) {
            if (!FileWaitFrame() || !Listed(s)) {
                return 0;
            }
        }
    }
    unsigned id = s->playList[0];
    s->playCursor = s->playList + (id ? 1 : 0);
    if (id == 0) {
        return 1;
    }
    resourceHeader h;
    GC_file_tag* file = ResourceFileHandle(RSID(id));
    if (!GetResourceHeader(RSID(id), &h) || !file) {
        OSReport("Stream: no resource %04d : %04d\n", int(id >> 16), int(id & 0xFFFF));
        return 0;
    }
    bool stereo = (h.flags & kStreamResourceStereo) != 0;
    u32 headers = stereo ? 2 * kSoundHeaderBytes : kSoundHeaderBytes;
    if (h.storedSize < headers) {
        OSReport("Stream: resource %04d : %04d is too short\n", int(id >> 16), int(id & 0xFFFF));
        return 0;
    }
    s->file = file;
    s->halfToggle = 0;
    s->playing = 0;
    s->endState = kStreamDataFlowing;
    s->cueState = kCueHeaders;
    // a new cue clears the stop that ended the last one
    s->stopRequested = 0;
    s->fileOffset = h.offset + headers;
    s->bytesLeft = (stereo ? (h.storedSize - headers) / 2 : h.storedSize - headers) / 4 * 4;
    s->readInFlight = 1;
    if (!QueueRead(s, &s->leftHeader, h.offset, headers, CueStreamCallback)) {
        s->readInFlight = 0;
        s->cueState = kCueIdle;
        return 0;
    }
    return 1;
}

int SetStreamVolume(GC_stream_tag* stream, unsigned char percent) {
    if (!stream) {
        return 0;
    }
    stream->volumePercent = percent;
    return SetChannelVolume(stream->left, percent);
}

int SetStreamVolumeFade(GC_stream_tag* stream, int percent, int ms) {
    return stream ? SetChannelVolumeFade(stream->left, percent, ms) : 0;
}

int ServiceStream(GC_stream_tag* s) {
    if (s->stopRequested || (!s->playing && s->cueState == kCueIdle)) {
        s->cueState = kCueIdle;
        return 1;
    }
    if (s->bytesLeft == 0 && s->endState == kStreamDataFlowing && !NextResource(s)) {
        DataEnded(s);
    }
    u32 n = s->fill < s->bytesLeft ? s->fill : s->bytesLeft;
    if (s->readInFlight) {
        return 1;
    }
    if (n == 0) {
        // an empty resource: no read will ever complete the cue, so it ends here with nothing to play
        if (s->cueState == kCueFirstHalf && s->writeAddress == s->ringStart &&
            s->endState != kStreamDataFlowing) {
            s->cueState = kCueIdle;
        }
        return 1;
    }
    s->readInFlight = 1;
    if (StereoResource(s)) {
        if (!QueueRead(s, s->writeAddress, s->fileOffset, n, FileRequestCacheFlush) ||
            !QueueRead(s, s->writeAddress + s->rightRingOffset, s->fileOffset + n, n,
                       ServiceStreamCallback)) {
            s->readInFlight = 0;
            return 0;
        }
        s->fileOffset += 2 * n;
    } else {
        if (!QueueRead(s, s->writeAddress, s->fileOffset, n, ServiceStreamCallback)) {
            s->readInFlight = 0;
            return 0;
        }
        s->fileOffset += n;
    }
    s->bytesLeft -= n;
    s->fill -= n;
    s->writeAddress += n;
    return 1;
}

int UpdateStreaming() {
    if (soundPaused) {
        return 1;
    }
    for (GC_stream_tag* s = streamList; s; s = s->next) {
        // a stream whose channel has gone (the buttons delete every channel before the streams)
        // neither starts nor plays any more
        if (!s->left->voice) {
            continue;
        }
        if (s->cueState == kCueReady) {
            if (s->readInFlight) {
                continue;
            }
            if (!StartStream(s, s->left, &s->leftHeader) ||
                (StereoResource(s) && !StartStream(s, s->right, &s->rightHeader))) {
                return 0;
            }
            s->cueState = kCueStarted;
            continue;
        }
        if (s->cueState >= kCueStarted) {
            s->cueState = kCueIdle;
            continue;
        }
        if (!s->playing || s->cueState != kCueIdle) {
            continue;
        }
        u32 p = s->left->lastPosition;
        u32 half = Nibble(s->ringStart + kStreamHalf);
        if (s->endState == kStreamDataFlowing) {
            if (s->halfToggle == 0 && p >= half) {
                s->writeAddress = s->ringStart;
                s->fill = kStreamHalf;
                if (!ServiceStream(s)) {
                    return 0;
                }
                s->halfToggle = 1;
            } else if (s->halfToggle == 1 && p < half) {
                s->writeAddress = s->ringStart + kStreamHalf;
                s->fill = kStreamHalf;
                if (!ServiceStream(s)) {
                    return 0;
                }
                s->halfToggle = 0;
            }
        } else if (s->endState == kStreamDataEnded) {
            // the end is set only once playback is in the pass that reaches it
            if (p >= s->endPosition && p >= s->endPlayPosition) {
                continue;
            }
            // the voices also stop at the end by themselves: a loop into the zero buffer would run on
            // past its 256 bytes before the next frame's check cancels it
            u32 zero = Nibble(zeroBuffer) + 2;
            AXSetVoiceEndAddr(s->left->voice, s->endPosition - 1);
            AXSetVoiceLoopAddr(s->left->voice, zero);
            AXSetVoiceLoop(s->left->voice, AX_PB_LOOP_OFF);
            if (StereoResource(s) && s->right && s->right->voice) {
                AXSetVoiceEndAddr(s->right->voice, s->endPosition - 1 + 2 * s->rightRingOffset);
                AXSetVoiceLoopAddr(s->right->voice, zero);
                AXSetVoiceLoop(s->right->voice, AX_PB_LOOP_OFF);
            }
            s->endState = kStreamEndSet;
        } else if (p >= s->endPosition - 1 || InZeroBuffer(p) || !SoundIsPlaying(s->left)) {
            if (!SoundCancel(s->left)) {
                return 0;
            }
            s->playing = 0;
            if (s->repeatCount == 0 || s->repeatCount >= 2) {
                if (s->repeatCount >= 2) {
                    --s->repeatCount;
                }
                if (!CueStream(s)) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

int CancelAllStreamFileRequests() {
    for (GC_stream_tag* s = streamList; s; s = s->next) {
        s->readInFlight = 0;
    }
    return 1;
}
