// modes/hotel/HotelEvents.cpp: what the hotel's world brings to the player on its own: the front
// desk's customers, the radio scanner's strays and the parts a searching dog finds, with the row of
// picture buttons that lead to them.
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelManagementMode.h"

void HotelManagementMode::ResetScannerTime() {
    scannerEventTime = 0;
}

void HotelManagementMode::ResetRegistrationTime() {
    registrationEventTime = 0;
}

void HotelManagementMode::SetRegistrationEventTimer() {
    registrationEventTime = gGameTimer;
}

int HotelManagementMode::UpdateButtons() {
    return 1;
}

int HotelManagementMode::UpdateRegistration() {
    return 1;
}

int HotelManagementMode::UpdateScanner() {
    return 1;
}

int HotelManagementMode::InitRegistrationMode() {
    return 1;
}

void HotelManagementMode::PartFound(Dog*) {
    GadgetBuildingScript* recipe = nullptr;
    if (!LoadGadgetBuildingScript(GetGadgetInfo(gCurrPlayer->nextGadget), &recipe) || !recipe) {
        return;
    }
    int marked = 0, count = 0;
    for (int i = 0; i < recipe->count; ++i) {
        const GadgetBuildingScriptEntry& step = recipe->steps[i];
        if (!step.searchable || !step.object || step.object->found) {
            continue;
        }
        if (!marked) {
            step.object->found = 1;
            marked = 1;
        }
        ++count;
    }
    DisposeGadgetBuildingScript(&recipe);
    if (!marked) {
        return;
    }
    auto* hud =
        new CharacterHudOverlay(Character::Find("Corwin", 1), kHudModal | kHudClosable | kHudPause, 0);
    if (hud && AddChildFront(hud)) {
        // entry 2: the last part; entry 1: a part
        hud->IssueMessage(GadgetSearchingMessageStrings.Get(count == 1 ? 2 : 1), 0);
    }
}
