// ai/people/HumanJobs.cpp: the rescue, the rescue vehicle's trip, the front desk and the cleaning.
#include "ai/people/HumanJobs.h"

#include "ai/actions/ActionGoals.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/sound/Sound.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/os/OS.h"

namespace {

// A full sweep holds the room for 400 ms of broom time, three pauses of 900 ms and a last one of
// 400 ms, so 3,500 ms of queued waits in all. Changing the number of bursts changes that total
// too.
constexpr int kDustBursts = 4;
constexpr int kBroomReadyMs = 400;
constexpr int kBetweenBurstsMs = 900;
constexpr int kAfterLastBurstMs = 400;

// The front desk's room and the lobby; 0 (reported) when the hotel lacks either.
int FindDeskRooms(const char* job, HotelRoomInfo** desk, HotelRoomInfo** lobby) {
    *desk = FindHotelRoomInfo(kFrontDeskRoom);
    *lobby = FindHotelRoomInfo(kLobbyRoom);
    // Both pointers are written before this test, so on a 0 one of them can still be set. Callers
    // must go by the result and not by a single pointer.
    if (!*desk || !*lobby) {
        OSReport("People: no \"%s\" or \"%s\" room, the %s is not started\n", kFrontDeskRoom, kLobbyRoom,
                 job);
        return 0;
    }
    return 1;
}

void PlayOnce(int rsid) {
    // A sound whose resource is not loaded is skipped silently, so a missing sound never stops a
    // job.
    if (ResourceHandle(RSID(rsid))) {
        SoundPlayResource(unsigned(rsid), static_cast<unsigned char>(VolumeGame()), 1);
    }
}

// every material of the vehicle's model shows the picture, when it is loaded
void SetVehicleTexture(actor* vehicle, int rsid) {
    GC_model_tag* model = vehicle ? vehicle->model : nullptr;
    auto* bitmap = static_cast<GC_bitmap*>(ResourceHandle(RSID(rsid)));
    if (!model || !bitmap) {
        return;
    }
    GC_material_tag* materials = model->materials.Get();
    // A model without a material table counts as having no materials, which keeps the loop from
    // running on a null pointer.
    const int count = materials ? int(uint32_t(model->materialCount)) : 0;
    for (int i = 0; i < count; ++i) {
        // Id and pointer change together; with only one of them set, the material would name one
        // picture and point at another.
        materials[i].bitmapId = uint32_t(rsid);
        materials[i].bitmap.Set(bitmap);
    }
}

// the vehicle's record goes back to the pool: its goal must not touch it again
int VehicleDisposed(actor* a) {
    // The owner is null when EndTrip let go of the vehicle first. Otherwise the trip loses its
    // pointer here, and its next Update finds no vehicle and fails.
    if (auto* trip = static_cast<GoalDogmobile*>(a->owner)) {
        trip->vehicle = nullptr;
    }
    a->owner = nullptr;
    return 1;
}

}  // namespace

int GoalRescue::Activate() {
    HotelRoomInfo* desk = nullptr;
    HotelRoomInfo* lobby = nullptr;
    if (!FindDeskRooms("rescue", &desk, &lobby)) {
        return 0;
    }
    // The walk takes its target relative to the room's centre, while the desk's place is fixed in
    // the hotel. With a centre at (300, 100), the desk at (340, 150) becomes the offset (40, 50).
    const Vector centre = desk->GetRoomCenter();
    // The chain stops at the first subgoal refused, and the later ones are then not even created.
    // The order is the job itself: the desk must be reached before the trip hides the person.
    return AddSubgoal(new GoalGotoRoomPos(owner, desk, kFrontDeskX - centre.x, kFrontDeskY - centre.y, -1.0f,
                                          kSpeedRun)) &&
           AddSubgoal(new GoalDogmobile(owner, dog)) &&
           AddSubgoal(new GoalGotoRoomPosRand(owner, lobby, kSpeedWalk));
}

void GoalRescue::Update() {
    if (subgoals.count == 0) {
        status = GOAL_COMPLETED;
    }
}

GoalDogmobile::~GoalDogmobile() {
    EndTrip();
}

int GoalDogmobile::Activate() {
    // A repeated activation during the trip must not add a second vehicle or drop the pointer to
    // the first.
    if (stage != kNotStarted) {
        return 1;
    }
    if (!dog) {
        dog = Character::GetRandomUnplacedDog();
    }
    if (actor* a = owner->GetActor()) {
        // hidden, so that showing the hotel's actors does not bring the person back
        a->visible = 0;
        a->hidden = 1;
        // Set only when an actor was really hidden; it tells EndTrip that there is something to
        // undo.
        personHidden = 1;
    }
    if (gHotelManagementMode) {
        gHotelManagementMode->ResetScannerTime();
    }
    if (gCurrPlayer) {
        gCurrPlayer->scannerAlert = 0;
    }
    // The alert is cleared first, so the buttons are updated with it already off.
    if (gHotelManagementMode) {
        gHotelManagementMode->UpdateButtons();
    }
    // The person is already hidden here. A failed start leaves personHidden set, and EndTrip, run
    // from Terminate or the destructor, brings the person back.
    if (!AddActor(kStartX, kStartY, kStartHeading, kActorModel, &vehicle)) {
        return 0;
    }
    // The two fields belong together: the dispose callback finds this goal through the owner.
    vehicle->owner = this;
    vehicle->dispose = VehicleDisposed;
    InitObjectDirect(RSID_VEHICLE_MODEL, &vehicle->model);
    vehicle->draw = DrawActorModel;
    for (float& s : vehicle->scale) {
        s = kScale;
    }
    ComputeActorXform(vehicle);
    // a missing effect leaves the vehicle without its dust; a full manager stops the trip
    PARTICLESYSTEMTAG* dust = PredefinedParticleSystemCreate(kVehicleEffect, Vector(0.0f, 0.0f, 0.0f),
                                                             vehicle, RSID_VEHICLE_EFFECT_BITMAP);
    if (dust && !ParticleSystemManagerAddOrDestroy(dust, &vehicle->particleSystem)) {
        OSReport("People: the rescue vehicle's effect was refused, the trip is not made\n");
        return 0;
    }
    SetVehicleTexture(vehicle, RSID_VEHICLE_TEXTURE_OUT);
    // The stage leaves kNotStarted only when vehicle and effect are in place, so a failed start is
    // not taken for a trip under way.
    stage = kDrivingOut;
    PlayOnce(RSID_VEHICLE_LEAVES);
    return 1;
}

void GoalDogmobile::Update() {
    if (!vehicle) {
        status = GOAL_FAILED;  // the vehicle went with its area
        return;
    }
    // A reference into the actor's own position, so changing x moves the vehicle.
    float& x = vehicle->position[0];
    switch (stage) {
        case kDrivingOut:
            // From 700 to -700 is 1,400 units; at 10 units per 1/30 s that takes 140 steps, about
            // 4.7 s each way. With 5,000 ms away and 2,000 ms after arrival the trip lasts about
            // 16.3 s.
            x -= kSpeed * updateRatio;
            if (x <= kTurnX) {
                stage = kAway;
                timer = kAwayMs;
            }
            break;
        case kAway:
            timer -= updateRate;
            if (timer <= 0) {
                stage = kDrivingBack;
                vehicle->rotation[2] = 0.0f;
                SetVehicleTexture(vehicle, RSID_VEHICLE_TEXTURE_BACK);
            }
            break;
        case kDrivingBack:
            // The stage runs for many frames but the sound belongs to its first one only.
            if (firstReturn) {
                PlayOnce(RSID_VEHICLE_TURNS);
                firstReturn = 0;
            }
            x += kSpeed * updateRatio;
            if (x >= kStartX) {
                // The stage changes in the same frame that brings the dog, so BringDogIn runs once
                // per trip.
                stage = kArrived;
                timer = kArrivedMs;
                BringDogIn();
            }
            break;
        case kArrived:
            // The dog is already placed, but the person stays hidden and the vehicle present until
            // this time has run out and the goal ends.
            timer -= updateRate;
            if (timer <= 0) {
                status = GOAL_COMPLETED;
            }
            break;
        default:
            break;
    }
}

void GoalDogmobile::BringDogIn() {
    // the pound's dog of the moment; none when it was placed meanwhile
    dog = GetNewRescueDog();
    // Without a dog, or when it cannot be placed, nothing is counted as rescued, yet the trip
    // still runs to its normal end.
    if (!dog || !dog->AddActor(kFrontDeskX, kFrontDeskY, kFrontDeskZ, 0.0f)) {
        return;
    }
    OSReport("People: the rescue vehicle brings %s to the front desk\n", dog->name);
    if (Goal* root = dog->GetGoal()) {
        // Whatever the dog was doing is dropped, so that the walk to the lobby is its first
        // subgoal.
        root->RemoveAllSubgoals();
        if (HotelRoomInfo* lobby = FindHotelRoomInfo(kLobbyRoom)) {
            root->AddSubgoal(new GoalGotoRoomPosRand(dog, lobby, kSpeedWalk));
        }
    }
    // Reached for every dog that was placed, even if it has no root goal or the hotel has no lobby
    // to walk to.
    DogRescued(dog);
}

int GoalDogmobile::Terminate() {
    EndTrip();
    return 1;
}

void GoalDogmobile::EndTrip() {
    // Both halves clear their own mark, so Terminate followed by the destructor undoes the trip
    // only once.
    if (personHidden) {
        if (actor* a = owner->GetActor()) {
            a->visible = 1;
            a->hidden = 0;
        }
        personHidden = 0;
    }
    if (vehicle) {
        // The links are cut in both directions before the disposal, because the vehicle's dispose
        // callback would otherwise reach back into a goal that may be in its destructor.
        actor* v = vehicle;
        vehicle = nullptr;
        v->owner = nullptr;
        DisposeActor(v);
    }
}

int GoalManage::Activate() {
    HotelRoomInfo* desk = nullptr;
    HotelRoomInfo* lobby = nullptr;
    if (!FindDeskRooms("front desk", &desk, &lobby)) {
        return 0;
    }
    // The first walk only leads into the room and the second to the exact spot at the desk. Manage
    // is queued behind both, so the form does not open while the person is still on the way.
    return AddSubgoal(new GoalGotoRoom(owner, desk, kSpeedRun)) &&
           AddSubgoal(
               new GoalGotoPos(owner, Vector(kFrontDeskX, kFrontDeskY, kFrontDeskZ), -1.0f, kSpeedRun)) &&
           AddSubgoal(
               new GoalCallback(owner, new CallbackMethod<GoalManage, void>(this, &GoalManage::Manage))) &&
           AddSubgoal(new GoalGotoRoomPosRand(owner, lobby, kSpeedWalk));
}

void GoalManage::Update() {
    if (subgoals.count == 0) {
        status = GOAL_COMPLETED;
    }
}

int GoalManage::Manage() {
    if (gHotelManagementMode) {
        gHotelManagementMode->InitRegistrationMode();
        gHotelManagementMode->ResetRegistrationTime();
    }
    if (gCurrPlayer) {
        // Cleared before UpdateButtons, so the buttons no longer see a registration waiting.
        gCurrPlayer->pendingRegistrationEvent = 0;
    }
    if (gHotelManagementMode) {
        gHotelManagementMode->UpdateButtons();
    }
    return 1;
}

GoalCleanRoom::~GoalCleanRoom() {
    owner->SetAccessory(0);
}

int GoalCleanRoom::Activate() {
    using Step = CallbackMethod<GoalCleanRoom, void>;
    if (!AddSubgoal(new GoalGotoRoomPosRand(owner, room, kSpeedRun)) ||
        !AddSubgoal(
            new GoalPlayAnim(owner, 0, kSweepAnim, ANIM_FORWARD_LOOP, 0, Character::ANIM_TWEEN_PARAM, 0)) ||
        !AddSubgoal(new GoalCallback(owner, new Step(this, &GoalCleanRoom::AddBroom))) ||
        !AddSubgoal(new GoalWait(owner, kBroomReadyMs))) {
        return 0;
    }
    for (int i = 0; i < kDustBursts; ++i) {
        // The last burst gets the short pause: for i = 0, 1 and 2 the wait is 900 ms, for i = 3 it
        // is 400 ms, and then the broom goes.
        const int pause = i + 1 < kDustBursts ? kBetweenBurstsMs : kAfterLastBurstMs;
        // The actor is looked up now, while the queue is built, and not when the burst is played.
        if (!AddSubgoal(new GoalParticleSystem(owner, kDustEffect, Vector(0.0f, 0.0f, 0.0f),
                                               owner->GetActor(), RSID_DUST_BITMAP)) ||
            !AddSubgoal(new GoalWait(owner, pause))) {
            return 0;
        }
    }
    return AddSubgoal(new GoalCallback(owner, new Step(this, &GoalCleanRoom::RemoveBroom))) &&
           AddSubgoal(new GoalCallback(owner, new Step(this, &GoalCleanRoom::CleanFinished)));
}

void GoalCleanRoom::Update() {
    if (subgoals.count == 0) {
        status = GOAL_COMPLETED;
    }
}

int GoalCleanRoom::AddBroom() {
    owner->SetAccessory(kBroom);
    return 1;
}

int GoalCleanRoom::RemoveBroom() {
    owner->SetAccessory(0);
    return 1;
}

int GoalCleanRoom::CleanFinished() {
    // The position is read when this callback runs, so the flies are removed by where the person
    // stands after sweeping, not by the room's centre.
    ParticleSystemManagerRemoveFlies(Vector(owner->x, owner->y, owner->z));
    return 1;
}
