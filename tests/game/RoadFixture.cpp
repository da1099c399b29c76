/*
 * Runs the game program as a child process through the shell and judges it by its exit status, its
 * stderr text and its screenshots. Play leaves name and debugOutput behind for the checks that
 * follow, so it has to come before them. A second Play in one test replaces both, while dir, and
 * with it the flash store in nand, carries over from the run before.
 */
#include "tests/game/RoadFixture.h"

#include <cstdlib>

#include <sys/wait.h>

#include "tests/game/ProgramRun.h"

namespace programtest {

namespace fs = std::filesystem;

void RoadTest::SetUp() {
    dir = MakeRunFolder("brindlemoor-road");
    ASSERT_FALSE(dir.empty()) << "no folder for the run";
}

void RoadTest::TearDown() {
    RemoveRunFolder(dir);
}

int RoadTest::Play(const std::string& replay, int frames, const std::vector<int>& shots,
                   const std::string& options) {
    // "rescue-pound.txt" gives "rescue-pound"; a name without ".txt" is kept whole, since rfind
    // then yields npos.
    name = replay.substr(0, replay.rfind(".txt"));
    const fs::path err = dir / "stderr.txt";
    // the longest chapter roads take minutes on a loaded machine; the limit only catches a hang
    std::string command = "timeout 1200 '" + std::string(BRINDLEMOOR_PROGRAM) +
                          "' --headless --debug-log --nand '" + (dir / "nand").string() + "' --frames " +
                          std::to_string(frames) + " --input '" + BRINDLEMOOR_REPLAYS + "/" + replay + "' " +
                          options;
    for (const int field : shots) {
        command += " --screenshot " + std::to_string(field) + ":'" + Shot(field).string() + "'";
    }
    // The redirection truncates stderr.txt, so debugOutput holds the latest run alone.
    command += " >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    debugOutput = ReadText(err);
    // The value from system is a wait status, whose exit code means something only after a normal
    // exit.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

fs::path RoadTest::Shot(int field) const {
    return dir / (name + "-" + std::to_string(field) + ".png");
}

void RoadTest::ExpectGolden(int field) const {
    const std::string file = name + "-" + std::to_string(field) + ".png";
    const std::string golden = std::string(BRINDLEMOOR_GOLDEN) + "/" + file;
    // A value starting with 1 replaces the golden and skips the comparison.
    if (const char* update = std::getenv("BRINDLEMOOR_UPDATE_GOLDEN"); update && *update == '1') {
        std::error_code failed;
        fs::copy_file(Shot(field), golden, fs::copy_options::overwrite_existing, failed);
        EXPECT_FALSE(failed) << "the golden " << golden << " could not be written: " << failed.message();
        return;
    }
    EXPECT_LT(DifferentPixels(Shot(field).string(), golden), 0.01)
        << "the screenshot differs from tests/game/golden/" << file << "; this run's is " << Shot(field);
}

void RoadTest::ExpectRanToTheEnd(int frames) const {
    EXPECT_EQ(debugOutput.find("failed"), std::string::npos) << debugOutput;
    EXPECT_NE(debugOutput.find("ended by the power button at field " + std::to_string(frames)),
              std::string::npos)
        << "the run must go on to its last field\n"
        << debugOutput;
}

}  // namespace programtest
