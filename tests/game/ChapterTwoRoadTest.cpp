// Chapter 2 played through the whole program on the sample disc, from a profile saved at the first
// chapter's end: the sick dog healed by Lorna, Rufus and then a stray caught in the alley, the
// chapter-end question answered Yes, the save and the third chapter's start.
#include <cstdint>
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

class ChapterRoad : public programtest::RoadTest {};

TEST_F(ChapterRoad, ChapterTwoPlaysToItsEnd) {
    programtest::SaveProfileAtFirstChaptersEnd(dir / "nand");
    // field 3705: the chapter-end question over the hotel; field 4300: chapter 3's hotel, its three
    // dogs happy and no Alley button left
    EXPECT_EQ(Play("chapter-2.txt", 4305, {3705, 4300}), 0) << debugOutput;
    ExpectRanToTheEnd(4305);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Hotel: chapter 2 starts", "Dogs: Pebble's need 4 is met",
         "Alley: Rufus is caught", "Hotel: Rufus arrives at the front desk", "Alley: Clover is caught",
         "Hotel: Clover arrives at the front desk", "Save: the game is saved", "Hotel: chapter 3 starts"});
    for (const char* lost : {"got away", "taken to the pound", "Hotel: chapter 4"}) {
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
    EXPECT_EQ(dogs, 3) << "Pebble, Rufus and Clover are saved";
    EXPECT_EQ(happy, 3);
    ExpectGolden(3705);
    ExpectGolden(4300);
}

}  // namespace
