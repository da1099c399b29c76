// game/flow/Help.cpp: the once-only gameplay help, spoken by a fixed member of the staff.
#include <cstdio>

#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "modes/hotel/CharacterHud.h"
#include "platform/os/OS.h"

namespace {

constexpr int kHelpTextSize = 256;
constexpr int kGadgetsNeededHelp = 20;  // the one help that leaves the game running
char lastHelpText[kHelpTextSize];

}  // namespace

int DogMoodToHelpText(int mood, int* kind) {
    static const int kHelpOfMood[kDogMoods] = {0, 3, 9, 1, 5, 11, 10, 7, 8, 4};
    if (mood < DOG_MOOD_HUNGRY || mood >= kDogMoods) {
        *kind = 0;
        return 0;
    }
    *kind = mood == DOG_MOOD_SICK ? 2 : 1;
    return kHelpOfMood[mood];
}

const char* GameplayHelpSpeaker(int k) {
    switch (k) {
        case 1:
        case 2:
            return "Oswin";
        case 3:
        case 11:
        case 12:
            return "Ferris";
        case 4:
        case 5:
        case 6:
        case 10:
            return "Lorna";
        case 7:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 20:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
            return "Corwin";
        default:
            return "Tamsin";
    }
}

int GameplayHelp(int k, Character* about) {
    // helpShown holds 29 messages; a larger k would mark the saved words after it
    if (k < 0 || k >= kHelpMessages) {
        return 0;
    }
    if (gCurrPlayer->helpShown[k] || ScriptPlaying()) {
        return 0;
    }
    Character* speaker = Character::Find(GameplayHelpSpeaker(k));
    std::snprintf(lastHelpText, sizeof lastHelpText, "%s", GameplayHelpStrings.Get(k));
    char* text = lastHelpText;
    if (about && StringHasToken(nullptr, &text, nullptr)) {
        ReplaceTokens(lastHelpText, sizeof lastHelpText, about->name, about->sex);
    }
    OSReport("Help: message %d from %s\n", k, speaker ? speaker->name : GameplayHelpSpeaker(k));
    // the speaker's panel, in front of the area's other overlays, shows the text until it is closed
    if (GameMode* mode = gArea ? gArea->GetGameMode() : nullptr) {
        const unsigned flags =
            k == kGadgetsNeededHelp ? kHudModal | kHudClosable : kHudModal | kHudClosable | kHudPause;
        auto* hud = new CharacterHudOverlay(speaker, flags, k);
        if (hud && mode->AddChildFront(hud)) {
            hud->IssueMessage(lastHelpText, 0);
        }
    }
    gCurrPlayer->helpShown[k] = 1;
    return 1;
}

const char* LastGameplayHelpText() {
    return lastHelpText;
}
