// tools/audio/SampleSounds.h: the sample disc's sounds, synthesised: effects, barks, alley ambience,
// music streams and voice groups, as finished resources at their ids.
#pragma once
#include <cstdint>
#include <vector>

namespace audiotools {

constexpr int16_t kSampleTypeGroup = 0x13;
constexpr int16_t kSampleTypeStream = 0x29;
constexpr int16_t kSampleTypeSound = 0x4C;

// One resource, or one member of a group (then id is its member index). The fields map one to one
// onto the archive writer's resource data.
struct SampleResource {
    uint32_t id = 0;
    int16_t type = 0;                     // 0x4C sound, 0x29 streamed sound, 0x13 group
    std::vector<uint8_t> bytes;           // the finished resource, a multiple of 32 bytes; empty for a group
    uint16_t flags = 0;                   // header flags beyond packing: 0x40 a stereo streamed sound
    uint32_t streamHeaders = 0;           // a streamed sound: the header bytes a load keeps (128 or 256)
    bool pack = false;                    // ADPCM gains next to nothing from packing
    std::vector<SampleResource> members;  // a group's members in member order
};

// Every sound of the sound range 450-512 and of the music, alley and voice ids 514-559, in id order:
// the effects (0x4C), the bark, triple-bark and howl groups 508-510 with one member per body type
// (body type 0 is the human one, the others dogs), the music (0x29, stereo), the alley ambience
// 527-533 (0x4C, mono) and the voice groups (0x13 of mono 0x29 members). Ids the map leaves free,
// 546, 548 and the dialogue voices 570-808 are not returned and stay empty.
std::vector<SampleResource> BuildSampleSounds(int bodyTypes = 2);

// The recorded voice of dialogue line n (0-238), a mono streamed sound for id 570 + n.
SampleResource DialogueVoice(int line);

// The pieces, for the tools and the tests.
std::vector<uint8_t> ClickSound();    // 468: a decaying 2 kHz tick of 30 ms
std::vector<uint8_t> RefusalSound();  // 491: 400 Hz, then 250 Hz, 250 ms in all
std::vector<uint8_t> BarkSound(int dog);

}  // namespace audiotools
