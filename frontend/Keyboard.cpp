// frontend/Keyboard.cpp: the name list and the on-screen keyboard.
#include "frontend/Keyboard.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/text/PrintString.h"
#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "frontend/MainMenuScreen.h"
#include "game/base/TextTables.h"
#include "game/base/Vector.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Dialogs.h"
#include "game/world/Pointer.h"

namespace {

// Lets the player pick a line of a name list and edit its name with an on-screen keyboard.
// DisplayNames holds the texts, the selection and the cursor; Keyboard holds the text being edited
// and the last committed name, and copies each edit into the selected line. Key releases go
// through HandleButton to KeyButtonHandler, whose result 1 means that a name was accepted. Where a
// name would be replaced or an edit dropped, a yes/no question opens first, keys are ignored
// meanwhile, and YesNoCallback sends the answer back through KeyButtonHandler.
constexpr int kNameFont = 44;
constexpr int kBlinkMs = 300;
constexpr int kTimerWrap = 30000;
constexpr int kPresetNames = 10;
// Indexed by KeyType like the fixed table in GetKeyXY, so a change to the order of the key types
// has to be made in both.
constexpr int kHighlightPictures[6] = {0, 832, 833, 834, 835, 836};  // by KeyType

// FrontEndStrings entries
constexpr int kOverwriteQuestion = 33;
constexpr int kCancelChangeQuestion = 36;
constexpr int kRevertQuestion = 37;
constexpr int kReplaceQuestion = 39;

// the question texts, each as long as the dialog takes
char sameNameQuestion[kQuestionTextSize];
char changedNameQuestion[kQuestionTextSize];

// The place of a letter in these strings is its row and column on the keyboard, from which
// GetKeyXY works out its pixels.
const char* const kLetterRows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

// Converts a design coordinate to the real screen, cutting off the fraction: 160 of 640 on a
// screen 1280 wide is 0.25 * 1280 = 320.
int Scaled(int v, int design, int screen) {
    return int(float(v) / float(design) * float(screen));
}

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// An empty name counts as blank too, since the loop then finds nothing to object to.
int BlankName(const char* s) {
    for (; *s; ++s) {
        if (*s != ' ') {
            return 0;
        }
    }
    return 1;
}

DisplayNames::DisplayNames(int selectedPic, int otherPic)
    : owner(),
      continueMode(0),
      continuable(),
      nameOnEntry(),
      text(),
      textX(),
      textY(),
      indicatorX(),
      indicatorY(),
      textHitX(),
      textHitY(),
      textHitW(),
      textHitH(),
      indicatorHitX(),
      indicatorHitY(),
      indicatorHitW(),
      indicatorHitH(),
      selected(-1),
      selectedPicture(selectedPic),
      otherPicture(otherPic),
      selectionChanged(0),
      cursorShown(0),
      cursorLine(0),
      cursorPosition(0),
      blinkPhase(0),
      blinkTimer(0),
      pulseTimer(70),
      pulseStep(10),
      activated(0),
      selectionEnabled(1),
      hovered(),
      pulseScale(3) {
    InitLocations();
    ShowCursor(1, 0, 0);
}

int DisplayNames::InitLocations() {
    const int sw = screenBuffer ? int(screenBuffer->width) : 640;
    const int sh = screenBuffer ? int(screenBuffer->height) : 480;
    for (int i = 0; i < kNameLines; ++i) {
        textX[i] = Scaled(160, 640, sw);
        textY[i] = Scaled(256 + 52 * i, 480, sh);
        indicatorX[i] = Scaled(92, 640, sw);
        indicatorY[i] = Scaled(253 + 52 * i, 480, sh);
        indicatorHitX[i] = int(0.0921875f * float(sw));
        indicatorHitY[i] = Scaled(232 + 52 * i, 480, sh);
        indicatorHitW[i] = Scaled(80, 640, sw);
        indicatorHitH[i] = int(0.075f * float(sh));
        textHitX[i] = indicatorHitX[i] + Scaled(80, 640, sw);
        textHitY[i] = indicatorHitY[i];
        textHitW[i] = Scaled(407, 640, sw);
        textHitH[i] = indicatorHitH[i];
    }
    return 1;
}

int DisplayNames::SetText(int line, const char* s) {
    if (line < 0 || line >= kNameLines) {
        return 0;
    }
    // A text over the limit is not cut: the line becomes empty, and the result is still 1.
    if (std::strlen(s) <= size_t(kNameTextLimit)) {
        CopyString(text[line], kNameBytes, s);
    } else {
        text[line][0] = 0;
    }
    return 1;
}

int DisplayNames::GetText(int line, char* buffer, int max) {
    if (line < 0 || line >= kNameLines) {
        buffer[0] = 0;
        return 0;
    }
    // max counts characters without the NUL, so the buffer needs max + 1 bytes. A longer name
    // gives an empty string, not a shortened one.
    if (std::strlen(text[line]) <= size_t(max)) {
        std::strcpy(buffer, text[line]);
    } else {
        buffer[0] = 0;
    }
    return 1;
}

int DisplayNames::ShowCursor(int shown, int line, int position) {
    cursorShown = shown;
    cursorLine = line;
    cursorPosition = position;
    return 1;
}

int DisplayNames::Update() {
    blinkTimer = blinkTimer <= kTimerWrap ? blinkTimer + updateRate : 0;
    if (blinkTimer > kBlinkMs) {
        blinkTimer = 0;
        blinkPhase = !blinkPhase;
    }
    pulseTimer = pulseTimer <= kTimerWrap ? pulseTimer + updateRate : 0;
    if (pulseTimer > kBlinkMs) {
        pulseTimer = 0;
        // The scale only alternates between 3 and 4, which DrawSelectionIndicator reads as thirds
        // of the picture size. The first step, 3 + 10, is held to 4; after that the step is -1 and
        // 1 in turn.
        pulseScale += pulseStep;
        if (pulseScale >= 4) {
            pulseScale = 4;
            pulseStep = -1;
        } else {
            pulseScale = 3;
            pulseStep = 1;
        }
    }
    return 1;
}

int DisplayNames::Input(int keyboardOpen) {
    // Both results hold for one call only, so the caller has to read them before the next Input.
    selectionChanged = 0;
    activated = 0;
    const int selectedBefore = selected;
    int hoveredLine = -1;
    auto inside = [](int px, int py, int x, int y, int w, int h) {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    };
    // The hover state is refreshed on every call, before the test for a release, because
    // DrawSelectionIndicator uses it to enlarge the picture.
    for (int i = 0; i < kNameLines; ++i) {
        hovered[i] =
            inside(ptr.x, ptr.y, indicatorHitX[i], indicatorHitY[i], indicatorHitW[i], indicatorHitH[i]);
        if (hovered[i]) {
            hoveredLine = i;
        }
    }
    if (!ButtonReleased(Pointer::SELECT_BUTTON)) {
        return 1;
    }
    int target = -1;
    for (int i = 0; i < kNameLines && target < 0; ++i) {
        if (inside(ptr.x, ptr.y, textHitX[i], textHitY[i], textHitW[i], textHitH[i])) {
            target = i;
        }
    }
    const bool textHit = target >= 0;
    // A text area wins over an indicator when both are hit.
    if (!textHit) {
        target = hoveredLine;
    }
    // The selection stays put while the keyboard is open, so an edit cannot move to another line.
    // In continue mode only lines that had a name on entry can be chosen.
    if (target >= 0 && selectionEnabled && !keyboardOpen && target != selected &&
        (!continueMode || nameOnEntry[target])) {
        selected = target;
        selectionChanged = 1;
    }
    if (textHit || (hoveredLine >= 0 && hoveredLine == selectedBefore)) {
        activated = 1;
    }
    return 1;
}

int DisplayNames::DrawText() {
    RenderSetColorModulation(0, 0, 100);
    if (TextOutputSelectFont(kNameFont)) {
        TextOutputSetMode(0);
        const int h = TextOutputGetFontHeight();
        for (int i = 0; i < kNameLines; ++i) {
            // The cursor is drawn into a copy, so the stored name is untouched. The extra byte
            // leaves room for a NUL after a cursor at the last place.
            char shown[kNameBytes + 1];
            std::memcpy(shown, text[i], kNameBytes);
            shown[kNameBytes] = 0;
            const int at = cursorPosition < kNameBytes - 1 ? cursorPosition : kNameBytes - 1;
            // no cursor after a full name: the limit is reached
            if (i == cursorLine && cursorShown && blinkPhase && !continueMode &&
                cursorPosition != kNameLimit && at >= 0) {
                // At the end of the name the cursor replaces the NUL, so a new one is needed
                // behind it: "Tom" at position 3 becomes "Tom_". Inside the name it covers a
                // character, and position 1 gives "T_m".
                if (shown[at] == 0) {
                    shown[at + 1] = 0;
                }
                shown[at] = '_';
            }
            TextOutputSetPosition(textX[i], textY[i] - h + 4);
            // a name from a save is text, never a format
            TextOutputFormat("%s", shown);
            TextOutputDraw();
        }
    }
    RenderSetColorModulation(255, 255, 255);
    return 1;
}

int DisplayNames::DrawSelectionIndicator(int isSelected, int line, int picture) {
    if (line < 0 || line >= kNameLines) {
        return 1;
    }
    int h = 0, w = 0;
    GC_bitmap* b = GetHeightWidth(picture, &h, &w);
    if (!b) {
        return 1;
    }
    int dw = w, dh = h;
    // Hovering takes precedence over the pulse and holds the picture at 4/3: a width of 30 is
    // drawn as 40, while a selected line changes between 30 and 40. Subtracting half the drawn
    // size keeps the centre in place.
    if (hovered[line]) {
        dw = 4 * w / 3;
        dh = 4 * h / 3;
    } else if (isSelected) {
        dw = w * pulseScale / 3;
        dh = h * pulseScale / 3;
    }
    const ScreenPolyData q{b, 0, 0, w, h, indicatorX[line] - dw / 2, indicatorY[line] - dh / 2, dw, dh, 0};
    DrawScreenPolyEx(&q);
    return 1;
}

// One letter from A to Z in either case is enough; a name of digits or spaces alone is not valid.
int DisplayNames::HaveValidName(int line) {
    if (line < 0 || line >= kNameLines) {
        return 0;
    }
    for (int i = 0; i < kNameBytes - 1 && text[line][i]; ++i) {
        if (IsLetter((unsigned char)text[line][i])) {
            return 1;
        }
    }
    return 0;
}

int Keyboard::KeyboardConstructor(ListInput* l) {
    list = l;
    editedLine = -1;
    questionOpen = answerPending = 0;
    // The pictures are loaded first because DrawKeyboard, called here without drawing, takes the
    // keyboard's place from the picture width, and InitKeyButtons then needs that place.
    for (int id = kKeyboardPicture; id <= 836; ++id) {
        resources.MemLoad(id);
    }
    DrawKeyboard(0, &keyboardX, &keyboardY);
    editBuffer[0] = committedName[0] = 0;
    editLength = 0;
    InitKeyButtons();
    keyboardShown = 0;
    // The suggestions begin at a random entry and are gone through in order from there.
    nextPreset = GetRandomInt(0, kPresetNames - 1);
    changedSinceOpened = 0;
    questionKind = NAME_PROMPT_NONE;
    return 1;
}

// Only lower-case letters are in the rows: 's' gives row 1, column 1, while a capital gives 0 with
// both set to 0.
int Keyboard::GetRowCol(char letter, int* row, int* column) {
    for (int r = 0; r < 3; ++r) {
        if (const char* at = std::strchr(kLetterRows[r], letter)) {
            *row = r;
            *column = int(at - kLetterRows[r]);
            return 1;
        }
    }
    *row = *column = 0;
    return 0;
}

void Keyboard::GetKeyXY(KeyType type, int row, int column, int* x, int* y, int* w, int* h, int* hx, int* hy) {
    const struct {
        int x, y, w, h, hx, hy;
    } fixed[6] = {
        {},
        {},                            // letters: by row and column
        {435, 86, 46, 41, -8, -8},     // backspace
        {380, 132, 98, 69, -15, -26},  // enter
        {70, 177, 300, 25, -105, -2},  // space
        {19, 147, 44, 55, -8, -2},     // preset name
    };
    // Each row starts 23 pixels further right than the one before. For 's', row 1 and column 1, x
    // is 25 + 43 + 23 = 91 and y is 41 + 45 = 86, both from the keyboard's corner.
    if (type == KEY_LETTER) {
        *x = 25 + 43 * column + 23 * row;
        *y = 41 + 45 * row;
        *w = 40;
        *h = 41;
        *hx = -12;
        *hy = -8;
        return;
    }
    const auto& k = fixed[type];
    *x = k.x;
    *y = k.y;
    *w = k.w;
    *h = k.h;
    *hx = k.hx;
    *hy = k.hy;
}

int Keyboard::InitKeyButtons() {
    // Ids 0 to 25 are the letters in alphabetical order, which lets KeyButtonHandler rebuild the
    // character as 'a' + id. The place on the keyboard comes from GetRowCol instead.
    for (int id = 0; id < kKeyCount; ++id) {
        KeyType type = KEY_LETTER;
        int row = 0, column = 0;
        if (id < 26) {
            GetRowCol(char('a' + id), &row, &column);
        } else {
            type = id == kKeySpace       ? KEY_SPACE
                   : id == kKeyEnter     ? KEY_ENTER
                   : id == kKeyBackspace ? KEY_BACKSPACE
                                         : KEY_PRESET;
        }
        int x = 0, y = 0, w = 0, h = 0, hx = 0, hy = 0;
        GetKeyXY(type, row, column, &x, &y, &w, &h, &hx, &hy);
        keys[id].flags = kButtonBaseOverlay | kButtonBaseSilent;
        keys[id].Init(keyboardX + x, keyboardY + y, hx, hy, 0, 0, 0, 0, w, h, -1, -1,
                      kHighlightPictures[type], id, this);
        keys[id].flags = kButtonBaseOverlay | kButtonBaseSilent;
    }
    return 1;
}

// The position is given back even when draw is 0, which is how the constructor obtains it.
int Keyboard::DrawKeyboard(int draw, int* x, int* y) {
    int h = 0, w = 0;
    GC_bitmap* b = GetHeightWidth(kKeyboardPicture, &h, &w);
    *x = displaySafeArea.centerX - w / 2;
    *y = displaySafeArea.top - 20;
    if (draw && b) {
        DrawScreenPoly(b, 0, 0, *x, *y, w, h);
    }
    return 1;
}

int Keyboard::Update() {
    if (list) {
        list->Update();
    }
    return 1;
}

int Keyboard::Input() {
    // The keys take input even while the keyboard is hidden; KeyButtonHandler then turns their
    // presses away.
    for (ButtonBase& k : keys) {
        k.Input();
    }
    return 0;
}

int Keyboard::Draw() {
    if (keyboardShown) {
        for (ButtonBase& k : keys) {
            k.Draw();
        }
    }
    return 1;
}

int Keyboard::HandleButton(int id, int released) {
    return released ? KeyButtonHandler(id) : 0;
}

void Keyboard::PlayClick() {
    PlayMenuClick();
}

void Keyboard::PlayRefusal() {
    // The sound is played only when its resource has a handle.
    if (ResourceHandle(kRefusalSound)) {
        SoundPlayResource(kRefusalSound, (unsigned char)VolumeMenu(), 1);
    }
}

void Keyboard::RefreshList() {
    // With no list or no selected line nothing is copied, and editedLine keeps its earlier value.
    // The line is asked for again at each edit.
    if (!list || list->GetSelectedLine() < 0) {
        return;
    }
    editedLine = list->GetSelectedLine();
    list->SetText(editedLine, editBuffer);
    list->ShowCursor(1, editedLine, editLength);
}

int Keyboard::KeyButtonHandler(int id) {
    // While a question is open its answer has to come first, so keys do nothing.
    if (!keyboardShown || questionOpen) {
        return 0;
    }
    int result = 0;
    // Set by YesNoCallback, which calls here right afterwards. The flag is cleared first so that
    // an answer is used once.
    if (answerPending) {
        answerPending = 0;
        // Puts the committed name back into both the edit buffer and the list line, since each
        // edit had already been shown there.
        auto revert = [this] {
            CopyString(editBuffer, kNameBytes, committedName);
            editLength = int(std::strlen(editBuffer));
            if (list && editedLine >= 0) {
                list->SetText(editedLine, editBuffer);
                list->ShowCursor(1, editedLine, editLength);
            }
        };
        // Agreeing drops the edit and closes the keyboard; refusing leaves it open with the edit
        // intact.
        if (questionKind == NAME_PROMPT_CANCEL_CHANGE) {
            if (answer) {
                revert();
                CloseKeyboard();
            }
        } else if (questionKind == NAME_PROMPT_START_SAME || questionKind == NAME_PROMPT_START_CHANGED) {
            // Here the keyboard closes on either answer: agreeing commits the edited text and
            // reports 1, refusing brings back the committed name.
            if (answer) {
                CopyString(committedName, kNameBytes, editBuffer);
                result = 1;
            } else {
                revert();
            }
            CloseKeyboard();
        }
        questionKind = NAME_PROMPT_NONE;
    }
    if (id < 26 || id == kKeySpace) {
        if (editLength < kNameLimit) {
            int c = id == kKeySpace ? ' ' : 'a' + id;
            // The first letter and any letter after a space become capitals, so the keys for "anna
            // maria" give "Anna Maria".
            if (editLength == 0 || editBuffer[editLength - 1] == ' ') {
                c = UpperChar(c);
            }
            editBuffer[editLength++] = char(c);
            editBuffer[editLength] = 0;
            changedSinceOpened = 1;
            PlayClick();
            RefreshList();
        } else {
            PlayRefusal();
        }
    } else if (id == kKeyBackspace) {
        if (editLength == 0) {
            PlayRefusal();
        } else {
            editBuffer[--editLength] = 0;
            PlayClick();
            if (editLength > 0) {
                changedSinceOpened = 1;
            }
        }
        RefreshList();
    } else if (id == kKeyPreset) {
        const char* preset = PawNameStrings.Get(nextPreset);
        // A suggestion replaces the whole text, and one over the limit leaves it empty. After
        // entry 9 the index returns to 0.
        if (std::strlen(preset) <= size_t(kNameTextLimit)) {
            CopyString(editBuffer, kNameBytes, preset);
        } else {
            editBuffer[0] = 0;
        }
        editLength = int(std::strlen(editBuffer));
        nextPreset = nextPreset >= kPresetNames - 1 ? 0 : nextPreset + 1;
        changedSinceOpened = 1;
        PlayClick();
        RefreshList();
    } else if (id == kKeyEnter) {
        if (BlankName(editBuffer)) {
            PlayRefusal();
        } else {
            RefreshList();
            // A first name is accepted without a question. Otherwise the player is asked: with
            // "Rex" committed, entering "Rex" again leads to the overwrite question and "Max" to
            // the replace question.
            if (committedName[0] == 0 && !HadNameOnEntry()) {
                CopyString(committedName, kNameBytes, editBuffer);
                result = 1;
            } else {
                PromptToUseName(EqualString(editBuffer, committedName));
            }
            PlayClick();
        }
    } else if (id == kKeyBack) {
        backHandled = 1;
        // Nothing is asked when no edit was made or when the text has been changed back to the
        // committed name.
        if (!changedSinceOpened || EqualString(editBuffer, committedName)) {
            CloseKeyboard();
        } else if (!questionOpen) {
            // The question names the edited text when there is no earlier name to return to, and
            // the committed name otherwise. It is formatted into a file-level buffer, so the text
            // outlives this call.
            if (BlankName(committedName)) {
                PrintString(sameNameQuestion, sizeof sameNameQuestion,
                            FrontEndStrings.Get(kCancelChangeQuestion), editBuffer);
            } else {
                PrintString(sameNameQuestion, sizeof sameNameQuestion, FrontEndStrings.Get(kRevertQuestion),
                            committedName);
            }
            questionKind = NAME_PROMPT_CANCEL_CHANGE;
            questionOpen = 1;
            answerPending = 0;
            AddChild(new YesNoOverlay(sameNameQuestion,
                                      new CallbackMethod<Keyboard, int>(this, &Keyboard::YesNoCallback),
                                      kLabelsYesNo, 0));
        }
    }
    return result;
}

int Keyboard::PromptToUseName(int sameName) {
    if (BlankName(editBuffer)) {
        return 1;
    }
    // questionKind is set along with the text, because KeyButtonHandler decides by it what the
    // answer means.
    char* question = sameName ? sameNameQuestion : changedNameQuestion;
    if (sameName) {
        PrintString(question, kQuestionTextSize, "%s \"%s\"?", FrontEndStrings.Get(kOverwriteQuestion),
                    editBuffer);
        questionKind = NAME_PROMPT_START_SAME;
    } else {
        PrintString(question, kQuestionTextSize, FrontEndStrings.Get(kReplaceQuestion), committedName,
                    editBuffer);
        questionKind = NAME_PROMPT_START_CHANGED;
    }
    if (!questionOpen) {
        questionOpen = 1;
        answerPending = 0;
        AddChild(new YesNoOverlay(question, new CallbackMethod<Keyboard, int>(this, &Keyboard::YesNoCallback),
                                  kLabelsYesNo, 0));
    }
    return 1;
}

int Keyboard::YesNoCallback(int a) {
    // An answer that arrives when no question is open is ignored.
    if (!questionOpen) {
        return 1;
    }
    answer = a;
    // questionOpen has to be cleared before the call below, because KeyButtonHandler returns at
    // once while it is set and the answer would stay pending.
    questionOpen = 0;
    answerPending = 1;
    // The accepted name is reported from here, since on this path the result does not go back
    // through HandleButton.
    if (KeyButtonHandler(kKeyAnswer)) {
        PressedEnterOnKeyboard();
    }
    return 1;
}
