// particles/ParticleSystem.cpp: the regions and the generic particle system.
#include "particles/ParticleSystem.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/formats/DI_particleDefinition.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "game/base/Vector.h"
#include "particles/ParticlesLocal.h"

// Provides what the particle effects share: four shapes of region that place particles at random
// and test whether they are still inside, the linked lists, and a generic set-up, update, drawing
// and destruction. Every record of a system's block belongs to either the live or the free list,
// and the two counts must change together with the links. ParticleSystemInit fills the head, the
// creator supplies the block, and ParticleSystemReset then links and initialises the records.
// Positions and regions stay in the system's own space; its matrix is applied only when drawing.
const GC_particleMapping uvMapDefault = {{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}};

namespace {

// the kind's callback has the last word on a place
int Placed(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    // Without a callback each place is accepted.
    return d->OnGenerate ? d->OnGenerate(d, p) : 1;
}

int BoxGenerate(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    p->quad.x = GetRandomFloat(c[0], c[1]);
    p->quad.y = GetRandomFloat(c[2], c[3]);
    // The vertical pair is stored top first, so the bounds are passed the other way round from x
    // and y.
    p->quad.z = GetRandomFloat(c[5], c[4]);
    return Placed(d, p);
}

int BoxWithin(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    return p->quad.x >= c[0] && p->quad.x <= c[1] && p->quad.y >= c[2] && p->quad.y <= c[3] &&
           p->quad.z >= c[5] && p->quad.z <= c[4];
}

// The angle a runs the full circle and b just half of one, yet all directions are reached because
// sin(a) turns negative past 180: a = 270 and b = 0 gives x = centre - r. The radius is drawn
// along its length, not by volume, so the inner half of its range covers only an eighth of the
// sphere.
int SphereGenerate(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    const float r = GetRandomFloat(0.0f, c[3]);
    const float a = GetRandomFloat(0.0f, 360.0f) * kDegreesToRadians;
    const float b = GetRandomFloat(0.0f, 180.0f) * kDegreesToRadians;
    p->quad.x = c[0] + r * std::sin(a) * std::cos(b);
    p->quad.y = c[1] + r * std::sin(a) * std::sin(b);
    p->quad.z = c[2] + r * std::cos(a);
    return Placed(d, p);
}

int SphereWithin(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    const float dx = p->quad.x - c[0], dy = p->quad.y - c[1], dz = p->quad.z - c[2];
    // Squares are compared to save the root: at radius 3, an offset of (2, 2, 1) gives 9 <= 9 and
    // counts as inside.
    return dx * dx + dy * dy + dz * dz <= c[3] * c[3];
}

int RectangleGenerate(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    p->quad.x = GetRandomFloat(c[0], c[1]);
    p->quad.y = GetRandomFloat(c[2], c[3]);
    p->quad.z = c[4];
    return Placed(d, p);
}

// The height is not tested, so a particle that has left the plane still counts as inside while its
// x and y are within the edges.
int RectangleWithin(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    return p->quad.x >= c[0] && p->quad.x <= c[1] && p->quad.y >= c[2] && p->quad.y <= c[3];
}

// The cylinder stands along z: the base centre is the first three coordinates and the height is
// measured up from it, not from the middle.
int CylinderGenerate(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    const float r = GetRandomFloat(0.0f, c[4]);
    const float h = GetRandomFloat(0.0f, c[3]);
    const float a = GetRandomFloat(0.0f, 360.0f) * kDegreesToRadians;
    p->quad.x = c[0] + r * std::cos(a);
    p->quad.y = c[1] + r * std::sin(a);
    p->quad.z = c[2] + h;
    return Placed(d, p);
}

int CylinderWithin(PARTICLEDOMAINTAG* d, PARTICLETAG* p) {
    const float* c = d->coords;
    const float dx = p->quad.x - c[0], dy = p->quad.y - c[1];
    return p->quad.z >= c[2] && p->quad.z <= c[2] + c[3] && dx * dx + dy * dy <= c[4] * c[4];
}

// Only count floats are copied, and count must not exceed the 18 that coords holds. The owner is
// not set here; ParticleSystemInit sets it on the system's own copy.
int DomainInit(PARTICLEDOMAINTAG* d, int type, const float* coords, int count,
               ParticleDomainFunction generate, ParticleDomainFunction within,
               ParticleDomainFunction onGenerate, ParticleDomainFunction onExit) {
    if (!d) {
        return 0;
    }
    d->type = type;
    d->Generate = generate;
    d->Within = within;
    d->OnGenerate = onGenerate;
    d->OnExit = onExit;
    std::memcpy(d->coords, coords, sizeof(float) * count);
    return 1;
}

}  // namespace

// p must be in the list that head starts, because a particle without a predecessor makes its
// successor the new head. Its own links keep their old values until it is pushed on a list again.
void ParticleListUnlink(PARTICLETAG** head, PARTICLETAG* p) {
    if (p->prev) {
        p->prev->next = p->next;
    } else {
        *head = p->next;
    }
    if (p->next) {
        p->next->prev = p->prev;
    }
}

void ParticleListPushFront(PARTICLETAG** head, PARTICLETAG* p) {
    p->prev = nullptr;
    p->next = *head;
    if (*head) {
        (*head)->prev = p;
    }
    *head = p;
}

// Velocity is distance per full step, scaled by ratio: a velocity of 4 at ratio 0.5 moves the
// particle by 2. The old place is saved before it changes.
void ParticleMove(PARTICLETAG* p, float ratio) {
    p->previous[0] = p->quad.x;
    p->previous[1] = p->quad.y;
    p->previous[2] = p->quad.z;
    p->quad.x += p->velocity[0] * ratio;
    p->quad.y += p->velocity[1] * ratio;
    p->quad.z += p->velocity[2] * ratio;
}

void ParticlePushFromPoint(PARTICLETAG* p, float x, float y, float z, float radiusSquared, float strength,
                           float ratio) {
    const float dx = p->quad.x - x, dy = p->quad.y - y, dz = p->quad.z - z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // Out of reach, or exactly on the point, where there is no direction to push in and the
    // division by d2 would fail.
    if (d2 >= radiusSquared || d2 == 0.0f) {
        return;
    }
    // The push weakens with the square of the distance. Two units off along x, with strength 8 and
    // ratio 1, k is 8 / 4 = 2 and the x velocity gains 2 * 2 / 2 = 2. The place itself changes
    // only at the next ParticleMove.
    const float k = ratio * strength / d2;
    const float length = std::sqrt(d2);
    p->velocity[0] += k * dx / length;
    p->velocity[1] += k * dy / length;
    p->velocity[2] -= k * dz / length;
}

// The rates apply once per call and are not scaled by a ratio. Sizes are held between 0 and cap: 3
// growing by 5 under a cap of 6 gives 6.
void ParticleGrowAndShrink(PARTICLETAG* p, float cap) {
    // The change is taken as a float: a definition's rate can be INT_MIN, which has no int negation.
    auto resized = [cap](float size, float change) {
        const float v = size + change;
        return v < 0.0f ? 0.0f : v > cap ? cap : v;
    };
    // Growing covers the ages 0 to growFrames - 1. If shrinkStart falls within that span, both
    // changes apply in the same call.
    if (p->age < p->growFrames) {
        p->quad.halfWidth = resized(p->quad.halfWidth, float(p->growRate));
        p->quad.halfHeight = resized(p->quad.halfHeight, float(p->growRate));
    }
    if (p->age >= p->shrinkStart) {
        p->quad.halfWidth = resized(p->quad.halfWidth, -float(p->shrinkRate));
        p->quad.halfHeight = resized(p->quad.halfHeight, -float(p->shrinkRate));
    }
}

void* ParticleAllocate(int bytes) {
    void* p = nullptr;
    if (bytes <= 0 || !AllocateMemory(&p, bytes)) {
        return nullptr;
    }
    // Callers count on the zeroes: ParticleSystemInit leaves the lists, the block, the bitmap, the
    // friction and the holder as it finds them.
    std::memset(p, 0, size_t(bytes));
    return p;
}

PARTICLETAG* ParticleAllocateRecords(int count) {
    // Divides instead of multiplying, so the test itself cannot overflow. The size is that of a
    // plain PARTICLETAG; a kind with a longer record has to allocate its block by its own record
    // size.
    if (count <= 0 || count > INT_MAX / int(sizeof(PARTICLETAG))) {
        return nullptr;
    }
    return static_cast<PARTICLETAG*>(ParticleAllocate(count * int(sizeof(PARTICLETAG))));
}

void ParticleFree(void* p) {
    if (p) {
        FreeManagedMemory(p, 0);
    }
}

// The array behind coords must hold as many floats as the shape copies: six for a box, four for a
// sphere, five for a rectangle or a cylinder.
int BoxParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                          ParticleDomainFunction onExit) {
    return DomainInit(d, kParticleDomainBox, coords, 6, BoxGenerate, BoxWithin, onGenerate, onExit);
}

int SphereParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                             ParticleDomainFunction onExit) {
    return DomainInit(d, kParticleDomainSphere, coords, 4, SphereGenerate, SphereWithin, onGenerate, onExit);
}

int RectangleParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                                ParticleDomainFunction onExit) {
    return DomainInit(d, kParticleDomainRectangle, coords, 5, RectangleGenerate, RectangleWithin, onGenerate,
                      onExit);
}

int CylinderParticleDomainInit(PARTICLEDOMAINTAG* d, const float* coords, ParticleDomainFunction onGenerate,
                               ParticleDomainFunction onExit) {
    return DomainInit(d, kParticleDomainCylinder, coords, 5, CylinderGenerate, CylinderWithin, onGenerate,
                      onExit);
}

int ParticleDomainInit(PARTICLEDOMAINTAG* d, int type, const float* coords, ParticleDomainFunction onGenerate,
                       ParticleDomainFunction onExit) {
    switch (type) {
        case kParticleDomainBox:
            return BoxParticleDomainInit(d, coords, onGenerate, onExit);
        case kParticleDomainSphere:
            return SphereParticleDomainInit(d, coords, onGenerate, onExit);
        case kParticleDomainRectangle:
            return RectangleParticleDomainInit(d, coords, onGenerate, onExit);
        case kParticleDomainCylinder:
            return CylinderParticleDomainInit(d, coords, onGenerate, onExit);
        default:
            // The region is left untouched, so it has no callbacks only if the caller zeroed it
            // beforehand.
            return 0;
    }
}

int ParticleSystemInit(PARTICLESYSTEMTAG* s, int type, int count, int recordSize, int,
                       const PARTICLEDOMAINTAG* generator, const PARTICLEDOMAINTAG* container,
                       const float (*matrix)[4]) {
    if (!s) {
        return 0;
    }
    s->type = type;
    s->recordSize = recordSize;
    s->liveCount = 0;
    // The whole block is counted as free although no list exists yet. ParticleSystemReset adds the
    // two counts to learn how many records there are, and has to run before particles can be
    // spawned.
    s->freeCount = count;
    s->restartWhenEmpty = 1;
    s->removeWhenEmpty = 0;
    s->active = 1;
    // Null update and render slots make the manager fall back on the generic functions; a kind
    // puts in its own after this call.
    s->update = nullptr;
    s->render = nullptr;
    s->destroy = ParticleSystemDestroy;
    if (generator) {
        s->generator = *generator;
        // The copied owner belongs to the caller's region, so it is redirected to this system for
        // the callbacks to find.
        s->generator.owner = s;
    }
    if (container) {
        s->container = *container;
        s->container.owner = s;
    }
    if (matrix) {
        std::memcpy(s->transform, matrix, sizeof s->transform);
    } else {
        setIdentityMatrix(s->transform);
    }
    return 1;
}

int ParticleSystemInitParticle(PARTICLESYSTEMTAG* s, PARTICLETAG* p) {
    PARTICLETAG* next = p->next;
    PARTICLETAG* prev = p->prev;
    // Clears by the system's record size, so the extra fields of a longer record are reset as
    // well. The links are kept because the particle is already in a list. Life becomes 0, which
    // means immortal until the kind sets another value.
    std::memset(static_cast<void*>(p), 0, size_t(s->recordSize));
    p->next = next;
    p->prev = prev;
    p->quad.color[0] = p->quad.color[1] = p->quad.color[2] = p->quad.color[3] = 255;
    // Runs after the clearing so that whatever OnGenerate writes survives. Without a generator the
    // particle stays at the origin.
    const int placed = s->generator.Generate ? s->generator.Generate(&s->generator, p) : 1;
    // Taken after placing, so that a new particle does not seem to have travelled from the origin.
    p->previous[0] = p->quad.x;
    p->previous[1] = p->quad.y;
    p->previous[2] = p->quad.z;
    return placed;
}

int ParticleSystemReset(PARTICLESYSTEMTAG* s, int live) {
    // The sum is the size of the block; spawning and killing only shift particles between the two
    // counts.
    const int count = s->liveCount + s->freeCount;
    PARTICLETAG* head = nullptr;
    PARTICLETAG* last = nullptr;
    for (int i = 0; i < count; ++i) {
        // The chain is rebuilt in block order from the records themselves, so whatever order the
        // old lists had is dropped.
        PARTICLETAG* p = ParticleRecord(s, i);
        p->prev = last;
        p->next = nullptr;
        if (last) {
            last->next = p;
        } else {
            head = p;
        }
        last = p;
    }
    s->live = live ? head : nullptr;
    s->free = live ? nullptr : head;
    s->liveCount = live ? count : 0;
    s->freeCount = live ? 0 : count;
    // The lists and counts are already complete when the generator's callbacks run. The walk
    // relies on ParticleSystemInitParticle keeping the links. A refused place is ignored here and
    // the particle stays in its list.
    for (PARTICLETAG* p = head; p; p = p->next) {
        ParticleSystemInitParticle(s, p);
    }
    return 1;
}

int ParticleSystemRespawnParticles(PARTICLESYSTEMTAG* s, int n) {
    // Stops early when the free list runs out: asking for 10 with 4 free spawns 4.
    for (int i = 0; i < n && s->free; ++i) {
        PARTICLETAG* p = s->free;
        ParticleListUnlink(&s->free, p);
        ParticleListPushFront(&s->live, p);
        --s->freeCount;
        ++s->liveCount;
        ParticleSystemInitParticle(s, p);
    }
    return 1;
}

// p must be in the live list, or both lists and both counts go wrong. The record keeps its old
// contents until it is initialised for its next use.
int ParticleSystemKillParticle(PARTICLESYSTEMTAG* s, PARTICLETAG* p) {
    ParticleListUnlink(&s->live, p);
    ParticleListPushFront(&s->free, p);
    --s->liveCount;
    ++s->freeCount;
    return 1;
}

int ParticleSystemUpdate(PARTICLESYSTEMTAG* s) {
    const float ratio = updateRatio;
    PARTICLEDOMAINTAG* container = &s->container;
    // The container matters only when it can both test a particle and react to one that has left.
    const bool tested = container->Within && container->OnExit;
    for (PARTICLETAG* p = s->live; p;) {
        // Read before anything can kill p: a killed particle is linked into the free list, and its
        // next would lead the walk there.
        PARTICLETAG* next = p->next;
        ParticleMove(p, ratio);
        for (int k = 0; k < 3; ++k) {
            // The move above used the old velocity; friction and acceleration take effect from the
            // next update. At ratio 1, a velocity of 10 with friction 0.1 and acceleration 1
            // becomes 9 and then 10.
            p->velocity[k] -= p->velocity[k] * s->friction[k] * ratio;
            p->velocity[k] += p->acceleration[k] * ratio;
        }
        if (p->life != 0) {
            // Age counts updates and ignores the ratio. With a life of 3 the particle survives at
            // ages 1, 2 and 3 and dies in its fourth update.
            if (++p->age > p->life) {
                ParticleSystemKillParticle(s, p);
            }
        } else if (tested && !container->Within(container, p)) {
            // OnExit may kill p, since the next link is already saved, but it must not take that
            // next particle out of the live list.
            container->OnExit(container, p);
        }
        p = next;
    }
    return 1;
}

int ParticleSystemRender(PARTICLESYSTEMTAG* s) {
    if (!StartParticleSystem()) {
        return 0;
    }
    for (PARTICLETAG* p = s->live; p; p = p->next) {
        GC_bitmap* material = p->frameBitmap ? p->frameBitmap : s->bitmap;
        // Without a usable material only this particle is skipped; the rest are still drawn.
        if (!material || !SetParticleMaterial(material)) {
            continue;
        }
        // drawn through the system's matrix; the particle stays in the system's own space
        GC_particle drawn = p->quad;
        // The fourth coordinate is 1 so that the matrix's translation, the system's position, is
        // applied.
        float at[4] = {drawn.x, drawn.y, drawn.z, 1.0f};
        composePoint(at, s->transform);
        drawn.x = at[0];
        drawn.y = at[1];
        drawn.z = at[2];
        DrawParticleStruct(&drawn, &uvMapDefault);
    }
    return EndParticleSystem();
}

int ParticleSystemDestroy(PARTICLESYSTEMTAG* s) {
    // The block goes first because its pointer is kept in the record freed next. The bitmap is not
    // freed here, and s must not be used after the call.
    ParticleFree(s->particles);
    ParticleFree(s);
    return 1;
}
