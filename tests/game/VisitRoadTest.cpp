// The workshop's road played through the whole program on the sample disc: from the tutorial's end,
// the lens viewing gadget's lens found on the bench, the gadget built with drags, a twisted
// screwdriver, the held tape and a swung hammer, and back in the hotel the chapter-end question it brings.
#include <string>

#include <gtest/gtest.h>

#include "tests/game/RoadFixture.h"

namespace {

using VisitRoad = programtest::RoadTest;

TEST_F(VisitRoad, TheLensIsFoundAndTheGadgetIsBuiltAndShownInTheHotel) {
    // field 1100: the lens taken, the workshop offers Build; 1150: the building mode's part icons and
    // tools; 1500: the finished gadget with Corwin's congratulation; 1565: back in the hotel, the
    // gadget meets the first chapter's last goal and the chapter-end question shows
    EXPECT_EQ(Play("visit.txt", 1570, {1100, 1150, 1500, 1565}), 0) << debugOutput;
    ExpectRanToTheEnd(1570);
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
    for (const int field : {1100, 1150, 1500, 1565}) {
        SCOPED_TRACE(field);
        ExpectGolden(field);
    }
}

}  // namespace
