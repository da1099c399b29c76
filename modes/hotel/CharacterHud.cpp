// modes/hotel/CharacterHud.cpp: the character panel: its pictures refreshed from the character every
// frame, the speech box with its time-out, the goals page, and closing by a button.
#include "modes/hotel/CharacterHud.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/input/Input.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Pointer.h"
#include "modes/hotel/HotelManagementMode.h"
#include "scripting/ScriptFile.h"

// Shows either a portrait panel with an optional speech box or the goals page, as hudFlags
// decides. Update copies the goal flags and the need out of the player and the character and then
// places the portrait's pictures, which Draw paints; the speech box and the goal rows are placed
// while drawing, because their places depend on measured text. IssueMessage starts a message, and
// DrawSpeechBox both paints it and ends it when its time is up. Refresh has to run before
// LayoutPortrait, since the level dot's place is looked up by needLevel. A pause begun in the
// constructor ends in the destructor.
const int dotPositions[kHudNeedLevels][2] = {{32, 111}, {44, 114}, {57, 114}, {68, 112}, {81, 106},
                                             {89, 101}, {99, 91},  {105, 84}, {111, 71}, {113, 59}};

namespace {

constexpr int kContinueLabel = 8;  // of FrontEndStrings
constexpr int kContinueButton = 0;
constexpr int kPanelGroup = 933;  // member 2 the level dot, 9 a dog's frame, 10 the speech box
constexpr int kNeedIconGroup = 934;
constexpr int kGoalsGroup = 935;  // the background by language, 5 a check mark, 6 to 8 the boxes
constexpr int kFaceGroup = 936;
constexpr int kHumanFrame = 963;
constexpr int kHelpVoiceGroup = 0x22D;
constexpr int kNameFont = 46, kGoalsFont = 44;
constexpr int kFullLevel = 1000000;
constexpr int kHappyPercentRed = 60;
constexpr int kGoalsWrap = 300;
constexpr int kGoalsHeight = 512;  // the background's drawn height
// the portrait's screen rectangle a click on it selects, exclusive
constexpr int kPortraitLeft = 26, kPortraitRight = 154, kPortraitTop = 22, kPortraitBottom = 150;

int OriginX() {
    return displaySafeArea.left + 5;
}

int OriginY() {
    return displaySafeArea.top;
}

GC_bitmap* Picture(int id) {
    return static_cast<GC_bitmap*>(ResourceHandle(RSID(id)));
}

// the picture at its own size at (x, y) from the portrait origin; no bitmap when it is not loaded
ScreenPolyData Place(int id, int x, int y) {
    // The zero fill leaves the bitmap null and the sizes 0 for a picture that is not loaded, which
    // DrawPoly then skips. The position is set either way.
    ScreenPolyData q{};
    q.bitmap = Picture(id);
    if (q.bitmap) {
        q.sw = q.dw = q.bitmap->width;
        q.sh = q.dh = q.bitmap->height;
    }
    q.dx = OriginX() + x;
    q.dy = OriginY() + y;
    return q;
}

void DrawPoly(const ScreenPolyData& q) {
    if (q.bitmap) {
        DrawScreenPolyEx(&q);
    }
}

// The null test comes first, so this also answers 0 when there is no script file.
int ScriptRunning() {
    return scriptFile && scriptFile->Playing();
}

}  // namespace

CharacterHudOverlay::CharacterHudOverlay(Character* c, unsigned flagBits, int voice)
    : character(c),
      frame{},
      face{},
      levelDot{},
      moodIcon{},
      goalsBackground{},
      goalBoxes{},
      goalChecks{},
      messageBox{},
      goalDone{},
      messageShowing(0),
      shownMood(0),
      needLevel(0),
      messageStart(0),
      messageDuration(0),
      messageText{},
      hudFlags(flagBits),
      helpVoice(voice) {
    // Only a panel that both closes and pauses gets the button; without the pause, Input closes it
    // on a click anywhere.
    if ((hudFlags & kHudClosable) && (hudFlags & kHudPause)) {
        AddRightBoneButton(FrontEndStrings.Get(kContinueLabel), nullptr, kContinueButton);
    }
    if (hudFlags & kHudPause) {
        PauseGame(1);
    }
    // The need level has to be known before the layout below. With neither a character nor the
    // goals flag there is nothing to read.
    if (character || (hudFlags & kHudGoals)) {
        Refresh();
    }
    LayoutPortrait();
    if (hudFlags & kHudGoals) {
        LayoutGoals();
    }
}

CharacterHudOverlay::~CharacterHudOverlay() {
    if (hudFlags & kHudPause) {
        PauseGame(0);
    }
    // The hotel's pointer is cleared only while it still points here, so a panel that has already
    // taken this one's place stays registered.
    if (gHotelManagementMode && gHotelManagementMode->characterHud == this) {
        gHotelManagementMode->characterHud = nullptr;
    }
}

// A new message replaces the one showing and starts its time again from the current game clock.
// Null text is shown as an empty message.
int CharacterHudOverlay::IssueMessage(const char* text, int durationMs) {
    messageStart = gGameTimer;
    messageShowing = 1;
    // a longer text is cut, as the panel's buffer holds 263 characters
    std::strncpy(messageText, text ? text : "", sizeof messageText - 1);
    // strncpy writes no terminator when the text fills the whole length it was given, so the last
    // byte is set by hand.
    messageText[sizeof messageText - 1] = '\0';
    messageDuration = durationMs;
    return 1;
}

void CharacterHudOverlay::Refresh() {
    if ((hudFlags & kHudGoals) || (character && character->IsHuman())) {
        for (int k = 0; k < 3; ++k) {
            goalDone[k] = gCurrPlayer ? gCurrPlayer->goalDone[k] : 0;
        }
    }
    if (!character) {
        return;
    }
    // Someone without a dog record has no need, so needLevel keeps the value it had and only the
    // mood is reset.
    Dog* dog = character->GetDog();
    if (!dog) {
        shownMood = DOG_MOOD_NONE;
        return;
    }
    int level = 0;
    if (dog->currentMood != DOG_MOOD_NONE) {
        shownMood = dog->IsUpset() ? DOG_MOOD_UPSET : dog->currentMood;
        // Scales 0 to 1000000 onto ten steps: 550000 gives 5. A full 1000000 gives 10, which the
        // clamp below brings down to 9, the last entry of dotPositions. The multiplication is done
        // in 64 bits so that a large level cannot overflow it.
        level = int(static_cast<long long>(dog->moodLevels[shownMood]) * 10 / kFullLevel);
    }
    needLevel = level < 0 ? 0 : level > kHudNeedLevels - 1 ? kHudNeedLevels - 1 : level;
}

void CharacterHudOverlay::LayoutPortrait() {
    if (!character) {
        return;
    }
    if (Dog* dog = character->GetDog()) {
        frame = Place((kPanelGroup << 16) + 9, -1, 0);
        // Being upset overrides the current mood. Moods count from 1 and the icons from 0, so mood
        // 3 takes member 2 of the group; mood 0 leaves an empty picture that is not drawn.
        const int m = dog->IsUpset() ? DOG_MOOD_UPSET : dog->currentMood;
        moodIcon = m ? Place((kNeedIconGroup << 16) + m - 1, 4, 90) : ScreenPolyData{};
        levelDot = Place((kPanelGroup << 16) + 2, dotPositions[needLevel][0], dotPositions[needLevel][1]);
    } else {
        frame = Place(kHumanFrame, 1, 0);
    }
    face = Place((kFaceGroup << 16) + character->portrait, -3, -5);
}

void CharacterHudOverlay::LayoutGoals() {
    const int cx = displaySafeArea.centerX, cy = displaySafeArea.centerY;
    goalsBackground = Place((kGoalsGroup << 16) + gLanguage, cx, cy + 20);
    // The source rectangle is fixed at 512 by 256 and drawn at twice that size, in place of the
    // bitmap's own size that Place filled in.
    goalsBackground.sw = 512;
    goalsBackground.sh = 256;
    goalsBackground.dw = 1024;
    goalsBackground.dh = kGoalsHeight;
    for (int k = 0; k < 3; ++k) {
        goalBoxes[k] = Place((kGoalsGroup << 16) + 6 + k, 0, 0);
        goalChecks[k] = Place((kGoalsGroup << 16) + 5, 0, 0);
    }
}

int CharacterHudOverlay::Update() {
    // The priority is claimed again on each update, so a mode that took it in between loses it
    // here.
    if (hudFlags & kHudModal) {
        priorityMode = this;
    }
    if (character || (hudFlags & kHudGoals)) {
        Refresh();
    }
    LayoutPortrait();
    return 1;
}

int CharacterHudOverlay::Input() {
    // While a script plays, no click closes the panel or selects the character.
    if (ScriptRunning()) {
        return 0;
    }
    if (!ButtonPressed(kButtonA) && !ButtonReleased(kButtonB)) {
        return 0;
    }
    // This test comes before the portrait test, so on a closable panel without a pause even a
    // click on the portrait closes it.
    if ((hudFlags & kHudClosable) && !(hudFlags & kHudPause)) {
        Exit();
        return 1;
    }
    // The edges themselves do not count: x from 27 to 153 and y from 23 to 149 select the
    // character.
    if (ptr.x > kPortraitLeft && ptr.x < kPortraitRight && ptr.y > kPortraitTop && ptr.y < kPortraitBottom) {
        if (gHotelManagementMode) {
            gHotelManagementMode->PortraitSelectInput(character);
        }
        return 1;
    }
    return 0;
}

int CharacterHudOverlay::ButtonHandler(int id) {
    if (id == kContinueButton) {
        Exit();
    }
    return 1;
}

int CharacterHudOverlay::Draw() {
    // Leaving here also holds back the help voice, which stays pending until the first draw that
    // is not hidden.
    if (hudFlags & kHudHidden) {
        return 1;
    }
    if ((hudFlags & kHudClosable) && (hudFlags & kHudPause)) {
        ptr.DrawEnable(1);
    }
    // help voice 0 stands for none, so help message 0 is never voiced
    if (helpVoice != 0) {
        // The group goes in the upper 16 bits and the voice in the lower: voice 3 becomes
        // 0x022D0003. It is cleared below whether or not the resource exists, so it is tried once.
        const int voice = (kHelpVoiceGroup << 16) + helpVoice;
        if (ResourceType(RSID(voice))) {
            PlayHelpVO(voice);
        }
        helpVoice = 0;
    }
    if (hudFlags & kHudGoals) {
        return DrawGoals();
    }
    if (character) {
        DrawPoly(frame);
        DrawPoly(face);
        // For a person LayoutPortrait places no dot and no mood icon, so these stay without a
        // bitmap and DrawPoly passes over them.
        DrawPoly(levelDot);
        if (TextOutputSelectFont(kNameFont)) {
            TextOutputSetMode(kTextCentered);
            TextOutputFormat("%s", character->name);
            // The name is centred on the frame, at its lower edge for a dog and 15 pixels higher
            // for a person.
            TextOutputSetPosition(frame.dx + frame.dw / 2,
                                  frame.dy + frame.dh - (character->IsHuman() ? 15 : 0));
            TextOutputDraw();
        }
        DrawPoly(moodIcon);
    }
    if (messageShowing) {
        DrawSpeechBox();
    }
    return 1;
}

int CharacterHudOverlay::DrawSpeechBox() {
    const SafeArea& safe = displaySafeArea;
    const int area = gArea ? gArea->GetAreaNum() : AREA_NONE;
    int left = 135, right = safe.right - 145, top = 50;
    // The order of the tests matters: the alley keeps its top of 6 even on a screen less than 480
    // high, while the hotel on such a screen takes 88.
    if (area == AREA_ALLEY) {
        top = 6;
        right = safe.right - 50;
    } else if (safe.bottom - safe.top < 480 || area == AREA_CORWINS_WORKSHOP ||
               area == AREA_CORWINS_WORKSHOP_GADGET) {
        top = 88;
    } else if (area == 11) {
        top = 90;
        right = safe.right - 50;
    } else if (area == AREA_HOTEL) {
        top = 6;
        right = safe.right - 50;
    }
    // With a safe area from 0 to 512 and the default right edge, 367 - 140 is 227, so the box
    // starts 15 pixels further left to gain width.
    if (right - (safe.left + 140) < 250) {
        left = 120;
        right = safe.right - 145;
    }
    // The unsigned difference stays right when the clock wraps around. A message of 3000 ms
    // started at 10000 is gone at 13000. The test comes before the font is selected, so a message
    // runs out even when its font is not available.
    if (messageDuration != 0 && unsigned(gGameTimer - messageStart) >= unsigned(messageDuration)) {
        messageDuration = 0;
        messageShowing = 0;
        return 1;
    }
    if (!TextOutputSelectFont(kNameFont)) {
        return 1;
    }
    const int h = TextOutputGetFontHeight(), s = TextOutputGetInterrowSpacing();
    TextOutputSetMode(0);
    TextOutputFormat("%s", messageText);
    // The wrap width runs from the text's left edge, which is one font height inside the box, to
    // right. LineBreaks gives the number of lines, so extra counts those after the first.
    const int extra = TextOutputLineBreaks(right - (safe.left + left + 5) - h) - 1;
    messageBox = Place((kPanelGroup << 16) + 10, left, top);
    messageBox.sw = 512;
    messageBox.sh = 128;
    // Place has already added 5 to the left edge, so this width ends the box 40 pixels beyond
    // right, where the text wraps.
    messageBox.dw = right - (safe.left + left - 35);
    // With a font height of 20 and a spacing of 2, three lines give 20 + 2 * 24 = 68.
    messageBox.dh = h + extra * (h + 2 * s);
    DrawPoly(messageBox);
    // The first pass is a half-transparent black shadow, 4 pixels right of and below the text
    // drawn after it.
    RenderSetColorModulation(0, 0, 0);
    RenderSetAlphaLevel(128);
    TextOutputSetPosition(safe.left + left + h + 9, safe.top + top + h / 2 + 4);
    TextOutputDraw();
    RenderRestoreAlphaLevel();
    RenderSetColorModulation(255, 255, 255);
    // the draw moved the pen past the text: the buffer still holds the wrapped lines
    TextOutputSetPosition(safe.left + left + h + 5, safe.top + top + h / 2);
    TextOutputDraw();
    return 1;
}

int CharacterHudOverlay::DrawGoals() {
    const SafeArea& safe = displaySafeArea;
    const int cx = safe.centerX;
    if (goalsBackground.bitmap) {
        DrawScreenPolyRotEx(&goalsBackground, 270.0f);
    }
    // the boxes, then the check marks over them
    for (const ScreenPolyData& box : goalBoxes) {
        DrawPoly(box);
    }
    for (int k = 0; k < 3; ++k) {
        if (goalDone[k]) {
            DrawPoly(goalChecks[k]);
        }
    }
    if (!TextOutputSelectFont(kGoalsFont)) {
        // The colour modulation outlasts this call, so each way out leaves it white; otherwise
        // later drawing would be tinted.
        RenderSetColorModulation(255, 255, 255);
        return 1;
    }
    const int stage = gCurrPlayer ? gCurrPlayer->stage : 0;
    RenderSetColorModulation(0, 0, 100);
    TextOutputSetMode(kTextCentered);
    TextOutputFormat("%s", MovieClipStrings.Get(stage));
    TextOutputSetPosition(cx, safe.top + 25);
    TextOutputDraw();
    // In whole numbers this is cx - 170 + 85, so the goals start 85 pixels left of the centre.
    const int x = cx - kGoalsHeight / 3 + kGoalsHeight / 6;
    int y = safe.top + 70;
    TextOutputSetMode(0);
    for (int k = 0; k < 3; ++k) {
        // Each stage owns three strings in a row: stage 2 reads 6, 7 and 8.
        TextOutputFormat("%s", GoalStrings.Get(stage * 3 + k));
        const int lines = TextOutputLineBreaks(kGoalsWrap);
        TextOutputSetPosition(x, y);
        TextOutputDraw();
        goalChecks[k].dx = x - 25;
        goalChecks[k].dy = y;
        goalBoxes[k].dx = x - 25;
        goalBoxes[k].dy = y + 4;
        // A goal wrapped onto two lines pushes the next one down by two font heights.
        y += lines * TextOutputGetFontHeight();
    }
    // The last line turns red while fewer than 60 percent of the dogs are happy. Without a hotel
    // mode it keeps the normal colour.
    const int red = gHotelManagementMode && gHotelManagementMode->happyDogPercent < kHappyPercentRed;
    if (red) {
        RenderSetColorModulation(255, 0, 0);
    } else {
        RenderSetColorModulation(0, 0, 100);
    }
    TextOutputFormat("%s", ConstantGoalStrings.Get(0));
    TextOutputSetPosition(x - 15, safe.bottom - 35);
    TextOutputDraw();
    RenderSetColorModulation(255, 255, 255);
    return 1;
}
