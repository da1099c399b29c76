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

    // the chapter-end save: the second chapter over, its goals cleared and the third still to start
    const std::string saved = programtest::ReadText((dir / "nand").string() + fixtures::kFlashHome + "/GAME");
    ASSERT_EQ(ReadSaveFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()), kLoadOk)
        << "the game's save must load";
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    EXPECT_STREQ(p.name, "Rex");
    EXPECT_EQ(p.stage, 1);
    EXPECT_EQ(p.chapterStarted, 0);
    for (const int done : p.goalDone) {
        EXPECT_EQ(done, 0) << "the chapter's end clears its goals";
    }
    EXPECT_GE(gGameOptions.unlockedClips, 3) << "the third chapter's clip is unlocked";
    // the sample's character list holds its six people first, then the dogs
    constexpr int kFirstDog = 6;
    int dogs = 0, happy = 0;
    for (const SavedCharacter& c : p.characters) {
        if (c.index != 0xFF && c.index >= kFirstDog) {
            ++dogs;
            happy += c.mood == DOG_MOOD_NONE ? 1 : 0;
        }
    }
    EXPECT_EQ(dogs, 3) << "Pebble, Rufus and Tumble are saved";
    EXPECT_EQ(happy, 3);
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

TEST_F(ChapterRoad, ChapterSevenMeetsItsThreeGoals) {
    programtest::SaveProfileAtSixthChaptersEnd(dir / "nand");
    // field 1800: the movie gadget complete on the bench; field 6900: Tamsin selected, the front desk's
    // customer waiting, the Adoption button shown; field 7290: the check-in form; field 11460: the
    // goals page, the three goals met
    EXPECT_EQ(Play("chapter-7.txt", 11465, {1800, 6900, 7290, 11460}), 0) << debugOutput;
    ExpectRanToTheEnd(11465);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 7 begins",
         "Gadget building: 'Car Door Gadget' begins", "Gadget building: 'Car Door Gadget' complete",
         "Gadget building: 'Movie Gadget' begins", "Gadget building: 'Movie Gadget' complete",
         "Front desk: Pippin checks in", "Front desk: Pippin checks out"});
    // the help met in the earlier chapters is not shown again, and the seventh chapter places nobody
    for (const char* absent :
         {"Help: message", "Game flow: chapter 8", "is placed in the hotel", "cannot be placed"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }
    for (const int field : {1800, 6900, 7290, 11460}) {
        ExpectGolden(field);
    }
}

}  // namespace
