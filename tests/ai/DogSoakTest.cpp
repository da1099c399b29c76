// The dogs living in the sample disc's hotel: every gadget their needs look for is defined there, a
// running dog plays its running animation, and a hotel of dogs left to themselves holds no more memory
// when they rest again than it did at the start.
#include <gtest/gtest.h>

#include "ai/dogs/DogMoodGoals.h"
#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "game/characters/Character.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Rooms.h"
#include "tests/ai/DogHotel.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Runs dogs in a hotel built from the sample disc, advancing it frame by frame through DogHotel
// and looking at the outcome from outside: definitions found by name, the animation playing, heap
// use. Each test builds its own hotel and stops at once if that reports an error, since the later
// steps need its rooms and dogs. The memory test compares resting states only, because goals in
// progress hold memory legitimately.
class DogSoak : public ConsoleTest {};

TEST_F(DogSoak, EveryGadgetANeedLooksForIsOnTheSampleDisc) {
    DogHotel hotel(BRINDLEMOOR_SAMPLE_DISC, 1, 0);
    ASSERT_EQ(hotel.error(), "");
    for (int mood = DOG_MOOD_HUNGRY; mood <= DOG_MOOD_DIRTY; ++mood) {
        const DogNeedInfo* need = GetDogNeedInfo(mood);
        if (!need) {
            EXPECT_EQ(mood, DOG_MOOD_SICK) << "only sickness has no gadget";
            continue;
        }
        for (const char* name : need->gadgets) {
            // The list of gadget names may be shorter than its array; a null entry ends it.
            if (!name) {
                break;
            }
            SCOPED_TRACE(name);
            const GadgetInfo_tag* g = FindGadgetInfo(name);
            // A failed lookup ends the test here, because the next check reads the gadget's room
            // name through the pointer.
            ASSERT_NE(g, nullptr);
            EXPECT_NE(FindHotelRoomInfo(g->roomName), nullptr) << "it names a room of the hotel";
        }
    }
}

TEST_F(DogSoak, ARunningDogPlaysItsRunningAnimation) {
    DogHotel hotel(BRINDLEMOOR_SAMPLE_DISC, 1, 0);
    ASSERT_EQ(hotel.error(), "");
    Dog* dog = Character::GetDog(0);
    Message go;
    go.type = MSG_GO_TO_ROOM;
    // Picks whichever of the two rooms the dog is not in, so that it has a path to run wherever it
    // was placed.
    go.param = FindHotelRoomInfo(dog->GetRoom() == FindHotelRoomInfo("Lobby") ? "Check In" : "Lobby");
    ASSERT_EQ(Message::SendCharacter(dog, go), 1);
    int running = 0, walking = 0;
    // The order does not start the run at once, so the dog gets up to 200 frames to begin
    // following a path. The loop leaves early when it does.
    for (int n = 0; n < 200 && dog->GetGoal()->GetCurrentSubgoal()->GetType() != GOAL_TYPE_FOLLOW_PATH; ++n) {
        ASSERT_EQ(hotel.Frame(), 1);
    }
    for (int n = 0; n < 20; ++n) {
        ASSERT_EQ(hotel.Frame(), 1);
        // The dog may arrive within these 20 frames, so only those spent following the path are
        // counted. The check that running is above 0 below keeps the walking count from passing
        // just because no frame was counted.
        if (dog->GetGoal()->GetCurrentSubgoal()->GetType() == GOAL_TYPE_FOLLOW_PATH) {
            running += dog->AnimPlaying() == kDogRunAnim;
            walking += dog->AnimPlaying() == kDogWalkAnim;
        }
    }
    EXPECT_GT(running, 0);
    EXPECT_EQ(walking, 0) << "sent to a room, a dog runs";
}

TEST_F(DogSoak, DogsLeftToThemselvesGiveBackWhatTheyTake) {
    DogHotel hotel(BRINDLEMOOR_SAMPLE_DISC, 12, 5);
    ASSERT_EQ(hotel.error(), "");
    // The baseline is taken at rest, and every spell is compared with this same baseline rather
    // than with the spell before it, so a small loss in each spell adds up instead of being
    // hidden.
    hotel.Rest();
    const uint32_t goals = DogHotel::GoalHeapBytes();
    const uint32_t current = DogHotel::CurrentHeapBytes();
    int needs = 0;
    // three spells of ten minutes of play each
    for (int spell = 1; spell <= 3; ++spell) {
        SCOPED_TRACE(spell);
        for (int n = 0; n < DogHotel::kFramesAnHour / 6; ++n) {
            ASSERT_EQ(hotel.Frame(), 1);
            // Keeps the highest number of needy dogs seen in any frame. By the time the hotel
            // rests the needs may be over, and a soak in which none arose would prove nothing
            // about the goals that meet them.
            needs = std::max(needs, hotel.NeedyDogs());
        }
        hotel.Rest();
        EXPECT_EQ(DogHotel::GoalHeapBytes(), goals);
        EXPECT_EQ(DogHotel::CurrentHeapBytes(), current);
        EXPECT_EQ(Goal::DisposedCount(), 0);
    }
    EXPECT_GT(needs, 0) << "the dogs had needs to meet";
}

}  // namespace
