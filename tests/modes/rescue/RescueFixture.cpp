// tests/modes/rescue/RescueFixture.cpp: the hotel kept while the rescues are visited.
#include "tests/modes/rescue/RescueFixture.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Skeleton.h"
#include "game/areas/Area.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "modes/rescue/LostDogMode.h"

void RescueTest::SetUp() {
    OverlayTest::SetUp();
    // the overlays' stand-in root gives way to the hotel's area
    SetArea(AREA_NONE);
    root = nullptr;
    // the alley's props, with the fixed resources
    SetDefaultHeap(&mem1Heap);
    ASSERT_EQ(LoadResourceGroup(RSID(73)), 1);
    RestoreDefaultHeap();
    // the dogs are drawn posed, as the game's start-up allows
    ASSERT_EQ(InitTrigTables(), 1);
    ASSERT_EQ(InitSkinningBuffers(kSkinningBufferSize), 1);
    gCurrPlayer->stage = 1;  // the alley offers "Rufus"
    gNewDogAtPound = 0;
    hotel = new CountingHotel;
    gHotelManagementMode = hotel;
    gAreaFacade = new Area;
    gAreaFacade->areaNumber = AREA_HOTEL;
    gAreaFacade->SetGameMode(hotel);
    hotel->activations = 0;
    gArea = gAreaFacade;
}

void RescueTest::TearDown() {
    SetArea(AREA_NONE);
    // the hotel area and its mode go together
    delete gAreaFacade;
    gAreaFacade = nullptr;
    DisposeSkinningBuffers();
    DisposeTrigTables();
    OverlayTest::TearDown();
}

GameMode* RescueTest::Enter(int area) {
    SetArea(area);
    if (!gArea) {
        ADD_FAILURE() << "area " << area << " was not made";
        return nullptr;
    }
    gArea->SetGameMode(AreaMode(GetAreaGameMode(area)));
    return gArea->GetGameMode();
}

bool RescueTest::RunUntilHotel(int limit) {
    for (int i = 0; i < limit && (gArea != gAreaFacade || IsTransitionActive()); ++i) {
        Frames(1);
    }
    return gArea == gAreaFacade && !IsTransitionActive();
}
