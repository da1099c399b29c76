// game/base/ResourceStack.cpp: the resource stacks and their program-wide reference counts.
#include "game/base/ResourceStack.h"

#include "engine/archive/ResourceArchive.h"

// Keeps shared resources loaded for as long as some stack refers to them. A load raises the count
// of an existing program-wide entry or creates a new one, and pushes a matching record on the
// stack; freeing pops those records and lowers the same counts. Init has to run before loading,
// because stacks and list draw their nodes from the pools it sets up.
NodePool<ResourceStack::Node> ResourceStack::sResourcePool;
List<ResourceStack::Resource> ResourceStack::sResourcesAllocated;

namespace {

void Release(int kind, int id) {
    if (kind == ResourceStack::kGroup) {
        UnloadResourceGroup(id);
    } else {
        DisposeResource(id);
    }
}

bool Same(const ResourceStack::Resource& a, const ResourceStack::Resource& b) {
    // The count is left out because it changes while the entry lives; the kind is included, so a
    // group and a resource with the same id stay separate.
    return a.kind == b.kind && a.id == b.id && a.endId == b.endId && a.extra == b.extra;
}

ListNode<ResourceStack::Resource>* Find(const ResourceStack::Resource& r) {
    for (auto* n = ResourceStack::sResourcesAllocated.head; n; n = n->next) {
        if (Same(n->element, r)) {
            return n;
        }
    }
    return nullptr;
}

// One reference less; the last one unlinks the entry and releases the resource.
void Drop(const ResourceStack::Resource& r) {
    auto* n = Find(r);
    // With a count of 2, the first drop leaves 1 and returns, and the second reaches 0 and goes on
    // to release. A record whose entry is already gone, as after Free, is passed over.
    if (!n || --n->element.count > 0) {
        return;
    }
    ResourceStack::sResourcesAllocated.Remove(n);
    Release(r.kind, r.id);
}

}  // namespace

int ResourceStack::Init(int capacity) {
    Free();
    if (!sResourcePool.Init(capacity, 1, "Resource stacks")) {
        return 0;
    }
    sResourcesAllocated.pool = NewNodePool<List<Resource>::Node>(capacity, "Loaded resources");
    if (!sResourcesAllocated.pool) {
        sResourcePool.Free();
        return 0;
    }
    return 1;
}

int ResourceStack::Free() {
    sResourcesAllocated.Destroy();
    sResourcePool.Free();
    return 1;
}

ResourceStack::ResourceStack() : entries(&sResourcePool) {}

ResourceStack::~ResourceStack() {
    FreeResources();
}

int ResourceStack::MemLoad(int id) {
    return Load(kResource, id);
}

int ResourceStack::MemLoadGroup(int id) {
    return Load(kGroup, id);
}

int ResourceStack::Load(Kind kind, int id) {
    const Resource r{kind, id, 0, 0, 1};
    if (auto* n = Find(r)) {
        // The push comes before the count, so a full pool leaves the count matching the records
        // held.
        if (!entries.Push(r)) {
            return 0;
        }
        ++n->element.count;
        return 1;
    }
    if (!GetResourceHeader(id, nullptr)) {
        return 0;
    }
    if (ResourceLoaded(id)) {
        return 1;  // loaded by other code, which also releases it
    }
    // The entry is reserved before loading, so a full list pool fails without reading anything.
    auto* n = sResourcesAllocated.InsertTail(r);
    if (!n) {
        return 0;
    }
    const int loaded = kind == kGroup ? LoadResourceGroup(id) : ReadResource(id) != nullptr;
    // a failed load leaves no entry, so the next load of the id tries again
    if (!loaded || !entries.Push(r)) {
        sResourcesAllocated.Remove(n);
        if (loaded) {
            Release(kind, id);
        }
        return 0;
    }
    return 1;
}

int ResourceStack::FreeResources() {
    Resource r;
    while (entries.Pop(&r)) {
        Drop(r);
    }
    return 1;
}

int ResourceStack::References(int kind, int id) {
    const auto* n = Find(Resource{kind, id, 0, 0, 0});
    return n ? n->element.count : 0;
}
