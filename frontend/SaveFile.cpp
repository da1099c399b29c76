// frontend/SaveFile.cpp: the save file's bytes, its checks, the hotel's snapshot and the storage
// sequences of a save and a load.
#include "frontend/SaveFile.h"

#include <cstdio>
#include <cstring>

#include "engine/save/FileMgr.h"
#include "game/areas/Area.h"
#include "game/base/SaveStream.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "modes/hotel/HotelManagementMode.h"
#include "platform/nand/NAND.h"
#include "platform/os/OS.h"

namespace {

constexpr uint32_t kAdlerModulus = 65521;
constexpr size_t kAdlerRun = 5552;  // the most bytes before b can overflow 32 bits
constexpr int kFullMoodLevel = 1000000;
constexpr int kFoundObjectBits = 400;
constexpr int kSavedGadgets = 15;
constexpr int kLastStage = 9;
constexpr int kMaxPercent = 100;
constexpr int kLastCurrentMood = 8;  // the upset mood is a help text and an icon only
constexpr uint8_t kFreeSlot = 0xFF;
// the two names of a saved record, from the record's start
constexpr int kNameOffset = 0, kNameBytes = 32;
constexpr int kAwayNameOffset = 148, kAwayNameBytes = 24;
// a first save asks for the banner in whole blocks and one block more for the file
constexpr int kBannerFileBytes = 0x96A0 + 0x3FFF;
constexpr int kSpaceWithBanner = 1, kFilesWithBanner = 1, kFilesWithoutBanner = 2;
// the new save is written whole under this name before it replaces the old one
constexpr char kSideSuffix[] = ".NEW";

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void TransferFile(SaveStream& s, GameOptions& options, TITLE_PlayerInfoStruct* players) {
    options.Transfer(s);
    for (int i = 0; i < kSavedPlayers; ++i) {
        players[i].Transfer(s);
    }
}

bool Terminated(const uint8_t* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

// values a damaged or foreign file could hold that the game would trust: the raw names must end
// inside their fields (the reader ends them anyway, but a file without the end is not the game's)
bool InRange(const uint8_t* file, const GameOptions& o, const TITLE_PlayerInfoStruct* players) {
    if (o.brightness < 0 || o.brightness > kMaxPercent || o.effectsVolume > kMaxPercent ||
        o.musicVolume > kMaxPercent) {
        OSReport("Save file: an option out of range\n");
        return false;
    }
    for (int i = 0; i < kSavedPlayers; ++i) {
        const TITLE_PlayerInfoStruct& p = players[i];
        static_assert(sizeof p.name == kNameBytes && sizeof p.awayName == kAwayNameBytes);
        const uint8_t* record = file + kSaveRecordsOffset + i * kPlayerInfoBytes;
        if (!Terminated(record + kNameOffset, kNameBytes) ||
            !Terminated(record + kAwayNameOffset, kAwayNameBytes)) {
            OSReport("Save file: record %d has a name without its end\n", i);
            return false;
        }
        if (p.stage < -1 || p.stage > kLastStage) {
            OSReport("Save file: record %d has stage %d\n", i, p.stage);
            return false;
        }
        for (const SavedCharacter& c : p.characters) {
            if (c.index != kFreeSlot && c.mood > kLastCurrentMood) {
                OSReport("Save file: record %d has a dog in mood %d\n", i, c.mood);
                return false;
            }
        }
    }
    return true;
}

int LastResult() {
    FileMgrStatus* status = nullptr;
    FileMgrGetStatus(&status);
    return status->cardArray[0].lastResult;
}

// 1 when the file is there, 0 when it is not, -1 when the store could not tell
int SaveExists(const char* name) {
    unsigned handle = 0;
    if (!FileMgrOpenFile(name, 0, &handle)) {
        return LastResult() == NAND_RESULT_NOEXISTS ? 0 : -1;
    }
    FileMgrCloseFile(handle);
    return 1;
}

// the bytes as the named file: a new file is made, an existing one takes them whole at its close
bool StoreWhole(const char* name, bool exists, uint8_t* file) {
    unsigned handle = 0;
    int opened = exists ? FileMgrOpenFile(name, 1, &handle)
                        : FileMgrCreateFile(name, kSaveFileBytes, kSaveBannerBitmap, kSaveIconGroup, &handle);
    if (!opened) {
        return false;
    }
    unsigned done = 0;
    int wrote = FileMgrWriteFile(handle, file, kSaveFileBytes, &done);
    int closed = FileMgrCloseFile(handle);
    return wrote && closed;
}

}  // namespace

uint32_t SaveFileChecksum(const uint8_t* bytes, size_t n) {
    uint32_t a = 1, b = 0;
    while (n > 0) {
        size_t run = n < kAdlerRun ? n : kAdlerRun;
        n -= run;
        while (run--) {
            a += *bytes++;
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
    }
    return b << 16 | a;
}

int MoodLevelToSavedByte(int level) {
    level = level < 0 ? 0 : level > kFullMoodLevel ? kFullMoodLevel : level;
    return int(int64_t(level) * 255 / kFullMoodLevel);
}

int SavedByteToMoodLevel(int byte) {
    byte &= 0xFF;
    return int((int64_t(byte) * kFullMoodLevel + 254) / 255);
}

int PrepareSaveData() {
    for (int i = 0; i < kSavedPlayers; ++i) {
        gPlayerInfo[i].SaveRecordMarker = int(kSaveRecordMarker);
    }
    if (!gAreaFacade || !gCurrPlayer) {
        return 1;
    }
    TITLE_PlayerInfoStruct& p = *gCurrPlayer;
    int k = 0;
    for (actor* a = actorList; a; a = a->next) {
        if ((a->type != kActorHuman && a->type != kActorDog) || !a->owner) {
            continue;
        }
        if (k == kSavedCharacters) {
            OSReport("Save: more than %d characters, the rest not saved\n", kSavedCharacters);
            break;
        }
        const Character* c = static_cast<const Character*>(a->owner);
        SavedCharacter& slot = p.characters[k++];
        slot.x = c->x;
        slot.y = c->y;
        slot.z = c->z;
        slot.heading = c->heading;
        slot.index = c->registryIndex;
        if (c->IsDog()) {
            const Dog* d = static_cast<const Dog*>(c);
            slot.location = uint8_t(d->GetLocation());
            slot.mood = uint8_t(d->currentMood);
            for (int m = 1; m <= 8; ++m) {
                slot.moodLevels[m - 1] = uint8_t(MoodLevelToSavedByte(d->moodLevels[m]));
            }
        }
    }
    for (; k < kSavedCharacters; ++k) {
        p.characters[k].index = kFreeSlot;
    }
    std::memset(p.foundObjects, 0, sizeof p.foundObjects);
    int objects = GetObjectCount();
    for (int i = 0; i < objects && i < kFoundObjectBits; ++i) {
        const ObjectInfo_tag* o = GetObjectInfo(i);
        if (o && o->found) {
            p.foundObjects[i / 8] |= uint8_t(1u << (i % 8));
        }
    }
    int gadgets = GetGadgetCount();
    for (int i = 0; i < gadgets && i < kSavedGadgets; ++i) {
        if (const GadgetInfo_tag* g = GetGadgetInfo(i)) {
            p.gadgetStates[i] = uint8_t((g->wear & 0xFF) | (g->broken ? 0x80 : 0));
        }
    }
    return 1;
}

int SetDefaultGameData() {
    return 1;
}

void WriteSaveFile(uint8_t file[kSaveFileBytes], uint32_t* checksum) {
    // every save marks its records, also one from the front end, so that a damaged file is always
    // told from a missing one
    for (int i = 0; i < kSavedPlayers; ++i) {
        gPlayerInfo[i].SaveRecordMarker = int(kSaveRecordMarker);
    }
    std::memset(file, 0, kSaveFileBytes);
    SaveStream s(SaveStream::kWrite, file, kSaveChecksumOffset);
    TransferFile(s, gGameOptions, gPlayerInfo);
    uint32_t sum = SaveFileChecksum(file, kSaveChecksumOffset);
    for (int i = 0; i < 4; ++i) {
        file[kSaveChecksumOffset + i] = uint8_t(sum >> (24 - 8 * i));
    }
    if (checksum) {
        *checksum = sum;
    }
}

int ReadSaveFile(const uint8_t* file, size_t size) {
    if (!file || size < size_t(kSaveChecksumOffset + 4)) {
        return kLoadFailed;
    }
    if (SaveFileChecksum(file, kSaveChecksumOffset) != Be32(file + kSaveChecksumOffset)) {
        for (int i = 0; i < kSavedPlayers; ++i) {
            if (Be32(file + kSaveRecordsOffset + i * kPlayerInfoBytes + kSaveMarkerOffset) ==
                kSaveRecordMarker) {
                return kLoadDamaged;
            }
        }
        return kLoadNoSave;
    }
    // read aside first: nothing reaches the game until the whole file is known to be sound
    static GameOptions options;
    static TITLE_PlayerInfoStruct players[kSavedPlayers];
    uint8_t copy[kSaveChecksumOffset];
    std::memcpy(copy, file, sizeof copy);
    SaveStream s(SaveStream::kRead, copy, sizeof copy);
    TransferFile(s, options, players);
    if (!s.Ok() || !InRange(file, options, players)) {
        return kLoadDamaged;
    }
    gGameOptions = options;
    for (int i = 0; i < kSavedPlayers; ++i) {
        gPlayerInfo[i] = players[i];
    }
    return kLoadOk;
}

int GetWiiSpaceNeeded(int* blocks, int* files) {
    bool banner = CheckBannerFile();
    if (blocks) {
        *blocks = banner ? kSpaceWithBanner : kBannerFileBytes / int(NAND_FSBLOCK_SIZE) + 1;
    }
    if (files) {
        *files = banner ? kFilesWithBanner : kFilesWithoutBanner;
    }
    return 1;
}

int MemoryDeviceCheckSpaceAvailableWii(int device, unsigned blocks, unsigned files) {
    FileMgrStatus* status = nullptr;
    if (!FileMgrGetStatus(&status) || !status || device < 0 || device > 1) {
        return kDeviceNoStatus;
    }
    const FileMgrMemoryCard& card = status->cardArray[device];
    if (!card.present) {
        return kDeviceNotPresent;
    }
    if (!card.usable) {
        return kDeviceNotUsable;
    }
    FileMgrSelectMemoryCard(device);
    if (!FileMgrGetSpaceAvailable(&blocks)) {
        return kDeviceNoBlocks;
    }
    if (!FileMgrGetFilesAvailable(&files)) {
        return kDeviceNoFiles;
    }
    return kDeviceRoom;
}

int SaveGameFile(uint8_t file[kSaveFileBytes], uint32_t* checksum) {
    if (!FileMgrSelectMemoryCard(0)) {
        return kSaveFailed;
    }
    const char* name = fileStrings.Get(2);
    char side[NAND_MAX_NAME + 1];
    if (std::snprintf(side, sizeof side, "%s%s", name, kSideSuffix) >= int(sizeof side)) {
        OSReport("Save: file name '%s' too long\n", name);
        return kSaveFailed;
    }
    // the old save stays until the new one is whole, so its room cannot count as free: the space
    // asked is for a second copy beside it
    int blocks = 0, files = 0;
    GetWiiSpaceNeeded(&blocks, &files);
    FileMgrRefreshStatus(nullptr);
    switch (MemoryDeviceCheckSpaceAvailableWii(0, unsigned(blocks), unsigned(files))) {
        case kDeviceNoBlocks:
            return kSaveNoBlocks;
        case kDeviceNoFiles:
            return kSaveNoFiles;
        default:
            // kept as the console does: a store that cannot answer is left to the create and write
            break;
    }
    if (gHotelManagementMode) {
        PrepareSaveData();
    }
    WriteSaveFile(file, checksum);

    int exists = SaveExists(name);
    if (exists < 0) {
        return kSaveFailed;
    }
    if (!exists) {
        if (!StoreWhole(name, false, file)) {
            // no half-made first save that a load would take for a damaged one
            FileMgrDeleteFile(name);
            return kSaveFailed;
        }
        return kSaveOk;
    }
    // the new save is written whole beside the old one first: a store that fails it (full, a write
    // error, a short transfer, the power) never reaches the old save, which the store's close then
    // replaces at once
    if (SaveExists(side) == 1) {
        FileMgrDeleteFile(side);
    }
    bool whole = StoreWhole(side, false, file);
    if (whole && !StoreWhole(name, true, file)) {
        whole = false;
    }
    FileMgrDeleteFile(side);
    return whole ? kSaveOk : kSaveFailed;
}

int LoadGameFile(uint8_t file[kSaveFileBytes]) {
    if (!FileMgrSelectMemoryCard(0)) {
        return kLoadFailed;
    }
    const char* name = fileStrings.Get(2);
    unsigned handle = 0;
    if (!FileMgrOpenFile(name, 0, &handle)) {
        return LastResult() == NAND_RESULT_NOEXISTS ? kLoadNoSave : kLoadFailed;
    }
    unsigned done = 0;
    int result = kLoadOk;
    if (!FileMgrReadFile(handle, file, kSaveFileBytes, &done)) {
        result = kLoadFailed;
    }
    if (!FileMgrCloseFile(handle)) {
        result = kLoadFailed;
    }
    return result == kLoadOk ? ReadSaveFile(file, kSaveFileBytes) : result;
}
