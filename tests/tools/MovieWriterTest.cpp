// The movie writer: the container it writes, read back by our decoders and, where present, ffprobe.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/formats/GC_movie.h"
#include "platform/thp/THP.h"
#include "tools/movie/MovieWriter.h"

namespace {

namespace fs = std::filesystem;

// Writes movies in memory from generated frames and reads them back in three ways: a walk along
// the frame chain that checks sizes and alignment, a full decode with the player's THP decoders in
// DecodeAsThePlayer, and the ffprobe and ffmpeg programs when they are installed. At lays a typed
// view over the byte vector without a bounds check, so the vector must outlive the pointer and the
// offset must be in range. The ffmpeg test compares its files, loaded by ReadFile, with the
// Decoded result.
template <typename T>
const T* At(const std::vector<uint8_t>& bytes, size_t at) {
    return reinterpret_cast<const T*>(bytes.data() + at);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the movie player decodes: per frame the three planes (linear, Y then U then V, as ffmpeg
// writes them) and the first track's samples, interleaved as the movie has them.
struct Decoded {
    std::vector<uint8_t> video;
    std::vector<int16_t> audio;
};

// Follows the chain from the header: the first frame's offset and size come from there, and each
// frame's first word gives the size of the next one. The component table is followed directly by
// the video information and, in a movie with sound, the audio information.
Decoded DecodeAsThePlayer(const std::vector<uint8_t>& bytes) {
    Decoded out;
    const auto* header = At<GC_movieHeader>(bytes, 0);
    const uint32_t table = header->componentTableOffset;
    const auto* video = At<GC_movieVideoInfo>(bytes, table + sizeof(GC_movieComponents));
    const uint32_t components = At<GC_movieComponents>(bytes, table)->count;
    const uint32_t w = video->width, h = video->height;
    // In a silent movie this points at something other than audio information, so it is read only
    // when there is more than one component.
    const auto* audio = At<GC_movieAudioInfo>(bytes, table + sizeof(GC_movieComponents) + sizeof(*video));
    const uint32_t channels = components > 1 ? uint32_t(audio->channels) : 0;
    // The U and V planes have half the width and half the height of Y, so a quarter of its bytes.
    std::vector<uint8_t> planes[3] = {std::vector<uint8_t>(w * h), std::vector<uint8_t>(w * h / 4),
                                      std::vector<uint8_t>(w * h / 4)};
    // Room for two values a sample even in mono, because the decoder's output is read below with a
    // stride of two.
    std::vector<int16_t> pcm(size_t(header->largestSampleCount) * 2);
    uint32_t at = header->firstFrameOffset, size = header->firstFrameSize;
    for (uint32_t f = 0; f < header->frameCount; ++f) {
        const be32* words = At<be32>(bytes, at);
        const uint32_t videoSize = words[2];
        // The frame header is two words plus one size word for each component: 12 bytes for a
        // silent movie, 16 with sound. The picture starts right behind it.
        EXPECT_EQ(THPVideoDecode(&bytes[at + 8 + 4 * components], videoSize, planes[0].data(),
                                 planes[1].data(), planes[2].data(), w, h),
                  THP_VIDEO_OK);
        for (int p = 0; p < 3; ++p) {
            const uint32_t pw = p ? w / 2 : w, ph = p ? h / 2 : h;
            for (uint32_t y = 0; y < ph; ++y) {
                for (uint32_t x = 0; x < pw; ++x) {
                    // The decoder leaves its planes in the tiled order of I8 textures. THPI8Index
                    // turns a position into the tiled offset, and pushing row by row makes the
                    // output linear.
                    out.video.push_back(planes[p][THPI8Index(x, y, pw)]);
                }
            }
        }
        if (channels) {
            // This word exists only when the movie has sound; without it, the picture data starts
            // here.
            const uint32_t audioSize = words[3];
            const s32 n = THPAudioDecode(pcm.data(), header->largestSampleCount,
                                         &bytes[at + 8 + 4 * components + videoSize],
                                         audioSize / audio->trackCount, channels);
            EXPECT_GE(n, 0) << "frame " << f;
            // A negative result is an error and adds no samples, as the loop then does not run.
            for (s32 i = 0; i < n; ++i) {
                for (uint32_t c = 0; c < channels; ++c) {
                    out.audio.push_back(pcm[i * 2 + c]);
                }
            }
        }
        // Step over the current frame with its own size before that is replaced by the next one's.
        at += size;
        size = words[0];
    }
    return out;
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
    // 32 kHz at 25 frames a second is 1280 samples a frame, cut at whole ADPCM frames
    const std::vector<uint32_t> counts = {1274, 1274, 1288, 1288};
    // Every count is a multiple of 14, the samples in one ADPCM frame. The running total stays at
    // or below the ideal one until the end: 1274 of 1280, 2548 of 2560, 3836 of 3840. The last
    // frame then rounds up, to 5124 of 5120, so no sound is lost.
    EXPECT_EQ(movie::AudioFrameCounts({1280, 1280, 1280, 1280}), counts);
    EXPECT_EQ(uint32_t(header->largestSampleCount), 1288u);
    const auto* table = At<GC_movieComponents>(bytes, header->componentTableOffset);
    ASSERT_EQ(uint32_t(table->count), 2u);
    EXPECT_EQ(table->kinds[0], kMovieComponentVideo);
    EXPECT_EQ(table->kinds[1], kMovieComponentAudio);
    // 20 bytes of component table and 12 of video information come first.
    const auto* audio = At<GC_movieAudioInfo>(bytes, header->componentTableOffset + 20 + 12);
    EXPECT_EQ(uint32_t(audio->trackCount), 2u);
    // Counted for one track, 5124 samples, and not doubled for the second.
    EXPECT_EQ(uint32_t(audio->sampleCount), 1274u * 2 + 1288 * 2);

    // walk the frames as the reader does: each one names the next one's size
    uint32_t at = header->firstFrameOffset, size = header->firstFrameSize;
    std::vector<uint8_t> y(32 * 16), u(16 * 8), v(16 * 8);
    std::vector<int16_t> pcm(1288 * 2);
    for (uint32_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        // Checked before anything is read from the frame, because the views and decoders below
        // rely on it lying inside the file.
        ASSERT_LE(at + size, bytes.size());
        ASSERT_LE(size, uint32_t(header->largestFrameSize));
        EXPECT_EQ(at % 32, 0u) << "frames must stay aligned for the disc's reads";
        const be32* words = At<be32>(bytes, at);
        uint32_t videoSize = words[2], audioSize = words[3];
        ASSERT_LE(16 + videoSize + audioSize, size);
        // The outer remainder turns a padding of 32 into 0. With 1000 bytes of content, 1000 % 32
        // is 8 and the padding 24; with 1024 it is 0 and not 32.
        EXPECT_EQ(size - (16 + videoSize + audioSize), (32 - (16 + videoSize + audioSize) % 32) % 32)
            << "only the frame's end is padded";
        EXPECT_EQ(THPVideoDecode(&bytes[at + 16], videoSize, y.data(), u.data(), v.data(), 32, 16),
                  THP_VIDEO_OK);
        // the tracks lie end to end, each exactly its header and whole ADPCM frames
        const uint32_t trackSize = THPAudioTrackBytes(2, counts[f]);
        ASSERT_EQ(audioSize, 2 * trackSize);
        for (uint32_t t = 0; t < 2; ++t) {
            EXPECT_EQ(
                THPAudioDecode(pcm.data(), 1288, &bytes[at + 16 + videoSize + t * trackSize], trackSize, 2),
                s32(counts[f]));
        }
        if (f == 3) {
            EXPECT_EQ(at, uint32_t(header->lastFrameOffset));
            EXPECT_EQ(uint32_t(words[0]), uint32_t(header->firstFrameSize)) << "the last frame leads back";
        }
        at += size;
        size = words[0];
    }
    // The four sizes must lead exactly to the end of the file, with nothing behind the last frame.
    EXPECT_EQ(at, bytes.size());
}

TEST(MovieWriter, RefusesFramesThatDoNotFit) {
    movie::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    std::vector<movie::MovieFrame> frames = movie::GenerateFrames(layout, 2);
    // One element short of what the layout calls for. The writer must return no bytes at all and
    // name the frame, counted from zero.
    frames[1].tracks[0].pop_back();
    std::string error;
    EXPECT_TRUE(movie::WriteMovie(layout, frames, &error).empty());
    EXPECT_NE(error.find("frame 1"), std::string::npos) << error;
}

TEST(MovieWriter, FfprobeReadsTheContainer) {
    // A missing program gives a nonzero status, and the test is skipped instead of failed.
    if (std::system("ffprobe -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ffprobe is not installed";
    }
    movie::MovieLayout layout;
    layout.width = 64;
    layout.height = 48;
    std::vector<uint8_t> bytes = movie::WriteMovie(layout, movie::GenerateFrames(layout, 5), nullptr);
    // An array and not a pointer to the literal, because mkstemp writes the final name into it.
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
        // A line longer than the buffer arrives in pieces, and appending them puts it together
        // again.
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

// An independent reader of the console's movies decodes ours without a complaint: every picture as the
// player's decoder does (within the difference of two JPEG decoders), every sample exactly.
TEST(MovieWriter, FfmpegDecodesTheMovieAsThePlayerDoes) {
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const struct {
        const char* what;
        uint32_t width, height, channels;
        float frameRate;
        bool grain;
    } cases[] = {
        {"stereo, pictures whose scans hold 0xFF bytes", 128, 64, 2, 25.0f, true},
        {"mono at 30 frames a second", 64, 48, 1, 30.0f, false},
        {"no sound", 48, 32, 0, 25.0f, true},
    };
    std::string pattern = (fs::temp_directory_path() / "movie-ffmpeg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // the folder goes whatever way the test ends
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removal(&dir, [](const fs::path* d) {
        // With an error code remove_all reports a failure instead of throwing, which must not
        // happen during destruction.
        std::error_code ignored;
        fs::remove_all(*d, ignored);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        movie::MovieLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.channels = c.channels;
        layout.frameRate = c.frameRate;
        std::vector<movie::MovieFrame> frames = movie::GenerateFrames(layout, 6);
        // The condition includes the case's grain flag, so without it the generated pictures stay
        // as they are.
        for (uint32_t f = 0; c.grain && f < frames.size(); ++f) {
            frames[f].picture = movie::GenerateGrainPicture(c.width, c.height, f);
        }
        const std::vector<uint8_t> bytes = movie::WriteMovie(layout, frames, nullptr);
        ASSERT_FALSE(bytes.empty());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before ffmpeg opens it.
        std::ofstream(dir / "movie.thp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Sound is mapped only for movies that have it, since ffmpeg fails on mapping a stream
        // that is not there. With -v error a clean decode leaves errors.txt empty.
        const std::string command =
            "cd '" + dir.string() +
            "' && ffmpeg -nostdin -y -v error -i movie.thp -map 0:v -f rawvideo -pix_fmt yuvj420p video.yuv" +
            (c.channels ? " -map 0:a -f s16le audio.pcm" : "") + " 2> errors.txt";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::vector<uint8_t> errors = ReadFile(dir / "errors.txt");
        EXPECT_EQ(std::string(errors.begin(), errors.end()), "") << "ffmpeg found faults in the movie";

        const Decoded ours = DecodeAsThePlayer(bytes);
        const std::vector<uint8_t> video = ReadFile(dir / "video.yuv");
        // The comparison below indexes both vectors by the size of one, so a difference has to end
        // the test here.
        ASSERT_EQ(video.size(), ours.video.size()) << "ffmpeg decoded another number of pictures";
        int worst = 0;
        for (size_t i = 0; i < video.size(); ++i) {
            worst = std::max(worst, std::abs(int(video[i]) - int(ours.video[i])));
        }
        EXPECT_LE(worst, 2) << "ffmpeg's pictures differ from the player's";
        if (c.channels) {
            const std::vector<uint8_t> raw = ReadFile(dir / "audio.pcm");
            std::vector<int16_t> audio(raw.size() / 2);
            std::memcpy(audio.data(), raw.data(), audio.size() * 2);  // little-endian, as the host
            ASSERT_EQ(audio.size(), ours.audio.size()) << "ffmpeg decoded another number of samples";
            EXPECT_TRUE(audio == ours.audio) << "ffmpeg's samples differ from the player's";
        }
    }
}

}  // namespace
