// The first chapter played to its end through the whole program on the sample disc: its three goals
// met by the tutorial and the lens viewing gadget, the chapter-end question answered Yes, the save,
// the fade and the next chapter's movie, and the hotel starting the second chapter.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/RoadFixture.h"

namespace {

using ChapterRoad = programtest::RoadTest;

constexpr int kEnd = 1985;
constexpr int kSecondChapter = 1975;  // the hotel in chapter 2, Lorna placed, the panels closed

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

}  // namespace
