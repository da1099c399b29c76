// game/world/Rooms.h: the hotel's rooms: axis-aligned boxes in world space read from the room
// definitions (resource 17), found by name, index and position, with random and valid positions inside
// them, the count of dogs in each and the room's selection highlight. Each room embeds its navigation.
#pragma once
#include "game/base/Vector.h"
#include "game/world/Pathfinding.h"

struct GadgetInfo_tag;

constexpr int kMaxHotelRooms = 40;
constexpr int kRoomNameSize = 24;     // at most 23 characters and the NUL
constexpr float kRoomFront = -90.0f;  // every room is open at the front, at this y
constexpr unsigned RSID_HOTEL_ROOM_DEFINITIONS = 17;
constexpr int kHighlightFrameGroup = 2326;  // selection highlight frames, one per 50 ms

// One frame of the selection highlight as a billboard centred on (x, y, z), width by height, and
// the clock (milliseconds) stepped by the frame time. Without frames nothing is drawn and the clock
// goes back to 0. 1; 0 when the drawing fails.
int DrawHighlightFrame(int* clock, float x, float y, float z, float width, float height);

// One room. x runs across the building, z up from the floor, y from the open front to the back wall.
class HotelRoomInfo {
public:
    char name[kRoomNameSize];  // found without regard to case
    int id;
    float left;              // smallest world x
    float floor;             // world z of the floor: a character standing in the room has exactly this z
    float right;             // largest world x
    float ceiling;           // world z of the ceiling
    float depth;             // largest world y, the back wall
    int area;                // the number after the depth in the definitions; the room code keeps it only
    int dogCount;            // dogs whose current room this is (kept by PlaceDog)
    GadgetInfo_tag* gadget;  // the built gadget standing here, set by the hotel mode; null otherwise
    int highlight;           // non-zero while the selection highlight shows
    int highlightClock;      // milliseconds
    PathfindingSystem navigation;  // circles are relative to the room centre

    float GetFloorLevel() const { return floor; }
    // (0.5 * (left + right), 0, floor)
    Vector GetRoomCenter() const;
    void SetHighlight(int on) { highlight = on; }
    // A random point of an unlinked circle (of any circle when all are linked), or of the box kept 30
    // inside the walls and the back when the room has no circles; z the floor.
    Vector GetRandomPosition();
    // p moved into the walkable area, or clamped to the box without circles; z the floor.
    Vector GetValidPosition(const Vector& p) const;
    // One billboard of the current highlight frame in the room's front while the highlight is on; the
    // clock then advances by the frame time. 0 when the particle drawing cannot start or end, else 1.
    int DrawHighlightParticle();

    // Zero-fills the record; its navigation is given back first.
    void Clear();
};

extern HotelRoomInfo hotelRoomList[kMaxHotelRooms];
extern int hotelRoomCount;

// Reads the room definitions (resource 17): 1; 0 when the text is missing or malformed, a 41st room or
// a 21st elevator room comes, or a room's navigation cannot be made. Each "ROOMS" section starts the
// tables again.
int ParseHotelRoomDefinitions();
// The same over a NUL-terminated text, which is not changed.
int ParseHotelRoomDefinitionsText(char* text);

int GetHotelRoomCount();
HotelRoomInfo* GetHotelRoomInfo(int i);  // null outside 0 to count - 1
// The first room whose name equals name without regard to case, or null.
HotelRoomInfo* FindHotelRoomInfo(const char* name);
// A random room other than the elevators, the alleys and "Room 20"; null when there is none.
HotelRoomInfo* GetRandomHotelRoomInfo();
// The first room with left <= x <= right and floor exactly p.z (y is not tested), or null.
HotelRoomInfo* GetHotelRoomInfo(const Vector& p);
// The first room with left <= x <= right and floor <= z <= ceiling, or null.
HotelRoomInfo* GetHotelRoomInfo2(const Vector& p);
// The first room with circles holding p in x and z, else the room with circles whose centre is nearest
// (the first of equals); null when no room has circles.
HotelRoomInfo* GetHotelRoomInfoNearest(const Vector& p);
// In the room's box with z exactly its floor (IsInRoom) or anywhere from floor to ceiling (the volume).
bool IsInRoom(const Vector& p, const HotelRoomInfo* room);
bool IsInRoomVolume(const Vector& p, const HotelRoomInfo* room);

// Moves a dog between rooms through the dog's room slot: the room it leaves counts one dog fewer, the
// room it enters (when not null) one more and becomes its room. 1.
int PlaceDog(HotelRoomInfo** dogRoom, HotelRoomInfo* room);

// Tests: every room and elevator stop forgotten, as at power-on (the navigation heap is not touched).
void ResetHotelRooms();
