// game/world/Elevators.cpp: the elevator stops.
#include "game/world/Elevators.h"

// Keeps the stops in a fixed table filled from the front and finds the nearest by scanning the
// filled part; the pointer handed back aims into that table, not at a copy.
Vector elevatorLocations[kMaxElevators];
int elevatorCount = 0;

namespace {

constexpr float kFarthestStop = 100000.0f;

}  // namespace

int AddElevatorLocation(const Vector& stop) {
    if (elevatorCount >= kMaxElevators) {
        return 0;
    }
    elevatorLocations[elevatorCount++] = stop;
    return 1;
}

Vector* ElevatorPositionClosest(const Vector& p) {
    Vector* best = nullptr;
    float bestDistance = kFarthestStop;
    for (int i = 0; i < elevatorCount; ++i) {
        Vector& stop = elevatorLocations[i];
        // Exact comparison: a height even slightly off finds no stop.
        if (stop.z != p.z) {
            continue;
        }
        const float d = Vector(stop.x - p.x, stop.y - p.y, stop.z - p.z).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = &stop;
        }
    }
    return best;
}
