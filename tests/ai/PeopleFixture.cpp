// tests/ai/PeopleFixture.cpp: the staff's test hotel.
#include "tests/ai/PeopleFixture.h"

#include <cstring>
#include <string>

#include "engine/frame/FrameStep.h"
#include "game/base/Callback.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "particles/ParticleManager.h"
#include "tests/ai/HotelFixture.h"

namespace {

// a composite's queue, reached through a member pointer named from a derived class
struct QueueOf : GoalCompositeBase {
    static Queue<Goal*>& Of(GoalCompositeBase* g) {
        // A derived class may reach a protected member of its base only through its own type, so
        // the pointer is named as QueueOf's. Its type still belongs to GoalCompositeBase, so it
        // works on a composite that is no QueueOf.
        constexpr Queue<Goal*> GoalCompositeBase::*member = &QueueOf::subgoals;
        return g->*member;
    }
};

}  // namespace

// Keeps the type and the sender but not the param, and answers 1 whatever the message was.
int ListeningRoot::HandleMessage(const Message& msg) {
    heard.push_back({msg.type, msg.sender});
    return 1;
}

// Builds the services first, then the rooms, then the characters' places in them. The dog's
// listening root is in place before a test begins, so DogHeard misses nothing.
void PeopleTest::SetUp() {
    CharacterFixture::SetUp();
    savedRatio = updateRatio;
    updateRatio = 1.0f;
    updateRate = 33;
    savedPlayer = gCurrPlayer;
    gCurrPlayer = &player;
    ASSERT_EQ(Callback<void>::Init(20), 1);
    ASSERT_EQ(InitializeActors(8), 1);
    ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    // Cleared before the two effects are defined; done later, it would wipe them.
    std::memset(static_cast<void*>(gameParticleSystemInfo), 0, sizeof gameParticleSystemInfo);
    aitest::DefineTestEffect(14);
    aitest::DefineTestEffect(15);
    ResetHotelRooms();
    ASSERT_EQ(PathfindingSystem::InitAPI(), 1);
    std::string rooms = "ROOMS\n{\n" + aitest::RoomLine(1, "Lobby", 0.0f, 0.0f, 220.0f) +
                        aitest::RoomLine(2, "Check In", 220.0f, 0.0f, 460.0f) + "}\n";
    ASSERT_EQ(ParseHotelRoomDefinitionsText(rooms.data()), 1);
    // the lobby's centre is x 110, the front desk's 340; the doorway is at x 220, y 100
    aitest::Navigate("Lobby",
                     "Circle: 0.0, 100.0, 100.0, 0\nCircle: 100.0, 100.0, 20.0, 0\n"
                     "Graph Node: 0.0, 100.0, -1\nGraph Node: 100.0, 100.0, 1\nBranch: 0, 1, 100.0\n");
    // The link joins 110 + 100 = 210 on the lobby's side to 340 - 110 = 230 on this side. With a
    // radius of 20 each, the two circles overlap across the wall at 220.
    aitest::Navigate("Check In",
                     "Circle: 0.0, 100.0, 100.0, 0\nCircle: -110.0, 100.0, 20.0, 0\n"
                     "Link: -110.0, 100.0, 20.0, \"Lobby\", 100.0, 100.0, 20.0\n"
                     "Graph Node: 0.0, 100.0, -1\nGraph Node: -110.0, 100.0, 1\nBranch: 0, 1, 110.0\n");
    for (actor& a : actors) {
        a.scale[0] = a.scale[1] = a.scale[2] = 1.0f;
    }
    // ears stays behind as a second pointer to the dog's root, for DogHeard to read.
    ears = new ListeningRoot(dog);
    dog->SetGoal(ears);
    Place(person, "Lobby", 60.0f, 100.0f);
    Place(dog, "Lobby", 160.0f, 100.0f, 270.0f);
}

void PeopleTest::TearDown() {
    // goals first: some still have a word for the dog or an actor to give back
    person->SetGoal(nullptr);
    dog->SetGoal(nullptr);
    for (int i = 0; i < Character::characterCount; ++i) {
        Character* c = Character::characterList[i];
        Character::characterList[i] = nullptr;
        // Characters a test added are deleted here, while the actors and callbacks still exist.
        // The person and the dog are left to CharacterFixture.
        if (c != person && c != dog) {
            delete c;
        }
    }
    Character::characterCount = 0;
    ParticleSystemManagerDestroy();
    DestroyActors();
    Callback<void>::Free();
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    gCurrPlayer = savedPlayer;
    updateRatio = savedRatio;
    updateRate = 20;
    CharacterFixture::TearDown();
}

// Gives an empty list for null or for a goal without subgoals. The cast is unchecked, so a goal
// that reports subgoals must be a composite. The pointers still belong to the queue and may not
// outlive the next update.
std::vector<Goal*> PeopleTest::Queued(Goal* g) {
    std::vector<Goal*> out;
    if (!g || !g->HasSubgoals()) {
        return out;
    }
    for (auto* n = QueueOf::Of(static_cast<GoalCompositeBase*>(g)).head; n; n = n->next) {
        out.push_back(n->element);
    }
    return out;
}

std::vector<int> PeopleTest::QueuedTypes(Goal* g) {
    std::vector<int> out;
    for (Goal* q : Queued(g)) {
        out.push_back(q->GetType());
    }
    return out;
}

void PeopleTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The root is fetched anew for each frame, so a goal replaced on the way is not updated
        // through an old pointer.
        Goal::UpdateRoot(person->GetGoal());
    }
}

int PeopleTest::Command(int type, void* param) {
    Message m;
    m.type = type;
    m.param = param;
    return Message::SendCharacter(person, m);
}

// Covers the time since SetUp, as nothing here empties the list between commands.
std::vector<int> PeopleTest::DogHeard() const {
    std::vector<int> out;
    for (const Heard& h : ears->heard) {
        out.push_back(h.type);
    }
    return out;
}

HotelRoomInfo* PeopleTest::R(const char* name) {
    return FindHotelRoomInfo(name);
}
