// devtools/ToolMenus.h: the tool menus' tables (each ended by a null entry), the particle tool's test
// system and its domain and control-point indicators.
#pragma once
#include "devtools/TestMode.h"
#include "particles/ParticleSystem.h"

struct actor;
class Human;

extern MenuItem CharacterMenu[];
extern MenuItem ModelMenu[];
extern MenuItem ControlTestMenu[];
extern MenuItem LightingMenu[];
extern MenuItem AudioMenu[];
extern MenuItem PathfindingMenu[];
extern MenuItem PathfindingImportMenu[];
extern MenuItem DogMoodMenu[];

// The model menu's set-up: a model actor when there is none, the first listed group, and the last
// model actor showing the current member; 0 when it cannot show one (the list is empty).
int StartModelTestMenu();
// The test character: the old one's actor goes, character characterNum of the registry is placed at
// the origin and replays the menu's animation. 1; 0 when there is no such character or no actor.
int CharacterMenuUpdateTestActor();
// The lighting menu on the current area's first defined light set. 1; 0 with slot 0 when there is
// none, no area or no environment.
int InitLightingMenu();
// The control menu's read-out: the filtered acceleration and the pointer drawn on the screen. 1.
int UpdateControlData();
// The pathfinding editor's room n: the camera over it, one circle actor per circle (the first chosen)
// and a test path between two circles' centres. 1; 0 when there is no room n (no circle actors then).
int PathfindingMenuSetRoom(int n);
// The pathfinding editor on its room, room 0 the first time, with its waypoint, branch and test-path
// actors and its test character placed at the origin; each is made once and kept while it lives. As
// PathfindingMenuSetRoom.
int InitPathfindingMenu();
// The editor's test character and its actor go (the tools' disposal). 1.
int DisposePathfindingMenu();
// The editor's test character, null before the editor was first entered.
Human* PathfindingMenuTestCharacter();
// The import menu for the editor's room: no import room chosen yet, circle 0. 1.
int InitPathfindingImportMenu(int room);
// The chosen circle of the import room, when it has no link, copied into the editor's room (carried
// over between the rooms' centres) and linked with it both ways; the copy becomes the chosen circle
// and the import circle's actor goes. 1; 0 without both rooms, the import actor or an unlinked import
// circle, or when the editor's room is full.
int PathfindingMenuLinkImportCircle();
// The chosen circle's actor, or null.
actor* PathfindingMenuChosenCircleActor();
// the mood menu's set-up: nothing to do. 1.
int InitDogMoodMenu();

extern MenuItem ParticlesMenu[];
extern MenuItem ParticlePropertiesMenu[];
extern MenuItem ParticleMovementMenu[];
extern MenuItem ParticleControlPointMenu[];
extern MenuItem ParticleInitAccelMenu[];
extern MenuItem ParticleInitVelocityMenu[];
extern MenuItem ParticleUpdateAccelMenu[];
extern MenuItem ParticleUpdateVelocityMenu[];
extern MenuItem BoxDomainCoordsMenu[];
extern MenuItem SphereDomainCoordsMenu[];
extern MenuItem RectDomainCoordsMenu[];
extern MenuItem CylinderDomainCoordsMenu[];

extern const char* const domainTypeStrings[6];
extern const char* const blendModeStrings[5];
extern const char* const xformTypeStrings[2];
extern const char* const boolStrings[2];

// the indicators' models; nothing loads them, and an indicator without its model is not drawn
extern GC_model_tag* particleCenterToolModel;
extern GC_model_tag* particleSphereToolModel;
extern GC_model_tag* particleBoxToolModel;

// A predefined effect that runs the definition under edit.
struct TESTPARTICLESYSTEMTAG {
    PARTICLESYSTEMTAG head;  // type kParticleTest
    int respawn;
    int alphaDeath;
    int randomBitmapGroup;  // 0 none
    int randomBitmapMembers;
    int randomBitmapIndex[2];
};

// A test system over the regions (their stored types) of particles particles, or null when memory runs
// out, a region has no shape or the random-bitmap group cannot be loaded; nothing is kept then.
PARTICLESYSTEMTAG* TestParticleSystemCreate(int particles, void* genCoords, int genType, void* contCoords,
                                            int contType);
int TestParticleSystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p);
int TestParticleSystemOnExitContainer(PARTICLEDOMAINTAG* region, PARTICLETAG* p);
int TestParticleSystemOnUpdate(PARTICLESYSTEMTAG* s);
int TestParticleSystemOnRender(PARTICLESYSTEMTAG* s);

// The chosen member of group 2318 into the definition under edit, its bitmap the first picture of
// group 2319. 1, also with no member (nothing changes); 0 when the member cannot be had or there are
// no pictures.
int TestModeLoadParticleSystemDefinition();

// The centre of a region of a stored type (0, 1, 4 or 5) over its coordinates; 0 for another type.
int ParticleDomainCentre(int type, const float* coords, float centre[3]);

// Domain indicators: generator non-zero for the generator's. 0 for a type without a shape or when the
// pool is full.
int AddParticleToolActor(int domainType, float* coords, int generator);
int MoveParticleToolActor(actor* carrier);
int RemoveParticleToolActor(actor* carrier);
// Control-point indicators, point 0 to 9.
int AddParticleControlPointActor(int point);
int MoveParticleControlPointActor(actor* carrier);
int RemoveParticleControlPointActor(actor* carrier);
