// The modal dialogs: each pauses the game while it lives, keeps the input from the modes below it,
// answers through its callback exactly once and goes; the question's label sets; the timed message's
// minimum time and work; the remote-removed message and the removal check; and how each looks.
#include <cstring>
#include <string>

#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/base/Callback.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Dialogs.h"
#include "game/ui/GameMode.h"
#include "game/world/Pointer.h"
#include "tests/game/ui/UiFixture.h"

namespace {

// the answers the dialogs gave, in order
std::string answers;
// Each answer is appended, not stored, so a callback that ran twice would show as "11" and not
// pass for a single "1".
int Answered(int v) {
    answers += std::to_string(v);
    return 1;
}
// The dialog that gets the callback has to release it; the tests check this through the used slots
// of the callback buffer.
Callback<int>* Answer() {
    return new CallbackFunc<int>(Answered);
}

// the mode under the dialogs: its own input and a button under the panel's middle are noted
class Below : public Screen {
public:
    // The button lies where the tests click beside a dialog's own buttons, so a click that got
    // through the dialog would be counted in clicks.
    Below() {
        SetBackground(221, 640, 480);
        resources.MemLoad(221);
        const ScreenPolyData middle{nullptr, 0, 0, 200, 100, 220, 50, 200, 100, 0};
        AddButton(middle, middle, "below", nullptr, nullptr, 5, kButtonNoFrame);
    }
    int Input() override {
        ++inputs;
        return 0;
    }
    int ButtonHandler(int) override {
        ++clicks;
        return 1;
    }
    int inputs = 0;
    int clicks = 0;
};

class DialogsTest : public UiTest {
protected:
    // The list of answers is global and keeps the text of the test before, so it is cleared here.
    // The mode has to be the frame's game mode before the frames run.
    void SetUp() override {
        UiTest::SetUp();
        answers.clear();
        below = new Below;
        SetFrameGameMode(below);
        Frames(2);  // the pointer camera on
    }
    // The label test changes the global language, so it is put back for whichever test follows.
    void TearDown() override {
        gLanguage = LANGUAGE_ENGLISH;
        UiTest::TearDown();
    }
    // The click points are measured from the safe area's edges, 60 in from the side and 50 up from
    // the bottom, so they move with the display's safe area.
    static int RightX() { return displaySafeArea.right - 60; }
    static int LeftX() { return displaySafeArea.left + 60; }
    static int BoneY() { return displaySafeArea.bottom - 50; }
    // whether the dialog is still a child of the mode below
    bool Open() const { return below->children.head != nullptr; }

    Below* below = nullptr;
};

TEST_F(DialogsTest, EachDialogPausesKeepsTheInputAndAnswersOnce) {
    // Each case holds a function instead of a finished dialog, because a dialog pauses the game
    // from its creation on. The casts give all the lambdas the one return type that the function
    // pointer needs.
    const struct {
        const char* what;
        GameMode* (*make)();
        int x;
        const char* answer;
    } cases[] = {
        {"message, OK", [] { return static_cast<GameMode*>(new InfoOverlay("Saved.", Answer(), 0)); },
         RightX(), "1"},
        {"question, right",
         [] { return static_cast<GameMode*>(new YesNoOverlay("Sure?", Answer(), 100, 0)); }, RightX(), "1"},
        {"question, left", [] { return static_cast<GameMode*>(new YesNoOverlay("Sure?", Answer(), 100, 0)); },
         LeftX(), "0"},
        {"remote removed, OK",
         [] { return static_cast<GameMode*>(new ControllerRemovedOverlay("Lost.", Answer())); }, RightX(),
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        below->inputs = below->clicks = 0;
        ASSERT_EQ(below->AddChild(c.make()), 1);
        EXPECT_EQ(gGamePaused, 1) << "a dialog pauses the game while it exists";
        // First a click away from the dialog's buttons, which must neither reach the mode below
        // nor close the dialog, and then the click that answers.
        Click(320, 100);
        EXPECT_EQ(below->clicks, 0) << "the modes below get no click";
        EXPECT_EQ(below->inputs, 0) << "nor any other input";
        EXPECT_TRUE(Open()) << "a press outside its buttons changes nothing";
        Click(c.x, BoneY());
        EXPECT_FALSE(Open()) << "the answered dialog goes";
        EXPECT_EQ(answers, c.answer) << "answered once, with this value";
        EXPECT_EQ(gGamePaused, 0);
        // An answered dialog also gives back its callback's slot.
        EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0);
        // Further frames would show a second answer as a longer string.
        Frames(2);
        EXPECT_EQ(answers, c.answer) << "and never again";
    }
}

TEST_F(DialogsTest, ADialogItsOwnerClosesDeletesItsCallbackUnrun) {
    below->AddChild(new InfoOverlay("a", Answer(), 1));
    below->AddChild(new YesNoOverlay("b", Answer(), 101, 1));
    // The work always reports 0, so this message cannot finish by itself during the three frames
    // below.
    below->AddChild(new TimedOverlay("c", Answer(), new CallbackFunc<void>([] { return 0; }), 100, 1));
    EXPECT_EQ(gGamePaused, 3) << "nested dialogs stack their pauses";
    // One callback each for the message and the question and two for the timed message, its answer
    // and its work, make 4.
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 4);
    Frames(3);
    below->RemoveChildren();
    EXPECT_EQ(answers, "");
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0);
}

// Set 102 is the one whose right label changes with the language: entry 1 in French and Spanish,
// entry 7 in English and Italian. The unknown set 7 gets the labels of set 100.
TEST_F(DialogsTest, TheQuestionsLabelsFollowTheSetAndTheLanguage) {
    const struct {
        int labels;
        LanguageIndex language;
        int right, left;  // entries of FrontEndStrings
    } cases[] = {
        {100, LANGUAGE_ENGLISH, 2, 3}, {101, LANGUAGE_GERMAN, 7, 8},  {102, LANGUAGE_ENGLISH, 7, 8},
        {102, LANGUAGE_FRENCH, 1, 8},  {102, LANGUAGE_SPANISH, 1, 8}, {102, LANGUAGE_ITALIAN, 7, 8},
        {101, LANGUAGE_FRENCH, 7, 8},  {7, LANGUAGE_ENGLISH, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.labels << " in language " << c.language);
        gLanguage = c.language;
        auto* q = new YesNoOverlay("?", nullptr, c.labels, 0);
        below->AddChild(q);
        ASSERT_NE(q->GetButton(0), nullptr);
        ASSERT_NE(q->GetButton(1), nullptr);
        EXPECT_STREQ(q->GetButton(0)->label, FrontEndStrings.Entry(c.language, c.right));
        EXPECT_STREQ(q->GetButton(1)->label, FrontEndStrings.Entry(c.language, c.left));
        // The dialog is closed before the next case, so that its buttons and its pause do not stay
        // for the following one.
        q->Exit();
    }
}

TEST_F(DialogsTest, TheQuestionRaisesItsTextByItsLines) {
    // The raise does not grow steadily: six lines give 150, more than the 130 of seven and the 140
    // of eight. Up to four lines give 100, and both nine and twenty give 155.
    const int raise[][2] = {{0, 100}, {1, 100}, {4, 100}, {5, 110}, {6, 150},
                            {7, 130}, {8, 140}, {9, 155}, {20, 155}};
    for (const auto& r : raise) {
        EXPECT_EQ(QuestionTextRaise(r[0]), r[1]) << r[0] << " lines";
    }
}

TEST_F(DialogsTest, TextsAreCopiedAsTheyAre) {
    char caller[700];
    // The buffer holds 699 characters and the end mark, which is meant to be more than the dialog
    // has room for.
    std::memset(caller, 'x', sizeof caller);
    caller[sizeof caller - 1] = '\0';
    // Copies the ten characters without an end mark, so the x's follow directly and the text keeps
    // its full length.
    std::memcpy(caller, "100% of %s", 10);
    auto* timed = new TimedOverlay(caller, nullptr, nullptr, 100, 0);
    below->AddChild(timed);
    // Changing the caller's buffer after the dialog is made shows whether the dialog kept the
    // pointer or a copy.
    caller[0] = '9';
    EXPECT_EQ(std::string(timed->text, 10), "100% of %s") << "the timed message keeps a copy of its own";
    EXPECT_EQ(std::strlen(timed->text), size_t(kDialogTextSize - 1)) << "cut to the dialog's room";
    // If the text were used as a format, its %s would ask for an argument that nobody passed.
    Frames(2);  // drawn with its percent signs as text
    timed->Exit();
}

// work that succeeds on its n-th run, counting its runs and the frame of each
int workRuns = 0;
int workSucceedsOn = 0;
// Counts the run first and then compares, so with workSucceedsOn at 20 the first 19 runs return 0
// and the twentieth returns 1.
int Work() {
    return ++workRuns >= workSucceedsOn;
}

// Both the minimum time and the work have to be over. 2000 ms are 100 frames of 20 ms, and work
// done on the first run does not shorten that. Where the work decides, the message closes three
// frames after its count: 20 + 3 = 23 and 1 + 3 = 4.
TEST_F(DialogsTest, TheTimedMessageWaitsForItsTimeAndItsWork) {
    const struct {
        const char* what;
        int minimum;
        bool work;
        int succeedsOn;
        int closesAfter;  // frames of 20 ms after the one that added it
    } cases[] = {
        {"no work: the time alone", 2000, false, 0, 100},
        {"work done early: the time", 2000, true, 1, 100},
        {"work later than the time", 200, true, 20, 23},
        {"work done at the first run, short time", 20, true, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        workRuns = 0;
        workSucceedsOn = c.succeedsOn;
        answers.clear();
        Callback<void>* work = c.work ? new CallbackFunc<void>(Work) : nullptr;
        below->AddChild(new TimedOverlay("Saving...", Answer(), work, c.minimum, 0));
        int frames = 0;
        // The limit of 500 frames ends the loop when a message never closes; the comparison below
        // then reports it.
        while (Open() && frames < 500) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.closesAfter);
        EXPECT_EQ(answers, "1");
        if (c.work) {
            EXPECT_EQ(workRuns, c.succeedsOn) << "the work runs until it reports done, then no more";
        }
        EXPECT_EQ(gGamePaused, 0);
    }
}

TEST_F(DialogsTest, TheTimedMessageWithoutADoneCallbackStaysWithoutTheClaim) {
    auto* timed = new TimedOverlay("Wait", nullptr, nullptr, 100, 0);
    below->AddChild(timed);
    // Ten frames are 200 ms, twice the minimum time.
    Frames(10);
    EXPECT_TRUE(Open()) << "it stays until its owner exits it";
    EXPECT_NE(GameMode::priorityMode, timed) << "once its time is over it no longer claims the frame";
    timed->Exit();
}

// Starts at -1, which is no pause count, so the test also fails if the callback never runs.
int pausedDuringAnswer = -1;
int NotePause(int) {
    pausedDuringAnswer = gGamePaused;
    return 1;
}

// The callback notes the pause count at the moment it runs; 0 means that the message had already
// gone by then.
TEST_F(DialogsTest, TheTimedMessageIsGoneWhenItsCallbackRuns) {
    auto* timed = new TimedOverlay("Done", new CallbackFunc<int>(NotePause), nullptr, 20, 0);
    below->AddChild(timed);
    timed->Update();  // outside any walk: the dialog is deleted at once, before its callback runs
    EXPECT_FALSE(Open());
    EXPECT_EQ(pausedDuringAnswer, 0) << "its pause is taken back before the callback runs";
}

// The flag is set when the message is made and cleared when it goes. The message is given no
// callback, and OK closes it all the same.
TEST_F(DialogsTest, TheRemovedMessageHoldsTheRemovalCheckUntilItCloses) {
    auto* removed = new ControllerRemovedOverlay("Lost", nullptr);
    below->AddChild(removed);
    EXPECT_EQ(errorOverlayPresent, 1);
    Frames(1);
    EXPECT_EQ(ptr.CursorOn(), 1) << "the cursor is on so that OK can be pressed";
    Click(RightX(), BoneY());
    EXPECT_FALSE(Open());
    EXPECT_EQ(errorOverlayPresent, 0) << "the check may run again";
}

class DialogLooks : public DialogsTest {
protected:
    // Adds the dialog, moves the pointer, lets the picture settle for four frames and compares it
    // with the stored one. It exits the dialog at the end, so each picture shows a single dialog.
    void Show(GameMode* dialog, const std::string& golden) {
        below->AddChild(dialog);
        // over the right bone's knob, the cursor clear of its label
        const int x = displaySafeArea.right - 8, y = displaySafeArea.bottom - 80;
        // The pointer has to be placed before the picture is taken, since the cursor is drawn into
        // it as well.
        Replay("x4 pointer " + std::to_string(x) + " " + std::to_string(y) + "\n");
        Frames(4);
        ExpectScreen(golden);
        dialog->Exit();
    }
};

TEST_F(DialogLooks, EachDialogLooksAsItShould) {
    Show(new InfoOverlay("Your hotel has been saved. 100% of the dogs are happy!", nullptr, 1), "ui-info");
    Show(new YesNoOverlay("Do you want to save before quitting? The dogs will miss you while you are away, "
                          "so come back soon and see how they are doing.",
                          nullptr, 100, 0),
         "ui-question");
    // The minimum of 10000 ms is 500 frames of 20 ms, and there is no done callback either, so the
    // message cannot go before its picture is taken.
    Show(new TimedOverlay("Saving... Do not turn off the power.", nullptr, nullptr, 10000, 0), "ui-timed");
    Show(new ControllerRemovedOverlay("Communications with the Wii Remote have been interrupted.", nullptr),
         "ui-remote-removed");
}

}  // namespace
