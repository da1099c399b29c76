// The hotel's roads played through the whole program on the sample disc: a new profile into the
// hotel's tutorial, the person the tutorial asks for selected with her command ring opened, and the
// tutorial played to its end in Corwin's Workshop.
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
    EXPECT_EQ(Play("tutorial.txt", 1015, 1010, shot), 0) << debugOutput;
    EXPECT_EQ(debugOutput.find("failed"), std::string::npos) << debugOutput;
    EXPECT_NE(debugOutput.find("ended by the power button at field 1015"), std::string::npos)
        << "the run must go on to its last field\n"
        << debugOutput;
    const std::string golden = std::string(BRINDLEMOOR_GOLDEN) + "/tutorial-ring-1010.png";
    EXPECT_LT(programtest::DifferentPixels(shot.string(), golden), 0.01)
        << "the screenshot differs from tests/game/golden/tutorial-ring-1010.png";
}

TEST_F(Roads, TheTutorialPlaysToItsEndInTheWorkshop) {
    // field 1088: Corwin's Workshop in part-searching mode after the tutorial's last script
    const fs::path shot = dir / "tutorial-end-1088.png";
    EXPECT_EQ(Play("tutorial.txt", 1090, 1088, shot), 0) << debugOutput;
    EXPECT_EQ(debugOutput.find("failed"), std::string::npos) << debugOutput;
    // the scripts run in the order they start: the start-up, the tutorial, and the one it hands over to
    for (const char* stopped : {"Script 2:", "Script 3:"}) {
        EXPECT_EQ(debugOutput.find(stopped), std::string::npos) << "a script stopped on a fault\n"
                                                                << debugOutput;
    }
    const size_t tutorial = debugOutput.find("Script 2 ended");
    ASSERT_NE(tutorial, std::string::npos) << "the tutorial must reach its last line\n" << debugOutput;
    EXPECT_NE(debugOutput.find("Script 3 ended", tutorial), std::string::npos)
        << "the tutorial's end must start its closing script and that must end\n"
        << debugOutput;
    EXPECT_NE(debugOutput.find("ended by the power button at field 1090"), std::string::npos) << debugOutput;
    const std::string golden = std::string(BRINDLEMOOR_GOLDEN) + "/tutorial-end-1088.png";
    EXPECT_LT(programtest::DifferentPixels(shot.string(), golden), 0.01)
        << "the screenshot differs from tests/game/golden/tutorial-end-1088.png";
}

}  // namespace
