// Game flow: the player and options records byte for byte as the save file holds them, goals, the
// chapter's end at 60 % happy dogs, the next chapter's start and the gameplay help's bounds.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/memory/Heap.h"
#include "engine/models/Actor.h"
#include "frontend/SaveFile.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/base/SaveStream.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/os/ConsoleLib.h"
#include "scripting/ScriptFile.h"
#include "tests/fixtures/SaveRecords.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"

namespace {

using Bytes = fixtures::RecordBytes;
using fixtures::FilledPlayer;

// Writes the record into a buffer filled with 0xCC, so a byte that Transfer skips shows up as 0xCC
// in the caller's comparison instead of passing as a zero. Transfer serves both directions and so
// needs a record it may change, which is why p is not const. The checks are EXPECT because gtest's
// ASSERT needs a function that returns void.
std::vector<uint8_t> Write(TITLE_PlayerInfoStruct& p) {
    std::vector<uint8_t> out(kPlayerInfoBytes, 0xCC);
    SaveStream s(SaveStream::kWrite, out.data(), out.size());
    p.Transfer(s);
    EXPECT_TRUE(s.Ok());
    EXPECT_EQ(s.Offset(), size_t(kPlayerInfoBytes));
    return out;
}

// FilledPlayer sets the record and fills the expected bytes alongside, so a new or moved field has
// to change in both. The test goes from struct to bytes to struct to bytes. The first step alone
// fixes the layout; a round trip would also pass if reading and writing shared the same wrong
// offset.
TEST(PlayerRecord, EveryOffsetOfTheSavedRecordHoldsItsField) {
    Bytes expect(kPlayerInfoBytes);
    TITLE_PlayerInfoStruct p = FilledPlayer(expect);
    const std::vector<uint8_t> bytes = Write(p);
    // Compared byte by byte with ASSERT, so a failure stops at the first wrong offset and names it
    // instead of printing two whole records.
    for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], expect.b[i]) << "byte " << i << " of the player record";
    }
    // and back: the record read holds the same fields, written again the same bytes
    TITLE_PlayerInfoStruct back;
    // Every byte starts as 0x77, so a field that the read leaves alone cannot match by luck, as it
    // might in a zeroed record.
    std::memset(static_cast<void*>(&back), 0x77, sizeof back);
    std::vector<uint8_t> in = bytes;
    SaveStream r(SaveStream::kRead, in.data(), in.size());
    back.Transfer(r);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Offset(), size_t(kPlayerInfoBytes));
    EXPECT_STREQ(back.name, "Hazel");
    EXPECT_STREQ(back.awayName, "Biscuit");
    EXPECT_EQ(back.stage, -1);
    EXPECT_EQ(back.characters[29].index, 0xFF);
    EXPECT_EQ(back.characters[3].heading, 93.0f);
    // 0x100 + 28 is 284, which needs more than one byte. A transfer that kept just the low byte
    // would give 28 here and fail.
    EXPECT_EQ(back.helpShown[28], 0x100 + 28);
    EXPECT_EQ(back.SaveRecordMarker, 0x12345678);
    // Writing the read record again covers the fields that have no check of their own above, since
    // the whole output must match the first one.
    EXPECT_EQ(Write(back), bytes);
}

// A buffer of nothing but 'A' has no zero byte in any field. Reading must put the terminator into
// the last byte of each name: one placed earlier gives too small a strlen, and a missing one lets
// strlen run on into the fields behind.
TEST(PlayerRecord, ANameWithoutItsEndIsEndedInsideItsField) {
    std::vector<uint8_t> bytes(kPlayerInfoBytes, 'A');
    TITLE_PlayerInfoStruct p;
    SaveStream r(SaveStream::kRead, bytes.data(), bytes.size());
    p.Transfer(r);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(std::strlen(p.name), sizeof p.name - 1);
    EXPECT_EQ(std::strlen(p.awayName), sizeof p.awayName - 1);
}

TEST(PlayerRecord, AShortBufferFailsTheTransfer) {
    Bytes expect(kPlayerInfoBytes);
    TITLE_PlayerInfoStruct p = FilledPlayer(expect);
    // One byte short is the tightest case: everything but the end of the record fits, so the
    // failure has to come from the bounds check on the last part of the transfer.
    std::vector<uint8_t> out(kPlayerInfoBytes - 1, 0);
    SaveStream s(SaveStream::kWrite, out.data(), out.size());
    p.Transfer(s);
    EXPECT_FALSE(s.Ok()) << "a record that does not fit must not report success";
}

// The record is two big-endian words followed by 16 single bytes, 8 + 16 = 24 in all. The values
// differ from field to field, apart from the 7 that appears twice, so swapped fields show up as
// wrong bytes.
TEST(OptionsRecord, EveryOffsetOfTheSavedRecordHoldsItsField) {
    GameOptions o = {0x0A0B0C0D, 55, 0x11, 80, 60, {0x21, 0x22}, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    Bytes expect(kGameOptionsBytes);
    expect.Be32(0, 0x0A0B0C0D);
    expect.Be32(4, 55);
    const uint8_t tail[] = {0x11, 80, 60, 0x21, 0x22, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    expect.Put(8, tail, sizeof tail);
    std::vector<uint8_t> out(kGameOptionsBytes, 0xCC);
    SaveStream s(SaveStream::kWrite, out.data(), out.size());
    o.Transfer(s);
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(s.Offset(), size_t(kGameOptionsBytes));
    EXPECT_EQ(out, expect.b);
    GameOptions back = {};
    SaveStream r(SaveStream::kRead, out.data(), out.size());
    back.Transfer(r);
    // memcmp covers the whole struct, padding included. A new field that leaves a gap between
    // members could make this differ although the fields themselves agree.
    EXPECT_EQ(std::memcmp(&back, &o, sizeof o), 0) << "the options read back differ";
}

// The defaults are checked through Transfer, in saved form: 0, 0, 0, 42 is the first word in
// big-endian order, 0, 0, 0, 30 the second, and the single bytes follow. A changed default has to
// be changed in this list too.
TEST(OptionsRecord, TheDefaultsAreTheNewGamesOnes) {
    InitOptions();
    std::vector<uint8_t> out(kGameOptionsBytes);
    SaveStream s(SaveStream::kWrite, out.data(), out.size());
    gGameOptions.Transfer(s);
    const std::vector<uint8_t> expect = {0, 0, 0, 42, 0, 0, 0, 30, 1, 100, 100, 0,
                                         0, 0, 0, 0,  0, 0, 0, 0,  0, 0,   0,   0};
    EXPECT_EQ(out, expect);
}

TEST(OptionsRecord, TheScreenLoopsDefaultGameDataLeavesEveryRecordAsItWas) {
    // what a save file's load left: options of the player's own and a profile in slot 1
    InitOptions();
    // Neither 70 nor 4 occurs among the default bytes, so a call that put the defaults back would
    // be seen in the comparison below.
    gGameOptions.brightness = 70;
    gGameOptions.unlockedClips = 4;
    Bytes expectPlayer(kPlayerInfoBytes);
    gPlayerInfo[1] = FilledPlayer(expectPlayer);
    SetPlayer(1);
    // The options are saved in their file form before the call and compared in the same form after
    // it, which covers all the saved fields at once.
    std::vector<uint8_t> options(kGameOptionsBytes);
    SaveStream os(SaveStream::kWrite, options.data(), options.size());
    gGameOptions.Transfer(os);

    EXPECT_EQ(SetDefaultGameData(), 1);
    EXPECT_EQ(gCurrPlayer, &gPlayerInfo[1]);
    EXPECT_EQ(Write(gPlayerInfo[1]), expectPlayer.b);
    // The backup has to match the profile in slot 1 as well; a backup taken from a blank or
    // default record would fail here.
    EXPECT_EQ(Write(gBackupPlayerInfo), expectPlayer.b);
    std::vector<uint8_t> after(kGameOptionsBytes);
    SaveStream as(SaveStream::kWrite, after.data(), after.size());
    gGameOptions.Transfer(as);
    EXPECT_EQ(after, options);
    const std::vector<uint8_t> zero(kPlayerInfoBytes, 0);
    EXPECT_EQ(Write(gPlayerInfo[0]), zero) << "an unused slot stays empty";
}

// the dogs of the flow's chapters, placed on records of the test's own
const char* const kCharacters = R"(TEXTURES { "Person" "DOG" }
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
    400 "Rufus" "dog" "dog" "dog" 0.8 1 7 M 1 2 3 4 5 6 12 -3 0 9 10 0
    500 "Stray" "dog" "dog" "dog" 0.9 2 8 F 0 0 0 0 0 0 0 0 5 2 11 0
    500 "Clover" "dog" "dog" "dog" 0.9 2 8 F 0 0 0 0 0 0 0 0 5 2 11 0
    600 "Puppy" "poodle" "dog" "dog" .5 3 9 F 9 9 9 9 9 9 9 9 9 4 12 0
}
)";

// Gives each test a heap, a second heap inside it, the five characters defined above and a fresh
// player record. Dogs start without an actor. A test that needs a placed dog calls Place, and one
// that needs happiness figures calls CheckWithHotel.
class FlowTest : public HeapTest {
protected:
    // The order matters: ramHeap2 is carved from a block of the base fixture's memory, so
    // HeapTest::SetUp comes first, and Character::Init comes before the definitions are parsed.
    // The fixed seed makes random choices the same on every run.
    void SetUp() override {
        HeapTest::SetUp();
        ConsoleSrand(1);
        void* block = nullptr;
        ASSERT_EQ(AllocateMemory(&block, kRamHeap2Bytes), 1);
        // The heap gets its start and its end address, not a length; the end is block plus 262144
        // bytes.
        ASSERT_EQ(InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kRamHeap2Bytes, 400, 32, 0, 0),
                  1);
        ASSERT_EQ(Character::Init(), 1);
        // The parser is handed this copy, not the literal, which must not be written to.
        std::string text = kCharacters;
        ASSERT_EQ(Character::ParseDefinitionsText(text.data()), 1);
        // The actors are plain members without an initial value, so they are cleared before a test
        // links one to a dog.
        std::memset(actors, 0, sizeof actors);
        InitOptions();
        InitPlayer(0, 0);
    }
    // The actors belong to the fixture, not to the characters, so the links to them are cut before
    // Dispose runs. The base heap goes last, in the reverse of SetUp's order.
    void TearDown() override {
        for (int i = 0; i < Character::GetCount(); ++i) {
            Character::Get(i)->characterActor = nullptr;
        }
        Character::Dispose();
        HeapTest::TearDown();
    }
    // the hotel mode whose count the chapter's check reads, made for the check and deleted after it
    int CheckWithHotel(int happyPercent, int dogs) {
        // The percentage and the dog count are written straight into the mode, so no dogs have to
        // be simulated to reach a figure such as 59 %.
        auto* hotel = new HotelManagementMode(-1);
        if (!hotel) {
            ADD_FAILURE() << "no hotel mode";
            return 0;
        }
        gHotelManagementMode = hotel;
        hotel->happyDogPercent = happyPercent;
        hotel->dogCount = dogs;
        // Any value but zero would do: it makes a reset to zero visible. The result has to be read
        // into scannerReset before the mode is deleted.
        hotel->scannerEventTime = 1234;
        const int result = CheckStageComplete();
        scannerReset = hotel->scannerEventTime == 0;
        delete hotel;
        return result;
    }
    // Links dog and actor in both directions, which is what makes a dog count as placed in these
    // tests. The registry index picks the actor, so two dogs do not share one; it must stay below
    // the eight actors held here.
    void Place(Character* c) {
        actor* a = &actors[c->registryIndex];
        a->owner = c;
        c->characterActor = a;
    }
    static constexpr int kRamHeap2Bytes = 256 * 1024;
    actor actors[8];
    bool scannerReset = false;
};

// Goals are numbered three to a stage, so flag = goal - 3 * stage. Goal 7 in stage 2 is flag 1,
// and goal 29 in stage 9 is flag 2. Goal 30 in stage 9 would be flag 3, one past the end. Goal -1
// in stage -1 works out as flag 2 and still must set nothing, so checking the flag's range alone
// is not enough.
TEST_F(FlowTest, AGoalCountsOnlyInItsOwnStage) {
    const struct {
        int stage, goal;
        int done[3];
    } cases[] = {
        {2, 7, {0, 1, 0}},  {1, 7, {0, 0, 0}},  {0, 0, {1, 0, 0}},  {9, 29, {0, 0, 1}},
        {0, -1, {0, 0, 0}}, {0, -3, {0, 0, 0}}, {9, 30, {0, 0, 0}}, {-1, -1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", goal " + std::to_string(c.goal));
        InitPlayer(0, 0);
        gCurrPlayer->stage = c.stage;
        // The call returns 1 for an ignored goal too, so the result does not tell whether a flag
        // was set.
        EXPECT_EQ(SetGoalComplete(c.goal), 1);
        EXPECT_EQ(gCurrPlayer->stage, c.stage) << "a goal must never write the stage";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(gCurrPlayer->goalDone[i], c.done[i]) << "goal flag " << i;
        }
    }
}

// Ending takes three things together: dogs in the hotel, all three goals and at least 60 %. The
// help appears when the percentage alone is lacking. With a goal open, or with no dogs, neither
// the end nor the help comes.
TEST_F(FlowTest, AChapterEndsAtSixtyPercentHappyWithItsThreeGoals) {
    const struct {
        const char* what;
        int happy, dogs;
        int goals[3];
        bool ends;
        bool help;
    } cases[] = {
        {"59 % with the three goals", 59, 10, {1, 1, 1}, false, true},
        {"60 % with the three goals", 60, 10, {1, 1, 1}, true, false},
        {"100 % with two goals", 100, 10, {1, 0, 1}, false, false},
        {"no dogs at all", 0, 0, {1, 1, 1}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InitPlayer(0, 0);
        gCurrPlayer->stage = 3;
        gCurrPlayer->chapterStarted = 1;
        gCurrPlayer->checkOutCounter = 4;
        // Copies three ints over the flags as raw memory, so goalDone has to keep int elements for
        // the cases to land in the right places.
        std::memcpy(gCurrPlayer->goalDone, c.goals, sizeof c.goals);
        gGameOptions.unlockedClips = 2;
        // The result is 1 whether or not the chapter ends; the end shows in the record, the
        // options and the scanner time.
        EXPECT_EQ(CheckWithHotel(c.happy, c.dogs), 1);
        EXPECT_EQ(scannerReset, c.ends) << "the scanner waits anew in the next chapter";
        EXPECT_EQ(gCurrPlayer->chapterStarted, c.ends ? 0 : 1);
        EXPECT_EQ(gCurrPlayer->checkOutCounter, c.ends ? 0 : 4);
        EXPECT_EQ(gCurrPlayer->goalDone[0], c.ends ? 0 : c.goals[0]);
        // Stage counts from 0 and chapters from 1: stage 3 is chapter 4, the next is chapter 5,
        // and so the clips go from 2 to 5.
        EXPECT_EQ(gGameOptions.unlockedClips, c.ends ? 5 : 2) << "the clips up to the next chapter's";
        EXPECT_EQ(gCurrPlayer->helpShown[19], c.help ? 1 : 0) << "the keep-them-happy help";
    }
}

// All three goals are set, so the missing hotel mode is the one thing that holds the chapter open.
// The check has to cope with the null pointer and still return 1.
TEST_F(FlowTest, WithoutTheHotelModeNoChapterEnds) {
    gCurrPlayer->stage = 3;
    gCurrPlayer->chapterStarted = 1;
    gCurrPlayer->goalDone[0] = gCurrPlayer->goalDone[1] = gCurrPlayer->goalDone[2] = 1;
    ASSERT_EQ(gHotelManagementMode, nullptr);
    EXPECT_EQ(CheckStageComplete(), 1);
    EXPECT_EQ(gCurrPlayer->chapterStarted, 1);
    EXPECT_EQ(gCurrPlayer->helpShown[19], 0) << "no dogs are counted without the hotel";
}

// Ending stage 1 leads to chapter 3 and would unlock 3 clips. The player already has 9, so the
// larger number has to win.
TEST_F(FlowTest, AChapterEndNeverLowersTheUnlockedClips) {
    gCurrPlayer->stage = 1;
    gCurrPlayer->goalDone[0] = gCurrPlayer->goalDone[1] = gCurrPlayer->goalDone[2] = 1;
    gGameOptions.unlockedClips = 9;
    CheckWithHotel(75, 4);
    EXPECT_EQ(gGameOptions.unlockedClips, 9);
}

// The events belong to the stage after the step up: stage 0 becomes 1, which is chapter 2, and
// stage 4 becomes 5, which is chapter 6. With Rufus as the one placed dog, a random pick can fall
// on nobody else, so the outcome is fixed without knowing the seed.
TEST_F(FlowTest, TheNextChapterStartsWithItsOwnEvents) {
    Dog* rufus = Character::FindDog("Rufus");
    Dog* clover = Character::FindDog("Clover");
    ASSERT_TRUE(rufus && clover);
    const struct {
        const char* what;
        int stage;
        bool placeRufus;
        int moodBefore;
        int moodAfter;  // Rufus's
    } cases[] = {
        {"chapter 2 makes the one placed dog sick", 0, true, DOG_MOOD_NONE, DOG_MOOD_SICK},
        {"chapter 2 without a placed dog makes none sick", 0, false, DOG_MOOD_NONE, DOG_MOOD_NONE},
        {"chapter 3 has no events", 1, true, DOG_MOOD_NONE, DOG_MOOD_NONE},
        {"chapter 6 keeps a mood other than the bathroom's", 4, true, DOG_MOOD_HOT, DOG_MOOD_HOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so both links are cut first; otherwise Rufus would still be
        // placed in the case that needs him absent.
        rufus->characterActor = nullptr;
        clover->characterActor = nullptr;
        if (c.placeRufus) {
            Place(rufus);
        }
        rufus->currentMood = c.moodBefore;
        clover->currentMood = DOG_MOOD_NONE;
        gCurrPlayer->stage = c.stage;
        EXPECT_EQ(ChapterStartEvents(), 1);
        EXPECT_EQ(gCurrPlayer->stage, c.stage + 1);
        EXPECT_EQ(rufus->currentMood, c.moodAfter);
        EXPECT_EQ(clover->currentMood, DOG_MOOD_NONE) << "an unplaced dog is never chosen";
    }
}

// Covers the stages around the one that matters: -1 steps to 0, 0 to 1, 1 to 2 and 2 to 3, and
// just the step to 1 may start a script.
TEST_F(FlowTest, OnlyTheSecondChapterStartsThePetShopTutorial) {
    const std::string text =
        "script: PetShopTutorial\nwaittimer: 40000\nendscript:\nscript: Other\nendscript:\n";
    fixtures::TestDisc disc({{"Scripts.txt", std::vector<uint8_t>(text.begin(), text.end())}});
    for (int stage : {0, 1, -1, 2}) {
        SCOPED_TRACE("from stage " + std::to_string(stage));
        // A new script file for each stage, so a script started in one round cannot still be
        // playing in the next.
        scriptFile = new ScriptFile;
        ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
        gCurrPlayer->stage = stage;
        ChapterStartEvents();
        EXPECT_EQ(scriptFile->Playing(), stage == 0 ? 1 : 0);
        delete scriptFile;
        scriptFile = nullptr;
    }
    // scriptFile is null from here on, so this is the very chapter that wants the tutorial but has
    // no scripts to take it from.
    gCurrPlayer->stage = 0;
    EXPECT_EQ(ChapterStartEvents(), 1) << "without the scripts the chapter still starts";
    EXPECT_EQ(gCurrPlayer->stage, 1);
}

// The mood is picked at random, so 19 seeds are tried and the rules checked, not one exact mood.
// Odd seeds begin with no mood and even ones with the bathroom mood; both have to be replaced.
TEST_F(FlowTest, ChapterSixGivesAPlacedDogAStartedMoodAtItsFullest) {
    Dog* rufus = Character::FindDog("Rufus");
    Place(rufus);
    for (unsigned seed = 1; seed < 20; ++seed) {
        ConsoleSrand(seed);
        rufus->currentMood = seed % 2 ? DOG_MOOD_NONE : DOG_MOOD_BATHROOM;
        // Set again in each round, because ChapterStartEvents raises the stage by one.
        gCurrPlayer->stage = 4;
        ChapterStartEvents();
        const int mood = rufus->currentMood;
        ASSERT_GE(mood, DOG_MOOD_HUNGRY);
        ASSERT_LE(mood, DOG_MOOD_DIRTY);
        EXPECT_NE(mood, DOG_MOOD_BATHROOM);
        // The limit is 6 and not 5: the stage is 5 after the step, but start stages are compared
        // by chapter number, which counts from 1.
        EXPECT_LE(Dog::moodStartStage[mood], 6) << "mood " << mood << " starts later";
        EXPECT_EQ(rufus->moodLevels[mood], 1000000);
    }
}

// One player record is taken through the stages in order, so each check builds on the state left
// by those before it. Placing Rufus is what takes him off the alley's offer; Stray and Clover are
// not placed at any point.
TEST_F(FlowTest, TheAlleyAndThePoundOfferTheirStagesDogs) {
    Dog* rufus = Character::FindDog("Rufus");
    Dog* stray = Character::FindDog("Stray");
    Dog* clover = Character::FindDog("Clover");
    gCurrPlayer->stage = 1;
    EXPECT_EQ(GetNewAlleyDog(), rufus);
    Place(rufus);
    EXPECT_EQ(GetNewAlleyDog(), nullptr) << "a stray waits for goal 1";
    gCurrPlayer->goalDone[1] = 1;
    EXPECT_EQ(GetNewAlleyDog(), stray);
    // Being away at the pound empties the alley, although stage, goals and dogs are the same as
    // when Stray was offered a line earlier.
    gCurrPlayer->awayLocation = LOCATION_POUND;
    EXPECT_EQ(GetNewAlleyDog(), nullptr);
    EXPECT_EQ(IsDogInAlley(), 0);
    gCurrPlayer->awayLocation = LOCATION_ALLEY;
    EXPECT_EQ(IsDogInAlley(), 1);
    gCurrPlayer->awayLocation = 0;
    gCurrPlayer->stage = 2;
    EXPECT_EQ(GetNewRescueDog(), clover);
    // A rescue sets flag 0 of the current stage, which is goal 6 in SetGoalComplete's count for
    // stage 2.
    DogRescued(clover);
    EXPECT_EQ(gCurrPlayer->goalDone[0], 1);
    gCurrPlayer->stage = 3;
    EXPECT_EQ(GetNewRescueDog(), stray) << "the registry's last dog is never a stray";
}

TEST_F(FlowTest, HelpIsShownOnceAndOnlyForItsTwentyNineMessages) {
    // The whole record is copied, so a write through a bad index is caught wherever in the record
    // it lands.
    const TITLE_PlayerInfoStruct before = *gCurrPlayer;
    for (int k : {-1, 29, 30, 1000}) {
        EXPECT_EQ(GameplayHelp(k, nullptr), 0) << "help " << k;
    }
    EXPECT_EQ(std::memcmp(&before, gCurrPlayer, sizeof before), 0) << "help out of range wrote the record";
    // 28 is the last valid message. The first call sets its flag, and that flag is what makes the
    // second call return 0.
    EXPECT_EQ(GameplayHelp(28, nullptr), 1);
    EXPECT_EQ(GameplayHelp(28, nullptr), 0) << "the same help twice";
    EXPECT_EQ(gCurrPlayer->helpShown[28], 1);
    EXPECT_EQ(gCurrPlayer->tutorialDone, 0) << "the words after the help must stay";
    {
        const std::string text = "script: S\nwaittimer: 40000\nendscript:\n";
        fixtures::TestDisc disc({{"Scripts.txt", std::vector<uint8_t>(text.begin(), text.end())}});
        scriptFile = new ScriptFile;
        ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
        ASSERT_EQ(scriptFile->Start("S"), 1);
        EXPECT_EQ(GameplayHelp(0, nullptr), 0) << "a playing script holds the help back";
        delete scriptFile;
        scriptFile = nullptr;
    }
    // Help that was held back must not be marked as shown, or the player would never get it once
    // the script is over.
    EXPECT_EQ(gCurrPlayer->helpShown[0], 0);
}

// The speakers are listed by help number, 29 in all. If kHelpMessages grows without a name added
// here, the extra entry is a null pointer and its comparison fails.
TEST_F(FlowTest, HelpHasItsSpeakerAndMoodsTheirHelp) {
    const char* const speakers[kHelpMessages] = {
        "Tamsin", "Oswin",  "Oswin",  "Ferris", "Lorna",  "Lorna",  "Lorna",  "Corwin", "Tamsin", "Tamsin",
        "Lorna",  "Ferris", "Ferris", "Tamsin", "Corwin", "Corwin", "Corwin", "Corwin", "Corwin", "Tamsin",
        "Corwin", "Tamsin", "Corwin", "Corwin", "Corwin", "Corwin", "Corwin", "Tamsin", "Tamsin"};
    for (int k = 0; k < kHelpMessages; ++k) {
        EXPECT_STREQ(GameplayHelpSpeaker(k), speakers[k]) << "help " << k;
    }
    // Each row is mood, help and kind. Moods 1 to 9 have help; 0, 10 and -1 lie outside and give 0
    // for both. Since 0 is also a valid help number, a kind of 0 is what tells that there is no
    // help. Mood 4 is the one row of kind 2.
    const struct {
        int mood, help, kind;
    } moods[] = {{1, 3, 1}, {2, 9, 1}, {3, 1, 1}, {4, 5, 2}, {5, 11, 1}, {6, 10, 1},
                 {7, 7, 1}, {8, 8, 1}, {9, 4, 1}, {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}};
    for (const auto& m : moods) {
        // Starts at -1, a value no row expects, so a call that leaves kind unwritten fails.
        int kind = -1;
        EXPECT_EQ(DogMoodToHelpText(m.mood, &kind), m.help) << "mood " << m.mood;
        EXPECT_EQ(kind, m.kind) << "mood " << m.mood;
    }
}

// Names match in any letter case, and an unknown name gives group 0. Tamsin shows the pattern of
// two neighbouring groups: command 1 gives 535 and command 2 gives 536. In these rows commands 1
// and 3 lead to odd groups, and 2, 4, 6 and 16 to even ones.
TEST(Voices, APersonsVoiceGroupFollowsTheNameAndTheCommand) {
    const struct {
        const char* name;
        int command, group;
    } cases[] = {{"Tamsin", 1, 535}, {"tamsin", 2, 536}, {"CORWIN", 3, 537}, {"Ferris", 16, 540},
                 {"Lorna", 6, 542},  {"Oswin", 4, 544},  {"Wilbur", 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConfirmationVoiceGroup(c.name, c.command), c.group) << c.name << " " << c.command;
    }
}

}  // namespace
