// The whole program on the sample disc, run as a player starts it: the boot through the
// health-and-safety screen into the frame loop and the shut-down by the power button, compared with
// checked-in screenshots; start-up failing one step at a time on damaged discs; no disc at all.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/host/Png.h"
#include "tests/fixtures/Golden.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brindlemoor-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "nand");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // runs the program headless with its own flash store, the debug output on stderr
    Outcome Start(const std::string& args) {
        const fs::path err = dir / "stderr.txt";
        const std::string command = std::string("'") + BRINDLEMOOR_PROGRAM +
                                    "' --headless --debug-log --nand '" + (dir / "nand").string() + "' " +
                                    args + " >/dev/null 2>'" + err.string() + "'";
        Outcome run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.err = ReadText(err);
        return run;
    }

    // a copy of the sample disc to damage
    fs::path CopyOfSampleDisc() {
        const fs::path copy = dir / "disc";
        fs::copy(BRINDLEMOOR_SAMPLE_DISC, copy, fs::copy_options::recursive);
        return copy;
    }

    fs::path dir;
};

// The archive's header of id (a global id, or with member >= 0 that member of group id), given a type
// no fix-up takes, so that every load of it fails.
void RefuseResource(const fs::path& archive, int id, int member = -1) {
    std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(0, std::ios::end);
    const long long size = f.tellg();
    const auto word = [&](long long at) {
        unsigned char b[4];
        f.seekg(at);
        f.read(reinterpret_cast<char*>(b), 4);
        return unsigned(b[0]) << 24 | unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | b[3];
    };
    const unsigned first = word(size - 2048 + 4), count = word(size - 2048 + 8);
    const long long table = size - 2048 - (static_cast<long long>(count) * 24 + 2047) / 2048 * 2048;
    long long header = table + (static_cast<long long>(id) - first) * 24;
    if (member >= 0) {
        // a group's member table is the last table-size bytes of its data; its headers from byte 16
        const long long offset = word(header), stored = word(header + 4);
        const long long tableSize = word(header + 12) & 0xFFFF;
        header = offset + stored - tableSize + 16 + 24LL * member;
    }
    f.seekp(header + 12);
    const char refused[2] = {0x00, 0x02};
    f.write(refused, 2);
    ASSERT_TRUE(f.good()) << "cannot damage resource " << id;
}

// The share of pixels whose colour differs from the golden picture's by more than the tolerance.
double DifferentPixels(const std::string& shot, const std::string& golden) {
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    if (!host::ReadPng(shot, &a, &aw, &ah) || !host::ReadPng(golden, &b, &bw, &bh) || aw != bw || ah != bh) {
        return 1.0;
    }
    return double(fixtures::ComparePixels(a.data(), b.data(), a.size(), 12).pixels) / double(a.size());
}

TEST_F(WholeProgram, BootsThroughTheHealthScreenIntoTheFrameLoopAndShutsDown) {
    // field 40: the hold of the health-and-safety screen; 112: its fade-out; 160: the intro movie;
    // 200: the HOME menu over the frame loop; 225: the frame loop's empty world after the menu closed
    const int frames[] = {40, 112, 160, 200, 225};
    std::string args = "--frames 230 --input '" + std::string(BRINDLEMOOR_REPLAYS) + "/boot.txt'";
    for (int f : frames) {
        args += " --screenshot " + std::to_string(f) + ":'" +
                (dir / ("boot-" + std::to_string(f) + ".png")).string() + "'";
    }
    const Outcome run = Start(args);
    EXPECT_EQ(run.status, 1) << "main returns 1 after an orderly shut-down\n" << run.err;
    EXPECT_EQ(run.err.find("failed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Select Btn:0"), std::string::npos) << "the HOME menu must close back to the game";
    for (int f : frames) {
        SCOPED_TRACE(f);
        const std::string name = "boot-" + std::to_string(f) + ".png";
        EXPECT_LT(DifferentPixels((dir / name).string(), std::string(BRINDLEMOOR_GOLDEN) + "/" + name), 0.01)
            << "the screenshot differs from tests/game/golden/" << name;
    }
}

TEST_F(WholeProgram, StartUpStopsAtTheFirstFailingStep) {
    const struct {
        const char* what;
        void (*damage)(const fs::path& disc);
        const char* nand;  // empty: a fresh store
        const char* step;
    } cases[] = {
        {"a flash store that cannot be made", nullptr, "file", "FileMgrInit failed"},
        {"a setup file of a refused type", [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 11); },
         "", "LoadResourceRange(10, 32) failed"},
        {"no HOME sign", [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 204); }, "",
         "LoadNoHomeAvailable failed"},
        {"a HOME menu file missing", [](const fs::path& d) { fs::remove(d / "HomeButton2" / "config.txt"); },
         "", "SetupHomeMenu failed"},
        {"a health-and-safety picture that does not load",
         [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 206, 0); }, "", "StrapScreen failed"},
        {"a font that does not load", [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 41); }, "",
         "RunScreenLoop failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(dir / "disc", ignored);
        const fs::path disc = CopyOfSampleDisc();
        if (c.damage) {
            c.damage(disc);
        }
        std::string nand;
        if (std::string(c.nand) == "file") {
            std::ofstream(dir / "not-a-folder") << "x";
            nand = " --nand '" + (dir / "not-a-folder").string() + "'";
        }
        const Outcome run = Start("--frames 600 --input '" + std::string(BRINDLEMOOR_REPLAYS) +
                                  "/boot.txt' --disc '" + disc.string() + "'" + nand);
        EXPECT_EQ(run.status, 0) << "main returns 0 at the first failing step\n" << run.err;
        EXPECT_NE(run.err.find(std::string("Start-up: ") + c.step), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Start-up: ", run.err.find("Start-up: ") + 1), std::string::npos)
            << "nothing after the first failing step: " << run.err;
    }
}

// The left channel of a 16-bit stereo WAV file as the headless run writes it.
std::vector<int16_t> LeftOfWav(const fs::path& path) {
    const std::string bytes = ReadText(path);
    const size_t data = bytes.find("data");
    std::vector<int16_t> left;
    for (size_t at = data + 8; data != std::string::npos && at + 4 <= bytes.size(); at += 4) {
        left.push_back(int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
    }
    return left;
}

struct Level {
    double peakDb, rmsDb, crossingsPerSecond;
};

Level LevelOf(const std::vector<int16_t>& s, size_t from, size_t to) {
    double peak = 0, power = 0;
    int crossings = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        peak = std::max(peak, std::abs(double(s[i])));
        power += double(s[i]) * s[i];
        crossings += i > from && (s[i] < 0) != (s[i - 1] < 0);
    }
    const double n = double(to - from);
    return {20 * std::log10(peak / 32768), 10 * std::log10(power / n / (32768.0 * 32768.0)),
            crossings * 32000.0 / n};
}

TEST_F(WholeProgram, TheIntroMoviePlaysItsChime) {
    // the sample disc's intro: E (659 Hz) for 0.6 s, then C (523 Hz), each from a quarter of full
    // scale (-12 dB) dying away
    const fs::path wav = dir / "intro.wav";
    const Outcome run = Start("--frames 280 --input '" + std::string(BRINDLEMOOR_REPLAYS) +
                              "/intro.txt' --wav '" + wav.string() + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<int16_t> left = LeftOfWav(wav);
    const auto first = std::find_if(left.begin(), left.end(), [](int16_t v) { return v != 0; });
    ASSERT_NE(first, left.end()) << "the intro movie made no sound";
    const size_t start = size_t(first - left.begin());
    ASSERT_GE(left.size(), start + 2 * 32000) << "the movie's two seconds of sound did not play";
    const Level e = LevelOf(left, start, start + 17600), c = LevelOf(left, start + 20800, start + 60800);
    EXPECT_NEAR(e.peakDb, -12.0, 1.0) << "the first note's level";
    EXPECT_NEAR(e.rmsDb, -20.4, 1.0);
    EXPECT_NEAR(e.crossingsPerSecond, 2 * 659.25, 30) << "the first note is not an E";
    EXPECT_NEAR(c.peakDb, -13.4, 1.0) << "the second note's level";
    EXPECT_NEAR(c.rmsDb, -25.1, 1.0);
    EXPECT_NEAR(c.crossingsPerSecond, 2 * 523.25, 30) << "the second note is not a C";
}

TEST_F(WholeProgram, WithoutADiscItWaitsAndSaysWhereItLooked) {
    const fs::path missing = dir / "no-disc-here";
    const Outcome run = Start("--frames 30 --disc '" + missing.string() + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(missing.string()), std::string::npos)
        << "the message must name the folder: " << run.err;
}

}  // namespace
