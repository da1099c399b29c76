// platform/mtx/MTX.cpp: projection and identity matrices.
#include "platform/mtx/MTX.h"

#include <cmath>

// Fills caller-owned matrices for projection and composition; the three projection builders clear
// all sixteen cells first, then set the ones their formula needs.
void C_MTXIdentity(Mtx m) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
}

void C_MTX44Identity(Mtx44 m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
}

static void Clear44(Mtx44 m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = 0.0f;
        }
    }
}

void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    Clear44(m);
    float w = 1.0f / (r - l);
    m[0][0] = 2.0f * w;
    m[0][3] = -(r + l) * w;
    float h = 1.0f / (t - b);
    m[1][1] = 2.0f * h;
    m[1][3] = -(t + b) * h;
    // With n = 1 and f = 5, d is 0.25: eye z -1 gives 0.25 - 1.25 = -1, and z -5 gives 0.
    float d = 1.0f / (f - n);
    m[2][2] = -d;
    m[2][3] = -f * d;
    m[3][3] = 1.0f;
}

void C_MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    Clear44(m);
    float w = 1.0f / (r - l);
    m[0][0] = 2.0f * n * w;
    m[0][2] = (r + l) * w;
    float h = 1.0f / (t - b);
    m[1][1] = 2.0f * n * h;
    m[1][2] = (t + b) * h;
    float d = 1.0f / (f - n);
    m[2][2] = -n * d;
    m[2][3] = -(f * n) * d;
    // Puts -z into clip w; after the divide by w, depth runs from -1 at n to 0 at f.
    m[3][2] = -1.0f;
}

void C_MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f) {
    // Halves the angle and turns it into radians: 90 degrees gives tan 45, so cot is 1.
    float cot = 1.0f / std::tan(fovY * 0.5f * 3.14159265358979f / 180.0f);
    Clear44(m);
    m[0][0] = cot / aspect;
    m[1][1] = cot;
    float d = 1.0f / (f - n);
    m[2][2] = -n * d;
    m[2][3] = -(f * n) * d;
    m[3][2] = -1.0f;
}

void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    // Built aside, so ab may be a or b. The absent fourth row counts as 0 0 0 1, hence a[r][3] in
    // the last column alone.
    Mtx t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + (c == 3 ? a[r][3] : 0.0f);
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            ab[r][c] = t[r][c];
        }
    }
}
