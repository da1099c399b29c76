// particles/MoodIcons.h: the small "up" and "down" pictures that rise above a dog whose need has just
// shrunk or grown by a clear step.
#pragma once
#include "engine/formats/DI_archive.h"
#include "particles/ParticleSystem.h"

class Character;
struct actor;

constexpr RSID RSID_MOOD_UP_ICON = 2311;
constexpr RSID RSID_MOOD_DOWN_ICON = 2312;
constexpr int kMoodIcons = 64;
constexpr int kMoodIconLife = 60;  // updates

// The common head's own lists stay empty: icons are free, rising up or rising down.
struct MOODSYSTEMTAG {
    PARTICLESYSTEMTAG head;  // type kParticleMood, no regions
    PARTICLETAG* freeIcons;
    PARTICLETAG* up;
    PARTICLETAG* down;
    int freeCount;
    int upCount;
    int downCount;
};

// A system of 64 free icons, or null out of memory. The hotel hands it to the manager as one of its
// own effects (ParticleSystemManagerAddHotelSystem).
PARTICLESYSTEMTAG* MoodSystemCreate();

// Launches an icon 40 above the actor: the up picture (up non-zero) or the down one. 0 when the
// manager has no mood system, there is no actor, or every icon is in flight.
int EmitMoodChangedParticleAbove(actor* a, int up);
// The same above the character's actor; 0 also without a character.
int EmitMoodChangedParticle(Character* c, int up);

int MoodSystemUpdate(PARTICLESYSTEMTAG* s);  // icons rise; an icon past its life is free again
int MoodSystemRender(PARTICLESYSTEMTAG* s);  // 0 when the particle state cannot start
int MoodSystemDestroy(PARTICLESYSTEMTAG* s);
// Takes an icon out of the up list (up non-zero) or the down list and frees it. 1.
int MoodSystemKillParticle(PARTICLESYSTEMTAG* s, PARTICLETAG* p, int up);
