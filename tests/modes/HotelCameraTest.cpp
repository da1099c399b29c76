// The hotel's camera: the zoom bound and the bounds that widen as it zooms in, the D-pad's pan and
// zoom, the follow after a selection with its delay, the glide to a focused gadget, the restriction
// flag, the flight into a room and a click on the portrait.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "game/characters/Character.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "modes/hotel/HotelManagementMode.h"
#include "tests/modes/HotelFixture.h"

namespace {

// The tests put the camera at a known place, set the hotel's follow, focus or flight fields, and
// step UpdateCamera by hand, one call for each frame. Button input goes through ScrollInput first,
// as Hold does. With a fixed frame time the distances and delays come out as exact numbers. Camera
// y is the zoom, from -1030 fully out to -590 fully in, and it decides how far x and z may go, so
// tests that need room to move sideways zoom in first.
class HotelCameraTest : public HotelTest {
protected:
    void SetUp() override {
        HotelTest::SetUp();
        // These are set after the base SetUp so that it cannot overwrite them. A frame then counts
        // 20 ms towards delays, and speeds are scaled by 0.6: a pan of 8 moves 4.8 a frame.
        updateRate = 20;
        updateRatio = 0.6f;
    }
    Camera::Position& Cam() { return gGameCamera.current; }
    // frames of the camera's input and step with the buttons held
    void Hold(u16 buttons, int frames) {
        // ScrollInput moves the camera and UpdateCamera then brings it back within bounds, so the
        // order matters. The buttons are let go at the end so that later calls do not scroll.
        GetActiveJoystickState()->held = buttons;
        for (int i = 0; i < frames; ++i) {
            hotel->ScrollInput();
            hotel->UpdateCamera();
        }
        GetActiveJoystickState()->held = 0;
    }
};

TEST_F(HotelCameraTest, TheBoundsWidenAsTheCameraZoomsIn) {
    // The limits run evenly with the zoom. At y = -810 the camera is 220 of 440 in, a half, so x
    // may reach 116 of 232 and the lowest z is 170, midway between 250 and 90. The highest z goes
    // from 720 to 880 in the same way.
    const struct {
        const char* what;
        float x, y, z;
        float wantX, wantY, wantZ;
    } cases[] = {
        {"fully out the x range collapses to the middle", 100, -1030, 50, 0, -1030, 250},
        {"fully out the top is 160 below the highest", -100, -1030, 1000, 0, -1030, 720},
        {"fully in x reaches 232", 300, -590, 50, 232, -590, 90},
        {"fully in x reaches -232 and z 880", -300, -590, 1000, -232, -590, 880},
        {"half-way", 300, -810, 50, 116, -810, 170},
        {"too far out", 0, -2000, 500, 0, -1030, 500},
        {"too close", 0, -100, 500, 0, -590, 500},
        {"the hotel's opening place is inside", 0, -650, 175, 0, -650, 175},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cam().x = c.x;
        Cam().y = c.y;
        Cam().z = c.z;
        hotel->UpdateCamera();
        EXPECT_FLOAT_EQ(Cam().x, c.wantX);
        EXPECT_FLOAT_EQ(Cam().y, c.wantY);
        EXPECT_FLOAT_EQ(Cam().z, c.wantZ);
    }
}

TEST_F(HotelCameraTest, BAndTheCrossPadZoomUpToTheBounds) {
    Hold(kButtonB | kButtonUp, 100);
    EXPECT_FLOAT_EQ(Cam().y, -590.0f);
    Hold(kButtonB | kButtonDown, 100);
    EXPECT_FLOAT_EQ(Cam().y, -1030.0f);
    // Nothing is held now and the camera already stands on the bound, so this call saves exactly
    // that place.
    hotel->ScrollInput();
    EXPECT_FLOAT_EQ(hotel->savedCameraPosition.y, -1030.0f) << "an activation comes back here";
}

TEST_F(HotelCameraTest, PanningEndsTheFollowAndTheFocus) {
    // Fully out, x has no room at all and the pan would be undone, so the camera is zoomed in
    // first.
    Cam().y = -590.0f;
    const float x = Cam().x;
    hotel->selectedCharacter = PlacedDog("Pebble");
    hotel->followSelected = 1;
    hotel->followDelay = 250;
    hotel->focusedGadget = GetGadgetInfo(0);
    Hold(kButtonRight, 1);
    EXPECT_FLOAT_EQ(Cam().x, x + 8.0f * 0.6f);
    EXPECT_EQ(hotel->followSelected, 0);
    EXPECT_EQ(hotel->focusedGadget, nullptr);
}

TEST_F(HotelCameraTest, TheCameraFollowsTheSelectionAfterItsDelay) {
    Dog* dog = PlacedDog("Pebble");
    Cam().y = -590.0f;
    Cam().x = 0.0f;
    dog->GetActor()->position[0] = 150.0f;
    hotel->selectedCharacter = dog;
    hotel->followSelected = 1;
    // Twelve frames use up 240 of the 250 ms and the camera must stand still; the thirteenth makes
    // 260.
    hotel->followDelay = kHotelFollowDelay;
    // 250 ms at 20 ms a frame: the delay runs out in the thirteenth frame
    for (int i = 0; i < 12; ++i) {
        hotel->UpdateCamera();
        EXPECT_FLOAT_EQ(Cam().x, 0.0f) << "frame " << i;
    }
    for (int i = 0; i < 200; ++i) {
        hotel->UpdateCamera();
    }
    // The camera glides towards its target instead of jumping, so the place is compared with a
    // tolerance of one unit.
    EXPECT_NEAR(Cam().x, 150.0f, 1.0f);
    EXPECT_NEAR(Cam().z, std::max(90.0f, dog->GetActor()->position[2] + 50.0f), 1.0f)
        << "50 above, within bounds";
    EXPECT_FLOAT_EQ(Cam().y, -590.0f) << "the follow keeps the zoom";
}

TEST_F(HotelCameraTest, TheRestrictionStopsTheFollowButNotAGadgetsFocus) {
    Dog* dog = PlacedDog("Pebble");
    Cam().x = 0.0f;
    Cam().y = -1030.0f;
    dog->GetActor()->position[0] = 150.0f;
    hotel->selectedCharacter = dog;
    hotel->followSelected = 1;
    // The delay has already run out, so waiting is not what keeps the camera still.
    hotel->followDelay = -1;
    hotel->flags |= 0x01;
    for (int i = 0; i < 50; ++i) {
        hotel->UpdateCamera();
    }
    EXPECT_FLOAT_EQ(Cam().x, 0.0f);
    GadgetInfo_tag* g = GetGadgetInfo(0);
    ASSERT_NE(g, nullptr);
    g->x = 100.0f;
    g->z = 300.0f;
    // The follow and the restriction both stay set, so this shows the focus working in spite of
    // them.
    hotel->focusedGadget = g;
    hotel->focusTime = 0;
    for (int i = 0; i < 300; ++i) {
        hotel->UpdateCamera();
    }
    // The zoom has to come in for x to arrive: x = 100 is within bounds only from about y = -840
    // on. The z of 350 is 50 above the gadget.
    EXPECT_NEAR(Cam().y, -590.0f, 1.0f) << "a focus pulls the camera fully in even from fully out";
    EXPECT_NEAR(Cam().x, 100.0f, 1.0f);
    EXPECT_NEAR(Cam().z, 350.0f, 1.0f);
    EXPECT_EQ(hotel->focusTime, 300 * 20);
}

TEST_F(HotelCameraTest, TheFlightIntoARoomKnowsNoBounds) {
    Cam().y = -590.0f;
    hotel->roomFlight = 1;
    // Ten frames along y at 16 times 0.6 move the camera 96, to -494, well past the -590 that
    // bounds it otherwise.
    hotel->flightDirection = Vector{0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 10; ++i) {
        hotel->UpdateCamera();
    }
    EXPECT_NEAR(Cam().y, -590.0f + 10 * 16.0f * 0.6f, 0.01f);
}

TEST_F(HotelCameraTest, AClickOnTheSelectedCharactersPortraitFollowsItAtOnce) {
    Dog* dog = PlacedDog("Pebble");
    hotel->focusedGadget = GetGadgetInfo(0);
    // The dog is not selected yet, so the call must change nothing; the same call after the
    // selection starts the follow, without the usual delay, and drops the focus.
    hotel->PortraitSelectInput(dog);
    EXPECT_EQ(hotel->followSelected, 0) << "only the selected character's portrait";
    hotel->selectedCharacter = dog;
    hotel->PortraitSelectInput(dog);
    EXPECT_EQ(hotel->followSelected, 1);
    EXPECT_EQ(hotel->followDelay, 0);
    EXPECT_EQ(hotel->focusedGadget, nullptr);
}

}  // namespace
