// fuzz/SaveFileFuzz.cpp: any bytes as the save file, as read and again with their checksum made
// right, so that the value checks behind it are reached; a file that loads must hold only what the
// game can keep, and must save and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/SaveFile.h"
#include "game/flow/GameFlow.h"

namespace {

bool Sound() {
    if (gGameOptions.brightness < 0 || gGameOptions.brightness > 100 || gGameOptions.effectsVolume > 100 ||
        gGameOptions.musicVolume > 100) {
        return false;
    }
    for (int i = 0; i < kSavedPlayers; ++i) {
        const TITLE_PlayerInfoStruct& p = gPlayerInfo[i];
        if (p.stage < -1 || p.stage > 9 || std::strlen(p.name) >= sizeof p.name ||
            std::strlen(p.awayName) >= sizeof p.awayName) {
            return false;
        }
        for (const SavedCharacter& c : p.characters) {
            if (c.index != 0xFF && c.mood > 8) {
                return false;
            }
        }
    }
    return true;
}

void Check(const std::vector<uint8_t>& file) {
    if (ReadSaveFile(file.data(), file.size()) != kLoadOk) {
        return;
    }
    if (!Sound()) {
        __builtin_trap();
    }
    std::vector<uint8_t> first(kSaveFileBytes), second(kSaveFileBytes);
    WriteSaveFile(first.data(), nullptr);
    if (ReadSaveFile(first.data(), first.size()) != kLoadOk) {
        __builtin_trap();
    }
    WriteSaveFile(second.data(), nullptr);
    if (first != second) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    Check(file);
    file.resize(kSaveFileBytes, 0);
    const uint32_t sum = SaveFileChecksum(file.data(), kSaveChecksumOffset);
    for (int i = 0; i < 4; ++i) {
        file[kSaveChecksumOffset + i] = uint8_t(sum >> (24 - 8 * i));
    }
    Check(file);
    return 0;
}
