// particles/MoodIcons.cpp: the mood-icon system.
#include "particles/MoodIcons.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "game/characters/Character.h"
#include "particles/ParticleManager.h"
#include "particles/ParticlesLocal.h"

namespace {

// Floats mood icons up from above an actor and recycles them from a fixed pool. Each icon is on
// one of three lists, free, up or down, kept in MOODSYSTEMTAG beside the common head. Emitting
// takes a free icon and puts it on the list for its direction, MoodSystemUpdate moves and ages
// both lists and returns expired icons, and MoodSystemRender draws each list with its own picture.
// Every move between lists must also adjust the two counts.
constexpr float kIconRise = 1.0f;
constexpr float kIconHeight = 40.0f;
constexpr float kIconSize = 7.0f;

MOODSYSTEMTAG* Mood(PARTICLESYSTEMTAG* s) {
    return reinterpret_cast<MOODSYSTEMTAG*>(s);
}

void Rise(MOODSYSTEMTAG* s, PARTICLETAG* list, int up) {
    const float ratio = updateRatio;
    for (PARTICLETAG* p = list; p;) {
        // Killing relinks p into the free list, so its successor is read first.
        PARTICLETAG* next = p->next;
        ParticleMove(p, ratio);
        // Age counts updates while movement follows updateRatio. An icon with a life of 3 survives
        // ages 1 to 3 and goes at 4.
        if (++p->age > p->life) {
            MoodSystemKillParticle(&s->head, p, up);
        }
        p = next;
    }
}

void DrawList(const PARTICLETAG* list, RSID picture) {
    // Without a loaded picture the list is not drawn, but its icons still age and return to the
    // pool.
    auto* bitmap = static_cast<GC_bitmap*>(ResourceHandle(picture));
    if (!bitmap) {
        return;
    }
    for (const PARTICLETAG* p = list; p; p = p->next) {
        if (SetParticleMaterial(bitmap)) {
            DrawParticleStruct(&p->quad, &uvMapDefault);
        }
    }
}

}  // namespace

PARTICLESYSTEMTAG* MoodSystemCreate() {
    auto* s = static_cast<MOODSYSTEMTAG*>(ParticleAllocate(sizeof(MOODSYSTEMTAG)));
    if (!s) {
        return nullptr;
    }
    PARTICLESYSTEMTAG* head = &s->head;
    head->particles = static_cast<PARTICLETAG*>(ParticleAllocate(kMoodIcons * int(sizeof(PARTICLETAG))));
    if (!head->particles) {
        ParticleSystemDestroy(head);
        return nullptr;
    }
    ParticleSystemInit(head, kParticleMood, 0, sizeof(PARTICLETAG), 0, nullptr, nullptr, nullptr);
    // Pushing to the front from the last record down leaves record 0 first in the list.
    for (int i = kMoodIcons - 1; i >= 0; --i) {
        PARTICLETAG* p = ParticleRecord(head, i);
        p->quad.color[0] = p->quad.color[1] = p->quad.color[2] = p->quad.color[3] = 255;
        ParticleListPushFront(&s->freeIcons, p);
    }
    s->freeCount = kMoodIcons;
    head->restartWhenEmpty = 0;
    head->removeWhenEmpty = 0;
    head->update = MoodSystemUpdate;
    head->render = MoodSystemRender;
    head->destroy = MoodSystemDestroy;
    // The system is not given to the manager here; that is left to the caller.
    return head;
}

int EmitMoodChangedParticleAbove(actor* a, int up) {
    MOODSYSTEMTAG* s = Mood(GetParticleSystem(kParticleMood));
    // When all icons are in use the request is dropped; no icon still showing is taken over.
    if (!s || !a || !s->freeIcons) {
        return 0;
    }
    PARTICLETAG* p = s->freeIcons;
    ParticleListUnlink(&s->freeIcons, p);
    --s->freeCount;
    // A reused record still carries its last motion, so all axes are cleared before the rise is
    // set.
    for (int k = 0; k < 3; ++k) {
        p->acceleration[k] = 0.0f;
        p->velocity[k] = 0.0f;
    }
    p->velocity[2] = kIconRise;
    p->quad.x = a->position[0];
    p->quad.y = a->position[1];
    // The position is copied once, so the icon does not follow an actor that walks away.
    p->quad.z = a->position[2] + kIconHeight;
    p->quad.halfWidth = p->quad.halfHeight = kIconSize;
    p->life = kMoodIconLife;
    p->age = 0;
    if (up) {
        ParticleListPushFront(&s->up, p);
        ++s->upCount;
    } else {
        ParticleListPushFront(&s->down, p);
        ++s->downCount;
    }
    return 1;
}

int EmitMoodChangedParticle(Character* c, int up) {
    return EmitMoodChangedParticleAbove(c ? c->GetActor() : nullptr, up);
}

int MoodSystemUpdate(PARTICLESYSTEMTAG* head) {
    MOODSYSTEMTAG* s = Mood(head);
    Rise(s, s->up, 1);
    Rise(s, s->down, 0);
    return 1;
}

int MoodSystemRender(PARTICLESYSTEMTAG* head) {
    MOODSYSTEMTAG* s = Mood(head);
    SetParticleXforms(viewXform, billboardXform);
    if (!StartParticleSystem()) {
        return 0;
    }
    DrawList(s->up, RSID_MOOD_UP_ICON);
    DrawList(s->down, RSID_MOOD_DOWN_ICON);
    return EndParticleSystem();
}

int MoodSystemDestroy(PARTICLESYSTEMTAG* s) {
    return ParticleSystemDestroy(s);
}

int MoodSystemKillParticle(PARTICLESYSTEMTAG* head, PARTICLETAG* p, int up) {
    MOODSYSTEMTAG* s = Mood(head);
    // up must name the list p is really on, since it picks both the list head and the count.
    // Unlinking comes first because the push rewrites p's links.
    ParticleListUnlink(up ? &s->up : &s->down, p);
    --(up ? s->upCount : s->downCount);
    ParticleListPushFront(&s->freeIcons, p);
    ++s->freeCount;
    return 1;
}
