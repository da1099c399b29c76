// Faults met through the whole program on the sample disc: the drive failing during each kind of load,
// the flash store failing during each save, and the remote lost and found. Each fault is made by the
// host's fault options (--disc-fault, --flash-fault) or by the replay's own lines, so the game meets it
// as it would on the console, in the middle of its own road.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/SaveFile.h"
#include "tests/fixtures/TempFlashStore.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/RoadFixture.h"
#include "tests/game/SavedProfile.h"

namespace {

namespace fs = std::filesystem;

class FaultRoad : public programtest::RoadTest {
protected:
    // The screenshot at the field given is within 1 % of pixels of a golden of tests/game/golden/, another
    // road's or, when ours, one that BRINDLEMOOR_UPDATE_GOLDEN=1 writes from this run.
    void ExpectLike(int field, const std::string& golden, bool ours = false) const {
        const std::string path = std::string(BRINDLEMOOR_GOLDEN) + "/" + golden;
        if (const char* update = std::getenv("BRINDLEMOOR_UPDATE_GOLDEN"); ours && update && *update == '1') {
            std::error_code failed;
            fs::copy_file(Shot(field), path, fs::copy_options::overwrite_existing, failed);
            EXPECT_FALSE(failed) << "the golden " << path << " could not be written: " << failed.message();
            return;
        }
        EXPECT_LT(programtest::DifferentPixels(Shot(field).string(), path), 0.01)
            << "field " << field << " must look as " << golden << " does; this run's is " << Shot(field);
    }

    static std::string ReadText(const fs::path& path) { return programtest::ReadText(path); }

    fs::path SaveFile() const { return (dir / "nand").string() + fixtures::kFlashHome + "/GAME"; }

    // The store holds a whole save, and a start-up loads it; or it holds none, and the
    // start-up finds none.
    void ExpectTheNextStartUpLoadsTheStoredSave() {
        const std::string file = ReadText(SaveFile());
        if (file.empty()) {
            ASSERT_EQ(Play("faults-load.txt", 220, {}), 0) << debugOutput;
            EXPECT_NE(debugOutput.find("Load: no game is loaded (outcome 2)"), std::string::npos)
                << "with no file, no save\n"
                << debugOutput;
            return;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
        ASSERT_EQ(ReadSaveFile(bytes, file.size()), kLoadOk) << "the store must hold a whole save";
        ASSERT_EQ(Play("faults-load.txt", 220, {}), 0) << debugOutput;
        char loaded[64];
        std::snprintf(loaded, sizeof loaded, "Load: the save file is loaded, checksum %08x",
                      unsigned(SaveFileChecksum(bytes, kSaveChecksumOffset)));
        EXPECT_NE(debugOutput.find(loaded), std::string::npos) << "the next start-up loads it\n"
                                                               << debugOutput;
    }
};

uint32_t Be32(const std::string& b, size_t at) {
    const auto u = [&](size_t i) { return uint32_t(uint8_t(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// "ResrcPAL.rez@FROM-TO": the bytes of the sample archive that resource id's data fills, or those
// from the start of one id's data to the end of another's, or those past its first skip bytes
std::string ArchiveBytes(int id, int lastId = 0, uint32_t skip = 0) {
    const std::string archive = programtest::ReadText(std::string(BRINDLEMOOR_SAMPLE_DISC) + "/ResrcPAL.rez");
    if (archive.size() < 4096) {
        ADD_FAILURE() << "the sample archive cannot be read";
        return "ResrcPAL.rez";
    }
    const size_t trailer = archive.size() - 2048;
    const uint32_t first = Be32(archive, trailer + 4), count = Be32(archive, trailer + 8);
    const size_t table = trailer - (count * 24 + 2047) / 2048 * 2048;
    const auto header = [&](int i) { return table + size_t(i - int(first)) * 24; };
    const uint32_t from = Be32(archive, header(id)) + skip;
    const int last = lastId ? lastId : id;
    const uint32_t to = Be32(archive, header(last)) + Be32(archive, header(last) + 4);
    return "ResrcPAL.rez@" + std::to_string(from) + "-" + std::to_string(to);
}

// The drive reports trouble during each kind of load; the disc-error screen shows its message, the
// load waits in the drive, and once the drive is idle again the game goes on from where it was, as
// if the pause had not been, only later. Each case's replay is the road's own with the fault's fields
// added where the fault holds the game.
struct DiscFault {
    const char* name;
    const char* replay;
    int from;  // the fault meets the first read of its bytes from this field on
    // the archive's bytes the read touches: from the data of one id to the end of another's, less the
    // first skip bytes
    int id, lastId;
    uint32_t skip;
    const char* status;
    int fields;
    int code;    // the status's drive state
    int during;  // a field of the fault, its screen then shown
    int frames;
    // a field after the fault, and the golden of the road without it that it must look like
    int after;
    const char* like;
    const char* then;  // a line of the game's own after the fault
    // ten fields of the fault in which the sound is paused, and ten after it in which it plays (0: not
    // listened to)
    int quietAt, soundAt;
    bool profile;  // the run continues the profile of SaveProfileInSecondChapter
};

// The loudest sample of the left channel of the run's sound output between two fields.
int LoudestBetween(const fs::path& wav, int fromField, int toField) {
    const std::string bytes = programtest::ReadText(wav);
    const size_t data = bytes.find("data");
    if (data == std::string::npos) {
        ADD_FAILURE() << "no sound output in " << wav;
        return 0;
    }
    // 16-bit stereo at 32,000 samples a second: 640 a field
    int loudest = 0;
    for (size_t at = data + 8 + size_t(fromField) * 640 * 4;
         at + 2 <= bytes.size() && at < data + 8 + size_t(toField) * 640 * 4; at += 4) {
        const int v = int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
        loudest = std::max(loudest, v < 0 ? -v : v);
    }
    return loudest;
}

const DiscFault kDiscFaults[] = {
    // the setup file's range, read right after the archive opens; boot.txt 40 fields later
    {"StartUpRange", "faults-start-up.txt", 0, 11, 11, 0, "cover-open", 40, 5, 26, 490, 480, "boot-440.png",
     "Game flow: the title screen", 0, 0, false},
    // the workshop's texture and layer groups as the tutorial's last step enters it
    {"AreaGroups", "faults-workshop.txt", 1000, 131, 132, 0, "wrong-disc", 40, 6, 1050, 1130, 1128,
     "tutorial-1088.png", "Script 3 ended", 0, 0, false},
    // the pound's texture and layer groups as its Pound button fades to it in rescue-pound.txt
    {"PoundGroups", "faults-pound.txt", 700, 133, 134, 0, "no-disc", 40, 4, 760, 1205, 820,
     "rescue-pound-780.png", "Pound: Rufus is paid for", 0, 0, true},
    // the hotel tune's fifth block of sound, well into the tune
    {"Stream", "new-game.txt", 900, 515, 515, 256 + 4 * 32768, "retry", 40, 11, 950, 1000, 0, nullptr,
     "Power off: the services are shut down", 940, 980, false},
    // the intro movie's frames half-way through it
    {"Movie", "intro.txt", 180, 81, 81, 0, "fatal", 30, -1, 200, 400, 0, nullptr, "Load: no game is loaded",
     0, 0, false},
};

void PrintTo(const DiscFault& c, std::ostream* os) {
    *os << c.name;
}

class DiscFaultRoad : public FaultRoad, public ::testing::WithParamInterface<DiscFault> {};

TEST_P(DiscFaultRoad, WaitsOnTheDiscErrorScreenAndGoesOn) {
    const DiscFault& c = GetParam();
    if (c.profile) {
        programtest::SaveProfileInSecondChapter(dir / "nand");
    }
    const std::string fault = std::to_string(c.from) + ":" + ArchiveBytes(c.id, c.lastId, c.skip) + ":" +
                              c.status + ":" + std::to_string(c.fields);
    std::vector<int> shots = {c.during};
    if (c.after) {
        shots.push_back(c.after);
    }
    const fs::path wav = dir / "sound.wav";
    ASSERT_EQ(Play(c.replay, c.frames, shots,
                   "--disc-fault " + fault + (c.soundAt ? " --wav '" + wav.string() + "'" : std::string())),
              0)
        << debugOutput;
    ExpectRanToTheEnd(c.frames);
    programtest::ExpectInOrder(debugOutput,
                               {"DVD: the drive reports status " + std::to_string(c.code),
                                "FileHandleErrors: drive status " + std::to_string(c.code), c.then});
    // the status's message on a black screen
    ExpectLike(c.during, std::string("faults-disc-") + c.status + ".png", true);
    if (c.like) {
        ExpectLike(c.after, c.like);
    }
    if (c.soundAt) {
        EXPECT_EQ(LoudestBetween(wav, c.quietAt, c.quietAt + 10), 0)
            << "the sound pauses while the screen shows";
        EXPECT_GT(LoudestBetween(wav, c.soundAt, c.soundAt + 10), 1000) << "the music plays on after it";
    }
}

INSTANTIATE_TEST_SUITE_P(EachKindOfLoad, DiscFaultRoad, ::testing::ValuesIn(kDiscFaults),
                         [](const ::testing::TestParamInfo<DiscFault>& info) { return info.param.name; });

// The flash store fails in the middle of a save: the pause menu's save of rescue-pound-saved.txt (its
// writing begins at field 776) and the options screen's save of changed options in
// faults-options.txt (its last write at field 595), whose new files would differ from the profile's
// old one, and the profile screen's first save of a new profile in new-game.txt, with no file before
// it. The store keeps what it held, and the next start-up loads that: the old save, or none.
struct SaveFault {
    const char* name;
    const char* replay;
    int frames;
    bool previous;  // a profile saved before the run
    const char* fault;
    const char* says;  // the save's outcome in the debug output
    bool keeps;        // the store holds what it held before
};

const SaveFault kSaveFaults[] = {
    {"PauseMenu", "rescue-pound-saved.txt", 900, true, "", "Save: the game is saved", false},
    {"PauseMenuWriteError", "rescue-pound-saved.txt", 900, true, "700:write-error",
     "Save: the game is not saved", true},
    {"PauseMenuShortTransfer", "rescue-pound-saved.txt", 900, true, "700:short-transfer",
     "Save: the game is not saved", true},
    {"PauseMenuPowerCut", "rescue-pound-saved.txt", 900, true, "700:power-cut", "Save: the game is not saved",
     true},
    {"OptionsScreen", "faults-options.txt", 700, true, "", "Save: the game is saved", false},
    {"OptionsScreenWriteError", "faults-options.txt", 700, true, "590:write-error",
     "Save: the game is not saved", true},
    {"OptionsScreenShortTransfer", "faults-options.txt", 700, true, "590:short-transfer",
     "Save: the game is not saved", true},
    {"OptionsScreenPowerCut", "faults-options.txt", 700, true, "590:power-cut", "Save: the game is not saved",
     true},
    {"NewProfile", "new-game.txt", 700, false, "", "Save: the game is saved", false},
    {"NewProfileWriteError", "new-game.txt", 700, false, "500:write-error", "Save: the game is not saved",
     true},
    {"NewProfilePowerCut", "new-game.txt", 700, false, "500:power-cut", "Save: the game is not saved", true},
};

void PrintTo(const SaveFault& c, std::ostream* os) {
    *os << c.name;
}

class SaveFaultRoad : public FaultRoad, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaultRoad, LeavesThePreviousSaveToLoad) {
    const SaveFault& c = GetParam();
    if (c.previous) {
        programtest::SaveProfileInSecondChapter(dir / "nand");
    }
    const std::string before = ReadText(SaveFile());
    ASSERT_EQ(Play(c.replay, c.frames, {}, *c.fault ? std::string("--flash-fault ") + c.fault : ""), 0)
        << debugOutput;
    // the store's own failures are reported in the debug output; the run goes on all the same
    EXPECT_NE(debugOutput.find("ended by the power button at field " + std::to_string(c.frames)),
              std::string::npos)
        << debugOutput;
    programtest::ExpectInOrder(
        debugOutput, {c.previous ? "Load: the save file is loaded" : "Load: no game is loaded", c.says});
    EXPECT_EQ(ReadText(SaveFile()) == before, c.keeps)
        << "the old file stays unless a new one replaced it whole";
    ExpectTheNextStartUpLoadsTheStoredSave();
}

INSTANTIATE_TEST_SUITE_P(EachSavePath, SaveFaultRoad, ::testing::ValuesIn(kSaveFaults),
                         [](const ::testing::TestParamInfo<SaveFault>& info) { return info.param.name; });

// The power button pressed just before that pause menu save and in the first fields of its writing: a
// save begun is finished before the power goes, and the store then holds the old save or the new one,
// whole, which the next start-up loads.
struct PowerPress {
    const char* name;
    int field;
    bool saves;
};

const PowerPress kPowerPresses[] = {
    {"BeforeTheSave", 775, false}, {"AsItBegins", 776, true}, {"WhileItWrites", 779, true}};

void PrintTo(const PowerPress& c, std::ostream* os) {
    *os << c.name;
}

class PowerPressRoad : public FaultRoad, public ::testing::WithParamInterface<PowerPress> {};

TEST_P(PowerPressRoad, LeavesAWholeSaveToLoad) {
    const PowerPress& press = GetParam();
    programtest::SaveProfileInSecondChapter(dir / "nand");
    const std::string before = ReadText(SaveFile());
    ASSERT_EQ(Play("rescue-pound-saved.txt", press.field, {}, ""), 0) << debugOutput;
    ExpectRanToTheEnd(press.field);
    if (press.saves) {
        programtest::ExpectInOrder(debugOutput,
                                   {"Save: the game is saved", "Power off: the services are shut down"});
    } else {
        EXPECT_EQ(debugOutput.find("Save:"), std::string::npos) << debugOutput;
    }
    EXPECT_EQ(ReadText(SaveFile()) == before, !press.saves)
        << "the new save replaces the old only when whole";
    ExpectTheNextStartUpLoadsTheStoredSave();
}

INSTANTIATE_TEST_SUITE_P(DuringTheSave, PowerPressRoad, ::testing::ValuesIn(kPowerPresses),
                         [](const ::testing::TestParamInfo<PowerPress>& info) { return info.param.name; });

// The remote is lost and found again during play, while a person speaks in the tutorial and during
// the intro movie: the removal message shows over the game once the remote has been missing for 30
// fields (the movie plays on to its end first: it looks for no remote), its OK closes it once the
// remote is back, and the game goes on where it was.
struct RemoteLoss {
    const char* name;
    const char* replay;
    bool profile;  // the run continues the profile of SaveProfileInSecondChapter
    int frames;
    int missing;  // a field while the message shows
    // a field after it, and the golden of the road without the loss that it must look like
    int after;
    const char* like;
    const char* then;  // the game's own line afterwards
};

void PrintTo(const RemoteLoss& c, std::ostream* os) {
    *os << c.name;
}

const RemoteLoss kRemoteLosses[] = {
    // the hotel's HUD, then the alley's EXIT, answer as they would have without the loss
    {"InTheHotel", "faults-remote-hotel.txt", true, 850, 670, 0, nullptr,
     "Alley: Rufus is left in the alley and taken to the pound"},
    // Tamsin's speech box closes with the message, and her tutorial goes on to its end
    {"WhileAPersonSpeaks", "faults-remote-dialog.txt", false, 1135, 940, 1128, "tutorial-1088.png",
     "Script 3 ended"},
    // the message over the save file's load that follows the movie
    {"DuringTheIntroMovie", "faults-remote-movie.txt", false, 600, 300, 0, nullptr,
     "Game flow: the title screen"},
};

class RemoteLossRoad : public FaultRoad, public ::testing::WithParamInterface<RemoteLoss> {};

TEST_P(RemoteLossRoad, ShowsTheRemovalMessageAndGoesOn) {
    const RemoteLoss& c = GetParam();
    if (c.profile) {
        programtest::SaveProfileInSecondChapter(dir / "nand");
    }
    std::vector<int> shots = {c.missing};
    if (c.after) {
        shots.push_back(c.after);
    }
    ASSERT_EQ(Play(c.replay, c.frames, shots), 0) << debugOutput;
    ExpectRanToTheEnd(c.frames);
    programtest::ExpectInOrder(debugOutput,
                               {"Controller removal: the remote on channel 1 has been lost", c.then});
    ExpectGolden(c.missing);
    if (c.like) {
        ExpectLike(c.after, c.like);
    }
}

INSTANTIATE_TEST_SUITE_P(DuringTheGame, RemoteLossRoad, ::testing::ValuesIn(kRemoteLosses),
                         [](const ::testing::TestParamInfo<RemoteLoss>& info) { return info.param.name; });

}  // namespace
