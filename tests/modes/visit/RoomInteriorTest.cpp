// tests/modes/visit/RoomInteriorTest.cpp: the room visit's camera, looking around and script check.
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "game/areas/Area.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "modes/visit/RoomInteriorMode.h"
#include "tests/modes/visit/VisitFixture.h"

namespace {

using RoomInterior = VisitTest;

// Room visits are driven through a real RoomInteriorMode, built directly where only its checks
// matter and fetched from the workshop area where the camera or the way out is tested. Input
// blocking sits in flag 0x01 of the mode, and a matching script handler can override it or refuse
// the action. The camera, the current area and the transition are globals, so the tests read
// results from them rather than from the mode. Those that go through EnterWorkshop cast the area's
// game mode back to RoomInteriorMode.
TEST_F(RoomInterior, AsksItsHandlersByKindAndTarget) {
    int character = 0, other = 0;
    const intptr_t who = reinterpret_cast<intptr_t>(&character);
    const struct {
        const char* what;
        int kind;  // of the handler; -1 none
        intptr_t target;
        int active;
        unsigned blocked;
        int askedKind;
        void* askedTarget;
        int allowed;
    } cases[] = {
        {"no handler, no block: it goes ahead", -1, 0, 0, 0, 1, nullptr, 1},
        {"no handler, input blocked", -1, 0, 0, 1, 1, nullptr, 0},
        {"an active handler of any character", 1, 0, 1, 1, 1, &character, 1},
        {"an active handler of that character", 1, who, 1, 1, 1, &character, 1},
        {"a handler of another character does not match", 1, who, 1, 1, 1, &other, 0},
        {"an inactive handler refuses", 1, 0, 0, 0, 1, nullptr, 0},
        {"kind 0 matches any action", 0, who, 0, 0, 1, nullptr, 0},
        {"other kinds never match here", 17, 0, 0, 0, 17, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomInteriorMode* m = new RoomInteriorMode(0, 0);
        ASSERT_NE(m, nullptr);
        m->SetFlag(0x01, c.blocked);
        // With kind -1 no handler is registered, so the answer rests on the blocked flag alone.
        if (c.kind >= 0) {
            AddHandler(m, c.kind, c.target, c.active);
        }
        // With the flag clear, the inactive kind 1 and kind 0 rows still expect 0, so a matching
        // handler decides before the flag does.
        EXPECT_EQ(m->CheckRestrictedInput(c.askedKind, c.askedTarget), c.allowed);
        delete m;
    }
}

TEST_F(RoomInterior, LeavingDisposesOnlyTheActorsOfTheAreasOwnNumber) {
    const int areas[] = {AREA_NONE, AREA_HOTEL, AREA_ALLEY, 255};  // 255: an actor no area shows
    const struct {
        const char* what;
        int number;  // of the current area
        bool survives[4];
    } cases[] = {
        {"a visit to the alley takes the alley's actors", AREA_ALLEY, {true, true, false, true}},
        {"an area without a number takes none, the hotel's included", AREA_NONE, {true, true, true, true}},
    };
    ASSERT_NE(gArea, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gArea->areaNumber = c.number;
        std::vector<actor*> made;
        for (int area : areas) {
            actor* a = nullptr;
            ASSERT_EQ(AddActor(0.0f, 0.0f, 0.0f, kActorModel, &a), 1);
            a->areaNumber = uint8_t(area);
            made.push_back(a);
        }
        // Building and at once deleting the mode is the whole visit here; the destructor must read
        // gArea's number, set above.
        delete new RoomInteriorMode(0, 0);
        for (size_t i = 0; i < made.size(); ++i) {
            const bool live = IsLive(made[i]);
            EXPECT_EQ(live, c.survives[i]) << "the actor of area " << areas[i];
            // Survivors are disposed by hand so that the next case starts without them in the
            // actor list.
            if (live) {
                DisposeActor(made[i]);
            }
        }
    }
    gArea->areaNumber = AREA_NONE;
}

TEST_F(RoomInterior, TheCrossPadTurnsTheCameraWithinThePresetsLimits) {
    EnterWorkshop();
    // the searching mode is a room visit; its camera is the workshop's preset 0
    auto* m = static_cast<RoomInteriorMode*>(gArea->GetGameMode());
    EXPECT_FLOAT_EQ(gGameCamera.current.xAngle, 103.0f);
    EXPECT_FLOAT_EQ(gGameCamera.current.zAngle, 80.0f);
    // One full frame per Input call makes the number of loop passes stand for elapsed frames.
    updateRatio = 1.0f;
    // From 103 to the limit of 130 is 27 degrees, which 40 calls must more than cover for the
    // clamp to show.
    for (int i = 0; i < 40; ++i) {
        Buttons(kButtonDown, 0);
        m->Input();
    }
    EXPECT_EQ(m->padPanning, 1);
    EXPECT_FLOAT_EQ(gGameCamera.current.xAngle, 130.0f) << "held at the preset's greatest angle about x";
    // The 100 calls take the angle from 80 to 280, a net 200 degrees or 2 per call.
    for (int i = 0; i < 100; ++i) {
        Buttons(kButtonRight, 0);
        m->Input();
    }
    EXPECT_FLOAT_EQ(gGameCamera.current.zAngle, 280.0f) << "angles about z without limits turn freely";
}

TEST_F(RoomInterior, ExitFadesBackToTheHotelOnlyWhenTheScriptsAllow) {
    EnterWorkshop();
    auto* m = static_cast<RoomInteriorMode*>(gArea->GetGameMode());
    m->SetFlag(0x01, 1);
    // ButtonHandler answers 1 whether or not the visit ends, so only the transition tells the two
    // outcomes apart.
    EXPECT_EQ(m->ButtonHandler(0), 1);
    EXPECT_FALSE(IsTransitionActive()) << "blocked input keeps the visit";
    AddHandler(m, 1, 0, 1);
    EXPECT_EQ(m->ButtonHandler(0), 1);
    EXPECT_TRUE(IsTransitionActive());
    RunFade();
    EXPECT_EQ(gArea, gAreaFacade) << "the kept hotel is the current area again";
}

}  // namespace
