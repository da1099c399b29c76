// fuzz/RoomsFuzz.cpp: any text as the room definitions, the texts after its first zero bytes as the
// navigation texts (group 20, one member a room). The rooms, circles, doorway links and waypoints
// must stay within their tables, and walks planned over them inside a room and between rooms must
// end; a second read of the same texts must give the same rooms.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzDisc.h"
#include "game/world/Rooms.h"

namespace {

constexpr size_t kMaxNavigationTexts = 24;
constexpr int kWalkedRooms = 6;  // the walks between rooms, over the first of them
constexpr int kPathNodes = 1000;

bool OwnCircle(const PathfindingSystem::Circle* c) {
    for (int r = 0; r < hotelRoomCount; ++r) {
        const PathfindingSystem& nav = hotelRoomList[r].navigation;
        for (int i = 0; i < nav.circleCount; ++i) {
            if (nav.circles[i] == c) {
                return c->owner == &nav;
            }
        }
    }
    return false;
}

// every room with its navigation, or a trap for one that breaks a bound
std::string Rooms() {
    if (hotelRoomCount < 0 || hotelRoomCount > kMaxHotelRooms) {
        __builtin_trap();
    }
    std::string out;
    for (int r = 0; r < hotelRoomCount; ++r) {
        const HotelRoomInfo& room = hotelRoomList[r];
        const PathfindingSystem& nav = room.navigation;
        if (!std::memchr(room.name, 0, sizeof room.name) || nav.room != &room || nav.circleCount < 0 ||
            nav.circleCount > kMaxRoomCircles || !nav.graph || nav.graph->count < 0 ||
            nav.graph->count > kMaxRoomWaypoints) {
            __builtin_trap();
        }
        out += std::string(room.name) + ' ' + std::to_string(room.id) + ' ' + std::to_string(room.left) +
               ' ' + std::to_string(room.right) + ' ' + std::to_string(room.floor) + ' ' +
               std::to_string(room.depth) + " circles " + std::to_string(nav.circleCount);
        for (int i = 0; i < nav.circleCount; ++i) {
            const PathfindingSystem::Circle* c = nav.circles[i];
            if (!c || c->owner != &nav || c->radius < 0 ||
                (c->link && c->link != c && (c->link->link != c || !OwnCircle(c->link)))) {
                __builtin_trap();
            }
            out += c->link ? (c->link == c ? " e" : " d") : " -";
        }
        out += " nodes " + std::to_string(nav.graph->count);
        for (int i = 0; i < nav.graph->count; ++i) {
            const PathfindingSystem::NavGraph::Vertex& v = nav.graph->vertices[i];
            if (v.payload.circleIndex < -1 || v.payload.circleIndex >= nav.circleCount) {
                __builtin_trap();
            }
            for (const auto* e = v.edges; e; e = e->next) {
                if (e->target < 0 || e->target >= nav.graph->count) {
                    __builtin_trap();
                }
                out += ' ' + std::to_string(e->target);
            }
        }
        out += '\n';
    }
    return out;
}

int Read(const std::vector<uint8_t>& definitions) {
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    if (!PathfindingSystem::InitAPI()) {
        std::abort();
    }
    std::vector<uint8_t> text = definitions;
    return ParseHotelRoomDefinitionsText(reinterpret_cast<char*>(text.data()));
}

// a path holds no more waypoints than its pool's nodes
void CheckPath(const Queue<Vector>& path) {
    int n = 0;
    for (const LinkNode<Vector>* node = path.head; node; node = node->next) {
        if (++n > kPathNodes) {
            __builtin_trap();
        }
    }
}

void Walk() {
    static NodePool<LinkNode<Vector>> nodes;
    if (!nodes.capacity && !nodes.Init(kPathNodes, 1, "Fuzz path nodes")) {
        std::abort();
    }
    Queue<Vector> path(&nodes);
    float heading = 0.0f;
    for (int r = 0; r < hotelRoomCount && r < kWalkedRooms; ++r) {
        HotelRoomInfo& room = hotelRoomList[r];
        const PathfindingSystem::Walker walker{room.GetRoomCenter(), &path, &heading};
        room.navigation.FindPath(walker, &room, room.right - room.left, room.depth, 90.0f);
        CheckPath(path);
        room.GetValidPosition(Vector(room.left - 50.0f, room.depth + 50.0f, room.floor));
        for (int t = 0; t < hotelRoomCount && t < kWalkedRooms; ++t) {
            room.navigation.FindAdjacentRoom(&hotelRoomList[t]);
            room.navigation.FindPath(walker, &hotelRoomList[t], 0.0f);
            CheckPath(path);
        }
    }
    path.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    std::vector<std::vector<uint8_t>> texts = fuzzdisc::SplitTexts(data, size, kMaxNavigationTexts + 1);
    fuzzdisc::OpenTextGroup(kNavigationGroup, {texts.begin() + 1, texts.end()});
    const int first = Read(texts[0]);
    const std::string rooms = Rooms();
    Walk();
    if (Read(texts[0]) != first || Rooms() != rooms) {
        __builtin_trap();
    }
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    fuzzdisc::CloseArchive();
    return 0;
}
