// tests/frontend/FrontendFixture.cpp: the front end's fixture and the filled save file.
#include "tests/frontend/FrontendFixture.h"

#include <cstring>

#include <zlib.h>

#include "engine/save/FileMgr.h"
#include "frontend/SaveFile.h"
#include "game/ui/Dialogs.h"
#include "game/ui/GameMode.h"
#include "platform/nand/FlashStore.h"
#include "tests/fixtures/SaveRecords.h"

namespace frontendtest {

// The expected save file is built here byte by byte, apart from the game's own writer, so that the
// two can be compared. MakeFilledSave fills the structs and the bytes in step, Install puts the
// structs into the globals, and GlobalsAsFile turns the globals back into file bytes. The
// fixture's methods start, restart and stop the save layer around each test.
const std::string kGamePath = std::string(fixtures::kFlashHome) + "/GAME";
const std::string kBannerPath = std::string(fixtures::kFlashHome) + "/banner.bin";

namespace {

// The texts are arrays of 16-bit characters, so the closing 0 has to be written out.
const unsigned short kTitle[] = {'B', 'r', 'i', 'n', 'd', 'l', 'e', 'm', 'o', 'o', 'r', 0};
const unsigned short kComment[] = {'S', 'a', 'v', 'e', ' ', 'D', 'a', 't', 'a', 0};

}  // namespace

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit an int. The vector must hold four bytes from at.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void Reseal(std::vector<uint8_t>& file) {
    // The inner call returns Adler-32's starting value. The loop stores the sum high byte first,
    // with shifts of 24, 16, 8 and 0. Any change to the bytes before the checksum calls for
    // another Reseal.
    const uLong sum = adler32(adler32(0L, Z_NULL, 0), file.data(), kSaveChecksumOffset);
    for (int i = 0; i < 4; ++i) {
        file[kSaveChecksumOffset + i] = uint8_t(sum >> (24 - 8 * i));
    }
}

FilledSave MakeFilledSave(const char* const names[3]) {
    FilledSave s;
    s.options = {0x0A0B0C0D, 55, 0x11, 80, 60, {0x21, 0x22}, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    // The fill makes a byte that nothing below writes stand out from a zero.
    s.file.assign(kSaveFileBytes, 0xEE);
    fixtures::RecordBytes options(kGameOptionsBytes);
    options.Be32(0, 0x0A0B0C0D);
    options.Be32(4, 55);
    const uint8_t tail[] = {0x11, 80, 60, 0x21, 0x22, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    options.Put(8, tail, sizeof tail);
    std::memcpy(s.file.data(), options.b.data(), kGameOptionsBytes);
    for (int i = 0; i < 3; ++i) {
        fixtures::RecordBytes expect(kPlayerInfoBytes);
        TITLE_PlayerInfoStruct p = fixtures::FilledPlayer(expect);
        // The whole name field is cleared in the struct and in the bytes, so nothing from
        // FilledPlayer remains behind a shorter name. Each name must fit the field with its NUL.
        std::memset(p.name, 0, sizeof p.name);
        std::strcpy(p.name, names[i]);
        std::memset(&expect.b[0], 0, sizeof p.name);
        expect.Put(0, names[i], std::strlen(names[i]));
        p.stage = i;
        expect.Be32(40, uint32_t(i));
        // a save marks every record
        expect.Be32(kSaveMarkerOffset, kSaveRecordMarker);
        s.players[i] = p;
        std::memcpy(&s.file[kSaveRecordsOffset + i * kPlayerInfoBytes], expect.b.data(), kPlayerInfoBytes);
    }
    // The sum covers the options and all three records, so it comes after the last of them is in
    // place.
    Reseal(s.file);
    std::fill(s.file.begin() + kSaveChecksumOffset + 4, s.file.end(), 0);
    return s;
}

void Install(const FilledSave& save) {
    gGameOptions = save.options;
    for (int i = 0; i < 3; ++i) {
        gPlayerInfo[i] = save.players[i];
    }
}

std::vector<uint8_t> GlobalsAsFile() {
    std::vector<uint8_t> file(kSaveFileBytes);
    // a copy, so that the marking does not change what is compared
    GameOptions options = gGameOptions;
    TITLE_PlayerInfoStruct players[3] = {gPlayerInfo[0], gPlayerInfo[1], gPlayerInfo[2]};
    // Writing marks the records in the globals themselves, so the copies taken above are put back
    // afterwards.
    WriteSaveFile(file.data(), nullptr);
    gGameOptions = options;
    for (int i = 0; i < 3; ++i) {
        gPlayerInfo[i] = players[i];
    }
    return file;
}

}  // namespace frontendtest

void FrontendTest::SetUp() {
    UiTest::SetUp();
    FileMgrReset();
    ASSERT_EQ(FileMgrInit(), 1);
    FileMgrSaveBannerInfo(frontendtest::kTitle, frontendtest::kComment);
    InitOptions();
    InitPlayer(0, 0);
}

void FrontendTest::TearDown() {
    // Faults set by a test are cleared before anything else is shut down, and the base fixture
    // goes last, the reverse of SetUp.
    host::SetFlashFaults({});
    FileMgrReset();
    UiTest::TearDown();
}

void FrontendTest::Reboot() {
    // The options and player records in memory are not reset here, so a test that wants to see
    // what the store gives back must change or clear them itself.
    host::ResetFlashStore();
    FileMgrReset();
    ASSERT_EQ(FileMgrInit(), 1);
    FileMgrSaveBannerInfo(frontendtest::kTitle, frontendtest::kComment);
}

const char* FrontendTest::ShownText(GameMode* mode) {
    // No mode and a mode without children both give null. The cast below is unchecked, so the mode
    // passed must be one whose first child is a ModalDialog.
    if (!mode || !mode->children.head) {
        return nullptr;
    }
    // the overlays' children are all dialogs
    return static_cast<ModalDialog*>(mode->children.head->element)->text;
}
