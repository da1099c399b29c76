// The front end's whole road played through the program on the sample disc: the tutorial to its end,
// the pause menu's save, the way out to the title, a reset that loads the save at start-up, and the
// profile continued from the main menu into a hotel rebuilt from its record, which a second save
// finds as the first one left it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/ProgramRun.h"
#include "tests/game/RoadFixture.h"

namespace {

using FrontEndRoad = programtest::RoadTest;

constexpr int kEnd = 2510;
constexpr int kPauseMenu = 1200;  // the pause menu over the hotel, back from the workshop
constexpr int kTitle = 1600;      // the title after quitting, its prompt showing
constexpr int kProfiles = 2280;   // the profile screen in its continue mode, Rex's slot chosen
constexpr int kContinued = 2360;  // the hotel rebuilt from Rex's record, Tamsin where she was saved

// the save file in the run's flash store, under the title's own folder
constexpr const char* kGameFile = "nand/title/00010000/52424d45/data/GAME";
constexpr size_t kFileBytes = 3776;
constexpr size_t kChecksumAt = 3756;
// record 0 of the file, and the places in it that show a profile past its tutorial
constexpr size_t kRecordAt = 24;
constexpr size_t kRecordBytes = 1244;
constexpr size_t kCharactersAt = 184;  // in a record: 30 saved characters of 28 bytes
constexpr size_t kCharacterBytes = 28;
constexpr size_t kSavedCharacters = 30;
constexpr size_t kFirstCharacterIndexAt = kRecordAt + kCharactersAt + 16;
constexpr size_t kTutorialDoneAt = kRecordAt + 1232;
constexpr int kAfterPauseSave = 1400;  // the pause menu's save written, the title not yet reached

// The bytes of the save file that differ between two saves of one game, leaving aside what play
// moves on between them: a character's place and heading (bytes 0-15 of its entry) and its need
// levels (19-26), and the checksum. Each difference as "record R character C byte B" or "byte N".
std::vector<std::string> Differences(const std::string& a, const std::string& b) {
    std::vector<std::string> found;
    for (size_t i = 0; i < a.size() && i < kChecksumAt; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        if (i >= kRecordAt) {
            const size_t record = (i - kRecordAt) / kRecordBytes;
            const size_t at = (i - kRecordAt) % kRecordBytes;
            if (at >= kCharactersAt && at < kCharactersAt + kSavedCharacters * kCharacterBytes) {
                const size_t character = (at - kCharactersAt) / kCharacterBytes;
                const size_t byte = (at - kCharactersAt) % kCharacterBytes;
                if (byte < 16 || (byte >= 19 && byte < 27)) {
                    continue;
                }
                found.push_back("record " + std::to_string(record) + " character " +
                                std::to_string(character) + " byte " + std::to_string(byte));
                continue;
            }
        }
        found.push_back("byte " + std::to_string(i));
    }
    return found;
}

const std::string kSaved = "Save: the game is saved, checksum ";
const std::string kLoaded = "Load: the save file is loaded, checksum ";

// the checksums that the debug output's lines of one kind report, in their order
std::vector<uint32_t> Checksums(const std::string& out, const std::string& line) {
    std::vector<uint32_t> sums;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
        sums.push_back(uint32_t(std::stoul(out.substr(at + line.size(), 8), nullptr, 16)));
    }
    return sums;
}

uint32_t Be32(const std::string& b, size_t at) {
    const auto u = [&](size_t i) { return uint32_t(uint8_t(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

TEST_F(FrontEndRoad, AProfileLoadedAndContinuedIsTheGameItsPauseMenuSaved) {
    // the pause menu's save as it stood before the quit, from a first run cut short after it
    EXPECT_EQ(Play("front-end.txt", kAfterPauseSave, {}), 0) << debugOutput;
    ASSERT_EQ(Checksums(debugOutput, kSaved).size(), 2u) << debugOutput;
    const std::string pauseSave = programtest::ReadText(dir / kGameFile);
    ASSERT_EQ(pauseSave.size(), kFileBytes);
    std::filesystem::remove_all(dir / "nand");
    std::filesystem::create_directories(dir / "nand");

    EXPECT_EQ(Play("front-end.txt", kEnd, {kPauseMenu, kTitle, kProfiles, kContinued}), 0) << debugOutput;
    ExpectRanToTheEnd(kEnd);
    for (const int field : {kPauseMenu, kTitle, kProfiles, kContinued}) {
        ExpectGolden(field);
    }

    // the new profile's save, the pause menu's, and the continued game's; the load after the reset
    const std::vector<uint32_t> saves = Checksums(debugOutput, kSaved);
    const std::vector<uint32_t> loads = Checksums(debugOutput, kLoaded);
    ASSERT_EQ(saves.size(), 3u) << debugOutput;
    ASSERT_EQ(loads.size(), 1u) << "only the start-up after the reset finds a save\n" << debugOutput;
    EXPECT_NE(saves[0], saves[1]) << "the tutorial's progress must reach the pause menu's save";
    EXPECT_EQ(loads[0], saves[1]) << "the start-up must load the pause menu's save";
    EXPECT_EQ(Be32(pauseSave, kChecksumAt), saves[1]) << "the cut-short run must have saved the same game";

    // the quit reached the title once the tutorial had ended, and the reset came after it
    const size_t tutorialEnd = debugOutput.find("Script 3 ended");
    ASSERT_NE(tutorialEnd, std::string::npos) << debugOutput;
    const size_t title = debugOutput.find("Game flow: the title screen", tutorialEnd);
    EXPECT_NE(title, std::string::npos) << "QUIT must lead to the title screen\n" << debugOutput;
    EXPECT_LT(title, debugOutput.find(kLoaded)) << debugOutput;
    EXPECT_NE(debugOutput.find("with 1 reset"), std::string::npos) << debugOutput;

    // the file the last save left holds Rex past the tutorial with Tamsin placed, as both saves wrote it
    const std::string file = programtest::ReadText(dir / kGameFile);
    ASSERT_EQ(file.size(), kFileBytes);
    EXPECT_EQ(Be32(file, kChecksumAt), saves[2]);
    EXPECT_EQ(file.substr(kRecordAt, 4), std::string("Rex\0", 4));
    EXPECT_EQ(uint8_t(file[kTutorialDoneAt + 1]), 1) << "the profile's tutorial must be done";
    EXPECT_NE(uint8_t(file[kFirstCharacterIndexAt]), 0xFF) << "the hotel's person must be saved";
    // the continued game saves what the pause menu saved, but for where its characters have walked
    // and how their needs have grown since
    const std::vector<std::string> differences = Differences(pauseSave, file);
    EXPECT_TRUE(differences.empty())
        << "the loaded and continued game must save as the game it was saved; first "
        << "difference: " << (differences.empty() ? "" : differences.front());
}

TEST_F(FrontEndRoad, TheMenusShowTheirScreensAndTheCreditsRollEndsByItself) {
    // fields: the options screen's three meters, the bonus menu, the credits roll with both of its
    // lines, the movie-clip menu's two columns
    const std::vector<int> screens = {560, 690, 750, 960};
    EXPECT_EQ(Play("front-end-menus.txt", 960, screens), 0) << debugOutput;
    ExpectRanToTheEnd(960);
    for (const int field : screens) {
        ExpectGolden(field);
    }
    EXPECT_TRUE(Checksums(debugOutput, kSaved).empty()) << "options left unchanged must not save\n"
                                                        << debugOutput;
    // the start-up script ends before the title; the credits' own script ends with its roll
    const size_t title = debugOutput.find("Game flow: the title screen");
    ASSERT_NE(title, std::string::npos) << debugOutput;
    EXPECT_NE(debugOutput.find("Script 1 ended", debugOutput.find("Script 1 ended", title) + 1),
              std::string::npos)
        << "the credits' script must run to its end\n"
        << debugOutput;
}

}  // namespace
