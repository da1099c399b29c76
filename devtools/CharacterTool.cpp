// devtools/CharacterTool.cpp: the character menu, a test character playing its animations with the
// chosen playback, blending, speed and mirroring.
#include <algorithm>

#include "devtools/ToolMenus.h"
#include "engine/models/Actor.h"
#include "engine/text/PrintString.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"

namespace {

// Inclusive: the dog range runs from kFirstDogAnim to this number.
constexpr int kLastDogAnimId = 152;
constexpr int kPlaybackModes = 7;
// The index of "Frame" in playbackNames; keep it in step with that list, whose positions are the
// values handed to PlayAnimDirect.
constexpr int kPlaybackFrame = 5;

const char* const playbackNames[kPlaybackModes] = {
    "Once", "Once Reverse", "Loop", "Loop Reverse", "Ping Pong", "Frame", "Frame Reverse"};

int characterNum = 0;
int characterAnim = 0;
// The last animation played is remembered separately for people and dogs, so stepping from a
// person to a dog and back restores each one's choice.
int lastHumanAnim = 0;
int lastDogAnim = kFirstDogAnim;
// In percent: 100 gives the actor a speed of 1.0.
float animSpeed = 100.0f;
int animPlayback = 2;
int animBlending = 1;
float animTweenParam = 0.1f;

// the test actor's character, or null when the test actor is gone or belongs to none
Character* TestCharacter() {
    // The liveness test comes first, so the type of a dead actor is never read. The type test then
    // guards the cast of owner, which is done only for people and dogs.
    actor* a = testOptions.testActor;
    if (!IsLiveActor(a) || (a->type != kActorHuman && a->type != kActorDog)) {
        return nullptr;
    }
    return static_cast<Character*>(a->owner);
}

// Answers false when there is no test actor, so callers then fall to the dog range.
bool IsPersonActor() {
    return testOptions.testActor && testOptions.testActor->type == kActorHuman;
}

// Restarts the chosen animation with the current settings; the menu items end here after a change.
// Returns 0 when there is no test character to play it.
int Replay() {
    Character* c = TestCharacter();
    if (!c) {
        return 0;
    }
    c->PlayAnimDirect(characterAnim, animPlayback, 0, animBlending ? animTweenParam : 0.0f);
    // Set after the play call, so that the menu's speed is the one that stays.
    testOptions.testActor->anim.speed = 0.01f * animSpeed;
    (IsPersonActor() ? lastHumanAnim : lastDogAnim) = characterAnim;
    return 1;
}

// Accepts a null text and still returns 1, so a label request succeeds with or without a buffer.
int Labelled(char* text, const char* format, const char* value) {
    if (text) {
        PrintString(text, kMenuLabelSize, format, value);
    }
    return 1;
}

int ItemCharacterName(int action, char* text) {
    if (action == MENU_LABEL) {
        const Character* c = TestCharacter();
        return Labelled(text, "CHARACTER: %s", c ? c->name : "");
    }
    if (StepOf(action)) {
        // The wrapped number only picks the character; the old actor is replaced and the new one
        // started by the call below.
        characterNum = Wrap(characterNum, StepOf(action), Character::GetCount());
        return CharacterMenuUpdateTestActor();
    }
    return action == MENU_SELECT ? Replay() : 1;
}

int ItemCharacterAnim(int action, char* text) {
    const int first = IsPersonActor() ? 0 : kFirstDogAnim;
    const int last = IsPersonActor() ? kFirstDogAnim - 1 : kLastDogAnimId;
    if (action == MENU_LABEL) {
        if (text) {
            const char* name = Character::GetAnimName(characterAnim);
            // Numbers start from 1 within the kind's own range, so the first dog animation shows
            // as #1 and not by its table index.
            PrintString(text, kMenuLabelSize, "ANIM: #%d - %s", characterAnim - first + 1, name ? name : "");
        }
        return 1;
    }
    if (StepOf(action)) {
        // Wraps relative to the start of the range, then shifts back, so a dog can't step into the
        // human animations. The + 1 is there because last is inclusive.
        characterAnim = first + Wrap(characterAnim - first, StepOf(action), last - first + 1);
    }
    return Replay();
}

int ItemCharacterAnimLoop(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "ANIM PLAYBACK: %s", playbackNames[animPlayback]);
    }
    // An action without a step adds zero, so it leaves the mode alone and just replays.
    animPlayback = Wrap(animPlayback, StepOf(action), kPlaybackModes);
    return Replay();
}

int ItemCharacterAnimBlending(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "ANIM BLENDING: %s", animBlending ? "On" : "Off");
    }
    // With only two states, a step in either direction flips the setting.
    if (StepOf(action)) {
        animBlending = !animBlending;
    }
    return Replay();
}

int ItemCharacterAnimBlendingParam(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize, "ANIM BLENDING PARAM: %.2f", double(animTweenParam));
        }
        return 1;
    }
    // Moves by 0.01 and stops at zero, where Replay passes the same value as with blending off.
    animTweenParam = std::max(0.0f, animTweenParam + 0.01f * float(StepOf(action)));
    return Replay();
}

int ItemCharacterAnimSpeed(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize, "ANIM SPEED: %0.1f", double(animSpeed));
        }
        return 1;
    }
    animSpeed += float(StepOf(action));
    if (TestCharacter()) {
        testOptions.testActor->anim.speed = 0.01f * animSpeed;
    }
    return Replay();
}

int ItemCharacterAnimMirror(int action, char* text) {
    // Goes through TestCharacter first, so the flags are touched only on a live person or dog.
    actor* a = TestCharacter() ? testOptions.testActor : nullptr;
    if (action == MENU_LABEL) {
        return Labelled(text, "ANIM MIRROR: %s", a && (a->flags & kActorMirrored) ? "On" : "Off");
    }
    if (a && StepOf(action)) {
        // Flips the mirror bit alone and keeps the actor's other flags.
        a->flags ^= kActorMirrored;
    }
    return Replay();
}

}  // namespace

// Replaces the test actor with one for characterNum and starts its animation. On a number out of
// range, or when no actor can be made, it returns 0 and leaves testActor null.
int CharacterMenuUpdateTestActor() {
    if (TestCharacter()) {
        DisposeActor(testOptions.testActor);
    }
    // Cleared before the checks, so an early return can't leave a pointer to the disposed actor.
    testOptions.testActor = nullptr;
    if (characterNum < 0 || characterNum >= Character::GetCount()) {
        return 0;
    }
    Character* c = Character::Get(characterNum);
    // a character placed already leaves its old actor, so it never walks twice
    actor* a = c ? c->AddActor(0.0f, 0.0f, 0.0f, 180.0f) : nullptr;
    if (!a) {
        return 0;
    }
    // Must be set before Replay, which finds the character and its kind through this pointer.
    testOptions.testActor = a;
    const bool person = a->type == kActorHuman;
    characterAnim = person ? lastHumanAnim : lastDogAnim;
    // Puts the new actor into the first animation of its kind with no blending, so Replay's blend
    // starts from a known one.
    c->PlayAnimDirect(person ? 0 : kFirstDogAnim, kPlaybackFrame, 0, 0.0f);
    return Replay();
}

// The null entry ends the list, so new items go before it.
MenuItem CharacterMenu[] = {ItemCharacterName,
                            ItemCharacterAnim,
                            ItemCharacterAnimLoop,
                            ItemCharacterAnimBlending,
                            ItemCharacterAnimBlendingParam,
                            ItemCharacterAnimSpeed,
                            ItemCharacterAnimMirror,
                            nullptr};
