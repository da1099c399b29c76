// The workshop's road played through the whole program on the sample disc: from the tutorial's end,
// the lens viewing gadget's lens found on the bench, the gadget built with drags, a twisted
// screwdriver, the held tape and a swung hammer, and the hotel opened on the finished gadget.
#include <string>

#include <gtest/gtest.h>

#include "tests/game/RoadFixture.h"

namespace {

using VisitRoad = programtest::RoadTest;

TEST_F(VisitRoad, TheLensIsFoundAndTheGadgetIsBuiltAndShownInTheHotel) {
    // field 1120: the lens taken, the workshop offers Build; 1200: the building mode's icons and
    // tools; 1625: the finished gadget with Corwin's congratulation; 1735: the hotel's camera on the
    // gadget in the Lobby
    EXPECT_EQ(Play("visit.txt", 1740, {1120, 1200, 1625, 1735}), 0) << debugOutput;
    ExpectRanToTheEnd(1740);
    for (const char* stopped : {"Script 2:", "Script 3:"}) {
        EXPECT_EQ(debugOutput.find(stopped), std::string::npos) << "a script stopped on a fault\n"
                                                                << debugOutput;
    }
    size_t at = 0;
    for (const char* step :
         {"Gadget searching: '01_lensA' found", "Gadget building: 'Lens Viewing Gadget' begins",
          "Gadget building: 'Lens Viewing Gadget' complete"}) {
        at = debugOutput.find(step, at);
        ASSERT_NE(at, std::string::npos) << "the road must go on to \"" << step << "\"\n" << debugOutput;
    }
    for (const int field : {1120, 1200, 1625, 1735}) {
        SCOPED_TRACE(field);
        ExpectGolden(field);
    }
}

}  // namespace
