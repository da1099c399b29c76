// engine/models/SkeletonDraw.cpp: drawing skinned sub-models and object-animated model trees.
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "engine/screen/Screen.h"
#include "platform/os/OS.h"

namespace {

// out = first, then second (row vectors)
void Then(const float first[4][4], const float second[4][4], float out[4][4]) {
    composeMatrix(second, first, out);
}

}  // namespace

// Skins first, so a sub-model that cannot be skinned costs no render state. The counters change
// only after the materials have been drawn.
int DrawSkeleton(actor* a, GC_model_tag* model) {
    // Shared by all actors and sub-models, so only the first failure of the run is reported.
    static bool reportedFull = false;
    GC_position* positions = nullptr;
    GC_position* normals = nullptr;
    if (!SkinModel(a, model, &positions, &normals)) {
        if (!reportedFull) {
            OSReport("Skeleton: a sub-model of %u positions was not skinned (buffer of %u bytes)\n",
                     unsigned(uint32_t(model->positionCount)), unsigned(skinningBufferSize));
            reportedFull = true;
        }
        return 0;
    }
    LoadModelRenderState(model);
    if (!DrawModelMaterials(model, positions, normals)) {
        return 0;
    }
    if (model->flags & kModelColors) {
        renderStats.skeletalVLFaces += int(uint32_t(model->faceCount));
    } else {
        renderStats.skeletalFaces += int(uint32_t(model->faceCount));
    }
    renderStats.skeletalModels += 1;
    return 1;
}

int DrawObjectAnimationModel(GC_model_tag* model, DI_objectAnimation_tag* node, float frame, actor* a) {
    float m[4][4];
    if (!ComputeObjectAnimationXform(node, frame, model, m)) {
        return 0;
    }
    float position[4][4];
    float light[4][4];
    // Each node's matrix is joined directly to the actor's transforms and not to its parent
    // node's, so moving a parent does not carry its children along.
    Then(m, a->viewXform, position);
    Then(m, a->lightXform, light);
    if (!UpdateModelTextureAnimation(model) || !SetXform(position) || !SetLightXform(light) ||
        !DrawModel(model)) {
        return 0;
    }
    uint32_t children = node->childCount;
    // A leaf node ends the descent, even where the model has further sub-models.
    if (children == 0) {
        return 1;
    }
    // This sub-model has already been drawn by now, so a 0 can follow a partly drawn tree.
    if (children != model->childCount) {
        OSReport("Object animation: %u child nodes for %u sub-models\n", unsigned(children),
                 unsigned(uint32_t(model->childCount)));
        return 0;
    }
    ArenaPtr<DI_objectAnimation_tag>* table = node->children.Get();
    GC_model_tag* child = model->firstChild.Get();
    // Pairs nodes and sub-models purely by position, the third node with the third sibling, so
    // both lists must keep the same order.
    for (uint32_t i = 0; i < children && child; ++i, child = child->nextSibling.Get()) {
        if (!DrawObjectAnimationModel(child, table[i].Get(), frame, a)) {
            return 0;
        }
    }
    return 1;
}

int DrawActorObjectAnimation(actor* a, DI_objectAnimation_tag* node, float frame) {
    if (!a->visible) {
        return 1;
    }
    // The whole tree gets the same frame, and each node holds it within its own key count.
    return DrawObjectAnimationModel(a->model, node, frame, a);
}
