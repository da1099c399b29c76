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
    // start: 0 new game (the tutorial), 1 quick play (the test characters), 2 loaded game (the hotel
    // rebuilt from the current player record). The game camera is set to the hotel's front at once.
    explicit HotelManagementMode(int start);
    ~HotelManagementMode() override;  // every actor disposed

    int Activate() override;
    int Deactivate() override;
    int Update() override;
    int Draw() override;
    int ButtonHandler(int id) override;
    // The pointer and the buttons: selections, command rings, commands, room visits, the pause menu
    // and the browsing buttons; each action offered to the scripts first. 1.
    int Input() override;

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

    // An arriving dog at the front desk, walking into the check-in room. 1.
    int DogEnter(Character* dog);
    // A leaving dog's actor goes. 1.
    int DogLeave(Character* dog);
    // Built gadgets shown, the others hidden; their rooms and positions, sparks on broken ones. 1.
    int SetupGadgets();
    int RestoreSavedCharacters();  // a loaded game's characters, found objects and gadgets. 1
    int AddTestCharacters();       // quick play's six dogs and the staff. 1
    // The happy-dog count of this frame: dogs with an actor, and those without a need at home.
    void CountHappyDogs();
    int DrawDogHappyPercent();  // 1
    int DrawStarRating();       // from stage 6 on; 1

    // Fade callbacks that leave the hotel (and the end of the tutorial). 1.
    int EndTutorialCallback();
    int EnterPetshopCallback();
    int EnterPoundCallback();
    int EnterAlleyCallback();
    int EnterRoomCallback();  // the area of pointerRoom and its mode; after a failed load the hotel stays
    int SketchCallback(int);  // the sketch book closed

    // The camera: the step at the head of Update, the D-pad's pan and zoom, a click on the panel's
    // portrait, the focused gadget's caption at the head of Draw. 1.
    int UpdateCamera();
    int ScrollInput();
    int PortraitSelectInput(Character* c);
    int DrawGadgetCaption();

    // the front desk's and the radio scanner's timers
    void ResetScannerTime();
    void ResetRegistrationTime();
    void SetRegistrationEventTimer();
    // the row of picture buttons along the bottom of the hotel screen. 1.
    int UpdateButtons();
    // A press of one of the row's buttons (every id but the "Skip" button's), offered to the scripts
    // first. 1.
    int HudButtonHandler(int id);
    // the front desk's customers and the radio scanner's strays, once a frame. 1.
    int UpdateRegistration();
    int UpdateScanner();
    // opens the front-desk form for the pending event; the receptionist has reached the desk. 1.
    int InitRegistrationMode();
    // A dog sent searching has found a part of the next gadget: the first searchable step not found
    // yet is marked found and Corwin says so; nothing when no searchable part is left.
    void PartFound(Dog* dog);

    // The player's action offered to the scripts (kind a ScriptInputKind, with the command, character
    // and room it is about): 1 when it may go ahead.
    int CheckRestrictedInput(int kind, int command, Character* character, HotelRoomInfo* room);
    // The selected character stops waiting for a command and an open ring collapses; the selection
    // stays. 1.
    int RemoveCharacterCommandIcons();
    // As RemoveCharacterCommandIcons, and the selection and its panel go too. 1.
    int DeselectCharacters();
    // The room whose front the pointer's ray meets (strictly inside its bounds), first in registry
    // order; null when the ray misses every room or does not point into the hotel.
    HotelRoomInfo* GetRoomSelectHit();
    // The pointer's cursor for the pending command, or the hand over a character. The cursor's result.
    int UpdateCursor();
    // The command picked on the open ring (0 none yet), -1 with no ring open.
    int PendingCommand() const;

private:
    // a command given: its confirmation, the ring closed, no button highlighted
    void CommandGiven(Character* s, int command);
    // c selected with the camera following it; the ring closed
    void Follow(Character* c);
    void RebuildPanel(Character* c, unsigned hudFlags);
};

// The dog a family may adopt: at stage 9 the first puppy in the hotel, else the first placed stray;
// null when neither is there.
Dog* GetAdoptee();

// the one instance while a game runs; null otherwise
extern HotelManagementMode* gHotelManagementMode;
extern int tutorialScriptID;  // the running "Tutorial" script's id
// a camera position the next activation shows instead of the saved one (the gadget building mode's)
extern int gEventPositionAvailable;
extern Camera::Position gEventPosition;
extern int gNewDogAtPound;     // the alley's dog ran off to the pound
extern int gPlayStartupMovie;  // set by a new game
extern int gSkipMovies;        // the chapters' story movies are not played

// The hotel camera's limits.
constexpr float kHotelCameraNearY = -590.0f;
constexpr float kHotelCameraFarY = -1030.0f;
constexpr float kHotelCameraHalfWidth = 232.0f;  // x at full zoom
constexpr float kHotelCameraLowZ = 90.0f, kHotelCameraHighZ = 880.0f, kHotelCameraZInset = 160.0f;
constexpr int kHotelFollowDelay = 250;  // ms after a selection
