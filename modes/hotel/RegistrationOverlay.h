// modes/hotel/RegistrationOverlay.h: the front-desk form: a customer, shown by a portrait, brings a
// dog to check in, collects a boarding guest, drops off a stray or wants to adopt. It is modal,
// pauses the game and plays its own tune while it is open; accepting puts the dog into the hotel or
// takes it out and completes the chapter goals of check-outs and sales.
#pragma once
#include "engine/screen/Screen.h"
#include "game/ui/GameMode.h"

class ButtonBase;
class Character;
class Dog;

// RegistrationEventType
enum {
    REGISTRATION_NONE = 0,
    REGISTRATION_ADOPTION = 1,
    REGISTRATION_CHECK_OUT = 2,
    REGISTRATION_STRAY = 3,
    REGISTRATION_CHECK_IN = 4,
};

class RegistrationOverlay : public GameMode {
public:
    static constexpr int kTextSize = 200;
    static constexpr int kBoardingGuestId = 400;
    static constexpr int kPuppyId = 600;
    static constexpr int kSalePrice = 200;

    // The person is not read. A check-in without a dog takes one of the unplaced boarding guests;
    // the caller opens a form only when it has a dog. Pauses the game; the form's tune.
    RegistrationOverlay(int customer, Character* person, Dog* dog, int type);
    // The game resumes and the hotel's tune 516 plays again.
    ~RegistrationOverlay() override;

    // The pictures laid out, the customer's words written, the buttons placed. 1.
    int InitializeRegistration();
    int InitializeButtons();  // 1
    int Update() override;
    int Input() override;
    int Draw() override;

    // One of the boarding guests without an actor, each as likely; null when every one is placed.
    static Dog* PickCheckInGuest();

    Dog* dog;
    ButtonBase* acceptButton;
    ButtonBase* declineButton;
    ScreenPolyData background{}, customerFrame{}, dogFrame{}, customerFace{}, dogFace{};
    int buttonMode = 0;  // 0 or 1: accept and decline; 2: accept alone
    int formType;
    int formState = 0;  // 0 open, 1 accepted
    int price = 0;
    int customer;
    const char* acceptLabel = "";
    const char* declineLabel = "";
    int declineArmed = 0;
    char formText[kTextSize] = {};

private:
    void WriteText();
    // the debug line of an accepted form: who came in or went, and how
    void ReportAccepted() const;
    int DrawMessage();
    bool WideScreen() const;
};
