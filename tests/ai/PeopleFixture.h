// tests/ai/PeopleFixture.h: a person and a dog in a small hotel of two rooms joined by a doorway, the
// lobby and the front desk's "Check In"; the dog's root only listens, so that every word the person
// tells it shows; a particle manager with the dust and the vehicle's effect, a few actor records and
// callbacks, and a player record of the test's own.
#pragma once
#include <vector>

#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "tests/ai/HotelFixture.h"
#include "tests/game/characters/CharacterFixture.h"

class HotelRoomInfo;

// A word a character was told: its type and its sender.
struct Heard {
    int type;
    const Character* sender;
    bool operator==(const Heard&) const = default;
};

// A dog's root that takes every message and does nothing with it.
class ListeningRoot : public GoalComposite<Character> {
public:
    explicit ListeningRoot(Character* who) : GoalComposite<Character>(GOAL_TYPE_DOG_DECIDE, who) {}
    int HandleMessage(const Message& msg) override;
    void Update() override {}
    std::vector<Heard> heard;
};

class PeopleTest : public CharacterFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The goals queued on a composite, front first.
    static std::vector<Goal*> Queued(Goal* g);
    static std::vector<int> QueuedTypes(Goal* g);
    // The person's root updated once per frame, as the actor's update does.
    void Frames(int n);
    // Frames until done() holds, at most limit; the frames run, or -1 when done() never held.
    template <typename F>
    int FramesUntil(F done, int limit) {
        for (int n = 1; n <= limit; ++n) {
            Goal::UpdateRoot(person->GetGoal());
            if (done()) {
                return n;
            }
        }
        return -1;
    }
    // The person's root told msg by the player (no sender).
    int Command(int type, void* param = nullptr);
    // The types the dog was told, in order.
    std::vector<int> DogHeard() const;
    static HotelRoomInfo* R(const char* name);
    static void Place(Character* c, const char* room, float x, float y, float heading = 0.0f) {
        aitest::Place(c, room, x, y, heading);
    }

    ListeningRoot* ears = nullptr;
    TITLE_PlayerInfoStruct player{};
    TITLE_PlayerInfoStruct* savedPlayer = nullptr;
    float savedRatio = 0.0f;
};
