// Leaving the game on the host without the program's hook: power off and the system menu end the
// process as an orderly end; a restart, which only the program's loop can make, fails with its code.
#include <gtest/gtest.h>

#include "platform/host/SystemExit.h"
#include "platform/os/OS.h"

namespace {

TEST(SystemExit, EachWayOutEndsTheProcessWithItsCode) {
    host::SetSystemExitHook(nullptr);
    EXPECT_EXIT(OSShutdownSystem(), ::testing::ExitedWithCode(host::kExitOrderly), "");
    EXPECT_EXIT(OSReturnToMenu(), ::testing::ExitedWithCode(host::kExitOrderly), "");
    EXPECT_EXIT(OSRestart(0), ::testing::ExitedWithCode(host::kExitRestartFailed), "no program loop");
}

}  // namespace
