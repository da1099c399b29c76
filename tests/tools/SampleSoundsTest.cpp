// The sample disc's sounds: every id the game plays is there with its type, loads through the
// engine's fix-up, and sounds the way its callers expect.
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_sound.h"
#include "engine/memory/Heap.h"
#include "engine/sound/Sound.h"
#include "platform/ax/DspAdpcm.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/audio/SampleSounds.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using audiotools::SampleResource;

// built once: encoding every sound takes a moment
const std::vector<SampleResource>& Sounds() {
    // Find and Pieces hand out pointers into this vector. It is static and never changed after the
    // first call, so those pointers stay good for the rest of the run.
    static const std::vector<SampleResource> sounds = audiotools::BuildSampleSounds();
    return sounds;
}

// Searches the top-level ids only. Group members are numbered from 0 inside their group, so they
// are reached through the group's members and not from here. An id that is not in the list gives
// null.
const SampleResource* Find(uint32_t id) {
    for (const SampleResource& r : Sounds()) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

// every resource and group member that holds sound data, with a name for messages
std::vector<std::pair<std::string, const SampleResource*>> Pieces() {
    // A top-level sound is named by its id, such as "456", and a member by group and position,
    // such as "508/1". StreamsHaveTheStreamLayout relies on the slash to tell voices from music.
    std::vector<std::pair<std::string, const SampleResource*>> out;
    for (const SampleResource& r : Sounds()) {
        if (r.type == audiotools::kSampleTypeGroup) {
            for (const SampleResource& m : r.members) {
                out.push_back({std::to_string(r.id) + "/" + std::to_string(m.id), &m});
            }
        } else {
            out.push_back({std::to_string(r.id), &r});
        }
    }
    return out;
}

// Copies the header out instead of casting, since a byte vector promises no alignment for the
// struct at offset at. The caller makes sure that a whole header lies there.
GC_sound_tag HeaderAt(const std::vector<uint8_t>& bytes, size_t at) {
    GC_sound_tag h;
    std::memcpy(&h, bytes.data() + at, sizeof h);
    return h;
}

// the first channel of a whole sound, decoded as the mixer decodes it
std::vector<s16> Decode(const std::vector<uint8_t>& bytes, uint32_t* rate) {
    // The header keeps the coefficients flat, while the decoder takes eight pairs: entry 5 becomes
    // coefs[2][1].
    GC_sound_tag h = HeaderAt(bytes, 0);
    s16 coefs[8][2];
    for (int i = 0; i < 16; ++i) {
        coefs[i / 2][i % 2] = s16(h.coefs[i]);
    }
    // Counts frames from playableBytes, so the padding at the end of the resource is not decoded.
    // A 960-sample sound has 69 frames in 552 bytes and comes back as 966 samples, the last few
    // being frame filler.
    u32 frames = u32(h.playableBytes) / kDspAdpcmFrameBytes;
    std::vector<s16> out(frames * kDspAdpcmFrameSamples);
    // Decoding starts from the history in the header. The encoder leaves it at zero, which is also
    // where its own history begins.
    s32 h1 = h.yn1, h2 = h.yn2;
    DspAdpcmDecode(bytes.data() + kSoundHeaderBytes, u32(out.size()), coefs, &h1, &h2, out.data());
    *rate = h.sampleRate;
    return out;
}

// the strongest frequency of samples [from, to), searched in 10 Hz steps through a Hann window
double PeakHz(const std::vector<s16>& pcm, uint32_t rate, size_t from, size_t to) {
    // Correlates the samples with a cosine and a sine at each candidate and compares re² + im², so
    // the phase of the tone does not matter. The window fades both ends of the cut, which keeps
    // its edges from smearing power into other frequencies. Silence returns 0.
    double best = 0, bestHz = 0;
    for (double hz = 50; hz < 8000; hz += 10) {
        double re = 0, im = 0;
        for (size_t i = from; i < to && i < pcm.size(); ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - from) / double(to - from));
            double a = 2 * M_PI * hz * double(i) / rate;
            re += w * pcm[i] * std::cos(a);
            im += w * pcm[i] * std::sin(a);
        }
        if (re * re + im * im > best) {
            best = re * re + im * im;
            bestHz = hz;
        }
    }
    return bestHz;
}

// Compares whole maps, so a missing id, an extra id and a wrong type all fail. The gaps count too:
// 546 and 548 must be absent.
TEST(SampleSounds, EveryIdOfTheMapIsThereWithItsType) {
    std::map<uint32_t, int16_t> expected;
    for (uint32_t id : {456, 457, 459, 461, 462, 465, 468, 469, 475, 478, 480}) {
        expected[id] = 0x4C;
    }
    for (uint32_t id = 482; id <= 506; ++id) {
        expected[id] = 0x4C;
    }
    for (uint32_t id = 508; id <= 510; ++id) {
        expected[id] = 0x13;
    }
    for (uint32_t id = 514; id <= 523; ++id) {
        expected[id] = 0x29;
    }
    for (uint32_t id = 527; id <= 533; ++id) {
        expected[id] = 0x4C;
    }
    for (uint32_t id = 535; id <= 559; ++id) {
        if (id != 546 && id != 548) {
            expected[id] = 0x13;
        }
    }
    std::map<uint32_t, int16_t> got;
    uint32_t last = 0;
    for (const SampleResource& r : Sounds()) {
        // Starting from 0, a strictly rising id proves both order and uniqueness. The map alone
        // would hide a duplicate, because the later entry overwrites the earlier one.
        EXPECT_GT(r.id, last) << "ids in order, each once";
        last = r.id;
        got[r.id] = r.type;
    }
    EXPECT_EQ(got, expected);

    // The bark groups 508-510 hold whole sounds and the voice groups hold streams, so the member
    // type differs although the groups themselves share type 0x13.
    const struct {
        uint32_t group;
        size_t members;
        int16_t type;
    } groups[] = {{508, 2, 0x4C}, {509, 2, 0x4C}, {510, 2, 0x4C},  {535, 2, 0x29}, {545, 2, 0x29},
                  {549, 2, 0x29}, {556, 2, 0x29}, {557, 29, 0x29}, {559, 2, 0x29}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        const SampleResource* r = Find(g.group);
        // Stops the test before r is dereferenced when the group is missing.
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->members.size(), g.members) << "one bark per body type, one help voice per message";
        for (const SampleResource& m : r->members) {
            EXPECT_EQ(m.type, g.type);
            EXPECT_FALSE(m.bytes.empty()) << "a voice group member is streamed whenever it exists";
        }
    }
}

// Gives each test a fresh heap on top of the console set-up, so blocks or loaded resources of one
// test cannot affect the next.
class SampleSoundLoad : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
    }
    void TearDown() override { Wii_DisposeHeap(); }
};

TEST_F(SampleSoundLoad, EveryWholeSoundPassesTheFixUpOfALoad) {
    size_t total = 0;
    for (const auto& [name, r] : Pieces()) {
        SCOPED_TRACE(name);
        // Adds the size before the type check below, so streams count towards the total although
        // they skip the fix-up.
        total += r->bytes.size();
        EXPECT_EQ(r->bytes.size() % 32, 0u) << "stored in 32-byte units";
        if (r->type != audiotools::kSampleTypeSound) {
            continue;
        }
        EXPECT_EQ(r->flags, 0);
        EXPECT_EQ(r->streamHeaders, 0u);
        void* p = nullptr;
        // The fix-up works in place and sets pointers inside the block, so it runs on a heap copy,
        // as it would after a load.
        ASSERT_EQ(AllocateHeapMemory(int(r->bytes.size()), &mem2Heap, &p), 1);
        std::memcpy(p, r->bytes.data(), r->bytes.size());
        ASSERT_EQ(InitializeSoundResource(p, u32(r->bytes.size())), 1);
        auto* h = static_cast<GC_sound_tag*>(p);
        EXPECT_EQ(h->samples.Get(), static_cast<u8*>(p) + kSoundHeaderBytes);
        EXPECT_GT(u32(h->playableBytes), 0u);
        EXPECT_EQ(u32(h->format), 0u) << "DSP ADPCM";
        // A stereo sound's two headers must point at each other. A mono sound skips this, as it
        // has one header.
        if (h->flags & kSoundHasSecondHeader) {
            ASSERT_NE(h->partner.Get(), nullptr);
            EXPECT_EQ(h->partner->partner.Get(), h);
        }
        // Freed with the size it was allocated with, and inside the loop, so the heap holds one
        // sound at a time.
        FreeManagedMemory(p, u32(r->bytes.size()));
    }
    EXPECT_LT(total, 4u << 20) << "the sounds stay a small part of the disc";
}

TEST(SampleSounds, TheSpeakerSoundsAreMonoAndTheBarksPlayBelowFullRate) {
    for (uint32_t id : {475, 478, 480}) {
        EXPECT_EQ(u32(HeaderAt(Find(id)->bytes, 0).flags) & kSoundHasSecondHeader, 0u) << id << " is mono";
    }
    // Member 1 is the first dog body type. Member 0 holds spoken syllables in place of a bark.
    for (const SampleResource* bark : {Find(456), &Find(508)->members[1], &Find(509)->members[1]}) {
        EXPECT_EQ(u32(HeaderAt(bark->bytes, 0).sampleRate), 22050u);
    }
}

TEST(SampleSounds, ClickAndRefusalSoundAtTheirPitches) {
    uint32_t rate = 0;
    std::vector<s16> click = Decode(audiotools::ClickSound(), &rate);
    ASSERT_EQ(rate, 32000u);
    // 40 ms at 32000 Hz is 1280 samples, and the decoded click has about 966.
    EXPECT_LE(click.size(), 32000u * 40 / 1000) << "a click is short";
    EXPECT_NEAR(PeakHz(click, rate, 0, click.size()), 2000, 100);
    double early = 0, late = 0;
    // Sums the energy of the first quarter against that of the other three. With a 7 ms decay in a
    // 30 ms sound, the first quarter outweighs the rest.
    for (size_t i = 0; i < click.size(); ++i) {
        (i < click.size() / 4 ? early : late) += double(click[i]) * click[i];
    }
    EXPECT_GT(early, late) << "the tick decays";

    std::vector<s16> refusal = Decode(audiotools::RefusalSound(), &rate);
    ASSERT_EQ(rate, 32000u);
    // 8000 samples fill 572 frames of 14, which decode to 8008, so the count cannot be checked
    // exactly.
    EXPECT_NEAR(refusal.size(), 8000, 100) << "250 ms";
    // The first tone ends at sample 3840 and the second starts at 4000. Both search ranges stay
    // inside their tone, clear of the gap and the fades.
    EXPECT_NEAR(PeakHz(refusal, rate, 0, 3500), 400, 20) << "the first tone";
    EXPECT_NEAR(PeakHz(refusal, rate, 4300, 7700), 250, 20) << "the second, lower tone";

    std::vector<s16> bark = Decode(audiotools::BarkSound(1), &rate);
    // Dog 1 glides from 840 to 392 Hz over 0.26 s. The two ranges cover about 0-68 ms and 136-227
    // ms.
    EXPECT_GT(PeakHz(bark, rate, 0, 1500), 1.2 * PeakHz(bark, rate, 3000, 5000)) << "a bark's pitch falls";
}

TEST(SampleSounds, StreamsHaveTheStreamLayout) {
    for (const auto& [name, r] : Pieces()) {
        if (r->type != audiotools::kSampleTypeStream) {
            continue;
        }
        SCOPED_TRACE(name);
        GC_sound_tag left = HeaderAt(r->bytes, 0);
        bool stereo = (u32(left.flags) & kSoundHasSecondHeader) != 0;
        EXPECT_EQ(stereo, (r->flags & kStreamResourceStereo) != 0) << "the archive flag says stereo";
        EXPECT_EQ(r->streamHeaders, stereo ? 256u : 128u) << "loads keep only the headers";
        u32 channelBytes = left.sampleBytes;
        EXPECT_EQ(channelBytes % 32, 0u) << "every block read stays aligned";
        // Equality leaves no room for tail padding, which holds because the channel data is
        // already a multiple of 32 bytes.
        EXPECT_EQ(r->bytes.size(), r->streamHeaders + (stereo ? 2 : 1) * size_t(channelBytes));
        EXPECT_LE(u32(left.playableBytes), channelBytes);
        EXPECT_GT(u32(left.sampleRate), 0u);
        if (stereo) {
            GC_sound_tag right = HeaderAt(r->bytes, kSoundHeaderBytes);
            // The right header must carry this flag alone. The second-header bit belongs to the
            // left one.
            EXPECT_EQ(u32(right.flags), kSoundRight);
            EXPECT_EQ(u32(right.sampleBytes), channelBytes) << "the blocks pair up";
        }
        bool music = name.find('/') == std::string::npos;
        EXPECT_EQ(stereo, music) << "music is stereo, voices mono";
    }
    for (uint32_t id : {515, 516}) {
        GC_sound_tag h = HeaderAt(Find(id)->bytes, 0);
        // Eight bytes give 14 samples, so 146304 bytes at 32000 Hz last 8.001 s. The surplus is
        // the rounding to whole 32-byte units.
        double seconds = double(u32(h.playableBytes)) / 8 * 14 / u32(h.sampleRate);
        EXPECT_NEAR(seconds, 8, 0.1) << id;
        EXPECT_GT(u32(h.sampleBytes), 0x10000u) << id << " crosses the stream's ring";
    }
}

// Carries over what the archive stores for one entry. The id is left out: a top-level one goes to
// the writer separately, and a member is known by its position.
rez::ResourceData Stored(const SampleResource& r) {
    rez::ResourceData d;
    d.type = r.type;
    d.bytes = r.bytes;
    d.pack = r.pack;
    d.flags = r.flags;
    d.streamHeaders = r.streamHeaders;
    return d;
}

TEST_F(SampleSoundLoad, TheSoundRangesLoadWithOneReadAndTheVoiceGroupsOpen) {
    rez::ArchiveWriter writer(0);
    for (const SampleResource& r : Sounds()) {
        if (r.type == audiotools::kSampleTypeGroup) {
            std::vector<rez::ResourceData> members;
            for (const SampleResource& m : r.members) {
                members.push_back(Stored(m));
            }
            writer.AddGroup(r.id, std::move(members));
        } else {
            writer.Add(r.id, Stored(r));
        }
    }
    fixtures::TestDisc disc({{"ResrcPAL.rez", writer.Build()}});
    // Resets the resource state before and after, so the test neither inherits open files nor
    // leaves any behind.
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    // The range spans ids that have no entry, such as 458, and must still load with success.
    ASSERT_EQ(LoadResourceRange(450, 512), 1) << "the sound effects and the bark groups";
    ASSERT_EQ(LoadResourceRange(527, 533), 1) << "the alley ambience";
    for (uint32_t id : {456u, 468u, 491u, 506u, 527u, 533u}) {
        EXPECT_EQ(ResourceType(RSID(id)), 0x4C) << id;
        auto* h = static_cast<GC_sound_tag*>(ResourceHandle(RSID(id)));
        ASSERT_NE(h, nullptr) << id;
        EXPECT_NE(h->samples.Get(), nullptr) << id << " fixed up";
    }
    EXPECT_EQ(NumResourcesInGroup(508), 2) << "a bark per body type";
    ASSERT_EQ(OpenResourceGroup(557), 1);
    EXPECT_EQ(NumResourcesInGroup(557), 29);
    EXPECT_EQ(CloseResourceGroup(557), 1);
    // Reads the tune's archive entry without loading it. The unpacked size is that of the two
    // 128-byte headers, not of the music behind them.
    resourceHeader music;
    ASSERT_EQ(GetResourceHeader(515, &music), 1);
    EXPECT_EQ(u32(music.unpackedSize), 256u) << "a load of the tune keeps its two headers";
    EXPECT_EQ(DisposeResourceRange(527, 533), 1);
    EXPECT_EQ(DisposeResourceRange(450, 512), 1);
    ResetResources();
}

}  // namespace
