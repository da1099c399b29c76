// engine/formats/DI_objectAnimation.h: rigid animation of a model's sub-model tree (resource type
// 0x56), as loaded; shared by the engine and the model writer in tools/.
#pragma once
#include <cstddef>

#include "platform/types/ArenaPtr.h"
#include "platform/types/BigEndian.h"

// one key of a node's track
struct DI_objectAnimationKey_tag {
    befloat position[3];
    befloat rotation[4];  // quaternion x, y, z, w
    befloat scale[3];
};
static_assert(sizeof(DI_objectAnimationKey_tag) == 40);

// One node: this header, keyCount keys, a table of childCount pointer slots, then the children, each a
// complete node. The tree matches the sub-model tree of the model it moves.
struct DI_objectAnimation_tag {
    be32 unused0;
    be32 keyCount;
    be32 unused1;
    ArenaPtr<DI_objectAnimationKey_tag> keys;  // run time: the node + 24
    be32 childCount;
    ArenaPtr<ArenaPtr<DI_objectAnimation_tag>> children;  // run time: after the keys
};
static_assert(sizeof(DI_objectAnimation_tag) == 24);
static_assert(offsetof(DI_objectAnimation_tag, keyCount) == 4);
static_assert(offsetof(DI_objectAnimation_tag, keys) == 12);
static_assert(offsetof(DI_objectAnimation_tag, childCount) == 16);
static_assert(offsetof(DI_objectAnimation_tag, children) == 20);
