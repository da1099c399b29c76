// engine/formats/GC_collision.h: the triangle collision model of an object (resource type 0x10), as
// loaded; shared by the game and the model writer in tools/.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

constexpr int16_t kResourceTypeCollision = 0x10;

// One triangle. Only the model-space corners are read: the game recomputes the rest whenever it
// places the object.
struct GC_collisionTriangle_tag {
    befloat centre[3];
    befloat radiusSquared;
    befloat normal[3];
    befloat planeDistance;
    befloat world[3][3];
    befloat model[3][3];
    uint8_t unused[44];
};
static_assert(sizeof(GC_collisionTriangle_tag) == 148);
static_assert(offsetof(GC_collisionTriangle_tag, radiusSquared) == 12);
static_assert(offsetof(GC_collisionTriangle_tag, normal) == 16);
static_assert(offsetof(GC_collisionTriangle_tag, planeDistance) == 28);
static_assert(offsetof(GC_collisionTriangle_tag, world) == 32);
static_assert(offsetof(GC_collisionTriangle_tag, model) == 68);

// The header; triangleCount triangles follow it.
struct GC_collisionModel_tag {
    befloat centre[3];
    befloat radius;
    bes32 triangleCount;
    ArenaPtr<GC_collisionTriangle_tag> triangles;  // written as 0 and never set: they follow the header
    uint8_t unused[8];
};
static_assert(sizeof(GC_collisionModel_tag) == 32);
static_assert(offsetof(GC_collisionModel_tag, radius) == 12);
static_assert(offsetof(GC_collisionModel_tag, triangleCount) == 16);
static_assert(offsetof(GC_collisionModel_tag, triangles) == 20);
