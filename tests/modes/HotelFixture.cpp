// tests/modes/HotelFixture.cpp: the hotel's quick-play game on the sample disc.
#include "tests/modes/HotelFixture.h"

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Skeleton.h"
#include "game/GameLoop.h"
#include "game/SetupFile.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/ParticleManager.h"

// Builds a playable hotel before each test and takes it down afterwards. SetUp reads the resources
// and definitions first, then creates the player, the area and last the mode, which needs an area
// to be handed to. LeaveAndReturn switches that area off and on again without rebuilding anything.
// When an ASSERT in SetUp fails, gtest skips the test's body but still runs TearDown.
void HotelTest::SetUp() {
    UiTest::SetUp();
    SetDefaultHeap(&mem2Heap);
    ASSERT_EQ(LoadResourceRange(10, 32), 1);
    RestoreDefaultHeap();
    ASSERT_EQ(ParseSetupFile(), 1) << "the light sets the hotel is drawn in";
    ASSERT_EQ(InitSkinningBuffers(0x100000), 1);
    ASSERT_EQ(InitializeActors(kGameActors), 1);
    ASSERT_EQ(InitCamera(1.0f, 5000.0f), 1);
    ASSERT_EQ(ParticleSystemManagerLoadParticleSystemDefines(), 1);
    ASSERT_EQ(LoadFixedResources(), 1);
    InitPlayer(0, 0);
    gCurrPlayer->stage = 0;
    gCurrPlayer->chapterStarted = 1;
    // Both globals name one object. It is deleted once, through gAreaFacade, and tests compare the
    // two to see whether the hotel is still current.
    gArea = gAreaFacade = new Area;
    ASSERT_NE(gArea, nullptr);
    ASSERT_EQ(gArea->Set(AREA_HOTEL, -1, 1), 1);
    hotel = gHotelManagementMode = new HotelManagementMode(1);
    ASSERT_NE(hotel, nullptr);
    gArea->SetGameMode(hotel);
}

void HotelTest::TearDown() {
    // The area is left before it is deleted, so the mode is deactivated while it still exists.
    // Deleting the area takes the mode along, so hotel is not deleted here.
    SetArea(AREA_NONE);
    delete gAreaFacade;
    gAreaFacade = nullptr;
    EXPECT_EQ(gHotelManagementMode, nullptr) << "the hotel's mode goes with its area";
    ParticleSystemManagerRemoveAll();
    EXPECT_EQ(DestroyActors(), 1);
    EXPECT_EQ(Character::Dispose(), 1);
    EXPECT_EQ(ParticleSystemManagerUnloadParticleSystemDefines(), 1);
    EXPECT_EQ(DisposeFixedResources(), 1);
    ResetHotelRooms();
    ResetObjectDefinitions();
    DisposeSkinningBuffers();
    ResetSetupFile();
    // These globals outlive the fixture; without the resets the next test in the process would
    // inherit them.
    gSkipMovies = 0;
    gEventPositionAvailable = 0;
    gNewDogAtPound = 0;
    UiTest::TearDown();
}

void HotelTest::LeaveAndReturn() {
    SetArea(AREA_NONE);
    SetArea(AREA_HOTEL);
}

Dog* HotelTest::PlacedDog(const char* name) {
    Dog* dog = Character::FindDog(name);
    EXPECT_TRUE(dog && dog->GetActor()) << name << " must be placed by quick play";
    return dog;
}
