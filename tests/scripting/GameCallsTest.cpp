// tests/scripting/GameCallsTest.cpp: sounds placed in the world as heard from the game camera, and the
// game calls that change the script's option, its variables and the player's record.
#include <string>

#include <gtest/gtest.h>

#include "game/flow/GameFlow.h"
#include "game/world/GameCamera.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// Checks how loud a sound is on each side of the camera, then what script calls leave in the slot,
// the global variables and the player's record. Levels fall with distance from the near to the far
// volume: 52.5 is midway between 5 and 100, so 80 and 20 give 50. Camera and record are globals,
// so each test sets them before it reads a result.
TEST(PositionalSound, LevelsFollowTheDistanceAndTheDirectionFromTheCamera) {
    const struct {
        const char* what;
        float x, y, z;
        float zAngle;
        int left, right;
    } cases[] = {
        {"straight ahead, inside near", 0, 2, 0, 0, 80, 80},
        {"beyond far", 0, 300, 0, 0, 20, 20},
        {"half-way between near and far", 0, 52.5f, 0, 0, 50, 50},
        {"straight behind", 0, -2, 0, 0, 40, 40},
        {"to the right", 2, 0, 0, 0, 0, 80},
        {"to the left", -2, 0, 0, 0, 80, 0},
        {"ahead once the camera has turned to the right", 2, 0, 0, 90, 80, 80},
        {"right above the camera", 0, 0, 3, 0, 80, 80},
    };
    // At angle 0 the camera looks along y, so x decides between left and right; at 90 it looks
    // along x.
    gGameCamera.current = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gGameCamera.current.zAngle = c.zAngle;
        int left = -1, right = -1;
        // near volume 80 within 5 units, 20 beyond 100, scaled by a game volume of 100
        Instructions::GetPositionalSoundLevels(80, 100, 20, &left, &right, 5.0f, 100.0f, c.x, c.y, c.z);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    int left = 0, right = 0;
    gGameCamera.current = {};
    Instructions::GetPositionalSoundLevels(80, 50, 20, &left, &right, 5.0f, 100.0f, 0, 2, 0);
    EXPECT_EQ(left, 40) << "the game's volume scales the level";
    // Works out at 300 before the cap.
    Instructions::GetPositionalSoundLevels(300, 100, 20, &left, &right, 5.0f, 100.0f, 0, 2, 0);
    EXPECT_EQ(left, 100) << "a level never goes past 100";
}

TEST_F(ScriptTest, GameCallsSetTheOptionTheVariablesAndThePlayersRecord) {
    ScriptFile* h = Host(
        "script: G\nsetoption: CLICKWAITTIMER, yes\nfunction: ADD, VARGLOBAL, sum, 3, 4\n"
        "call: Finished, TUTORIAL\nscroll: BEGIN, CREDITS, 1500\nwaittimer: 100000\nendscript:\n"
        "script: Off\nsetoption: CLICK WAIT TIMER, FALSE\ncall: Finished, GAME\nwaittimer: "
        "100000\nendscript:\n");
    ASSERT_NE(gCurrPlayer, nullptr);
    gCurrPlayer->tutorialDone = 0;
    ASSERT_EQ(h->Start("G"), 1);
    Frame(h);
    Command& c = h->command[0];
    EXPECT_EQ(c.clickWaitTimer, 1);
    EXPECT_EQ(Global("sum"), "7");
    EXPECT_EQ(gCurrPlayer->tutorialDone, 1);
    EXPECT_EQ(c.creditsScroll, 1);
    EXPECT_EQ(c.scrollPause, 1500);

    // Put back by hand, since G has just set it; otherwise nobody could see whether Off leaves it
    // alone.
    gCurrPlayer->tutorialDone = 0;
    const int off = h->Start("Off");
    // G still waits in its own slot, so Off plays in another, and its id has to be turned into a
    // slot to find its Command.
    ASSERT_GE(off, 0);
    Frame(h);
    EXPECT_EQ(h->command[h->SlotOf(off)].clickWaitTimer, 0);
    EXPECT_EQ(gCurrPlayer->tutorialDone, 0) << "only the tutorial is finished this way";
}

}  // namespace
