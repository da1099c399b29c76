#include "tests/game/SavedProfile.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "frontend/SaveFile.h"
#include "game/flow/GameFlow.h"
#include "tests/fixtures/TempFlashStore.h"

namespace programtest {

namespace fs = std::filesystem;

uint32_t SaveProfileInSecondChapter(const fs::path& nand) {
    // the options of a new game, with the first chapter's clip unlocked
    gGameOptions = GameOptions{42, 30, 1, 100, 100, {0, 0}, 1, {}};
    std::memset(static_cast<void*>(gPlayerInfo), 0, sizeof gPlayerInfo);
    // a new profile as the profile screen makes it, then played through the first chapter
    InitPlayer(0, 0);
    TITLE_PlayerInfoStruct& p = gPlayerInfo[0];
    std::strcpy(p.name, "Rex");
    p.stage = 1;
    p.chapterStarted = 1;
    p.tutorialDone = 1;
    p.gameStarted = 1;
    uint8_t file[kSaveFileBytes];
    uint32_t checksum = 0;
    WriteSaveFile(file, &checksum);
    const fs::path home = nand.string() + fixtures::kFlashHome;
    fs::create_directories(home);
    std::ofstream out(home / "GAME", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file), sizeof file);
    EXPECT_TRUE(out.good()) << "the save file could not be written into " << home;
    return out.good() ? checksum : 0;
}

}  // namespace programtest
