// engine/models/Actor.h: the actor record: one drawn or animated thing. The game core owns the pool and the
// lists; the engine's camera, model and skeleton code read and write the fields marked engine.
#pragma once
#include <cstdint>

#include "engine/formats/GC_model.h"

struct actor;
struct ObjectInfo_tag;
struct CollisionModelInfo_tag;
struct DI_objectAnimation_tag;
struct PARTICLESYSTEMTAG;

using ActorCallback = int (*)(actor*);

// bits of actor::transformFlags
constexpr uint32_t kActorUseQuaternion = 0x1;  // rotate by the quaternion instead of the angles
// bits of actor::flags
constexpr int kActorMirrored = 0x1;      // the playing animation is mirrored left to right
constexpr int kActorTransformed = 0x40;  // matrices computed this frame
constexpr int kActorTweening = 0x100;    // a blend is in progress
// bit of AnimationInfo::blendFromFlags
constexpr int kBlendFromMirrored = 0x1;

// The game side of an actor's animation; the skeleton reads it and writes its frame scratch.
struct AnimationInfo {
    float speed;
    float tweenRate;
    float tweenStartHeading;
    // frame scratch, rewritten by the skeleton for every drawn frame: key addresses past the root
    // translation
    const uint8_t* currentFrame;
    const uint8_t* nextFrame;
    const uint8_t* blendCurrentFrame;
    const uint8_t* blendNextFrame;
    float fraction;
    int animation;  // resource id of the skeletal animation playing; 0 none
    int previousAnimation;
    float frame;
    int blendFromAnimation;  // 0 or less: no blend
    float blendFromFrame;
    float tweenRatio;  // 1.0 at the start of a blend, down to 0.0: the share of the blend-from pose
    int blendFromFlags;
    float blendFromFraction;  // skeleton scratch
    int loopCount;
    uint8_t loop;
    uint8_t paused;
    uint8_t finished;
    ActorCallback finishedCallback;
    int sprite;
};

struct actor {
    uint32_t transformFlags;
    uint8_t type;  // ActorType; 255 for a record back in the pool
    uint8_t visible;
    uint8_t placementIndex;
    uint8_t areaNumber;
    uint8_t ownLighting;
    uint8_t frozen;
    uint8_t hidden;
    uint8_t gadgetParticlesStarted;
    uint8_t highlight;  // non-zero while the pointer picks the actor out: its model is drawn brighter
    ObjectInfo_tag* objectInfo;
    AnimationInfo anim;
    CollisionModelInfo_tag* collision;  // owned
    DI_objectAnimation_tag* objectAnimation;
    float objectAnimationFrame;
    void* owner;  // not owned
    float startX, startY, startHeading;
    ActorCallback draw, dispose, update, tween, frameHandler;
    actor* next;
    float position[4];  // x, y, z, w
    float rotation[3];  // degrees about x, y and z; z is the heading
    float scale[3];
    int flags;
    GC_model_tag* model;
    GC_model_tag** modelList;
    int modelCount;
    float viewDepth;
    int levelIndex;
    int drawOrderKey;
    actor* drawNext;
    PARTICLESYSTEMTAG* particleSystem;

    // engine state
    float worldXform[4][4];  // model to world
    float viewXform[4][4];   // model to view
    float lightXform[4][4];  // the rotation normals take
    float clipXform[4][4];   // model to clip space
    float quaternion[4];     // with kActorUseQuaternion
    float lastDrawnPosition[3];
    float rootOffset[3];  // added to the animation's root translation, then scaled
    float boneScale[3];
    float rootTranslation[3];               // computed each drawn frame
    uint32_t keyBytes;                      // key bytes in each selected frame of the playing animation
    uint32_t blendKeyBytes;                 // the same for the blend-from animation
    int boneCount;                          // bones of the last computed pose
    float skinXforms[kMaxBones][4][4];      // bind pose to posed model space, depth-first
    float rotationXforms[kMaxBones][4][4];  // for normals
    float boneQuaternions[kMaxBones][4];

    float clipBox[3];  // half-extents about the model origin
    int clipResult;    // the last ClipActor result; 1 outside the view
    void* lodDistances;
    int gadgetIndex;
};
