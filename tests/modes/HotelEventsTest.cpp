// What the hotel brings on its own: the row of picture buttons and when each shows, what a press does,
// the front desk's customers and the radio scanner's strays with their timers and the hotel's capacity.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelInput.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/hotel/RegistrationOverlay.h"
#include "platform/os/ConsoleLib.h"
#include "scripting/ScriptFile.h"
#include "tests/modes/HotelFixture.h"

namespace {

// The tests call the hotel's own update and press handlers directly, without running frames, after
// setting the player's stage, the pending events and the timers they read. UpdateButtons rebuilds
// the row from that state, ButtonHandler answers a press with a fade or an overlay, and
// UpdateRegistration and UpdateScanner raise events once their timers and the number of dogs
// allow. GetAdoptee picks a dog by stage and by who has an actor. The script and the fade are
// global, so they are cleared after each test.
class HotelEvents : public HotelTest {
protected:
    void SetUp() override {
        HotelTest::SetUp();
        // The clock starts high enough that a timer can be set two or three minutes back and stay
        // above 0, the value of a scanner clock not yet started.
        gGameTimer = 1000000;
        gCurrPlayer->awayLocation = 0;
        gCurrPlayer->scannerAlert = 0;
        gCurrPlayer->pendingRegistrationEvent = REGISTRATION_NONE;
    }
    void TearDown() override {
        // The script is global and hides buttons while it plays, so it is deleted and the pointer
        // cleared before the hotel is taken down; one left over would change the next test.
        if (scriptFile) {
            delete scriptFile;
            scriptFile = nullptr;
        }
        ResetTransition();
        HotelTest::TearDown();
    }
    // the row's buttons as (id, x, y)
    std::vector<std::vector<int>> Row() const {
        // The buttons are listed in the order of the hotel's list, so a comparison checks the
        // order as well as the places.
        std::vector<std::vector<int>> row;
        for (auto* n = hotel->buttons.head; n; n = n->next) {
            row.push_back({n->element.id, n->element.normal.dx, n->element.normal.dy});
        }
        return row;
    }
    // a script playing, as the tutorial's
    void PlayScript() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        scriptFile = new ScriptFile;
        ASSERT_EQ(scriptFile->LoadFile("Data\\Common\\Text\\ScriptTutorial.txt", 14), 1);
        ASSERT_GE(scriptFile->Start("Tutorial"), 0);
        ASSERT_EQ(scriptFile->Playing(), 1);
    }
    // strays with no actor, the last of the registry among them
    static std::vector<Dog*> UnplacedStrays() {
        std::vector<Dog*> strays;
        for (int i = 0; i < Character::GetDogCount(); ++i) {
            Dog* d = Character::GetDog(i);
            // The id 500 marks strays as a kind and is shared by several dogs, so the actor tells
            // which of them are out of the hotel.
            if (d->id == 500 && !d->GetActor()) {
                strays.push_back(d);
            }
        }
        return strays;
    }
};

TEST_F(HotelEvents, EachButtonOfTheRowShowsByItsOwnRule) {
    const SafeArea& s = displaySafeArea;
    // The buttons on the right take places 108 apart, counted inwards from here, and one that does
    // not show leaves no gap: the front desk stands at cursor - 324 behind the pound and the
    // scanner, but at cursor - 108 alone. The goals and gadget buttons keep fixed places on the
    // left.
    const int cursor = s.right - 70, bottom = s.bottom - 96;
    const struct {
        const char* what;
        int away, alert, pending, stage;
        bool script;
        std::vector<std::vector<int>> row;
    } cases[] = {
        {"a first chapter's hotel: the goals and the gadget",
         0,
         0,
         0,
         0,
         false,
         {{9, s.left, bottom}, {7, s.left + 108, bottom}}},
        {"a dog at the pound",
         4,
         0,
         0,
         0,
         false,
         {{2, cursor - 108, bottom}, {9, s.left, bottom}, {7, s.left + 108, bottom}}},
        {"the pound, the scanner and the front desk share the right cursor",
         4,
         1,
         4,
         0,
         false,
         {{2, cursor - 108, bottom},
          {4, cursor - 216, bottom},
          {6, cursor - 324, bottom},
          {9, s.left, bottom},
          {7, s.left + 108, bottom}}},
        {"the front desk alone stands two places in",
         0,
         0,
         1,
         0,
         false,
         {{6, cursor - 108, bottom}, {9, s.left, bottom}, {7, s.left + 108, bottom}}},
        {"a dog away elsewhere is no pound",
         2,
         0,
         0,
         0,
         false,
         {{9, s.left, bottom}, {7, s.left + 108, bottom}}},
        {"a script hides the rest", 4, 1, 4, 0, true, {}},
    };
    // The row with the script must stay last: nothing in the loop ends the script, and the checks
    // after the loop need it playing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script) {
            PlayScript();
            // Both highlights are cleared because a highlighted button shows even during a script,
            // as the checks after the loop confirm.
            scriptFile->buttonHighlight = scriptFile->sketchIconHighlight = 0;
        }
        gCurrPlayer->awayLocation = c.away;
        gCurrPlayer->scannerAlert = c.alert;
        gCurrPlayer->pendingRegistrationEvent = c.pending;
        gCurrPlayer->stage = c.stage;
        hotel->UpdateButtons();
        EXPECT_EQ(Row(), c.row);
    }
    // The pound, scanner and front desk are still set from the last row, so only the highlight
    // brings a button back.
    scriptFile->buttonHighlight = 1;
    hotel->UpdateButtons();
    EXPECT_EQ(Row(), (std::vector<std::vector<int>>{{9, s.left, bottom}}))
        << "a highlighted goals button shows";
    scriptFile->sketchIconHighlight = 1;
    hotel->UpdateButtons();
    EXPECT_EQ(Row().size(), 2u) << "and a highlighted gadget button";
}

TEST_F(HotelEvents, TheSkipButtonGoesOnceNoScriptPlays) {
    ASSERT_NE(hotel->AddRightBoneButton("Skip", nullptr, 0), nullptr);
    PlayScript();
    hotel->UpdateButtons();
    EXPECT_NE(hotel->GetButton(0), nullptr) << "kept while the tutorial plays";
    // UpdateButtons looks at the global script, so the pointer is cleared along with the delete.
    delete scriptFile;
    scriptFile = nullptr;
    // No script is left now, so this flag alone keeps the button.
    hotel->endingTutorial = 1;
    hotel->UpdateButtons();
    EXPECT_NE(hotel->GetButton(0), nullptr) << "kept while the tutorial ends";
    hotel->endingTutorial = 0;
    hotel->UpdateButtons();
    EXPECT_EQ(hotel->GetButton(0), nullptr);
}

TEST_F(HotelEvents, ThePressesLeadAwayOrShowTheHint) {
    const struct {
        const char* what;
        int id;
        bool fade;
        int overlays;
        unsigned restricted;
    } cases[] = {
        {"the pound", 2, true, 0, 0},
        {"the alley", 3, true, 0, 0},
        {"the scanner's hint", 4, false, 1, 0},
        {"the front desk's hint", 6, false, 1, 0},
        {"the goals page", 9, false, 1, 0},
        {"the sketch book", 7, false, 1, 0},
        {"a restricted hotel refuses the press", 4, false, 0, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each press starts from an empty hotel with no fade. The panel pointer is cleared too, as
        // the panel it named may have been among the children just removed.
        hotel->RemoveChildren();
        hotel->characterHud = nullptr;
        ResetTransition();
        hotel->SetFlag(0x01, c.restricted != 0);
        // The handler returns 1 even when the hotel is restricted, so a refusal shows only in the
        // missing fade and overlay.
        EXPECT_EQ(hotel->ButtonHandler(c.id), 1);
        EXPECT_EQ(IsTransitionActive(), c.fade ? 1 : 0);
        EXPECT_EQ(hotel->children.Count(), c.overlays);
        if (c.id == 7) {
            EXPECT_EQ(hotel->sketchOpen, 1) << "until the book closes";
            // The second press is accepted as well, but sketchOpen keeps it from adding another
            // book.
            EXPECT_EQ(hotel->ButtonHandler(c.id), 1);
            EXPECT_EQ(hotel->children.Count(), 1) << "one book at a time";
        }
        // Only the scanner's and the front desk's presses bring a hint with a message, so the
        // goals page and the book are left out before the cast and the checks.
        if (c.overlays && c.id != 9 && c.id != 7) {
            auto* hint = static_cast<CharacterHudOverlay*>(hotel->children.head->element);
            EXPECT_EQ(hint->messageShowing, 1);
            EXPECT_EQ(hint->messageDuration, 20000);
        }
    }
    hotel->SetFlag(0x01, 0);
    hotel->RemoveChildren();
    // Removing the book this way is followed by clearing its flag by hand, so the hotel no longer
    // counts a book as open.
    hotel->sketchOpen = 0;
}

TEST_F(HotelEvents, TheFrontDeskWaitsTwoMinutesAndFromChapterSeven) {
    gCurrPlayer->stage = 6;
    // The wait must be longer than 120,000 ms, not equal to it. The one millisecond added below is
    // what makes the timer run out.
    hotel->registrationEventTime = gGameTimer - 120000;
    hotel->UpdateRegistration();
    EXPECT_EQ(hotel->registrationEventTime, gGameTimer - 120000) << "exactly two minutes is not yet over";
    // Stages count from 0, so 5 is chapter six. The time is over here, yet the timer keeps its old
    // value, which shows that no draw took place.
    gCurrPlayer->stage = 5;
    gGameTimer += 1;
    hotel->UpdateRegistration();
    EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, REGISTRATION_NONE);
    EXPECT_NE(hotel->registrationEventTime, gGameTimer) << "chapter six has no front desk";
    gCurrPlayer->stage = 6;
    // Only the stage has changed since the last call, so the new stamp comes from reaching chapter
    // seven.
    hotel->UpdateRegistration();
    EXPECT_EQ(hotel->registrationEventTime, gGameTimer) << "a draw stamps the timer whatever it brought";
}

TEST_F(HotelEvents, EachFrontDeskEventKeepsToTheCapacity) {
    ASSERT_FALSE(UnplacedStrays().empty()) << "the sample disc has strays to bring in";
    // the quick-play guests go home, so that a new one may check in
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        if (d->id == RegistrationOverlay::kBoardingGuestId && d->GetActor()) {
            // A guest with an actor is already in the hotel and cannot check in, so their actors
            // are removed first.
            DisposeActor(d->GetActor());
        }
    }
    // At stage 6 the limit is 21 dogs: a check-in needs one free place, so 20 passes and 21 does
    // not, while a stray needs four, so 17 passes and 18 does not. Stages 9 and 12 both still take
    // a guest at 23.
    const struct {
        const char* what;
        int stage, dogs, draw;  // draw: the random value the event kinds are chosen by
        int event;
    } cases[] = {
        {"a check-in fits one below the capacity", 6, 20, 0, REGISTRATION_CHECK_IN},
        {"no check-in in a full hotel", 6, 21, 0, REGISTRATION_NONE},
        {"a stray fits four below the capacity", 6, 17, 1, REGISTRATION_STRAY},
        {"no stray with three places left", 6, 18, 1, REGISTRATION_NONE},
        {"the last chapter's larger hotel takes more", 9, 23, 0, REGISTRATION_CHECK_IN},
        {"a stage past the table keeps the last capacity", 12, 23, 0, REGISTRATION_CHECK_IN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrPlayer->stage = c.stage;
        gCurrPlayer->pendingRegistrationEvent = REGISTRATION_NONE;
        // With the clock at 1,000,000 a timer of 0 is long overdue, so every row reaches the draw.
        hotel->registrationEventTime = 0;
        hotel->dogCount = c.dogs;
        // the chapter's draw: 0 or 1 in chapter seven, 0 to 2 after; seeds that give each draw
        int seed = 0;
        // The kind of event is random, so the loop looks for a seed whose first number is the
        // wanted one. The range must be the one the hotel uses: at stage 6 it is 0 to 1, at stages
        // 9 and 12 it is 0 to 2.
        for (; seed < 1000; ++seed) {
            ConsoleSrand(unsigned(seed));
            if (GetRandomInt(0, c.stage + 1 >= 8 ? 2 : 1) == c.draw) {
                break;
            }
        }
        // The search used up the number it tested, so the same seed is set again and the hotel's
        // first draw gives that value.
        ConsoleSrand(unsigned(seed));
        hotel->UpdateRegistration();
        EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, c.event);
    }
}

TEST_F(HotelEvents, NoCheckInIsRaisedWithoutAGuestToBringIn) {
    gCurrPlayer->stage = 6;
    // Six dogs leave plenty of room, so the capacity is not what holds the check-in back.
    hotel->dogCount = 6;
    // a registry without boarding guests: the quick-play guests become plain dogs for the test
    std::vector<Dog*> guests;
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        if (d->id == RegistrationOverlay::kBoardingGuestId) {
            d->id = 100;
            guests.push_back(d);
        }
    }
    ASSERT_FALSE(guests.empty());
    // A fixed seed gives the same twenty draws in each run.
    ConsoleSrand(0);
    for (int i = 0; i < 20; ++i) {
        // A draw stamps the timer, so it is put back each time or the next call would only wait.
        hotel->registrationEventTime = 0;
        hotel->UpdateRegistration();
        // This is an EXPECT so that a failure still reaches the loop below that gives the guests
        // their ids back.
        EXPECT_NE(gCurrPlayer->pendingRegistrationEvent, REGISTRATION_CHECK_IN);
        gCurrPlayer->pendingRegistrationEvent = REGISTRATION_NONE;
    }
    for (Dog* d : guests) {
        d->id = RegistrationOverlay::kBoardingGuestId;
    }
}

TEST_F(HotelEvents, TheScannerRunsFromStageTwoAndWaitsThreeMinutes) {
    ASSERT_FALSE(UnplacedStrays().empty());
    gCurrPlayer->stage = 1;
    // A timer of 0 means the scanner's clock has not been started; before stage 2 it stays so.
    hotel->scannerEventTime = 0;
    hotel->UpdateScanner();
    EXPECT_EQ(hotel->scannerEventTime, 0) << "not running before stage 2";
    gCurrPlayer->stage = 3;
    hotel->UpdateScanner();
    EXPECT_EQ(hotel->scannerEventTime, gGameTimer) << "the first frame only starts the clock";
    EXPECT_EQ(gCurrPlayer->scannerAlert, 0);
    // Here the full wait is enough: 180,000 ms raises the alert and 179,999, one millisecond less,
    // does not. At stage 3 an alert still comes with 14 dogs but not with 15. The first goal stops
    // the scanner at stage 2 only, as the last two rows show.
    const struct {
        const char* what;
        int stage, dogs, waited, firstGoal;
        int alert;
    } cases[] = {
        {"a second early", 3, 6, 179999, 0, 0},
        {"three minutes", 3, 6, 180000, 0, 1},
        {"a full hotel", 3, 15, 180000, 0, 0},
        {"four places left", 3, 14, 180000, 0, 1},
        {"stage 2 before its first goal", 2, 6, 180000, 0, 1},
        {"stage 2 after its first goal", 2, 6, 180000, 1, 0},
        {"stage 3 after its first goal", 3, 6, 180000, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrPlayer->stage = c.stage;
        // The alert stays set once raised, so it is cleared before each row to show what this call
        // did.
        gCurrPlayer->scannerAlert = 0;
        gCurrPlayer->goalDone[0] = c.firstGoal;
        hotel->dogCount = c.dogs;
        hotel->scannerEventTime = gGameTimer - c.waited;
        hotel->UpdateScanner();
        EXPECT_EQ(gCurrPlayer->scannerAlert, c.alert);
        // The timer is left alone in the refused rows too, so a wait that is over stays over until
        // something else stamps it.
        EXPECT_EQ(hotel->scannerEventTime, gGameTimer - c.waited) << "an alert does not stamp the timer";
    }
}

TEST_F(HotelEvents, TheAdopteeIsThePuppyInTheLastChapterElseAPlacedStray) {
    Dog* stray = nullptr;
    Dog* puppy = nullptr;
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        if (!stray && d->id == 500) {
            stray = d;
        }
        if (!puppy && d->id == RegistrationOverlay::kPuppyId) {
            puppy = d;
        }
    }
    ASSERT_TRUE(stray && puppy) << "the sample disc has a stray and the puppy";
    // All placed strays are taken out, not just the one found above, or GetAdoptee could return
    // another of them.
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        if (d->id == 500 && d->GetActor()) {
            DisposeActor(d->GetActor());
        }
    }
    gCurrPlayer->stage = 9;
    EXPECT_EQ(GetAdoptee(), nullptr) << "neither is in the hotel";
    // Only the stray is in the hotel now, so even in the last chapter it is chosen while the puppy
    // has no actor.
    ASSERT_NE(stray->AddActor(0, 20, 0, 0), nullptr);
    EXPECT_EQ(GetAdoptee(), stray);
    ASSERT_NE(puppy->AddActor(30, 20, 0, 0), nullptr);
    EXPECT_EQ(GetAdoptee(), puppy) << "the puppy first in the last chapter";
    // The puppy keeps its actor, so the stage alone turns the choice back to the stray.
    gCurrPlayer->stage = 8;
    EXPECT_EQ(GetAdoptee(), stray) << "before it, only strays";
}

}  // namespace
