// game/world/Elevators.h: the hotel's elevator stops, one per room whose name begins with "Elevator".
#pragma once
#include "game/base/Vector.h"

constexpr int kMaxElevators = 20;  // a limit of the room definitions

// (centre x, depth, floor) of each elevator room, in definition order
extern Vector elevatorLocations[kMaxElevators];
extern int elevatorCount;

// Appends a stop. 1; 0 when 20 are held already.
int AddElevatorLocation(const Vector& stop);
// The stop on p's floor (z exactly p.z) nearest to p, or null when no stop on that floor lies within
// 100,000 units.
Vector* ElevatorPositionClosest(const Vector& p);
