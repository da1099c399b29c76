// engine/models/Skeleton.cpp: frame selection, bone matrices, skinning, the interpolation tables, the
// animation fix-ups and object-animation matrices.
#include "engine/models/Skeleton.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "platform/os/OS.h"

// Turns an actor's animation state into bone matrices and moves model vertices with them. The
// steps run in a fixed order: SelectSkeletonFrames picks the frame pairs and the root translation,
// ComputeSkeletonXforms walks the bones using those pairs, and SkinModel reads the resulting
// matrices and writes vertices into the shared skinning buffer. The fix-ups must already have set
// a resource's pointers, and InitRadianTables must have run before two keys are interpolated,
// because the weights come from acosTable and sinTab. Object animation takes a shorter path, from
// one node's keys to one matrix measured against the model's rest values.
uint8_t* skinningBuffer = nullptr;
uint32_t skinningBufferSize = 0;
// Next free byte of skinningBuffer: SkinModel moves it forward, SkinningStartFrame puts it back to
// the start.
uint8_t* bufferPos = nullptr;
float* acosTable = nullptr;
float* sinTab = nullptr;

namespace {

constexpr float kTableStep = 0.001f;
constexpr float kTableScale = 1000.0f;
constexpr int kMaxNodeDepth = 64;  // object-animation trees deeper than this are refused

// out = first, then second (row vectors)
void Then(const float first[4][4], const float second[4][4], float out[4][4]) {
    // Some callers pass the same array as first and out, so composeMatrix must finish reading its
    // inputs before it overwrites them.
    composeMatrix(second, first, out);
}

// the table sine: linear between neighbours; angles run from 0 to pi/2
float TableSine(float a) {
    float x = a * kTableScale;
    // The negated test sends a NaN to entry 0 as well, before it could reach the conversion to
    // int.
    if (!(x > 0.0f)) {
        return sinTab[0];
    }
    // The last index is 1571. An angle of pi/2 gives x = 1570.8, so i = 1570 and entry 1571 serves
    // as its upper neighbour; from 1571 on there is no neighbour left and the last entry is
    // returned.
    if (x >= float(kSinEntries - 1)) {
        return sinTab[kSinEntries - 1];
    }
    int i = int(x);
    float f = x - float(i);
    return sinTab[i] + (sinTab[i + 1] - sinTab[i]) * f;
}

int AllocateTable(float** out, int entries) {
    void* p = nullptr;
    if (!AllocateMemory(&p, entries * int(sizeof(float)))) {
        OSReport("Skeleton: no memory for a %d-entry table\n", entries);
        return 0;
    }
    *out = static_cast<float*>(p);
    return 1;
}

// An animation's frames are usable: frames present, bones within the limit, keys inside a frame.
int CheckAnimation(const GC_animation_tag* anim) {
    uint32_t bones = anim->boneCount;
    if (anim->frameCount == 0 || !anim->frames) {
        OSReport("Skeleton: animation without frames\n");
        return 0;
    }
    if (bones > uint32_t(kMaxBones)) {
        OSReport("Skeleton: animation of %u bones, at most %d\n", unsigned(bones), kMaxBones);
        return 0;
    }
    // A frame opens with its translation, read as floats, so its length must be a multiple of 4
    // and reach at least to the keys. SelectSkeletonFrames relies on this when it subtracts
    // kAnimationKeysAt from an unsigned length.
    if (anim->bytesPerFrame < kAnimationKeysAt || anim->bytesPerFrame % 4 != 0) {
        OSReport("Skeleton: animation frames of %u bytes\n", unsigned(uint32_t(anim->bytesPerFrame)));
        return 0;
    }
    return 1;
}

// One animation's frame pair and translation at a frame; the addresses point at the keys.
struct FrameChoice {
    const uint8_t* current;
    const uint8_t* next;
    // Share of next in the mix; at 0 current is used alone.
    float fraction;
    float translation[3];
};

// the whole frame or key of a track of count (at least 1) at *frame; frames outside the track hold
// its ends, and *frame is brought inside with them
uint32_t TrackIndex(float* frame, uint32_t count) {
    // Negated so that a NaN becomes frame 0 too.
    if (!(*frame >= 0.0f)) {
        *frame = 0.0f;
    }
    if (*frame >= float(count)) {
        *frame = float(count - 1);
    }
    uint32_t n = uint32_t(*frame);
    // A very large count can round upwards as a float, so the index is checked once more as an
    // integer.
    return n < count ? n : count - 1;
}

// Takes frame by value, so bringing it inside the track leaves the actor's own frame number
// unchanged.
void ChooseFrames(const GC_animation_tag* anim, float frame, int mirrored, FrameChoice* out) {
    uint32_t count = anim->frameCount;
    uint32_t step = anim->bytesPerFrame;
    uint32_t n = TrackIndex(&frame, count);
    const uint8_t* base = anim->frames.Get();
    const uint8_t* current = base + size_t(n) * step;
    // The last frame runs on into the first. With 10 frames, frame 9.5 gives n = 9, next = frame 0
    // and a fraction of 0.5, while frame 10 or above is held at exactly 9 with a fraction of 0.
    const uint8_t* next = n + 1 >= count ? base : current + step;
    out->fraction = frame - float(n);

    const befloat* t0 = reinterpret_cast<const befloat*>(current);
    const befloat* t1 = reinterpret_cast<const befloat*>(next);
    for (int k = 0; k < 3; ++k) {
        float v = t0[k];
        if (out->fraction != 0.0f) {
            v += (float(t1[k]) - v) * out->fraction;
        }
        out->translation[k] = v;
    }
    // Mirroring has three parts that must agree: this sign, the two signs changed in KeyAt, and
    // the mirrorIndex table that ComputeSkeletonXforms selects.
    if (mirrored) {
        out->translation[0] = -out->translation[0];
    }
    out->current = current + kAnimationKeysAt;
    out->next = next + kAnimationKeysAt;
}

// An entry counts 16-bit units from the start of the keys, not whole keys: entry 6 reads bytes 12
// to 19. The bounds are the caller's duty, through KeyFits.
void ReadKey(const uint8_t* keys, uint32_t entry, float q[4]) {
    const bes16* k = reinterpret_cast<const bes16*>(keys + 2 * size_t(entry));
    for (int i = 0; i < 4; ++i) {
        q[i] = float(int16_t(k[i])) * kKeyScale;
    }
}

// the quaternion of one animation's key at the selected frames
void KeyAt(const uint8_t* current, const uint8_t* next, float fraction, uint32_t entry, int mirrored,
           float q[4]) {
    ReadKey(current, entry, q);
    if (fraction != 0.0f) {
        float q1[4];
        ReadKey(next, entry, q1);
        InterpolateQuaternions(q, q1, q, fraction);
    }
    if (mirrored) {
        q[1] = -q[1];
        q[2] = -q[2];
    }
}

// the walk of ComputeSkeletonXforms over one actor's bones
struct BoneWalk {
    actor* a;
    const GC_bone_tag* bones;
    // Indexed by depth-first bone number; each value is the entry that ReadKey takes.
    const be32* indexA;
    const be32* indexB;
    int blending;
    int mirroredA;
    int mirroredB;
    int count;
    int next;  // depth-first number of the next bone
    // Cleared at the first bone that fails, which ends the sibling loops at every level of the
    // walk.
    int ok;
};

// The sum is made in 64 bits, so a huge entry cannot wrap round and appear to fit.
int KeyFits(uint32_t entry, uint32_t keyBytes) {
    return uint64_t(entry) * 2 + kAnimationKeySize <= keyBytes;
}

// Poses one bone, then its children. Each call hands down its pose, its rotation and the negated
// sum of the bone positions so far; the root gets null for all three.
void ComputeBoneXform(BoneWalk* w, const GC_bone_tag* bone, const float parent[4][4],
                      const float parentRotation[4][4], const float parentOrigin[3]) {
    int i = w->next++;
    // Numbers are given out one per visit, so this both keeps the per-bone arrays in range and
    // ends the walk if the links ever form a loop.
    if (i >= w->count) {
        w->ok = 0;
        return;
    }
    actor* a = w->a;
    uint32_t entryA = w->indexA[i];
    if (!KeyFits(entryA, a->keyBytes)) {
        OSReport("Skeleton: bone %d reads a key outside its animation's frame\n", i);
        w->ok = 0;
        return;
    }
    // Works directly in the actor's array, so the final quaternion, after any blend, stays there
    // for later use.
    float* q = a->boneQuaternions[i];
    KeyAt(a->anim.currentFrame, a->anim.nextFrame, a->anim.fraction, entryA, w->mirroredA, q);
    if (w->blending) {
        uint32_t entryB = w->indexB[i];
        if (!KeyFits(entryB, a->blendKeyBytes)) {
            OSReport("Skeleton: bone %d reads a key outside its blend animation's frame\n", i);
            w->ok = 0;
            return;
        }
        float qb[4];
        KeyAt(a->anim.blendCurrentFrame, a->anim.blendNextFrame, a->anim.blendFromFraction, entryB,
              w->mirroredB, qb);
        // tweenRatio is the share of the blend-from animation: 0 keeps the playing key, 1 takes
        // the other one. SelectSkeletonFrames mixes the translations the same way round.
        InterpolateQuaternions(q, qb, q, a->anim.tweenRatio);
    }

    float r[4][4];
    setQuaternionMatrix(r, q);
    float(*m)[4] = a->skinXforms[i];  // M first, then replaced by the skinning matrix
    float bonePose[4][4];
    float origin[3];
    float pos[3] = {bone->position[0], bone->position[1], bone->position[2]};
    // The root's pose is its rotation alone. Its position is subtracted from the vertices but not
    // added back, so the skeleton comes out relative to the root bone.
    if (!parent) {
        std::memcpy(bonePose, r, sizeof r);
        std::memcpy(a->rotationXforms[i], r, sizeof r);
        for (int k = 0; k < 3; ++k) {
            origin[k] = -pos[k];
        }
    } else {
        float t[4][4];
        setTranslationMatrix(t, pos[0], pos[1], pos[2]);
        Then(r, t, bonePose);
        Then(bonePose, parent, bonePose);
        Then(r, parentRotation, a->rotationXforms[i]);
        for (int k = 0; k < 3; ++k) {
            // With no rotation, a root at y = 10 and a child at y = 5 above it give the child an
            // origin of -15. A vertex at y = 16 becomes 1 by the child, then 6 after the child's
            // own offset, which is its height above the root.
            origin[k] = parentOrigin[k] - pos[k];
        }
    }
    float t[4][4];
    setTranslationMatrix(t, origin[0], origin[1], origin[2]);
    // The order matters: the vertex first moves to where the bone is the origin, and only then is
    // turned and carried along the chain of parents.
    Then(t, bonePose, m);

    for (const GC_bone_tag* child = bone->firstChild.Get(); child && w->ok;
         child = child->nextSibling.Get()) {
        ComputeBoneXform(w, child, bonePose, a->rotationXforms[i], origin);
    }
}

// p by an affine matrix (row vector, w = 1), and n by its 3 x 3 part
void TransformPoint(const float m[4][4], const float p[3], float out[3]) {
    // Translation sits in the fourth row, in keeping with row vectors.
    for (int j = 0; j < 3; ++j) {
        out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
    }
}
void TransformVector(const float m[4][4], const float n[3], float out[3]) {
    for (int j = 0; j < 3; ++j) {
        out[j] = n[0] * m[0][j] + n[1] * m[1][j] + n[2] * m[2][j];
    }
}

void Store(GC_position* out, const float v[3]) {
    out->x = v[0];
    out->y = v[1];
    out->z = v[2];
}

// keys at the node + 24, the child table after them, then each child in turn
int InitializeObjectAnimationBuffer(DI_objectAnimation_tag* node, uint8_t* end, uint8_t** cursor, int depth) {
    uint8_t* base = reinterpret_cast<uint8_t*>(node);
    if (depth > kMaxNodeDepth) {
        OSReport("Object animation: tree deeper than %d\n", kMaxNodeDepth);
        return 0;
    }
    if (end - base < ptrdiff_t(sizeof *node)) {
        OSReport("Object animation: node runs past the resource\n");
        return 0;
    }
    uint64_t keys = node->keyCount;
    uint64_t children = node->childCount;
    // Both counts are 32-bit values widened to 64 bits, so the size cannot overflow before it is
    // compared with the room left.
    uint64_t need = sizeof *node + keys * sizeof(DI_objectAnimationKey_tag) + children * 4;
    if (uint64_t(end - base) < need) {
        OSReport("Object animation: %llu keys and %llu children run past the resource\n",
                 (unsigned long long)keys, (unsigned long long)children);
        return 0;
    }
    // Pointers are written only once the whole node is known to fit. If a later child is refused,
    // those already set in earlier nodes stay set.
    node->keys.Set(reinterpret_cast<DI_objectAnimationKey_tag*>(base + sizeof *node));
    auto* table = reinterpret_cast<ArenaPtr<DI_objectAnimation_tag>*>(
        base + sizeof *node + keys * sizeof(DI_objectAnimationKey_tag));
    node->children.Set(children ? table : nullptr);
    *cursor = base + need;
    // The recursion leaves the cursor behind the child's entire subtree, and that is where the
    // next sibling begins; the children must therefore be visited in table order.
    for (uint64_t c = 0; c < children; ++c) {
        auto* child = reinterpret_cast<DI_objectAnimation_tag*>(*cursor);
        if (!InitializeObjectAnimationBuffer(child, end, cursor, depth + 1)) {
            return 0;
        }
        table[c].Set(child);
    }
    return 1;
}

}  // namespace

int InitRadianTables() {
    // The globals are set together at the end, so a failure on the second table gives back the
    // first and leaves both as they were.
    if (acosTable && sinTab) {
        return 1;
    }
    float* acosT = nullptr;
    float* sinT = nullptr;
    if (!AllocateTable(&acosT, kAcosEntries)) {
        return 0;
    }
    if (!AllocateTable(&sinT, kSinEntries)) {
        FreeManagedMemory(acosT, 0);
        return 0;
    }
    // x grows by repeated single-precision addition, as the tables were always built
    float x = 0.0f;
    for (int i = 0; i < kAcosEntries; ++i, x += kTableStep) {
        acosT[i] = acosf(x);
    }
    x = 0.0f;
    for (int i = 0; i < kSinEntries; ++i, x += kTableStep) {
        sinT[i] = sinf(x);
    }
    acosTable = acosT;
    sinTab = sinT;
    return 1;
}

// A buffer that already exists keeps its size, whatever size is asked for. If only the tables
// fail, the buffer stays and a later call tries the tables again.
int InitSkinningBuffers(uint32_t size) {
    if (!skinningBuffer) {
        void* p = nullptr;
        // AllocateMemory is given an int, so a size above its range is refused before the cast
        // could make it negative.
        if (size > 0x7FFFFFFFu || !AllocateMemory(&p, int(size))) {
            OSReport("Skeleton: no memory for a skinning buffer of %u bytes\n", unsigned(size));
            return 0;
        }
        skinningBuffer = static_cast<uint8_t*>(p);
        skinningBufferSize = size;
        bufferPos = skinningBuffer;
    }
    return InitRadianTables();
}

void DisposeSkinningBuffers() {
    // Null entries are skipped, which covers a start-up that failed half-way. The reset afterwards
    // keeps a second call from freeing the same blocks again.
    for (void* p :
         {static_cast<void*>(skinningBuffer), static_cast<void*>(acosTable), static_cast<void*>(sinTab)}) {
        if (p) {
            FreeManagedMemory(p, 0);
        }
    }
    ResetSkinningBuffers();
}

void ResetSkinningBuffers() {
    skinningBuffer = nullptr;
    bufferPos = nullptr;
    skinningBufferSize = 0;
    acosTable = nullptr;
    sinTab = nullptr;
}

// Only the position is rewound. Pointers handed out by SkinModel in the last frame will be
// overwritten by the next sub-models skinned.
int SkinningStartFrame() {
    bufferPos = skinningBuffer;
    return 1;
}

void InterpolateQuaternions(const float q0[4], float q1[4], float out[4], float t) {
    float c = q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3];
    // A quaternion and its negative stand for the same rotation, so flipping q1 changes the path
    // and not the target.
    if (c < 0.0f) {
        for (int i = 0; i < 4; ++i) {
            q1[i] = -q1[i];
        }
        c = -c;
    }
    float w0, w1;
    // The index is cut down to whole thousandths, at most 999, so theta stays above 0 and the
    // division by s is defined. For a dot product of 1 or more the weights are plainly linear.
    if (c < 1.0f) {
        int i = int(c * kTableScale);
        if (i >= kAcosEntries) {
            i = kAcosEntries - 1;
        }
        float theta = acosTable[i];
        float s = TableSine(theta);
        // With a dot product of 0.5 and t = 0.25, i is 500, theta about 1.047 and s about 0.866;
        // w1 comes to about 0.299 and w0 to about 0.816.
        w1 = TableSine(t * theta) / s;
        w0 = TableSine((1.0f - t) * theta) / s;
    } else {
        w1 = t;
        w0 = 1.0f - t;
    }
    // Built aside because out may be one of the inputs, as it is for the callers here.
    float r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = w0 * q0[i] + w1 * q1[i];
    }
    std::memcpy(out, r, sizeof r);
}

int SelectSkeletonFrames(actor* a, const GC_animation_tag* playing, const GC_animation_tag* blend) {
    const GC_model_tag* model = a->model;
    if (model && model->bones && model->bones->count > uint32_t(kMaxBones)) {
        OSReport("Skeleton: model of %u bones, at most %d\n", unsigned(uint32_t(model->bones->count)),
                 kMaxBones);
        return 0;
    }
    // The record is checked again here since this function can be called directly, without the
    // lookup in ComputeSkeletonTranslation.
    if (!playing || !CheckAnimation(playing)) {
        return 0;
    }
    AnimationInfo& info = a->anim;
    FrameChoice chosen;
    ChooseFrames(playing, info.frame, a->flags & kActorMirrored, &chosen);
    info.currentFrame = chosen.current;
    info.nextFrame = chosen.next;
    info.fraction = chosen.fraction;
    // The limit KeyFits applies during the bone walk. It must belong to the same animation as
    // currentFrame, so the two are set together.
    a->keyBytes = playing->bytesPerFrame - kAnimationKeysAt;
    float t[3];
    std::memcpy(t, chosen.translation, sizeof t);

    // Below 1 means no blend. When a blend is wanted but cannot be used the call fails, though the
    // playing animation's frames have by then been stored in the actor.
    if (info.blendFromAnimation >= 1) {
        if (!blend || !CheckAnimation(blend)) {
            return 0;
        }
        FrameChoice from;
        ChooseFrames(blend, info.blendFromFrame, info.blendFromFlags & kBlendFromMirrored, &from);
        info.blendCurrentFrame = from.current;
        info.blendNextFrame = from.next;
        info.blendFromFraction = from.fraction;
        a->blendKeyBytes = blend->bytesPerFrame - kAnimationKeysAt;
        for (int k = 0; k < 3; ++k) {
            t[k] += (from.translation[k] - t[k]) * info.tweenRatio;
        }
    }
    for (int k = 0; k < 3; ++k) {
        // Offset first, scale last. A playing x of 2 and a blend-from x of 6 at a ratio of 0.25
        // give 3; an offset of 1 makes 4, and a scale of 2 makes 8.
        a->rootTranslation[k] = (t[k] + a->rootOffset[k]) * a->boneScale[k];
    }
    return 1;
}

namespace {

// a loaded skeletal animation by id: only those went through the animation fix-up's checks
const GC_animation_tag* FindAnimation(int id) {
    void* data = nullptr;
    if (!GetResourceHandle(id, &data)) {
        OSReport("Skeleton: animation %d/%d not loaded\n", id >> 16, id & 0xFFFF);
        return nullptr;
    }
    if (ResourceType(id) != kResourceTypeSkeletalAnimation) {
        OSReport("Skeleton: resource %d/%d is not an animation\n", id >> 16, id & 0xFFFF);
        return nullptr;
    }
    return static_cast<const GC_animation_tag*>(data);
}

}  // namespace

int ComputeSkeletonTranslation(actor* a) {
    const GC_animation_tag* playing = FindAnimation(a->anim.animation);
    const GC_animation_tag* blend = nullptr;
    if (!playing) {
        return 0;
    }
    // The lookup is made only for ids of 1 and up; otherwise blend stays null, which
    // SelectSkeletonFrames accepts when there is no blend.
    if (a->anim.blendFromAnimation >= 1 && !(blend = FindAnimation(a->anim.blendFromAnimation))) {
        return 0;
    }
    return SelectSkeletonFrames(a, playing, blend);
}

int ComputeSkeletonXforms(actor* a) {
    const GC_model_tag* model = a->model;
    const GC_boneBlock_tag* block = model ? model->bones.Get() : nullptr;
    // currentFrame is null until frames have been selected, so a call made too early ends here.
    if (!block || !block->root || block->count > uint32_t(kMaxBones) || !a->anim.currentFrame) {
        return 0;
    }
    const AnimationInfo& info = a->anim;
    BoneWalk w{};
    w.a = a;
    w.count = int(block->count);
    w.mirroredA = a->flags & kActorMirrored;
    w.blending = info.blendFromAnimation >= 1 && info.blendCurrentFrame;
    w.mirroredB = info.blendFromFlags & kBlendFromMirrored;
    // The two animations choose their tables separately: one may be mirrored while the other is
    // not.
    w.indexA = w.mirroredA ? block->mirrorIndex.Get() : block->plainIndex.Get();
    w.indexB = w.mirroredB ? block->mirrorIndex.Get() : block->plainIndex.Get();
    w.ok = 1;
    ComputeBoneXform(&w, block->root.Get(), nullptr, nullptr, nullptr);
    // SkinModel refuses an actor whose boneCount is 0, so matrices from a walk that broke off are
    // not used.
    a->boneCount = w.ok ? w.next : 0;
    return w.ok;
}

// The outputs point into the skinning buffer and are set only on success; normals comes back null
// for a sub-model without them.
int SkinModel(const actor* a, const GC_model_tag* model, GC_position** positions, GC_position** normals) {
    uint32_t count = model->positionCount;
    int withNormals = (model->flags & kModelNormals) != 0;
    const GC_skin_tag* skin = model->skin.Get();
    if (!(model->flags & kModelSkin) || !skin || a->boneCount == 0) {
        return 0;
    }
    // one normal is written per position
    uint64_t need = uint64_t(count) * sizeof(GC_position) * (withNormals ? 2 : 1);
    uint64_t left = uint64_t(skinningBuffer + skinningBufferSize - bufferPos);
    if (!skinningBuffer || need > left) {
        return 0;
    }
    auto* outP = reinterpret_cast<GC_position*>(bufferPos);
    GC_position* outN = withNormals ? outP + count : nullptr;
    const GC_position* inP = model->positions.Get();
    const GC_position* inN = model->normals.Get();
    int bones = a->boneCount;
    for (uint32_t i = 0; i < count; ++i) {
        const GC_skin_tag& r = skin[i];
        float p[3] = {inP[i].x, inP[i].y, inP[i].z};
        float n[3] = {0.0f, 0.0f, 0.0f};
        if (withNormals) {
            n[0] = inN[i].x;
            n[1] = inN[i].y;
            n[2] = inN[i].z;
        }
        float sp[3], sn[3];
        // A bone number beyond the computed bones falls back to the root, bone 0, which keeps the
        // matrix lookup in range.
        int boneA = r.boneA < bones ? r.boneA : 0;
        // One bone moves the vertex whole, and its weights are not read.
        if (r.boneB == kNoBone) {
            TransformPoint(a->skinXforms[boneA], p, sp);
            // Normals use the rotation matrices, which hold no translation.
            TransformVector(a->rotationXforms[boneA], n, sn);
        } else {
            const uint8_t ids[3] = {r.boneA, r.boneB, r.boneC};
            int used = r.boneC == kNoBone ? 2 : 3;
            sp[0] = sp[1] = sp[2] = 0.0f;
            sn[0] = sn[1] = sn[2] = 0.0f;
            for (int b = 0; b < used; ++b) {
                int bone = ids[b] < bones ? ids[b] : 0;
                // Weights are applied as stored, without scaling their sum to 1. Weights of 0.75
                // and 0.25 on results of y = 4 and y = 8 give 3 + 2 = 5.
                float w = r.weight[b];
                float tp[3], tn[3];
                TransformPoint(a->skinXforms[bone], p, tp);
                TransformVector(a->rotationXforms[bone], n, tn);
                for (int k = 0; k < 3; ++k) {
                    sp[k] += w * tp[k];
                    sn[k] += w * tn[k];
                }
            }
        }
        Store(&outP[i], sp);
        if (withNormals) {
            Store(&outN[i], sn);
        }
    }
    // Writes the vertices out of the processor's data cache, because the graphics hardware reads
    // main memory and would otherwise draw stale data. It must follow the last Store.
    DCFlushRange(bufferPos, uint32_t(need));
    bufferPos += need;
    *positions = outP;
    *normals = outN;
    return 1;
}

// Each frame must have room for one key per bone. Where a model's index tables point is not known
// here, so the bone walk still tests every entry.
int InitializeSkeletalAnimation(void* data, uint32_t size) {
    if (!data || size < sizeof(GC_animation_tag)) {
        OSReport("Skeleton: animation shorter than its header\n");
        return 0;
    }
    auto* anim = static_cast<GC_animation_tag*>(data);
    // Widened to 64 bits so that frames * step cannot wrap and pass the size test.
    uint64_t frames = anim->frameCount;
    uint64_t step = anim->bytesPerFrame;
    uint64_t bones = anim->boneCount;
    // frames start with floats: their length is a whole number of words (an empty animation has none)
    if (bones > uint64_t(kMaxBones) || step < kAnimationKeysAt + bones * kAnimationKeySize ||
        (frames && step % 4 != 0) || sizeof(GC_animation_tag) + frames * step > size) {
        OSReport("Skeleton: animation of %llu frames of %llu bytes and %llu bones does not fit %u bytes\n",
                 (unsigned long long)frames, (unsigned long long)step, (unsigned long long)bones,
                 unsigned(size));
        return 0;
    }
    // Set even for an animation of no frames; CheckAnimation turns that one away by its
    // frameCount.
    anim->frames.Set(static_cast<uint8_t*>(data) + sizeof(GC_animation_tag));
    return 1;
}

int InitializeObjectAnimation(void* data, uint32_t size) {
    if (!data) {
        return 0;
    }
    uint8_t* base = static_cast<uint8_t*>(data);
    uint8_t* cursor = base;
    return InitializeObjectAnimationBuffer(static_cast<DI_objectAnimation_tag*>(data), base + size, &cursor,
                                           0);
}

int ComputeObjectAnimationXform(const DI_objectAnimation_tag* node, float frame, const GC_model_tag* model,
                                float out[4][4]) {
    uint32_t count = node->keyCount;
    const DI_objectAnimationKey_tag* keys = node->keys.Get();
    // Returns before out is touched, so the caller's matrix is unchanged on failure.
    if (count == 0 || !keys) {
        return 0;
    }
    uint32_t n = TrackIndex(&frame, count);
    float f = frame - float(n);
    const DI_objectAnimationKey_tag& k0 = keys[n];
    float pos[3], scale[3], rot[4];
    for (int i = 0; i < 3; ++i) {
        pos[i] = k0.position[i];
        scale[i] = k0.scale[i];
    }
    for (int i = 0; i < 4; ++i) {
        rot[i] = k0.rotation[i];
    }
    if (f != 0.0f) {
        // The last key runs on into the first, as in ChooseFrames.
        const DI_objectAnimationKey_tag& k1 = keys[n + 1 >= count ? 0 : n + 1];
        for (int i = 0; i < 3; ++i) {
            pos[i] += (float(k1.position[i]) - pos[i]) * f;
            scale[i] += (float(k1.scale[i]) - scale[i]) * f;
        }
        float r1[4];
        for (int i = 0; i < 4; ++i) {
            r1[i] = k1.rotation[i];
        }
        InterpolateQuaternions(rot, r1, rot, f);
    }

    float t[3], s[3], q[4], pivot[3];
    float restRotation[4];
    for (int i = 0; i < 3; ++i) {
        // Everything is taken relative to the rest pose: a key scale of 3 over a rest scale of 2
        // gives 1.5, and a position equal to the rest position gives no movement.
        t[i] = pos[i] - float(model->restPosition[i]);
        float rest = model->restScale[i];
        // a rest scale of 0 cannot be measured against: the key's scale is taken as it is
        s[i] = rest != 0.0f ? scale[i] / rest : scale[i];
        pivot[i] = model->pivot[i];
    }
    for (int i = 0; i < 4; ++i) {
        restRotation[i] = model->restRotation[i];
    }
    divideQuaternions(rot, restRotation, q);

    float m[4][4];
    // Scale and rotation act about the pivot, so it is moved to the origin first and added back
    // last. With pivot x = 5, scale 2, movement 1 and no rotation, a vertex at x = 6 becomes 1,
    // then 2, then 8.
    setTranslationMatrix(out, -pivot[0], -pivot[1], -pivot[2]);
    setScaleMatrix(m, s[0], s[1], s[2]);
    Then(out, m, out);
    setQuaternionMatrix(m, q);
    Then(out, m, out);
    addTranslationMatrix(out, pivot[0] + t[0], pivot[1] + t[1], pivot[2] + t[2]);
    return 1;
}
