// The staff's jobs: the rescue with its vehicle's trip and its clean-up however the trip ends, the
// front desk, the cleaning, and the desk jobs in a hotel without its desk.
#include <cstdio>
#include <vector>

#include "ai/actions/ActionGoals.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "ai/people/HumanJobs.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "game/Startup.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/Flies.h"
#include "particles/ParticleManager.h"
#include "particles/ParticleSystem.h"
#include "particles/PredefinedParticles.h"
#include "tests/ai/PeopleFixture.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/model/SampleModels.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using Types = std::vector<int>;

// Runs the staff's longer jobs frame by frame and checks both their results and what they leave
// behind. The character list is filled by hand with the person, the dog and a stray, which the
// rescue finds through the player's chapter and which has no actor until a trip brings it back.
// Progress is read from visible effects such as the hidden flag, the accessory held or the pending
// registration event. Jobs are also cut short or made to fail, and then the actors, the particle
// systems and in one test the heap must be as they were before.
class HumanJobs : public PeopleTest {
protected:
    void SetUp() override {
        PeopleTest::SetUp();
        stray = new Dog("Clover", 7, 1);
        Character::characterList[0] = person;
        Character::characterList[1] = dog;
        Character::characterList[2] = stray;
        Character::characterCount = 3;
        player.stage = 2;  // the chapter that rescues Clover
    }
    Goal* Root() { return person->GetGoal(); }
    // The trip queued alone on the person's root, as the rescue runs it.
    GoalDogmobile* StartTrip() {
        // Clearing the root first puts the trip at the front, so the next frame starts it. It is
        // given null for its dog and still brings back the stray of the current chapter. The root
        // owns the goal, so the returned pointer is good only while the trip is queued.
        Root()->RemoveAllSubgoals();
        return static_cast<GoalDogmobile*>(
            Root()->AddSubgoal(new GoalDogmobile(person->GetHuman(), nullptr)));
    }
    static int Systems(int type) {
        int n = 0;
        for (const PARTICLESYSTEMTAG* s : GetParticleSystemManager()->systems) {
            // Slots in the manager's table can be null, so each is tested before its type is read.
            n += s && s->type == type;
        }
        return n;
    }
    static void FillTheManager() {
        // Definition 4 is set up first so that the systems made from it start and stay; the loop
        // ends when the count reaches the limit.
        aitest::DefineTestEffect(4);
        while (GetParticleSystemManager()->count < kMaxParticleSystems) {
            ASSERT_EQ(
                ParticleSystemManagerAddOrDestroy(PredefinedParticleSystemCreate(4, Vector(), nullptr, 0)),
                1);
        }
    }

    Dog* stray = nullptr;
};

TEST_F(HumanJobs, TheVehicleDrivesOutStaysAwayComesBackAndBringsTheStray) {
    GoalDogmobile* trip = StartTrip();
    Frames(1);
    EXPECT_EQ(person->GetActor()->visible, 0);
    EXPECT_EQ(person->GetActor()->hidden, 1) << "showing the hotel's actors must not bring the person back";
    ASSERT_NE(trip->vehicle, nullptr);
    const actor* vehicle = trip->vehicle;
    // The vehicle starts at 700 and moves 10 units in the same update that creates it.
    EXPECT_FLOAT_EQ(vehicle->position[0], 700.0f - 10.0f) << "its first step in its first update";
    EXPECT_FLOAT_EQ(vehicle->position[1], -244.0f);
    EXPECT_FLOAT_EQ(vehicle->position[2], 0.0f);
    EXPECT_FLOAT_EQ(vehicle->rotation[2], 180.0f);
    EXPECT_FLOAT_EQ(vehicle->scale[0], 0.8f);
    EXPECT_FLOAT_EQ(vehicle->scale[2], 0.8f);
    EXPECT_EQ(vehicle->draw, DrawActorModel);
    ASSERT_NE(vehicle->particleSystem, nullptr);
    EXPECT_EQ(Systems(kParticlePredefined), 1) << "its dust";

    // stage by stage at 33 ms and 10 units a frame: 1,400 units out, 5,000 ms away, 1,400 back, 2,000 ms
    std::vector<int> changes;
    int stage = trip->stage;
    int frame = 1;
    // The front goal's type is tested before the trip is read, because the trip and its vehicle
    // are gone once the root has dropped it.
    while (frame < 1000 && Root()->GetSubgoal()->GetType() == GOAL_TYPE_DOGMOBILE) {
        if (trip->stage != stage) {
            stage = trip->stage;
            changes.push_back(frame);
            if (stage == GoalDogmobile::kDrivingBack) {
                EXPECT_FLOAT_EQ(vehicle->rotation[2], 0.0f) << "turned round";
            }
            // The stray is placed at the moment the vehicle arrives, not when the trip ends 2,000
            // ms later, so it is checked here.
            if (stage == GoalDogmobile::kArrived) {
                ASSERT_NE(stray->GetActor(), nullptr) << "the stray placed at the desk";
                EXPECT_FLOAT_EQ(stray->x, 340.0f);
                EXPECT_FLOAT_EQ(stray->y, 150.0f);
                EXPECT_FLOAT_EQ(stray->z, 2.0f);
                EXPECT_FLOAT_EQ(stray->heading, 0.0f);
                const std::vector<Goal*> dogGoals = Queued(stray->GetGoal());
                ASSERT_EQ(QueuedTypes(stray->GetGoal()), Types{GOAL_TYPE_GOTO_ROOM_POS_RAND});
                EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(dogGoals[0])->room, R("Lobby"));
                EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(dogGoals[0])->speed, kSpeedWalk);
                EXPECT_EQ(player.goalDone[0], 1) << "the chapter's rescue goal";
            }
        }
        Frames(1);
        ++frame;
    }
    // 1,400 units at 10 a frame take 140 frames, and 5,000 ms at 33 ms take 152, giving 140, then
    // 292, then 432 after the drive back.
    EXPECT_EQ(changes, (std::vector<int>{140, 292, 432})) << "out, away, back";
    // The last 2,000 ms take 61 frames, so the trip is done at 432 + 61 = 493, and the root is
    // seen without it one frame later.
    EXPECT_EQ(frame, 493 + 1) << "done 2,000 ms after its return";
    EXPECT_EQ(person->GetActor()->visible, 1);
    EXPECT_EQ(person->GetActor()->hidden, 0);
    EXPECT_EQ(numActors, 1) << "only the stray's actor is left";
    EXPECT_EQ(Systems(kParticlePredefined), 0) << "the dust went with the vehicle";
}

TEST_F(HumanJobs, TheVehicleShowsItsOwnModelAndChangesItsPictureForTheReturn) {
    convert::Picture picture;
    picture.width = picture.height = 8;
    // One value for each of the 8 x 8 pixels.
    picture.rgba.assign(64, 0xFF8040FFu);
    const rez::ResourceData bitmap{kResourceTypeBitmap,
                                   convert::BitmapResource(picture, convert::BitmapOptions{})};
    const rez::ResourceData model{kResourceTypeModel,
                                  modelwriter::SampleGadgetModel(GoalDogmobile::RSID_VEHICLE_TEXTURE_OUT)};
    // The same bitmap is stored twice so that the two pictures have the same content but separate
    // handles, which is what lets the test tell them apart.
    disc->Write(
        "Vehicle.rez",
        rez::ArchiveWriter(60).AddGroup(64, {bitmap, bitmap}).AddGroup(73, {model, model, model}).Build());
    ASSERT_NE(OpenResourceFile("Vehicle.rez"), nullptr);
    ASSERT_EQ(LoadResourceGroup(64), 1);
    ASSERT_EQ(LoadResourceGroup(73), 1);
    const void* out = ResourceHandle(RSID(GoalDogmobile::RSID_VEHICLE_TEXTURE_OUT));
    const void* back = ResourceHandle(RSID(GoalDogmobile::RSID_VEHICLE_TEXTURE_BACK));
    ASSERT_NE(out, nullptr);
    // If both ids led to one resource, the picture checks below could not show a change.
    ASSERT_NE(back, out);
    updateRatio = 1.0f;  // the loads ran frames of their own
    updateRate = 33;

    const GoalDogmobile* trip = StartTrip();
    Frames(1);
    const GC_model_tag* shown = trip->vehicle->model;
    // The vehicle uses the loaded model itself and not a copy, so changing its picture changes the
    // material inside the resource.
    ASSERT_EQ(shown, ResourceHandle(RSID(GoalDogmobile::RSID_VEHICLE_MODEL)));
    ASSERT_GT(uint32_t(shown->materialCount), 0u);
    // The reference stays on the same material for both checks, before and after the turn.
    const GC_material_tag& skin = shown->materials.Get()[0];
    EXPECT_EQ(skin.bitmap.Get(), out) << "leaving";
    ASSERT_GT(FramesUntil([&] { return trip->stage == GoalDogmobile::kDrivingBack; }, 400), 0);
    EXPECT_EQ(skin.bitmap.Get(), back) << "on the way back";
    // The handle and the stored id have to change together, or the material would name one picture
    // and show another.
    EXPECT_EQ(uint32_t(skin.bitmapId), uint32_t(GoalDogmobile::RSID_VEHICLE_TEXTURE_BACK));
}

TEST_F(HumanJobs, ATripEndedEarlyBringsThePersonBackAndTakesTheVehicleAway) {
    // The frame counts are chosen to fall inside the stages: the drive out ends at frame 140, the
    // time away at 292 and the drive back at 432.
    const struct {
        const char* what;
        int frames;
        bool managerFull;
    } cases[] = {
        {"while driving out", 10, false},
        {"while away", 200, false},
        {"while driving back", 350, false},
        {"when the particle manager refused the vehicle's dust", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Systems left by an earlier case would upset the counts below and the heap comparison.
        ASSERT_EQ(ParticleSystemManagerRemoveAll(), 1);
        // The manager is filled before the snapshot, so the filler systems belong to the state the
        // heap has to return to.
        if (c.managerFull) {
            FillTheManager();
        }
        const fixtures::HeapState before = fixtures::SnapshotHeap(ramHeap2);
        const GoalDogmobile* trip = StartTrip();
        Frames(c.frames);
        if (c.managerFull) {
            EXPECT_EQ(QueuedTypes(Root()), Types{GOAL_TYPE_GOTO_ROOM_POS_RAND})
                << "the trip failed and the person walks in its room";
            // The refused dust must not push out any of the systems already there.
            EXPECT_EQ(GetParticleSystemManager()->count, kMaxParticleSystems);
        } else {
            ASSERT_EQ(Root()->GetSubgoal(), trip);
            EXPECT_EQ(person->GetActor()->hidden, 1);
            // Here no frame runs between removing the trip and the checks, so the clean-up has to
            // happen as the goal is removed and cannot depend on another update.
            Root()->RemoveAllSubgoals();  // as a script replacing the person's goals does
            EXPECT_EQ(GetParticleSystemManager()->count, 0) << "the dust went with the vehicle";
        }
        EXPECT_EQ(person->GetActor()->visible, 1);
        EXPECT_EQ(person->GetActor()->hidden, 0);
        // The person's own actor is not part of this count, so zero is right although the person
        // still has one.
        EXPECT_EQ(numActors, 0) << "the vehicle is gone";
        EXPECT_EQ(stray->GetActor(), nullptr);
        // After a refusal the recovery walk is still queued and takes up heap; it has to go before
        // the snapshots are compared.
        Root()->RemoveAllSubgoals();
        EXPECT_EQ(fixtures::SnapshotHeap(ramHeap2), before);
    }
}

TEST_F(HumanJobs, ARescueGoesToTheDeskOutWithTheVehicleAndBackToTheLobby) {
    ASSERT_EQ(Command(MSG_WAIT_FOR_COMMAND), 1);
    player.stage = 0;  // no dog to rescue yet
    // With no dog for the chapter the message still counts as handled, but the queue is left
    // alone, so the dog must be looked up before the old goals are cleared.
    EXPECT_EQ(Command(MSG_RESCUE), 1);
    EXPECT_EQ(QueuedTypes(Root()), Types{GOAL_TYPE_WAIT_FOR_COMMAND}) << "nothing changes";

    player.stage = 2;
    EXPECT_EQ(Command(MSG_RESCUE), 1);
    ASSERT_EQ(QueuedTypes(Root()), Types{GOAL_TYPE_RESCUE});
    Goal* rescue = Root()->GetSubgoal();
    EXPECT_EQ(static_cast<const GoalRescue*>(rescue)->dog, stray);
    // The rescue queues its three steps on its first update.
    Frames(1);
    const std::vector<Goal*> steps = Queued(rescue);
    ASSERT_EQ(QueuedTypes(rescue),
              (Types{GOAL_TYPE_GOTO_ROOM_POS, GOAL_TYPE_DOGMOBILE, GOAL_TYPE_GOTO_ROOM_POS_RAND}));
    const auto* desk = static_cast<const GoalGotoRoomPos*>(steps[0]);
    EXPECT_EQ(desk->room, R("Check In"));
    // The goal's x is an offset from the room's centre, so 0 here and the 340 checked on arrival
    // are the same spot.
    EXPECT_FLOAT_EQ(desk->x, 0.0f) << "340 from the room's centre";
    EXPECT_FLOAT_EQ(desk->y, 150.0f);
    EXPECT_FLOAT_EQ(desk->heading, -1.0f);
    EXPECT_EQ(desk->speed, kSpeedRun);
    EXPECT_EQ(static_cast<const GoalDogmobile*>(steps[1])->dog, stray);
    EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(steps[2])->room, R("Lobby"));
    EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(steps[2])->speed, kSpeedWalk);

    // The hidden flag marks the trip: it is set when the vehicle leaves and cleared when the trip
    // is over, so the two waits enclose the whole drive.
    ASSERT_GT(FramesUntil([&] { return person->GetActor()->hidden != 0; }, 400), 0) << "off in the vehicle";
    EXPECT_NEAR(person->x, 340.0f, 1.0f) << "from the front desk";
    EXPECT_NEAR(person->y, 150.0f, 1.0f);
    ASSERT_GT(FramesUntil([&] { return person->GetActor()->hidden == 0; }, 1000), 0);
    EXPECT_NE(stray->GetActor(), nullptr);
    // The rescue lasts until its final walk is over, which is why the room is checked after the
    // goal has gone.
    ASSERT_GT(FramesUntil([&] { return Root()->GetSubgoal()->GetType() != GOAL_TYPE_RESCUE; }, 1000), 0);
    EXPECT_EQ(person->GetRoom(), R("Lobby"));
}

TEST_F(HumanJobs, TheFrontDeskOpensTheFormOnceThePersonStandsThere) {
    // The second pass runs with a null mode, so the desk job must cope without one.
    for (bool withMode : {true, false}) {
        SCOPED_TRACE(withMode ? "in the hotel" : "without the hotel's mode");
        HotelManagementMode* mode = withMode ? new HotelManagementMode(0) : nullptr;
        gHotelManagementMode = mode;
        if (mode) {
            // Any value other than 0 would do; it makes the timer's reset visible.
            mode->registrationEventTime = 12345;
        }
        Place(person, "Lobby", 60.0f, 100.0f);
        // The event is cleared when the form opens, so its return to 0 tells the test that the
        // callback has run. As the callback is queued behind both walks, the person has to be at
        // the desk by then.
        player.pendingRegistrationEvent = 3;
        ASSERT_EQ(Command(MSG_FRONT_DESK), 1);
        ASSERT_EQ(QueuedTypes(Root()), Types{GOAL_TYPE_MANAGE});
        Frames(1);
        EXPECT_EQ(QueuedTypes(Root()->GetSubgoal()),
                  (Types{GOAL_TYPE_GOTO_ROOM, GOAL_TYPE_GOTO_POS, GOAL_TYPE_CALLBACK,
                         GOAL_TYPE_GOTO_ROOM_POS_RAND}));
        ASSERT_GT(FramesUntil([&] { return player.pendingRegistrationEvent == 0; }, 400), 0);
        EXPECT_NEAR(person->x, 340.0f, 1.0f) << "at the desk";
        EXPECT_NEAR(person->y, 150.0f, 1.0f);
        if (mode) {
            EXPECT_EQ(mode->registrationEventTime, 0) << "the front desk's timer starts again";
        }
        ASSERT_GT(FramesUntil([&] { return Root()->GetSubgoal()->GetType() != GOAL_TYPE_MANAGE; }, 600), 0);
        EXPECT_EQ(person->GetRoom(), R("Lobby")) << "back to the lobby";
        // The global is cleared before the mode is deleted, so it never points at freed memory.
        gHotelManagementMode = nullptr;
        delete mode;
    }
}

TEST_F(HumanJobs, DeskJobsInAHotelWithoutItsDeskFailAndThePersonCarriesOn) {
    // The room is looked up once, before the name is overwritten, because sizeof does not evaluate
    // its operand. From here on no room is called "Check In".
    std::snprintf(R("Check In")->name, sizeof R("Check In")->name, "Reception");
    for (int job : {MSG_FRONT_DESK, MSG_RESCUE}) {
        SCOPED_TRACE(job);
        // Both jobs are accepted and fail on their first update, so the frame below is needed
        // before the recovery walk can be seen.
        ASSERT_EQ(Command(job), 1);
        Frames(1);
        ASSERT_EQ(QueuedTypes(Root()), Types{GOAL_TYPE_GOTO_ROOM_POS_RAND}) << "a walk in the person's room";
        EXPECT_EQ(static_cast<const GoalGotoRoomPosRand*>(Root()->GetSubgoal())->room, R("Lobby"));
        // A rescue without a desk must fail before the trip step, which is what hides the person.
        EXPECT_EQ(person->GetActor()->visible, 1);
    }
}

TEST_F(HumanJobs, CleaningSweepsWithTheBroomAndTheRoomsFliesGo) {
    // One swarm is put in each room, at x 100 in the lobby and x 300 in the desk's room, to show
    // that cleaning goes by position.
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(FliesSystemCreate(Vector(100.0f, 100.0f, 0.0f))), 1);
    ASSERT_EQ(ParticleSystemManagerAddOrDestroy(FliesSystemCreate(Vector(300.0f, 100.0f, 0.0f))), 1);
    ASSERT_EQ(Command(MSG_CLEAN_ROOM, R("Lobby")), 1);
    Frames(1);
    const int W = GOAL_TYPE_WAIT, P = GOAL_TYPE_PARTICLE_SYSTEM, C = GOAL_TYPE_CALLBACK;
    const Types queued = QueuedTypes(Root()->GetSubgoal());
    // The first callback hands over the broom. Then five waits enclose four puffs of dust, and two
    // callbacks finish the job.
    EXPECT_EQ(queued,
              (Types{GOAL_TYPE_GOTO_ROOM_POS_RAND, GOAL_TYPE_PLAY_ANIM, C, W, P, W, P, W, P, W, P, W, C, C}));
    ASSERT_GT(FramesUntil([&] { return person->GetAccessory() == 1; }, 400), 0) << "the broom";
    const int sweeping = FramesUntil([&] { return person->GetAccessory() == 0; }, 400);
    // each goal of the sweeping starts in the frame after the one before it ends
    EXPECT_NEAR(sweeping * 33, 400 + 3 * 900 + 400, 400);
    EXPECT_EQ(Systems(kParticlePredefined), 4) << "four puffs of dust";
    // Both swarms are still there when the broom is put away, so the flies are removed by a later
    // step than the one that takes the broom.
    EXPECT_EQ(Systems(kParticleFlies), 2);
    ASSERT_GT(FramesUntil([&] { return Root()->GetSubgoal()->GetType() != GOAL_TYPE_CLEAN_ROOM; }, 10), 0)
        << "the job is done";
    EXPECT_EQ(Systems(kParticleFlies), 1) << "the lobby's flies gone, the desk's still there";

    // The room is cleaned again so that the job can be interrupted with the broom in hand; the
    // accessory is then checked without running a frame, so it must go as the job is removed.
    ASSERT_EQ(Command(MSG_CLEAN_ROOM, R("Lobby")), 1);
    ASSERT_GT(FramesUntil([&] { return person->GetAccessory() == 1; }, 400), 0);
    ASSERT_EQ(Command(MSG_GO_TO_ROOM, R("Check In")), 1);
    EXPECT_EQ(person->GetAccessory(), 0) << "the broom goes when the job is cut short";
}

}  // namespace
