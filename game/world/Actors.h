// game/world/Actors.h: the game's actors: the pool of records, the live and drawing lists, placement,
// disposal and visibility by area, the frame's walk over their callbacks, the three steps of the 3D
// pass, the draw callbacks, and the triangle collision models objects carry.
#pragma once
#include <cstdint>

#include "engine/models/Actor.h"

// what an actor shows
enum ActorType : uint8_t {
    kActorModel = 0,              // a plain model
    kActorParticleIndicator = 1,  // the particle tool's indicators
    kActorHuman = 2,
    kActorDog = 3,
    kActorObject = 4,  // an area object or a tool object
    kActorPart = 5,    // a gadget-building part
    kActorNavCircle = 9,
    kActorNavDebug = 10,
    kActorNavDebugPath = 11,
    kActorImportedCircle = 12,
    kActorReturned = 255,  // a record back in the pool
};

constexpr int kGameActors = 100;  // the records the game loop asks for

// One triangle of a collision model, copied from the resource and moved with its actor.
struct CollisionTriangle {
    float centre[3];
    float radiusSquared;  // the largest squared distance from the centre to a corner
    float normal[3];
    float planeDistance;  // -(normal . p) for every point p of the plane
    float world[3][3];    // the corners in world space, set by MoveCollisionModel
    float model[3][3];    // the corners in model space
};

// An actor's collision model, owned by the actor and freed with it.
struct CollisionModelInfo_tag {
    float centre[3];
    float radius;  // encloses every corner once moved
    int triangleCount;
    CollisionTriangle* triangles;
};

extern actor* actorPool;     // one block of maxActors records from the current heap
extern actor* unusedActors;  // the free list, through next
extern actor* actorList;     // the live actors in creation order, through next
extern actor* lastActor;
extern actor* drawList;  // the live actors in drawing order, through drawNext
extern int numActors;    // live actors
extern int maxActors;

// The pool of count records, all free, and empty lists. 0 when the heap cannot hold it or a pool
// exists already.
int InitializeActors(int count);
// Disposes of every live actor in list order and frees the pool. A refused disposal stops there and
// returns 0 with the pool and the actors left alive; 1 when the pool is gone (or never was).
int DestroyActors();

// A record zero-filled and set up at (x, y, 0) facing heading, visible, at the end of actorList and
// after every actor of the same or a lower draw-order key in drawList. 0 with *out untouched when the
// pool is full (reported) or absent.
int AddActor(float x, float y, float heading, int type, actor** out);
// Runs the dispose callback first: a 0 from it keeps the actor and returns 0. Then the actor's
// particle system and collision model go, it leaves both lists and its record returns to the pool:
// at once, or, when it goes while the actors are being walked, once that walk is over, so that the
// walk and the callbacks in it never see the record reused. 0 for null or a record already returned.
int DisposeActor(actor* a);
// Every live actor of the area number (0: all) in list order; stops at the first refusal with 0.
int DisposeActors(int area);
// For every live actor of the area number (0: all): visible = show unless hidden; frozen = freeze. 1.
int ShowActors(int show, int freeze, int area);
// The next live actor of the type after `after` (from the head when null), or null.
actor* FindNextActor(int type, actor* after);

// One frame of the actors' callbacks, in list order, unless the game is paused: for each actor that is
// not frozen its tween, then its frame handler when it has no tween (or the tween has just ended),
// then its update. An actor disposed by any callback runs none after it, and the walk goes on with the
// live actor that followed it. 1.
int UpdateActors();

// The 3D pass, in this order. Matrices, view depth and clip result of every visible actor with a
// model, and the bones of those in view with a skeleton; an actor whose pose cannot be computed (a
// missing animation, which the skeleton reports) counts as outside the view this frame. 1.
int ComputeActorScreenPositions();
// drawList rebuilt: ascending view depth, equal depths in creation order. 1.
int UpdateActorDrawOrder();
// Every visible actor with a draw callback, along drawList; a 0 from a callback stops the pass with 0.
int RenderActors();
// Level of detail: no actor has a distance table, so the level is 0 and the model stays. 1.
int ChooseActorModel(actor* a);

// Draw callbacks. DrawActorModel draws a visible actor's model tree, lit when it has normals, under
// light set 10 with own lighting, posed and advanced by its object animation when it has one; culling
// is off for models without the cull flag. DrawGadget starts the gadget's particles each time its
// animation is on frame 0, then draws the model. DrawActorSkeletonGroup skins and draws every member
// of the model group with the actor's bones: an actor outside the view or not posed yet is not drawn
// (until its first pose the group's first model becomes its model), nor one whose models no longer
// fit this frame's skinning buffer. 0 when a matrix, a texture or a skinning fails.
int DrawActorModel(actor* a);
int DrawGadget(actor* a);
int DrawActorSkeletonGroup(actor* a, int group);

// The collision model of resource rsid (radius grown by extraRadius) becomes the actor's, replacing
// any it had. 0 when the resource is missing, is no collision model, does not hold its triangles, or
// the heap is full.
int AddActorCollisionModel(actor* a, int rsid, int extraRadius);
// Every triangle's corners moved by the matrix, its centre, radius, normal and plane recomputed; the
// model's centre becomes the mean of all corners and its radius grows to enclose them. 1.
int MoveCollisionModel(CollisionModelInfo_tag* model, const float matrix[4][4]);
// Unless paused: a visible actor's collision model moved by its world matrix once that is set; with
// keep 0 the actor's update callback is then cleared (a static object is placed once). 1.
int MoveActorCollisionModel(actor* a, int keep);

// Tests: the lists and the pool forgotten, as at power-on (the pool's memory goes with its heap).
void ResetActors();
