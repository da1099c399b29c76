// The pound: the standpoint, the guard and the props, the payment, the three-second wait and the way
// back to the hotel.
#include <cstring>

#include <gtest/gtest.h>

#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "modes/rescue/PoundMode.h"
#include "tests/modes/rescue/RescueFixture.h"

namespace {

// Exercises the pound's mode from entry to return: the mode looks up the dog that is away, a
// payment changes that dog's location and stamps the game clock, and Update starts the fade once
// enough game time has passed. The dog must be at the pound before EnterPound, since the lookup
// happens on entry. Time is moved either by real frames or by writing gGameTimer, which gives
// exact limits. The hotel's activation count and the player's away fields show what the visit
// leaves behind.
class PoundTest : public RescueTest {
protected:
    void SetUp() override {
        RescueTest::SetUp();
        dog = Character::FindDog("Rufus");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use dog
        // without checking it again.
        ASSERT_NE(dog, nullptr);
        dog->SetLocation(LOCATION_POUND);  // it got away in the alley
    }
    PoundMode* EnterPound() {
        auto* mode = static_cast<PoundMode*>(Enter(AREA_POUND));
        EXPECT_NE(mode, nullptr) << "the pound has no mode";
        return mode;
    }
    Dog* dog = nullptr;
};

TEST_F(PoundTest, ThePlayerStandsBesideTheGuardWithOnlyPayOffered) {
    PoundMode* mode = EnterPound();
    ASSERT_NE(mode, nullptr);
    // A reference to the live camera is enough here, as no frames run between the entry and the
    // checks.
    const Camera::Position& cam = gGameCamera.current;
    EXPECT_FLOAT_EQ(cam.x, 706.1f);
    EXPECT_FLOAT_EQ(cam.y, -0.4f);
    EXPECT_FLOAT_EQ(cam.z, 40.0f);
    EXPECT_EQ(cam.xAngle, 96.0f);
    EXPECT_EQ(cam.zAngle, 270.0f);
    EXPECT_EQ(cam.zoom, 0.0f);
    EXPECT_EQ(mode->poundDog, dog);
    ASSERT_NE(mode->guard, nullptr);
    EXPECT_STREQ(mode->guard->name, "PoundGuard1");
    ASSERT_NE(mode->guard->GetActor(), nullptr);
    EXPECT_EQ(mode->guard->x, 488.5f);
    EXPECT_EQ(mode->guard->y, 1.5f);
    ASSERT_NE(mode->boltActor, nullptr);
    ASSERT_NE(mode->doorActor, nullptr);
    EXPECT_FLOAT_EQ(mode->boltActor->position[0], -393.3f);
    EXPECT_FLOAT_EQ(mode->boltActor->position[2], 25.4f);
    EXPECT_EQ(mode->boltActor->rotation[2], 45.0f);
    EXPECT_FLOAT_EQ(mode->doorActor->scale[0], 0.8f);
    ASSERT_NE(mode->doorActor->collision, nullptr);
    EXPECT_EQ(mode->doorActor->collision->radius, 100.0f);
    EXPECT_FLOAT_EQ(mode->doorActor->collision->centre[2], 20.0f);
    ASSERT_NE(mode->GetButton(kPoundPayButton), nullptr);
    EXPECT_STREQ(mode->GetButton(kPoundPayButton)->label, "Pay");
    EXPECT_EQ(mode->buttons.Count(), 1) << "Pay is the only button";
}

TEST_F(PoundTest, NeitherTheCrossPadNorThePointerTurnsTheCamera) {
    ASSERT_NE(EnterPound(), nullptr);
    // A copy is needed, because a reference would follow the camera and the comparison would
    // always hold.
    const Camera::Position before = gGameCamera.current;
    // The three parts add up to the 60 frames run below and try the pad alone, the pad with the
    // pointer, and the pointer alone near two opposite corners.
    Replay("x20 left up\nx20 right down pointer 20 20\nx20 pointer 620 500\n");
    Frames(60);
    EXPECT_EQ(gGameCamera.current.xAngle, before.xAngle);
    EXPECT_EQ(gGameCamera.current.zAngle, before.zAngle);
}

TEST_F(PoundTest, PayingMarksTheDogArrivingAndTheButtonGoesAtOnce) {
    PoundMode* mode = EnterPound();
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->ButtonHandler(kPoundPayButton), 1);
    EXPECT_EQ(dog->GetLocation(), LOCATION_ARRIVING);
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_ARRIVING);
    EXPECT_EQ(gCurrPlayer->poundFlag, 1);
    EXPECT_EQ(mode->GetButton(kPoundPayButton), nullptr);
    const unsigned paidAt = mode->paidTime;
    // Moves the clock on so that a second payment, if it were accepted, would leave a different
    // paidTime. The handler still returns 1 for the repeated press.
    gGameTimer += 500;
    ASSERT_EQ(mode->ButtonHandler(kPoundPayButton), 1);
    EXPECT_EQ(mode->paidTime, paidAt) << "a second payment cannot happen";
}

// The wait has to depend on elapsed time alone. A payment at 0 must not pass for no payment, and a
// clock that goes from negative to positive must not end or stretch the wait: from -1000 the two
// checks fall at 1999 and 2000.
TEST_F(PoundTest, TheFadeWaitsThreeThousandMillisecondsOfGameTime) {
    const struct {
        const char* what;
        int paidAt;
    } cases[] = {
        {"paid at 5,000 ms", 5000},
        {"paid when the game clock reads 0", 0},
        {"paid as the clock wraps", -1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round left the dog arriving, so it is put back before the mode looks for
        // it.
        dog->SetLocation(LOCATION_POUND);
        PoundMode* mode = EnterPound();
        ASSERT_NE(mode, nullptr);
        gGameTimer = c.paidAt;
        mode->ButtonHandler(kPoundPayButton);
        // The sum is made in unsigned arithmetic, where wrapping round is well defined.
        gGameTimer = int(unsigned(c.paidAt) + 2999u);
        mode->Update();
        EXPECT_FALSE(IsTransitionActive()) << "2,999 ms after the payment";
        gGameTimer = int(unsigned(c.paidAt) + 3000u);
        mode->Update();
        EXPECT_TRUE(IsTransitionActive()) << "3,000 ms after the payment";
        // Letting the fade finish brings the hotel back, so the next case starts without a
        // transition in progress.
        ASSERT_TRUE(RunUntilHotel(200));
        EXPECT_EQ(dog->GetLocation(), LOCATION_ARRIVING);
    }
}

TEST_F(PoundTest, APauseOfTheGameClockDelaysTheReturn) {
    PoundMode* mode = EnterPound();
    ASSERT_NE(mode, nullptr);
    mode->ButtonHandler(kPoundPayButton);
    PauseGame(1);
    // Longer than the whole wait, so a timer that ran on real time would have started the fade by
    // now.
    Frames(200);  // four seconds of paused play
    EXPECT_FALSE(IsTransitionActive());
    PauseGame(0);
    // At 20 ms a frame this comes to 2,980 ms, just short of the wait; two more frames make 3,020.
    Frames(149);
    EXPECT_FALSE(IsTransitionActive());
    Frames(2);
    EXPECT_TRUE(IsTransitionActive());
    ASSERT_TRUE(RunUntilHotel(200));
}

TEST_F(PoundTest, AfterPayingTheGameFadesBackToTheHotelWhereTheDogArrives) {
    PoundMode* mode = EnterPound();
    ASSERT_NE(mode, nullptr);
    const GameMode::Button* pay = mode->GetButton(kPoundPayButton);
    ASSERT_NE(pay, nullptr);
    Click(pay->normal.dx + pay->normal.dw / 2, pay->normal.dy + pay->normal.dh / 2);
    EXPECT_EQ(dog->GetLocation(), LOCATION_ARRIVING) << "pressing Pay pays";
    ASSERT_TRUE(RunUntilHotel(400));
    EXPECT_EQ(hotel->activations, 1) << "the hotel comes back through its activation";
    EXPECT_EQ(dog->GetLocation(), LOCATION_ARRIVING);
    EXPECT_EQ(gCurrPlayer->poundFlag, 1) << "the hotel gives the dog its fresh need";
    Character* guard = Character::FindHuman("PoundGuard1");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetActor(), nullptr) << "the guard stays in the pound";
    // Runs on after the return to show that the payment does not start a second fade.
    Frames(20);
    EXPECT_FALSE(IsTransitionActive()) << "one fade brings the hotel back";
}

TEST_F(PoundTest, WithNoDogToFetchPayingOnlyTakesThePlayerHome) {
    // The dog is looked up by this name, so one that matches nobody leaves poundDog null although
    // the player's record still says pound.
    std::strcpy(gCurrPlayer->awayName, "Nobody");
    gCurrPlayer->awayLocation = LOCATION_POUND;
    PoundMode* mode = EnterPound();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->poundDog, nullptr);
    ASSERT_EQ(mode->ButtonHandler(kPoundPayButton), 1);
    // Paying clears the stale record completely, so the hotel is not left expecting an arrival,
    // and poundFlag stays 0 because there is no dog to receive the need.
    EXPECT_EQ(gCurrPlayer->awayLocation, LOCATION_HOME);
    EXPECT_STREQ(gCurrPlayer->awayName, "");
    EXPECT_EQ(gCurrPlayer->poundFlag, 0);
    ASSERT_TRUE(RunUntilHotel(400));
}

TEST_F(PoundTest, TheHallIsSeenFromTheStandpointWithPayInTheCorner) {
    ASSERT_NE(EnterPound(), nullptr);
    Frames(5);
    ExpectScreen("pound");
}

}  // namespace
