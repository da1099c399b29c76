// The host options of a run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/Options.h"

namespace {

bool Parse(std::vector<std::string> args, std::string* error) {
    std::vector<char*> argv;
    std::string program = "brindlemoor";
    argv.push_back(program.data());
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    return host::ParseOptions(int(argv.size()), argv.data(), error);
}

TEST(HostOptions, ReadsEveryOption) {
    std::string error;
    ASSERT_TRUE(Parse({"--disc",     "d",
                       "--nand",     "n",
                       "--language", "dutch",
                       "--headless", "--frames",
                       "300",        "--input",
                       "play.txt",   "--screenshot",
                       "50:a.png",   "--screenshot",
                       "120:b.png",  "--screenshot-every",
                       "10",         "--screenshot-dir",
                       "shots",      "--wav",
                       "out.wav",    "--debug-log"},
                      &error))
        << error;
    const host::Options& o = host::GetOptions();
    EXPECT_EQ(o.discDir, "d");
    EXPECT_EQ(o.nandDir, "n");
    EXPECT_EQ(o.language, 6);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.inputFile, "play.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 120);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.wavFile, "out.wav");
    EXPECT_TRUE(o.debugLog);
}

TEST(HostOptions, RefusesBadOptionsWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--screenshot", "12"}, "N:FILE"},
        {{"--language", "klingon"}, "unknown language"},
        {{"--headless", "--window"}, "exclude"},
        {{"--screenshot-every", "5"}, "--screenshot-dir"},
        {{"--screenshot-dir", "shots"}, "needs --screenshot-every"},
        {{"--frames", "0"}, "at least 1"},
        {{"--screenshot-every", "0", "--screenshot-dir", "shots"}, "at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
