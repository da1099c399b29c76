// Frame loop: the fixed step, the reset and power latches, blend modes and lights on the renderer.
#include <gtest/gtest.h>

#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Desktop.h"
#include "platform/host/Presenter.h"
#include "platform/host/Remote.h"
#include "platform/host/ResetPower.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"
#include "tests/engine/screen/ScreenFixture.h"

namespace {

using screentest::exits;
using screentest::Rgba;
using Exit = host::SystemExit;

// Drives the renderer and the loading screen through waits and frame ends, then checks global
// counters, recorded system exits and pixels read back from the host. The fixture installs the
// reset and power callbacks around each test, so a simulated button press reaches the same latches
// that a vblank wait inspects. Drawing helpers return the pixel at column 320, row 264, the centre
// of a 640 by 528 screen, with red in the low byte. The helpers and hooks keep their counters and
// results at namespace scope, so tests that use them set the values they depend on.
class FrameLoop : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        OSSetResetCallback(ResetCallback);
        OSSetPowerCallback(PowerCallback);
    }
    void TearDown() override {
        OSSetResetCallback(nullptr);
        OSSetPowerCallback(nullptr);
        ScreenTest::TearDown();
    }
};

TEST_F(FrameLoop, EveryWaitIsOneFixedStep) {
    // Stale values make the later checks meaningful: the wait has to replace 37 with 20. The ratio
    // is 0.03 times the rate, so 37 gives 1.11 and 20 gives 0.6.
    updateRate = 37;  // as the game loop leaves a measured frame
    updateRatio = 1.11f;
    const int ticks = frameTicks;
    const u32 retraces = VIGetRetraceCount();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(RenderWaitVblank(), 1);
    }
    EXPECT_EQ(frameTicks - ticks, 200);
    EXPECT_EQ(updateRate, 20);
    EXPECT_FLOAT_EQ(updateRatio, 0.6f);
    EXPECT_EQ(VIGetRetraceCount() - retraces, 10u);

    ASSERT_EQ(RenderStartScreen(), 1);
    // The frame end brings both a step and a retrace: ticks go from 200 to 220 and retraces from
    // 10 to 11. CalculateUpdateRate then adds 20 ticks but leaves the retrace count at 11.
    ASSERT_EQ(RenderDoneScreen(), 1);
    EXPECT_EQ(frameTicks - ticks, 220) << "a frame end is one step too";
    EXPECT_EQ(CalculateUpdateRate(), 1);
    EXPECT_EQ(frameTicks - ticks, 240);
    EXPECT_EQ(VIGetRetraceCount() - retraces, 11u) << "the step alone waits for nothing";
}

// Both buttons run through the same steps, with function pointers selecting the press, the disable
// and enable pair, and the expected exit. Exits are recorded in a list, so the test can go on
// after one and show that a second wait adds nothing.
TEST_F(FrameLoop, APressWaitsForItsButton) {
    const struct {
        const char* what;
        void (*press)();
        int (*disable)();
        int (*enable)();
        Exit exit;
    } cases[] = {
        {"reset", host::PressResetButton, ResetButtonDisable, ResetButtonEnable, Exit::Restart},
        {"power", host::PressPowerButton, PowerButtonDisable, PowerButtonEnable, Exit::Shutdown},
    };
    host::ResetRemotes();
    InitJoysticks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exits.clear();
        // The motor has to be running first, or the later check that leaving stops it would pass
        // without proving anything.
        WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
        ASSERT_TRUE(host::RemoteMotorOn(0));
        c.disable();
        c.press();
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(RenderWaitVblank(), 1);
        }
        EXPECT_TRUE(exits.empty()) << "a press while the button is disabled must wait";
        c.enable();
        ASSERT_EQ(RenderWaitVblank(), 1);
        ASSERT_EQ(exits.size(), 1u) << "the latched press acts at the first wait with the button enabled";
        EXPECT_EQ(exits[0], c.exit);
        // The OR is zero only if all four latch variables are zero, so one check covers both
        // buttons.
        EXPECT_EQ(resetPressed | resetTriggered | powerPressed | powerTriggered, 0) << "the latch is cleared";
        EXPECT_FALSE(host::RemoteMotorOn(0)) << "the rumble stops";
        const uint32_t* shown = host::LastPresentedFrame();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown[264 * 640 + 320], 0xFF000000u) << "the screen goes black before the console leaves";
        ASSERT_EQ(RenderWaitVblank(), 1);
        EXPECT_EQ(exits.size(), 1u) << "one press acts once";
    }
}

// The same calls are made from a second thread, where they must record nothing, and then from the
// main thread, where they must record exits in call order. The join comes before the first check
// so that the thread has finished its calls by then.
TEST_F(FrameLoop, ResetAndPowerActOnlyOnTheMainThread) {
    static OSThread other;
    auto leave = [](void*) -> void* {
        ResetSystem(0);
        ResetSystem(1);
        ShutdownSystem();
        return nullptr;
    };
    ASSERT_TRUE(OSCreateThread(&other, leave, nullptr, nullptr, 0, OS_MAIN_THREAD_PRIORITY, 0));
    OSResumeThread(&other);
    ASSERT_TRUE(OSJoinThread(&other, nullptr));
    EXPECT_TRUE(exits.empty());
    ResetSystem(1);
    ShutdownSystem();
    EXPECT_EQ(exits, (std::vector<Exit>{Exit::ReturnToMenu, Exit::Shutdown}));
}

// a 100 x 100 square of src over dst in the middle of the screen, read back
uint32_t Blend(int mode, uint32_t dst, uint32_t src) {
    RenderStartScreen();
    RenderSetBlendMode(0);
    RenderSetPenColor(dst & 255, (dst >> 8) & 255, (dst >> 16) & 255);
    RenderRect(0, 0, 640, 528);
    const int set = RenderSetBlendMode(mode);
    RenderSetPenColor(src & 255, (src >> 8) & 255, (src >> 16) & 255);
    RenderSetAlphaLevel(static_cast<int>(src >> 24));
    RenderRect(270, 214, 100, 100);
    EXPECT_EQ(set, mode >= 0 && mode <= 4 ? 1 : 0);
    return host::DrawnFrame()[264 * 640 + 320] & 0xFFFFFF;
}

// Alpha 128 is about 0.502. For red, mode 0 gives 100 * 0.502 + 200 * 0.498, about 150, and mode 1
// gives 250. Mode 2 ignores alpha and stops at 0, so green 100 - 200 becomes 0. In mode 3 red
// reaches 200 + 100 * 200 / 255 = 278 and is clamped to 255. The tolerance of 2 absorbs rounding.
TEST_F(FrameLoop, BlendModes) {
    const uint32_t dst = Rgba(200, 100, 40);
    const uint32_t src = Rgba(100, 200, 240, 128);
    const struct {
        int mode;
        int r, g, b;
    } cases[] = {
        {0, 150, 150, 140},  // src * a + dst * (1 - a)
        {1, 250, 200, 160},  // src * a + dst
        {2, 100, 0, 0},      // dst - src
        {3, 255, 178, 78},   // src * dst + dst, clamped
        {4, 100, 50, 20},    // dst * (1 - a)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const uint32_t got = Blend(c.mode, dst, src);
        EXPECT_NEAR(static_cast<int>(got & 255), c.r, 2);
        EXPECT_NEAR(static_cast<int>((got >> 8) & 255), c.g, 2);
        EXPECT_NEAR(static_cast<int>((got >> 16) & 255), c.b, 2);
    }
    // a mode outside 0 to 4 leaves the blend as it was: additive here
    RenderStartScreen();
    RenderSetPenColor(200, 100, 40);
    RenderRect(0, 0, 640, 528);
    ASSERT_EQ(RenderSetBlendMode(1), 1);
    EXPECT_EQ(RenderSetBlendMode(5), 0);
    EXPECT_EQ(RenderSetBlendMode(-1), 0);
    RenderSetPenColor(100, 200, 240);
    RenderSetAlphaLevel(128);
    RenderRect(270, 214, 100, 100);
    const uint32_t got = host::DrawnFrame()[264 * 640 + 320];
    // Additive blending gives 200 + 100 * 0.502, about 250. A switch to mode 0 would give 150, far
    // outside the tolerance.
    EXPECT_NEAR(static_cast<int>(got & 255), 250, 2) << "the refused mode changed the blend";
}

// a lit square facing the viewer, drawn with the lights of renderLightMask
uint32_t DrawLit() {
    RenderStartFrame();
    Mtx44 projection;
    // The arguments are top, bottom, left, right, near and far, so vertex coordinates equal pixels
    // with y downward. The view looks along negative z, which puts the square's z of -50 between
    // the near and far planes.
    MTXOrtho(projection, 0, 528, 0, 640, 0, 100);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXLoadNrmMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // Ambient and material colours both come from registers, so a vertex carries only a position
    // and a normal. Without attenuation, a light contributes its colour times the clamped dot
    // product of normal and direction, which is 1 for a light straight toward the viewer.
    GXSetChanCtrl(GX_COLOR0, GX_ENABLE, GX_SRC_REG, GX_SRC_REG, renderLightMask, GX_DF_CLAMP, GX_AF_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    const float corners[4][2] = {{270, 214}, {370, 214}, {270, 314}, {370, 314}};
    for (const auto& p : corners) {
        GXPosition3f32(p[0], p[1], -50);
        GXNormal3f32(0, 0, 1);
    }
    GXEnd();
    renderMode = 0;
    return host::DrawnFrame()[264 * 640 + 320] & 0xFFFFFF;
}

// A light counts as on when its alpha is non-zero, even at 1; the green light has colour 90 but
// alpha 0 and adds nothing. The mask has one bit per light, so lights 0 and 2 give 1 + 4 = 5.
// Brightening multiplies by 1.15: ambient 100 becomes 115, ambient plus light 200 becomes 230, 40
// becomes 46, and 250 would pass 255 and is clamped.
TEST_F(FrameLoop, LightSets) {
    const GC_lights off = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                           {{90, 0, 0, 0}, {0, 90, 0, 0}, {0, 0, 90, 0}},
                           {100, 100, 100, 255}};
    const struct {
        const char* what;
        GC_lights lights;
        u32 mask;
        uint32_t expected;
    } cases[] = {
        {"all lights off: the ambient colour alone, brightened", off, 0, Rgba(115, 115, 115)},
        {"light 0 toward the viewer",
         {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
          {{100, 0, 0, 255}, {0, 90, 0, 0}, {0, 0, 90, 0}},
          {100, 100, 100, 255}},
         1,
         Rgba(230, 115, 115)},
        {"lights 0 and 2, a bright one clamped",
         {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
          {{250, 0, 0, 255}, {0, 90, 0, 0}, {0, 0, 40, 1}},
          {0, 0, 0, 255}},
         5,
         Rgba(255, 0, 46)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Full modulation keeps the expected colours down to lighting and brightening alone.
        colorModulation[0] = colorModulation[1] = colorModulation[2] = colorModulation[3] = 255;
        ASSERT_EQ(SetLights(&c.lights), 1);
        EXPECT_EQ(renderLightMask, c.mask);
        const uint32_t got = DrawLit();
        for (int shift = 0; shift < 24; shift += 8) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((c.expected >> shift) & 255),
                        2)
                << "channel " << shift / 8;
        }
    }
}

int loadingDraws = 0;
int loadingResult = 1;
// Draws without starting or ending a frame, because the wait that calls it does both. The result
// is a variable so that a test can make the callback fail.
int DrawLoadingScreen() {
    ++loadingDraws;
    RenderSetPenColor(0, 0, 200);
    RenderRect(0, 0, 64, 64);
    return loadingResult;
}

TEST_F(FrameLoop, TheLoadingScreenDrawsAFrameAtEveryWait) {
    host::ResetRemotes();
    InitJoysticks();
    WiiControllerEnableKpad(1);
    loadingDraws = 0;
    loadingResult = 1;

    ASSERT_EQ(LoadingBarStart(), 1);
    // This baseline is kept for the whole first half: the plain wait adds 20 and the drawn one 60,
    // which makes 80.
    const int ticks = frameTicks;
    ASSERT_EQ(RenderWaitVblank(), 1);
    EXPECT_EQ(frameTicks - ticks, 20) << "without a callback the mode stays off";

    ASSERT_EQ(LoadingBarSetCallback(DrawLoadingScreen), 1);
    ASSERT_EQ(LoadingBarStart(), 1);
    const u32 retraces = VIGetRetraceCount();
    ASSERT_EQ(RenderWaitVblank(), 1);
    EXPECT_EQ(loadingDraws, 1);
    EXPECT_EQ(frameTicks - ticks, 80) << "the wait, the frame end and one more step: 60 ms a drawn frame";
    EXPECT_EQ(VIGetRetraceCount() - retraces, 1u) << "one retrace, inside the frame end";
    // Pixel (10, 10) lies inside the callback's 64 by 64 square, and its blue of 200 is 0xC8 in
    // the third byte.
    EXPECT_EQ(host::LastPresentedFrame()[10 * 640 + 10], 0xFFC80000u) << "the callback's frame is shown";

    // The failing wait still calls the callback, so it accounts for the second of the three draws
    // counted below.
    loadingResult = 0;
    EXPECT_EQ(RenderWaitVblank(), 0) << "the callback's 0 fails the wait";
    loadingResult = 1;
    ASSERT_EQ(RenderWaitVblank(), 1);
    EXPECT_EQ(loadingDraws, 3) << "after a failed frame the next wait draws again";

    ASSERT_EQ(LoadingBarStop(), 1);
    ASSERT_EQ(RenderWaitVblank(), 1);
    EXPECT_EQ(loadingDraws, 3);
}

int HomeSignLoadFails() {
    return 0;
}

TEST_F(FrameLoop, TheLoadingScreenFailsWhenItsHomeSignCannotLoad) {
    loadingBarHomeSign.load = HomeSignLoadFails;
    ASSERT_EQ(LoadingBarSetCallback(DrawLoadingScreen), 1);
    EXPECT_EQ(LoadingBarStart(), 0);
    loadingDraws = 0;
    // A refused start leaves ordinary waiting intact: the wait succeeds and merely draws no
    // loading frame.
    ASSERT_EQ(RenderWaitVblank(), 1);
    EXPECT_EQ(loadingDraws, 0) << "the mode did not start";
}

// The value -1 means the sign has not been shown, since a shown position here is positive.
int signX = -1, signY = -1;
int ShowHomeSign(int x, int y) {
    signX = x;
    signY = y;
    return 1;
}

TEST_F(FrameLoop, TheLoadingScreenShowsTheHomeSignWhileHomeIsHeld) {
    host::ResetRemotes();
    InitJoysticks();
    WiiControllerEnableKpad(1);
    loadingBarHomeSign.show = ShowHomeSign;
    ASSERT_EQ(LoadingBarSetCallback(DrawLoadingScreen), 1);
    ASSERT_EQ(LoadingBarStart(), 1);
    loadingResult = 1;
    ASSERT_EQ(RenderWaitVblank(), 1);
    EXPECT_EQ(signX, -1) << "not without HOME";

    host::DesktopInput& desk = host::GetDesktopInput();
    desk.active = true;
    desk.buttons = kButtonHome;
    ASSERT_EQ(RenderWaitVblank(), 1);
    ASSERT_EQ(RenderWaitVblank(), 1);
    // desk refers to the host's shared input, so this assignment releases HOME for whatever runs
    // next.
    desk = host::DesktopInput();
    EXPECT_EQ(signX, 604 - 56) << "56 pixels inside the safe area's right edge";
    EXPECT_EQ(signY, 498 - 56) << "and its bottom edge";
    LoadingBarStop();
}

}  // namespace
