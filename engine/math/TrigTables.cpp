// engine/math/TrigTables.cpp: the whole-degree sine and cosine tables, kept apart from the pure math
// because they live in the current heap.
#include <cmath>

#include "engine/math/Math.h"
#include "engine/memory/Heap.h"

float* sinTable = nullptr;
float* cosTable = nullptr;

namespace {
constexpr int kTrigEntries = 360;
}

int InitTrigTables() {
    if (sinTable && cosTable) {
        return 1;
    }
    void* sines = nullptr;
    void* cosines = nullptr;
    if (!AllocateMemory(&sines, kTrigEntries * int(sizeof(float)))) {
        return 0;
    }
    if (!AllocateMemory(&cosines, kTrigEntries * int(sizeof(float)))) {
        FreeManagedMemory(sines, 0);
        return 0;
    }
    sinTable = static_cast<float*>(sines);
    cosTable = static_cast<float*>(cosines);
    // the angle is stepped by repeated addition, as the tables were always built
    float angle = 0.0f;
    for (int k = 0; k < kTrigEntries; ++k) {
        sinTable[k] = sinf(angle);
        cosTable[k] = cosf(angle);
        angle += kDegreesToRadians;
    }
    return 1;
}

int DisposeTrigTables() {
    if (sinTable) {
        FreeManagedMemory(sinTable, 0);
    }
    if (cosTable) {
        FreeManagedMemory(cosTable, 0);
    }
    sinTable = nullptr;
    cosTable = nullptr;
    return 1;
}
