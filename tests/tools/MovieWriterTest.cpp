// The movie writer: the container it writes, read back by our decoders and, where present, ffprobe.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/formats/GC_movie.h"
#include "platform/thp/THP.h"
#include "tools/movie/MovieWriter.h"

namespace {

template <typename T>
const T* At(const std::vector<uint8_t>& bytes, size_t at) {
    return reinterpret_cast<const T*>(bytes.data() + at);
}

TEST(MovieWriter, FramesChainByTheirSizesAndDecode) {
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    layout.trackCount = 2;
    std::vector<uint8_t> bytes = movie::WriteMovie(layout, movie::GenerateFrames(layout, 4), nullptr);
    ASSERT_FALSE(bytes.empty());
    const auto* header = At<GC_movieHeader>(bytes, 0);
    EXPECT_EQ(std::memcmp(header->magic, kMovieMagic, 4), 0);
    EXPECT_EQ(uint32_t(header->version), kMovieVersion);
    EXPECT_EQ(uint32_t(header->frameCount), 4u);
    EXPECT_EQ(uint32_t(header->largestSampleCount), 1280u) << "32 kHz at 25 frames a second";
    const auto* table = At<GC_movieComponents>(bytes, header->componentTableOffset);
    ASSERT_EQ(uint32_t(table->count), 2u);
    EXPECT_EQ(table->kinds[0], kMovieComponentVideo);
    EXPECT_EQ(table->kinds[1], kMovieComponentAudio);
    const auto* audio = At<GC_movieAudioInfo>(bytes, header->componentTableOffset + 20 + 12);
    EXPECT_EQ(uint32_t(audio->trackCount), 2u);

    // walk the frames as the reader does: each one names the next one's size
    uint32_t at = header->firstFrameOffset, size = header->firstFrameSize;
    std::vector<uint8_t> y(32 * 16), u(16 * 8), v(16 * 8);
    std::vector<int16_t> pcm(1280 * 2);
    for (uint32_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        ASSERT_LE(at + size, bytes.size());
        ASSERT_LE(size, uint32_t(header->largestFrameSize));
        EXPECT_EQ(at % 32, 0u) << "frames must stay aligned for the disc's reads";
        const be32* words = At<be32>(bytes, at);
        uint32_t videoSize = words[2], audioSize = words[3];
        ASSERT_LE(16 + videoSize + audioSize, size);
        EXPECT_EQ(THPVideoDecode(&bytes[at + 16], videoSize, y.data(), u.data(), v.data(), 32, 16),
                  THP_VIDEO_OK);
        uint32_t trackSize = audioSize / 2;
        for (uint32_t t = 0; t < 2; ++t) {
            EXPECT_EQ(
                THPAudioDecode(pcm.data(), 1280, &bytes[at + 16 + videoSize + t * trackSize], trackSize, 2),
                1280);
        }
        if (f == 3) {
            EXPECT_EQ(at, uint32_t(header->lastFrameOffset));
            EXPECT_EQ(uint32_t(words[0]), uint32_t(header->firstFrameSize)) << "the last frame leads back";
        }
        at += size;
        size = words[0];
    }
    EXPECT_EQ(at, bytes.size());
}

TEST(MovieWriter, RefusesFramesThatDoNotFit) {
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    std::vector<movie::MovieFrame> frames = movie::GenerateFrames(layout, 2);
    frames[1].tracks[0].pop_back();
    std::string error;
    EXPECT_TRUE(movie::WriteMovie(layout, frames, &error).empty());
    EXPECT_NE(error.find("frame 1"), std::string::npos) << error;
}

TEST(MovieWriter, FfprobeReadsTheContainer) {
    if (std::system("ffprobe -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ffprobe is not installed";
    }
    movie::MovieLayout layout;
    layout.width = 64;
    layout.height = 48;
    std::vector<uint8_t> bytes = movie::WriteMovie(layout, movie::GenerateFrames(layout, 5), nullptr);
    char path[] = "/tmp/movie-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    std::string command = std::string(
                              "ffprobe -v error -show_entries stream=codec_name,width,height,channels,"
                              "sample_rate -of compact ") +
                          path + " 2>&1";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            output += line;
        }
        pclose(p);
    }
    unlink(path);
    EXPECT_NE(output.find("codec_name=thp"), std::string::npos) << output;
    EXPECT_NE(output.find("width=64"), std::string::npos) << output;
    EXPECT_NE(output.find("height=48"), std::string::npos) << output;
    EXPECT_NE(output.find("sample_rate=32000"), std::string::npos) << output;
}

}  // namespace
