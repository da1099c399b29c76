// The screen fade: darkening at the setup file's rate, the callback from the fourth black update,
// retried while it answers 0 and deleted once, the black hold of 200 ms, brightening at twice the
// rate, and fades started over another fade or from inside its callback.
#include <vector>

#include "engine/frame/FrameStep.h"
#include "engine/screen/Screen.h"
#include "game/SetupFile.h"
#include "game/base/Callback.h"
#include "game/ui/Fade.h"
#include "tests/game/GameFixture.h"

namespace {

// the results a callback gives, one per run (the last one repeats), and how often it ran
struct Script {
    std::vector<int> results{1};
    int runs = 0;
    void (*during)() = nullptr;  // something the callback does while it runs
    int Run() {
        if (during) {
            during();
        }
        const int r = results[size_t(runs) < results.size() ? size_t(runs) : results.size() - 1];
        ++runs;
        return r;
    }
};

class FadeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(Callback<void>::Init(kCallbackSlots), 1);
        ResetTransition();
    }
    void TearDown() override {
        ResetTransition();
        EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0) << "every callback must be deleted exactly once";
        Callback<void>::Free();
        GameTest::TearDown();
    }

    static Callback<void>* Make(Script* s) { return new CallbackMethod<Script, void>(s, &Script::Run); }

    // one game frame of the fade: the update, then the drawing, at the fixed step of 20 ms
    void Frame() {
        UpdateTransition();
        ASSERT_EQ(RenderStartScreen(), 1);
        ASSERT_EQ(DrawTransition(), 1);
        ASSERT_EQ(RenderDoneScreen(), 1);
    }
    // frames until the screen is black and the fade waits with its callback
    int FramesToBlack() {
        int frames = 0;
        while (TransitionAmount() < 1.0f && frames < 100) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(FadeTest, WithoutACallbackItDarkensHoldsAndBrightens) {
    ASSERT_EQ(FadeTransition(nullptr), 1);
    EXPECT_TRUE(IsFadeOutActive());
    // 0.1 x 0.6 a frame: 17 frames to pass 1.0
    EXPECT_EQ(FramesToBlack(), 17);
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_TRUE(IsFadeOutActive()) << "black update " << i + 1 << " of the three before brightening";
    }
    Frame();
    EXPECT_TRUE(IsFadeInActive()) << "the fourth black update starts brightening";
    int frames = 1;
    while (IsTransitionActive() && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(IsTransitionActive());
    EXPECT_EQ(TransitionAmount(), 0.0f);
    // the hold takes 10 frames (the 10th already brightens), 0.12 a frame then: 9 frames to pass 0.0,
    // and one more update ends the fade
    EXPECT_EQ(frames, 9 + 9 + 1);
}

TEST_F(FadeTest, TheCallbackRunsFromTheFourthBlackUpdateUntilItSucceeds) {
    Script s;
    s.results = {0, 0, 1};
    FadeTransition(Make(&s));
    FramesToBlack();
    for (int update = 1; update <= 3; ++update) {
        UpdateTransition();
        EXPECT_EQ(s.runs, 0) << "black update " << update;
    }
    for (int update = 4; update <= 6; ++update) {
        UpdateTransition();
        EXPECT_EQ(s.runs, update - 3) << "the callback runs again each update while it answers 0";
        EXPECT_EQ(Callback<void>::buffer.UsedSlots(), update < 6 ? 1 : 0)
            << "the callback is deleted once it answered non-zero";
    }
    EXPECT_TRUE(IsFadeInActive());
    // black for the 200 ms hold: nine frames of 20 ms, brightening in the tenth
    for (int f = 1; f <= 9; ++f) {
        Frame();
        EXPECT_EQ(TransitionAmount(), 1.0f) << "frame " << f << " of the hold";
    }
    Frame();
    EXPECT_NEAR(TransitionAmount(), 1.0f - 0.12f, 1e-6) << "brightening runs at twice the rate";
    EXPECT_EQ(s.runs, 3);
}

TEST_F(FadeTest, ASecondFadeTurnsBackFromWhereTheFirstWasAndOnlyItsCallbackRuns) {
    Script first, second;
    FadeTransition(Make(&first));
    FramesToBlack();
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    ASSERT_EQ(first.runs, 1);
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    ASSERT_TRUE(IsFadeInActive());
    const float partway = TransitionAmount();
    ASSERT_GT(partway, 0.0f);
    ASSERT_LT(partway, 1.0f);

    Script pending;
    FadeTransition(Make(&pending));
    FadeTransition(Make(&second));
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 1) << "the pending callback is deleted unrun";
    EXPECT_TRUE(IsFadeOutActive());
    Frame();
    EXPECT_NEAR(TransitionAmount(), partway + 0.06f, 1e-6) << "darkening goes on from the amount reached";
    for (int f = 0; f < 100 && IsFadeOutActive(); ++f) {
        Frame();
    }
    EXPECT_EQ(second.runs, 1);
    EXPECT_EQ(pending.runs, 0);
    EXPECT_EQ(first.runs, 1);
}

Script* nested = nullptr;

TEST_F(FadeTest, AFadeStartedByTheCallbackTakesOverAtTheNextUpdate) {
    Script inner;
    nested = &inner;
    Script outer;
    outer.results = {0};  // it would want to run again, but the new fade replaces it
    outer.during = [] { FadeTransition(new CallbackMethod<Script, void>(nested, &Script::Run)); };
    FadeTransition(Make(&outer));
    FramesToBlack();
    for (int i = 0; i < 4; ++i) {
        UpdateTransition();
    }
    ASSERT_EQ(outer.runs, 1);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 1) << "the running callback is deleted once, after it ran";
    EXPECT_TRUE(IsFadeOutActive());
    UpdateTransition();
    EXPECT_EQ(inner.runs, 1) << "the screen is black already: the new callback runs at the next update";
    EXPECT_EQ(outer.runs, 1);
    EXPECT_TRUE(IsFadeInActive());
}

TEST_F(FadeTest, TheAmountFollowsTheFrameAndTheSetupFilesRate) {
    const struct {
        const char* what;
        float rate;
        float ratio;
        float step;
    } cases[] = {
        {"a 50 Hz field", 0.1f, 0.6f, 0.06f},
        {"a slow frame", 0.1f, 3.0f, 0.3f},
        {"half the rate", 0.05f, 0.6f, 0.03f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTransition();
        globalFadeTransitionRate = c.rate;
        FadeTransition(nullptr);
        updateRatio = c.ratio;
        ASSERT_EQ(RenderStartScreen(), 1);
        DrawTransition();
        EXPECT_NEAR(TransitionAmount(), c.step, 1e-6);
        ASSERT_EQ(RenderDoneScreen(), 1);
    }
    globalFadeTransitionRate = 0.1f;
}

TEST_F(FadeTest, FadeInTakesTheRateAsTheFirstFadeOfTheProgram) {
    globalFadeTransitionRate = 0.05f;
    ResetTransition();
    ASSERT_EQ(FadeIn(), 1);
    EXPECT_TRUE(IsFadeInActive());
    for (int f = 0; f < 10; ++f) {
        Frame();
    }
    EXPECT_NEAR(TransitionAmount(), 1.0f - 2 * 0.05f * 0.6f, 1e-6);
    globalFadeTransitionRate = 0.1f;
}

TEST_F(FadeTest, TheCoverIsDrawnOverTheWholeScreenAtTheAmount) {
    FadeTransition(nullptr);
    // a white screen under the cover
    for (int f = 0; f < 5; ++f) {
        UpdateTransition();
        ASSERT_EQ(RenderStartScreen(), 1);
        RenderSetPenColor(255, 255, 255);
        RenderRect(0, 0, kScreenWidth, kScreenHeight);
        DrawTransition();
        ASSERT_EQ(RenderDoneScreen(), 1);
    }
    const int alpha = int(255.0f * TransitionAmount());  // 0.3: 76
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 527}, {320, 264}}) {
        const uint32_t p = Presented(x, y);
        EXPECT_NEAR(int(p & 0xFF), 255 - alpha, 2) << "at " << x << ", " << y;
    }
}

}  // namespace
