// game/flow/Chapters.cpp: goals, the dogs the alley and the pound offer, a chapter's end and the next
// chapter's start, and the ways back to the title and on to the credits.
#include <cstdio>
#include <cstring>

#include "frontend/BonusScreen.h"
#include "frontend/LicenseScreen.h"
#include "frontend/SaveLoadOverlay.h"
#include "frontend/TitleScreen.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Dialogs.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/ParticleManager.h"
#include "platform/os/ConsoleLib.h"
#include "platform/os/OS.h"
#include "scripting/ScriptFile.h"

namespace {

// Drives the story from chapter to chapter. CheckStageComplete notices a finished chapter and puts
// up the save question, or the ending message after the last one. The answers lead through
// ChapterEndEvents to a fade, whose callback is PlayChapterMovie or ExitToCredits. The stage in
// the current player's record counts from 0 and goes up only in ChapterStartEvents, so during the
// whole ending it still names the finished chapter. The alley, the pound and the goals all go by
// that stage, while the title and credits exits put the backed-up player record back before
// leaving the game.
constexpr int kStrayId = 500;
constexpr int kQuestionTextSize = 640;
constexpr int kChapterEndLabels = 100;
constexpr int kEndingMusic = 521;
constexpr int kMusicStream = 2;
constexpr int kAllClips = 11;

int Stage() {
    return gCurrPlayer->stage;
}

int GoalDone(int slot) {
    return gCurrPlayer->goalDone[slot];
}

int RandomBelow(int count) {
    // Scales the draw to 0 to count - 1. Multiplying first matters, since dividing first would
    // truncate to 0.
    return ConsoleRand() * count / (CONSOLE_RAND_MAX + 1);
}

// one of the placed dogs, each as likely; null when none is placed
Dog* RandomPlacedDog() {
    // Two passes: the first counts the dogs that have an actor, the second walks to the one drawn.
    int placed = 0;
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        placed += Character::GetDog(i)->GetActor() ? 1 : 0;
    }
    if (placed == 0) {
        return nullptr;
    }
    int pick = RandomBelow(placed);
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        Dog* d = Character::GetDog(i);
        // pick goes down only at dogs with an actor. With three placed and pick 1, the first
        // placed dog lowers it to 0 and the second is returned.
        if (d->GetActor() && pick-- == 0) {
            return d;
        }
    }
    return nullptr;
}

void PlaceCharacter(const char* name, float x, float y, float z) {
    Character* c = Character::Find(name);
    // An unknown name places nobody, and the chapter goes on without that character.
    if (c && c->AddActor(x, y, z, 180.0f)) {
        OSReport("Game flow: %s is placed in the hotel\n", c->name);
    }
}

void StartChapterScript(const char* name) {
    // A negative result from Start means the script did not start; the chapter goes on regardless.
    if (scriptFile && scriptFile->Start(name) >= 0) {
        OSReport("Game flow: the script '%s' starts\n", name);
    }
}

// a new current mood for a dog that has none or the bathroom's: one not the bathroom's that has
// started by this chapter; kept as it is when no such mood exists
void GiveChapterMood(Dog* dog, int chapter) {
    if (dog->currentMood != DOG_MOOD_NONE && dog->currentMood != DOG_MOOD_BATHROOM) {
        return;
    }
    // This check guards the loop below, which would draw for ever if no mood qualified.
    bool any = false;
    for (int m = DOG_MOOD_HUNGRY; m <= DOG_MOOD_DIRTY; ++m) {
        any = any || (m != DOG_MOOD_BATHROOM && Dog::moodStartStage[m] <= chapter);
    }
    if (!any) {
        return;
    }
    // Starting from the excluded mood forces at least one draw.
    int mood = DOG_MOOD_BATHROOM;
    while (mood == DOG_MOOD_BATHROOM || Dog::moodStartStage[mood] > chapter) {
        // Draws 1 to 8 and repeats until a mood qualifies, so the qualifying moods are equally
        // likely.
        mood = 1 + ConsoleRand() * 8 / (CONSOLE_RAND_MAX + 1);
    }
    dog->currentMood = mood;
}

// the question's text: the table's "%d" filled with the chapter; the text is never a format
void FormatChapterText(char* out, int size, const char* text, int chapter) {
    // Room for the longest int, "-2147483648", and its terminator.
    char number[12];
    std::snprintf(number, sizeof number, "%d", chapter);
    int n = 0;
    bool filled = false;
    // Both loops stop at size - 1, which leaves a byte for the terminator; a longer text is cut.
    // With chapter 3, "Chapter %d ends" becomes "Chapter 3 ends".
    for (const char* p = text; *p && n < size - 1; ++p) {
        if (!filled && p[0] == '%' && p[1] == 'd') {
            for (const char* q = number; *q && n < size - 1; ++q) {
                out[n++] = *q;
            }
            // Only the first "%d" is replaced; a later one is copied as it stands.
            filled = true;
            // Steps over the '%'; the loop's own step then passes the 'd'.
            ++p;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = 0;
}

// the root mode the front end's screens will be; the area's mode until they come
void ReplaceAreaMode(GameMode* (*make)(), const char* screen) {
    if (!gArea) {
        gArea = new Area;
    }
    if (gArea) {
        // The current mode is taken out before make() builds its successor.
        gArea->SetGameMode(static_cast<GameMode*>(nullptr));
        gArea->SetGameMode(make());
        OSReport("Game flow: the %s\n", screen);
    }
}

GameMode* MakeLicenseScreen() {
    // The callback leads on from this screen to the title.
    return new LicenseScreen(new CallbackFunc<void>(StartTitleScreen));
}
GameMode* MakeTitleScreen() {
    return new TitleScreen;
}
GameMode* MakeEndCredits() {
    return new CreditScreen(1);
}

// what the title and the credits share once the records are set: the hotel left and deleted, a new
// empty area, the brightness, no particle system
void LeaveTheGame() {
    // Callers restore the player record, and the options if they are to be dropped, before this,
    // because the brightness below is taken from gGameOptions.
    SetArea(AREA_NONE);
    delete gAreaFacade;
    gAreaFacade = nullptr;
    gArea = new Area;
    SetBrightness(gGameOptions.brightness);
    ParticleSystemManagerRemoveAll();
}

}  // namespace

int SetGoalComplete(int goal) {
    if (goal < 0 || goal >= kGoalCount) {
        return 1;
    }
    if (goal / 3 == Stage()) {
        // Goal 7 in stage 2: 7 / 3 = 2 matches, and 7 - 6 = 1 sets goalDone[1]. A new game's stage
        // of -1 matches no goal.
        gCurrPlayer->goalDone[goal - 3 * Stage()] = 1;
    }
    return 1;
}

int CheckGadgetGoalsComplete() {
    return 1;
}

int CanBuildNextGadget() {
    const int next = gCurrPlayer->nextGadget;
    if (next < 0 || next >= GetGadgetCount()) {
        return 0;
    }
    const GadgetInfo_tag* g = GetGadgetInfo(next);
    // A gadget with goal 7 belongs to stage 2, so it can be built from stage 2 on, later stages
    // included.
    return g && g->goalId / 3 <= Stage();
}

Dog* GetUnplacedStray() {
    for (int i = 0; i < Character::GetDogCount() - 1; ++i) {
        Dog* d = Character::GetDog(i);
        if (d->id == kStrayId && !d->GetActor()) {
            return d;
        }
    }
    return nullptr;
}

Dog* GetNewAlleyDog() {
    // While a character is away on a story location, no new dog is offered.
    if (gCurrPlayer->awayLocation != 0) {
        return nullptr;
    }
    switch (Stage()) {
        case 1: {
            // Rufus comes first. Once he has an actor, a stray is offered only between the
            // completion of goal slot 1 and that of slot 2.
            Dog* rufus = Character::FindDog("Rufus");
            if (rufus && !rufus->GetActor()) {
                return rufus;
            }
            return GoalDone(1) && !GoalDone(2) ? GetUnplacedStray() : nullptr;
        }
        case 4:
            return GoalDone(0) ? nullptr : GetUnplacedStray();
        default:
            return nullptr;
    }
}

int IsDogInAlley() {
    if (gCurrPlayer->awayLocation == LOCATION_ALLEY) {
        return 1;
    }
    // A character away somewhere other than the alley leaves the alley empty.
    return gCurrPlayer->awayLocation == 0 && GetNewAlleyDog() ? 1 : 0;
}

Dog* GetNewRescueDog() {
    const int stage = Stage();
    if (stage == 2) {
        Dog* clover = Character::FindDog("Clover");
        // Clover is the only dog offered in stage 2; once she has an actor the pound has none.
        return clover && !clover->GetActor() ? clover : nullptr;
    }
    if (stage == 0 || stage == 1) {
        return nullptr;
    }
    return GetUnplacedStray();
}

void DogRescued(Dog* dog) {
    if (!dog) {
        return;
    }
    const bool clover = std::strcmp(dog->name, "Clover") == 0;
    // Each rescue counts in its own stage only: Clover in stage 3, or another dog in stage 2, sets
    // nothing.
    if ((clover && Stage() == 2) || (!clover && Stage() == 3)) {
        gCurrPlayer->goalDone[0] = 1;
    }
}

int CheckStageComplete() {
    TITLE_PlayerInfoStruct& p = *gCurrPlayer;
    // Without the hotel mode both figures are 0, so neither the ending nor the help message below
    // is reached.
    const int happyPercent = gHotelManagementMode ? gHotelManagementMode->happyDogPercent : 0;
    const int dogCount = gHotelManagementMode ? gHotelManagementMode->dogCount : 0;
    if (happyPercent >= kHappyPercentToFinish && p.goalDone[0] && p.goalDone[1] && p.goalDone[2]) {
        p.chapterStarted = 0;
        p.checkOutCounter = 0;
        p.unused1112 = 0;
        // Clearing the flags also keeps the next frame's call from ending the same chapter again.
        p.goalDone[0] = p.goalDone[1] = p.goalDone[2] = 0;
        if (gHotelManagementMode) {
            gHotelManagementMode->ResetScannerTime();
        }
        // Only ever raises the count: finishing stage 0 unlocks 2 clips and stage 9 gives 11, the
        // same as kAllClips.
        if (p.stage + 2 > gGameOptions.unlockedClips) {
            gGameOptions.unlockedClips = static_cast<unsigned char>(p.stage + 2);
        }
        GameMode* mode = gArea ? gArea->GetGameMode() : nullptr;
        OSReport("Game flow: chapter %d is finished\n", p.stage + 1);
        // Stages 0 to 8 ask about saving; stage 9 is the last and goes to the ending music and
        // message instead.
        if (p.stage < kStageCount - 1) {
            char text[kQuestionTextSize];
            FormatChapterText(text, sizeof text, chapterEndingStrings.Get(0), p.stage + 1);
            if (mode) {
                mode->AddChild(new YesNoOverlay(text, new CallbackFunc<int>(ChapterEndSaveCallback),
                                                kChapterEndLabels, 1));
            }
        } else {
            GameMode::PlayStream(kMusicStream, kEndingMusic, VolumeMusic(), 1);
            if (mode) {
                mode->AddChild(
                    new InfoOverlay(chapterEndingStrings.Get(1), new CallbackFunc<int>(GameEndCallback), 1));
            }
        }
    } else if (happyPercent < kHappyPercentToFinish && dogCount > 0) {
        // This can be asked for every frame, since GameplayHelp shows a message only once.
        GameplayHelp(19, nullptr);
    }
    return 1;
}

int ChapterEndSaveCallback(int yes) {
    GameMode* mode = gArea ? gArea->GetGameMode() : nullptr;
    if (yes && mode) {
        // the chapter ends once the save is over, whatever its outcome
        auto* save = new SaveLoadOverlay(0);
        if (save && mode->AddChild(save)) {
            // ChapterEndEvents travels with the save as its callback, so it must not also be
            // called here.
            return save->StartSaveProcess(new CallbackFunc<void>(ChapterEndEvents));
        }
        OSReport("Game flow: no room for the chapter's save\n");
    }
    // Reached when the answer is no, when there is no mode to hold the overlay, or when the
    // overlay could not be added.
    return ChapterEndEvents();
}

int ChapterEndEvents() {
    // The pause holds through the fade; PlayChapterMovie and ExitToCredits each lift it.
    PauseGame(1);
    const bool more = Stage() + 1 < kStageCount;
    FadeTransition(new CallbackFunc<void>(more ? PlayChapterMovie : ExitToCredits));
    return 1;
}

int GameEndCallback(int) {
    return ChapterEndEvents();
}

int PlayChapterMovie() {
    // back in the hotel, the hotel mode plays the next chapter's movie and starts it
    OSReport("Game flow: the fade is over; chapter %d's movie comes\n", Stage() + 2);
    // Going through AREA_NONE leaves the hotel first, so that the next call enters it anew.
    SetArea(AREA_NONE);
    SetArea(AREA_HOTEL);
    PauseGame(0);
    return 1;
}

int ChapterStartEvents() {
    TITLE_PlayerInfoStruct& p = *gCurrPlayer;
    // A new game starts at -1, so its first call gives stage 0, chapter 1.
    ++p.stage;
    if (gHotelManagementMode) {
        gHotelManagementMode->SetRegistrationEventTimer();
    }
    const int chapter = p.stage + 1;
    OSReport("Game flow: chapter %d begins\n", chapter);
    // The cases are chapter numbers, one more than the stage the rest of this code tests: case 2
    // is stage 1.
    switch (chapter) {
        case 2:
            PlaceCharacter("Lorna", -50.0f, 0.0f, 2.0f);
            StartChapterScript("PetShopTutorial");
            if (Dog* d = RandomPlacedDog()) {
                d->currentMood = DOG_MOOD_SICK;
            }
            break;
        case 4:
            PlaceCharacter("Oswin", -60.0f, -20.0f, 2.0f);
            break;
        case 6:
            if (Dog* d = RandomPlacedDog()) {
                // Must come before the next lines, which index by the dog's current mood.
                GiveChapterMood(d, chapter);
                d->moodLevels[d->currentMood] = 1000000;
                // Not every dog has counters, and the mood must lie inside their range.
                if (d->gadgetCounters && d->currentMood < Character::kGadgetCounters) {
                    d->gadgetCounters[d->currentMood] = 0;
                }
            }
            if (GadgetInfo_tag* g = FindGadgetInfo("Feeding Gadget Number 2")) {
                BreakGadget(GetGadgetIndex(g));
            }
            break;
        case 10:
            PlaceCharacter("Puppy", -300.0f, 0.0f, 1.0f);
            break;
        default:
            break;
    }
    return 1;
}

int StartLicenseScreen() {
    ReplaceAreaMode(MakeLicenseScreen, "boot splash");
    return 1;
}

int StartTitleScreen() {
    ReplaceAreaMode(MakeTitleScreen, "title screen");
    return 1;
}

int ExitToTitleScreen() {
    // Both backups go back before LeaveTheGame, so the brightness it applies is the restored one.
    gGameOptions = gBackupGameOptions;
    *gCurrPlayer = gBackupPlayerInfo;
    LeaveTheGame();
    ReplaceAreaMode(MakeTitleScreen, "title screen");
    return 1;
}

int ExitToCredits() {
    SetArea(AREA_NONE);
    SetArea(AREA_HOTEL);
    // Lifts the pause that ChapterEndEvents set before the fade.
    PauseGame(0);
    *gCurrPlayer = gBackupPlayerInfo;
    LeaveTheGame();
    // The options are not restored on this path, so the unlocked clips carry on to the title.
    gGameOptions.unlockedClips = kAllClips;
    ReplaceAreaMode(MakeEndCredits, "credits");
    return 1;
}
