// The hotel's roads played through the whole program on the sample disc: a new profile into the
// hotel's tutorial, the person the tutorial asks for selected with her command ring opened, and the
// tutorial played to its end in Corwin's Workshop.
#include <string>

#include <gtest/gtest.h>

#include "tests/game/RoadFixture.h"

namespace {

using Roads = programtest::RoadTest;

TEST_F(Roads, TheTutorialsPersonIsSelectedAndHerCommandRingOpens) {
    // field 1010: Tamsin selected in Check In, her ring of commands open around her
    EXPECT_EQ(Play("tutorial.txt", 1015, {1010}), 0) << debugOutput;
    ExpectRanToTheEnd(1015);
    ExpectGolden(1010);
}

TEST_F(Roads, TheTutorialPlaysToItsEndInTheWorkshop) {
    // field 1088: Corwin's Workshop in part-searching mode after the tutorial's last script
    EXPECT_EQ(Play("tutorial.txt", 1090, {1088}), 0) << debugOutput;
    ExpectRanToTheEnd(1090);
    // the scripts run in the order they start: the start-up, the tutorial, and the one it hands over to
    for (const char* stopped : {"Script 2:", "Script 3:"}) {
        EXPECT_EQ(debugOutput.find(stopped), std::string::npos) << "a script stopped on a fault\n"
                                                                << debugOutput;
    }
    const size_t tutorial = debugOutput.find("Script 2 ended");
    ASSERT_NE(tutorial, std::string::npos) << "the tutorial must reach its last line\n" << debugOutput;
    EXPECT_NE(debugOutput.find("Script 3 ended", tutorial), std::string::npos)
        << "the tutorial's end must start its closing script and that must end\n"
        << debugOutput;
    ExpectGolden(1088);
}

}  // namespace
