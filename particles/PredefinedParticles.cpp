// particles/PredefinedParticles.cpp: the predefined particle systems.
#include "particles/PredefinedParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "particles/ParticleManager.h"
#include "particles/ParticlesLocal.h"

namespace {

// Runs particle effects whose behaviour is read from gameParticleSystemInfo. Creation builds a
// generator region and a container region, sets the fields that spawning reads, fills the system
// and then installs its update, render and destroy hooks. The region callbacks give a new particle
// its values and replace one that leaves the container; the update hook changes velocity, alpha,
// size and flip-book frame before ParticleSystemUpdate runs. Callbacks reach the wider struct by
// casting the head pointer, so head has to stay the first member of PREDEFINEDPARTICLESYSTEMTAG.
PREDEFINEDPARTICLESYSTEMTAG* Predefined(PARTICLESYSTEMTAG* s) {
    return reinterpret_cast<PREDEFINEDPARTICLESYSTEMTAG*>(s);
}

const ParticleSystemDefinition& DefinitionOf(const PREDEFINEDPARTICLESYSTEMTAG* s) {
    return gameParticleSystemInfo[s->definition];
}

// the stored coordinates in this machine's order
void Coords(const befloat* stored, float out[18]) {
    for (int i = 0; i < 18; ++i) {
        out[i] = i < kParticleDomainCoords ? float(stored[i]) : 0.0f;
    }
}

float RandomIn(const befloat* range) {
    return GetRandomFloat(range[0], range[1]);
}

GC_bitmap* FlipBookFrame(int group, int frame) {
    void* data = nullptr;
    // The resource id holds the group in its upper half and the frame in its lower: group 3, frame
    // 2 is 0x30002.
    return GetResourceHandle(group << 16 | frame, &data) ? static_cast<GC_bitmap*>(data) : nullptr;
}

// Advances a particle's flip-book by one update. 0 when the next frame is missing.
int AdvanceFlipBook(const PREDEFINEDPARTICLESYSTEMTAG* s, PARTICLETAG* p) {
    p->bitmapTimer += 1.0f;
    // With a frameTime of 3 the timer passes it on the fourth update, so a frame stays for
    // frameTime + 1 updates.
    if (p->bitmapTimer <= float(p->frameBitmap->frameTime)) {
        return 1;
    }
    const int last = s->randomBitmapMembers - 1;
    p->bitmapFrame += p->bitmapStep;
    // a flip-book of one frame stays on it
    if (p->bitmapFrame > last) {
        // Back and forth over four frames runs 0 1 2 3 2 1 0 1: the step turns round past either
        // end and the end frame is not shown twice. Other modes go back to 0.
        if (p->frameBitmap->animationMode == kBitmapAnimationBackAndForth) {
            p->bitmapStep = -p->bitmapStep;
            p->bitmapFrame = last - 1 > 0 ? last - 1 : 0;
        } else {
            p->bitmapFrame = 0;
        }
    } else if (p->bitmapFrame < 0) {
        p->bitmapStep = -p->bitmapStep;
        p->bitmapFrame = last < 1 ? last : 1;
    }
    p->frameBitmap = FlipBookFrame(s->randomBitmapGroup, p->bitmapFrame);
    p->bitmapTimer = 0.0f;
    return p->frameBitmap != nullptr;
}

// the definition's per-update values in this machine's order, read once a frame
struct Motion {
    struct Point {
        float x, y, z, radiusSquared, strength;
    };
    float accelerationChange[6], velocityChange[6], alphaRate[2], sizeRate[2];
    float gravity, size;
    Point point[10];
    int points = 0;  // the points with a radius above 0

    explicit Motion(const ParticleSystemDefinition& d) : gravity(d.gravity), size(d.size) {
        for (int i = 0; i < 6; ++i) {
            accelerationChange[i] = d.accelerationChange[i];
            velocityChange[i] = d.velocityChange[i];
        }
        for (int i = 0; i < 2; ++i) {
            alphaRate[i] = d.alphaRate[i];
            sizeRate[i] = d.sizeRate[i];
        }
        for (const DI_particleControlPoint& c : d.controlPoints) {
            const float radius = c.radius;
            if (radius > 0.0f) {
                point[points++] = {c.x, c.y, c.z, radius * radius, c.strength};
            }
        }
    }
};

}  // namespace

PARTICLESYSTEMTAG* PredefinedParticleSystemCreate(int n, Vector position, actor* a, int bitmap) {
    if (n < 0 || n >= kParticleDefinitions || gameParticleSystemInfo[n].particles <= 0) {
        return nullptr;
    }
    const ParticleSystemDefinition& d = gameParticleSystemInfo[n];
    const int count = d.particles;
    auto* s =
        static_cast<PREDEFINEDPARTICLESYSTEMTAG*>(ParticleAllocate(sizeof(PREDEFINEDPARTICLESYSTEMTAG)));
    if (!s) {
        return nullptr;
    }
    PARTICLESYSTEMTAG* head = &s->head;
    head->particles = ParticleAllocateRecords(count);
    float coords[18];
    // The generator carries the callback that fills in new particles, the container the one for
    // particles that leave it. A failure of the records or of either region ends in the one check
    // below.
    PARTICLEDOMAINTAG generator{}, container{};
    Coords(d.generatorCoords, coords);
    int built = head->particles != nullptr && ParticleDomainInit(&generator, d.generatorType, coords,
                                                                 PredefinedParticleSystemOnGenerate, nullptr);
    Coords(d.containerCoords, coords);
    built = built && ParticleDomainInit(&container, d.containerType, coords, nullptr,
                                        PredefinedParticleSystemOnExitContainer);
    if (!built) {
        ParticleSystemDestroy(head);
        return nullptr;
    }
    float matrix[4][4];
    setIdentityMatrix(matrix);
    // With an actor the matrix stays the identity and position is not used: OnGenerate applies the
    // actor's world matrix to each new particle instead.
    if (!a) {
        matrix[3][0] = position.x;
        matrix[3][1] = position.y;
        matrix[3][2] = position.z;
    }
    ParticleSystemInit(head, kParticlePredefined, count, sizeof(PARTICLETAG), bitmap, &generator, &container,
                       matrix);
    // definition, follows and the randomBitmap fields are read by OnGenerate, so they must be set
    // before ParticleSystemReset starts to fill the system.
    s->definition = n;
    s->follows = a;
    s->bitmapId = bitmap;
    if (!head->bitmap) {
        head->bitmap = static_cast<GC_bitmap*>(ReadResource(bitmap));
    }
    if (d.randomBitmapGroup != 0) {
        s->randomBitmapGroup = d.randomBitmapGroup;
        if (!ResourceLoaded(s->randomBitmapGroup) && !LoadResourceGroup(s->randomBitmapGroup)) {
            ParticleSystemDestroy(head);
            return nullptr;
        }
        s->randomBitmapMembers = NumResourcesInGroup(s->randomBitmapGroup);
        s->randomBitmapIndex[0] = d.randomBitmapIndex[0];
        s->randomBitmapIndex[1] = d.randomBitmapIndex[1];
    }
    // without respawning the whole effect starts at once; with it, it fills up by respawning
    ParticleSystemReset(head, d.respawn == 0);
    for (int k = 0; k < 3; ++k) {
        head->friction[k] = d.friction[k];
    }
    head->removeWhenEmpty = d.removeWhenEmpty;
    head->restartWhenEmpty = d.restartWhenEmpty;
    head->update = PredefinedParticleSystemOnUpdate;
    head->render = PredefinedParticleSystemOnRender;
    head->destroy = PredefParticleSystemDestroy;
    s->alphaDeath = d.alphaDeath;
    s->respawn = d.respawn;
    return head;
}

int PredefinedParticleSystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p) {
    PREDEFINEDPARTICLESYSTEMTAG* s = Predefined(region->owner);
    const ParticleSystemDefinition& d = DefinitionOf(s);
    // Ranges are stored as low and high pairs by axis: x in entries 0 and 1, y in 2 and 3, z in 4
    // and 5.
    for (int k = 0; k < 3; ++k) {
        p->acceleration[k] = RandomIn(&d.initialAcceleration[2 * k]);
    }
    for (int k = 0; k < 3; ++k) {
        p->velocity[k] = RandomIn(&d.initialVelocity[2 * k]);
    }
    const float size = d.size;
    p->quad.halfWidth = p->quad.halfHeight = size;
    const int lifeMin = d.life[0];
    const int lifeMax = d.life[1];
    // A maximum below the minimum counts as the minimum, so a range of 30 to 20 gives a life of
    // 30.
    p->life = uint32_t(GetRandomInt(lifeMin, lifeMax < lifeMin ? lifeMin : lifeMax));
    const int grow = d.growFrames;
    const int shrink = d.shrinkFrames;
    p->growFrames = uint32_t(grow);
    // kept as the game does: the rates are truncated to whole units a frame
    p->growRate = ParticleRateOver(size, grow);
    // A particle that grows starts at nothing and is brought up by growRate; a size of 10 over 4
    // frames gives a rate of 2, not 2.5. Without grow frames it starts at full size.
    if (grow > 0) {
        p->quad.halfWidth = p->quad.halfHeight = 0.0f;
    }
    // The age at which shrinking begins: a life of 60 with 20 shrink frames gives 40.
    p->shrinkStart = p->life - uint32_t(shrink);
    p->shrinkRate = ParticleRateOver(size, shrink);
    // A zero rotation range stands for any angle with no spin; otherwise both the angle and its
    // change come from the definition.
    if (d.initialRotation[0] == 0.0f && d.initialRotation[1] == 0.0f) {
        p->rotation = GetRandomFloat(-360.0f, 360.0f);
        p->rotationChange = 0.0f;
    } else {
        p->rotation = RandomIn(d.initialRotation);
        p->rotationChange = RandomIn(d.rotationChange);
    }
    const float alpha = d.alpha;
    p->quad.color[0] = p->quad.color[1] = p->quad.color[2] = 255;
    // Clamped before the cast, because a byte would wrap: 300 would become 44 instead of 255.
    p->quad.color[3] = uint8_t(std::clamp(ParticleTruncate(alpha), 0, 255));
    if (s->randomBitmapGroup != 0) {
        int frame = GetRandomInt(s->randomBitmapIndex[0], s->randomBitmapIndex[1]);
        // The definition's range may reach beyond the loaded group; drawing 6 in a group of five
        // members gives frame 0.
        if (frame > s->randomBitmapMembers - 1 || frame < 0) {
            frame = 0;
        }
        p->bitmapFrame = frame;
        p->bitmapStep = 1;
        p->frameBitmap = FlipBookFrame(s->randomBitmapGroup, frame);
        if (!p->frameBitmap) {
            return 0;
        }
    }
    // Takes the generated position through the actor's matrix as it is at this moment. The fourth
    // coordinate is 1 so that the matrix's translation counts.
    if (s->follows) {
        float at[4] = {p->quad.x, p->quad.y, p->quad.z, 1.0f};
        composePoint(at, s->follows->worldXform);
        p->quad.x = at[0];
        p->quad.y = at[1];
        p->quad.z = at[2];
    }
    return 1;
}

int PredefinedParticleSystemOnExitContainer(PARTICLEDOMAINTAG* region, PARTICLETAG* p) {
    PREDEFINEDPARTICLESYSTEMTAG* s = Predefined(region->owner);
    ParticleSystemKillParticle(&s->head, p);
    // A respawning system asks for one new particle for the one just killed.
    if (s->respawn) {
        ParticleSystemRespawnParticles(&s->head, 1);
    }
    return 1;
}

int PredefinedParticleSystemOnUpdate(PARTICLESYSTEMTAG* head) {
    PREDEFINEDPARTICLESYSTEMTAG* s = Predefined(head);
    const Motion m(DefinitionOf(s));
    const float ratio = updateRatio;
    // Drawn once for the whole system, so its particles change size in step; the acceleration,
    // velocity and alpha changes are drawn for each particle.
    const float sizeRate = ParticleRandom(m.sizeRate[0], m.sizeRate[1]);
    // only the handle: a bitmap that has been released is not loaded again behind its owner's back
    head->bitmap = static_cast<GC_bitmap*>(ResourceHandle(s->bitmapId));
    for (PARTICLETAG* p = head->live; p;) {
        // Taken before anything can kill p, since its links may not lead on through the live list
        // afterwards.
        PARTICLETAG* next = p->next;
        for (int k = 0; k < 3; ++k) {
            p->acceleration[k] +=
                ParticleRandom(m.accelerationChange[2 * k], m.accelerationChange[2 * k + 1]) * ratio;
        }
        for (int k = 0; k < 3; ++k) {
            p->velocity[k] += ParticleRandom(m.velocityChange[2 * k], m.velocityChange[2 * k + 1]) * ratio;
        }
        p->velocity[2] -= m.gravity * ratio;
        p->rotation = NormalizeAngle(p->rotation + p->rotationChange);
        for (int i = 0; i < m.points; ++i) {
            const Motion::Point& c = m.point[i];
            ParticlePushFromPoint(p, c.x, c.y, c.z, c.radiusSquared, c.strength, ratio);
        }
        // The sum is truncated on each update: 200 with a change of -0.3 becomes 199, while +0.3
        // leaves it at 200.
        const int alpha = ParticleTruncate(float(p->quad.color[3]) +
                                           ParticleRandom(m.alphaRate[0], m.alphaRate[1]) * ratio);
        p->quad.color[3] = uint8_t(std::clamp(alpha, 0, 255));
        // Without alphaDeath a particle at alpha 0 stays live, and a positive alpha rate can bring
        // it back.
        if (p->quad.color[3] == 0 && s->alphaDeath) {
            ParticleSystemKillParticle(head, p);
            p = next;
            continue;
        }
        p->quad.halfWidth = std::max(0.0f, p->quad.halfWidth + sizeRate * ratio);
        p->quad.halfHeight = std::max(0.0f, p->quad.halfHeight + sizeRate * ratio);
        ParticleGrowAndShrink(p, m.size);
        // A null frameBitmap means no flip-book. A missing next frame ends the update here, before
        // ParticleSystemUpdate and the respawning.
        if (p->frameBitmap && !AdvanceFlipBook(s, p)) {
            return 0;
        }
        p = next;
    }
    ParticleSystemUpdate(head);
    if (s->respawn && head->freeCount > 0) {
        // A tenth of the free particles comes back per update, so the effect fills gradually: 45
        // free give 4, fewer than ten give none.
        ParticleSystemRespawnParticles(head, head->freeCount / 10);
    }
    return 1;
}

int PredefinedParticleSystemOnRender(PARTICLESYSTEMTAG* head) {
    if (head->liveCount == 0) {
        return 1;
    }
    const ParticleSystemDefinition& d = DefinitionOf(Predefined(head));
    // Both matrices stem from the camera's side; definitions marked flat on the floor take the Z
    // one, other types the plain billboard.
    SetParticleXforms(viewXform, d.transformType == kParticleFlatOnFloor ? ZbillboardXform : billboardXform);
    if (head->bitmap) {
        SetParticleMaterial(head->bitmap);
    }
    return ParticleSystemRender(head);
}

int PredefParticleSystemDestroy(PARTICLESYSTEMTAG* s) {
    return ParticleSystemDestroy(s);
}

int PredefinedGadgetRemoveSparks(PREDEFINEDPARTICLESYSTEMTAG* s) {
    if (s->definition == kGadgetSparksDefinition) {
        ParticleSystemManagerRemoveSystem(&s->head);
    }
    return 1;
}

int PredefinedGadgetRemoveSpecificSparks(PREDEFINEDPARTICLESYSTEMTAG* s, Vector p) {
    if (s->definition != kGadgetSparksDefinition) {
        return 1;
    }
    const Vector at(s->head.transform[3][0], s->head.transform[3][1], s->head.transform[3][2]);
    const Vector apart(at.x - p.x, at.y - p.y, at.z - p.z);
    HotelRoomInfo* room = GetHotelRoomInfo2(p);
    // Squared distances spare a root: an offset of (6, 7, 3) gives 94 and is removed, (6, 8, 0)
    // gives exactly 100 and is not. Beyond that, the system goes if it stands in the room found
    // for p, and a null room leaves the distance alone to decide.
    if (apart.LengthSq() < 100.0f || (room && IsInRoomVolume(at, room))) {
        ParticleSystemManagerRemoveSystem(&s->head);
    }
    return 1;
}
