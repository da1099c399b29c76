// Actor animation: the frame handlers once, looping and back and forth over a four-frame animation that
// moves a frame per update, animations without frames, the sample disc's rates, and the blends.
#include <cmath>
#include <string>
#include <vector>

#include "engine/frame/FrameStep.h"
#include "game/GameLoop.h"
#include "game/world/ActorAnimation.h"
#include "game/world/Actors.h"
#include "tests/game/world/ActorFixture.h"

namespace {

using namespace actortest;

// LoadResources stores nothing under this number, so an actor given it has an animation that
// cannot be found.
constexpr int kMissing = 999;

// Lives as long as the process, so SetUp zeroes it and the table tests zero it again for each
// case; otherwise counts would run on from one case to the next.
int finishedCalls = 0;
int CountFinished(actor*) {
    ++finishedCalls;
    return 1;
}

// Gives each test one actor on the four-frame animation at speed 1. The animation runs at 30
// frames a second and updateRatio 1 stands for 1/30 s, so a handler call moves exactly one frame
// and the expected values can be counted by hand.
class ActorAnimation : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Must come after the base SetUp, which makes the actor pool, and before any handler runs.
        // It also puts updateRatio back to 1, on which the frame counts below depend.
        LoadResources();
        a = Add(1)[0];
        a->anim.speed = 1.0f;
        a->anim.animation = kStepAnimation;
        finishedCalls = 0;
    }
    actor* a = nullptr;
};

// Reaching the end is not yet finishing. Forward from 0 the third update lands on frame 3 with no
// callback; the fourth would pass it, is held at 3 and calls back, and so does each update after
// that. Backward from 0.5 the first step would give -0.5, so it is held at 0 and finishes at once.
TEST_F(ActorAnimation, AnAnimationPlayedOnceStopsOnItsEndAndKeepsCallingBack) {
    const struct {
        const char* what;
        ActorCallback handler;
        float speed;
        float start;
        std::vector<float> frames;
        std::vector<int> finished;  // finished callbacks so far
    } cases[] = {
        {"forward", FrameForwardHandler, 1.0f, 0.0f, {1, 2, 3, 3, 3}, {0, 0, 0, 1, 2}},
        {"forward at half speed", FrameForwardHandler, 0.5f, 2.0f, {2.5f, 3, 3}, {0, 0, 1}},
        {"backward", FrameReverseHandler, 1.0f, 3.0f, {2, 1, 0, 0}, {0, 0, 0, 1}},
        {"backward from inside the first frame", FrameReverseHandler, 1.0f, 0.5f, {0, 0}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        a->anim.frame = c.start;
        a->anim.speed = c.speed;
        a->anim.finished = 0;
        a->anim.finishedCallback = CountFinished;
        finishedCalls = 0;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(c.handler(a), 1);
            EXPECT_FLOAT_EQ(a->anim.frame, c.frames[i]) << "update " << i;
            EXPECT_EQ(finishedCalls, c.finished[i]) << "update " << i;
            // finished is a flag and not a count: it stays at 1 while the callbacks go on to 2.
            EXPECT_EQ(a->anim.finished, c.finished[i] > 0 ? 1 : 0) << "update " << i;
        }
    }
}

TEST_F(ActorAnimation, APausedAnimationStandsStill) {
    // Frame 3 is the last, so a forward step that ignored the pause would finish and call back,
    // and a backward one would move to 2.
    a->anim.frame = 3.0f;
    a->anim.paused = 1;
    a->anim.finishedCallback = CountFinished;
    for (ActorCallback handler : {FrameForwardHandler, FrameReverseHandler, ForwardLoopHandler,
                                  ReverseLoopHandler, AnimationPingHandler, AnimationPongHandler}) {
        handler(a);
    }
    EXPECT_FLOAT_EQ(a->anim.frame, 3.0f);
    EXPECT_EQ(finishedCalls, 0);
    // Ping and pong hand over by writing frameHandler. The handlers are called directly here and
    // none was installed, so null shows that neither of them turned.
    EXPECT_EQ(a->frameHandler, nullptr);
}

// Four ways to have no frames, which must all act alike: the frame goes to 0 and the animation
// finishes on the first update. Without that an actor waiting for its callback would wait for
// ever.
TEST_F(ActorAnimation, AnAnimationWithoutFramesEndsAtOnce) {
    const struct {
        const char* what;
        int animation;
        int sprite;
    } cases[] = {
        {"a missing resource", kMissing, 0},
        {"no animation", 0, 0},
        {"a sprite", kStepAnimation, 1},
        {"a resource of another kind", kSquareCollision, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        a->anim.animation = c.animation;
        a->anim.sprite = c.sprite;
        a->anim.frame = 2.0f;
        a->anim.finished = 0;
        a->anim.finishedCallback = CountFinished;
        finishedCalls = 0;
        FrameForwardHandler(a);
        EXPECT_FLOAT_EQ(a->anim.frame, 0.0f);
        EXPECT_EQ(a->anim.finished, 1);
        EXPECT_EQ(finishedCalls, 1);

        // The forward handler has just set the frame to 0, so it is moved away again for the loop
        // to have something to reset.
        a->anim.frame = 2.0f;
        a->anim.loopCount = 0;
        ForwardLoopHandler(a);
        EXPECT_FLOAT_EQ(a->anim.frame, 0.0f) << "a loop without frames ends rather than turning for ever";
        EXPECT_EQ(a->anim.loopCount, 0);

        // Ping must be installed before the direct call, so that the change to pong can be seen in
        // frameHandler.
        a->frameHandler = AnimationPingHandler;
        AnimationPingHandler(a);
        EXPECT_EQ(a->frameHandler, AnimationPongHandler) << "ping turns at once";
    }
}

// A loop wraps at the frame count, 4, and not at the last frame, 3: 3.5 is a valid place between
// the last frame and the first, and 3.5 + 1 = 4.5 becomes 0.5. Landing exactly on 4 gives 0 and
// counts a turn, while going backward onto 0 does not count until the next step. A step of 9 from
// 0.5 reaches 9.5, which is 1.5 after two lengths, yet adds only one to the count.
TEST_F(ActorAnimation, ALoopWrapsAndCountsItsTurns) {
    const struct {
        const char* what;
        ActorCallback handler;
        float speed;
        float start;
        std::vector<float> frames;
        std::vector<int> loops;
    } cases[] = {
        {"forward", ForwardLoopHandler, 1.0f, 2.5f, {3.5f, 0.5f, 1.5f, 2.5f, 3.5f, 0.5f}, {0, 1, 1, 1, 1, 2}},
        {"forward onto the count", ForwardLoopHandler, 1.0f, 3.0f, {0.0f, 1.0f}, {1, 1}},
        {"backward", ReverseLoopHandler, 1.0f, 0.5f, {3.5f, 2.5f}, {1, 1}},
        {"backward onto zero", ReverseLoopHandler, 1.0f, 1.0f, {0.0f, 3.0f}, {0, 1}},
        {"several turns in one step", ForwardLoopHandler, 9.0f, 0.5f, {1.5f}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An animation that differs from the previous one restarts loopCount, so clearing this
        // makes each case count from zero without touching the count itself.
        a->anim.previousAnimation = 0;
        a->anim.frame = c.start;
        a->anim.speed = c.speed;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            c.handler(a);
            EXPECT_FLOAT_EQ(a->anim.frame, c.frames[i]) << "update " << i;
            EXPECT_EQ(a->anim.loopCount, c.loops[i]) << "update " << i;
        }
    }
}

TEST_F(ActorAnimation, ANewAnimationStartsItsOwnLoopCount) {
    a->anim.frame = 3.5f;
    ForwardLoopHandler(a);
    ForwardLoopHandler(a);
    ForwardLoopHandler(a);
    ForwardLoopHandler(a);
    EXPECT_EQ(a->anim.loopCount, 1);
    a->anim.animation = kDogWalk;
    // From 0 the walk moves 16/30 of a frame, well short of its end, so a count of 0 can only come
    // from the reset.
    a->anim.frame = 0.0f;
    ForwardLoopHandler(a);
    EXPECT_EQ(a->anim.loopCount, 0);
    EXPECT_EQ(a->anim.previousAnimation, kDogWalk);
}

// Taking 4 from a float as large as 1e30 leaves it unchanged, so wrapping by repeated subtraction
// would never end, and infinity or NaN has no remainder to use. NaN fails both comparisons below,
// so the result must be a real frame from 0 up to but not including 4.
TEST_F(ActorAnimation, AHugeOrBrokenStepStillEndsInsideTheLoop) {
    const float steps[] = {1e30f, -1e30f, 1e9f, INFINITY, NAN};
    for (float step : steps) {
        SCOPED_TRACE(step);
        float frame = 1.0f;
        AdvanceLoopFrame(0, kStepAnimation, &frame, step);
        EXPECT_GE(frame, 0.0f);
        EXPECT_LT(frame, float(kStepFrames));
    }
}

// The handler turns on the update that reaches an end, not on the one after, so frames 3 and 0 are
// each shown for a single update.
TEST_F(ActorAnimation, PingPongTurnsAtEachEnd) {
    a->frameHandler = AnimationPingHandler;
    const std::vector<float> frames = {1, 2, 3, 2, 1, 0, 1, 2, 3, 2};
    const std::string turns = "ppPqqQppPq";  // p ping, P ping then turned, q pong, Q pong then turned
    for (size_t i = 0; i < frames.size(); ++i) {
        // Read before the call, because the call may replace frameHandler. At update 2 ping moves
        // from 2 to 3 and installs pong, which gives P; at update 5 pong moves from 1 to 0 and
        // installs ping, which gives Q.
        const bool ping = a->frameHandler == AnimationPingHandler;
        a->frameHandler(a);
        EXPECT_FLOAT_EQ(a->anim.frame, frames[i]) << "update " << i;
        const bool turned = ping != (a->frameHandler == AnimationPingHandler);
        EXPECT_EQ(turns[i], ping ? (turned ? 'P' : 'p') : (turned ? 'Q' : 'q')) << "update " << i;
    }
}

// Each update moves the frame by rate * updateRatio / 30. For the walk that is 16 * 0.6 / 30 =
// 0.32, and 25 updates of 20 ms make 8 frames in half a second. The tolerance covers the rounding
// of 25 additions.
TEST_F(ActorAnimation, TheSampleAnimationsRunAtTheirRates) {
    updateRatio = 0.6f;  // one 20 ms field
    const struct {
        const char* what;
        int animation;
        int frames;
        float perSecond;
    } cases[] = {
        {"the dog's walk", kDogWalk, 16, 16.0f},
        {"the dog standing", kDogIdle, 24, 12.0f},
        {"a person standing", kHumanIdle, 30, 10.0f},
        {"a person walking", kHumanWalk, 24, 24.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int count = 0;
        float rate = 0.0f;
        ASSERT_EQ(AnimationFrames(c.animation, &count, &rate), 1);
        EXPECT_EQ(count, c.frames);
        a->anim.animation = c.animation;
        a->anim.frame = 0.0f;
        for (int field = 0; field < 25; ++field) {
            ForwardLoopHandler(a);
        }
        EXPECT_NEAR(a->anim.frame, std::fmod(c.perSecond * 0.5f, float(c.frames)), 1e-3)
            << "half a second of fields";
    }
}

TEST_F(ActorAnimation, ABlendStartsFromThePoseShownWhenItIsSetUp) {
    a->anim.animation = kDogWalk;
    a->anim.frame = 2.0f;
    a->flags = kActorMirrored;
    a->rotation[2] = 30.0f;
    // The source of the blend is copied here, animation, frame, flags and heading, so what the
    // actor changes to afterwards does not alter the pose it blends from.
    SetupTweenEx(a, RatioTween, 0.25f);
    EXPECT_EQ(a->tween, RatioTween);
    EXPECT_EQ(a->anim.blendFromAnimation, kDogWalk);
    EXPECT_FLOAT_EQ(a->anim.blendFromFrame, 2.0f);
    EXPECT_EQ(a->anim.blendFromFlags, kActorMirrored);
    EXPECT_FLOAT_EQ(a->anim.tweenStartHeading, 30.0f);
    EXPECT_FLOAT_EQ(a->anim.tweenRatio, 1.0f);
    EXPECT_TRUE(a->flags & kActorTweening);

    // a second blend in the same frame keeps the first source
    a->anim.animation = kDogIdle;
    a->anim.frame = 0.0f;
    // No tween has run since the first call, so the ratio is still 1 and the dog's walk stays the
    // source; only the tween function and its rate are replaced.
    SetupTweenEx(a, ActiveTween, 0.5f);
    EXPECT_EQ(a->anim.blendFromAnimation, kDogWalk);
    EXPECT_EQ(a->tween, ActiveTween);
    EXPECT_FLOAT_EQ(a->anim.tweenRate, 0.5f);

    // half way through, a new blend starts from the animation then playing
    a->tween(a);
    EXPECT_FLOAT_EQ(a->anim.tweenRatio, 0.5f);
    SetupTweenEx(a, RatioTween, 0.25f);
    EXPECT_EQ(a->anim.blendFromAnimation, kDogIdle);
    EXPECT_FLOAT_EQ(a->anim.tweenRatio, 1.0f);
}

// With a rate of 0.4 the ratio goes 1, 0.6, 0.2 and then to 0, held there instead of reaching
// -0.2, and the third update ends the blend. RatioTween keeps the frame at 0 until then, so the
// animation first moves on the fourth update; ActiveTween lets it run all along and it is at its
// last frame by the third.
TEST_F(ActorAnimation, TheBlendRatioFallsToZeroAndTheBlendEnds) {
    const struct {
        const char* what;
        ActorCallback tween;
        std::vector<float> frames;
    } cases[] = {
        {"the ratio tween holds the frame", RatioTween, {0, 0, 0, 1, 2}},
        {"the active tween moves it", ActiveTween, {1, 2, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        a->anim.frame = 0.0f;
        a->frameHandler = FrameForwardHandler;
        a->anim.animation = kDogWalk;
        // Zero means that no blend is under way, so the call below takes the animation now playing
        // as its source.
        a->anim.tweenRatio = 0.0f;
        SetupTweenEx(a, c.tween, 0.4f);
        // Changed only after the set-up, so the blend goes from the walk to the four-frame
        // animation, whose whole frames are the ones listed.
        a->anim.animation = kStepAnimation;
        const std::vector<float> ratios = {0.6f, 0.2f, 0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < ratios.size(); ++i) {
            ASSERT_EQ(UpdateActors(), 1);
            EXPECT_NEAR(a->anim.tweenRatio, ratios[i], 1e-6) << "update " << i;
            EXPECT_FLOAT_EQ(a->anim.frame, c.frames[i]) << "update " << i;
        }
        EXPECT_EQ(a->tween, nullptr) << "the blend has ended";
        EXPECT_EQ(a->anim.blendFromAnimation, 0);
        EXPECT_FALSE(a->flags & kActorTweening);
    }
}

// A ratio already below zero on entry restarts the blend at 1, unlike a step that crosses zero,
// which ends it.
TEST_F(ActorAnimation, ABlendRatioBelowZeroStartsAgain) {
    SetupTweenEx(a, RatioTween, 0.25f);
    a->anim.tweenRatio = -0.5f;
    RatioTween(a);
    EXPECT_FLOAT_EQ(a->anim.tweenRatio, 1.0f);
    EXPECT_EQ(a->tween, RatioTween);
}

}  // namespace
