// modes/hotel/HotelInput.cpp: the player's hand in the hotel: the pointer and the buttons turned into
// selections, command rings, commands for the staff and the dogs, room visits, the pause menu and the
// browsing buttons; the room under the pointer; the pending command's cursor.
#include "modes/hotel/HotelInput.h"

#include <cstring>

#include "ai/framework/Message.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/input/Input.h"
#include "engine/sound/Sound.h"
#include "frontend/PauseMenu.h"
#include "game/base/Callback.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelManagementMode.h"
#include "scripting/ScriptFile.h"

namespace {

constexpr int kErrorSound = 491;
constexpr int kMusicStream = 2;
constexpr int kMusicFadeMs = 300;
// The y of the hotel's front plane, used both to find the room under the pointer and as the goal
// of the flight into it.
constexpr float kHotelFrontY = -100.0f;
constexpr float kParallel = 0.0001f;

// the rooms a room command may not be sent to
const char* const kRefusedRooms[] = {
    "Alley Left", "Alley Right", "Room 20",    "Elevator1A", "Elevator1B", "Elevator2A",
    "Elevator2B", "Elevator3A",  "Elevator4A", "Elevator4B", "Elevator5A", "Elevator5B",
    "Elevator6A", "Elevator6B",  "Elevator7A", "Elevator7B",
};

bool Refused(const HotelRoomInfo* room) {
    for (const char* name : kRefusedRooms) {
        if (std::strcmp(room->name, name) == 0) {
            return true;
        }
    }
    return false;
}

int ScriptRunning() {
    return scriptFile && scriptFile->Playing();
}

// A button both held and changed went down just now, so holding it does not select again. Without
// a pointer state nothing is pressed.
int SelectPressed() {
    const joystickState* js = ptr.state;
    return js && (js->held & js->changed & Pointer::SELECT_BUTTON) != 0;
}

void ErrorSound() {
    if (ResourceHandle(kErrorSound)) {
        SoundPlayResource(kErrorSound, static_cast<unsigned char>(VolumeGame()), 1);
    }
}

// the message a command with a dog or a room target sends; -1 for one that sends nothing
int CommandMessage(int command) {
    // COMMAND_FIX has no entry because Input sends its message itself, with the gadget as the
    // parameter.
    switch (command) {
        case COMMAND_HEAL:
            return MSG_HEAL;
        case COMMAND_INTERACT:
            return MSG_INTERACT;
        case COMMAND_PLAY:
        case COMMAND_DOG_PLAY:
            return MSG_PLAY;
        case COMMAND_TREAT:
            return MSG_GIVE_TREAT;
        case COMMAND_DISCIPLINE:
            return MSG_DISCIPLINE;
        case COMMAND_FEED:
            return MSG_FEED;
        case COMMAND_BRUSH:
            return MSG_BRUSH;
        case COMMAND_CLEAN:
            return MSG_CLEAN_ROOM;
        case COMMAND_GO_TO:
        case COMMAND_DOG_GO_TO:
            return MSG_GO_TO_ROOM;
        case COMMAND_GUARD:
            return MSG_GUARD;
        default:
            return -1;
    }
}

void Send(Character* to, int type, void* param) {
    // A negative type is CommandMessage's answer for a command that sends nothing, so it ends here
    // quietly.
    if (!to || type < 0) {
        return;
    }
    Message m;
    m.type = type;
    m.param = param;
    Message::SendCharacter(to, m);
}

// the cursor that shows which command waits for its target
int CommandCursor(int command) {
    switch (command) {
        case COMMAND_GO_TO:
        case COMMAND_DOG_GO_TO:
            return CURSOR_GO_TO;
        case COMMAND_FEED:
            return CURSOR_FEED;
        case COMMAND_FIX:
            return CURSOR_FIX;
        case COMMAND_BRUSH:
            return CURSOR_BRUSH;
        case COMMAND_PLAY:
        case COMMAND_DOG_PLAY:
            return CURSOR_PLAY;
        case COMMAND_CLEAN:
            return CURSOR_CLEAN;
        case COMMAND_DISCIPLINE:
            return CURSOR_DISCIPLINE;
        default:
            return CURSOR_HAND;
    }
}

}  // namespace

// Follows the pointer's ray to the hotel's front plane and looks up the room that holds the point
// it meets.
HotelRoomInfo* HotelManagementMode::GetRoomSelectHit() {
    const float dy = ptr.rayDirection[1];
    // A ray along the plane or away from it gives no room, and the division below is kept off a
    // value near zero.
    if (dy < kParallel) {
        return nullptr;
    }
    // From a start y of -1100 with dy 0.5, t is 1000 / 0.5 = 2000, and x and z move on by 2000
    // times their directions.
    const float t = (kHotelFrontY - ptr.rayStart[1]) / dy;
    const float x = ptr.rayStart[0] + t * ptr.rayDirection[0];
    const float z = ptr.rayStart[2] + t * ptr.rayDirection[2];
    for (int i = 0; i < GetHotelRoomCount(); ++i) {
        HotelRoomInfo* room = GetHotelRoomInfo(i);
        // The comparisons are strict, so a point exactly on a wall or floor line is in neither
        // neighbour.
        if (x > room->left && x < room->right && z > room->floor && z < room->ceiling) {
            return room;
        }
    }
    return nullptr;
}

int HotelManagementMode::PendingCommand() const {
    return commandRing ? commandRing->pendingCommand : -1;
}

// Call this after the command's message is sent. Removing the ring also sends the selected
// character a cancel of its wait, and from then on PendingCommand gives -1, which ends the choice
// of a target.
void HotelManagementMode::CommandGiven(Character* s, int command) {
    PlayConfirmationSound(s, command);
    RemoveCharacterCommandIcons();
    SetButtonHighlight(-1);
}

void HotelManagementMode::Follow(Character* c) {
    focusedGadget = nullptr;
    followSelected = 1;
    followDelay = kHotelFollowDelay;
    // The icons must go before the selection changes, because the cancel message is sent to
    // selectedCharacter, which here is still the old one.
    RemoveCharacterCommandIcons();
    selectedCharacter = c;
}

// characterHud is set only once the new panel is a child, so it never points to one that failed to
// open.
void HotelManagementMode::RebuildPanel(Character* c, unsigned hudFlags) {
    if (characterHud) {
        characterHud->Exit();
        characterHud = nullptr;
    }
    auto* hud = new CharacterHudOverlay(c, hudFlags, 0);
    if (hud && AddChild(hud)) {
        characterHud = hud;
    }
}

// The order of the tests decides what a press means: a command waiting for its target comes first,
// then the ring of the selected character, a new selection and last a room visit. Nearly every
// branch returns, so that one press does one thing.
int HotelManagementMode::Input() {
    if (roomFlight) {
        return 1;
    }
    if (ButtonReleased(kButtonPlus)) {
        if (auto* pause = new PauseMenuOverlay) {
            AddChild(pause);
        }
    }
    if (!(flags & 0x01)) {
        ScrollInput();
    }
    Character* const s = selectedCharacter;
    Character* const h = Character::GetSelectHit();
    // The room and the gadget under the pointer are stored on each pass, pressed or not.
    HotelRoomInfo* const r = pointerRoom = GetRoomSelectHit();
    GadgetInfo_tag* const g = pointerGadget = GetGadgetSelect();
    const int command = PendingCommand();
    const int target = Character::GetCommandTarget(command);
    const int select = SelectPressed();
    const bool panelTalks = characterHud && characterHud->messageShowing;
    // While a script plays, a panel opened by a selection is built hidden.
    const unsigned scriptPanel = ScriptRunning() ? kHudHidden : 0;

    // A wrong target only sounds the error. The ring and its pending command stay, so the player
    // can point again.
    if (select && target == COMMAND_TARGET_ROOM && (!r || Refused(r))) {
        ErrorSound();
        return 1;
    }
    if (select && target == COMMAND_TARGET_DOG && (!s || !h || !h->IsDog() || h == s)) {
        ErrorSound();
        return 1;
    }
    if (select && target == COMMAND_TARGET_GADGET && s && !g) {
        ErrorSound();
        return 1;
    }
    if (select && target == COMMAND_TARGET_DOG && s && h && h->IsDog() && h != s) {
        // the dog commanded goes to the scripts, so that a tutorial can wait for a named dog
        if (CheckRestrictedInput(HOTEL_INPUT_DOG_COMMAND, command, h, nullptr)) {
            Send(s, CommandMessage(command), h);
            CommandGiven(s, command);
        }
        return 1;
    }
    if (select && target == COMMAND_TARGET_GADGET && s && g && s->IsHuman()) {
        if (command == COMMAND_FIX) {
            Send(s, MSG_FIX_GADGET, g);
        }
        CommandGiven(s, command);
        return 1;
    }
    // With a ring already open, a press on the selected character falls through to the closing
    // test further down.
    if (select && h && h == s && !commandRing) {
        if (!CheckRestrictedInput(HOTEL_INPUT_OPEN_RING, 0, h, nullptr)) {
            return 1;
        }
        focusedGadget = nullptr;
        followSelected = 1;
        followDelay = kHotelFollowDelay;
        // A dog gets a ring only while it is at home; the panel is rebuilt in either case.
        if (s->IsHuman() || s->GetLocation() == LOCATION_HOME) {
            // commandRing is null here, so this only cancels a wait the character may still be in
            // before the new one is sent.
            RemoveCharacterCommandIcons();
            auto* ring = new CommandIconOverlay(s);
            if (ring && AddChild(ring)) {
                commandRing = ring;
                Send(s, MSG_WAIT_FOR_COMMAND, ring);
            }
        }
        RebuildPanel(s, scriptPanel);
        return 1;
    }
    if (select && r && target == COMMAND_TARGET_ROOM) {
        if (CheckRestrictedInput(HOTEL_INPUT_ROOM_COMMAND, command, nullptr, r)) {
            Send(s, CommandMessage(command), r);
            CommandGiven(s, command);
        }
        return 1;
    }
    // This also covers the case where nobody is selected yet.
    if (select && h && h != s) {
        if (CheckRestrictedInput(HOTEL_INPUT_SELECT, 0, h, nullptr)) {
            Follow(h);
            RebuildPanel(h, scriptPanel);
        }
        return 1;
    }
    if (select && r && r->area != 0 && !s) {
        if (CheckRestrictedInput(HOTEL_INPUT_ENTER_ROOM, 0, nullptr, r)) {
            // EnterRoomCallback runs later, so the room is left in pointerRoom. roomFlight makes
            // Input return at its top, which keeps a later pointer move from replacing it.
            pointerRoom = r;
            FadeTransition(
                new CallbackMethod<HotelManagementMode, void>(this, &HotelManagementMode::EnterRoomCallback));
            FadeStream(kMusicStream, 0, kMusicFadeMs);
            // the camera flies at the room's front until the fade leaves the hotel
            const Camera::Position& cam = gGameCamera.current;
            // Aims at the middle of the room's front: a room from 100 to 300 in x is met at 200.
            // Normalizing makes the speed the same for near and far rooms.
            flightDirection = Vector(0.5f * (r->left + r->right) - cam.x, kHotelFrontY - cam.y,
                                     0.5f * (r->floor + r->ceiling) - cam.z);
            flightDirection.Normalize();
            roomFlight = 1;
        }
        return 1;
    }
    const struct {
        u16 button;
        int humans, dogs;
    } browse[] = {{kButton1, 1, 0}, {kButton2, 0, 1}};
    for (const auto& b : browse) {
        if (!ButtonPressed(b.button)) {
            continue;
        }
        if (!CheckRestrictedInput(HOTEL_INPUT_BROWSE, 0, nullptr, nullptr)) {
            return 1;
        }
        // If both buttons go down together, the second search starts from the character the first
        // one chose. With no character found the selection stays as it is.
        if (Character* c = Character::GetNextCharacter(selectedCharacter, b.humans, b.dogs, 0)) {
            Follow(c);
            RebuildPanel(c, 0);
        }
    }
    if (ButtonPressed(kButtonMinus) && !panelTalks) {
        if (!CheckRestrictedInput(HOTEL_INPUT_BROWSE, 0, nullptr, nullptr)) {
            return 1;
        }
        // The caption's time starts again at 0 for the new gadget. Following is switched off, but
        // the character stays selected.
        focusedGadget = GetNextGadget(focusedGadget);
        followSelected = 0;
        focusTime = 0;
    }
    // selectedCharacter is read again instead of s, since the browsing buttons above may have
    // changed it.
    if (!ScriptRunning() && select && h && h == selectedCharacter && commandRing) {
        if (!CheckRestrictedInput(HOTEL_INPUT_CLOSE, 0, nullptr, nullptr)) {
            return 1;
        }
        RemoveCharacterCommandIcons();
    }
    // With no script running, a press on empty space does not deselect while the panel shows a
    // message. B closes in either case.
    if (ButtonPressed(kButtonB) || (select && !h && (ScriptRunning() || !panelTalks))) {
        if (!CheckRestrictedInput(HOTEL_INPUT_CLOSE, 0, nullptr, nullptr)) {
            return 1;
        }
        DeselectCharacters();
    }
    return 1;
}

int HotelManagementMode::DeselectCharacters() {
    // This comes first, as the cancel message needs the selection that the next line clears.
    RemoveCharacterCommandIcons();
    selectedCharacter = nullptr;
    if (characterHud) {
        characterHud->Exit();
        characterHud = nullptr;
    }
    return 1;
}

int HotelManagementMode::UpdateCursor() {
    const int command = PendingCommand();
    // Both -1, for no ring, and 0 count as no command and leave the ordinary cursors.
    if (command > 0) {
        return ptr.SetCursor(CommandCursor(command));
    }
    return ptr.SetCursor(Character::GetSelectHit() ? CURSOR_HAND : CURSOR_DEFAULT);
}
