// Characters: the definitions text read whole or refused, the registry's queries, the command rows and
// sound ids, the pointer's selection spheres and the animation tables.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/framework/Goal.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "game/Startup.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Elevators.h"
#include "game/world/Pointer.h"
#include "particles/MoodIcons.h"
#include "particles/ParticleManager.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"

namespace {

// Parses definition texts into the static character registry, then queries the registry, its
// characters and their dogs by registry index. Because the registry is shared, the fixture sets it
// up before a test and disposes of it afterwards. Tests that need somebody in the world call
// Place, which links a character to an actor record held by the fixture instead of one from the
// actor pool. Several tests also point game globals, such as the current player, at data of their
// own and put them back at the end.
const char* const kGoodText = R"(// the hotel's characters
TEXTURES
{
    "Person"  // people
    "DOG"
}
BODY_TYPES { "human" "Dog" }
UPDATE_VALUES
{
    0 10 20 30 40 50 60 70 80 90
    1 2 3 4 5 6 7 8 9 10
    12
}
CHARACTERS
{
    1 "Tamsin" "HUMAN" "person" "none" 1.0 0 3
    2 "Wilbur" "human" "person" "person" 1.25 0 4
    400 "Rufus" "dog" "dog" "dog" 0.8 1 7 M 1 2 3 4 5 6 12 -3 0 9 10 0
    500 "Clover" 17 "dog" "dog" 0.9 2 8 F 0 0 0 0 0 0 0 0 5 2 11 0
    600 "Puppy" "poodle" "dog" "dog" .5 3 9 F 9 9 9 9 9 9 9 9 9 4 12 0
}
)";

// Gives a test an empty registry, a fresh ramHeap2 and zeroed actor records. The records are
// members of the fixture, so placing somebody needs no actor pool.
class CharacterTest : public HeapTest {
protected:
    void SetUp() override {
        HeapTest::SetUp();
        void* block = nullptr;
        // Parsing gives the characters root goals at once, so the heap for goals has to be ready
        // before any text is read.
        ASSERT_EQ(AllocateMemory(&block, kRamHeap2Bytes), 1);
        ASSERT_EQ(InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes, 400, 32, 0, 0),
                  1);
        ASSERT_EQ(Character::Init(), 1);
        std::memset(actors, 0, sizeof actors);
    }
    void TearDown() override {
        for (int i = 0; i < Character::GetCount(); ++i) {
            // The records belong to the fixture, so the links are cut before Dispose can meet an
            // actor that did not come from the pool.
            Character::Get(i)->characterActor = nullptr;
        }
        Character::Dispose();
        HeapTest::TearDown();
    }

    int Parse(const char* text) {
        // The parser takes a writable buffer, so it works on a copy. The copy is gone on return,
        // so the names the tests read later cannot point into it.
        std::string copy = text;
        return Character::ParseDefinitionsText(copy.data());
    }
    // Puts the character in the world on a record of the test's own, visible.
    void Place(Character* c, float x, float y, float z) {
        // Records are picked by registry index, so only the first 8 characters can be placed.
        actor* a = &actors[c->registryIndex];
        a->visible = 1;
        a->owner = c;
        // Both directions are set, owner and characterActor, as code may start from either the
        // actor or the character.
        c->characterActor = a;
        c->x = x;
        c->y = y;
        c->z = z;
    }

    static constexpr int kRamHeap2Bytes = 256 * 1024;
    actor actors[8];
};

// The five entries cover a listed person, a person without a command row, and dogs of types 1, 2
// and 3. Some fields are out of range or malformed on purpose, to show which are clamped, which
// fall back to 0 and which leave the rest of the entry readable.
TEST_F(CharacterTest, DefinitionsFillTheRegistryAndTheMoodTables) {
    ASSERT_EQ(Parse(kGoodText), 1);
    ASSERT_EQ(Character::GetCount(), 5);
    Character* tamsin = Character::Get(0);
    EXPECT_TRUE(tamsin->IsHuman());
    EXPECT_STREQ(tamsin->name, "Tamsin");
    // The body group follows from the place in BODY_TYPES, compared without regard to case:
    // "human" is first and gives 1107, "Dog" second and gives 1108.
    EXPECT_EQ(tamsin->bodyGroup, 1107);
    // A texture id has group 1101 in its upper 16 bits and the place in TEXTURES in the lower:
    // "person" is 0 and "dog" is 1.
    EXPECT_EQ(tamsin->texture1, 1101 << 16);
    EXPECT_EQ(tamsin->texture2, 0) << "a texture not listed";
    EXPECT_EQ(tamsin->portrait, 3);
    EXPECT_EQ(tamsin->commandRow, 0);
    EXPECT_EQ(Character::Get(1)->commandRow, 255) << "a person outside the five";
    EXPECT_FLOAT_EQ(Character::Get(1)->scale, 1.25f);

    Dog* rufus = Character::Get(2)->GetDog();
    ASSERT_NE(rufus, nullptr);
    EXPECT_EQ(rufus->id, 400);
    EXPECT_EQ(rufus->type, 1);
    EXPECT_EQ(rufus->registryIndex, 2);
    EXPECT_EQ(rufus->bodyGroup, 1108);
    EXPECT_EQ(rufus->texture2, (1101 << 16) + 1);
    EXPECT_EQ(rufus->dogNumber, 7);
    EXPECT_EQ(rufus->sex, 'M');
    // The text gives eight rates, 1 2 3 4 5 6 12 -3, stored from index 1. Here 12 becomes 9 and -3
    // becomes 0, and the ninth has no field in the text.
    EXPECT_EQ(std::vector<int>(rufus->moodRates + 1, rufus->moodRates + 10),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 0, 0}))
        << "rates clamped to 0..9, rate 9 always 0";
    EXPECT_EQ(rufus->value, 1) << "clamped to 1..9";
    EXPECT_EQ(rufus->loyalty, 4) << "clamped to 1..4";
    EXPECT_EQ(rufus->portrait, 10);
    EXPECT_EQ(rufus->commandRow, 0);
    EXPECT_EQ(rufus->moodLevels[0], 0);
    // The text does not set the starting levels, so just their step of 300 and their upper bound
    // are checked.
    for (int m = 1; m < kDogMoods; ++m) {
        EXPECT_EQ(rufus->moodLevels[m] % 300, 0);
        EXPECT_LE(rufus->moodLevels[m], 300000);
    }
    Dog* clover = Character::Get(3)->GetDog();
    EXPECT_EQ(clover->bodyGroup, 0) << "a body field that is no quoted string is not listed";
    EXPECT_EQ(clover->texture1, (1101 << 16) + 1) << "and the fields after it still read";
    EXPECT_EQ(Character::Get(4)->bodyGroup, 0) << "a body type not listed";
    // The text has .5, so a number may begin with its decimal point.
    EXPECT_FLOAT_EQ(Character::Get(4)->scale, 0.5f);

    // The 21 values are read in order: ten update values, ten stage multipliers, then the wait in
    // seconds, 12, stored as 12000 milliseconds.
    EXPECT_EQ(gDogMoodUpdateValues[9], 90);
    EXPECT_EQ(gDogMoodStageMultiplier[0], 1);
    EXPECT_EQ(gDogMoodStageMultiplier[9], 10);
    EXPECT_EQ(gDogMoodSatisfiedWaitTime, 12000);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(Character::Get(i)->GetGoal(), nullptr) << "every character has its root from the start";
    }
    EXPECT_EQ(Character::Get(0)->GetGoal()->GetType(), GOAL_TYPE_HUMAN_DECIDE);
    EXPECT_EQ(Character::Get(2)->GetGoal()->GetType(), GOAL_TYPE_DOG_DECIDE);
}

// The wait is given in seconds and kept as milliseconds in a 32-bit int. 2147483 seconds make
// 2147483000, which still fits below 2147483647; one second more would not, so larger values stop
// at the last whole second. Negative values are held to the same size.
TEST_F(CharacterTest, TheSatisfiedWaitIsHeldToWhatItsMillisecondsCanCount) {
    const std::string lists = "TEXTURES { \"a\" } BODY_TYPES { \"a\" }\n";
    // The wait is a global that other tests could read, so it is put back at the end.
    const int saved = gDogMoodSatisfiedWaitTime;
    const struct {
        const char* seconds;
        int want;  // milliseconds
    } cases[] = {
        {"2147483", 2147483000},
        {"2147484", 2147483000},
        {"3000000", 2147483000},
        {"-3000000", -2147483000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Twenty zeros fill the two lists of ten, so the number under test lands in the wait.
        const std::string text =
            lists + "UPDATE_VALUES { 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 " + c.seconds + " }\n";
        ASSERT_EQ(Parse(text.c_str()), 1);
        EXPECT_EQ(gDogMoodSatisfiedWaitTime, c.want);
    }
    gDogMoodSatisfiedWaitTime = saved;
}

// Each case damages one spot in a text that is otherwise well formed, and the whole read must then
// return 0. The last check parses the same building blocks undamaged, which shows that the
// refusals come from the damage and not from the shared parts.
TEST_F(CharacterTest, DamagedDefinitionsFailTheWholeRead) {
    const std::string entries = "1 \"Tamsin\" \"a\" \"a\" \"a\" 1.0 0 3\n";
    const std::string lists = "TEXTURES { \"a\" } BODY_TYPES { \"a\" }\n";
    const std::string values = "UPDATE_VALUES { 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 }\n";
    std::string tooMany = lists + "CHARACTERS {\n";
    // One entry more than the registry holds; the entries may be identical, since the good text at
    // the end uses the same line.
    for (int i = 0; i < Character::kMaxCharacters + 1; ++i) {
        tooMany += entries;
    }
    tooMany += "}\n";
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"values without their closing brace",
         lists + "UPDATE_VALUES { 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n"},
        {"too few values", lists + "UPDATE_VALUES { 0 0 0 }\n"},
        {"a word that begins no section", lists + values + "PEOPLE { }\n"},
        {"a word that begins no section first", "HELLO\n" + lists},
        {"a list without its brace", "TEXTURES \"a\" }\n"},
        {"a list entry that is no string", "TEXTURES { \"a\" b }\n"},
        {"a name without quotes", lists + "CHARACTERS { 1 Tamsin \"a\" \"a\" \"a\" 1.0 0 3 }\n"},
        {"a sex that is neither M nor F",
         lists + "CHARACTERS { 2 \"Rex\" \"a\" \"a\" \"a\" 1.0 1 1 X 0 0 0 0 0 0 0 0 1 1 0 0 }\n"},
        {"a type outside 0 to 3", lists + "CHARACTERS { 1 \"Tamsin\" \"a\" \"a\" \"a\" 1.0 7 3 }\n"},
        {"a dog entry cut short", lists + "CHARACTERS { 2 \"Rex\" \"a\" \"a\" \"a\" 1.0 1 1 M 0 0 }\n"},
        {"a 101st character", tooMany},
        {"a list after the characters, past the counted room",
         lists + "CHARACTERS { }\nTEXTURES { \"b\" \"c\" }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Parse(c.text.c_str()), 0);
        // The registry is started again after each refusal, so nothing a failed read left behind
        // can affect the next case.
        Character::Dispose();
        ASSERT_EQ(Character::Init(), 1);
    }
    EXPECT_EQ(Parse((lists + values + "CHARACTERS {\n" + entries + "}\n").c_str()), 1)
        << "the same text whole";
}

// Names are matched without regard to case. The searches by kind also return null when the name
// exists but belongs to the other kind, as with "tamsin" and FindDog.
TEST_F(CharacterTest, LookupsByNameAndKind) {
    ASSERT_EQ(Parse(kGoodText), 1);
    const struct {
        const char* name;
        int any, dog, human;  // registry index found, -1 for none
    } cases[] = {
        {"tamsin", 0, -1, 0},
        {"RUFUS", 2, 2, -1},
        {"Puppy", 4, 4, -1},
        {"Nobody", -1, -1, -1},
    };
    // Turns a result into its registry index, or -1 for null, so a failed check prints a readable
    // number instead of an address.
    auto index = [](Character* c) { return c ? int(c->registryIndex) : -1; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index(Character::Find(c.name)), c.any);
        EXPECT_EQ(index(Character::FindDog(c.name)), c.dog);
        EXPECT_EQ(index(Character::FindHuman(c.name)), c.human);
    }
    EXPECT_EQ(Character::GetDogCount(), 3);
    // Dog numbers count dogs alone: with two people ahead of them, dog 0 is registry entry 2 and
    // dog 2 is entry 4. A number past the last dog gives null.
    EXPECT_EQ(index(Character::GetDog(0)), 2);
    EXPECT_EQ(index(Character::GetDog(2)), 4);
    EXPECT_EQ(Character::GetDog(3), nullptr);
}

// The second argument lets people in, the third lets dogs in, and the fourth asks for a dog with a
// current mood. Characters without an actor are passed over, whatever the filters say.
TEST_F(CharacterTest, NextCharacterWrapsAndFilters) {
    ASSERT_EQ(Parse(kGoodText), 1);
    auto index = [](Character* c) { return c ? int(c->registryIndex) : -1; };
    EXPECT_EQ(Character::GetNextCharacter(nullptr, 0, 1, 0), nullptr) << "nobody placed";
    // One person and two dogs are placed, with unplaced characters between them, so the search has
    // something to skip.
    Place(Character::Get(0), 0, 0, 0);
    Place(Character::Get(2), 0, 0, 0);
    Place(Character::Get(4), 0, 0, 0);
    EXPECT_EQ(index(Character::GetNextCharacter(nullptr, 0, 1, 0)), 4) << "the last one is looked at first";
    EXPECT_EQ(index(Character::GetNextCharacter(Character::Get(4), 0, 1, 0)), 2) << "then the search wraps";
    // The search goes all the way round and may come back to the character it started from.
    EXPECT_EQ(index(Character::GetNextCharacter(Character::Get(0), 1, 0, 0)), 0) << "the only person";
    // Both placed dogs are without a mood, so the last filter leaves nobody until Rufus turns
    // hungry below.
    EXPECT_EQ(Character::GetNextCharacter(nullptr, 0, 1, 1), nullptr);
    Character::Get(2)->GetDog()->currentMood = DOG_MOOD_HUNGRY;
    EXPECT_EQ(index(Character::GetNextCharacter(nullptr, 0, 1, 1)), 2);
}

TEST_F(CharacterTest, RandomUnplacedDogIsNullWhenEveryDogIsPlaced) {
    ASSERT_EQ(Parse(kGoodText), 1);
    Place(Character::Get(2), 0, 0, 0);
    Place(Character::Get(4), 0, 0, 0);
    // The pick is random, so it is repeated; with two of the three dogs placed, Clover at index 3
    // is the one valid answer.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Character::GetRandomUnplacedDog(), Character::Get(3));
    }
    Place(Character::Get(3), 0, 0, 0);
    EXPECT_EQ(Character::GetRandomUnplacedDog(), nullptr);
}

// A pick needs an actor that is visible, a sphere the ray meets, and no elevator ride. Among those
// that qualify the hit closest to the ray's start wins, so the steps below change one condition at
// a time.
TEST_F(CharacterTest, SelectionTakesTheNearestSphereHit) {
    ASSERT_EQ(Parse(kGoodText), 1);
    // the ray runs along +y at height 46 from y = -500
    ptr.rayStart[0] = 0.0f;
    ptr.rayStart[1] = -500.0f;
    ptr.rayStart[2] = 46.0f;
    ptr.rayDirection[0] = 0.0f;
    ptr.rayDirection[1] = 1.0f;
    ptr.rayDirection[2] = 0.0f;
    Character* tamsin = Character::Get(0);
    Character* wilbur = Character::Get(1);
    Character* rufus = Character::Get(2);
    EXPECT_EQ(Character::GetSelectHit(), nullptr);
    // At z = 0 the sphere reaches up to 15 + 30 = 45, one unit short of the ray.
    Place(rufus, 0, 0, 0);
    EXPECT_EQ(Character::GetSelectHit(), nullptr)
        << "a dog's one sphere (centre 15, radius 30) ends below it";
    // Raised by 10, the centre is at 25, 21 below the ray and so within the radius of 30.
    rufus->z = 10.0f;
    EXPECT_EQ(Character::GetSelectHit(), rufus);
    // Wilbur stands 100 further along the ray, so his sphere is met after the dog's.
    Place(wilbur, 0, 100, 0);
    EXPECT_EQ(Character::GetSelectHit(), rufus) << "the nearer hit";
    Place(tamsin, 0, 100, 0);
    wilbur->characterActor->visible = 1;
    // Hiding the dog leaves two people on the same spot, which makes the distances equal.
    rufus->characterActor->visible = 0;
    EXPECT_EQ(Character::GetSelectHit(), tamsin) << "a tie goes to the earlier in the registry";
    tamsin->verticalMove = 1;
    EXPECT_EQ(Character::GetSelectHit(), wilbur) << "nobody riding an elevator is selected";
}

// Commands are looked up by the character's row and a slot number, and a row or kind without
// commands gives COMMAND_NONE. Sound ids are built like texture ids, with the group in the upper
// 16 bits and the item in the lower, and 0 stands for no sound.
TEST_F(CharacterTest, CommandRowsTargetsAndSounds) {
    ASSERT_EQ(Parse(kGoodText), 1);
    Character* tamsin = Character::Get(0);
    Character* wilbur = Character::Get(1);
    Character* rufus = Character::Get(2);
    Character* clover = Character::Get(3);
    Character* puppy = Character::Get(4);
    EXPECT_EQ(tamsin->GetCommand(5), COMMAND_FRONT_DESK);
    EXPECT_EQ(tamsin->GetCommand(6), COMMAND_NONE);
    EXPECT_EQ(wilbur->GetCommand(0), COMMAND_NONE) << "no row for a person outside the five";
    EXPECT_EQ(rufus->GetCommand(4), COMMAND_SEARCH);
    EXPECT_EQ(clover->GetCommand(1), COMMAND_SIT);
    EXPECT_EQ(puppy->GetCommand(0), COMMAND_NONE) << "a dog of the third kind has no commands";
    EXPECT_EQ(tamsin->GetInteractCommand(2), COMMAND_DISCIPLINE);
    EXPECT_EQ(tamsin->GetHealCommand(3), COMMAND_VITAMIN);
    EXPECT_EQ(rufus->GetHealCommand(0), COMMAND_NONE);

    EXPECT_EQ(rufus->GetBarkRSID(), (508 << 16) + 1);
    EXPECT_EQ(rufus->Get3BarkRSID(), (509 << 16) + 1);
    EXPECT_EQ(rufus->GetHowlRSID(), (510 << 16) + 1);
    // Clover's body field in the text is an unquoted 17, which left her body group at 0.
    EXPECT_EQ(clover->GetBarkRSID(), 0) << "no body group, no bark";
    EXPECT_EQ(tamsin->GetBarkRSID(), 0);
    EXPECT_FLOAT_EQ(tamsin->GetWalkSpeed(), 1.8f);
    EXPECT_FLOAT_EQ(rufus->GetWalkSpeed(), 1.5f);
    EXPECT_EQ(tamsin->GetActorType(), 2);
    EXPECT_EQ(rufus->GetActorType(), 3);

    // One entry for each command from 0 to 26, where -1 is the answer for a command without a
    // target. An id just past the table gives -1 too.
    const int targets[27] = {-1, 1, 3, 1, 2, 0, 0,  2, 2, 2, 2,  2, 0, 2,
                             2,  2, 0, 2, 0, 0, -1, 1, 1, 2, -1, 0, -1};
    for (int id = 0; id < 27; ++id) {
        EXPECT_EQ(Character::GetCommandTarget(id), targets[id]) << "command " << id;
    }
    EXPECT_EQ(Character::GetCommandTarget(27), -1);
}

TEST_F(CharacterTest, NearestHumanInTheSameRoom) {
    ASSERT_EQ(Parse(kGoodText), 1);
    // Made-up addresses that serve as two distinct rooms. They are good for comparing only, so
    // nothing called here may follow them.
    auto* roomA = reinterpret_cast<HotelRoomInfo*>(0x10);
    auto* roomB = reinterpret_cast<HotelRoomInfo*>(0x20);
    Character* rufus = Character::Get(2);
    Place(rufus, 0, 0, 0);
    rufus->room = roomA;
    // The dog is alone in the room, as nobody else is placed yet.
    EXPECT_EQ(rufus->NearestHumanInRoom(), nullptr);
    // The two people stand 30 away on opposite sides, so the distances are equal and registry
    // order decides.
    Place(Character::Get(0), 30, 0, 0);
    Place(Character::Get(1), -30, 0, 0);
    Character::Get(0)->room = roomA;
    Character::Get(1)->room = roomA;
    EXPECT_EQ(rufus->NearestHumanInRoom(), Character::Get(0)) << "a tie goes to the first";
    // With Tamsin moved to another room the tie is gone, although her distance has not changed.
    Character::Get(0)->room = roomB;
    EXPECT_EQ(rufus->NearestHumanInRoom(), Character::Get(1));
}

TEST_F(CharacterTest, HighlightWithoutFramesDrawsNothingAndKeepsItsClock) {
    ASSERT_EQ(Parse(kGoodText), 1);
    Character* rufus = Character::Get(2);
    Place(rufus, 0, 0, 0);
    rufus->SetHighlight(1);
    // A nonzero mark: with no frame group loaded the draw still returns 1 and sets the clock to 0.
    rufus->highlightClock = 70;
    EXPECT_EQ(rufus->DrawHighlightParticle(), 1) << "no frame group: no division by its size";
    EXPECT_EQ(rufus->highlightClock, 0);
}

TEST_F(CharacterTest, AMoodIconRisesAboveTheCharactersActorOnly) {
    ASSERT_EQ(Parse(kGoodText), 1);
    // The manager has to exist before a system is added, and the mood system has to be added
    // before an icon can be emitted.
    ASSERT_EQ(ParticleSystemManagerCreate(), 1);
    PARTICLESYSTEMTAG* icons = MoodSystemCreate();
    ASSERT_EQ(ParticleSystemManagerAddHotelSystem(icons), 1);
    Character* rufus = Character::Get(2);
    Character* clover = Character::Get(3);
    // Without an actor there is no position to rise from, so the call returns 0 and adds nothing.
    EXPECT_EQ(EmitMoodChangedParticle(clover, 1), 0) << "not placed: no actor";
    EXPECT_EQ(EmitMoodChangedParticle(nullptr, 1), 0);
    Place(rufus, 0, 0, 0);
    // The actor's position is changed while the character's own x stays 0, so the 25 found in the
    // icon proves that it is taken from the actor.
    rufus->GetActor()->position[0] = 25.0f;
    // The 0 asks for the falling kind, which goes to the down list and leaves the up list empty.
    EXPECT_EQ(EmitMoodChangedParticle(rufus, 0), 1);
    const MOODSYSTEMTAG* s = reinterpret_cast<const MOODSYSTEMTAG*>(icons);
    EXPECT_EQ(s->upCount, 0);
    ASSERT_EQ(s->downCount, 1);
    EXPECT_EQ(s->down->quad.x, 25.0f);
    EXPECT_EQ(ParticleSystemManagerDestroy(), 1);
}

// The player record has room for one dog that is away, by name and location. Leaving home writes
// the entry, and coming home clears it only if the entry carries that dog's name.
TEST_F(CharacterTest, LocationsAreMirroredIntoThePlayersAwayEntry) {
    ASSERT_EQ(Parse(kGoodText), 1);
    TITLE_PlayerInfoStruct player{};
    TITLE_PlayerInfoStruct* saved = gCurrPlayer;
    // The global points at a local record, so the old pointer has to be restored before the test
    // returns.
    gCurrPlayer = &player;
    Character* rufus = Character::Get(2);
    Character* clover = Character::Get(3);
    rufus->SetLocation(LOCATION_ALLEY);
    EXPECT_STREQ(player.awayName, "Rufus");
    EXPECT_EQ(player.awayLocation, LOCATION_ALLEY);
    clover->SetLocation(LOCATION_HOME);
    EXPECT_STREQ(player.awayName, "Rufus") << "another dog coming home leaves the entry alone";
    EXPECT_EQ(player.awayLocation, LOCATION_ALLEY);
    rufus->SetLocation(LOCATION_HOME);
    EXPECT_STREQ(player.awayName, "");
    EXPECT_EQ(player.awayLocation, LOCATION_HOME);
    EXPECT_EQ(rufus->GetLocation(), LOCATION_HOME);
    gCurrPlayer = saved;
}

TEST_F(CharacterTest, TheMoodIconPulsesAboveThreeQuartersAndUpsetComesFromStageFive) {
    ASSERT_EQ(Parse(kGoodText), 1);
    Dog* rufus = Character::Get(2)->GetDog();
    // Above 75 percent the step grows with the mood: 90 gives 7, 95 gives 10 and 99 gives 12. A
    // changed size starts upwards, so 40 with -2 becomes 50 at 95 percent. An unchanged size keeps
    // its direction until a bound turns it: 95 + 12 is held to 100 and the step becomes -12, while
    // 3 - 7 is held to 0 and the step becomes 7.
    const struct {
        int percent;
        int pulseBefore, stepBefore;
        int pulse, step;
    } cases[] = {
        {75, 40, 1, 40, 1},    // at 75 percent the icon keeps its size
        {76, 40, 1, 42, 2},    // at 76 the step is 2
        {95, 40, -2, 50, 10},  // the new step's size, positive
        {99, 95, 12, 100, -12}, {90, 3, -7, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        rufus->iconPulse = c.pulseBefore;
        rufus->iconPulseStep = c.stepBefore;
        rufus->StepIconPulse(c.percent);
        EXPECT_EQ(rufus->iconPulse, c.pulse);
        EXPECT_EQ(rufus->iconPulseStep, c.step);
    }
    TITLE_PlayerInfoStruct player{};
    TITLE_PlayerInfoStruct* saved = gCurrPlayer;
    gCurrPlayer = &player;
    rufus->currentMood = DOG_MOOD_HUNGRY;
    // Upset takes a full level of 1000000 as well as the stage; one less is not enough, as the
    // last check shows.
    rufus->moodLevels[DOG_MOOD_HUNGRY] = 1000000;
    player.stage = 4;
    EXPECT_FALSE(rufus->IsUpset());
    player.stage = 5;
    EXPECT_TRUE(rufus->IsUpset());
    rufus->moodLevels[DOG_MOOD_HUNGRY] = 999999;
    EXPECT_FALSE(rufus->IsUpset());
    gCurrPlayer = saved;
}

// Ending a placement has to undo all that came with it: the link in both directions, the gadget
// counters and the planned path. The character itself stays in the registry and can be placed
// again.
TEST_F(CharacterTest, DisposingTheActorEndsThePlacement) {
    ASSERT_EQ(Parse(kGoodText), 1);
    Character* rufus = Character::Get(2);
    Place(rufus, 0, 0, 0);
    // Taken from ramHeap2, the heap this fixture provides.
    rufus->gadgetCounters = static_cast<int8_t*>(GameAllocateRamHeap2(Character::kGadgetCounters));
    ASSERT_NE(rufus->gadgetCounters, nullptr);
    // One waypoint takes a node from the pool shared by all paths, so the InUse check below shows
    // whether it was returned.
    ASSERT_EQ(rufus->GetPath()->Append(Vector(1, 2, 3)), 1);
    // Kept apart, because the character's own pointer is null after the call and the owner still
    // has to be checked.
    actor* a = rufus->characterActor;
    EXPECT_EQ(Character::DisposeActor(a), 1);
    EXPECT_EQ(rufus->GetActor(), nullptr);
    EXPECT_EQ(rufus->gadgetCounters, nullptr);
    EXPECT_TRUE(rufus->GetPath()->Empty());
    EXPECT_EQ(Character::pathNodes.InUse(), 0);
    EXPECT_EQ(a->owner, nullptr);
}

// Reads the sample disc's real definitions instead of a text of the test's own. It ties the data
// to what the code looks up by name, id or row, so an edit to the definitions that breaks one of
// these fails here.
TEST_F(CharacterTest, TheSampleDiscHasTheCharactersThePlayNames) {
    std::ifstream file(BRINDLEMOOR_SAMPLE_DATA "/Data/Common/Text/CharacterDefs.txt");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_EQ(Parse(text.str().c_str()), 1);
    // The order matters: a name's place in this list is the command row expected for that person.
    const char* people[] = {"Tamsin", "Corwin", "Ferris", "Lorna", "Oswin"};
    for (int row = 0; row < 5; ++row) {
        Human* h = Character::FindHuman(people[row]);
        ASSERT_NE(h, nullptr) << people[row];
        EXPECT_EQ(h->commandRow, row);
        EXPECT_EQ(h->bodyGroup, 1107);
    }
    EXPECT_NE(Character::FindHuman("PoundGuard1"), nullptr);
    for (const char* dog :
         {"Rufus", "Clover", "Puppy", "Pebble", "Pippin", "Juniper", "Tumble", "Nutmeg", "Domino"}) {
        Dog* d = Character::FindDog(dog);
        ASSERT_NE(d, nullptr) << dog;
        EXPECT_EQ(d->bodyGroup, 1108) << dog;
        EXPECT_NE(d->GetBarkRSID(), 0) << dog;
    }
    EXPECT_EQ(Character::FindDog("Puppy")->id, 600);
    // Guests and strays are told apart by id alone, 400 and 500, and many dogs may share one id.
    int guests = 0, strays = 0;
    for (int i = 0; i < Character::GetCount(); ++i) {
        Character* c = Character::Get(i);
        guests += c->id == 400;
        strays += c->id == 500;
        // Portraits are counted from 0, so 16 is the highest that still has a face.
        EXPECT_LT(c->portrait, 17) << "group 936 holds 17 faces";
    }
    EXPECT_GT(guests, 0);
    // two for chapter 2's alley, one left for chapter 4's rescue, one for chapter 5's alley
    EXPECT_GE(strays, 4);
    EXPECT_NE(Character::GetDog(Character::GetDogCount() - 1)->id, 500) << "the last dog is never offered";
}

// Checks that the sound ids worked out from the definitions lead to real entries in the sample
// archive. It needs both files: the definitions supply the dogs and the archive supplies the
// groups that the ids point into.
TEST_F(CharacterTest, TheSampleDiscsDogsHaveTheirBarksAndHowls) {
    std::ifstream defs(BRINDLEMOOR_SAMPLE_DATA "/Data/Common/Text/CharacterDefs.txt");
    std::stringstream text;
    text << defs.rdbuf();
    ASSERT_EQ(Parse(text.str().c_str()), 1);
    std::ifstream in(BRINDLEMOOR_SAMPLE_DISC "/ResrcPAL.rez", std::ios::binary);
    ASSERT_TRUE(in) << "the sample disc is built with the tests";
    // The archive's bytes are copied into a test disc, so it is opened through the same file calls
    // the game uses.
    fixtures::TestDisc disc({{"ResrcPAL.rez", {std::istreambuf_iterator<char>(in), {}}}});
    // The order is fixed: the resource table is cleared and set up, then the archive is opened,
    // and then its groups can be loaded.
    ResetResources();
    ASSERT_EQ(InitResources(10000), 1);
    ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    ASSERT_EQ(LoadResourceRange(450, 512), 1) << "the fixed load's sounds";
    for (int i = 0; i < Character::GetDogCount(); ++i) {
        const Dog* d = Character::GetDog(i);
        SCOPED_TRACE(d->name);
        for (const int rsid : {d->GetBarkRSID(), d->Get3BarkRSID(), d->GetHowlRSID()}) {
            // An id of 0 means the dog has no such sound, so it is ruled out before the id is
            // looked up.
            ASSERT_NE(rsid, 0);
            EXPECT_EQ(ResourceType(RSID(rsid)), 0x4C) << (rsid >> 16) << ":" << (rsid & 0xFFFF);
            EXPECT_NE(ResourceHandle(RSID(rsid)), nullptr) << (rsid >> 16) << ":" << (rsid & 0xFFFF);
        }
    }
    EXPECT_EQ(DisposeResourceRange(450, 512), 1);
    ResetResources();
}

// A path goes along one axis at a time: x to the lift, y to its door, the ride in z, then y and x
// to the goal. Whether a lift can be used depends on a stop being listed at the height in
// question.
TEST_F(CharacterTest, PathPlansRideTheElevatorsBetweenFloors) {
    ASSERT_EQ(Parse(kGoodText), 1);
    // The stops are a global list, and any left from elsewhere would change the routes.
    elevatorCount = 0;
    ASSERT_EQ(AddElevatorLocation(Vector(100, 40, 0)), 1);
    ASSERT_EQ(AddElevatorLocation(Vector(100, 60, 200)), 1);
    ASSERT_EQ(AddElevatorLocation(Vector(-300, 50, 400)), 1);
    Character* rufus = Character::Get(2);
    struct Point {
        float x, y, z;
    };
    // In the second case the stop at height 200 is (100, 60), so the walker goes to x = 100, then
    // y = 60, rides to 200, and walks to y = -30 and x = 20. In the third there is no stop at
    // height 100, so the first waypoint is already on the target floor. In the last no stop exists
    // at 300, so the plan fails and the path is empty.
    const struct {
        const char* why;
        Point from, to;
        int ok;
        std::vector<Point> path;
    } cases[] = {
        {"the same floor: one waypoint", {0, 0, 0}, {50, 10, 0}, 1, {{50, 10, 0}}},
        {"up through the lift",
         {0, 0, 0},
         {20, -30, 200},
         1,
         {{100, 0, 0}, {100, 60, 0}, {100, 60, 200}, {100, -30, 200}, {20, -30, 200}}},
        {"from a floor without a lift",
         {0, 0, 100},
         {20, -30, 200},
         1,
         {{100, 0, 200}, {100, -30, 200}, {20, -30, 200}}},
        {"to a floor without a lift", {0, 0, 0}, {20, -30, 300}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        rufus->x = c.from.x;
        rufus->y = c.from.y;
        rufus->z = c.from.z;
        // A leftover waypoint; if planning did not clear it, the count below would be one too
        // high, even for the plan that fails.
        ASSERT_EQ(rufus->GetPath()->Append(Vector(9, 9, 9)), 1) << "an old path is dropped";
        EXPECT_EQ(rufus->PlanPathToPosition(Vector(c.to.x, c.to.y, c.to.z), 90.0f), c.ok);
        // The final heading is stored even when no route is found.
        EXPECT_FLOAT_EQ(rufus->GetPathFinalHeading(), 90.0f);
        std::vector<Point> got;
        // Follows the list from its head, which is the order in which the waypoints are walked.
        for (auto* n = rufus->GetPath()->head; n; n = n->next) {
            got.push_back({n->element.x, n->element.y, n->element.z});
        }
        ASSERT_EQ(got.size(), c.path.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, c.path[i].x) << i;
            EXPECT_FLOAT_EQ(got[i].y, c.path[i].y) << i;
            EXPECT_FLOAT_EQ(got[i].z, c.path[i].z) << i;
        }
    }
    elevatorCount = 0;
}

// The lookups are static and need no heap or registry, so this is a plain test. Postures are 0
// upright, 1 seated, 2 kneeling and 3 lying, and a move reports the posture it ends in: 106 goes
// from lying to sitting and gives 1. The ids chosen lie at the edges of the named ranges, and ids
// outside them, -1 and 153, give "UNKNOWN" with posture 0 and no transition.
TEST(CharacterAnimations, NamesPosturesAndTransitions) {
    const struct {
        int id;
        const char* name;
        int posture;
        int transition;
    } cases[] = {
        {0, "HUMAN_STAND_IDLE", 0, 0},
        {33, "HUMAN_STAND_DOGCATCHER_WALK", 0, 0},
        {34, "UNKNOWN", 0, 1},
        {35, "HUMAN_KNEEL_IDLE", 2, 0},
        {37, "HUMAN_STAND_TO_KNEEL", 2, 1},
        {38, "HUMAN_TEST1", 0, 0},
        {66, "HUMAN_TEST29", 0, 0},
        {67, "DOG_WALK", 0, 0},
        {94, "DOG_SIT_TO_STAND", 0, 1},
        {100, "DOG_LEAN_ON_GLASS_TO_STAND", 0, 0},
        {101, "DOG_SIT_IDLE", 1, 0},
        {106, "DOG_LAYDOWN_TO_SIT", 1, 1},
        {107, "DOG_LAYDOWN_IDLE", 3, 0},
        {117, "DOG_SIT_TO_LAYONSIDE", 3, 1},
        {118, "DOG_WALK_TOWARDS", 0, 0},
        {122, "DOG_BEING_CARRIED_MAD", 0, 0},
        {123, "DOG_TEST_1", 0, 0},
        {152, "DOG_TEST_30", 0, 0},
        {153, "UNKNOWN", 0, 0},
        {-1, "UNKNOWN", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(Character::GetAnimName(c.id), c.name);
        EXPECT_EQ(Character::GetAnimPosition(c.id), c.posture);
        EXPECT_EQ(Character::IsTransitionAnim(c.id), c.transition);
    }
}

}  // namespace
