// tests/ai/DogFixture.cpp: the dogs' test fixture.
#include "tests/ai/DogFixture.h"

#include <cstring>
#include <string>

#include "ai/framework/Goal.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "game/base/Callback.h"
#include "game/base/GameAlloc.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Pathfinding.h"
#include "game/world/Rooms.h"
#include "particles/ParticleManager.h"

namespace {

// Lobby x 0 to 220 (centre 110) and Check In 220 to 460 (centre 340), both on the ground floor; the
// front desk's circle holds its whole leaving route.
constexpr const char* kRooms =
    "ROOMS\n{\n"
    "1 \"Lobby\" 0.0 , 0.0 220.0 , 140.0 300.0 0 0.0 , 0.0 0.0 , 0.0\n"
    "2 \"Check In\" 220.0 , 0.0 460.0 , 140.0 300.0 0 0.0 , 0.0 0.0 , 0.0\n"
    "}\n";
// The branch's 107.7 is the distance between its two nodes: from (0, 40) to (100, 0) is the root
// of 10000 + 1600. Taken from the lobby's centre at x 110, the second circle stands at x 210 and
// reaches past the wall at 220, so it covers the doorway. Moving a node means working out its
// branch again.
constexpr const char* kLobbyNavigation =
    "Lobby\nCircle: 0.0, 40.0, 100.0, 0\nCircle: 100.0, 0.0, 20.0, 0\n"
    "Graph Node: 0.0, 40.0, -1\nGraph Node: 100.0, 0.0, 1\nBranch: 0, 1, 107.7\n";
// The link ties this room's doorway circle to the lobby's. From the centre at x 340, -120 falls on
// x 220, the wall the two rooms share. The branch is again the distance between the nodes: the
// root of 14400 + 1600 is 126.5.
constexpr const char* kCheckInNavigation =
    "Check In\nCircle: 0.0, 40.0, 140.0, 0\nCircle: -120.0, 0.0, 20.0, 0\n"
    "Link: -120.0, 0.0, 20.0, \"Lobby\", 100.0, 0.0, 20.0\n"
    "Graph Node: 0.0, 40.0, -1\nGraph Node: -120.0, 0.0, 1\nBranch: 0, 1, 126.5\n";

// Every gadget a need looks for, with the room it was built for.
constexpr const char* kDefinitions =
    "MATERIALS\n{\n}\nMODELS\n{\n}\nOBJECTS\n{\n}\n"
    "GADGETS\n{\n"
    "0 \"Placeholder\" \"Lobby\" \"None\" 1 1 0 0 0 0 0 0 0 0\n"
    "1 \"Lens Viewing Gadget\" \"Lobby\" \"01_Lens\" 1 1 0 0 0 0 0 0 0 0\n"
    "2 \"Feeding Gadget Number 1\" \"Lobby\" \"02_Feed\" 1 1 0 0 0 0 0 0 0 0\n"
    "3 \"Water Gadget Number 1\" \"Lobby\" \"03_Water\" 1 1 0 0 0 0 0 0 0 0\n"
    "4 \"Bathroom Gadget Number 1\" \"Lobby\" \"04_Bath\" 1 1 0 0 0 0 0 0 0 0\n"
    "5 \"Grooming Gadget\" \"Lobby\" \"05_Groom\" 1 1 0 0 0 0 0 0 0 0\n"
    "6 \"Chewing Gadget\" \"Lobby\" \"06_Chew\" 1 1 0 0 0 0 0 0 0 0\n"
    "7 \"Washing Gadget\" \"Lobby\" \"07_Wash\" 1 1 0 0 0 0 0 0 0 0\n"
    "8 \"Car Door Gadget\" \"Lobby\" \"08_Car\" 1 1 0 0 0 0 0 0 0 0\n"
    "9 \"Feeding Gadget Number 2\" \"Check In\" \"09_Feed\" 1 1 0 0 0 0 0 0 0 0\n"
    "}\n";

}  // namespace

// Builds the hotel from the bottom up: rooms first, since navigation is loaded into a room found
// by name, and placing a character reads its room's floor. Each ASSERT leaves the method at the
// first failure, so nothing later runs on a half-built hotel.
void DogTest::SetUp() {
    CharacterFixture::SetUp();
    savedRate = updateRate;
    savedRatio = updateRatio;
    // Fixes the frame at 20 ms, so that the tests can turn durations into counts of updates. The
    // ratio has to agree with the rate: 0.03 for each millisecond gives 0.6.
    updateRate = 20;
    updateRatio = 0.6f;
    ResetHotelRooms();
    ASSERT_EQ(PathfindingSystem::InitAPI(), 1);
    // The parser takes a writable buffer, so it gets a copy and the constant stays as it is.
    std::string rooms = kRooms;
    ASSERT_EQ(ParseHotelRoomDefinitionsText(rooms.data()), 1);
    for (const char* nav : {kLobbyNavigation, kCheckInNavigation}) {
        std::string text = nav;
        // The first line of the text names its room. It is copied out before the loader gets the
        // buffer, so the failure message can still print it.
        const std::string name = text.substr(0, text.find('\n'));
        ASSERT_EQ(R(name.c_str())->navigation.TestmodeLoad(text.data()), 1) << name;
    }
    std::string definitions = kDefinitions;
    ASSERT_EQ(ParseObjectDefinitionsText(definitions.data()), 1);
    ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    ASSERT_EQ(Callback<void>::Init(kCallbackSlots), 1);
    ASSERT_EQ(InitPlayer(0, 0), 1);
    gCurrPlayer->stage = 0;
    for (actor& a : actors) {
        a.scale[0] = a.scale[1] = a.scale[2] = 1.0f;
    }
    // The counters come from the second heap and must go back to it in TearDown. They start at
    // zero, which the tests read as no gadget used yet.
    dog->gadgetCounters = static_cast<int8_t*>(GameAllocateRamHeap2(Character::kGadgetCounters));
    ASSERT_NE(dog->gadgetCounters, nullptr);
    std::memset(dog->gadgetCounters, 0, Character::kGadgetCounters);
    // registered, so that the registry's lookups find them; the fixture deletes them itself
    Character::characterList[0] = person;
    // The count must match the filled slots.
    Character::characterList[1] = dog;
    Character::characterCount = 2;
    Place(dog, "Lobby", 110.0f, 40.0f);
    Place(person, "Check In", 340.0f, 40.0f);
}

// Undoes SetUp and puts back the globals it changed, so that the next test starts from the same
// state. The base fixture goes last, because the characters are still needed here.
void DogTest::TearDown() {
    // the goals go before the counters and the rooms they point at
    dog->SetGoal(nullptr);
    person->SetGoal(nullptr);
    GameFreeRamHeap2(dog->gadgetCounters);
    dog->gadgetCounters = nullptr;
    gCurrPlayer = nullptr;
    // The slots are emptied so that the registry keeps no pointer to characters the fixture is
    // about to delete.
    Character::characterList[0] = Character::characterList[1] = nullptr;
    Character::characterCount = 0;
    Callback<void>::Free();
    ParticleSystemManagerDestroy();
    ResetObjectDefinitions();
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    updateRate = savedRate;
    updateRatio = savedRatio;
    CharacterFixture::TearDown();
}

Dog* DogTest::TheDog() const {
    return dog->GetDog();
}

// Callers use the result without a check, so the name has to be one from kRooms.
HotelRoomInfo* DogTest::R(const char* name) {
    return FindHotelRoomInfo(name);
}

GadgetInfo_tag* DogTest::G(const char* name) {
    return FindGadgetInfo(name);
}

// A null room leaves the character in no room, at height 0. Otherwise the room must already be
// parsed, because its floor level is read here.
void DogTest::Place(Character* c, const char* room, float x, float y) {
    c->room = room ? R(room) : nullptr;
    c->x = x;
    c->y = y;
    c->z = room ? R(room)->GetFloorLevel() : 0.0f;
    c->GetPath()->Clear();
    c->pathFinalHeading = -1.0f;
}

// Walks the subgoals by index until the first null, so an empty composite gives an empty list.
std::vector<int> DogTest::Queued(const GoalCompositeBase* g) {
    std::vector<int> types;
    for (int i = 0; const Goal* s = g->SubgoalAt(i); ++i) {
        types.push_back(s->GetType());
    }
    return types;
}

void DogTest::Animate(Character* c) {
    actor* a = c->GetActor();
    if (!a) {
        return;
    }
    if (a->tween) {
        a->tween(a);
    }
    // The tween is looked at again after its call, because it may have cleared itself. In that
    // case the animation runs in the same frame.
    if (!a->tween && a->frameHandler) {
        a->frameHandler(a);
    }
}

// The goal is fetched anew on each pass, so a root replaced during an update is the one updated
// next. With n at 0 nothing runs and the result is GOAL_INACTIVE.
int DogTest::UpdateRoot(Character* c, int n) {
    int status = GOAL_INACTIVE;
    for (int i = 0; i < n; ++i) {
        Animate(c);
        status = Goal::UpdateRoot(c->GetGoal());
    }
    return status;
}
