// tests/modes/HotelFixture.h: a quick-play game in the hotel on the sample disc, as the game loop's
// set-up leaves it: the fixed resources, the rooms, objects and characters read, the hotel area with
// its mode installed (six dogs and two of the staff placed), the first chapter started.
#pragma once
#include "tests/game/ui/UiFixture.h"

class Dog;
class HotelManagementMode;

class HotelTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Leaves the hotel and comes back: a deactivation and an activation through SetArea.
    void LeaveAndReturn();
    // The quick-play dog of that name; the test fails without it.
    Dog* PlacedDog(const char* name);

    HotelManagementMode* hotel = nullptr;
};
