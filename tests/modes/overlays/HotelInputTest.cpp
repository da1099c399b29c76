// The player's hand in the hotel: what a select, B and the browsing buttons do with the pointer over a
// character, a room or nothing, with or without a pending command; the room under the pointer; the
// scripts' say on each action; the pending command's cursor.
#include <cstdint>
#include <string>
#include <vector>

#include "ai/framework/Message.h"
#include "engine/input/Input.h"
#include "game/characters/Character.h"
#include "game/ui/Fade.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelInput.h"
#include "modes/hotel/HotelManagementMode.h"
#include "tests/modes/overlays/OverlayFixture.h"

namespace {

// where the pointer's ray meets the hotel's front (x, z)
struct Aim {
    // No y is kept because Point fires straight along +y, so the x and z the ray starts with are
    // the ones it has when it meets the front.
    float x, z;
};
// SetUp stands each character at the x given here, so changing an x moves the aim and the
// character together. The z values lie above the z = 0 that Move stands them on.
constexpr Aim kAtTamsin{-200, 30}, kAtPippin{0, 15}, kAtPebble{150, 15};
// kAtNothing has the same x and z as the "below the ground floor" case of the room test, so it
// hits no room. kAtSleepingRoom falls in Sleeping Room 2, which can be entered, while the lobby
// cannot.
constexpr Aim kAtLobby{-300, 100}, kAtElevator{-370, 370}, kAtSleepingRoom{-200, 220}, kAtNothing{0, -300};

// Drives HotelManagementMode::Input directly: tests set the selection, panel and ring by hand, aim
// the pointer's ray, write the button state and run one input pass. Results are read from the
// hotel's own fields and from the messages the characters' noting goals put in sent.
class HotelInput : public OverlayTest {
protected:
    // The base comes first because it loads the definitions and characters that Place looks up.
    // Move then overrides the spot Place chose, so the aims above match.
    void SetUp() override {
        OverlayTest::SetUp();
        hotel = MakeHotel();
        tamsin = Place("Tamsin");
        pippin = Place("Pippin");
        pebble = Place("Pebble");
        // Move writes through the pointers, so a character that could not be placed has to end
        // SetUp here.
        ASSERT_TRUE(tamsin && pippin && pebble);
        Move(tamsin, kAtTamsin.x);
        Move(pippin, kAtPippin.x);
        Move(pebble, kAtPebble.x);
    }
    // Panels and rings a test left open are taken off while the hotel and the characters still
    // exist; the base's TearDown deletes the mode and disposes of the characters.
    void TearDown() override {
        hotel->RemoveChildren();
        OverlayTest::TearDown();
    }
    // Writes the position straight into the character. All three share y and z, so x alone decides
    // which one a ray can meet.
    static void Move(Character* c, float x) {
        c->x = x;
        c->y = 20.0f;
        c->z = 0.0f;
    }
    // The ray starts at y = -1000 and runs along +y, so x and z stay constant all the way. The
    // front is met 900 further on, at y = -100, and the characters stand behind it at y = 20.
    static void Point(Aim at) {
        ptr.rayStart[0] = at.x;
        ptr.rayStart[1] = -1000.0f;
        ptr.rayStart[2] = at.z;
        ptr.rayDirection[0] = 0.0f;
        ptr.rayDirection[1] = 1.0f;
        ptr.rayDirection[2] = 0.0f;
    }
    // the buttons gone down this frame, then one input pass
    void Press(Aim at, u16 buttons) {
        Point(at);
        joystickState* js = GetActiveJoystickState();
        // A button set in both held and changed reads as going down in this frame; set in changed
        // alone it would read as a release.
        js->held = js->changed = buttons;
        hotel->Input();
        // Both words are cleared, so the next Press is a new press again and no release is seen in
        // between.
        js->held = js->changed = 0;
    }
    // c selected with its panel; a ring open on it with command pending (-1 for no ring)
    void Select(Character* c, int command) {
        // Builds the state directly instead of pressing buttons, so a case does not depend on the
        // selection rules it is testing. The ASSERTs leave this helper only, not the test that
        // called it.
        hotel->selectedCharacter = c;
        hotel->characterHud = new CharacterHudOverlay(c, 0, 0);
        ASSERT_EQ(hotel->AddChild(hotel->characterHud), 1);
        // Command 0 still opens a ring, but with no command waiting: the cursor and selection
        // tests use it for an open ring on which nothing was chosen yet.
        if (command >= 0) {
            hotel->commandRing = new CommandIconOverlay(c);
            ASSERT_EQ(hotel->AddChild(hotel->commandRing), 1);
            hotel->commandRing->pendingCommand = command;
        }
        // Opening a ring sends a message of its own, which must not count as a result of the press
        // that follows.
        sent.clear();
    }
    // the messages the action sent, the ring's own comings and goings left out
    std::vector<std::pair<int, void*>> Commands() const {
        // Keeps type and parameter in the order sent. When Feed is carried out on Pippin, for
        // example, what remains is the single pair MSG_FEED and Pippin, even if closing the ring
        // sent a cancel as well.
        std::vector<std::pair<int, void*>> out;
        for (const SentMessage& m : sent) {
            if (m.type != MSG_CANCEL_WAIT && m.type != MSG_WAIT_FOR_COMMAND) {
                out.push_back({m.type, m.param});
            }
        }
        return out;
    }

    // Owned through gHotelManagementMode, which the base's TearDown deletes; tests must not delete
    // it.
    HotelManagementMode* hotel = nullptr;
    Character *tamsin = nullptr, *pippin = nullptr, *pebble = nullptr;
};

// Edges do not count as inside: x = 220 is the wall shared by the lobby and the check-in room and
// belongs to neither, and z = 0 is the floor line. A ray with no y component, or one pointing
// away, never reaches the front, even when its x and z are the lobby's.
TEST_F(HotelInput, TheRoomUnderThePointerIsTheFirstWhoseFrontHoldsItStrictly) {
    const struct {
        const char* what;
        float startX, startZ, dirY;
        const char* room;  // null: none
    } cases[] = {
        {"inside the lobby", -300, 100, 1, "Lobby"},
        {"inside the check-in room", 300, 70, 1, "Check In"},
        {"on the wall between lobby and check-in", 220, 70, 1, nullptr},
        {"on the floor line", -300, 0, 1, nullptr},
        {"below the ground floor", 0, -300, 1, nullptr},
        {"a ray along the front", -300, 100, 0, nullptr},
        {"a ray pointing away", -300, 100, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ptr.rayStart[0] = c.startX;
        ptr.rayStart[1] = -1000.0f;
        ptr.rayStart[2] = c.startZ;
        ptr.rayDirection[0] = ptr.rayDirection[2] = 0.0f;
        ptr.rayDirection[1] = c.dirY;
        HotelRoomInfo* r = hotel->GetRoomSelectHit();
        EXPECT_EQ(r, c.room ? FindHotelRoomInfo(c.room) : nullptr) << (r ? r->name : "none");
    }
    // a slanted ray is followed to the front's plane: 900 along y moves it 900 along x
    ptr.rayStart[0] = -1200.0f;
    // 0.70710677 is one over the square root of two, giving a diagonal of unit length. The start's
    // y of -1000 and the z direction of 0 remain from the last loop case, so the hit lies at x =
    // -1200 + 900 = -300, the lobby's aim.
    ptr.rayDirection[0] = ptr.rayDirection[1] = 0.70710677f;
    ptr.rayStart[2] = 100.0f;
    EXPECT_EQ(hotel->GetRoomSelectHit(), FindHotelRoomInfo("Lobby"));
}

// Each row starts from a fresh selection, makes one press and checks four things: the command
// sent, who is selected, whether a ring is open and whose panel is shown. A refused target leaves
// the ring open so the player can try again, while a finished command closes it and keeps the
// selection.
TEST_F(HotelInput, EachSelectTakesTheFirstRuleThatFits) {
    // The values index who[] below, so both lists must keep the same order.
    enum Sel { NONE, TAMSIN, PIPPIN, PEBBLE };
    const struct {
        const char* what;
        Sel selected;
        int command;  // pending on an open ring; -1 no ring
        Aim at;
        u16 buttons;
        int sends;          // the command message Tamsin or Pippin is sent; -1 none
        const char* about;  // its parameter: a character or a room by name
        Sel selectedAfter;
        bool ringAfter;
    } cases[] = {
        {"Go To at nothing is refused", TAMSIN, COMMAND_GO_TO, kAtNothing, kButtonA, -1, nullptr, TAMSIN,
         true},
        {"Go To at a refused elevator", TAMSIN, COMMAND_GO_TO, kAtElevator, kButtonA, -1, nullptr, TAMSIN,
         true},
        {"Go To at the lobby", TAMSIN, COMMAND_GO_TO, kAtLobby, kButtonA, MSG_GO_TO_ROOM, "Lobby", TAMSIN,
         false},
        {"Clean at a sleeping room", TAMSIN, COMMAND_CLEAN, kAtSleepingRoom, kButtonA, MSG_CLEAN_ROOM,
         "Sleeping Room 2", TAMSIN, false},
        {"Feed on the human herself", TAMSIN, COMMAND_FEED, kAtTamsin, kButtonA, -1, nullptr, TAMSIN, true},
        {"Feed at a room", TAMSIN, COMMAND_FEED, kAtLobby, kButtonA, -1, nullptr, TAMSIN, true},
        {"Feed on a dog", TAMSIN, COMMAND_FEED, kAtPippin, kButtonA, MSG_FEED, "Pippin", TAMSIN, false},
        {"Brush on a dog", TAMSIN, COMMAND_BRUSH, kAtPebble, kButtonA, MSG_BRUSH, "Pebble", TAMSIN, false},
        {"Treat on a dog", TAMSIN, COMMAND_TREAT, kAtPippin, kButtonA, MSG_GIVE_TREAT, "Pippin", TAMSIN,
         false},
        {"a dog's Play on another dog", PIPPIN, COMMAND_DOG_PLAY, kAtPebble, kButtonA, MSG_PLAY, "Pebble",
         PIPPIN, false},
        {"Exam on a dog sends nothing but is done", TAMSIN, COMMAND_EXAM, kAtPippin, kButtonA, -1, nullptr,
         TAMSIN, false},
        {"Fix at nothing is refused", TAMSIN, COMMAND_FIX, kAtNothing, kButtonA, -1, nullptr, TAMSIN, true},
        {"a second select opens the ring", TAMSIN, -1, kAtTamsin, kButtonA, -1, nullptr, TAMSIN, true},
        {"a select on the selected one with the ring open closes it", TAMSIN, 0, kAtTamsin, kButtonA, -1,
         nullptr, TAMSIN, false},
        {"a select on another character moves the selection", TAMSIN, 0, kAtPippin, kButtonA, -1, nullptr,
         PIPPIN, false},
        {"a select on a plain room drops the selection", TAMSIN, -1, kAtLobby, kButtonA, -1, nullptr, NONE,
         false},
        {"a select on an enterable room drops the selection", TAMSIN, -1, kAtSleepingRoom, kButtonA, -1,
         nullptr, NONE, false},
        {"B drops the selection", TAMSIN, 0, kAtTamsin, kButtonB, -1, nullptr, NONE, false},
        {"a select on nothing with nothing selected", NONE, -1, kAtNothing, kButtonA, -1, nullptr, NONE,
         false},
        {"a select on a dog selects it", NONE, -1, kAtPippin, kButtonA, -1, nullptr, PIPPIN, false},
        {"button 1 selects the next human", PIPPIN, -1, kAtNothing, kButton1, -1, nullptr, TAMSIN, false},
        {"button 2 selects the next dog", PIPPIN, -1, kAtNothing, kButton2, -1, nullptr, PEBBLE, false},
    };
    Character* const who[] = {nullptr, tamsin, pippin, pebble};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's panel and ring are taken off, and the hotel's pointers to them are
        // cleared by hand, so that a case without a selection does not begin with leftovers.
        hotel->RemoveChildren();
        hotel->characterHud = nullptr;
        hotel->commandRing = nullptr;
        hotel->selectedCharacter = nullptr;
        if (c.selected != NONE) {
            Select(who[c.selected], c.command);
        }
        // Select clears the list too, but it is skipped when nothing is selected, so messages from
        // removing the last case's ring could otherwise remain.
        sent.clear();
        Press(c.at, c.buttons);
        const auto commands = Commands();
        if (c.sends < 0) {
            EXPECT_TRUE(commands.empty()) << "sent " << (commands.empty() ? 0 : commands[0].first);
        } else {
            // Fatal on purpose, since the next lines read commands[0].
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].first, c.sends);
            // A name is tried as a character first and as a room second: "Pippin" is found at
            // once, "Lobby" falls through to the room lookup. Rows that send nothing have a null
            // name and do not get here.
            void* about = Character::Find(c.about);
            if (!about) {
                about = FindHotelRoomInfo(c.about);
            }
            EXPECT_EQ(commands[0].second, about);
        }
        EXPECT_EQ(hotel->selectedCharacter, who[c.selectedAfter]);
        EXPECT_EQ(hotel->commandRing != nullptr, c.ringAfter);
        if (c.selectedAfter != NONE) {
            ASSERT_NE(hotel->characterHud, nullptr) << "the selection keeps a panel";
            EXPECT_EQ(hotel->characterHud->character, who[c.selectedAfter]);
        } else {
            EXPECT_EQ(hotel->characterHud, nullptr) << "no selection, no panel";
        }
    }
}

// Starts from a selected character without a ring, so a select on the same character is the second
// one, which asks for the ring. A dog at the pound gets no ring, yet its panel is still rebuilt
// and the view still follows it.
TEST_F(HotelInput, ARingOpensOnlyForAHumanOrADogAtHome) {
    const struct {
        const char* what;
        Character* who;
        int location;
        bool ring;
    } cases[] = {
        {"a human", tamsin, LOCATION_HOME, true},
        {"a dog at home", pippin, LOCATION_HOME, true},
        {"a dog away", pippin, LOCATION_POUND, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hotel->RemoveChildren();
        hotel->commandRing = nullptr;
        // Tamsin has no dog record, so her row's location goes unused.
        if (c.who->GetDog()) {
            c.who->GetDog()->SetLocation(c.location);
        }
        Select(c.who, -1);
        // A new panel starts with hudFlags 0, so finding 0 after the press shows that this marked
        // panel was replaced and not merely kept.
        hotel->characterHud->hudFlags = kHudHidden;  // marks the panel before
        Press(c.who == tamsin ? kAtTamsin : kAtPippin, kButtonA);
        EXPECT_EQ(hotel->commandRing != nullptr, c.ring);
        // The emptiness check has to come first because back() on an empty vector is undefined.
        EXPECT_EQ(!sent.empty() && sent.back().type == MSG_WAIT_FOR_COMMAND, c.ring)
            << "the ring waits for a command";
        ASSERT_NE(hotel->characterHud, nullptr);
        EXPECT_EQ(hotel->characterHud->hudFlags, 0u) << "the panel is rebuilt in every case";
        EXPECT_EQ(hotel->followSelected, 1);
        EXPECT_EQ(hotel->followDelay, kHotelFollowDelay);
    }
    pippin->GetDog()->SetLocation(LOCATION_HOME);
}

// Uses the same sleeping room as the select table, where a press with Tamsin selected just drops
// her. Here nothing is selected, so the press starts the flight, and a select on Pippin during it
// is ignored.
TEST_F(HotelInput, AnEnterableRoomIsEnteredOnlyWithNothingSelected) {
    Press(kAtLobby, kButtonA);
    EXPECT_EQ(hotel->roomFlight, 0) << "the lobby opens no area";
    Press(kAtSleepingRoom, kButtonA);
    EXPECT_EQ(hotel->roomFlight, 1);
    EXPECT_EQ(hotel->pointerRoom, FindHotelRoomInfo("Sleeping Room 2"));
    sent.clear();
    Press(kAtPippin, kButtonA);
    EXPECT_EQ(hotel->selectedCharacter, nullptr) << "nothing is taken during the flight";
    ResetTransition();
}

// Each row tries the same action, Tamsin's Feed on Pippin, and looks at whether the command goes
// out. A handler that matches the action outranks the restriction both ways: an active one lets
// Feed through with the flag set, an inactive one stops it with the flag clear. Without a match
// the flag decides.
TEST_F(HotelInput, TheScriptsDecideEveryOfferedAction) {
    const struct {
        const char* what;
        int kind;
        // A code, not an address: 0 is any dog, 1 is Pippin and 2 is Pebble. It is turned into a
        // pointer in the loop.
        intptr_t target;
        int active;
        unsigned restricted;
        bool allowed;
    } cases[] = {
        {"no handler, no restriction", HOTEL_INPUT_SELECT, 0, 0, 0, true},
        {"no handler, restricted", HOTEL_INPUT_SELECT, 0, 1, 0x01, false},
        {"a handler for any dog lets it through", HOTEL_INPUT_DOG_COMMAND, 0, 1, 0x01, true},
        {"a handler naming the dog lets it through", HOTEL_INPUT_DOG_COMMAND, 1, 1, 0x01, true},
        {"a handler naming another dog does not", HOTEL_INPUT_DOG_COMMAND, 2, 1, 0x01, false},
        {"a refusing handler", HOTEL_INPUT_DOG_COMMAND, 0, 0, 0, false},
        {"a closing handler is never consulted", HOTEL_INPUT_CLOSE, 0, 1, 0x01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hotel->RemoveChildren();
        // Handlers stay registered until cleared, so the last row's would otherwise have a say in
        // this one.
        hotel->ClearScriptInputHandlers();
        const intptr_t target = c.target == 1   ? reinterpret_cast<intptr_t>(pippin)
                                : c.target == 2 ? reinterpret_cast<intptr_t>(pebble)
                                                : 0;
        ASSERT_EQ(hotel->SetScriptInputHandler({c.kind, c.active, nullptr, 0, target}), 1);
        hotel->SetFlag(0x01, c.restricted != 0);
        Select(tamsin, COMMAND_FEED);
        Press(kAtPippin, kButtonA);
        EXPECT_EQ(Commands().size(), c.allowed ? 1u : 0u);
    }
    hotel->ClearScriptInputHandlers();
    hotel->SetFlag(0x01, 0);
}

// An active handler of the very same kind is registered each time, yet the answer follows the flag
// alone: 1 without the restriction, 0 with it.
TEST_F(HotelInput, TheBrowsingButtonsAndHudButtonsGoAheadExactlyWithoutTheRestriction) {
    for (const unsigned restricted : {0u, 1u}) {
        SCOPED_TRACE(restricted);
        hotel->SetFlag(0x01, restricted);
        for (const int kind : {HOTEL_INPUT_CLOSE, HOTEL_INPUT_HUD_BUTTON, HOTEL_INPUT_BROWSE}) {
            ASSERT_EQ(hotel->SetScriptInputHandler({kind, 1, nullptr, 0, 0}), 1);
            EXPECT_EQ(hotel->CheckRestrictedInput(kind, 0, nullptr, nullptr), restricted ? 0 : 1) << kind;
            hotel->ClearScriptInputHandlers();
        }
    }
    hotel->SetFlag(0x01, 0);
}

// The command rows aim at nothing, so a hand shown for COMMAND_HEAL comes from the command and not
// from a character under the pointer. With no command waiting, the pointer is a hand over a
// character and the default elsewhere, ring or no ring.
TEST_F(HotelInput, ThePointerShowsWhichCommandWaits) {
    const struct {
        int command;  // -1 no ring
        Aim at;
        int cursor;
    } cases[] = {
        {COMMAND_GO_TO, kAtNothing, CURSOR_GO_TO},
        {COMMAND_DOG_GO_TO, kAtNothing, CURSOR_GO_TO},
        {COMMAND_FEED, kAtNothing, CURSOR_FEED},
        {COMMAND_FIX, kAtNothing, CURSOR_FIX},
        {COMMAND_BRUSH, kAtNothing, CURSOR_BRUSH},
        {COMMAND_PLAY, kAtNothing, CURSOR_PLAY},
        {COMMAND_DOG_PLAY, kAtNothing, CURSOR_PLAY},
        {COMMAND_CLEAN, kAtNothing, CURSOR_CLEAN},
        {COMMAND_DISCIPLINE, kAtNothing, CURSOR_DISCIPLINE},
        {COMMAND_HEAL, kAtNothing, CURSOR_HAND},
        {0, kAtNothing, CURSOR_DEFAULT},
        {0, kAtPippin, CURSOR_HAND},
        {-1, kAtNothing, CURSOR_DEFAULT},
        {-1, kAtTamsin, CURSOR_HAND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        hotel->RemoveChildren();
        hotel->commandRing = nullptr;
        hotel->characterHud = nullptr;
        Select(tamsin, c.command);
        Point(c.at);
        hotel->UpdateCursor();
        // Copied before SetCursor below overwrites the pointer's cursor. The expected look is made
        // by setting the wanted cursor on the same pointer, and then picture, width and hot spot
        // are compared.
        const ScreenPolyData shown = ptr.cursor;
        const short hotX = ptr.hotX, hotY = ptr.hotY;
        ptr.SetCursor(c.cursor);
        EXPECT_EQ(shown.bitmap, ptr.cursor.bitmap);
        EXPECT_EQ(shown.dw, ptr.cursor.dw);
        EXPECT_EQ(hotX, ptr.hotX);
        EXPECT_EQ(hotY, ptr.hotY);
    }
}

TEST_F(HotelInput, DeselectingClosesTheRingAndThePanel) {
    Select(tamsin, COMMAND_FEED);
    // Kept aside because deselecting clears the hotel's pointer, while the ring itself lives on to
    // play its closing.
    CommandIconOverlay* ring = hotel->commandRing;
    EXPECT_EQ(hotel->DeselectCharacters(), 1);
    EXPECT_EQ(hotel->selectedCharacter, nullptr);
    EXPECT_EQ(hotel->characterHud, nullptr);
    EXPECT_EQ(hotel->commandRing, nullptr);
    EXPECT_EQ(ring->closing, 1) << "the ring collapses by itself";
    // Select emptied the list, so this one message, telling Tamsin to stop waiting, comes from the
    // deselection itself.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_CANCEL_WAIT);
    EXPECT_EQ(sent[0].to, tamsin);
}

TEST_F(HotelInput, PlusOpensThePauseMenuOnItsReleaseAndMinusFocusesTheNextGadget) {
    joystickState* js = GetActiveJoystickState();
    js->held = js->changed = kButtonPlus;
    hotel->Input();
    EXPECT_EQ(hotel->children.Count(), 0) << "not on the press";
    // changed still holds the plus button from above, so with held at 0 this pass sees its
    // release.
    js->held = 0;
    hotel->Input();
    EXPECT_EQ(hotel->children.Count(), 1) << "the pause menu on the release";
    hotel->RemoveChildren();
    // Without this the next pass could take the old plus release for a new one.
    js->changed = 0;

    // Both fields start off nonzero so that the zeros checked after the press show that minus
    // reset them.
    hotel->followSelected = 1;
    hotel->focusTime = 500;
    Press(kAtNothing, kButtonMinus);
    EXPECT_NE(hotel->focusedGadget, nullptr);
    EXPECT_EQ(hotel->followSelected, 0);
    EXPECT_EQ(hotel->focusTime, 0);
    // Put back to null so that the next two checks can tell a refused minus from the focus gained
    // here.
    hotel->focusedGadget = nullptr;
    Select(tamsin, -1);
    hotel->characterHud->messageShowing = 1;
    Press(kAtNothing, kButtonMinus);
    EXPECT_EQ(hotel->focusedGadget, nullptr) << "not while the panel talks";
    hotel->characterHud->messageShowing = 0;
    hotel->SetFlag(0x01, 1);
    Press(kAtNothing, kButtonMinus | kButton1);
    EXPECT_EQ(hotel->focusedGadget, nullptr) << "the restriction refuses browsing";
    EXPECT_EQ(hotel->selectedCharacter, tamsin);
    hotel->SetFlag(0x01, 0);
}

}  // namespace
