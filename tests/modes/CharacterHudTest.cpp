// The character panel: the need's dot and icon from the dog's state, the message's time-out on the
// game clock and its bound, closing and pausing, the portrait click, and the panel with its speech
// box in the hotel drawn with the sample disc's fonts and pictures, and the gameplay help's panel.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "game/GameLoop.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelManagementMode.h"
#include "tests/modes/HotelFixture.h"

namespace {

// Each test builds a character panel through Panel, which hangs it under the fixture's hotel, then
// sets the state the panel reads: the dog's moods, the player's stage or the game clock. It then
// drives the panel directly with Update, Draw or ButtonHandler, or through the hotel with Click
// and Frames, and reads the panel's fields, the hotel's list of children and the pause flag. The
// clock moves only when a test writes it or runs frames, so time-outs can be checked to the
// millisecond. Two tests compare the drawn screen instead.
class CharacterHudTest : public HotelTest {
protected:
    // a panel of the character as the hotel's child
    CharacterHudOverlay* Panel(Character* c, unsigned flags) {
        // The panel is added to the hotel's children and is not deleted here; tests close it
        // through Exit, its button or a press. The check is an EXPECT because an ASSERT cannot
        // stand in a function that returns a value.
        auto* hud = new CharacterHudOverlay(c, flags, 0);
        EXPECT_EQ(hotel->AddChild(hud), 1);
        return hud;
    }
};

TEST_F(CharacterHudTest, TheDotAndTheIconFollowTheDogsNeed) {
    Dog* dog = PlacedDog("Pebble");
    CharacterHudOverlay* hud = Panel(dog, 0);
    // The expected levels fit one step for each 100,000 of need, cut at 9: 999,999 gives 9, 99,999
    // gives 0, 500,000 gives 5 and 1,500,000 still gives 9. In the upset rows the hunger of
    // 1,000,000 is the larger or equally urgent number, yet the upset level is the one shown.
    const struct {
        const char* what;
        int stage;
        int mood, level, upsetLevel;
        int shownMood, needLevel;
        bool icon;
    } cases[] = {
        {"a need at 999,999 puts the dot at its end", 0, DOG_MOOD_HUNGRY, 999999, 0, DOG_MOOD_HUNGRY, 9,
         true},
        {"a need at 99,999 puts it at its start", 0, DOG_MOOD_THIRSTY, 99999, 0, DOG_MOOD_THIRSTY, 0, true},
        {"an upset dog shows the upset icon and its level", 5, DOG_MOOD_HUNGRY, 1000000, 500000,
         DOG_MOOD_UPSET, 5, true},
        {"an upset level past the full one stays at the end", 5, DOG_MOOD_HUNGRY, 1000000, 1500000,
         DOG_MOOD_UPSET, 9, true},
        {"a need just met keeps the last icon's mood and empties the dot", 5, DOG_MOOD_NONE, 0, 0,
         DOG_MOOD_UPSET, 0, false},
    };
    // One panel goes through the rows in order, and the last row depends on it: its mood is none,
    // so the upset mood it expects is what the row before left in shownMood.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrPlayer->stage = c.stage;
        dog->currentMood = c.mood;
        dog->moodLevels[c.mood] = c.level;
        dog->moodLevels[DOG_MOOD_UPSET] = c.upsetLevel;
        hud->Update();
        EXPECT_EQ(hud->shownMood, c.shownMood);
        EXPECT_EQ(hud->needLevel, c.needLevel);
        EXPECT_EQ(hud->moodIcon.bitmap != nullptr, c.icon);
        // The dot's table offset is added to the corner of the safe area, with 5 more pixels in x
        // only. The expected level is the index, so it has to stay within the table.
        EXPECT_EQ(hud->levelDot.dx, displaySafeArea.left + 5 + dotPositions[c.needLevel][0]);
        EXPECT_EQ(hud->levelDot.dy, displaySafeArea.top + dotPositions[c.needLevel][1]);
    }
}

TEST_F(CharacterHudTest, AMessageShowsForItsTimeOnTheGameClock) {
    CharacterHudOverlay* hud = Panel(Character::Find("Corwin"), 0);
    // The clock is set before the message is issued, as the message's time counts from the moment
    // of issue.
    gGameTimer = 1000;
    hud->IssueMessage("The dog mobile is ready.", 20000);
    gGameTimer = 1000 + 19999;
    // Draw is the call that ends an expired message, so each change of the clock is followed by
    // one before the field is read.
    hud->Draw();
    EXPECT_EQ(hud->messageShowing, 1);
    PauseGame(1);
    // Only one millisecond of the message is left here, so a clock that moved at all in these
    // frames would end it.
    Frames(5);
    EXPECT_EQ(hud->messageShowing, 1) << "the clock stands while the game is paused";
    PauseGame(0);
    gGameTimer = 1000 + 20000;
    hud->Draw();
    EXPECT_EQ(hud->messageShowing, 0);
    EXPECT_EQ(hud->messageDuration, 0);
    // A duration of 0 means no time-out, which the jump of 1,000,000 ms below shows.
    hud->IssueMessage("Until closed.", 0);
    gGameTimer += 1000000;
    hud->Draw();
    EXPECT_EQ(hud->messageShowing, 1);
}

TEST_F(CharacterHudTest, ALongMessageIsCutAtItsBuffer) {
    CharacterHudOverlay* hud = Panel(Character::Find("Corwin"), 0);
    const std::string longText(400, 'w');
    // The text must be longer than the buffer for the cut to happen; the expected length leaves
    // one place for the terminator.
    hud->IssueMessage(longText.c_str(), 0);
    EXPECT_EQ(std::strlen(hud->messageText), size_t(kHudMessageSize - 1));
}

TEST_F(CharacterHudTest, APausingPanelHoldsTheGameForItsLifetime) {
    CharacterHudOverlay* hud = Panel(Character::Find("Corwin"), kHudModal | kHudClosable | kHudPause);
    // The pause flag is already set by making the panel, before any frame or Update has run.
    EXPECT_EQ(gGamePaused, 1);
    ASSERT_NE(hud->GetButton(0), nullptr) << "the CONTINUE bone button";
    hud->Update();
    EXPECT_EQ(GameMode::priorityMode, hud);
    // The button closes the panel, so from here on only the pause flag and the hotel's list are
    // read, not hud.
    hud->ButtonHandler(0);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(hotel->children.Count(), 0);
}

TEST_F(CharacterHudTest, SelectClosesAClosablePanelOrClicksThePortrait) {
    Dog* dog = PlacedDog("Pebble");
    // The portrait click works only for the hotel's selected character, so the selection has to be
    // made before the press.
    hotel->selectedCharacter = dog;
    hotel->characterHud = Panel(dog, 0);
    Click(90, 80);
    EXPECT_EQ(hotel->followSelected, 1) << "the portrait takes the camera to the selected dog";
    EXPECT_LE(hotel->followDelay, 0) << "at once";
    // This second panel has no character and may be closed by a press, while the first was made
    // without the closable flag. That is why the press at 400, 300 takes away only one of the two.
    Panel(nullptr, kHudClosable | kHudGoals);
    ASSERT_EQ(hotel->children.Count(), 2);
    Click(400, 300);
    EXPECT_EQ(hotel->children.Count(), 1) << "the goals page closes; the selected dog's panel stays";
    hotel->characterHud->Exit();
    EXPECT_EQ(hotel->characterHud, nullptr) << "the hotel forgets its panel when it goes";
}

TEST_F(CharacterHudTest, ThePanelAndItsSpeechBoxInTheHotel) {
    Dog* dog = PlacedDog("Pebble");
    dog->currentMood = DOG_MOOD_HUNGRY;
    dog->moodLevels[DOG_MOOD_HUNGRY] = 620000;
    // With the rates at zero the need stays at 620,000 while the frames run, so the dot in the
    // picture cannot drift.
    for (int& rate : dog->moodRates) {
        rate = 0;
    }
    CharacterHudOverlay* hud = Panel(dog, 0);
    hud->IssueMessage("Pebble is hungry!  Use the Feed command to give her something to eat.", 0);
    Frames(2);
    ExpectScreen("hotel-panel");
}

TEST_F(CharacterHudTest, TheGoalsPageListsTheChaptersGoals) {
    // The goal is marked before the panel is made, so the page has a check mark to draw.
    gCurrPlayer->goalDone[1] = 1;
    Panel(nullptr, kHudModal | kHudClosable | kHudGoals);
    Frames(2);  // the boxes and check marks take their places from the second frame
    ExpectScreen("hotel-goals");
}

TEST_F(CharacterHudTest, AHelpMessageIsItsSpeakersPanelUntilClosed) {
    Dog* dog = PlacedDog("Pebble");
    const struct {
        const char* what;
        int help;
        Character* about;
        const char* speaker;
        const char* text;
        bool pauses;
    } cases[] = {
        {"a hungry dog: closed by its CONTINUE button", 3, dog, "Ferris",
         "Pebble is hungry.  Have someone feed her!", true},
        {"the gadgets the dogs need: the game runs on, a select press closes it", 20, nullptr, "Corwin",
         "The dogs need gadgets!  Build new gadgets in the workshop!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Character* speaker = Character::Find(c.speaker);
        ASSERT_NE(speaker, nullptr);
        // The count is taken anew for each row and the checks are relative to it, so they do not
        // depend on what else the hotel holds.
        const int before = hotel->children.Count();
        ASSERT_EQ(GameplayHelp(c.help, c.about), 1);
        ASSERT_EQ(hotel->children.Count(), before + 1);
        // A new child goes to the head of the list, which is where the help's panel is found.
        auto* hud = static_cast<CharacterHudOverlay*>(hotel->children.head->element);
        EXPECT_EQ(hud->character, speaker) << "the panel is the speaker's, at the front of the hotel's";
        EXPECT_EQ(hud->messageShowing, 1);
        EXPECT_STREQ(hud->messageText, c.text);
        EXPECT_EQ(hud->messageDuration, 0) << "shown until closed";
        EXPECT_EQ(hud->helpVoice, c.help);
        EXPECT_EQ(gGamePaused, c.pauses ? 1 : 0);
        // The panel takes the input priority in a frame, not when GameplayHelp makes it.
        Frames(1);
        EXPECT_EQ(GameMode::priorityMode, hud) << "the panel takes the input first";
        EXPECT_EQ(GameplayHelp(c.help, c.about), 0) << "each help shows once";
        EXPECT_EQ(hotel->children.Count(), before + 1);
        if (c.pauses) {
            const GameMode::Button* cont = hud->GetButton(0);
            ASSERT_NE(cont, nullptr) << "the CONTINUE bone button";
            Click(400, 300);
            EXPECT_EQ(hotel->children.Count(), before + 1) << "a press beside the button leaves it";
            // The press lands in the middle of the button, worked out from its drawn place and
            // size. The button is still valid because the press before it left the panel open.
            Click(cont->normal.dx + cont->normal.dw / 2, cont->normal.dy + cont->normal.dh / 2);
        } else {
            // Without a CONTINUE button a press anywhere will do, so the same spot that left the
            // pausing panel open closes this one.
            EXPECT_EQ(hud->GetButton(0), nullptr);
            Click(400, 300);
        }
        EXPECT_EQ(hotel->children.Count(), before) << "the panel closed";
        EXPECT_EQ(gGamePaused, 0);
    }
}

}  // namespace
