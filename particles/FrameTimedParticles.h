// particles/FrameTimedParticles.h: the frame-timed ("FX2") effects of animated gadgets: puffs, sparks
// and splashes emitted in windows of the gadget's animation frames, as particleFX2SystemInfo says.
#pragma once
#include "particles/ParticleSystem.h"

struct actor;
class HotelRoomInfo;

struct PARTICLEFX2SYSTEMTAG {
    PARTICLESYSTEMTAG head;  // type kParticleFX2; a generator region only
    HotelRoomInfo* room;     // the room holding a system placed by position
    PARTICLETAG* unborn;     // particles never yet emitted, in block order
    int unbornCount;
    int respawn;
    int alphaDeath;
    float emissionRate;  // particles per advancing frame
    float emissionAccumulator;
    float respawnAccumulator;
    int particleCount;
    float velocity[6];
    int windowStart[3];
    int windowEnd[3];
    int life;
    int lifeSpread;
    float size;
    float sizeSpread;
    int shrinkFrames;
    int growFrames;
    actor* follows;  // the actor whose object animation times the effect, or null
    float offset[3];
    float position[3];
    int bitmapId;
    float gravity;
    int frame;  // the animation frame of the last update
    int definition;
    int endFrame;  // past it the effect ends
};

// A system of frame-timed definition n on the actor a (with its offset) or at a position, drawn with
// the bitmap resource, handed to the manager. 1 when the manager took it; 0, with nothing kept, when
// the definition is out of range or empty, neither a position nor an actor is given, an actor comes
// without an offset or without an object animation to count, the bitmap is 0 or cannot be had, the
// region is not a box, sphere or cylinder, memory runs out or the manager is full.
int ParticleFX2SystemCreate(int n, const float* position, actor* a, const float* offset, int bitmap);

// 0 (not now) outside the definition's windows of the current frame.
int ParticleFX2SystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p);
int ParticleFX2SystemRespawnParticles(PARTICLEFX2SYSTEMTAG* s);
// Counts the actor's animation frame; the effect removes itself when the animation starts over,
// after its end frame, or empty when it is to. 1.
int ParticleFX2SystemOnUpdate(PARTICLESYSTEMTAG* s);
int ParticleFX2SystemOnRender(PARTICLESYSTEMTAG* s);
int ParticleFX2SystemDestroy(PARTICLESYSTEMTAG* s);

// Every frame-timed system on the actor leaves the manager and is destroyed; other effects on it
// stay. 1; 0 without a manager.
int ParticleFX2SystemManagerRemoveAllActor(actor* a);
