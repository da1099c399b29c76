// tests/game/characters/CharacterFixture.cpp: the characters' test fixture.
#include "tests/game/characters/CharacterFixture.h"

#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "game/Startup.h"
#include "game/characters/Character.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// A skeletal animation of frames frames and no bones.
rez::ResourceData Animation(int frames) {
    // A 20-byte header, then 12 zero bytes a frame, so 8 frames take 116 bytes. The count is
    // written to one byte and has to stay below 256.
    std::vector<uint8_t> b(20 + 12 * size_t(frames), 0);
    b[3] = uint8_t(frames);
    b[8] = 0x41;  // 8.0 frames a second, big-endian float
    b[15] = 12;   // bytes per frame: the root translation
    return {0x07, b, false};
}

constexpr int kGoalHeapBytes = 256 * 1024;

}  // namespace

void CharacterFixture::SetUp() {
    HeapTest::SetUp();
    void* block = nullptr;
    // The goals live in ramHeap2, so it has to stand before the characters are made.
    ASSERT_EQ(AllocateMemory(&block, kGoalHeapBytes), 1);
    ASSERT_EQ(InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kGoalHeapBytes, 200, 32, 0, 0), 1);
    ASSERT_EQ(Character::Init(), 1);
    // Entries not filled below stay empty and act as missing animations, such as 36 and 80.
    std::vector<rez::ResourceData> people(38), dogs(50);
    // Dogs are stored from id 67 on: 67 goes to entry 0 and 116 to entry 49, the last.
    for (const auto& a : kFixtureAnimations) {
        (a[0] < 67 ? people[size_t(a[0])] : dogs[size_t(a[0] - 67)]) = Animation(a[1]);
    }
    disc = std::make_unique<fixtures::TestDisc>();
    disc->Write(
        "ResrcPAL.rez",
        rez::ArchiveWriter(1100).AddGroup(1103, std::move(dogs)).AddGroup(1104, std::move(people)).Build());
    ResetResources();
    ASSERT_EQ(InitResources(1200), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    ASSERT_EQ(LoadResourceGroup(1103), 1);
    ASSERT_EQ(LoadResourceGroup(1104), 1);
    person = new Human("Tamsin", 1, 0);
    dog = new Dog("Rufus", 2, 1);
    dog->bodyGroup = 1108;
    for (int i = 0; i < 2; ++i) {
        Character* c = i == 0 ? person : dog;
        actors[i] = actor{};
        actors[i].owner = c;
        actors[i].visible = 1;
        c->characterActor = &actors[i];
    }
}

void CharacterFixture::TearDown() {
    // The characters go first, while the heap that holds their goals still exists.
    delete person;
    delete dog;
    ResetResources();
    disc.reset();
    Character::Dispose();
    HeapTest::TearDown();
}

void CharacterFixture::Showing(Character* c, int id) {
    // The direct start skips the posture moves, so any pose can be set from any other; clearing
    // the callback leaves nothing waiting.
    ASSERT_EQ(c->PlayAnimDirect(id, 2, 0, 0.0f), 1);
    c->characterActor->anim.finishedCallback = nullptr;
}
