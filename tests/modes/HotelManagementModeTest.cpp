// The hotel mode in a quick-play game on the sample disc: arrivals placed on activation, the camera's
// event position, the alternating tunes, the order of the deactivation, the happy-dog count and line,
// the star rating, the chapter's check, the end of the tutorial and the "Skip" button.
#include <cstring>

#include <gtest/gtest.h>

#include "ai/framework/Goal.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Streaming.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "tests/modes/HotelFixture.h"

namespace {

// Drives the mode that the fixture installed and reads the outcome from the player's record, the
// actors, the mode's fields and the last presented frame. Activations go through SetArea, and time
// passes through Frames or a direct Update. The table tests run all their cases in one hotel, so a
// case has to set, or undo, whatever the next one reads. The order of these names matters: the
// counting tests give needs to the first ones and take the last one away.
const char* const kQuickPlayDogs[6] = {"Pebble", "Juniper", "Pippin", "Tumble", "Nutmeg", "Domino"};

// pixels of the last presented frame within the rectangle that pass the test
template <typename Test>
int CountPixels(int x0, int y0, int x1, int y1, Test test) {
    // The frame is one array of rows, each kScreenWidth pixels long. Nothing here clips the
    // rectangle, so callers must keep it within the screen.
    const uint32_t* frame = host::LastPresentedFrame();
    int n = 0;
    // The right and bottom edges are excluded, so a rectangle from (left, y) to (left + 64, y +
    // 32) covers exactly 64 * 32 = 2048 pixels, which the exact counts of the star test rely on.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = frame[y * kScreenWidth + x];
            // Red is the lowest byte, then green, then blue: 0x00102030 is passed on as r 0x30, g
            // 0x20, b 0x10. The shift binds tighter than the mask.
            n += test(int(p & 0xFF), int(p >> 8 & 0xFF), int(p >> 16 & 0xFF)) ? 1 : 0;
        }
    }
    return n;
}

// An overlay that starts the hotel's tune as it closes, as a front-desk form does.
class TuneOnClose : public GameMode {
public:
    // Stream 2 is the one that carries the hotel's tune. If the mode stopped the music first and
    // deleted its children afterwards, this destructor would leave a tune playing with no hotel
    // behind it.
    ~TuneOnClose() override { GameMode::PlayStream(2, 516, 100, 1); }
};

// Each case marks a dog as arriving while the hotel is already active, and LeaveAndReturn then
// supplies the activation that has to bring it in. The player's record is seeded before that
// activation and read after it, with no frame in between.
TEST_F(HotelTest, AnActivationPlacesEveryArrivingDogAtTheFrontDesk) {
    HotelRoomInfo* checkIn = FindHotelRoomInfo("Check In");
    ASSERT_NE(checkIn, nullptr);
    const struct {
        const char* what;
        const char* dog;
        int stage;
        // The activation has to use these two up: both are checked to be 0 afterwards. The last
        // two cases differ in poundFlag alone, which turns goal 15 off and the new need on.
        int dogLeft, poundFlag;
        // The goal numbers in the case names run on across the stages, three to a stage: flag 1 of
        // stage 1 is goal 3 * 1 + 1 = 4, flag 0 of stage 4 is goal 12 and flag 0 of stage 5 is
        // goal 15.
        int goals[3];  // the stage's goal flags after the arrival
        bool newNeed;
    } cases[] = {
        {"Rufus rescued from the alley counts goal 4", "Rufus", 1, 0, 0, {0, 1, 0}, false},
        {"another dog from the alley counts goal 5", "Clover", 1, 0, 0, {0, 0, 1}, false},
        {"a dog paid for at the pound counts goal 12 and comes with a need",
         "Clover",
         4,
         0,
         1,
         {1, 0, 0},
         true},
        {"a new dog after one left counts goal 15", "Clover", 5, 1, 0, {1, 0, 0}, false},
        {"a dog bought after one left does not count goal 15", "Clover", 5, 1, 1, {0, 0, 0}, true},
    };
    Dog* pebble = PlacedDog("Pebble");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dog* dog = Character::FindDog(c.dog);
        ASSERT_NE(dog, nullptr);
        gCurrPlayer->stage = c.stage;
        // The first case sets flag 1 and the second expects it to be 0, so the flags cannot be
        // carried over.
        std::memset(gCurrPlayer->goalDone, 0, sizeof gCurrPlayer->goalDone);
        gCurrPlayer->dogLeft = uint16_t(c.dogLeft);
        gCurrPlayer->poundFlag = uint16_t(c.poundFlag);
        ASSERT_NE(dog->AddActor(-300.0f, 0.0f, 1.0f, 0.0f), nullptr);
        dog->SetLocation(LOCATION_ARRIVING);
        // No frame runs between this reading and the comparison, so Pebble has no time to walk; a
        // different x could come only from the activation.
        const float pebbleX = pebble->GetActor()->position[0];
        LeaveAndReturn();
        actor* a = dog->GetActor();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(dog->GetLocation(), LOCATION_HOME);
        EXPECT_EQ(dog->GetRoom(), checkIn);
        EXPECT_TRUE(IsInRoom(Vector{a->position[0], a->position[1], a->position[2]}, checkIn))
            << "at a walkable point of the check-in room, on its floor";
        EXPECT_EQ(a->visible, 1);
        EXPECT_EQ(a->frozen, 0);
        EXPECT_EQ(a->areaNumber, AREA_HOTEL);
        ASSERT_NE(dog->GetGoal(), nullptr);
        ASSERT_TRUE(dog->GetGoal()->HasSubgoals());
        EXPECT_EQ(dog->GetGoal()->GetSubgoal()->GetType(), GOAL_TYPE_GOTO_ROOM_POS_RAND)
            << "it walks to the lobby";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(gCurrPlayer->goalDone[k], c.goals[k]) << "goal flag " << k;
        }
        EXPECT_EQ(gCurrPlayer->dogLeft, 0);
        EXPECT_EQ(gCurrPlayer->poundFlag, 0);
        if (c.newNeed) {
            const int m = dog->currentMood;
            EXPECT_TRUE(m >= DOG_MOOD_HUNGRY && m <= DOG_MOOD_DIRTY && m != DOG_MOOD_BATHROOM) << m;
            // The limit moves with the stage: a dog bought in stage 4 may get a need whose start
            // stage is at most 5, one bought in stage 5 a need that starts at 6 at the latest.
            EXPECT_LE(Dog::moodStartStage[m], c.stage + 1) << "a need of this chapter";
            EXPECT_EQ(dog->moodLevels[m], 1000000);
        }
        EXPECT_EQ(pebble->GetActor()->position[0], pebbleX) << "a dog at home stays where it is";
        // Clover serves four cases in a row, and each calls AddActor again, so the old actor has
        // to go first. The need is cleared too, or it would still be there in a case that expects
        // none to be given.
        DisposeActor(a);
        dog->currentMood = DOG_MOOD_NONE;
    }
}

TEST_F(HotelTest, ADogAtTheFrontDeskWalksIntoTheCheckInRoom) {
    Dog* rufus = Character::FindDog("Rufus");
    ASSERT_NE(rufus, nullptr);
    // DogEnter is expected to place the actor by itself and to give it the goal. The position can
    // be compared exactly because no frame has yet let the dog walk.
    ASSERT_EQ(hotel->DogEnter(rufus), 1);
    ASSERT_NE(rufus->GetActor(), nullptr);
    EXPECT_EQ(rufus->GetActor()->position[0], 340.0f);
    EXPECT_EQ(rufus->GetActor()->position[1], 150.0f);
    ASSERT_TRUE(rufus->GetGoal() && rufus->GetGoal()->HasSubgoals());
    EXPECT_EQ(rufus->GetGoal()->GetSubgoal()->GetType(), GOAL_TYPE_GOTO_ROOM_POS_RAND);
    ASSERT_EQ(hotel->DogLeave(rufus), 1);
    EXPECT_EQ(rufus->GetActor(), nullptr);
    // A repeated DogLeave has to succeed without an actor to remove, so callers need not ask first
    // whether the dog is still placed.
    EXPECT_EQ(hotel->DogLeave(rufus), 1) << "a dog no longer placed";
}

TEST_F(HotelTest, ALoadedGameRestoresItsCharactersObjectsAndGadgets) {
    Dog* rufus = Character::FindDog("Rufus");
    Dog* clover = Character::FindDog("Clover");
    ASSERT_TRUE(rufus && clover);
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    ASSERT_NE(lobby, nullptr);
    TITLE_PlayerInfoStruct& p = *gCurrPlayer;
    // An index of 0xFF marks a slot as empty. Emptying them all leaves the three slots filled
    // below as the only ones to restore.
    for (SavedCharacter& slot : p.characters) {
        slot.index = 0xFF;
    }
    const Vector at = lobby->GetRoomCenter();
    // The values are x, y, z, the heading, the character's registry index, its location, its mood
    // and the three level bytes, which end up in moodLevels[1] to moodLevels[3].
    p.characters[0] = {at.x, at.y, at.z, 90.0f, rufus->registryIndex, 0, DOG_MOOD_THIRSTY, {255, 0, 128}, 0};
    // Valid indices end at GetCount() - 1, so this one is just past the end. It stands between two
    // good slots on purpose for the check: Clover in slot 2 must be restored even though slot 1
    // names nobody.
    p.characters[1] = {at.x, at.y, at.z, 0.0f, uint8_t(Character::GetCount()),
                       0,    0,    {},   0};  // no such character
    p.characters[2] = {at.x + 10.0f, at.y, at.z, 0.0f, clover->registryIndex, 0, 0, {}, 0};
    // Slot 2 gives Clover location 0, but the dog has to end up at the pound, hidden and frozen.
    // The name and location kept here therefore win over what the slot says.
    std::strcpy(p.awayName, "Clover");
    p.awayLocation = LOCATION_POUND;
    std::memset(p.foundObjects, 0, sizeof p.foundObjects);
    p.foundObjects[0] = 0x01;  // object 0, least significant bit first
    p.gadgetStates[1] = 0x85;  // broken, wear 5
    ASSERT_EQ(hotel->RestoreSavedCharacters(), 1);
    ASSERT_NE(rufus->GetActor(), nullptr);
    EXPECT_EQ(rufus->GetRoom(), lobby);
    EXPECT_EQ(rufus->GetActor()->rotation[2], 90.0f) << "the saved heading";
    EXPECT_EQ(rufus->currentMood, DOG_MOOD_THIRSTY);
    EXPECT_EQ(rufus->moodLevels[1], 1000000) << "a byte of 255 is the full level";
    EXPECT_EQ(rufus->moodLevels[2], 0);
    // Integer arithmetic, multiplied before it is divided: 128000000 / 255 is truncated to 501960.
    // Dividing first would give 0 for every byte below 255.
    EXPECT_EQ(rufus->moodLevels[3], 128 * 1000000 / 255);
    ASSERT_NE(clover->GetActor(), nullptr);
    EXPECT_EQ(clover->GetLocation(), LOCATION_POUND) << "the dog away waits at the pound";
    EXPECT_EQ(clover->GetActor()->visible, 0);
    EXPECT_EQ(clover->GetActor()->frozen, 1);
    ASSERT_NE(GetObjectInfo(0), nullptr);
    EXPECT_EQ(GetObjectInfo(0)->found, 1);
    ASSERT_NE(GetGadgetInfo(1), nullptr);
    EXPECT_EQ(GetGadgetInfo(1)->broken, 1);
    EXPECT_EQ(GetGadgetInfo(1)->wear, 5);
    // Bit 0 is now clear and bit 1 set, so object 0 must go back to not found: a restore has to
    // write the zeros as well as the ones, or a second load would keep finds from the first.
    p.foundObjects[0] = 0x02;
    // The top bit is the broken flag and the low seven bits are the wear. 0x85 was 0x80 + 5; 0x7F
    // has the flag clear and holds the largest wear that fits, 127.
    p.gadgetStates[1] = 0x7F;
    p.awayLocation = 0;
    hotel->RestoreSavedCharacters();
    EXPECT_EQ(GetObjectInfo(0)->found, 0) << "bit 1 is the next object's";
    EXPECT_EQ(GetGadgetInfo(1)->broken, 0);
    EXPECT_EQ(GetGadgetInfo(1)->wear, 127);
}

// Each case goes through two activations with the same actor. The first, with the dog still away,
// must leave it hidden and frozen; the second, after the location has changed to arriving, must
// show it and wake it.
TEST_F(HotelTest, ALoadedDogAwayStaysOutOfTheHotelUntilItArrives) {
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    ASSERT_NE(lobby, nullptr);
    const Vector at = lobby->GetRoomCenter();
    const struct {
        const char* what;
        int location;
    } cases[] = {
        {"a dog left at the pound", LOCATION_POUND},
        {"a dog waiting in the alley", LOCATION_ALLEY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dog* rufus = Character::FindDog("Rufus");
        ASSERT_NE(rufus, nullptr);
        TITLE_PlayerInfoStruct& p = *gCurrPlayer;
        for (SavedCharacter& slot : p.characters) {
            slot.index = 0xFF;
        }
        // a save keeps the dog away as a placed character with its location
        p.characters[0] = {at.x, at.y, at.z, 0.0f, rufus->registryIndex, uint8_t(c.location), 0, {}, 0};
        std::strcpy(p.awayName, "Rufus");
        // The location stands in the save twice, in the character's slot and here beside the name,
        // and both are given the same value.
        p.awayLocation = c.location;
        ASSERT_EQ(hotel->RestoreSavedCharacters(), 1);
        actor* a = rufus->GetActor();
        ASSERT_NE(a, nullptr);
        LeaveAndReturn();
        EXPECT_EQ(a->visible, 0) << "the hotel's activation must not show a dog that is away";
        EXPECT_EQ(a->frozen, 1) << "nor wake it";
        EXPECT_EQ(rufus->GetLocation(), c.location);
        // Only the location changes here. The actor stays hidden and frozen until the next
        // activation reads the new value and brings the dog in.
        rufus->SetLocation(LOCATION_ARRIVING);
        LeaveAndReturn();
        EXPECT_EQ(rufus->GetLocation(), LOCATION_HOME) << "paid for or caught, it arrives";
        EXPECT_EQ(a->visible, 1);
        EXPECT_EQ(a->frozen, 0);
        EXPECT_EQ(a->areaNumber, AREA_HOTEL);
        // The next case restores Rufus again, so the actor of this one must not be left over.
        DisposeActor(a);
    }
}

TEST_F(HotelTest, AnEventPositionShowsOnceThenTheSavedPositionAgain) {
    hotel->savedCameraPosition.x = 40.0f;
    // The copy makes the two positions equal except in x, so x alone tells which one the camera
    // took: -120 for the event, 40 for the saved one.
    gEventPosition = hotel->savedCameraPosition;
    gEventPosition.x = -120.0f;
    // The two halves of LeaveAndReturn are written out because the flag has to be raised after the
    // hotel is left and before it is activated again.
    SetArea(AREA_NONE);
    gEventPositionAvailable = 1;  // as the gadget building mode leaves it
    SetArea(AREA_HOTEL);
    EXPECT_EQ(gGameCamera.current.x, -120.0f);
    EXPECT_EQ(gEventPositionAvailable, 0);
    // The hotel is left here with the camera at -120. The saved x must still be 40 afterwards, so
    // a view that came from an event may not be stored as the hotel's own.
    LeaveAndReturn();
    EXPECT_EQ(gGameCamera.current.x, 40.0f);
}

TEST_F(HotelTest, TheHotelTunesAlternateOnEachActivation) {
    // The fixture's set-up already counts as the first activation, so the first tune is in the
    // stream's list before this test does anything.
    GC_stream_tag* music = GameMode::GetStream(2);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->oneEntryList[0], 515u) << "the creation's activation";
    LeaveAndReturn();
    EXPECT_EQ(music->oneEntryList[0], 516u);
    // It takes a third activation to tell alternating from counting on: the entry has to be 515
    // again, not 517.
    LeaveAndReturn();
    EXPECT_EQ(music->oneEntryList[0], 515u);
}

TEST_F(HotelTest, LeavingClosesTheOverlaysBeforeTheMusicStops) {
    ASSERT_EQ(GameMode::StreamPlaying(2), 1) << "the hotel's tune";
    hotel->AddChild(new TuneOnClose);
    // The panel is reachable in two ways, as a child of the mode and through characterHud. When
    // the children are deleted the field has to be cleared as well, or it would point at a deleted
    // panel.
    hotel->characterHud = new CharacterHudOverlay(PlacedDog("Pebble"), 0, 0);
    hotel->AddChild(hotel->characterHud);
    hotel->selectedCharacter = PlacedDog("Pebble");
    hotel->sketchOpen = 1;
    hotel->roomFlight = 1;
    SetArea(AREA_NONE);
    // The mode is only deactivated at this point, not deleted, so its fields can still be read
    // through hotel.
    EXPECT_EQ(GameMode::StreamPlaying(2), 0) << "the music stops after the overlays: none outlives the hotel";
    EXPECT_EQ(hotel->children.Count(), 0);
    EXPECT_EQ(hotel->characterHud, nullptr);
    EXPECT_EQ(hotel->selectedCharacter, nullptr);
    EXPECT_EQ(hotel->sketchOpen, 0) << "the sketch book is closed with the overlays";
    EXPECT_EQ(hotel->roomFlight, 0);
    EXPECT_EQ(PlacedDog("Pebble")->GetActor()->frozen, 1) << "the hotel's actors wait, frozen";
    SetArea(AREA_HOTEL);
    EXPECT_EQ(PlacedDog("Pebble")->GetActor()->frozen, 0);
}

TEST_F(HotelTest, AnAreaThatCannotBeLoadedLeavesTheHotelWithItsOwnMode) {
    // the sample disc holds no groups of the part-search rooms (9) nor of the pet shop (7)
    const struct {
        const char* what;
        // A pointer to member lets one body try both ways out of the hotel. Each is expected to
        // return 1 although its area cannot be entered, so the return value does not report the
        // failure.
        int (HotelManagementMode::*enter)();
        int area;
    } cases[] = {
        {"a room's part search", &HotelManagementMode::EnterRoomCallback, 9},
        {"the pet shop", &HotelManagementMode::EnterPetshopCallback, AREA_PETSHOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // EnterRoomCallback takes its destination from the room under the pointer, so this is set
        // anew for each case together with the flight.
        hotel->pointerRoom = FindHotelRoomInfo("Sleeping Room 2");
        ASSERT_EQ(hotel->pointerRoom->area, 9);
        hotel->roomFlight = 1;
        // The search below starts from this length, so text reported by the set-up or by the
        // previous case cannot satisfy it.
        const size_t logged = host::ReportCaptured().size();
        EXPECT_EQ((hotel->*c.enter)(), 1);
        EXPECT_EQ(gArea, gAreaFacade) << "the hotel stays the current area";
        ASSERT_NE(gArea, nullptr);
        EXPECT_EQ(gArea->GetGameMode(), hotel) << "no other mode takes the hotel's place";
        EXPECT_EQ(hotel->active, 1);
        EXPECT_EQ(hotel->roomFlight, 0) << "the camera's flight at the room is over";
        EXPECT_EQ(GameMode::StreamPlaying(2), 1) << "the hotel's tune plays again";
        EXPECT_NE(host::ReportCaptured().find("Areas: area " + std::to_string(c.area) + " cannot be entered",
                                              logged),
                  std::string::npos);
        // A change of area that was merely put off would take effect in these frames, so the area
        // is checked once more after them.
        Frames(2);
        EXPECT_EQ(gArea, gAreaFacade);
    }
}

TEST_F(HotelTest, TheHappyCountTakesPlacedDogsAndTheContentOnesAtHome) {
    const struct {
        const char* what;
        // The two numbers cut the six dogs into runs. With 4 and 1, dogs 0 to 3 are hungry, dog 4
        // is content in the alley and dog 5 is content at home: 1 happy dog out of 6.
        int needs;  // the first this many dogs have a need
        int away;   // the next this many are content but away
        // No actor is created again after this case, so it has to stay the last one. With 0 dogs
        // the percentage must come out as 0 without a division by the count.
        bool unplaced;
        int happy, dogs, percent;
    } cases[] = {
        {"six content dogs at home", 0, 0, false, 6, 6, 100},
        {"three with a need: 300 / 6", 3, 0, false, 3, 6, 50},
        {"one content dog away counts as a dog only", 2, 1, false, 3, 6, 50},
        {"four with a need and one away: 100 / 6 truncated", 4, 1, false, 1, 6, 16},
        {"no dog placed", 0, 0, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 6; ++i) {
            Dog* dog = Character::FindDog(kQuickPlayDogs[i]);
            dog->currentMood = i < c.needs ? DOG_MOOD_HUNGRY : DOG_MOOD_NONE;
            dog->location = i >= c.needs && i < c.needs + c.away ? LOCATION_ALLEY : LOCATION_HOME;
            if (c.unplaced && dog->GetActor()) {
                DisposeActor(dog->GetActor());
            }
        }
        // Called directly, without a frame, so no mood or location can change between the set-up
        // of the case and the count.
        hotel->CountHappyDogs();
        EXPECT_EQ(hotel->happyDogCount, c.happy);
        EXPECT_EQ(hotel->dogCount, c.dogs);
        EXPECT_EQ(hotel->happyDogPercent, c.percent);
    }
}

TEST_F(HotelTest, TheHappyLineIsRedBelowSixtyPercent) {
    // the line's rows at the safe area's upper right
    const int x0 = displaySafeArea.right - 200, x1 = displaySafeArea.right;
    const int y0 = displaySafeArea.top, y1 = displaySafeArea.top + 60;
    // the hint to keep more dogs happy, seen before: its speech box would lie over the line
    gCurrPlayer->helpShown[19] = 1;
    const struct {
        const char* what;
        int needs;
        // Takes the sixth dog away for good, so this case must come last. It leaves 3 * 100 / 5 =
        // 60, the lowest percentage that is still drawn in white.
        bool fiveDogs;
        const char* line;
        bool red;
    } cases[] = {
        {"three happy out of six is 50 %", 3, false, "3 out of 6", true},
        {"six happy out of six", 0, false, "6 out of 6", false},
        {"three happy out of five is exactly 60 %", 2, true, "3 out of 5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 6; ++i) {
            Dog* dog = Character::FindDog(kQuickPlayDogs[i]);
            dog->currentMood = i < c.needs ? DOG_MOOD_HUNGRY : DOG_MOOD_NONE;
            if (c.fiveDogs && i == 5 && dog->GetActor()) {
                DisposeActor(dog->GetActor());
            }
            // no need comes up during the two frames
            for (int& rate : dog->moodRates) {
                rate = 0;
            }
        }
        Frames(2);
        // This extra call makes the line the last text written, so that the buffer holds it. It is
        // not presented, and the pixel counts still read the frame from the calls above.
        hotel->DrawDogHappyPercent();
        EXPECT_STREQ(TextOutputBuffer(), c.line) << "the count row's text";
        const int red =
            CountPixels(x0, y0, x1, y1, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
        const int white =
            CountPixels(x0, y0, x1, y1, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; });
        if (c.red) {
            // The amount of the expected colour depends on the glyphs and is only given a lower
            // bound, while the other colour must be missing altogether.
            EXPECT_GT(red, 100);
            EXPECT_EQ(white, 0);
        } else {
            EXPECT_GT(white, 100);
            EXPECT_EQ(red, 0);
        }
    }
}

TEST_F(HotelTest, TheStarRatingShowsFromStageSixOn) {
    // the star's yellow and the darker yellow of the placeholder picture's label
    const auto star = [](int r, int g, int b) { return r > 100 && g > 80 && b < 60 && r > g; };
    const int cx = displaySafeArea.centerX;
    for (int stage : {5, 6, 9}) {
        SCOPED_TRACE(stage);
        gCurrPlayer->stage = stage;
        Frames(1);
        // Stage 5 shows none, stage 6 one and stage 9 four.
        const int stars = stage < 6 ? 0 : stage - 5;
        // Every pixel of a star has to pass the test, which makes 1024 for stage 6 and 4096 for
        // stage 9. The same total is found again in the row's rectangle below, so no star can be
        // drawn anywhere else.
        EXPECT_EQ(CountPixels(0, 0, kScreenWidth, kScreenHeight, star), stars * 32 * 32);
        if (stars) {
            // The font has to be selected first, since the height asked for next is that of the
            // current font.
            ASSERT_EQ(TextOutputSelectFont(46), 1);
            const int y = displaySafeArea.top + TextOutputGetFontHeight();
            // Half the row's width to the left of the centre: four stars are 128 pixels wide and
            // start at cx - 64.
            const int left = cx - stars * 32 / 2;
            EXPECT_EQ(CountPixels(left, y, left + stars * 32, y + 32, star), stars * 32 * 32)
                << "a row centred on the safe area, one font height below its top";
        }
    }
}

TEST_F(HotelTest, TheChapterCheckReadsThePreviousFramesCount) {
    for (const char* name : kQuickPlayDogs) {
        Character::FindDog(name)->currentMood = DOG_MOOD_HUNGRY;
    }
    // This frame stores a percentage of 0, which the first Update below will still find when it
    // checks the chapter.
    Frames(1);
    ASSERT_EQ(hotel->happyDogPercent, 0);
    // With all three goals done, the dogs' happiness is the only thing left that can hold the
    // chapter open.
    gCurrPlayer->goalDone[0] = gCurrPlayer->goalDone[1] = gCurrPlayer->goalDone[2] = 1;
    // A value other than 0, so that the reset at the chapter's end can be seen.
    hotel->scannerEventTime = 500;
    for (const char* name : kQuickPlayDogs) {
        Character::FindDog(name)->currentMood = DOG_MOOD_NONE;
    }
    // Update is called by hand to run exactly one check and one count at a time. The first call
    // checks against 0 and then stores 100; the second checks against 100.
    hotel->Update();
    EXPECT_EQ(gCurrPlayer->chapterStarted, 1) << "the check comes before this frame's count";
    EXPECT_EQ(hotel->happyDogPercent, 100);
    hotel->Update();
    EXPECT_EQ(gCurrPlayer->chapterStarted, 0) << "the chapter ends on the next frame";
    EXPECT_EQ(hotel->scannerEventTime, 0) << "the scanner waits anew";
    SetArea(AREA_NONE);  // the chapter's question goes with the hotel's overlays
}

TEST_F(HotelTest, TheNextChapterRestartsTheFrontDesksTimer) {
    // Timer and field start out different, so equality afterwards can only come from the call.
    gGameTimer = 123456;
    hotel->registrationEventTime = 0;
    ChapterStartEvents();
    EXPECT_EQ(hotel->registrationEventTime, 123456);
}

TEST_F(HotelTest, TheTutorialEndsOnceItsScriptHasFinished) {
    Dog* pebble = PlacedDog("Pebble");
    // Kept for its address alone. The goal may be gone after the Update and must not be read
    // through this pointer.
    const Goal* before = pebble->GetGoal();
    // Pressing "Skip" raises the same flag, as the next test shows. Here it is set by hand, so the
    // Update can end the tutorial without a fade.
    hotel->endingTutorial = 1;
    hotel->Update();
    EXPECT_EQ(hotel->endingTutorial, 0);
    EXPECT_EQ(gCurrPlayer->nextGadget, 2);
    ASSERT_NE(pebble->GetGoal(), nullptr);
    EXPECT_NE(pebble->GetGoal(), before) << "every dog decides anew";
    EXPECT_EQ(pebble->GetGoal()->GetType(), GOAL_TYPE_DOG_DECIDE);
}

TEST_F(HotelTest, PressingSkipTwiceStartsOneFade) {
    ASSERT_NE(hotel->AddRightBoneButton("Skip", nullptr, 0), nullptr);
    hotel->ButtonHandler(0);
    // The first press removes the button, so the second one arrives for an id that no longer
    // exists and must start nothing.
    hotel->ButtonHandler(0);
    EXPECT_EQ(hotel->endingTutorial, 1);
    EXPECT_EQ(hotel->GetButton(0), nullptr);
    EXPECT_EQ(IsTransitionActive(), 1);
    // The callbacks share one buffer, so a second fade would show up as a second used slot.
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 1) << "one fade with one callback";
    // The limit keeps a fade that never ends from hanging the test; the check after the loop then
    // fails instead.
    for (int i = 0; i < 200 && IsTransitionActive(); ++i) {
        Frames(1);
    }
    EXPECT_EQ(IsTransitionActive(), 0);
}

}  // namespace
