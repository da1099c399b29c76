// Leaving the game on the host: power off and the system menu end the process with their codes, a
// restart starts the program again with the same arguments.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"

namespace {

constexpr const char* kRestarted = "BRINDLEMOOR_TEST_RESTARTED";

TEST(SystemExit, EachWayOutEndsTheProcessWithItsCode) {
    // the run a restart starts: it ends here with a code of its own, so the test can see it came
    if (std::getenv(kRestarted)) {
        std::_Exit(7);
    }
    host::SetSystemExitHook(nullptr);
    EXPECT_EXIT(OSShutdownSystem(), ::testing::ExitedWithCode(host::kExitShutdown), "");
    EXPECT_EXIT(OSReturnToMenu(), ::testing::ExitedWithCode(host::kExitReturnToMenu), "");
    EXPECT_EXIT(
        {
            setenv(kRestarted, "1", 1);
            OSRestart(0);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
