// tests/modes/overlays/OverlayFixture.h: the sample disc's hotel people and dogs, placed, over the
// mode tree of the screen loop, with a new game's player record and the object definitions; a root
// mode stands where the hotel mode's overlays hang, and every message a character is sent is noted.
#pragma once
#include <vector>

#include "tests/game/ui/UiFixture.h"

class Character;
class GameMode;
class HotelManagementMode;

// a message as the character's root goal received it
struct SentMessage {
    const Character* to;
    int type;
    void* param;
};

class OverlayTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The character of that name placed in the lobby, its root goal noting its messages.
    Character* Place(const char* name);
    // A hotel mode of its own (not in the tree) becomes gHotelManagementMode.
    HotelManagementMode* MakeHotel();
    // One update of the tree at a step of ms milliseconds.
    void Step(int ms);

    GameMode* root = nullptr;
    std::vector<SentMessage> sent;
};
