// game/base/ResourceStack.h: what one mode loaded, released when the mode goes; references are
// counted across all stacks in one program-wide list, so a resource two modes use lives until the
// last one lets go.
#pragma once
#include "game/base/Containers.h"

class ResourceStack {
public:
    enum Kind { kResource = 1, kGroup = 2 };

    // One entry: in the program-wide list count is the number of references, in a stack it is 1.
    struct Resource {
        int kind;
        int id;
        int endId;  // 0
        int extra;  // 0
        int count;
    };
    using Node = LinkNode<Resource>;

    // The shared pool of stack entries and the program-wide list's own pool, capacity nodes each.
    // 1; 0 when either cannot be had (nothing is kept then).
    static int Init(int capacity);
    // The list's entries and both pools go; no resource is released. 1.
    static int Free();

    ResourceStack();
    ~ResourceStack();  // FreeResources
    ResourceStack(const ResourceStack&) = delete;
    ResourceStack& operator=(const ResourceStack&) = delete;

    // Loads a resource (MemLoad, ReadResource) or a whole group (MemLoadGroup, LoadResourceGroup) and
    // records it here, or only counts one more reference when a stack loaded it already. 1. A resource
    // in memory that no stack loaded (the pre-game and fixed loads) is left alone: 1, nothing recorded.
    // 0 with nothing recorded when the id is invalid, the load fails or a pool is full.
    int MemLoad(int id);
    int MemLoadGroup(int id);
    int VramLoad(int) { return 1; }
    int VramLoadGroup(int) { return 1; }

    // Drops every reference of this stack, last first; a resource whose last reference goes is
    // released (DisposeResource, or UnloadResourceGroup for a group). 1.
    int FreeResources();

    int Count() const { return entries.count; }

    // How many references the program-wide list holds for a resource (0 when none).
    static int References(int kind, int id);

    static NodePool<Node> sResourcePool;
    static List<Resource> sResourcesAllocated;

private:
    int Load(Kind kind, int id);

    Stack<Resource> entries;
};
