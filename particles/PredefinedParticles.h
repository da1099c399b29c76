// particles/PredefinedParticles.h: effects that take their whole behaviour from one definition of
// gameParticleSystemInfo: gadget sparks, the areas' ambience, cleaning dust, a dirty dog's dust.
#pragma once
#include "game/base/Vector.h"
#include "particles/ParticleSystem.h"

struct actor;

constexpr int kGadgetSparksDefinition = 4;

struct PREDEFINEDPARTICLESYSTEMTAG {
    PARTICLESYSTEMTAG head;  // type kParticlePredefined
    int definition;          // index in gameParticleSystemInfo
    int respawn;
    int alphaDeath;
    int randomBitmapGroup;  // 0 none
    int randomBitmapMembers;
    int randomBitmapIndex[2];
    actor* follows;  // the actor whose world matrix places new particles; null: placed at its position
    int bitmapId;
};

// A system of definition n, following a when given, else translated to position; its bitmap is the
// resource bitmap. Null when the definition is out of range or empty, a region has no shape, memory
// runs out or the definition's flip-book group cannot be loaded; nothing is kept then. The caller
// hands it to the manager (ParticleSystemManagerAddOrDestroy).
PARTICLESYSTEMTAG* PredefinedParticleSystemCreate(int n, Vector position, actor* a, int bitmap);

int PredefinedParticleSystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p);  // 0: a flip-book
                                                                                    // frame is missing
int PredefinedParticleSystemOnExitContainer(PARTICLEDOMAINTAG* region, PARTICLETAG* p);
int PredefinedParticleSystemOnUpdate(PARTICLESYSTEMTAG* s);  // 0 when a flip-book frame is missing
int PredefinedParticleSystemOnRender(PARTICLESYSTEMTAG* s);
int PredefParticleSystemDestroy(PARTICLESYSTEMTAG* s);

// Gadget sparks (definition 4) leave the manager: all of them, or those within 10 units of p or in
// the room that holds p. 1.
int PredefinedGadgetRemoveSparks(PREDEFINEDPARTICLESYSTEMTAG* s);
int PredefinedGadgetRemoveSpecificSparks(PREDEFINEDPARTICLESYSTEMTAG* s, Vector p);
