// game/ui/Dialogs.h: the modal dialogs: a message with OK, a question with two buttons, a message
// that stays while a piece of work completes, and the message shown while the player's remote is
// missing. Each is a child mode that pauses the game while it exists and claims the frame's input
// and drawing (GameMode::priorityMode) in its update; its own Input takes what its buttons did not.
#pragma once
#include "game/ui/GameMode.h"

constexpr int kDialogTextSize = 640;  // the texts are copied, cut to 639 characters
constexpr int kDialogPanel = 916;
constexpr int kDialogBackdrop = 221;
constexpr int kInfoDialogPicture = 899;  // recorded by the message box, never drawn
constexpr int kDialogFont = 46;
constexpr int kDialogTextWidth = 300;
constexpr int kQuestionTextWidth = 400;
constexpr int kDialogTextRaise = 100;  // the first line's height above the safe area's centre

// The question's label sets: the right button answers 1, the left one 0.
constexpr int kLabelsYesNo = 100;               // "YES" / "NO"
constexpr int kLabelsQuitContinue = 101;        // "QUIT" / "CONTINUE"
constexpr int kLabelsQuitOrBackContinue = 102;  // "QUIT" ("BACK" in French and Spanish) / "CONTINUE"

// How far a question's text is raised for its number of lines (the game's own table).
int QuestionTextRaise(int lines);

// What the four dialogs share: a copy of their text, the pause for as long as they exist, the claim
// on the frame in each update, and all input.
class ModalDialog : public GameMode {
public:
    ModalDialog(const char* text, int backdrop);
    ~ModalDialog() override;  // the pause taken back
    int Activate() override { return 1; }
    int Deactivate() override { return 1; }
    int Update() override;  // GameMode::priorityMode = this; 1
    int Input() override { return 1; }

    char text[kDialogTextSize];
    int backdrop;  // the full-screen backdrop behind the panel

protected:
    // the backdrop, the panel stretched to 512 x 512 and the text in lines of at most width pixels,
    // its first line raise pixels above the safe area's centre (or the question's raise for -1)
    void DrawDialog(int width, int raise) const;
};

// A message with an OK button (id 0). The dialog owns the callback: OK runs it once with 1; a dialog
// closed any other way deletes it unrun.
class InfoOverlay : public ModalDialog {
public:
    InfoOverlay(const char* text, Callback<int>* callback, int backdrop);
    ~InfoOverlay() override;
    int Draw() override;
    int ButtonHandler(int id) override;

    Callback<int>* callback;
};

// A question: the right button (id 0) answers 1, the left (id 1) 0, through the callback, once; then
// the dialog goes. Labels: one of the kLabels sets (any other value gives the yes/no set).
class YesNoOverlay : public ModalDialog {
public:
    YesNoOverlay(const char* text, Callback<int>* callback, int labels, int backdrop);
    ~YesNoOverlay() override;
    int Draw() override;
    int ButtonHandler(int id) override;

    Callback<int>* callback;
};

// A message without buttons that stays at least minimumTime ms of game frames and until the work is
// over. From its fourth update on the work callback runs once an update until it answers non-zero:
// it must answer non-zero once the work has ended, failed or not, or the dialog (and the pause) never
// ends. Then the dialog goes and the done callback runs once with 1. Without a done callback it stays
// until its owner exits it. The dialog owns both callbacks.
class TimedOverlay : public ModalDialog {
public:
    TimedOverlay(const char* text, Callback<int>* doneCallback, Callback<void>* workCallback, int minimumTime,
                 int backdrop);
    ~TimedOverlay() override;
    int Update() override;
    int Draw() override;

    Callback<int>* doneCallback;
    Callback<void>* workCallback;
    int timeLeft;
    int workDone;
    int frames;
};

// The message shown while the player's remote is missing, with an OK button (id 0) that closes it;
// closing runs the callback once with 1. While it exists the removal check does not run.
class ControllerRemovedOverlay : public ModalDialog {
public:
    ControllerRemovedOverlay(const char* text, Callback<int>* callback);
    ~ControllerRemovedOverlay() override;
    int Update() override;  // also the pointer camera and the cursor on
    int Draw() override;    // the panel at its own size
    int ButtonHandler(int id) override;

    Callback<int>* callback;
};
