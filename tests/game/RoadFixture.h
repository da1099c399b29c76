// tests/game/RoadFixture.h: a road of the game played through the whole program on the sample disc:
// a replay run headless in a folder of the test's own (its flash store in nand/), its debug output
// kept and its screenshots compared with the goldens in tests/game/golden/.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace programtest {

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plays the replay (a file of tests/game/replays/) headless up to the field given, with a
    // screenshot at each field of shots written as NAME-FIELD.png into the run's folder, where NAME is
    // the replay's name without ".txt". The exit status, or -1 when the run was stopped after ten
    // minutes (a loaded machine under the sanitizers). Options are more of the program's own, as one
    // string.
    int Play(const std::string& replay, int frames, const std::vector<int>& shots,
             const std::string& options = "");
    // The run's screenshot at the field given, as Play named it.
    std::filesystem::path Shot(int field) const;
    // The screenshot at the field given is within 1 % of pixels of its golden of the same name
    // (BRINDLEMOOR_UPDATE_GOLDEN=1: the screenshot becomes the golden).
    void ExpectGolden(int field) const;
    // The run went on to its last field and no script stopped on a fault.
    void ExpectRanToTheEnd(int frames) const;

    std::filesystem::path dir;
    std::string name;
    std::string debugOutput;
};

}  // namespace programtest
