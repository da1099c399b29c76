// modes/hotel/HotelEvents.cpp: what the hotel's world brings to the player on its own: the front
// desk's customers, the radio scanner's strays and the parts a searching dog finds, with the row of
// picture buttons that lead to them.
#include <initializer_list>

#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/base/Callback.h"
#include "game/base/TextTables.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelInput.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/hotel/RegistrationOverlay.h"
#include "modes/visit/SketchOverlay.h"
#include "platform/os/OS.h"
#include "scripting/ScriptFile.h"

namespace {

constexpr int kCustomerPortraits = 24;
// The character id that GetAdoptee looks for among the placed dogs when there is no puppy to give.
constexpr int kStrayId = 500;
constexpr int kLastStage = 9;
constexpr int kFrontDeskWaitMs = 120000;
constexpr int kScannerWaitMs = 180000;
// Chapters count from 1 and stages from 0, hence the Stage() + 1 in the comparisons: chapter 7 is
// stage 6.
constexpr int kFirstEventChapter = 7, kAdoptionChapter = 8;
constexpr int kScannerStage = 2;
constexpr int kFrontDeskVoices = 559, kScannerVoices = 558;
constexpr int kMusicStream = 2;
constexpr int kMusicFadeMs = 300;
constexpr int kHintMs = 20000;
constexpr int kScannerHint = 2, kFrontDeskHint = 3;  // of HotelMessageStrings

// the hotel's dog capacity by stage
constexpr int maxDogsForStage[10] = {10, 12, 16, 18, 19, 20, 21, 22, 23, 24};

// the picture buttons along the bottom
enum HudButton {
    // These ids are given to AddButton and come back as the cases of HudButtonHandler, so the two
    // must stay in step.
    HUD_POUND = 2,
    HUD_ALLEY = 3,
    HUD_SCANNER = 4,
    HUD_ADOPTION = 6,
    HUD_GADGET = 7,
    HUD_GOALS = 9,
};
constexpr int kHudPictures = 939;  // member k the button's picture
// A step of 108 leaves 12 between buttons that are 96 wide.
constexpr int kHudButtonSize = 96, kHudButtonSource = 16, kHudButtonStep = 108;
constexpr int kRightCursorInset = 70;

int Stage() {
    return gCurrPlayer ? gCurrPlayer->stage : 0;
}

int ScriptRunning() {
    return scriptFile && scriptFile->Playing();
}

// the capacity of the stage, the last stage's beyond it
int Capacity() {
    // Without a player the stage counts as 0, which gives 10 dogs. A stage of 12 is read as 9 and
    // gives 24.
    const int stage = Stage();
    return maxDogsForStage[stage < 0 ? 0 : stage > kLastStage ? kLastStage : stage];
}

// the first placed dog with that character id, in actor order
Dog* FirstPlacedDog(int id) {
    // Only dogs with an actor are met here, and that is what placed means. An actor may have no
    // owner, so the owner is tested before its id is read.
    for (actor* a = FindNextActor(kActorDog, nullptr); a; a = FindNextActor(kActorDog, a)) {
        auto* c = static_cast<Character*>(a->owner);
        if (c && c->IsDog() && c->id == id) {
            return c->GetDog();
        }
    }
    return nullptr;
}

// a boarding guest waits to be brought in: one with no actor
bool GuestWaiting() {
    // This walks the dog records instead of the actors, since the guest it looks for has no actor
    // yet.
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        if (d && d->id == RegistrationOverlay::kBoardingGuestId && !d->GetActor()) {
            return true;
        }
    }
    return false;
}

// who the front desk's bell brings, for the debug output
void ReportCustomer(int event) {
    switch (event) {
        case REGISTRATION_CHECK_IN:
            OSReport("Front desk: a customer comes to check a guest in\n");
            break;
        case REGISTRATION_STRAY:
            OSReport("Front desk: a customer brings a stray\n");
            break;
        case REGISTRATION_ADOPTION:
            OSReport("Front desk: a customer comes to adopt\n");
            break;
        default:
            OSReport("Front desk: nobody comes this time\n");
            break;
    }
}

}  // namespace

// The puppy comes first, but only at the last stage. In any other case, or when the puppy is not
// placed, the first placed stray is the one to adopt.
Dog* GetAdoptee() {
    Dog* puppy = gCurrPlayer && gCurrPlayer->stage == kLastStage
                     ? FirstPlacedDog(RegistrationOverlay::kPuppyId)
                     : nullptr;
    return puppy ? puppy : FirstPlacedDog(kStrayId);
}

void HotelManagementMode::ResetScannerTime() {
    // Zero means not started: UpdateScanner then sets the time to the present once the stage
    // allows it, and a whole wait follows.
    scannerEventTime = 0;
}

void HotelManagementMode::ResetRegistrationTime() {
    // Zero has no special meaning to UpdateRegistration. The wait is then measured from timer 0,
    // so it is already over if the game timer has passed 120000.
    registrationEventTime = 0;
}

void HotelManagementMode::SetRegistrationEventTimer() {
    // Starts a whole new wait from now, unlike the reset to zero.
    registrationEventTime = gGameTimer;
}

// The row is rebuilt from the player's state on each call: all its buttons go first, then those
// whose condition holds are added again. That way a button whose reason has passed disappears and
// none is added twice.
int HotelManagementMode::UpdateButtons() {
    // ids 1 and 5 belong to no button now but are cleared all the same
    for (int id : {int(HUD_POUND), int(HUD_ALLEY), 1, int(HUD_SCANNER), 5, int(HUD_ADOPTION), int(HUD_GADGET),
                   int(HUD_GOALS)}) {
        RemoveButton(id);
    }
    const int script = ScriptRunning();
    const SafeArea& safe = displaySafeArea;
    const int bottomRow = safe.bottom - kHudButtonSize;
    // The right-hand buttons are packed leftwards from here. With safe.right at 600 the cursor
    // starts at 530, the pound lands at 422, the scanner at 314 and the adoption at 206; without
    // the pound the scanner takes 422.
    int cursor = safe.right - kRightCursorInset;
    auto add = [&](int id, const char* label, int k, int x, int y) {
        // The resource number sits in the upper 16 bits and the member in the lower ones.
        const int picture = (kHudPictures << 16) + k;
        AddButton(picture, picture, label, nullptr, kHudButtonSource, kHudButtonSource, x, y, kHudButtonSize,
                  kHudButtonSize, nullptr, id, 0);
    };
    if (gCurrPlayer && gCurrPlayer->awayLocation == LOCATION_POUND && !script) {
        cursor -= kHudButtonStep;
        add(HUD_POUND, "Pound", 1, cursor, bottomRow);
    }
    if (gCurrPlayer && IsDogInAlley() && !script) {
        // The alley button stands one button height above the row at the right edge, so it takes
        // no place from the cursor.
        add(HUD_ALLEY, "Alley", 8, safe.right - kHudButtonSize, safe.bottom - 2 * kHudButtonSize);
    }
    if (gCurrPlayer && gCurrPlayer->scannerAlert == 1 && !script) {
        cursor -= kHudButtonStep;
        add(HUD_SCANNER, "Scanner", 2, cursor, bottomRow);
    }
    if (gCurrPlayer && gCurrPlayer->pendingRegistrationEvent != REGISTRATION_NONE && !script) {
        add(HUD_ADOPTION, "Adoption", 5, cursor - kHudButtonStep, bottomRow);
    }
    // A running script hides this button unless it asks for the highlight. script is nonzero only
    // when scriptFile is set, so the pointer is valid where it is read.
    if (Stage() < 10 && (!script || scriptFile->buttonHighlight)) {
        add(HUD_GOALS, "Goals", 7, safe.left, bottomRow);
    }
    if (gCurrPlayer && CanBuildNextGadget() && (!script || scriptFile->sketchIconHighlight)) {
        add(HUD_GADGET, "Gadget", 6, safe.left + kHudButtonStep, bottomRow);
    }
    if (!script && !endingTutorial && GetButton(0)) {
        RemoveButton(0);
    }
    return 1;
}

int HotelManagementMode::HudButtonHandler(int id) {
    if (!CheckRestrictedInput(HOTEL_INPUT_HUD_BUTTON, id, nullptr, nullptr)) {
        return 1;
    }
    // Shows a speaker's hint in place of the selected character's panel. The new panel is not kept
    // in characterHud, so RebuildPanel and DeselectCharacters will not close it.
    auto hint = [&](const char* speaker, int entry) {
        if (characterHud) {
            characterHud->Exit();
            characterHud = nullptr;
        }
        auto* hud =
            new CharacterHudOverlay(Character::Find(speaker, 1), kHudModal | kHudClosable | kHudPause, 0);
        if (hud && AddChild(hud)) {
            hud->IssueMessage(HotelMessageStrings.Get(entry), kHintMs);
        }
    };
    switch (id) {
        case HUD_POUND:
            FadeTransition(new CallbackMethod<HotelManagementMode, void>(
                this, &HotelManagementMode::EnterPoundCallback));
            FadeStream(kMusicStream, 0, kMusicFadeMs);
            break;
        case HUD_ALLEY:
            FadeTransition(new CallbackMethod<HotelManagementMode, void>(
                this, &HotelManagementMode::EnterAlleyCallback));
            FadeStream(kMusicStream, 0, kMusicFadeMs);
            break;
        case HUD_SCANNER:
            hint("Corwin", kScannerHint);
            break;
        case HUD_ADOPTION:
            hint("Tamsin", kFrontDeskHint);
            break;
        case HUD_GADGET:
            // The flag keeps a second press from opening another book over the first.
            if (!sketchOpen) {
                auto* callback =
                    new CallbackMethod<HotelManagementMode, int>(this, &HotelManagementMode::SketchCallback);
                SketchOverlay* book = new SketchOverlay(callback, 1, -1);
                if (!book) {
                    delete callback;
                }
                // a book that did not open will never close to clear the flag
                sketchOpen = book && AddChild(book) ? 1 : 0;
            }
            break;
        case HUD_GOALS:
            if (auto* goals = new CharacterHudOverlay(nullptr, kHudModal | kHudClosable | kHudGoals, 0)) {
                AddChild(goals);
            }
            break;
        default:
            break;
    }
    return 1;
}

int HotelManagementMode::UpdateRegistration() {
    // Only one event may be pending at a time. The difference is taken as unsigned, so it stays
    // right even if the timer wraps round.
    if (!gCurrPlayer || gCurrPlayer->pendingRegistrationEvent != REGISTRATION_NONE ||
        unsigned(gGameTimer - registrationEventTime) <= unsigned(kFrontDeskWaitMs) ||
        Stage() + 1 < kFirstEventChapter) {
        return 1;
    }
    // Before the adoption chapter the upper bound is 1, so the default case below cannot be drawn.
    const int r = GetRandomInt(0, Stage() + 1 >= kAdoptionChapter ? 2 : 1);
    const int cap = Capacity();
    int event = REGISTRATION_NONE;
    switch (r) {
        case 0:
            // a check-in needs a guest to bring in, or the receptionist would meet nobody
            if (!FirstPlacedDog(RegistrationOverlay::kBoardingGuestId) && GuestWaiting() &&
                dogCount <= cap - 1) {
                event = REGISTRATION_CHECK_IN;
            }
            break;
        case 1:
            // A stray needs four free places where a check-in needs one. At stage 6 the capacity
            // is 21, so a stray may come with up to 17 dogs and a guest with up to 20.
            if (GetUnplacedStray() && dogCount <= cap - 4) {
                event = REGISTRATION_STRAY;
            }
            break;
        default:
            // An adoption takes a dog away, so it has no capacity test and only needs a dog to
            // give.
            if (GetAdoptee()) {
                event = REGISTRATION_ADOPTION;
            }
            break;
    }
    if (event != REGISTRATION_NONE) {
        // The pending event makes UpdateButtons show the adoption button and stops further draws
        // until InitRegistrationMode clears it.
        gCurrPlayer->pendingRegistrationEvent = event;
        PlayRandomVO(kFrontDeskVoices, 100);
    }
    ReportCustomer(event);
    // The wait starts again even when nobody came. Otherwise a failed draw would be repeated on
    // every update until one succeeded.
    registrationEventTime = gGameTimer;
    return 1;
}

int HotelManagementMode::UpdateScanner() {
    if (!gCurrPlayer) {
        return 1;
    }
    const int stage = Stage();
    // The timer is armed on the first update at a stage that has the scanner, so the first alert
    // is a whole wait away from then.
    if (scannerEventTime == 0) {
        if (stage >= kScannerStage) {
            scannerEventTime = gGameTimer;
        }
        return 1;
    }
    // The time is not restarted when one of the other conditions fails, so once the wait is over
    // the alert comes as soon as they all hold. At stage 2 the capacity is 16, so more than 12
    // dogs hold it back.
    if (unsigned(gGameTimer - scannerEventTime) < unsigned(kScannerWaitMs) || gCurrPlayer->scannerAlert ||
        stage < kScannerStage || dogCount > Capacity() - 4 || !GetUnplacedStray()) {
        return 1;
    }
    // At the first scanner stage a finished goal 0 ends the alerts; later stages do not look at
    // it.
    if (stage == kScannerStage && gCurrPlayer->goalDone[0]) {
        return 1;
    }
    // scannerAlert itself blocks the next alert, and UpdateButtons shows the scanner button while
    // it is 1.
    gCurrPlayer->scannerAlert = 1;
    OSReport("Hotel: the radio scanner hears of a stray\n");
    PlayRandomVO(kScannerVoices, 100);
    return 1;
}

int HotelManagementMode::InitRegistrationMode() {
    if (!gCurrPlayer) {
        return 1;
    }
    // The event only says what kind of customer comes. The dog is looked up now, since the dogs
    // may have changed after the event was drawn.
    const int event = gCurrPlayer->pendingRegistrationEvent;
    Dog* dog = nullptr;
    int face = 0;
    switch (event) {
        case REGISTRATION_CHECK_OUT:
            dog = FirstPlacedDog(RegistrationOverlay::kBoardingGuestId);
            // A check-out takes its face from checkInCustomer instead of drawing a new one.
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
    // Clearing the event here lets UpdateRegistration draw again; left pending, it would block
    // every later customer.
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
    // The event is used up even if the form did not open.
    gCurrPlayer->pendingRegistrationEvent = REGISTRATION_NONE;
    return 1;
}

// Marks the first part of the next gadget that is still to be found and tells the player. Which
// dog found it makes no difference.
void HotelManagementMode::PartFound(Dog*) {
    GadgetBuildingScript* recipe = nullptr;
    if (!LoadGadgetBuildingScript(GetGadgetInfo(gCurrPlayer->nextGadget), &recipe) || !recipe) {
        return;
    }
    int marked = 0, count = 0;
    // count takes in the part marked now, so 1 means it was the last. With three searchable parts
    // and one already found, this call counts 2 and the next one counts 1.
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
    // The recipe can go now, as only marked and count are needed below.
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
