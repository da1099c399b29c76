// particles/ParticlesLocal.h: the particle lists' links and the particles' own helpers; what they
// ask of the hotel's rooms comes from the rooms' header.
#pragma once
#include <climits>

#include "game/world/Rooms.h"
#include "platform/os/ConsoleLib.h"

struct PARTICLETAG;
struct Vector;

// A particle out of the list that starts at *head, or in at its front.
void ParticleListUnlink(PARTICLETAG** head, PARTICLETAG* p);
void ParticleListPushFront(PARTICLETAG** head, PARTICLETAG* p);
// GetRandomFloat's draw, inlined for the loops that draw several values for every particle each
// update: the same values from the same console rand.
inline float ParticleRandom(float lo, float hi) {
    if (lo > hi) {
        return 0.0f;
    }
    return lo + float(ConsoleRand()) * (hi - lo) / float(CONSOLE_RAND_MAX);
}

// A value from a definition truncated to an int; one past an int's range stops at its end, and one
// that is no number at all is 0.
inline int ParticleTruncate(float v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483648.0f) {
        return INT_MAX;
    }
    return v <= -2147483648.0f ? INT_MIN : int(v);
}
// The size a phase of frames changes a particle by each update, truncated to whole units as the game
// has it; a phase of no frames never changes the size.
inline int ParticleRateOver(float size, int frames) {
    return frames > 0 ? ParticleTruncate(size / float(frames)) : 0;
}
// Growing while younger than its grow frames, shrinking from its shrink start, each size floored at
// 0.0 and capped at the running definition's size.
void ParticleGrowAndShrink(PARTICLETAG* p, float cap);

// A control point's push: a particle inside its radius (given squared) gains velocity away from the
// point, strength / distance² scaled by the frame time (the push on z points the other way, as the
// definitions have it); a particle on the point itself has no direction to be pushed in.
void ParticlePushFromPoint(PARTICLETAG* p, float x, float y, float z, float radiusSquared, float strength,
                           float ratio);

// The previous position kept, then a step of the velocity scaled by the frame time.
void ParticleMove(PARTICLETAG* p, float ratio);
