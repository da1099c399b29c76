// The mode tree in the running game loop, driven by a replay file: two screens with buttons, a fade
// from each to the other, an overlay panel, and each dialog opened and answered.
#include <string>

#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/base/Callback.h"
#include "game/ui/Dialogs.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/Golden.h"
#include "tests/game/ui/UiFixture.h"

namespace {

std::string tour;  // what happened, in order

int Noted(const char* what, int v) {
    tour += std::string(what) + ":" + std::to_string(v) + " ";
    return 1;
}

int ToFirst();
int ToSecond();

// The first screen: "NEXT" fades to the second, "INFO" opens the message box.
class FirstScreen : public Screen {
public:
    FirstScreen() {
        resources.MemLoad(221);
        SetBackground(221, 640, 480);
        AddRightBoneButton("NEXT", new CallbackMethod<FirstScreen, int>(this, &FirstScreen::Next), 0);
        AddLeftBoneButton("INFO", nullptr, 1);
    }
    int Next(int) {
        tour += "next ";
        return FadeTransition(new CallbackFunc<void>(ToSecond));
    }
    int ButtonHandler(int id) override {
        if (id == 1) {
            AddChild(new InfoOverlay("Welcome back to the hotel!",
                                     new CallbackFunc<int>([](int v) { return Noted("info", v); }), 1));
        }
        return 1;
    }
};

// A panel over the second screen, not modal: its buttons open the question and the remote-removed
// message; the question's "YES" opens the timed message.
class Panel : public GameMode {
public:
    Panel() {
        AddButton(910, 910, "ASK", nullptr, 0, 0, 220, 150, 200, 50, nullptr, 10, kButtonLabelAlways);
        AddButton(910, 910, "REMOTE", nullptr, 0, 0, 220, 290, 200, 50, nullptr, 12, kButtonLabelAlways);
    }
    int ButtonHandler(int id) override {
        if (id == 10) {
            parent->AddChild(
                new YesNoOverlay("Do you want to save?", new CallbackFunc<int>(Asked), kLabelsYesNo, 0));
        } else if (id == 12) {
            parent->AddChild(new ControllerRemovedOverlay(
                "Communications with the Wii Remote have been interrupted.",
                new CallbackFunc<int>([](int v) { return Noted("remote", v); })));
        }
        return 1;
    }
    static int Asked(int yes) {
        Noted("asked", yes);
        if (yes) {
            FrameGameMode()->AddChild(
                new TimedOverlay("Saving...", new CallbackFunc<int>([](int v) { return Noted("saved", v); }),
                                 new CallbackFunc<void>(Work), 1000, 0));
        }
        return 1;
    }
    static int Work() { return ++workRuns >= 5; }
    static int workRuns;
};
int Panel::workRuns = 0;

// The second screen, with the panel as its child: "BACK" fades to the first.
class SecondScreen : public Screen {
public:
    SecondScreen() {
        resources.MemLoad(221);
        SetBackground(221, 640, 480);
        AddChild(new Panel);
        AddLeftBoneButton("BACK", new CallbackMethod<SecondScreen, int>(this, &SecondScreen::Back), 1);
    }
    int Back(int) {
        tour += "back ";
        return FadeTransition(new CallbackFunc<void>(ToFirst));
    }
};

int ToFirst() {
    tour += "first ";
    return SetFrameGameMode(new FirstScreen);
}

int ToSecond() {
    tour += "second ";
    return SetFrameGameMode(new SecondScreen);
}

constexpr int kSecondScreenField = 60;  // the second screen shown, before its question
std::vector<uint32_t> secondScreen;
unsigned tourStart = 0;

void Capture(u32 count) {
    if (count == tourStart + kSecondScreenField && host::LastPresentedFrame()) {
        secondScreen = fixtures::FrameRegion(host::LastPresentedFrame(), kScreenWidth, 0, 0, kScreenWidth,
                                             kScreenHeight);
    }
}

class TourTest : public UiTest {};

TEST_F(TourTest, ScreensOverlaysFadesAndDialogsFollowTheReplay) {
    tour.clear();
    Panel::workRuns = 0;
    std::string error;
    ASSERT_TRUE(host::LoadInputReplay(BRINDLEMOOR_REPLAY_DIR "/ui-tour.txt", &error)) << error;
    SetFrameGameMode(new FirstScreen);
    tourStart = VIGetRetraceCount();
    VISetPostRetraceCallback(Capture);
    host::GetOptions().frames = int(tourStart) + 330;
    ASSERT_EQ(GameLoop(), 1);
    VISetPostRetraceCallback(nullptr);
    EXPECT_EQ(tour, "next second asked:1 saved:1 remote:1 back first info:1 ");
    EXPECT_EQ(Panel::workRuns, 5) << "the timed message's work runs until it is done";
    EXPECT_EQ(FrameGameMode(), nullptr) << "the loop's tear-down ends the tree";
    ASSERT_FALSE(secondScreen.empty());
    fixtures::ExpectMatchesGolden(BRINDLEMOOR_GAME_GOLDEN_DIR "/ui-tour-second.png", secondScreen,
                                  kScreenWidth, kScreenHeight, 2, 64);
}

}  // namespace
