// The chapters played to their ends through the whole program on the sample disc, each from its
// start: the first from a new game, its goals met by the tutorial and the lens viewing gadget; the
// second from a profile saved at the first chapter's end, the sick dog healed by Lorna, Rufus and then
// a stray caught in the alley; the third from a profile saved at the second chapter's end, its two
// gadgets built, Clover brought by the rescue vehicle and the playful dogs led to the lens viewing
// gadget. Each ends with the chapter-end question answered Yes, the save, the fade and the next
// chapter's movie, and the hotel starting the next chapter.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
constexpr int kSecondChapter = 1975;          // the hotel in chapter 2, Lorna placed, the panels closed
constexpr int kChapterThree = 700;            // chapter 3's hotel, no panel open
constexpr int kFeedingGadgetBench = 960;      // its building mode, nothing placed
constexpr int kWaterGadgetDone = 1650;        // the water gadget finished on the bench, Corwin's panel up
constexpr int kScannerAlert = 9790;           // the hotel, the scanner's button showing
constexpr int kFerrisRing = 10015;            // Ferris's ring open over the whole hotel, Rescue among it
constexpr int kChapterThreeQuestion = 12290;  // Clover come, three dogs of four happy: the question
constexpr int kChapterFour = 12900;           // chapter 4's hotel, Oswin placed
constexpr int kChapterThreeEnd = 12905;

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

// the first profile keeps the character of the sample's list given, in the hotel
bool SavedAtHome(int index) {
    for (const SavedCharacter& c : gPlayerInfo[0].characters) {
        if (c.index == index && c.location == LOCATION_HOME) {
            return true;
        }
    }
    return false;
}

TEST_F(ChapterRoad, ChapterThreePlaysToItsEnd) {
    programtest::SaveProfileAtSecondChaptersEnd(dir / "nand");
    EXPECT_EQ(Play("chapter-3.txt", kChapterThreeEnd,
                   {kChapterThree, kFeedingGadgetBench, kWaterGadgetDone, kScannerAlert, kFerrisRing,
                    kChapterThreeQuestion, kChapterFour}),
              0)
        << debugOutput;
    ExpectRanToTheEnd(kChapterThreeEnd);
    // both of the chapter's gadgets, each from its own workshop visit, then the dogs' first needs,
    // whose help panels the replay closes; the chapter ends only once Clover is in, her rescue the last
    // goal met
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 3 begins",
         "Gadget building: 'Feeding Gadget Number 1' begins",
         "Gadget building: 'Feeding Gadget Number 1' complete",
         "Gadget building: 'Water Gadget Number 1' begins",
         "Gadget building: 'Water Gadget Number 1' complete", "Help: message 0 from Tamsin",
         "Help: message 19 from Tamsin", "Hotel: the radio scanner hears of a stray",
         "People: the rescue vehicle brings Clover to the front desk", "Game flow: chapter 3 is finished",
         "Save: the game is saved", "Game flow: the fade is over; chapter 4's movie comes",
         "Game flow: chapter 4 begins", "Game flow: Oswin is placed in the hotel"});
    // the third chapter runs no script of its own
    for (const char* absent : {"Game flow: the script", "Game flow: chapter 5", "cannot be placed",
                               "cannot be entered", "got away", "taken to the pound"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the third chapter over, its goals cleared and the fourth still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 2));
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    constexpr int kBathroomGadget = 4;
    EXPECT_EQ(p.nextGadget, kBathroomGadget) << "the feeding and water gadgets are built";
    EXPECT_EQ(p.scannerAlert, 0) << "the rescue answered the scanner";
    constexpr int kClover = 7;  // in the sample's character list
    EXPECT_TRUE(SavedAtHome(kClover)) << "Clover, fetched by the rescue vehicle, is saved at home";
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 4) << "Pebble, Rufus, Tumble and Clover are saved";
    EXPECT_GE(saved.happy * 100, 60 * saved.dogs) << "the chapter ends with at least 60 % of the dogs happy";
    ExpectGolden(kChapterThree);
    ExpectGolden(kFeedingGadgetBench);
    ExpectGolden(kWaterGadgetDone);
    ExpectGolden(kScannerAlert);
    ExpectGolden(kFerrisRing);
    ExpectGolden(kChapterThreeQuestion);
    ExpectGolden(kChapterFour);
}

TEST_F(ChapterRoad, ChapterFourPlaysToItsEnd) {
    programtest::SaveProfileAtThirdChaptersEnd(dir / "nand");
    // field 11250: the chapter-end question over the hotel; field 11600: chapter 5's hotel, with the
    // Gadget button and the Alley button
    EXPECT_EQ(Play("chapter-4.txt", 11605, {11250, 11600}), 0) << debugOutput;
    ExpectRanToTheEnd(11605);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 4 begins",
         "Game flow: Oswin is placed in the hotel", "Gadget building: 'Bathroom Gadget Number 1' complete",
         "Gadget building: 'Grooming Gadget' complete", "Hotel: the radio scanner hears of a stray",
         "People: the rescue vehicle brings Scout to the front desk", "Game flow: chapter 4 is finished",
         "Save: the game is saved", "Game flow: chapter 5 begins"});
    for (const char* lost :
         {"got away", "taken to the pound", "Game flow: the script", "Game flow: chapter 6"}) {
        EXPECT_EQ(debugOutput.find(lost), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the fourth chapter over, its goals cleared and the fifth still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 3));
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    EXPECT_EQ(p.nextGadget, 6) << "the bathroom and grooming gadgets are built";
    EXPECT_EQ(p.scannerAlert, 0) << "the rescue answered the scanner";
    // Oswin is the fifth person of the sample's character list, Scout the dog the vehicle fetched
    constexpr int kOswin = 4, kScout = 14;
    bool oswin = false, scout = false;
    for (const SavedCharacter& c : p.characters) {
        oswin = oswin || c.index == kOswin;
        scout = scout || c.index == kScout;
    }
    EXPECT_TRUE(oswin) << "Oswin stays in the hotel";
    EXPECT_TRUE(scout) << "Scout is saved with the hotel's dogs";
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 5) << "Pebble, Rufus, Tumble, Clover and Scout are saved";
    EXPECT_GE(saved.happy * 100, 60 * saved.dogs) << "the chapter ends with at least 60 % of the dogs happy";
    ExpectGolden(11250);
    ExpectGolden(11600);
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

TEST_F(ChapterRoad, ChapterSixPlaysToItsEnd) {
    programtest::SaveProfileAtFifthChaptersEnd(dir / "nand");
    // field 4990: the chapter-end question over the hotel; field 5300: chapter 7's hotel
    constexpr int kEnd = 5305;
    EXPECT_EQ(Play("chapter-6.txt", kEnd, {4990, 5300}), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 6 begins",
         "Gadgets: 'Feeding Gadget Number 2' breaks", "Gadget building: 'Washing Gadget' complete",
         "Gadgets: 'Feeding Gadget Number 2' is mended", "Dogs: Rufus leaves the hotel for the alley",
         "Alley: Rufus is caught", "Hotel: Rufus arrives at the front desk",
         "Game flow: chapter 6 is finished", "Save: the game is saved", "Game flow: chapter 7 begins"});
    for (const char* lost : {"got away", "taken to the pound", "Game flow: chapter 8"}) {
        EXPECT_EQ(debugOutput.find(lost), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the sixth chapter over, its goals cleared and the seventh still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 5));
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    constexpr int kWashingGadget = 8, kFeedingGadgetNumber2 = 7;
    EXPECT_EQ(p.nextGadget, kWashingGadget + 1);
    EXPECT_EQ(p.gadgetStates[kFeedingGadgetNumber2] >> 7, 0) << "the broken feeding gadget is saved mended";
    EXPECT_EQ(p.awayLocation, 0) << "no dog is saved away from the hotel";
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 6) << "Pebble, Rufus, Tumble, Clover, Scout and Biscuit are saved";
    EXPECT_GE(saved.happy * 100, 60 * saved.dogs) << "the chapter ends with at least 60 % of the dogs happy";
    ExpectGolden(4990);
    ExpectGolden(5300);
}

TEST_F(ChapterRoad, ChapterSevenPlaysToItsEnd) {
    programtest::SaveProfileAtSixthChaptersEnd(dir / "nand");
    // field 1800: the movie gadget complete on the bench; field 6900: Tamsin selected, the front desk's
    // customer waiting, the Adoption button shown; field 7290: the check-in form; field 13480: the
    // chapter-end question over the hotel; field 13990: chapter 8's hotel, four dogs of six happy
    constexpr int kQuestion = 13480, kChapterEight = 13990, kEnd = 13995;
    EXPECT_EQ(Play("chapter-7.txt", kEnd, {1800, 6900, 7290, kQuestion, kChapterEight}), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 7 begins",
         "Gadget building: 'Car Door Gadget' begins", "Gadget building: 'Car Door Gadget' complete",
         "Gadget building: 'Movie Gadget' begins", "Gadget building: 'Movie Gadget' complete",
         "Front desk: Pippin checks in", "Front desk: Pippin checks out", "Game flow: chapter 7 is finished",
         "Save: the game is saved", "Game flow: the fade is over; chapter 8's movie comes",
         "Game flow: chapter 8 begins"});
    // the help met in the earlier chapters is not shown again, and the seventh chapter places nobody
    for (const char* absent : {"Help: message", "is placed in the hotel", "cannot be placed",
                               "taken to the pound", "Game flow: chapter 9"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the seventh chapter over, its goals cleared and the eighth still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 6));
    const TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    constexpr int kBathroomGadgetNumber2 = 11;
    EXPECT_EQ(p.nextGadget, kBathroomGadgetNumber2) << "the car door and movie gadgets are built";
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 6) << "Pebble, Rufus, Tumble, Clover, Scout and Biscuit are saved, Pippin gone";
    EXPECT_GE(saved.happy * 100, 60 * saved.dogs) << "the chapter ends with at least 60 % of the dogs happy";
    for (const int field : {1800, 6900, 7290, kQuestion, kChapterEight}) {
        ExpectGolden(field);
    }
}

TEST_F(ChapterRoad, ChapterNineBuildsItsDispenserSellsBiscuitAndSeesThreeGuestsOut) {
    programtest::SaveProfileAtEighthChaptersEnd(dir / "nand");
    // field 7280: the front desk's first customer, an adoption, on the form; field 14510: Juniper's
    // check-in form; field 18900: the hotel after her check-out; field 26095: her second check-in
    // form; field 29670: her second check-out form; field 36800: her third check-in form; field
    // 40600: her third check-out form; field 40770: the hotel with the three goals met and no dog happy
    constexpr int kAdoptionForm = 7280, kCheckInForm = 14510, kCheckedOut = 18900;
    constexpr int kSecondCheckIn = 26095, kSecondCheckOut = 29670, kThirdCheckIn = 36800;
    constexpr int kThirdCheckOut = 40600, kGoalsMet = 40770, kEnd = 40775;
    const std::vector<int> shots = {kAdoptionForm,   kCheckInForm,  kCheckedOut,    kSecondCheckIn,
                                    kSecondCheckOut, kThirdCheckIn, kThirdCheckOut, kGoalsMet};
    EXPECT_EQ(Play("chapter-9.txt", kEnd, shots), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 9 begins",
         "Gadget building: 'Newspaper Dispenser' begins", "Gadget building: 'Newspaper Dispenser' complete",
         "Front desk: a customer comes to adopt", "Front desk: Biscuit is adopted for 200",
         "Front desk: a customer comes to check a guest in", "Front desk: Juniper checks in",
         "Front desk: Juniper asks to check out",
         "Front desk: Juniper checks out, check-out 1 of the chapter",
         "Front desk: a customer comes to check a guest in", "Front desk: Juniper checks in",
         "Front desk: Juniper asks to check out",
         "Front desk: Juniper checks out, check-out 2 of the chapter",
         "Front desk: a customer comes to check a guest in", "Front desk: Juniper checks in",
         "Front desk: Juniper asks to check out",
         "Front desk: Juniper checks out, check-out 3 of the chapter"});
    // the chapter opens on no script and no help, no stray is brought in, and with no dog happy the
    // three goals do not end it
    for (const char* absent : {"Game flow: the script", "Help: message", "Front desk: the stray",
                               "Front desk: a customer brings a stray", "cannot be placed", "check-out 4",
                               "Game flow: chapter 9 is finished", "Game flow: chapter 10"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }
    for (const int field : shots) {
        ExpectGolden(field);
    }
}

TEST_F(ChapterRoad, ChapterTenSeesAFourthGuestOutAndMeetsItsThreeGoals) {
    programtest::SaveProfileAtNinthChaptersEnd(dir / "nand");
    // field 8500: the adoption form with the Puppy; field 8700: the hotel with four dogs left; field
    // 33080: the adoption form with Biscuit; field 33300: the hotel with three dogs left; field 43340:
    // Juniper's check-out form; field 57250: the form of the buyer turned away; field 63450: Tamsin's
    // ring open, the customer who brings the third guest waiting; field 64460: Pippin's check-in form;
    // field 64700: the hotel with Pippin in, one dog of four happy; field 68850: his check-out form;
    // field 69095: the hotel after it; field 76120: Pippin's fourth check-in form; field 80380: his
    // check-out form; field 80650: the three floors zoomed out, the three goals met and no dog of the
    // three happy
    constexpr int kPuppyForm = 8500, kPuppySold = 8700, kBiscuitForm = 33080, kBiscuitSold = 33300;
    constexpr int kSecondCheckOut = 43340, kBuyerForm = 57250, kThirdGuestWaits = 63450;
    constexpr int kThirdCheckIn = 64460, kThirdGuestIn = 64700;
    constexpr int kThirdCheckOut = 68850, kThirdGuestOut = 69095, kFourthCheckIn = 76120;
    constexpr int kFourthCheckOut = 80380, kGoalsMet = 80650, kEnd = 80700;
    const std::vector<int> shots = {kPuppyForm,      kPuppySold,     kBiscuitForm,     kBiscuitSold,
                                    kSecondCheckOut, kBuyerForm,     kThirdGuestWaits, kThirdCheckIn,
                                    kThirdGuestIn,   kThirdCheckOut, kThirdGuestOut,   kFourthCheckIn,
                                    kFourthCheckOut, kGoalsMet};
    EXPECT_EQ(Play("chapter-10.txt", kEnd, shots), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 10 begins",
         "Game flow: Puppy is placed in the hotel", "Front desk: Puppy is adopted for 200",
         "Front desk: Pippin checks in", "Front desk: Pippin checks out, check-out 1 of the chapter",
         "Front desk: Biscuit is adopted for 200", "Front desk: Juniper checks in",
         "Front desk: Juniper checks out, check-out 2 of the chapter",
         "Front desk: a customer brings a stray", "Front desk: a customer comes to adopt",
         "Front desk: a customer comes to check a guest in", "Front desk: Pippin checks in",
         "Front desk: Pippin checks out, check-out 3 of the chapter",
         "Front desk: a customer comes to check a guest in", "Front desk: Pippin checks in",
         "Front desk: Pippin asks to check out",
         "Front desk: Pippin checks out, check-out 4 of the chapter"});
    // the strays brought in and the last buyer are declined; the last chapter offers the Puppy before
    // any stray; with its goals met it still waits for happy dogs, writes no save and rolls no credits
    for (const char* absent :
         {"Front desk: Rufus", "Front desk: the stray", "Front desk: Scout", "Front desk: no dog",
          "cannot be placed", "check-out 5", "Save: the game is saved", "Game flow: chapter 10 is finished",
          "Game flow: the credits"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }
    // the ninth chapter's save is still what the disc keeps
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 8));
    for (const int field : shots) {
        ExpectGolden(field);
    }
}

}  // namespace

TEST_F(ChapterRoad, ChapterEightPlaysToItsEnd) {
    programtest::SaveProfileAtSeventhChaptersEnd(dir / "nand");
    // field 1050: the second bathroom gadget on the bench, the screwdriver at work; field 1500: the
    // hotel again, its floors back in view; field 8580: Nutmeg's check-in form; field 13000: her
    // check-out form; field 20335: the adoption form; field 20420: the hotel with Rufus gone; field
    // 27600: Juniper's check-in form; field 31500: her check-out form; field 31590: the hotel with the
    // three goals met and no dog happy; field 33400: the chapter-end question, three dogs of five
    // happy; field 34400: chapter 9's hotel, the three still happy
    constexpr int kScrewdriverAtWork = 1050, kHotelAfterTheBuild = 1500, kCheckInForm = 8580;
    constexpr int kCheckOutForm = 13000, kAdoptionForm = 20335, kRufusSold = 20420;
    constexpr int kSecondCheckInForm = 27600, kSecondCheckOutForm = 31500, kGoalsMet = 31590;
    constexpr int kQuestion = 33400, kChapterNine = 34400, kEnd = 34405;
    const std::vector<int> shots = {
        kScrewdriverAtWork, kHotelAfterTheBuild, kCheckInForm, kCheckOutForm, kAdoptionForm, kRufusSold,
        kSecondCheckInForm, kSecondCheckOutForm, kGoalsMet,    kQuestion,     kChapterNine};
    EXPECT_EQ(Play("chapter-8.txt", kEnd, shots), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    programtest::ExpectInOrder(
        debugOutput,
        {"Load: the save file is loaded", "Game flow: chapter 8 begins",
         "Gadget building: 'Bathroom Gadget Number 2' begins",
         "Gadget building: 'Bathroom Gadget Number 2' complete",
         "Front desk: a customer comes to check a guest in", "Front desk: Nutmeg checks in",
         "Front desk: Nutmeg asks to check out", "Front desk: Nutmeg checks out, check-out 1 of the chapter",
         "Front desk: a customer comes to adopt", "Front desk: Rufus is adopted for 200",
         "Front desk: a customer comes to check a guest in", "Front desk: Juniper checks in",
         "Front desk: Juniper asks to check out",
         "Front desk: Juniper checks out, check-out 2 of the chapter", "Game flow: chapter 8 is finished",
         "Save: the game is saved", "Game flow: the fade is over; chapter 9's movie comes",
         "Game flow: chapter 9 begins"});
    // the help was all met in the earlier chapters, the chapter opens on no script, and every bell
    // brings the customer wanted
    for (const char* absent : {"Game flow: the script", "Help: message", "is placed in the hotel",
                               "cannot be placed", "Front desk: nobody comes",
                               "Front desk: a customer brings", "check-out 3", "Game flow: chapter 10"}) {
        EXPECT_EQ(debugOutput.find(absent), std::string::npos) << debugOutput;
    }

    // the chapter-end save: the eighth chapter over, its goals cleared and the ninth still to start
    ASSERT_NO_FATAL_FAILURE(ExpectSavedAtChaptersEnd(dir / "nand", 7));
    const SavedDogs saved = CountSavedDogs();
    EXPECT_EQ(saved.dogs, 5) << "Pebble, Tumble, Clover, Scout and Biscuit are saved, Rufus adopted";
    EXPECT_GE(saved.happy * 100, 60 * saved.dogs) << "the chapter ends with at least 60 % of the dogs happy";
    for (const int field : shots) {
        ExpectGolden(field);
    }
}
