// modes/hotel/HotelManagementMode.h: the hotel overview, the play mode that lasts the whole game. One
// instance lives while a game runs; visits to other areas deactivate it and the return activates it
// again, so the hotel's characters, selection and timers survive every visit.
#pragma once
#include "game/base/Vector.h"
#include "game/ui/GameMode.h"
#include "game/world/GameCamera.h"

class Character;
class CharacterHudOverlay;
class CommandIconOverlay;
class Dog;
class HotelRoomInfo;
struct GadgetInfo_tag;

class HotelManagementMode : public GameMode {
public:
    // start: 0 new game, 1 quick play, 2 loaded game
    explicit HotelManagementMode(int start);
    ~HotelManagementMode() override;

    // the characters a quick-play start placed
    Character* testHumans[5] = {};
    Dog* testDogs[6] = {};
    Character* selectedCharacter = nullptr;
    HotelRoomInfo* pointerRoom = nullptr;  // under the pointer; the room being entered once an entry starts
    GadgetInfo_tag* pointerGadget = nullptr;
    int roomFlight = 0;
    Vector flightDirection{};
    Camera::Position savedCameraPosition{};  // where an activation puts the camera back
    int happyDogPercent = 0, happyDogCount = 0, dogCount = 0;
    GadgetInfo_tag* focusedGadget = nullptr;
    int followSelected = 0;
    int followDelay = 0;  // ms
    Vector cameraVelocity{};
    int focusTime = 0;  // ms
    int edgeScrollArmed = 0;
    CharacterHudOverlay* characterHud = nullptr;
    CommandIconOverlay* commandRing = nullptr;
    int registrationEventTime = 0, scannerEventTime = 0;  // game-clock ms
    int sketchOpen = 0;
    int endingTutorial = 0;
    int musicTrack = 0;  // which of the two hotel tunes the next activation plays
    int checkInCustomer = 0;

    // the front desk's and the radio scanner's timers
    void ResetScannerTime();
    void ResetRegistrationTime();
    void SetRegistrationEventTimer();
    // the row of picture buttons along the bottom of the hotel screen. 1.
    int UpdateButtons();
    // opens the front-desk form for the pending event; the receptionist has reached the desk. 1.
    int InitRegistrationMode();
    // a dog sent searching has found a part of the next gadget
    void PartFound(Dog* dog);

    // The player's action offered to the scripts (kind a ScriptInputKind, with the command, character
    // and room it is about): 1 when it may go ahead.
    int CheckRestrictedInput(int kind, int command, Character* character, HotelRoomInfo* room);
    // The selected character stops waiting for a command and an open ring collapses; the selection
    // stays. 1.
    int RemoveCharacterCommandIcons();
    // A dog arriving at the front desk walks into the check-in room. 1.
    int DogEnter(Character* dog);
    // A dog leaving the hotel: its actor goes, when it has one. 1.
    int DogLeave(Character* dog);
};

// the one instance while a game runs; null otherwise
extern HotelManagementMode* gHotelManagementMode;
