// modes/hotel/HotelCommands.cpp: what the hotel's overlays ask of the hotel mode: the scripts' say on
// a player's action, the end of a command ring, and dogs arriving at and leaving the front desk.
#include <cstdint>

#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelInput.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/os/OS.h"
#include "scripting/ScriptFile.h"

namespace {

constexpr float kDeskX = 340.0f, kDeskY = 150.0f, kDeskZ = 2.0f;

// whether a waiting handler of the action's kind is about this action
bool Matches(const GameMode::ScriptHandler& h, int kind, int command, Character* character,
             HotelRoomInfo* room) {
    if (h.kind != kind) {
        return false;
    }
    switch (kind) {
        case HOTEL_INPUT_SELECT:
        case HOTEL_INPUT_OPEN_RING:
        case HOTEL_INPUT_GRAB:
        case HOTEL_INPUT_DOG_COMMAND:  // the character is the dog commanded
            return h.target == 0 || h.target == reinterpret_cast<intptr_t>(character);
        case HOTEL_INPUT_COMMAND:
            // a name that finds no command leaves 0, which stands for any, as for the other kinds
            return h.target == -1 || h.target == 0 || h.target == command;
        case HOTEL_INPUT_ROOM_COMMAND:
        case HOTEL_INPUT_PLACE:
        case HOTEL_INPUT_ENTER_ROOM:
            return h.target == 0 || h.target == reinterpret_cast<intptr_t>(room);
        default:  // closing, the HUD buttons and the browsing buttons: no script waits for them
            return false;
    }
}

}  // namespace

int HotelManagementMode::CheckRestrictedInput(int kind, int command, Character* character,
                                              HotelRoomInfo* room) {
    for (List<ScriptHandler>::Node* n = scriptHandlers.head; n; n = n->next) {
        const ScriptHandler& h = n->element;
        if (!Matches(h, kind, command, character, room)) {
            continue;
        }
        const int allowed = h.active;
        if (h.host && scriptFile) {
            // the callback clears the mode's handlers, the one read here among them
            const int id = h.scriptId;
            scriptFile->InputCallback(id, kind, character ? character->name : "");
        }
        return allowed;
    }
    return (flags & 0x01) == 0;
}

int HotelManagementMode::RemoveCharacterCommandIcons() {
    if (selectedCharacter) {
        Message cancel;
        cancel.type = MSG_CANCEL_WAIT;
        Message::SendCharacter(selectedCharacter, cancel);
    }
    if (commandRing) {
        commandRing->ExitAnim();
        commandRing = nullptr;
    }
    return 1;
}
