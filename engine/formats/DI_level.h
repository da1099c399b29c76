// engine/formats/DI_level.h: the level resource (object placements of an area).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

// One placed copy of an object.
struct DI_levelItem_tag {
    befloat x, y, z;
    befloat angle[3];  // radians
    uint8_t unused[12];
};
static_assert(sizeof(DI_levelItem_tag) == 36);

// One object and its copies; the items follow the entry, and the next entry follows the last item.
struct DI_levelEntry_tag {
    char name[32];  // NUL-terminated object definition name
    bes32 count;
    be32 unused;
    ArenaPtr<DI_levelItem_tag> items;  // set at load to the entry's byte 44
};
static_assert(sizeof(DI_levelEntry_tag) == 44);
static_assert(offsetof(DI_levelEntry_tag, count) == 32);
static_assert(offsetof(DI_levelEntry_tag, items) == 40);

// The level: an index of entry addresses at byte 296, filled at load, then the entries.
struct DI_level_tag {
    uint8_t unused[288];
    bes32 count;
    ArenaPtr<ArenaPtr<DI_levelEntry_tag>> index;  // set at load to byte 296
};
static_assert(sizeof(DI_level_tag) == 296);
static_assert(offsetof(DI_level_tag, count) == 288);
static_assert(offsetof(DI_level_tag, index) == 292);
