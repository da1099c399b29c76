// game/world/Rooms.cpp: the room definitions reader, the room lookups, positions in a room, dog counts
// and the room highlight.
#include "game/world/Rooms.h"

#include <cmath>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/base/TextReaders.h"
#include "game/world/Elevators.h"

// Reads the hotel's rooms from text into a fixed table, then finds rooms by name or point, picks
// positions in them, counts their dogs and draws their highlight. Parsing fills one slot at a
// time, sets up its navigation and only then counts it, so the lookups, which scan the first
// hotelRoomCount slots in text order, see finished rooms. x runs across a room, y into its depth
// and z upwards; navigation circles are relative to GetRoomCenter. The navigation heap must exist
// while rooms are parsed or cleared, except after Forget.
HotelRoomInfo hotelRoomList[kMaxHotelRooms];
int hotelRoomCount = 0;

namespace {

constexpr const char* kRoomDefinitionsPath = "../../Data/Common/Text/HotelRoomDefs.txt";
constexpr float kWallMargin = 30.0f;
constexpr float kFullTurn = 6.28319f;
constexpr float kRandomCircleFraction = 0.9f;
constexpr int kHighlightFrameMs = 50;
// the whole bitmap on the quad
constexpr GC_particleMapping kWholeBitmap = {{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}};

int ReadDecimalPair(char** cursor, float* a, float* b) {
    return ReadFloat(cursor, a) && MatchWord(",", cursor) && ReadFloat(cursor, b);
}

// id "name" x1 , z1 x2 , z2 depth number a , b c , d
int ReadRoomEntry(char** cursor, HotelRoomInfo* room) {
    // The last four numbers are discarded, but the entry fails without them because the cursor has
    // to move past them.
    float x1, z1, x2, z2, ignored[4];
    if (!ReadInt(cursor, &room->id) || !ReadQuotedStringD(room->name, kRoomNameSize, cursor) ||
        !ReadDecimalPair(cursor, &x1, &z1) || !ReadDecimalPair(cursor, &x2, &z2) ||
        !ReadFloat(cursor, &room->depth) || !ReadInt(cursor, &room->area) ||
        !ReadDecimalPair(cursor, &ignored[0], &ignored[1]) ||
        !ReadDecimalPair(cursor, &ignored[2], &ignored[3])) {
        return 0;
    }
    // The two corners may come in either order: x values 300 and 100 give left 100 and right 300.
    // The point tests rely on left <= right and floor <= ceiling.
    room->left = x1 < x2 ? x1 : x2;
    room->right = x1 < x2 ? x2 : x1;
    room->floor = z1 < z2 ? z1 : z2;
    room->ceiling = z1 < z2 ? z2 : z1;
    return 1;
}

// the rooms of a new section replace every room read before, and their navigation goes back first
void StartRoomSection() {
    // Goes over the whole table, not just the counted rooms, so a slot that a failed read left
    // uncounted is released too.
    for (HotelRoomInfo& room : hotelRoomList) {
        room.navigation.Release();
    }
    hotelRoomCount = 0;
    elevatorCount = 0;
}

// These are prefix tests, so "Room 20" also rules out a longer name such as "Room 201".
bool IsRandomDestination(const HotelRoomInfo& room) {
    return !StringBegins(room.name, "Elevator") && !StringBegins(room.name, "Alley") &&
           !StringBegins(room.name, "Room 20");
}

// The upper limit is applied last and wins when the limits cross: with lo 30 and hi 10 the result
// is 10.
float Clamp(float v, float lo, float hi) {
    if (v < lo) {
        v = lo;
    }
    if (v > hi) {
        v = hi;
    }
    return v;
}

}  // namespace

// The centre in x only: y is 0 and z the floor. This is the origin that circle positions are
// measured from.
Vector HotelRoomInfo::GetRoomCenter() const {
    return Vector(0.5f * (left + right), 0.0f, floor);
}

void HotelRoomInfo::Clear() {
    navigation.Release();
    std::memset(name, 0, sizeof name);
    id = 0;
    left = floor = right = ceiling = depth = 0.0f;
    area = 0;
    dogCount = 0;
    gadget = nullptr;
    highlight = 0;
    highlightClock = 0;
}

Vector HotelRoomInfo::GetRandomPosition() {
    const Vector centre = GetRoomCenter();
    const int count = navigation.GetCircleCount();
    if (count == 0) {
        const float x = GetRandomFloat(left + kWallMargin, right - kWallMargin);
        const float y = GetRandomFloat(kRoomFront, depth - kWallMargin);
        return Vector(x, y, floor);
    }
    // a point of an ordinary circle, never of a doorway or an elevator; a room of linked circles only
    // takes any of them
    int eligible = 0;
    for (int i = 0; i < count; ++i) {
        eligible += navigation.GetCircle(i)->link == nullptr;
    }
    const bool anyCircle = eligible == 0;
    // pick counts down over the eligible circles alone. With circles 0 and 2 of four linked,
    // eligible is 2, and a pick of 1 passes circle 1 and takes circle 3.
    int pick = GetRandomInt(0, (anyCircle ? count : eligible) - 1);
    const PathfindingSystem::Circle* circle = nullptr;
    for (int i = 0; i < count; ++i) {
        const PathfindingSystem::Circle* c = navigation.GetCircle(i);
        if ((anyCircle || c->link == nullptr) && pick-- == 0) {
            circle = c;
            break;
        }
    }
    // The distance is drawn evenly along the radius, not over the area, so points gather towards
    // the middle; the 0.9 keeps them off the rim. centre.y is left out of the sum below because it
    // is 0.
    const float angle = GetRandomFloat(0.0f, kFullTurn);
    const float r = GetRandomFloat(0.0f, kRandomCircleFraction * circle->radius);
    return Vector(circle->x + centre.x + r * std::cos(angle), circle->y + r * std::sin(angle), floor);
}

Vector HotelRoomInfo::GetValidPosition(const Vector& p) const {
    const Vector centre = GetRoomCenter();
    float x = p.x - centre.x;
    float y = p.y - centre.y;
    if (navigation.SetValidPosition(&x, &y)) {
        return Vector(x + centre.x, y + centre.y, floor);
    }
    // kept as the game does: y may reach 30 behind the back wall, while x stays 30 inside the walls
    return Vector(Clamp(p.x, left + kWallMargin, right - kWallMargin),
                  Clamp(p.y, kRoomFront, depth + kWallMargin), floor);
}

int DrawHighlightFrame(int* clock, float x, float y, float z, float width, float height) {
    const int frames = NumResourcesInGroup(kHighlightFrameGroup);
    if (frames <= 0) {
        // no frames to show: nothing is drawn and the clock stays at the start
        *clock = 0;
        return 1;
    }
    // The clock counts milliseconds within one cycle. With 8 frames, 370 shows frame 7; adding 33
    // gives 403, which wraps at 400 to 3.
    const int frame = (*clock / kHighlightFrameMs) % frames;
    // A resource id holds the group in its upper 16 bits and the member, here the frame, in the
    // lower ones.
    GC_bitmap* bitmap = static_cast<GC_bitmap*>(ResourceHandle(RSID((kHighlightFrameGroup << 16) + frame)));
    // A frame that is not loaded is skipped but the clock still advances, so the animation carries
    // on to the next; a failed draw returns before the clock moves.
    if (bitmap) {
        if (!StartParticleSystem()) {
            return 0;
        }
        SetParticleXforms(viewXform, billboardXform);
        SetParticleMaterial(bitmap);
        GC_particle quad = {x, y, z, width, height, {255, 255, 255, 255}};
        DrawParticleStruct(&quad, &kWholeBitmap);
        if (!EndParticleSystem()) {
            return 0;
        }
    }
    *clock = (*clock + updateRate) % (frames * kHighlightFrameMs);
    return 1;
}

int HotelRoomInfo::DrawHighlightParticle() {
    if (!highlight) {
        return 1;
    }
    // Both quad sizes come from the room's height, not its width: floor 0 and ceiling 200 give a
    // centre at z 100 and sizes of 100.
    const float half = 0.5f * (ceiling - floor);
    return DrawHighlightFrame(&highlightClock, 0.5f * (left + right), kRoomFront, floor + half, half, half);
}

int ParseHotelRoomDefinitionsText(char* text) {
    char* cursor = text;
    while (SkipComments(&cursor)) {
        if (!MatchWord("ROOMS", &cursor) || !MatchWord2("{", &cursor)) {
            return 0;
        }
        // Each section starts the table afresh, so after several sections only the last one's
        // rooms remain.
        StartRoomSection();
        while (SkipComments(&cursor) && !MatchWord("}", &cursor)) {
            if (hotelRoomCount >= kMaxHotelRooms) {
                return 0;
            }
            HotelRoomInfo& room = hotelRoomList[hotelRoomCount];
            // Clears out what an earlier section or failed read left in the slot before new values
            // go in.
            room.Clear();
            if (!ReadRoomEntry(&cursor, &room)) {
                return 0;
            }
            // An elevator room also registers a location midway between its side walls, at its
            // full depth and on its floor.
            if (StringBegins(room.name, "Elevator") &&
                !AddElevatorLocation(Vector(0.5f * (room.left + room.right), room.depth, room.floor))) {
                return 0;
            }
            // Comes after the entry is read, since the navigation is set up from the room passed
            // to it.
            if (!room.navigation.Init(&room)) {
                return 0;
            }
            ++hotelRoomCount;
        }
    }
    return 1;
}

int ParseHotelRoomDefinitions() {
    char* text = nullptr;
    if (!LoadSetupFile(RSID_HOTEL_ROOM_DEFINITIONS, kRoomDefinitionsPath, &text)) {
        return 0;
    }
    const int ok = ParseHotelRoomDefinitionsText(text);
    // Freed whether or not the parse succeeded; the rooms hold their names in their own buffers.
    FreeManagedMemory(text, 0);
    return ok;
}

int GetHotelRoomCount() {
    return hotelRoomCount;
}

HotelRoomInfo* GetHotelRoomInfo(int i) {
    return i >= 0 && i < hotelRoomCount ? &hotelRoomList[i] : nullptr;
}

HotelRoomInfo* FindHotelRoomInfo(const char* name) {
    for (int i = 0; i < hotelRoomCount; ++i) {
        if (CaselessEqualString(hotelRoomList[i].name, name)) {
            return &hotelRoomList[i];
        }
    }
    return nullptr;
}

HotelRoomInfo* GetRandomHotelRoomInfo() {
    int eligible = 0;
    for (int i = 0; i < hotelRoomCount; ++i) {
        eligible += IsRandomDestination(hotelRoomList[i]);
    }
    if (eligible == 0) {
        return nullptr;
    }
    // The same countdown as in GetRandomPosition, so each eligible room has one value of pick.
    int pick = GetRandomInt(0, eligible - 1);
    for (int i = 0; i < hotelRoomCount; ++i) {
        if (IsRandomDestination(hotelRoomList[i]) && pick-- == 0) {
            return &hotelRoomList[i];
        }
    }
    return nullptr;
}

// The height must equal the floor exactly, which suits points whose z was copied from a room's
// floor; y is not tested. On a wall shared by two rooms the earlier one wins.
HotelRoomInfo* GetHotelRoomInfo(const Vector& p) {
    for (int i = 0; i < hotelRoomCount; ++i) {
        const HotelRoomInfo& r = hotelRoomList[i];
        if (r.left <= p.x && p.x <= r.right && r.floor == p.z) {
            return &hotelRoomList[i];
        }
    }
    return nullptr;
}

// Accepts any height from floor to ceiling, so it also finds the room of a point above the ground.
HotelRoomInfo* GetHotelRoomInfo2(const Vector& p) {
    for (int i = 0; i < hotelRoomCount; ++i) {
        const HotelRoomInfo& r = hotelRoomList[i];
        if (r.left <= p.x && p.x <= r.right && r.floor <= p.z && p.z <= r.ceiling) {
            return &hotelRoomList[i];
        }
    }
    return nullptr;
}

// Rooms without circles are passed over, even one that contains p. A containing room is returned
// at once; otherwise the shortest distance to a room centre wins, the earlier room on a tie. Null
// when no room has circles.
HotelRoomInfo* GetHotelRoomInfoNearest(const Vector& p) {
    HotelRoomInfo* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < hotelRoomCount; ++i) {
        HotelRoomInfo& r = hotelRoomList[i];
        if (r.navigation.GetCircleCount() == 0) {
            continue;
        }
        if (r.left <= p.x && p.x <= r.right && r.floor <= p.z && p.z <= r.ceiling) {
            return &r;
        }
        const Vector c = r.GetRoomCenter();
        const float d = Vector(c.x - p.x, c.y - p.y, c.z - p.z).Length();
        if (!nearest || d < best) {
            nearest = &r;
            best = d;
        }
    }
    return nearest;
}

// Unlike GetHotelRoomInfo this also checks y, from the room's front to its depth.
bool IsInRoom(const Vector& p, const HotelRoomInfo* room) {
    return room && room->left <= p.x && p.x <= room->right && kRoomFront <= p.y && p.y <= room->depth &&
           room->floor == p.z;
}

bool IsInRoomVolume(const Vector& p, const HotelRoomInfo* room) {
    return room && room->left <= p.x && p.x <= room->right && kRoomFront <= p.y && p.y <= room->depth &&
           room->floor <= p.z && p.z <= room->ceiling;
}

// *dogRoom must be null or the room this dog was last counted in. Leaving comes before entering,
// so placing a dog in its own room takes a count of 2 to 1 and back to 2.
int PlaceDog(HotelRoomInfo** dogRoom, HotelRoomInfo* room) {
    if (*dogRoom) {
        --(*dogRoom)->dogCount;
        *dogRoom = nullptr;
    }
    if (room) {
        ++room->dogCount;
        *dogRoom = room;
    }
    return 1;
}

void ResetHotelRooms() {
    for (HotelRoomInfo& room : hotelRoomList) {
        // Must come before Clear, whose Release would otherwise give memory back to a navigation
        // heap that may be gone; after Forget it finds nothing to free.
        room.navigation.Forget();
        room.Clear();
    }
    hotelRoomCount = 0;
    elevatorCount = 0;
}
