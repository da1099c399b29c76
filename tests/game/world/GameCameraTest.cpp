// The game camera: transitions along their curves, the shorter turn, the saved-position stack, and the
// projections between world points and screen pixels, checked against the engine's own view.
#include <cmath>
#include <string>

#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "game/GameLoop.h"
#include "game/world/GameCamera.h"
#include "platform/host/Report.h"
#include "tests/game/HeapFixture.h"

namespace {

// The three coordinates move at different rates, so At(100) is (100, 200, -100) and a field that
// is skipped or swapped shows. The other values stay equal between positions unless a test passes
// its own angle or zoom.
Camera::Position At(float x, float zAngle = 0.0f, float zoom = 100.0f) {
    return {x, 2.0f * x, -x, 60.0f, 0.0f, zAngle, zoom, 1.0f};
}

// The camera's progress depends on the globals updateRatio and gGamePaused. They are set before
// each test and put to known values after it, so one test's pause or ratio does not reach the
// next.
class GameCameraTest : public HeapTest {
protected:
    void SetUp() override {
        HeapTest::SetUp();
        updateRatio = 1.0f;
        gGamePaused = 0;
    }
    void TearDown() override {
        gGamePaused = 0;
        updateRatio = 0.6f;
        HeapTest::TearDown();
    }
};

// At updateRatio 1 an update covers 30/n of the transition: n 60 gives a half, n 120 a quarter,
// and 15 updates at n 900 make 450/900, a half again. The curve then shapes that share. At a
// quarter the sine has come 0.383 of the way and the cosine 0.146.
TEST_F(GameCameraTest, TransitionsFollowTheirCurves) {
    const float kHalfPi = 1.5707964f;
    const struct {
        const char* what;
        int curve;
        int n;
        int updates;
        float fraction;  // of the way from 0 to 100
    } cases[] = {
        {"linear, half way", Camera::kLinear, 60, 1, 0.5f},
        {"linear, a quarter", Camera::kLinear, 120, 1, 0.25f},
        {"sine at a half", Camera::kSine, 60, 1, std::sin(kHalfPi * 0.5f)},
        {"sine at a quarter", Camera::kSine, 120, 1, std::sin(kHalfPi * 0.25f)},
        {"cosine at a half", Camera::kCosine, 60, 1, 0.5f},
        {"cosine at a quarter", Camera::kCosine, 120, 1, (1.0f + std::cos(3.14159265f * 0.75f)) / 2.0f},
        {"one second in thirty updates", Camera::kLinear, 900, 15, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera camera;
        camera.Set(At(0));
        const Camera::Position target = At(100);
        if (c.curve == Camera::kLinear) {
            camera.SetTransition(target, c.n);
        } else if (c.curve == Camera::kSine) {
            camera.SetTransitionSin(target, c.n);
        } else {
            camera.SetTransitionCos(target, c.n);
        }
        for (int i = 0; i < c.updates; ++i) {
            camera.Update();
        }
        EXPECT_EQ(camera.kind, c.curve);
        EXPECT_NEAR(camera.current.x, 100.0f * c.fraction, 1e-3);
        // y runs from 0 to 200 over the same transition, so it must stand at twice x.
        EXPECT_NEAR(camera.current.y, 200.0f * c.fraction, 1e-3) << "every field moves";
        // Update also copies the current position into the engine's own camera variables, which
        // are what the drawing reads.
        EXPECT_NEAR(cameraX, camera.current.x, 1e-6) << "the engine camera follows";
        EXPECT_NEAR(cameraZoom, 100.0f, 1e-4);
    }
}

// With n 30 a single update covers the whole way. The comparisons are exact, because a camera that
// ends a rounding error away from its target would not match a later Set to the same place.
TEST_F(GameCameraTest, ATransitionEndsExactlyAtItsTarget) {
    Camera camera;
    camera.Set(At(0));
    camera.SetTransition(At(7), 30);
    camera.Update();
    EXPECT_EQ(camera.kind, Camera::kNone);
    EXPECT_EQ(camera.current.x, 7.0f);
    EXPECT_EQ(cameraX, 7.0f);
    EXPECT_EQ(cameraViewingDistance, 1.0f);
}

TEST_F(GameCameraTest, ATransitionOfNoLengthIsAPlainSet) {
    // A share of 30/n has no meaning for 0 and would run backwards for -5. Such a transition
    // therefore takes effect at once, before any Update, and the Update that follows must not move
    // the camera again.
    for (int n : {0, -5}) {
        SCOPED_TRACE(n);
        Camera camera;
        camera.Set(At(0));
        camera.SetTransitionSin(At(9), n);
        EXPECT_EQ(camera.kind, Camera::kNone);
        EXPECT_EQ(camera.current.x, 9.0f);
        camera.Update();
        EXPECT_EQ(camera.current.x, 9.0f);
    }
}

TEST_F(GameCameraTest, ASetStopsATransitionAndAPauseHoldsIt) {
    Camera camera;
    camera.Set(At(0));
    camera.SetTransition(At(100), 120);
    // One update at n 120 covers a quarter, so x stands at 25 when the pause begins.
    camera.Update();
    gGamePaused = 1;
    camera.Update();
    EXPECT_NEAR(camera.current.x, 25.0f, 1e-4) << "no progress while paused";
    EXPECT_NEAR(cameraX, 25.0f, 1e-4) << "but the copy into the engine camera goes on";
    gGamePaused = 0;
    // Set has to drop the transition as well as move the camera, or the next Update would pull it
    // back towards 100.
    camera.Set(At(-3));
    EXPECT_EQ(camera.kind, Camera::kNone);
    camera.Update();
    EXPECT_EQ(camera.current.x, -3.0f);
}

// Whole turns are added or taken away before the transition starts, so that the plain difference
// is the shorter way. From 170 to -170 is -340 degrees as written; with the target turned to 190
// it is 20, and half way is 180 instead of 0. An exact half turn, 0 to 180, stays as it is.
TEST_F(GameCameraTest, AnglesTurnTheShorterWayRound) {
    const struct {
        float from, to;
        float normalisedFrom, normalisedTo;
    } cases[] = {
        {170, -170, 170, 190}, {-170, 170, -170, -190}, {350, 10, -10, 10},
        {10, 725, 10, 5},      {0, 180, 0, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Camera camera;
        camera.Set(At(0, c.from));
        camera.SetTransition(At(0, c.to), 60);
        EXPECT_FLOAT_EQ(camera.from.zAngle, c.normalisedFrom);
        EXPECT_FLOAT_EQ(camera.to.zAngle, c.normalisedTo);
        camera.Update();
        EXPECT_NEAR(camera.current.zAngle, (c.normalisedFrom + c.normalisedTo) / 2.0f, 1e-3);
    }
    // Taking 360 from infinity, or from a float as large as 1e30, leaves it unchanged, so a loop
    // that turns angles into range by such steps would not end.
    Camera wild;
    wild.Set(At(0, INFINITY));
    wild.SetTransition(At(0, 1e30f), 60);
    EXPECT_TRUE(std::isfinite(wild.from.zAngle)) << "turning must end even for angles of no use";
}

// Ten pushes fill the stack, and the eleventh must be refused with a report and without touching
// what is there: the next Pop yields 9, the last position accepted.
TEST_F(GameCameraTest, TheStackHoldsTenPositionsOnAPoolOfItsOwn) {
    const uint32_t before = mem1Heap.bytesInUse;
    Camera camera;
    ASSERT_EQ(camera.Init(10), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(camera.stack.Push(At(float(i))), 1);
    }
    host::StartReportCapture();
    EXPECT_EQ(camera.stack.Push(At(10)), 0);
    EXPECT_NE(host::StopReportCapture().find("Camera stack: all 10 nodes in use"), std::string::npos);
    Camera::Position p{};
    ASSERT_EQ(camera.stack.Pop(&p), 1);
    EXPECT_EQ(p.x, 9.0f);
    // Nine positions are still on the stack here, and Free has to return their memory too.
    camera.Free();
    EXPECT_EQ(camera.stack.pool, nullptr);
    EXPECT_EQ(mem1Heap.bytesInUse, before) << "the pool goes back whole";
}

// The projections, on a camera looking down at the floor from behind, turned and pitched.
const Camera::Position kView = {30.0f, -40.0f, 10.0f, 110.0f, 0.0f, 35.0f, 250.0f, 1.0f};

// Compares two separate computations of one view: GetCameraOrientation works from the position
// alone, the engine from its camera variables and matrices.
TEST(Projection, TheEyeAndAxesAreThoseOfTheEngineView) {
    float eye[3], axisX[3], axisY[3], axisZ[3];
    ASSERT_EQ(GetCameraOrientation(&kView, eye, axisZ, axisY, axisX), 1);
    // The order counts. Update copies kView into the engine's variables, and ComposeCameraXform
    // builds the matrices from those, so composing earlier would use an older view.
    ASSERT_EQ(InitCamera(kCameraNear, kCameraFar), 1);
    Camera camera;
    camera.Set(kView);
    camera.Update();
    ComposeCameraXform();
    float p[4] = {eye[0], eye[1], eye[2], 1.0f};
    composePoint(p, cameraXform);
    EXPECT_NEAR(p[0], 0.0f, 1e-3);
    EXPECT_NEAR(p[1], 0.0f, 1e-3);
    EXPECT_NEAR(p[2], 0.0f, 1e-3) << "the eye is the view's origin";
    // Passing the address of x relies on x, y and z lying next to each other as three floats.
    const float distance = std::sqrt(SquaredDistance(eye, &kView.x));
    EXPECT_NEAR(distance, kView.zoom, 1e-2) << "the eye stands the zoom away from the point looked at";

    // a point ahead and to the right: the same screen column as the engine's projection puts it in
    float world[4] = {eye[0] + 50 * axisZ[0] + 8 * axisX[0], eye[1] + 50 * axisZ[1] + 8 * axisX[1],
                      eye[2] + 50 * axisZ[2] + 8 * axisX[2], 1.0f};
    float screen[3];
    ASSERT_EQ(GetScreenPosition(&kView, world, screen), 1);
    // composePoint overwrites world with its clip coordinates, so the call to GetScreenPosition
    // has to come before it.
    composePoint(world, clipXform);
    ASSERT_GT(world[3], 0.0f) << "in front for the engine too";
    // Dividing by w gives -1 to 1 across the picture, which 320 + 320 * x spreads over the 640
    // columns.
    EXPECT_NEAR(screen[0], 320.0f + 320.0f * world[0] / world[3], 0.05f);
    EXPECT_GT(screen[0], 320.0f);
    // The point has no share along the y axis, so it falls on the centre row, half of 528.
    EXPECT_NEAR(screen[1], 264.0f, 0.05f);
    // The third value is the straight distance from the eye, about 50.64 here, and not the depth
    // of 50.
    EXPECT_NEAR(screen[2], std::sqrt(50.0f * 50.0f + 8.0f * 8.0f), 1e-3);
}

// The two functions must undo each other: a point k along the pixel's ray has to project to the
// same pixel at distance k. The corners (0, 0) and (639, 527) are the outermost valid pixels.
TEST(Projection, APixelsRayProjectsBackOntoThePixel) {
    const struct { int sx, sy; } pixels[] = {{320, 264}, {0, 0}, {639, 527}, {100, 400}, {600, 30}};
    for (const auto& px : pixels) {
        float start[3], direction[3];
        ASSERT_EQ(GetScreenRay(&kView, px.sx, px.sy, start, direction), 1);
        // With any other length the distance checked below would not equal k.
        EXPECT_NEAR(VectorLength(direction), 1.0f, 1e-5);
        for (float k : {0.5f, 10.0f, 3000.0f}) {
            SCOPED_TRACE(testing::Message() << px.sx << ", " << px.sy << " at " << k);
            const float world[3] = {start[0] + k * direction[0], start[1] + k * direction[1],
                                    start[2] + k * direction[2]};
            float screen[3];
            ASSERT_EQ(GetScreenPosition(&kView, world, screen), 1);
            // The allowance grows with the distance because the rounding in the world coordinates
            // does: 0.02 pixels close by, 0.08 at 3000.
            EXPECT_NEAR(screen[0], float(px.sx), 0.02f * (1.0f + k / 1000.0f));
            EXPECT_NEAR(screen[1], float(px.sy), 0.02f * (1.0f + k / 1000.0f));
            EXPECT_NEAR(screen[2], k, 1e-3f * k);
        }
    }
    float eye[3], axisZ[3];
    GetCameraOrientation(&kView, eye, axisZ, nullptr, nullptr);
    float start[3], direction[3];
    GetScreenRay(&kView, 320, 264, start, direction);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(start[k], eye[k], 1e-4);
        EXPECT_NEAR(direction[k], axisZ[k], 1e-5) << "the centre pixel looks along the camera's z axis";
    }
}

// Dividing by a negative depth mirrors a point: 5 aside at depth -50 gives the same quotient,
// -0.1, as -5 aside at 50, which is well inside the picture. The sign of the depth therefore has
// to be tested before the division. The -7 values show that a refused point writes nothing.
TEST(Projection, PointsAtOrBehindTheEyeHaveNoScreenPosition) {
    float eye[3], axisX[3], axisZ[3];
    GetCameraOrientation(&kView, eye, axisZ, nullptr, axisX);
    const struct {
        const char* what;
        float alongZ, alongX;
    } cases[] = {
        {"the eye itself", 0, 0},
        {"straight behind", -50, 0},
        {"behind and aside, where a mirror image would land on the screen", -50, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float world[3] = {eye[0] + c.alongZ * axisZ[0] + c.alongX * axisX[0],
                                eye[1] + c.alongZ * axisZ[1] + c.alongX * axisX[1],
                                eye[2] + c.alongZ * axisZ[2] + c.alongX * axisX[2]};
        float out[3] = {-7, -7, -7};
        EXPECT_EQ(GetScreenPosition(&kView, world, out), 0);
        EXPECT_EQ(out[0], -7.0f) << "nothing is written";
        EXPECT_EQ(out[2], -7.0f);
    }
    // looking straight along +z from (0, 0, -100): a point beside the eye has a depth of exactly 0
    const Camera::Position flat = {0, 0, 0, 0, 0, 0, 100, 1};
    // All angles are 0, so the depth comes out as exactly 0 without rounding. This tries the limit
    // itself, where the division would be by zero.
    const float beside[3] = {20, 0, -100};
    float out[3] = {-7, -7, -7};
    EXPECT_EQ(GetScreenPosition(&flat, beside, out), 0);
    EXPECT_EQ(out[0], -7.0f);
}

// The result is 1 here as for a good pixel, so a caller has to recognise the miss by the zero
// direction. The outputs start at 1 to prove that the zeros are written. The pixels tried lie one
// step outside each edge.
TEST(Projection, APixelOffTheScreenGivesNoRay) {
    for (const auto& px : {std::pair{-1, 10}, std::pair{640, 10}, std::pair{10, -1}, std::pair{10, 528}}) {
        float start[3] = {1, 1, 1}, direction[3] = {1, 1, 1};
        EXPECT_EQ(GetScreenRay(&kView, px.first, px.second, start, direction), 1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(start[k], 0.0f);
            EXPECT_EQ(direction[k], 0.0f);
        }
    }
}

}  // namespace
