// game/world/Actors.cpp: the actor pool and lists, the walks over them, the 3D pass, the draw callbacks
// and the collision models.
#include "game/world/Actors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_collision.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "game/GameLoop.h"
#include "game/SetupFile.h"
#include "game/areas/Area.h"
#include "game/base/GameAlloc.h"
#include "game/objects/ObjectDefs.h"
#include "particles/ParticleManager.h"
#include "platform/os/OS.h"

// Keeps the actor records in one block, each on the free list, among the live actors or, when
// disposed during a walk, on a pending list. actorList and drawList link the same live actors
// through separate fields, one in creation order and one in drawing order. Callbacks may dispose
// of actors in the middle of a walk, so each Walk registers itself in walks and Unlink repairs the
// registered walks. For the 3D pass, ComputeActorScreenPositions sets pose, depth and clip result,
// UpdateActorDrawOrder sorts by that depth, and RenderActors calls the draw callbacks, which rely
// on the clip result and matrices already being there.
actor* actorPool = nullptr;
actor* unusedActors = nullptr;
actor* actorList = nullptr;
actor* lastActor = nullptr;
actor* drawList = nullptr;
int numActors = 0;
int maxActors = 0;

namespace {

constexpr float kClipHalfX = 50.0f;
constexpr float kClipHalfY = 50.0f;
constexpr float kClipHalfZ = 80.0f;
constexpr int kLightSetOwn = 10;
constexpr int kLightSetWorld = 1;
constexpr int kHighlightAmbient = 48;  // added to the ambient light of a highlighted actor

// A walk along actorList or drawList whose callbacks may dispose of any actor: DisposeActor marks the
// walk's current actor gone and moves its next one on past a disposed actor, so the walk always goes
// on with a live actor.
struct ActorWalk {
    actor* current;
    actor* next;  // the live actor after current as it stood before current's callbacks
    bool currentGone;
    bool drawOrder;
    ActorWalk* outer;
};
ActorWalk* walks = nullptr;  // innermost first

// Records disposed during a walk, oldest first; they return to the pool when the outermost walk ends.
actor* pendingActors = nullptr;
actor* lastPending = nullptr;

actor* Link(const actor* a, bool drawOrder) {
    return drawOrder ? a->drawNext : a->next;
}

void ReturnRecord(actor* a) {
    // This mark is what lets DisposeActor refuse a record that has already gone.
    a->type = kActorReturned;
    a->next = unusedActors;
    unusedActors = a;
}

void ReturnPending() {
    while (pendingActors) {
        actor* a = pendingActors;
        // The link is read first, because ReturnRecord overwrites it with the free-list link.
        pendingActors = a->next;
        ReturnRecord(a);
    }
    lastPending = nullptr;
}

// Registers itself for its lifetime, so walks must end in the reverse order of their start, as
// scopes ensure. Copying is disabled because walks holds the address of w_.
class Walk {
public:
    explicit Walk(bool drawOrder) : w_{nullptr, nullptr, false, drawOrder, walks} { walks = &w_; }
    ~Walk() {
        walks = w_.outer;
        // An outer walk may still hold a pointer to a disposed record, so records go back only
        // when no walk is left.
        if (!walks) {
            ReturnPending();
        }
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    actor* Start(actor* head) { return Visit(head); }
    // after the current actor's callbacks: its link when it lives on, else the live actor that
    // followed it
    actor* Next() { return Visit(w_.currentGone ? w_.next : Link(w_.current, w_.drawOrder)); }
    bool CurrentGone() const { return w_.currentGone; }

private:
    actor* Visit(actor* a) {
        w_.current = a;
        w_.currentGone = false;
        // This saved link is used only if the current actor goes. Otherwise Next reads the link
        // afresh, so an actor added by the last actor's callbacks is still visited in the same
        // walk.
        w_.next = a ? Link(a, w_.drawOrder) : nullptr;
        return a;
    }
    ActorWalk w_;
};

bool InPool(const actor* a) {
    // Null and pointers outside the block fail here, which lets DisposeActor test a pointer before
    // reading its type.
    return actorPool && a >= actorPool && a < actorPool + maxActors;
}

void FreeCollisionModel(actor* a) {
    if (a->collision) {
        GameFree(a->collision->triangles);
        GameFree(a->collision);
        a->collision = nullptr;
    }
}

void Unlink(actor* a) {
    // The walks are repaired first, while the actor's own links are intact. With A current and B,
    // C after it, disposing of B moves next to C; disposing of A then sets currentGone, and the
    // walk goes on at C.
    for (ActorWalk* w = walks; w; w = w->outer) {
        if (w->current == a) {
            w->currentGone = true;
        }
        if (w->next == a) {
            w->next = Link(a, w->drawOrder);
        }
    }
    for (actor** at = &drawList; *at; at = &(*at)->drawNext) {
        if (*at == a) {
            *at = a->drawNext;
            break;
        }
    }
    // Trails one actor behind the search, so that lastActor can step back when the tail goes; it
    // stays null when the list becomes empty.
    actor* before = nullptr;
    for (actor** at = &actorList; *at; before = *at, at = &(*at)->next) {
        if (*at == a) {
            *at = a->next;
            break;
        }
    }
    if (lastActor == a) {
        lastActor = before;
    }
    a->next = nullptr;
    a->drawNext = nullptr;
    --numActors;
}

// the actor's model tree with the matrices loaded, each sub-model lit when it has normals
int DrawModelTree(GC_model_tag* model) {
    if (!((model->flags & kModelNormals) ? DrawModel(model) : DrawUnlitModel(model))) {
        return 0;
    }
    // Siblings are followed only from a first child, so the root's own siblings are not drawn. The
    // first failure ends the whole tree.
    for (GC_model_tag* child = model->firstChild.Get(); child; child = child->nextSibling.Get()) {
        if (!DrawModelTree(child)) {
            return 0;
        }
    }
    return 1;
}

// The bytes SkinModel takes for the sub-model: a sub-model that no longer fits this frame's buffer
// leaves its actor undrawn for the frame rather than failing the frame.
bool SkinningRoomFor(const GC_model_tag* model) {
    // Normals double the need. The cast to unsigned turns a negative count into a huge need, which
    // is refused instead of passing as a small one.
    const uint64_t need = uint64_t(uint32_t(model->positionCount)) * sizeof(GC_position) *
                          ((model->flags & kModelNormals) ? 2 : 1);
    return skinningBuffer && need <= uint64_t(skinningBuffer + skinningBufferSize - bufferPos);
}

void CopyCorners(const befloat from[3][3], float to[3][3]) {
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            to[k][i] = from[k][i];
        }
    }
}

}  // namespace

int InitializeActors(int count) {
    if (actorPool) {
        OSReport("Actors: the pool exists already\n");
        return 0;
    }
    // The sign is tested first, since a negative count would change its meaning in the unsigned
    // product; the 64-bit product cannot overflow before it is compared.
    if (count <= 0 || uint64_t(count) * sizeof(actor) > 0x7FFFFFFFu) {
        OSReport("Actors: no pool of %d records\n", count);
        return 0;
    }
    auto* pool = static_cast<actor*>(GameAllocate(size_t(count) * sizeof(actor)));
    if (!pool) {
        OSReport("Actors: no memory for %d records\n", count);
        return 0;
    }
    std::memset(pool, 0, size_t(count) * sizeof(actor));
    actorPool = pool;
    maxActors = count;
    unusedActors = nullptr;
    // Pushed from the back, so the free list starts at the first record: for 3 records the order
    // is 2, 1, 0 and AddActor takes 0 first.
    for (int i = count - 1; i >= 0; --i) {
        ReturnRecord(&pool[i]);
    }
    actorList = lastActor = drawList = nullptr;
    pendingActors = lastPending = nullptr;
    numActors = 0;
    return 1;
}

int DestroyActors() {
    if (!actorPool) {
        return 1;
    }
    // A running walk keeps pointers into the block and touches pending records when it ends, so
    // the block must outlive it.
    if (walks) {
        OSReport("Actors: the pool cannot go while its actors are being walked\n");
        return 0;
    }
    // The walk inside DisposeActors has ended by the time it returns, so no record is pending when
    // the block is freed.
    if (!DisposeActors(0)) {
        OSReport("Actors: a disposal was refused; the pool and %d actors stay\n", numActors);
        return 0;
    }
    GameFree(actorPool);
    ResetActors();
    return 1;
}

int AddActor(float x, float y, float heading, int type, actor** out) {
    actor* a = unusedActors;
    if (a) {
        unusedActors = a->next;
    } else if (pendingActors) {
        // the pool is full but for records disposed in this walk: the oldest serves
        a = pendingActors;
        pendingActors = a->next;
        if (!pendingActors) {
            lastPending = nullptr;
        }
    } else {
        OSReport("Actors: pool full (%d), an actor of type %d not added\n", maxActors, type);
        return 0;
    }
    // This also clears both links and the old returned mark, so the record can go at the tail of
    // actorList as it is.
    std::memset(static_cast<void*>(a), 0, sizeof *a);
    a->type = uint8_t(type);
    a->visible = 1;
    // the area it is made in: leaving the hotel hides and freezes its own actors by this number
    a->areaNumber = uint8_t(gArea ? gArea->GetAreaNum() : 0);
    a->startX = x;
    a->startY = y;
    a->startHeading = heading;
    a->position[0] = x;
    a->position[1] = y;
    a->position[3] = 1.0f;
    a->rotation[2] = heading;
    // With the other three components zero, this is the identity rotation.
    a->quaternion[3] = 1.0f;
    for (int k = 0; k < 3; ++k) {
        a->scale[k] = 1.0f;
        a->boneScale[k] = 1.0f;
    }
    a->clipBox[0] = kClipHalfX;
    a->clipBox[1] = kClipHalfY;
    a->clipBox[2] = kClipHalfZ;
    a->clipResult = kClipPartly;
    a->gadgetIndex = -1;

    if (lastActor) {
        lastActor->next = a;
    } else {
        actorList = a;
    }
    lastActor = a;
    ++numActors;
    actor** at = &drawList;
    while (*at && (*at)->drawOrderKey <= a->drawOrderKey) {
        at = &(*at)->drawNext;
    }
    a->drawNext = *at;
    *at = a;
    if (out) {
        *out = a;
    }
    return 1;
}

int DisposeActor(actor* a) {
    if (!InPool(a) || a->type == kActorReturned) {
        OSReport("Actors: a disposal of no live actor\n");
        return 0;
    }
    if (a->dispose) {
        // cleared while it runs, so that a callback disposing of its own actor does not run again
        const ActorCallback dispose = a->dispose;
        a->dispose = nullptr;
        const int ok = dispose(a);
        // The callback disposed of its own actor: the nested call has already done the teardown,
        // and a second Unlink would lower numActors twice.
        if (a->type == kActorReturned) {
            return 1;
        }
        if (!ok) {
            // A refusal puts the callback back for the next attempt, unless the callback has
            // installed another one itself.
            if (!a->dispose) {
                a->dispose = dispose;
            }
            return 0;
        }
    }
    // its effects go with it, so that none reads the record once it is back in the pool
    if (a->particleSystem) {
        ParticleSystemManagerRemoveSystem(a->particleSystem);
        a->particleSystem = nullptr;
    }
    ParticleSystemManagerRemoveActorSystems(a);
    FreeCollisionModel(a);
    Unlink(a);
    if (walks) {
        // Marked at once although the record is only pending, so a second disposal in the same
        // walk is refused. Unlink has cleared next, which now serves as the pending chain.
        a->type = kActorReturned;
        if (lastPending) {
            lastPending->next = a;
        } else {
            pendingActors = a;
        }
        lastPending = a;
    } else {
        ReturnRecord(a);
    }
    return 1;
}

int DisposeActors(int area) {
    // A Walk is needed because a dispose callback may take other actors with it. An early return
    // also ends the walk, which returns the pending records.
    Walk walk(false);
    for (actor* a = walk.Start(actorList); a; a = walk.Next()) {
        if ((area == 0 || a->areaNumber == area) && !DisposeActor(a)) {
            return 0;
        }
    }
    return 1;
}

int ShowActors(int show, int freeze, int area) {
    for (actor* a = actorList; a; a = a->next) {
        if (area == 0 || a->areaNumber == area) {
            a->visible = uint8_t(show && !a->hidden);
            a->frozen = uint8_t(freeze);
        }
    }
    return 1;
}

actor* FindNextActor(int type, actor* after) {
    // Passing each result back in visits all actors of the type. The actor given must still be
    // live, since disposal rewrites its next link.
    for (actor* a = after ? after->next : actorList; a; a = a->next) {
        if (a->type == type) {
            return a;
        }
    }
    return nullptr;
}

int UpdateActors() {
    if (gGamePaused) {
        return 1;
    }
    Walk walk(false);
    for (actor* a = walk.Start(actorList); a; a = walk.Next()) {
        if (a->frozen) {
            continue;
        }
        if (a->tween) {
            a->tween(a);
            if (walk.CurrentGone()) {
                continue;
            }
        }
        // The tween is read again because its callback may just have cleared it; the handler then
        // runs in this same frame, with no frame lost between blend and animation.
        if (!a->tween && a->frameHandler) {
            a->frameHandler(a);
            if (walk.CurrentGone()) {
                continue;
            }
        }
        if (a->update) {
            a->update(a);
        }
    }
    return 1;
}

int ComputeActorScreenPositions() {
    for (actor* a = actorList; a; a = a->next) {
        if (!a->visible || !a->model) {
            continue;
        }
        // an actor whose pose cannot be computed this frame is left out of its drawing
        if (!ComputeActorXform(a)) {
            a->clipResult = kClipOutside;
            continue;
        }
        // This is the key UpdateActorDrawOrder sorts by. An actor skipped above keeps the depth it
        // had before, and it still takes its place in drawList.
        a->viewDepth = a->viewXform[3][2];
        ChooseActorModel(a);
        a->clipResult = ClipActor(a, a->clipXform);
        // Bones are computed only for actors in view. A failure here marks the actor outside, so
        // DrawActorSkeletonGroup does not draw it with stale bones.
        if (a->clipResult != kClipOutside && a->model->bones && !ComputeSkeletonXforms(a)) {
            a->clipResult = kClipOutside;
        }
    }
    // Cleared in a separate pass, so the flag holds for the whole loop above, whatever order the
    // actors come in.
    for (actor* a = actorList; a; a = a->next) {
        a->flags &= ~kActorTransformed;
    }
    return 1;
}

int UpdateActorDrawOrder() {
    drawList = nullptr;
    for (actor* a = actorList; a; a = a->next) {
        actor** at = &drawList;
        // Passing equal depths keeps the sort stable: depths 5, 2, 5 in creation order give 2, the
        // first 5, the second 5.
        while (*at && !((*at)->viewDepth > a->viewDepth)) {
            at = &(*at)->drawNext;
        }
        a->drawNext = *at;
        *at = a;
    }
    return 1;
}

int RenderActors() {
    int ok = 1;
    {
        Walk walk(true);
        for (actor* a = walk.Start(drawList); a; a = walk.Next()) {
            if (a->visible && a->draw && !a->draw(a)) {
                OSReport("Actors: an actor of type %d could not be drawn\n", a->type);
                ok = 0;
                break;
            }
        }
    }
    // Runs after a failed pass too, so that no flag is carried into the next one.
    for (actor* a = actorList; a; a = a->next) {
        a->flags &= ~kActorTransformed;
    }
    return ok;
}

int ChooseActorModel(actor* a) {
    a->levelIndex = 0;
    return 1;
}

int DrawActorModel(actor* a) {
    GC_model_tag* model = a->model;
    if (!a->visible || !model) {
        return 1;
    }
    const bool cull = (model->flags & kModelCullBack) != 0;
    if (!cull) {
        RenderDisableBackfaceCulling();
    }
    if (a->ownLighting) {
        ChangeLightSet(kLightSetOwn);
    }
    if (a->highlight) {
        // A copy, so the highlight does not brighten the shared light set for other actors. Each
        // channel is capped before the narrowing: 100 becomes 148, while 230 + 48 = 278 is held at
        // 255 instead of wrapping to 22.
        GC_lights lit = gLightSets[a->ownLighting ? kLightSetOwn : kLightSetWorld];
        for (int k = 0; k < 3; ++k) {
            lit.ambient[k] = static_cast<u8>(std::min(255, lit.ambient[k] + kHighlightAmbient));
        }
        SetLights(&lit);
    }
    // From here a failure is carried in ok rather than returned at once, because the light set and
    // culling must be restored below for the next actor.
    int ok = SetXform(a->viewXform) && SetLightXform(a->lightXform);
    if (ok && a->objectAnimation) {
        if (!gGamePaused) {
            a->objectAnimationFrame += updateRatio;
            // The last key is the end of the loop, and the excess is dropped: with 30 keys,
            // reaching 29 or more restarts at 0. With no keys the limit is -1, so the frame stays
            // at 0.
            if (a->objectAnimationFrame >= float(uint32_t(a->objectAnimation->keyCount)) - 1.0f) {
                a->objectAnimationFrame = 0.0f;
            }
        }
        ok = DrawActorObjectAnimation(a, a->objectAnimation, a->objectAnimationFrame);
    } else if (ok) {
        ok = DrawModelTree(model);
    }
    ChangeLightSet(kLightSetWorld);
    if (!cull) {
        RenderEnableBackfaceCulling();
    }
    return ok;
}

int DrawGadget(actor* a) {
    // the gadget's particles start each time the animation comes round to frame 0, once however long
    // it stays there (a paused game holds it)
    const bool atStart = a->objectAnimationFrame == 0.0f;
    if (atStart && !a->gadgetParticlesStarted) {
        StartParticlesForGadget(a);
    }
    // Taken from the frame before drawing, since DrawActorModel may move it on. Once the animation
    // has left frame 0 this becomes false, which arms the next start.
    a->gadgetParticlesStarted = atStart;
    return DrawActorModel(a);
}

int DrawActorSkeletonGroup(actor* a, int group) {
    const int members = NumResourcesInGroup(group);
    // A resource id holds the group in its upper 16 bits and the member index in the lower: group
    // 3, member 2 is 3 * 65536 + 2 = 196610.
    auto member = [group](int i) { return static_cast<GC_model_tag*>(ResourceHandle(group << 16 | i)); };
    // An actor is posed only once it has a model and then only in view: until its first pose one of
    // the group's models stands for it, so that the next frame computes the pose.
    if (a->clipResult == kClipOutside || a->boneCount == 0) {
        for (int i = 0; i < members && !a->model; ++i) {
            a->model = member(i);
        }
        return 1;
    }
    if (!SetXform(a->viewXform) || !SetLightXform(a->lightXform)) {
        return 0;
    }
    for (int i = 0; i < members; ++i) {
        GC_model_tag* model = member(i);
        if (!model) {
            continue;
        }
        // The last member reached stays the actor's model, and ComputeActorScreenPositions works
        // from it in the next frame.
        a->model = model;
        if (!SkinningRoomFor(model)) {
            OSReport("Actors: the skinning buffer is full; an actor of type %d waits a frame\n", a->type);
            // Success, so that RenderActors goes on with the other actors; members already drawn
            // in this call stay drawn.
            return 1;
        }
        const bool cull = (model->flags & kModelCullBack) != 0;
        if (!cull) {
            RenderDisableBackfaceCulling();
        }
        const int ok = DrawSkeleton(a, model);
        if (!cull) {
            RenderEnableBackfaceCulling();
        }
        if (!ok) {
            return 0;
        }
    }
    return 1;
}

int AddActorCollisionModel(actor* a, int rsid, int extraRadius) {
    void* data = nullptr;
    resourceHeader header{};
    if (!GetResourceHandle(rsid, &data) || !data || !GetResourceHeader(rsid, &header)) {
        OSReport("Actors: collision model %d/%d not loaded\n", rsid >> 16, rsid & 0xFFFF);
        return 0;
    }
    const auto* resource = static_cast<const GC_collisionModel_tag*>(data);
    const int32_t count = resource->triangleCount;
    const uint64_t size = uint32_t(header.unpackedSize);
    // The order of these tests matters: the size must cover the header before it is subtracted, or
    // the unsigned difference would wrap. Dividing the remaining bytes by the triangle size bounds
    // the count without a product that could overflow.
    if (header.type != kResourceTypeCollision || count < 0 || size < sizeof *resource ||
        uint64_t(count) > (size - sizeof *resource) / sizeof(GC_collisionTriangle_tag)) {
        OSReport("Actors: resource %d/%d is no collision model of its size\n", rsid >> 16, rsid & 0xFFFF);
        return 0;
    }
    auto* model = static_cast<CollisionModelInfo_tag*>(GameAllocate(sizeof(CollisionModelInfo_tag)));
    CollisionTriangle* triangles = nullptr;
    if (model && count > 0) {
        triangles = static_cast<CollisionTriangle*>(GameAllocate(size_t(count) * sizeof(CollisionTriangle)));
    }
    // A model without triangles is accepted and keeps a null triangles pointer.
    if (!model || (count > 0 && !triangles)) {
        OSReport("Actors: no memory for a collision model of %d triangles\n", int(count));
        GameFree(model);
        return 0;
    }
    for (int k = 0; k < 3; ++k) {
        model->centre[k] = resource->centre[k];
    }
    model->radius = float(resource->radius) + float(extraRadius);
    model->triangleCount = count;
    model->triangles = triangles;
    // The triangles follow the resource's header directly, which is the layout the size test above
    // has checked.
    const auto* from = reinterpret_cast<const GC_collisionTriangle_tag*>(resource + 1);
    for (int32_t t = 0; t < count; ++t) {
        CollisionTriangle& to = triangles[t];
        for (int k = 0; k < 3; ++k) {
            to.centre[k] = from[t].centre[k];
            to.normal[k] = from[t].normal[k];
        }
        to.radiusSquared = from[t].radiusSquared;
        to.planeDistance = from[t].planeDistance;
        CopyCorners(from[t].world, to.world);
        CopyCorners(from[t].model, to.model);
    }
    // The old model is freed only when the new one is complete, so a failure above leaves the
    // actor with the one it had.
    FreeCollisionModel(a);
    a->collision = model;
    return 1;
}

int MoveCollisionModel(CollisionModelInfo_tag* model, const float matrix[4][4]) {
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int t = 0; t < model->triangleCount; ++t) {
        CollisionTriangle& tri = model->triangles[t];
        float centre[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 3; ++k) {
            // Starts from the model-space corners on each move, so repeated moves neither add up
            // nor gather rounding errors.
            float p[4] = {tri.model[k][0], tri.model[k][1], tri.model[k][2], 1.0f};
            composePoint(p, matrix);
            for (int i = 0; i < 3; ++i) {
                tri.world[k][i] = p[i];
                centre[i] += p[i] / 3.0f;
                sum[i] += p[i];
            }
        }
        std::memcpy(tri.centre, centre, sizeof centre);
        tri.radiusSquared = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // Measured from the centre just computed, so it must follow the corner loop. The plane
            // below likewise needs the new normal.
            tri.radiusSquared = std::fmax(tri.radiusSquared, SquaredDistance(centre, tri.world[k]));
        }
        Normal(tri.world, tri.normal);
        tri.planeDistance = PlaneDistance(tri.normal, tri.world[0]);
    }
    if (model->triangleCount > 0) {
        const float corners = 3.0f * float(model->triangleCount);
        for (int i = 0; i < 3; ++i) {
            // Each triangle counts its three corners, so a corner shared by several triangles
            // weighs more than once: two triangles divide by 6.
            model->centre[i] = sum[i] / corners;
        }
        // A second pass, because the distances need the final centre. The radius never shrinks
        // here: at 5 it stays 5 for a farthest corner at 3 and becomes 7 for one at 7.
        for (int t = 0; t < model->triangleCount; ++t) {
            for (int k = 0; k < 3; ++k) {
                const float d = std::sqrt(SquaredDistance(model->centre, model->triangles[t].world[k]));
                model->radius = std::fmax(model->radius, d);
            }
        }
    }
    return 1;
}

int MoveActorCollisionModel(actor* a, int keep) {
    if (gGamePaused || !a->visible || !a->collision) {
        return 1;
    }
    const float* row = a->worldXform[0];
    // AddActor leaves the matrix zero-filled, so a zero first row means it has not been computed
    // yet. Returning before update is cleared lets a later frame try again.
    if (row[0] == 0.0f && row[1] == 0.0f && row[2] == 0.0f && row[3] == 0.0f) {
        return 1;
    }
    MoveCollisionModel(a->collision, a->worldXform);
    if (!keep) {
        a->update = nullptr;
    }
    return 1;
}

// Frees nothing itself: DestroyActors gives the block back first and then calls this to clear the
// pointers into it.
void ResetActors() {
    actorPool = unusedActors = actorList = lastActor = drawList = nullptr;
    pendingActors = lastPending = nullptr;
    walks = nullptr;
    numActors = 0;
    maxActors = 0;
}
