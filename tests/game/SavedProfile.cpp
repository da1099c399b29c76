#include "tests/game/SavedProfile.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "frontend/SaveFile.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "tests/fixtures/TempFlashStore.h"

namespace programtest {

namespace fs = std::filesystem;

namespace {

// the options of a new game, with the first chapter's clip unlocked, and a new profile "Rex" as the
// profile screen makes it
TITLE_PlayerInfoStruct& NewProfile() {
    gGameOptions = GameOptions{42, 30, 1, 100, 100, {0, 0}, 1, {}};
    std::memset(static_cast<void*>(gPlayerInfo), 0, sizeof gPlayerInfo);
    InitPlayer(0, 0);
    TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    std::strcpy(p.name, "Rex");
    p.tutorialDone = 1;
    p.gameStarted = 1;
    return p;
}

// the save file of the records as they are, written where the run's game looks for it
uint32_t WriteProfiles(const fs::path& nand) {
    uint8_t file[kSaveFileBytes];
    uint32_t checksum = 0;
    WriteSaveFile(file, &checksum);
    const fs::path home = nand.string() + fixtures::kFlashHome;
    fs::create_directories(home);
    std::ofstream out(home / "GAME", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file), sizeof file);
    EXPECT_TRUE(out.good()) << "the save file could not be written into " << home;
    return out.good() ? checksum : 0;
}

// a saved character at home, without needs; index is its place in the sample's character list
void SaveCharacter(SavedCharacter& slot, uint8_t index, float x, float y, float z) {
    slot = SavedCharacter{};
    slot.x = x;
    slot.y = y;
    slot.z = z;
    slot.heading = 180.0f;
    slot.index = index;
    slot.location = LOCATION_HOME;
    slot.mood = DOG_MOOD_NONE;
}

}  // namespace

uint32_t SaveProfileInSecondChapter(const fs::path& nand) {
    TITLE_PlayerInfoStruct& p = NewProfile();
    p.stage = 1;
    p.chapterStarted = 1;
    return WriteProfiles(nand);
}

namespace {

// the sample's character list: its six people, then the dogs
constexpr uint8_t kTamsin = 0, kCorwin = 1, kFerris = 2, kLorna = 3, kOswin = 4, kRufus = 6, kClover = 7,
                  kPebble = 9, kTumble = 12, kScout = 14, kBiscuit = 15;

// "Rex" as the first chapter's end leaves him: the lens viewing gadget built, Tamsin in the lobby,
// Corwin in his workshop and Pebble happy in the lobby, the goals cleared
TITLE_PlayerInfoStruct& FirstChaptersEnd() {
    constexpr int kLensViewingGadget = 1;
    TITLE_PlayerInfoStruct& p = NewProfile();
    p.stage = 0;
    p.chapterStarted = 0;
    p.nextGadget = kLensViewingGadget + 1;
    p.gadgetRecipeState = -1;
    gGameOptions.unlockedClips = 2;
    SaveCharacter(p.characters[0], kTamsin, 100.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[1], kCorwin, 80.0f, 150.0f, 151.0f);
    SaveCharacter(p.characters[2], kPebble, -200.0f, 150.0f, 1.0f);
    return p;
}

// the first profile as a later chapter's end leaves it: that chapter's stage, the gadget to build
// next, the clips up to the next chapter's, and every help message marked shown, which so many
// chapters of play would have shown
TITLE_PlayerInfoStruct& LaterChaptersEnd(int stage, int nextGadget) {
    TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    p.stage = stage;
    p.nextGadget = nextGadget;
    gGameOptions.unlockedClips = stage + 2;
    for (int& shown : p.helpShown) {
        shown = 1;
    }
    return p;
}

}  // namespace

uint32_t SaveProfileAtFirstChaptersEnd(const fs::path& nand) {
    FirstChaptersEnd();
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtSecondChaptersEnd(const fs::path& nand) {
    TITLE_PlayerInfoStruct& p = FirstChaptersEnd();
    p.stage = 1;
    gGameOptions.unlockedClips = 3;
    SaveCharacter(p.characters[3], kLorna, -50.0f, 0.0f, 2.0f);
    SaveCharacter(p.characters[4], kRufus, -150.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[5], kTumble, -100.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[6], kFerris, -60.0f, 0.0f, 1.0f);
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtThirdChaptersEnd(const fs::path& nand) {
    constexpr int kWaterGadget = 3;
    // the second chapter's end, then written over with what the third one adds
    SaveProfileAtSecondChaptersEnd(nand);
    TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    p.stage = 2;
    p.nextGadget = kWaterGadget + 1;
    gGameOptions.unlockedClips = 4;
    SaveCharacter(p.characters[6], kFerris, 0.0f, 0.0f, 1.0f);
    SaveCharacter(p.characters[7], kClover, -100.0f, 150.0f, 151.0f);
    // the dogs took to the feeding gadget's room upstairs
    SaveCharacter(p.characters[2], kPebble, -250.0f, 150.0f, 151.0f);
    SaveCharacter(p.characters[4], kRufus, -200.0f, 150.0f, 151.0f);
    SaveCharacter(p.characters[5], kTumble, -150.0f, 150.0f, 151.0f);
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtFourthChaptersEnd(const fs::path& nand) {
    constexpr int kGroomingGadget = 5;
    // the help met on the way: the lens gadget's completion, the alley's throws, the screwdriver's and
    // the hammer's use
    constexpr int kHelpSeen[] = {20, 22, 23, 25, 26};
    SaveProfileAtSecondChaptersEnd(nand);
    TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    p.stage = 3;
    p.nextGadget = kGroomingGadget + 1;
    gGameOptions.unlockedClips = 5;
    for (const int k : kHelpSeen) {
        p.helpShown[k] = 1;
    }
    SaveCharacter(p.characters[6], kFerris, 0.0f, 100.0f, 1.0f);
    SaveCharacter(p.characters[7], kOswin, -60.0f, -20.0f, 2.0f);
    SaveCharacter(p.characters[8], kClover, -250.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[9], kScout, -50.0f, 150.0f, 1.0f);
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtFifthChaptersEnd(const fs::path& nand) {
    constexpr int kFeedingGadgetNumber2 = 7;
    TITLE_PlayerInfoStruct& p = FirstChaptersEnd();
    p.stage = 4;
    p.nextGadget = kFeedingGadgetNumber2 + 1;
    gGameOptions.unlockedClips = 6;
    SaveCharacter(p.characters[3], kLorna, -50.0f, 0.0f, 2.0f);
    SaveCharacter(p.characters[4], kRufus, -150.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[5], kTumble, -100.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[6], kFerris, 40.0f, 0.0f, 2.0f);
    SaveCharacter(p.characters[7], kClover, -250.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[8], kOswin, -60.0f, -20.0f, 2.0f);
    SaveCharacter(p.characters[9], kScout, -50.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[10], kBiscuit, 0.0f, 150.0f, 1.0f);
    // five chapters of play have shown every hint but the upset dog's, the dirty dog's (a need of
    // chapter 8) and the warning that unhappy dogs wander off
    constexpr int kUpsetHelp = 4, kDirtyHelp = 8, kWanderOffHelp = 12;
    for (int k = 0; k < kHelpMessages; ++k) {
        p.helpShown[k] = k != kUpsetHelp && k != kDirtyHelp && k != kWanderOffHelp ? 1 : 0;
    }
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtSixthChaptersEnd(const fs::path& nand) {
    constexpr int kWashingGadget = 8, kUpsetHelp = 4, kDirtyHelp = 8;
    SaveProfileAtSecondChaptersEnd(nand);
    TITLE_PlayerInfoStruct& p = LaterChaptersEnd(5, kWashingGadget + 1);
    SaveCharacter(p.characters[6], kFerris, 0.0f, 0.0f, 2.0f);
    SaveCharacter(p.characters[7], kOswin, -60.0f, -20.0f, 2.0f);
    SaveCharacter(p.characters[8], kClover, -250.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[9], kScout, -50.0f, 150.0f, 1.0f);
    SaveCharacter(p.characters[10], kBiscuit, 0.0f, 150.0f, 1.0f);
    // all but the upset dog's and the dirty dog's help, whose needs come later
    p.helpShown[kUpsetHelp] = p.helpShown[kDirtyHelp] = 0;
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtSeventhChaptersEnd(const fs::path& nand) {
    constexpr int kMovieGadget = 10;
    SaveProfileAtSixthChaptersEnd(nand);
    LaterChaptersEnd(6, kMovieGadget + 1);
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtEighthChaptersEnd(const fs::path& nand) {
    constexpr int kSecondBathroomGadget = 11;
    SaveProfileAtFourthChaptersEnd(nand);
    TITLE_PlayerInfoStruct& p = LaterChaptersEnd(7, kSecondBathroomGadget + 1);
    // Rufus was adopted in the eighth chapter; Biscuit, caught in the fifth, has his place
    SaveCharacter(p.characters[4], kBiscuit, -150.0f, 150.0f, 1.0f);
    return WriteProfiles(nand);
}

uint32_t SaveProfileAtNinthChaptersEnd(const fs::path& nand) {
    constexpr int kLastGadget = 13;
    SaveProfileAtEighthChaptersEnd(nand);
    TITLE_PlayerInfoStruct& p = LaterChaptersEnd(8, kLastGadget + 1);
    // Tumble, the stray adopted in the ninth chapter, leaves his place empty
    p.characters[5] = SavedCharacter{};
    p.characters[5].index = 0xFF;
    return WriteProfiles(nand);
}

}  // namespace programtest
