// The road of one request in the quick-play hotel: the player selects the receptionist, opens her
// ring, picks Feed and points at the hungry dog; she walks to it room by room and feeds it, its need
// goes and the happy-dog line counts one more.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/characters/Character.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/MoodIcons.h"
#include "tests/modes/HotelFixture.h"

namespace {

class HotelCommandRoad : public HotelTest {
protected:
    // the pointer's ray straight into the hotel through the character's middle
    static void PointAt(const Character* c) {
        ptr.rayStart[0] = c->x;
        ptr.rayStart[1] = c->y - 500.0f;
        ptr.rayStart[2] = c->z + 15.0f;
        ptr.rayDirection[0] = ptr.rayDirection[2] = 0.0f;
        ptr.rayDirection[1] = 1.0f;
    }
    // select pressed over c for one input pass of the hotel
    void SelectOn(const Character* c) {
        PointAt(c);
        joystickState* js = GetActiveJoystickState();
        js->held = js->changed = kButtonA;
        hotel->Input();
        js->held = js->changed = 0;
    }
};

TEST_F(HotelCommandRoad, FeedingTheHungryDogMakesItHappy) {
    Character* tamsin = Character::Find("Tamsin");
    Dog* pebble = PlacedDog("Pebble");
    ASSERT_TRUE(tamsin && tamsin->GetActor() && pebble);
    pebble->currentMood = DOG_MOOD_HUNGRY;
    pebble->moodLevels[DOG_MOOD_HUNGRY] = 600000;
    Frames(5);
    const int happyBefore = hotel->happyDogCount;
    ASSERT_EQ(happyBefore, hotel->dogCount - 1) << "Pebble alone wants something";
    ExpectScreen("hotel-hungry");  // the line one short, in red

    SelectOn(tamsin);
    ASSERT_EQ(hotel->selectedCharacter, tamsin);
    SelectOn(tamsin);
    ASSERT_NE(hotel->commandRing, nullptr) << "the second select opens her ring";
    Frames(35);  // the ring spins open
    ASSERT_NE(hotel->commandRing, nullptr);
    hotel->commandRing->ButtonHandler(COMMAND_FEED);
    ASSERT_EQ(hotel->PendingCommand(), COMMAND_FEED);
    SelectOn(pebble);
    EXPECT_EQ(hotel->commandRing, nullptr) << "the command given closes the ring";
    EXPECT_EQ(hotel->selectedCharacter, tamsin) << "and keeps the selection";

    const HotelRoomInfo* startRoom = tamsin->room;
    int rooms = 0;
    const HotelRoomInfo* last = startRoom;
    int frames = 0;
    for (; frames < 3000 && pebble->currentMood != DOG_MOOD_NONE; ++frames) {
        Frames(1);
        if (tamsin->room != last) {
            last = tamsin->room;
            ++rooms;
        }
    }
    EXPECT_EQ(pebble->currentMood, DOG_MOOD_NONE) << "fed after " << frames << " fields";
    EXPECT_LT(pebble->moodLevels[DOG_MOOD_HUNGRY], 200000);
    if (pebble->room != startRoom) {
        EXPECT_GT(rooms, 0) << "she walked into the dog's room";
    }
    Frames(1);
    EXPECT_EQ(hotel->happyDogCount, happyBefore + 1);
    // the line reads one more happy dog; once the last icon of the growing need has risen away, no
    // need shows above Pebble any more
    Frames(kMoodIconLife);
    ExpectScreen("hotel-fed");
}

}  // namespace
