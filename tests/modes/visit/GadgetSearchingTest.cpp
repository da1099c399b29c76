// tests/modes/visit/GadgetSearchingTest.cpp: looking for the lens in Corwin's workshop, and the way on
// into the building mode.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/areas/Area.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "modes/visit/GadgetBuildingMode.h"
#include "modes/visit/GadgetSearchingMode.h"
#include "tests/modes/visit/VisitFixture.h"

namespace {

using GadgetSearching = VisitTest;

// The cast is unchecked, so this may be called only while the workshop's searching mode is the
// area's mode. After the fade into the building the area holds another type.
GadgetSearchingMode* Searching() {
    return static_cast<GadgetSearchingMode*>(gArea->GetGameMode());
}

TEST_F(GadgetSearching, ListsTheLensThatLiesInTheWorkshop) {
    gCurrPlayer->gadgetRecipeState = -1;  // as the last gadget's completion leaves it
    EnterWorkshop();
    GadgetSearchingMode* m = Searching();
    ASSERT_NE(m->gadget, nullptr);
    EXPECT_STREQ(m->gadget->name, "Lens Viewing Gadget");
    ASSERT_NE(m->needed.head, nullptr);
    // Head and tail being the same entry means a list of one, as the head was found not to be null
    // above.
    EXPECT_EQ(m->needed.head, m->needed.tail) << "only the lens is searched for";
    const ObjectInfo_tag* lens = FindObjectInfo("01_lensA");
    EXPECT_EQ(m->needed.head->element.shown, ActorOf(lens));
    EXPECT_NE(m->needed.head->element.shown, nullptr);
    EXPECT_EQ(m->GetButton(2), nullptr) << "no build button while a part is missing";
    EXPECT_NE(m->GetButton(0), nullptr) << "the EXIT button";
    // The visit replaces the -1 with the number of parts placed by hand. The lens is searched for
    // and is not among them.
    EXPECT_EQ(gCurrPlayer->gadgetRecipeState, 3) << "the next gadget's three parts to place are noted";
}

TEST_F(GadgetSearching, AsksItsHandlersOnlyAboutTakingAPart) {
    EnterWorkshop();
    GadgetSearchingMode* m = Searching();
    ObjectInfo_tag* lens = FindObjectInfo("01_lensA");
    ObjectInfo_tag* tube = FindObjectInfo("01_Tube");
    // Rows as in the building mode's test: the handler's kind and object, the kind and object
    // asked about, the answer. Taking a part is kind 17, and a null object in the handler stands
    // for any part.
    ExpectAnswers(m,
                  {
                      {"a handler for the lens lets it be taken", 17, lens, 17, lens, 1},
                      {"a handler for any part", 17, nullptr, 17, tube, 1},
                      {"a handler for another part does not match", 17, lens, 17, tube, 0},
                      {"a character's handler does not match", 1, nullptr, 17, lens, 0},
                  },
                  [&](int kind, ObjectInfo_tag* asked) { return m->CheckRestrictedInput(kind, asked); });
    // The handlers of the rows above are removed first, so that the answer below can come only
    // from the one of kind 0.
    m->ClearScriptInputHandlers();
    m->SetFlag(0x01, 1);
    AddHandler(m, 0, 0, 1);
    // The class is named to reach the room's own rule, which takes a character and not an object.
    // There a handler of kind 0 answers for kind 1 too, unlike the exact match on kind 17.
    EXPECT_EQ(m->RoomInteriorMode::CheckRestrictedInput(1, nullptr), 1)
        << "EXIT keeps the room's rule, where kind 0 matches";
}

TEST_F(GadgetSearching, TakingTheLastPartLeadsIntoTheBuildingMode) {
    EnterWorkshop();
    GadgetSearchingMode* m = Searching();
    ObjectInfo_tag* lens = FindObjectInfo("01_lensA");
    // Kept before the part is taken, since ActorOf finds nothing afterwards. From then on the
    // pointer is only compared and never followed, as its actor is disposed of.
    actor* shown = ActorOf(lens);
    ASSERT_NE(shown, nullptr);
    m->highlighted = shown;
    Buttons(Pointer::SELECT_BUTTON, Pointer::SELECT_BUTTON);
    EXPECT_EQ(m->Input(), 1);
    Buttons(0, 0);
    EXPECT_EQ(lens->found, 1);
    EXPECT_EQ(ActorOf(lens), nullptr) << "the taken part leaves the scene";
    EXPECT_EQ(m->highlighted, nullptr) << "nothing keeps the disposed actor";
    // The list of described objects holds actor pointers of its own, so an entry left in it would
    // point at the disposed actor.
    for (auto* n = m->described.head; n; n = n->next) {
        EXPECT_NE(n->element.shown, shown);
    }
    EXPECT_EQ(m->needed.head, nullptr);
    ASSERT_NE(m->GetButton(2), nullptr) << "the build button in the workshop";
    EXPECT_EQ(m->ButtonHandler(2), 1);
    // The mode changes during the fade. The test takes the new one from the area and no longer
    // reads anything through m.
    RunFade();
    GameMode* now = gArea->GetGameMode();
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, static_cast<GameMode*>(m));
    auto* building = static_cast<GadgetBuildingMode*>(now);
    EXPECT_STREQ(building->gadget->name, "Lens Viewing Gadget") << "the gadget was read before the mode went";
    EXPECT_EQ(building->skipBuild, 0);
}

TEST_F(GadgetSearching, TheObjectUnderThePointerIsHighlightedUntilThePointerLeavesIt) {
    EnterWorkshop();
    GadgetSearchingMode* m = Searching();
    actor* lens = ActorOf(FindObjectInfo("01_lensA"));
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(lens->collision, nullptr);
    // a ray straight down through the lens's middle, then one that passes far beside it
    const float* c = lens->collision->centre;
    const float down[3] = {0, 0, -1};
    const float onIt[3] = {c[0], c[1], c[2] + 500};
    // Only the start moves, by 5000 along x. The direction stays straight down, so the second ray
    // is parallel to the first and misses the lens.
    const float beside[3] = {c[0] + 5000, c[1], c[2] + 500};
    std::memcpy(ptr.rayDirection, down, sizeof down);
    std::memcpy(ptr.rayStart, onIt, sizeof onIt);
    EXPECT_EQ(m->Update(), 1);
    EXPECT_EQ(m->highlighted, lens);
    EXPECT_EQ(lens->highlight, 1);
    std::memcpy(ptr.rayStart, beside, sizeof beside);
    // The same mode has to take back its own highlight: both its pointer and the mark on the actor
    // are checked, since either could stay behind alone.
    m->Update();
    EXPECT_EQ(m->highlighted, nullptr);
    EXPECT_EQ(lens->highlight, 0) << "the highlight goes with the pointer";
}

TEST_F(GadgetSearching, AFoundPartIsGoneFromTheSceneOnTheNextVisit) {
    // Set before the visit begins, because entering the workshop is what places the objects and
    // lists the missing ones.
    FindObjectInfo("01_lensA")->found = 1;
    EnterWorkshop();
    GadgetSearchingMode* m = Searching();
    EXPECT_EQ(ActorOf(FindObjectInfo("01_lensA")), nullptr);
    EXPECT_EQ(m->needed.head, nullptr);
    EXPECT_NE(m->GetButton(2), nullptr) << "every part found: the workshop offers the building at once";
}

TEST_F(GadgetSearching, AVisitInAnAreaWithoutANumberLeavesEveryActorWhenItEnds) {
    // an area whose groups could not be loaded keeps the number 0, which names every actor
    const struct {
        const char* what;
        GameMode* (*make)();
    } modes[] = {
        {"the searching mode", []() -> GameMode* { return new GadgetSearchingMode; }},
        {"the building mode", []() -> GameMode* { return new GadgetBuildingMode(nullptr); }},
    };
    ASSERT_NE(gArea, nullptr);
    // Set before the modes are made, so that both their construction and their removal take place
    // in an area with number 0.
    gArea->areaNumber = AREA_NONE;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        actor* hotels = nullptr;
        ASSERT_EQ(AddActor(0.0f, 0.0f, 0.0f, kActorModel, &hotels), 1);
        hotels->areaNumber = AREA_HOTEL;
        // Made and deleted at once, without an update between, so only the constructor and the
        // destructor can have removed the actor.
        delete m.make();
        EXPECT_TRUE(IsLive(hotels)) << "the hotel's actor must stay";
        // The actor is touched again only if it is still live. It is then disposed of, so that the
        // next mode starts with one of its own.
        if (IsLive(hotels)) {
            DisposeActor(hotels);
        }
    }
}

}  // namespace
