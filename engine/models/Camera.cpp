// engine/models/Camera.cpp: the engine camera, the projection, actor matrices and the clip test.
#include "engine/models/Camera.h"

#include <cstring>

#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Skeleton.h"
#include "platform/gx/GX.h"

// Builds the projection and the frame's camera matrices from the globals below, turns each actor's
// scale, rotation and position into world, view and clip matrices, and sorts point lists into
// inside, outside or partly visible. InitCamera comes first, then ComposeCameraXform once the
// frame's camera values are set, then ComputeActorXform, which reads the camera and projection
// matrices left in these globals. The clip test takes a finished matrix and depends on the sign
// convention for w that the view scale and projection set up together.
float cameraX, cameraY, cameraZ;
float cameraXangle, cameraYangle, cameraZangle;
float cameraZoom;
float cameraViewingDistance = 1.0f;
int mirrorViewX;
float cameraSpeed, cameraVerticalSpeed, cameraRotationRate, cameraPitchRate, cameraZoomRate;
float gViewRotateX, gViewRotateY;

float projectionXform[4][4];
float projectionXformT[4][4];
float cameraXform[4][4];
float viewXform[4][4];
float clipXform[4][4];
float ZbillboardXform[4][4];
float billboardXform[4][4];
float viewFrustrum[6];

namespace {

// The negative scale turns the view round, so points in front of the eye have negative view z.
// With the start-up zoom of 100.25, a point at the camera's own position gets view z -10.025, and
// the projection makes its w 10.025.
constexpr float kViewScale = -0.1f;
constexpr double kProjectionAspect = 2.6666666666666665;

// out = first, then second (row vectors)
void Then(const float first[4][4], const float second[4][4], float out[4][4]) {
    // The arguments swap because composeMatrix takes the later transform first. Callers here pass
    // the same matrix as input and output, so composeMatrix has to allow that.
    composeMatrix(second, first, out);
}

// Keeps the two forms in step: the matrix code multiplies by projectionXform, while
// GXSetProjection is given the transpose. Calling CreateProjectionXform alone leaves the transpose
// stale.
void BuildProjection(float near, float far) {
    CreateProjectionXform(near, far);
    transposeMatrix(projectionXform, projectionXformT);
}

}  // namespace

int InitCamera(float near, float far) {
    cameraX = 0.0f;
    cameraY = 0.0f;
    cameraZ = 1.458f;
    cameraXangle = 119.18f;
    cameraYangle = 0.0f;
    cameraZangle = 0.0f;
    cameraZoom = 100.25f;
    // Set before BuildProjection, which scales by it. A later change takes effect at the next
    // projection rebuild, not in ComposeCameraXform.
    cameraViewingDistance = 1.0f;
    cameraSpeed = 1.0f;
    cameraVerticalSpeed = 1.0f;
    cameraRotationRate = 6.0f;
    cameraPitchRate = 2.0f;
    cameraZoomRate = 60.0f;
    gViewRotateX = 0.0f;
    gViewRotateY = 0.0f;
    mirrorViewX = 0;
    BuildProjection(near, far);
    const float frustum[6] = {-1.0f, 1.0f, -1.0f, 1.0f, -100000000.0f, 100000000.0f};
    std::memcpy(viewFrustrum, frustum, sizeof frustum);
    return 1;
}

float (*CreateProjectionXform(float near, float far))[4] {
    std::memset(projectionXform, 0, sizeof projectionXform);
    // near and far must differ, because this difference is a divisor below.
    float depth = far - near;
    projectionXform[0][0] = -2.0f * cameraViewingDistance;
    projectionXform[1][1] = float(kProjectionAspect * cameraViewingDistance);
    projectionXform[2][2] = 1.0f / depth;
    // Makes w equal to minus view z: positive in front of the eye and negative behind it, which is
    // the sign ClipVertexList tests.
    projectionXform[2][3] = -1.0f;
    projectionXform[3][2] = -1.0f - near / depth;
    return projectionXform;
}

int SetCameraParameters(float, float, float near, float far) {
    BuildProjection(near, far);
    return 1;
}

int ComposeCameraXform() {
    // The order is fixed: move the camera to the origin, rotate, push back by the zoom, then
    // scale. The zoom is added after the rotation, so it acts along the view axis, and before the
    // scale, so it shrinks with everything else.
    setTranslationMatrix(cameraXform, -cameraX, -cameraY, -cameraZ);

    float qz[4], qy[4], qx[4], q[4];
    createQuaternion(0.0f, 0.0f, 1.0f, cameraZangle, qz);
    createQuaternion(0.0f, 1.0f, 0.0f, cameraYangle, qy);
    createQuaternion(1.0f, 0.0f, 0.0f, cameraXangle, qx);
    multiplyQuaternions(qz, qy, q);
    multiplyQuaternions(q, qx, q);
    float m[4][4];
    setQuaternionMatrix(m, q);
    Then(cameraXform, m, cameraXform);
    addTranslationMatrix(cameraXform, 0.0f, 0.0f, cameraZoom);

    setScaleMatrix(m, kViewScale, kViewScale, kViewScale);
    Then(cameraXform, m, cameraXform);
    if (mirrorViewX) {
        setScaleMatrix(m, -1.0f, 1.0f, 1.0f);
        Then(cameraXform, m, cameraXform);
    }

    std::memcpy(viewXform, cameraXform, sizeof viewXform);
    GXSetProjection(projectionXformT, GX_PERSPECTIVE);
    Then(cameraXform, projectionXform, clipXform);

    // Undoes the camera's z angle, and for the full billboard also its tilt. An x angle of 90
    // needs no tilt; the start-up 119.18 gives -29.18. Neither matrix takes in the y angle or the
    // mirror.
    setZRotationMatrix(ZbillboardXform, -cameraZangle);
    setXRotationMatrix(m, 90.0f - cameraXangle);
    Then(ZbillboardXform, m, billboardXform);
    return 1;
}

int ComputeActorXform(actor* a) {
    float model[4][4];
    float rotation[4][4];
    float m[4][4];
    setScaleMatrix(model, a->scale[0], a->scale[1], a->scale[2]);

    if (a->transformFlags & kActorUseQuaternion) {
        setQuaternionMatrix(rotation, a->quaternion);
    } else {
        // The heading is turned about: a rotation[2] of 30 becomes 150. Rotations apply about y,
        // then x, then z, and zero angles about y and x are skipped.
        float heading = NormalizeAngle(180.0f - a->rotation[2]);
        setIdentityMatrix(rotation);
        if (a->rotation[1] != 0.0f) {
            setYRotationMatrix(rotation, a->rotation[1]);
        }
        if (a->rotation[0] != 0.0f) {
            setXRotationMatrix(m, a->rotation[0]);
            Then(rotation, m, rotation);
        }
        setZRotationMatrix(m, heading);
        Then(rotation, m, rotation);
    }
    // Saved before the scale is composed in, so normals are rotated but not stretched.
    std::memcpy(a->lightXform, rotation, sizeof rotation);

    Then(model, rotation, model);
    std::memcpy(a->lastDrawnPosition, a->position, sizeof a->lastDrawnPosition);
    addTranslationMatrix(model, a->position[0], a->position[1], a->position[2]);

    if (a->model && a->model->bones) {
        // On failure the light matrix and lastDrawnPosition are already new, while the world, view
        // and clip matrices keep their old values and kActorTransformed is not set here.
        if (!ComputeSkeletonTranslation(a)) {
            return 0;
        }
        setTranslationMatrix(m, a->rootTranslation[0], a->rootTranslation[1], a->rootTranslation[2]);
        // Composed in front of the model matrix, so the root translation is in model space and the
        // actor's scale, rotation and position then apply to it.
        Then(m, model, model);
    }

    std::memcpy(a->worldXform, model, sizeof model);
    Then(model, cameraXform, a->viewXform);
    Then(a->viewXform, projectionXform, a->clipXform);
    a->flags |= kActorTransformed;
    return 1;
}

int ClipVertexList(const GC_position* points, int count, const float clip[4][4]) {
    enum { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8 };
    int behind = 0;
    // Starts with all four bits set and loses each side that some point passes. With w 10, x
    // values of -12 and -15 both keep kLeft, so the list is outside; -12 and 12 leave nothing in
    // common, so it is partly inside. Depth is not tested.
    int allFail = kLeft | kRight | kBottom | kTop;  // sides every point in front fails
    int anyFail = 0;
    for (int i = 0; i < count; ++i) {
        float p[4] = {points[i].x, points[i].y, points[i].z, 1.0f};
        composePoint(p, clip);
        float w = p[3];
        if (w < 0.0f) {
            ++behind;
            continue;
        }
        int fails = 0;
        fails |= p[0] < -w ? kLeft : 0;
        fails |= p[0] > w ? kRight : 0;
        fails |= p[1] < -w ? kBottom : 0;
        fails |= p[1] > w ? kTop : 0;
        allFail &= fails;
        anyFail |= fails;
    }
    // An empty list also ends here, as 0 equals 0, and counts as outside.
    if (behind == count) {
        return kClipOutside;
    }
    // a list reaching behind the eye wraps round it in clip space, so its side tests prove nothing
    if (behind > 0) {
        return kClipPartly;
    }
    if (allFail) {
        return kClipOutside;
    }
    return anyFail ? kClipPartly : kClipInside;
}

int ClipActor(const actor* a, const float clip[4][4]) {
    GC_position corners[8];
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the signs of x, y and z: 5 gives +x, -y, +z. The corners
        // are in model space, so clip has to start from there, as the actor's clipXform does.
        corners[i].x = (i & 1) ? a->clipBox[0] : -a->clipBox[0];
        corners[i].y = (i & 2) ? a->clipBox[1] : -a->clipBox[1];
        corners[i].z = (i & 4) ? a->clipBox[2] : -a->clipBox[2];
    }
    return ClipVertexList(corners, 8, clip);
}
