// The profile screen and its name keyboard: what the keys type, the questions they ask, and the
// slot a new game goes into.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/PrintString.h"
#include "frontend/StartupScreen.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Pointer.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

// a word typed key by key: letters and spaces, '<' backspace, '*' the preset key, '\n' enter
std::vector<int> Keys(const std::string& typed) {
    // A letter's key id is its distance from 'a', so 'a' is 0 and 'z' is 25. The input must be
    // lower case, since a capital would give a negative id; the screen makes the capitals itself.
    std::vector<int> ids;
    for (char c : typed) {
        ids.push_back(c == ' '    ? kKeySpace
                      : c == '<'  ? kKeyBackspace
                      : c == '*'  ? kKeyPreset
                      : c == '\n' ? kKeyEnter
                                  : c - 'a');
    }
    return ids;
}

// The tests reach the profile screen through two objects: the StartupScreen, which holds the name
// being edited and the open question, and the global Names list, which holds the lines and the
// selection. Most set the keyboard's state by hand and feed it key ids, while the tests about
// choosing a slot click on the list.
class ProfileScreenTest : public FrontendTest {
protected:
    void TearDown() override {
        SetFrameGameMode(nullptr);
        ResetTransition();
        FrontendTest::TearDown();
    }
    // the profile screen as the main menu installs it, with saved names where given
    StartupScreen* Open(int continueMode, const std::vector<const char*>& saved = {}) {
        // All slots are emptied first, so that a case does not see the names of the one before it.
        for (TITLE_PlayerInfoStruct& p : gPlayerInfo) {
            p.inUse = 0;
            p.name[0] = 0;
        }
        for (size_t i = 0; i < saved.size(); ++i) {
            // A null entry leaves its slot free and the later names in their places: {nullptr,
            // "Rex", "Max"} fills slots 1 and 2.
            if (saved[i]) {
                gPlayerInfo[i].inUse = 1;
                // The copy has no length check, so a test's name must fit the field with its
                // terminator.
                std::strcpy(gPlayerInfo[i].name, saved[i]);
            }
        }
        auto* s = new StartupScreen(continueMode);
        pStartupScreen = s;
        SetFrameGameMode(s);
        return s;
    }
    // the keyboard opened on the selected line, as a click on its name opens it
    static void OpenKeyboard(StartupScreen* s) {
        s->state = PROFILE_KEYBOARD;
        s->keyboardShown = 1;
        // BACK and enter ask about changes made since this moment, so the flag has to start at 0.
        s->changedSinceOpened = 0;
        // The list must not move to another line while the typed name goes into the selected one.
        Names->selectionEnabled = 0;
    }
    // a click on a line's indicator: its release reaches the list in the frame after the click
    void ClickIndicator(int line) {
        Click(Names->indicatorX[line], Names->indicatorHitY[line] + 5);
        Frames(1);
    }
    // Gives back the result of the last key only, or 0 when nothing is typed.
    static int Type(StartupScreen* s, const std::string& typed) {
        int result = 0;
        for (int id : Keys(typed)) {
            result = s->KeyButtonHandler(id);
        }
        return result;
    }
};

TEST_F(ProfileScreenTest, KeysTypeCapitalisedNamesWithinTheLimit) {
    const struct {
        const char* what;
        // In the second case a to w is 23 letters; the w is refused and 22 remain. In the last,
        // "ab<c" goes A, Ab, A, Ac: the c stays small because it follows a letter and not a space.
        const char* typed;
        const char* name;
        // Tells whether a key has changed the name, not whether it now differs. "ab<<" ends empty
        // as it began and still gives 1, while a backspace with nothing to delete gives 0.
        int changed;
    } cases[] = {
        {"a capital after every space", "john smith", "John Smith", 1},
        {"a 23rd character is refused", "abcdefghijklmnopqrstuvw", "Abcdefghijklmnopqrstuv", 1},
        {"backspace on an empty name", "<", "", 0},
        {"deleting the last character keeps the changed flag", "ab<<", "", 1},
        {"a space first, then a capital", " ab", " Ab", 1},
        {"backspace in the middle", "ab<c", "Ac", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartupScreen* s = Open(0);
        OpenKeyboard(s);
        EXPECT_EQ(Type(s, c.typed), 0) << "no key but enter accepts a name";
        EXPECT_STREQ(s->editBuffer, c.name);
        EXPECT_EQ(s->editLength, int(std::strlen(c.name)));
        EXPECT_STREQ(Names->text[0], c.name) << "the list follows the typing";
        EXPECT_EQ(s->changedSinceOpened, c.changed);
        SetFrameGameMode(nullptr);
    }
}

TEST_F(ProfileScreenTest, ThePresetKeyCyclesThroughTheTenNames) {
    StartupScreen* s = Open(0);
    OpenKeyboard(s);
    // The first preset is not fixed, so only its range is checked before the test sets its own.
    EXPECT_GE(s->nextPreset, 0);
    EXPECT_LE(s->nextPreset, 9);
    // Starting at 8 takes the cycle over its end: 8, 9, then back to 0 and 1. The index moves on
    // after each use, which leaves it at 2.
    s->nextPreset = 8;
    for (int expected : {8, 9, 0, 1}) {
        Type(s, "*");
        EXPECT_STREQ(s->editBuffer, PawNameStrings.Get(expected));
    }
    EXPECT_EQ(s->nextPreset, 2);
}

TEST_F(ProfileScreenTest, TheCursorIsNeverPutOutsideTheLine) {
    StartupScreen* s = Open(0);
    OpenKeyboard(s);
    Type(s, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Names->cursorPosition, kNameLimit);
    // a cursor past the line's last byte is drawn at its last byte at most
    Names->cursorPosition = 40;
    // The cursor's place and blink phase are forced, since typing stops at kNameLimit and cannot
    // bring the cursor this far.
    Names->blinkPhase = 1;
    Frames(1);
    // Were the cursor drawn over this last byte, the line would have no end and a reader would run
    // past it.
    EXPECT_EQ(Names->text[0][kNameBytes - 1], 0) << "the line keeps its terminator";
}

TEST_F(ProfileScreenTest, QuestionsAskBeforeANameIsDroppedOrASlotOverwritten) {
    char replace[kQuestionTextSize];
    // Entry 39 takes the saved name first and the typed one second. Entry 37 takes the saved name
    // and entry 36 the typed one.
    PrintString(replace, sizeof replace, FrontEndStrings.Get(39), "Rex", "Max");
    char revert[kQuestionTextSize];
    PrintString(revert, sizeof revert, FrontEndStrings.Get(37), "Rex");
    char cancel[kQuestionTextSize];
    PrintString(cancel, sizeof cancel, FrontEndStrings.Get(36), "Max");
    // Entry 33 has no place for a name, so the name is added after it in quotes.
    const std::string same = std::string(FrontEndStrings.Get(33)) + " \"Rex\"?";
    const struct {
        const char* what;
        const char* saved;  // the slot's name on entry, or null
        // Three backspaces clear "Rex" before the new name is typed. "<<<rex" therefore ends on
        // the old name again and gets the question for an unchanged one, although keys were
        // pressed.
        const char* typed;
        int key;
        int kind;
        std::string text;
    } cases[] = {
        {"enter on the slot's own name", "Rex", "<<<rex", kKeyEnter, NAME_PROMPT_START_SAME, same},
        {"enter on a changed name", "Rex", "<<<max", kKeyEnter, NAME_PROMPT_START_CHANGED, replace},
        {"BACK after a change of a saved name", "Rex", "<<<max", kKeyBack, NAME_PROMPT_CANCEL_CHANGE, revert},
        {"BACK after typing on a fresh slot", nullptr, "max", kKeyBack, NAME_PROMPT_CANCEL_CHANGE, cancel},
        {"BACK after typing back to the name", "Rex", "<x", kKeyBack, NAME_PROMPT_NONE, ""},
        {"enter on a fresh slot", nullptr, "max", kKeyEnter, NAME_PROMPT_NONE, ""},
        {"enter on spaces only", nullptr, "  ", kKeyEnter, NAME_PROMPT_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only slot 0 gets a name; a null leaves it free, and the keyboard then opens on an empty
        // line.
        StartupScreen* s = Open(0, {c.saved});
        EXPECT_STREQ(s->committedName, c.saved ? c.saved : "");
        OpenKeyboard(s);
        Type(s, c.typed);
        s->KeyButtonHandler(c.key);
        EXPECT_EQ(s->questionKind, c.kind);
        EXPECT_EQ(s->questionOpen, c.kind != NAME_PROMPT_NONE);
        const char* shown = ShownText(s);
        // ShownText gives null when no question is open, which matches the empty text in the
        // table.
        EXPECT_EQ(shown ? std::string(shown) : std::string(), c.text);
        if (c.kind != NAME_PROMPT_NONE) {
            EXPECT_EQ(s->KeyButtonHandler(0), 0) << "an open question blocks every key";
        }
        SetFrameGameMode(nullptr);
    }
}

TEST_F(ProfileScreenTest, TheReplaceQuestionSetsTheNewNameApart) {
    StartupScreen* s = Open(0, {"Rex"});
    OpenKeyboard(s);
    Type(s, "<<<max");
    s->KeyButtonHandler(kKeyEnter);
    ASSERT_NE(ShownText(s), nullptr);
    // Looks for the words themselves. The table test above builds its expected text from the same
    // string table, so it would not notice a change of wording there.
    EXPECT_NE(std::string(ShownText(s)).find("replace it with \"Max\""), std::string::npos) << ShownText(s);
}

TEST_F(ProfileScreenTest, AnsweringNoToTheCancelQuestionKeepsTheKeyboardOpen) {
    StartupScreen* s = Open(0, {"Rex"});
    OpenKeyboard(s);
    Type(s, "<<<max");
    s->KeyButtonHandler(kKeyBack);
    ASSERT_EQ(s->questionOpen, 1);
    // The callback is called directly with 0 for no and 1 for yes. A no closes only the question,
    // so BACK can be pressed again below and asks once more.
    s->YesNoCallback(0);
    EXPECT_EQ(s->state, PROFILE_KEYBOARD);
    EXPECT_STREQ(s->editBuffer, "Max");
    s->KeyButtonHandler(kKeyBack);
    s->YesNoCallback(1);
    EXPECT_EQ(s->state, PROFILE_LIST) << "yes closes the keyboard";
    EXPECT_STREQ(s->editBuffer, "Rex") << "and reverts the name";
    EXPECT_STREQ(Names->text[0], "Rex");
}

TEST_F(ProfileScreenTest, ANewGameStartsInTheChosenSlotAndKeepsTheOthers) {
    StartupScreen* s = Open(0, {"Rex", nullptr, nullptr});
    // A copy of the whole record, so that any byte changed in the other slot shows in the
    // comparison.
    const TITLE_PlayerInfoStruct before = gPlayerInfo[0];
    ClickIndicator(2);
    ASSERT_EQ(Names->selected, 2);
    OpenKeyboard(s);
    Type(s, "max");
    s->HandleButton(kKeyEnter, 1);
    EXPECT_EQ(s->state, PROFILE_BUSY) << "a fresh slot starts without a question";
    EXPECT_EQ(gCurrPlayer, &gPlayerInfo[2]);
    EXPECT_EQ(gPlayerInfo[2].inUse, 1);
    EXPECT_STREQ(gPlayerInfo[2].name, "Max");
    EXPECT_EQ(std::memcmp(&gPlayerInfo[0], &before, sizeof before), 0) << "the other slot stays as saved";
    EXPECT_EQ(gPlayerInfo[1].inUse, 0);
    for (const SavedCharacter& c : gPlayerInfo[2].characters) {
        // 0xFF in the index marks a character slot as free; a 0 left by plain clearing would not.
        EXPECT_EQ(c.index, 0xFF) << "a new game's character slots are free";
    }
    EXPECT_GE(gGameOptions.unlockedClips, 1);
    EXPECT_EQ(s->savePending, 1);
    EXPECT_NE(s->children.head, nullptr) << "the new profile is saved";
    // The press returns 1, so it counts as handled, yet no fade starts: while the save runs,
    // buttons are taken but have no effect.
    EXPECT_EQ(s->HandleButton(kProfileBack, 1), 1);
    EXPECT_FALSE(IsTransitionActive()) << "nothing reacts while busy";
}

TEST_F(ProfileScreenTest, ContinueOffersOnlyTheSlotsThatHoldAGame) {
    // Slot 0 is left empty on purpose, so that selecting the first line would be wrong here and
    // the screen has to search for a game.
    StartupScreen* s = Open(1, {nullptr, "Rex", "Max"});
    EXPECT_EQ(Names->selected, 1) << "the first slot with a game is selected";
    EXPECT_EQ(Names->nameOnEntry[0], 0);
    // a click on slot 0's indicator does not select it (the upper part of the indicators: the lowest
    // one reaches down to the BACK button)
    ClickIndicator(0);
    EXPECT_EQ(Names->selected, 1);
    ClickIndicator(2);
    EXPECT_EQ(Names->selected, 2);
    // The button is looked for after one more frame, which gives the screen the chance to add it
    // for the new selection.
    Frames(1);
    EXPECT_NE(s->GetButton(kProfileContinue), nullptr) << "CONTINUE shows for a slot with a game";
    EXPECT_EQ(s->state, PROFILE_LIST) << "the keyboard never opens in continue mode";
}

TEST_F(ProfileScreenTest, TheListShowsTheSlotsEachModeOffers) {
    const struct {
        int continueMode;
        std::vector<const char*> saved;
        const char* golden;  // what it shows
    } cases[] = {
        // three indicators, the first line selected, the empty slot among the names; BACK only
        {0, {"Rex", nullptr, "Max"}, "profile-new-game"},
        // no indicator for the empty slot, the first game selected, CONTINUE beside BACK
        {1, {nullptr, "Rex", "Max"}, "profile-continue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        Open(c.continueMode, c.saved);
        // The picture is compared after a fixed number of frames, once the screen has come in, so
        // that each run compares the same moment.
        Frames(40);
        ExpectScreen(c.golden);
        SetFrameGameMode(nullptr);
        ResetTransition();
    }
}

TEST_F(ProfileScreenTest, ANameFromASaveIsShownAsText) {
    // The name holds format directives. It has to be passed on as an argument and never as the
    // format itself: %s would read and %n would write through an argument that is not there. The
    // frames below draw it as well.
    StartupScreen* s = Open(0, {"Rex %s%n"});
    EXPECT_STREQ(Names->text[0], "Rex %s%n");
    Frames(2);
    EXPECT_EQ(s->state, PROFILE_LIST);
}

}  // namespace
