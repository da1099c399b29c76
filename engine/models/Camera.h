// engine/models/Camera.h: the engine camera the game camera writes each frame, the projection and camera
// matrices built from it, each actor's model, view and clip matrices, and the clip-box test.
#pragma once
#include "engine/formats/GC_model.h"

struct actor;

// Matrices are float[4][4] for row vectors, the translation in the last row (engine/math/Math.h).

extern float cameraX, cameraY, cameraZ;
extern float cameraXangle, cameraYangle, cameraZangle;  // degrees
extern float cameraZoom;             // the push back along the view's own z after the rotation
extern float cameraViewingDistance;  // scales the projection; 1.0 by default
extern int mirrorViewX;              // non-zero mirrors the view in x
// written at start-up and never read
extern float cameraSpeed, cameraVerticalSpeed, cameraRotationRate, cameraPitchRate, cameraZoomRate;
extern float gViewRotateX, gViewRotateY;

// the game camera's position record: the globals above in one block
struct CameraPosition {
    float x, y, z;
    float xAngle, yAngle, zAngle;
    float zoom;
    float viewingDistance;
};

extern float projectionXform[4][4];
extern float projectionXformT[4][4];  // transposed, as the graphics processor takes it
extern float cameraXform[4][4];       // world to view
extern float viewXform[4][4];         // a copy of cameraXform
extern float clipXform[4][4];         // world to clip space
extern float ZbillboardXform[4][4];   // turns a quad about z to face the camera
extern float billboardXform[4][4];    // turns a quad fully towards the camera
extern float viewFrustrum[6];

constexpr float kCameraNear = 1.0f;
constexpr float kCameraFar = 5000.0f;

// start-up values, the projection and its transpose, the frustum; 1
int InitCamera(float near, float far);
// fills projectionXform from near, far and cameraViewingDistance; returns it
float (*CreateProjectionXform(float near, float far))[4];
// rebuilds the projection and its transpose; the first two arguments are not used; 1
int SetCameraParameters(float unused0, float unused1, float near, float far);
// the frame's camera matrices from the globals; the projection goes to the graphics processor; 1
int ComposeCameraXform();

// One actor's world, view, clip and light matrices; sets kActorTransformed. For a skinned model the
// skeleton's frames are selected and the root translation applied first: 0 when that fails, else 1.
int ComputeActorXform(actor* a);

// visibility of a point list or of an actor's clip box under a clip matrix
constexpr int kClipInside = 0;
constexpr int kClipOutside = 1;
constexpr int kClipPartly = 2;
// A point behind the eye (w below 0) can never prove a list inside or outside: a list with some
// points behind the eye and some in front is partly inside; one wholly behind it is outside.
int ClipVertexList(const GC_position* points, int count, const float clip[4][4]);
int ClipActor(const actor* a, const float clip[4][4]);  // the eight corners of the clip box
