// The health-and-safety screen: its phases, which presses end the hold, the HOME sign, the picture
// of each console language.
#include <string>

#include "engine/input/Input.h"
#include "game/HomeMenu.h"
#include "game/Startup.h"
#include "game/flow/GameFlow.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/vi/VI.h"
#include "tests/game/GameFixture.h"

namespace {

class StrapScreenTest : public GameTest {
protected:
    // the retrace count at the hold's first frame, from a run without input
    unsigned HoldStart(int duration) {
        EXPECT_EQ(StrapScreen(duration, 0), 1);
        return LastStrapScreenFrames().holdStart;
    }
};

// A replay, starting with the next field, that presses its line in hold frame n (counted from 1) of
// a screen whose hold begins after retrace start: a frame reads the field its last retrace delivered,
// and the replay's first field comes with the next retrace.
std::string PressInHoldFrame(unsigned start, int n, const std::string& line) {
    const unsigned fieldsBefore = start + unsigned(n) - 2 - VIGetRetraceCount();
    return "x" + std::to_string(fieldsBefore) + " wait\n" + line + "\n";
}

TEST_F(StrapScreenTest, FadesIn25FramesHoldsForItsDurationAndFadesOut27) {
    ASSERT_EQ(StrapScreen(20000, 0), 1);
    const StrapScreenFrames f = LastStrapScreenFrames();
    EXPECT_EQ(f.fadeIn, 25);
    EXPECT_EQ(f.hold, 1000) << "20,000 ms of hold at 20 ms a frame";
    EXPECT_EQ(f.fadeOut, 27) << "534 ms of fade-out";
}

TEST_F(StrapScreenTest, WhichPressesEndTheHold) {
    const struct {
        const char* what;
        int frame;
        const char* line;
        int hold;
    } cases[] = {
        {"A in the hold's 49th frame is too early", 49, "A", 100},
        {"A in the 50th frame ends it", 50, "A", 50},
        {"B later ends it", 70, "B", 70},
        {"plus ends it", 60, "plus", 60},
        {"HOME never ends it", 60, "home", 100},
        {"C never ends it", 60, "nunchuk on C", 100},
        {"Z never ends it", 60, "nunchuk on Z", 100},
        {"A with Z pressed beside it does not end it", 60, "nunchuk on A Z", 100},
    };
    unsigned start = 0;
    {
        start = HoldStart(2000);
        ASSERT_GT(start, 0u);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Replay(PressInHoldFrame(start, c.frame, c.line));
        ASSERT_EQ(StrapScreen(2000, 0), 1);
        EXPECT_EQ(LastStrapScreenFrames().holdStart, start) << "the screens must start alike";
        EXPECT_EQ(LastStrapScreenFrames().hold, c.hold);
    }
}

TEST_F(StrapScreenTest, HomeShowsTheSignInsteadOfTheMenu) {
    const unsigned start = HoldStart(2000);
    TearDown();
    SetUp();
    Replay(PressInHoldFrame(start, 10, "home"));
    static int signFrames;
    static uint32_t signPixel;
    signFrames = 0;
    signPixel = 0;
    VISetPostRetraceCallback([](u32) {
        if (NoHomeAvailableShowing()) {
            ++signFrames;
            // the sign's centre: 56 pixels inside the safe area's right and bottom edges, 56 x 56
            const uint32_t* f = host::LastPresentedFrame();
            const uint32_t p = f[(442 + 28) * 640 + 548 + 28];
            signPixel = (p & 0xFF) > (signPixel & 0xFF) ? p : signPixel;
        }
    });
    ASSERT_EQ(StrapScreen(2000, 0), 1);
    VISetPostRetraceCallback(nullptr);
    EXPECT_EQ(gHomeMenuActive, 0) << "the menu must not be requested on this screen";
    EXPECT_EQ(LastStrapScreenFrames().hold, 100) << "HOME must not end the hold";
    // at the fixed step of 0.6 a frame: 17 frames in, 34 held, 17 out
    EXPECT_GE(signFrames, 66) << "the sign fades in, holds and fades out";
    EXPECT_LE(signFrames, 69);
    EXPECT_GT(signPixel & 0xFF, 0x80u) << "the sign's picture (red) must show at its place";
    EXPECT_EQ(NoHomeAvailableShowing(), 0) << "the sign is put away with the screen";
}

TEST_F(StrapScreenTest, EachConsoleLanguageShowsItsPicture) {
    const struct {
        const char* language;
        int code;
        int member;
        LanguageIndex text;
    } cases[] = {
        {"english", 1, 0, LANGUAGE_ENGLISH}, {"japanese", 0, 0, LANGUAGE_ENGLISH},
        {"french", 3, 1, LANGUAGE_FRENCH},   {"italian", 5, 2, LANGUAGE_ITALIAN},
        {"german", 2, 3, LANGUAGE_GERMAN},   {"spanish", 4, 4, LANGUAGE_SPANISH},
        {"dutch", 6, 6, LANGUAGE_ENGLISH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TearDown();
        SetUp();
        host::GetOptions().language = c.code;
        GameSetDisplayedLanguage();
        EXPECT_EQ(gLanguage, c.text);
        EXPECT_EQ(HealthAndSafetyMember(c.code), c.member);
        static uint32_t seen;
        seen = 0;
        VISetPostRetraceCallback([](u32) {
            const uint32_t* f = host::LastPresentedFrame();
            const StrapScreenFrames phase = LastStrapScreenFrames();
            if (f && phase.hold > 1 && phase.fadeOut == 0) {
                seen = f[5 * 640 + 5];
            }
        });
        EXPECT_EQ(StrapScreen(1200, 0), 1);
        VISetPostRetraceCallback(nullptr);
        EXPECT_EQ(seen & 0xF8F8F8, gametest::PictureColor(c.member) & 0xF8F8F8)
            << "the hold must show member " << c.member << " of group 206";
    }
}

}  // namespace
