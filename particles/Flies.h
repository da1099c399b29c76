// particles/Flies.h: a swarm of flies over a dog's bathroom accident, buzzing inside a small cylinder
// that slowly grows, until the room is cleaned.
#pragma once
#include "engine/formats/DI_archive.h"
#include "game/base/Vector.h"
#include "particles/ParticleSystem.h"

class HotelRoomInfo;

constexpr RSID RSID_FLIES_BITMAP = 2306;
constexpr int kFlies = 250;
constexpr int kFliesAtFirst = 10;
constexpr int kFliesGrowEvery = 5000;  // updates
constexpr int kFliesAddedEachTime = 7;

struct FLIESSYSTEMTAG {
    PARTICLESYSTEMTAG head;  // type kParticleFlies; both regions in the swarm's own space
    HotelRoomInfo* room;     // the room holding the swarm's position
    int randomBitmapGroup;   // always 0 for flies
    int randomBitmapMembers;
    int randomBitmapIndex[2];
    int bitmapId;  // RSID_FLIES_BITMAP
    int updates;   // run since creation
};

// the generator and the starting container: base (0, 0, 10), height 30, radius 30
extern const float defaultCylinder[5];

// A swarm at position p, handed to the manager: 10 flies buzzing, 240 to come. Null when memory runs
// out or the manager refuses it (then nothing is kept).
PARTICLESYSTEMTAG* FliesSystemCreate(Vector position);

int FliesSystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p);
// a fly leaving the cylinder is turned back towards it, not killed
int FliesSystemOnExitContainer(PARTICLEDOMAINTAG* region, PARTICLETAG* p);
int FliesSystemOnUpdate(PARTICLESYSTEMTAG* s);
int FliesSystemOnRender(PARTICLESYSTEMTAG* s);
int FliesSystemDestroy(PARTICLESYSTEMTAG* s);
