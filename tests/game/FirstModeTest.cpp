// The whole program on the sample disc reaches the game loop with its first mode, the save file's
// load, which leads through the boot splash to the title, and shuts down in order.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

TEST(FirstMode, TheSampleDiscBootsThroughTheSaveFilesLoadAndTheSplashToTheTitle) {
    const std::string command = std::string(BRINDLEMOOR_PROGRAM) + " --headless --debug-log --disc " +
                                BRINDLEMOOR_SAMPLE_DISC + " --frames 470 --input " + BRINDLEMOOR_REPLAYS +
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
    const size_t first = out.find("Game loop: the first mode runs in area 0");
    ASSERT_NE(first, std::string::npos) << "the first mode is the load, in an empty area\n" << out;
    const size_t splash = out.find("Game flow: the boot splash", first);
    ASSERT_NE(splash, std::string::npos) << "the load's callback starts the splash\n" << out;
    EXPECT_NE(out.find("Game flow: the title screen", splash), std::string::npos) << out;
    EXPECT_EQ(out.find("could not be loaded"), std::string::npos) << "the fixed resources load\n" << out;
    EXPECT_NE(out.find("Shut-down: complete"), std::string::npos) << out;
}

}  // namespace
