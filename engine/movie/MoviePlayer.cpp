// engine/movie/MoviePlayer.cpp: opening a movie, its buffers, the threads' start and stop, frame pacing.
#include <cmath>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/movie/MovieDraw.h"
#include "engine/movie/MovieLocal.h"
#include "platform/ax/AX.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "platform/thp/THP.h"
#include "platform/vi/VI.h"

// Opens and checks a movie, carves one caller-supplied block into its buffers, runs the reader and
// decoder threads, and picks the picture to show at each retrace. This record is the state shared
// by the caller, those threads and the retrace callback. The calls go in the order init, open, set
// buffer, prepare, play, stop, close, and most of them refuse when the state does not fit.
// Pictures circulate: decoded, taken by the callback, drawn, set aside when replaced, and handed
// back to the decoder once drawing has ended.
THPPlayer ActivePlayer;

namespace {

bool initialised = false;
VIRetraceCallback previousRetraceCallback = nullptr;
// Tells a stop whether there is a callback to put back, so that a second stop does not install the
// old one again.
bool retraceCallbackInstalled = false;
OSMessageQueue usedTextureQueue;  // replaced pictures that may still be drawn
// One slot per texture set, so the non-blocking send in TakeFrame finds room even with every set
// waiting here.
OSMessage usedTextureMessages[kTextureSetCount];
alignas(32) u8 readScratch[64];

constexpr u32 kMaxMovieSide = 1024;  // bounds the buffer arithmetic
constexpr u32 kMaxFrameSamples = 1u << 20;
constexpr u32 kVoiceRingMs = 40;
constexpr u32 kMaxBufferBlock = 0x7FFFFFFF;

// Takes 64 bits so that adding 31 cannot wrap a 32-bit size; 33 becomes 64, and 64 stays 64.
u32 Round32(u64 n) {
    return u32((n + 31) & ~u64(31));
}

// one record of the movie at offset in the movie, checked against its size
int ReadRecord(u32 offset, void* out, u32 size) {
    THPPlayer& p = ActivePlayer;
    // The offset is compared with the movie size before the subtraction, which would otherwise
    // wrap. The scratch limit of 64 is a multiple of 4, so rounding the read length up below
    // cannot overrun it.
    if (offset % 4 || offset > p.movieSize || size > p.movieSize - offset || size > sizeof readScratch) {
        OSReport("Movie: a record at %u runs past the movie\n", offset);
        return 0;
    }
    if (!FileSeek(p.file, p.movieOffset + offset) || !FileRead(p.file, readScratch, (size + 3) & ~3u)) {
        return 0;
    }
    std::memcpy(out, readScratch, size);
    return 1;
}

int Refuse(const char* why) {
    OSReport("Movie: %s\n", why);
    return 0;
}

int CheckHeader() {
    THPPlayer& p = ActivePlayer;
    const GC_movieHeader& h = p.header;
    if (std::memcmp(h.magic, kMovieMagic, 4) != 0 || h.version != kMovieVersion) {
        return Refuse("not a movie of this version");
    }
    float rate = h.frameRate;
    // Written as a negated range so that a NaN rate, which fails every comparison, is refused too.
    if (!(rate > 0.0f && rate <= 120.0f) || h.frameCount == 0) {
        return Refuse("bad frame rate or frame count");
    }
    // The first frame may not exceed the largest one, because each read buffer is sized by the
    // largest.
    if (h.largestFrameSize > p.movieSize || h.firstFrameSize > h.largestFrameSize ||
        h.firstFrameOffset > p.movieSize || h.firstFrameSize > p.movieSize - h.firstFrameOffset) {
        return Refuse("frame sizes run past the movie");
    }
    return 1;
}

int CheckVideo() {
    const GC_movieVideoInfo& v = ActivePlayer.videoInfo;
    // Multiples of 16 keep the half-size chroma planes at multiples of 8, so all three planes
    // consist of whole 8 x 4 tiles of the I8 format.
    if (v.width == 0 || v.height == 0 || v.width % 16 || v.height % 16 || v.width > kMaxMovieSide ||
        v.height > kMaxMovieSide) {
        return Refuse("a picture size the textures cannot hold");
    }
    if (v.fieldCoding != 0) {
        return Refuse("field-coded pictures are not played");
    }
    return 1;
}

int CheckAudio() {
    const THPPlayer& p = ActivePlayer;
    const GC_movieAudioInfo& a = p.audioInfo;
    if ((a.channels != 1 && a.channels != 2) || a.trackCount == 0 || a.sampleRate == 0 ||
        a.sampleRate > 48000 || p.header.largestSampleCount > kMaxFrameSamples) {
        return Refuse("audio the player cannot play");
    }
    return 1;
}

// Bytes of one channel's ring: 40 ms of 16-bit samples, rounded up to 64 bytes. At 44100 Hz that
// is 1764 samples or 3528 bytes, which becomes 3584.
u32 VoiceRingBytes() {
    const GC_movieAudioInfo& a = ActivePlayer.audioInfo;
    u32 samples = u32(a.sampleRate * kVoiceRingMs / 1000.0 + 0.5);
    return (samples * 2 + 63) & ~63u;
}

// Call it only when the GPU no longer reads the replaced pictures, since the decoder may overwrite
// a set as soon as it is free.
void ReturnUsedTextureSets() {
    OSMessage m;
    while (OSReceiveMessage(&usedTextureQueue, &m, OS_MESSAGE_NOBLOCK)) {
        PushFreeTextureSet(static_cast<THPTextureSet*>(m));
    }
}

// the reader parks between reads: a read under way keeps its state on the reader's own stack
void StopThreads() {
    // Also used when a prepare fails halfway, as the cancel calls pass over threads that were not
    // created. Waiting by retrace sleeps, which lets the reader run and finish its read.
    THPPlayer& p = ActivePlayer;
    p.internalState = 1;
    while (p.readsInProgress) {
        VIWaitForRetrace();
    }
    ReadThreadCancel();
    AudioDecodeThreadCancel();
    VideoDecodeThreadCancel();
}

// Once the mixer has been shut (the power or reset button took the sound services down), no sound
// plays any more: the pictures go on alone.
bool SoundPlays() {
    return ActivePlayer.audioExist && AXIsInit();
}

// the decoded sound nobody will play is let go as it comes, so that the decoders are not held up
void LetDecodedSoundGo() {
    // Runs inside the retrace callback, so it must not block: it polls the decoded queue until it
    // is empty.
    THPPlayer& p = ActivePlayer;
    if (p.playAudioBuffer) {
        PushFreeAudioBuffer(p.playAudioBuffer);
        p.playAudioBuffer = nullptr;
    }
    while (THPAudioBuffer* a = PopDecodedAudioBuffer(0)) {
        PushFreeAudioBuffer(a);
    }
}

// Counts one audio buffer per frame. With 5 frames asked for and 3 buffers played the difference
// is 2, and the next picture waits until the sound catches up.
bool VideoAheadOfSound() {
    const THPPlayer& p = ActivePlayer;
    return SoundPlays() && p.dueFrames - p.playedAudioFrames >= 2;
}

void TakeFrame() {
    THPPlayer& p = ActivePlayer;
    // Counted even when no decoded picture is ready, so the count follows the display and not the
    // decoder; the old picture then stays up.
    ++p.dueFrames;
    if (THPTextureSet* set = PopDecodedTextureSet(0)) {
        if (p.dispTextureSet) {
            // The replaced set is not freed here because the GPU may still be reading it;
            // THPPlayerDrawDone frees it.
            OSSendMessage(&usedTextureQueue, p.dispTextureSet, OS_MESSAGE_NOBLOCK);
        }
        p.dispTextureSet = set;
    }
}

}  // namespace

int THPPlayerInit() {
    std::memset(&ActivePlayer, 0, sizeof ActivePlayer);
    LCEnable();
    OSInitMessageQueue(&usedTextureQueue, usedTextureMessages, kTextureSetCount);
    if (!THPInit()) {
        return 0;
    }
    // Set only after the decoder has started, since both open calls rely on it.
    initialised = true;
    return 1;
}

void THPPlayerQuit() {
    LCDisable();
    initialised = false;
}

int THPPlayerOpenFile(GC_file_tag* file, u32 offset, u32 size) {
    THPPlayer& p = ActivePlayer;
    if (!initialised || p.open || !file) {
        return 0;
    }
    // ReadRecord works from these three fields, so they are set before the first read.
    p.file = file;
    p.movieOffset = offset;
    p.movieSize = size;
    if (!ReadRecord(0, &p.header, sizeof p.header) || !CheckHeader()) {
        return 0;
    }
    u32 at = p.header.componentTableOffset;
    if (!ReadRecord(at, &p.components, sizeof p.components)) {
        return 0;
    }
    if (p.components.count == 0 || p.components.count > kMovieMaxComponents) {
        return Refuse("bad component count");
    }
    // The infos follow the table back to back in the order of the listed kinds, so the position
    // advances by the size of each one read. A second video or audio entry falls through to the
    // refusal.
    at += sizeof p.components;
    bool video = false;
    p.audioExist = 0;
    for (u32 i = 0; i < p.components.count; ++i) {
        u8 kind = p.components.kinds[i];
        if (kind == kMovieComponentVideo && !video) {
            if (!ReadRecord(at, &p.videoInfo, sizeof p.videoInfo) || !CheckVideo()) {
                return 0;
            }
            video = true;
            at += sizeof p.videoInfo;
        } else if (kind == kMovieComponentAudio && !p.audioExist) {
            if (!ReadRecord(at, &p.audioInfo, sizeof p.audioInfo) || !CheckAudio()) {
                return 0;
            }
            p.audioExist = 1;
            at += sizeof p.audioInfo;
        } else {
            return Refuse("a component of another kind");
        }
    }
    if (!video) {
        return Refuse("no picture");
    }
    // Set last, so a movie refused at any earlier step leaves the player closed.
    p.open = 1;
    p.state = THP_PLAYER_STOP;
    return 1;
}

int THPPlayerOpen(int movie, int onMemory) {
    resourceHeader header;
    if (!initialised || ActivePlayer.open || !GetResourceHeader(movie, &header)) {
        return 0;
    }
    // movies stream from the disc as they are stored
    if (header.flags & 1) {
        return Refuse("a packed movie cannot stream");
    }
    GC_file_tag* file = ResourceFileHandle(movie);
    if (!file || !THPPlayerOpenFile(file, header.offset, header.storedSize)) {
        return 0;
    }
    ActivePlayer.onMemory = onMemory;
    return 1;
}

// For example, a tick of 1001 with 3 tracks gives track 2.
s32 ChooseMovieTrack() {
    const THPPlayer& p = ActivePlayer;
    if (!p.open || !p.audioExist || p.audioInfo.trackCount <= 1) {
        return 0;
    }
    return s32(OSGetTick() % p.audioInfo.trackCount);
}

int THPPlayerClose() {
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.state != THP_PLAYER_STOP) {
        return 0;
    }
    p.open = 0;
    // The buffers were cut to this movie's sizes, so the next movie has to set its own.
    p.bufferSet = 0;
    return 1;
}

// Must add up the same pieces with the same rounding as THPPlayerSetBuffer hands out, or that call
// would run past the block.
u32 THPPlayerCalcNeedMemory() {
    const THPPlayer& p = ActivePlayer;
    if (!p.open) {
        return 0;
    }
    const u32 w = p.videoInfo.width, h = p.videoInfo.height;
    u64 bytes = u64(kReadBufferCount) * Round32(p.header.largestFrameSize);
    // A 640 x 480 picture takes 307200 bytes for Y and 76800 each for U and V: 460800 a set,
    // 1382400 for the three.
    bytes += u64(kTextureSetCount) * (Round32(u64(w) * h) + 2 * Round32(u64(w / 2) * (h / 2)));
    if (p.audioExist) {
        // Four bytes per sample: 16 bits for each of two channels, whatever the movie's channel
        // count.
        bytes += u64(kAudioBufferCount) * Round32(u64(p.header.largestSampleCount) * 4);
        bytes += u64(VoiceRingBytes()) * p.audioInfo.channels;
    }
    bytes += 4096;
    // the block is allocated by an int size: beyond that it could only be counted wrapped
    if (bytes > u64(kMaxBufferBlock)) {
        OSReport("Movie: buffers of %llu bytes\n", static_cast<unsigned long long>(bytes));
        return 0;
    }
    return u32(bytes);
}

// Hands out the block front to back: read buffers, texture sets, then audio buffers and rings. Its
// length is not passed in, so the caller has to allocate what THPPlayerCalcNeedMemory reports.
int THPPlayerSetBuffer(void* block) {
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.state != THP_PLAYER_STOP || !block || reinterpret_cast<uintptr_t>(block) % 32 ||
        THPPlayerCalcNeedMemory() == 0) {
        return 0;
    }
    u8* at = static_cast<u8*>(block);
    const u32 w = p.videoInfo.width, h = p.videoInfo.height;
    for (THPReadBuffer& b : p.readBuffer) {
        b.ptr = at;
        at += Round32(p.header.largestFrameSize);
    }
    for (THPTextureSet& t : p.textureSet) {
        t.yTexture = at;
        at += Round32(u64(w) * h);
        t.uTexture = at;
        at += Round32(u64(w / 2) * (h / 2));
        t.vTexture = at;
        at += Round32(u64(w / 2) * (h / 2));
    }
    if (p.audioExist) {
        for (THPAudioBuffer& a : p.audioBuffer) {
            a.buffer = reinterpret_cast<s16*>(at);
            a.curPtr = a.buffer;
            a.validSample = 0;
            at += Round32(u64(p.header.largestSampleCount) * 4);
        }
        p.ringSamples = VoiceRingBytes() / 2;
        // A mono movie has no second ring, and a pointer from an earlier movie must not remain.
        p.ring[1] = nullptr;
        for (u32 c = 0; c < p.audioInfo.channels; ++c) {
            p.ring[c] = reinterpret_cast<bes16*>(at);
            at += VoiceRingBytes();
        }
    }
    p.bufferSet = 1;
    return 1;
}

int THPPlayerPrepare(s32 frame, int loop, s32 audioTrack) {
    THPPlayer& p = ActivePlayer;
    if (!p.open || !p.bufferSet || p.state != THP_PLAYER_STOP) {
        return 0;
    }
    if (frame < 0 || u32(frame) >= p.header.frameCount) {
        return Refuse("no such frame to start at");
    }
    if (frame == 0) {
        p.readPosition = p.header.firstFrameOffset;
        p.readSize = p.header.firstFrameSize;
    } else {
        // the offset table holds where each frame ends, counted from the first frame
        u32 table = p.header.frameOffsetTableOffset;
        be32 ends[2];
        // For frame 3 this reads entries 2 and 3, at table + 8. Ends of 800 and 1000 mean the
        // frame starts 800 bytes after the first frame's start and is 200 bytes long.
        if (!table || !ReadRecord(table + 4 * u32(frame - 1), ends, sizeof ends) || ends[1] < ends[0]) {
            return Refuse("no frame offset table to start from");
        }
        p.readPosition = p.header.firstFrameOffset + ends[0];
        p.readSize = ends[1] - ends[0];
    }
    // a silent movie has no track to choose
    if (p.audioExist && (audioTrack < 0 || u32(audioTrack) >= p.audioInfo.trackCount)) {
        return Refuse("no such audio track");
    }
    p.curAudioTrack = p.audioExist ? u32(audioTrack) : 0;
    p.initReadFrame = frame;
    p.loop = loop;
    // The counters and flags are reset before any thread exists, as the threads share them. A
    // previous stop left internalState at 1, which would park the new reader.
    p.error = 0;
    p.internalState = 0;
    p.readsInProgress = 0;
    p.dueFrames = 0;
    p.decodedFrames = 0;
    p.playedAudioFrames = 0;
    p.dispTextureSet = nullptr;
    p.playAudioBuffer = nullptr;

    InitReadyQueue();
    if (!CreateVideoDecodeThread(kVideoDecoderPriority, nullptr) ||
        (p.audioExist && !CreateAudioDecodeThread(kAudioDecoderPriority, nullptr)) ||
        !CreateReadThread(kReaderPriority)) {
        StopThreads();
        return Refuse("the movie threads cannot be made");
    }
    // Creating the threads also sets up their queues, so the buffers can be pushed only now, and
    // before the threads are started.
    for (THPReadBuffer& b : p.readBuffer) {
        PushFreeReadBuffer(&b);
    }
    for (THPTextureSet& t : p.textureSet) {
        PushFreeTextureSet(&t);
    }
    if (p.audioExist) {
        for (THPAudioBuffer& a : p.audioBuffer) {
            PushFreeAudioBuffer(&a);
        }
    }
    VideoDecodeThreadStart();
    AudioDecodeThreadStart();
    ReadThreadStart();
    // Each decoder reports once, so a movie with sound waits for two reports and a silent one for
    // a single report.
    for (int reports = p.audioExist ? 2 : 1; reports > 0; --reports) {
        if (!WaitReady()) {
            FileSystemWaitIdle();
            StopThreads();
            ReturnUsedTextureSets();
            return Refuse("the first frame could not be read or decoded");
        }
    }
    // Comes after the ready reports because the rings are filled from decoded sound. A failure
    // keeps no voices, so StreamQuit is not needed.
    if (p.audioExist && !StreamInit()) {
        FileSystemWaitIdle();
        StopThreads();
        return 0;
    }
    // Installed last, when all it touches is set up; until THPPlayerPlay it only passes the
    // retrace on.
    previousRetraceCallback = VISetPostRetraceCallback(PlayControl);
    retraceCallbackInstalled = true;
    p.state = THP_PLAYER_PREPARE;
    return 1;
}

int THPPlayerPlay() {
    THPPlayer& p = ActivePlayer;
    if (!p.open || (p.state != THP_PLAYER_PREPARE && p.state != THP_PLAYER_PAUSE)) {
        return 0;
    }
    p.state = THP_PLAYER_PLAY;
    // The first retrace raises this to 0, which PlayControl treats as the moment for the first
    // picture.
    p.retraceCount = -1;
    p.prevDueFrame = -1;
    return 1;
}

int THPPlayerStop() {
    THPPlayer& p = ActivePlayer;
    if (!p.open) {
        return 0;
    }
    // The state changes first so that a retrace arriving during the teardown takes no more frames.
    p.state = THP_PLAYER_STOP;
    if (retraceCallbackInstalled) {
        VISetPostRetraceCallback(previousRetraceCallback);
        retraceCallbackInstalled = false;
    }
    // Set before the wait, so that the reader begins no new read while the pending ones run out.
    p.internalState = 1;
    int ok = FileSystemWaitIdle();
    StopThreads();
    StreamQuit();
    // Drawing reports no picture from here on. The set is not queued, because the next prepare
    // pushes all sets afresh.
    p.dispTextureSet = nullptr;
    ReturnUsedTextureSets();
    return ok;
}

void PlayControl(u32 retraceCount) {
    if (previousRetraceCallback) {
        previousRetraceCallback(retraceCount);
    }
    THPPlayer& p = ActivePlayer;
    if (p.state != THP_PLAYER_PLAY) {
        return;
    }
    if (p.error) {
        p.state = THP_PLAYER_ERROR;
        return;
    }
    if (p.audioExist && !SoundPlays()) {
        LetDecodedSoundGo();
    }
    ++p.retraceCount;
    // the display is PAL: fifty fields a second
    s32 due = s32(s64(p.retraceCount) * s64(100.0f * float(p.header.frameRate)) / 5000);
    if (p.retraceCount == 0) {
        // the first picture, unless it is already ahead of the sound, which then starts instead
        p.prevDueFrame = due;
        if (VideoAheadOfSound()) {
            StreamStart();
        } else {
            TakeFrame();
        }
    } else {
        // The sound starts one retrace after the first picture was taken.
        if (p.retraceCount == 1 && p.audioExist && !p.voicesRunning) {
            StreamStart();
        }
        if (due != p.prevDueFrame) {
            // Noted even when the picture is held back, so a held frame is not made up at the next
            // retrace; the picture gives way to the sound.
            p.prevDueFrame = due;
            if (!VideoAheadOfSound()) {
                TakeFrame();
            }
        }
    }
    const THPTextureSet* shown = p.dispTextureSet;
    // The end needs both the last picture on screen and the sound used up; when no sound plays,
    // the picture alone decides.
    if (!p.loop && shown && IsLastMovieFrame(shown->frameNumber) &&
        (!SoundPlays() || (!p.playAudioBuffer && !DecodedAudioPending()))) {
        p.state = THP_PLAYER_PLAYED;
    }
}

s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* mode, s32 x, s32 y, s32 width, s32 height) {
    const THPPlayer& p = ActivePlayer;
    // Read once into a local, so the planes and the returned number belong to one picture even if
    // a retrace replaces it meanwhile.
    const THPTextureSet* set = p.dispTextureSet;
    if (!p.open || !set) {
        return -1;
    }
    THPGXYuv2RgbSetup(mode);
    THPGXYuv2RgbDraw(set->yTexture, set->uTexture, set->vTexture, s16(x), s16(y), s16(p.videoInfo.width),
                     s16(p.videoInfo.height), s16(width), s16(height));
    THPGXRestore();
    return set->frameNumber;
}

// Needed after drawing: replaced sets stay in the queue until this call, and with only three sets
// the decoder would soon have none to fill.
void THPPlayerDrawDone() {
    GXDrawDone();
    ReturnUsedTextureSets();
}

s32 THPPlayerGetState() {
    return ActivePlayer.state;
}

int THPPlayerGetVideoInfo(GC_movieVideoInfo* out) {
    if (!ActivePlayer.open) {
        return 0;
    }
    *out = ActivePlayer.videoInfo;
    return 1;
}

int THPPlayerGetAudioInfo(GC_movieAudioInfo* out) {
    if (!ActivePlayer.open || !ActivePlayer.audioExist) {
        return 0;
    }
    *out = ActivePlayer.audioInfo;
    return 1;
}

s32 THPPlayerGetCurrentFrame() {
    return ActivePlayer.dispTextureSet ? ActivePlayer.dispTextureSet->frameNumber : -1;
}

const u8* THPPlayerGetCurrentPlane(int plane) {
    const THPTextureSet* set = ActivePlayer.dispTextureSet;
    if (!set) {
        return nullptr;
    }
    // Any number other than 0 or 1 gives the V plane.
    return plane == 0 ? set->yTexture : plane == 1 ? set->uTexture : set->vTexture;
}
