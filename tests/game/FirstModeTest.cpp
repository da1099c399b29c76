// The whole program on the sample disc reaches the game loop with its first mode, the hotel with its
// mode, running, and shuts down in order.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

TEST(FirstMode, TheSampleDiscBootsIntoTheHotel) {
    const std::string command = std::string(BRINDLEMOOR_PROGRAM) + " --headless --debug-log --disc " +
                                BRINDLEMOOR_SAMPLE_DISC + " --frames 265 --input " + BRINDLEMOOR_REPLAYS +
                                "/boot.txt 2>&1";
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, run)) > 0;) {
        out.append(buffer, n);
    }
    const int status = pclose(run);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an orderly shut-down\n" << out;
    EXPECT_NE(out.find("Game loop: the first mode runs in area 2"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot be placed"), std::string::npos)
        << "quick play places the sample's dogs and staff\n"
        << out;
    EXPECT_NE(out.find("Shut-down: complete"), std::string::npos) << out;
}

}  // namespace
