// particles/Flies.cpp: the fly swarms.
#include "particles/Flies.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Camera.h"
#include "particles/ParticleManager.h"
#include "particles/ParticlesLocal.h"

// Runs a swarm as one particle system whose records are allocated together, a few live and the
// rest waiting on the free list. FliesSystemCreate builds the system, hooks up its callbacks and
// hands it to the manager. The generate callback gives a fly its random motion, and the exit
// callback steers strays back. FliesSystemOnUpdate moves the swarm and at long intervals enlarges
// the container and adds flies; the generator's cylinder is not enlarged with it.
const float defaultCylinder[5] = {0.0f, 0.0f, 10.0f, 30.0f, 30.0f};

namespace {

constexpr float kFlySpeed = 1.5f;
constexpr float kFlyTopSpeed = 5.0f;
constexpr float kFlySize = 2.0f;
constexpr float kTallestSwarm = 100.0f;
constexpr float kSwarmGrowth = 25.0f;
constexpr float kSwarmRise = 2.5f;

// The cast works because head is the first member of FLIESSYSTEMTAG; it must stay there.
FLIESSYSTEMTAG* Swarm(PARTICLESYSTEMTAG* s) {
    return reinterpret_cast<FLIESSYSTEMTAG*>(s);
}

// Scaling the whole vector keeps the direction. Three components of 1.5 give a length of about
// 2.6, which passes unchanged.
void CapSpeed(float v[3]) {
    const float length = VectorLength(v);
    if (length > kFlyTopSpeed) {
        ScaleVector(v, kFlyTopSpeed / length);
    }
}

// a new component towards the axis: up from the negative side, down from the other
float Towards(float at, float axis) {
    return at < axis ? GetRandomFloat(0.1f, kFlySpeed) : GetRandomFloat(-kFlySpeed, 0.1f);
}

}  // namespace

PARTICLESYSTEMTAG* FliesSystemCreate(Vector position) {
    auto* s = static_cast<FLIESSYSTEMTAG*>(ParticleAllocate(sizeof(FLIESSYSTEMTAG)));
    if (!s) {
        return nullptr;
    }
    PARTICLESYSTEMTAG* head = &s->head;
    s->bitmapId = RSID_FLIES_BITMAP;
    head->bitmap = static_cast<GC_bitmap*>(ReadResource(RSID_FLIES_BITMAP));
    head->particles = static_cast<PARTICLETAG*>(ParticleAllocate(kFlies * int(sizeof(PARTICLETAG))));
    PARTICLEDOMAINTAG generator{}, container{};
    // The manager does not have the system yet, so a failure here must destroy it directly.
    if (!head->particles ||
        !CylinderParticleDomainInit(&generator, defaultCylinder, FliesSystemOnGenerate, nullptr) ||
        !CylinderParticleDomainInit(&container, defaultCylinder, nullptr, FliesSystemOnExitContainer)) {
        ParticleSystemDestroy(head);
        return nullptr;
    }
    ParticleSystemInit(head, kParticleFlies, kFlies, sizeof(PARTICLETAG), RSID_FLIES_BITMAP, &generator,
                       &container, nullptr);
    ParticleSystemReset(head, 1);
    head->transform[3][0] = position.x;
    head->transform[3][1] = position.y;
    head->transform[3][2] = position.z;
    s->room = GetHotelRoomInfo2(position);
    // only the first few buzz at first; the rest wait in the free list
    for (int i = 0; i < kFliesAtFirst; ++i) {
        FliesSystemOnGenerate(&head->generator, ParticleRecord(head, i));
    }
    PARTICLETAG* firstFree = ParticleRecord(head, kFliesAtFirst);
    // Cuts the chain in two: records 0 to 9 stay live, 10 to 249 become the free list. The link
    // back through prev must be used before it is cleared, and both counts below must match the
    // cut.
    firstFree->prev->next = nullptr;
    firstFree->prev = nullptr;
    head->free = firstFree;
    head->liveCount = kFliesAtFirst;
    head->freeCount = kFlies - kFliesAtFirst;
    head->friction[0] = head->friction[1] = head->friction[2] = 0.0f;
    head->restartWhenEmpty = 0;
    head->removeWhenEmpty = 0;
    head->update = FliesSystemOnUpdate;
    head->render = FliesSystemOnRender;
    head->destroy = FliesSystemDestroy;
    // After a refusal head is already destroyed and must not be touched.
    if (!ParticleSystemManagerAddOrDestroy(head)) {
        return nullptr;
    }
    return head;
}

int FliesSystemOnGenerate(PARTICLEDOMAINTAG*, PARTICLETAG* p) {
    for (float& v : p->velocity) {
        v = GetRandomFloat(-kFlySpeed, kFlySpeed);
    }
    CapSpeed(p->velocity);
    p->quad.halfWidth = p->quad.halfHeight = kFlySize;
    // A life of 0 means no expiry, so flies last as long as their system.
    p->life = 0;
    p->growFrames = 0;
    p->growRate = 0;
    p->shrinkStart = 0;
    p->shrinkRate = 0;
    p->rotation = 0.0f;
    p->rotationChange = 0.0f;
    p->quad.color[0] = p->quad.color[1] = p->quad.color[2] = p->quad.color[3] = 255;
    return 1;
}

int FliesSystemOnExitContainer(PARTICLEDOMAINTAG* region, PARTICLETAG* p) {
    const float* c = region->coords;
    // The coords are the base centre, height and radius. With the starting values a fly below 10
    // is sent up and one above 40 down; in between, its vertical speed is kept.
    if (p->quad.z < c[2]) {
        p->velocity[2] = GetRandomFloat(0.1f, kFlySpeed);
    } else if (p->quad.z > c[2] + c[3]) {
        p->velocity[2] = GetRandomFloat(-kFlySpeed, 0.1f);
    }
    const float dx = p->quad.x - c[0], dy = p->quad.y - c[1];
    // Compares squares to avoid a root. At (25, -20) the sum is 1025, over 900, so x is steered
    // down and y up.
    if (dx * dx + dy * dy > c[4] * c[4]) {
        p->velocity[0] = Towards(p->quad.x, c[0]);
        p->velocity[1] = Towards(p->quad.y, c[1]);
    }
    CapSpeed(p->velocity);
    return 1;
}

int FliesSystemOnUpdate(PARTICLESYSTEMTAG* head) {
    FLIESSYSTEMTAG* s = Swarm(head);
    ++s->updates;
    // flies have no flip-book, so only their turn moves on
    for (PARTICLETAG* p = head->live; p; p = p->next) {
        p->rotation = NormalizeAngle(p->rotation + p->rotationChange);
    }
    ParticleSystemUpdate(head);
    // updates was raised before this test, so the first growth comes at update 5000, not at the
    // start.
    if (s->updates % kFliesGrowEvery == 0) {
        // one step at a time: 30, 55, 80, 105 and no further
        float* cylinder = head->container.coords;
        if (cylinder[3] < kTallestSwarm) {
            cylinder[3] += kSwarmGrowth;
            // The base rises too, from 10 to 17.5 over the three steps, which puts the final top
            // at 122.5.
            cylinder[2] += kSwarmRise;
        }
        // This stands outside the height test, so flies are still added once the cylinder has
        // stopped growing.
        ParticleSystemRespawnParticles(head, kFliesAddedEachTime);
    }
    return 1;
}

int FliesSystemOnRender(PARTICLESYSTEMTAG* head) {
    SetParticleXforms(viewXform, billboardXform);
    // only the handle: a released picture is not loaded again behind its owner's back
    head->bitmap = static_cast<GC_bitmap*>(ResourceHandle(Swarm(head)->bitmapId));
    return ParticleSystemRender(head);
}

int FliesSystemDestroy(PARTICLESYSTEMTAG* s) {
    return ParticleSystemDestroy(s);
}
