// engine/formats/DI_particleDefinition.h: the particle effect definitions as the artists' data stores
// them (the members of groups 2302 and 2301), shared by the particle systems and the sample-disc builder.
#pragma once
#include <cstddef>

#include "platform/types/BigEndian.h"

// region shapes of the definitions' generator and container regions
constexpr int kParticleDomainBox = 0;
constexpr int kParticleDomainSphere = 1;
constexpr int kParticleDomainRectangle = 4;
constexpr int kParticleDomainCylinder = 5;
constexpr int kParticleDomainCoords = 16;  // the stored coordinate room; a shape uses 4 to 6 of them

// transform types of a predefined effect
constexpr int kParticleBillboard = 0;
constexpr int kParticleFlatOnFloor = 1;

struct DI_particleControlPoint {
    befloat x, y, z;
    befloat radius;  // 0 or less: the point is off
    befloat strength;
};
static_assert(sizeof(DI_particleControlPoint) == 20);

// One predefined effect (a member of group 2302). Ranges are minimum then maximum; the six-float
// ranges are x min, x max, y min, y max, z min, z max.
struct ParticleSystemDefinition {
    bes32 particles;  // 0 marks an empty table slot
    bes32 generatorType;
    befloat generatorCoords[kParticleDomainCoords];
    bes32 containerType;
    befloat containerCoords[kParticleDomainCoords];
    bes32 bitmap;  // the tear-down's walk ends at the first 0; the creators are given their bitmap
    befloat alpha;
    befloat size;
    befloat alphaRate[2];
    befloat sizeRate[2];
    bes32 life[2];  // frames; 0 immortal
    bes32 transformType;
    befloat gravity;
    befloat friction[3];
    befloat initialAcceleration[6];
    befloat initialVelocity[6];
    befloat accelerationChange[6];
    befloat velocityChange[6];
    bes32 removeWhenEmpty;
    bes32 restartWhenEmpty;
    bes32 respawn;
    bes32 alphaDeath;
    DI_particleControlPoint controlPoints[10];
    bes32 growFrames;
    bes32 shrinkFrames;
    bes32 randomBitmapGroup;  // 0 none
    bes32 randomBitmapIndex[2];
    befloat initialRotation[2];  // degrees
    befloat rotationChange[2];
    bes32 blendMode;  // edited by the tools, not applied when drawing
    bes32 blendColor[3];
};
static_assert(sizeof(ParticleSystemDefinition) == 560);
static_assert(offsetof(ParticleSystemDefinition, generatorType) == 0x004);
static_assert(offsetof(ParticleSystemDefinition, generatorCoords) == 0x008);
static_assert(offsetof(ParticleSystemDefinition, containerType) == 0x048);
static_assert(offsetof(ParticleSystemDefinition, containerCoords) == 0x04C);
static_assert(offsetof(ParticleSystemDefinition, bitmap) == 0x08C);
static_assert(offsetof(ParticleSystemDefinition, alpha) == 0x090);
static_assert(offsetof(ParticleSystemDefinition, size) == 0x094);
static_assert(offsetof(ParticleSystemDefinition, alphaRate) == 0x098);
static_assert(offsetof(ParticleSystemDefinition, sizeRate) == 0x0A0);
static_assert(offsetof(ParticleSystemDefinition, life) == 0x0A8);
static_assert(offsetof(ParticleSystemDefinition, transformType) == 0x0B0);
static_assert(offsetof(ParticleSystemDefinition, gravity) == 0x0B4);
static_assert(offsetof(ParticleSystemDefinition, friction) == 0x0B8);
static_assert(offsetof(ParticleSystemDefinition, initialAcceleration) == 0x0C4);
static_assert(offsetof(ParticleSystemDefinition, initialVelocity) == 0x0DC);
static_assert(offsetof(ParticleSystemDefinition, accelerationChange) == 0x0F4);
static_assert(offsetof(ParticleSystemDefinition, velocityChange) == 0x10C);
static_assert(offsetof(ParticleSystemDefinition, removeWhenEmpty) == 0x124);
static_assert(offsetof(ParticleSystemDefinition, restartWhenEmpty) == 0x128);
static_assert(offsetof(ParticleSystemDefinition, respawn) == 0x12C);
static_assert(offsetof(ParticleSystemDefinition, alphaDeath) == 0x130);
static_assert(offsetof(ParticleSystemDefinition, controlPoints) == 0x134);
static_assert(offsetof(ParticleSystemDefinition, growFrames) == 0x1FC);
static_assert(offsetof(ParticleSystemDefinition, shrinkFrames) == 0x200);
static_assert(offsetof(ParticleSystemDefinition, randomBitmapGroup) == 0x204);
static_assert(offsetof(ParticleSystemDefinition, randomBitmapIndex) == 0x208);
static_assert(offsetof(ParticleSystemDefinition, initialRotation) == 0x210);
static_assert(offsetof(ParticleSystemDefinition, rotationChange) == 0x218);
static_assert(offsetof(ParticleSystemDefinition, blendMode) == 0x220);
static_assert(offsetof(ParticleSystemDefinition, blendColor) == 0x224);

// One frame-timed effect (a member of group 2301). A window's start and end are animation frames;
// windows 2 and 3 with a start of -1 do not exist, and an end of -1 never closes.
struct ParticleFX2Definition {
    bes32 unused00;
    befloat offset[3];     // the system's translation
    befloat emissionRate;  // particles per advancing frame
    bes32 particles;       // 0 marks an empty table slot
    befloat velocity[6];
    befloat unused30;
    bes32 windowStart[3];
    bes32 windowEnd[3];
    bes32 life;
    bes32 lifeSpread;
    befloat size;
    befloat sizeSpread;
    bes32 shrinkFrames;
    bes32 growFrames;
    befloat gravity;
    bes32 unused68;
    bes32 removeWhenEmpty;  // with respawn 0 and no actor, a 0 here still removes the empty system
    bes32 respawn;
    bes32 alphaDeath;
    bes32 unused78[3];
    befloat friction[3];
    bes32 generatorType;  // box, sphere or cylinder
    befloat generatorCoords[kParticleDomainCoords];
};
static_assert(sizeof(ParticleFX2Definition) == 212);
static_assert(offsetof(ParticleFX2Definition, offset) == 0x04);
static_assert(offsetof(ParticleFX2Definition, emissionRate) == 0x10);
static_assert(offsetof(ParticleFX2Definition, particles) == 0x14);
static_assert(offsetof(ParticleFX2Definition, velocity) == 0x18);
static_assert(offsetof(ParticleFX2Definition, unused30) == 0x30);
static_assert(offsetof(ParticleFX2Definition, windowStart) == 0x34);
static_assert(offsetof(ParticleFX2Definition, windowEnd) == 0x40);
static_assert(offsetof(ParticleFX2Definition, life) == 0x4C);
static_assert(offsetof(ParticleFX2Definition, lifeSpread) == 0x50);
static_assert(offsetof(ParticleFX2Definition, size) == 0x54);
static_assert(offsetof(ParticleFX2Definition, sizeSpread) == 0x58);
static_assert(offsetof(ParticleFX2Definition, shrinkFrames) == 0x5C);
static_assert(offsetof(ParticleFX2Definition, growFrames) == 0x60);
static_assert(offsetof(ParticleFX2Definition, gravity) == 0x64);
static_assert(offsetof(ParticleFX2Definition, removeWhenEmpty) == 0x6C);
static_assert(offsetof(ParticleFX2Definition, respawn) == 0x70);
static_assert(offsetof(ParticleFX2Definition, alphaDeath) == 0x74);
static_assert(offsetof(ParticleFX2Definition, friction) == 0x84);
static_assert(offsetof(ParticleFX2Definition, generatorType) == 0x90);
static_assert(offsetof(ParticleFX2Definition, generatorCoords) == 0x94);
