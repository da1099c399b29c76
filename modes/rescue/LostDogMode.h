// modes/rescue/LostDogMode.h: the alley: a stray runs along it and the player lures it closer with
// biscuits thrown by a swing of the remote; a dog that reaches the player's end goes to the hotel, one
// that gets away goes to the pound.
#pragma once
#include "modes/hotel/HotelManagementMode.h"
#include "modes/visit/RoomInteriorMode.h"

class Dog;
struct actor;

constexpr int kAlleyMaxBiscuits = 5;
constexpr int kAlleyBiscuitSlots = 20;
constexpr int kAlleyThrowSamples = 5;
constexpr float kAlleyArmThrow = 4.0f;      // a sample sum at or above it arms a throw
constexpr float kAlleyReleaseThrow = 2.0f;  // an armed throw flies once the sum falls below it
constexpr float kAlleySampleScale = 2.2f;
constexpr float kAlleyGround = -176.0f;
constexpr float kAlleyLureNear = 30.0f;  // a biscuit is a lure strictly between these distances
constexpr float kAlleyLureFar = 250.0f;
constexpr int kAlleyFirstAmbience = 527;  // 527 + the dog's x / 200, up to 532
constexpr int kAlleyEmptyAmbience = 533;  // no dog in the alley
constexpr int kAlleyAmbienceChannel = 3;
constexpr int kAlleyAwayVoices = 552;

// A room visit of the alley: its preset camera and looking around are the base's, held closer here.
class LostDogMode : public RoomInteriorMode {
public:
    // A biscuit in the alley: flying while above the ground, then lying there as a lure.
    struct Flight {
        float velocity[3];
        float spinX, spinY;  // degrees per frame while it flies
    };

    // Brings the alley's dog in (the one waiting there, or the stray the stage offers), the EXIT
    // button, the ambience and the remote's swing filter; edge panning waits for the pointer's first
    // movement.
    LostDogMode();
    // The dog goes where its story took it, the ambience stops and its sounds are released, the
    // remote's filter is reset; then the base disposes of the alley's actors.
    ~LostDogMode() override;
    int Activate() override;  // the help about throwing treats, with a dog; 1
    int Update() override;    // the leaving prop, the biscuits' flight and the lure; 1
    int Input() override;     // the base's looking around within the alley's angles, then the throw; 0
    int ButtonHandler(int id) override;
    // From the dog's escape goal at the end of a leg: 0 caught (back to the hotel), 1 got away. 0.
    int HandleMessage(int msg, void* param) override;

    int ExitToHotel();  // the fade's callback: SetArea(2); 1
    int ImportDog();
    int ExportDog();
    // One input frame of the throw: arming above the arm sum, throwing once the swing has ended. 1.
    int ThrowInputPC();
    // A biscuit from the player's end with the swing's peak as its strength; the oldest goes when
    // five are out. 1; 0 when no actor record is left.
    int ThrowBiscuit();
    // The ambience clip for where the dog is: 527 to 532 by its x, 533 without a dog.
    int AmbienceClip() const;
    static int SoundCallbackHelper(void*);

    Dog* alleyDog = nullptr;
    actor* leavingActor = nullptr;
    int leaving = 0;      // the dog got away; the prop drives off
    int importedNew = 0;  // this visit brought the dog into the alley
    actor* biscuits[kAlleyBiscuitSlots] = {};
    Flight flights[kAlleyBiscuitSlots] = {};
    int biscuitCount = 0;
    float samples[kAlleyThrowSamples] = {};  // newest first
    int rangeLoaded = 0;
    // a visit starts unarmed: a swing left half done at the last exit throws nothing here
    int triggerThrow = 0;
    int maxThrowTotal = 0;  // the peak sample sum since the last throw, truncated

    static LostDogMode* theMode;  // the live alley, for the ambience's completion callback

private:
    int StartExit();  // the fade to the hotel with the ambience fading out
    void RemoveBiscuit(int i);
};
