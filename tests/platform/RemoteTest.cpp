// The host remote: replayed and window input through WPAD and KPAD, one sample per field.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/Desktop.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Remote.h"
#include "platform/vi/VI.h"
#include "platform/wpad/KPAD.h"
#include "platform/wpad/WPAD.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Drives the emulated remote from a replay script or from the desktop input and checks what the
// game would read. A test hands its script to Play or fills the DesktopInput, then calls Field,
// which waits one retrace and reads the sample that field produced. The remotes, the desktop input
// and the options are global, so the fixture clears the first two around each test and a test that
// changes an option puts it back. A new script can be played in mid-test and takes over from the
// next field.
class HostRemote : public ConsoleTest {
protected:
    // The remotes and the desktop input are cleared before the two libraries start, so no script
    // or key press of an earlier test reaches the first sample.
    void SetUp() override {
        ConsoleTest::SetUp();
        host::ResetRemotes();
        host::GetDesktopInput() = host::DesktopInput{};
        WPADInit();
        KPADInit();
    }
    void TearDown() override {
        host::ResetRemotes();
        host::GetDesktopInput() = host::DesktopInput{};
    }
    // Parses the script and makes it the current replay. ASSERT_TRUE needs a void function and
    // leaves only Play when it fails, so the calling test carries on after a bad script.
    void Play(const std::string& text) {
        host::InputReplay r;
        std::string error;
        ASSERT_TRUE(host::ParseInputReplay(text, "test", &r, &error)) << error;
        host::UseInputReplay(r);
    }
    // one field, then channel 0's sample (false when none)
    bool Field(KPADStatus* s) {
        // The wait has to come first: samples are made at the retrace, and a read without one
        // finds nothing new.
        VIWaitForRetrace();
        return KPADRead(0, s, 1) == 1;
    }
};

// Turns a direction into degrees from 0 up to 360, counted clockwise from the positive y axis;
// 57.29578 converts from radians. For (0, -1) atan2 gives -90 degrees, so the result is 180. For
// (-1, 0) it is 90 - 180 = -90, which wraps to 270.
float Heading(float x, float y) {
    float h = 90 - 57.29578f * std::atan2(y, x);
    return h < 0 ? h + 360 : h;
}

TEST_F(HostRemote, GivesOneSamplePerFieldWithPressesAndReleases) {
    // A is held for one field, then A and B for two, then nothing. When B joins, hold goes from
    // 0x0004 to 0x0084 and trig shows only the new 0x0080; both bits appear in release once they
    // are let go.
    Play("A\nx2 A B\n\n");
    KPADStatus s;
    EXPECT_EQ(KPADRead(0, &s, 1), 0) << "no sample before the first field";
    const struct {
        u32 hold, trig, release;
    } expected[] = {
        {0x0004, 0x0004, 0}, {0x0084, 0x0080, 0}, {0x0084, 0, 0}, {0, 0, 0x0084}, {0, 0, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(&e - expected);
        ASSERT_TRUE(Field(&s));
        EXPECT_EQ(s.hold, e.hold);
        EXPECT_EQ(s.trig, e.trig);
        EXPECT_EQ(s.release, e.release);
        EXPECT_EQ(KPADRead(0, &s, 1), 0) << "a field's sample is read once";
    }
}

TEST_F(HostRemote, PointerPixelsComeBackAsTheSamePixels) {
    // The corners, the centre and a few odd pixels. The conversion back truncates, so a position a
    // hair too small would come out one pixel short.
    const int pixels[][2] = {{0, 0}, {320, 264}, {639, 527}, {1, 526}, {17, 3}};
    for (const auto& p : pixels) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        Play("pointer " + std::to_string(p[0]) + " " + std::to_string(p[1]) + "\n");
        KPADStatus s;
        ASSERT_TRUE(Field(&s));
        EXPECT_GT(s.dpdValid, 0);
        EXPECT_GE(s.pos.x, -1.0f);
        EXPECT_LE(s.pos.y, 1.0f);
        // the game's mapping of the pointer onto the screen
        EXPECT_EQ(int(640 * (1 + s.pos.x) / 2), p[0]);
        EXPECT_EQ(int(528 * (1 + s.pos.y) / 2), p[1]);
    }
    Play("pointer 0 0\npointer off\n");
    KPADStatus s;
    ASSERT_TRUE(Field(&s));
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.dpdValid, 0);
    EXPECT_LT(s.pos.y, -0.99f) << "an invalid pointer keeps its last position (top left, y downward)";
}

TEST_F(HostRemote, PointerFilterSettlesOnTheAimedPixel) {
    KPADSetPosParam(0, 0.05f, 0.9f);
    // Field 1 aims at 10, 10 and fields 2 to 5 at 600, 500. The first check falls on field 2,
    // right at the jump, and the second on field 4.
    Play("pointer 10 10\nx4 pointer 600 500\n");
    KPADStatus s;
    ASSERT_TRUE(Field(&s));
    ASSERT_TRUE(Field(&s));
    EXPECT_LT(int(640 * (1 + s.pos.x) / 2), 600) << "a jump is followed, not taken whole";
    EXPECT_GT(s.speed, 0.0f);
    ASSERT_TRUE(Field(&s));
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(int(640 * (1 + s.pos.x) / 2), 600) << "settled on the third field after the jump";
    EXPECT_EQ(int(528 * (1 + s.pos.y) / 2), 500);
}

TEST_F(HostRemote, DisconnectsAndReconnects) {
    Play("A\ndisconnect x2 A\nconnect B\n");
    KPADStatus s;
    // Starts at a value that the probe is not expected to give, so the check of the type shows
    // that it was written.
    u32 type = 99;
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_CORE);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Field(&s)) << "a lost remote has no samples";
        EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NO_CONTROLLER);
        EXPECT_EQ(type, WPAD_DEV_NOT_FOUND);
    }
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.hold, 0x0080u);
    EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);

    // This drop comes from the game's side and shows in the next probe, without a field in
    // between.
    WPADDisconnect(0);
    EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NO_CONTROLLER);
    EXPECT_FALSE(Field(&s)) << "the game dropped it: it stays away until connected again";
    Play("connect\n");
    EXPECT_TRUE(Field(&s));
    EXPECT_EQ(WPADProbe(1, nullptr), WPAD_ERR_NO_CONTROLLER) << "channel 1 is empty";
}

TEST_F(HostRemote, BusyRemoteAnswersBusyAndGivesNoSample) {
    Play("nunchuk on A\nbusy A\nA\n");
    KPADStatus s;
    u32 type = 0;
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.devType, WPAD_DEV_NUNCHUK);
    EXPECT_FALSE(Field(&s));
    // A busy remote is still connected, so the probe gives its device type along with the error.
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_BUSY);
    EXPECT_EQ(type, WPAD_DEV_NUNCHUK);
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.trig, 0u) << "A stayed down across the busy field";
}

// Indexed by channel. The entries start at 0, so the error expected for channel 2 also proves that
// its callback ran.
s32 dpdResults[4];
int dpdCalls;
void RecordDpd(s32 chan, s32 result) {
    dpdResults[chan] = result;
    ++dpdCalls;
}

TEST_F(HostRemote, PointerCameraSwitchesAtTheNextFieldAndReportsIt) {
    // The counter outlives a test, so it is cleared before the callbacks are set.
    dpdCalls = 0;
    KPADSetControlDpdCallback(0, RecordDpd);
    // Channel 2 has no remote, and its callback serves the failing switch at the end.
    KPADSetControlDpdCallback(2, RecordDpd);
    Play("x10 pointer 100 100\n");
    KPADStatus s;
    KPADDisableDPD(0);
    EXPECT_EQ(dpdCalls, 0) << "the switch completes at the field, not in the call";
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(dpdCalls, 1);
    EXPECT_EQ(dpdResults[0], 0);
    EXPECT_EQ(s.dpdValid, 0) << "no pointer while its camera is off";
    KPADEnableDPD(0);
    ASSERT_TRUE(Field(&s));
    EXPECT_GT(s.dpdValid, 0);
    KPADEnableDPD(2);
    VIWaitForRetrace();
    EXPECT_EQ(dpdResults[2], WPAD_ERR_NO_CONTROLLER) << "a switch of an empty channel fails";
}

TEST_F(HostRemote, RecordsRumbleAndSamplingCallbacks) {
    WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
    // A second start while the motor runs is no new start, so the count below stays at 1.
    WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(host::RemoteMotorOn(0));
    EXPECT_EQ(host::RemoteMotorStarts(0), 1);
    WPADControlMotor(0, WPAD_MOTOR_STOP);
    EXPECT_FALSE(host::RemoteMotorOn(0));
    WPADControlMotor(3, WPAD_MOTOR_RUMBLE);
    EXPECT_FALSE(host::RemoteMotorOn(3)) << "no remote, no rumble";

    // A lambda passed as a plain callback can't capture, and a static can be used without
    // capturing. It is set to 0 on its own line because a static's initialiser runs only once.
    static int samples;
    samples = 0;
    WPADSetSamplingCallback(0, [](s32 chan) { samples += chan == 0; });
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(samples, 2);
    // Takes the callback away again so that it does not fire in later tests.
    WPADSetSamplingCallback(0, nullptr);
}

TEST_F(HostRemote, WithoutInputTheRemoteLiesStill) {
    KPADStatus s;
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.hold, 0u);
    EXPECT_EQ(s.dpdValid, 0);
    EXPECT_NEAR(s.accValue, 0.0f, 1e-6f) << "a remote at rest reads no motion";
    EXPECT_EQ(s.devType, WPAD_DEV_CORE);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
}

TEST_F(HostRemote, ReadsTheWindowsMouseAndKeys) {
    // A reference to the live input: each change below counts from the next field on.
    host::DesktopInput& d = host::GetDesktopInput();
    d.active = true;
    d.pointerInside = true;
    // Half a pixel past 200 still has to come back as pixel 200 after truncation.
    d.pointerX = 200.5f;
    d.pointerY = 100;
    d.buttons = KPAD_BUTTON_A | KPAD_BUTTON_Z;
    d.stickX = 0.5f;
    d.stickY = 1;
    KPADStatus s;
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.hold, KPAD_BUTTON_A | KPAD_BUTTON_Z);
    EXPECT_GT(s.dpdValid, 0);
    EXPECT_EQ(int(640 * (1 + s.pos.x) / 2), 200);
    EXPECT_EQ(int(528 * (1 + s.pos.y) / 2), 100);
    EXPECT_EQ(s.devType, WPAD_DEV_NUNCHUK);
    EXPECT_EQ(s.nunchuk.stick.x, 0.5f);
    EXPECT_EQ(s.nunchuk.stick.y, 1.0f);
    d.pointerInside = false;
    d.shake = true;
    float peak = 0;
    // The acceleration rises and falls within a swing, so the largest value over 16 fields is
    // checked and not a single sample.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(Field(&s));
        peak = std::fmax(peak, s.accValue);
    }
    EXPECT_EQ(s.dpdValid, 0);
    EXPECT_GT(peak, 2.0f) << "the shake key swings the remote";

    WPADDisconnect(0);
    // The buttons must be let go first, because a press is what wakes the remote and A and Z were
    // still down.
    d.buttons = 0;
    EXPECT_FALSE(Field(&s));
    d.buttons = KPAD_BUTTON_B;
    EXPECT_TRUE(Field(&s)) << "a press wakes the remote";
}

// what the gadget tools and the alley throw look for in the acceleration
TEST_F(HostRemote, ShakeSwingsReachTheHammerAndTheThrow) {
    const struct { float radius, sensitivity; } filters[] = {{0.3f, 0.2f}, {0.3f, 0.5f}, {0.0f, 1.0f}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.sensitivity);
        // Each filter setting starts from a fresh remote, so no motion left from the pass before
        // adds to its counts.
        host::ResetRemotes();
        WPADInit();
        KPADInit();
        KPADSetAccParam(0, f.radius, f.sensitivity);
        Play("x32 shake\nx20\n");
        KPADStatus s;
        int strikes = 0, throws = 0;
        bool armed = false, wasAbove = false;
        float recent[5] = {};
        for (int field = 0; field < 32; ++field) {
            ASSERT_TRUE(Field(&s));
            // A strike counts when 1.5 times the motion reaches 2, that is from about 1.33 up, and
            // only in the field where it crosses. Staying above adds no second strike.
            bool above = 1.5f * s.accValue >= 2.0f;
            strikes += above && !wasAbove;
            wasAbove = above;
            // Shifts from the old end down, so no value is overwritten before it has been moved.
            for (int k = 4; k > 0; --k) {
                recent[k] = recent[k - 1];
            }
            recent[0] = 2.2f * s.accValue;
            float sum = recent[0] + recent[1] + recent[2] + recent[3] + recent[4];
            // Two thresholds make one throw of each swing: the five-field sum arms it at 4 and
            // releases it below 2. A wobble between the two does nothing.
            if (sum >= 4.0f) {
                armed = true;
            } else if (armed && sum < 2.0f) {
                armed = false;
                ++throws;
            }
        }
        // The 32 fields of shaking hold two swings, so a filter that merged or split them would
        // change the counts.
        EXPECT_EQ(strikes, 2) << "one hammer strike per swing";
        EXPECT_EQ(throws, 2) << "one throw per swing";
        for (int field = 0; field < 20; ++field) {
            ASSERT_TRUE(Field(&s));
        }
        EXPECT_NEAR(s.accValue, 0.0f, 1e-6f) << "back at rest the motion dies away";
    }
}

TEST_F(HostRemote, TwistRaisesTheHeadingAndTurnsTheHorizon) {
    Play("x18 twist\n");
    KPADStatus s;
    ASSERT_TRUE(Field(&s));
    float forward = 0;
    float last = Heading(s.acc.x, s.acc.y);
    EXPECT_NEAR(last, 180.0f, 0.01f) << "level, face up";
    for (int field = 1; field < 18; ++field) {
        ASSERT_TRUE(Field(&s));
        float h = Heading(s.acc.x, s.acc.y);
        // Only rises of less than 20 degrees count as forward turning. The way back lowers the
        // heading or jumps, so it adds nothing to the sum.
        if (h > last && h - last < 20) {
            forward += h - last;
            EXPECT_GE(s.horizonSpeed, 0.2f);
        }
        last = h;
        EXPECT_NEAR(s.accValue, 0.0f, 1e-5f) << "a twist is no swing";
    }
    EXPECT_NEAR(forward, 180.0f, 0.1f) << "two forward turns of 90 degrees";
}

TEST_F(HostRemote, StartLoadsTheReplayOfTheOptions) {
    // The fixture has already started the remote without a file, so it is reset for WPADInit to
    // start again with one.
    host::ResetRemotes();
    std::string path = testing::TempDir() + "remote_start.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("plus\n", f);
    std::fclose(f);
    host::GetOptions().inputFile = path;
    WPADInit();
    // The option is cleared so that later starts do not look for this file. The file is deleted
    // before the first sample, so the script has to be loaded within WPADInit.
    host::GetOptions().inputFile.clear();
    std::remove(path.c_str());
    KPADStatus s;
    ASSERT_TRUE(Field(&s));
    EXPECT_EQ(s.hold, KPAD_BUTTON_PLUS);
}

}  // namespace
