// The movie decoders: pictures into I8 texture planes, ADPCM tracks into interleaved PCM.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thp/THP.h"
#include "tools/movie/MovieWriter.h"

namespace {

// the texel at (x, y) of an I8 plane, read back through the tiling
uint8_t Texel(const std::vector<uint8_t>& plane, uint32_t x, uint32_t y, uint32_t width) {
    return plane[THPI8Index(x, y, width)];
}

// how far a decoded plane is from the picture's: the largest difference, and the signal against the
// error in dB
struct PlaneError {
    int worst = 0;
    double psnr = 0;
};

// Walks the picture in row order, reading the decoded side through the tiling and the reference
// side directly. The tiled plane must therefore hold at least the whole width by height.
PlaneError Compare(const std::vector<uint8_t>& tiled, const std::vector<uint8_t>& linear, uint32_t width,
                   uint32_t height) {
    PlaneError e;
    double error = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            int d = int(Texel(tiled, x, y, width)) - int(linear[y * width + x]);
            e.worst = std::max(e.worst, std::abs(d));
            error += double(d) * d;
        }
    }
    // The small term keeps the division finite when the planes are identical. For scale, a plane
    // wrong by 1 at every texel has an error of width * height and scores 10 * log10(65025), about
    // 48 dB.
    e.psnr = 10 * std::log10(255.0 * 255.0 * width * height / (error + 1e-9));
    return e;
}

// the 0xFF bytes inside a picture's scan, which stand alone in a movie's pictures
int ScanFFBytes(const std::vector<uint8_t>& jpeg) {
    u32 start = 0, end = 0;
    int count = 0;
    // The search for the scan stands on the left of the && because it sets start and end, which
    // the bound on the right reads. If no scan is found the loop ends at once and the count is 0.
    for (u32 i = 0; THPFindScan(jpeg.data(), u32(jpeg.size()), &start, &end) && i < end - start; ++i) {
        count += jpeg[start + i] == 0xFF;
    }
    return count;
}

TEST(THPVideo, DecodesEncodedPicturesIntoTiledPlanes) {
    movie::MovieLayout layout;
    layout.width = 64;
    layout.height = 32;
    const struct {
        const char* what;
        movie::Picture picture;
        size_t padding;  // zeros after the picture, as a frame may pad it
        // Largest difference allowed per texel. The grain case sets 255, which no 8-bit difference
        // can exceed, so that picture is judged by its signal-to-error ratio alone.
        int worstY, worstUV;
        bool loneFF;  // the case needs 0xFF bytes in the scan
    } cases[] = {
        {"a smooth picture", movie::GeneratePicture(layout, 3), 0, 12, 4, false},
        {"grain, whose scan is full of lone 0xFF bytes, padded", movie::GenerateGrainPicture(128, 64, 1), 7,
         255, 255, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t w = c.picture.width, h = c.picture.height;
        std::vector<uint8_t> jpeg = movie::EncodeJpeg(c.picture, 95);
        ASSERT_GT(jpeg.size(), 4u);
        // Bytes 0 and 1 are the start-of-image marker and byte 2 is the 0xFF of the next one, so
        // byte 3 names that marker. 0xE0 would be APP0, which carries JFIF.
        EXPECT_NE(jpeg[3], 0xE0) << "a movie picture has no JFIF marker";
        if (c.loneFF) {
            ASSERT_GT(ScanFFBytes(jpeg), 10) << "the case needs a scan with 0xFF bytes in it";
        }
        // The zeros are added after the scan has been counted, and the size given to the decoder
        // includes them, so it has to cope with bytes behind the closing marker.
        jpeg.resize(jpeg.size() + c.padding, 0);
        // U and V are halved in both directions: a 64x32 picture has 2048 bytes of Y and 512 each
        // of U and V.
        std::vector<uint8_t> y(w * h), u(w * h / 4), v(w * h / 4);
        ASSERT_EQ(THPVideoDecode(jpeg.data(), uint32_t(jpeg.size()), y.data(), u.data(), v.data(), w, h),
                  THP_VIDEO_OK);
        const PlaneError planes[3] = {Compare(y, c.picture.y, w, h), Compare(u, c.picture.u, w / 2, h / 2),
                                      Compare(v, c.picture.v, w / 2, h / 2)};
        for (int p = 0; p < 3; ++p) {
            EXPECT_LE(planes[p].worst, p ? c.worstUV : c.worstY) << "plane "
                                                                 << "YUV"[p] << " is not the picture";
            // 30 dB corresponds to a mean squared error of about 65, or roughly 8 levels of 255.
            EXPECT_GT(planes[p].psnr, 30.0) << "plane "
                                            << "YUV"[p] << " is not the picture";
        }
    }
    // the tiling itself: texel (8, 0) starts the second block, (0, 4) the second block row
    EXPECT_EQ(THPI8Index(8, 0, 64), 32u);
    // A row of a 64-wide plane has eight blocks of 8x4 texels, 32 bytes each, so the second block
    // row starts at 256.
    EXPECT_EQ(THPI8Index(0, 4, 64), 8u * 32u);
    // Inside a block the rows are 8 bytes long: 1 * 8 + 1 = 9.
    EXPECT_EQ(THPI8Index(1, 1, 64), 9u);
}

TEST(THPVideo, RefusesPicturesItCannotUseAndLeavesThePlanes) {
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 32;
    std::vector<uint8_t> good = movie::EncodeJpeg(movie::GeneratePicture(layout, 0), 90);
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 3);
    // The closing marker of a JPEG is its last two bytes, so this copy lacks nothing else.
    std::vector<uint8_t> noEnd(good.begin(), good.end() - 2);
    std::vector<uint8_t> noise(200, 0x5A);
    const struct {
        const char* what;
        const std::vector<uint8_t>* bytes;
        uint32_t width, height;
        // The codes also fix the order of the checks. At 40x32 the 32x32 picture has the wrong
        // size too, but the layout must be refused first: U and V would be 20 wide, which is no
        // whole number of 8-texel blocks. 48x32 gives 24 and tiles, so there the size is what
        // fails.
        s32 expected;
    } cases[] = {
        {"not a picture", &noise, 32, 32, THP_VIDEO_BAD_STREAM},
        {"a picture cut short", &cut, 32, 32, THP_VIDEO_BAD_STREAM},
        {"a picture without its closing marker", &noEnd, 32, 32, THP_VIDEO_BAD_STREAM},
        {"a picture of another size", &good, 48, 32, THP_VIDEO_BAD_SIZE},
        {"a movie size that does not tile", &good, 40, 32, THP_VIDEO_BAD_LAYOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The planes start filled with 7 so that a write made before the refusal would show.
        std::vector<uint8_t> y(c.width * c.height, 7), u(c.width * c.height / 4, 7), v(u);
        EXPECT_EQ(THPVideoDecode(c.bytes->data(), uint32_t(c.bytes->size()), y.data(), u.data(), v.data(),
                                 c.width, c.height),
                  c.expected);
        EXPECT_EQ(y, std::vector<uint8_t>(y.size(), 7)) << "a failed decode must leave the planes alone";
    }
}

TEST(THPAudio, DecodesStereoAndMonoTracksFrameByFrame) {
    for (uint32_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        // An ADPCM frame holds 14 samples, and cuts fall on the last whole frame before each
        // picture's end. 1000 gives 71 frames or 994 samples, 2000 gives 142 frames or 1988, again
        // 994 more. The last block takes the remaining 1012 rounded up to 73 frames, 1022 samples.
        const std::vector<uint32_t> counts = movie::AudioFrameCounts({1000, 1000, 1000});
        ASSERT_EQ(counts, (std::vector<uint32_t>{994, 994, 1022}))
            << "the sound is cut at whole ADPCM frames";
        std::vector<int16_t> pcm(3000 * channels);
        for (uint32_t i = 0; i < 3000; ++i) {
            for (uint32_t c = 0; c < channels; ++c) {
                // The second channel is 500 Hz against 300 Hz for the first, so swapped channels
                // would fail the comparison.
                pcm[i * channels + c] = int16_t(9000 * std::sin(2 * M_PI * (300 + 200 * c) * i / 32000.0));
            }
        }
        std::vector<std::vector<uint8_t>> blocks = movie::EncodeAudioTrack(pcm, channels, counts);
        ASSERT_EQ(blocks.size(), 3u);
        double error = 0, power = 0;
        uint32_t first = 0;
        for (size_t f = 0; f < blocks.size(); ++f) {
            const uint32_t samples = counts[f];
            EXPECT_EQ(blocks[f].size(), THPAudioTrackBytes(channels, samples)) << "frame " << f;
            // each frame decodes on its own, from the history its header carries
            std::vector<int16_t> out(samples * 2 + 2, 0x7777);
            ASSERT_EQ(
                THPAudioDecode(out.data(), samples, blocks[f].data(), uint32_t(blocks[f].size()), channels),
                s32(samples));
            EXPECT_EQ(out[samples * 2], 0x7777) << "the decoder wrote past the samples it reported";
            for (uint32_t i = 0; i < samples; ++i) {
                // The output has two values per sample even for a mono track, whose one channel is
                // expected on both sides.
                for (uint32_t c = 0; c < 2; ++c) {
                    const uint32_t at = first + i;
                    // The blocks hold 3010 samples for 3000 of input. The ten past the end are
                    // expected to be silence, and the test keeps them from reading beyond pcm.
                    double want = at < 3000 ? pcm[at * channels + (channels == 2 ? c : 0)] : 0;
                    error += (out[i * 2 + c] - want) * (out[i * 2 + c] - want);
                    power += want * want;
                }
            }
            first += samples;
        }
        EXPECT_GT(10 * std::log10(power / error), 30.0) << "decoded audio is far from what was encoded";
    }
}

// one mono track of one ADPCM frame: predictor 0 of the table (c1 = 0.5), scale 0, every code 0
std::vector<uint8_t> HalvingTrack(int16_t h1) {
    // One ADPCM frame is 8 bytes, a header byte and 14 four-bit codes. Leaving it zero selects
    // predictor 0 and adds nothing to the prediction, so the output depends on the coefficient and
    // the history alone.
    std::vector<uint8_t> t(THPAudioTrackBytes(1, 14), 0);
    t[3] = 8;                                // channel size
    t[7] = 14;                               // samples
    t[8] = 0x04;                             // c1 = 1024
    // Multi-byte fields are stored high byte first: -6 is 0xFFFA and goes in as 0xFF, 0xFA. The
    // history follows the 32 bytes of coefficients.
    t[8 + 32] = uint8_t(uint16_t(h1) >> 8);  // the sample before the first
    t[8 + 33] = uint8_t(h1);
    return t;
}

// With c1 = 1024 out of 2048 a prediction is h * 1024 >> 11, which goes down to the lower whole
// number for negative values as well. From -6 comes -6144 >> 11 = -3, then -3072 >> 11 = -2.
// Rounding to nearest would turn the half of 1 into 1.
TEST(THPAudio, PredictionsAreTruncatedNotRounded) {
    const struct {
        const char* what;
        int16_t before;
        std::vector<int16_t> decoded;
    } cases[] = {
        {"half of 1 is 0", 1, {0, 0}},
        {"half of 3 is 1, then 0", 3, {1, 0}},
        {"half of -1 is -1 for ever", -1, {-1, -1}},
        {"half of -6 is -3, then -2", -6, {-3, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> track = HalvingTrack(c.before);
        std::vector<int16_t> out(28);
        ASSERT_EQ(THPAudioDecode(out.data(), 14, track.data(), uint32_t(track.size()), 1), 14);
        EXPECT_EQ(out[0], c.decoded[0]);
        // Index 2 is the second sample, as index 1 is the first sample's other side.
        EXPECT_EQ(out[2], c.decoded[1]);
    }
}

TEST(THPAudio, RefusesTracksWhoseSizesDoNotHold) {
    std::vector<int16_t> pcm(280 * 2, 100);
    std::vector<uint8_t> track = movie::EncodeAudioTrack(pcm, 2, {280})[0];
    ASSERT_EQ(track.size(), THPAudioTrackBytes(2, 280));
    auto header = [&](std::vector<uint8_t>& t) { return reinterpret_cast<THPAudioTrackHeader*>(t.data()); };
    std::vector<int16_t> out(2000);
    // Each case breaks one limit and leaves the others wide enough not to be the cause. 280
    // samples are 20 ADPCM frames, while 300 need 22. Two channels of 0x80000000 bytes add up to 0
    // in 32 bits, so a sum of that width would miss the excess.
    const struct {
        const char* what;
        void (*damage)(THPAudioTrackHeader*);
        uint32_t cut, maxSamples;
    } cases[] = {
        {"more samples than the caller's buffer", nullptr, 0, 279},
        {"channel data past the track", nullptr, 8, 280},
        {"more samples than the channel data holds", [](THPAudioTrackHeader* h) { h->sampleCount = 300; }, 0,
         1000},
        {"a channel size beyond the track", [](THPAudioTrackHeader* h) { h->channelSize = 0x80000000u; }, 0,
         1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage is done to a copy, which keeps the good track for the next case and for the check
        // after the loop.
        std::vector<uint8_t> t = track;
        if (c.damage) {
            c.damage(header(t));
        }
        t.resize(t.size() - c.cut);
        EXPECT_EQ(THPAudioDecode(out.data(), c.maxSamples, t.data(), uint32_t(t.size()), 2), -1);
    }
    EXPECT_EQ(THPAudioDecode(out.data(), 1000, track.data(), 40, 2), -1) << "a track shorter than its header";
}

}  // namespace
