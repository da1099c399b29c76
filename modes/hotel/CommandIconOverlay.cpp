// modes/hotel/CommandIconOverlay.cpp: the command ring: which icons a character offers, their spin in
// and out, and what a picked icon sends.
#include "modes/hotel/CommandIconOverlay.h"

#include <cmath>

#include "ai/framework/Message.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/sound/Sound.h"
#include "engine/text/Strings.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "modes/hotel/HotelInput.h"
#include "modes/hotel/HotelManagementMode.h"

namespace {

// Runs a ring of command buttons around a character as a small state machine driven by animTime,
// which falls from kAnimMs to 0 while the ring opens and rises again while it closes or changes
// page. ButtonHandler acts only once the ring is fully open: it sends a message, asks for another
// page or marks a pick, and Update carries out the motion that follows. ResetButtons builds the
// icons of the current page and PlaceIcons puts them on the circle. Every step first depends on
// ActorGone, which ends the ring when the character no longer has the actor its buttons follow.
constexpr float kPi = 3.14159265f;
constexpr int kLastCommand = 26;
constexpr float kRingRaise = 15.0f;  // the ring's centre above the character's screen position
constexpr float kPickedRise = 105.0f;
constexpr float kPickedSpeed = 10.0f;  // pixels per 1/30 s
constexpr float kFadeSpeed = 30.0f;    // alpha per 1/30 s
constexpr int kSearchHelp = 28;
constexpr int kFixFromStage = 5;

void PlayMenuSound(int rsid) {
    if (ResourceHandle(unsigned(rsid))) {
        SoundPlayResource(unsigned(rsid), static_cast<unsigned char>(VolumeMenu()), 1);
    }
}

void Send(Character* c, int type) {
    Message m;
    m.type = type;
    Message::SendCharacter(c, m);
}

// a part of the next gadget that a dog can still search for
bool SearchablePartLeft() {
    GadgetBuildingScript* script = nullptr;
    if (!LoadGadgetBuildingScript(GetGadgetInfo(gCurrPlayer->nextGadget), &script)) {
        return false;
    }
    bool left = false;
    for (int i = 0; i < script->count && !left; ++i) {
        const GadgetBuildingScriptEntry& step = script->steps[i];
        left = step.searchable && step.object && !step.object->found;
    }
    // A script that was loaded belongs to this function, so it is given back before returning;
    // after a failed load there is nothing to give back.
    DisposeGadgetBuildingScript(&script);
    return left;
}

bool DogMaySearch(Character* dog) {
    const TITLE_PlayerInfoStruct* p = gCurrPlayer;
    // The cheap tests come first and also guard the later ones: the index is checked before
    // SearchablePartLeft uses it. The wait must be exceeded, so at exactly 180000 ms the command
    // is still withheld.
    return p && unsigned(gGameTimer - p->clockStamp) > unsigned(CommandIconOverlay::kSearchWaitMs) &&
           CanBuildNextGadget() && p->nextGadget < GetGadgetCount() && SearchablePartLeft() &&
           dog->GetDog()->currentMood == 0;
}

// An offset truncated to a whole pixel; a value within a rounding error of a whole pixel is that
// pixel, so that the last bit of the sine does not move an icon of the open ring one pixel in.
int Pixel(float v) {
    // 89.99999 becomes 90, while 63.64 is cut to 63 and -63.64 to -63.
    const float whole = std::round(v);
    return std::fabs(v - whole) < 1e-3f ? int(whole) : int(v);
}

}  // namespace

// The result is a length, not a selection: the ring shows that many slots from the start of the
// row, so a conditional command has to be the last one counted.
int CommandIconOverlay::ShownSlots(Character* c) {
    if (!c) {
        return 0;
    }
    if (c->IsDog()) {
        return DogMaySearch(c) ? 5 : 4;
    }
    const TITLE_PlayerInfoStruct* p = gCurrPlayer;
    if (CaselessEqualString(c->name, "Tamsin")) {
        return p && p->pendingRegistrationEvent ? 6 : 5;
    }
    if (CaselessEqualString(c->name, "Corwin")) {
        return p && p->stage >= kFixFromStage ? 5 : 4;
    }
    if (CaselessEqualString(c->name, "Ferris")) {
        return p && p->scannerAlert == 1 ? 5 : 4;
    }
    return 5;
}

CommandIconOverlay::CommandIconOverlay(Character* c) : character(c), followed(c ? c->GetActor() : nullptr) {
    // ResetButtons counts entries only for the sub-rings, so the length of the command row must be
    // set before it is called.
    iconCount = ShownSlots(c);
    if (c && c->IsDog() && iconCount == 5 && gCurrPlayer && gCurrPlayer->nextGadget > 1) {
        GameplayHelp(kSearchHelp, nullptr);
    }
    page = requestedPage = 0;
    closing = 0;
    ResetButtons();
    PlayMenuSound(kOpenSound);
}

CommandIconOverlay::~CommandIconOverlay() {
    if (gHotelManagementMode && gHotelManagementMode->commandRing == this) {
        gHotelManagementMode->commandRing = nullptr;
    }
}

int CommandIconOverlay::PageCommand(int slot) const {
    if (!character) {
        return 0;
    }
    switch (page) {
        case 1:
            return character->GetInteractCommand(slot);
        case 2:
            return character->GetHealCommand(slot);
        default:
            return character->GetCommand(slot);
    }
}

int CommandIconOverlay::ResetButtons() {
    RemoveButtons();
    if (page != 0) {
        // a sub-ring shows its list up to the first empty entry
        iconCount = 0;
        // The limit is tested before the slot is read, so slot 6 is not asked for.
        while (iconCount < 6 && PageCommand(iconCount) != 0) {
            ++iconCount;
        }
    }
    for (int k = 0; k < iconCount; ++k) {
        const int command = PageCommand(k);
        // A slot without a usable command gets no button. Commands count from 1, pictures and
        // labels from 0, so command 1 uses entry 0 of both.
        if (command <= 0 || command > kLastCommand) {
            continue;
        }
        AddButton((kIconGroup << 16) + command - 1, 0, CommandIconStrings.Get(command - 1), followed, 0, 0, 0,
                  0, kIconSize, kIconSize, nullptr, command, kButtonCentred);
    }
    // This is the closed state, with all icons in the centre; the following updates open the ring
    // from here.
    animTime = kAnimMs;
    spin = 0.0f;
    radius = 0.0f;
    PlaceIcons();
    return 1;
}

int CommandIconOverlay::ExitAnim() {
    PlayMenuSound(kCloseSound);
    // Only marks the ring. Update plays the collapse and calls Exit at its end, or at once when an
    // icon has been picked.
    closing = 1;
    return 1;
}

void CommandIconOverlay::PlaceIcons() {
    int k = 0;
    for (List<Button>::Node* n = buttons.head; n; n = n->next, ++k) {
        // The first button stands at the top and the rest follow clockwise. Open with four icons,
        // they lie at (0, -105), (90, -15), (0, 75) and (-90, -15). With no icons the loop does
        // not run, so nothing is divided by 0.
        const float theta = 2.0f * kPi * float(k) / float(iconCount) + spin;
        Button& b = n->element;
        b.normal.dx = b.highlighted.dx = Pixel(radius * std::sin(theta));
        b.normal.dy = b.highlighted.dy = Pixel(-radius * std::cos(theta) - kRingRaise);
    }
}

int CommandIconOverlay::ActorGone() {
    // A different actor counts as gone too. Once followed is null this test fails on each later
    // call, and a ring made without a character ends on its first update.
    if (character && followed && character->GetActor() == followed) {
        return 0;
    }
    // the buttons would follow an actor record that no longer shows this character
    RemoveButtons();
    followed = nullptr;
    if (gHotelManagementMode && gHotelManagementMode->commandRing == this) {
        gHotelManagementMode->commandRing = nullptr;
    }
    Exit();
    return 1;
}

int CommandIconOverlay::ButtonHandler(int id) {
    // Clicks are refused until the opening has finished, so a page change cannot be asked for
    // halfway through another.
    if (animTime != 0) {
        return 0;
    }
    if (id < 0 || id > kLastCommand || ActorGone()) {
        return 1;
    }
    if (gHotelManagementMode &&
        !gHotelManagementMode->CheckRestrictedInput(HOTEL_INPUT_COMMAND, id, character, nullptr)) {
        return 1;
    }
    // a command sent at once ends the ring; without a hotel the ring closes by itself
    auto done = [this] {
        if (gHotelManagementMode) {
            gHotelManagementMode->RemoveCharacterCommandIcons();
        }
        // If removing the icons through the hotel has already begun the closing, a second ExitAnim
        // would play the closing sound again.
        if (!closing) {
            ExitAnim();
        }
    };
    switch (id) {
        case COMMAND_INTERACT:
            // Only the wish is recorded. Update collapses the ring, swaps the page in the centre
            // and opens it again.
            requestedPage = 1;
            break;
        case COMMAND_EXIT:
            requestedPage = 0;
            break;
        case COMMAND_FRONT_DESK:
            PlayConfirmationSound(character, COMMAND_FRONT_DESK);
            Send(character, MSG_FRONT_DESK);
            done();
            break;
        case COMMAND_RESCUE:
            Send(character, MSG_RESCUE);
            done();
            PlayConfirmationSound(character, COMMAND_RESCUE);
            break;
        case COMMAND_BARK:
            Send(character, MSG_BARK);
            done();
            break;
        case COMMAND_SEARCH:
            Send(character, MSG_SEARCH);
            done();
            if (gCurrPlayer) {
                // Restarts the wait that DogMaySearch measures, so Search is not offered again
                // until it has passed.
                gCurrPlayer->clockStamp = gGameTimer;
            }
            PlayConfirmationSound(character, COMMAND_SEARCH);
            break;
        case COMMAND_SIT:
            Send(character, MSG_DOG_SIT);
            done();
            break;
        case COMMAND_NONE:
        case COMMAND_FETCH_TOOL:
        case COMMAND_SHRED:
        case COMMAND_SMELL:
            break;
        default:
            // a command with a target waits on the picked icon for the hotel to complete it
            if (Button* b = GetButton(id)) {
                pendingCommand = id;
                // The flight starts where the icon stands and ends 105 pixels above the character,
                // which is the top place of the open ring (90 + 15).
                pickedPosition = Vector(float(b->normal.dx), float(b->normal.dy), 0.0f);
                pickedTarget = Vector(0.0f, -kPickedRise, 0.0f);
                fadeAlpha = 255.0f;
                picked = 1;
                SetButtonHighlight(id);
            }
            break;
    }
    return 1;
}

int CommandIconOverlay::Update() {
    if (ActorGone()) {
        return 1;
    }
    if (picked) {
        if (closing) {
            Exit();
            return 1;
        }
        if (Button* b = GetButton(pendingCommand)) {
            float dx = pickedTarget.x - pickedPosition.x, dy = pickedTarget.y - pickedPosition.y;
            const float length = std::sqrt(dx * dx + dy * dy), step = kPickedSpeed * updateRatio;
            // The last step covers just the distance left, so the icon lands on its target without
            // overshooting. At distance 0 the division is not reached.
            if (length > step) {
                dx *= step / length;
                dy *= step / length;
            }
            pickedPosition.x += dx;
            pickedPosition.y += dy;
            // The position is kept in floats and cut only for display, so the lost fractions do
            // not add up over the flight.
            b->normal.dx = b->highlighted.dx = int(pickedPosition.x);
            b->normal.dy = b->highlighted.dy = int(pickedPosition.y);
        }
        fadeAlpha -= kFadeSpeed * updateRatio;
        // Stopping at exactly 0 is what lets the comparison below recognise the end of the fade.
        // At 30 a step, 255 is used up on the ninth.
        if (fadeAlpha < 0.0f) {
            fadeAlpha = 0.0f;
        }
        for (List<Button>::Node* n = buttons.head; n;) {
            // The next node is taken first, because RemoveButton may remove the current one from
            // the list.
            List<Button>::Node* next = n->next;
            if (n->element.id != pendingCommand) {
                if (fadeAlpha == 0.0f) {
                    RemoveButton(n->element.id);
                } else {
                    n->element.flags |= kButtonOwnAlpha;
                    n->element.alpha = fadeAlpha;
                }
            }
            n = next;
        }
        return 1;
    }
    const bool changing = page != requestedPage;
    if (animTime <= 0 && !closing && !changing) {
        return 1;
    }
    // One counter serves both directions, so a ring told to close while still opening turns back
    // from where it is.
    animTime += closing || changing ? updateRate : -updateRate;
    if (animTime <= 0) {
        animTime = 0;
        spin = 0.0f;
        // The exact end values are set here instead of trusting the last step, which may have
        // passed 0. Labels on hover are allowed only from this point.
        radius = kOpenRadius;
        for (List<Button>::Node* n = buttons.head; n; n = n->next) {
            n->element.flags |= kButtonHoverLabel;
        }
    } else if (animTime > kAnimMs) {
        // Closing is tested before the page change, so a ring that is asked for both exits.
        if (closing) {
            Exit();
            return 1;
        }
        if (!changing) {
            return 1;
        }
        page = requestedPage;
        return ResetButtons();
    } else {
        // A quarter sine wave, fast at first and gentle towards the open end. At 300 ms s is about
        // 0.707, so the radius is about 63.6 and the spin 4.44. At the end the spin is a full
        // turn, which matches the 0 set when open.
        const float s = std::sin(kPi * float(kAnimMs - animTime) * 0.5f / float(kAnimMs));
        spin = 2.0f * kPi * s;
        radius = kOpenRadius * s;
    }
    PlaceIcons();
    return 1;
}

int CommandIconOverlay::Draw() {
    // Tested again here because the character may have lost its actor since the last update.
    ActorGone();
    return 1;
}
