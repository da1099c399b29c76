// The chapters played to their ends through the whole program on the sample disc, each from its
// start: the first from a new game, its goals met by the tutorial and the lens viewing gadget; the
// second from a profile saved at the first chapter's end, the sick dog healed by Lorna, Rufus and then
// a stray caught in the alley; the third begun from a profile saved at the second chapter's end. Each
// of the first two ends with the chapter-end question answered Yes, the save, the
// fade and the next chapter's movie, and the hotel starting the next chapter.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend/SaveFile.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "tests/fixtures/TempFlashStore.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/RoadFixture.h"
#include "tests/game/SavedProfile.h"

namespace {

using ChapterRoad = programtest::RoadTest;

constexpr int kEnd = 1985;
constexpr int kSecondChapter = 1975;      // the hotel in chapter 2, Lorna placed, the panels closed
constexpr int kChapterThree = 700;        // chapter 3's hotel, no panel open
constexpr int kFeedingGadgetBench = 960;  // its building mode, nothing placed
constexpr int kChapterThreeEnd = 1365;    // back in the hotel, the feeding gadget built

TEST_F(ChapterRoad, TheFirstChapterEndsWithASaveAndTheSecondBegins) {
    EXPECT_EQ(Play("chapter-1.txt", kEnd, {kSecondChapter}), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    // each line comes after the one before it: the lens gadget is the last goal met, so the chapter
    // ends as the hotel comes back
    size_t at = 0;
    for (const char* step : {"Game flow: chapter 1 begins", "Gadget building: 'Lens Viewing Gadget' complete",
                             "Game flow: chapter 1 is finished", "Save: the game is saved",
                             "Game flow: the fade is over; chapter 2's movie comes",
                             "Game flow: chapter 2 begins", "Game flow: Lorna is placed in the hotel",
                             "Game flow: the script 'PetShopTutorial' starts", "Script 4 ended"}) {
        const size_t found = debugOutput.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << step << "\"\n"
                                            << debugOutput;
        at = found + std::strlen(step);
    }
    for (const char* stopped : {"Script 2:", "Script 3:", "Script 4:"}) {
        EXPECT_EQ(debugOutput.find(stopped), std::string::npos) << "a script stopped on a fault\n"
                                                                << debugOutput;
    }
    EXPECT_EQ(debugOutput.find("Game flow: chapter 3 begins"), std::string::npos) << "one chapter ends, once";
    ExpectGolden(kSecondChapter);
}

// the run's chapter-end save loaded into the first profile: "Rex" at the stage given with the chapter
// over, its goals cleared, the next chapter's clip unlocked and its start events still to run
void ExpectSavedAtChaptersEnd(const std::filesystem::path& nand, int stage) {
    const std::string saved = programtest::ReadText(nand.string() + fixtures::kFlashHome + "/GAME");
    ASSERT_EQ(ReadSaveFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()), kLoadOk)
        << "the game's save must load";
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    EXPECT_STREQ(p.name, "Rex");
    EXPECT_EQ(p.stage, stage);
    EXPECT_EQ(p.chapterStarted, 0);
    for (const int done : p.goalDone) {
        EXPECT_EQ(done, 0) << "the chapter's end clears its goals";
    }
    EXPECT_GE(gGameOptions.unlockedClips, stage + 2) << "the next chapter's clip is unlocked";
}

// the sample's character list holds its six people first, then the dogs
constexpr int kFirstDog = 6;

struct SavedDogs {
    int dogs = 0, happy = 0;
};

// the dogs the first profile keeps, and how many of them are happy
SavedDogs CountSavedDogs() {
    SavedDogs n;
    for (const SavedCharacter& c : gPlayerInfo[0].characters) {
        if (c.index != 0xFF && c.index >= kFirstDog) {
            ++n.dogs;
            n.happy += c.mood == DOG_MOOD_NONE ? 1 : 0;
        }
    }
    return n;
}

TEST_F(ChapterRoad, ChapterTwoPlaysToItsEnd) {
    programtest::SaveProfileAtFirstChaptersEnd(dir / "nand");
    // field 3705: the chapter-end question over the hotel; field 4300: chapter 3's hotel, its three
    // dogs happy and no Alley button left
    EXPECT_EQ(Play("chapter-2.txt", 4305, {3705, 4300}), 0) << debugOutput;
    ExpectRanToTheEnd(4305);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 2 begins", "Dogs: Pebble's need 4 is met",
         "Alley: Rufus is caught", "Hotel: Rufus arrives at the front desk", "Alley: Tumble is caught",
         "Hotel: Tumble arrives at the front desk", "Save: the game is saved",
         "Game flow: chapter 3 begins"});
    for (const char* lost : {"got away", "taken to the pound", "Game flow: chapter 4"}) {
        EXPECT_EQ(debugOutput.find(lost), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the second chapter over and the third still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 1));
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 3) << "Pebble, Rufus and Tumble are saved";
    EXPECT_EQ(saved.happy, 3);
    // the pet shop tutorial brought Ferris in at the chapter's start, and he stays for the rescues
    constexpr int kFerris = 2;
    int ferris = 0;
    for (const SavedCharacter& c : gPlayerInfo[0].characters) {
        ferris += c.index == kFerris && c.location == LOCATION_HOME ? 1 : 0;
    }
    EXPECT_EQ(ferris, 1) << "Ferris is saved in the hotel";
    ExpectGolden(3705);
    ExpectGolden(4300);
}

TEST_F(ChapterRoad, ChapterThreeBeginsAndItsFeedingGadgetIsBuilt) {
    programtest::SaveProfileAtSecondChaptersEnd(dir / "nand");
    EXPECT_EQ(Play("chapter-3.txt", kChapterThreeEnd, {kChapterThree, kFeedingGadgetBench}), 0)
        << debugOutput;
    ExpectRanToTheEnd(kChapterThreeEnd);
    programtest::ExpectInOrder(debugOutput, {"Load: the save file is loaded", "Game flow: chapter 3 begins",
                                             "Gadget building: 'Feeding Gadget Number 1' begins",
                                             "Gadget building: 'Feeding Gadget Number 1' complete"});
    // the third chapter runs no script of its own, so the hotel is the player's at once
    for (const char* absent : {"Game flow: the script", "Game flow: chapter 4", "cannot be placed"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }
    ExpectGolden(kChapterThree);
    ExpectGolden(kFeedingGadgetBench);
}

TEST_F(ChapterRoad, ChapterFivePlaysToItsEnd) {
    programtest::SaveProfileAtFourthChaptersEnd(dir / "nand");
    // field 2900: the chapter-end question over the hotel; field 3300: chapter 6's hotel, where one
    // dog of six has a need at full level
    constexpr int kQuestion = 2900, kChapterSix = 3300, kEnd = 3305;
    EXPECT_EQ(Play("chapter-5.txt", kEnd, {kQuestion, kChapterSix}), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 5 begins", "Alley: Biscuit is caught",
         "Hotel: Biscuit arrives at the front desk", "Gadget building: 'Chewing Gadget' begins",
         "Gadget building: 'Chewing Gadget' complete", "Gadget building: 'Feeding Gadget Number 2' begins",
         "Gadget building: 'Feeding Gadget Number 2' complete", "Game flow: chapter 5 is finished",
         "Save: the game is saved", "Game flow: the fade is over; chapter 6's movie comes",
         "Game flow: chapter 6 begins"});
    for (const char* lost : {"got away", "taken to the pound", "cannot be placed", "Game flow: chapter 7"}) {
        EXPECT_EQ(debugOutput.find(lost), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the fifth chapter over and the sixth still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 4));
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    constexpr int kWashingGadget = 8;
    EXPECT_EQ(p.nextGadget, kWashingGadget) << "the chewing gadget and the second feeding gadget are built";
    constexpr int kBiscuit = 15;  // in the sample's character list
    bool biscuit = false;
    for (const SavedCharacter& c : p.characters) {
        biscuit = biscuit || (c.index == kBiscuit && c.location == LOCATION_HOME);
    }
    EXPECT_TRUE(biscuit) << "Biscuit, caught in the alley, is saved at home";
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 6) << "Pebble, Rufus, Tumble, Clover, Scout and Biscuit are saved";
    EXPECT_GE(saved.happy * 100, 60 * saved.dogs) << "the chapter ends with 60 % of the dogs happy";
    ExpectGolden(kQuestion);
    ExpectGolden(kChapterSix);
}

TEST_F(ChapterRoad, ChapterTenSellsThePuppyAndAStrayAndSeesTwoGuestsOut) {
    programtest::SaveProfileAtNinthChaptersEnd(dir / "nand");
    // field 8500: the adoption form with the Puppy; field 8700: the hotel with four dogs left; field
    // 33080: the adoption form with Biscuit; field 33300: the hotel with three dogs left; field 43340:
    // Juniper's check-out form
    constexpr int kPuppyForm = 8500, kPuppySold = 8700, kBiscuitForm = 33080, kBiscuitSold = 33300;
    constexpr int kSecondCheckOut = 43340, kEnd = 43560;
    EXPECT_EQ(
        Play("chapter-10.txt", kEnd, {kPuppyForm, kPuppySold, kBiscuitForm, kBiscuitSold, kSecondCheckOut}),
        0)
        << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput, {"Load: the save file is loaded", "Game flow: chapter 10 begins",
                      "Game flow: Puppy is placed in the hotel", "Front desk: Puppy is adopted for 200",
                      "Front desk: Pippin checks in", "Front desk: Pippin checks out (1 this chapter)",
                      "Front desk: Biscuit is adopted for 200", "Front desk: Juniper checks in",
                      "Front desk: Juniper checks out (2 this chapter)"});
    // the stray brought in is declined; the last chapter offers the Puppy before any stray, and only
    // its end rolls the credits
    for (const char* absent : {"Front desk: Rufus", "Front desk: no dog", "cannot be placed",
                               "Game flow: chapter 10 is finished", "Game flow: the credits"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }
    for (const int field : {kPuppyForm, kPuppySold, kBiscuitForm, kBiscuitSold, kSecondCheckOut}) {
        ExpectGolden(field);
    }
}

}  // namespace
