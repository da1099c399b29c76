// particles/ParticleManager.h: the manager of the game's live particle systems, updated after the actors
// and drawn in the 3D pass, and the two tables of effect definitions read from the artists' data.
#pragma once
#include "engine/formats/DI_archive.h"
#include "engine/formats/DI_particleDefinition.h"

struct PARTICLESYSTEMTAG;
class HotelRoomInfo;
struct Vector;
struct actor;

constexpr int kMaxParticleSystems = 64;
constexpr int kParticleDefinitions = 32;
constexpr int kParticleFX2Definitions = 10;

constexpr RSID RSID_PARTICLE_FX2_DEFINITIONS = 2301;
constexpr RSID RSID_PARTICLE_DEFINITIONS = 2302;

// Slot order is the update and drawing order. A system handed to the manager belongs to it: every
// removal destroys it (through its destroy slot), and one removed while the manager walks its systems
// leaves its slot at once and is destroyed when the walk is over.
struct PARTICLESYSTEMMANAGERTAG {
    PARTICLESYSTEMTAG* systems[kMaxParticleSystems];  // null: free
    int count;
    int walking;                // non-zero while the update runs the systems
    PARTICLESYSTEMTAG* doomed;  // removed during the walk, linked by nextDoomed
};

extern PARTICLESYSTEMMANAGERTAG* theParticleSystemManager;
// the definitions, big-endian as stored; a particle count of 0 marks an empty slot
extern ParticleSystemDefinition gameParticleSystemInfo[kParticleDefinitions];
extern ParticleFX2Definition particleFX2SystemInfo[kParticleFX2Definitions];

// Destroys any manager with its systems, then makes an empty one in the current heap. 1; 0 out of
// memory.
int ParticleSystemManagerCreate();
// Destroys every system and the manager. 1, also without one.
int ParticleSystemManagerDestroy();
PARTICLESYSTEMMANAGERTAG* GetParticleSystemManager();
// The first system of the type in slot order, or null.
PARTICLESYSTEMTAG* GetParticleSystem(int type);

// Takes a system into the first free slot. 0, the system still the caller's, without a manager, with
// 64 systems, for a null system or one the manager holds already.
int ParticleSystemManagerAddSystem(PARTICLESYSTEMTAG* s);
// The same, but a refused system is destroyed, so the caller never keeps it. With a holder, *holder
// names the system while the manager has it: the manager clears it when it removes the system (and
// it is null when the addition was refused). The holder must outlive the system's stay or be the
// place the system is removed through. 1 / 0.
int ParticleSystemManagerAddOrDestroy(PARTICLESYSTEMTAG* s, PARTICLESYSTEMTAG** holder = nullptr);
// ParticleSystemManagerAddOrDestroy for one of the hotel's own effects (its ambience and the mood
// icons), which the hotel's return keeps and wakes.
int ParticleSystemManagerAddHotelSystem(PARTICLESYSTEMTAG* s);

// Empties the system's slot and destroys it; 1 also when the manager does not hold it (nothing is
// done); 0 without a manager.
int ParticleSystemManagerRemoveSystem(PARTICLESYSTEMTAG* s);
int ParticleSystemManagerRemoveSystems(int type);  // every system of the type; 0 without a manager
int ParticleSystemManagerRemoveAll();              // every system; 0 without a manager

// Runs every active system's update (its own or the generic one) unless the game is paused; an
// emptied system is then removed or restarted by its flags. 1; 0 without a manager.
int ParticleSystemManagerUpdate();
// Draws every active system at full screen alpha. 1; 0 without a manager.
int ParticleSystemManagerRender();

// Fills the two tables from groups 2302 and 2301 (loaded into the current heap unless loaded), member
// by member into the first empty slot. 0 when a group cannot be loaded, a member cannot be had or is
// shorter than its record, or a table has no empty slot for a member.
int ParticleSystemManagerLoadParticleSystemDefines();
// The game loop's release: the definitions' random-bitmap groups that are loaded (walking the table
// until a bitmap id of 0), then groups 2302 and 2301, each as the group it was loaded as. 1; 0 at the
// first failure.
int ParticleSystemManagerUnloadParticleSystemDefines();

// Leaving the hotel: every system pauses. 1.
int ParticleSystemManagerMoveToRoom(HotelRoomInfo* room);
// Back in the hotel: its own effects run again; of the others, a running one (started away from the
// hotel) is removed and a paused one (a hotel effect paused by MoveToRoom) runs again. 1.
int ParticleSystemManagerMoveToHotel();

// Gadget sparks leave: every one (the hotel's deactivation), or those within 10 units of p or in the
// room that holds p (a gadget mended); the latter gives the last system's result. 1.
int ParticleSystemManagerRemoveAllGadgetSparks();
int ParticleSystemManagerRemoveGadgetSparks(Vector p);

// Every fly swarm inside the volume of the room that holds p leaves (the room was cleaned). 1.
int ParticleSystemManagerRemoveFlies(Vector p);

// An actor's end: every effect that follows it (predefined ones placing by its world matrix,
// frame-timed ones counting its animation) is removed, so none reads the record after it goes back
// to the pool. 1; 0 without a manager.
int ParticleSystemManagerRemoveActorSystems(actor* a);
