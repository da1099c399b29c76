// frontend/Keyboard.h: the profile screen's list of three names (DisplayNames) and its on-screen
// keyboard of 30 keys over one picture, with the questions it asks before a name is dropped or a
// used slot is overwritten.
#pragma once
#include "game/base/ImageButton.h"
#include "game/ui/GameMode.h"

constexpr int kNameLines = 3;
constexpr int kNameBytes = 32;
constexpr int kNameLimit = 22;      // characters the keyboard accepts
constexpr int kNameTextLimit = 30;  // longer texts read as empty
constexpr int kKeyCount = 30;
constexpr int kKeySpace = 26, kKeyEnter = 27, kKeyBackspace = 28, kKeyPreset = 29;
constexpr int kKeyAnswer = 30;  // no key: delivers a question's answer
constexpr int kKeyBack = 40;
constexpr int kKeyboardPicture = 831;
constexpr int kRefusalSound = 491;
constexpr int kQuestionTextSize = 640;  // as the question dialog holds

// An editable list of text lines.
class ListInput {
public:
    virtual ~ListInput() = default;
    virtual int SetText(int line, const char* text) = 0;
    virtual int GetText(int line, char* buffer, int max) = 0;
    virtual int GetSelectedLine() = 0;
    virtual int ShowCursor(int shown, int line, int position) = 0;
    virtual int Update() = 0;
};

// The three profile names with their selection indicators and the edit cursor.
class DisplayNames : public ListInput {
public:
    GAME_HEAP_OPERATORS(GameAllocate, GameFree)

    DisplayNames(int selectedPicture, int otherPicture);

    // at most 30 characters; a longer text empties the line. 1
    int SetText(int line, const char* text) override;
    // the line when it fits max characters, else the empty string. 1
    int GetText(int line, char* buffer, int max) override;
    int GetSelectedLine() override { return selected; }
    int ShowCursor(int shown, int line, int position) override;
    int Update() override;  // the cursor's blink and the indicator's pulse; 1

    int Input(int keyboardOpen);                                        // 1
    int DrawText();                                                     // 1
    int DrawSelectionIndicator(int isSelected, int line, int picture);  // 1
    int HaveValidName(int line);  // a letter among the first 31 characters
    int InitLocations();          // 1

    int owner[kNameLines];
    int continueMode;
    int continuable[kNameLines];
    int nameOnEntry[kNameLines];
    char text[kNameLines][kNameBytes];
    int textX[kNameLines], textY[kNameLines], indicatorX[kNameLines], indicatorY[kNameLines];
    int textHitX[kNameLines], textHitY[kNameLines], textHitW[kNameLines], textHitH[kNameLines];
    int indicatorHitX[kNameLines], indicatorHitY[kNameLines], indicatorHitW[kNameLines],
        indicatorHitH[kNameLines];
    int selected;
    int selectedPicture, otherPicture;
    int selectionChanged;
    int cursorShown, cursorLine, cursorPosition;
    int blinkPhase, blinkTimer, pulseTimer, pulseStep;
    int activated;
    int selectionEnabled;
    int hovered[kNameLines];
    int pulseScale;
};

enum NamePromptKind {
    NAME_PROMPT_NONE = 0,
    NAME_PROMPT_CANCEL_CHANGE = 1,
    NAME_PROMPT_START_SAME = 2,
    NAME_PROMPT_START_CHANGED = 4,
};

// The keyboard; the profile screen is its one concrete kind and receives the keys' edges.
class Keyboard : public Screen, public ButtonBaseCallback {
public:
    enum KeyType { KEY_LETTER = 1, KEY_BACKSPACE = 2, KEY_ENTER = 3, KEY_SPACE = 4, KEY_PRESET = 5 };

    ~Keyboard() override = default;
    int Update() override;  // the list's; 1
    int Input() override;   // the keys'; 0
    int Draw() override;    // the keys while shown; 1

    // the key buttons' edges: phase 0 pressed, 1 released
    int execute(int id, int phase) override { return HandleButton(id, phase); }
    virtual int HandleButton(int id, int released);  // the key on a released edge, else 0
    virtual int CloseKeyboard() = 0;
    virtual int PressedEnterOnKeyboard() = 0;
    virtual int HadNameOnEntry() = 0;

    // binds the list and builds the keys; the subclass's constructor calls it
    int KeyboardConstructor(ListInput* list);
    // the key's effect: 1 when the name is accepted for a game, else 0
    int KeyButtonHandler(int id);
    int PromptToUseName(int sameName);
    int YesNoCallback(int answer);
    int DrawKeyboard(int draw, int* x, int* y);
    int InitKeyButtons();
    static int GetRowCol(char letter, int* row, int* column);
    // the key's hit box relative to the keyboard's corner, its size and its highlight's offset
    static void GetKeyXY(KeyType type, int row, int column, int* x, int* y, int* w, int* h, int* hx, int* hy);

    int questionOpen = 0;
    int answerPending = 0;
    int answer = 0;
    char editBuffer[kNameBytes] = {};
    int backHandled = 0;
    int questionKind = 0;
    int changedSinceOpened = 0;
    int keyboardShown = 0;
    int keyboardX = 0, keyboardY = 0;
    ListInput* list = nullptr;
    int editedLine = -1;
    int editLength = 0;
    char committedName[kNameBytes] = {};
    int nextPreset = 0;
    ButtonBase keys[kKeyCount];

protected:
    void RefreshList();
    static void PlayClick();
    static void PlayRefusal();
};

// Whether the text is empty or only spaces.
int BlankName(const char* s);
