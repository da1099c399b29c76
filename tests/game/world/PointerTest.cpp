// The pointer: screen position, velocity and ray from the remote, the select press time, the cursor's
// choice and drawing with its hot spot on the pointer, and the active controller's button queries.
#include <cstring>
#include <memory>
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/models/Camera.h"
#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "platform/host/Options.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/game/GameFixture.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Drives the global pointer with hand-written remote state and checks what it makes of it. In the
// pointer tests Aim fills the remote's record, Update carries it into ptr, and the assertions read
// ptr. The button queries are checked against the joystick state that SetActiveController selects.
// The last two tests run the real game loop and render a real frame instead. All this state is
// global, so PointerTest resets it before and after each test.
const Camera::Position kView = {0.0f, 0.0f, 0.0f, 120.0f, 0.0f, 20.0f, 300.0f, 1.0f};

void ClearControllers() {
    std::memset(controllers, 0, sizeof controllers);
    std::memset(controllerList, 0, sizeof controllerList);
    std::memset(&allInput, 0, sizeof allInput);
}

// the remote on channel 0 as the game sees it, pointing at (px, py) in -1..1
class PointerTest : public ConsoleTest {
protected:
    // The channel must be active and its remote attached before Init, because Init is given
    // whatever state GetActiveJoystickState returns at that moment.
    void SetUp() override {
        ConsoleTest::SetUp();
        ClearControllers();
        controllers[0].controller = &controllerList[0];
        remote().deviceType = u8(WPAD_DEV_CORE);
        remote().pointerMode = 1;
        activeController = 0;
        ptr = Pointer();
        ptr.Init(GetActiveJoystickState());
        gGameCamera.Set(kView);
        gGameTimer = 0;
    }
    void TearDown() override {
        // A fresh Pointer also drops the cursor's bitmap address, which one test sets to a local
        // variable.
        ptr = Pointer();
        ClearControllers();
        gGameCamera.Set({0, 0, 0, 0, 0, 0, 0, 1});
        gGameTimer = 0;
    }
    static Wii_controller& remote() { return controllerList[0]; }
    static void Aim(float px, float py, int valid = 1) {
        remote().pointerX = px;
        remote().pointerY = py;
        remote().pointerValid = valid;
    }
};

TEST_F(PointerTest, ThePointerLandsOnScreenPixelsAndCastsTheCameraRay) {
    // A pixel is (p + 1) times half of 640 by 528, cut toward zero: 0.999 gives 639.68, so 639,
    // and -1.2 gives -52.8, so -52. Positions off the screen are not clamped.
    const struct {
        float px, py;
        int x, y;
    } cases[] = {{-1, -1, 0, 0},          {0, 0, 320, 264},
                 {-0.5f, 0.5f, 160, 396}, {0.999f, 0.999f, 639, 527},
                 {1.2f, 0, 704, 264},     {-1.5f, -1.2f, -160, -52}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        Aim(c.px, c.py);
        ASSERT_EQ(ptr.Update(), 1);
        EXPECT_EQ(ptr.x, c.x);
        EXPECT_EQ(ptr.y, c.y);
        float start[3], direction[3];
        // The expected ray is cast from the whole pixels, not from px and py, so the pointer's ray
        // has to use the truncated position too.
        GetScreenRay(&kView, c.x, c.y, start, direction);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(ptr.rayStart[k], start[k]);
            EXPECT_FLOAT_EQ(ptr.rayDirection[k], direction[k]);
        }
    }
}

TEST_F(PointerTest, VelocityNeedsTwoValidUpdatesInARow) {
    Aim(0, 0, 0);
    ptr.Update();
    Aim(0.5f, 0, 1);
    ptr.Update();
    EXPECT_EQ(ptr.velocityX, 0.0f) << "the first valid update after an invalid one";
    EXPECT_EQ(ptr.x, 480);
    Aim(0.25f, 0.1f, 1);
    ptr.Update();
    // Velocity is 0.02 times the step in whole pixels: x goes from 480 to 400 and gives -1.6, y
    // goes from 264 to 290 (290.4 cut) and gives 0.52.
    EXPECT_FLOAT_EQ(ptr.velocityX, 0.02f * (400 - 480));
    EXPECT_FLOAT_EQ(ptr.velocityY, 0.02f * (290 - 264));
    Aim(0.5f, 0.1f, 0);
    ptr.Update();
    EXPECT_EQ(ptr.velocityX, 0.0f);
    EXPECT_EQ(ptr.x, 480) << "an invalid pointer still moves the position";
    EXPECT_EQ(ptr.valid, 0);
}

TEST_F(PointerTest, WithoutAPointerNothingChanges) {
    const struct {
        const char* what;
        void (*spoil)();
    } cases[] = {
        {"no remote on the channel", [] { controllerList[0].deviceType = u8(WPAD_DEV_NOT_FOUND); }},
        {"an attachment the remote cannot use",
         [] { controllerList[0].deviceType = u8(WPAD_DEV_NOT_SUPPORTED); }},
        {"the pointer camera off", [] { controllerList[0].pointerMode = 0; }},
        {"a state without a remote", [] { controllers[0].controller = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Aim(0.5f, 0.5f);
        ptr.Update();
        c.spoil();
        // If this aim were read, the position would become (160, 132); staying at (480, 396) shows
        // that Update left the old one alone.
        Aim(-0.5f, -0.5f);
        EXPECT_EQ(ptr.Update(), 0);
        EXPECT_EQ(ptr.x, 480);
        EXPECT_EQ(ptr.y, 396);
        float px = 9;
        EXPECT_EQ(getPointer(&controllers[0], &px, nullptr), 0);
        EXPECT_EQ(px, 9.0f);
    }
    EXPECT_EQ(getPointer(nullptr, nullptr, nullptr), 0);
    Pointer unbound;
    EXPECT_EQ(unbound.Update(), 0);
}

TEST_F(PointerTest, OnlyANewSelectPressStampsTheTime) {
    Aim(0, 0);
    gGameTimer = 500;
    controllers[0].held = kButtonA;
    controllers[0].changed = kButtonA;
    ptr.Update();
    EXPECT_EQ(ptr.lastPressTime, 500);
    gGameTimer = 520;
    controllers[0].changed = 0;
    ptr.Update();
    EXPECT_EQ(ptr.lastPressTime, 500) << "holding the button is no new press";
    // A is in changed but no longer in held, which is a release; B is in both, a new press of
    // another button. With the timer at 520, a false stamp would show.
    controllers[0].held = kButtonB;
    controllers[0].changed = kButtonB | kButtonA;
    ptr.Update();
    EXPECT_EQ(ptr.lastPressTime, 500) << "nor is its release, nor another button";
}

TEST_F(PointerTest, APressAndAReleaseNeverComeInOneFrame) {
    // Up and down follow held alone. Pressed needs the bit in changed and in held, released needs
    // it in changed but not in held, so the two exclude each other.
    const struct {
        u16 held, changed;
        int up, down, pressed, released;
    } cases[] = {
        {0, 0, 1, 0, 0, 0},
        {kButtonA, kButtonA, 0, 1, 1, 0},
        {kButtonA, 0, 0, 1, 0, 0},
        {0, kButtonA, 1, 0, 0, 1},
    };
    for (int channel : {0, -1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "channel " << channel << " held " << c.held << " changed " << c.changed);
            SetActiveController(channel);
            joystickState* js = GetActiveJoystickState();
            EXPECT_EQ(js, channel < 0 ? &allInput : &controllers[0]);
            // B is held in every case, so a query that looked at the whole held word instead of
            // the asked button would fail.
            js->held = c.held | kButtonB;
            js->changed = c.changed;
            EXPECT_EQ(ButtonUp(kButtonA) != 0, c.up == 1);
            EXPECT_EQ(ButtonDown(kButtonA) != 0, c.down == 1);
            EXPECT_EQ(ButtonPressed(kButtonA) != 0, c.pressed == 1);
            EXPECT_EQ(ButtonReleased(kButtonA) != 0, c.released == 1);
            EXPECT_FALSE(ButtonPressed(kButtonA) && ButtonReleased(kButtonA));
        }
    }
    SetActiveController(7);
    EXPECT_EQ(GetActiveJoystickState(), &allInput) << "a channel that is no controller reads nothing unsafe";
}

TEST_F(PointerTest, CursorKindsChooseSizeAndHotSpotAndOthersChangeNothing) {
    EXPECT_EQ(ptr.cursorOn, 0);
    ASSERT_EQ(ptr.SetCursor(CURSOR_DEFAULT_SM), 1);
    EXPECT_EQ(ptr.cursorOn, 1);
    EXPECT_EQ(ptr.cursorSet, 1);
    EXPECT_EQ(ptr.cursor.dw, 36);
    EXPECT_EQ(ptr.hotX, 32);
    EXPECT_EQ(ptr.hotY, 0);
    EXPECT_EQ(ptr.cursor.bitmap, nullptr) << "no picture is loaded here";
    // SetCursor returns 1 for these kinds too, so its result does not tell whether the cursor
    // changed; the size stays at the 36 of the small default.
    for (int kind : {kCursorKinds, 99, -1}) {
        EXPECT_EQ(ptr.SetCursor(kind), 1);
        EXPECT_EQ(ptr.cursor.dw, 36) << "kind " << kind;
        EXPECT_EQ(ptr.cursorOn, 1);
    }
    ptr.SetCursor(CURSOR_HAND_GO);
    EXPECT_EQ(ptr.cursor.dw, 48);
    EXPECT_EQ(ptr.hotY, 30);
    ptr.SetCursor(CURSOR_NONE);
    EXPECT_EQ(ptr.cursorOn, 0);
    EXPECT_EQ(ptr.hotY, 30) << "switching off keeps the picture";

    // The argument has the opposite sense of the hidden field. hiddenChanged is raised only when
    // the state flips, and the test lowers it by hand to show that a repeated call leaves it at 0.
    ptr.DrawEnable(0);
    EXPECT_EQ(ptr.hidden, 1);
    EXPECT_EQ(ptr.hiddenChanged, 1);
    ptr.hiddenChanged = 0;
    ptr.DrawEnable(0);
    EXPECT_EQ(ptr.hiddenChanged, 0);
    ptr.DrawEnable(1);
    EXPECT_EQ(ptr.hidden, 0);
    EXPECT_EQ(ptr.cursorOn, 1);
    EXPECT_EQ(ptr.hiddenChanged, 1);
}

TEST_F(PointerTest, ACursorWithoutAUsablePictureIsNotDrawn) {
    Aim(0, 0);
    ptr.Update();
    ptr.SetCursor(CURSOR_DEFAULT);
    EXPECT_EQ(ptr.DrawCursor(), 0) << "no picture";
    GC_bitmap empty = {};
    ptr.cursor.bitmap = &empty;
    ptr.cursor.sw = 0;
    ptr.cursor.sh = 0;
    EXPECT_EQ(ptr.DrawCursor(), 0) << "a picture of no size cannot place its hot spot";
    // -1 marks dx as untouched. Placing the cursor would overwrite it, so the last check shows
    // that none of the skipped draws got that far.
    ptr.cursor.dx = -1;
    // These aims land at x 704 and -3. The picture still has no size, so a result of 1 shows that
    // the off-screen test comes before the size test.
    for (float px : {1.2f, -1.01f}) {
        Aim(px, 0);
        ptr.Update();
        EXPECT_EQ(ptr.DrawCursor(), 1) << "off the screen: nothing to draw";
    }
    Aim(0, 0, 0);
    ptr.Update();
    EXPECT_EQ(ptr.DrawCursor(), 1) << "an invalid pointer: nothing to draw";
    EXPECT_EQ(ptr.cursor.dx, -1);
}

TEST_F(PointerTest, OnlyHitsInFrontOfTheEyeCount) {
    Aim(0, 0);
    ptr.Update();
    const float* o = ptr.rayStart;
    const float* d = ptr.rayDirection;
    const float ahead[3] = {o[0] + 200 * d[0], o[1] + 200 * d[1], o[2] + 200 * d[2]};
    const float behind[3] = {o[0] - 200 * d[0], o[1] - 200 * d[1], o[2] - 200 * d[2]};
    const float aside[3] = {ahead[0] + 50, ahead[1], ahead[2]};
    float t = 0;
    EXPECT_EQ(ptr.HitsSphere(ahead, 30, &t), 1);
    // The result is the distance to the ray's point nearest the centre, not to the sphere's
    // surface, which a ray of unit direction would meet at 170.
    EXPECT_NEAR(t, 200, 1e-2);
    EXPECT_EQ(ptr.HitsSphere(behind, 30, &t), 0) << "a sphere behind the eye is never under the pointer";
    EXPECT_EQ(ptr.HitsSphere(aside, 30, nullptr), 0);
}

// The pointer and camera in the running game loop, and the cursor drawn on the frame.
class PointerGameTest : public GameTest {};

TEST_F(PointerGameTest, TheLoopReadsThePointerAndFollowsTheGameCamera) {
    Replay("x200 pointer 100 200\n");
    ControllerSetPointerMode(0, 1);
    Camera::Position p = kView;
    p.x = 42.0f;
    gGameCamera.Set(p);
    // The limit is counted from the current retrace, so retraces already spent in the set-up do
    // not shorten the run of 20.
    host::GetOptions().frames = int(VIGetRetraceCount()) + 20;
    ASSERT_EQ(GameLoop(), 1);
    EXPECT_EQ(ptr.state, &controllers[0]) << "bound to the active controller at the set-up";
    EXPECT_NEAR(ptr.x, 100, 2);
    EXPECT_NEAR(ptr.y, 200, 2);
    EXPECT_NE(ptr.rayDirection[0] * ptr.rayDirection[0] + ptr.rayDirection[2] * ptr.rayDirection[2], 0.0f);
    EXPECT_EQ(cameraX, 42.0f) << "the engine camera takes the game camera's position";
    EXPECT_EQ(cameraZoom, kView.zoom);
    changePointerMode(&controllers[0], 0);
    EXPECT_EQ(controllerList[0].pointerMode, 0);
    changePointerMode(&controllers[0], 1);
    EXPECT_EQ(controllerList[0].pointerMode, 1);
    // The loop leaves ptr bound and the camera moved for whatever test runs next, so both globals
    // are put back here.
    ptr = Pointer();
    gGameCamera.Set({0, 0, 0, 0, 0, 0, 0, 1});
}

TEST_F(PointerGameTest, TheCursorsHotSpotLiesOnThePointer) {
    convert::Picture picture;
    picture.width = picture.height = 64;
    picture.rgba.assign(64 * 64, 0xFF30C0E0u);
    disc->Write("Cursor.rez", rez::ArchiveWriter(918)
                                  .Add(918, 0x26, convert::BitmapResource(picture, convert::BitmapOptions()))
                                  .Build());
    ASSERT_NE(OpenResourceFile("Cursor.rez"), nullptr);
    ASSERT_NE(ReadResource(918), nullptr);
    ptr = Pointer();
    ptr.Init(&controllers[0]);
    controllerList[0].pointerValid = 1;
    // The position is written directly and Update is not called, since it would replace it with
    // the remote's aim.
    ptr.x = 100;
    ptr.y = 100;
    ptr.SetCursor(CURSOR_DEFAULT);  // 48 pixels, hot spot (32, 0) of 64: drawn 24 right of the left edge
    ASSERT_EQ(RenderStartScreen(), 1);
    EXPECT_EQ(ptr.DrawCursor(), 1);
    // dx and dy are the picture's centre. The left edge is at 100 - 24 = 76 and the top at 100 - 0
    // = 100; adding half of 48 gives 100 and 124.
    EXPECT_EQ(ptr.cursor.dx, 100);
    EXPECT_EQ(ptr.cursor.dy, 124);
    ASSERT_EQ(RenderDoneScreen(), 1);
    auto coloured = [this](int x, int y) { return (Presented(x, y) & 0xFF) > 0xC0; };
    // The picture covers x 76 to 124 and y 100 to 148. Two samples lie just inside opposite
    // corners, and the four dark ones lie three pixels beyond each edge.
    EXPECT_TRUE(coloured(78, 102));
    EXPECT_TRUE(coloured(122, 146));
    EXPECT_TRUE(coloured(100, 101)) << "the hot spot is the picture's top edge";
    EXPECT_FALSE(coloured(73, 120));
    EXPECT_FALSE(coloured(127, 120));
    EXPECT_FALSE(coloured(100, 97));
    EXPECT_FALSE(coloured(100, 151));
    ptr = Pointer();
}

}  // namespace
