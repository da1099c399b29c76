// modes/rescue/PoundMode.h: the pound: the player looks on from a fixed standpoint beside the guard,
// pays for the dog held there, and three seconds later the game fades back to the hotel, where the
// dog arrives.
#pragma once
#include "modes/visit/RoomInteriorMode.h"

class Character;
class Dog;
struct actor;

constexpr int kPoundPayButton = 1;
constexpr unsigned kPoundReturnMs = 3000;  // from the payment to the fade
constexpr int kPoundMusic = 520;
constexpr int kPoundEnterVoices = 550;
constexpr int kPoundPayVoices = 551;

// where the pound's two props stand: the bolt, then the dispenser's door
extern const float objectPositionsArray[2][3];

// A room visit of the pound, with its own fixed standpoint in place of looking around.
class PoundMode : public RoomInteriorMode {
public:
    // The camera at the standpoint, the guard, the two props, "Pay", the pound's tune and the dog
    // named by the player's away record. They are the pound's actors (the guard's too), which the
    // base disposes of when the pound goes.
    PoundMode();
    int Update() override;              // after the payment's wait, the fade to the hotel; 1
    int Input() override { return 1; }  // the camera stays where it is
    int Draw() override;                // nothing of its own; 1
    int ButtonHandler(int id) override;

    // The game camera at the standpoint (raised 40) or at the pound's middle, at once or over a
    // second. 1.
    int SetCamera(int transition, int atPlayer);

    float playerPosition[3] = {706.1f, -0.4f, 0.0f};
    Character* guard = nullptr;  // not owned
    actor* boltActor = nullptr;  // the pound's actors, gone with it
    actor* doorActor = nullptr;
    unsigned paidTime = 0;  // gGameTimer at the payment
    // the payment is its own flag: a payment at game time 0 is a payment too
    int paid = 0;
    Dog* poundDog = nullptr;  // not owned; null when the away record names no dog

private:
    int Pay();
};
