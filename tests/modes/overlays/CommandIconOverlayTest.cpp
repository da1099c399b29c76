// The command ring: the icons each character offers at this moment, their spin in and out, what a
// picked icon sends or leaves pending, and the ring of a dog that leaves the hotel.
#include <cmath>
#include <string>
#include <vector>

#include "ai/framework/Message.h"
#include "engine/archive/ResourceArchive.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelManagementMode.h"
#include "tests/modes/overlays/OverlayFixture.h"

namespace {

// Opens rings on placed characters, moves their animation on with Step and plays clicks by calling
// ButtonHandler. The results are read from the ring's own fields, from the messages collected in
// sent and from the hotel's pointers. A pick is taken only by a fully open ring, so tests that
// pick have to run the opening to its end first. Open does not tell the hotel about the ring; a
// test that expects the hotel to forget one must set commandRing itself.
class CommandRing : public OverlayTest {
protected:
    // Once added, the ring belongs to root's tree, and the returned pointer is good only until the
    // ring exits.
    CommandIconOverlay* Open(Character* c) {
        auto* ring = new CommandIconOverlay(c);
        EXPECT_EQ(root->AddChild(ring), 1);
        return ring;
    }
    void OpenFully() { Step(CommandIconOverlay::kAnimMs); }
    // Any child of root counts, so the answer is right only while the ring is the one overlay
    // there.
    bool RingOpen() const { return root->children.head != nullptr; }
    // The ids come in the order of the button list, and the tests compare that order too.
    static std::vector<int> Icons(CommandIconOverlay* ring) {
        std::vector<int> ids;
        for (auto* n = ring->buttons.head; n; n = n->next) {
            ids.push_back(n->element.id);
        }
        return ids;
    }
    // The offsets are relative to the character that the buttons follow, with negative dy above
    // it.
    static std::vector<std::pair<int, int>> Offsets(CommandIconOverlay* ring) {
        std::vector<std::pair<int, int>> at;
        for (auto* n = ring->buttons.head; n; n = n->next) {
            at.push_back({n->element.normal.dx, n->element.normal.dy});
        }
        return at;
    }
    std::vector<int> SentTypes() const {
        std::vector<int> types;
        for (const SentMessage& m : sent) {
            types.push_back(m.type);
        }
        return types;
    }
};

TEST_F(CommandRing, EachCharacterOffersItsRowAsTheGameStandsNow) {
    const struct {
        const char* what;
        const char* name;
        // Runs after the resets and the placing but before the ring is opened, since the ring
        // picks its icons when it opens.
        void (*set)();
        std::vector<int> icons;
    } cases[] = {
        {"a dog in a new game",
         "Rufus",
         [] {},
         {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY}},
        {"a dog once the search has waited long enough",
         "Rufus",
         [] { gGameTimer = gCurrPlayer->clockStamp + CommandIconOverlay::kSearchWaitMs + 1; },
         {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY, COMMAND_SEARCH}},
        {"a dog at exactly the wait",
         "Rufus",
         [] { gGameTimer = gCurrPlayer->clockStamp + CommandIconOverlay::kSearchWaitMs; },
         {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY}},
        {"a dog with a need",
         "Rufus",
         [] {
             // The wait is over here, so only the need can be what keeps the search icon away.
             gGameTimer = gCurrPlayer->clockStamp + CommandIconOverlay::kSearchWaitMs + 1;
             Character::FindDog("Rufus")->currentMood = 1;
         },
         {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY}},
        {"a dog when every searchable part is found",
         "Rufus",
         [] {
             // Again past the wait, so that the missing icon is due to the found part alone.
             gGameTimer = gCurrPlayer->clockStamp + CommandIconOverlay::kSearchWaitMs + 1;
             FindObjectInfo("01_lensA")->found = 1;
         },
         {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY}},
        {"the receptionist",
         "Tamsin",
         [] {},
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_CLEAN}},
        {"the receptionist with a guest at the desk",
         "tamsin",
         [] { gCurrPlayer->pendingRegistrationEvent = 4; },
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_CLEAN, COMMAND_FRONT_DESK}},
        {"the handyman before the fifth stage",
         "Corwin",
         [] { gCurrPlayer->stage = 4; },
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY}},
        {"the handyman from the fifth stage",
         "Corwin",
         [] { gCurrPlayer->stage = 5; },
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_FIX}},
        {"the driver without an alert",
         "Ferris",
         [] {},
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY}},
        {"the driver with an alert",
         "Ferris",
         [] { gCurrPlayer->scannerAlert = 1; },
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_RESCUE}},
        {"the healer",
         "Lorna",
         [] {},
         {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_HEAL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InitPlayer(0, 0);
        gCurrPlayer->stage = 0;
        // The found flags belong to the object definitions, not to the player, so InitPlayer does
        // not stand in for this loop. Without it the lens found in one case would stay found in
        // the later ones.
        for (int i = 0; i < GetObjectCount(); ++i) {
            GetObjectInfo(i)->found = 0;
        }
        // One case asks for "tamsin" in lower case, so the name has to be matched without regard
        // to case.
        Character* who = Place(c.name);
        ASSERT_NE(who, nullptr);
        if (who->IsDog()) {
            who->GetDog()->currentMood = 0;
        }
        c.set();
        CommandIconOverlay* ring = Open(who);
        EXPECT_EQ(Icons(ring), c.icons);
        for (auto* n = ring->buttons.head; n; n = n->next) {
            const GameMode::Button& b = n->element;
            // Command ids start at 1 while pictures and labels start at 0. The group, 931, is in
            // the upper 16 bits and the entry in the lower ones, so command 3 has entry 2 of the
            // group and string 2.
            EXPECT_EQ(b.normal.bitmap, ResourceHandle(unsigned((931 << 16) + b.id - 1))) << "icon " << b.id;
            EXPECT_STREQ(b.label, CommandIconStrings.Get(b.id - 1));
            EXPECT_EQ(b.followActor, who->GetActor());
        }
        // The ring goes before the actor does, because its buttons still point at the actor
        // through followActor.
        ring->Exit();
        DisposeActor(who->GetActor());
    }
}

TEST_F(CommandRing, ItSpinsOpenInSixHundredMillisecondsAndBackWhenClosedFromOutside) {
    CommandIconOverlay* ring = Open(Place("Corwin"));
    // Corwin has four icons at this stage of the game, and all of them start at the same point.
    const std::vector<std::pair<int, int>> centre(4, {0, -15});
    EXPECT_EQ(Offsets(ring), centre) << "the icons start in the centre, above the character";
    EXPECT_EQ(ring->ButtonHandler(COMMAND_GO_TO), 0) << "a click while it opens does nothing";
    Step(300);
    EXPECT_EQ(ring->animTime, 300);
    // The radius follows a quarter of a sine wave over 600 ms: at 300 ms it is 90 * sin(45
    // degrees), about 63.6, already more than half of the full 90.
    EXPECT_NEAR(ring->radius, 90.0f * std::sin(3.14159265f / 4), 0.01f);
    Step(300);
    // The centre is (0, -15) and the radius 90, with the icons a quarter turn apart from the top
    // clockwise: -15 - 90 = -105 at the top and -15 + 90 = 75 at the bottom.
    const std::vector<std::pair<int, int>> open = {{0, -105}, {90, -15}, {0, 75}, {-90, -15}};
    EXPECT_EQ(Offsets(ring), open);
    for (auto* n = ring->buttons.head; n; n = n->next) {
        EXPECT_TRUE(n->element.flags & kButtonHoverLabel) << "an open ring shows its labels on hover";
    }
    EXPECT_EQ(ring->ButtonHandler(COMMAND_GO_TO), 1);
    EXPECT_EQ(ring->pendingCommand, COMMAND_GO_TO) << "the same click on the open ring picks";

    // a second ring closed while it opens collapses from where it stands
    ring->Exit();
    ring = Open(Character::Find("Corwin"));
    Step(200);
    ring->ExitAnim();
    Step(100);
    // Closing mirrors the time already spent: 200 ms of opening become 600 - 200 = 400, and 100 ms
    // more make 500. At exactly 600 the ring is still there, and the step after that removes it.
    EXPECT_EQ(ring->animTime, 500);
    Step(100);
    EXPECT_TRUE(RingOpen());
    Step(20);
    EXPECT_FALSE(RingOpen()) << "past its full time it exits";
}

TEST_F(CommandRing, APickedIconSendsItsCommandOrWaitsForItsTarget) {
    const struct {
        const char* name;
        int icon;
        std::vector<int> messages;  // to the character, in order
        int pending;
    } cases[] = {
        {"Tamsin", COMMAND_FRONT_DESK, {MSG_FRONT_DESK, MSG_CANCEL_WAIT}, 0},
        {"Ferris", COMMAND_RESCUE, {MSG_RESCUE, MSG_CANCEL_WAIT}, 0},
        {"Rufus", COMMAND_BARK, {MSG_BARK, MSG_CANCEL_WAIT}, 0},
        {"Rufus", COMMAND_SIT, {MSG_DOG_SIT, MSG_CANCEL_WAIT}, 0},
        {"Rufus", COMMAND_SEARCH, {MSG_SEARCH, MSG_CANCEL_WAIT}, 0},
        {"Tamsin", COMMAND_GO_TO, {}, COMMAND_GO_TO},
        {"Corwin", COMMAND_FIX, {}, COMMAND_FIX},
        {"Rufus", COMMAND_DOG_PLAY, {}, COMMAND_DOG_PLAY},
        {"Lorna", COMMAND_HEAL, {}, COMMAND_HEAL},
        {"Rufus", COMMAND_SHRED, {}, 0},
        {"Rufus", 27, {}, 0},
    };
    HotelManagementMode* hotel = MakeHotel();
    // These four lines meet the conditions for the icons that are not always offered: stage 5 for
    // the repair, the alert for the rescue, the event for the front desk and the timer for the
    // search.
    gCurrPlayer->stage = 5;
    gCurrPlayer->scannerAlert = 1;
    gCurrPlayer->pendingRegistrationEvent = 4;
    gGameTimer = gCurrPlayer->clockStamp + CommandIconOverlay::kSearchWaitMs + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.icon));
        // Several cases share a character, which is placed only the first time.
        Character* who = Character::Find(c.name)->GetActor() ? Character::Find(c.name) : Place(c.name);
        ASSERT_NE(who, nullptr);
        CommandIconOverlay* ring = Open(who);
        hotel->selectedCharacter = who;
        hotel->commandRing = ring;
        OpenFully();
        // Dropped after the opening, so that the comparison sees only what the click itself sends.
        sent.clear();
        // A return of 1 says only that the click was taken: COMMAND_SHRED, which Rufus is not
        // offered, returns it too and neither sends a message nor leaves a command pending.
        EXPECT_EQ(ring->ButtonHandler(c.icon), 1);
        EXPECT_EQ(SentTypes(), c.messages);
        EXPECT_EQ(ring->pendingCommand, c.pending);
        if (!c.messages.empty()) {
            EXPECT_EQ(hotel->commandRing, nullptr) << "the hotel forgets a ring that sent its command";
            EXPECT_EQ(ring->closing, 1);
        }
        if (c.pending) {
            EXPECT_TRUE(ring->GetButton(c.pending)->flags & kButtonHighlighted);
        }
        if (c.icon == COMMAND_SEARCH) {
            // The stamp now equals the timer, so a ring opened for Rufus later in this table has
            // no search icon.
            EXPECT_EQ(gCurrPlayer->clockStamp, gGameTimer) << "the next search waits from now";
        }
        ring->Exit();
    }
}

TEST_F(CommandRing, ThePickedIconRisesWhileTheOthersFadeAndARefusedPickDoesNothing) {
    HotelManagementMode* hotel = MakeHotel();
    Character* corwin = Place("Corwin");
    CommandIconOverlay* ring = Open(corwin);
    OpenFully();
    hotel->SetFlag(0x01, 1);  // the scripts hold every action back
    EXPECT_EQ(ring->ButtonHandler(COMMAND_FEED), 1);
    EXPECT_EQ(ring->pendingCommand, 0) << "a pick the scripts refuse changes nothing";
    hotel->SetFlag(0x01, 0);
    ASSERT_EQ(ring->ButtonHandler(COMMAND_FEED), 1);  // the second icon, at (90, -15)
    Step(20);
    const GameMode::Button* feed = ring->GetButton(COMMAND_FEED);
    // In 20 ms the icon covers 6 pixels of the diagonal from (90, -15) to (0, -105), about 4.24
    // along each axis: 85.76 and -19.24, cut to 85 and -19.
    EXPECT_EQ(feed->normal.dx, 85) << "it flies 10 pixels a 1/30 s towards its place above";
    EXPECT_EQ(feed->normal.dy, -19);
    // The other icons lose 18 of 255 in 20 ms, so they are gone after about 283 ms, well within
    // the 400 ms of the next loop.
    EXPECT_NEAR(ring->GetButton(COMMAND_GO_TO)->alpha, 255.0f - 18.0f, 0.01f);
    EXPECT_TRUE(ring->GetButton(COMMAND_GO_TO)->flags & kButtonOwnAlpha);
    for (int i = 0; i < 20; ++i) {
        Step(20);
    }
    EXPECT_EQ(Icons(ring), std::vector<int>{COMMAND_FEED}) << "the faded icons go";
    // The whole way is about 127 pixels, or some 424 ms at this speed. The extra 800 ms show that
    // the icon stops at its place and does not fly past it.
    for (int i = 0; i < 40; ++i) {
        Step(20);
    }
    EXPECT_EQ(feed->normal.dx, 0);
    EXPECT_EQ(feed->normal.dy, -105);
    ring->ExitAnim();
    Step(20);
    EXPECT_FALSE(RingOpen()) << "a picked ring exits at once when it is closed";
}

TEST_F(CommandRing, TheRingOfADogThatLeavesDropsItsIconsAndGoes) {
    HotelManagementMode* hotel = MakeHotel();
    Character* dog = Place("Pippin");
    CommandIconOverlay* ring = Open(dog);
    hotel->commandRing = ring;
    Step(100);
    // The ring is still opening and its buttons follow the actor that this call removes, so the
    // next frame must not reach for that actor through them.
    hotel->DogLeave(dog);
    EXPECT_EQ(dog->GetActor(), nullptr);
    Frames(1);  // drawn and updated as the game loop does
    EXPECT_FALSE(RingOpen());
    EXPECT_EQ(hotel->commandRing, nullptr) << "the hotel must not keep a ring that is gone";
}

TEST_F(CommandRing, TheScriptsWaitingForAPickDecideIt) {
    const struct {
        const char* what;
        // Both -1 and 0 stand for any command; another value matches only the command with that
        // id.
        intptr_t target;  // of a waiting handler of the pick's kind
        // A matching handler decides the pick: 0 refuses it, and 1 allows it even under the
        // restriction. One that does not match has no say, which leaves the decision to the
        // restriction flag.
        int active;
        unsigned restricted;  // the hotel's restriction flag
        int icon;
        bool picked;
    } cases[] = {
        {"a handler for another command leaves the pick free", COMMAND_FEED, 0, 0, COMMAND_GO_TO, true},
        {"a handler for this command refuses it", COMMAND_GO_TO, 0, 0, COMMAND_GO_TO, false},
        {"a handler for any command allows it over the restriction", -1, 1, 0x01, COMMAND_GO_TO, true},
        {"a handler whose command name found none waits for any", 0, 1, 0x01, COMMAND_GO_TO, true},
        {"the restriction alone refuses it", COMMAND_FEED, 1, 0x01, COMMAND_GO_TO, false},
    };
    HotelManagementMode* hotel = MakeHotel();
    Character* tamsin = Place("Tamsin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Handlers stay with the hotel when a ring exits, so one from the previous case could
        // still decide this pick.
        hotel->ClearScriptInputHandlers();
        ASSERT_EQ(hotel->SetScriptInputHandler({4, c.active, nullptr, 0, c.target}), 1);
        hotel->SetFlag(0x01, c.restricted != 0);
        CommandIconOverlay* ring = Open(tamsin);
        OpenFully();
        ring->ButtonHandler(c.icon);
        // The outcome is read from picked because the return value does not show it: a pick
        // refused by the restriction returns 1 as well.
        EXPECT_EQ(ring->picked, c.picked ? 1 : 0);
        ring->Exit();
    }
    hotel->ClearScriptInputHandlers();
}

}  // namespace
