// platform/mtx/MTX.h: the console's matrix library: the few helpers the engine uses for projections.
#pragma once
#include "platform/types/Types.h"

// Matrices are row-major and act on column vectors, as the graphics processor takes them.
using Mtx = float[3][4];
using Mtx44 = float[4][4];
using MtxPtr = float (*)[4];

void C_MTXIdentity(Mtx m);
void C_MTX44Identity(Mtx44 m);
// Orthographic projection: x l..r and y b..t to -1..1; eye depth -n..-f to the clip depth -1..0.
void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f);
// Perspective projection from a vertical field of view in degrees and an aspect (width / height).
void C_MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f);
void C_MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f);
void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab);  // ab = a * b

inline void MTXIdentity(Mtx m) {
    C_MTXIdentity(m);
}
inline void MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    C_MTXOrtho(m, t, b, l, r, n, f);
}
inline void MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f) {
    C_MTXPerspective(m, fovY, aspect, n, f);
}
inline void MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    C_MTXFrustum(m, t, b, l, r, n, f);
}
inline void MTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    C_MTXConcat(a, b, ab);
}
