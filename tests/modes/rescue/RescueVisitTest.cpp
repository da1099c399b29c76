// The rescues as room visits: leaving the alley or the pound takes their own actors and leaves the
// hotel's people and dogs where they were.
#include <gtest/gtest.h>

#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"
#include "modes/rescue/LostDogMode.h"
#include "modes/rescue/PoundMode.h"
#include "tests/modes/rescue/RescueFixture.h"

namespace {

using RescueVisit = RescueTest;

// Walks the global actor list and compares area numbers, so it also counts actors of an area that
// is not the current one. The test needs this when it looks at the alley or the pound from the
// hotel.
int ActorsOfArea(int area) {
    int n = 0;
    for (const actor* a = actorList; a; a = a->next) {
        n += a->areaNumber == area ? 1 : 0;
    }
    return n;
}

TEST_F(RescueVisit, TheHotelsCharactersStayThroughAVisitToTheAlleyOrThePound) {
    const struct {
        const char* what;
        int area;
        void (*leave)(GameMode* mode);
    } cases[] = {
        {"the alley, left with EXIT", AREA_ALLEY, [](GameMode* m) { m->ButtonHandler(0); }},
        {"the alley, left by a script's change of area", AREA_ALLEY, [](GameMode*) { SetArea(AREA_HOTEL); }},
        {"the pound, after paying", AREA_POUND, [](GameMode* m) { m->ButtonHandler(kPoundPayButton); }},
    };
    Character* person = Place("Corwin");
    Character* dog = Place("Pippin");
    ASSERT_NE(person, nullptr);
    ASSERT_NE(dog, nullptr);
    // The same two characters go through the three visits, so each visit starts from what the last
    // one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dog has to be in the pound before Enter makes the visit's mode.
        if (c.area == AREA_POUND) {
            Character::FindDog("Rufus")->SetLocation(LOCATION_POUND);
        }
        GameMode* mode = Enter(c.area);
        ASSERT_NE(mode, nullptr);
        EXPECT_GT(ActorsOfArea(c.area), 0) << "the visit places actors of its own";
        c.leave(mode);
        // The counts below are read only once the fade is over, as the actors could still be
        // changing hands during it.
        ASSERT_TRUE(RunUntilHotel(400));
        EXPECT_EQ(ActorsOfArea(c.area), 0) << "the visit's actors go with it";
        for (Character* ch : {person, dog}) {
            ASSERT_NE(ch->GetActor(), nullptr) << ch->name << " must keep its actor";
            EXPECT_EQ(ch->GetActor()->areaNumber, AREA_HOTEL) << ch->name;
        }
    }
}

}  // namespace
