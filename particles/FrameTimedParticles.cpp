// particles/FrameTimedParticles.cpp: the frame-timed particle systems.
#include "particles/FrameTimedParticles.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_objectAnimation.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "game/base/Vector.h"
#include "particles/ParticleManager.h"
#include "particles/ParticlesLocal.h"

namespace {

constexpr int kNoWindow = -1;  // a start of -1: no such window; an end of -1: it never closes

PARTICLEFX2SYSTEMTAG* FX2(PARTICLESYSTEMTAG* s) {
    return reinterpret_cast<PARTICLEFX2SYSTEMTAG*>(s);
}

bool Closed(int end, int frame) {
    return end != kNoWindow && frame > end;
}

// whether a particle may be born at the frame: inside a window, not between or after them
bool InWindow(const PARTICLEFX2SYSTEMTAG* s, int f) {
    const bool second = s->windowStart[1] != kNoWindow;
    const bool third = s->windowStart[2] != kNoWindow;
    if (Closed(s->windowEnd[0], f) && (!second || f < s->windowStart[1])) {
        return false;
    }
    if (second && Closed(s->windowEnd[1], f) && (!third || f < s->windowStart[2])) {
        return false;
    }
    return !(third && Closed(s->windowEnd[2], f));
}

// the last window's end, the effect's last particle's life after it, but no later than the animation
int EndFrame(const PARTICLEFX2SYSTEMTAG* s, int animationFrames) {
    int last = 0;
    for (int w = 2; w >= 0; --w) {
        if (w == 0 || s->windowStart[w] != kNoWindow) {
            last = w;
            break;
        }
    }
    const int cap = animationFrames - 1;
    if (s->windowEnd[last] == kNoWindow) {
        return cap;
    }
    // counted wide: a life past an int's range only keeps the effect to the animation's end
    const int64_t end = int64_t(s->windowEnd[last]) + s->life + s->lifeSpread;
    return end < cap ? int(std::max<int64_t>(end, INT_MIN)) : cap;
}

}  // namespace

int ParticleFX2SystemCreate(int n, const float* position, actor* a, const float* offset, int bitmap) {
    if (n < 0 || n >= kParticleFX2Definitions || particleFX2SystemInfo[n].particles <= 0) {
        return 0;
    }
    // a system on an actor counts its object animation's frames
    if ((!position && !a) || (a && (!offset || !a->objectAnimation)) || bitmap == 0) {
        return 0;
    }
    const ParticleFX2Definition& d = particleFX2SystemInfo[n];
    const int count = d.particles;
    auto* s = static_cast<PARTICLEFX2SYSTEMTAG*>(ParticleAllocate(sizeof(PARTICLEFX2SYSTEMTAG)));
    if (!s) {
        return 0;
    }
    PARTICLESYSTEMTAG* head = &s->head;
    head->particles = ParticleAllocateRecords(count);
    float coords[18] = {};
    for (int i = 0; i < kParticleDomainCoords; ++i) {
        coords[i] = d.generatorCoords[i];
    }
    const int type = d.generatorType;
    PARTICLEDOMAINTAG generator{};
    if (!head->particles ||
        (type != kParticleDomainBox && type != kParticleDomainSphere && type != kParticleDomainCylinder) ||
        !ParticleDomainInit(&generator, type, coords, ParticleFX2SystemOnGenerate, nullptr)) {
        ParticleSystemDestroy(head);
        return 0;
    }
    float matrix[4][4];
    setTranslationMatrix(matrix, d.offset[0], d.offset[1], d.offset[2]);
    ParticleSystemInit(head, kParticleFX2, 0, sizeof(PARTICLETAG), bitmap, &generator, nullptr, matrix);
    head->restartWhenEmpty = 0;
    head->removeWhenEmpty = 0;
    head->update = ParticleFX2SystemOnUpdate;
    head->render = ParticleFX2SystemOnRender;
    head->destroy = ParticleFX2SystemDestroy;
    for (int i = count - 1; i >= 0; --i) {
        PARTICLETAG* p = ParticleRecord(head, i);
        p->quad.color[0] = p->quad.color[1] = p->quad.color[2] = p->quad.color[3] = 255;
        ParticleListPushFront(&s->unborn, p);
    }
    s->unbornCount = count;
    s->bitmapId = bitmap;
    s->definition = n;
    s->respawn = d.respawn;
    s->alphaDeath = d.alphaDeath;
    s->emissionRate = d.emissionRate;
    s->particleCount = count;
    for (int k = 0; k < 6; ++k) {
        s->velocity[k] = d.velocity[k];
    }
    for (int w = 0; w < 3; ++w) {
        s->windowStart[w] = d.windowStart[w];
        s->windowEnd[w] = d.windowEnd[w];
    }
    s->life = d.life;
    s->lifeSpread = d.lifeSpread;
    s->size = d.size;
    s->sizeSpread = d.sizeSpread;
    s->shrinkFrames = d.shrinkFrames;
    s->growFrames = d.growFrames;
    s->gravity = d.gravity;
    for (int k = 0; k < 3; ++k) {
        head->friction[k] = d.friction[k];
    }
    if (a) {
        s->follows = a;
        for (int k = 0; k < 3; ++k) {
            s->offset[k] = offset[k];
        }
        s->endFrame = EndFrame(s, int(a->objectAnimation->keyCount));
    } else {
        for (int k = 0; k < 3; ++k) {
            s->position[k] = position[k];
        }
        s->room = GetHotelRoomInfo2(Vector(position[0], position[1], position[2]));
        if (s->respawn == 0 && d.removeWhenEmpty == 0) {
            head->removeWhenEmpty = 1;
        }
    }
    head->bitmap = static_cast<GC_bitmap*>(ReadResource(bitmap));
    if (!head->bitmap) {
        ParticleSystemDestroy(head);
        return 0;
    }
    return ParticleSystemManagerAddOrDestroy(head);
}

int ParticleFX2SystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p) {
    PARTICLEFX2SYSTEMTAG* s = FX2(region->owner);
    if (!InWindow(s, s->frame)) {
        return 0;
    }
    if (const actor* a = s->follows) {
        p->quad.x += a->position[0] - s->offset[0];
        p->quad.y += a->position[1] - s->offset[1];
        p->quad.z += a->position[2] + s->offset[2];
    } else {
        p->quad.x += s->position[0];
        p->quad.y += s->position[1];
        p->quad.z += s->position[2];
    }
    for (int k = 0; k < 3; ++k) {
        p->velocity[k] = GetRandomFloat(s->velocity[2 * k], s->velocity[2 * k + 1]);
    }
    p->quad.halfWidth = p->quad.halfHeight = GetRandomFloat(s->size - s->sizeSpread, s->size + s->sizeSpread);
    // a spread that passes an int's range stops at its end
    const auto bound = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    const int low = bound(int64_t(s->life) - s->lifeSpread), high = bound(int64_t(s->life) + s->lifeSpread);
    const int life = low <= high ? GetRandomInt(low, high) : GetRandomInt(high, low);
    // a life of 0 or less would make the particle immortal, or nearly so
    p->life = uint32_t(life < 1 ? 1 : life);
    p->growFrames = uint32_t(s->growFrames > 0 ? s->growFrames : 0);
    // kept as the game does: the rates are truncated to whole units a frame
    p->growRate = ParticleRateOver(s->size, s->growFrames);
    p->shrinkStart = p->life - uint32_t(s->shrinkFrames);
    p->shrinkRate = ParticleRateOver(s->size, s->shrinkFrames);
    if (s->growFrames > 0) {
        p->quad.halfWidth = p->quad.halfHeight = 0.0f;
    }
    p->quad.color[0] = p->quad.color[1] = p->quad.color[2] = p->quad.color[3] = 255;
    return 1;
}

int ParticleFX2SystemRespawnParticles(PARTICLEFX2SYSTEMTAG* s) {
    PARTICLESYSTEMTAG* head = &s->head;
    s->respawnAccumulator += s->emissionRate;
    while (s->respawnAccumulator > 1.0f && head->free) {
        if (!head->generator.Generate(&head->generator, head->free)) {
            // out of the windows: the count starts again rather than bursting at the next window
            s->respawnAccumulator = 0.0f;
            break;
        }
        ParticleSystemRespawnParticles(head, 1);
        s->respawnAccumulator -= 1.0f;
    }
    return 1;
}

int ParticleFX2SystemOnUpdate(PARTICLESYSTEMTAG* head) {
    PARTICLEFX2SYSTEMTAG* s = FX2(head);
    const int previous = s->frame;
    s->frame = s->follows ? int(s->follows->objectAnimationFrame) : previous + 1;
    // the animation started over: this run of the effect is done (removed, nothing more runs)
    if (s->frame < previous) {
        ParticleSystemManagerRemoveSystem(head);
        return 1;
    }
    if (s->frame < s->windowStart[0]) {
        return 1;
    }
    // only the handle: a released picture is not loaded again behind its owner's back
    head->bitmap = static_cast<GC_bitmap*>(ResourceHandle(s->bitmapId));
    if (s->frame > previous) {
        s->emissionAccumulator += s->emissionRate;
        while (s->emissionAccumulator > 1.0f && s->unborn) {
            PARTICLETAG* p = s->unborn;
            if (!head->generator.Generate(&head->generator, p)) {
                // out of the windows: the count starts again rather than bursting at the next window
                s->emissionAccumulator = 0.0f;
                break;
            }
            ParticleListUnlink(&s->unborn, p);
            ParticleListPushFront(&head->live, p);
            --s->unbornCount;
            ++head->liveCount;
            s->emissionAccumulator -= 1.0f;
        }
    }
    const float ratio = updateRatio;
    for (PARTICLETAG* p = head->live; p;) {
        PARTICLETAG* next = p->next;
        p->velocity[2] -= s->gravity * ratio;
        if (s->alphaDeath && p->quad.color[3] == 0) {
            ParticleSystemKillParticle(head, p);
            p = next;
            continue;
        }
        ParticleGrowAndShrink(p, s->size);
        p = next;
    }
    ParticleSystemUpdate(head);
    if (s->respawn && head->free) {
        ParticleFX2SystemRespawnParticles(s);
    }
    if (s->frame > s->endFrame || (head->liveCount == 0 && head->removeWhenEmpty)) {
        ParticleSystemManagerRemoveSystem(head);
    }
    return 1;
}

int ParticleFX2SystemOnRender(PARTICLESYSTEMTAG* head) {
    if (head->liveCount == 0) {
        return 1;
    }
    SetParticleXforms(viewXform, billboardXform);
    if (head->bitmap) {
        SetParticleMaterial(head->bitmap);
    }
    return ParticleSystemRender(head);
}

int ParticleFX2SystemDestroy(PARTICLESYSTEMTAG* s) {
    return ParticleSystemDestroy(s);
}
