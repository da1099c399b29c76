// tests/devtools/GameToolsTest.cpp: the audio menu's ids and volumes and the mood growth rates.
#include <algorithm>

#include "devtools/ToolMenus.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"
#include "tests/devtools/ToolFixture.h"

namespace {

using GameTools = ToolTest;

// Presses entries of the audio, mood and model menus by index and compares their labels, return
// values and the globals they edit. RootMenu is used first where entering a menu is itself under
// test, since that sets testOptions.currentMenu. The mood rates and their increment live outside
// the fixture, so the mood test puts both back before it ends.
TEST_F(GameTools, AudioEntriesStayWithinTheirRanges) {
    // The volumes start at opposite ends, so the first press on the music volume must hold at 100
    // and the first on the effects volume at 0.
    gGameOptions.musicVolume = 100;
    gGameOptions.effectsVolume = 0;
    // Rows build on each other. The sound id goes from 451 to 454 in 3 presses, 9 presses back
    // stop at 451, and 80 forward stop at 511.
    const MenuStep steps[] = {
        {0, MENU_PREVIOUS, 1, "MUSIC RSID: 451"},  {0, MENU_NEXT, 70, "MUSIC RSID: 511"},
        {1, MENU_NEXT, 3, "SOUND RSID: 454"},      {1, MENU_PREVIOUS, 9, "SOUND RSID: 451"},
        {1, MENU_NEXT, 80, "SOUND RSID: 511"},     {2, MENU_NEXT, 1, "MUSIC VOLUME: 100"},
        {2, MENU_PREVIOUS, 2, "MUSIC VOLUME: 98"}, {3, MENU_PREVIOUS, 1, "SOUND FX VOLUME: 0"},
        {3, MENU_NEXT, 5, "SOUND FX VOLUME: 5"},   {3, MENU_SELECT, 1, "SOUND FX VOLUME: 5"},
    };
    RunMenuSteps(AudioMenu, steps);
    EXPECT_EQ(gGameOptions.musicVolume, 98);
    EXPECT_EQ(gGameOptions.effectsVolume, 5);
}

TEST_F(GameTools, MoodRatesStepByTheIncrementAndStayAboveZero) {
    EnterMenu(RootMenu, nullptr);
    EXPECT_EQ(RootMenu[11](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, DogMoodMenu);
    int old[kDogMoods];
    std::copy(gDogMoodUpdateValues, gDogMoodUpdateValues + kDogMoods, old);

    // The increment is 100 at this point: 150 goes up to 250, then down to 150 and 50. One more
    // step would give -50, which is held at 1.
    gDogMoodUpdateValues[DOG_MOOD_HUNGRY] = 150;
    DogMoodMenu[0](MENU_NEXT, nullptr);
    EXPECT_EQ(gDogMoodUpdateValues[DOG_MOOD_HUNGRY], 250);
    DogMoodMenu[0](MENU_PREVIOUS, nullptr);
    DogMoodMenu[0](MENU_PREVIOUS, nullptr);
    EXPECT_EQ(gDogMoodUpdateValues[DOG_MOOD_HUNGRY], 50);
    DogMoodMenu[0](MENU_PREVIOUS, nullptr);
    EXPECT_EQ(gDogMoodUpdateValues[DOG_MOOD_HUNGRY], 1) << "not below 1";
    EXPECT_EQ(LabelOf(DogMoodMenu[0]), "Hungry Mood Update: 1");

    // The increment moves by 1 a press, so 105 presses are more than enough to take it from 100 to
    // its lower limit of 1.
    for (int i = 0; i < 105; ++i) {
        DogMoodMenu[8](MENU_PREVIOUS, nullptr);
    }
    EXPECT_EQ(LabelOf(DogMoodMenu[8]), "increment: 1");
    // Entry 7 edits index 8 because the menu leaves out index 0. With the increment now 1, the
    // rate goes from 7 to 8.
    gDogMoodUpdateValues[8] = 7;
    DogMoodMenu[7](MENU_NEXT, nullptr);
    EXPECT_EQ(LabelOf(DogMoodMenu[7]), "Dirty Mood Update: 8")
        << "entry 7 is the dirty mood, by the increment";
    EXPECT_EQ(gDogMoodUpdateValues[0], old[0]) << "entry 0 is no mood";
    DogMoodMenu[8](MENU_NEXT, nullptr);  // the increment is a file static: put it back for later tests
    for (int i = 0; i < 98; ++i) {
        DogMoodMenu[8](MENU_NEXT, nullptr);
    }
    EXPECT_EQ(LabelOf(DogMoodMenu[8]), "increment: 100");
    std::copy(old, old + kDogMoods, gDogMoodUpdateValues);
}

}  // namespace

namespace {

TEST_F(GameTools, TheModelMenuBrowsesNothingWithAnEmptyGroupList) {
    const int before = numActors;
    EXPECT_EQ(RootMenu[4](MENU_SELECT, nullptr), 1);
    EXPECT_EQ(testOptions.currentMenu, ModelMenu);
    EXPECT_EQ(numActors, before + 1) << "one model actor";
    for (int entry : {0, 1}) {
        for (int action : {MENU_NEXT, MENU_PREVIOUS}) {
            EXPECT_EQ(ModelMenu[entry](action, nullptr), 1);
        }
    }
    EXPECT_EQ(LabelOf(ModelMenu[0]), "GROUP: 0");
    EXPECT_EQ(LabelOf(ModelMenu[1]), "OFFSET: 0");
    EXPECT_EQ(ModelMenu[0](MENU_SELECT, nullptr), 0) << "no member to show";

    EXPECT_EQ(LabelOf(ModelMenu[2]), "SCALE: 1.000");
    actor* a = nullptr;
    ASSERT_EQ(AddActor(0, 0, 0, kActorModel, &a), 1);
    a->scale[0] = a->scale[1] = a->scale[2] = 1.0f;
    testOptions.testActor = a;
    // Two steps up and one down leave a single step of 0.01 above 1.
    ModelMenu[2](MENU_NEXT, nullptr);
    ModelMenu[2](MENU_NEXT, nullptr);
    ModelMenu[2](MENU_PREVIOUS, nullptr);
    EXPECT_FLOAT_EQ(a->scale[2], 1.01f);
}

}  // namespace
