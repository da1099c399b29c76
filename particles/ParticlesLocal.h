// particles/ParticlesLocal.h: what the particle kinds ask of the hotel's rooms: the room holding a
// position and whether a position lies in a room's volume.
#pragma once

struct HotelRoomInfo;
struct Vector;

// The first room whose walls and floor-to-ceiling span hold p, or null.
HotelRoomInfo* GetHotelRoomInfo2(const Vector& p);
// 1 when p lies between the room's walls, its front and back and its floor and ceiling.
int IsInRoomVolume(const Vector& p, HotelRoomInfo* room);
