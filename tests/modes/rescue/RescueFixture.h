// tests/modes/rescue/RescueFixture.h: the hotel's characters of the overlays' fixture, here with their
// own goals and drawn posed, and a hotel area kept as the game keeps it with a hotel mode that counts
// its activations, so that a visit to the alley or the pound is entered and left as the hotel's
// buttons do.
#pragma once
#include "modes/hotel/HotelManagementMode.h"
#include "tests/modes/overlays/OverlayFixture.h"

// the hotel mode as the visits see it (built as the overlays' tests build theirs): only its
// activations are counted
class CountingHotel : public HotelManagementMode {
public:
    CountingHotel() : HotelManagementMode(-1) {}
    int Activate() override {
        ++activations;
        return 1;
    }
    int activations = 0;
};

class RescueTest : public OverlayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // From the hotel into area n with its own mode, as the hotel's fade callbacks do.
    GameMode* Enter(int area);
    // Frames until the hotel is the current area again and the fade is over (at most limit); whether
    // both hold.
    bool RunUntilHotel(int limit);

    CountingHotel* hotel = nullptr;
};
