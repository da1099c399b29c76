// ai/people/HumanJobs.h: the staff's jobs: fetching a stray with the rescue vehicle, manning the front
// desk, and cleaning a room.
#pragma once
#include "ai/framework/Goal.h"
#include "game/base/Vector.h"

class Dog;
class Human;
class HotelRoomInfo;
struct actor;

// the fixed places of the hotel the jobs use
constexpr float kFrontDeskX = 340.0f;
constexpr float kFrontDeskY = 150.0f;
constexpr float kFrontDeskZ = 2.0f;
constexpr const char* kFrontDeskRoom = "Check In";
constexpr const char* kLobbyRoom = "Lobby";

// To the front desk, out with the vehicle to fetch the dog, back to the lobby. Fails at its start
// (the person's root then recovers) when the hotel has no "Check In" or no "Lobby".
class GoalRescue : public GoalComposite<Human> {
public:
    GoalRescue(Human* person, Dog* dog) : GoalComposite<Human>(GOAL_TYPE_RESCUE, person), dog(dog) {}
    int Activate() override;
    void Update() override;  // complete once the queue is empty
    Dog* dog;
};

// The rescue vehicle's trip: the person hidden, the vehicle drives out to the left, stays away 5,000 ms,
// drives back and the stray is placed at the front desk. The person comes back and the vehicle goes
// when the trip is over, and also when the goal goes before that (a new start, a script, a failure).
class GoalDogmobile : public GoalComposite<Human> {
public:
    GoalDogmobile(Human* person, Dog* dog) : GoalComposite<Human>(GOAL_TYPE_DOGMOBILE, person), dog(dog) {}
    ~GoalDogmobile() override;
    // 0 when no actor record is left for the vehicle or the particle manager refuses its effect
    int Activate() override;
    void Update() override;
    int Terminate() override;

    enum Stage { kNotStarted = 0, kDrivingOut = 1, kAway = 2, kDrivingBack = 3, kArrived = 4 };
    static constexpr float kStartX = 700.0f;
    static constexpr float kStartY = -244.0f;
    static constexpr float kStartHeading = 180.0f;
    static constexpr float kTurnX = -700.0f;
    static constexpr float kSpeed = 10.0f;  // units per 1/30 s
    static constexpr float kScale = 0.8f;
    static constexpr int kAwayMs = 5000;
    static constexpr int kArrivedMs = 2000;
    static constexpr int RSID_VEHICLE_MODEL = 0x490002;
    static constexpr int RSID_VEHICLE_TEXTURE_OUT = 0x400000;
    static constexpr int RSID_VEHICLE_TEXTURE_BACK = 0x400001;
    static constexpr int kVehicleEffect = 15;
    static constexpr int RSID_VEHICLE_EFFECT_BITMAP = 2309;
    static constexpr int RSID_VEHICLE_LEAVES = 487;
    static constexpr int RSID_VEHICLE_TURNS = 488;

    Dog* dog;  // null: a dog not placed yet is picked
    actor* vehicle = nullptr;
    int stage = kNotStarted;
    int timer = 0;  // ms
    int firstReturn = 1;
    int personHidden = 0;

private:
    // the pound's dog placed at the front desk, sent to the lobby and counted as rescued
    void BringDogIn();
    void EndTrip();  // the person shown again and the vehicle gone; once
};

// To the front desk, where the registration form opens, then back to the lobby. Fails at its start
// when the hotel has no "Check In" or no "Lobby".
class GoalManage : public GoalComposite<Human> {
public:
    explicit GoalManage(Human* person) : GoalComposite<Human>(GOAL_TYPE_MANAGE, person) {}
    int Activate() override;
    void Update() override;  // complete once the queue is empty
    // the front desk manned: the form opens and its timer starts again. 1
    int Manage();
};

// A walk into the room, the sweeping with the broom and its dust, and the room's flies gone.
class GoalCleanRoom : public GoalComposite<Human> {
public:
    GoalCleanRoom(Human* person, HotelRoomInfo* room)
        : GoalComposite<Human>(GOAL_TYPE_CLEAN_ROOM, person), room(room) {}
    ~GoalCleanRoom() override;  // the broom put away, also when the job is cut short
    int Activate() override;
    void Update() override;  // complete once the queue is empty
    int AddBroom();          // 1
    int RemoveBroom();       // 1
    int CleanFinished();     // 1

    static constexpr int kSweepAnim = 31;
    static constexpr int kBroom = 1;
    static constexpr int kDustEffect = 14;
    static constexpr int RSID_DUST_BITMAP = 2303;

    HotelRoomInfo* room;
};
