// particles/ParticleSystem.h: the record every particle effect shares: a block of particles split into
// a live and a free list, a transform, a bitmap, a generator and a container region, and the generic
// update, drawing and destruction the kinds build on.
#pragma once
#include <cstdint>

#include "engine/models/Model.h"

struct GC_bitmap;
struct PARTICLESYSTEMTAG;
struct PARTICLETAG;
struct PARTICLEDOMAINTAG;

// kinds of particle system (PARTICLESYSTEMTAG::type)
constexpr int kParticlePredefined = 1;
constexpr int kParticleTest = 3;
constexpr int kParticleFX2 = 4;
constexpr int kParticleFlies = 5;
constexpr int kParticleMood = 6;

using ParticleSystemFunction = int (*)(PARTICLESYSTEMTAG*);
using ParticleDomainFunction = int (*)(PARTICLEDOMAINTAG*, PARTICLETAG*);

// One particle. Its head is the quad the engine draws; the quad's width and height are half-sizes.
struct PARTICLETAG {
    GC_particle quad;
    float previous[3];
    float velocity[3];
    float acceleration[3];
    uint32_t age;   // updates lived
    uint32_t life;  // updates to live; 0 immortal
    uint32_t growFrames;
    int growRate;          // size added per update while growing
    uint32_t shrinkStart;  // the age from which it shrinks
    int shrinkRate;        // size taken per update
    float rotation;        // degrees
    float rotationChange;
    PARTICLETAG* next;  // links of the list the particle is in
    PARTICLETAG* prev;
    int bitmapFrame;  // member of the flip-book group
    int bitmapStep;   // +1 or -1
    float bitmapTimer;
    GC_bitmap* frameBitmap;  // null: the system's bitmap
};

// A region: where particles are born, or what an immortal particle must not leave.
struct PARTICLEDOMAINTAG {
    int type;  // kParticleDomainBox, ...Sphere, ...Rectangle, ...Cylinder
    float coords[18];
    ParticleDomainFunction Generate;    // places a particle, then runs OnGenerate: its 0 refuses the place
    ParticleDomainFunction Within;      // 1 when the particle lies inside, surfaces included
    ParticleDomainFunction OnGenerate;  // the kind's, may be null
    ParticleDomainFunction OnExit;      // the kind's, may be null
    PARTICLESYSTEMTAG* owner;
};

// The common head of every kind's record.
struct PARTICLESYSTEMTAG {
    int type;
    float transform[4][4];   // its translation row is the system's position
    GC_bitmap* bitmap;       // drawn for every particle without a frame bitmap of its own
    PARTICLETAG* particles;  // the block, owned
    PARTICLETAG* live;
    PARTICLETAG* free;
    int liveCount;
    int freeCount;
    int recordSize;  // bytes of one particle record
    int restartWhenEmpty;
    int removeWhenEmpty;
    int active;  // an inactive system is neither updated nor drawn
    float friction[3];
    PARTICLEDOMAINTAG generator;
    PARTICLEDOMAINTAG container;
    ParticleSystemFunction update;  // null: ParticleSystemUpdate
    ParticleSystemFunction render;  // null: ParticleSystemRender
    ParticleSystemFunction destroy;

    // the manager's bookkeeping
    int keepInHotel;                // one of the hotel's own effects: kept when the hotel comes back
    PARTICLESYSTEMTAG** holder;     // a pointer the manager clears when it removes the system
    PARTICLESYSTEMTAG* nextDoomed;  // removed during a walk of the manager, destroyed after it
};

// the whole bitmap on a quad: (0, 1), (1, 1), (0, 0), (1, 0)
extern const GC_particleMapping uvMapDefault;

// Regions over the stored coordinates: box left, right, front, back, top, bottom; sphere centre and
// radius; rectangle left, right, front, back, z; cylinder base x, y, z, height, radius. 1; 0 for a
// null region.
int BoxParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                          ParticleDomainFunction onExit);
int SphereParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                             ParticleDomainFunction onExit);
int RectangleParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                                ParticleDomainFunction onExit);
int CylinderParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                               ParticleDomainFunction onExit);
// The region of a stored type: 0 for a type without a shape (2, 3 and anything else).
int ParticleDomainInit(PARTICLEDOMAINTAG* d, int type, const float* coords, ParticleDomainFunction onGenerate,
                       ParticleDomainFunction onExit);

// The head of a new system: counts (none live, count free), flags, the generic slots, copies of the
// regions (owned by the system from then on) and of the matrix (identity when null). The block and
// the bitmap are the creator's to set; bitmap has no effect. 1; 0 for a null system.
int ParticleSystemInit(PARTICLESYSTEMTAG* s, int type, int count, int recordSize, int bitmap,
                       const PARTICLEDOMAINTAG* generator, const PARTICLEDOMAINTAG* container,
                       const float (*matrix)[4]);
// Every record of the block, in order, linked into the live list (live non-zero) or the free list and
// initialised. 1.
int ParticleSystemReset(PARTICLESYSTEMTAG* s, int live);
// Clears a record but its links, white and opaque, placed by the generator. The generator's answer:
// 0 when the kind refused the place.
int ParticleSystemInitParticle(PARTICLESYSTEMTAG* s, PARTICLETAG* p);
// Up to n particles from the free list's head to the live list's head, each initialised. 1.
int ParticleSystemRespawnParticles(PARTICLESYSTEMTAG* s, int n);
// From the live list to the free list's head. 1.
int ParticleSystemKillParticle(PARTICLESYSTEMTAG* s, PARTICLETAG* p);

// Moves, slows and ages every live particle; a mortal one dies after its life, an immortal one outside
// the container runs the container's OnExit. 1.
int ParticleSystemUpdate(PARTICLESYSTEMTAG* s);
// Every live particle through the system's matrix with its own frame bitmap or the system's; a
// particle with neither is not drawn. The kinds set the particle matrices first. 0 when the particle
// state cannot start.
int ParticleSystemRender(PARTICLESYSTEMTAG* s);
// Frees the block and the record. 1.
int ParticleSystemDestroy(PARTICLESYSTEMTAG* s);

// The i-th record of the block, by the record size.
inline PARTICLETAG* ParticleRecord(PARTICLESYSTEMTAG* s, int i) {
    return reinterpret_cast<PARTICLETAG*>(reinterpret_cast<char*>(s->particles) + i * s->recordSize);
}

// A zeroed block of bytes from the current heap; null when it cannot hold it.
void* ParticleAllocate(int bytes);
// A zeroed block of count particle records from the current heap; null when it cannot hold them, also
// for a count from a definition whose bytes would not fit in an int.
PARTICLETAG* ParticleAllocateRecords(int count);
void ParticleFree(void* p);  // null is ignored
