// modes/hotel/HotelManagementMode.cpp: the hotel mode's record, its construction and tear-down.
#include "modes/hotel/HotelManagementMode.h"

HotelManagementMode* gHotelManagementMode = nullptr;

HotelManagementMode::HotelManagementMode(int) {}

HotelManagementMode::~HotelManagementMode() {
    if (gHotelManagementMode == this) {
        gHotelManagementMode = nullptr;
    }
}
