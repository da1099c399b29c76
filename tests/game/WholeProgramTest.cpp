// The whole program on the sample disc, run as a player starts it: the boot through the
// health-and-safety screen and the front end to the main menu and the shut-down by the power button,
// compared with checked-in screenshots; a new profile typed on the keyboard, saved and played; a reset from
// the HOME menu and the run going on after it; the system menu; how a run ends, its exit status and its last
// line on stderr; start-up failing one step at a time on damaged discs and flash stores; no archive at all.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/game/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
    std::string last;  // the last line on stderr: how the run ended
};

std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

using programtest::DifferentPixels;
using programtest::ReadText;

class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = programtest::MakeRunFolder("brindlemoor-run");
        ASSERT_FALSE(dir.empty()) << "no folder for the run";
    }
    void TearDown() override { programtest::RemoveRunFolder(dir); }

    // runs the program headless with its own flash store, the debug output on stderr; prefix goes
    // before the program (fewer powers, say); a run that does not end within ten minutes (a loaded machine
    // under the sanitizers) is stopped
    Outcome Start(const std::string& args, const std::string& prefix = "") {
        const fs::path err = dir / "stderr.txt";
        const std::string command = "timeout 600 " + prefix + " '" + BRINDLEMOOR_PROGRAM +
                                    "' --headless --debug-log --nand '" + (dir / "nand").string() + "' " +
                                    args + " >/dev/null 2>'" + err.string() + "'";
        Outcome run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.err = ReadText(err);
        run.last = LastLine(run.err);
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

// A big-endian word of an open archive.
unsigned Word(std::fstream& f, long long at) {
    unsigned char b[4];
    f.seekg(at);
    f.read(reinterpret_cast<char*>(b), 4);
    return unsigned(b[0]) << 24 | unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | b[3];
}

long long ArchiveSize(std::fstream& f) {
    f.seekg(0, std::ios::end);
    return f.tellg();
}

// Where the archive's header of id lies (a global id, or with member >= 0 that member of group id).
long long HeaderAt(std::fstream& f, int id, int member = -1) {
    const long long size = ArchiveSize(f);
    const unsigned first = Word(f, size - 2048 + 4), count = Word(f, size - 2048 + 8);
    const long long table = size - 2048 - (static_cast<long long>(count) * 24 + 2047) / 2048 * 2048;
    const long long header = table + (static_cast<long long>(id) - first) * 24;
    if (member < 0) {
        return header;
    }
    // a group's member table is the last table-size bytes of its data; its headers from byte 16
    const long long offset = Word(f, header), stored = Word(f, header + 4);
    const long long tableSize = Word(f, header + 12) & 0xFFFF;
    return offset + stored - tableSize + 16 + 24LL * member;
}

// The archive's header of id given a type no fix-up takes, so that every load of it fails.
void RefuseResource(const fs::path& archive, int id, int member = -1) {
    std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(HeaderAt(f, id, member) + 12);
    const char refused[2] = {0x00, 0x02};
    f.write(refused, 2);
    ASSERT_TRUE(f.good()) << "cannot damage resource " << id;
}

// Flips bits of one byte of the archive: at offset in its trailer (its last 2048 bytes), or with id
// >= 0 at offset in that id's header.
void FlipBits(const fs::path& archive, int offset, int bits, int id = -1) {
    std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
    const long long at = (id < 0 ? ArchiveSize(f) - 2048 : HeaderAt(f, id)) + offset;
    char b = 0;
    f.seekg(at);
    f.get(b);
    f.seekp(at);
    f.put(char(b ^ bits));
    ASSERT_TRUE(f.good()) << "cannot damage the archive at " << at;
}

TEST_F(WholeProgram, BootsThroughTheHealthScreenIntoTheFrameLoopAndShutsDown) {
    // field 40: the hold of the health-and-safety screen; 112: its fade-out; 160: the intro movie;
    // 440: the title with its prompt; 520: the HOME menu over the main menu; 555: the main menu after
    // the menu closed
    const int frames[] = {40, 112, 160, 440, 520, 555};
    std::string args = "--frames 560 --input '" + std::string(BRINDLEMOOR_REPLAYS) + "/boot.txt'";
    for (int f : frames) {
        args += " --screenshot " + std::to_string(f) + ":'" +
                (dir / ("boot-" + std::to_string(f) + ".png")).string() + "'";
    }
    const Outcome run = Start(args);
    EXPECT_EQ(run.status, 0) << "an orderly shut-down is a success\n" << run.err;
    EXPECT_EQ(run.err.find("failed"), std::string::npos) << run.err;
    const std::string ending = ", ended by the power button at field 560 (--frames)";
    EXPECT_EQ(run.last.rfind("brindlemoor: ran 56", 0), 0u)
        << "the fields run to the shut-down: " << run.last;
    EXPECT_EQ(run.last.substr(run.last.size() - std::min(run.last.size(), ending.size())), ending)
        << "one closing line with the reason and without the hint, since the run wrote screenshots: "
        << run.last;
    EXPECT_NE(run.err.find("Select Btn:0"), std::string::npos) << "the HOME menu must close back to the game";
    EXPECT_NE(run.err.find("Game flow: the title screen"), std::string::npos) << run.err;
    for (int f : frames) {
        SCOPED_TRACE(f);
        const std::string name = "boot-" + std::to_string(f) + ".png";
        EXPECT_LT(DifferentPixels((dir / name).string(), std::string(BRINDLEMOOR_GOLDEN) + "/" + name), 0.01)
            << "the screenshot differs from tests/game/golden/" << name;
    }
}

TEST_F(WholeProgram, ANewProfileTypedOnTheKeyboardIsSavedAndPlaysInTheHotel) {
    // 560: the profile screen's keyboard; 850: the hotel with the tutorial, after the save
    const int frames[] = {560, 850};
    std::string args = "--frames 860 --input '" + std::string(BRINDLEMOOR_REPLAYS) + "/new-game.txt'";
    for (int f : frames) {
        args += " --screenshot " + std::to_string(f) + ":'" +
                (dir / ("new-game-" + std::to_string(f) + ".png")).string() + "'";
    }
    const Outcome run = Start(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("failed"), std::string::npos) << run.err;
    const std::string saved = ReadText(dir / "nand" / "title" / "00010000" / "52424d45" / "data" / "GAME");
    ASSERT_GE(saved.size(), size_t(24 + 32)) << "the new profile must be saved";
    EXPECT_EQ(saved.substr(24, 4), std::string("Rex", 4)) << "record 0 holds the typed name";
    EXPECT_EQ(saved.substr(56, 4), std::string("\0\0\0\1", 4)) << "and is in use";
    for (int f : frames) {
        SCOPED_TRACE(f);
        const std::string name = "new-game-" + std::to_string(f) + ".png";
        EXPECT_LT(DifferentPixels((dir / name).string(), std::string(BRINDLEMOOR_GOLDEN) + "/" + name), 0.01)
            << "the screenshot differs from tests/game/golden/" << name;
    }
}

TEST_F(WholeProgram, AResetFromTheHomeMenuStartsTheGameAgainAndTheRunGoesOn) {
    // fields 60 and 315: the health-and-safety screen's hold at power-on and in the boot after the
    // reset; 540: the frame loop after the restarted game's HOME menu closed
    const fs::path first = dir / "reset-60.png", again = dir / "reset-315.png", after = dir / "reset-540.png";
    const Outcome run = Start("--frames 550 --input '" + std::string(BRINDLEMOOR_REPLAYS) +
                              "/reset.txt' --screenshot 60:'" + first.string() + "' --screenshot 315:'" +
                              again.string() + "' --screenshot 540:'" + after.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t reset = run.err.find("Select Btn:2");
    ASSERT_NE(reset, std::string::npos) << "the menu's RESET must be chosen\n" << run.err;
    EXPECT_EQ(run.err.find("Select Btn:2", reset + 1), std::string::npos)
        << "the replay goes on after the press, so RESET is chosen once\n"
        << run.err;
    EXPECT_NE(run.err.find("Current directory", reset), std::string::npos) << "the game must start again";
    EXPECT_NE(run.err.find("Select Btn:0", reset), std::string::npos)
        << "the replay's later lines open and close the menu of the restarted game\n"
        << run.err;
    EXPECT_EQ(run.err.find("failed"), std::string::npos) << run.err;
    EXPECT_NE(run.last.find(" with 1 reset, ended by the power button at field 550 (--frames)"),
              std::string::npos)
        << "--frames counts the fields of the whole run: " << run.last;
    EXPECT_EQ(DifferentPixels(again.string(), first.string()), 0.0)
        << "the boot after the reset shows the health-and-safety screen as the boot at power-on did";
    EXPECT_TRUE(fs::exists(after)) << "the screenshots go by the run's field count, across the reset";
}

TEST_F(WholeProgram, PowerPressedAroundAResetEndsTheRun) {
    // RESET is chosen at field 245, the game shuts down over the next two fields and starts again; the
    // power button at any of these fields, whether the old game, neither or the new one sees it, ends
    // the run in order, where a lost press would leave the restarted game running for ever
    for (int frames = 245; frames <= 248; ++frames) {
        SCOPED_TRACE(frames);
        const Outcome run =
            Start("--frames " + std::to_string(frames) + " --input '" + BRINDLEMOOR_REPLAYS + "/reset.txt'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.last.find("ended by the power button at field " + std::to_string(frames)),
                  std::string::npos)
            << run.last;
    }
}

TEST_F(WholeProgram, TheSystemMenuEndsTheRunInOrder) {
    const Outcome run =
        Start("--frames 400 --input '" + std::string(BRINDLEMOOR_REPLAYS) + "/system-menu.txt'");
    EXPECT_EQ(run.status, 0) << "the system menu is an orderly end\n" << run.err;
    EXPECT_NE(run.err.find("Select Btn:1"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("failed"), std::string::npos) << "the game shuts down in order\n" << run.err;
    EXPECT_NE(run.last.find("ended by the HOME menu's system menu"), std::string::npos) << run.last;
    EXPECT_EQ(run.last.find("ran 40"), std::string::npos) << "the run ends before --frames: " << run.last;
}

TEST_F(WholeProgram, AHeadlessRunThatWritesNothingSaysHowToSeeTheGame) {
    const Outcome run = Start("--frames 20");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.last.find("brindlemoor: ran "), std::string::npos) << run.last;
    EXPECT_NE(run.last.find("ended by the power button at field 20 (--frames)"), std::string::npos)
        << run.last;
    EXPECT_NE(run.last.find("--window"), std::string::npos) << "the hint must name --window: " << run.last;
    EXPECT_NE(run.last.find("--screenshot"), std::string::npos) << run.last;
}

TEST_F(WholeProgram, StartUpStopsAtTheFirstFailingStep) {
    // root writes into any folder: that run is made without root's power to pass over a folder's modes
    const std::string noOverride =
        geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search" : "";
    const struct {
        const char* what;
        void (*damage)(const fs::path& disc);
        const char* nand;  // empty: a fresh store; "file" a file; "read-only" a folder no one may write
        const char* step;
        const char* cause;  // the last line on stderr names the step, then this
    } cases[] = {
        {"a flash store that is a file", nullptr, "file", "FileMgrInit",
         "NAND: cannot make the flash store in"},
        {"a flash store in a read-only folder", nullptr, "read-only", "FileMgrInit", "Permission denied"},
        {"a setup file of a refused type", [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 11); },
         "", "LoadResourceRange(10, 32)", "LoadResourceRange: resource 11 does not load"},
        {"an archive whose trailer has a flipped bit in its first id",
         [](const fs::path& d) { FlipBits(d / "ResrcPAL.rez", 4 + 3, 0x10); }, "",
         "LoadResourceRange(10, 32)", "resource 10 is in no open archive"},
        {"no HOME sign", [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 204); }, "",
         "LoadNoHomeAvailable", "refused"},
        {"a HOME menu file missing", [](const fs::path& d) { fs::remove(d / "HomeButton2" / "config.txt"); },
         "", "SetupHomeMenu", "cannot open HomeButton2/config.txt"},
        {"a health-and-safety picture that does not load",
         [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 206, 0); }, "", "StrapScreen", "refused"},
        {"a font that does not load", [](const fs::path& d) { RefuseResource(d / "ResrcPAL.rez", 41); }, "",
         "RunScreenLoop", "LoadResourceRange: resource 41 does not load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(dir / "disc", ignored);
        const fs::path disc = CopyOfSampleDisc();
        if (c.damage) {
            c.damage(disc);
        }
        std::string nand, prefix;
        if (std::string(c.nand) == "file") {
            std::ofstream(dir / "not-a-folder") << "x";
            nand = " --nand '" + (dir / "not-a-folder").string() + "'";
        } else if (std::string(c.nand) == "read-only") {
            fs::create_directories(dir / "read-only");
            chmod((dir / "read-only").c_str(), 0555);
            nand = " --nand '" + (dir / "read-only").string() + "'";
            prefix = noOverride;
        }
        const Outcome run = Start("--frames 600 --input '" + std::string(BRINDLEMOOR_REPLAYS) +
                                      "/boot.txt' --disc '" + disc.string() + "'" + nand,
                                  prefix);
        EXPECT_EQ(run.status, 1) << "a failed step is a failure\n" << run.err;
        EXPECT_NE(run.err.find(std::string("Start-up: ") + c.step + " failed"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Start-up: ", run.err.find("Start-up: ") + 1), std::string::npos)
            << "nothing after the first failing step: " << run.err;
        const std::string said = "brindlemoor: the game stopped at " + std::string(c.step) + ": ";
        EXPECT_EQ(run.last.rfind(said, 0), 0u) << run.last;
        EXPECT_NE(run.last.find(c.cause, said.size()), std::string::npos) << run.last;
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
    EXPECT_EQ(run.status, 0) << run.err;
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

TEST_F(WholeProgram, WithoutAnArchiveItWaitsAndSaysWhereItLookedAndWhy) {
    const fs::path missing = dir / "no-disc-here";
    const fs::path damaged = CopyOfSampleDisc();
    // resource 12's header claims more stored bytes than the data holds
    FlipBits(damaged / "ResrcPAL.rez", 4, 0x40, 12);
    const struct {
        const char* what;
        fs::path disc;
        const char* cause;
    } cases[] = {
        {"no disc", missing, "it is not on the disc"},
        {"a header that does not fit", damaged, "a header does not fit the file (resource 12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = Start("--frames 30 --disc '" + c.disc.string() + "'");
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.last, "brindlemoor: no game disc: ResrcPAL.rez in " + c.disc.string() +
                                " could not be opened: " + c.cause);
        const size_t reported = run.err.find(c.cause);
        ASSERT_NE(reported, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("not opened", reported), std::string::npos)
            << "the debug output names the cause once, not on every retry:\n"
            << run.err;
    }
}

TEST_F(WholeProgram, RefusesOptionsThatWouldRunForEverOrWriteNothing) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frames 0", "--frames needs a count of at least 1"},
        {"--screenshot-dir shots", "--screenshot-dir needs --screenshot-every"},
        {"--frobnicate", "unknown option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Start(c.args);
        EXPECT_EQ(run.status, 64);
        EXPECT_NE(run.last.find(c.says), std::string::npos) << run.last;
    }
}

TEST_F(WholeProgram, MakesAMissingScreenshotFolderOrRefusesToStart) {
    const fs::path shots = dir / "shots" / "run";
    const Outcome run = Start("--frames 20 --screenshot-every 10 --screenshot-dir '" + shots.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(shots / "frame_000010.png"));
    EXPECT_TRUE(fs::exists(shots / "frame_000020.png"));
    EXPECT_EQ(run.last.find("--window"), std::string::npos) << "a run that writes pictures needs no hint";

    std::ofstream(dir / "a-file") << "x";
    const Outcome refused = Start("--frames 20 --screenshot-every 10 --screenshot-dir '" +
                                  (dir / "a-file" / "shots").string() + "'");
    EXPECT_EQ(refused.status, 64) << "a folder that cannot be made stops the run before it starts";
    EXPECT_NE(refused.last.find("cannot make the screenshot folder"), std::string::npos) << refused.last;
}

}  // namespace
