// game/world/GameCamera.h: the game's camera, set outright or moved over time along a linear, sine or
// cosine curve and copied into the engine camera every frame; and the projections between world points
// and screen pixels for a camera position.
#pragma once
#include "engine/models/Camera.h"
#include "game/base/Containers.h"

struct actor;

class Camera {
public:
    using Position = CameraPosition;  // the point looked at, three angles, zoom, viewing distance

    // kind of the running transition
    static constexpr int kNone = 0;
    static constexpr int kLinear = 1;
    static constexpr int kSine = 2;    // fast start, slow end
    static constexpr int kCosine = 3;  // slow start, fast end

    Position current;
    Position from;
    Position to;
    int kind = kNone;
    float rate = 0.0f;  // progress added per unit of updateRatio
    float unused = 0.0f;
    float progress = 0.0f;  // 0 to 1
    Stack<Position> stack;  // saved positions, on a pool of the camera's own

    Camera();  // current all 0 but a viewing distance of 1, no transition, no stack pool
    ~Camera() { Free(); }
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The stack's pool of capacity positions from the current heap. 1; 0 when it cannot be made.
    int Init(int capacity);
    // Every saved position back and the pool deleted.
    void Free();

    // current = p; a running transition stops.
    void Set(const Position& p);
    // From current to p in n / 900 seconds of measured frame time (30 / n progress per unit of
    // updateRatio), turning each angle the shorter way round. An n of 0 or less is a plain Set.
    void SetTransition(const Position& p, int n);
    void SetTransitionSin(const Position& p, int n);
    void SetTransitionCos(const Position& p, int n);
    // from's angles into [-180, 180], then each of to's within 180 degrees of from's.
    void NormalizeTransitionAngles();

    // Advances a transition unless the game is paused, then copies current into the engine camera. 1.
    int Update();

private:
    void StartTransition(const Position& p, int n, int curve);
};

extern Camera gGameCamera;

// The camera's world matrix: rows of it go where given (three floats each): eye the eye's world
// position, then the camera's z axis (from the eye towards the point looked at), y and x axes. 1.
int GetCameraOrientation(const CameraPosition* cam, float* eye, float* axisZ, float* axisY, float* axisX);

// world's screen x and y in pixels of screenBuffer and its distance from the eye, into out[0..2]. 1; 0
// with out untouched when the point is at the eye or not in front of it (on or behind the eye's plane).
int GetScreenPosition(const CameraPosition* cam, const float* world, float* out);
// The same for the actor's world position moved by (dx, dy, dz).
int GetActorScreenPosition(const CameraPosition* cam, const actor* a, float dx, float dy, float dz,
                           float* out);

// The world ray through pixel (sx, sy): start is the eye, direction normalised. 1; a pixel off the
// screen gives a zero start and direction and 1; 0 when the direction has no length (it is then left
// unnormalised).
int GetScreenRay(const CameraPosition* cam, int sx, int sy, float* start, float* direction);

// The width and height of screenBuffer, or of the screen while none is set.
void GetScreenBufferSize(int* width, int* height);
