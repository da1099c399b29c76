// particles/RoomStandIns.cpp: until the hotel's rooms are built no position lies in a room; the rooms'
// own definitions take the place of these.
#include "particles/ParticlesLocal.h"

__attribute__((weak)) HotelRoomInfo* GetHotelRoomInfo2(const Vector&) {
    return nullptr;
}

__attribute__((weak)) int IsInRoomVolume(const Vector&, HotelRoomInfo*) {
    return 0;
}
