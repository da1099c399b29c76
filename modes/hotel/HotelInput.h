// modes/hotel/HotelInput.h: the kinds of player action the hotel offers to the scripts before it
// carries them out (a script waiting for one of them names it by the same number).
#pragma once

enum HotelInputKind {
    HOTEL_INPUT_SELECT = 1,        // select a character
    HOTEL_INPUT_OPEN_RING = 2,     // open the selected character's command ring
    HOTEL_INPUT_CLOSE = 3,         // close the ring or drop the selection
    HOTEL_INPUT_COMMAND = 4,       // choose a command on the ring
    HOTEL_INPUT_HUD_BUTTON = 5,    // press a button of the hotel's row
    HOTEL_INPUT_DOG_COMMAND = 6,   // give a command on a dog
    HOTEL_INPUT_ROOM_COMMAND = 7,  // give a command on a room
    HOTEL_INPUT_GRAB = 8,          // never offered: no dog is carried in the hotel
    HOTEL_INPUT_PLACE = 9,
    HOTEL_INPUT_ENTER_ROOM = 10,
    HOTEL_INPUT_BROWSE = 11,  // the next human, dog or gadget by button
};
