// tests/devtools/CharacterToolTest.cpp: the character menu over the characters' fixture, a person and
// a dog.
#include <string>

#include "devtools/ToolMenus.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "tests/devtools/ToolFixture.h"
#include "tests/game/characters/CharacterFixture.h"

namespace {

// Runs the character menu's entries against a registry of two characters and a small actor pool,
// and compares the labels and the test actor with what each step should give. SetUp takes away the
// fixture's own actors and fills the registry before test mode starts, so that the menu places its
// characters in the pool itself. TearDown goes the other way and clears the actor pointers once
// the pool is gone, before the base fixture ends.
class CharacterTool : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        person->characterActor = dog->characterActor = nullptr;  // placed in the pool instead
        Character::characterList[0] = person;
        Character::characterList[1] = dog;
        Character::characterCount = 2;
        ASSERT_EQ(InitializeActors(16), 1);
        ASSERT_EQ(InitTestMode(), 1);
        ASSERT_EQ(Character::GetCount(), 2);
    }
    void TearDown() override {
        DisposeTestMode();
        DestroyActors();
        person->characterActor = dog->characterActor = nullptr;
        Character::characterList[0] = Character::characterList[1] = nullptr;  // the fixture owns them
        Character::characterCount = 0;
        CharacterFixture::TearDown();
    }
};

TEST_F(CharacterTool, TheNameWrapsOverTheRegistryAndEachCharacterHasOneActor) {
    EXPECT_EQ(RootMenu[1](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, CharacterMenu);
    EXPECT_EQ(LabelOf(CharacterMenu[0]), "CHARACTER: Tamsin");
    EXPECT_EQ(numActors, 1);
    // Each step names the entry, the action, how often it is repeated and the label expected
    // afterwards. With the person at 0 and the dog at 1, going back from 0 wraps to 1, and going
    // on from 1 wraps to 0.
    const MenuStep steps[] = {
        {0, MENU_PREVIOUS, 1, "CHARACTER: Rufus"},
        {0, MENU_NEXT, 1, "CHARACTER: Tamsin"},
        {0, MENU_NEXT, 1, "CHARACTER: Rufus"},
    };
    RunMenuSteps(CharacterMenu, steps);
    EXPECT_EQ(numActors, 1) << "the old test character's actor went";
    EXPECT_EQ(testOptions.testActor, dog->GetActor());
    EXPECT_EQ(CharacterMenuUpdateTestActor(), 1);
    EXPECT_EQ(numActors, 1) << "placing it again gives it no second actor";
}

TEST_F(CharacterTool, PlaybackEntriesWrapClampAndReachTheActor) {
    ASSERT_EQ(CharacterMenuUpdateTestActor(), 1);
    // The tool may begin on either character. With only two registered, one step on reaches the
    // person.
    if (testOptions.testActor != person->GetActor()) {
        CharacterMenu[0](MENU_NEXT, nullptr);
    }
    ASSERT_EQ(testOptions.testActor, person->GetActor());
    // Labels count animations from 1 and GetAnimName from 0, so #67 is index 66. The strings are
    // named because the steps keep only their character pointers.
    const std::string last = std::string("ANIM: #67 - ") + Character::GetAnimName(66);
    const std::string first = std::string("ANIM: #1 - ") + Character::GetAnimName(0);
    const MenuStep steps[] = {
        {1, MENU_PREVIOUS, 1, last.c_str()},
        {1, MENU_NEXT, 1, first.c_str()},
        {2, MENU_LABEL, 1, "ANIM PLAYBACK: Loop"},
        {2, MENU_NEXT, 5, "ANIM PLAYBACK: Once"},
        {2, MENU_PREVIOUS, 1, "ANIM PLAYBACK: Frame Reverse"},
        {3, MENU_NEXT, 1, "ANIM BLENDING: Off"},
        {4, MENU_PREVIOUS, 20, "ANIM BLENDING PARAM: 0.00"},
        {5, MENU_PREVIOUS, 150, "ANIM SPEED: -50.0"},
        {6, MENU_NEXT, 1, "ANIM MIRROR: On"},
    };
    RunMenuSteps(CharacterMenu, steps);
    // The label shows a percentage and the actor holds a factor: -50.0 arrives as -0.5, and a
    // negative speed is allowed.
    EXPECT_FLOAT_EQ(testOptions.testActor->anim.speed, -0.5f);
    EXPECT_TRUE(testOptions.testActor->flags & kActorMirrored);
}

}  // namespace
