// Input replay files: what a line means, and the messages for bad lines.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/InputReplay.h"

namespace {

// Pins down the replay text format from three sides: what good lines parse to, how bad lines are
// reported, and how a replay is handed out field by field. Parse serves the well-formed texts; a
// parse error fails the test with the parser's message, yet the caller still gets a replay back.
// Bad texts go straight to ParseInputReplay. The loading and playback tests work on the one replay
// the host holds, so they clear it to stay independent of each other.
host::InputReplay Parse(const std::string& text) {
    host::InputReplay r;
    std::string error;
    EXPECT_TRUE(host::ParseInputReplay(text, "play.txt", &r, &error)) << error;
    return r;
}

TEST(InputReplay, ReadsButtonsCountsPointerAndMotion) {
    host::InputReplay r = Parse(
        "# a comment line, then a blank one\n"
        "\n"
        "x50 wait\n"
        "A pointer 320 264   # aim at the centre and press A\n"
        "x3 b Home plus minus 1 2\n"
        "pointer off\n"
        "nunchuk on stick 0.5 -1 c z x2\n"
        "acc 0 -1 3\n"
        "shake x20\n"
        "twist up down left right\n"
        "disconnect\n"
        "connect busy\n");
    ASSERT_EQ(r.lines.size(), 10u);
    EXPECT_EQ(r.lines[0].lineNumber, 3);
    EXPECT_EQ(r.lines[0].fields, 50);
    EXPECT_EQ(r.lines[0].frame.buttons, 0u);
    EXPECT_FALSE(r.lines[0].frame.pointerOn);

    const host::RemoteFrame& a = r.lines[1].frame;
    EXPECT_EQ(a.buttons, 0x0004u);
    EXPECT_TRUE(a.pointerOn);
    EXPECT_EQ(a.pointerX, 320);
    EXPECT_EQ(a.pointerY, 264);

    EXPECT_EQ(r.lines[2].fields, 3);
    // Upper and lower case are both accepted. Buttons last for their own line only: A's bit 0x0004
    // from the line before is absent here, while the pointer carries over.
    EXPECT_EQ(r.lines[2].frame.buttons, 0x0080u | 0x0020u | 0x0100u | 0x0008u | 0x0001u | 0x0002u);
    EXPECT_TRUE(r.lines[2].frame.pointerOn) << "the pointer stays where it was aimed";
    EXPECT_EQ(r.lines[2].frame.pointerX, 320);
    EXPECT_FALSE(r.lines[3].frame.pointerOn);

    const host::RemoteFrame& n = r.lines[4].frame;
    EXPECT_TRUE(n.nunchuk);
    EXPECT_EQ(n.stickX, 0.5f);
    EXPECT_EQ(n.stickY, -1.0f);
    EXPECT_EQ(n.buttons, 0x0010u | 0x0040u);
    // The count may stand anywhere in the line, here at its end.
    EXPECT_EQ(r.lines[4].fields, 2);
    EXPECT_TRUE(r.lines[5].frame.nunchuk) << "the Nunchuk stays plugged in";
    EXPECT_EQ(r.lines[5].frame.stickX, 0.0f) << "the stick springs back";
    EXPECT_EQ(r.lines[5].frame.acc[2], 3.0f);
    EXPECT_EQ(r.lines[6].frame.acc[1], -1.0f) << "acceleration is at rest unless given";
    EXPECT_TRUE(r.lines[6].frame.shake);
    EXPECT_TRUE(r.lines[7].frame.twist);
    EXPECT_EQ(r.lines[7].frame.buttons, 0x2000u | 0x4000u | 0x0800u | 0x1000u);
    EXPECT_EQ(r.lines[8].frame.event, host::RemoteFrame::kDisconnect);
    EXPECT_EQ(r.lines[9].frame.event, host::RemoteFrame::kConnect);
    EXPECT_TRUE(r.lines[9].frame.busy);
}

TEST(InputReplay, ReadsTheReadmeExample) {
    host::InputReplay r = Parse(
        "# '#' starts a comment; blank lines are skipped\n"
        "x50 wait                  # 50 fields with nothing held\n"
        "pointer 320 264 x3        # aim at the centre of the 640 x 528 screen...\n"
        "A pointer 320 264         # ...and press A for one field\n"
        "x10 B left                # hold B and the cross pad's left for 10 fields\n"
        "pointer off               # the pointer leaves the screen\n"
        "x96 shake                 # swing the remote: one swing each 16 fields\n"
        "x81 twist                 # roll it forward and back: one roll each 9 fields\n"
        "acc 0 -1 3                # an acceleration of your own, in g\n"
        "nunchuk on stick 0 1 Z    # plug in the Nunchuk, push its stick up, hold Z\n"
        "disconnect                # the remote is lost...\n"
        "x20 wait\n"
        "connect                   # ...and found again\n");
    int fields = 0;
    for (const host::ReplayLine& line : r.lines) {
        fields += line.fields;
    }
    EXPECT_EQ(r.lines.size(), 12u);
    // A line without a count lasts one field, so the twelve lines add up to 266. The 96 fields of
    // shake make six swings of 16, and the 81 of twist nine rolls of 9.
    EXPECT_EQ(fields, 50 + 3 + 1 + 10 + 1 + 96 + 81 + 1 + 1 + 1 + 20 + 1);
}

TEST(InputReplay, NamesTheBadLine) {
    // Words are reported in lower case, so Q comes back as 'q'. The line number counts skipped
    // lines too, and a carriage return before the newline is no part of a word. The eleven-digit
    // count must be refused, not wrapped to a small number.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A\nQ\n", "play.txt:2: unknown word 'q'"},
        {"\n\n# c\npointer 12\n", "play.txt:4: 'pointer' needs x and y"},
        {"pointer ten 5\n", "play.txt:1: 'pointer' needs x and y"},
        {"acc 0 1\n", "play.txt:1: 'acc' needs x, y and z"},
        {"stick 0 1.5\n", "play.txt:1: the stick's x and y must lie within -1..1"},
        {"nunchuk\n", "play.txt:1: 'nunchuk' needs 'on' or 'off'"},
        {"x0\n", "play.txt:1: the field count 'x0' must lie within"},
        {"x99999999999\n", "play.txt:1: the field count"},
        {"x2 A x3\n", "play.txt:1: the field count is given twice"},
        {"shake acc 0 -1 2\n", "play.txt:1: only one of 'acc', 'shake' and 'twist'"},
        {"connect disconnect\n", "play.txt:1: 'connect' and 'disconnect' on one line"},
        {"A\r\nB\r\n3\r\n", "play.txt:3: unknown word '3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host::InputReplay r;
        std::string error;
        EXPECT_FALSE(host::ParseInputReplay(c.text, "play.txt", &r, &error));
        // rfind from position 0 tests for a prefix, so the cases can leave out the rest of a
        // message, such as the limits of the count.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "message was: " << error;
    }
}

TEST(InputReplay, LoadRefusesAMissingOrBadFileAndKeepsTheInput) {
    // The host's replay outlives a test. Clearing it first means that an active replay at the end
    // could only have come from the refused file.
    host::ClearInputReplay();
    std::string error;
    EXPECT_FALSE(host::LoadInputReplay("/nonexistent/play.txt", &error));
    EXPECT_NE(error.find("/nonexistent/play.txt"), std::string::npos) << error;

    std::string path = testing::TempDir() + "input_replay_bad.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Two good lines come before the bad one, so this also shows that a file is taken whole or not
    // at all.
    std::fputs("A\nA B\njump\n", f);
    std::fclose(f);
    EXPECT_FALSE(host::LoadInputReplay(path, &error));
    EXPECT_EQ(error,
              path +
                  ":3: unknown word 'jump' (buttons: A B 1 2 plus minus home up down left right C Z; "
                  "also wait, xN, pointer, acc, stick, shake, twist, nunchuk, busy, connect, disconnect)");
    EXPECT_FALSE(host::InputReplayActive());
    std::remove(path.c_str());
}

TEST(InputReplay, WalksFieldByFieldWithEventsOnTheFirstFieldOnly) {
    // Three fields in all: two for the first line, with A held on both but the disconnect only on
    // the first, then one for B. The fourth call must return false.
    host::UseInputReplay(Parse("x2 disconnect A\nB\n"));
    host::RemoteFrame f;
    ASSERT_TRUE(host::NextReplayFrame(&f));
    EXPECT_EQ(f.event, host::RemoteFrame::kDisconnect);
    ASSERT_TRUE(host::NextReplayFrame(&f));
    EXPECT_EQ(f.event, host::RemoteFrame::kNone);
    EXPECT_EQ(f.buttons, 0x0004u);
    ASSERT_TRUE(host::NextReplayFrame(&f));
    EXPECT_EQ(f.buttons, 0x0080u);
    EXPECT_FALSE(host::NextReplayFrame(&f)) << "the replay has run out";
    host::ClearInputReplay();
}

}  // namespace
