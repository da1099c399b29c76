// game/characters/CharacterPath.cpp: the straight path plan the scripts send characters along.
#include "game/characters/Character.h"
#include "game/world/Elevators.h"

int Character::PlanPathToPosition(Vector target, float finalHeading) {
    path.Clear();
    pathFinalHeading = finalHeading;
    int ok = 1;
    if (target.z != z) {
        const Vector here(x, y, z);
        const Vector* from = ElevatorPositionClosest(here);
        const Vector* to = ElevatorPositionClosest(target);
        if (!to) {
            return 0;
        }
        // along the front to the lift, up or down, then out along the front of the target's floor
        float alongY = y;
        if (from) {
            alongY = from->y > to->y ? from->y : to->y;
            ok = ok && path.Append(Vector(from->x, y, z));
            ok = ok && path.Append(Vector(from->x, alongY, z));
        }
        ok = ok && path.Append(Vector(to->x, alongY, target.z));
        ok = ok && path.Append(Vector(to->x, target.y, target.z));
    }
    ok = ok && path.Append(target);
    if (!ok) {
        path.Clear();
    }
    return ok;
}
