// engine/math/Math.cpp: matrices, vectors, quaternions, ray tests and angles.
#include "engine/math/Math.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kTinyDirection = 0.0001f;  // squared length under which a ray has no direction
// Bounds the unnormalised determinant in RayTriangleCollision, which grows with the direction's
// length and the triangle's area, so it is not an angle.
constexpr float kParallel = 0.0001f;

float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Sub(const float a[3], const float b[3], float out[3]) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Turns axis i towards axis j for positive degrees. The callers pass the pairs in cyclic order
// (1,2), (2,0), (0,1), which keeps the three rotations of one handedness: 90 degrees about z takes
// +x to +y.
void SetRotation(float m[4][4], float degrees, int i, int j) {
    float r = degrees * kDegreesToRadians;
    float s = sinf(r);
    float c = cosf(r);
    std::memset(m, 0, sizeof(float) * 16);
    for (int k = 0; k < 4; ++k) {
        m[k][k] = 1.0f;
    }
    // These writes replace two of the ones just set on the diagonal, so they must follow the loop.
    m[i][i] = c;
    m[i][j] = s;
    m[j][i] = -s;
    m[j][j] = c;
}

}  // namespace

void setIdentityMatrix(float m[4][4]) {
    setScaleMatrix(m, 1.0f, 1.0f, 1.0f);
}

void setScaleMatrix(float m[4][4], float sx, float sy, float sz) {
    std::memset(m, 0, sizeof(float) * 16);
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
    m[3][3] = 1.0f;
}

void setTranslationMatrix(float m[4][4], float tx, float ty, float tz) {
    setIdentityMatrix(m);
    m[3][0] = tx;
    m[3][1] = ty;
    m[3][2] = tz;
}

// Equals a translation applied after m, provided m's last column is 0, 0, 0, 1.
void addTranslationMatrix(float m[4][4], float tx, float ty, float tz) {
    m[3][0] += tx;
    m[3][1] += ty;
    m[3][2] += tz;
}

void setXRotationMatrix(float m[4][4], float degrees) {
    SetRotation(m, degrees, 1, 2);
}

// about y the sine sits the other way round: [0][2] is -sin
void setYRotationMatrix(float m[4][4], float degrees) {
    SetRotation(m, degrees, 2, 0);
}

void setZRotationMatrix(float m[4][4], float degrees) {
    SetRotation(m, degrees, 0, 1);
}

void composeMatrix(const float a[4][4], const float b[4][4], float out[4][4]) {
    float t[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            t[i][j] = b[i][0] * a[0][j] + b[i][1] * a[1][j] + b[i][2] * a[2][j] + b[i][3] * a[3][j];
        }
    }
    std::memcpy(out, t, sizeof t);
}

// Row 3 goes through the loop too, so b's translation is first turned and scaled by a's 3 x 3
// part; a's translation is added afterwards. With b moving x by 1 and a scaling by 2 and moving by
// 5, the result moves by 1 * 2 + 5 = 7.
void composeAffineMatrix(const float a[4][4], const float b[4][4], float out[4][4]) {
    float t[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            t[i][j] = b[i][0] * a[0][j] + b[i][1] * a[1][j] + b[i][2] * a[2][j];
        }
        t[i][3] = 0.0f;
    }
    t[3][0] += a[3][0];
    t[3][1] += a[3][1];
    t[3][2] += a[3][2];
    t[3][3] = 1.0f;
    std::memcpy(out, t, sizeof t);
}

void transposeMatrix(const float m[4][4], float out[4][4]) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // In place, this would overwrite m[j][i] before the loop had read it.
            out[j][i] = m[i][j];
        }
    }
}

// p[3] weights the translation row: 1 moves a position, 0 leaves a direction unmoved. The result
// is not divided by its fourth value.
void composePoint(float p[4], const float m[4][4]) {
    float t[4];
    for (int j = 0; j < 4; ++j) {
        t[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + p[3] * m[3][j];
    }
    std::memcpy(p, t, sizeof t);
}

// Stores the half angle: 90 degrees about z gives about (0, 0, 0.707, 0.707). A zero axis leaves
// only w, which setQuaternionMatrix turns into the identity.
void createQuaternion(float x, float y, float z, float degrees, float out[4]) {
    float axis[3] = {x, y, z};
    NormalizeVector(axis);
    float h = degrees * kDegreesToRadians * 0.5f;
    float s = sinf(h);
    out[0] = axis[0] * s;
    out[1] = axis[1] * s;
    out[2] = axis[2] * s;
    out[3] = cosf(h);
}

// For unit quaternions the result rotates by a first, then by b, the reverse of composeMatrix's
// argument order. The locals hold the whole product before out is written, since out may be an
// input.
void multiplyQuaternions(const float a[4], const float b[4], float out[4]) {
    float x = a[0] * b[3] + a[3] * b[0] + a[2] * b[1] - a[1] * b[2];
    float y = a[1] * b[3] + a[3] * b[1] + a[0] * b[2] - a[2] * b[0];
    float z = a[2] * b[3] + a[3] * b[2] + a[1] * b[0] - a[0] * b[1];
    float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void divideQuaternions(const float a[4], const float b[4], float out[4]) {
    // The conjugate is the inverse only for a unit b; then multiplying the result by b again gives
    // a back.
    const float conjugate[4] = {-b[0], -b[1], -b[2], b[3]};
    multiplyQuaternions(a, conjugate, out);
}

void setQuaternionMatrix(float m[4][4], const float q[4]) {
    float x = q[0];
    float y = q[1];
    float z = q[2];
    float w = q[3];
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y + z * w);
    m[0][2] = 2.0f * (x * z - y * w);
    m[1][0] = 2.0f * (x * y - z * w);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z + x * w);
    m[2][0] = 2.0f * (x * z + y * w);
    m[2][1] = 2.0f * (y * z - x * w);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void ScaleVector(float v[3], float s) {
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

void NormalizeVector(float v[3]) {
    float length = VectorLength(v);
    if (length != 0.0f) {
        ScaleVector(v, 1.0f / length);
    }
}

float VectorLength(const float v[3]) {
    return sqrtf(Dot(v, v));
}

float SquaredDistance(const float a[3], const float b[3]) {
    float d[3];
    Sub(a, b, d);
    return Dot(d, d);
}

int Normal(const float triangle[3][3], float out[3]) {
    float e2[3];
    float e1[3];
    Sub(triangle[2], triangle[0], e2);
    Sub(triangle[1], triangle[0], e1);
    // The order e2, e1 fixes the side: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1). A triangle
    // without area gives a zero normal.
    Cross(e2, e1, out);
    NormalizeVector(out);
    return 1;
}

// With a unit n, adding this to n . q gives the signed height of q over the plane: n = +z and p at
// height 5 give -5, so a q at 7 lies 2 above.
float PlaneDistance(const float n[3], const float p[3]) {
    return -Dot(n, p);
}

int RaySphereCollision(const float origin[3], const float direction[3], const float centre[3],
                       float radiusSquared, float* t) {
    if (Dot(direction, direction) < kTinyDirection) {
        return 0;
    }
    float u[3] = {direction[0], direction[1], direction[2]};
    NormalizeVector(u);
    float toCentre[3];
    Sub(centre, origin, toCentre);
    // Distance to the point nearest the centre, not to the sphere's surface. From the origin along
    // (2,0,0) to a centre at (5,1,0), it is 5, and the squared miss distance of 1 is compared with
    // radiusSquared.
    float along = Dot(u, toCentre);
    if (t) {
        *t = along;
    }
    float nearest[3] = {origin[0] + along * u[0], origin[1] + along * u[1], origin[2] + along * u[2]};
    return SquaredDistance(centre, nearest) <= radiusSquared;
}

// The Moller-Trumbore test: u and v weigh the edges e1 and e2, so the hit is c0 + u * e1 + v * e2.
// The direction is not normalised, so t counts multiples of it, unlike the sphere test's distance.
int RayTriangleCollision(const float origin[3], const float direction[3], const float c0[3],
                         const float c1[3], const float c2[3], float* t) {
    if (Dot(direction, direction) < kTinyDirection) {
        return 0;
    }
    float e1[3];
    float e2[3];
    float p[3];
    Sub(c1, c0, e1);
    Sub(c2, c0, e2);
    Cross(direction, e2, p);
    float det = Dot(e1, p);
    // Must come before the divisions by det.
    if (det > -kParallel && det < kParallel) {
        return 0;
    }
    float s[3];
    Sub(origin, c0, s);
    float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) {
        return 0;
    }
    float q[3];
    Cross(s, e1, q);
    float v = Dot(direction, q) / det;
    // u + v above 1 lies beyond the edge from c1 to c2.
    if (v < 0.0f || u + v > 1.0f) {
        return 0;
    }
    // Written for a hit only; a miss leaves the caller's value alone.
    if (t) {
        *t = Dot(e2, q) / det;
    }
    return 1;
}

float NormalizeAngle(float a) {
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    // the remainder is exact, so this is what adding or taking 360 until in range gives, at any size
    a = fmodf(a, 360.0f);
    // fmodf keeps the sign of its input: -30 stays -30 and becomes 330 here.
    if (a < 0.0f) {
        a += 360.0f;
    }
    // A tiny negative remainder plus 360 can round to exactly 360, which must become 0.
    if (a >= 360.0f) {
        a -= 360.0f;
    }
    return a;
}

// One correction suffices for two angles in [0, 360): 10 and 350 give -340, then 20.
float AngleDelta(float a, float b) {
    float d = a - b;
    if (d > 180.0f) {
        return d - 360.0f;
    }
    if (d < -180.0f) {
        return d + 360.0f;
    }
    return d;
}

float HeadingToPoint(float x1, float y1, float x2, float y2) {
    // 90.001, not 90: kept as the game has always turned its characters
    float heading = 90.001f - kRadiansToDegrees * atan2f(y2 - y1, x2 - x1);
    // atan2f stays within -180 to 180, so the heading runs from about -90 to 270 and needs no
    // upper wrap. Two equal points give 90.001.
    if (heading < 0.0f) {
        heading += 360.0f;
    }
    return heading;
}

float Distance(float dx, float dy) {
    return sqrtf(dx * dx + dy * dy);
}

float DistanceBetweenPointAndLine(float px, float py, float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    float lengthSq = dx * dx + dy * dy;
    if (lengthSq == 0.0f) {
        return Distance(px - x1, py - y1);
    }
    // t is not clamped to 0..1, so the line runs on past both points: from (13,4) to the line
    // through (0,0) and (10,0), t is 1.3 and the distance 4, not the 5 to the nearer end.
    float t = (dx * (px - x1) + dy * (py - y1)) / lengthSq;
    return Distance(px - (x1 + t * dx), py - (y1 + t * dy));
}
