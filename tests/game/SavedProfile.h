// tests/game/SavedProfile.h: save files that the program tests put into a run's flash store before the
// run, written by the game's own save writer.
#pragma once
#include <cstdint>
#include <filesystem>

namespace programtest {

// A save file holding one profile, "Rex", past the tutorial and into the second chapter with its start
// events run and no dog placed yet, written into the flash store folder given, where the run's game
// will look for it; the file's checksum, 0 when it could not be written (with a test failure).
uint32_t SaveProfileInSecondChapter(const std::filesystem::path& nand);

// A save file as the first chapter's end leaves it, answered Yes: "Rex" past the tutorial, the lens
// viewing gadget built, Tamsin in the lobby, Corwin in his workshop and Pebble happy in the lobby, the
// goals cleared and the next chapter's start events still to run; the file's checksum as above.
uint32_t SaveProfileAtFirstChaptersEnd(const std::filesystem::path& nand);

// A save file as the second chapter's end leaves it, answered Yes: as the first chapter's end, with
// Lorna placed, Ferris in the lobby, Rufus and Tumble happy in the lobby beside Pebble, the goals cleared,
// the third chapter's clip unlocked and its start events still to run; the file's checksum as above.
uint32_t SaveProfileAtSecondChaptersEnd(const std::filesystem::path& nand);

// A save file as the third chapter's end leaves it, answered Yes: as the second chapter's end, with
// Ferris in the lobby, the feeding and water gadgets built, Pebble, Rufus, Tumble and Clover happy in
// the feeding gadget's room upstairs, the goals cleared, the fourth chapter's clip unlocked and its
// start events still to run; the file's checksum as above.
uint32_t SaveProfileAtThirdChaptersEnd(const std::filesystem::path& nand);

// A save file as the fourth chapter's end leaves it, answered Yes: as the second chapter's end, with
// Ferris and Oswin placed, Clover and Scout happy in the lobby too, the gadgets up to the grooming
// gadget built, the help those chapters showed marked shown, the goals cleared, the fifth chapter's
// clip unlocked and its start events still to run; the file's checksum as above.
uint32_t SaveProfileAtFourthChaptersEnd(const std::filesystem::path& nand);

// A save file as the fifth chapter's end leaves it, answered Yes: as the second chapter's end, with
// Ferris and Oswin placed, Clover, Scout and Biscuit happy in the lobby too, gadgets 1 to 7 built and
// none broken, the hints of the five chapters shown, the sixth chapter's clip unlocked and its start
// events still to run; the file's checksum as above.
uint32_t SaveProfileAtFifthChaptersEnd(const std::filesystem::path& nand);

// A save file as the sixth chapter's end leaves it, answered Yes: as the second chapter's end, with
// Ferris and Oswin placed, Clover, Scout and Biscuit happy beside the first three dogs, the gadgets up to
// the washing gadget built and none broken, the help of the earlier chapters shown, the goals cleared,
// the seventh chapter's clip unlocked and its start events still to run; the file's checksum as above.
uint32_t SaveProfileAtSixthChaptersEnd(const std::filesystem::path& nand);

// A save file as the seventh chapter's end leaves it, answered Yes: as the sixth chapter's end, with the
// car door and movie gadgets built, every help message marked shown, the eighth chapter's clip unlocked
// and its start events still to run; the file's checksum as above.
uint32_t SaveProfileAtSeventhChaptersEnd(const std::filesystem::path& nand);

// A save file as the eighth chapter's end leaves it, answered Yes: as the fourth chapter's end, with
// Biscuit placed and Rufus gone (adopted), Pebble, Tumble, Clover, Scout and Biscuit happy, the gadgets
// up to the second bathroom gadget built, the help those chapters showed marked shown, the goals
// cleared, the ninth chapter's clip unlocked and its start events still to run; the file's checksum as
// above.
uint32_t SaveProfileAtEighthChaptersEnd(const std::filesystem::path& nand);

// A save file as the ninth chapter's end leaves it, answered Yes: as the fourth chapter's end, with
// Rufus and Tumble adopted, Pebble, Clover, Scout and Biscuit happy in the lobby, every gadget built,
// every help marked shown, the goals cleared, the tenth chapter's clip unlocked and its start events
// still to run; the file's checksum as above.
uint32_t SaveProfileAtNinthChaptersEnd(const std::filesystem::path& nand);

}  // namespace programtest
