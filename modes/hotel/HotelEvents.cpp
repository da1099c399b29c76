// modes/hotel/HotelEvents.cpp: what the hotel's world brings to the player on its own: the front
// desk's customers, the radio scanner's strays and the parts a searching dog finds, with the row of
// picture buttons that lead to them.
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/hotel/RegistrationOverlay.h"
#include "platform/os/OS.h"

namespace {

constexpr int kCustomerPortraits = 24;
constexpr int kStrayId = 500;
constexpr int kLastStage = 9;

// the first placed dog with that character id, in actor order
Dog* FirstPlacedDog(int id) {
    for (actor* a = FindNextActor(kActorDog, nullptr); a; a = FindNextActor(kActorDog, a)) {
        auto* c = static_cast<Character*>(a->owner);
        if (c && c->IsDog() && c->id == id) {
            return c->GetDog();
        }
    }
    return nullptr;
}

// the dog a family may adopt: the puppy in the last chapter, else a placed stray
Dog* GetAdoptee() {
    Dog* puppy = gCurrPlayer && gCurrPlayer->stage == kLastStage
                     ? FirstPlacedDog(RegistrationOverlay::kPuppyId)
                     : nullptr;
    return puppy ? puppy : FirstPlacedDog(kStrayId);
}

}  // namespace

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
    if (!gCurrPlayer) {
        return 1;
    }
    const int event = gCurrPlayer->pendingRegistrationEvent;
    Dog* dog = nullptr;
    int face = 0;
    switch (event) {
        case REGISTRATION_CHECK_OUT:
            dog = FirstPlacedDog(RegistrationOverlay::kBoardingGuestId);
            face = checkInCustomer;
            break;
        case REGISTRATION_STRAY:
            dog = GetUnplacedStray();
            face = GetRandomInt(0, kCustomerPortraits - 1);
            break;
        case REGISTRATION_ADOPTION:
            dog = GetAdoptee();
            face = GetRandomInt(0, kCustomerPortraits - 1);
            break;
        default:
            // the face is drawn before the guest, as when the form picks its guest itself
            face = GetRandomInt(0, kCustomerPortraits - 1);
            dog = RegistrationOverlay::PickCheckInGuest();
            break;
    }
    if (!dog) {
        // a form about no dog would put nothing into the hotel or take a dog that is not there out
        OSReport("Front desk: no dog for event %d; the customer has gone\n", event);
        gCurrPlayer->pendingRegistrationEvent = REGISTRATION_NONE;
        return 1;
    }
    // any event but the four kinds is a check-in
    const int type =
        event >= REGISTRATION_ADOPTION && event <= REGISTRATION_CHECK_IN ? event : REGISTRATION_CHECK_IN;
    auto* form = new RegistrationOverlay(face, nullptr, dog, type);
    if (form && AddChild(form)) {
        form->InitializeRegistration();
    }
    gCurrPlayer->pendingRegistrationEvent = REGISTRATION_NONE;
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
