// tests/ai/DogFixture.h: the characters' fixture in a small hotel: a lobby and the front desk joined
// by a doorway, gadget definitions for every need, a player record, the particle manager and the
// callback buffer; the dog stands in the lobby with gadget counters of its own.
#pragma once
#include <vector>

#include "tests/game/characters/CharacterFixture.h"

class Dog;
class Goal;
class GoalCompositeBase;
class HotelRoomInfo;
struct GadgetInfo_tag;

class DogTest : public CharacterFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    Dog* TheDog() const;
    static HotelRoomInfo* R(const char* name);
    static GadgetInfo_tag* G(const char* name);
    // Puts the character in the room at (x, y) on its floor, with an empty path.
    static void Place(Character* c, const char* room, float x, float y);
    // The types of the goals queued on g, front first.
    static std::vector<int> Queued(const GoalCompositeBase* g);
    // One frame of the character's actor as the game loop runs it: its tween, else its animation.
    static void Animate(Character* c);
    // Animates the character and updates its root goal, n times; the root's status after the last.
    int UpdateRoot(Character* c, int n = 1);

    int savedRate = 20;
    float savedRatio = 0.6f;
};
