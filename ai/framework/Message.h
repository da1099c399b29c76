// ai/framework/Message.h: the messages play modes, scripts and goals send to a character's goals.
#pragma once

class Character;
class HotelRoomInfo;

enum GoalMessageType {
    MSG_DOG_GRABBED = 0,
    MSG_DOG_DROPPED = 1,
    MSG_GO_TO_ROOM = 2,
    MSG_DOG_SIT = 3,
    MSG_INTERACT = 4,
    MSG_GIVE_TREAT = 5,
    MSG_PLAY = 6,
    MSG_HEAL = 7,
    MSG_GUARD = 8,
    MSG_BARK = 9,
    MSG_BRUSH = 10,
    MSG_DISCIPLINE = 11,
    MSG_FEED = 12,
    MSG_CLEAN_ROOM = 13,
    MSG_FIX_GADGET = 14,
    MSG_RESCUE = 15,
    MSG_FRONT_DESK = 16,
    MSG_SEARCH = 17,
    MSG_WAIT_FOR_COMMAND = 18,
    MSG_HUMAN_COMING = 19,
    MSG_CANCEL_WAIT = 20,
    MSG_INTERACT_BEGIN = 21,
    MSG_INTERACT_END = 22,
    MSG_FEED_BEGIN = 23,
    MSG_FEED_END = 24,
    MSG_BRUSH_BEGIN = 25,
    MSG_BRUSH_END = 26,
    MSG_PLAY_BEGIN = 27,
    MSG_PLAY_END = 28,
    MSG_HEAL_BEGIN = 29,
    MSG_HEAL_END = 30,
    MSG_ALLEY_CATCH = 31,
};

// Four words, passed by reference and copied by whoever keeps it. Delivery is synchronous: the
// receiver acts inside the send.
struct Message {
    int type = 0;                 // GoalMessageType
    Character* sender = nullptr;  // null from the player's commands and from a dog to itself
    void* param = nullptr;        // a Dog, a room, a gadget or the command ring, by type
    int spare = 0;

    // target's root goal's HandleMessage; 0 when the target has no root goal (characters lose theirs
    // first when the game loop ends). A null target: every registered character in registry order, 1.
    static int SendCharacter(Character* target, const Message& msg);
    // Every registered character whose room is room, in registry order. 1.
    static int SendRoom(HotelRoomInfo* room, const Message& msg);
};
