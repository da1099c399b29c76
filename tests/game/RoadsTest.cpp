// The hotel's roads played through the whole program on the sample disc: a new profile into the
// hotel's tutorial, and the person the tutorial asks for selected with her command ring opened.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/game/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

class Roads : public ::testing::Test {
protected:
    void SetUp() override {
        dir = programtest::MakeRunFolder("brindlemoor-road");
        ASSERT_FALSE(dir.empty()) << "no folder for the run";
    }
    void TearDown() override { programtest::RemoveRunFolder(dir); }

    // plays the replay headless for the fields given with its own flash store, a screenshot at field
    // shot into the run's folder, the debug output kept; the exit status, or -1 when the run was
    // stopped after five minutes (a loaded machine under the sanitizers)
    int Play(const std::string& replay, int frames, int shot, const fs::path& picture) {
        const fs::path err = dir / "stderr.txt";
        const std::string command =
            "timeout 300 '" + std::string(BRINDLEMOOR_PROGRAM) + "' --headless --debug-log --nand '" +
            (dir / "nand").string() + "' --frames " + std::to_string(frames) + " --input '" +
            BRINDLEMOOR_REPLAYS + "/" + replay + "' --screenshot " + std::to_string(shot) + ":'" +
            picture.string() + "' >/dev/null 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        debugOutput = programtest::ReadText(err);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    fs::path dir;
    std::string debugOutput;
};

TEST_F(Roads, TheTutorialsPersonIsSelectedAndHerCommandRingOpens) {
    // field 1010: Tamsin selected in Check In, her ring of commands open around her
    const fs::path shot = dir / "tutorial-ring-1010.png";
    EXPECT_EQ(Play("tutorial-ring.txt", 1015, 1010, shot), 0) << debugOutput;
    EXPECT_EQ(debugOutput.find("failed"), std::string::npos) << debugOutput;
    EXPECT_NE(debugOutput.find("ended by the power button at field 1015"), std::string::npos)
        << "the run must go on to its last field\n"
        << debugOutput;
    const std::string golden = std::string(BRINDLEMOOR_GOLDEN) + "/tutorial-ring-1010.png";
    EXPECT_LT(programtest::DifferentPixels(shot.string(), golden), 0.01)
        << "the screenshot differs from tests/game/golden/tutorial-ring-1010.png";
}

}  // namespace
