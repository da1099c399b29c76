// Remote input: controller records, held and changed bits, dead zones, rumble and the HOME press.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Remote.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Feeds scripted remote input through the real read path and checks the resulting controller
// records, the combined record and the motor state. A test hands a text script to Play, then calls
// Frame once per scripted field, which advances the retrace and reads the controls. The fixture
// supplies the heap for remote buffers and counts HOME menu requests in this variable, which has
// namespace scope so that a lambda without captures can serve as the hook. Table tests start the
// remotes afresh for each case, so the first frame has no earlier input to compare with.
int homeRequests;

class RemoteInput : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        host::ResetRemotes();
        ASSERT_EQ(Wii_AllocateHeap(1024, 1024), 1);
        homeRequests = 0;
        homeMenuRequest = [] { ++homeRequests; };
        // Rumble time is counted down by this value at a read, so one Frame stands for 20 ms.
        updateRate = 20;
        // as the program's start-up does
        InitJoysticks();
        WiiControllerEnableKpad(1);
        // With both flags cleared, the stick neither sets direction bits nor feeds the second pair
        // of analog values. This has to follow InitJoysticks, which sets up the records; tests
        // that need the flags turn them on themselves.
        for (joystickState& js : controllers) {
            js.flags &= ~(kJoystickStickButtons | kJoystickSecondStick);
        }
    }
    void TearDown() override {
        homeMenuRequest = nullptr;
        host::ResetRemotes();
        Wii_DisposeHeap();
    }
    // A script line describes one field, or several with an xN prefix. The ASSERT ends only this
    // helper on a parse error; the calling test carries on with the failure recorded.
    void Play(const std::string& text) {
        host::InputReplay r;
        std::string error;
        ASSERT_TRUE(host::ParseInputReplay(text, "test", &r, &error)) << error;
        host::UseInputReplay(r);
    }
    // one field and the frame's read
    void Frame() {
        VIWaitForRetrace();
        ReadControls();
    }
};

struct Bits {
    u16 held, changed;
};

// Changed bits are the exclusive or of this read's held bits and the last one's, so they mark
// presses and releases alike. Going from 0x012B to 0x7800 gives 0x792B. A busy remote repeats the
// old held bits with no change, which delays a release until the next good read. A lost remote
// differs: held drops to 0 without a changed bit, and the button counts as newly pressed after
// reconnecting.
TEST_F(RemoteInput, FrameSequencesGiveHeldAndChangedBits) {
    const struct {
        const char* what;
        const char* replay;
        std::vector<Bits> frames;
    } cases[] = {
        {"a press of three frames", "x3 A\nx2\n", {{4, 4}, {4, 0}, {4, 0}, {0, 4}, {0, 0}}},
        {"a second button joins and leaves", "A\nA B\nA\n", {{4, 4}, {0x84, 0x80}, {4, 0x80}}},
        {"remote buttons and the cross pad",
         "1 2 minus plus home\nup down left right\n",
         {{0x012B, 0x012B}, {0x7800, 0x792B}}},
        {"Z and C without a Nunchuk", "Z C\n", {{0, 0}}},
        {"Z and C with a Nunchuk", "nunchuk on Z C\nZ\n", {{0x50, 0x50}, {0x40, 0x10}}},
        {"a busy remote keeps held and reports the press once",
         "A\nx2 busy A\nA\n",
         {{4, 4}, {4, 0}, {4, 0}, {4, 0}}},
        {"a release during busy fields shows when it reads again",
         "A\nbusy A\nwait\n",
         {{4, 4}, {4, 0}, {0, 4}}},
        {"a lost remote clears its input", "A\ndisconnect A\nconnect A\n", {{4, 4}, {0, 0}, {4, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::ResetRemotes();
        InitJoysticks();
        WiiControllerEnableKpad(1);
        Play(c.replay);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Frame();
            EXPECT_EQ(controllers[0].held, c.frames[i].held) << "held in frame " << i + 1;
            EXPECT_EQ(controllers[0].changed, c.frames[i].changed) << "changed in frame " << i + 1;
            EXPECT_EQ(allInput.held, c.frames[i].held) << "allInput in frame " << i + 1;
            EXPECT_EQ(allInput.changed, c.frames[i].changed) << "allInput in frame " << i + 1;
        }
    }
}

TEST_F(RemoteInput, ReadingAgainInOneFieldGivesTheSameInput) {
    Play("A\nA\n");
    Frame();
    // No retrace comes between the two reads, so the second must not compare the field with itself
    // and lose the press.
    ReadControls();
    EXPECT_EQ(controllers[0].held, kButtonA);
    EXPECT_EQ(controllers[0].changed, kButtonA) << "the press is still this field's";
    EXPECT_EQ(allInput.changed, kButtonA);
    Frame();
    EXPECT_EQ(controllers[0].changed, 0) << "and only this field's";
}

// A stick value of 0.3 falls inside the zone and 0.5 outside it. With stick (0.2, -0.5), the
// per-axis mode gives (0, 0.5), while the both-axes mode keeps 0.2 because y is large enough. In
// the cross pad case the stick's 0.5 sets Right and the pad adds Left, so both bits are held,
// while the pad's left and down replace the analog pair with (-1, 1).
TEST_F(RemoteInput, DeadZonesAndStickButtons) {
    const struct {
        const char* what;
        const char* replay;  // the stick's y is up, the engine's analog y downward
        int flags;
        u8 mode;
        float x1, y1, x2, y2;
        u16 held;
    } cases[] = {
        {"per-axis zone", "stick 0.2 -0.5", 0, kDeadZonePerAxis, 0, 0.5f, 0, 0, 0},
        {"both-axes zone keeps a small axis beside a big one", "stick 0.2 -0.5", 0, kDeadZoneBoth, 0.2f, 0.5f,
         0, 0, 0},
        {"both-axes zone zeroes when both are small", "stick 0.2 -0.3", 0, kDeadZoneBoth, 0, 0, 0, 0, 0},
        {"no zone", "stick 0.2 -0.3", 0, kDeadZoneNone, 0.2f, 0.3f, 0, 0, 0},
        {"mode 3 applies none", "stick 0.1 0.1", 0, 3, 0.1f, -0.1f, 0, 0, 0},
        {"stick buttons", "stick -0.5 0.9", kJoystickStickButtons, kDeadZonePerAxis, -0.5f, -0.9f, 0, 0,
         kButtonLeft | kButtonUp},
        {"cross pad forces full values", "stick 0.5 0 down left", kJoystickStickButtons, kDeadZonePerAxis, -1,
         1, 0, 0, kButtonLeft | kButtonRight | kButtonDown},
        {"cross pad alone sets no analog value", "down", 0, kDeadZonePerAxis, 0, 0, 0, 0, kButtonDown},
        {"second stick", "stick 0.6 0.7", kJoystickSecondStick, kDeadZonePerAxis, 0.6f, -0.7f, 0.6f, -0.7f,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::ResetRemotes();
        InitJoysticks();
        WiiControllerEnableKpad(1);
        // The whole flag word is replaced, so rumble has to be named again and a case gets only
        // the stick options in its row.
        controllers[0].flags = kJoystickRumble | c.flags;
        // Both sticks share one mode, so a second stick that mirrors the first comes out with the
        // same values.
        controllers[0].deadZoneMode1 = controllers[0].deadZoneMode2 = c.mode;
        // The stick belongs to the Nunchuk, so without this prefix the analog values would stay 0,
        // as the last part of the test shows.
        Play(std::string("nunchuk on ") + c.replay + "\n");
        Frame();
        EXPECT_FLOAT_EQ(controllers[0].analogX1, c.x1);
        EXPECT_FLOAT_EQ(controllers[0].analogY1, c.y1);
        EXPECT_FLOAT_EQ(controllers[0].analogX2, c.x2);
        EXPECT_FLOAT_EQ(controllers[0].analogY2, c.y2);
        EXPECT_EQ(controllers[0].held, c.held);
    }
    host::ResetRemotes();
    InitJoysticks();
    WiiControllerEnableKpad(1);
    Play("stick 0.9 0.9\n");
    Frame();
    EXPECT_EQ(controllers[0].analogX1, 0.0f) << "no stick without a Nunchuk";
}

// 500 ms at 20 ms a read lasts 25 reads: after read 24 there are 20 ms left and the motor still
// runs, and read 25 reaches 0 and stops it. Either of the two middle arguments starts the motor
// when non-zero; both at 0 stop it.
TEST_F(RemoteInput, RumbleStopsWhenItsTimeIsUsedUp) {
    Frame();
    SetForceFeedback(&controllers[0], 1, 0, 500);
    EXPECT_TRUE(host::RemoteMotorOn(0));
    for (int read = 1; read <= 25; ++read) {
        Frame();
        EXPECT_EQ(host::RemoteMotorOn(0), read < 25) << "after read " << read << " of 20 ms";
    }
    EXPECT_EQ(controllerList[0].rumbleTimeLeft, 0);

    SetForceFeedback(&controllers[0], 0, 1, 0);
    // Forty reads make 800 ms, longer than the timed rumble above, so a leftover time limit would
    // show.
    for (int read = 0; read < 40; ++read) {
        Frame();
    }
    EXPECT_TRUE(host::RemoteMotorOn(0)) << "a duration of 0 rumbles until stopped";
    SetForceFeedback(&controllers[0], 0, 0, 0);
    EXPECT_FALSE(host::RemoteMotorOn(0));

    controllers[0].flags &= ~kJoystickRumble;
    SetForceFeedback(&controllers[0], 1, 1, 100);
    EXPECT_FALSE(host::RemoteMotorOn(0)) << "rumble not allowed on the record";
}

// The script covers ten frames, with HOME going down in frames 1, 7 and 10. Holding it through
// frames 2 to 5 reports nothing more, and a second button pressed with it does not hide the press.
TEST_F(RemoteInput, HomeIsReportedOncePerPress) {
    Play("x5 home\nwait\nhome\nx2 wait\nhome B\n");
    const int expected[] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1};
    for (size_t i = 0; i < std::size(expected); ++i) {
        Frame();
        EXPECT_EQ(CheckHomeButtonPressed(), expected[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(homeRequests, 3) << "each report asks for the HOME menu";
}

TEST_F(RemoteInput, OnlyChannelZeroIsLive) {
    host::SetRemoteConnected(2, true);
    EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NONE);
    Play("A\n");
    Frame();
    EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NO_CONTROLLER) << "the frame's read drops other remotes";
    EXPECT_EQ(controllers[2].held, 0);
    EXPECT_EQ(allInput.held, kButtonA);
}

// Held and changed bits are ORed together, but an analog value is copied only while the
// destination's is still 0. The order of the list therefore matters: a's 0.5 blocks b's -0.7,
// while b's 0.25 fills an empty slot. Records a and b have no controller attached and still count;
// the other two drop out through a flag and through an unsupported device type.
TEST_F(RemoteInput, CombineInputSkipsLeftOutRecordsAndFillsEmptyAnalogValues) {
    joystickState dest{}, a{}, b{}, skipped{}, unsupported{};
    Wii_controller odd{};
    odd.deviceType = u8(WPAD_DEV_NOT_SUPPORTED);
    a.held = kButtonA;
    a.analogX1 = 0.5f;
    b.held = kButtonB;
    b.changed = kButtonB;
    b.analogX1 = -0.7f;
    b.analogY2 = 0.25f;
    skipped.held = kButtonPlus;
    skipped.flags = kJoystickNotCombined;
    unsupported.held = kButtonMinus;
    unsupported.controller = &odd;
    for (joystickState* s : {&a, &b, &skipped, &unsupported}) {
        CombineInput(&dest, s);
    }
    EXPECT_EQ(dest.held, kButtonA | kButtonB);
    EXPECT_EQ(dest.changed, kButtonB);
    EXPECT_EQ(dest.analogX1, 0.5f) << "the first non-zero value stays";
    EXPECT_EQ(dest.analogY2, 0.25f);
}

TEST_F(RemoteInput, KeepsThePointerAndMotionReadings) {
    Play("pointer 160 132\nx2 pointer off\n");
    ControllerChangePointerMode(0, 1);
    Frame();
    // This refers to the live record, so the checks after later frames see new readings without
    // fetching it again.
    const Wii_controller& wc = *controllers[0].controller;
    EXPECT_EQ(&wc, &controllerList[0]);
    EXPECT_EQ(wc.connected, 1);
    EXPECT_GT(wc.pointerValid, 0);
    // Pointer coordinates run from -1 to 1 across the screen, so 160 of 640 and 132 of 528 both
    // correspond to -0.5.
    EXPECT_EQ(int(640 * (1 + wc.pointerX) / 2), 160);
    EXPECT_EQ(int(528 * (1 + wc.pointerY) / 2), 132);
    EXPECT_NEAR(wc.accValue, 0.0f, 1e-6f);
    EXPECT_EQ(wc.deviceType, WPAD_DEV_CORE);
    Frame();
    EXPECT_EQ(wc.pointerValid, 0);
    // This field holds the previous read's validity, so it trails pointerValid by one frame and
    // clears only on the third.
    EXPECT_EQ(wc.pointerWasValid, 1);
    Frame();
    EXPECT_EQ(wc.pointerWasValid, 0);
}

// The script has three fields with a pointer and two without the remote, used up by the five Frame
// calls. Losing the remote raises pointerModeReset, and a mode change tried in that state leaves
// pointerMode at -1 with the reset mark still set.
TEST_F(RemoteInput, PointerModeSwitchesTheCameraAndAFailureIsKept) {
    Play("x3 pointer 100 100\ndisconnect x2\n");
    ControllerChangePointerMode(0, 1);
    Frame();
    EXPECT_EQ(controllerList[0].pointerMode, 1);
    EXPECT_EQ(controllerList[0].pointerModeReset, 0);
    EXPECT_GT(controllerList[0].pointerValid, 0);
    ControllerChangePointerMode(0, 0);
    Frame();
    EXPECT_EQ(controllerList[0].pointerValid, 0) << "camera off";
    ControllerChangePointerMode(0, 1);
    Frame();
    EXPECT_GT(controllerList[0].pointerValid, 0) << "camera on again";
    Frame();
    EXPECT_EQ(controllerList[0].pointerModeReset, 1) << "the remote was lost";
    ControllerSetPointerMode(0, 0);
    Frame();
    EXPECT_EQ(controllerList[0].pointerMode, -1) << "a switch without the remote fails";
    EXPECT_EQ(controllerList[0].pointerModeReset, 1);
}

TEST_F(RemoteInput, RemoteBuffersComeFromTheSecondArenaHeap) {
    // The heap may already hold blocks from start-up, so usage is compared with this baseline, not
    // with 0. The free has to bring it back exactly.
    u32 before = mem2Heap.bytesInUse;
    void* p = ControllerAllocator(100);
    ASSERT_NE(p, nullptr);
    EXPECT_GT(mem2Heap.bytesInUse, before);
    EXPECT_EQ(ControllerFree(p), 1);
    EXPECT_EQ(mem2Heap.bytesInUse, before);
    // A request for 2 GiB cannot be met and has to come back as null.
    EXPECT_EQ(ControllerAllocator(0x80000000u), nullptr);
}

}  // namespace
