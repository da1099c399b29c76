// ai/framework/Message.cpp: message delivery to the characters' root goals.
#include "ai/framework/Message.h"

#include "ai/framework/Goal.h"
#include "game/characters/Character.h"

// A null character or one without a root goal yields 0, so the broadcast can pass registry entries
// on unchecked.
static int Deliver(Character* c, const Message& msg) {
    Goal* root = c ? c->GetGoal() : nullptr;
    return root ? root->HandleMessage(msg) : 0;
}

int Message::SendCharacter(Character* target, const Message& msg) {
    if (target) {
        return Deliver(target, msg);
    }
    // Replies are dropped here: the result is 1 even when nobody handled the message.
    for (int i = 0; i < Character::GetCount(); ++i) {
        Deliver(Character::Get(i), msg);
    }
    return 1;
}

int Message::SendRoom(HotelRoomInfo* room, const Message& msg) {
    for (int i = 0; i < Character::GetCount(); ++i) {
        Character* c = Character::Get(i);
        // A null room picks the characters that have none.
        if (c && c->GetRoom() == room) {
            Deliver(c, msg);
        }
    }
    return 1;
}
