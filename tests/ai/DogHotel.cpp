// tests/ai/DogHotel.cpp: the sample hotel with its dogs.
#include "tests/ai/DogHotel.h"

#include <cstdio>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/base/Callback.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "particles/Flies.h"
#include "particles/ParticleManager.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Arena.h"
#include "platform/host/Options.h"
#include "platform/os/ConsoleLib.h"
#include "platform/vi/VI.h"

namespace {

// After the first group that fails, the others are skipped, but the default heap is restored
// either way. Without that, later allocations would go on landing in the heap given here.
bool LoadGroups(memHeap* heap, std::initializer_list<int> groups) {
    SetDefaultHeap(heap);
    bool ok = true;
    for (int g : groups) {
        ok = ok && LoadResourceGroup(RSID(g));
    }
    RestoreDefaultHeap();
    return ok;
}

bool LoadStartupRange() {
    SetDefaultHeap(&mem2Heap);
    const int ok = LoadResourceRange(10, 32);
    RestoreDefaultHeap();
    return ok;
}

// Each gadget stands in its room at its hotel object, as the hotel shows the built gadgets.
void StandGadgets() {
    // Entry 0 is passed over. A gadget whose object or room is not found is left out, and a room
    // keeps the first gadget it gets: if two name the same room, the one with the lower index
    // stands there.
    for (int i = 1; i < GetGadgetCount(); ++i) {
        GadgetInfo_tag* g = GetGadgetInfo(i);
        const ObjectInfo_tag* shown = FindObjectInfo(g->objectName);
        HotelRoomInfo* room = FindHotelRoomInfo(g->roomName);
        if (!shown || !room || room->gadget) {
            continue;
        }
        g->x = shown->x;
        g->y = shown->y;
        g->z = shown->z;
        room->gadget = g;
    }
}

// Takes a random room, a random spot in it and a heading from 0 to 359. The room is set only once
// the actor exists, so a failed placement leaves the character's room as it was.
bool Place(Character* c) {
    HotelRoomInfo* room = GetRandomHotelRoomInfo();
    if (!room) {
        return false;
    }
    const Vector p = room->GetRandomPosition();
    if (!c->AddActor(p.x, p.y, p.z, float(GetRandomInt(0, 359)))) {
        return false;
    }
    c->room = room;
    return true;
}

}  // namespace

// Reports trouble through error() instead of throwing, so the caller has to look at it before
// running frames. Each early return leaves the hotel as far as it got.
DogHotel::DogHotel(const std::string& discDir, int dogs, int stage) {
    host::GetOptions().discDir = discDir;
    host::ResetDrive();
    ResetFileSystem();
    host::ResetArenas();
    VIInit();
    // A fixed seed makes the random rooms, spots and headings repeat from one run to the next, so
    // that soak results can be compared.
    ConsoleSrand(1);
    void* block = nullptr;
    // The chain stops at the first step that fails, and its order matters: the file system and
    // heaps come before the resources read through them, and the archive is opened before any
    // group is loaded.
    const bool booted = FileSystemInit("brindlemoor") && Wii_AllocateHeap(1024, 1024) &&
                        AllocateMemory(&block, kRamHeap2Bytes) &&
                        InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes,
                                       kRamHeap2Descriptors, 32, 0, 0) &&
                        InitResources(10000) && OpenResourceFile("ResrcPAL.rez") && LoadStartupRange() &&
                        InitializeActors(kGameActors) && Character::Init() &&
                        LoadGroups(&mem1Heap, {1103, 1104, 1107, 1108}) && LoadGroups(&mem2Heap, {70}) &&
                        LoadGroups(&mem1Heap, {69}) && PathfindingSystem::InitAPI() &&
                        ParticleSystemManagerCreate() && Callback<void>::Init(kCallbackSlots) &&
                        // the flies' picture, which the first swarm would otherwise load and keep
                        ReadResource(RSID_FLIES_BITMAP);
    if (!booted) {
        failure = "the console cannot boot over " + discDir;
        return;
    }
    if (!ParseHotelRoomDefinitions() || !ParseObjectDefinitions() || !Character::ParseDefinitions()) {
        failure = "the sample disc's definitions do not read";
        return;
    }
    InitPlayer(0, 0);
    gCurrPlayer->stage = stage;
    // The gadgets need both the rooms and the objects, so they are stood up only after the
    // definitions are parsed.
    StandGadgets();
    // Read before any dog is added, so that the copies below are spread over the sample's own
    // dogs.
    const int own = Character::GetDogCount();
    for (int i = 0; i < Character::GetCount(); ++i) {
        Character* c = Character::Get(i);
        // People are placed whatever the count. Dogs are placed only until it is reached: with 2
        // asked for and 5 in the sample, the other 3 stay registered but get no actor.
        if (c->IsHuman() || dogCount < dogs) {
            dogCount += c->IsDog();
            if (!Place(c)) {
                failure = std::string("no place for ") + c->name;
                return;
            }
        }
    }
    // more of the sample's dogs, each like one of them
    for (int i = 0; dogCount < dogs && own > 0; ++i) {
        if (Character::GetCount() >= Character::kMaxCharacters) {
            failure = "the registry is full";
            return;
        }
        const Dog* like = Character::GetDog(i % own);
        char name[Character::kNameSize];
        // Numbering starts at 2, as the model itself counts as the first. With 3 own dogs and 5
        // asked for, the copies are the first dog's name with 2 and the second's with 3. A long
        // name is cut to fit the buffer.
        std::snprintf(name, sizeof name, "%s %d", like->name, i + 2);
        Dog* d = new Dog(name, 1000 + i, like->type);
        d->bodyGroup = like->bodyGroup;
        d->scale = like->scale;
        d->sex = like->sex;
        // The rates at which needs grow are copied, but not the current levels.
        std::copy(std::begin(like->moodRates), std::end(like->moodRates), std::begin(d->moodRates));
        Character::characterList[Character::characterCount++] = d;
        if (!Place(d)) {
            failure = std::string("no place for ") + name;
            return;
        }
        ++dogCount;
    }
    // Only reached with too few dogs when the sample has none to copy, since the loop above
    // otherwise fills the count or returns with its own failure.
    if (dogCount < dogs) {
        failure = "the sample disc has no dogs";
    }
}

// The characters go first, while the rooms, gadgets and actors they refer to still exist, and the
// resources go last. This also runs after a constructor that returned early.
DogHotel::~DogHotel() {
    Character::Dispose();
    ParticleSystemManagerDestroy();
    Callback<void>::Free();
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    ResetObjectDefinitions();
    DestroyActors();
    gCurrPlayer = nullptr;
    ResetResources();
}

// Sets the step globals on every call, so a change made between frames does not last. At 100 ms
// the ratio is 3.0. The actors move before the clock advances and the particles follow.
int DogHotel::Frame() {
    updateRate = kFrameMs;
    updateRatio = 0.03f * float(kFrameMs);
    UpdateActors();
    gGameTimer += kFrameMs;
    return ParticleSystemManagerUpdate();
}

// Characters without an actor are left without one, so the number of dogs living in the hotel does
// not change. The particles go after the loop, once the old roots have been replaced.
void DogHotel::Rest() {
    for (int i = 0; i < Character::GetCount(); ++i) {
        Character* c = Character::Get(i);
        if (c->GetActor()) {
            // a fresh placement: its root, its counters, its path
            c->AddActor(c->x, c->y, c->z, c->heading);
        }
    }
    ParticleSystemManagerRemoveAll();
}

uint32_t DogHotel::GoalHeapBytes() {
    return ramHeap2.bytesInUse;
}

uint32_t DogHotel::CurrentHeapBytes() {
    return mem1Heap.bytesInUse;
}

// Counts over every registered dog, including those that were given no actor.
int DogHotel::NeedyDogs() const {
    int n = 0;
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        n += Character::GetDog(i)->currentMood != DOG_MOOD_NONE;
    }
    return n;
}
