// game/ui/Dialogs.cpp: the modal dialogs.
#include "game/ui/Dialogs.h"

#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/world/Pointer.h"

namespace {

// the entries of FrontEndStrings the dialogs' buttons show
constexpr int kBack = 1, kYes = 2, kNo = 3, kOk = 4, kQuit = 7, kContinue = 8;

// Runs a callback already taken out of its holder, once, and deletes it.
void Answer(Callback<int>* callback, int value) {
    if (callback) {
        callback->execute(value);
        delete callback;
    }
}

// Takes the callback out of its holder, so that nothing can run or delete it twice.
Callback<int>* TakeOut(Callback<int>*& holder) {
    // The holder is passed by reference, so the dialog's own member becomes null and the delete in
    // its destructor does nothing.
    Callback<int>* c = holder;
    holder = nullptr;
    return c;
}

void Record(ResourceStack& resources, std::initializer_list<int> ids, int backdrop) {
    for (int id : ids) {
        resources.MemLoad(id);
    }
    // The backdrop is recorded only for a dialog that will draw it.
    if (backdrop) {
        resources.MemLoad(kDialogBackdrop);
    }
}

void DrawBackdrop() {
    // Without a loaded picture nothing is drawn and the dialog goes on without its backdrop. The
    // 640 x 480 source is stretched over the whole screen buffer.
    if (auto* b = static_cast<GC_bitmap*>(ResourceHandle(kDialogBackdrop))) {
        const ScreenPolyData q{b, 0, 0, 640, 480, 0, 0, screenBuffer->width, screenBuffer->height, 0};
        DrawScreenPolyEx(&q);
    }
}

// the panel stretched to 512 x 512, or at its own size, centred on the safe area's centre
void DrawPanel(bool ownSize) {
    auto* b = static_cast<GC_bitmap*>(ResourceHandle(kDialogPanel));
    if (!b) {
        return;
    }
    // Only the size on screen changes; the whole bitmap is the source either way. With a centre at
    // x = 320, a width of 512 puts the left edge at 320 - 256 = 64.
    const int w = ownSize ? int(b->width) : 512, h = ownSize ? int(b->height) : 512;
    const ScreenPolyData q{
        b, 0, 0, b->width, b->height, displaySafeArea.centerX - w / 2, displaySafeArea.centerY - h / 2,
        w, h, 0};
    DrawScreenPolyEx(&q);
}

// The text as it is (never as a format), broken into lines of at most width pixels and centred.
void DrawText(const char* text, int width, int raise) {
    if (!TextOutputSelectFont(kDialogFont)) {
        return;
    }
    TextOutputFormat("%s", text);
    // The text must be broken first, because a question's height on screen depends on its number
    // of lines. A negative raise asks for the table: six lines start 150 above the centre.
    const int lines = TextOutputLineBreaks(width);
    TextOutputSetMode(kTextCentered);
    TextOutputSetPosition(displaySafeArea.centerX,
                          displaySafeArea.centerY - (raise < 0 ? QuestionTextRaise(lines) : raise));
    TextOutputDraw();
}

// Sets full white and full opacity, so that colour or alpha left by earlier drawing does not tint
// the dialog.
void WhiteOpaque() {
    RenderSetColorModulation(255, 255, 255);
    RenderSetAlphaLevel(255);
}

}  // namespace

int QuestionTextRaise(int lines) {
    // the game's own table: six lines are raised more than seven or eight
    static const int raise[] = {100, 100, 100, 100, 100, 110, 150, 130, 140};
    // The table covers 0 to 8 lines; nine or more give 155, and a negative count is treated as 0.
    return lines < 0 ? raise[0] : lines < 9 ? raise[lines] : 155;
}

// ---- what the dialogs share ----

ModalDialog::ModalDialog(const char* message, int withBackdrop) : backdrop(withBackdrop) {
    // A null message leaves the text empty, so drawing needs no check of its own.
    text[0] = '\0';
    if (message) {
        std::strncpy(text, message, kDialogTextSize - 1);
        text[kDialogTextSize - 1] = '\0';
    }
    // The matching PauseGame(0) is in the destructor, so it is the deletion of the dialog that
    // takes the pause back, not the press of a button.
    PauseGame(1);
}

ModalDialog::~ModalDialog() {
    PauseGame(0);
}

int ModalDialog::Update() {
    // An Update override that does not call this one has to make the claim itself, as TimedOverlay
    // does while time is left.
    priorityMode = this;
    return 1;
}

void ModalDialog::DrawDialog(int width, int raise) const {
    // Drawn from back to front: backdrop, panel, text.
    WhiteOpaque();
    if (backdrop) {
        DrawBackdrop();
    }
    DrawPanel(false);
    DrawText(text, width, raise);
}

// ---- InfoOverlay ----

InfoOverlay::InfoOverlay(const char* message, Callback<int>* answer, int withBackdrop)
    : ModalDialog(message, withBackdrop), callback(answer) {
    Record(resources,
           {kDialogPanel, kInfoDialogPicture, kRightBoneNormal, kRightBoneHighlighted, kRightBoneNormal,
            kRightBoneHighlighted},
           backdrop);
    // The last argument is the id that ButtonHandler receives.
    AddRightBoneButton(FrontEndStrings.Get(kOk), nullptr, 0);
}

InfoOverlay::~InfoOverlay() {
    delete callback;
}

int InfoOverlay::Draw() {
    DrawDialog(kDialogTextWidth, kDialogTextRaise);
    return 1;
}

// Any other id closes the dialog too, but leaves the callback in its holder for the destructor to
// delete unrun. After Exit only the local answer is used, no member of the dialog.
int InfoOverlay::ButtonHandler(int buttonId) {
    Callback<int>* answer = buttonId == 0 ? TakeOut(callback) : nullptr;
    // the dialog goes first, so that nothing its answer does finds it still in place
    Exit();
    Answer(answer, 1);
    return 1;
}

// ---- YesNoOverlay ----

YesNoOverlay::YesNoOverlay(const char* question, Callback<int>* answer, int labels, int withBackdrop)
    : ModalDialog(question, withBackdrop), callback(answer) {
    Record(resources,
           {kDialogPanel, kLeftBoneNormal, kLeftBoneHighlighted, kRightBoneNormal, kRightBoneHighlighted},
           backdrop);
    // Yes and no are the fallback for an unknown label set. The labels change only the wording;
    // the ids, and so the answers, stay the same.
    int right = kYes, left = kNo;
    if (labels == kLabelsQuitContinue || labels == kLabelsQuitOrBackContinue) {
        right = kQuit;
        left = kContinue;
        if (labels == kLabelsQuitOrBackContinue &&
            (gLanguage == LANGUAGE_FRENCH || gLanguage == LANGUAGE_SPANISH)) {
            right = kBack;
        }
    }
    AddLeftBoneButton(FrontEndStrings.Get(left), nullptr, 1);
    AddRightBoneButton(FrontEndStrings.Get(right), nullptr, 0);
}

YesNoOverlay::~YesNoOverlay() {
    delete callback;
}

int YesNoOverlay::Draw() {
    DrawDialog(kQuestionTextWidth, -1);
    return 1;
}

int YesNoOverlay::ButtonHandler(int buttonId) {
    Callback<int>* answer = buttonId == 0 || buttonId == 1 ? TakeOut(callback) : nullptr;
    Exit();
    // An id other than 0 or 1 also computes 0 here, but its answer is null, so nothing runs.
    Answer(answer, buttonId == 0 ? 1 : 0);
    return 1;
}

// ---- TimedOverlay ----

TimedOverlay::TimedOverlay(const char* message, Callback<int>* done, Callback<void>* work, int minimumTime,
                           int withBackdrop)
    : ModalDialog(message, withBackdrop),
      doneCallback(done),
      workCallback(work),
      timeLeft(minimumTime),
      workDone(work ? 0 : 1),
      frames(0) {
    Record(resources, {kDialogPanel}, backdrop);
}

TimedOverlay::~TimedOverlay() {
    delete doneCallback;
    delete workCallback;
}

int TimedOverlay::Update() {
    // The first three updates only count. Without work, workDone starts at 1, so the null callback
    // is never called.
    if (frames < 3) {
        ++frames;
    } else if (!workDone) {
        workDone = workCallback->execute();
    }
    // The time runs alongside the work, not after it: with a minimum of 2000 ms, work that ends
    // after 3000 ms closes the dialog at about 3000.
    timeLeft -= updateRate;
    if (timeLeft > 0) {
        priorityMode = this;
        return 1;
    }
    // Held at 0, so the time does not keep falling while the work goes on.
    timeLeft = 0;
    if (workDone && doneCallback) {
        // the callback is taken out first: the dialog is gone when it runs
        Callback<int>* done = TakeOut(doneCallback);
        Exit();
        Answer(done, 1);
    }
    return 1;
}

int TimedOverlay::Draw() {
    DrawDialog(kDialogTextWidth, kDialogTextRaise);
    return 1;
}

// ---- ControllerRemovedOverlay ----

ControllerRemovedOverlay::ControllerRemovedOverlay(const char* message, Callback<int>* closed)
    : ModalDialog(message, 0), callback(closed) {
    AddRightBoneButton(FrontEndStrings.Get(kOk), nullptr, 0);
    errorOverlayPresent = 1;
}

ControllerRemovedOverlay::~ControllerRemovedOverlay() {
    // Running the callback here covers every way of closing. The flag is still set while it runs,
    // and so is this dialog's pause, since the base destructor comes afterwards.
    Answer(TakeOut(callback), 1);
    errorOverlayPresent = 0;
}

int ControllerRemovedOverlay::Update() {
    changePointerMode(GetActiveJoystickState(), 1);
    ptr.DrawEnable(1);
    return ModalDialog::Update();
}

int ControllerRemovedOverlay::Draw() {
    WhiteOpaque();
    DrawPanel(true);
    DrawText(text, kDialogTextWidth, kDialogTextRaise);
    return 1;
}

int ControllerRemovedOverlay::ButtonHandler(int buttonId) {
    // The callback is not run here; the destructor does that, so it cannot run twice.
    if (buttonId == 0) {
        Exit();
    }
    return 1;
}
