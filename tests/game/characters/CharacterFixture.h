// tests/game/characters/CharacterFixture.h: a person and a dog with actor records of the test's own,
// ramHeap2 for their goals, and an archive of the animations the cases play.
#pragma once
#include <memory>

#include "engine/models/Actor.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"

class Character;

class CharacterFixture : public HeapTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The character shows animation id as if it had played a while.
    void Showing(Character* c, int id);

    std::unique_ptr<fixtures::TestDisc> disc;
    actor actors[2];
    Character* person = nullptr;
    Character* dog = nullptr;
};

// The animations on the fixture's archive: 10 frames for the idles, 16 for the walks, 8 for the
// posture moves, the barks 77 to 79 and the dogs' sniff 93; the tricks and the howl, 80 to 90, are
// missing.
constexpr int kFixtureAnimations[][2] = {
    {0, 10}, {13, 16}, {35, 10}, {37, 8},   {67, 16}, {68, 10}, {71, 10},  {77, 8},   {78, 8},  {79, 8},
    {93, 8}, {94, 8},  {95, 8},  {101, 10}, {105, 8}, {106, 8}, {107, 10}, {108, 10}, {114, 8}, {116, 8},
};
