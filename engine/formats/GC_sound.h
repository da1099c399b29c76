// engine/formats/GC_sound.h: the header of one audio channel of a sound, shared with the tools.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

struct GC_soundChannel_tag;

constexpr uint32_t kSoundHasSecondHeader = 0x1;
constexpr uint32_t kSoundLeft = 0x2;   // plays on the main output's left
constexpr uint32_t kSoundRight = 0x4;  // plays on the main output's right
constexpr uint32_t kSoundHeaderBytes = 128;
constexpr uint16_t kStreamResourceStereo = 0x40;  // resourceHeader flag of a stereo streamed sound
constexpr uint32_t kStreamBlockBytes = 0x8000;    // a stereo stream alternates blocks of this size

// 128 bytes before the channel's samples; a stereo sound's second header sits at samples + sample
// bytes. The decoder block is laid out as the mixer takes it; the loop decoder state is read from
// its predictor/scale and history, so a loop restarts the sound with the decoder's initial state.
struct GC_sound_tag {
    be32 flags;
    be32 sampleRate;            // Hz
    ArenaPtr<uint8_t> samples;  // set at load: the header + 128; null for a stream's headers
    be32 sampleBytes;           // distance from the samples to the second header
    be32 playableBytes;         // the end is samples + this
    be32 unused20;
    ArenaPtr<GC_soundChannel_tag> channel;  // run time: the channel playing this header
    ArenaPtr<GC_sound_tag> partner;         // run time: the other header of a stereo pair
    be16 format;                            // the mixer's sample format
    uint8_t unused34[34];
    bes16 coefs[16];  // eight predictor pairs, 5.11 fixed point
    be16 gain;
    be16 predScale;
    bes16 yn1;
    bes16 yn2;
    uint8_t unused108[20];
};
static_assert(sizeof(GC_sound_tag) == kSoundHeaderBytes);
static_assert(offsetof(GC_sound_tag, sampleRate) == 4);
static_assert(offsetof(GC_sound_tag, samples) == 8);
static_assert(offsetof(GC_sound_tag, sampleBytes) == 12);
static_assert(offsetof(GC_sound_tag, playableBytes) == 16);
static_assert(offsetof(GC_sound_tag, channel) == 24);
static_assert(offsetof(GC_sound_tag, partner) == 28);
static_assert(offsetof(GC_sound_tag, format) == 32);
static_assert(offsetof(GC_sound_tag, coefs) == 68);
static_assert(offsetof(GC_sound_tag, predScale) == 102);  // also the loop predictor/scale
static_assert(offsetof(GC_sound_tag, yn1) == 104);        // also the loop history
static_assert(offsetof(GC_sound_tag, unused108) == 108);
