// The power button pressed at a table of moments of a whole run on the sample disc: whatever the game
// is doing, the run ends on its own, soon, through the orderly shut-down.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/game/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// the exit status of a run that ends in order
constexpr int kOrderlyEndStatus = 0;
// the longest run here is about 530 fields, a second or two alone and up to a minute under the
// sanitizers on a loaded machine; one still going after ten minutes never ends
constexpr auto kRunBound = std::chrono::seconds(600);

struct Moment {
    const char* name;  // also the test's name
    const char* what;
    int frames;  // the power button is pressed after this field
    const char* replay;
};
void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.what;
}

// boot.txt ends the health-and-safety screen at field 100, skips the movie at 170, loads the save file
// under its messages from about 173 to 385, shows the boot splash while the fixed resources load from
// about 387 to 412, the title until 460, and opens the HOME menu over the main menu from 511 to 531;
// intro.txt ends the screen at field 100 too and lets the movie play whole, from about field 135 to
// 245
const Moment kMoments[] = {
    {"StartUp", "start-up, before the first picture", 8, ""},
    {"HealthScreenFadingIn", "the health-and-safety screen fading in", 30, ""},
    {"HealthScreenHeld", "the health-and-safety screen held", 80, ""},
    {"HealthScreenFadingOut", "the health-and-safety screen fading out", 110, "boot.txt"},
    {"MovieBeingPrepared", "the intro movie being prepared", 136, "intro.txt"},
    {"MovieEarlyOn", "the intro movie early on", 156, "intro.txt"},
    {"MovieHalfWay", "the intro movie half-way", 196, "intro.txt"},
    {"MovieLastFrames", "the intro movie's last frames", 241, "intro.txt"},
    {"LoadAfterTheMovie", "the pre-game load after the movie", 173, "boot.txt"},
    {"SaveFileLoad", "the save file's load under its message", 190, "boot.txt"},
    {"FrameLoop", "the frame loop with the load's outcome shown", 300, "boot.txt"},
    {"FixedLoad", "the fixed resources' load under the boot splash", 400, "boot.txt"},
    {"TitleScreen", "the title screen", 445, "boot.txt"},
    {"HomeMenuOpening", "the HOME menu as it opens", 511, "boot.txt"},
    {"HomeMenuOpen", "the HOME menu open", 521, "boot.txt"},
    {"HomeMenuClosing", "the HOME menu as it closes", 531, "boot.txt"},
};

struct Outcome {
    bool ended = false;
    int status = -1;  // the exit status, -1 when the run did not exit by itself
    std::string err;
};

using programtest::ReadText;

class PowerPress : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        dir = programtest::MakeRunFolder("brindlemoor-power");
        ASSERT_FALSE(dir.empty()) << "no folder for the run";
    }
    void TearDown() override { programtest::RemoveRunFolder(dir); }

    // runs the program headless with the debug output on; killed when it outlives the bound
    Outcome Start(int frames, const std::string& replay) {
        std::vector<std::string> args = {
            BRINDLEMOOR_PROGRAM,     "--headless", "--debug-log",         "--nand",
            (dir / "nand").string(), "--frames",   std::to_string(frames)};
        if (!replay.empty()) {
            args.push_back("--input");
            args.push_back(std::string(BRINDLEMOOR_REPLAYS) + "/" + replay);
        }
        const fs::path err = dir / "stderr.txt";
        Outcome run;
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open("/dev/null", O_WRONLY);
            const int log = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        EXPECT_GT(pid, 0) << "the program could not be started";
        const auto deadline = std::chrono::steady_clock::now() + kRunBound;
        int raw = 0;
        while (pid > 0 && !run.ended) {
            if (waitpid(pid, &raw, WNOHANG) == pid) {
                run.ended = true;
            } else if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &raw, 0);
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        run.status = run.ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.err = ReadText(err);
        return run;
    }

    fs::path dir;
};

TEST_P(PowerPress, EndsTheProgramInOrder) {
    const Moment& m = GetParam();
    SCOPED_TRACE(m.what);
    const Outcome run = Start(m.frames, m.replay);
    ASSERT_TRUE(run.ended) << "the run never ended after the power button\n" << run.err;
    EXPECT_EQ(run.status, kOrderlyEndStatus) << run.err;
    const size_t pressed = run.err.find("Power off: the services are shut down");
    ASSERT_NE(pressed, std::string::npos) << "the power button was not acted on\n" << run.err;
    EXPECT_NE(run.err.find("Shut-down: complete", pressed), std::string::npos)
        << "the program did not shut down in order after the power button\n"
        << run.err;
    EXPECT_EQ(run.err.find("failed"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(AtEveryMoment, PowerPress, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) { return info.param.name; });

}  // namespace
