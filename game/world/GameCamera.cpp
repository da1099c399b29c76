// game/world/GameCamera.cpp: the game camera's transitions and the screen projections.
#include "game/world/GameCamera.h"

#include <cmath>

#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/screen/Screen.h"
#include "game/GameLoop.h"

// Moves one camera position along a timed blend and turns camera positions into projections
// between world and screen. Starting a transition stores both ends and a rate; Update advances the
// blend and then copies the result to the engine's camera variables, even when nothing moves.
// GetCameraOrientation supplies the eye and axes for both GetScreenPosition and GetScreenRay,
// which share an image plane at twice the viewing distance, so one undoes the other up to pixel
// rounding.
Camera gGameCamera;

namespace {

constexpr float kPi = 3.14159265f;

// Into [-180, 180] by whole turns. An angle too large for single turns to move is first cut down,
// and one that is no number at all becomes 0, so the turns always end.
float WrapAngle(float a) {
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    if (std::fabs(a) > 36000.0f) {
        // The remainder keeps the sign and the direction: 36100 becomes 100.
        a = std::fmod(a, 360.0f);
    }
    while (a > 180.0f) {
        a -= 360.0f;
    }
    while (a < -180.0f) {
        a += 360.0f;
    }
    return a;
}

// Whole turns added to a until it lies within 180 degrees of reference.
float NearestTurn(float a, float reference) {
    // A target that is no number gives the reference itself, so that axis does not turn.
    if (!std::isfinite(a)) {
        return reference;
    }
    if (std::fabs(a - reference) > 36000.0f) {
        a = reference + std::fmod(a - reference, 360.0f);
    }
    // With a at 170 and reference at -170 the difference is 340, so a becomes -190 and the blend
    // covers 20 degrees instead of 340.
    while (a - reference > 180.0f) {
        a -= 360.0f;
    }
    while (a - reference < -180.0f) {
        a += 360.0f;
    }
    return a;
}

// Update walks eight floats in a row from here, so CameraPosition must keep its blended values
// adjacent, with x first.
float* Fields(CameraPosition& p) {
    return &p.x;
}

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

Camera::Camera() {
    current = {};
    current.viewingDistance = 1.0f;
    from = current;
    to = current;
}

int Camera::Init(int capacity) {
    // The earlier pool goes first, so Init can be called again with another capacity.
    Free();
    stack.pool = NewNodePool<Stack<Position>::Node>(capacity, "Camera stack");
    return stack.pool != nullptr;
}

void Camera::Free() {
    stack.Destroy();
}

void Camera::Set(const Position& p) {
    current = p;
    kind = kNone;
}

void Camera::SetTransition(const Position& p, int n) {
    StartTransition(p, n, kLinear);
}

void Camera::SetTransitionSin(const Position& p, int n) {
    StartTransition(p, n, kSine);
}

void Camera::SetTransitionCos(const Position& p, int n) {
    StartTransition(p, n, kCosine);
}

void Camera::StartTransition(const Position& p, int n, int curve) {
    // no length at all would never end: the camera simply goes there
    if (n <= 0) {
        Set(p);
        return;
    }
    // Starting from current, not from the old target, lets a new transition take over from a
    // running one without a jump.
    from = current;
    to = p;
    kind = curve;
    // An n of 900 gives a rate of 1/30, so progress reaches 1 after 30 units of updateRatio.
    rate = 30.0f / float(n);
    progress = 0.0f;
    NormalizeTransitionAngles();
}

void Camera::NormalizeTransitionAngles() {
    float* fromAngles = &from.xAngle;
    float* toAngles = &to.xAngle;
    for (int i = 0; i < 3; ++i) {
        fromAngles[i] = WrapAngle(fromAngles[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // The target may end up outside [-180, 180], such as -190, and current lands there; the
        // next transition wraps it again. The from angles must be wrapped before this loop, as
        // they are the reference.
        toAngles[i] = NearestTurn(toAngles[i], fromAngles[i]);
    }
}

int Camera::Update() {
    // A pause only holds progress still; the copy below still runs, so a Set made while paused
    // shows at once.
    if (gGamePaused == 0 && kind != kNone) {
        progress += rate * updateRatio;
        if (progress >= 1.0f) {
            // The end is copied rather than blended, so a long frame that carries progress past 1
            // cannot overshoot it.
            current = to;
            kind = kNone;
        } else {
            float t = progress;
            if (kind == kSine) {
                // Half the progress already covers about 0.71 of the way.
                t = std::sin(kPi * progress / 2.0f);
            } else if (kind == kCosine) {
                // Slow at both ends: progress 0.25 gives about 0.15, 0.5 gives 0.5 and 0.75 gives
                // about 0.85.
                t = (1.0f + std::cos(kPi * (1.0f - progress))) / 2.0f;
            }
            float* c = Fields(current);
            const float* a = Fields(from);
            const float* b = Fields(to);
            for (int i = 0; i < 8; ++i) {
                c[i] = a[i] + t * (b[i] - a[i]);
            }
        }
    }
    cameraX = current.x;
    cameraY = current.y;
    cameraZ = current.z;
    cameraXangle = current.xAngle;
    cameraYangle = current.yAngle;
    cameraZangle = current.zAngle;
    cameraZoom = current.zoom;
    cameraViewingDistance = current.viewingDistance;
    return 1;
}

int GetCameraOrientation(const CameraPosition* cam, float* eye, float* axisZ, float* axisY, float* axisX) {
    // the inverse of the engine's view: back along z by the zoom, the angles undone, then to the point
    float qx[4], qy[4], qz[4], q[4];
    createQuaternion(1.0f, 0.0f, 0.0f, -cam->xAngle, qx);
    createQuaternion(0.0f, 1.0f, 0.0f, -cam->yAngle, qy);
    createQuaternion(0.0f, 0.0f, 1.0f, -cam->zAngle, qz);
    multiplyQuaternions(qx, qy, q);
    multiplyQuaternions(q, qz, q);
    float m[4][4];
    float rotation[4][4];
    // With all angles 0, the point at the origin and a zoom of 5, the eye lands at (0, 0, -5) and
    // looks along positive z.
    setTranslationMatrix(m, 0.0f, 0.0f, -cam->zoom);
    setQuaternionMatrix(rotation, q);
    composeMatrix(rotation, m, m);
    addTranslationMatrix(m, cam->x, cam->y, cam->z);
    // Rows 0 to 2 of the matrix hold the axes and row 3 the eye; a null output is skipped.
    float* outputs[4] = {axisX, axisY, axisZ, eye};
    for (int row = 0; row < 4; ++row) {
        if (outputs[row]) {
            for (int k = 0; k < 3; ++k) {
                outputs[row][k] = m[row][k];
            }
        }
    }
    return 1;
}

void GetScreenBufferSize(int* width, int* height) {
    *width = screenBuffer ? int(screenBuffer->width) : kScreenWidth;
    *height = screenBuffer ? int(screenBuffer->height) : kScreenHeight;
}

int GetScreenPosition(const CameraPosition* cam, const float* world, float* out) {
    float eye[3], axisX[3], axisY[3], axisZ[3];
    GetCameraOrientation(cam, eye, axisZ, axisY, axisX);
    float d[3] = {world[0] - eye[0], world[1] - eye[1], world[2] - eye[2]};
    const float lengthSq = Dot(d, d);
    if (lengthSq == 0.0f) {
        return 0;
    }
    const float length = std::sqrt(lengthSq);
    const float u[3] = {d[0] / length, d[1] / length, d[2] / length};
    // a point on or behind the eye's plane meets the image plane behind the eye, or never
    const float depth = Dot(u, axisZ);
    // Written as a negated test so that a depth that is no number is refused too.
    if (!(depth > 0.0f)) {
        return 0;
    }
    const float plane = 2.0f * cam->viewingDistance;
    // The unit ray gains only depth along the view axis per unit of length, so it must be
    // stretched: with a plane at 2 and a depth of 0.5 it meets the plane after 4.
    const float reach = plane / depth;
    float offset[3];
    for (int k = 0; k < 3; ++k) {
        const float hit = eye[k] + reach * u[k];
        const float centre = eye[k] + plane * axisZ[k];
        offset[k] = hit - centre;
    }
    int w = 0, h = 0;
    GetScreenBufferSize(&w, &h);
    // Both axes scale by half the width, which keeps pixels square. On a buffer 640 wide, an
    // offset of 0.5 along the x axis gives 160 + 320 = 480.
    out[0] = Dot(offset, axisX) * float(w) * 0.5f + float(w / 2);
    out[1] = Dot(offset, axisY) * float(w) * 0.5f + float(h / 2);
    // The straight distance from the eye, not the depth along the view axis.
    out[2] = length;
    return 1;
}

int GetActorScreenPosition(const CameraPosition* cam, const actor* a, float dx, float dy, float dz,
                           float* out) {
    const float world[3] = {a->position[0] + dx, a->position[1] + dy, a->position[2] + dz};
    return GetScreenPosition(cam, world, out);
}

int GetScreenRay(const CameraPosition* cam, int sx, int sy, float* start, float* direction) {
    int w = 0, h = 0;
    GetScreenBufferSize(&w, &h);
    if (sx < 0 || sx >= w || sy < 0 || sy >= h) {
        for (int k = 0; k < 3; ++k) {
            start[k] = 0.0f;
            direction[k] = 0.0f;
        }
        return 1;
    }
    float eye[3], axisX[3], axisY[3], axisZ[3];
    GetCameraOrientation(cam, eye, axisZ, axisY, axisX);
    // The inverse of the scaling in GetScreenPosition: pixel 480 of 640 gives 160 / 320 = 0.5. The
    // row below also divides by half the width, to match.
    const float a = float(sx - w / 2) / (float(w) * 0.5f);
    const float b = float(sy - h / 2) / (float(w) * 0.5f);
    const float plane = 2.0f * cam->viewingDistance;
    for (int k = 0; k < 3; ++k) {
        const float q = eye[k] + plane * axisZ[k] + a * axisX[k] + b * axisY[k];
        start[k] = eye[k];
        direction[k] = q - eye[k];
    }
    // Reached, for example, by the centre pixel with a viewing distance of 0, where there is
    // nothing to normalise.
    if (Dot(direction, direction) == 0.0f) {
        return 0;
    }
    NormalizeVector(direction);
    return 1;
}
