// modes/hotel/CommandIconOverlay.h: the ring of command icons that opens around the selected person
// or dog. The icons spin out from the character; a pick either sends a command that needs no target
// at once or records it as pending while the hotel waits for the dog, room or gadget it is for.
#pragma once
#include "game/base/Vector.h"
#include "game/ui/GameMode.h"

class Character;
struct actor;

class CommandIconOverlay : public GameMode {
public:
    static constexpr int kAnimMs = 600;  // the ring opens and closes in this time
    static constexpr float kOpenRadius = 90.0f;
    static constexpr int kIconGroup = 931;  // member id - 1 a command's picture
    static constexpr int kIconSize = 64;
    static constexpr int kSearchWaitMs = 180000;  // between two Search commands
    static constexpr int kOpenSound = 462, kCloseSound = 461;

    // The ring of c's commands as they are offered at this moment; the opening sound.
    explicit CommandIconOverlay(Character* c);
    // The hotel forgets the ring when it is its own.
    ~CommandIconOverlay() override;

    // Every icon of the current page anew, in the centre. 1.
    int ResetButtons();
    // The closing sound; the ring collapses to the centre and exits by itself. 1.
    int ExitAnim();
    // A click on icon id: nothing while the ring moves; the pick offered to the scripts first.
    int ButtonHandler(int id) override;
    int Update() override;
    int Draw() override;
    int Input() override { return 0; }

    // How many slots of c's command row the ring shows now.
    static int ShownSlots(Character* c);

    Character* character;
    int animTime = kAnimMs;  // ms: kAnimMs with the icons in the centre, 0 fully open
    float spin = 0.0f;       // radians
    float radius = 0.0f;     // pixels
    int pendingCommand = 0;  // the CommandId picked, 0 none
    int closing = 0;
    int page = 0;  // 0 the command row, 1 the interact page, 2 the heal page
    int requestedPage = 0;
    int picked = 0;
    Vector pickedPosition{};
    Vector pickedTarget{};
    float fadeAlpha = 255.0f;
    int iconCount = 0;

private:
    int PageCommand(int slot) const;
    void PlaceIcons();
    // The icons follow the character's actor; once the actor is gone (the dog left the hotel) they
    // are dropped and the ring exits.
    int ActorGone();
    actor* followed;
};
