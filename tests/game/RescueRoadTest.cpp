// The rescues played through the whole program on the sample disc: a profile saved in the second
// chapter is continued from the main menu, its alley dog lured with thrown biscuits and caught, or
// left in the alley to be taken to the pound and paid for there, also after a save and a continue in
// between; each way it is placed in the hotel.
#include <cstdint>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

class RescueRoad : public programtest::RoadTest {
protected:
    void SaveProfileInSecondChapter() { programtest::SaveProfileInSecondChapter(dir / "nand"); }
};

TEST_F(RescueRoad, ADogLuredWithBiscuitsIsCaughtAndPlacedInTheHotel) {
    SaveProfileInSecondChapter();
    // field 750: Rufus in the alley going for the biscuits that lie between him and the player;
    // field 1880: back in the hotel, Rufus walks into the lobby, the one happy dog of one
    EXPECT_EQ(Play("rescue-alley.txt", 1885, {750, 1880}), 0) << debugOutput;
    ExpectRanToTheEnd(1885);
    programtest::ExpectInOrder(
        debugOutput,
        {"Alley: a biscuit thrown with a swing of 14", "Alley: a biscuit thrown with a swing of 12",
         "Alley: Rufus goes for a biscuit", "Alley: a biscuit thrown with a swing of 9",
         "Alley: Rufus goes for a biscuit", "Alley: Rufus goes for a biscuit", "Alley: Rufus is caught",
         "Hotel: Rufus arrives at the front desk"});
    for (const char* lost : {"got away", "taken to the pound"}) {
        EXPECT_EQ(debugOutput.find(lost), std::string::npos) << "a lured dog must not be lost\n"
                                                             << debugOutput;
    }
    ExpectGolden(750);
    ExpectGolden(1880);
}

TEST_F(RescueRoad, ADogLeftInTheAlleyIsPaidForAtThePoundAndPlacedInTheHotel) {
    SaveProfileInSecondChapter();
    // field 780: the pound from the player's standpoint, the guard by and "Pay" the only button;
    // field 1160: back in the hotel, Rufus at the front desk with a need over him and no Pound button
    EXPECT_EQ(Play("rescue-pound.txt", 1165, {780, 1160}), 0) << debugOutput;
    ExpectRanToTheEnd(1165);
    programtest::ExpectInOrder(
        debugOutput, {"Alley: Rufus is left in the alley and taken to the pound", "Pound: Rufus is paid for",
                      "Hotel: Rufus arrives at the front desk"});
    for (const char* fault : {"Pound: no object", "Pound: no guard", "Pound: the away record names no dog"}) {
        EXPECT_EQ(debugOutput.find(fault), std::string::npos) << "the pound must be whole\n" << debugOutput;
    }
    ExpectGolden(780);
    ExpectGolden(1160);
}

TEST_F(RescueRoad, ADogSavedWhileAtThePoundIsPaidForOnceTheProfileIsContinued) {
    SaveProfileInSecondChapter();
    EXPECT_EQ(Play("rescue-pound-saved.txt", 900, {}), 0) << debugOutput;
    ExpectRanToTheEnd(900);
    const std::string saved = programtest::ReadText((dir / "nand").string() + fixtures::kFlashHome + "/GAME");
    ASSERT_EQ(ReadSaveFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()), kLoadOk)
        << "the game's save must load";
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    EXPECT_STREQ(p.awayName, "Rufus");
    EXPECT_EQ(p.awayLocation, LOCATION_POUND) << "the dog away waits at the pound";
    bool keptAway = false;
    for (const SavedCharacter& c : p.characters) {
        keptAway = keptAway || (c.index != 0xFF && c.location == LOCATION_POUND);
    }
    EXPECT_TRUE(keptAway) << "the save keeps the dog at the pound among its characters";

    // field 620: the continued hotel without Rufus, its Pound button offering him;
    // field 1090: paid for, Rufus at the front desk with a need over him
    EXPECT_EQ(Play("rescue-pound-continued.txt", 1095, {620, 1090}), 0) << debugOutput;
    ExpectRanToTheEnd(1095);
    programtest::ExpectInOrder(debugOutput,
                               {"Pound: Rufus is paid for", "Hotel: Rufus arrives at the front desk"});
    ExpectGolden(620);
    ExpectGolden(1090);
}

}  // namespace
