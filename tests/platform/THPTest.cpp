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

int MaxDifference(const std::vector<uint8_t>& tiled, const std::vector<uint8_t>& linear, uint32_t width,
                  uint32_t height) {
    int worst = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            worst = std::max(worst, std::abs(int(Texel(tiled, x, y, width)) - int(linear[y * width + x])));
        }
    }
    return worst;
}

TEST(THPVideo, DecodesAnEncodedPictureIntoTiledPlanes) {
    movie::MovieLayout layout;
    layout.width = 64;
    layout.height = 32;
    movie::Picture picture = movie::GeneratePicture(layout, 3);
    std::vector<uint8_t> jpeg = movie::EncodeJpeg(picture, 95);
    ASSERT_FALSE(jpeg.empty());
    std::vector<uint8_t> y(64 * 32), u(32 * 16), v(32 * 16);
    ASSERT_EQ(THPVideoDecode(jpeg.data(), uint32_t(jpeg.size()), y.data(), u.data(), v.data(), 64, 32),
              THP_VIDEO_OK);
    EXPECT_LE(MaxDifference(y, picture.y, 64, 32), 12) << "the Y plane is not the encoded picture";
    EXPECT_LE(MaxDifference(u, picture.u, 32, 16), 4) << "the U plane is not the encoded picture";
    EXPECT_LE(MaxDifference(v, picture.v, 32, 16), 4) << "the V plane is not the encoded picture";
    // the tiling itself: texel (8, 0) starts the second block, (0, 4) the second block row
    EXPECT_EQ(THPI8Index(8, 0, 64), 32u);
    EXPECT_EQ(THPI8Index(0, 4, 64), 8u * 32u);
    EXPECT_EQ(THPI8Index(1, 1, 64), 9u);
}

TEST(THPVideo, RefusesPicturesItCannotUseAndLeavesThePlanes) {
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 32;
    std::vector<uint8_t> good = movie::EncodeJpeg(movie::GeneratePicture(layout, 0), 90);
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 3);
    std::vector<uint8_t> noise(200, 0x5A);
    const struct {
        const char* what;
        const std::vector<uint8_t>* bytes;
        uint32_t width, height;
        s32 expected;
    } cases[] = {
        {"not a picture", &noise, 32, 32, THP_VIDEO_BAD_STREAM},
        {"a picture cut short", &cut, 32, 32, THP_VIDEO_BAD_STREAM},
        {"a picture of another size", &good, 48, 32, THP_VIDEO_BAD_SIZE},
        {"a movie size that does not tile", &good, 40, 32, THP_VIDEO_BAD_LAYOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> y(c.width * c.height, 7), u(c.width * c.height / 4, 7), v(u);
        EXPECT_EQ(THPVideoDecode(c.bytes->data(), uint32_t(c.bytes->size()), y.data(), u.data(), v.data(),
                                 c.width, c.height),
                  c.expected);
        EXPECT_EQ(y, std::vector<uint8_t>(y.size(), 7)) << "a failed decode must leave the planes alone";
    }
}

TEST(THPAudio, DecodesStereoAndMonoTracksAcrossFrames) {
    for (uint32_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        movie::AdpcmHistory history[2];
        double error = 0, power = 0;
        for (int frame = 0; frame < 3; ++frame) {
            const uint32_t samples = 1000;  // not a whole number of ADPCM frames
            std::vector<int16_t> pcm(samples * channels);
            for (uint32_t i = 0; i < samples; ++i) {
                double t = (frame * samples + i) / 32000.0;
                for (uint32_t c = 0; c < channels; ++c) {
                    pcm[i * channels + c] = int16_t(9000 * std::sin(2 * M_PI * (300 + 200 * c) * t));
                }
            }
            std::vector<uint8_t> track = movie::EncodeAudioTrack(pcm, channels, history);
            std::vector<int16_t> out(samples * 2 + 2, 0x7777);
            ASSERT_EQ(THPAudioDecode(out.data(), samples, track.data(), uint32_t(track.size()), channels),
                      s32(samples));
            EXPECT_EQ(out[samples * 2], 0x7777) << "the decoder wrote past the samples it reported";
            for (uint32_t i = 0; i < samples; ++i) {
                for (uint32_t c = 0; c < 2; ++c) {
                    double want = pcm[i * channels + (channels == 2 ? c : 0)];
                    error += (out[i * 2 + c] - want) * (out[i * 2 + c] - want);
                    power += want * want;
                }
            }
        }
        EXPECT_GT(10 * std::log10(power / error), 20.0) << "decoded audio is far from what was encoded";
    }
}

TEST(THPAudio, RefusesTracksWhoseSizesDoNotHold) {
    movie::AdpcmHistory history[2];
    std::vector<int16_t> pcm(280 * 2, 100);
    std::vector<uint8_t> track = movie::EncodeAudioTrack(pcm, 2, history);
    auto header = [&](std::vector<uint8_t>& t) { return reinterpret_cast<THPAudioTrackHeader*>(t.data()); };
    std::vector<int16_t> out(2000);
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
