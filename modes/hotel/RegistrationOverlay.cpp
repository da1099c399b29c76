// modes/hotel/RegistrationOverlay.cpp: the front-desk form: its layout, its words, and what
// accepting or declining does for each kind of customer.
#include "modes/hotel/RegistrationOverlay.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/text/PrintString.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/base/ImageButton.h"
#include "game/base/TextTables.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/os/OS.h"

namespace {

constexpr int kFormPicture = 962, kFramePicture = 963;
constexpr int kCustomerFaces = 937, kDogFaces = 936;
constexpr int kFormFont = 46, kTitleFont = 48;
constexpr int kAcceptNormal = 897, kAcceptPressed = 898, kDeclineNormal = 895, kDeclinePressed = 896;
constexpr int kSaleTune = 522, kGuestTune = 523, kHotelTune = 516;
constexpr int kMusicStream = 2;
// Shares of the scaled form's width: on a form 640 pixels wide they come to 450 and 95.
constexpr float kTextWidthShare = 0.703125f;
constexpr float kTextCentreShare = 0.1484375f;

enum FrontEndText { kTextYes = 2, kTextNo = 3, kTextOk = 4 };
enum HotelText { kTextCheckOut = 16, kTextAdoption = 17, kTextStray = 18, kTextCheckIn = 19 };

// A missing picture gives a quad of zero size with no bitmap. The layout can still be worked out
// from it, and DrawPicture leaves it out.
ScreenPolyData Picture(unsigned rsid) {
    ScreenPolyData q{};
    q.bitmap = static_cast<GC_bitmap*>(ResourceHandle(rsid));
    if (q.bitmap) {
        q.sw = q.dw = q.bitmap->width;
        q.sh = q.dh = q.bitmap->height;
    }
    return q;
}

void Place(ScreenPolyData* q, int x, int y) {
    q->dx = x;
    q->dy = y;
}

void DrawPicture(const ScreenPolyData& q) {
    if (q.bitmap) {
        DrawScreenPolyEx(&q);
    }
}

// False for a missing dog too, which then gets the second pronoun.
bool Male(const Dog* d) {
    return d && d->sex == 'M';
}

}  // namespace

// Draws evenly among the boarding guests that have no actor and so are not in the hotel yet. Null
// when none is free, and the form then runs without a dog.
Dog* RegistrationOverlay::PickCheckInGuest() {
    Dog* guests[Character::kMaxCharacters];
    int count = 0;
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        if (d && d->id == kBoardingGuestId && !d->GetActor()) {
            guests[count++] = d;
        }
    }
    return count ? guests[GetRandomInt(0, count - 1)] : nullptr;
}

// Pauses the game for as long as the form exists; the destructor ends the pause, so the two must
// stay paired. The buttons are created here but get their place and pictures in
// InitializeRegistration, which has to run before the form is used.
RegistrationOverlay::RegistrationOverlay(int customerFace, Character*, Dog* forDog, int type)
    : dog(forDog), formType(type), customer(customerFace) {
    PauseGame(1);
    if (!dog && type == REGISTRATION_CHECK_IN) {
        dog = PickCheckInGuest();
    }
    acceptButton = new ButtonBase(kButtonBaseGrow);
    declineButton = new ButtonBase(kButtonBaseGrow);
    SetFlag(kModeDrawBehind, 1);
    // Taking in a stray shares the tune of an adoption; check-in and check-out share the other.
    const bool sale = type == REGISTRATION_ADOPTION || type == REGISTRATION_STRAY;
    PlayStream(kMusicStream, sale ? kSaleTune : kGuestTune, VolumeMusic(), 1);
}

RegistrationOverlay::~RegistrationOverlay() {
    PauseGame(0);
    delete acceptButton;
    delete declineButton;
    SetFlag(kModeDrawBehind, 0);
    // Starts the hotel tune whenever the form goes, even when the hotel itself is closing. That is
    // why HotelManagementMode::Deactivate removes its children before it stops the music.
    PlayStream(kMusicStream, kHotelTune, VolumeMusic(), 1);
}

bool RegistrationOverlay::WideScreen() const {
    // True for a screen width other than 640, and also when there is no screen buffer.
    return !(screenBuffer && float(screenBuffer->width) / 640.0f == 1.0f);
}

int RegistrationOverlay::InitializeRegistration() {
    const bool wide = WideScreen();
    background = Picture(kFormPicture);
    const float scale = wide ? 1.5f : 1.15f;
    // Scaled before anything is placed, because the centring and the dog frame's position use the
    // enlarged size. A picture 400 pixels wide becomes 600 on a wide screen.
    background.dw = int(float(background.dw) * scale);
    background.dh = int(float(background.dh) * scale);
    const int formX = displaySafeArea.centerX - background.dw / 2;
    const int formY = displaySafeArea.centerY - background.dh / 2;
    Place(&background, formX, formY);

    // the customer's frame straddles the form's top edge at its left end, the dog's its bottom edge
    // at its right end
    const int a = wide ? 0 : -25, b = wide ? 0 : -15, c = wide ? -15 : -45, d = wide ? -15 : 10;
    customerFrame = Picture(kFramePicture);
    // The frame's width also serves as its height in the f / 2 steps below, so the frame picture
    // is taken to be square.
    const int f = customerFrame.dw;
    Place(&customerFrame, formX + a, formY - f / 2 + b);
    // The resource id has the picture group in its upper 16 bits and the face number in the lower
    // ones.
    customerFace = Picture(unsigned((kCustomerFaces << 16) + customer));
    Place(&customerFace, customerFrame.dx - 2, customerFrame.dy - 3);
    dogFrame = Picture(kFramePicture);
    Place(&dogFrame, formX + int(kTextWidthShare * float(background.dw)) + f + c,
          formY + background.dh - f / 2 + d);
    dogFace = Picture(unsigned((kDogFaces << 16) + (dog ? dog->portrait : 0)));
    Place(&dogFace, dogFrame.dx, dogFrame.dy);

    // Comes before the buttons because it sets buttonMode, which decides whether the decline
    // button is set up at all.
    WriteText();
    return InitializeButtons();
}

void RegistrationOverlay::WriteText() {
    const char* name = dog ? dog->name : "";
    const char* pronoun = PronounStrings.Get(Male(dog) ? 0 : 1);
    const bool spanish = gLanguage == LANGUAGE_SPANISH;
    acceptLabel = FrontEndStrings.Get(kTextYes);
    declineLabel = FrontEndStrings.Get(kTextNo);
    // Besides the words, this picks buttonMode: 2 leaves just the accept button, while 0 and 1
    // both show two. Types without a case of their own are treated as a check-in.
    switch (formType) {
        case REGISTRATION_CHECK_OUT:
            // Here the table's text is itself the format, so its placeholders must match the name
            // and the pronoun in number and order.
            PrintString(formText, kTextSize, HotelMessageStrings.Get(kTextCheckOut), name, pronoun);
            buttonMode = 2;
            acceptLabel = FrontEndStrings.Get(kTextOk);
            break;
        case REGISTRATION_ADOPTION:
            PrintString(formText, kTextSize, "%s", HotelMessageStrings.Get(kTextAdoption));
            buttonMode = 1;
            break;
        case REGISTRATION_STRAY:
            PrintString(formText, kTextSize, HotelMessageStrings.Get(kTextStray), pronoun);
            buttonMode = 0;
            break;
        default:
            PrintString(formText, kTextSize, HotelMessageStrings.Get(kTextCheckIn), name,
                        spanish ? SexStrings.Get(Male(dog) ? 0 : 1) : pronoun);
            buttonMode = 0;
            acceptLabel = FrontEndStrings.Get(kTextOk);
            break;
    }
    if (spanish && formType == REGISTRATION_CHECK_OUT) {
        // the placeholders are filled inside the form's own buffer, never past its end
        ReplaceTokens(formText, kTextSize, name, dog ? dog->sex : 0);
    }
}

int RegistrationOverlay::InitializeButtons() {
    const bool wide = WideScreen();
    const int centre = displaySafeArea.centerX;
    const int y = dogFrame.dy;
    acceptButton->Init(centre + (wide ? -170 : -165), y, 0, 0, 0, 0, 0, 0, kBoneButtonWidth,
                       kBoneButtonHeight, kAcceptNormal, kAcceptPressed, -1, 0, nullptr);
    // In mode 2 the decline button is never initialised, so Update, Input and Draw each test the
    // mode before they touch it.
    if (buttonMode != 2) {
        declineButton->Init(centre + (wide ? 70 : 25), y, 0, 0, 0, 0, 0, 0, kBoneButtonWidth,
                            kBoneButtonHeight, kDeclineNormal, kDeclinePressed, -1, 1, nullptr);
    }
    return 1;
}

int RegistrationOverlay::Update() {
    priorityMode = this;
    if (gHotelManagementMode) {
        gHotelManagementMode->SetRegistrationEventTimer();
    }
    // Declining ends here: the dog, the goals and the pending event are left as they were.
    if (buttonMode != 2) {
        if (declineButton->Pressed()) {
            declineArmed = 1;
        }
        // only a press that began on this form closes it
        if (declineButton->Released() && declineArmed) {
            Exit();
            return 1;
        }
    }
    if (!acceptButton->Pressed()) {
        return 1;
    }
    TITLE_PlayerInfoStruct* p = gCurrPlayer;
    // Without a player record the stage is -1, which matches none of the goal tests below.
    const int stage = p ? p->stage : -1;
    HotelManagementMode* hotel = gHotelManagementMode;
    switch (formType) {
        case REGISTRATION_CHECK_OUT: {
            // Counted before the tests, so count includes this check-out. Stages 7, 8 and 9 want
            // exactly 2, 3 and 4, so a later check-out does not set the goal again; stage 6
            // accepts any count.
            const int count = p ? ++p->checkOutCounter : 0;
            if (stage == 6) {
                SetGoalComplete(18);
            } else if (stage == 7 && count == 2) {
                SetGoalComplete(21);
            } else if (stage == 8 && count == 3) {
                SetGoalComplete(24);
            } else if (stage == 9 && count == 4) {
                SetGoalComplete(27);
            }
            if (hotel) {
                hotel->DogLeave(dog);
                // Forgets the customer that the check-in below had stored.
                hotel->checkInCustomer = 0;
            }
            break;
        }
        case REGISTRATION_STRAY:
            // A formState of 1 makes Draw leave out the form and its words.
            formState = 1;
            if (hotel) {
                hotel->DogEnter(dog);
            }
            break;
        case REGISTRATION_CHECK_IN:
            formState = 1;
            if (hotel) {
                hotel->DogEnter(dog);
                hotel->checkInCustomer = customer;
            }
            break;
        case REGISTRATION_ADOPTION:
            formState = 1;
            price = kSalePrice;
            // The goal depends on stage and price: 50 or more at stage 7, 100 or more at stage 8.
            // At stage 9 the puppy earns goal 29 at any price, and another dog needs 200 for goal
            // 28.
            if (stage == 7 && price >= 50) {
                SetGoalComplete(22);
            } else if (stage == 8 && price >= 100) {
                SetGoalComplete(25);
            } else if (stage == 9) {
                if (dog && dog->id == kPuppyId) {
                    SetGoalComplete(29);
                } else if (price >= 200) {
                    SetGoalComplete(28);
                }
            }
            if (hotel) {
                hotel->DogLeave(dog);
            }
            break;
        default:
            break;
    }
    if (p) {
        // The customer has been served, so the event no longer waits for a form.
        p->pendingRegistrationEvent = REGISTRATION_NONE;
    }
    // Runs after the switch because it prints the raised check-out counter and the price set
    // there.
    ReportAccepted();
    Exit();
    return 1;
}

void RegistrationOverlay::ReportAccepted() const {
    const char* name = dog ? dog->name : "nobody";
    switch (formType) {
        case REGISTRATION_CHECK_OUT:
            OSReport("Front desk: %s checks out (%d this chapter)\n", name,
                     gCurrPlayer ? gCurrPlayer->checkOutCounter : 0);
            break;
        case REGISTRATION_ADOPTION:
            OSReport("Front desk: %s is adopted for %d\n", name, price);
            break;
        case REGISTRATION_STRAY:
            OSReport("Front desk: %s is taken in\n", name);
            break;
        default:
            OSReport("Front desk: %s checks in\n", name);
            break;
    }
}

int RegistrationOverlay::Input() {
    acceptButton->Input();
    if (buttonMode != 2) {
        declineButton->Input();
    }
    return 1;
}

int RegistrationOverlay::DrawMessage() {
    if (!TextOutputSelectFont(kFormFont)) {
        return 1;
    }
    const int h = TextOutputGetFontHeight();
    int y = background.dy + 30 + h;
    int x = background.dx + 195 + int(kTextCentreShare * float(background.dw));
    if (WideScreen()) {
        x = background.dx + 280 + int(kTextCentreShare * float(background.dw));
        // The title font is selected just to measure it. With a form font 20 high and a title font
        // 30 high, the text starts 10 + 30 + 20 = 60 below the form's top; if the title font is
        // missing, its share is 0.
        int g = 0;
        if (TextOutputSelectFont(kTitleFont)) {
            g = TextOutputGetFontHeight();
        }
        // Selects the form font again, or the words would come out in the title font.
        TextOutputSelectFont(kFormFont);
        y = background.dy + h / 2 + g + h;
    }
    // the words as they are, never as a format
    TextOutputFormat("%s", formText);
    TextOutputLineBreaks(int(kTextWidthShare * float(background.dw)) - h);
    TextOutputSetMode(kTextCentered);
    RenderSetColorModulation(0, 0, 0);
    // A half-transparent black copy, 4 pixels down and to the right, is drawn first, so the white
    // text lies on top of it.
    RenderSetAlphaLevel(128);
    TextOutputSetPosition(x + 4, y + 4);
    TextOutputDraw();
    RenderRestoreAlphaLevel();
    RenderSetColorModulation(255, 255, 255);
    TextOutputSetPosition(x, y);
    const int drawn = TextOutputDraw();
    TextOutputSetMode(0);
    return drawn;
}

int RegistrationOverlay::Draw() {
    if (formState == 0) {
        DrawPicture(background);
        DrawPicture(customerFrame);
        DrawPicture(customerFace);
        DrawPicture(dogFrame);
        DrawPicture(dogFace);
        DrawMessage();
    }
    acceptButton->Draw();
    if (buttonMode != 2) {
        declineButton->Draw();
    }
    if (TextOutputSelectFont(kFormFont)) {
        const bool wide = WideScreen();
        const int centre = displaySafeArea.centerX;
        const int y = dogFrame.dy + 40;
        TextOutputSetMode(kTextCentered);
        // The label is centred 55 pixels right of its button's left edge in both layouts: -115
        // against -170, and -110 against -165. The decline label keeps the same distance, so a
        // button and its label must be moved together.
        TextOutputDrawDirect(centre + (wide ? -115 : -110), y, "%s", acceptLabel);
        if (buttonMode != 2) {
            TextOutputDrawDirect(centre + (wide ? 125 : 80), y, "%s", declineLabel);
        }
        TextOutputSetMode(0);
    }
    return 1;
}
