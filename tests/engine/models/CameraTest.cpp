// Camera, projection, actor matrices and the clip test.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"

namespace {

// Checks the camera and actor matrices by sending points through them and comparing where they
// land, and checks ClipActor with a table of boxes. Points are row vectors, so translation sits in
// row 3 and a matrix's column 3 makes w. Camera settings are globals: a test assigns them, calls
// ComposeCameraXform, and only then reads cameraXform, viewXform, clipXform or the billboard
// matrices. The actor test also needs that call first, because an actor's view matrix is its world
// matrix followed by the camera's.
void Transform(const float m[4][4], const float in[3], float out[4]) {
    float p[4] = {in[0], in[1], in[2], 1.0f};
    composePoint(p, m);
    std::memcpy(out, p, sizeof p);
}

// Compares x, y and z only; w is left out, so a matrix that projects needs its own check, as the
// clip comparison further down does.
void ExpectPoint(const float m[4][4], const float in[3], const float expected[3], const char* what) {
    float p[4];
    Transform(m, in, p);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], expected[k], 1e-4f) << what << ": axis " << k;
    }
}

TEST(Camera, ProjectionHoldsItsEntriesAndIgnoresTheFirstTwoParameters) {
    // Two distances show which entries scale with it: at 2 the x entry is -4 and the y entry
    // 5.3333, always 4/3 of x in size, while the depth entries stay as they are. 123 and -7 turn
    // up in no expected entry.
    for (float distance : {1.0f, 2.0f}) {
        SCOPED_TRACE(distance);
        cameraViewingDistance = distance;
        ASSERT_EQ(SetCameraParameters(123.0f, -7.0f, 1.0f, 5000.0f), 1);
        float expected[4][4] = {};
        expected[0][0] = -2.0f * distance;
        expected[1][1] = float(2.6666666666666665 * distance);
        expected[2][2] = 1.0f / 4999.0f;
        // Column 3 of the z row makes w = -z, so a point in front of the camera, at negative view
        // z, gets a positive w.
        expected[2][3] = -1.0f;
        expected[3][2] = -1.0f - 1.0f / 4999.0f;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_FLOAT_EQ(projectionXform[i][j], expected[i][j]) << "entry " << i << ", " << j;
                // projectionXformT must hold the same numbers with row and column swapped, hence
                // the index order [j][i].
                EXPECT_FLOAT_EQ(projectionXformT[j][i], expected[i][j]) << "transposed " << i << ", " << j;
            }
        }
    }
    // The loop leaves this global at 2, so it is put back to 1 for whatever runs next in the same
    // process.
    cameraViewingDistance = 1.0f;
}

TEST(Camera, StartsAtItsStartUpPlace) {
    // Set to 1 beforehand so that the later check for 0 proves InitCamera clears it.
    mirrorViewX = 1;
    ASSERT_EQ(InitCamera(kCameraNear, kCameraFar), 1);
    EXPECT_EQ(cameraZ, 1.458f);
    EXPECT_EQ(cameraXangle, 119.18f);
    EXPECT_EQ(cameraZoom, 100.25f);
    EXPECT_EQ(cameraViewingDistance, 1.0f);
    EXPECT_EQ(mirrorViewX, 0);
    EXPECT_EQ(cameraZoomRate, 60.0f);
    const float frustum[6] = {-1, 1, -1, 1, -100000000.0f, 100000000.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(viewFrustrum[i], frustum[i]) << "frustum entry " << i;
    }
    EXPECT_FLOAT_EQ(projectionXform[0][0], -2.0f);
}

TEST(Camera, ComposesTranslationRotationZoomAndTheViewScale) {
    const struct {
        const char* what;
        float position[3];
        float angles[3];
        float zoom;
        int mirror;
        float point[3];
        float view[3];
    } cases[] = {
        {"the camera's own place is the eye", {1, 2, 3}, {0, 0, 0}, 0, 0, {1, 2, 3}, {0, 0, 0}},
        {"a step along x shrinks and turns round", {1, 2, 3}, {0, 0, 0}, 0, 0, {2, 2, 3}, {-0.1f, 0, 0}},
        {"the mirror turns x back", {1, 2, 3}, {0, 0, 0}, 0, 1, {2, 2, 3}, {0.1f, 0, 0}},
        {"a quarter turn about x takes y to z before the zoom",
         {0, 0, 0},
         {90, 0, 0},
         10,
         0,
         {0, 1, 0},
         {0, 0, -1.1f}},
        {"a quarter turn about z takes x to y", {0, 0, 0}, {0, 0, 90}, 0, 0, {1, 0, 0}, {0, -0.1f, 0}},
    };
    // Traced for the turn about x: (0, 1, 0) turns to (0, 0, -1), the zoom of 10 moves it to z =
    // -11, and the view scale of 0.1 gives -1.1. With the zoom applied after the scale it would be
    // -10.1. Without the mirror the view also negates x, so a step of +1 along x comes out as
    // -0.1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarting from InitCamera for each case keeps the angles, zoom and mirror of the
        // previous one from leaking in; the fields under test are then overwritten.
        InitCamera(kCameraNear, kCameraFar);
        cameraX = c.position[0];
        cameraY = c.position[1];
        cameraZ = c.position[2];
        cameraXangle = c.angles[0];
        cameraYangle = c.angles[1];
        cameraZangle = c.angles[2];
        cameraZoom = c.zoom;
        mirrorViewX = c.mirror;
        ASSERT_EQ(ComposeCameraXform(), 1);
        ExpectPoint(cameraXform, c.point, c.view, "camera");
        ExpectPoint(viewXform, c.point, c.view, "view copy");
        float clip[4], expected[4] = {c.view[0], c.view[1], c.view[2], 1.0f};
        // All four components are compared before any division by w. This matters for the first
        // case, where the point is at the eye and w is 0.
        Transform(clipXform, c.point, clip);
        composePoint(expected, projectionXform);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(clip[k], expected[k], 1e-4f) << "clip is camera then projection, axis " << k;
        }
    }
    mirrorViewX = 0;
}

TEST(Camera, BillboardsFaceTheCamera) {
    InitCamera(kCameraNear, kCameraFar);
    cameraZangle = 30.0f;
    cameraXangle = 60.0f;
    ComposeCameraXform();
    // The expected matrices are built by hand from the two angles: -30 undoes the camera's z angle
    // of 30, and 90 - 60 = 30 is the turn about x. composeMatrix applies its second argument
    // first, so z comes before x.
    float z[4][4], x[4][4], both[4][4];
    setZRotationMatrix(z, -30.0f);
    setXRotationMatrix(x, 30.0f);
    composeMatrix(x, z, both);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(ZbillboardXform[i][j], z[i][j], 1e-6f);
            EXPECT_NEAR(billboardXform[i][j], both[i][j], 1e-6f) << "about z, then about x by 90 - x angle";
        }
    }
}

TEST(Camera, ActorMatricesScaleRotateAndPlace) {
    InitCamera(kCameraNear, kCameraFar);
    ComposeCameraXform();
    const struct {
        const char* what;
        uint32_t transformFlags;
        float rotation[3];
        float scale;
        float quaternion[4];
        float point[3];
        float world[3];
    } cases[] = {
        {"no tilt: a pure turn about z by 180 - heading",
         0,
         {0, 0, 90},
         2,
         {0, 0, 0, 1},
         {1, 0, 0},
         {10, 22, 30}},
        {"heading 180 leaves the model unturned", 0, {0, 0, 180}, 1, {0, 0, 0, 1}, {1, 0, 0}, {11, 20, 30}},
        {"a turn about y comes first", 0, {0, 90, 180}, 1, {0, 0, 0, 1}, {1, 0, 0}, {10, 20, 29}},
        {"a turn about x alone", 0, {90, 0, 180}, 1, {0, 0, 0, 1}, {0, 1, 0}, {10, 20, 31}},
        {"the quaternion replaces the angles",
         kActorUseQuaternion,
         {45, 45, 45},
         1,
         {0, 0, 0.70710678f, 0.70710678f},
         {1, 0, 0},
         {10, 21, 30}},
    };
    // Traced for the first case: heading 90 gives a turn of 180 - 90 = 90 degrees, taking (1, 0,
    // 0) to (0, 1, 0); scale 2 makes it (0, 2, 0), and the position (10, 20, 30) moves it to (10,
    // 22, 30). The quaternion case is also 90 degrees about z, and its angles of 45 must have no
    // effect.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        actor a{};
        a.transformFlags = c.transformFlags;
        std::memcpy(a.rotation, c.rotation, sizeof a.rotation);
        a.scale[0] = a.scale[1] = a.scale[2] = c.scale;
        std::memcpy(a.quaternion, c.quaternion, sizeof a.quaternion);
        a.position[0] = 10;
        a.position[1] = 20;
        a.position[2] = 30;
        a.position[3] = 1;
        ASSERT_EQ(ComputeActorXform(&a), 1);
        ExpectPoint(a.worldXform, c.point, c.world, "world");
        EXPECT_TRUE(a.flags & kActorTransformed);
        EXPECT_EQ(a.lastDrawnPosition[1], 20.0f);
        float view[4], expected[4];
        Transform(a.viewXform, c.point, view);
        Transform(cameraXform, c.world, expected);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(view[k], expected[k], 1e-3f) << "view is world then camera, axis " << k;
        }
        // Row 3 is the translation row, so the actor's x of 10 would show here if the light matrix
        // carried its position.
        EXPECT_EQ(a.lightXform[3][0], 0.0f) << "the light matrix turns only";
    }
}

// a clip matrix that keeps x and y and makes w the depth z: the eye at the origin looking along +z
void DepthClip(float m[4][4]) {
    std::memset(m, 0, sizeof(float) * 16);
    m[0][0] = 1;
    m[1][1] = 1;
    m[2][2] = 1;
    // Copies z into w, so the side edges lie at x = -z and x = z: at depth 10 the view runs from
    // -10 to 10. Row 3 stays zero, which puts w = 0 at the origin.
    m[2][3] = 1;
}

TEST(Camera, ClipTestTable) {
    float clip[4][4];
    DepthClip(clip);
    const struct {
        const char* what;
        float centre[3];
        float half[3];
        int expected;
    } cases[] = {
        {"a box in view", {0, 0, 10}, {1, 1, 1}, kClipInside},
        {"a box straddling the left edge", {-10, 0, 10}, {2, 1, 1}, kClipPartly},
        {"a box wholly left", {-20, 0, 10}, {2, 1, 1}, kClipOutside},
        {"a box wholly above", {0, 20, 10}, {1, 2, 1}, kClipOutside},
        {"a box wholly behind the eye", {0, 0, -10}, {1, 1, 1}, kClipOutside},
        {"a box crossing the eye plane, its front corners all left", {-30, 0, 0}, {2, 2, 3}, kClipPartly},
        {"a box round the eye", {0, 0, 0}, {5, 5, 5}, kClipPartly},
        {"left of one corner and right of another is not outside", {0, 0, 1}, {50, 0.1f, 0.1f}, kClipPartly},
    };
    // A box is outside only when its corners all fail on the same side. The last case spans x from
    // -50 to 50 at depth 1: no corner is in view, yet the box passes through the middle, so it
    // must count as partly visible.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        actor a{};
        float m[4][4];
        setTranslationMatrix(m, c.centre[0], c.centre[1], c.centre[2]);
        // The translation is applied first and the clip matrix second; the result is written over
        // the translation matrix itself.
        composeMatrix(clip, m, m);
        std::memcpy(a.clipBox, c.half, sizeof a.clipBox);
        EXPECT_EQ(ClipActor(&a, m), c.expected);
    }
}

}  // namespace
