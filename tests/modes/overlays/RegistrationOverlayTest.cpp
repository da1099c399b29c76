// The front-desk forms: which dog and customer the desk brings for each event (and none when no dog
// is there), what accepting and declining each kind of form does, the decline that needs its own
// press, and how the forms look.
#include <string>

#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/base/ImageButton.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/hotel/RegistrationOverlay.h"
#include "platform/host/Report.h"
#include "platform/os/ConsoleLib.h"
#include "tests/modes/overlays/OverlayFixture.h"

namespace {

// Hangs forms under the test's root mode and works them with replayed clicks, then reads the
// outcome from the player record, the hotel and whether the dog has an actor. Tests of the desk's
// own choice go through InitRegistrationMode instead, which makes the form a child of the hotel.
class FrontDesk : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        hotel = MakeHotel();
        Frames(2);  // the pointer camera on
    }
    // A form of that kind about the named dog (null: the form picks), under the test's root.
    RegistrationOverlay* Open(int type, const char* name, int customer = 5) {
        Dog* dog = name ? Character::FindDog(name) : nullptr;
        auto* form = new RegistrationOverlay(customer, nullptr, dog, type);
        EXPECT_EQ(root->AddChild(form), 1);
        form->InitializeRegistration();
        return form;
    }
    bool FormOpen() const { return root->children.head != nullptr; }
    // A button's x and y are its corner, so half the width and height are added to hit the middle.
    void ClickButton(const ButtonBase* b) {
        Click(b->x + kBoneButtonWidth / 2, b->y + kBoneButtonHeight / 2);
    }
    void Accept(RegistrationOverlay* form) { ClickButton(form->acceptButton); }
    // the decline acts on the release, which the replay shows one field after the click's last
    void Decline(RegistrationOverlay* form) {
        ClickButton(form->declineButton);
        Frames(1);
    }
    // Goals are numbered three to a stage, but the record holds just the current stage's three
    // flags. Goal 22 is slot 22 % 3 = 1 of stage 7, which covers goals 21 to 23.
    bool Goal(int g) const { return gCurrPlayer->goalDone[g % 3] != 0; }
    // Having an actor is what counts as being in the hotel. The name must be a known character, as
    // the result of Find is used unchecked.
    static bool Placed(const char* name) { return Character::Find(name)->GetActor() != nullptr; }

    HotelManagementMode* hotel = nullptr;
};

// Check-outs and adoptions pick among placed dogs, check-ins and strays among dogs that are not
// there yet. In the last chapter the puppy is preferred to another placed stray, so that row
// places both Tumble and Puppy.
TEST_F(FrontDesk, TheDeskBringsEachEventsDogAndCustomer) {
    const struct {
        const char* what;
        int event;
        int stage;
        const char* placed[2];
        const char* dog;  // null: one of the unplaced boarding guests
        int customer;     // -1: any of the 24 faces
    } cases[] = {
        {"a guest checking out", REGISTRATION_CHECK_OUT, 7, {"Pippin", nullptr}, "Pippin", 7},
        {"a stray dropped off", REGISTRATION_STRAY, 7, {nullptr, nullptr}, "Rufus", -1},
        {"an adoption of a placed stray", REGISTRATION_ADOPTION, 7, {"Tumble", nullptr}, "Tumble", -1},
        {"the puppy in the last chapter", REGISTRATION_ADOPTION, 9, {"Tumble", "Puppy"}, "Puppy", -1},
        {"a guest checking in", REGISTRATION_CHECK_IN, 7, {nullptr, nullptr}, nullptr, -1},
        {"an event of no kind is a check-in", 9, 7, {nullptr, nullptr}, nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrPlayer->stage = c.stage;
        gCurrPlayer->pendingRegistrationEvent = c.event;
        // Stands for the customer remembered from a check-in; the check-out row expects the form
        // to show this same 7.
        hotel->checkInCustomer = 7;
        for (const char* name : c.placed) {
            if (name) {
                Place(name);
            }
        }
        ASSERT_EQ(hotel->InitRegistrationMode(), 1);
        EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, 0) << "the event is taken once the form exists";
        ASSERT_NE(hotel->children.head, nullptr) << "the form is the hotel's child";
        auto* form = static_cast<RegistrationOverlay*>(hotel->children.head->element);
        ASSERT_NE(form->dog, nullptr);
        if (c.dog) {
            EXPECT_STREQ(form->dog->name, c.dog);
        } else {
            EXPECT_EQ(form->dog->id, RegistrationOverlay::kBoardingGuestId);
            EXPECT_EQ(form->dog->GetActor(), nullptr) << "the guest arriving is not in the hotel yet";
        }
        // Event 9 matches no kind of form and falls back to a check-in.
        EXPECT_EQ(form->formType, c.event == 9 ? REGISTRATION_CHECK_IN : c.event);
        if (c.customer >= 0) {
            EXPECT_EQ(form->customer, c.customer) << "the customer who brought the guest collects it";
        } else {
            EXPECT_GE(form->customer, 0);
            EXPECT_LE(form->customer, 23);
        }
        EXPECT_EQ(gGamePaused, 1) << "the form pauses the game";
        // Taking the form off is what lets the game run again, as the next check shows.
        hotel->RemoveChildren();
        EXPECT_EQ(gGamePaused, 0);
        for (const char* name : c.placed) {
            if (name) {
                // A dog left standing would still be a candidate in the next row: Pippin for a
                // check-out, Tumble for an adoption.
                DisposeActor(Character::Find(name)->GetActor());
            }
        }
    }
}

// No dog is placed here, so the desk has nobody to bring. That still counts as success: the call
// returns 1, the event is used up, the game is not paused, and the report is the one sign of it.
TEST_F(FrontDesk, WithNoDogForTheEventNoFormOpensAndTheEventGoes) {
    const struct {
        const char* what;
        int event;
    } cases[] = {
        {"a check-out with no guest in the hotel", REGISTRATION_CHECK_OUT},
        {"an adoption with no placed stray", REGISTRATION_ADOPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrPlayer->pendingRegistrationEvent = c.event;
        // Capture has to start before the call that reports, and is stopped once per row so that
        // each row reads its own text.
        host::StartReportCapture();
        ASSERT_EQ(hotel->InitRegistrationMode(), 1);
        EXPECT_EQ(hotel->children.head, nullptr);
        EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, 0);
        EXPECT_EQ(gGamePaused, 0);
        EXPECT_NE(host::StopReportCapture().find("Front desk: no dog for event"), std::string::npos);
    }
}

// Each row opens one form, presses one button, and checks the dog, the pending event, the stage's
// three goals and the remembered customer. Accepting brings an arriving dog in and sends a leaving
// one out; declining leaves the dog where it was and the event pending.
TEST_F(FrontDesk, AcceptingOrDecliningEachFormDoesItsPart) {
    const struct {
        const char* what;
        int type;
        const char* dog;
        // Counted from zero, so the seventh chapter is stage 6 and the last one here is stage 9.
        int stage;
        int checkOuts;  // before the form
        bool accept;
        bool placedAfter;
        // The overall goal number, three times the stage plus the slot: 27 is the first goal of
        // stage 9.
        int goal;  // -1 none
    } cases[] = {
        {"check-in accepted", REGISTRATION_CHECK_IN, "Juniper", 7, 0, true, true, -1},
        {"check-in declined", REGISTRATION_CHECK_IN, "Juniper", 7, 0, false, false, -1},
        {"stray taken in", REGISTRATION_STRAY, "Rufus", 7, 0, true, true, -1},
        {"stray turned away", REGISTRATION_STRAY, "Rufus", 7, 0, false, false, -1},
        {"check-out in the seventh chapter", REGISTRATION_CHECK_OUT, "Pippin", 6, 0, true, false, 18},
        {"first check-out of the eighth chapter", REGISTRATION_CHECK_OUT, "Pippin", 7, 0, true, false, -1},
        {"second check-out of the eighth chapter", REGISTRATION_CHECK_OUT, "Pippin", 7, 1, true, false, 21},
        {"fourth check-out of the last chapter", REGISTRATION_CHECK_OUT, "Pippin", 9, 3, true, false, 27},
        {"a sale in the eighth chapter", REGISTRATION_ADOPTION, "Tumble", 7, 0, true, false, 22},
        {"a sale in the ninth chapter", REGISTRATION_ADOPTION, "Tumble", 8, 0, true, false, 25},
        {"a stray sold in the last chapter", REGISTRATION_ADOPTION, "Tumble", 9, 0, true, false, 28},
        {"the puppy sold in the last chapter", REGISTRATION_ADOPTION, "Puppy", 9, 0, true, false, 29},
        {"a sale before the eighth chapter", REGISTRATION_ADOPTION, "Tumble", 5, 0, true, false, -1},
        {"no sale", REGISTRATION_ADOPTION, "Tumble", 7, 0, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record clears the goals and counters the last row earned.
        InitPlayer(0, 0);
        gCurrPlayer->stage = c.stage;
        gCurrPlayer->checkOutCounter = c.checkOuts;
        // Set by hand because Open does not go through InitRegistrationMode, which would have used
        // the event up already. What is left of it afterwards is therefore the button's doing.
        gCurrPlayer->pendingRegistrationEvent = c.type;
        // Dogs to be collected or sold are already in the hotel; arriving guests and strays must
        // not be, or accepting them would show nothing.
        const bool inHotel = c.type == REGISTRATION_CHECK_OUT || c.type == REGISTRATION_ADOPTION;
        if (inHotel) {
            Place(c.dog);
        }
        // Differs from the form's customer 11, so a check-in that stores 11 and a check-out that
        // resets to 0 both show up as changes.
        hotel->checkInCustomer = 3;
        RegistrationOverlay* form = Open(c.type, c.dog, 11);
        Frames(1);
        if (c.accept) {
            Accept(form);
        } else {
            Decline(form);
        }
        EXPECT_FALSE(FormOpen()) << "the form closes";
        EXPECT_EQ(gGamePaused, 0) << "and the game goes on";
        EXPECT_EQ(Placed(c.dog), c.placedAfter);
        EXPECT_EQ(gCurrPlayer->pendingRegistrationEvent, c.accept ? 0 : c.type);
        // Looks at all three goals of the stage, so a wrong one being set fails as well. With the
        // second check-out of stage 7 the counter goes from 1 to 2 and goal 21 alone is done; with
        // -1 none may be.
        for (int g = 3 * c.stage; g < 3 * c.stage + 3; ++g) {
            EXPECT_EQ(Goal(g), g == c.goal) << "goal " << g;
        }
        if (c.type == REGISTRATION_CHECK_OUT) {
            EXPECT_EQ(gCurrPlayer->checkOutCounter, c.checkOuts + 1);
            EXPECT_EQ(hotel->checkInCustomer, 0);
        }
        if (c.type == REGISTRATION_CHECK_IN && c.accept) {
            EXPECT_EQ(hotel->checkInCustomer, 11) << "the same customer comes back at check-out";
            const actor* a = Character::Find(c.dog)->GetActor();
            EXPECT_FLOAT_EQ(a->position[0], 340.0f) << "the guest arrives at the desk";
        }
        // Takes the dog out again so that the next row can start with it absent.
        if (Placed(c.dog)) {
            DisposeActor(Character::Find(c.dog)->GetActor());
        }
    }
}

TEST_F(FrontDesk, ADeclineNeedsAPressThatBeganOnTheForm) {
    // A held since before the form opened, let go over the decline button
    RegistrationOverlay* form = nullptr;
    // Worked out from the screen's centre because the form, and so its decline button, does not
    // exist yet when the press begins.
    const int x = displaySafeArea.centerX + 25 + kBoneButtonWidth / 2;
    // Three fields of A are queued and two are run, so the button is still down when the form
    // opens.
    Replay("x3 A pointer " + std::to_string(x) + " 400\n");
    Frames(2);
    form = Open(REGISTRATION_STRAY, "Rufus");
    const std::string aim =
        "pointer " + std::to_string(x) + " " + std::to_string(form->declineButton->y + 50);
    // Two more fields with A held over the decline button, then two without it: the release falls
    // on the button, but its press began earlier.
    Replay("x2 A " + aim + "\nx2 " + aim + "\n");
    Frames(4);
    EXPECT_TRUE(FormOpen()) << "a press that began before the form must not close it";
    // The same button with a whole click of its own does close the form, so the refusal above was
    // due to the early press.
    Decline(form);
    EXPECT_FALSE(FormOpen());
}

// Neither dog is placed: the form is handed its dog by name and needs no actor to be drawn.
TEST_F(FrontDesk, TheFormsLookAsLaidOut) {
    const struct {
        const char* golden;
        int type;
        const char* dog;
    } cases[] = {
        {"desk-check-in", REGISTRATION_CHECK_IN, "Juniper"},
        {"desk-check-out", REGISTRATION_CHECK_OUT, "Pippin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        RegistrationOverlay* form = Open(c.type, c.dog);
        EXPECT_EQ(form->buttonMode, c.type == REGISTRATION_CHECK_OUT ? 2 : 0);
        // 448 * 1.15 is 515.2, cut to 515 by the conversion to int.
        EXPECT_EQ(form->background.dw, int(448 * 1.15f)) << "the form is widened on a 640-pixel screen";
        Replay("pointer off\n");
        Frames(1);
        ExpectScreen(c.golden);
        // Closes the form without pressing a button, and the frame after it lets the form go
        // before the next one opens.
        form->Exit();
        Frames(1);
    }
}

}  // namespace
