// The road of one request played through the whole program on the sample disc: after the tutorial the
// workshop's Exit leads back to the hotel; there a person is sent to feed the hungry dog, walks to it
// and feeds it, and the happy-dog line counts one more.
#include <string>

#include <gtest/gtest.h>

#include "tests/game/RoadFixture.h"

namespace {

using RequestRoad = programtest::RoadTest;

// every script the road runs goes to its end: the start-up, the tutorial and its closing script
void ExpectScriptsEnded(const std::string& debugOutput) {
    for (const char* stopped : {"Script 1:", "Script 2:", "Script 3:"}) {
        EXPECT_EQ(debugOutput.find(stopped), std::string::npos) << "a script stopped on a fault\n"
                                                                << debugOutput;
    }
    EXPECT_NE(debugOutput.find("Script 3 ended"), std::string::npos) << debugOutput;
}

TEST_F(RequestRoad, TheWorkshopsExitLeadsBackToTheHotel) {
    // field 1160: the hotel again, its happy-dog line drawn now that no script plays
    EXPECT_EQ(Play("request.txt", 1165, {1160}), 0) << debugOutput;
    ExpectRanToTheEnd(1165);
    ExpectScriptsEnded(debugOutput);
    ExpectGolden(1160);
}

TEST_F(RequestRoad, APersonSentToFeedTheHungryDogMakesItHappy) {
    // field 5460: Pebble hungry, its need shown, the line "0 out of 1" in red; field 5800: fed, the
    // need gone and the line "1 out of 1" in white
    EXPECT_EQ(Play("request.txt", 5810, {5460, 5800}), 0) << debugOutput;
    ExpectRanToTheEnd(5810);
    ExpectScriptsEnded(debugOutput);
    const size_t hungry = debugOutput.find("Help: message 3");
    ASSERT_NE(hungry, std::string::npos) << "the hungry dog's help must come\n" << debugOutput;
    EXPECT_NE(debugOutput.find("Dogs: Pebble's need 1 is met", hungry), std::string::npos)
        << "the feeding must meet the hunger\n"
        << debugOutput;
    ExpectGolden(5460);
    ExpectGolden(5800);
}

}  // namespace
