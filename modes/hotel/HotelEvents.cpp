// modes/hotel/HotelEvents.cpp: what the hotel's world brings to the player on its own: the front
// desk's customers, the radio scanner's strays and the parts a searching dog finds, with the row of
// picture buttons that lead to them.
#include "game/GameLoop.h"
#include "modes/hotel/HotelManagementMode.h"

void HotelManagementMode::ResetScannerTime() {
    scannerEventTime = 0;
}

void HotelManagementMode::ResetRegistrationTime() {
    registrationEventTime = 0;
}

void HotelManagementMode::SetRegistrationEventTimer() {
    registrationEventTime = gGameTimer;
}

int HotelManagementMode::UpdateButtons() {
    return 1;
}

int HotelManagementMode::InitRegistrationMode() {
    return 1;
}

void HotelManagementMode::PartFound(Dog*) {}
