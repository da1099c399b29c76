// engine/math/Math.h: the engine's math over float arrays: 4 x 4 matrices, vectors, quaternions, ray tests,
// angles in degrees and the whole-degree sine and cosine tables.
#pragma once

// Matrices are float[4][4], row-major, for row vectors multiplied on the left (p' = p x M): the
// translation lies in the last row. Vectors are three floats, x and y across the floor, z up; points
// for composePoint are four. Quaternions are x, y, z, w. All computed in single precision.

constexpr float kDegreesToRadians = 0.0174533f;
constexpr float kRadiansToDegrees = 57.2958f;

void setIdentityMatrix(float m[4][4]);
void setScaleMatrix(float m[4][4], float sx, float sy, float sz);
void setTranslationMatrix(float m[4][4], float tx, float ty, float tz);
void addTranslationMatrix(float m[4][4], float tx, float ty, float tz);
void setXRotationMatrix(float m[4][4], float degrees);
void setYRotationMatrix(float m[4][4], float degrees);
void setZRotationMatrix(float m[4][4], float degrees);

// out = b x a: a point transformed by out is transformed by b first, then by a. out may be a or b.
void composeMatrix(const float a[4][4], const float b[4][4], float out[4][4]);
// the same for affine matrices: 3 x 3 parts multiplied, a's translation added, last column 0, 0, 0, 1
void composeAffineMatrix(const float a[4][4], const float b[4][4], float out[4][4]);
void transposeMatrix(const float m[4][4], float out[4][4]);  // out must not be m
void composePoint(float p[4], const float m[4][4]);          // p = p x m, in place

// the rotation by degrees about the axis (x, y, z), normalised first (a zero axis stays zero)
void createQuaternion(float x, float y, float z, float degrees, float out[4]);
void multiplyQuaternions(const float a[4], const float b[4], float out[4]);  // out = b (x) a; may alias
void divideQuaternions(const float a[4], const float b[4], float out[4]);    // out = conj(b) (x) a
void setQuaternionMatrix(float m[4][4], const float q[4]);  // the rotation of a unit quaternion

void ScaleVector(float v[3], float s);
void NormalizeVector(float v[3]);  // a zero vector stays zero
float VectorLength(const float v[3]);
float SquaredDistance(const float a[3], const float b[3]);
int Normal(const float triangle[3][3], float out[3]);     // normalised (c2 - c0) x (c1 - c0); 1
float PlaneDistance(const float n[3], const float p[3]);  // -(n . p)

// The ray's hit parameter t goes to *t where given; hits behind the origin (t < 0) count, and a
// direction shorter than 0.01 never hits. The sphere's radius is passed squared; t is stored for a
// miss too. Both windings of a triangle hit; a ray along its plane does not.
int RaySphereCollision(const float origin[3], const float direction[3], const float centre[3],
                       float radiusSquared, float* t);
int RayTriangleCollision(const float origin[3], const float direction[3], const float c0[3],
                         const float c1[3], const float c2[3], float* t);

// Degrees. Headings turn clockwise from +y: 0 faces +y, 90 faces +x.
float NormalizeAngle(float a);                                 // into [0, 360); 0 for NaN and infinities
float AngleDelta(float a, float b);                            // a - b brought once into [-180, 180]
float HeadingToPoint(float x1, float y1, float x2, float y2);  // from the first point to the second
float Distance(float dx, float dy);
// distance in the floor plane from p to the line through the two points; to the point when they meet
float DistanceBetweenPointAndLine(float px, float py, float x1, float y1, float x2, float y2);

// sinTable[k] and cosTable[k]: the sine and cosine of k degrees, 0 to 359; null until InitTrigTables.
extern float* sinTable;
extern float* cosTable;
int InitTrigTables();     // both from the current heap; 1, or 0 with neither kept
int DisposeTrigTables();  // 1
