// tests/frontend/FrontendFixture.h: the sample disc's pre-game state with a flash store of its own,
// the save layer started as start-up leaves it, the options at their defaults and player 0 chosen;
// and the save file's three profiles filled field by field, with the file they must give.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/GameFlow.h"
#include "tests/fixtures/TempFlashStore.h"
#include "tests/game/ui/UiFixture.h"

class GameMode;

namespace frontendtest {

extern const std::string kGamePath;    // the save file's console path
extern const std::string kBannerPath;  // the banner's

// The options and records 0 to 2 with values of their own (record i named names[i], at stage i), and
// the 3,776 bytes a save must make of them: every record marked, the checksum from zlib, zeros after.
struct FilledSave {
    GameOptions options;
    TITLE_PlayerInfoStruct players[3];
    std::vector<uint8_t> file;
};
FilledSave MakeFilledSave(const char* const names[3]);
// The records and options put into the game's globals.
void Install(const FilledSave& save);
// The options and the three saved records as the game holds them, as a save would write them; the
// globals are left as they were.
std::vector<uint8_t> GlobalsAsFile();
// The big-endian word at byte at.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at);
// The zlib checksum of the first 3,756 bytes written at 3,756, as a save writes it.
void Reseal(std::vector<uint8_t>& file);

}  // namespace frontendtest

class FrontendTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // the console started again: the store closed and opened, the save layer anew
    void Reboot();
    // the dialog the mode shows (its first child), or null
    static const char* ShownText(GameMode* mode);

    fixtures::TempFlashStore store;
};
