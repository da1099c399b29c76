// The snapshot a save takes of the live hotel: the placed characters through the actor list, up to
// thirty, their moods as bytes; the found objects as bits; the gadgets' states; free slots marked.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/models/Actor.h"
#include "frontend/SaveFile.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "platform/host/Report.h"
#include "tests/frontend/FrontendFixture.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

// The character lines write some type and texture names in another case than the lists above them,
// and the parse must still succeed. One person and one dog are enough to compare the two kinds of
// saved slot.
const char kCharacters[] = R"(TEXTURES { "Person" "DOG" }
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
}
)";

// Differs from both 0 and 0xFF, the values the snapshot writes to clear a byte or free a slot, so
// a byte still holding it was not touched.
constexpr uint8_t kKept = 0x5A;  // what a slot held before the snapshot

// ten objects and three gadgets (the placeholder first)
std::string Objects() {
    std::string text = "OBJECTS\n{\n";
    for (int i = 1; i <= 10; ++i) {
        text +=
            "  " + std::to_string(i) + " \"Part" + std::to_string(i) + "\" 93 0, 0, 5, 6 \"\", -1, -2, -3\n";
    }
    return text +
           "}\n"
           "GADGETS\n{\n"
           "  0 \"Placeholder\" \"Lobby\" \"None\" 1 1 0 0 0 0 0 0 0 0\n"
           "  1 \"Lens Viewing Gadget\" \"Lobby\" \"01_LensGadget\" 1 2 0 0 0 0 0 0 0 0\n"
           "  2 \"Chewing Gadget\" \"Check In\" \"02_ChewGadget\" 2 3 0 0 0 0 0 0 0 0\n"
           "}\n";
}

// Builds a small hotel by hand: two parsed characters, the object and gadget tables, an Area, and
// an actor list made from the fixture's own array. Tests set the live state, call PrepareSaveData
// and look at gCurrPlayer.
class SnapshotTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        MakeRamHeap2(256 * 1024);
        InitOptions();
        InitPlayer(0, 0);
        // Kept for TearDown, because List points the global at actors, which dies with the
        // fixture.
        savedList = actorList;
        std::memset(static_cast<void*>(actors), 0, sizeof actors);
        ASSERT_EQ(Character::Init(), 1);
        // The parser takes a writable buffer, so it gets a copy and the constant stays as it is.
        std::string text = kCharacters;
        ASSERT_EQ(Character::ParseDefinitionsText(text.data()), 1);
        tamsin = Character::Find("Tamsin");
        // The cast is unchecked and relies on Rufus having the dog body type in kCharacters.
        rufus = static_cast<Dog*>(Character::Find("Rufus"));
        ASSERT_NE(tamsin, nullptr);
        ASSERT_NE(rufus, nullptr);
        MakeDisc(Objects());
        LoadAll();
        ASSERT_EQ(ParseObjectDefinitions(), 1);
        gAreaFacade = new Area;
        // The record is filled with known marks before each test: characters with kKept, found
        // bits all set. Cleared, written and untouched bytes can then be told apart.
        std::memset(static_cast<void*>(gCurrPlayer->characters), kKept, sizeof gCurrPlayer->characters);
        std::memset(gCurrPlayer->foundObjects, 0xFF, sizeof gCurrPlayer->foundObjects);
    }
    void TearDown() override {
        // A test may already have deleted the area; it sets the pointer to null as well, so this
        // delete then does nothing.
        delete gAreaFacade;
        gAreaFacade = nullptr;
        actorList = savedList;
        Character::Dispose();
        ObjectsTest::TearDown();
    }
    // the actors in list order: each of the given type and owner
    void List(const std::vector<std::pair<int, void*>>& chain) {
        for (size_t i = 0; i < chain.size(); ++i) {
            actors[i].type = uint8_t(chain[i].first);
            actors[i].owner = chain[i].second;
            actors[i].next = i + 1 < chain.size() ? &actors[i + 1] : nullptr;
        }
        actorList = chain.empty() ? nullptr : &actors[0];
    }

    actor* savedList = nullptr;
    actor actors[40];
    Character* tamsin = nullptr;
    Dog* rufus = nullptr;
    int environment = 0;
};

TEST_F(SnapshotTest, CopiesThePlacedCharactersTheFoundObjectsAndTheGadgets) {
    tamsin->x = 10.5f, tamsin->y = -20.0f, tamsin->z = 3.0f, tamsin->heading = 90.0f;
    rufus->x = -1.0f, rufus->y = 2.0f, rufus->z = 0.0f, rufus->heading = 270.0f;
    rufus->currentMood = 3;
    rufus->location = 4;
    // The levels sit at the edges of the scale, where a level times 255 over 1000000 is cut to a
    // whole number: 3921 gives 0.9998 and so 0, 3922 gives 1.0001 and so 1, and 500000 gives 127.5
    // and so 127. Levels outside the range are held to 0 and 255.
    const int levels[8] = {1000000, 999999, 3921, 3922, 0, 2000000, -5, 500000};
    const uint8_t bytes[8] = {255, 254, 0, 1, 0, 255, 0, 127};
    // Live levels are used from index 1 and saved bytes from index 0, so saved byte m belongs to
    // level m + 1.
    std::memcpy(&rufus->moodLevels[1], levels, sizeof levels);
    ASSERT_EQ(GetObjectCount(), 10);
    GetObjectInfo(0)->found = 1;
    GetObjectInfo(9)->found = 1;
    ASSERT_EQ(GetGadgetCount(), 3);
    GetGadgetInfo(0)->wear = 0x145;
    GetGadgetInfo(0)->broken = 1;
    GetGadgetInfo(1)->wear = 3;
    // Four actors but only two slots: the object is no character and the third actor has no owner,
    // so Rufus must land in slot 1 with no gap before him.
    List({{kActorObject, &environment}, {kActorHuman, tamsin}, {kActorDog, nullptr}, {kActorDog, rufus}});

    EXPECT_EQ(PrepareSaveData(), 1);

    const TITLE_PlayerInfoStruct& p = *gCurrPlayer;
    const SavedCharacter& person = p.characters[0];
    EXPECT_EQ(person.x, 10.5f);
    EXPECT_EQ(person.y, -20.0f);
    EXPECT_EQ(person.z, 3.0f);
    EXPECT_EQ(person.heading, 90.0f);
    EXPECT_EQ(person.index, tamsin->registryIndex);
    EXPECT_EQ(person.location, kKept) << "a person's slot keeps its dog bytes";
    EXPECT_EQ(person.moodLevels[7], kKept);
    const SavedCharacter& dog = p.characters[1];
    EXPECT_EQ(dog.heading, 270.0f) << "an actor without a character takes no slot";
    EXPECT_EQ(dog.index, rufus->registryIndex);
    EXPECT_EQ(dog.location, 4);
    EXPECT_EQ(dog.mood, 3);
    for (int m = 0; m < 8; ++m) {
        EXPECT_EQ(dog.moodLevels[m], bytes[m]) << "mood " << m + 1 << " at level " << levels[m];
    }
    EXPECT_EQ(dog.unused, kKept);
    for (int k = 2; k < kSavedCharacters; ++k) {
        EXPECT_EQ(p.characters[k].index, 0xFF) << "slot " << k << " is free";
        EXPECT_EQ(p.characters[k].mood, kKept) << "a free slot keeps its other bytes";
    }
    EXPECT_EQ(p.foundObjects[0], 0x01);
    EXPECT_EQ(p.foundObjects[1], 0x02) << "object 9 is bit 1 of byte 1";
    for (int i = 2; i < 50; ++i) {
        EXPECT_EQ(p.foundObjects[i], 0) << "byte " << i << " cleared";
    }
    // 0x145 keeps only 0x45, and the broken flag adds 0x80, which gives 0xC5.
    EXPECT_EQ(p.gadgetStates[0], 0x45 | 0x80) << "the state's low byte, broken in the top bit";
    EXPECT_EQ(p.gadgetStates[1], 3);
    // The marker goes into all three profiles, not just the current one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(uint32_t(gPlayerInfo[i].SaveRecordMarker), kSaveRecordMarker);
    }
}

TEST_F(SnapshotTest, KeepsThirtyCharactersAndSaysSo) {
    // The same dog stands in 35 separate actors, so slots are counted by actor and the last five
    // find no room. That is reported, but the call still returns 1.
    std::vector<std::pair<int, void*>> chain(35, {kActorDog, rufus});
    List(chain);
    host::StartReportCapture();
    EXPECT_EQ(PrepareSaveData(), 1);
    EXPECT_NE(host::StopReportCapture().find("Save: more than 30 characters"), std::string::npos);
    for (int k = 0; k < kSavedCharacters; ++k) {
        EXPECT_EQ(gCurrPlayer->characters[k].index, rufus->registryIndex) << "slot " << k;
    }
    EXPECT_EQ(gCurrPlayer->foundObjects[0], 0) << "the rest of the snapshot is still taken";
}

// The dog in the list must not be copied either: without gAreaFacade the characters and found bits
// keep their marks from SetUp.
TEST_F(SnapshotTest, WithoutTheHotelOnlyTheMarkersAreWritten) {
    delete gAreaFacade;
    gAreaFacade = nullptr;
    List({{kActorDog, rufus}});
    EXPECT_EQ(PrepareSaveData(), 1);
    EXPECT_EQ(gCurrPlayer->characters[0].index, kKept);
    EXPECT_EQ(gCurrPlayer->foundObjects[0], 0xFF);
    EXPECT_EQ(uint32_t(gCurrPlayer->SaveRecordMarker), kSaveRecordMarker);
}

// a hotel placed from a saved record as its activation places it, each level from its byte
TEST_F(SnapshotTest, LoadingAndSavingAgainKeepsEveryMoodByte) {
    const char* const names[3] = {"Hazel", "Rowan", "Juniper"};
    frontendtest::FilledSave save = frontendtest::MakeFilledSave(names);
    TITLE_PlayerInfoStruct& p = save.players[0];
    for (int m = 0; m < 8; ++m) {
        // Spreads the bytes over the range: 1, 38, 75 and so on up to 223, then 260, which wraps
        // to 4.
        p.characters[0].moodLevels[m] = uint8_t(1 + 37 * m);
        // The characters start 184 bytes into a record, 28 bytes each, with the mood levels from
        // byte 19. The struct and the file bytes are changed together.
        save.file[kSaveRecordsOffset + 184 + 19 + m] = uint8_t(1 + 37 * m);
    }
    p.characters[0].index = rufus->registryIndex;
    // The snapshot will write Rufus's own index, so the file must name him already, at byte 16 of
    // the slot.
    save.file[kSaveRecordsOffset + 184 + 16] = rufus->registryIndex;
    // Needed after each edit of the bytes, or the file would no longer pass as a whole save.
    frontendtest::Reseal(save.file);
    ASSERT_EQ(ReadSaveFile(save.file.data(), save.file.size()), kLoadOk);
    SetPlayer(0);

    const SavedCharacter& s = gCurrPlayer->characters[0];
    rufus->x = s.x, rufus->y = s.y, rufus->z = s.z, rufus->heading = s.heading;
    rufus->location = s.location;
    rufus->currentMood = s.mood;
    for (int m = 1; m <= 8; ++m) {
        // The level must be high enough to be cut back to the same byte: byte 1 needs at least
        // 3922, since 3921 would be saved as 0.
        rufus->moodLevels[m] = SavedByteToMoodLevel(s.moodLevels[m - 1]);
    }
    List({{kActorDog, rufus}});
    ResetObjectDefinitions();  // no objects, no gadgets: their bytes are cleared or kept
    std::memset(gCurrPlayer->foundObjects, 0, sizeof gCurrPlayer->foundObjects);
    // Thirty slots of 28 bytes after offset 184 end at 1024, where the 50 bytes of found bits
    // begin.
    std::memset(&save.file[kSaveRecordsOffset + 1024], 0, 50);
    for (int k = 1; k < kSavedCharacters; ++k) {
        // Only Rufus is listed, so the other slots become free. Just their index byte changes, for
        // slot 1 at 184 + 28 + 16 = 228, and the rest must come through as loaded.
        save.file[kSaveRecordsOffset + 184 + 28 * k + 16] = 0xFF;
    }
    frontendtest::Reseal(save.file);

    PrepareSaveData();
    EXPECT_EQ(frontendtest::GlobalsAsFile(), save.file) << "load then save gives the same file";
}

}  // namespace
