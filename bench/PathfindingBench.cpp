// Path searches over the sample disc's hotel: the plan of a walk across it (from the workshop upstairs
// down to the front desk: every room-to-room walk, the elevator and the last walk to the desk), one
// walk across the lobby, and beside them the room-to-room search alone, the floor under every plan.
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/memory/Heap.h"
#include "game/base/Containers.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "platform/dvd/DVDHost.h"
#include "platform/host/Arena.h"
#include "platform/host/Options.h"

namespace {

// The sample hotel read as the fixed-resource load reads it; every walker's path on one pool.
class SampleHotel {
public:
    SampleHotel() {
        host::GetOptions().discDir = BRINDLEMOOR_SAMPLE_DISC;
        host::ResetDrive();
        ResetFileSystem();
        host::ResetArenas();
        const bool ok = FileSystemInit("brindlemoor") && Wii_AllocateHeap(1024, 1024) &&
                        InitResources(10000) && OpenResourceFile("ResrcPAL.rez") && Load() &&
                        PathfindingSystem::InitAPI() && ParseHotelRoomDefinitions() &&
                        nodes.Init(1000, 1, "Path nodes");
        if (!ok) {
            std::fprintf(stderr, "the sample disc in %s cannot be read\n", BRINDLEMOOR_SAMPLE_DISC);
            std::exit(1);
        }
        path.pool = &nodes;
    }

    // the way from room to target as the room-to-room goal walks it; the rooms passed
    int Walk(HotelRoomInfo* room, Vector position, HotelRoomInfo* target) {
        int rooms = 1;
        while (room && room != target) {
            HotelRoomInfo* next = room->navigation.FindPath({position, &path, &heading}, target, 0.0f);
            if (!next) {
                return 0;
            }
            position = path.tail->element;
            if (next == room) {
                const PathfindingSystem::Circle* elevator = target->navigation.FindNearestElevator();
                next = elevator->owner->room;
                const Vector centre = next->GetRoomCenter();
                position = Vector(centre.x + elevator->x, centre.y + elevator->y, centre.z);
            }
            room = next;
            ++rooms;
        }
        return room->navigation.FindPath({position, &path, &heading}, Vector(340.0f, 150.0f, 0.0f), 180.0f)
                   ? rooms
                   : 0;
    }

    NodePool<LinkNode<Vector>> nodes;
    Queue<Vector> path;
    float heading = 0.0f;

private:
    static bool Load() {
        SetDefaultHeap(&mem2Heap);
        const int ok = LoadResourceRange(10, 32);
        RestoreDefaultHeap();
        return ok;
    }
};

SampleHotel& Hotel() {
    static SampleHotel hotel;
    return hotel;
}

void BM_CrossHotelPlan(benchmark::State& state) {
    SampleHotel& hotel = Hotel();
    HotelRoomInfo* workshop = FindHotelRoomInfo("Corwin's Workshop");
    HotelRoomInfo* desk = FindHotelRoomInfo("Check In");
    for (auto _ : state) {
        const int rooms = hotel.Walk(workshop, Vector(80.0f, 80.0f, 150.0f), desk);
        if (rooms != 6) {
            state.SkipWithError("the walk across the hotel went wrong");
            break;
        }
        benchmark::DoNotOptimize(rooms);
    }
}
BENCHMARK(BM_CrossHotelPlan)->Unit(benchmark::kMicrosecond);

void BM_WalkAcrossTheLobby(benchmark::State& state) {
    SampleHotel& hotel = Hotel();
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    const PathfindingSystem::Walker walker = {Vector(-300.0f, -20.0f, 0.0f), &hotel.path, &hotel.heading};
    for (auto _ : state) {
        benchmark::DoNotOptimize(lobby->navigation.FindPath(walker, lobby, 220.0f, -20.0f, 90.0f));
    }
}
BENCHMARK(BM_WalkAcrossTheLobby)->Unit(benchmark::kMicrosecond);

void BM_RoomSearchesOnly(benchmark::State& state) {
    Hotel();
    HotelRoomInfo* workshop = FindHotelRoomInfo("Corwin's Workshop");
    HotelRoomInfo* desk = FindHotelRoomInfo("Check In");
    for (auto _ : state) {
        benchmark::DoNotOptimize(workshop->navigation.FindAdjacentRoom(desk));
        benchmark::DoNotOptimize(desk->navigation.FindNearestElevator());
    }
}
BENCHMARK(BM_RoomSearchesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
