// tests/modes/overlays/OverlayFixture.cpp: the hotel's characters for the overlays' tests.
#include "tests/modes/overlays/OverlayFixture.h"

#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"

namespace {

// The noting goals know their character but not the running test, so they reach its list through
// this pointer. It is null outside a test's run, and messages are then dropped.
std::vector<SentMessage>* noted = nullptr;

// a root goal that only notes what it is sent
class NotingGoal : public Goal {
public:
    explicit NotingGoal(Character* c) : Goal(GOAL_TYPE_MANAGE), who(c) {}
    void Update() override {}
    // Answers 1 to whatever arrives and does nothing with it, so a command sent to a character is
    // recorded but never carried out.
    int HandleMessage(const Message& m) override {
        if (noted) {
            noted->push_back({who, m.type, m.param});
        }
        return 1;
    }
    Character* who;
};

// After one failed group the && skips the rest, but the default heap is still restored.
bool LoadInto(memHeap* heap, std::initializer_list<int> groups) {
    SetDefaultHeap(heap);
    bool ok = true;
    for (int g : groups) {
        ok = ok && LoadResourceGroup(RSID(g));
    }
    RestoreDefaultHeap();
    return ok;
}

}  // namespace

// Order matters: the resource groups come before the definitions parsed from them, and the
// characters and player record before any test places someone.
void OverlayTest::SetUp() {
    UiTest::SetUp();
    SetDefaultHeap(&mem2Heap);
    ASSERT_EQ(LoadResourceRange(10, 32), 1);
    RestoreDefaultHeap();
    ASSERT_TRUE(LoadInto(&mem2Heap, {70}));
    ASSERT_TRUE(LoadInto(&mem1Heap, {69, 1103, 1104, 1107, 1108}));
    ASSERT_EQ(ParseHotelRoomDefinitions(), 1);
    ASSERT_EQ(ParseObjectDefinitions(), 1);
    ASSERT_EQ(InitializeActors(kGameActors), 1);
    ASSERT_EQ(Character::Init(), 1);
    ASSERT_EQ(Character::ParseDefinitions(), 1);
    InitOptions();
    InitPlayer(0, 0);
    gCurrPlayer->stage = 0;
    noted = &sent;
    root = new GameMode;
    ASSERT_EQ(SetFrameGameMode(root), 1);
    updateRate = 20;
    updateRatio = 0.6f;
}

// Noting stops first, so messages sent while things are torn down do not reach the list.
void OverlayTest::TearDown() {
    noted = nullptr;
    SetFrameGameMode(nullptr);
    delete gHotelManagementMode;
    gHotelManagementMode = nullptr;
    DestroyActors();
    Character::Dispose();
    ResetObjectDefinitions();
    UiTest::TearDown();
}

// Spreads characters 30 apart by registry index, repeating after eight: index 10 gives 10 % 8 = 2,
// so x = -40.
Character* OverlayTest::Place(const char* name) {
    Character* c = Character::Find(name);
    if (!c) {
        ADD_FAILURE() << "the sample disc has no character " << name;
        return nullptr;
    }
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    const float x = lobby ? -100.0f + 30.0f * float(c->registryIndex % 8) : 0.0f;
    if (!c->AddActor(x, 20.0f, lobby ? lobby->GetFloorLevel() : 0.0f, 0.0f)) {
        ADD_FAILURE() << name << " cannot be placed";
        return nullptr;
    }
    c->SetGoal(new NotingGoal(c));
    return c;
}

HotelManagementMode* OverlayTest::MakeHotel() {
    gHotelManagementMode = new HotelManagementMode(-1);
    return gHotelManagementMode;
}

// Keeps both clocks in step: 20 ms gives a ratio of 0.6, the values SetUp starts with.
void OverlayTest::Step(int ms) {
    updateRate = ms;
    updateRatio = float(ms) * 0.03f;
    root->UpdateR();
}
