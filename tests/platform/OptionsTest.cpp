// The host options of a run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/Options.h"

namespace {

// Feeds command lines to the host's option parser and checks the options it stores or the message
// it refuses them with. Parse builds an argument vector as a program start would, with the program
// name first, and takes its arguments by value because argv needs writable characters. The parsed
// values are read back through host::GetOptions, which is shared by the whole process, so a test
// looks at them right after its own successful call. A refused line is judged by its error text
// alone.
bool Parse(std::vector<std::string> args, std::string* error) {
    std::vector<char*> argv;
    std::string program = "brindlemoor";
    argv.push_back(program.data());
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    return host::ParseOptions(int(argv.size()), argv.data(), error);
}

// Mixes options that take a value with the bare flags --headless and --debug-log, so a flag that
// swallowed the next argument would shift the ones behind it.
TEST(HostOptions, ReadsEveryOption) {
    std::string error;
    ASSERT_TRUE(Parse({"--disc",
                       "d",
                       "--nand",
                       "n",
                       "--language",
                       "dutch",
                       "--headless",
                       "--frames",
                       "300",
                       "--input",
                       "play.txt",
                       "--screenshot",
                       "50:a.png",
                       "--screenshot",
                       "120:b.png",
                       "--screenshot-every",
                       "10",
                       "--screenshot-dir",
                       "shots",
                       "--wav",
                       "out.wav",
                       "--debug-log",
                       "--disc-fault",
                       "620:ResrcPAL.rez:cover-open:40",
                       "--flash-fault",
                       "900:power-cut",
                       "--render-threads",
                       "3"},
                      &error))
        << error;
    const host::Options& o = host::GetOptions();
    EXPECT_EQ(o.discDir, "d");
    EXPECT_EQ(o.nandDir, "n");
    // The language name is stored as a number, and dutch gives 6.
    EXPECT_EQ(o.language, 6);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.inputFile, "play.txt");
    // A repeated --screenshot adds to the list instead of replacing the first. The size is
    // asserted because the lines below index the second entry.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 120);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.renderThreads, 3);
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.wavFile, "out.wav");
    EXPECT_TRUE(o.debugLog);
    // The colons split 620:ResrcPAL.rez:cover-open:40 into the field it starts at, the file, the
    // drive status and the number of fields it lasts.
    EXPECT_EQ(o.discFault.field, 620);
    EXPECT_EQ(o.discFault.file, "ResrcPAL.rez");
    EXPECT_EQ(o.discFault.to, -1) << "without a range any read of the file";
    EXPECT_EQ(o.discFault.status, 5) << "the drive's state of an open cover";
    EXPECT_EQ(o.discFault.fields, 40);
    EXPECT_EQ(o.flashFault.field, 900);
    EXPECT_EQ(o.flashFault.kind, host::FlashFaultKind::kPowerCut);
}

TEST(HostOptions, NamesEachDriveStatusAndStoreFault) {
    // One letter is enough as a file name here, and field 0 is a valid start. The fatal status is
    // -1, which is a real value in this member, unlike the -1 that marks an absent fault in field.
    const struct {
        const char* disc;
        int status;
    } statuses[] = {{"0:a:cover-open:1", 5},
                    {"0:a:no-disc:1", 4},
                    {"0:a:wrong-disc:1", 6},
                    {"0:a:retry:1", 11},
                    {"0:a:fatal:1", -1}};
    for (const auto& c : statuses) {
        std::string error;
        // The options persist between passes, so each parse has to overwrite the status left by
        // the one before.
        ASSERT_TRUE(Parse({"--disc-fault", c.disc}, &error)) << error;
        EXPECT_EQ(host::GetOptions().discFault.status, c.status) << c.disc;
    }
    std::string error;
    // The range follows the file name after an @, so Data/a.rez@64-96 gives the name with its
    // folder, from 64 and to 96.
    ASSERT_TRUE(Parse({"--disc-fault", "7:Data/a.rez@64-96:retry:3"}, &error)) << error;
    EXPECT_EQ(host::GetOptions().discFault.file, "Data/a.rez");
    EXPECT_EQ(host::GetOptions().discFault.from, 64);
    EXPECT_EQ(host::GetOptions().discFault.to, 96);
    const struct {
        const char* flash;
        host::FlashFaultKind kind;
    } kinds[] = {{"0:write-error", host::FlashFaultKind::kWriteError},
                 {"0:short-transfer", host::FlashFaultKind::kShortTransfer},
                 {"0:power-cut", host::FlashFaultKind::kPowerCut}};
    for (const auto& c : kinds) {
        std::string error;
        ASSERT_TRUE(Parse({"--flash-fault", c.flash}, &error)) << error;
        EXPECT_EQ(host::GetOptions().flashFault.kind, c.kind) << c.flash;
    }
    // Parsing an empty command line right after the faults above shows that a parse starts from
    // the defaults. Since 0 is a valid field, -1 is what stands for no fault.
    ASSERT_TRUE(Parse({}, &error));
    EXPECT_EQ(host::GetOptions().discFault.field, -1) << "no fault unless asked";
    EXPECT_EQ(host::GetOptions().flashFault.field, -1) << "no fault unless asked";
}

TEST(HostOptions, RefusesBadOptionsWithAMessage) {
    // Each entry pairs a bad command line with a piece of the message it must cause. The disc
    // faults break one part at a time: a missing duration, an unknown status, an empty file name,
    // a negative field, or a range that is reversed or half given. A duration of 0 is well formed
    // but gets its own message. For the threads, 0 and 65 lie just outside the accepted 1 to 64.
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
        {{"--disc-fault", "10:a.rez:cover-open"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "10:a.rez:ajar:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "10::retry:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "10:a.rez:retry:0"}, "at least 1 field"},
        {{"--disc-fault", "-1:a.rez:retry:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "1:a.rez@96-64:retry:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "1:a.rez@64:retry:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "1:a.rez@64-:retry:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--disc-fault", "1:@0-64:retry:5"}, "FIELD:FILE[@FROM-TO]:STATUS:FIELDS"},
        {{"--flash-fault", "10"}, "FIELD:KIND"},
        {{"--flash-fault", "10:melted"}, "FIELD:KIND"},
        {{"--flash-fault", "x:power-cut"}, "FIELD:KIND"},
        {{"--render-threads", "0"}, "1 to 64"},
        {{"--render-threads", "65"}, "1 to 64"},
        {{"--render-threads", "all"}, "1 to 64"},
    };
    for (const auto& c : cases) {
        // The trace names only the option, which many cases share, so the check below prints the
        // message too and tells them apart.
        SCOPED_TRACE(c.args[0]);
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error));
        // Looks for the piece anywhere in the message, so the wording around it can change without
        // breaking the test.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
